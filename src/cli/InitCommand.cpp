#include "Command.h"
#include "NewDatabase.h"
#include "Options.h"

#include <QFile>

namespace zemlo::cli {

namespace {

class InitCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("init"); }
    QString summary() const override
    {
        return QStringLiteral("make a new laboratory: --home DIR --admin-password PW "
                              "[--database URL]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("admin-password"),
                      QStringLiteral("admin-password-file"), QStringLiteral("database"),
                      QStringLiteral("firm-name")},
                     {QStringLiteral("help")});
        QString error;
        if (!opts.parse(args, &error)) {
            err << "zemlo init: " << error << "\n";
            return 2;
        }
        if (opts.has(QStringLiteral("help"))) {
            out << "zemlo init --home DIR (--admin-password PW | --admin-password-file FILE)\n"
                   "           [--database URL] [--firm-name NAME]\n"
                   "  Makes the installation home DIR with a new lab database. Without\n"
                   "  --database the database is DIR/Data.db; with\n"
                   "  --database postgresql://user@host:port/name it is that (existing,\n"
                   "  empty) PostgreSQL database, which zemlo.ini then names.\n"
                   "  FILE '-' reads the password from standard input. NAME is the\n"
                   "  laboratory's name (default ZEMLO), which also keys the users' rights.\n";
            return 0;
        }
        db::NewDatabaseOptions options;
        options.firmName = opts.value(QStringLiteral("firm-name"));
        if (opts.has(QStringLiteral("admin-password-file"))) {
            const QString file = opts.value(QStringLiteral("admin-password-file"));
            QFile f;
            const bool opened = file == QLatin1String("-")
                                    ? f.open(stdin, QIODevice::ReadOnly)
                                    : (f.setFileName(file), f.open(QIODevice::ReadOnly));
            if (!opened) {
                err << "zemlo init: cannot read " << file << "\n";
                return 2;
            }
            options.adminPassword = QString::fromUtf8(f.readLine()).trimmed();
        } else {
            options.adminPassword = opts.value(QStringLiteral("admin-password"));
        }
        if (options.adminPassword.isEmpty()) {
            err << "zemlo init: the Admin password is required (--admin-password)\n";
            return 2;
        }
        const QString home = ResolveHome(opts.value(QStringLiteral("home")));
        if (!db::InitInstallation(home, opts.value(QStringLiteral("database")), options, &error)) {
            err << "zemlo init: " << error << "\n";
            return 1;
        }
        out << "New laboratory made in " << home << "\n";
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeInitCommand()
{
    return std::make_unique<InitCommand>();
}

} // namespace zemlo::cli
