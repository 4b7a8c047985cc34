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
const Table* FindTable(const QString& name); // ignoring case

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

// A fresh database at the latest version: tables, indexes, views. Throws DbError.
void CreateSchema(Database& db);
// Applies the steps after the database's version, oldest first; answers
// how many ran. Throws DbError (the failing step is undone).
int UpgradeSchema(Database& db, const std::vector<UpgradeStep>& steps = UpgradeSteps());

void CreateCellDataSchema(Database& db);

} // namespace zemlo::db
