/*
 * Loads one FinancialYear row into a FinancialSession: for 0 the active year with the lowest
 * SessionID, otherwise the row with that id; only the first row of the result is read.
 */
#include "FinancialSession.h"

#include "DataAccess.h"
#include "SqlText.h"
#include "WholeNumbers.h"

#include <limits>

namespace zemlo {

std::optional<FinancialSession> LoadFinancialSession(const Database& db, int sessionId)
{
    const auto rs =
        sessionId == 0
            ? OpenQuery(db, QStringLiteral("SELECT * FROM FinancialYear WHERE IsActive = 1 "
                                           "ORDER BY SessionID"))
            : OpenQuery(db, QStringLiteral("SELECT * FROM FinancialYear WHERE SessionID = ?"),
                        {sessionId});
    if (!HasRows(rs))
        return std::nullopt;
    FinancialSession fs;
    // The stored id is bounded to 0 and the largest int before the cast to int.
    fs.SessionID = static_cast<int>(ClampedWhole(
        NzNumber(rs->value(0, QStringLiteral("SessionID"))), 0, std::numeric_limits<int>::max()));
    fs.SDOFY = AsDate(rs->value(0, QStringLiteral("SDOFY")));
    fs.EDOFY = AsDate(rs->value(0, QStringLiteral("EDOFY")));
    fs.ODOFY = AsDate(rs->value(0, QStringLiteral("ODOFY")));
    fs.Tag = NullToText(rs->value(0, QStringLiteral("Tag")));
    return fs;
}

} // namespace zemlo
