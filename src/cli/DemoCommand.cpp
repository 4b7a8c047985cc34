/*
 * Backs the `demo` subcommand, which fills an empty laboratory with generated data. It reads the
 * visit count, seed, period and end day into db::DemoOptions and opens the database. It then asks
 * db::DemoRefusal whether the laboratory may be filled and hands the options to db::FillDemoData.
 * Finally it prints the counts in the DemoSummary that comes back, with the time taken. Bad
 * arguments exit with 2, and a refusal or a database failure exits with 1.
 */
#include "Command.h"
#include "DemoData.h"
#include "LabDatabase.h"
#include "Options.h"

#include <QElapsedTimer>
#include <limits>

namespace zemlo::cli {

namespace {

class DemoCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("demo"); }
    QString summary() const override
    {
        return QStringLiteral("fill a new laboratory with demo data: --home DIR [--visits N] "
                              "[--seed S]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("visits"), QStringLiteral("seed"),
                      QStringLiteral("until"), QStringLiteral("years")},
                     {QStringLiteral("help"), QStringLiteral("quiet")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo demo [--home DIR] [--visits N] [--seed S] [--until YYYY-MM-DD]\n"
                   "           [--years Y] [--quiet]\n"
                   "  Fills the laboratory in DIR, which must hold no tests and no visits yet\n"
                   "  (make it with 'zemlo init' without --starter-catalogue), with the\n"
                   "  starter catalogue (tests, parameters, reference ranges, groups,\n"
                   "  profiles), doctors, centres and rate lists, and N visits (default 5000,\n"
                   "  at most 50000000) over the Y years (default 3, at most 50) up to the\n"
                   "  given day (default today), with results, receipts, bills and doctor\n"
                   "  accounts. The same seed, count and period give the same data. Switches\n"
                   "  on the marking of abnormal values, which the demo results carry.\n";
            return 0;
        }
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        // Starts from DemoOptions' own defaults, which also serve as the defaults for --visits and
        // --years below; only arguments that are given replace them.
        db::DemoOptions options;
        if (error.isEmpty()) {
            // The three reads share `error`, and `options` changes only when all three succeed, so
            // a refused value never leaves a half-filled set. The seed runs from 0 to the largest
            // qint64, so the cast to quint64 keeps its value.
            const auto visits =
                opts.number(QStringLiteral("visits"), options.visits, 0, 50000000, &error);
            const auto seed = opts.number(QStringLiteral("seed"), 1, 0,
                                          std::numeric_limits<qint64>::max(), &error);
            const auto years = opts.number(QStringLiteral("years"), options.years, 1, 50, &error);
            if (visits && seed && years) {
                options.visits = static_cast<int>(*visits);
                options.seed = static_cast<quint64>(*seed);
                options.years = static_cast<int>(*years);
            }
        }
        if (error.isEmpty() && opts.has(QStringLiteral("until"))) {
            options.until = QDate::fromString(opts.value(QStringLiteral("until")), Qt::ISODate);
            // fromString gives an invalid day for any text not in ISO form, so one test covers a
            // malformed text, an impossible day and a year outside 1900 to 9999.
            if (!options.until.isValid() || options.until.year() < 1900 ||
                options.until.year() > 9999)
                error = QStringLiteral("--until needs a day written YYYY-MM-DD");
        }
        if (!error.isEmpty()) {
            err << "zemlo demo: " << error << "\n";
            return 2;
        }

        auto db = OpenLabDatabase(name(), opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;
        // A non-empty text is the reason the laboratory cannot take demo data, and it is reported
        // as the error with exit code 1.
        const QString refusal = db::DemoRefusal(*db);
        if (!refusal.isEmpty()) {
            err << "zemlo demo: " << refusal << "\n";
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        // Each progress line starts with a carriage return so it overwrites the previous one, and
        // it is flushed so it shows at once. With --quiet no callback is set.
        if (!opts.has(QStringLiteral("quiet")))
            options.progress = [&](qint64 done, qint64 total) {
                err << "\rBooked " << done << " of " << total << " visits" << Qt::flush;
            };
        db::DemoSummary summary;
        try {
            summary = db::FillDemoData(*db, options);
        } catch (const DbError& e) {
            // Starts with a line break so the message does not land on the unfinished progress
            // line.
            err << "\nzemlo demo: " << e.description() << "\n";
            return 1;
        }
        // Ends the progress line only when one was drawn.
        if (options.progress)
            err << "\n";
        // The elapsed milliseconds become seconds with one decimal, so 12345 ms prints as 12.3 s.
        // The timer starts after the refusal check, so it times the fill alone.
        out << "Demo laboratory: " << summary.tests << " tests, " << summary.profiles
            << " profiles, " << summary.doctors << " doctors, " << summary.centres << " centres; "
            << summary.visits << " visits, " << summary.resultLines << " result lines, "
            << summary.receipts << " receipts, " << summary.bills << " bills in "
            << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeDemoCommand()
{
    return std::make_unique<DemoCommand>();
}

} // namespace zemlo::cli
