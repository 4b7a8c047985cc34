#pragma once
// A doctor's own prices (`DoctorRate`) and the doctor's ApplyDrRate flag,
// which says the doctor has a saved rate list.
//
//   RateListEntry e = *DoctorRateLists::OpenDoctor(db, "D12");
//   e.centreCode = "LAB";
//   e.rows = DoctorRateLists::MainRates(db);      // every test at its own rate
//   DoctorRateLists::Save(db, prompter, e);
//
// The rows are rewritten whole for the doctor, and the flag set, in one
// transaction: the flag is on exactly when rows were written, and only a
// doctor that was loaded (and is still stored) gets one. Deleting the list
// turns the flag off and removes the rows, also in one transaction.

#include "Database.h"
#include "SaveRun.h"

#include <optional>
#include <vector>

namespace zemlo::frontdesk {

struct RateRow
{
    qint64 testId = 0; // 0: a row that names no test, not written
    QString testCode;
    QString testName;
    QString rate; // as typed; empty is 0
};

struct RateListEntry
{
    qint64 doctorId = 0; // the doctor loaded; 0 when none
    QString doctorCode;
    QString doctorName;
    QString centreCode;
    bool editing = false; // the doctor's stored list was loaded
    std::vector<RateRow> rows;
};

class DoctorRateLists final
{
public:
    DoctorRateLists() = delete;

    // The doctor `code` names (trimmed, without case) with its centre and
    // saved rates when it has a list (then `editing`); nothing when no
    // doctor has the code.
    static std::optional<RateListEntry> OpenDoctor(const Database& db, const QString& code);
    static bool HasList(const Database& db, qint64 doctorId);

    // Every test at its own rate (a Null rate is 0), by test name.
    static std::vector<RateRow> MainRates(const Database& db);
    // A doctor's saved rates, by test name.
    static std::vector<RateRow> RatesOf(const Database& db, qint64 doctorId);
    // The test a typed code names (trimmed, without case) at its own rate.
    static std::optional<RateRow> FindTest(const Database& db, const QString& code);

    // Codes of the doctors with a saved list, and the centres.
    static QStringList DoctorsWithList(const Database& db);
    static QStringList Centres(const Database& db);
    // The look-up list queries: doctors without a list ("New Doctor List"),
    // doctors with a list and their centre (Search).
    static QString DoctorsWithoutListQuery();
    static QString DoctorsWithListQuery();

    // In order: "Please fill Doctor Code", "Please fill CentreCode", then
    // the doctor loaded and still stored, the centre known and each rate a
    // number.
    static std::optional<FieldProblem> ValidSave(const Database& db, const RateListEntry& entry);

    // Checks, settles a new list for a doctor that has one ("Entry Found
    // !! ": OK saves over it), then writes rows and flag in one transaction.
    static SaveResult Save(Database& db, Prompter& prompter, RateListEntry& entry);
    // Asks, then turns the flag off and removes the rows in one transaction.
    static SaveResult Delete(Database& db, Prompter& prompter, qint64 doctorId);

    // The renderer query of the "DoctorRateList" template.
    static QString PrintQuery(qint64 doctorId);
};

} // namespace zemlo::frontdesk
