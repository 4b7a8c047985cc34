/*
 * Gates the maintenance windows. With USER CONTROLLING on, a user whose code is not exactly
 * "Admin" is refused with a message; otherwise the module's right decides.
 */
#include "MaintenanceRights.h"

#include "Prompter.h"
#include "Rights.h"

namespace zemlo {

bool MayOpenMaintenance(const Database& db, const Session& session, const QString& moduleName)
{
    // The comparison is case-sensitive, so "admin" is refused.
    if (session.Settings.On(QStringLiteral("USER CONTROLLING")) &&
        session.UserCode != QLatin1String("Admin")) {
        ShowMessage(QStringLiteral("This is Not Authorised for Using From ") + moduleName +
                        QLatin1Char('\n') + QStringLiteral("Please Contact For Administrator "),
                    MessageIcon::Critical);
        return false;
    }
    return HasRight(db, session, moduleName);
}

} // namespace zemlo
