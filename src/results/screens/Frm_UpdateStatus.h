#pragma once
// "Update Status": the visits with tests not done; the operator marks
// visits "YES" and "&Update" closes them all at once (WorkStatus in
// ResultDesk.h: one question with the count, one transaction). "&Asc" and
// "&Desc" sort the current column by its values (dates as dates, numbers
// as numbers); "&Print" lists the visible rows.

#include "ResultDesk.h"
#include "ScreenBase.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zemlo {
class Database;
struct Session;
} // namespace zemlo

namespace zemlo::results {

class Frm_UpdateStatus final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_UpdateStatus(Database& db, const Session& session, QWidget* parent = nullptr);

    // Reads the pending visits again; closes with "No Record found" when
    // there are none. Answers whether rows are shown.
    bool Reload();
    QTableWidget* Grid() const { return m_grid; }
    // Marks or unmarks a data row (0-based), as a click does.
    void ToggleMark(int row);
    void SelectAll();
    // "&Update".
    void Update();
    // The search box's text after typing into the grid.
    QString SearchText() const;
    // "&Filter": on a date cell the period dialog opens with the cell's
    // date and rows dated outside the chosen period are hidden; on any other
    // cell the rows unlike the green cells of the column (else the current
    // cell) are hidden. "&Remove" shows every row again.
    void Filter();
    void RemoveFilter();
    // "&Print": the visible columns and rows as a plain-text listing
    // "Update Status" in the print preview; the window closes once it is
    // handed over. Answers whether it was.
    bool Print();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(const QString& text);
    void showPosition();
    void sortRows(Qt::SortOrder order);
    void goToFirstVisible(int column);

    Database& m_db;
    const Session& m_session;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_print = nullptr;
};

} // namespace zemlo::results
