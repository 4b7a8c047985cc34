#pragma once
// Who may open a maintenance window (backup, use of a backup, data
// switch...). These windows can replace or expose the whole laboratory, so
// each checks the right of the menu command that opens it, and with the
// setting "USER CONTROLLING" on only Admin may open them at all.

#include "Database.h"
#include "Session.h"

namespace zemlo {

// Shows the refusal ("This is Not Authorised for Using From " + module ...)
// and answers false when the session's user may not. Throws nothing.
bool MayOpenMaintenance(const Database& db, const Session& session, const QString& moduleName);

} // namespace zemlo
