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
// "ux_Test_TestCode", "ix_Booking_Dated": see UniqueIndex.
QString IndexName(const Index& index);
// What the index holds of one of its columns: the column, or
// UPPER(TRIM(column)) for an index that ignores case.
QString IndexedValue(const Index& index, const char* column);
// ALTER TABLE ... ADD COLUMN for one column of a table definition.
QString AddColumnStatement(Engine engine, const QString& table, const Column& column);

struct UpgradeStep
{
    int toVersion;
    const char* description;
    std::function<void(Database&)> apply;
    // Runs first, in the same transaction: makes the stored rows fit what
    // `apply` adds (duplicates before a unique index) and answers a line
    // for the operator per row it changed. May be empty.
    std::function<QStringList(Database&)> resolve = {};
};

// The version a new database gets, and the steps that lead to it.
int LatestSchemaVersion();
const std::vector<UpgradeStep>& UpgradeSteps();

// The version the database records: 0 without the version table, -1 when
// the table holds no sane version (no row, not a whole number, not above 0).
qint64 SchemaVersion(const Database& db);

// Why this program must not work on `db`, "" when it may. A database
// without the version table, or without a sane version in it, is not a
// laboratory database; one above LatestSchemaVersion() was made by a newer
// program. An older laboratory database is accepted: the upgrade brings it
// up to date. The command-line tool and the desktop start both ask this.
QString LabDatabaseRefusal(const Database& db);
// The same as an exception: throws DbError with the refusal.
void CheckLabDatabase(const Database& db);
// The same for an SQLite file, read without changing a byte of it (opening
// it as a lab database would switch it to WAL mode); "" also when the file
// cannot be read at all, which opening it then reports.
QString LabFileRefusal(const QString& path);
// The same, and the laboratory's own tables must be there too: what a
// restore, a switch or a backup opened to look at must hold before it
// takes a laboratory's place.
QString WholeLabDatabaseRefusal(const Database& db);
QString WholeLabFileRefusal(const QString& path);

// A fresh database at the latest version: tables, indexes, views. This is
// the one call that makes a complete lab database. Throws DbError.
void CreateSchema(Database& db);
// Applies the steps after the database's version, oldest first; answers
// how many ran. Refuses (DbError) a database that LabDatabaseRefusal refuses,
// so that no other file is ever made into a laboratory. Each step runs in a transaction of its own
// that also drops the views before it and makes them again after it. Throws DbError (the failing
// step is undone and the database stays at the version before it). The lines
// of the steps' `resolve` that were committed are added to `notes`.
int UpgradeSchema(Database& db, const std::vector<UpgradeStep>& steps = UpgradeSteps(),
                  QStringList* notes = nullptr);

// Helpers for upgrade steps. Each may run on a database that already has
// what it adds, so a step can be written without knowing which earlier
// steps made what.
// Adds a column of the table definitions when the table lacks it.
void AddColumnIfMissing(Database& db, const QString& table, const QString& column);
// Creates every table, column and index of the definitions that is
// missing, but for the unique indexes: stored rows may break those, and the
// step that makes them resolves the duplicates first (UniqueCodes.h).
void EnsureStructures(Database& db);
void CreateViews(Database& db);
void DropViews(Database& db);

void CreateCellDataSchema(Database& db);

} // namespace zemlo::db
