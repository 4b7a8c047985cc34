#pragma once
// Field-definition files (.ttx): one line per field of a query, the name,
// a tab, its kind ("Currency", "Date", "Memo", "Number" or "String"), a
// tab and "100". A template designer lays a template out against them
// without a database at hand.

#include "ReportData.h"

#include <QString>

namespace zemlo::report {

// The file's text for the fields of `data`.
QString FieldDefinitionText(const ReportData& data);

// Writes the text to `path`, replacing the file as a whole. Throws
// ReportError naming the file.
void WriteFieldDefinitionFile(const ReportData& data, const QString& path);

} // namespace zemlo::report
