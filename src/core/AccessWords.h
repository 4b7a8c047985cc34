#pragma once
// Fixed access words that open maintenance and audit tools. They are not
// built into the program: each is a `MasterList` row (Authority 0, so the
// settings screen does not list it) holding a salted hash. Until a
// laboratory sets its own, the default word applies.
//
//   AUDIT ACCESS WORD   the audit reports (login window, Ctrl+Shift+F12) and
//                       the test revision tool of "About ZemloPath";
//                       default "ZEMLO-AUDITOR"
//
// `zemlo access-word --home DIR NAME` sets a word (read from standard input).

#include "Database.h"

#include <QString>

namespace zemlo {

inline const QString kAuditAccessWord = QStringLiteral("AUDIT ACCESS WORD");

QString DefaultAccessWord(const QString& name);
// Whether `typed` is the word (letter case counts). Throws DbError.
bool AccessWordMatches(const Database& db, const QString& name, const QString& typed);
// Stores a new word as a hash, replacing an earlier one. Throws DbError.
void SetAccessWord(Database& db, const QString& name, const QString& word);

} // namespace zemlo
