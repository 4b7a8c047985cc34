#pragma once
// The upgrade that makes codes and numbers unique in the schema: first the
// duplicates already stored are resolved (UniqueCodes.cpp says how, kind by
// kind), then the unique indexes are made over the rows.

#include "Database.h"

#include <QStringList>

namespace zemlo::db {

// Resolves the duplicates of every code and number a unique index of the
// schema keeps unique; answers one line for the operator per change.
// Deletes no row: a settlement stored twice moves to DoctorRecordSetAside.
QStringList ResolveDuplicateCodes(Database& db);

// Makes the unique indexes of the definitions that are missing. Throws
// DbError (UniqueViolation) while duplicates remain.
void MakeUniqueIndexes(Database& db);

} // namespace zemlo::db
