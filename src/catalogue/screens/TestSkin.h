#pragma once
// "Test Skin  ": every test's list price and compliment category in one
// grid (catalogue::TestRateList). Rate, category and value are edited in
// place; F1 in the category lists the categories ("Compliment") and fills
// category, value and CompID from the one chosen. "&Update List" writes the
// changed rows; "P&rint" prints the list through the report "TestSkin".

#include "MaintenanceScreen.h"
#include "Paths.h"
#include "TestRateList.h"

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::catalogue {

class TestSkin final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    TestSkin(Database& db, PathValues paths, QWidget* parent = nullptr);

    // The category look-up on grid row `row` (1 = first), as F1 there.
    void ChooseCategory(int row);
    void Print();

    QSize sizeHint() const override;

    ui::EditableGrid* grid() const { return m_grid; }
    const std::vector<TestRateRow>& rows() const { return m_rows; }

protected:
    bool SaveRecord() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void showRow(int index);
    void onCommitted(int row, int col, const QString& text);

    Database& m_db;
    PathValues m_paths;
    std::vector<TestRateRow> m_rows;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::catalogue
