#include "Command.h"
#include "DemoData.h"
#include "LabDatabase.h"
#include "Options.h"

#include <QElapsedTimer>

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
        if (!opts.parse(args, &error) || !opts.positional().isEmpty()) {
            err << "zemlo demo: "
                << (error.isEmpty() ? QStringLiteral("unexpected arguments") : error) << "\n";
            return 2;
        }
        if (opts.has(QStringLiteral("help"))) {
            out << "zemlo demo [--home DIR] [--visits N] [--seed S] [--until YYYY-MM-DD]\n"
                   "           [--years Y] [--quiet]\n"
                   "  Fills the laboratory in DIR, which must hold no tests and no visits yet,\n"
                   "  with a starter catalogue (tests, parameters, reference ranges, groups,\n"
                   "  profiles), doctors, centres and rate lists, and N visits (default 5000)\n"
                   "  over the Y years (default 3) up to the given day (default today), with\n"
                   "  results, receipts, bills and doctor accounts. The same seed, count and\n"
                   "  period give the same data. Switches on the marking of abnormal values,\n"
                   "  which the demo results carry.\n";
            return 0;
        }
        db::DemoOptions options;
        bool ok = true;
        auto number = [&](const QString& key, qint64 fallback, qint64 low) {
            if (!opts.has(key))
                return fallback;
            bool good = false;
            const qint64 value = opts.value(key).toLongLong(&good);
            if (!good || value < low) {
                err << "zemlo demo: --" << key << " needs a number of at least " << low << "\n";
                ok = false;
            }
            return value;
        };
        options.visits = static_cast<int>(number(QStringLiteral("visits"), options.visits, 0));
        options.seed = static_cast<quint64>(number(QStringLiteral("seed"), 1, 0));
        options.years = static_cast<int>(number(QStringLiteral("years"), options.years, 1));
        if (opts.has(QStringLiteral("until"))) {
            options.until = QDate::fromString(opts.value(QStringLiteral("until")), Qt::ISODate);
            if (!options.until.isValid()) {
                err << "zemlo demo: --until needs a day written YYYY-MM-DD\n";
                ok = false;
            }
        }
        if (!ok)
            return 2;

        auto db = OpenLabDatabase(opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;
        const QString refusal = db::DemoRefusal(*db);
        if (!refusal.isEmpty()) {
            err << "zemlo demo: " << refusal << "\n";
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        if (!opts.has(QStringLiteral("quiet")))
            options.progress = [&](qint64 done, qint64 total) {
                err << "\rBooked " << done << " of " << total << " visits" << Qt::flush;
            };
        db::DemoSummary summary;
        try {
            summary = db::FillDemoData(*db, options);
        } catch (const DbError& e) {
            err << "\nzemlo demo: " << e.description() << "\n";
            return 1;
        }
        if (options.progress)
            err << "\n";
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
