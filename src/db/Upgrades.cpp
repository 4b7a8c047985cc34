// Ordered upgrade steps. A new database is made at the latest version
// directly from the table definitions; these steps bring an existing
// laboratory's database there without losing a row.
//
// To change the schema: change the table definition, then append a step
// with the next version number that makes the same change on an existing
// database. Write steps with the helpers of Schema.h (AddColumnIfMissing,
// EnsureStructures), which skip what is already there: a database made
// after the definition changed, or brought up by an earlier step that
// already used the newer definitions, must pass the step unharmed. Never
// renumber or remove a step that has shipped.
#include "Schema.h"
#include "UniqueCodes.h"

namespace zemlo::db {

namespace {

// MasterList gains its ordering key, numbered in the order the rows were
// stored so far: SQLite's row order, PostgreSQL's order of the table's
// rows. SQLite cannot add a key column to a table, so it gets the table
// anew with the rows copied under their old row numbers.
void NumberMasterList(Database& db)
{
    const QString table = QStringLiteral("MasterList");
    if (db.Columns(table).contains(QStringLiteral("ListID"), Qt::CaseInsensitive))
        return;
    const Table* def = FindTable(table);
    if (db.engine() == Engine::Postgres) {
        db.Execute(
            AddColumnStatement(db.engine(), table, *FindColumn(*def, QStringLiteral("ListID"))));
        return;
    }
    QStringList copied;
    for (const Column& c : def->columns)
        if (c.kind != Kind::AutoId)
            copied << Database::QuoteIdentifier(QLatin1String(c.name));
    Table fresh = *def;
    fresh.name = "MasterList_numbered";
    db.ExecScript(CreateTableStatements(db.engine(), fresh));
    db.Execute(QStringLiteral("INSERT INTO MasterList_numbered (ListID, %1) "
                              "SELECT rowid, %1 FROM MasterList ORDER BY rowid")
                   .arg(copied.join(QStringLiteral(", "))));
    db.Execute(QStringLiteral("DROP TABLE MasterList"));
    db.Execute(QStringLiteral("ALTER TABLE MasterList_numbered RENAME TO MasterList"));
    for (const Index& i : Indexes())
        if (table.compare(QLatin1String(i.table), Qt::CaseInsensitive) == 0)
            db.Execute(CreateIndexStatement(i));
}

// SpNote.ShortNote was a text; it becomes a yes/no column. Stored texts
// that mean yes ("1", "-1", "True", "Yes", "Y", in any case and with
// blanks around) become 1, anything else (empty, "0", "No", a stray
// text) 0.
void ShortNoteAsYesNo(Database& db)
{
    const QString table = QStringLiteral("SpNote");
    for (const Database::ColumnType& c : db.ColumnTypes(table))
        if (c.name.compare(QLatin1String("ShortNote"), Qt::CaseInsensitive) == 0 &&
            c.type.contains(QLatin1String("int"), Qt::CaseInsensitive))
            return;
    db.Execute(QStringLiteral("ALTER TABLE SpNote RENAME COLUMN ShortNote TO ShortNoteText"));
    AddColumnIfMissing(db, table, QStringLiteral("ShortNote"));
    db.Execute(QStringLiteral("UPDATE SpNote SET ShortNote = CASE WHEN UPPER(TRIM(ShortNoteText)) "
                              "IN ('1', '-1', 'TRUE', 'YES', 'Y') THEN 1 ELSE 0 END"));
    db.Execute(QStringLiteral("ALTER TABLE SpNote DROP COLUMN ShortNoteText"));
}

} // namespace

const std::vector<UpgradeStep>& UpgradeSteps()
{
    static const std::vector<UpgradeStep> steps = {
        // Version 1 held only the financial years and the counters.
        {2, "every table, index and stored query of the lab database",
         [](Database& db) { EnsureStructures(db); }},
        {3, "the order of the settings rows", NumberMasterList},
        // Every step makes the views again; this one has nothing else to do.
        {4, "the receipt lines carry the laboratory's letterhead", [](Database&) {}},
        {5, "a note's short-note mark is a yes/no column", ShortNoteAsYesNo},
        // The receipts' index on the visit's key grows the columns the dues
        // read, and the dues view is made again in its faster form.
        {6, "the dues of a visit read from one index",
         [](Database& db) {
             db.Execute(QStringLiteral("DROP INDEX IF EXISTS ix_Receipt_BookingID"));
             EnsureStructures(db);
         }},
        // Rows written before have no hash: the chain starts after them.
        {7, "the audit rows of visit changes are chained by a hash",
         [](Database& db) {
             AddColumnIfMissing(db, QStringLiteral("Log"), QStringLiteral("ChainHash"));
         }},
        {8, "a parameter may limit how far a result moves from the previous one",
         [](Database& db) {
             AddColumnIfMissing(db, QStringLiteral("TestItem"), QStringLiteral("DeltaLimit"));
         }},
        // Codes and numbers unique by the schema; the indexes made unique
        // replace the plain ones of the same columns.
        {9, "codes and numbers are unique (the duplicates found are renamed and listed)",
         [](Database& db) {
             for (const char* old : {"ix_Test_TestID", "ix_DoctorRecord_BookingID",
                                     "ix_Receipt_ReceiptCode", "ix_Bill_BillNo"})
                 db.Execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(old)));
             MakeUniqueIndexes(db);
         },
         ResolveDuplicateCodes},
        // The pictures lived as files of one workstation's Images folder;
        // they are kept with the visit now. The files of before are read
        // while a slot has no row (VisitPictures.h).
        {10, "a visit's pictures are kept in the database",
         [](Database& db) {
             EnsureStructures(db);
             for (const Index& i : Indexes())
                 if (i.unique && QLatin1String(i.table) == QLatin1String("VisitImage"))
                     db.Execute(CreateIndexStatement(i));
         }},
        {11, "a user may be asked to choose his own password at his next login",
         [](Database& db) {
             AddColumnIfMissing(db, QStringLiteral("UserInfo"),
                                QStringLiteral("MustChangePassword"));
         }},
        // The day account held a visit as often as it was saved: it keeps
        // it once, and the schema refuses a second row.
        {12, "the day account holds a visit once",
         [](Database& db) {
             const std::vector<QVariantList> ids = db.Rows(QStringLiteral(
                 "SELECT DISTINCT BookingID FROM DayAcReport WHERE BookingID IS NOT NULL"));
             db.Execute(QStringLiteral("DELETE FROM DayAcReport"));
             for (const QVariantList& id : ids)
                 db.Execute(QStringLiteral("INSERT INTO DayAcReport (BookingID) VALUES (?)"),
                            {id[0]});
             db.Execute(QStringLiteral("DROP INDEX IF EXISTS ix_DayAcReport_BookingID"));
             for (const Index& i : Indexes())
                 if (i.unique && QLatin1String(i.table) == QLatin1String("DayAcReport"))
                     db.Execute(CreateIndexStatement(i));
         }},
        // The pending-test and sample-receiving reports find their rows by
        // index instead of reading every booked test.
        {13, "pending tests and received outsourced samples are found by index",
         [](Database& db) { EnsureStructures(db); }},
        // Visits booked before keep no sample ids: they get theirs when
        // next saved.
        {14, "a visit's sample containers get sample ids for their labels",
         [](Database& db) {
             EnsureStructures(db);
             for (const Index& i : Indexes())
                 if (i.unique && QLatin1String(i.table) == QLatin1String("VisitSample"))
                     db.Execute(CreateIndexStatement(i));
         }},
        // Results received from analysers are matched to the tests through
        // a code map the laboratory keeps.
        {15, "the analysers' code map",
         [](Database& db) {
             EnsureStructures(db);
             for (const Index& i : Indexes())
                 if (i.unique && QLatin1String(i.table) == QLatin1String("AnalyserCode"))
                     db.Execute(CreateIndexStatement(i));
         }},
    };
    return steps;
}

} // namespace zemlo::db
