/*
 * Maintains collection centres: their fields, their optional own rate lists in CentreRate, and the
 * checks around saving and deleting them. A CentreEntry holds every column named by FieldNames as
 * text, plus loadedCode (the code as read from the database), the own-list flag and the rate rows.
 * Save validates with ValidSave, offers to turn a new entry with an existing code into an edit,
 * runs Write in a transaction through RunSave, and copies the written entry back only on success.
 * Codes are compared trimmed and uppercased throughout, while updates and deletes of the Centre
 * row key on loadedCode exactly as stored.
 */
#include "Centres.h"

#include "RecordWriter.h"
#include "SchemaDef.h"
#include "TestPrice.h"
#include "WholeNumbers.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

const QString kCentre = QStringLiteral("Centre");
const QString kCode = QStringLiteral("CentreCode");

// Normal form of a centre code for comparisons: " ab1 " becomes "AB1".
QString CodeOf(const QString& typed)
{
    return typed.trimmed().toUpper();
}

// Every problem built here carries the Information icon, and the field name is passed through as
// given.
FieldProblem Problem(const char* field, const QString& message)
{
    return FieldProblem{QLatin1String(field), message, MessageIcon::Information};
}

// "D" as stored, or "Daily" as listed, gives "Daily".
QString ListedCounterType(const QString& stored)
{
    // Only the first letter counts, and it is case-folded: "m" gives "Monthly". A blank value, or
    // a letter that no listed type starts with, comes back unchanged.
    const QString first = stored.trimmed().left(1).toUpper();
    for (const QString& type : Centres::CounterTypes())
        if (!first.isEmpty() && type.startsWith(first))
            return type;
    return stored;
}

// Expects the columns TestID, TestCode, TestName and Rate in that order. The rate is formatted by
// RateText.
std::vector<CentreRateRow> RateRows(QSqlQuery q)
{
    std::vector<CentreRateRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                        Centres::RateText(q.value(3).toDouble())});
    return rows;
}

// The trimmed text must parse as an int: "12" passes, while "1.5", blank text and values beyond
// the int range fail.
bool IsWholeNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// The order matters. Load reads columns by position, takes index 0 as loadedCode and reads
// Centretype right after the last name. Write emits the columns in this same order.
const QStringList& Centres::FieldNames()
{
    static const QStringList names = {QStringLiteral("CentreCode"),
                                      QStringLiteral("CentreName"),
                                      QStringLiteral("CounterType"),
                                      QStringLiteral("Add1"),
                                      QStringLiteral("Add2"),
                                      QStringLiteral("Add3"),
                                      QStringLiteral("Phone1"),
                                      QStringLiteral("Phone2"),
                                      QStringLiteral("Phone3"),
                                      QStringLiteral("ReportFileName"),
                                      QStringLiteral("Signature1"),
                                      QStringLiteral("Signature2"),
                                      QStringLiteral("Signature3"),
                                      QStringLiteral("Signature1Desc"),
                                      QStringLiteral("Signature2Desc"),
                                      QStringLiteral("Signature3Desc"),
                                      QStringLiteral("Email"),
                                      QStringLiteral("Timings"),
                                      QStringLiteral("Fax"),
                                      QStringLiteral("CounterStart")};
    return names;
}

const QStringList& Centres::CounterTypes()
{
    static const QStringList types = {QStringLiteral("Daily"), QStringLiteral("Monthly"),
                                      QStringLiteral("Yearly")};
    return types;
}

// Every listed field starts blank except the three defaults set below.
CentreEntry Centres::NewEntry()
{
    CentreEntry e;
    for (const QString& f : FieldNames())
        e.fields.insert(f, QString());
    e.fields[QStringLiteral("CounterType")] = CounterTypes().first();
    e.fields[QStringLiteral("CounterStart")] = QStringLiteral("1");
    e.fields[QStringLiteral("ReportFileName")] = QStringLiteral("TestResult");
    return e;
}

std::optional<CentreEntry> Centres::Load(const Database& db, const QString& code)
{
    // The code is matched trimmed and uppercased on both sides; if several rows match, only the
    // first one returned is used.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT %1, Centretype FROM Centre WHERE "
                                         "UPPER(TRIM(CentreCode)) = ?")
                              .arg(FieldNames().join(QLatin1Char(','))),
                          {CodeOf(code)});
    if (!q.next())
        return std::nullopt;
    CentreEntry e;
    for (int i = 0; i < FieldNames().size(); ++i)
        e.fields.insert(FieldNames().at(i),
                        q.value(i).isNull() ? QString() : q.value(i).toString());
    // loadedCode keeps the code exactly as stored, untrimmed, because Write and Delete key the
    // Centre row on it.
    e.loadedCode = q.value(0).toString();
    // The stored single letter is expanded back to its listed name, the reverse of what Write
    // stores.
    e.fields[QStringLiteral("CounterType")] =
        ListedCounterType(e.text(QStringLiteral("CounterType")));
    // A nonzero Centretype marks an own rate list, and only then are its CentreRate rows loaded.
    e.ownList = q.value(FieldNames().size()).toInt() != 0;
    if (e.ownList)
        e.rates = StoredRates(db, e.loadedCode);
    return e;
}

QStringList Centres::CentreNames(const Database& db)
{
    // Distinct, non-null names in sorted order. ValidSave checks a chosen copy source against this
    // list.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT DISTINCT CentreName FROM Centre WHERE CentreName "
                                         "IS NOT NULL ORDER BY CentreName"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString Centres::RateText(double rate)
{
    // Whole amounts lose their decimals and others keep two: 150 gives 15000 hundredths and "150",
    // while 12.5 gives 1250 and "12.50". When RoundedWhole returns nothing, two decimals are used.
    const std::optional<qint64> hundredths = RoundedWhole(rate * 100);
    if (hundredths && *hundredths % 100 == 0)
        return QString::number(*hundredths / 100);
    return QString::number(rate, 'f', 2);
}

std::vector<CentreRateRow> Centres::TestRates(const Database& db)
{
    return RateRows(db.Exec(
        QStringLiteral("SELECT TestID, TestCode, TestName, Rate FROM Test ORDER BY TestName")));
}

std::optional<CentreRateRow> Centres::TestByCode(const Database& db, const QString& code)
{
    // The LookupCode result is compared with the uppercased TestCode. When several tests match,
    // only the first row returned is kept.
    std::vector<CentreRateRow> rows =
        RateRows(db.Exec(QStringLiteral("SELECT TestID, TestCode, TestName, Rate FROM Test WHERE "
                                        "UPPER(TestCode) = ?"),
                         {LookupCode(code)}));
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::vector<CentreRateRow> Centres::StoredRates(const Database& db, const QString& centreCode)
{
    // Ordered by TestName, the same order TestRates uses.
    return RateRows(db.Exec(QStringLiteral("SELECT TestID, TestCode, TestName, Rate FROM "
                                           "CentreRate WHERE UPPER(TRIM(CentreCode)) = ? "
                                           "ORDER BY TestName"),
                            {CodeOf(centreCode)}));
}

std::optional<std::pair<QString, bool>> Centres::CentreByName(const Database& db,
                                                              const QString& centreName)
{
    // Names are compared exactly. Of several centres sharing a name, the lowest CentreCode is
    // returned, paired with its own-list flag.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT CentreCode, Centretype FROM Centre WHERE "
                                         "CentreName = ? ORDER BY CentreCode"),
                          {centreName});
    if (!q.next())
        return std::nullopt;
    return std::make_pair(q.value(0).toString(), q.value(1).toInt() != 0);
}

std::vector<CentreRateRow> Centres::CopyListOf(const Database& db, const QString& centreName)
{
    // An unknown name gives an empty list. The lab centre gives the main Test rates; any other
    // centre gives its CentreRate rows, whatever its own-list flag says.
    const auto centre = CentreByName(db, centreName);
    if (!centre)
        return {};
    if (IsLabCentre(centre->first))
        return TestRates(db);
    return StoredRates(db, centre->first);
}

void Centres::AdjustRates(std::vector<CentreRateRow>& rows, const QString& percent,
                          RateChange change)
{
    // Rows with testId 0 are left untouched. The percent text and the direction go to AdjustedRate
    // unchanged.
    for (CentreRateRow& r : rows)
        if (r.testId != 0)
            r.rate = AdjustedRate(r.rate, percent, change);
}

QString Centres::ProfileQuery(const QString& centreCode, bool ownList)
{
    // With an own list, the centre is left-joined to its CentreRate rows, so a centre with none
    // still yields one row with NULL test columns; ReportDays comes from Test by TestID. Without
    // an own list, every Test row is paired with the centre, giving one row per test at the main
    // rate.
    const QString sql =
        ownList ? QStringLiteral("SELECT Centre.*, CentreRate.TestCode, CentreRate.TestName, "
                                 "CentreRate.Rate, Test.ReportDays FROM (Centre LEFT JOIN "
                                 "CentreRate ON UPPER(TRIM(CentreRate.CentreCode)) = "
                                 "UPPER(TRIM(Centre.CentreCode))) LEFT JOIN Test ON "
                                 "CentreRate.TestID = Test.TestID WHERE "
                                 "UPPER(TRIM(Centre.CentreCode)) = :code ORDER BY "
                                 "CentreRate.TestName")
                : QStringLiteral("SELECT Centre.*, Test.TestCode, Test.TestName, Test.Rate, "
                                 "Test.ReportDays FROM Centre, Test WHERE "
                                 "UPPER(TRIM(Centre.CentreCode)) = :code ORDER BY Test.TestName");
    // The code parameter follows the <Prm> marker, already trimmed and uppercased to match the
    // SQL.
    return sql + QStringLiteral("<Prm>code=") + CodeOf(centreCode);
}

bool Centres::ValidEmail(const QString& email)
{
    if (email.contains(QLatin1Char(' ')) || email.count(QLatin1Char('@')) != 1)
        return false;
    const int at = email.indexOf(QLatin1Char('@'));
    const QString domain = email.mid(at + 1);
    const int dot = domain.indexOf(QLatin1Char('.'));
    return at > 0 && dot > 0 && !domain.endsWith(QLatin1Char('.')) &&
           !domain.contains(QStringLiteral(".."));
}

std::optional<FieldProblem> Centres::ValidSave(const Database& db, const CentreEntry& e)
{
    // Trimmed once and shared by both counter-type checks.
    const QString counterType = e.text(QStringLiteral("CounterType")).trimmed();
    // Each named check returns a problem or nothing, and the checks are handed to FirstProblem in
    // this order.
    return FirstProblem({
        {"CodeFilled",
         [&]() -> std::optional<FieldProblem> {
             if (CodeOf(e.text(kCode)).isEmpty())
                 return Problem("CentreCode", QStringLiteral("Please fill CentreCode"));
             return std::nullopt;
         }},
        {"NameFilled",
         [&]() -> std::optional<FieldProblem> {
             if (e.text(QStringLiteral("CentreName")).trimmed().isEmpty())
                 return Problem("CentreName", QStringLiteral("Please fill centreName"));
             return std::nullopt;
         }},
        {"CounterTypeFilled",
         [&]() -> std::optional<FieldProblem> {
             if (counterType.isEmpty())
                 return Problem("CounterType", QStringLiteral("Please fill CounterType"));
             return std::nullopt;
         }},
        {"CounterStartNumber",
         [&]() -> std::optional<FieldProblem> {
             if (!IsWholeNumber(e.text(QStringLiteral("CounterStart"))))
                 return Problem("CounterStart", QStringLiteral("Please Fill Valid Counter Value"));
             return std::nullopt;
         }},
        {"CounterTypeListed",
         [&]() -> std::optional<FieldProblem> {
             // The comparison is exact and case-sensitive against the full names, so "daily" or
             // "D" is refused. Load supplies the full name for stored entries.
             if (!CounterTypes().contains(counterType))
                 return Problem("CounterType", QStringLiteral("Counter Type Not Valid"));
             return std::nullopt;
         }},
        {"CopyListChoiceListed",
         [&]() -> std::optional<FieldProblem> {
             // A blank choice means no copy. Otherwise the untrimmed text must equal one of the
             // CentreNames exactly.
             if (!e.copyFrom.trimmed().isEmpty() && !CentreNames(db).contains(e.copyFrom))
                 return Problem("Cmb_Ratelist", QStringLiteral("Centre Not In The List"));
             return std::nullopt;
         }},
        {"EmailValid",
         [&]() -> std::optional<FieldProblem> {
             const QString email = e.text(QStringLiteral("Email")).trimmed();
             if (!email.isEmpty() && !ValidEmail(email))
                 return Problem("Email", QStringLiteral("Enter Valid Email Address"));
             return std::nullopt;
         }},
        {"LabOnMainList",
         [&]() -> std::optional<FieldProblem> {
             // Visits of the laboratory itself are priced from the tests'
             // own rates: a list of its own would never be read.
             if (e.ownList && IsLabCentre(e.text(kCode)))
                 return Problem("Opt_MainList",
                                QStringLiteral("Lab Can Use Only The Main Lab Rate List"));
             return std::nullopt;
         }},
        {"OwnListHasRates",
         [&]() -> std::optional<FieldProblem> {
             // The check passes as soon as any row has a nonzero testId; rows with testId 0 do not
             // count as rates.
             if (!e.ownList)
                 return std::nullopt;
             for (const CentreRateRow& r : e.rates)
                 if (r.testId != 0)
                     return std::nullopt;
             return Problem("Grd_Rate", QStringLiteral("Rate List Cannot Be Blank"));
         }},
    });
}

int Centres::VisitCount(const Database& db, const QString& centreCode)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT COUNT(*) FROM Booking WHERE UPPER(TRIM(CentreCode)) = ?"),
                {CodeOf(centreCode)});
    // When the query returns no row, the count is 0.
    return q.next() ? q.value(0).toInt() : 0;
}

std::optional<FieldProblem> Centres::Write(Transaction& tx, CentreEntry& e)
{
    Database& db = tx.database();
    const QString code = CodeOf(e.text(kCode));
    // Any stored centre with the same normalized code is a clash, except, when editing, the row
    // whose code equals loadedCode exactly. A new entry clashes with every match.
    QSqlQuery taken = db.Exec(
        QStringLiteral("SELECT CentreCode FROM Centre WHERE UPPER(TRIM(CentreCode)) = ?"), {code});
    while (taken.next())
        if (!e.editing() || taken.value(0).toString() != e.loadedCode)
            return Problem("CentreCode", QStringLiteral("This Code Belongs To Another Centre"));
    // A rename is a change of the normalized code, so a change of case or spacing alone is not a
    // rename. The lab's code, and the code of any centre with visits, cannot be changed.
    const bool renamed = e.editing() && code != CodeOf(e.loadedCode);
    if (renamed && IsLabCentre(e.loadedCode))
        return Problem("CentreCode", QStringLiteral("You Can't Change The Code Of Lab"));
    // Visits name their centre by its code; they would lose it.
    if (renamed && VisitCount(db, e.loadedCode) > 0)
        return Problem("CentreCode",
                       QStringLiteral("Visits Name This Centre: Its Code Can't Change"));

    ColumnValues values;
    for (const QString& f : FieldNames()) {
        // Every field is stored trimmed, with three exceptions: the code is normalized, the
        // counter type is stored as its first letter uppercased ("Monthly" becomes "M"), and
        // CounterStart is stored as an int (1 when blank, 0 when not a number).
        QVariant v = e.text(f).trimmed();
        if (f == kCode)
            v = code;
        else if (f == QLatin1String("CounterType"))
            v = e.text(f).trimmed().left(1).toUpper();
        else if (f == QLatin1String("CounterStart"))
            v = e.text(f).trimmed().isEmpty() ? 1 : e.text(f).trimmed().toInt();
        values.push_back({f, v});
    }
    values.push_back({QStringLiteral("Centretype"), e.ownList ? 1 : 0});
    // An edit updates the row found by loadedCode as stored, so a renamed code is written into
    // that same row.
    if (e.editing())
        RecordWriter::UpdateByKey(tx, kCentre, {{kCode, e.loadedCode}}, values);
    else
        RecordWriter::Insert(tx, kCentre, values);

    // Existing rate rows are looked up by the old code when editing and by the new code otherwise.
    const QString oldRates = CodeOf(e.editing() ? e.loadedCode : code);
    // An own list is replaced whole: the old rows are deleted, then each row with a nonzero testId
    // is inserted under the new code, with its rate text parsed as a double (0 when not a number).
    // Without an own list and without a rename, the CentreRate rows are left as they are.
    if (e.ownList) {
        db.Execute(QStringLiteral("DELETE FROM CentreRate WHERE UPPER(TRIM(CentreCode)) = ?"),
                   {oldRates});
        for (const CentreRateRow& r : e.rates) {
            if (r.testId == 0)
                continue;
            RecordWriter::Insert(tx, QStringLiteral("CentreRate"),
                                 {{kCode, code},
                                  {QStringLiteral("TestID"), r.testId},
                                  {QStringLiteral("TestCode"), r.testCode},
                                  {QStringLiteral("TestName"), r.testName},
                                  {QStringLiteral("Rate"), r.rate.trimmed().toDouble()}});
        }
    } else if (renamed) {
        // The rows kept from its own list go with it.
        db.Execute(QStringLiteral("UPDATE CentreRate SET CentreCode = ? WHERE "
                                  "UPPER(TRIM(CentreCode)) = ?"),
                   {code, oldRates});
    }
    // The entry now carries the normalized code as both its field and its loadedCode, so saving it
    // again edits this row.
    e.fields[kCode] = code;
    e.loadedCode = code;
    return std::nullopt;
}

SaveResult Centres::Save(Database& db, Prompter& prompter, CentreEntry& entry)
{
    // A validation problem is shown and returned without touching the database.
    if (std::optional<FieldProblem> problem = ValidSave(db, entry)) {
        ShowProblem(prompter, *problem);
        return {false, problem};
    }
    // The work is done on a copy, so a cancelled or failed save leaves the caller's entry as it
    // was.
    CentreEntry written = entry;
    if (!written.editing()) {
        // A new entry whose code is already stored triggers an OK/Cancel question that defaults to
        // Cancel.
        if (const auto stored = Load(db, written.text(kCode))) {
            Message ask;
            ask.text = QStringLiteral("Entry Found !! \r\nChange/Modify Entry");
            ask.title = QStringLiteral("Modify Entry");
            ask.icon = MessageIcon::Question;
            ask.buttons = MessageButtons::OkCancel;
            ask.defaultAnswer = Answer::Cancel;
            if (prompter.show(ask) != Answer::Ok)
                return {false, std::nullopt};
            // On OK the save becomes an edit of the stored centre: the typed fields overwrite it,
            // and Write's clash check accepts the row because loadedCode now matches it.
            written.loadedCode = stored->loadedCode;
        }
    }
    // Write runs inside RunSave's transaction. The map pairs the CentreCode unique index with the
    // same clash problem that Write reports itself.
    const SaveResult r =
        RunSave(db, prompter, [&](Transaction& tx) { return Write(tx, written); }, {},
                {{QLatin1String(db::UniqueIndex::CentreCode),
                  Problem("CentreCode", QStringLiteral("This Code Belongs To Another Centre"))}});
    // The entry is copied back only on success, carrying the normalized code and loadedCode that
    // Write set.
    if (r.saved)
        entry = written;
    return r;
}

SaveResult Centres::Delete(Database& db, Prompter& prompter, const QString& loadedCode)
{
    // The lab is refused with a shown problem, and this happens before the empty check; an empty
    // code returns quietly.
    if (IsLabCentre(loadedCode)) {
        const FieldProblem refused = Problem("CentreCode", QStringLiteral("You Can't Delete Lab "));
        ShowProblem(prompter, refused);
        return {false, refused};
    }
    if (loadedCode.isEmpty())
        return {false, std::nullopt};
    // Visits are counted only for the warning; they are neither blocked nor removed.
    const int visits = VisitCount(db, loadedCode);
    Message ask;
    ask.text = QStringLiteral("Delete/Remove This Entry");
    if (visits > 0)
        ask.text =
            QStringLiteral("%1 visit(s) name this centre; they stay as they are.\r").arg(visits) +
            ask.text;
    ask.title = QStringLiteral("Delete");
    ask.icon = MessageIcon::Critical;
    ask.buttons = MessageButtons::OkCancel;
    ask.defaultAnswer = Answer::Cancel;
    if (prompter.show(ask) != Answer::Ok)
        return {false, std::nullopt};
    // In one transaction, the Centre row is deleted by loadedCode as stored, and its rate rows by
    // the normalized code.
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        RecordWriter::DeleteByKey(tx, kCentre, {{kCode, loadedCode}});
        tx.database().Execute(
            QStringLiteral("DELETE FROM CentreRate WHERE UPPER(TRIM(CentreCode)) = ?"),
            {CodeOf(loadedCode)});
        return std::nullopt;
    });
}

} // namespace zemlo::frontdesk
