/*
 * Holds the process-wide look-up selection as three parallel per-column lists: the shown text, the
 * chosen values and their field kind. Each Set call clears all three first and then fills them
 * column by column, so the three lists stay the same length. Values, Kind and InList read them
 * back, and a column out of range gives empty values or the Text kind.
 */
#include "LookupSelection.h"

namespace zemlo {

LookupSelectionArray LookupSelection;

QString JoinSeparator(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Number:
        return QStringLiteral(",");
    case FieldKind::Date:
        // Date values are joined so that each one ends up between '#' marks once the caller wraps
        // the whole list in '#'.
        return QStringLiteral("#,#");
    case FieldKind::Text:
    case FieldKind::Other:
        break;
    }
    // Text and Other fall through to the quoted separator, and so does any value outside the enum.
    return QStringLiteral("','");
}

QVariantList LookupSelectionArray::Values(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_values.size()))
        return {};
    return m_values[static_cast<size_t>(column)];
}

FieldKind LookupSelectionArray::Kind(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_kinds.size()))
        return FieldKind::Text;
    return m_kinds[static_cast<size_t>(column)];
}

InListParams LookupSelectionArray::InList(int column) const
{
    InListParams in;
    const QVariantList values = Values(column);
    // No values keeps the default "NULL" placeholder and leaves params empty.
    if (values.isEmpty())
        return in;
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    in.placeholders = marks.join(QStringLiteral(", "));
    in.params = values;
    return in;
}

void LookupSelectionArray::Clear()
{
    m_texts.clear();
    m_values.clear();
    m_kinds.clear();
}

void LookupSelectionArray::SetRow(const QStringList& texts, const QVariantList& values)
{
    Clear();
    m_texts = texts;
    for (int c = 0; c < texts.size(); ++c) {
        // A missing value falls back to the shown text, and its kind is then derived from that
        // text.
        const QVariant v = c < values.size() ? values.at(c) : QVariant(texts.at(c));
        m_values.push_back({v});
        m_kinds.push_back(FieldKindOfValue(v));
    }
}

void LookupSelectionArray::SetRows(const std::vector<FieldKind>& kinds,
                                   const std::vector<QStringList>& rows,
                                   const std::vector<QVariantList>& values)
{
    Clear();
    // No rows leaves everything empty, so IsEmpty is true even when kinds are given.
    if (rows.empty())
        return;
    // The column count follows kinds. A row shorter than that adds an empty text for each missing
    // column, through QStringList::value.
    const int columns = static_cast<int>(kinds.size());
    for (int c = 0; c < columns; ++c) {
        QStringList texts;
        QVariantList columnValues;
        for (size_t r = 0; r < rows.size(); ++r) {
            texts << rows[r].value(c);
            // Values missing for a row fall back to its texts, as in SetRow.
            columnValues << (r < values.size() ? values[r].value(c) : QVariant(rows[r].value(c)));
        }
        const FieldKind kind = kinds[static_cast<size_t>(c)];
        m_texts << texts.join(JoinSeparator(kind));
        m_values.push_back(columnValues);
        m_kinds.push_back(kind);
    }
}

void LookupSelectionArray::SetTexts(const QStringList& texts)
{
    Clear();
    m_texts = texts;
    for (const QString& t : texts) {
        m_values.push_back({t});
        m_kinds.push_back(FieldKind::Text);
    }
}

} // namespace zemlo
