#pragma once
// What the look-up list (Frm_Browse) and the record list (Frm_HBrowse) have
// in common: the grid of a query's rows with its typed search, the search
// box Txt_Entry and the status line Lbl_Status, and the tools "&Find In",
// "&Asc", "&Desc", "Fil&ter", "&Remove", "Refres&h" and "&Print".

#include "Database.h"
#include "LookupColumns.h"
#include "RecordSet.h"
#include "ScreenBase.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zemlo::ui {

class LookupListModel;
class LookupTable;

class BrowseWindow : public ScreenDialog
{
    Q_OBJECT
public:
    LookupTable* table() const { return m_table; }
    LookupListModel* model() const { return m_model; }
    QLineEdit* entry() const { return m_entry; }
    QLabel* status() const { return m_status; }
    QString caption() const { return m_caption; }

    // "&Find In": rows whose current column contains Txt_Entry's text.
    void findIn();
    void sortAscending();
    void sortDescending();
    // Hides the rows outside the period (date cells) or unlike the marked
    // cells (else the current cell).
    void filter();
    void removeFilter();
    void refresh();
    // The visible columns and rows as a text listing; closes the window
    // when the listing went to the printer.
    void print();

protected:
    BrowseWindow(const QString& objectName, QWidget* parent);
    // The panel where a window adds its own buttons, under the tools.
    QVBoxLayout* panel() const { return m_panel; }
    QPushButton* addButton(const QString& name, const QString& caption);

    // Shows the rows: sizes the columns (caller's widths in twips where
    // given), paints the caption and places the window.
    // `exactWidths`, when given, are the widths of the first columns as they
    // stand (caller's headings).
    void showRows(const RecordSet& rows, const QString& sql, const QHash<int, int>& widths,
                  const FieldSizeResolver& sizes, int fixedHeightTwips = 0,
                  const QList<int>& exactWidths = {});
    void setCaption(const QString& caption);
    void updateStatus();

private:
    LookupListModel* m_model = nullptr;
    LookupTable* m_table = nullptr;
    QLineEdit* m_entry = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_findIn = nullptr;
    QVBoxLayout* m_panel = nullptr;
    QString m_caption;
};

} // namespace zemlo::ui
