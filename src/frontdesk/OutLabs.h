#pragma once
// The outside laboratories and their rate lists ("Out Source Lab Master").
// A laboratory is kept by its OutsourceLabID (counter "OutsourceLabID",
// drawn inside the save); code and name each name one laboratory
// (ignoring case), and a rate list names a test once. A laboratory that
// visits still name cannot be deleted; otherwise it goes with its rate
// list in one transaction.
//
//   OutLabEntry lab{.code = "MEGA", .name = "Mega Labs"};
//   lab.rates.push_back({101, "CBC", "Blood count", Money::FromRupees(150), 3});
//   if (SaveOutLab(db, CurrentPrompter(), lab).saved) show(lab.id);

#include "Money.h"
#include "SaveRun.h"

#include <optional>
#include <vector>

namespace zemlo::frontdesk {

struct OutLabRate
{
    qint64 testId = 0;
    QString testCode;
    QString testName;
    Money rate;
    int reportDays = 0;
};

struct OutLabEntry
{
    qint64 id = 0; // the laboratory loaded (Edit); 0 for a new one
    QString code;
    QString name;
    bool percentType = false; // "% Type" (RateType "Yes"), else "Actual Rate" ("No")
    double percentage = 0;
    QString add1;
    QString add2;
    QString phone1;
    QString phone2;
    std::vector<OutLabRate> rates;
};

// The laboratory of that code (ignoring case). Throws DbError.
std::optional<qint64> FindOutLabByCode(const Database& db, const QString& code);
// The laboratory with its rate list by test name. Throws DbError.
std::optional<OutLabEntry> LoadOutLab(const Database& db, qint64 id);
// A code typed on the rate grid, from the test catalogue (ignoring case),
// with the catalogue's rate and report days as starting values. Throws
// DbError.
std::optional<OutLabRate> CatalogueTest(const Database& db, const QString& code);

// The checks, in order: a rate row with a test; code; name; a test listed
// twice on the list.
std::optional<FieldProblem> ValidOutLab(const OutLabEntry& entry);

// Saves in one transaction: a new laboratory draws its id; an opened one is
// updated by its id and its rate list replaced. A code or name another
// laboratory holds is refused. Sets entry.id when saved.
SaveResult SaveOutLab(Database& db, Prompter& prompter, OutLabEntry& entry);

// Deletes the laboratory and its rate list in one transaction after the
// question; refused while outsourcing rows name it.
SaveResult DeleteOutLab(Database& db, Prompter& prompter, qint64 id);

// The rate list as "OutsourceRateList" prints it, in the renderer's
// query form (the id bound).
QString OutsourceRateListQuery(qint64 labId);

} // namespace zemlo::frontdesk
