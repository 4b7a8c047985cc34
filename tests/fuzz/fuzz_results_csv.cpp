// Fuzz target: the CSV reader of `zemlo results import`, through the import
// itself on a new laboratory (SQLite, in a temporary folder): whatever the
// file holds, the import reports problems by line and never saves a row
// for a visit that is not there.
#include "Database.h"
#include "FuzzInput.h"
#include "NewDatabase.h"
#include "ResultImport.h"
#include "Session.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <memory>

namespace {

zemlo::Database& Lab()
{
    static QTemporaryDir folder;
    static std::unique_ptr<zemlo::Database> db = [] {
        zemlo::fuzz::EnsureApplication();
        zemlo::DatabaseConfig config;
        config.sqlitePath = folder.filePath(QStringLiteral("Data.db"));
        QString error;
        auto made = zemlo::Database::Open(config, &error, /*create=*/true);
        if (!made)
            qFatal("cannot make the fuzz laboratory: %s", qPrintable(error));
        zemlo::db::NewDatabaseOptions options;
        options.adminPassword = QStringLiteral("fuzz");
        zemlo::db::CreateNewDatabase(*made, options);
        return made;
    }();
    return *db;
}

} // namespace

// The laboratory is made before the first input: its Admin password hash
// alone takes seconds under the sanitizers, which is no hang of the reader.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Lab();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zemlo::Database& db = Lab();
    static const zemlo::Session session = [] {
        zemlo::Session s;
        s.UserCode = QStringLiteral("import");
        return s;
    }();
    QByteArray bytes = zemlo::fuzz::Bytes(data, size);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    try {
        const zemlo::results::ImportReport report = zemlo::results::ImportResults(db, session, in);
        if (report.rowsSaved != 0 || report.visitsSaved != 0)
            zemlo::fuzz::Finding("results saved for a laboratory without visits");
        const int lines = int(bytes.count('\n')) + int(bytes.count('\r')) + 1;
        for (const zemlo::results::ImportProblem& p : report.problems)
            if (p.line < 0 || p.line > lines || p.reason.isEmpty())
                zemlo::fuzz::Finding("a problem that names no line of the file");
    } catch (const zemlo::DbError&) {
        // A database refusal is an answer, not a crash.
    }
    return 0;
}
