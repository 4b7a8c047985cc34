/*
 * Turns the caller's text arguments into values. ParseFormulaValues reads <name>value<\name>
 * pairs. ParseSubreports splits '|'-separated entries into name, query and the formula values
 * after <CRPrm>, which it parses with ParseFormulaValues.
 */
#include "ReportArguments.h"

#include "ReportError.h"

namespace zemlo::report {

QHash<QString, QString> ParseFormulaValues(const QString& text)
{
    QHash<QString, QString> values;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        const QString name = text.mid(open + 1, close - open - 1).trimmed();
        // An empty name, or one starting with '\' or '/', is a stray closing tag; the scan moves
        // past its '>' and records nothing.
        if (name.isEmpty() || name.startsWith(QLatin1Char('\\')) ||
            name.startsWith(QLatin1Char('/'))) {
            pos = close + 1;
            continue;
        }
        const QString endTag = QStringLiteral("<\\") + name + QLatin1Char('>');
        // The closing tag is matched without regard to case, so "<Note>x<\NOTE>" gives Note = "x";
        // a name seen twice keeps its later value.
        qsizetype end = text.indexOf(endTag, close + 1, Qt::CaseInsensitive);
        const QString value = text.mid(close + 1, end < 0 ? -1 : end - close - 1);
        values.insert(name, value);
        // Without a closing tag the value has run to the end of the text, so nothing is left to
        // scan: "<A>1<\A><B>2" gives A = "1", B = "2".
        if (end < 0)
            break;
        pos = end + endTag.size();
    }
    return values;
}

std::vector<SubreportArgument> ParseSubreports(const QString& text)
{
    std::vector<SubreportArgument> out;
    static const QString crprm = QStringLiteral("<CRPrm>");
    for (const QString& entry : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (entry.trimmed().isEmpty())
            continue;
        // The name follows the last ";" (a query may end with its own ";").
        const qsizetype semi = entry.lastIndexOf(QLatin1Char(';'));
        SubreportArgument given;
        // An entry with no ';' has semi -1 and so an empty name, which throws.
        given.name = semi < 0 ? QString() : entry.mid(semi + 1).trimmed();
        if (given.name.isEmpty())
            throw ReportError(
                QStringLiteral("Sub-report \"%1\" has no name after \";\"").arg(entry.trimmed()));
        QString query = entry.left(semi);
        // For "q<CRPrm><Note>x<\Note>;S", the query becomes "q" and S gets Note = "x".
        const qsizetype at = query.indexOf(crprm, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            given.formulas = ParseFormulaValues(query.mid(at + crprm.size()));
            query = query.left(at);
        }
        given.query = query.trimmed();
        out.push_back(given);
    }
    return out;
}

} // namespace zemlo::report
