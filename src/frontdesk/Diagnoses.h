#pragma once
// The diagnosis list (`Diagnose`), keyed by the DiagnoseID the database
// gives it; the code is the operator's, compared without case.
//
//   DiagnoseEntry d = Diagnoses::Load(db, "dm2").value_or(DiagnoseEntry{});
//   d.name = "Diabetes Mellitus Type 2";
//   Diagnoses::Save(db, prompter, d);

#include "Database.h"
#include "SaveRun.h"

#include <optional>

namespace zemlo::frontdesk {

struct DiagnoseEntry
{
    qint64 loadedId = 0; // the DiagnoseID it was opened with; 0 for a new one
    QString code;        // stored in capitals
    QString name;
    QString groupName;
    QString detail;

    bool editing() const { return loadedId != 0; }
};

class Diagnoses final
{
public:
    Diagnoses() = delete;

    static std::optional<DiagnoseEntry> Load(const Database& db, const QString& code);
    static std::optional<DiagnoseEntry> LoadById(const Database& db, qint64 id);

    static std::optional<FieldProblem> ValidSave(const DiagnoseEntry& entry);
    // Inside the caller's transaction: the code checked against the other
    // diagnoses, the row inserted or updated by its loaded DiagnoseID.
    static std::optional<FieldProblem> Write(Transaction& tx, DiagnoseEntry& entry);
    static SaveResult Save(Database& db, Prompter& prompter, DiagnoseEntry& entry);
    static SaveResult Delete(Database& db, Prompter& prompter, qint64 loadedId);
};

} // namespace zemlo::frontdesk
