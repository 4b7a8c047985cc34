/*
 * Runs work and turns an escaping DbError or standard exception into a shown error and a false
 * answer.
 */
#include "GuardedSlot.h"

#include "Database.h"
#include "Prompter.h"

namespace zemlo {

bool RunGuarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        ShowError(e.description());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace zemlo
