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
        if (!opts.parse(args, &error) || opts.positional().size() != 1) {
            err << "zemlo counter: "
                << (error.isEmpty() ? QStringLiteral("name one counter") : error) << "\n";
            return 2;
        }
        if (opts.has(QStringLiteral("help"))) {
            out << "zemlo counter [--home DIR] NAME [--draw N]\n"
                   "  Without --draw prints the number the next record gets; with it takes\n"
                   "  N numbers, one transaction each, and prints them.\n";
            return 0;
        }
        auto db = OpenLabDatabase(opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;
        const QString counter = opts.positional().first();
        if (!opts.has(QStringLiteral("draw"))) {
            const QString next = GetCounter(*db, counter);
            if (next.isEmpty())
                return 1;
            out << next << "\n";
            return 0;
        }
        bool ok = false;
        const int times = opts.value(QStringLiteral("draw")).toInt(&ok);
        if (!ok || times < 1) {
            err << "zemlo counter: --draw needs a positive number\n";
            return 2;
        }
        try {
            for (int i = 0; i < times; ++i)
                out << DrawCounter(*db, counter) << "\n";
        } catch (const DbError& e) {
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
