/*
 * Reads and writes the notes in SpNote, always matching codes in the form NoteCode gives (trimmed,
 * in capitals) against UPPER(Code), so "fast " and "FAST" find the same note. Save runs ValidSave,
 * then Write inside RunSave, and Write works on a copy. The caller's entry takes the capitalised
 * code and the new loadedCode only when the save reports saved. Write and Delete both use
 * loadedCode, the stored spelling, as the key, so a note's code itself can be changed by an edit.
 */
#include "SpecialNotes.h"

#include "RecordWriter.h"

namespace zemlo::catalogue {

namespace {

const QString kSpNote = QStringLiteral("SpNote");

// Surrounding blanks are dropped and letters capitalised, e.g. " fast" becomes "FAST"; lookups,
// checks and the stored Code all use this form.
QString NoteCode(const QString& typed)
{
    return typed.trimmed().toUpper();
}

} // namespace

std::optional<NoteEntry> SpecialNotes::Load(const Database& db, const QString& code)
{
    // UPPER on the column lets a row stored in any case match the capitalised key; only the first
    // row returned is read.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT Code, Heading, Detail, ShortNote FROM SpNote "
                                         "WHERE UPPER(Code) = ?"),
                          {NoteCode(code)});
    if (!q.next())
        return std::nullopt;
    NoteEntry n;
    // loadedCode keeps the code exactly as stored, which Write later uses as the key for the
    // update.
    n.loadedCode = q.value(0).toString();
    n.code = n.loadedCode;
    n.heading = q.value(1).toString();
    n.detail = q.value(2).toString();
    // Any non-zero stored ShortNote counts as a short note.
    n.shortNote = q.value(3).toInt() != 0;
    return n;
}

QString SpecialNotes::ShortNoteHeading(const Database& db, const QString& code)
{
    // Only short notes answer, so a paragraph note with the same code gives an empty heading.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT Heading FROM SpNote WHERE UPPER(Code) = ? AND "
                                         "ShortNote <> 0"),
                          {NoteCode(code)});
    return q.next() ? q.value(0).toString() : QString();
}

std::optional<FieldProblem> SpecialNotes::ValidSave(const NoteEntry& entry)
{
    return FirstProblem({
        {"CodeFilled",
         [&]() -> std::optional<FieldProblem> {
             // A code made only of blanks counts as empty once trimmed.
             if (NoteCode(entry.code).isEmpty())
                 return FieldProblem{QStringLiteral("Code"), QStringLiteral("fill Code/SNo. "),
                                     MessageIcon::Information};
             return std::nullopt;
         }},
        // A short note is typed as its code and a blank: a code with a blank
        // inside could never be typed.
        {"CodeWithoutBlank",
         [&]() -> std::optional<FieldProblem> {
             // Inner blanks survive the trim, so "AB C" is refused while " ABC " passes as "ABC".
             if (NoteCode(entry.code).contains(QLatin1Char(' ')))
                 return FieldProblem{QStringLiteral("Code"),
                                     QStringLiteral("Please check your entries "),
                                     MessageIcon::Information};
             return std::nullopt;
         }},
    });
}

std::optional<FieldProblem> SpecialNotes::Write(Transaction& tx, NoteEntry& entry)
{
    Database& db = tx.database();
    const QString code = NoteCode(entry.code);
    QSqlQuery taken =
        db.Exec(QStringLiteral("SELECT Code FROM SpNote WHERE UPPER(Code) = ?"), {code});
    // Any row holding this code refuses the save unless the entry is an edit and the row is its
    // own note, recognised by its exact stored spelling; a new note is refused by any match.
    while (taken.next())
        if (!entry.editing() || taken.value(0).toString() != entry.loadedCode)
            return FieldProblem{QStringLiteral("Code"),
                                QStringLiteral("Please check your entries "),
                                MessageIcon::Information};
    const ColumnValues values = {{QStringLiteral("Code"), code},
                                 {QStringLiteral("Heading"), entry.heading},
                                 {QStringLiteral("Detail"), entry.detail},
                                 {QStringLiteral("ShortNote"), entry.shortNote ? 1 : 0}};
    // The update is keyed by the loaded code, not the new one, so changing FAST to FST rewrites
    // the same row.
    if (entry.editing())
        RecordWriter::UpdateByKey(tx, kSpNote, {{QStringLiteral("Code"), entry.loadedCode}},
                                  values);
    else
        RecordWriter::Insert(tx, kSpNote, values);
    // Both fields take the stored form, so a further Write of this entry updates the row just
    // written.
    entry.code = code;
    entry.loadedCode = code;
    return std::nullopt;
}

SaveResult SpecialNotes::Save(Database& db, Prompter& prompter, NoteEntry& entry)
{
    if (std::optional<FieldProblem> problem = ValidSave(entry)) {
        ShowProblem(prompter, *problem);
        return {false, problem};
    }
    // Write rewrites code and loadedCode, so it gets a copy; the caller's entry stays as typed
    // when the save does not go through.
    NoteEntry written = entry;
    const SaveResult r = RunSave(db, prompter, [&](Transaction& tx) { return Write(tx, written); });
    if (r.saved)
        entry = written;
    return r;
}

SaveResult SpecialNotes::Delete(Database& db, Prompter& prompter, const QString& loadedCode)
{
    // No ValidSave here; the row is found by the code exactly as it was loaded.
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        RecordWriter::DeleteByKey(tx, kSpNote, {{QStringLiteral("Code"), loadedCode}});
        return std::nullopt;
    });
}

} // namespace zemlo::catalogue
