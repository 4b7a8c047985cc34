#pragma once
// "Test Master": a test's header and its result parameters in the grid
// Grd_Test (header row, one row per parameter, the blank entry row last).
// The rules live in catalogue::TestMaster; this screen moves values
// between its controls and the rules.

#include "MaintenanceScreen.h"
#include "Paths.h"
#include "TestMaster.h"

#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::catalogue {

class Frm_Test final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    // `paths` are the installation's: its report folder holds the renderer
    // templates a special report is chosen from and the "Test" template
    // the print runs.
    Frm_Test(Database& db, const Session& session, const PathValues& paths,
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
    // "&Create Help": the help texts of the parameter on the grid's current
    // row (not the header nor the entry row) in the modal "Test Help"
    // editor. The code it leaves (new, kept, or none once deleted) goes
    // into the row's help-code cell, and the cursor moves one row down.
    void CreateHelp();
    // "&Print": the test sheet through the "Test" template, when the test
    // of the code on screen is stored with parameters.
    void Print();

    ui::EditableGrid* grid() const { return m_grid; }
    QLineEdit* codeBox() const { return m_code; }
    const TestMaster& master() const { return m_master; }

    // Opens the test `code` names, as Enter in TestCode does.
    void OpenTest(const QString& code);

    QSize sizeHint() const override;

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRecord();
    void showFootNote();
    void readRecord();
    void fillGrid();
    void renumber();
    std::vector<TestParameter> gridParameters() const;
    void onCellCommitted(int row, int col, const QString& text);
    void focusField(const QString& field);
    void listTests(const QString& sql, const QVariantList& params, const QString& caption);
    void setHelpCode(int row, const QString& helpCode);
    bool gridEditorKey(const QKeyEvent* key);

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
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
    QTextEdit* m_footNote = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    bool m_opening = false; // OpenTest is at work
};

} // namespace zemlo::catalogue
