#include "SaveRun.h"

#include <stdexcept>

namespace zemlo {

std::optional<FieldProblem> FirstProblem(const std::vector<SaveCheck>& checks)
{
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

SaveResult RunSave(Database& db, Prompter& prompter, const SaveWork& work,
                   const std::vector<FollowUp>& followUps)
{
    if (db.InTransaction())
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
    } catch (const DbError& e) {
        ShowDbError(prompter, e);
        return result;
    }
    result.saved = true;
    for (const FollowUp& f : followUps) {
        try {
            f();
        } catch (const DbError& e) {
            ShowDbError(prompter, e);
        }
    }
    return result;
}

} // namespace zemlo
