#pragma once
// Making and upgrading a lab database. The schema version lives in the
// table SchemaVersion; each upgrade step moves a database one version on
// and runs in a transaction of its own, so a failed step leaves the
// database at the version before it.

#include "Database.h"
#include "SchemaDef.h"

#include <functional>

namespace zemlo::db {

// Every table of the lab database, in creation order.
std::vector<const Table*> AllTables();
const Table* FindTable(const QString& name);                       // ignoring case
const Column* FindColumn(const Table& table, const QString& name); // ignoring case

QString ColumnType(Engine engine, Kind kind);
QStringList CreateTableStatements(Engine engine, const Table& table);
QString CreateIndexStatement(const Index& index);
// ALTER TABLE ... ADD COLUMN for one column of a table definition.
QString AddColumnStatement(Engine engine, const QString& table, const Column& column);

struct UpgradeStep
{
    int toVersion;
    const char* description;
    std::function<void(Database&)> apply;
};

// The version a new database gets, and the steps that lead to it.
int LatestSchemaVersion();
const std::vector<UpgradeStep>& UpgradeSteps();

// 0 for a database without the version table.
int SchemaVersion(const Database& db);

// A fresh database at the latest version: tables, indexes, views. This is
// the one call that makes a complete lab database. Throws DbError.
void CreateSchema(Database& db);
// Applies the steps after the database's version, oldest first; answers
// how many ran. Each step runs in a transaction of its own that also drops
// the views before it and makes them again after it. Throws DbError (the
// failing step is undone and the database stays at the version before it).
int UpgradeSchema(Database& db, const std::vector<UpgradeStep>& steps = UpgradeSteps());

// Helpers for upgrade steps. Each may run on a database that already has
// what it adds, so a step can be written without knowing which earlier
// steps made what.
// Adds a column of the table definitions when the table lacks it.
void AddColumnIfMissing(Database& db, const QString& table, const QString& column);
// Creates every table, column and index of the definitions that is missing.
void EnsureStructures(Database& db);
void CreateViews(Database& db);
void DropViews(Database& db);

void CreateCellDataSchema(Database& db);

} // namespace zemlo::db
