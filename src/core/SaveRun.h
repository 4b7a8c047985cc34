#pragma once
// The shape of every save, without widgets:
//
//   1. ValidSave: one named check per rule, in the order the rules are
//      written; the first that fails gives a FieldProblem (the control to
//      focus, the message, its icon) and nothing is written;
//   2. RunSave: the work in one transaction (numbers drawn, uniqueness
//      checked and rows written inside it); a database error or a refusal
//      found inside undoes all of it and is shown through the prompter;
//   3. follow-ups (a slip printed, another screen opened, the screen
//      cleared) run only once the commit succeeded.
//
// Codes and numbers that must be unique are kept so by unique indexes.
// The work still checks them first, for the friendly message; when another
// workstation saves the same code between that check and the insert, the
// insert breaks the index (UniqueViolation) and the save names the index
// in its UniqueMessages, so that the operator reads the same message as
// from the check, the entry stays on screen and nothing is written. A
// violation of an index the save does not name shows UniqueViolation's own
// plain message.
//
//   std::optional<FieldProblem> BookingRules::ValidSave() const {
//       return FirstProblem({
//           {"PatientNamed", [&] { return NamedPatient(); }},
//           {"DoctorKnown", [&] { return KnownDoctor(); }},
//       });
//   }
//   const SaveResult r = RunSave(db, CurrentPrompter(),
//       [&](Transaction& tx) { return rules.Write(tx); },
//       {[&] { PrintSlip(rules.BookingId()); }});
//   if (r.problem) FocusControl(r.problem->field);

#include "Database.h"
#include "Prompter.h"

#include <functional>
#include <optional>
#include <vector>

namespace zemlo {

struct FieldProblem
{
    QString field;   // the control (by name) to focus; empty for none
    QString message; // shown exactly as written
    MessageIcon icon = MessageIcon::Information;
};

// One rule of a ValidSave: nothing when the entry passes it.
struct SaveCheck
{
    const char* name;
    std::function<std::optional<FieldProblem>()> check;
};

// The problem of the first check that fails, in the given order; later
// checks do not run.
std::optional<FieldProblem> FirstProblem(const std::vector<SaveCheck>& checks);

// Shows a problem through the prompter: its message with its icon.
void ShowProblem(Prompter& prompter, const FieldProblem& problem);

struct SaveResult
{
    bool saved = false;
    // Why the work refused to save (shown already), for the screen to
    // focus the field at fault.
    std::optional<FieldProblem> problem;
};

// The work of a save: writes through the transaction it is given and
// answers nothing, or a problem that refuses the save (a code already used
// by another record, found inside the transaction).
using SaveWork = std::function<std::optional<FieldProblem>(Transaction&)>;
using FollowUp = std::function<void()>;

// What a save says when it breaks a unique index: the index (the schema's
// name, db::UniqueIndex) and the screen's own message for it.
struct UniqueMessage
{
    QString index;
    FieldProblem problem;
};
using UniqueMessages = std::vector<UniqueMessage>;

// The message of `messages` for the index `violation` broke, or nothing.
std::optional<FieldProblem> UniqueProblem(const UniqueViolation& violation,
                                          const UniqueMessages& messages);

// Runs `work` in a transaction of its own and commits it. A problem the
// work answers, or a DbError from the work or the commit, undoes all of
// it and is shown through `prompter` (a database error with its
// description and the critical icon); no follow-up runs then. After the
// commit the follow-ups run in order; a DbError of one is shown and the
// others still run (the save stays saved). Must not be called inside
// another transaction, whose commit would be the real one, except inside
// a Savepoint (one record of a batch): the follow-ups then run when the
// record's work is done, and whatever they leave outside the database
// waits for the batch's commit (Database::AfterCommit).
SaveResult RunSave(Database& db, Prompter& prompter, const SaveWork& work,
                   const std::vector<FollowUp>& followUps = {},
                   const UniqueMessages& uniqueMessages = {});

} // namespace zemlo
