#pragma once
// A new laboratory: its database with the rows a working laboratory needs
// on day one, and the installation home around it.

#include "Database.h"
#include "Paths.h"

#include <QDate>
#include <functional>

namespace zemlo::db {

struct NewDatabaseOptions
{
    QString adminPassword; // chosen at creation; no built-in password
    QString firmName;      // the laboratory's name; empty: "ZEMLO"
    QDate today = QDate::currentDate();
    // Further rows written in the same transaction after the day-one rows
    // (the starter catalogue of `zemlo init --starter-catalogue`). Throws
    // DbError to undo the whole database.
    std::function<void(Database&)> catalogue;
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

// Makes an installation home: its folders, the shipped report templates,
// the lab database (the embedded file, or the PostgreSQL database
// `databaseUrl` names, which must exist and be empty), the cell-counter
// database and zemlo.ini, all readable by their owner only.
//
// A home that already holds a lab database or a zemlo.ini is refused and
// left as it is. The files are made in a hidden folder first and moved into
// the home only when complete (a new home in one rename), and the database
// is made in one transaction, so a failed or killed run leaves nothing that
// stops the next one. Answers false with the reason when anything fails.
bool InitInstallation(const QString& home, const QString& databaseUrl,
                      const NewDatabaseOptions& options, QString* error);

} // namespace zemlo::db
