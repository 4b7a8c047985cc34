#pragma once
// A doctor's percentage per commission class (`DoctorCategory`), always
// rewritten whole for one doctor.
//
//   std::vector<ClassValue> rows = DoctorCategories::DefaultClasses(db);
//   rows[0].value = "12.5";
//   int badRow = -1;
//   DoctorCategories::Save(db, prompter, doctorId, rows, &badRow);
//
// Every value is checked to be a number from 0 to 100 before anything is
// written; the doctor's rows are then deleted and the listed ones inserted
// in one transaction. An empty list leaves the doctor without rows.

#include "Database.h"
#include "SaveRun.h"

#include <vector>

namespace zemlo::frontdesk {

struct DoctorLine
{
    qint64 doctorId = 0;
    QString code;
    QString name;
};

struct ClassValue
{
    qint64 compId = 0; // 0: a row that names no class, not written
    QString category;
    QString value; // as typed
};

class DoctorCategories final
{
public:
    DoctorCategories() = delete;

    // Doctors without any class row ("Category Not Assigned"), by code.
    static std::vector<DoctorLine> DoctorsWithout(const Database& db);
    // Doctors with class rows ("Category Assigned"), by code.
    static std::vector<DoctorLine> DoctorsWith(const Database& db);
    // Every class at its default value, by category.
    static std::vector<ClassValue> DefaultClasses(const Database& db);
    // The classes of one doctor with the doctor's values, by category.
    static std::vector<ClassValue> ClassesOf(const Database& db, qint64 doctorId);

    // The first row whose value is not a number from 0 to 100, with its
    // problem; `*row` is set to that row (from 0).
    static std::optional<FieldProblem> ValidValues(const std::vector<ClassValue>& rows, int* row);

    // Checks every value, then replaces the doctor's rows in one
    // transaction. A refused value leaves its row in `*badRow`.
    static SaveResult Save(Database& db, Prompter& prompter, qint64 doctorId,
                           const std::vector<ClassValue>& rows, int* badRow = nullptr);

    // Asks, then removes every class row of the doctor.
    static SaveResult Delete(Database& db, Prompter& prompter, qint64 doctorId);
};

} // namespace zemlo::frontdesk
