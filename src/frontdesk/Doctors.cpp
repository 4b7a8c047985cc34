/*
 * Maintains the profile rows of the Doctor table: it builds new entries with proposed numbers,
 * loads doctors by id or code, and validates, saves and deletes them. Save checks the entry, may
 * swap a new entry for the stored doctor with the same code, and then runs Write on a copy inside
 * RunSave. Write either updates the row by loadedId or draws a fresh DoctorID and DoctorCode from
 * the counters and inserts a new row. Codes pass through CodeKey wherever they are compared or
 * stored. Delete asks first, naming how many bookings point at the doctor, then removes the Doctor
 * row and its DoctorRate rows.
 */
#include "Doctors.h"

#include "Counters.h"
#include "RecordWriter.h"
#include "SchemaDef.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

const QString kDoctor = QStringLiteral("Doctor");
const QString kIdCounter = QStringLiteral("DoctorID");
const QString kCodeCounter = QStringLiteral("DoctorCode");
const QString kEntryFound = QStringLiteral("Entry Found !! \r\nChange/Modify Entry");

// Every code comparison and every stored code goes through this, so " d12" and "D12" count as the
// same code.
QString CodeKey(const QString& code)
{
    return code.trimmed().toUpper();
}

// FromRow reads these columns by position, so this order must match its indices 0 to 15.
const char* const kColumns =
    "DoctorID, Initial, DoctorCode, Doctor, Desgn, Add1, Add2, Location, Phone1, Phone2, Mobile, "
    "BirthDay, Anniversary, Compliment, Notes, PatientType";

DoctorEntry FromRow(const QSqlQuery& q)
{
    DoctorEntry d;
    d.loadedId = q.value(0).toLongLong();
    d.initial = q.value(1).toString();
    d.code = q.value(2).toString();
    d.name = q.value(3).toString();
    d.desgn = q.value(4).toString();
    d.add1 = q.value(5).toString();
    d.add2 = q.value(6).toString();
    d.location = q.value(7).toString();
    d.phone1 = q.value(8).toString();
    d.phone2 = q.value(9).toString();
    d.mobile = q.value(10).toString();
    d.birthDay = AsDate(q.value(11));
    d.anniversary = AsDate(q.value(12));
    d.compliment = q.value(13).toString();
    d.notes = q.value(14).toString();
    d.patientType = q.value(15).toString();
    return d;
}

// An invalid date is written as a Null of date type rather than as an invalid value.
QVariant DateValue(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
}

// The columns the profile owns, without the key (never ApplyDrRate).
ColumnValues OwnedColumns(const DoctorEntry& d)
{
    // A blank patient type is stored as "Referred", which is why ValidSave lets a blank through.
    const QString type =
        d.patientType.trimmed().isEmpty() ? QStringLiteral("Referred") : d.patientType.trimmed();
    return {{QStringLiteral("Initial"), d.initial},
            {QStringLiteral("DoctorCode"), CodeKey(d.code)},
            {QStringLiteral("Doctor"), d.name.trimmed()},
            {QStringLiteral("Desgn"), d.desgn},
            {QStringLiteral("Add1"), d.add1},
            {QStringLiteral("Add2"), d.add2},
            {QStringLiteral("Location"), d.location},
            {QStringLiteral("Phone1"), d.phone1},
            {QStringLiteral("Phone2"), d.phone2},
            {QStringLiteral("Mobile"), d.mobile},
            {QStringLiteral("BirthDay"), DateValue(d.birthDay)},
            {QStringLiteral("Anniversary"), DateValue(d.anniversary)},
            {QStringLiteral("Compliment"), d.compliment},
            {QStringLiteral("Notes"), d.notes},
            {QStringLiteral("PatientType"), type}};
}

// Another doctor than `ownId` (0: any) with the code, trimmed and without case.
bool CodeTaken(const Database& db, const QString& code, qint64 ownId)
{
    // With ownId 0 every doctor is compared, since DoctorID <> 0 excludes only an id of 0.
    return db
        .Exec(QStringLiteral("SELECT 1 FROM Doctor WHERE UPPER(TRIM(DoctorCode)) = ? AND "
                             "DoctorID <> ?"),
              {CodeKey(code), ownId})
        .next();
}

// Uses the Information icon, unlike the other problems in this file.
FieldProblem CodeOfAnother(const QString& code)
{
    return {QStringLiteral("DoctorCode"),
            QStringLiteral("The Doctor Code %1 belongs to another doctor.").arg(code),
            MessageIcon::Information};
}

} // namespace

QStringList Doctors::PatientTypes()
{
    return {QStringLiteral("Referred"), QStringLiteral("Bill")};
}

DoctorEntry Doctors::NewEntry(const Database& db)
{
    DoctorEntry d;
    // The counters are only read here as proposals; Write draws the values that are actually
    // saved.
    d.proposedId = GetCounter(db, kIdCounter);
    d.proposedCode = GetCounter(db, kCodeCounter);
    d.code = d.proposedCode;
    return d;
}

std::optional<DoctorEntry> Doctors::Load(const Database& db, qint64 doctorId)
{
    // kColumns is spliced in through %1, so the row always matches FromRow.
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT %1 FROM Doctor WHERE DoctorID = ?").arg(QLatin1String(kColumns)),
        {doctorId});
    if (!q.next())
        return std::nullopt;
    return FromRow(q);
}

std::optional<DoctorEntry> Doctors::FindByCode(const Database& db, const QString& code)
{
    // A blank code returns nothing without querying; when codes are duplicated, the lowest
    // DoctorID is returned.
    if (CodeKey(code).isEmpty())
        return std::nullopt;
    QSqlQuery q = db.Exec(QStringLiteral("SELECT %1 FROM Doctor WHERE UPPER(TRIM(DoctorCode)) = ? "
                                         "ORDER BY DoctorID")
                              .arg(QLatin1String(kColumns)),
                          {CodeKey(code)});
    if (!q.next())
        return std::nullopt;
    return FromRow(q);
}

std::optional<FieldProblem> Doctors::ValidSave(const DoctorEntry& entry)
{
    return FirstProblem({
        {"CodeFilled",
         [&]() -> std::optional<FieldProblem> {
             if (!CodeKey(entry.code).isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("DoctorCode"),
                                 QStringLiteral("fill Doctor Code/SNo. "), MessageIcon::None};
         }},
        {"NameFilled",
         [&]() -> std::optional<FieldProblem> {
             if (!entry.name.trimmed().isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("Doctor"), QStringLiteral("fill Doctor Name. "),
                                 MessageIcon::None};
         }},
        {"PatientTypeListed",
         [&]() -> std::optional<FieldProblem> {
             const QString type = entry.patientType.trimmed();
             // A blank type passes because OwnedColumns stores it as "Referred". The list match is
             // case-sensitive, so "referred" is refused.
             if (type.isEmpty() || PatientTypes().contains(type))
                 return std::nullopt;
             return FieldProblem{QStringLiteral("PatientType"),
                                 QStringLiteral("Patient Type Not In The List."),
                                 MessageIcon::None};
         }},
    });
}

SaveResult Doctors::Save(Database& db, Prompter& prompter, DoctorEntry& entry)
{
    if (std::optional<FieldProblem> problem = ValidSave(entry)) {
        ShowProblem(prompter, *problem);
        return {false, problem};
    }
    // A new doctor under a stored code: the operator opens the stored one.
    if (!entry.editing()) {
        try {
            // The proposal itself is settled inside the save: it moves on.
            if (CodeKey(entry.code) != CodeKey(entry.proposedCode)) {
                if (std::optional<DoctorEntry> stored = FindByCode(db, entry.code)) {
                    if (prompter.show({kEntryFound, QStringLiteral("Modify Entry"),
                                       MessageIcon::Question, MessageButtons::OkCancel,
                                       Answer::Cancel}) != Answer::Ok)
                        return {false, FieldProblem{QStringLiteral("DoctorCode"), QString(),
                                                    MessageIcon::None}};
                    // OK replaces the whole entry with the stored doctor and drops what the
                    // operator typed. Since loadedId now makes it an edit, the save rewrites that
                    // doctor as stored.
                    entry = *stored;
                }
            }
        } catch (const DbError& e) {
            prompter.show({e.description(), QString(), MessageIcon::Critical});
            return {};
        }
    }
    // Write works on a copy, so the entry only takes Write's changes, the final code and loadedId,
    // when the save succeeds.
    DoctorEntry written = entry;
    // The last argument pairs the DoctorCode unique index with the "belongs to another doctor"
    // problem for the normalized code.
    const SaveResult r =
        RunSave(db, prompter, [&](Transaction& tx) { return Write(tx, written); }, {},
                {{QLatin1String(db::UniqueIndex::DoctorCode), CodeOfAnother(CodeKey(entry.code))}});
    if (r.saved)
        entry = written;
    return r;
}

std::optional<FieldProblem> Doctors::Write(Transaction& tx, DoctorEntry& entry)
{
    Database& db = tx.database();
    QString code = CodeKey(entry.code);
    if (entry.editing()) {
        // The doctor's own row is excluded, so keeping the same code passes.
        if (CodeTaken(db, code, entry.loadedId))
            return CodeOfAnother(code);
        RecordWriter::UpdateByKey(tx, kDoctor, {{QStringLiteral("DoctorID"), entry.loadedId}},
                                  OwnedColumns(entry));
        // The normalized code is set after the update, so the caller sees the capitals that were
        // stored.
        entry.code = code;
        return std::nullopt;
    }

    // Numbers stored outside the counters are skipped.
    qint64 id = 0;
    do
        id = DrawCounterValue(db, kIdCounter);
    while (db.Exec(QStringLiteral("SELECT 1 FROM Doctor WHERE DoctorID = ?"), {id}).next());
    if (code == CodeKey(entry.proposedCode)) {
        // The proposal is the counter's: the number drawn now is the one
        // saved, the next free one when another doctor took it meanwhile.
        do
            code = CodeKey(DrawCounter(db, kCodeCounter));
        while (CodeTaken(db, code, 0));
    } else {
        // A typed code is refused if another doctor has it; otherwise a code-counter value is
        // still drawn and discarded.
        if (CodeTaken(db, code, 0))
            return CodeOfAnother(code);
        DrawCounterValue(db, kCodeCounter);
    }
    // The final code and the new id go back into the entry, which Save copies to the caller.
    entry.code = code;
    ColumnValues values = OwnedColumns(entry);
    // OwnedColumns leaves out the key, so the drawn id is appended here for the insert.
    values.push_back({QStringLiteral("DoctorID"), id});
    RecordWriter::Insert(tx, kDoctor, values);
    // Setting loadedId makes this entry an edit from now on.
    entry.loadedId = id;
    return std::nullopt;
}

qint64 Doctors::VisitCount(const Database& db, qint64 doctorId)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT COUNT(*) FROM Booking WHERE DoctorID = ?"), {doctorId});
    // Returns 0 when the query yields no row.
    return q.next() ? q.value(0).toLongLong() : 0;
}

SaveResult Doctors::Delete(Database& db, Prompter& prompter, qint64 doctorId)
{
    if (doctorId == 0)
        return {};
    QString question = QStringLiteral("Delete/Remove This Entry");
    try {
        // Counting can fail; a DbError is shown, and nothing is asked or deleted.
        if (const qint64 visits = VisitCount(db, doctorId); visits > 0)
            question = QStringLiteral("%1 visit(s) name this doctor; they stay as they are.\r")
                           .arg(visits) +
                       question;
    } catch (const DbError& e) {
        prompter.show({e.description(), QString(), MessageIcon::Critical});
        return {};
    }
    // Cancel is the default, and only OK goes on to delete.
    if (prompter.show({question, QStringLiteral("Delete"), MessageIcon::Critical,
                       MessageButtons::OkCancel, Answer::Cancel}) != Answer::Ok)
        return {};
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        // The Doctor row and its DoctorRate rows are removed inside the same transaction.
        RecordWriter::DeleteByKey(tx, kDoctor, {{QStringLiteral("DoctorID"), doctorId}});
        RecordWriter::ReplaceChildren(tx, QStringLiteral("DoctorRate"),
                                      {{QStringLiteral("DoctorID"), doctorId}}, {});
        return std::nullopt;
    });
}

QString Doctors::PrintQuery(qint64 doctorId)
{
    // Selects every column; the id is spliced in after the <Prm> marker.
    return QStringLiteral("SELECT * FROM Doctor WHERE DoctorID = :id<Prm>id=%1").arg(doctorId);
}

} // namespace zemlo::frontdesk
