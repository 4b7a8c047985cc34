#pragma once
// Reads .rpt report templates (XML, see docs/report-format.md). Every
// mistake, from XML that is not well formed to an unknown element, an
// attribute that does not belong, a bad number or a broken expression,
// is a ReportError naming the file and the line.

#include "ReportTemplate.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace zemlo::report {

std::shared_ptr<ReportTemplate> ReadTemplateFile(const QString& path);
// `file` names the source in messages and anchors relative picture files.
std::shared_ptr<ReportTemplate> ReadTemplateText(const QByteArray& xml, const QString& file);

// True for a template or output name that is a plain file name: not empty,
// no folder separators, not "." or "..". Names come from the database
// (a centre's template, a test's special report), so they never choose
// another folder.
bool IsPlainFileName(const QString& name);

// The file `folder`/`name``extension`, found without regard to letter case
// (template names are stored as typed: "TestResultwithGraph" and
// "TestResultWithGraph" are one template). Empty when there is none.
QString FindFileIgnoringCase(const QString& folder, const QString& name, const QString& extension);

} // namespace zemlo::report
