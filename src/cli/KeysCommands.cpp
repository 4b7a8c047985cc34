// `zemlo keys`: the laboratory's report-signing key pair; `zemlo verify`:
// checks the signed code of a printed laboratory report.
#include "BarcodeReader.h"
#include "Command.h"
#include "LabDatabase.h"
#include "LabReportQuery.h"
#include "Options.h"
#include "ReportCode.h"
#include "ReportData.h"
#include "ReportError.h"
#include "ReportSigning.h"

namespace zemlo::cli {

namespace {

class KeysCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("keys"); }
    QString summary() const override
    {
        return QStringLiteral("the laboratory's report-signing key: --home DIR [show]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home")}, {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        // Help is honoured only after a clean parse, so a bad option is reported with exit 2 even
        // when --help is also given.
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo keys --home DIR [show]\n"
                   "  Makes the laboratory's report-signing key pair (Ed25519) when the home\n"
                   "  has none: DIR/Keys/ReportSigning.key, readable by its owner only, and\n"
                   "  DIR/Keys/ReportSigning.pub. An existing key is kept. `show` prints the\n"
                   "  public key, for the laboratory to publish: anyone holding it can check\n"
                   "  the QR code on a report (zemlo verify).\n";
            return 0;
        }
        const QStringList words = opts.positional();
        // At most one positional word is allowed, and it must be "show": for example "keys show
        // show" or "keys list" sets this error. The check runs only after a clean parse, so a
        // parse error's own text is kept.
        if (parsed && (words.size() > 1 || (words.size() == 1 && words[0] != "show")))
            error = QStringLiteral("unexpected arguments (only \"show\")");
        if (!error.isEmpty()) {
            err << "zemlo keys: " << error << "\n";
            return 2;
        }
        const QString home = ResolveHome(opts.value(QStringLiteral("home")));
        bool made = false;
        // The key pair is ensured before either branch, so `show` on a home without a key first
        // makes one and then prints its public half. `made` tells the plain form whether the key
        // was created in this run.
        if (!EnsureSigningKey(home, &error, &made)) {
            err << "zemlo keys: " << error << "\n";
            return 1;
        }
        // Without "show" only the path of the private key file is printed, never its contents.
        if (words.isEmpty()) {
            out << (made ? "The report-signing key was made in " : "The report-signing key is in ")
                << SigningKeyFilesOf(home).privateKey << "\n";
            return 0;
        }
        // A missing or unreadable public key gives exit 1 with the reason set by PublicKeyPem.
        const std::optional<QByteArray> pem = PublicKeyPem(home, &error);
        if (!pem) {
            err << "zemlo keys: " << error << "\n";
            return 1;
        }
        out << QString::fromLatin1(*pem);
        return 0;
    }
};

// Exit statuses: 2 for a usage error, 1 when the key, scan or database cannot be had or any code
// is not genuine, and 0 only when every code checked is genuine.
class VerifyCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("verify"); }
    QString summary() const override
    {
        return QStringLiteral("check a report's signed QR code: --home DIR --qr TEXT | --pdf FILE");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("qr"), QStringLiteral("pdf")},
                     {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo verify --home DIR (--qr TEXT | --pdf FILE)\n"
                   "  Checks the signed code of a laboratory report with the laboratory's\n"
                   "  public key: TEXT is the code as a scanner read it, or the code is read\n"
                   "  from the report's PDF FILE (with zbarimg, from zbar-tools). Prints\n"
                   "  \"genuine\" (exit 0), or what does not match (exit 1): a signature that\n"
                   "  does not fit the text, and the field that differs from the laboratory's\n"
                   "  record of the visit.\n";
            return 0;
        }
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        // Exactly one source is required: the two has() results are equal both when neither option
        // is given and when both are.
        if (error.isEmpty() && opts.has(QStringLiteral("qr")) == opts.has(QStringLiteral("pdf")))
            error = QStringLiteral("give either --qr TEXT or --pdf FILE");
        if (!error.isEmpty()) {
            err << "zemlo verify: " << error << "\n";
            return 2;
        }
        const QString home = ResolveHome(opts.value(QStringLiteral("home")));
        // The public key is read before any PDF is scanned or the database is opened, so a home
        // without a key fails early with exit 1.
        const std::optional<QByteArray> pem = PublicKeyPem(home, &error);
        if (!pem) {
            err << "zemlo verify: " << error << "\n";
            return 1;
        }
        QStringList codes;
        if (opts.has(QStringLiteral("qr"))) {
            codes << opts.value(QStringLiteral("qr"));
        } else {
            const report::ScanResult scan =
                report::ScanPdfBarcodes(opts.value(QStringLiteral("pdf")), 150);
            if (!scan.error.isEmpty()) {
                err << "zemlo verify: " << scan.error << "\n";
                return 1;
            }
            // Only codes whose type is "QR-Code" are kept, so other barcodes on the pages are
            // ignored. A PDF may yield several QR codes, and each one is judged below.
            for (const report::ScannedCode& c : scan.codes)
                if (c.type == QLatin1String("QR-Code"))
                    codes << c.data;
            if (codes.isEmpty()) {
                // Nothing read is no verdict on the report: it may carry a
                // code this reading cannot make out.
                out << "no readable QR code in the report\n";
                return 1;
            }
        }
        auto db = OpenLabDatabase(name(), home, err);
        if (!db)
            return 1;
        bool allGenuine = true;
        // Each code is judged on its own, and one that is not genuine among several makes the exit
        // status 1.
        for (const QString& code : codes) {
            const report::ReportCodeCheck check = report::CheckReportCode(code, *pem);
            QString difference;
            QString thisLab;
            try {
                // The laboratory code is read for each code. A DbError becomes the difference text
                // and leaves thisLab empty, and an empty thisLab turns off the other-laboratory
                // branch below.
                thisLab = report::LaboratoryCode(*db);
            } catch (const DbError& e) {
                difference = e.description();
            }
            // Another laboratory's report: its key is not this one's, and
            // this laboratory's record of a visit with that number says
            // nothing about it.
            if (!check.genuine && !check.lab.isEmpty() && !thisLab.isEmpty() &&
                check.lab != thisLab) {
                allGenuine = false;
                out << "not genuine: " << check.problem << "\n"
                    << "not genuine: the code names the laboratory " << check.lab
                    << ", not this one (" << thisLab
                    << "): it was not signed with this laboratory's key\n";
                continue;
            }
            // This comparison replaces any difference set above. A missing visit and a changed
            // field both end up as the one difference text.
            try {
                const QString record = RecordBody(*db, check);
                if (record.isEmpty())
                    difference = QStringLiteral("the laboratory has no results of the visit the "
                                                "code names");
                else
                    difference = report::FieldDifference(check.body, record);
            } catch (const DbError& e) {
                difference = e.description();
            } catch (const report::ReportError& e) {
                difference = e.description();
            }
            // A genuine signature gives "genuine" and keeps exit 0 even when the stored record now
            // differs; that difference is printed only as a note.
            if (check.genuine) {
                out << "genuine\n";
                // Signed by the laboratory, and changed there since.
                if (!difference.isEmpty())
                    out << "note: the laboratory's record has changed since: " << difference
                        << "\n";
                continue;
            }
            // When the signature does not fit, the signature problem is printed first, then the
            // differing field if one was found.
            allGenuine = false;
            out << "not genuine: " << check.problem << "\n";
            if (!difference.isEmpty())
                out << "not genuine: " << difference << "\n";
        }
        return allGenuine ? 0 : 1;
    }

private:
    // The code the laboratory's stored record of the visit would print.
    static QString RecordBody(const Database& db, const report::ReportCodeCheck& check)
    {
        // A zero registration number or an invalid date means the code names no visit. The empty
        // result makes the caller report that the laboratory has no results of that visit.
        if (check.regNo == 0 || !check.dated.isValid())
            return {};
        // Only the first booking row with this registration number and date is used, and its
        // BookingID picks the visit.
        const QVariantList visit = db.FirstRow(
            QStringLiteral("SELECT BookingID FROM Booking WHERE RegNo = ? AND Dated = ?"),
            {check.regNo, check.dated});
        if (visit.isEmpty())
            return {};
        const qint64 id = visit[0].toLongLong();
        // The report rows of that one booking go through the same query path the report uses. They
        // are built into a code body with this laboratory's code and signed-text form, so the
        // result can be compared field by field with check.body.
        const report::ReportData rows = report::RunReportQuery(
            db, report::ParseReportQuery(db, reporting::ReportQuery({.bookingIds = {id}})));
        return report::SignedReportText(
            report::ReportCodeBody(rows, id, report::LaboratoryCode(db)));
    }
};

} // namespace

std::unique_ptr<Command> MakeKeysCommand()
{
    return std::make_unique<KeysCommand>();
}

std::unique_ptr<Command> MakeVerifyCommand()
{
    return std::make_unique<VerifyCommand>();
}

} // namespace zemlo::cli
