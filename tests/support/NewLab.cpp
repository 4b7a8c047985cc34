/*
 * Sets up a new laboratory for one test: a temporary home with its folders, a freshly created
 * database with the given options, and a session logged in as Admin carrying the owner's firm
 * name. Rows turns any query result into a table of texts that tests compare with expected rows.
 * FailEachStatementInTurn runs a save again and again, failing one more statement each time.
 */
#include "NewLab.h"

#include "DataAccess.h"
#include "FieldKinds.h"
#include "RecordSet.h"

namespace zemlo::test {

db::NewDatabaseOptions NewLab::DefaultOptions()
{
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("Admin-Pass1");
    return options;
}

// The members are built in their declared order, so the temporary home exists before this body
// runs. A failed home or folder step throws, which fails the test's setup before any database is
// made.
NewLab::NewLab(Engine engine, const db::NewDatabaseOptions& options) : m_tdb(engine)
{
    if (!m_home.isValid())
        throw std::runtime_error("cannot make a temporary home");
    m_paths = ResolvePaths(m_home.path());
    QString error;
    if (!PrepareFolders(m_paths, &error))
        throw std::runtime_error(("cannot prepare the home: " + error).toStdString());
    db::CreateNewDatabase(db(), options);
    m_session.UserCode = QStringLiteral("Admin");
    m_session.FirmName = LookupText(db(), QStringLiteral("SELECT FirmName FROM Owner"));
}

NewLab::~NewLab() = default;

Table NewLab::Rows(const QString& sql, const QVariantList& params)
{
    QSqlQuery query = db().Exec(sql, params);
    const RecordSet rs = RecordSet::FromQuery(query);
    Table rows;
    for (int r = 0; r < rs.size(); ++r) {
        QStringList row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row << ValueText(rs.value(r, c));
        rows.push_back(row);
    }
    return rows;
}

int FailEachStatementInTurn(Database& db, const std::function<bool()>& save,
                            const std::function<void(int n)>& unchanged)
{
    constexpr int kLimit = 10000;
    for (int n = 1; n < kLimit; ++n) {
        db.FailNthStatement(n);
        bool saved = false;
        try {
            saved = save();
        } catch (const DbError&) {
            saved = false;
        }
        // The failure struck only if the save reached statement n. For a save of three statements,
        // runs 1 to 3 fail, and run 4 counts only 3 statements, so it returns 3.
        const bool failed = db.StatementCount() >= n;
        // Injection is switched off before the checks, so the queries inside `unchanged` and later
        // ones run normally.
        db.FailNthStatement(0);
        if (!failed) {
            EXPECT_TRUE(saved) << "the save ran through without a failure and did not save";
            return n - 1;
        }
        EXPECT_FALSE(saved) << "statement " << n << " failed, yet the save says it saved";
        EXPECT_FALSE(db.InTransaction()) << "statement " << n << " left a transaction open";
        unchanged(n);
    }
    ADD_FAILURE() << "the save never ran through";
    return kLimit;
}

} // namespace zemlo::test
