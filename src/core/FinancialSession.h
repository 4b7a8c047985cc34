#pragma once
// The active financial year, loaded once at start and kept for the run.
// Receipt and bill numbers take `Tag` as their prefix and number within
// SDOFY..EDOFY; a new bill dated before ODOFY is numbered in the previous year.

#include "Database.h"

#include <QDate>
#include <optional>

namespace zemlo {

struct FinancialSession
{
    int SessionID = 0;
    QDate SDOFY;
    QDate EDOFY;
    QDate ODOFY;
    QString Tag;
};

// With 0: the first active year; otherwise the year with that SessionID.
// Nothing when there is no such row; a failing query is shown and answers
// nothing too.
std::optional<FinancialSession> LoadFinancialSession(const Database& db, int sessionId);

} // namespace zemlo
