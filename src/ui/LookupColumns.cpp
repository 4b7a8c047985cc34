/*
 * Sizes the look-up lists' columns and rows in twips and finds a query field's defined size.
 * SchemaFieldSize feeds LookupColumnWidth, and the widths it gives then feed LookupRowHeight. A
 * field's size comes from the schema's tables, found by the names the query puts after FROM or
 * JOIN. When no table has the field, the value's kind decides the size.
 */
#include "LookupColumns.h"

#include "Schema.h"

#include <QRegularExpression>
#include <cmath>

namespace zemlo::ui {

// Checks run in order and the first one that holds wins. Size 40 gives 2500. Size 100 with a first
// value of 8 characters keeps `currentWidth`. Size 300, or the 1000 given to binary fields, gives
// 1000.
int LookupColumnWidth(const FieldSize& size, int firstValueLength, int currentWidth)
{
    if (size.memo)
        return 3500;
    if (size.size <= 16)
        return 800;
    if (size.size <= 30)
        return 1200;
    if (size.size <= 50)
        return 2500;
    if (size.size <= 255)
        return firstValueLength >= 11 ? 2500 : currentWidth;
    return 1000;
}

int LookupRowHeight(const QList<int>& textLengths, const QList<int>& columnWidths)
{
    // Counted in lines, where one line is about 100 twips of width per character.
    double lines = 0;
    for (int c = 0; c < textLengths.size() && c < columnWidths.size(); ++c) {
        const int width = columnWidths.at(c);
        // Hidden columns are skipped, so their text never adds lines.
        if (width <= kHiddenColumnTwips)
            continue;
        // For example, 25 characters in 1200 twips gives 2.08, which becomes 2 lines. 25
        // characters in 1000 twips gives 2.5, which also becomes 2 lines, because halves go to the
        // even number. 15 characters in 1000 twips gives 1.5, which becomes 2 lines.
        lines = std::max(lines, std::nearbyint(textLengths.at(c) * 100.0 / width));
    }
    // Short texts that round to 0 lines still get one line of 300 twips.
    return lines <= 0 ? kLineTwips : kLineTwips * static_cast<int>(lines);
}

namespace {

std::optional<FieldSize> SizeInTable(const db::Table& table, const QString& field)
{
    for (const db::Column& c : table.columns) {
        // Field names are matched ignoring case, and the first column that matches decides.
        if (field.compare(QLatin1String(c.name), Qt::CaseInsensitive) != 0)
            continue;
        switch (c.kind) {
        case db::Kind::Text:
            // A text column with no defined size counts as 255 characters.
            return FieldSize{c.size > 0 ? c.size : 255, false};
        case db::Kind::Memo:
            return FieldSize{0, true};
        case db::Kind::Binary:
            return FieldSize{1000, false};
        default:
            return FieldSize{8, false};
        }
    }
    return std::nullopt;
}

} // namespace

FieldSize SchemaFieldSize(const QString& sql, const QString& field, FieldKind kind)
{
    // Compiled once, on the first call. The name it captures ends at the first character that is
    // not a letter, digit or underscore.
    static const QRegularExpression tableAfter(
        QStringLiteral("\\b(?:FROM|JOIN)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    auto it = tableAfter.globalMatch(sql);
    // Tables are tried in the order the query names them. A field found in two joined tables takes
    // the size from the earlier one.
    while (it.hasNext()) {
        if (const db::Table* t = db::FindTable(it.next().captured(1)))
            if (const std::optional<FieldSize> s = SizeInTable(*t, field))
                return *s;
    }
    for (const db::Table* t : db::AllTables())
        if (const std::optional<FieldSize> s = SizeInTable(*t, field))
            return *s;
    if (kind == FieldKind::Number || kind == FieldKind::Date)
        return FieldSize{8, false};
    return FieldSize{255, false};
}

QString FieldNameAsWritten(const QString& sql, const QString& field)
{
    // The field is escaped so its characters match literally. The first whole-word match anywhere
    // in the SQL gives the spelling: "custname" in "SELECT CustName FROM ..." answers "CustName".
    const QRegularExpression re(QStringLiteral("\\b") + QRegularExpression::escape(field) +
                                    QStringLiteral("\\b"),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(0) : field;
}

} // namespace zemlo::ui
