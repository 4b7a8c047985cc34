/*
 * Backs the `init` subcommand, which makes a new laboratory home. It takes the Admin password from
 * a file, from standard input or from the command line. db::InitInstallation then makes the home
 * and its database, filling the starter catalogue through a callback when asked. After that the
 * laboratory is opened to make its audit key and its report signing key. Only then is the lab code
 * written, because that code is built from the signing key's public half. NoEcho hides a password
 * typed at a terminal while ReadPassword reads it.
 */
#include "AuditKey.h"
#include "Command.h"
#include "DemoData.h"
#include "LabDatabase.h"
#include "NewDatabase.h"
#include "Options.h"
#include "ReportSigning.h"

#include <QCryptographicHash>
#include <QFile>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace zemlo::cli {

namespace {

// Typing the password at a terminal shows nothing.
class NoEcho final
{
public:
    explicit NoEcho(int fd) : m_fd(fd)
    {
        // Changes nothing when the descriptor is not a terminal or its settings cannot be read, so
        // a password piped in is read as usual. TCSAFLUSH also discards input received before the
        // change.
        if (!isatty(m_fd) || tcgetattr(m_fd, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        m_active = tcsetattr(m_fd, TCSAFLUSH, &quiet) == 0;
    }
    ~NoEcho()
    {
        // Puts the saved settings back only if they were changed. Copying is deleted so that they
        // can never be put back twice.
        if (m_active)
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;
    bool active() const { return m_active; }

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

// The first line of `file` ("-": standard input) without its line end;
// spaces belong to the password.
bool ReadPassword(const QString& file, QString* password, QTextStream& err)
{
    QFile f;
    std::unique_ptr<NoEcho> noEcho;
    if (file == QLatin1String("-")) {
        noEcho = std::make_unique<NoEcho>(fileno(stdin));
        // The prompt appears only when echo was turned off, which happens at a terminal, so piped
        // input gets no prompt on the error stream.
        if (noEcho->active())
            err << "Admin password: " << Qt::flush;
        if (!f.open(stdin, QIODevice::ReadOnly))
            return false;
    } else {
        f.setFileName(file);
        if (!f.open(QIODevice::ReadOnly))
            return false;
    }
    QByteArray line = f.readLine();
    // Only the first line counts. A newline follows it because the Enter key the user pressed was
    // not echoed.
    if (noEcho && noEcho->active())
        err << "\n";
    // The "\n" is dropped before the "\r", so a CRLF line loses both: "pw \r\n" becomes "pw ".
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    *password = QString::fromUtf8(line);
    return true;
}

class InitCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("init"); }
    QString summary() const override
    {
        return QStringLiteral("make a new laboratory: --home DIR --admin-password-file - "
                              "[--starter-catalogue] [--database URL]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("admin-password"),
                      QStringLiteral("admin-password-file"), QStringLiteral("database"),
                      QStringLiteral("firm-name")},
                     {QStringLiteral("help"), QStringLiteral("starter-catalogue")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo init --home DIR --admin-password-file FILE [--starter-catalogue]\n"
                   "           [--database URL] [--firm-name NAME]\n"
                   "  Makes the installation home DIR with a new lab database. The Admin\n"
                   "  password is the first line of FILE; FILE '-' reads it from standard\n"
                   "  input (typed unseen at a terminal). (--admin-password PW also works\n"
                   "  but shows the password in the process list.)\n"
                   "  --starter-catalogue fills the laboratory with a starter catalogue:\n"
                   "  tests with their parameters and reference ranges, groups, profiles and\n"
                   "  samples; without it the laboratory starts empty.\n"
                   "  Without --database the database is DIR/Data.db; with\n"
                   "  --database postgresql://user@host:port/name it is that (existing,\n"
                   "  empty) PostgreSQL database, which zemlo.ini then names.\n"
                   "  NAME is the laboratory's name (default ZEMLO), which also keys the\n"
                   "  users' rights. A folder that already holds a laboratory (Data.db or\n"
                   "  zemlo.ini) is refused and left as it is. The home's files are\n"
                   "  readable by their owner only.\n";
            return 0;
        }
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        const bool fromFile = opts.has(QStringLiteral("admin-password-file"));
        const bool onCommandLine = opts.has(QStringLiteral("admin-password"));
        // Exactly one source of the password must be named, and naming both or neither is a usage
        // error with exit code 2.
        if (error.isEmpty() && fromFile && onCommandLine)
            error = QStringLiteral("give either --admin-password-file or --admin-password");
        if (error.isEmpty() && !fromFile && !onCommandLine)
            error = QStringLiteral("the Admin password is required: --admin-password-file FILE, "
                                   "or --admin-password-file - to read it from standard input");
        if (!error.isEmpty()) {
            err << "zemlo init: " << error << "\n";
            return 2;
        }

        db::NewDatabaseOptions options;
        options.firmName = opts.value(QStringLiteral("firm-name"));
        if (fromFile) {
            const QString file = opts.value(QStringLiteral("admin-password-file"));
            if (!ReadPassword(file, &options.adminPassword, err)) {
                err << "zemlo init: cannot read " << file << "\n";
                return 2;
            }
        } else {
            err << "zemlo init: warning: --admin-password shows the password in the process "
                   "list; use --admin-password-file - and give it on standard input\n";
            options.adminPassword = opts.value(QStringLiteral("admin-password"));
        }
        // An empty first line, or an empty file, gives an empty password, which is refused here
        // just like an empty --admin-password.
        if (options.adminPassword.isEmpty()) {
            err << "zemlo init: the Admin password must not be empty\n";
            return 2;
        }
        db::CatalogueSummary catalogue;
        const bool starter = opts.has(QStringLiteral("starter-catalogue"));
        const QString home = ResolveHome(opts.value(QStringLiteral("home")));
        // The callback stores the counts that WriteStarterCatalogue answers in `catalogue`, which
        // the closing message prints. Without --starter-catalogue no callback is set.
        if (starter)
            options.catalogue = [&catalogue](Database& db) {
                catalogue = db::WriteStarterCatalogue(db);
            };
        // InitInstallation reports its reason through `error`, and a failure exits with 1.
        if (!db::InitInstallation(home, opts.value(QStringLiteral("database")), options, &error)) {
            err << "zemlo init: " << error << "\n";
            return 1;
        }
        // The key of the audit chain is made with the laboratory, in its home.
        auto db = OpenLabDatabase(name(), home, err);
        if (!db)
            return 1;
        try {
            EnsureAuditKey(*db, home);
        } catch (const DbError& e) {
            err << "zemlo init: " << e.description() << "\n";
            return 1;
        }
        // So is the key that signs its reports' QR codes.
        if (!EnsureSigningKey(home, &error)) {
            err << "zemlo init: " << error << "\n";
            return 1;
        }
        // And the laboratory's code that the signed text begins with: its
        // name and a piece of its new key's fingerprint, so that two
        // laboratories set up alike never sign the same text. The owner's
        // profile screen changes it.
        try {
            const std::optional<QByteArray> pem = PublicKeyPem(home, &error);
            QString name;
            // Keeps up to ten ASCII letters and digits of the upper-cased firm name, so "St.
            // Mary's Lab" gives STMARYSLAB. A name with none of these falls back to LAB.
            for (const QChar c :
                 options.firmName.isEmpty() ? QStringLiteral("ZEMLO") : options.firmName.toUpper())
                if (c.isLetterOrNumber() && c.unicode() < 128 && name.size() < 10)
                    name += c;
            // After the name and a dash come the first six hex digits, upper-cased, of the SHA-256
            // of the trimmed public key PEM, so the code is at most 10 + 1 + 6 = 17 characters
            // long.
            const QString code =
                (name.isEmpty() ? QStringLiteral("LAB") : name) + QLatin1Char('-') +
                QString::fromLatin1(QCryptographicHash::hash(pem.value_or(QByteArray()).trimmed(),
                                                             QCryptographicHash::Sha256)
                                        .toHex()
                                        .left(6)
                                        .toUpper());
            // Only a missing or blank code is replaced, so a code already held in Owner is kept.
            db->Execute(QStringLiteral("UPDATE Owner SET LabCode = ? WHERE LabCode IS NULL OR "
                                       "TRIM(LabCode) = ''"),
                        {code});
        } catch (const DbError& e) {
            err << "zemlo init: " << e.description() << "\n";
            return 1;
        }
        out << "New laboratory made in " << home;
        // The catalogue counts are printed only with --starter-catalogue, because without it
        // `catalogue` is never filled.
        if (starter)
            out << " with the starter catalogue (" << catalogue.tests << " tests, "
                << catalogue.profiles << " profiles)";
        out << "\n";
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeInitCommand()
{
    return std::make_unique<InitCommand>();
}

} // namespace zemlo::cli
