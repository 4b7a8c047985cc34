#pragma once
// A new laboratory made from this one's masters: a new database with the
// schema, the catalogue, doctors, centres and their rates, outsourcing
// labs, users and rights, and the settings and financial years copied;
// counters as a new laboratory has them; no visit, result or money. The
// tables copied are the fixed list below, never a list read from a file.
// The database copied from is only read: nothing of it is emptied or
// overwritten.

#include "Database.h"
#include "Paths.h"

namespace zemlo::db {

// The tables a new laboratory from masters copies, in order.
const QStringList& TablesOfANewLab();

// Makes the new laboratory. SQLite: `choice` is a new database file inside
// the home (a relative path is taken from the home); PostgreSQL: a new
// database name on the same server, which is then added to [Database]
// Others in zemlo.ini so the data switch can choose it. Answers the choice
// as the data switch takes it. Throws DbError; a failed run leaves no new
// file or database behind.
QString MakeLabFromMasters(const Database& source, const PathValues& paths, const QString& choice);

} // namespace zemlo::db
