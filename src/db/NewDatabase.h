#pragma once
// A new laboratory: its database with the rows a working laboratory needs
// on day one, and the installation home around it.

#include "Database.h"
#include "Paths.h"

#include <QDate>

namespace zemlo::db {

struct NewDatabaseOptions
{
    QString adminPassword; // chosen at creation; no built-in password
    QString firmName;      // the laboratory's name; empty: "ZEMLO"
    QDate today = QDate::currentDate();
};

// The financial year from 1 April that contains `day`.
struct YearSpan
{
    QDate first;
    QDate last;
    QString tag;
};
YearSpan FinancialYearOf(const QDate& day);

// Schema and day-one rows on an empty database. Throws DbError.
void CreateNewDatabase(Database& db, const NewDatabaseOptions& options);
// The day-one rows alone, on a database that has the schema. Throws DbError
// (also for an empty Admin password).
void FillDefaults(Database& db, const NewDatabaseOptions& options);

// Makes an installation home: its folders, the lab database (the embedded
// file, or the PostgreSQL database `database` names, which must exist and be
// empty), the cell-counter database and zemlo.ini. Answers false with the
// reason when anything fails; an existing database is never overwritten.
bool InitInstallation(const QString& home, const QString& databaseUrl,
                      const NewDatabaseOptions& options, QString* error);

} // namespace zemlo::db
