#pragma once
// What the operator chose in the last look-up list: one text per column of
// the look-up query (0 = first column), empty (element 0 empty) when nothing
// was chosen. Every look-up overwrites it.
//
// With several rows marked, each element holds the values of all marked
// rows joined as an IN list reads them ("," for numbers, "#,#" for dates,
// "','" for texts), for display and for callers that compare texts. Queries
// never take that text: `InList` hands them placeholders and the values.

#include "FieldKinds.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace zemlo {

// "?, ?, ?" with one value per chosen row, for "... IN (" + placeholders + ")".
// With nothing chosen the placeholders read "NULL", which matches no row.
struct InListParams
{
    QString placeholders = QStringLiteral("NULL");
    QVariantList params;
    bool isEmpty() const { return params.isEmpty(); }
};

class LookupSelectionArray
{
public:
    // Column `column`'s text; "" beyond the chosen columns.
    QString operator()(int column) const { return m_texts.value(column); }
    int size() const { return static_cast<int>(m_texts.size()); }
    // Nothing chosen: element 0 is empty.
    bool IsEmpty() const { return m_texts.value(0).isEmpty(); }
    const QStringList& Texts() const { return m_texts; }

    // The chosen rows' values of a column (one per row), as the query gave
    // them; its kind decides how the texts were joined.
    QVariantList Values(int column) const;
    FieldKind Kind(int column) const;
    InListParams InList(int column) const;

    void Clear();
    // One chosen row: its texts as shown and its values.
    void SetRow(const QStringList& texts, const QVariantList& values);
    // Several marked rows: `rows[r][c]` and `values[r][c]`, columns of the
    // given kinds; the texts are joined per column.
    void SetRows(const std::vector<FieldKind>& kinds, const std::vector<QStringList>& rows,
                 const std::vector<QVariantList>& values);
    // Plain texts, for windows that hand back something other than rows.
    void SetTexts(const QStringList& texts);

private:
    QStringList m_texts;
    std::vector<QVariantList> m_values; // per column
    std::vector<FieldKind> m_kinds;     // per column
};

// The process-wide selection, read as LookupSelection(0), LookupSelection(1)...
extern LookupSelectionArray LookupSelection;

// The separator that joins marked values of a kind.
QString JoinSeparator(FieldKind kind);

} // namespace zemlo
