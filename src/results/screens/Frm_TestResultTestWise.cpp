/*
 * Test-wise result entry: a test code and a date load a TestSheet whose lines span many visits.
 * They appear in one grid with a heading row before each run of a visit's lines and a blank entry
 * row at the end. m_rowLine maps each grid row to its index in m_sheet.lines, and each step that
 * reads the lines first copies the grid's cells back through syncFromGrid. Key presses on the
 * header boxes and the grid's editor come through eventFilter: typingLimit runs first, then
 * resultKey, whose Enter runs EnterResult on the line and moves down past headings. SaveRecord
 * hands a copy of the sheet to TestWiseResults::Save and, on failure, drops the visits already
 * written.
 */
#include "Frm_TestResultTestWise.h"

#include "Controls.h"
#include "DateBox.h"
#include "DeltaCheck.h"
#include "EditableGrid.h"
#include "EnterResult.h"
#include "FieldLookups.h"
#include "Frm_Browse.h"
#include "Frm_InputLsr.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "ResultScreenParts.h"
#include "RtfCodec.h"
#include "Session.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::results {

namespace {

// Comma-separated entries, each a caption, then "|" and a number. An entry's position is the
// column number used by m_cols and by showSheet's direct writes (1 B.Code, 2 RegNo, 3 BookingID, 5
// TestID, 13 Formula, 14 Testvalueduplicate).
const QString kColumns = QStringLiteral(
    " |300,B.Code|0,RegNo|700,BookingID|0,SNo|0,TestID|0,Test Name|3500,Result |2200,Desc|0,"
    "Unit|1500,Normal |2300,Result|0,fill|0,Formula|0,Testvalueduplicate|0,RefValue|0,"
    "Previous|1300,Dated|1300");

} // namespace

// Marks a heading row in m_rowLine. It is kept apart from -1 (the column header and entry rows)
// but is still negative, so every "i < 0" check treats a heading as a row without a line.
const int Frm_TestResultTestWise::kHeading = -2;

Frm_TestResultTestWise::Frm_TestResultTestWise(Database& db, const Session& session,
                                               QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_TestResultTestWise"),
                        QStringLiteral("Test Wise Result Entry"), parent),
      m_db(db), m_session(session)
{
    // These indices match positions in kColumns: SNo is 4, Test Name 6, Result 7, Unit 9, Normal
    // 10, Previous 16 and Dated 17.
    m_cols.mark = 0;
    m_cols.order = 4;
    m_cols.name = 6;
    m_cols.result = 7;
    m_cols.unit = 9;
    m_cols.normal = 10;
    m_cols.previous = 16;
    m_cols.previousDate = 17;
    // The default rich-text editor; richText reads only element 0 of what it returns.
    textEditor = [this](const QString& rtf) {
        return reporting::Frm_InputLsr::Edit(rtf, reporting::InputBoxHooks{}, this);
    };
    build();
    Refresh();
}

void Frm_TestResultTestWise::build()
{
    auto* outer = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    outer->addLayout(head);
    m_dated = new ui::DateBox(this);
    m_dated->setObjectName(QStringLiteral("Dated"));
    m_dated->setDate(QDate::currentDate());
    m_testCode = ui::NamedLineEdit(this, QStringLiteral("TestCode"));
    m_testCode->setMaxLength(10);
    // Upper-cases what is typed but puts the cursor back where it was, so an edit in the middle of
    // the code does not jump to the end.
    connect(m_testCode, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int at = m_testCode->cursorPosition();
        m_testCode->setText(t.toUpper());
        m_testCode->setCursorPosition(at);
    });
    m_regNo = ui::NamedLineEdit(this, QStringLiteral("RegNo"));
    m_bookingCode = ui::NamedLineEdit(this, QStringLiteral("BookingCode"));
    m_centre = new QLabel(QStringLiteral("Centre"), this);
    m_centre->setObjectName(QStringLiteral("Lbl_CentreCode"));
    m_patient = ui::NamedLineEdit(this, QStringLiteral("Patient"));
    m_doctor = ui::NamedLineEdit(this, QStringLiteral("Doctor"));
    int col = 0;
    // Puts a caption in column col and its widget after it over span columns, then moves col past
    // both. Row 0 gives Date at 0–1, Test Code at 2–3, Reg.No. at 4–5, B.Code at 6–7 and the
    // centre label at 8.
    auto add = [&](const QString& caption, QWidget* w, int row, int span = 1) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(w);
        head->addWidget(label, row, col);
        head->addWidget(w, row, col + 1, 1, span);
        col += 1 + span;
    };
    add(QStringLiteral("Date"), m_dated, 0);
    add(QStringLiteral("Test Code"), m_testCode, 0);
    add(QStringLiteral("Reg.No."), m_regNo, 0);
    add(QStringLiteral("B.Code"), m_bookingCode, 0);
    head->addWidget(m_centre, 0, col);
    // Row 1 starts again at 0: the Patient label at 0 with its box over 1–3, the Doctor label at 4
    // with its box over 5–7, which leaves col at 8 for the check box.
    col = 0;
    add(QStringLiteral("Patient"), m_patient, 1, 3);
    add(QStringLiteral("Doctor"), m_doctor, 1, 3);
    m_moveInAll = new QCheckBox(QStringLiteral("&Move curser in all columns"), this);
    m_moveInAll->setObjectName(QStringLiteral("Chk_Moveinall"));
    head->addWidget(m_moveInAll, 1, col);
    // When checked, the editor may also enter the name, unit and normal cells. When unchecked it
    // stays in the result column, and typingLimit then refuses keys at the limit instead of moving
    // on.
    connect(m_moveInAll, &QCheckBox::toggled, this, [this](bool on) {
        m_grid->setEditableColumns(
            on ? QList<int>{m_cols.name, m_cols.result, m_cols.unit, m_cols.normal}
               : QList<int>{m_cols.result});
    });

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_TestResult"));
    m_grid->setColumns(kColumns);
    m_grid->setEditorName(QStringLiteral("Txt_GrdTestResult"));
    m_grid->setEditableColumns(QList<int>{m_cols.result});
    m_grid->editor()->installEventFilter(this);
    // The direction comes from the row the editor sat on before: placed on row 3 after row 5, it
    // is -1. moveToLine and adoptEntryRow set m_placing so their own placements are not moved
    // again. A click or arrow onto a heading is pushed on to a line.
    ConnectGuarded(m_grid, &ui::EditableGrid::editorPlaced, this, [this](int row, int) {
        const int direction = row < m_lastRow ? -1 : 1;
        m_lastRow = row;
        if (!m_placing && row >= 1 && row < static_cast<int>(m_rowLine.size()) &&
            m_rowLine[row] == kHeading)
            moveToLine(row, direction);
        // The header boxes follow the row's visit; on headings and the entry row they keep the
        // last visit shown.
        showVisitOf(m_grid->gridRow());
        m_grid->editor()->setStyleSheet(
            m_grid->gridCol() == m_cols.result
                ? QStringLiteral("background: rgb(255,255,0); color: rgb(255,0,0);")
                : QString());
    });
    outer->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(MakeCommandButton(Command::Exit));
    buttons->addStretch();
    auto* help = new QLabel(QStringLiteral("F1 :- Incomplete Tests    F2 :- Completed Tests    "
                                           "\u0394: moved past the parameter's limit since the "
                                           "last result"),
                            this);
    help->setObjectName(QStringLiteral("Lbl_Help"));
    buttons->addWidget(help);
    // The Doctor box gets no filter, so F4, Enter and the apostrophe reach it unchanged.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_dated, m_testCode, m_regNo, m_bookingCode, m_patient})
        w->installEventFilter(this);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    setMinimumSize(1000, 700);
}

int Frm_TestResultTestWise::lineOfRow(int row) const
{
    // Row 0 (the column header) and any row outside the map answer -1, the same as the entry row.
    return row >= 1 && row < static_cast<int>(m_rowLine.size()) ? m_rowLine[row] : -1;
}

int Frm_TestResultTestWise::RowOfLine(size_t line) const
{
    // A linear search from row 1; it answers -1 when the line has no row.
    for (int r = 1; r < static_cast<int>(m_rowLine.size()); ++r)
        if (m_rowLine[r] == static_cast<int>(line))
            return r;
    return -1;
}

void Frm_TestResultTestWise::showSheet()
{
    m_grid->clearRows(false);
    m_rowLine.assign(1, -1);
    qint64 lastVisit = -1;
    int row = 1;
    for (size_t i = 0; i < m_sheet.lines.size(); ++i) {
        const ResultLine& l = m_sheet.lines[i];
        if (l.bookingId != lastVisit) {
            lastVisit = l.bookingId;
            QString heading;
            // The heading text comes from the visit with that bookingId. It stays empty when the
            // sheet has no such visit, and the age part is dropped when ageYear is 0.
            for (const VisitResults& v : m_sheet.visits)
                if (v.bookingId == l.bookingId)
                    heading =
                        QStringLiteral("Reg. No %1   %2   (%3 %4)")
                            .arg(v.regNo)
                            .arg(v.patient, v.sex)
                            .arg(v.ageYear ? QStringLiteral("%1 Y").arg(v.ageYear) : QString());
            // The grid grows one row at a time, so each row exists before it is written.
            m_grid->setRows(row + 1);
            ShowHeading(m_grid, row, heading, m_cols);
            m_grid->setSpan(row - 1, m_cols.name, 1, 2);
            m_rowLine.push_back(kHeading);
            ++row;
        }
        m_grid->setRows(row + 1);
        // B.Code and RegNo come from the line's visit; BookingID, TestID, Formula and
        // Testvalueduplicate come from the line itself. ShowLine then fills the columns named in
        // m_cols.
        for (const VisitResults& v : m_sheet.visits)
            if (v.bookingId == l.bookingId) {
                m_grid->setCellText(row, 1, QString::number(v.bookingCode));
                m_grid->setCellText(row, 2, QString::number(v.regNo));
            }
        m_grid->setCellText(row, 3, QString::number(l.bookingId));
        m_grid->setCellText(row, 5, QString::number(l.testId));
        m_grid->setCellText(row, 13, l.formula);
        m_grid->setCellText(row, 14, l.defaultValue);
        ShowLine(m_grid, row, l, m_cols);
        m_rowLine.push_back(static_cast<int>(i));
        ++row;
    }
    // One blank entry row closes the grid, mapped to -1. Enter there asks to save, and
    // adoptEntryRow can turn it into a new line.
    m_grid->setRows(row + 1);
    m_rowLine.push_back(-1);
    m_grid->resizeRowsToContents();
}

void Frm_TestResultTestWise::syncFromGrid()
{
    // Copies the result, name, unit and normal cells of each line row into its line; rows with a
    // negative map value are skipped. Edits must reach the lines before showSheet rebuilds the
    // grid or EnterResult and Save read them.
    for (int r = 1; r < static_cast<int>(m_rowLine.size()); ++r) {
        const int i = m_rowLine[r];
        if (i < 0)
            continue;
        ResultLine& l = m_sheet.lines[static_cast<size_t>(i)];
        l.value = m_grid->cellText(r, m_cols.result);
        l.item = m_grid->cellText(r, m_cols.name);
        l.unit = m_grid->cellText(r, m_cols.unit);
        l.normal = m_grid->cellText(r, m_cols.normal);
    }
}

bool Frm_TestResultTestWise::OpenTest(const QString& testCode, const QDate& dated, bool completed)
{
    // The date and the trimmed, upper-cased code go into the boxes before loading, so they show
    // even when the load fails.
    m_dated->setDate(dated);
    m_testCode->setText(testCode.trimmed().toUpper());
    TestSheetLoad load;
    try {
        load =
            TestWiseResults::Load(m_db, m_session.Settings, m_testCode->text(), dated, completed);
        // Previous results are worked out per visit. Previous and deltaLimit are then copied onto
        // the sheet's lines that match that visit, test and item; lines with no match keep what
        // Load gave.
        if (load.sheet)
            for (VisitResults& v : load.sheet->visits) {
                FillPreviousResults(m_db, v);
                for (const ResultLine& p : v.lines)
                    for (ResultLine& l : load.sheet->lines)
                        if (l.bookingId == v.bookingId && l.testId == p.testId &&
                            l.item == p.item) {
                            l.previous = p.previous;
                            l.deltaLimit = p.deltaLimit;
                        }
            }
    } catch (const DbError& e) {
        ShowMessage(e.description(), MessageIcon::Critical);
        return false;
    }
    // After a database error or an empty load, the current sheet and grid stay as they were.
    if (!load.sheet) {
        ShowMessage(load.message, MessageIcon::Information);
        return false;
    }
    m_sheet = std::move(*load.sheet);
    showSheet();
    // Resetting m_lastRow makes the next placement count as moving down; moveToLine(1,1) then
    // steps over the heading on row 1 to the first line.
    m_lastRow = 1;
    moveToLine(1, 1);
    return true;
}

void Frm_TestResultTestWise::moveToLine(int row, int direction)
{
    const auto heading = [this](int r) {
        return r >= 1 && r < static_cast<int>(m_rowLine.size()) && m_rowLine[r] == kHeading;
    };
    // Steps over headings in the given direction. Going up from the first heading reaches 0, so
    // the search restarts downward from row: row 1 with direction -1 gives 0, then 2. The clamp
    // keeps the result between row 1 and the entry row.
    int r = row;
    while (heading(r))
        r += direction;
    if (r < 1)
        for (r = row; heading(r);)
            ++r;
    r = std::clamp(r, 1, m_grid->rows() - 1);
    m_lastRow = r;
    // m_placing stops the editorPlaced handler from skipping headings a second time.
    m_placing = true;
    m_grid->setGridCell(r, m_cols.result);
    m_grid->placeEditor();
    m_placing = false;
    m_grid->editor()->setFocus();
}

void Frm_TestResultTestWise::showVisitOf(int row)
{
    // Only line rows change the header boxes.
    const int i = lineOfRow(row);
    if (i < 0)
        return;
    const qint64 id = m_sheet.lines[static_cast<size_t>(i)].bookingId;
    for (const VisitResults& v : m_sheet.visits)
        if (v.bookingId == id) {
            m_regNo->setText(QString::number(v.regNo));
            m_bookingCode->setText(QString::number(v.bookingCode));
            m_centre->setText(v.centreCode);
            m_patient->setText(v.patient);
            m_doctor->setText(v.doctor);
        }
}

void Frm_TestResultTestWise::goToVisit(bool byRegNo)
{
    // The box's text is read as a number (0 if it is not one) and matched against the visits' reg.
    // or booking numbers. The first matching visit that has a line sends the cursor to its first
    // line.
    const qint64 wanted = (byRegNo ? m_regNo : m_bookingCode)->text().toLongLong();
    for (const VisitResults& v : m_sheet.visits)
        if ((byRegNo ? v.regNo : v.bookingCode) == wanted)
            for (size_t i = 0; i < m_sheet.lines.size(); ++i)
                if (m_sheet.lines[i].bookingId == v.bookingId) {
                    moveToLine(RowOfLine(i), 1);
                    return;
                }
    ShowMessage(QStringLiteral("Booking not exist"));
}

void Frm_TestResultTestWise::enterResult()
{
    // On a line row, the editor's text goes into the result cell, every row is synced, and
    // EnterResult evaluates the line in test-wise mode against all lines; only this row is redrawn
    // afterwards.
    const int row = m_grid->gridRow();
    if (m_sheet.lines.empty())
        return;
    const int i = lineOfRow(row);
    if (i >= 0) {
        m_grid->setCellText(row, m_cols.result, m_grid->editor()->text());
        syncFromGrid();
        const EnterOutcome outcome = EnterResult(m_sheet.lines, static_cast<size_t>(i),
                                                 EvaluationSettings::From(m_session.Settings),
                                                 EntryKind::TestWise, CurrentPrompter());
        ShowLine(m_grid, row, m_sheet.lines[static_cast<size_t>(i)], m_cols);
        // A stopped outcome keeps the editor on the row. Otherwise the cursor moves down, stepping
        // over a heading into the next visit, or from the last line onto the entry row.
        if (outcome.stopped) {
            m_grid->placeEditor();
            return;
        }
        moveToLine(row + 1, 1);
        return;
    }
    // On the entry row Enter offers a save, with Yes as the default; on a heading row Enter does
    // nothing.
    if (row == m_grid->rows() - 1) {
        const Message question{QStringLiteral("Do you want to save this entry"),
                               QStringLiteral("Save Entries"), MessageIcon::Question,
                               MessageButtons::YesNo, Answer::Yes};
        if (CurrentPrompter().show(question) == Answer::Yes)
            Save();
    }
}

void Frm_TestResultTestWise::optionValues()
{
    const int i = lineOfRow(m_grid->gridRow());
    if (i < 0)
        return;
    ResultLine& l = m_sheet.lines[static_cast<size_t>(i)];
    // Opens the option values for the line's test and item order. A non-blank column 0 becomes the
    // line's description, sets fill and shows "(Insert)". Otherwise a non-empty column 1 goes into
    // the editor as typed text. A cancelled list changes nothing.
    if (!ui::OpenLookupList(m_db, ui::LookupOf(VisitLists::OptionValues(l.testId, l.itemOrder)),
                            this))
        return;
    if (!LookupSelection(0).trimmed().isEmpty()) {
        l.valueDesc = LookupSelection(0);
        l.fill = true;
        m_grid->editor()->setText(QStringLiteral("(Insert)"));
    } else if (!LookupSelection(1).isEmpty()) {
        m_grid->editor()->setText(LookupSelection(1));
    }
}

void Frm_TestResultTestWise::richText()
{
    const int i = lineOfRow(m_grid->gridRow());
    if (i < 0)
        return;
    ResultLine& l = m_sheet.lines[static_cast<size_t>(i)];
    // Only lines with a blank normal text take rich text. The editor opens on refValue, or on
    // valueDesc when refValue is empty. A result with no visible text clears the editor; anything
    // else becomes refValue, sets fill and shows "(Insert)".
    if (!l.normal.trimmed().isEmpty())
        return;
    const QString rtf = textEditor(!l.refValue.isEmpty() ? l.refValue : l.valueDesc).value(0);
    if (rtf.trimmed().isEmpty() || RtfToPlainText(rtf).trimmed().isEmpty()) {
        m_grid->editor()->clear();
        return;
    }
    l.refValue = rtf;
    l.fill = true;
    m_grid->editor()->setText(QStringLiteral("(Insert)"));
}

bool Frm_TestResultTestWise::resultKey(QKeyEvent* key)
{
    // Enter, Insert, PageDown and the apostrophe are always swallowed here; Insert with a modifier
    // does nothing else.
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterResult();
        return true;
    case Qt::Key_Insert:
        if (PlainKey(key))
            richText();
        return true;
    case Qt::Key_PageDown:
        optionValues();
        return true;
    case Qt::Key_Apostrophe:
        return true;
    default:
        break;
    }
    // A line whose result cell holds "*" takes no typed character except Backspace.
    const int row = m_grid->gridRow();
    if (lineOfRow(row) >= 0 && !key->text().isEmpty() && key->key() != Qt::Key_Backspace &&
        m_grid->cellText(row, m_cols.result).trimmed() == QLatin1String("*"))
        return true;
    return false;
}

bool Frm_TestResultTestWise::typingLimit(QKeyEvent* key)
{
    const int col = m_grid->gridCol();
    // Character limits per column are 20 for result, 10 for unit and 15 for normal; keys in other
    // columns pass unchecked.
    const int limit = col == m_cols.result   ? 20
                      : col == m_cols.unit   ? 10
                      : col == m_cols.normal ? 15
                                             : 0;
    if (limit == 0)
        return false;
    QLineEdit* editor = m_grid->editor();
    // A hint to press Insert is shown when the editor already holds more than 24 characters.
    if (editor->text().size() > 24)
        CurrentPrompter().status(QStringLiteral("Press Insert Key For More Feeding"),
                                 StatusPicture::Busy);
    if (key->key() == Qt::Key_Apostrophe)
        return true;
    if (key->key() == Qt::Key_Backspace)
        return false;
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    // A selection is replaced by the key, so it does not count.
    const qsizetype kept = editor->text().size() - editor->selectedText().size();
    // With the box unchecked, a key is refused once the kept text reaches the limit: 20 result
    // characters with 5 selected keep 15, so the key goes in.
    if (!m_moveInAll->isChecked())
        return kept >= limit;
    // With the box checked, keys below the limit pass: 18 kept result characters plus one typed
    // make 19 < 20. At 19 kept, the next key is inserted here instead.
    if (kept + typed.size() < limit || (col == m_cols.result && resultKey(key)))
        return false;
    // The key that fills the cell moves on as Enter does.
    editor->insert(typed);
    if (col == m_cols.result) {
        enterResult();
    } else {
        // Columns other than the result move on through a Return sent to the editor; adoptEntryRow
        // may then turn the entry row into a new line.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &enter);
        adoptEntryRow();
    }
    return true;
}

void Frm_TestResultTestWise::adoptEntryRow()
{
    const int row = m_grid->gridRow();
    const int col = m_grid->gridCol();
    const int above = lineOfRow(row - 1);
    // Acts only when the cursor is on the entry row, the row above holds a line and the entry
    // row's B.Code cell is empty.
    if (row != m_grid->rows() - 1 || lineOfRow(row) != -1 || above < 0 ||
        !m_grid->cellText(row, 1).isEmpty())
        return;
    // The sync comes first so that values typed in other rows survive the rebuild by showSheet.
    syncFromGrid();
    const ResultLine& base = m_sheet.lines[static_cast<size_t>(above)];
    // The new line copies the visit, test, profile and test name of the line above, takes the next
    // item order and is inserted right after that line. The cursor then goes to its row, in the
    // same column.
    ResultLine fresh;
    fresh.bookingId = base.bookingId;
    fresh.testId = base.testId;
    fresh.profileId = base.profileId;
    fresh.testName = base.testName;
    fresh.itemOrder = base.itemOrder + 1;
    const size_t at = static_cast<size_t>(above) + 1;
    m_sheet.lines.insert(m_sheet.lines.begin() + static_cast<std::ptrdiff_t>(at), fresh);
    showSheet();
    m_placing = true;
    m_grid->setGridCell(RowOfLine(at), col);
    m_placing = false;
}

void Frm_TestResultTestWise::openList(const ResultList& list, bool completed)
{
    // A cancelled list or an empty selection leaves the screen as it is. Otherwise column 1 gives
    // the test code and the first of values 0 gives the date; the date box is used when that is
    // not a valid date.
    if (!ui::OpenLookupList(m_db, ui::LookupOf(list), this) || LookupSelection.IsEmpty())
        return;
    const QDate dated = LookupSelection.Values(0).value(0).toDate();
    OpenTest(LookupSelection(1), dated.isValid() ? dated : m_dated->date(), completed);
}

bool Frm_TestResultTestWise::eventFilter(QObject* watched, QEvent* event)
{
    // Events other than key presses go to the base screen's filter.
    if (event->type() != QEvent::KeyPress)
        return MaintenanceScreen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // In the grid's editor, typingLimit sees the key first. Only the result column goes on to
    // resultKey; in other columns the editor handles the key itself.
    if (watched == m_grid->editor()) {
        if (typingLimit(key))
            return true;
        return m_grid->gridCol() == m_cols.result ? resultKey(key) : false;
    }
    // The apostrophe is swallowed in every watched box; keys with modifiers pass.
    if (key->key() == Qt::Key_Apostrophe)
        return true;
    if (!PlainKey(key))
        return false;
    switch (key->key()) {
    // F1 and F2 open the incomplete or completed list only from the test code box, but they are
    // swallowed in every watched box. F4 opens the due list from any of them.
    case Qt::Key_F1:
        if (watched == m_testCode)
            openList(TestLists::Incomplete(m_db, m_dated->date()), false);
        return true;
    case Qt::Key_F2:
        if (watched == m_testCode)
            openList(TestLists::Completed(m_db, m_dated->date()), true);
        return true;
    case Qt::Key_F4:
        openList(TestLists::DueOn(m_db, m_dated->date()), false);
        return true;
    // Enter opens the typed test code, or moves to that visit from the reg. or booking box.
    // Elsewhere, or with a blank test code, the key passes on.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (watched == m_testCode && !m_testCode->text().trimmed().isEmpty()) {
            OpenTest(m_testCode->text(), m_dated->date());
            return true;
        }
        if (watched == m_regNo || watched == m_bookingCode) {
            goToVisit(watched == m_regNo);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool Frm_TestResultTestWise::SaveRecord()
{
    if (!m_dated->date().isValid()) {
        CurrentPrompter().status(QStringLiteral("Check your date !!  Your input is  ") +
                                     m_dated->text(),
                                 StatusPicture::Busy);
        return RefuseSave(QStringLiteral("Dated"), QString());
    }
    if (m_testCode->text().trimmed().isEmpty())
        return RefuseSave(QStringLiteral("TestCode"),
                          QStringLiteral("you must fill Test Code/SNo. "));
    // The editor's text is written into its row only when it sits on a line row, so text typed but
    // not yet entered is saved too.
    if (m_grid->editorVisible() && lineOfRow(m_grid->gridRow()) >= 0)
        m_grid->setCellText(m_grid->gridRow(), m_cols.result, m_grid->editor()->text());
    syncFromGrid();
    bool failed = false;
    // Save is given a copy, so any change it makes to its sheet stays off m_sheet. It answers the
    // booking IDs it wrote and sets failed when it does not finish.
    TestSheet sheet = m_sheet;
    const QList<qint64> written =
        TestWiseResults::Save(m_db, CurrentPrompter(), m_session, sheet, &failed);
    if (failed) {
        // The visits written before the failure are not offered again.
        std::erase_if(m_sheet.lines,
                      [&](const ResultLine& l) { return written.contains(l.bookingId); });
        // Visits whose lines were all dropped lose their headings too, since showSheet builds
        // headings only from lines.
        showSheet();
        moveToLine(1, 1);
        return false;
    }
    // The date is carried across Refresh. The save counts as done only when at least one visit was
    // written.
    const QDate dated = m_dated->date();
    Refresh();
    m_dated->setDate(dated);
    return !written.isEmpty();
}

void Frm_TestResultTestWise::RefreshScreen()
{
    // Empties the sheet and the boxes and leaves a grid of the column header and one entry row,
    // both mapped to -1. The date is kept when valid, else it becomes today. The cursor waits in
    // row 1's result cell and focus goes to the test code.
    const QDate dated = m_dated->date();
    m_sheet = TestSheet{};
    for (QLineEdit* box : {m_testCode, m_regNo, m_bookingCode, m_patient, m_doctor})
        box->clear();
    m_centre->setText(QStringLiteral("Centre"));
    m_dated->setDate(dated.isValid() ? dated : QDate::currentDate());
    m_grid->clearRows(false);
    m_grid->setRows(2);
    m_rowLine.assign(2, -1);
    m_grid->setGridCell(1, m_cols.result);
    m_testCode->setFocus();
}

} // namespace zemlo::results
