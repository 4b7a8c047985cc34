/*
 * Provides the `results import` subcommand. It opens the named CSV, opens the laboratory database
 * at --home, loads settings into a session whose user code is "import", and passes the file to
 * results::ImportResults. The returned report carries the counts of saved rows and visits and
 * lists of warnings and problems tied to lines. Both lists go to the error stream as FILE:LINE:
 * reason, and the counts go to standard output. The status is 2 for bad arguments, 1 when the file
 * or database cannot be opened, on a database error or when the report is not ok(), and 0
 * otherwise.
 */
#include "Command.h"
#include "LabDatabase.h"
#include "Options.h"
#include "ProgramSettings.h"
#include "ResultImport.h"
#include "Session.h"

#include <QFile>

namespace zemlo::cli {

namespace {

// Results of visits from an analyser's or middleware's export.
class ResultsCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("results"); }
    QString summary() const override
    {
        return QStringLiteral("save results from a CSV file: import [--home DIR] FILE.csv");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home")}, {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo results import [--home DIR] FILE.csv\n"
                   "  Saves results as result entry does. The first row names the columns:\n"
                   "  booking_id (or date as yyyy-mm-dd and reg_no), test_code, parameter (the\n"
                   "  parameter's name, formula code or short name) and value. Each visit is\n"
                   "  saved whole or not at all (visits are committed a few hundred at a time,\n"
                   "  so an interrupted run leaves whole visits), with calculated lines worked out "
                   "(a value\n"
                   "  given for one is kept) and abnormal values marked; its tests that\n"
                   "  received a value are completed. Warnings and bad rows are reported as\n"
                   "  FILE:LINE: reason; a bad row is left out, the others are saved; the exit\n"
                   "  status is 1 when any row failed.\n";
            return 0;
        }
        // Exactly two positional words are required, the first being "import"; `results import
        // a.csv b.csv` has three and is refused with status 2.
        if (parsed &&
            (opts.positional().size() != 2 || opts.positional().first() != QLatin1String("import")))
            error = QStringLiteral("name the action and the file: import FILE.csv");
        if (!error.isEmpty()) {
            err << "zemlo results: " << error << "\n";
            return 2;
        }
        const QString path = opts.positional().at(1);
        // The file is opened before the database, so an unreadable file is reported without the
        // database being opened.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "zemlo results: cannot read " << path << ": " << file.errorString() << "\n";
            return 1;
        }
        auto db = OpenLabDatabase(name(), opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;
        try {
            Session session;
            LoadSettings(*db, session);
            // Set after LoadSettings, so this user code is the one in force when ImportResults
            // runs.
            session.UserCode = QStringLiteral("import");
            const results::ImportReport report = results::ImportResults(*db, session, file);
            // Warnings and errors read alike, FILE:LINE: what, as a
            // compiler's do, so an editor can jump to the line.
            auto tell = [&](const results::ImportProblem& p) {
                err << path;
                // A problem with no line number above 0 prints as FILE: reason.
                if (p.line > 0)
                    err << ":" << p.line;
                err << ": " << p.reason << "\n";
            };
            // All warnings are printed before any problem.
            for (const results::ImportProblem& w : report.warnings)
                tell(w);
            for (const results::ImportProblem& p : report.problems)
                tell(p);
            out << report.rowsSaved << " results saved for " << report.visitsSaved << " visits";
            // report.ok() decides both whether the failed-row count is added and the exit status.
            if (!report.ok())
                out << "; " << report.problems.size() << " rows failed";
            out << "\n";
            return report.ok() ? 0 : 1;
        } catch (const DbError& e) {
            err << "zemlo results: " << e.description() << "\n";
            return 1;
        }
    }
};

} // namespace

std::unique_ptr<Command> MakeResultsCommand()
{
    return std::make_unique<ResultsCommand>();
}

} // namespace zemlo::cli
