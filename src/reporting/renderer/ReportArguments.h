#pragma once
// The text forms in which callers hand formula values and sub-reports to
// the renderer:
//
//   formula values  "<Discount>10<\Discount><Title>Dues<\Title>"
//   sub-reports     "query;SubName|query2<CRPrm><Note>x<\Note>;SubName2"
//
// A sub-report entry is its query, ";" and the sub-report's name; text
// after "<CRPrm>" in the query part carries that sub-report's formula
// values.

#include <QHash>
#include <QString>
#include <vector>

namespace zemlo::report {

// Name -> value. A value without its closing tag runs to the end of the
// text; text outside the tags is ignored.
QHash<QString, QString> ParseFormulaValues(const QString& text);

struct SubreportArgument
{
    QString name;
    QString query;
    QHash<QString, QString> formulas;
};

// Throws ReportError for an entry without a name.
std::vector<SubreportArgument> ParseSubreports(const QString& text);

} // namespace zemlo::report
