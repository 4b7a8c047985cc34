#pragma once
// The report templates shipped with the program. They are built into it
// (the Report folder of the sources), so an installed program carries them
// wherever it runs, and are copied into a laboratory's folders when the
// laboratory is made and again at each upgrade.
//
// Each folder that receives templates keeps the file `.shipped`, one line
// per template: its name and the SHA-256 of the text last installed there.
// That is how an upgrade tells a template the laboratory changed (kept as it
// is) from one it left as shipped (brought up to the new text).

#include "Paths.h"

#include <QByteArray>
#include <QStringList>

namespace zemlo::db {

// File names of the shipped templates ("RECEIPT.txt", "TestResult.rpt").
QStringList ShippedTemplateNames();
// The shipped text of one of them; empty for another name.
QByteArray ShippedTemplate(const QString& name);

struct TemplateInstall
{
    QStringList added;   // the laboratory had no such template
    QStringList updated; // left as shipped before; now the new text
    QStringList kept;    // changed by the laboratory; left alone
};

// Installs the shipped templates: renderer templates (*.rpt) into
// `ReportFolder`, text templates into `TemplateFolder`, making the folders
// when missing. A name is matched ignoring case, as the report engines find
// templates. Answers false with the reason when a folder or file cannot be
// written; what was installed before the failure stays.
bool InstallShippedTemplates(const PathValues& paths, TemplateInstall* result, QString* error);

} // namespace zemlo::db
