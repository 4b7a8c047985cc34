// `zemlo report --name CAPTION`: a management report of the Reports,
// Account Reports or List menu as PDF, through the same registry as the
// menus, with the questions answered from the options.
#include "NamedReports.h"

#include "LabDatabase.h"
#include "ManagementReports.h"
#include "ReportError.h"
#include "ReportPainter.h"
#include "ReportRenderer.h"

#include <QFileInfo>

namespace zemlo::cli {

using reporting::AnsweredReportAsker;
using reporting::ChoiceKind;

// Prints one tab-separated line per management report: the caption without menu markup, then its
// templates and its inputs.
void ListNamedReports(QTextStream& out)
{
    for (const reporting::ReportEntry& e : reporting::ManagementReportEntries())
        out << reporting::PlainCaption(e.caption) << '\t' << e.templates << '\t' << e.inputs
            << '\n';
}

// Exit statuses: 2 for usage errors and unmatched names, 1 when the database, the rows or the
// rendering fail, and 0 once the PDF is written.
int RunNamedReport(const Options& opts, QTextStream& out, QTextStream& err)
{
    const QString caption = opts.value(QStringLiteral("name"));
    const reporting::ReportEntry* entry = reporting::FindManagementReport(caption);
    if (!entry) {
        err << "zemlo report: there is no report \"" << caption.trimmed()
            << "\" (zemlo report --list names them)\n";
        return 2;
    }
    const QString pdf = opts.value(QStringLiteral("pdf")).trimmed();
    if (pdf.isEmpty()) {
        err << "zemlo report: --name needs --pdf FILE\n";
        return 2;
    }
    AnsweredReportAsker asker;
    asker.answerQuestions = true;
    asker.monthly = opts.has(QStringLiteral("monthly"));
    // When --to is not given it takes the text of --from, so --from alone gives a one-day period
    // with from equal to to.
    const QDate from = QDate::fromString(opts.value(QStringLiteral("from")).trimmed(), Qt::ISODate);
    const QDate to = QDate::fromString(
        opts.value(QStringLiteral("to"), opts.value(QStringLiteral("from"))).trimmed(),
        Qt::ISODate);
    // --to without --from is refused. Without this check an absent --from would leave both days
    // invalid and give a misleading message.
    if (opts.has(QStringLiteral("to")) && !opts.has(QStringLiteral("from"))) {
        err << "zemlo report: --to needs --from YYYY-MM-DD too\n";
        return 2;
    }
    if (asker.monthly && opts.has(QStringLiteral("centre"))) {
        // The monthly summary is the one of all centres together.
        err << "zemlo report: --monthly sums every centre; leave out --centre\n";
        return 2;
    }
    // A period is set only when a day option is given; otherwise the report itself decides and may
    // set periodMissing.
    if (opts.has(QStringLiteral("from")) || opts.has(QStringLiteral("to"))) {
        if (!from.isValid() || !to.isValid()) {
            err << "zemlo report: --from and --to need days written YYYY-MM-DD\n";
            return 2;
        }
        // Equal days are allowed; only a --to earlier than --from is refused.
        if (to < from) {
            err << "zemlo report: --to is before --from\n";
            return 2;
        }
        asker.period = reporting::DatePeriod{from, to};
    }
    // Every choice list is passed, empty or not. A given name that matches nothing lands in
    // asker.unmatched, which is checked after the build.
    asker.Pick(ChoiceKind::Centre, opts.values(QStringLiteral("centre")));
    asker.Pick(ChoiceKind::Doctor, opts.values(QStringLiteral("doctor")));
    asker.Pick(ChoiceKind::Laboratory, opts.values(QStringLiteral("lab")));
    asker.Pick(ChoiceKind::SampleTaker, opts.values(QStringLiteral("taker")));
    asker.Pick(ChoiceKind::Location, opts.values(QStringLiteral("location")));
    // Without --regno the text answer is "0".
    if (opts.has(QStringLiteral("regno")))
        asker.text = opts.value(QStringLiteral("regno"));
    else
        asker.text = QStringLiteral("0");
    if (opts.has(QStringLiteral("today"))) {
        asker.today = QDate::fromString(opts.value(QStringLiteral("today")).trimmed(), Qt::ISODate);
        if (!asker.today.isValid()) {
            err << "zemlo report: --today needs a day written YYYY-MM-DD\n";
            return 2;
        }
    }

    const QString home = opts.value(QStringLiteral("home"));
    auto db = OpenLabDatabase(QStringLiteral("report"), home, err);
    if (!db)
        return 1;
    const PathValues paths = ResolvePaths(ResolveHome(home));
    try {
        const std::optional<reporting::ManagementReport> r =
            reporting::BuildManagementReport(*db, *entry, asker);
        // Unmatched names are checked before the result, so a name that picked nothing gives exit
        // 2 even when no report was built.
        if (!asker.unmatched.isEmpty()) {
            // A name that picked nothing must not become "all of them".
            err << "zemlo report: " << asker.unmatched.join(QStringLiteral("; "))
                << "; nothing written\n";
            return 2;
        }
        if (!r) {
            // The reason (no rows, no period) went to standard error.
            if (asker.periodMissing)
                err << "zemlo report: \"" << reporting::PlainCaption(entry->caption)
                    << "\" needs --from YYYY-MM-DD [--to YYYY-MM-DD]\n";
            return 1;
        }
        report::ReportRenderer renderer(*db, paths);
        const report::RenderedReport pages =
            renderer.RenderRows(r->templateName, r->rows, paths.ReportFolder, r->formulas);
        // The absolute path is both the file written and the text printed, followed by the row
        // count, for example "FILE\t12 rows".
        const QString file = QFileInfo(pdf).absoluteFilePath();
        report::WritePdf(pages, file);
        out << file << '\t' << r->rows.size() << " rows\n";
        return 0;
    } catch (const DbError& e) {
        err << "zemlo report: " << e.description() << "\n";
    } catch (const report::ReportError& e) {
        err << "zemlo report: " << e.description() << "\n";
    }
    return 1;
}

} // namespace zemlo::cli
