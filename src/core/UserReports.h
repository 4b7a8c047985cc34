#pragma once
// The user reports over a period: what each user did to the visits of the
// period (`Work`), and the audit rows of visit changes (`Log`), for every
// user or for the users chosen. Queries are in the renderer's
// "SQL<Prm>name=value" form, so the dates and user codes are bound.

#include "Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zemlo {

inline const QString kUserDayReportTemplate = QStringLiteral("EmpDayRpt");
inline const QString kDayModifyReportTemplate = QStringLiteral("DayModifyReportUser");

// Visits of the period with who booked, entered results and printed them.
QString UserDayReportQuery(const QDate& from, const QDate& to);
// Log rows of the period; with `users`, only theirs.
QString DayModifyReportQuery(const QDate& from, const QDate& to, const QStringList& users = {});
// How many Log rows that query finds. Throws DbError.
int DayModifyRowCount(const Database& db, const QDate& from, const QDate& to,
                      const QStringList& users = {});

} // namespace zemlo
