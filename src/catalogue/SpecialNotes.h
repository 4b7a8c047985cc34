#pragma once
// Special and short notes (`SpNote`). A short note is typed as its code
// and a blank in a result cell, which then receives its heading; any
// other note is a paragraph of the report remark, from its rich text.
//
//   NoteEntry n = SpecialNotes::Load(db, "fast").value_or(NoteEntry{});
//   n.heading = "Fasting Sample";
//   SpecialNotes::Save(db, prompter, n);
//
// The rich text is stored as it is given. A note is rewritten and deleted
// by the code it was loaded with.

#include "Database.h"
#include "SaveRun.h"

#include <optional>

namespace zemlo::catalogue {

struct NoteEntry
{
    QString loadedCode; // the stored code the note was opened with; empty for a new note
    QString code;       // stored in capitals
    QString heading;
    QString detail; // rich text
    bool shortNote = false;

    bool editing() const { return !loadedCode.isEmpty(); }
};

class SpecialNotes final
{
public:
    SpecialNotes() = delete;

    // The note whose code is `code`, compared without case.
    static std::optional<NoteEntry> Load(const Database& db, const QString& code);

    // The heading of the short note `code` (compared without case); ""
    // when there is no such short note.
    static QString ShortNoteHeading(const Database& db, const QString& code);

    static std::optional<FieldProblem> ValidSave(const NoteEntry& entry);
    // Inside the caller's transaction: the code checked against the other
    // notes, the note inserted or updated by its loaded code.
    static std::optional<FieldProblem> Write(Transaction& tx, NoteEntry& entry);
    static SaveResult Save(Database& db, Prompter& prompter, NoteEntry& entry);

    // Deletes the note stored under `loadedCode`, in a transaction of its own.
    static SaveResult Delete(Database& db, Prompter& prompter, const QString& loadedCode);
};

} // namespace zemlo::catalogue
