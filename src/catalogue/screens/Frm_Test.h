#pragma once
// "Test Master": a test's header and its result parameters in the grid
// Grd_Test (header row, one row per parameter, the blank entry row last).
// The rules live in catalogue::TestMaster; this screen moves values
// between its controls and the rules.

#include "MaintenanceScreen.h"
#include "TestMaster.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::catalogue {

class Frm_Test final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    // `reportFolder` holds the renderer templates a test's special report
    // is chosen from.
    Frm_Test(Database& db, const Session& session, const QString& reportFolder,
             QWidget* parent = nullptr);

    // The rich-text editor the foot note and the work sheet open: given a
    // text, answers the edited rich text and its plain text (what it was
    // given when cancelled). The input box unless set.
    using TextEditor = std::function<QStringList(const QString& rtf)>;
    void setTextEditor(TextEditor editor) { m_textEditor = std::move(editor); }

    // The commands beside the grid; each needs a test code.
    void EditFootNote();
    void EditWorkSheet();
    void ChooseSpecialReport();
    // "Test List" over the stored query BrowseTestList; opens the chosen test.
    void Search();

    ui::EditableGrid* grid() const { return m_grid; }
    QLineEdit* codeBox() const { return m_code; }
    const TestMaster& master() const { return m_master; }

    // Opens the test `code` names, as Enter in TestCode does.
    void OpenTest(const QString& code);

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRecord();
    void readRecord();
    void fillGrid();
    void renumber();
    std::vector<TestParameter> gridParameters() const;
    void onCellCommitted(int row, int col, const QString& text);
    void focusField(const QString& field);
    void listTests(const QString& sql, const QVariantList& params, const QString& caption);

    Database& m_db;
    const Session& m_session;
    QString m_reportFolder;
    TextEditor m_textEditor;
    TestMaster m_master;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_initial = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_group = nullptr;
    QLineEdit* m_rate = nullptr;
    QLineEdit* m_reportDays = nullptr;
    QLineEdit* m_sno = nullptr;
    QLabel* m_typeLabel = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_printRef = nullptr;
    QComboBox* m_printSeprate = nullptr;
    QLineEdit* m_specialReport = nullptr;
    QLabel* m_testId = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::catalogue
