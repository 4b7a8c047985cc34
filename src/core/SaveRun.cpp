/*
 * Validates and runs one save. FirstProblem walks the checks in order. RunSave runs the work in
 * its own transaction and turns a refusal, a unique-index violation or a database error into a
 * message through ShowProblem. Follow-ups run only after the commit succeeds, and their database
 * errors are shown without undoing the save.
 */
#include "SaveRun.h"

#include <stdexcept>

namespace zemlo {

std::optional<FieldProblem> FirstProblem(const std::vector<SaveCheck>& checks)
{
    // The loop stops at the first problem, so later checks never run.
    for (const SaveCheck& c : checks)
        if (std::optional<FieldProblem> problem = c.check())
            return problem;
    return std::nullopt;
}

void ShowProblem(Prompter& prompter, const FieldProblem& problem)
{
    Message m;
    m.text = problem.message;
    m.icon = problem.icon;
    prompter.show(m);
}

namespace {

void ShowDbError(Prompter& prompter, const DbError& e)
{
    ShowProblem(prompter, {QString(), e.description(), MessageIcon::Critical});
}

} // namespace

std::optional<FieldProblem> UniqueProblem(const UniqueViolation& violation,
                                          const UniqueMessages& messages)
{
    // When two entries name the same index, the first one wins.
    for (const UniqueMessage& m : messages)
        if (violation.Is(m.index))
            return m.problem;
    return std::nullopt;
}

SaveResult RunSave(Database& db, Prompter& prompter, const SaveWork& work,
                   const std::vector<FollowUp>& followUps, const UniqueMessages& uniqueMessages)
{
    // Inside a savepoint the save is one record of a batch: undone alone
    // when it fails, committed with the batch.
    if (db.InTransaction() && !db.InSavepoint())
        throw std::logic_error("RunSave inside an open transaction");
    SaveResult result;
    try {
        Transaction tx(db);
        result.problem = work(tx);
        if (result.problem) {
            ShowProblem(prompter, *result.problem);
            return result; // the transaction rolls back
        }
        tx.Commit();
    } catch (const UniqueViolation& e) {
        // The transaction is undone by now: the message comes after it.
        if ((result.problem = UniqueProblem(e, uniqueMessages)))
            ShowProblem(prompter, *result.problem);
        else
            ShowDbError(prompter, e);
        return result;
    } catch (const DbError& e) {
        ShowDbError(prompter, e);
        return result;
    }
    // saved is set before the follow-ups run, so a failing follow-up cannot turn it back.
    result.saved = true;
    for (const FollowUp& f : followUps) {
        try {
            // Only DbError is caught here, and other exceptions from a follow-up propagate.
            f();
        } catch (const DbError& e) {
            ShowDbError(prompter, e);
        }
    }
    return result;
}

} // namespace zemlo
