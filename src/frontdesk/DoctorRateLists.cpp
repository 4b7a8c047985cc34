/*
 * Loads, checks, saves and deletes a doctor's price list, keeping the DoctorRate rows and the
 * Doctor.ApplyDrRate flag in step. OpenDoctor builds a RateListEntry from the doctor row, its
 * first centre and its stored rates; the caller may swap the rows for MainRates or add tests found
 * by FindTest. Save runs ValidSave and settles a new list over an existing one. It then replaces
 * the rows in one RunSave transaction and sets the flag from how many rows were written. Rates
 * travel as typed text and are parsed by ValidRate both when they are checked and when they are
 * written.
 */
#include "DoctorRateLists.h"

#include "RecordWriter.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

// Expects TestID, TestCode, TestName and Rate in that order. A Null rate becomes "0", and any
// other rate is reformatted through a double, so 250.00 becomes "250".
std::vector<RateRow> Rows(QSqlQuery q)
{
    std::vector<RateRow> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                       QString::number(q.value(3).isNull() ? 0.0 : q.value(3).toDouble())});
    return out;
}

// Collects the first column of every row as text, in query order.
QStringList Texts(QSqlQuery q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// ok starts as true, so blank text counts as 0 and passes. *value is written even when the text is
// refused: " 12.5 " gives 12.5 and true, "-1" gives -1 and false, and "abc" gives false.
bool ValidRate(const QString& typed, double* value)
{
    const QString text = typed.trimmed();
    bool ok = true;
    *value = text.isEmpty() ? 0.0 : text.toDouble(&ok);
    return ok && *value >= 0;
}

// Every problem built here carries no icon.
FieldProblem Problem(const QString& field, const QString& message)
{
    return {field, message, MessageIcon::None};
}

} // namespace

std::optional<RateListEntry> DoctorRateLists::OpenDoctor(const Database& db, const QString& code)
{
    // Blank input returns nothing before any query runs. The key is compared with the stored code
    // trimmed and upper-cased, so "d12 " finds "D12"; when codes are duplicated, the lowest
    // DoctorID wins.
    const QString key = code.trimmed().toUpper();
    if (key.isEmpty())
        return std::nullopt;
    QSqlQuery q = db.Exec(QStringLiteral("SELECT DoctorID, DoctorCode, Doctor, ApplyDrRate FROM "
                                         "Doctor WHERE UPPER(TRIM(DoctorCode)) = ? ORDER BY "
                                         "DoctorID"),
                          {key});
    if (!q.next())
        return std::nullopt;
    RateListEntry e;
    e.doctorId = q.value(0).toLongLong();
    e.doctorCode = q.value(1).toString();
    e.doctorName = q.value(2).toString();
    // The flag alone decides editing. The centre is read only in that case, and it is the
    // alphabetically first CentreCode among the doctor's rows.
    e.editing = q.value(3).toInt() != 0;
    if (e.editing) {
        QSqlQuery centre = db.Exec(QStringLiteral("SELECT CentreCode FROM DoctorRate WHERE "
                                                  "DoctorID = ? ORDER BY CentreCode"),
                                   {e.doctorId});
        if (centre.next())
            e.centreCode = centre.value(0).toString();
    }
    // Stored rates are loaded even when the flag is off, so rows left behind without the flag
    // still show.
    e.rows = RatesOf(db, e.doctorId);
    return e;
}

bool DoctorRateLists::HasList(const Database& db, qint64 doctorId)
{
    return db
        .Exec(QStringLiteral("SELECT 1 FROM Doctor WHERE DoctorID = ? AND ApplyDrRate <> 0"),
              {doctorId})
        .next();
}

std::vector<RateRow> DoctorRateLists::MainRates(const Database& db)
{
    return Rows(db.Exec(
        QStringLiteral("SELECT TestID, TestCode, TestName, Rate FROM Test ORDER BY TestName")));
}

// The LEFT JOIN keeps a rate whose test row is gone; it comes back with its TestID and an empty
// code and name.
std::vector<RateRow> DoctorRateLists::RatesOf(const Database& db, qint64 doctorId)
{
    return Rows(db.Exec(QStringLiteral("SELECT DoctorRate.TestID, Test.TestCode, Test.TestName, "
                                       "DoctorRate.Rate FROM DoctorRate LEFT JOIN Test ON "
                                       "Test.TestID = DoctorRate.TestID WHERE "
                                       "DoctorRate.DoctorID = ? ORDER BY Test.TestName"),
                        {doctorId}));
}

std::optional<RateRow> DoctorRateLists::FindTest(const Database& db, const QString& code)
{
    // Compares trimmed and without case; when test codes are duplicated, the row with the lowest
    // TestID is returned.
    std::vector<RateRow> rows = Rows(db.Exec(QStringLiteral("SELECT TestID, TestCode, TestName, "
                                                            "Rate FROM Test WHERE "
                                                            "UPPER(TRIM(TestCode)) = ? ORDER BY "
                                                            "TestID"),
                                             {code.trimmed().toUpper()}));
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

QStringList DoctorRateLists::DoctorsWithList(const Database& db)
{
    return Texts(db.Exec(QStringLiteral(
        "SELECT DoctorCode FROM Doctor WHERE ApplyDrRate <> 0 ORDER BY DoctorCode")));
}

QStringList DoctorRateLists::Centres(const Database& db)
{
    return Texts(db.Exec(QStringLiteral("SELECT CentreCode FROM Centre ORDER BY CentreCode")));
}

// Returns SQL text for a look-up list rather than rows; a Null flag counts as having no list.
QString DoctorRateLists::DoctorsWithoutListQuery()
{
    return QStringLiteral("SELECT DoctorCode, Doctor, Location FROM Doctor WHERE ApplyDrRate = 0 "
                          "OR ApplyDrRate IS NULL ORDER BY DoctorCode");
}

// DISTINCT leaves one line per doctor and centre, so a doctor whose rows name two centres appears
// twice.
QString DoctorRateLists::DoctorsWithListQuery()
{
    return QStringLiteral("SELECT DISTINCT Doctor.DoctorCode, Doctor.Doctor, DoctorRate.CentreCode "
                          "FROM Doctor INNER JOIN DoctorRate ON DoctorRate.DoctorID = "
                          "Doctor.DoctorID WHERE Doctor.ApplyDrRate <> 0 ORDER BY "
                          "Doctor.DoctorCode");
}

// The named checks are listed in the order their problems are reported. The centre check runs a
// query and can throw DbError, which Save catches around this call.
std::optional<FieldProblem> DoctorRateLists::ValidSave(const Database& db,
                                                       const RateListEntry& entry)
{
    return FirstProblem({
        {"DoctorFilled",
         [&]() -> std::optional<FieldProblem> {
             if (!entry.doctorCode.trimmed().isEmpty())
                 return std::nullopt;
             return Problem(QStringLiteral("DoctorCode"),
                            QStringLiteral("Please fill Doctor Code"));
         }},
        {"CentreFilled",
         [&]() -> std::optional<FieldProblem> {
             if (!entry.centreCode.trimmed().isEmpty())
                 return std::nullopt;
             return Problem(QStringLiteral("CentreCode"), QStringLiteral("Please fill CentreCode"));
         }},
        {"DoctorLoaded",
         [&]() -> std::optional<FieldProblem> {
             // A code that was typed but never opened leaves doctorId at 0.
             if (entry.doctorId != 0)
                 return std::nullopt;
             return Problem(QStringLiteral("DoctorCode"),
                            QStringLiteral("Doctor code not found: choose a stored doctor."));
         }},
        {"CentreKnown",
         [&]() -> std::optional<FieldProblem> {
             // Compared trimmed and without case, the same way Save normalizes the centre it
             // stores.
             if (db.Exec(QStringLiteral("SELECT 1 FROM Centre WHERE UPPER(TRIM(CentreCode)) = ?"),
                         {entry.centreCode.trimmed().toUpper()})
                     .next())
                 return std::nullopt;
             return Problem(QStringLiteral("CentreCode"),
                            QStringLiteral("Centre not found: choose one from the list."));
         }},
        {"RatesNumbers",
         [&]() -> std::optional<FieldProblem> {
             for (const RateRow& r : entry.rows) {
                 double v = 0;
                 // Rows without a test are skipped, as they are in the write; the message names
                 // the test by its code.
                 if (r.testId != 0 && !ValidRate(r.rate, &v))
                     return Problem(
                         QStringLiteral("Grd_Rate"),
                         QStringLiteral("The rate of %1 must be a number.").arg(r.testCode));
             }
             return std::nullopt;
         }},
    });
}

SaveResult DoctorRateLists::Save(Database& db, Prompter& prompter, RateListEntry& entry)
{
    // Only the checks and the existing-list lookup sit inside this try. A DbError raised there is
    // shown as a critical message, and the default SaveResult is returned.
    try {
        if (std::optional<FieldProblem> problem = ValidSave(db, entry)) {
            ShowProblem(prompter, *problem);
            return {false, problem};
        }
        // A list not loaded for editing, for a doctor whose flag is on, would overwrite the stored
        // list. OK turns the save into an edit, while Cancel returns a problem on DoctorCode with
        // an empty message.
        if (!entry.editing && HasList(db, entry.doctorId)) {
            if (prompter.show({QStringLiteral("Entry Found !! \r\nChange/Modify Entry"),
                               QStringLiteral("Modify Entry"), MessageIcon::Question,
                               MessageButtons::OkCancel, Answer::Cancel}) != Answer::Ok)
                return {false,
                        FieldProblem{QStringLiteral("DoctorCode"), QString(), MessageIcon::None}};
            entry.editing = true;
        }
    } catch (const DbError& e) {
        prompter.show({e.description(), QString(), MessageIcon::Critical});
        return {};
    }
    // The centre is stored trimmed and upper-cased, and it is copied back into the entry only
    // after a successful save.
    const QString centre = entry.centreCode.trimmed().toUpper();
    int written = 0;
    const SaveResult r = RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        std::vector<ColumnValues> rows;
        for (const RateRow& row : entry.rows) {
            if (row.testId == 0)
                continue;
            double rate = 0;
            // The rate was validated already, so the result is ignored here; blank text gives 0.
            ValidRate(row.rate, &rate);
            rows.push_back({{QStringLiteral("CentreCode"), centre},
                            {QStringLiteral("TestID"), row.testId},
                            {QStringLiteral("Rate"), rate}});
        }
        // written holds what ReplaceChildren returns and decides the flag. For example, if every
        // row has testId 0, nothing is written, ApplyDrRate becomes 0, and the doctor counts as
        // having no list.
        written = RecordWriter::ReplaceChildren(
            tx, QStringLiteral("DoctorRate"), {{QStringLiteral("DoctorID"), entry.doctorId}}, rows);
        // Throws RecordChanged when the doctor was deleted meanwhile.
        RecordWriter::UpdateByKey(tx, QStringLiteral("Doctor"),
                                  {{QStringLiteral("DoctorID"), entry.doctorId}},
                                  {{QStringLiteral("ApplyDrRate"), written > 0 ? 1 : 0}});
        return std::nullopt;
    });
    // The entry changes only on success, so a failed save can be retried as it stands; editing
    // then follows whether any rows were written.
    if (r.saved) {
        entry.centreCode = centre;
        entry.editing = written > 0;
    }
    return r;
}

// Id 0 returns without asking, and the prompt defaults to Cancel.
SaveResult DoctorRateLists::Delete(Database& db, Prompter& prompter, qint64 doctorId)
{
    if (doctorId == 0)
        return {};
    if (prompter.show({QStringLiteral("Delete/Remove This Entry"), QStringLiteral("Delete"),
                       MessageIcon::Critical, MessageButtons::OkCancel, Answer::Cancel}) !=
        Answer::Ok)
        return {};
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        // The flag is cleared and the rows are removed inside the same transaction.
        RecordWriter::UpdateByKey(tx, QStringLiteral("Doctor"),
                                  {{QStringLiteral("DoctorID"), doctorId}},
                                  {{QStringLiteral("ApplyDrRate"), 0}});
        RecordWriter::ReplaceChildren(tx, QStringLiteral("DoctorRate"),
                                      {{QStringLiteral("DoctorID"), doctorId}}, {});
        return std::nullopt;
    });
}

// The doctor's id is spliced into the text as a number after the <Prm> marker, not bound here.
QString DoctorRateLists::PrintQuery(qint64 doctorId)
{
    return QStringLiteral(
               "SELECT Doctor.DoctorCode, Doctor.Doctor, Doctor.Initial, DoctorRate.CentreCode, "
               "Centre.CentreName, Test.TestCode, Test.TestName, DoctorRate.Rate FROM (DoctorRate "
               "INNER JOIN Doctor ON Doctor.DoctorID = DoctorRate.DoctorID) INNER JOIN Test ON "
               "Test.TestID = DoctorRate.TestID LEFT JOIN Centre ON Centre.CentreCode = "
               "DoctorRate.CentreCode WHERE DoctorRate.DoctorID = :id ORDER BY Test.TestName, "
               "Test.TestCode<Prm>id=%1")
        .arg(doctorId);
}

} // namespace zemlo::frontdesk
