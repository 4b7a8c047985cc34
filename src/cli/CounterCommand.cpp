/*
 * Backs the `counter` subcommand. It checks the words given and opens the laboratory's database.
 * It then either prints the number a named counter would hand out next, or draws N numbers through
 * DrawCounter. Usage errors exit with 2, database failures with 1 and success with 0.
 */
#include "Command.h"
#include "Counters.h"
#include "LabDatabase.h"
#include "Options.h"
#include "Prompter.h"

namespace zemlo::cli {

namespace {

class CounterCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("counter"); }
    QString summary() const override
    {
        return QStringLiteral("show a counter's next number, or draw numbers: NAME [--draw N]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("draw")}, {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo counter [--home DIR] NAME [--draw N]\n"
                   "  Without --draw prints the number the next record gets; with it takes\n"
                   "  N numbers, one transaction each, and prints each as soon as it is\n"
                   "  taken.\n";
            return 0;
        }
        // Stays empty when parsing failed, when not exactly one name was given, or when --draw is
        // refused, so the single check below covers all three cases. --draw must lie from 1 to
        // 1000000000.
        std::optional<qint64> times;
        if (parsed && opts.positional().size() != 1)
            error = QStringLiteral("name one counter");
        else if (parsed)
            times = opts.number(QStringLiteral("draw"), 0, 1, 1000000000, &error);
        if (!times) {
            err << "zemlo counter: " << error << "\n";
            return 2;
        }
        auto db = OpenLabDatabase(name(), opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;
        const QString counter = opts.positional().first();
        if (!opts.has(QStringLiteral("draw"))) {
            const QString next = GetCounter(*db, counter);
            // An empty answer from GetCounter is taken as a failure and ends with exit code 1.
            if (next.isEmpty())
                return 1;
            out << next << "\n";
            return 0;
        }
        try {
            // Each number is out as soon as its transaction is committed: a
            // run that is stopped has printed every number it took.
            for (qint64 i = 0; i < *times; ++i)
                out << DrawCounter(*db, counter) << Qt::endl;
        } catch (const DbError& e) {
            // A failed draw stops the loop, and the numbers drawn before it have already been
            // printed.
            err << "zemlo counter: " << e.description() << "\n";
            return 1;
        }
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeCounterCommand()
{
    return std::make_unique<CounterCommand>();
}

} // namespace zemlo::cli
