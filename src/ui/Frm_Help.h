#pragma once
// The pick list: a borderless list over the calling screen for canned
// texts and quick choices. Typing searches the current column (the search
// text shows in capitals under the list), Ctrl+Space marks a cell green,
// Enter or a double click puts the row into LookupSelection and closes, Esc
// closes with nothing chosen.

#include "Database.h"
#include "LookupColumns.h"
#include "ScreenBase.h"

#include <QDialog>

class QLineEdit;

namespace zemlo::ui {

class LookupListModel;
class LookupTable;

class Frm_Help final : public ScreenDialog
{
    Q_OBJECT
public:
    explicit Frm_Help(QWidget* parent = nullptr);

    // Empties LookupSelection and runs the query; false (the window is not
    // to be shown) when it fails or has no rows.
    bool open(const Database& db, const QString& sql, const QVariantList& params, int defaultColumn,
              const FieldSizeResolver& sizes = {});
    void choose(int row);

    LookupTable* table() const { return m_table; }
    LookupListModel* model() const { return m_model; }
    QLineEdit* searchBox() const { return m_search; }

private:
    LookupListModel* m_model = nullptr;
    LookupTable* m_table = nullptr;
    QLineEdit* m_search = nullptr;
};

// Opens the pick list modally; answers whether a row was chosen.
bool OpenHelpList(const Database& db, const QString& sql, const QVariantList& params = {},
                  int defaultColumn = 0, QWidget* parent = nullptr);

} // namespace zemlo::ui
