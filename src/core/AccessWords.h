#pragma once
// Fixed access words that open maintenance and audit tools. They are not
// built into the program: each is a `MasterList` row (Authority 0, so the
// settings screen does not list it) holding a salted hash. Until a
// laboratory sets its own, the default word applies.
//
//   AUDIT ACCESS WORD   the audit reports (login window, Ctrl+Shift+F12) and
//                       the test revision tool of "About ZemloPath";
//                       default "ZEMLO-AUDITOR"
//   LOG VIEW SECURITY WORD  the first box of the audit file viewer;
//                       default "tracklog"
//   LOG VIEW MASTER WORD    its second box; default "keeper"
//   DOCTOR CUT ACCESS WORD  recomputing the doctors' cut of every visit
//                       (double click on the panel billing screen, "Admin"
//                       only); default "RECOMPUTE-CUTS"
//   SQL TOOL ACCESS WORD    the SQL window ("Admin" only); no default: the
//                       window stays closed until the laboratory sets one
//   BACKUP ACCESS WORD  the backup window "Backup /Restore"; default "SAFETY"
//
// `zemlo access-word --home DIR NAME` sets a word (read from standard input).

#include "Database.h"

#include <QString>

namespace zemlo {

inline const QString kAuditAccessWord = QStringLiteral("AUDIT ACCESS WORD");
inline const QString kLogViewSecurityWord = QStringLiteral("LOG VIEW SECURITY WORD");
inline const QString kLogViewMasterWord = QStringLiteral("LOG VIEW MASTER WORD");
inline const QString kDrCutAccessWord = QStringLiteral("DOCTOR CUT ACCESS WORD");
inline const QString kSqlToolAccessWord = QStringLiteral("SQL TOOL ACCESS WORD");
inline const QString kBackupAccessWord = QStringLiteral("BACKUP ACCESS WORD");

QString DefaultAccessWord(const QString& name);
// Whether `name` is one of the access words above.
bool IsAccessWordName(const QString& name);
// Whether the laboratory has set the word (a word with a default always
// applies). Throws DbError.
bool AccessWordSet(const Database& db, const QString& name);
// Whether `typed` is the word (letter case counts). Throws DbError.
bool AccessWordMatches(const Database& db, const QString& name, const QString& typed);
// Stores a new word as a hash, replacing an earlier one. Throws DbError.
void SetAccessWord(Database& db, const QString& name, const QString& word);

} // namespace zemlo
