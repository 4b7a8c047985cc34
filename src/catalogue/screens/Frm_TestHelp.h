#pragma once
// "Test Help": the canned result texts of one parameter of a test, one per
// row of the grid Grd_TestHelp ("SNo", "Help Text ", "Rtf"). The rules
// live in catalogue::HelpTexts; this screen moves the grid's rows to and
// from them. It closes after a save or a delete; the test screen then
// reads helpCode() (empty once the help was deleted) into the row.

#include "HelpTexts.h"
#include "MaintenanceScreen.h"

#include <functional>

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::catalogue {

class Frm_TestHelp final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    // The parameter (TestID, its row) of the test named `testName`;
    // `helpCode` empty for a parameter without help yet.
    Frm_TestHelp(Database& db, qint64 testId, int itemOrder, const QString& helpCode,
                 const QString& testName, QWidget* parent = nullptr);

    // The rich-text editor Insert opens on a row: given a rich text,
    // answers the edited rich text and its plain text (nothing when
    // cancelled). The input box unless set.
    using TextEditor = std::function<QStringList(const QString& rtf)>;
    void setTextEditor(TextEditor editor) { m_textEditor = std::move(editor); }

    const QString& helpCode() const { return m_entry.helpCode; }
    ui::EditableGrid* grid() const { return m_grid; }

    // F1 in the grid: every help text stored; the chosen one goes into the row.
    void ListTexts();

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid(const std::vector<HelpLine>& lines);
    std::vector<HelpLine> gridLines() const;
    void renumber();
    void enterText(const QString& text, const QString& rtf);

    Database& m_db;
    QString m_testName;
    HelpEntry m_entry;
    TextEditor m_textEditor;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::catalogue
