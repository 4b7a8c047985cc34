#pragma once
// Centre billing, without widgets: the statement of a collection centre's
// visits over a period for the "PanelBilling" template, the compliment
// handed to it, and the maintenance recompute of every visit's doctor's
// cut that the panel billing screen carries.

#include "Session.h"

#include <QDate>
#include <optional>

namespace zemlo::frontdesk {

// The statement of a centre's visits from `from` to `to`: one line per
// booked test (detailed) or per visit with its tests joined and their rates
// summed, for the "PanelBilling" template.
QString PanelBillingQuery(const QString& centreCode, const QDate& from, const QDate& to,
                          bool detailed);
// The compliment handed to the template: "<Discount>" + the number typed
// (0 when it is not a number) + "<\Discount>".
QString ComplimentFormula(const QString& typed);

// --- Doctor's cut of every visit ---

inline const QString kDrCutAdminMessage =
    QStringLiteral("Only Admin can recompute the doctors' cut.");
inline const QString kDrCutWordMessage = QStringLiteral("Wrong access word.");

// Recomputes Booking.DrCut of every visit as the booking's CalcDrCut does,
// in one transaction, keeping each visit's DrAccView. Needs the user
// "Admin" and the doctor-cut access word; a refusal is shown and answers
// nothing. Answers the number of visits whose cut changed. A database
// error is shown and answers nothing (nothing changed).
std::optional<int> RecomputeDoctorCuts(Database& db, const Session& session,
                                       const QString& accessWord);

} // namespace zemlo::frontdesk
