#pragma once
// Commission classes (`Compliment`): a category, its default percentage,
// and the CompID that tests (Test.CompID) and doctors' percentages
// (DoctorCategory) refer to it by.
//
//   ComplimentEntry c{.category = "Routine", .value = "10"};
//   Compliments::Save(db, prompter, c);   // CompID drawn as max + 1
//
// CompID is the largest stored CompID + 1 (1 on an empty table), worked out
// inside the saving transaction; the number shown before is a proposal.
// Categories compare trimmed and without case. A class is updated and
// deleted by the CompID it was loaded with, and is not deleted while a
// doctor's percentage or a test uses it.

#include "Database.h"
#include "SaveRun.h"

#include <optional>
#include <vector>

namespace zemlo::frontdesk {

struct ComplimentEntry
{
    qint64 loadedId = 0; // the CompID it was loaded with; 0 for a new class
    qint64 compId = 0;   // shown; for a new class only a proposal
    QString category;
    QString value; // as typed

    bool editing() const { return loadedId != 0; }
};

class Compliments final
{
public:
    Compliments() = delete;

    // Max(CompID) + 1, or 1 on an empty table: what a new class would get.
    static qint64 ProposedId(const Database& db);
    static std::optional<ComplimentEntry> Load(const Database& db, qint64 compId);
    static std::optional<ComplimentEntry> FindByCategory(const Database& db,
                                                         const QString& category);

    static std::optional<FieldProblem> ValidSave(const ComplimentEntry& entry);
    // Checks, then writes in one transaction (the category checked against
    // the other classes inside it). On success `entry` is the class saved.
    static SaveResult Save(Database& db, Prompter& prompter, ComplimentEntry& entry);

    // Whether a doctor's percentage or a test uses the class.
    static bool InUse(const Database& db, qint64 compId);
    // Refused while in use; else asks, then deletes.
    static SaveResult Delete(Database& db, Prompter& prompter, qint64 compId);
};

} // namespace zemlo::frontdesk
