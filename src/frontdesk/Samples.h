#pragma once
// The sample list (`Sample`): names offered at booking, added one by one,
// renamed in the list and deleted by their SampleID.
//
//   std::vector<SampleRow> rows = Samples::Load(db);
//   rows[0].sampleName = "Serum";
//   Samples::UpdateList(db, prompter, typedName, rows);

#include "Database.h"
#include "SaveRun.h"

#include <vector>

namespace zemlo::frontdesk {

struct SampleRow
{
    qint64 sampleId = 0; // the key it was loaded with
    QString sampleName;
    QString loadedName;

    bool changed() const { return sampleName != loadedName; }
};

class Samples final
{
public:
    Samples() = delete;

    // Every sample by name.
    static std::vector<SampleRow> Load(const Database& db);

    // A new sample: refused with "Sample All ready Exist" when a sample of
    // that name (trimmed, without case) is stored; an empty name adds
    // nothing.
    static SaveResult Add(Database& db, Prompter& prompter, const QString& name);

    // "&UpdateList": refused with "Sample Name Cannot be Blank." while the
    // new-name field `newName` is empty; otherwise every changed row is
    // written by its SampleID in one transaction, then "Records Updated".
    static SaveResult UpdateList(Database& db, Prompter& prompter, const QString& newName,
                                 const std::vector<SampleRow>& rows);

    // Deletes the sample loaded as `sampleId`, at once.
    static SaveResult Delete(Database& db, Prompter& prompter, qint64 sampleId);
};

} // namespace zemlo::frontdesk
