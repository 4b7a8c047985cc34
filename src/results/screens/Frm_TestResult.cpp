/*
 * Patient-wise result entry. It finds a visit by Reg No., tube sample id, care-of code or lookup
 * list, loads its result lines into an editable grid, and saves, deletes or prints them through
 * PatientResults and the hooks. m_visit holds the lines. showVisit lays them out with a heading
 * row per test and fills m_rowLine, which maps each grid row to a line index, kHeading or -1;
 * every key handler reads it through lineOfRow. Typed values live in the grid until syncFromGrid
 * copies them into m_visit, so each step that reads or saves lines syncs first. With the
 * group-wise setting, a visit opens one group at a time.
 */
#include "Frm_TestResult.h"

#include "SampleIds.h"

#include "Controls.h"
#include "DateBox.h"
#include "DeltaCheck.h"
#include "EditableGrid.h"
#include "EnterResult.h"
#include "FieldLookups.h"
#include "Frm_Browse.h"
#include "Frm_Date.h"
#include "Frm_Help.h"
#include "Frm_InputLsr.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "Period.h"
#include "ResultScreenParts.h"
#include "RtfCodec.h"
#include "Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zemlo::results {

namespace {

// The grid's columns: the stored fields in their written order, then the
// previous result and its date.
const QString kColumns = QStringLiteral(
    " |250,itemorder |450,TestID|0,ISN|0,Test Name|3800,Result|2500,Desc.|0,Ref.Value|0,"
    "Unit|1500,Normal |2300,Result|0,fill|0,Formula|0,ProfileID|0,|0,Previous|1300,Dated|1300");

} // namespace

// Heading rows are marked -2 in m_rowLine, apart from -1 (the header and entry rows) and from real
// line indices, which start at 0.
const int Frm_TestResult::kHeading = -2;

Frm_TestResult::Frm_TestResult(Database& db, const Session& session, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_TestResult"), QStringLiteral("Test Result Entry "),
                        parent),
      m_db(db), m_session(session)
{
    // The default rich-text editor is Frm_InputLsr. richText calls only this function, so it can
    // be replaced.
    textEditor = [this](const QString& rtf) {
        return reporting::Frm_InputLsr::Edit(rtf, reporting::InputBoxHooks{}, this);
    };
    build();
    // Refresh leaves an empty grid with one entry row and sets the starting focus.
    Refresh();
}

void Frm_TestResult::build()
{
    auto* outer = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    outer->addLayout(head);
    m_dated = new ui::DateBox(this);
    m_dated->setObjectName(QStringLiteral("Dated"));
    m_dated->setDate(QDate::currentDate());
    m_careOf = ui::NamedLineEdit(this, QStringLiteral("Careof"));
    m_regNo = ui::NamedLineEdit(this, QStringLiteral("RegNo"));
    // Only digits, or nothing, can be typed as the Reg No.
    m_regNo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_regNo));
    m_bookingCode = ui::NamedLineEdit(this, QStringLiteral("BookingCode"));
    m_bookingCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_bookingCode));
    m_patient = ui::NamedLineEdit(this, QStringLiteral("Patient"));
    m_doctor = ui::NamedLineEdit(this, QStringLiteral("Doctor"));
    m_centre = new QLabel(QStringLiteral("."), this);
    m_centre->setObjectName(QStringLiteral("Lbl_Centre"));
    int col = 0;
    // Each field takes a label column plus span widget columns. In row 0, the four boxes fill
    // columns 1, 3, 5 and 7 and the centre label lands in column 8; row 1 restarts at 0, so the
    // check box also lands in column 8.
    auto add = [&](const QString& caption, QWidget* w, int row, int span = 1) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(w);
        head->addWidget(label, row, col);
        head->addWidget(w, row, col + 1, 1, span);
        col += 1 + span;
    };
    add(QStringLiteral("Booking Date"), m_dated, 0);
    add(QStringLiteral("Centre No :"), m_careOf, 0);
    add(QStringLiteral("Reg. No :"), m_regNo, 0);
    add(QStringLiteral("Record No :"), m_bookingCode, 0);
    head->addWidget(m_centre, 0, col);
    col = 0;
    add(QStringLiteral("Patient"), m_patient, 1, 3);
    add(QStringLiteral("Doctor"), m_doctor, 1, 3);
    m_moveInAll = new QCheckBox(QStringLiteral("&Move in all columns"), this);
    m_moveInAll->setObjectName(QStringLiteral("Chk_Moveinall"));
    head->addWidget(m_moveInAll, 1, col);
    // With the box ticked, the name, unit and normal columns become editable as well as the
    // result.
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
    // The direction comes from the previous editor row. When the editor lands on a heading,
    // moveToLine pushes it past in that direction; m_placing stops this when moveToLine itself
    // placed the editor.
    ConnectGuarded(m_grid, &ui::EditableGrid::editorPlaced, this, [this](int row, int) {
        const int direction = row < m_lastRow ? -1 : 1;
        m_lastRow = row;
        if (!m_placing && row >= 1 && row < static_cast<int>(m_rowLine.size()) &&
            m_rowLine[row] == kHeading)
            moveToLine(row, direction);
        // Only the result column's editor gets the yellow-and-red look.
        if (m_grid->gridCol() == m_cols.result)
            m_grid->editor()->setStyleSheet(
                QStringLiteral("background: rgb(255,255,0); color: rgb(255,0,0);"));
        else
            m_grid->editor()->setStyleSheet(QString());
    });
    outer->addWidget(m_grid, 1);

    // The remark with its formatting, and the diagnosis.
    auto* remarkBar = new QHBoxLayout;
    outer->addLayout(remarkBar);
    auto* fonts = new QComboBox(this);
    fonts->setObjectName(QStringLiteral("Cmb_Font"));
    fonts->addItems(QFontDatabase::families());
    auto* sizes = new QComboBox(this);
    sizes->setObjectName(QStringLiteral("Cmb_FontSize"));
    sizes->addItems({QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                     QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                     QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("20"),
                     QStringLiteral("24")});
    fonts->setCurrentText(font().family());
    sizes->setCurrentText(QStringLiteral("10"));
    remarkBar->addWidget(fonts);
    remarkBar->addWidget(sizes);
    m_remark = new QTextEdit(this);
    m_remark->setObjectName(QStringLiteral("Txt_input"));
    m_remark->setMaximumHeight(56);
    m_remark->installEventFilter(this);
    connect(fonts, &QComboBox::textActivated, this,
            [this](const QString& f) { m_remark->setFontFamily(f); });
    connect(sizes, &QComboBox::textActivated, this,
            [this](const QString& s) { m_remark->setFontPointSize(s.toDouble()); });
    auto toggle = [&](const QString& caption, std::function<void()> act) {
        auto* b = new QPushButton(caption, this);
        b->setMaximumWidth(30);
        ConnectGuarded(b, &QPushButton::clicked, this, act);
        remarkBar->addWidget(b);
    };
    toggle(QStringLiteral("B"), [this] {
        // The bold button toggles: any weight above Normal goes back to Normal.
        m_remark->setFontWeight(m_remark->fontWeight() > QFont::Normal ? QFont::Normal
                                                                       : QFont::Bold);
    });
    toggle(QStringLiteral("I"), [this] { m_remark->setFontItalic(!m_remark->fontItalic()); });
    toggle(QStringLiteral("U"), [this] { m_remark->setFontUnderline(!m_remark->fontUnderline()); });
    toggle(QStringLiteral("L"), [this] { m_remark->setAlignment(Qt::AlignLeft); });
    toggle(QStringLiteral("C"), [this] { m_remark->setAlignment(Qt::AlignHCenter); });
    toggle(QStringLiteral("R"), [this] { m_remark->setAlignment(Qt::AlignRight); });
    auto* comment = new QPushButton(QStringLiteral("&Comment"), this);
    comment->setObjectName(QStringLiteral("Cmd_Comment"));
    ConnectGuarded(comment, &QPushButton::clicked, this, [this] { pickRemark(false); });
    remarkBar->addWidget(comment);
    remarkBar->addWidget(new QLabel(QStringLiteral("ICD :"), this));
    m_diagnoseCode = ui::NamedLineEdit(this, QStringLiteral("DiagnoseCode1"));
    m_diagnoseCode->setMaximumWidth(90);
    m_diagnoseName = ui::NamedLineEdit(this, QStringLiteral("DiagnoseName1"));
    remarkBar->addWidget(m_diagnoseCode);
    remarkBar->addWidget(m_diagnoseName, 1);
    auto* picker = new QPushButton(QStringLiteral("..."), this);
    picker->setObjectName(QStringLiteral("Cmd_Diagnose"));
    picker->setMaximumWidth(30);
    ConnectGuarded(picker, &QPushButton::clicked, this, [this] { pickDiagnosis(); });
    remarkBar->addWidget(picker);
    // A code the database does not know is cleared; a known one is replaced by the text
    // KnownDiagnoseCode answers.
    ConnectGuarded(m_diagnoseCode, &QLineEdit::editingFinished, this, [this] {
        if (m_diagnoseCode->text().trimmed().isEmpty())
            return;
        const std::optional<QString> known = KnownDiagnoseCode(m_db, m_diagnoseCode->text());
        m_diagnoseCode->setText(known.value_or(QString()));
    });
    // The first letter typed into an empty diagnosis opens the picker, filtered by that letter.
    ConnectGuarded(m_diagnoseName, &QLineEdit::textEdited, this, [this] {
        if (m_diagnoseCode->text().isEmpty() && m_diagnoseName->text().size() == 1)
            pickDiagnosis();
    });
    outer->addWidget(m_remark);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    buttons->addWidget(MakeCommandButton(Command::Save));
    // Hook buttons start hidden; applyHooks shows each one whose hook is set. The name keys
    // m_hookButtons.
    auto hookButton = [&](const QString& name, const QString& caption, std::function<void()> act) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setVisible(false);
        ConnectGuarded(b, &QPushButton::clicked, this, act);
        buttons->addWidget(b);
        m_hookButtons.insert(name, b);
    };
    hookButton(QStringLiteral("Cmd_Print"), QStringLiteral("&Print"), [this] {
        // After a successful print, afterPrint reloads the group or clears the screen.
        if (m_visit.bookingId && hooks.printReport(m_visit.bookingId, m_visit.savedTests))
            afterPrint();
    });
    buttons->addWidget(MakeCommandButton(Command::Delete));
    auto* search = new QPushButton(QStringLiteral("Searc&h"), this);
    search->setObjectName(QStringLiteral("Cmd_Search"));
    ConnectGuarded(search, &QPushButton::clicked, this,
                   [this] { openList(VisitLists::OfDay(m_db, m_dated->date()), EntryMode::Add); });
    buttons->addWidget(search);
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    hookButton(QStringLiteral("Cmd_PrintGroup"), QStringLiteral("Print Group"), [this] {
        // The open group is saved before it is printed; after a successful print, the next group
        // opens, if there is one.
        if (m_visit.bookingId == 0 || m_group < 0 || !saveGroup())
            return;
        if (hooks.printGroup(m_visit.bookingId, m_groups[static_cast<size_t>(m_group)].first) &&
            m_group + 1 < static_cast<int>(m_groups.size()))
            OpenGroup(m_group + 1);
    });
    hookButton(QStringLiteral("Cmd_Special"), QStringLiteral("Spe&cial Rpt"), [this] {
        if (m_visit.bookingId == 0)
            return;
        // Group id 0 is passed when entry is not group-wise or no group is open.
        const qint64 group =
            groupWise() && m_group >= 0 ? m_groups[static_cast<size_t>(m_group)].first : 0;
        if (hooks.specialReport(m_visit.bookingId, group) && groupWise())
            afterPrint();
    });
    hookButton(QStringLiteral("Cmd_PrintPictures"), QStringLiteral("Prin&t"),
               [this] { hooks.printPictures(m_visit.bookingId); });
    // Two buttons read "Print": say which report each one prints.
    m_hookButtons.value(QStringLiteral("Cmd_Print"))
        ->setToolTip(QStringLiteral("The visit's laboratory report"));
    m_hookButtons.value(QStringLiteral("Cmd_PrintPictures"))
        ->setToolTip(QStringLiteral("The report with the visit's pictures"));
    hookButton(QStringLiteral("Cmd_Export"), QStringLiteral("&Export"), [this] {
        if (m_visit.bookingId)
            hooks.exportReport(m_visit.bookingId);
    });
    hookButton(QStringLiteral("Cmd_Images"), QStringLiteral("&Images"),
               [this] { hooks.images(m_visit.bookingId); });
    hookButton(QStringLiteral("Cmd_Sms"), QStringLiteral("S&MS [F5]"), [this] {
        if (!m_visit.regNo || m_visit.lines.empty())
            return;
        // The message is sent with the values as typed, not only as last saved.
        syncFromGrid();
        hooks.sendSms(m_visit);
    });
    hookButton(QStringLiteral("Cmd_CellCounter"), QStringLiteral("&Cell Counter [F10]"),
               [this] { hooks.cellCounter(m_regNo->text().toLongLong()); });
    hookButton(QStringLiteral("Cmd_Histogram"), QStringLiteral("&Histogram [F11]"),
               [this] { histogramReport(); });
    buttons->addWidget(MakeCommandButton(Command::Exit));

    m_help = new QLabel(QStringLiteral("F1 :- Incomplete List    F2 :- Completed List    "
                                       "F3 :- Search Record    F4 :- Today Reporting of "
                                       "Previous Test    F9   :- Test History of Patient    "
                                       "F12 :- Booking Form\nPress: Insert Key For Insert Box  "
                                       "#  PgDn:Test Help    Space: short note    "
                                       "\u0394: moved past the parameter's limit since the last "
                                       "result"),
                        this);
    m_help->setObjectName(QStringLiteral("Lbl_Help"));
    outer->addWidget(m_help);
    // Group-wise entry: the visit's groups take the help's place.
    m_groupList = new QListWidget(this);
    m_groupList->setObjectName(QStringLiteral("Lst_Group"));
    m_groupList->setFlow(QListView::LeftToRight);
    m_groupList->setMaximumHeight(40);
    m_groupList->setVisible(false);
    // Only a user's change of group opens it; OpenGroup and RefreshScreen block these signals
    // while they set the row.
    ConnectGuarded(m_groupList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_group)
            OpenGroup(row);
    });
    outer->addWidget(m_groupList);

    // Key presses in these fields go through eventFilter to fieldKey.
    for (QWidget* w : std::initializer_list<QWidget*>{m_dated, m_careOf, m_regNo, m_bookingCode,
                                                      m_patient, m_doctor, m_diagnoseName})
        w->installEventFilter(this);
    setTabOrder(m_regNo, m_grid->editor());
    m_grid->horizontalHeader()->setStretchLastSection(true);
    setMinimumSize(1060, 780);
}

void Frm_TestResult::applyHooks()
{
    // The cell-counter buttons need both their hook and this setting. Special Rpt shows when its
    // hook is set but works only with the setting.
    const bool cell = m_session.Settings.On(QStringLiteral("CELL INTERFACING"));
    m_hookButtons.value(QStringLiteral("Cmd_Print"))->setVisible(bool(hooks.printReport));
    m_hookButtons.value(QStringLiteral("Cmd_PrintGroup"))
        ->setVisible(bool(hooks.printGroup) && groupWise());
    m_hookButtons.value(QStringLiteral("Cmd_PrintPictures"))->setVisible(bool(hooks.printPictures));
    m_help->setVisible(!groupWise());
    m_groupList->setVisible(groupWise());
    m_hookButtons.value(QStringLiteral("Cmd_Special"))->setVisible(bool(hooks.specialReport));
    m_hookButtons.value(QStringLiteral("Cmd_Special"))->setEnabled(cell);
    m_hookButtons.value(QStringLiteral("Cmd_Export"))->setVisible(bool(hooks.exportReport));
    m_hookButtons.value(QStringLiteral("Cmd_Images"))->setVisible(bool(hooks.images));
    m_hookButtons.value(QStringLiteral("Cmd_Sms"))
        ->setVisible(bool(hooks.sendSms) &&
                     m_session.Settings.Value(QStringLiteral("ACTIVE ISN")) != 0);
    m_hookButtons.value(QStringLiteral("Cmd_CellCounter"))
        ->setVisible(bool(hooks.cellCounter) && cell);
    m_hookButtons.value(QStringLiteral("Cmd_Histogram"))->setVisible(bool(hooks.histogram) && cell);
}

void Frm_TestResult::showEvent(QShowEvent* event)
{
    MaintenanceScreen::showEvent(event);
    // Visibility is set again on every show, so hooks assigned after construction appear on the
    // next show.
    applyHooks();
    // Focus moves to the first box only when no visit is loaded, so an open visit keeps the grid's
    // focus.
    if (m_visit.lines.empty()) {
        if (m_session.Settings.On(QStringLiteral("CAREOF ACTIVE")))
            m_careOf->setFocus();
        else
            m_regNo->setFocus();
    }
}

int Frm_TestResult::lineOfRow(int row) const
{
    // Row 0 and rows outside the map give -1, like the entry row.
    return row >= 1 && row < static_cast<int>(m_rowLine.size()) ? m_rowLine[row] : -1;
}

int Frm_TestResult::RowOfLine(size_t line) const
{
    // Linear search; a line not in the grid gives -1.
    for (int r = 1; r < static_cast<int>(m_rowLine.size()); ++r)
        if (m_rowLine[r] == static_cast<int>(line))
            return r;
    return -1;
}

// Lines [A1, A2, B1], with A1 and A2 in one test, give rows 1 heading A, 2 A1, 3 A2, 4 heading B,
// 5 B1 and 6 the entry row, so m_rowLine is [-1, kHeading, 0, 1, kHeading, 2, -1].
void Frm_TestResult::showVisit()
{
    m_grid->clearRows(false);
    m_rowLine.assign(1, -1);
    qint64 lastTest = -1;
    int row = 1;
    for (size_t i = 0; i < m_visit.lines.size(); ++i) {
        const ResultLine& l = m_visit.lines[i];
        // Lines group under their profile when they have one, otherwise under their test.
        // firstOfTest forces a new heading even for the same test.
        const qint64 test = l.profileId ? l.profileId : l.testId;
        if (test != lastTest || l.firstOfTest) {
            m_grid->setRows(row + 1);
            ShowHeading(m_grid, row, l.testName, m_cols);
            m_grid->setSpan(row - 1, m_cols.name, 1, 2);
            m_rowLine.push_back(kHeading);
            ++row;
            lastTest = test;
        }
        m_grid->setRows(row + 1);
        m_grid->setCellText(row, 2, QString::number(l.testId));
        m_grid->setCellText(row, 3, l.isn);
        m_grid->setCellText(row, 12, l.formula);
        m_grid->setCellText(row, 13, l.defaultValue);
        ShowLine(m_grid, row, l, m_cols);
        m_rowLine.push_back(static_cast<int>(i));
        ++row;
    }
    // The last row is the entry row: Enter there saves or moves to the next group.
    m_grid->setRows(row + 1); // the entry row
    m_rowLine.push_back(-1);
    m_grid->resizeRowsToContents();
}

void Frm_TestResult::syncFromGrid()
{
    // Heading, header and entry rows map below 0 and are skipped, so only real lines take grid
    // text.
    for (int r = 1; r < static_cast<int>(m_rowLine.size()); ++r) {
        const int i = m_rowLine[r];
        if (i < 0)
            continue;
        ResultLine& l = m_visit.lines[static_cast<size_t>(i)];
        l.value = m_grid->cellText(r, m_cols.result);
        l.item = m_grid->cellText(r, m_cols.name);
        l.unit = m_grid->cellText(r, m_cols.unit);
        l.normal = m_grid->cellText(r, m_cols.normal);
    }
    // An unedited remark keeps its stored text, RTF or plain, unconverted.
    if (m_remark->document()->isModified())
        m_visit.remark = DocumentToRtf(*m_remark->document());
    m_visit.diagnoseCode = m_diagnoseCode->text().trimmed();
    m_visit.diagnoseName = m_diagnoseName->text().trimmed();
}

bool Frm_TestResult::OpenRegNo(qint64 regNo, const QDate& dated)
{
    m_dated->setDate(dated);
    // Date and Reg No. find the visit. Without one, the screen is cleared but keeps the date.
    const std::optional<qint64> id = PatientResults::FindVisit(m_db, regNo, dated);
    if (!id) {
        Refresh();
        return false;
    }
    return OpenVisit(*id);
}

bool Frm_TestResult::Viewdoc(const std::vector<AnalyserValue>& values, qint64 regNo)
{
    m_regNo->setText(QString::number(regNo));
    // onRegNo loads the visit as if Enter were pressed, so a tube's sample id typed as the Reg No.
    // also works.
    onRegNo();
    if (m_visit.bookingId == 0 || m_visit.lines.empty())
        return false;
    m_analyserValues = values;
    // The lines are synced before the analyser values are applied, so the next showVisit keeps the
    // grid's current text.
    syncFromGrid();
    ApplyAnalyserValues(m_visit.lines, values);
    showVisit();
    moveToLine(1, 1);
    return true;
}

bool Frm_TestResult::Viewdoc(const CellReading& reading, qint64 regNo,
                             std::function<void()> markTaken)
{
    // Cell values carry their analyser code and value into the generic overload.
    std::vector<AnalyserValue> values;
    for (const CellValue& v : reading.message.values)
        values.push_back({v.code, v.value});
    if (!Viewdoc(values, regNo))
        return false;
    // The pictures and the mark-taken step are kept only when the visit was found; the mark runs
    // after the next successful save.
    m_visit.histograms = reading.pictures;
    m_markCellRow = std::move(markTaken);
    return true;
}

void Frm_TestResult::histogramReport()
{
    if (m_visit.bookingId == 0)
        return;
    const Message question{QStringLiteral(" Do you want to save Histogram entry "),
                           QStringLiteral("Save Histogram Report"), MessageIcon::Question,
                           MessageButtons::YesNo, Answer::Yes};
    // Any answer but Yes leaves everything unsaved.
    if (CurrentPrompter().show(question) != Answer::Yes)
        return;
    // The results and the pictures handed over are saved first, together.
    syncFromGrid();
    bool nothingToWrite = false;
    const SaveResult r =
        PatientResults::Save(m_db, CurrentPrompter(), m_session, m_visit, &nothingToWrite);
    // The report still runs when there was nothing new to write; it does not run when the save
    // failed.
    if (!r.saved && !nothingToWrite)
        return;
    hooks.histogram(m_visit.bookingId);
    Refresh();
}

bool Frm_TestResult::groupWise() const
{
    return m_session.Settings.On(QStringLiteral("GROUP WISE RESULT ENTRY"));
}

bool Frm_TestResult::OpenVisit(qint64 bookingId)
{
    // Dropping the pending mark means a later save of this other visit never marks the cell row.
    m_markCellRow = {}; // a reading handed to the visit before stays with it
    m_groups.clear();
    m_group = -1;
    m_groupList->clear();
    if (!groupWise())
        return loadVisit(bookingId, {});
    try {
        m_groups = VisitGroups(m_db, bookingId);
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
        return false;
    }
    for (const auto& group : m_groups)
        m_groupList->addItem(group.second);
    // A group-wise visit with no groups cannot be entered, and the screen is cleared.
    if (m_groups.empty()) {
        Refresh();
        return false;
    }
    // m_visit is not yet the new visit, so OpenGroup takes the booking from here.
    m_pendingBooking = bookingId;
    return OpenGroup(0);
}

bool Frm_TestResult::OpenGroup(int index)
{
    if (index < 0 || index >= static_cast<int>(m_groups.size()))
        return false;
    // A pending booking from OpenVisit wins over the loaded one; moving between groups of a loaded
    // visit uses its own booking.
    const qint64 booking = m_pendingBooking ? m_pendingBooking : m_visit.bookingId;
    m_group = index;
    // The blocker keeps setCurrentRow from calling OpenGroup again through currentRowChanged.
    const QSignalBlocker block(m_groupList);
    m_groupList->setCurrentRow(index);
    LoadOptions options;
    options.groupId = m_groups[static_cast<size_t>(index)].first;
    return loadVisit(booking, options);
}

bool Frm_TestResult::loadVisit(qint64 bookingId, const LoadOptions& options)
{
    std::optional<VisitResults> visit;
    try {
        visit = PatientResults::Load(m_db, m_session.Settings, bookingId, options);
        if (visit)
            FillPreviousResults(m_db, *visit);
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
        return false;
    }
    if (!visit) {
        Refresh();
        return false;
    }
    m_visit = std::move(*visit);
    m_dated->setDate(m_visit.dated);
    m_regNo->setText(QString::number(m_visit.regNo));
    m_bookingCode->setText(QString::number(m_visit.bookingCode));
    m_careOf->setText(m_visit.careOf);
    m_centre->setText(m_visit.centreCode.isEmpty() ? QStringLiteral(".") : m_visit.centreCode);
    m_patient->setText(m_visit.patient);
    m_doctor->setText(m_visit.doctor);
    if (LooksLikeRtf(m_visit.remark))
        RtfToDocument(m_visit.remark, m_remark->document());
    else
        m_remark->setPlainText(m_visit.remark);
    // Marking the remark unmodified makes syncFromGrid leave it as loaded until the operator edits
    // it.
    m_remark->document()->setModified(false);
    m_diagnoseCode->setText(m_visit.diagnoseCode);
    m_diagnoseName->setText(m_visit.diagnoseName);
    // A visit loaded for editing puts the screen in edit mode for its booking; any other load is
    // an add.
    if (m_visit.mode == EntryMode::Edit)
        SetEditMode(m_visit.bookingId);
    else
        SetAddMode();
    showVisit();
    if (m_visit.blankTestId != 0)
        ShowMessage(QStringLiteral("Test is blank "));
    // Resetting the last row makes the first placement count as moving down.
    m_lastRow = 1;
    moveToLine(1, 1);
    return true;
}

void Frm_TestResult::moveToLine(int row, int direction)
{
    // Only rows inside the map that are marked kHeading count; row 0 and rows past the end do not.
    const auto heading = [this](int r) {
        return r >= 1 && r < static_cast<int>(m_rowLine.size()) && m_rowLine[r] == kHeading;
    };
    int r = row;
    while (heading(r))
        r += direction;
    // Running off the top searches downward from the original row instead. From row 1 on a
    // heading, moving up reaches 0, so the search restarts at 1 and stops at 2.
    if (r < 1)
        for (r = row; heading(r);)
            ++r;
    // Clamping keeps the editor between row 1 and the entry row.
    r = std::clamp(r, 1, m_grid->rows() - 1);
    m_lastRow = r;
    // The flag stops the editorPlaced handler from moving the editor again during this placement.
    m_placing = true;
    m_grid->setGridCell(r, m_cols.result);
    m_grid->placeEditor();
    m_placing = false;
    m_grid->editor()->setFocus();
}

void Frm_TestResult::enterResult()
{
    const int row = m_grid->gridRow();
    if (m_visit.lines.empty())
        return;
    const int i = lineOfRow(row);
    if (i >= 0) {
        // The editor's text is written into the cell first, so syncFromGrid takes it into the line
        // before EnterResult judges it.
        m_grid->setCellText(row, m_cols.result, m_grid->editor()->text());
        syncFromGrid();
        const EnterOutcome outcome = EnterResult(m_visit.lines, static_cast<size_t>(i),
                                                 EvaluationSettings::From(m_session.Settings),
                                                 EntryKind::PatientWise, CurrentPrompter());
        const ResultLine& l = m_visit.lines[static_cast<size_t>(i)];
        ShowLine(m_grid, row, l, m_cols);
        // When EnterResult stops, the editor goes back on the same row to correct the value.
        if (outcome.stopped) {
            m_grid->placeEditor();
            return;
        }
        // Enter on a value confirms its test: a test whose values all stay
        // at their defaults is completed once the operator went through it.
        if (!l.IsRichText() && !l.value.trimmed().isEmpty())
            m_visit.confirmedTests.insert(l.profileId ? l.profileId : l.testId);
        moveToLine(row + 1, 1);
        return;
    }
    // Headings and the header row do nothing on Enter; only the entry row saves.
    if (row != m_grid->rows() - 1)
        return;
    if (groupWise() && m_group >= 0 && m_group + 1 < static_cast<int>(m_groups.size())) {
        // Every group but the last is saved on its own, then the next opens.
        const Message question{QStringLiteral("Save the ") +
                                   m_groups[static_cast<size_t>(m_group)].second +
                                   QStringLiteral("  Group Result"),
                               QStringLiteral("Save Group Report"), MessageIcon::Question,
                               MessageButtons::YesNo, Answer::Yes};
        // No skips saving but still opens the next group; Yes with a failed save stays on this
        // group.
        if (CurrentPrompter().show(question) == Answer::Yes && !saveGroup())
            return;
        OpenGroup(m_group + 1);
        return;
    }
    // The save question differs only in its wording between group-wise and plain entry.
    const Message question{groupWise() ? QStringLiteral("Do You Want to Save This Entry")
                                       : QStringLiteral("Do you want to save this entry"),
                           QStringLiteral("Save Report"), MessageIcon::Question,
                           MessageButtons::YesNo, Answer::Yes};
    if (CurrentPrompter().show(question) == Answer::Yes)
        Save();
}

bool Frm_TestResult::saveGroup()
{
    // A value still in the editor is written to its cell before syncing, so it is saved too.
    if (m_grid->editorVisible() && lineOfRow(m_grid->gridRow()) >= 0)
        m_grid->setCellText(m_grid->gridRow(), m_cols.result, m_grid->editor()->text());
    syncFromGrid();
    try {
        const SaveResult r = PatientResults::Save(m_db, CurrentPrompter(), m_session, m_visit);
        if (r.saved)
            SetEditMode(m_visit.bookingId);
        // Nothing to write without a problem counts as success, which lets printing or the next
        // group go on.
        return r.saved || !r.problem;
    } catch (const DbError& e) {
        ShowMessage(e.description(), MessageIcon::Critical);
        return false;
    }
}

void Frm_TestResult::afterPrint()
{
    // Group-wise, the same group is reloaded to show its saved state; otherwise the screen is
    // cleared.
    if (groupWise() && m_group >= 0)
        OpenGroup(m_group);
    else
        Refresh();
}

bool Frm_TestResult::helpTexts(bool optionValues)
{
    const int i = lineOfRow(m_grid->gridRow());
    if (i < 0)
        return false;
    // A copy, because inserting lines below can move the vector's elements.
    const ResultLine first = m_visit.lines[static_cast<size_t>(i)];
    if (first.testId == 0)
        return false;
    // PageDown opens the option-value lookup; Space opens the help list of test texts. Both use
    // the list for this test and item order.
    const ResultList list = VisitLists::OptionValues(first.testId, first.itemOrder);
    bool shown = false;
    if (optionValues) {
        ui::LookupRequest request = ui::LookupOf(list);
        request.multiSelect = m_session.Settings.On(QStringLiteral("MULTI SELECTION BROWSE"));
        shown = ui::OpenLookupList(m_db, request, this);
    } else {
        ui::Frm_Help pick(this);
        shown = pick.open(m_db, list.sql, list.params, list.defaultColumn);
        if (shown)
            pick.exec();
    }
    if (!shown)
        return false;
    // Column 0 of the selection holds each text's rich form and column 1 its plain form.
    const QVariantList rtfs = LookupSelection.Values(0);
    const QVariantList plains = LookupSelection.Values(1);
    // Nothing chosen still counts as handled, so the key is consumed.
    if (LookupSelection.IsEmpty() && LookupSelection(1).isEmpty())
        return true;
    // Each further text goes into a new line of the same test and short
    // name, inserted below the one filled before it.
    for (qsizetype k = 0; k < plains.size(); ++k) {
        if (k > 0) {
            syncFromGrid();
            const size_t at = static_cast<size_t>(i + k);
            ResultLine fresh;
            fresh.bookingId = first.bookingId;
            fresh.testId = first.testId;
            fresh.profileId = first.profileId;
            fresh.isn = first.isn;
            fresh.testName = first.testName;
            fresh.printSeprate = first.printSeprate;
            fresh.printRefValue = first.printRefValue;
            fresh.itemOrder = m_visit.lines[at - 1].itemOrder + 1;
            m_visit.lines.insert(m_visit.lines.begin() + static_cast<std::ptrdiff_t>(at), fresh);
            for (size_t n = at + 1;
                 n < m_visit.lines.size() && m_visit.lines[n].testId == first.testId; ++n)
                m_visit.lines[n].itemOrder = m_visit.lines[n - 1].itemOrder + 1;
            showVisit();
            moveToLine(RowOfLine(at), 1);
        }
        takeHelpText(rtfs.value(k).toString(), plains.value(k).toString());
    }
    return true;
}

void Frm_TestResult::takeHelpText(const QString& rtf, const QString& plain)
{
    const int i = lineOfRow(m_grid->gridRow());
    if (i < 0)
        return;
    ResultLine& line = m_visit.lines[static_cast<size_t>(i)];
    // Rich text wins: it is kept as the line's description, and the cell shows the "(Insert)"
    // marker.
    if (!rtf.trimmed().isEmpty()) {
        line.valueDesc = rtf;
        line.fill = true;
        m_grid->editor()->setText(QStringLiteral("(Insert)"));
    } else {
        m_grid->editor()->setText(plain);
    }
    // enterResult then evaluates the line and moves to the next row, as a typed Enter would.
    enterResult();
}

void Frm_TestResult::richText()
{
    const int i = lineOfRow(m_grid->gridRow());
    if (i < 0)
        return;
    ResultLine& l = m_visit.lines[static_cast<size_t>(i)];
    // Lines with a normal range take no rich text.
    if (!l.normal.trimmed().isEmpty())
        return;
    // A line with a reference value edits that value as a comment; otherwise it edits the line's
    // description.
    const bool comment = !l.refValue.isEmpty();
    const QStringList answer = textEditor(comment ? l.refValue : l.valueDesc);
    const QString rtf = answer.value(0);
    // An answer that is empty, or empty once converted to plain text, clears the text and the
    // cell.
    if (rtf.trimmed().isEmpty() || RtfToPlainText(rtf).trimmed().isEmpty()) {
        m_grid->editor()->clear();
        (comment ? l.refValue : l.valueDesc).clear();
    } else {
        (comment ? l.refValue : l.valueDesc) = rtf;
        l.fill = true;
        m_grid->editor()->setText(comment ? QStringLiteral("(Comment)")
                                          : QStringLiteral("(Insert)"));
    }
    enterResult();
}

void Frm_TestResult::addLine()
{
    const int row = m_grid->gridRow();
    int above = lineOfRow(row);
    // On the entry row, the new line goes below the last real line.
    const bool entryRow = row == m_grid->rows() - 1;
    if (entryRow)
        above = lineOfRow(row - 1);
    if (above < 0)
        return;
    syncFromGrid();
    ResultLine fresh;
    const ResultLine& base = m_visit.lines[static_cast<size_t>(above)];
    fresh.bookingId = base.bookingId;
    fresh.testId = base.testId;
    fresh.profileId = base.profileId;
    fresh.testName = base.testName;
    fresh.printSeprate = base.printSeprate;
    fresh.printRefValue = base.printRefValue;
    // Orders 1, 2, 3 with a line added after the first become 1, 2 (new), 3, 4.
    const size_t at = static_cast<size_t>(above) + 1;
    m_visit.lines.insert(m_visit.lines.begin() + static_cast<std::ptrdiff_t>(at), fresh);
    // The test's following lines count on from the new one.
    for (size_t k = at; k < m_visit.lines.size() && m_visit.lines[k].testId == base.testId; ++k)
        m_visit.lines[k].itemOrder = m_visit.lines[k - 1].itemOrder + 1;
    showVisit();
    moveToLine(RowOfLine(at), 1);
}

void Frm_TestResult::removeLine()
{
    const int i = lineOfRow(m_grid->gridRow());
    // Only a real line can be removed, and only after the "RemoveRow" question.
    if (i < 0 || !Ask(QString(), QStringLiteral("RemoveRow")))
        return;
    syncFromGrid();
    const qint64 test = m_visit.lines[static_cast<size_t>(i)].testId;
    m_visit.lines.erase(m_visit.lines.begin() + i);
    // Starting at max(i, 1) keeps k - 1 valid. Renumbering only follows a line of the same test,
    // so the lines after the gap count on without a hole.
    for (size_t k = static_cast<size_t>(std::max(i, 1));
         k < m_visit.lines.size() && m_visit.lines[k].testId == test; ++k)
        if (m_visit.lines[k - 1].testId == test)
            m_visit.lines[k].itemOrder = m_visit.lines[k - 1].itemOrder + 1;
    showVisit();
    // The editor goes to the line before the removed one, or to row 1 when none is shown.
    moveToLine(std::max(1, RowOfLine(static_cast<size_t>(std::max(0, i - 1)))), 1);
}

bool Frm_TestResult::resultKey(QKeyEvent* key)
{
    const int row = m_grid->gridRow();
    const int i = lineOfRow(row);
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool shiftCtrl = (mods & Qt::ShiftModifier) && (mods & Qt::ControlModifier);
    // Returning true swallows the key, so the grid editor never sees it.
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterResult();
        return true;
    case Qt::Key_Space: {
        if (i < 0)
            return false;
        const QString text = m_grid->editor()->text();
        // A short-note code typed as the value is replaced by its heading; otherwise the auto help
        // list may open.
        if (!text.trimmed().isEmpty())
            if (const std::optional<QString> heading =
                    PatientResults::ShortNoteHeading(m_db, text)) {
                m_grid->editor()->setText(*heading);
                return true;
            }
        if (m_session.Settings.On(QStringLiteral("SHOW AUTO HELP LIST")))
            return helpTexts(false);
        return false;
    }
    case Qt::Key_PageDown:
        helpTexts(true);
        return true;
    case Qt::Key_Insert:
        if (shiftCtrl) {
            addLine();
            return true;
        }
        // Plain Insert opens the rich-text editor; Insert with other modifiers is swallowed and
        // does nothing.
        if (PlainKey(key))
            richText();
        return true;
    case Qt::Key_Delete:
        if (shiftCtrl) {
            removeLine();
            return true;
        }
        return false;
    case Qt::Key_F9:
        // History is asked for the line's test, starting one month before the visit's date.
        if (hooks.history && i >= 0)
            hooks.history(m_visit.patient, m_visit.doctor,
                          m_visit.lines[static_cast<size_t>(i)].testId,
                          m_visit.dated.addMonths(-1));
        return true;
    default:
        break;
    }
    if (key->key() == Qt::Key_Apostrophe)
        return true;
    // Cells showing "(Insert)" or "*" refuse typed characters; Backspace still reaches the editor.
    if (i >= 0 && !key->text().isEmpty() && key->key() != Qt::Key_Backspace) {
        const QString stored = m_grid->cellText(row, m_cols.result).trimmed();
        if (stored == QLatin1String("(Insert)") || stored == QLatin1String("*"))
            return true;
    }
    return false;
}

void Frm_TestResult::openList(const ResultList& list, EntryMode mode)
{
    if (!ui::OpenLookupList(m_db, ui::LookupOf(list), this) || LookupSelection.IsEmpty())
        return;
    // Column 0 of the lookup's selection is the booking id; lists opened in Edit mode reopen it as
    // an edit.
    const qint64 id = LookupSelection(0).toLongLong();
    if (OpenVisit(id) && mode == EntryMode::Edit)
        SetEditMode(id);
}

void Frm_TestResult::onRegNo()
{
    if (m_regNo->text().trimmed().isEmpty())
        return;
    // A scanner is a keyboard: a tube's sample id typed by it (Enter ends
    // the scan) opens its visit, whatever day the date box shows.
    if (LooksLikeSampleNo(m_regNo->text())) {
        try {
            if (const std::optional<qint64> id = VisitOfSampleNo(m_db, m_regNo->text())) {
                OpenVisit(*id);
                return;
            }
        } catch (const DbError& e) {
            ShowMessage(e.description(), MessageIcon::Critical);
            return;
        }
        // Never a RegNo: that many digits overflow the stored column.
        ShowMessage(kSampleNoNotFound.arg(m_regNo->text().trimmed()), MessageIcon::Information);
        return;
    }
    // The probe checks only date, Reg No. and care-of before the lookup. A problem shows its
    // message on the status line and opens nothing.
    if (const std::optional<FieldProblem> problem = PatientResults::ValidSave(m_db, m_session, [&] {
            VisitResults probe;
            probe.dated = m_dated->date();
            probe.regNo = m_regNo->text().toLongLong();
            probe.careOf = m_careOf->text();
            return probe;
        }())) {
        if (!problem->message.isEmpty())
            CurrentPrompter().status(problem->message, StatusPicture::Busy);
        return;
    }
    OpenRegNo(m_regNo->text().toLongLong(), m_dated->date());
}

void Frm_TestResult::onBookingCode()
{
    // Enter in the record box reloads the booking already chosen, pending or loaded; with neither,
    // it points the operator at the lists.
    if (m_pendingBooking == 0 && m_visit.bookingId == 0) {
        ShowMessage(QStringLiteral("press F1 or F2 to Select from booking List"),
                    MessageIcon::Information);
        return;
    }
    OpenVisit(m_pendingBooking ? m_pendingBooking : m_visit.bookingId);
}

void Frm_TestResult::onCareOf()
{
    // The care-of code is stored upper-cased. When none is found for the day, the Reg No. box
    // shows 0 and nothing opens.
    const QString careOf = m_careOf->text().trimmed().toUpper();
    m_careOf->setText(careOf);
    if (careOf.isEmpty())
        return;
    try {
        const std::optional<qint64> regNo = RegNoOfCareOf(m_db, careOf, m_dated->date());
        m_regNo->setText(QString::number(regNo.value_or(0)));
        if (regNo)
            OpenRegNo(*regNo, m_dated->date());
    } catch (const DbError& e) {
        ShowMessage(e.description(), MessageIcon::Critical);
    }
}

bool Frm_TestResult::fieldKey(QObject* field, QKeyEvent* key)
{
    const bool inListField = field == m_regNo || field == m_patient;
    // Apostrophes are swallowed in every watched field.
    if (key->key() == Qt::Key_Apostrophe)
        return true;
    // Keys with modifiers go through to the field unhandled.
    if (!PlainKey(key))
        return false;
    switch (key->key()) {
    case Qt::Key_F1:
        // F1 and F2 open lists only from the Reg No. or Patient box, but are swallowed in the
        // other fields too.
        if (inListField)
            openList(VisitLists::Incomplete(m_db, m_dated->date()), EntryMode::Add);
        return true;
    case Qt::Key_F2:
        if (inListField)
            openList(VisitLists::Completed(m_db, m_dated->date()), EntryMode::Edit);
        return true;
    case Qt::Key_F3: {
        auto* box = qobject_cast<QLineEdit*>(field);
        if (!box || box->text().trimmed().isEmpty())
            return true;
        const QDate today = QDate::currentDate();
        // The period dialog starts at the last seven days; the search uses the range it sets in
        // DateRangeFrom and DateRangeTo.
        if (!ui::AskPeriod(this, today.addDays(-7), today))
            return true;
        openList(
            VisitLists::ByField(m_db, box->objectName(), box->text(), DateRangeFrom, DateRangeTo),
            EntryMode::Add);
        return true;
    }
    case Qt::Key_F4:
        openList(VisitLists::DueToday(m_db, QDate::currentDate()), EntryMode::Add);
        return true;
    case Qt::Key_F5:
        // Function keys only click hook buttons that applyHooks made visible.
        if (auto* b = m_hookButtons.value(QStringLiteral("Cmd_Sms")); b && b->isVisible())
            b->click();
        return true;
    case Qt::Key_F10:
        if (auto* b = m_hookButtons.value(QStringLiteral("Cmd_CellCounter")); b && b->isVisible())
            b->click();
        return true;
    case Qt::Key_F11:
        if (auto* b = m_hookButtons.value(QStringLiteral("Cmd_Histogram")); b && b->isVisible())
            b->click();
        return true;
    case Qt::Key_F12:
        if (hooks.bookingForm)
            hooks.bookingForm(m_regNo->text().trimmed().isEmpty() ? 0 : m_visit.bookingId);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (field == m_regNo) {
            onRegNo();
            return true;
        }
        if (field == m_bookingCode) {
            onBookingCode();
            return true;
        }
        if (field == m_careOf) {
            onCareOf();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool Frm_TestResult::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return MaintenanceScreen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The grid editor handles its keys only in the result column; other columns keep their normal
    // editing.
    if (watched == m_grid->editor()) {
        if (m_grid->gridCol() == m_cols.result)
            return resultKey(key);
        return false;
    }
    if (watched == m_remark) {
        // PageDown in the remark inserts a short note at the cursor.
        if (key->key() == Qt::Key_PageDown && PlainKey(key)) {
            pickRemark(true);
            return true;
        }
        return false;
    }
    return fieldKey(watched, key);
}

void Frm_TestResult::pickDiagnosis()
{
    if (!ui::OpenLookupList(m_db, ui::LookupOf(VisitLists::Diagnoses(m_diagnoseName->text())),
                            this) ||
        LookupSelection.IsEmpty())
        return;
    // The selection's column 0 is the code and column 1 the name; focus then goes to Save.
    m_diagnoseCode->setText(LookupSelection(0));
    m_diagnoseName->setText(LookupSelection(1));
    if (QPushButton* save = CommandButton(Command::Save))
        save->setFocus();
}

void Frm_TestResult::pickRemark(bool shortNotes)
{
    const ResultList list = shortNotes ? VisitLists::ShortNotes() : VisitLists::Remarks();
    if (!ui::OpenLookupList(m_db, ui::LookupOf(list), this) || LookupSelection.IsEmpty())
        return;
    const QString detail = LookupSelection(2);
    QTextCursor cursor = m_remark->textCursor();
    // Short notes go in at the cursor; remarks are appended at the end.
    if (!shortNotes)
        cursor.movePosition(QTextCursor::End);
    if (LooksLikeRtf(detail)) {
        QTextDocument note;
        RtfToDocument(detail, &note);
        cursor.insertFragment(QTextDocumentFragment(&note));
    } else {
        cursor.insertText(detail);
    }
}

bool Frm_TestResult::SaveRecord()
{
    if (m_visit.bookingId == 0)
        return false;
    // A value still in the editor is written into its cell first, so the save includes it.
    if (m_grid->editorVisible() && lineOfRow(m_grid->gridRow()) >= 0)
        m_grid->setCellText(m_grid->gridRow(), m_cols.result, m_grid->editor()->text());
    syncFromGrid();
    m_visit.dated = m_dated->date();
    // The next registration number of the day, offered once this one is
    // saved; read first, so that everything after the commit only shows.
    const bool nextVisit =
        PatientResults::FindVisit(m_db, m_visit.regNo + 1, m_visit.dated).has_value();
    bool nothingToWrite = false;
    const SaveResult r =
        PatientResults::Save(m_db, CurrentPrompter(), m_session, m_visit, &nothingToWrite);
    if (!r.saved && !nothingToWrite) {
        // A failed save focuses the widget whose object name matches the problem's field, such as
        // "RegNo".
        if (r.problem && !r.problem->field.isEmpty())
            if (QWidget* w = findChild<QWidget*>(r.problem->field))
                w->setFocus();
        return false;
    }
    // Nothing typed: the print step still runs, and says "Report Not Ready
    // to Print " for a visit without results, or prints a completed one.
    // The reading is stored with the visit: its row is taken now, and only
    // now (the cell database is a file of its own, outside the save).
    if (r.saved && m_markCellRow) {
        // exchange clears the mark before running it, so it runs at most once even if it throws.
        const std::function<void()> mark = std::exchange(m_markCellRow, {});
        try {
            mark();
        } catch (const DbError& e) {
            ShowMessage(e.description(), MessageIcon::Critical);
        }
    }
    const qint64 booking = m_visit.bookingId;
    const QList<qint64> saved = m_visit.savedTests;
    const qint64 regNo = m_visit.regNo;
    const QDate dated = m_visit.dated;
    // A visit that was not printed (no template, a failure) stays on the
    // screen; the next one is offered once it printed.
    if (nothingToWrite && !hooks.printSaved)
        return false;
    // A failed print keeps the visit on screen. The answer is true when something was saved, false
    // when there was nothing to write.
    if (hooks.printSaved && !hooks.printSaved(booking, saved))
        return !nothingToWrite;
    Refresh();
    m_dated->setDate(dated);
    // Saving Reg No. 41 while visit 42 exists leaves 42 typed in the box, ready for Enter.
    if (nextVisit)
        m_regNo->setText(QString::number(regNo + 1));
    return true;
}

bool Frm_TestResult::DeleteRecord()
{
    if (m_visit.bookingId == 0) {
        ShowMessage(QStringLiteral("Please fill Booking SNo/BookingCode"));
        m_regNo->setFocus();
        return false;
    }
    // Deleting asks first; the screen is cleared only when the delete went through.
    if (!Ask(QString(), QStringLiteral("Delete")))
        return false;
    const SaveResult r = PatientResults::Delete(m_db, CurrentPrompter(), m_visit.bookingId);
    if (r.saved)
        Refresh();
    return r.saved;
}

void Frm_TestResult::RefreshScreen()
{
    // The date survives the clear; an invalid date falls back to today.
    const QDate dated = m_dated->date();
    m_visit = VisitResults{};
    m_analyserValues.clear();
    m_markCellRow = {};
    m_pendingBooking = 0;
    for (QLineEdit* box :
         {m_careOf, m_regNo, m_bookingCode, m_patient, m_doctor, m_diagnoseCode, m_diagnoseName})
        box->clear();
    m_remark->clear();
    m_remark->document()->setModified(false);
    m_groups.clear();
    m_group = -1;
    if (m_groupList) {
        const QSignalBlocker block(m_groupList);
        m_groupList->clear();
    }
    m_centre->setText(QStringLiteral("."));
    m_dated->setDate(dated.isValid() ? dated : QDate::currentDate());
    m_grid->clearRows(false);
    // Two rows: the header, and one entry row with no line, both mapped to -1.
    m_grid->setRows(2);
    m_rowLine.assign(2, -1);
    m_grid->setGridCell(1, m_cols.result);
    if (m_session.Settings.On(QStringLiteral("CAREOF ACTIVE")))
        m_careOf->setFocus();
    else
        m_regNo->setFocus();
}

} // namespace zemlo::results
