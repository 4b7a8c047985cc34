#pragma once
// The shared query layer every screen uses. Values are always bound
// parameters. Failure behaviour differs on purpose and callers rely on it:
//  - OpenQuery and OpenServerQuery show the error through the prompter and
//    answer nothing;
//  - HasRows never reports: a failure counts as no rows;
//  - RecordExists, LookupText, Execute, NextIdOfTable and NextValueOfField
//    throw DbError, for the calling screen's own handler to report.

#include "Database.h"
#include "RecordSet.h"

#include <optional>

namespace zemlo {

// Static, detached rows of a query; nothing (after showing the error's
// description) when it fails.
std::optional<RecordSet> OpenQuery(const Database& db, const QString& sql,
                                   const QVariantList& params = {});
// The same rows for callers that read field types (form saves). Our
// engines need no second connection for that, so it shares the caller's.
std::optional<RecordSet> OpenServerQuery(const Database& db, const QString& sql,
                                         const QVariantList& params = {});

bool HasRows(const std::optional<RecordSet>& rs);
bool QueryHasRows(const Database& db, const QString& sql, const QVariantList& params = {});

// Empty SQL answers false; otherwise whether the first row exists. Throws.
bool RecordExists(const Database& db, const QString& sql, const QVariantList& params = {});
// Empty SQL answers ""; else the first column of the first row, "" for no
// row or Null. Throws.
QString LookupText(const Database& db, const QString& sql, const QVariantList& params = {});

// A statement (insert, update, delete); answers the rows touched. Throws.
int Execute(const Database& db, const QString& sql, const QVariantList& params = {});

// Highest `<table>ID` + 1 and highest `field` + 1 (1 on an empty table),
// read without a lock: only a proposal for a screen to show before the
// save. The number a record is saved with is drawn by the save itself,
// inside its transaction, with Database::NextNumber. Table and field must
// be plain identifiers. Throws.
int NextIdOfTable(const Database& db, const QString& table);
int NextValueOfField(const Database& db, const QString& table, const QString& field);

} // namespace zemlo
