// `zemlo backup` and `zemlo restore`: the laboratory's database to a
// checked backup file, and a backup back in its place while no program has
// the laboratory open.
#include "Command.h"
#include "DatabaseBackup.h"
#include "DatabaseRestore.h"
#include "LabDatabase.h"
#include "Options.h"

namespace zemlo::cli {

namespace {

// Writes a checked backup of the laboratory database, either to --to FILE or to a name TakeBackup
// derives from the home's paths, and prints the file and its size.
class BackupCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("backup"); }
    QString summary() const override
    {
        return QStringLiteral("write a checked backup of the laboratory's database [--home DIR] "
                              "[--to FILE]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        // --restore-check is a flag with no value, while --to takes a file name.
        Options opts({QStringLiteral("home"), QStringLiteral("to")},
                     {QStringLiteral("help"), QStringLiteral("restore-check")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo backup [--home DIR] [--to FILE] [--restore-check]\n"
                   "  Writes a backup of the laboratory's database while it is in use and\n"
                   "  checks it. Without --to the file is DIR/Backup/Data-YYYYMMDD-HHMMSS.db\n"
                   "  (.dump for PostgreSQL). An existing file is never overwritten; the\n"
                   "  backup is readable by its owner only. Prints the file and its size.\n"
                   "  SQLite: the file passes the integrity check and holds the schema\n"
                   "  version of the database in use. PostgreSQL: pg_dump's archive is read\n"
                   "  back with pg_restore --list; with --restore-check it is also restored\n"
                   "  into a scratch database, checked and dropped.\n"
                   "  Exit code 0 only when the backup was written and checked.\n";
            return 0;
        }
        // Any positional argument is a usage error and exits with 2.
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        if (!error.isEmpty()) {
            err << "zemlo backup: " << error << "\n";
            return 2;
        }
        const QString home = ResolveHome(opts.value(QStringLiteral("home")));
        // The backup is taken from this open connection, while the database stays in use.
        auto db = OpenLabDatabase(name(), home, err);
        if (!db)
            return 1;
        try {
            db::BackupFile file;
            // Both branches set the same options. They differ only in giving TakeBackup an
            // explicit file or the home's resolved paths to name one from.
            if (opts.has(QStringLiteral("to"))) {
                db::BackupOptions options;
                options.restoreCheck = opts.has(QStringLiteral("restore-check"));
                file = db::TakeBackup(*db, opts.value(QStringLiteral("to")), options);
            } else {
                db::BackupOptions options;
                options.restoreCheck = opts.has(QStringLiteral("restore-check"));
                file = db::TakeBackup(*db, ResolvePaths(home), options);
            }
            // Path and size are separated by a tab so a script can split the line. They are
            // printed only once TakeBackup has returned without throwing.
            out << file.path << "\t" << file.size << "\n";
        } catch (const DbError& e) {
            // A DbError while writing or checking exits with 1, and no path is printed.
            err << "zemlo backup: " << e.description() << "\n";
            return 1;
        }
        return 0;
    }
};

// Puts a backup file in place of the laboratory's database. This command opens no database itself;
// RestoreDatabase works from the resolved paths and the file.
class RestoreCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("restore"); }
    QString summary() const override
    {
        return QStringLiteral("put a backup in place of the laboratory's database, offline "
                              "[--home DIR] --from FILE");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("from")}, {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo restore [--home DIR] --from FILE\n"
                   "  Puts a backup in place of the laboratory's database. Refused while the\n"
                   "  program has the laboratory open on any workstation, and for a file\n"
                   "  that is not a laboratory database of a version this program knows\n"
                   "  (nothing is changed then). A backup of the current database is\n"
                   "  written to DIR/Backup first. SQLite: the file is copied beside the\n"
                   "  database, checked and renamed over it. PostgreSQL: the archive is\n"
                   "  restored into a new database and checked, then the two databases swap\n"
                   "  names in one transaction; the replaced one is kept as\n"
                   "  NAME_before_YYYYMMDDHHMMSS.\n";
            return 0;
        }
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        // --from is checked only when no other error is pending, so an earlier parse error is the
        // one reported.
        if (parsed && error.isEmpty() && opts.value(QStringLiteral("from")).isEmpty())
            error = QStringLiteral("--from FILE is required");
        if (!error.isEmpty()) {
            err << "zemlo restore: " << error << "\n";
            return 2;
        }
        const PathValues paths = ResolvePaths(ResolveHome(opts.value(QStringLiteral("home"))));
        try {
            // Every refusal or failure of RestoreDatabase comes back as a DbError, which exits
            // with 1.
            const db::RestoreResult result =
                db::RestoreDatabase(paths, opts.value(QStringLiteral("from")));
            // The backup of the replaced database is reported only when previous.path is set, with
            // path and size tab-separated as the backup command prints them.
            if (!result.previous.path.isEmpty())
                out << "Previous database saved: " << result.previous.path << "\t"
                    << result.previous.size << "\n";
            // keptAs is printed only when RestoreDatabase filled it in.
            if (!result.keptAs.isEmpty())
                out << "Previous database kept as: " << result.keptAs << "\n";
            // "Restored" is printed only after RestoreDatabase has returned without throwing.
            out << "Restored: " << opts.value(QStringLiteral("from")) << "\n";
        } catch (const DbError& e) {
            err << "zemlo restore: " << e.description() << "\n";
            return 1;
        }
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeBackupCommand()
{
    return std::make_unique<BackupCommand>();
}

std::unique_ptr<Command> MakeRestoreCommand()
{
    return std::make_unique<RestoreCommand>();
}

} // namespace zemlo::cli
