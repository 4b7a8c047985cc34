#pragma once
// The look-up list ("SEARCH ENGINE"): a query's rows to choose from. The
// chosen row arrives in LookupSelection, one text per column; with several
// rows allowed, the operator marks rows (a click or Enter, painted green)
// and "Ok" hands back each column's values of all marked rows, joined
// ("," numbers, "#,#" dates, "','" texts), with LookupSelection.InList()
// for queries. Opened through OpenLookupList (FieldLookups.h).

#include "BrowseWindow.h"

#include <QVariantList>

namespace zemlo::ui {

struct LookupRequest
{
    QString sql;
    QVariantList params;
    QString caption;       // empty: "SEARCH ENGINE"
    int defaultColumn = 0; // the column searched first
    bool multiSelect = false;
    // Widths in twips the caller fixes before opening; 100 or less hides a
    // column (callers hide key columns with 5).
    QHash<int, int> columnWidths;
    FieldSizeResolver fieldSizes; // empty: the schema's sizes
};

class Frm_Browse final : public BrowseWindow
{
    Q_OBJECT
public:
    explicit Frm_Browse(QWidget* parent = nullptr);

    // Empties LookupSelection and runs the query; false (the window is not
    // to be shown) when it fails or has no rows.
    bool open(const Database& db, const LookupRequest& request);

    // Without multi-select: the row into LookupSelection, window closed.
    // With it: the row marked, then as "Ok".
    void choose(int row);
    void toggleMark(int row);
    // Hands back the marked rows, hidden ones included, and closes.
    void okMarked();

private:
    bool m_multiSelect = false;
    QPushButton* m_ok = nullptr;
};

} // namespace zemlo::ui
