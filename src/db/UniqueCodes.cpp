// Making codes and numbers unique in a laboratory's stored rows, so that the
// unique indexes can be made over them.
//
// Before the indexes, the program kept codes unique only by looking before
// it inserted; two workstations on one PostgreSQL database could both pass
// that look, and imports and older versions stored whatever they were given.
// What we do with each kind of duplicate, and why:
//
//  - a code (test or profile, centre, doctor, commission category) held by
//    several rows, compared as the screens compare it (trimmed, without
//    case): the row made first keeps it (the lowest number, else the row
//    stored first); each later one gets the code with "-2", "-3", ...
//    added (shortened to fit the field), the first such code nobody holds.
//    Nothing is deleted: the operator reads the list and renames as he
//    likes. A test's parameters and rate-list lines carry its code and are
//    renamed with it; visits and bills keep the code they printed;
//  - a test number (TestID) held by a test and a profile, or by two tests:
//    the row stored first keeps it, a later one gets the next free number
//    and takes along the parameters, rate lines and profile members that
//    carry its code or belong to it; visits already booked under the number
//    stay with the row that kept it;
//  - a receipt or bill number held by several receipts or bills: money
//    rows are never deleted nor their amounts touched; the earliest keeps
//    the number, a later one gets it with "-2", ... (a bill number ending
//    with its year's tag gets the suffix before the tag, so that the bill
//    still reads as of its year);
//  - a voucher line number held twice: the later line gets the next free
//    number (nothing prints it);
//  - a visit settled to doctors more than once: a visit is settled once,
//    so one settlement stays, the one to the visit's own doctor (else the
//    one stored first); the others are moved, unchanged, into
//    DoctorRecordSetAside, where they can still be read.
//
// Each change answers one line for the operator (`zemlo upgrade` prints
// them). The rows are told apart by the engine's own row identity (SQLite's
// rowid, PostgreSQL's ctid), as some of these tables have no key.
#include "UniqueCodes.h"

#include "Schema.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace zemlo::db {

namespace {

QString RowKey(const Database& db)
{
    return db.engine() == Engine::Postgres ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

QString RowKeyText(const Database& db)
{
    return db.engine() == Engine::Postgres ? QStringLiteral("ctid::text") : QStringLiteral("rowid");
}

struct StoredRow
{
    QVariant rowKey;
    QVariantList values; // the columns asked for, in order
};

// The rows of `table` whose value of `key` (an SQL expression) is held more
// than once, grouped by that value, each group in `order` (the row that
// keeps the value first), then in the order the rows were stored.
std::vector<std::vector<StoredRow>> DuplicateGroups(Database& db, const QString& table,
                                                    const QString& key, const QString& columns,
                                                    const QString& order)
{
    std::vector<QVariant> held;
    {
        QSqlQuery q = db.Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL GROUP BY %1 "
                                             "HAVING COUNT(*) > 1 ORDER BY %1")
                                  .arg(key, table));
        while (q.next())
            held.push_back(q.value(0));
    }
    std::vector<std::vector<StoredRow>> groups;
    for (const QVariant& value : held) {
        QSqlQuery q = db.Exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %5%6")
                                  .arg(RowKeyText(db), columns, table, key,
                                       order.isEmpty() ? QString() : order + QStringLiteral(", "),
                                       RowKey(db)),
                              {value});
        std::vector<StoredRow> group;
        const int count = q.record().count();
        while (q.next()) {
            StoredRow r;
            r.rowKey = q.value(0);
            for (int i = 1; i < count; ++i)
                r.values << q.value(i);
            group.push_back(r);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

QString RowKeyEquals(const Database& db)
{
    return db.engine() == Engine::Postgres ? QStringLiteral("ctid = CAST(? AS tid)")
                                           : QStringLiteral("rowid = ?");
}

int ColumnSize(const char* table, const char* column)
{
    const Table* t = FindTable(QLatin1String(table));
    const Column* c = t ? FindColumn(*t, QLatin1String(column)) : nullptr;
    return c ? c->size : 0;
}

// The tags of the financial years, longest first.
QStringList YearTags(Database& db)
{
    QStringList tags;
    QSqlQuery q = db.Exec(QStringLiteral("SELECT DISTINCT Tag FROM FinancialYear"));
    while (q.next())
        if (const QString t = q.value(0).toString().trimmed(); !t.isEmpty())
            tags << t;
    std::sort(tags.begin(), tags.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return tags;
}

struct CodeKind
{
    const char* table;
    const char* column;
    bool ignoreCase;
    const char* order;    // which row keeps the code: the first in this order
                          // (then the first stored); "" for the first stored
    const char* what;     // "Test code", "Centre code", ...
    const char* describe; // an SQL expression naming the row for the operator
    bool beforeYearTag = false;
};

// The first code nobody holds: `code` with "-2", "-3", ... added, the code
// shortened to fit the field; before a year's tag the code ends with, when
// asked.
QString FreeCode(Database& db, const CodeKind& kind, const QString& code, const QStringList& tags)
{
    const int size = ColumnSize(kind.table, kind.column);
    QString head = code.trimmed();
    QString tail;
    if (kind.beforeYearTag)
        for (const QString& tag : tags)
            if (head.size() > tag.size() && head.endsWith(tag)) {
                tail = head.right(tag.size());
                head.chop(tag.size());
                break;
            }
    const QString held =
        kind.ignoreCase ? QStringLiteral("UPPER(TRIM(%1)) = UPPER(?)") : QStringLiteral("%1 = ?");
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral("-%1").arg(n);
        QString stem = head;
        if (size > 0 && stem.size() + suffix.size() + tail.size() > size)
            stem = stem.left(std::max<qsizetype>(0, size - suffix.size() - tail.size()));
        const QString candidate = stem + suffix + tail;
        QSqlQuery q =
            db.Exec(QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(QLatin1String(kind.table)) +
                        held.arg(QLatin1String(kind.column)),
                    {candidate});
        if (!q.next())
            return candidate;
    }
}

// "held twice", "held 3 times": how many rows shared a code or number.
QString HeldTimes(size_t holders)
{
    return holders == 2 ? QStringLiteral("held twice")
                        : QStringLiteral("held %1 times").arg(holders);
}

// Gives each later holder of a code a free one; tells `renamed` each
// renamed row's `order` value (the test's number) and its new code.
void RenameDuplicates(Database& db, const CodeKind& kind, QStringList& notes,
                      const std::function<void(const QVariant& id, const QString& code)>& renamed)
{
    const QString column = QLatin1String(kind.column);
    const QString key = kind.ignoreCase ? QStringLiteral("UPPER(TRIM(%1))").arg(column) : column;
    const QString order = QLatin1String(kind.order);
    const QString columns = QStringLiteral("%1, %2, %3")
                                .arg(column, QLatin1String(kind.describe),
                                     order.isEmpty() ? QStringLiteral("NULL") : order);
    const QStringList tags = kind.beforeYearTag ? YearTags(db) : QStringList();
    for (const auto& group : DuplicateGroups(db, QLatin1String(kind.table), key, columns, order)) {
        const QString kept = group.front().values[0].toString();
        for (size_t i = 1; i < group.size(); ++i) {
            const StoredRow& r = group[i];
            const QString code = FreeCode(db, kind, r.values[0].toString(), tags);
            db.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                           .arg(QLatin1String(kind.table), column, RowKeyEquals(db)),
                       {code, r.rowKey});
            notes << QStringLiteral("%1 %2 was %3: %4 keeps it, %5 is now %6")
                         .arg(QLatin1String(kind.what), kept, HeldTimes(group.size()),
                              group.front().values[1].toString(), r.values[1].toString(), code);
            if (renamed)
                renamed(r.values[2], code);
        }
    }
}

// A later test or profile under a test number another one holds gets the
// next free number, with what belongs to it.
void RenumberTests(Database& db, QStringList& notes)
{
    for (const auto& group :
         DuplicateGroups(db, QStringLiteral("Test"), QStringLiteral("TestID"),
                         QStringLiteral("TestID, TestCode, TestType"), QStringLiteral("TestID"))) {
        const qint64 number = group.front().values[0].toLongLong();
        const QString keptCode = group.front().values[1].toString();
        const bool keptIsProfile = group.front().values[2].toInt() == 0;
        for (size_t i = 1; i < group.size(); ++i) {
            const StoredRow& r = group[i];
            const QString code = r.values[1].toString();
            QSqlQuery top = db.Exec(QStringLiteral("SELECT MAX(TestID) FROM Test"));
            const qint64 fresh = (top.next() ? top.value(0).toLongLong() : 0) + 1;
            top.finish();
            db.Execute(QStringLiteral("UPDATE Test SET TestID = ? WHERE ") + RowKeyEquals(db),
                       {fresh, r.rowKey});
            // Lines that carry the test's code go with it, unless both
            // rows have the same code and the lines cannot be told apart.
            // A visit's lines name their test's code too: a visit booked
            // under the moved code goes with it, and so do its results
            // where the visit holds no line of the kept test.
            if (code.trimmed().compare(keptCode.trimmed(), Qt::CaseInsensitive) != 0) {
                for (const char* lines : {"TestItem", "CentreRate", "OutsourceLabRate",
                                          "BookingItem", "BillItem", "OutsourceItem"})
                    db.Execute(QStringLiteral("UPDATE %1 SET TestID = ? WHERE TestID = ? AND "
                                              "UPPER(TRIM(TestCode)) = UPPER(TRIM(?))")
                                   .arg(QLatin1String(lines)),
                               {fresh, number, code});
                db.Execute(QStringLiteral("UPDATE TestResult SET TestID = ? WHERE TestID = ? AND "
                                          "BookingID IN (SELECT BookingID FROM BookingItem WHERE "
                                          "TestID = ?) AND BookingID NOT IN (SELECT BookingID "
                                          "FROM BookingItem WHERE TestID = ?)"),
                           {fresh, number, fresh, number});
            }
            // A profile's members are listed under its own number.
            if (r.values[2].toInt() == 0 && !keptIsProfile)
                db.Execute(QStringLiteral("UPDATE TestProfile SET TestID = ? WHERE TestID = ?"),
                           {fresh, number});
            notes << QStringLiteral("Test number %1 was %2: %3 keeps it, %4 is now number "
                                    "%5 (visits go with the code they were booked under)")
                         .arg(number)
                         .arg(HeldTimes(group.size()), keptCode, code)
                         .arg(fresh);
        }
    }
}

// A later voucher line under a line number another one holds gets the
// next free number.
void RenumberVoucherLines(Database& db, QStringList& notes)
{
    for (const auto& group : DuplicateGroups(
             db, QStringLiteral("DrBillPayRec"), QStringLiteral("DrBillPayRecID"),
             QStringLiteral("DrBillPayRecID, DrBillPayRecNo"), QStringLiteral("DrBillPayRecNo"))) {
        for (size_t i = 1; i < group.size(); ++i) {
            QSqlQuery top = db.Exec(QStringLiteral("SELECT MAX(DrBillPayRecID) FROM DrBillPayRec"));
            const qint64 fresh = (top.next() ? top.value(0).toLongLong() : 0) + 1;
            top.finish();
            db.Execute(QStringLiteral("UPDATE DrBillPayRec SET DrBillPayRecID = ? WHERE ") +
                           RowKeyEquals(db),
                       {fresh, group[i].rowKey});
            notes << QStringLiteral("Voucher line number %1 was %2: the line of voucher "
                                    "%3 is now number %4")
                         .arg(group[i].values[0].toLongLong())
                         .arg(HeldTimes(group.size()))
                         .arg(group[i].values[1].toLongLong())
                         .arg(fresh);
        }
    }
}

// A visit settled more than once keeps one settlement; the others are
// moved, unchanged, into DoctorRecordSetAside.
void SetAsideRepeatedSettlements(Database& db, QStringList& notes)
{
    const Table* def = FindTable(QStringLiteral("DoctorRecord"));
    const Table* aside = FindTable(QStringLiteral("DoctorRecordSetAside"));
    QStringList columns;
    for (const Column& c : def->columns)
        if (FindColumn(*aside, QLatin1String(c.name)))
            columns << Database::QuoteIdentifier(QLatin1String(c.name));
    const QString list = columns.join(QStringLiteral(", "));
    // The settlement to the visit's own doctor first.
    const QString ownDoctorFirst =
        QStringLiteral("CASE WHEN DoctorID = (SELECT b.DoctorID FROM Booking b WHERE b.BookingID "
                       "= DoctorRecord.BookingID) THEN 0 ELSE 1 END");
    for (const auto& group :
         DuplicateGroups(db, QStringLiteral("DoctorRecord"), QStringLiteral("BookingID"),
                         QStringLiteral("BookingID, DoctorID"), ownDoctorFirst)) {
        for (size_t i = 1; i < group.size(); ++i) {
            db.Execute(QStringLiteral("INSERT INTO DoctorRecordSetAside (%1, SetAsideOn) SELECT "
                                      "%1, ? FROM DoctorRecord WHERE %2")
                           .arg(list, RowKeyEquals(db)),
                       {QDateTime::currentDateTime(), group[i].rowKey});
            db.Execute(QStringLiteral("DELETE FROM DoctorRecord WHERE ") + RowKeyEquals(db),
                       {group[i].rowKey});
            notes << QStringLiteral("Visit %1 was settled more than once: the settlement to "
                                    "doctor %2 stays, the one to doctor %3 is kept in "
                                    "DoctorRecordSetAside")
                         .arg(group[i].values[0].toLongLong())
                         .arg(group.front().values[1].toLongLong())
                         .arg(group[i].values[1].toLongLong());
        }
    }
}

} // namespace

QStringList ResolveDuplicateCodes(Database& db)
{
    // The tables the step reads must be there (a database brought up from
    // an old version gets them from an earlier step; this one may run on
    // any).
    EnsureStructures(db);
    QStringList notes;
    RenumberTests(db, notes);
    const std::function<void(const QVariant&, const QString&)> testRenamed =
        [&](const QVariant& id, const QString& code) {
            for (const char* lines : {"TestItem", "CentreRate", "OutsourceLabRate"})
                db.Execute(QStringLiteral("UPDATE %1 SET TestCode = ? WHERE TestID = ?").arg(lines),
                           {code, id});
        };
    const CodeKind codes[] = {
        {"Test", "TestCode", true, "TestID", "Test code",
         "'test ' || TestID || ' ' || COALESCE(TestName, '')"},
        // A centre's visits and rate list name it by code: they stay with
        // the centre that keeps the code.
        {"Centre", "CentreCode", true, "", "Centre code", "COALESCE(CentreName, '')"},
        {"Doctor", "DoctorCode", true, "DoctorID", "Doctor code",
         "'doctor ' || DoctorID || ' ' || COALESCE(Doctor, '')"},
        {"Compliment", "CompCategory", true, "CompID", "Commission category",
         "'category ' || CompID"},
        {"Receipt", "ReceiptCode", false, "Dated", "Receipt number",
         "'the receipt of visit ' || BookingID"},
        {"Bill", "BillNo", false, "Dated", "Bill number", "'the bill of visit ' || BookingID",
         true},
    };
    for (const CodeKind& kind : codes)
        RenameDuplicates(db, kind, notes,
                         QLatin1String(kind.table) == QLatin1String("Test")
                             ? testRenamed
                             : std::function<void(const QVariant&, const QString&)>());
    RenumberVoucherLines(db, notes);
    SetAsideRepeatedSettlements(db, notes);
    return notes;
}

void MakeUniqueIndexes(Database& db)
{
    for (const Index& i : Indexes())
        if (i.unique)
            db.Execute(CreateIndexStatement(i));
}

} // namespace zemlo::db
