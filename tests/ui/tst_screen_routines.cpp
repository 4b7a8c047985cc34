// Key filters, tab orders, emptying a form, painting, combos and lists.
#include "ColourScheme.h"
#include "EditableGrid.h"
#include "KeyFilters.h"
#include "ListFilling.h"
#include "Prompter.h"
#include "ScreenHarness.h"
#include "ScreenRoutines.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace zemlo;
using namespace zemlo::test;
using namespace zemlo::ui;

namespace {

// Builds controls on one plain screen. add creates each widget as a child of m_screen, names it
// and appends it to the layout, so layout order is the order of the add calls.
class Routines : public testing::Test
{
protected:
    template <typename T> T* add(const char* name)
    {
        auto* w = new T(&m_screen);
        w->setObjectName(QLatin1String(name));
        m_layout->addWidget(w);
        return w;
    }

    ScriptedPrompter m_prompter;
    ScopedPrompter m_installed{m_prompter};
    QWidget m_screen;
    // Declared after m_screen, so the screen exists when this initializer gives it a layout.
    QVBoxLayout* m_layout = new QVBoxLayout(&m_screen);
};

TEST_F(Routines, KeyFiltersDropRefusedCharactersWithTheirMessage)
{
    auto* age = add<QLineEdit>("Txt_Age");
    auto* rate = add<QLineEdit>("Txt_Rate");
    auto* name = add<QLineEdit>("Txt_Name");
    auto* code = add<QLineEdit>("Txt_Code");
    auto* free = add<QLineEdit>("Txt_Free");
    // The spec is a comma-separated list of Name/KIND pairs. A space after a comma is allowed, and
    // names match without regard to case: "txt_age" reaches Txt_Age.
    InstallKeyFilters(&m_screen, QStringLiteral("txt_age/NUMWITHOUTDOT, Txt_Rate/VALIDNUM,"
                                                "Txt_Name/VALIDALPHA,Txt_Code/VALIDALPHANUM"));
    // The apostrophe block is installed on its own; the name box gets it on top of its
    // letters-only filter.
    InstallApostropheBlock({name, free});
    Show(&m_screen);

    // Worked cases: NUMWITHOUTDOT drops the letter and dot of "4a2.5", giving "425". VALIDNUM
    // keeps the dot but drops "x". The name box keeps letters and spaces and loses the dot,
    // apostrophe and digit. VALIDALPHANUM drops only the hyphen.
    const struct
    {
        QLineEdit* box;
        const char* typed;
        const char* kept;
    } cases[] = {
        {age, "4a2.5", "425"},       {rate, "12.5x", "12.5"}, {name, "Dr. O'Neil 2", "Dr ONeil "},
        {code, "AB-12 x", "AB12 x"}, {free, "it's", "its"},
    };
    for (const auto& c : cases) {
        Type(c.box, QLatin1String(c.typed));
        EXPECT_EQ(c.box->text(), QLatin1String(c.kept)) << c.typed;
    }
    // Backspace and the like always pass.
    Key(age, Qt::Key_Backspace);
    EXPECT_EQ(age->text(), "42");
    // Each refused character posts a status naming the allowed characters, one wording for each
    // filter kind.
    EXPECT_TRUE(m_prompter.statusTexts().contains("Please fill only   0123456789"));
    EXPECT_TRUE(m_prompter.statusTexts().contains("Please fill only   0123456789."));
    EXPECT_TRUE(m_prompter.statusTexts().contains(
        "Please fill only   ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    EXPECT_TRUE(m_prompter.statusTexts().contains(
        "Please fill only   ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz123456789.0"));
    // An accepted character sets the status back to "Ready to use   ".
    Type(code, QStringLiteral("Z"));
    EXPECT_EQ(m_prompter.lastStatus(), "Ready to use   ");
}

// AutoCapitalize(text, caret, typed) gives what to insert. A letter at the start, or after a
// space, dot, hyphen or open bracket, becomes a capital. A letter inside a word and a digit stay
// as typed; for example "u" at caret 5 of "ram kumar" follows "k" and stays small.
TEST_F(Routines, AutoCapitalizeStartsWordsWithCapitals)
{
    const struct
    {
        const char* text;
        int caret;
        const char* typed;
        const char* result;
    } cases[] = {
        {"", 0, "r", "R"},    {"ram", 0, "s", "S"},       {"ram ", 4, "k", "K"},
        {"dr.", 3, "k", "K"}, {"ram-", 4, "l", "L"},      {"(", 1, "x", "X"},
        {"ram", 3, "a", "a"}, {"ram kumar", 5, "u", "u"}, {"ram ", 4, "1", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoCapitalize(QLatin1String(c.text), c.caret, QLatin1String(c.typed)),
                  QLatin1String(c.result))
            << c.text << "|" << c.typed;

    auto* box = add<QLineEdit>("Txt_Name");
    InstallAutoCapitalize({box});
    Show(&m_screen);
    // Typed one key at a time, "j" after "(" becomes "J", and each word start is capitalized.
    Type(box, QStringLiteral("ram kumar (jr.)"));
    EXPECT_EQ(box->text(), "Ram Kumar (Jr.)");
}

TEST_F(Routines, TabOrdersAndUnknownNames)
{
    auto* a = add<QLineEdit>("Txt_A");
    auto* b = add<QLineEdit>("Txt_B");
    auto* exit = add<QPushButton>("Cmd_Exit");
    auto* save = add<QPushButton>("Cmd_Save");
    auto* c = add<QComboBox>("Cbo_C");
    c->setEditable(true);
    auto* cancel = add<QPushButton>("Cmd_Cancel");
    // Non-button controls keep their layout order. The buttons follow as Save, Cancel, Exit, even
    // though Exit was added before Save.
    SetButtonTabOrder(&m_screen);
    EXPECT_EQ(TabControls(&m_screen), (QList<QWidget*>{a, b, c, save, cancel, exit}));

    // The named controls move to the front in the order listed, and the rest follow. An unknown
    // name is reported in an information message made of the name followed directly by "Not
    // found".
    SetTabOrder(&m_screen, QStringLiteral("Cbo_C, Txt_B,Nowhere"));
    EXPECT_EQ(TabControls(&m_screen).mid(0, 3), (QList<QWidget*>{c, b, a}));
    ASSERT_EQ(m_prompter.texts(), QStringList{"NowhereNot found"});
    EXPECT_EQ(m_prompter.messages()[0].icon, MessageIcon::Information);
}

// ClearForm empties text and edit text and removes any combo selection. It unchecks every check
// and radio button, makes read-only boxes editable again, and enables disabled buttons.
TEST_F(Routines, ClearFormEmptiesAndUnlocksEverything)
{
    auto* text = add<QLineEdit>("Txt_A");
    text->setText(QStringLiteral("x"));
    text->setReadOnly(true);
    auto* list = add<QComboBox>("Cbo_List");
    list->addItems({QStringLiteral("M"), QStringLiteral("F")});
    auto* drop = add<QComboBox>("Cbo_Drop");
    drop->setEditable(true);
    drop->setEditText(QStringLiteral("typed"));
    auto* check = add<QCheckBox>("Chk_A");
    check->setChecked(true);
    auto* r1 = add<QRadioButton>("Opt_1");
    auto* r2 = add<QRadioButton>("Opt_2");
    QButtonGroup group;
    group.addButton(r1);
    group.addButton(r2);
    r1->setChecked(true);
    auto* button = add<QPushButton>("Cmd_Save");
    button->setEnabled(false);

    ClearForm(&m_screen);
    EXPECT_EQ(text->text(), "");
    EXPECT_FALSE(text->isReadOnly());
    // A combo that cannot be edited loses its selection (index -1). The editable one gets empty
    // edit text.
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(drop->currentText(), "");
    EXPECT_FALSE(check->isChecked());
    // Qt refuses to uncheck the checked button of an exclusive group, so clearing both radios
    // takes exclusivity off for a moment; the next check shows it is on again.
    EXPECT_FALSE(r1->isChecked() || r2->isChecked());
    EXPECT_TRUE(group.exclusive());
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(Routines, PaintFormTitlesTheScreenInTheSchemeColours)
{
    SetCurrentColourScheme(QStringLiteral("yellow"));
    auto* grid = add<EditableGrid>("Grd_A");
    // Painting uses the scheme current at the time of the call. The scheme is reset right after,
    // so later tests start from the default while this screen keeps the yellow colours.
    PaintForm(&m_screen, QStringLiteral("Cr Settings"));
    SetCurrentColourScheme(QString());
    auto* title = m_screen.findChild<QLabel*>(QStringLiteral("Lbl_Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), " ...Cr Settings");
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->font().pointSize(), 11);
    // The title bar is inserted at index 0 of the screen's layout, above the controls added
    // earlier.
    EXPECT_EQ(m_layout->itemAt(0)->widget(), title) << "the title bar sits at the top";
    EXPECT_EQ(m_screen.palette().color(QPalette::Window), QColor(252, 235, 201));
    EXPECT_EQ(grid->horizontalHeader()->palette().color(QPalette::Button), QColor(192, 192, 255));
    // A scheme name with no entry gives an empty optional.
    EXPECT_FALSE(ColourSchemeByName(QStringLiteral("Purple")).has_value());
    // Painting again keeps one title bar.
    PaintForm(&m_screen, QStringLiteral("Again"));
    EXPECT_EQ(m_screen.findChildren<QLabel*>(QStringLiteral("Lbl_Title")).size(), 1);
}

// The sub-window is placed so its centre meets the centre of the MDI viewport. For a viewport of
// 880 by 660, the 300 by 200 sub-window goes to (290, 230).
TEST(CentreRoutine, CentresAChildWindowInTheWorkingArea)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(900, 700);
    auto* screen = new QWidget;
    QMdiSubWindow* sub = area->addSubWindow(screen);
    sub->resize(300, 200);
    Show(&main);
    CentreInMainWindow(screen);
    const QSize inner = area->viewport()->size();
    EXPECT_EQ(sub->pos(), QPoint(inner.width() / 2 - 150, inner.height() / 2 - 100));
}

TEST(CheckDateRoutine, RefusesWhatIsNoDateWithAStatusMessage)
{
    ScriptedPrompter p;
    ScopedPrompter installed(p);
    // CheckDate returns true for a real day-first date. For 31/02/2013 it returns false and puts
    // the input at the end of the status text.
    EXPECT_TRUE(CheckDate(QStringLiteral("05/03/2013")));
    EXPECT_FALSE(CheckDate(QStringLiteral("31/02/2013")));
    EXPECT_EQ(p.lastStatus(), "Check your date !!  Your input is  31/02/2013");
}

class Lists : public ScreenTest
{
};

// A parameterized test on a ScreenTest database. Rows 2 and 3 each carry a NULL, to show how empty
// values are handled.
TEST_P(Lists, CombosListsAndGridsFillFromQueries)
{
    EnsureTable(QStringLiteral("Tst_Centre"), QStringLiteral("CentreID INTEGER, Centre TEXT, "
                                                             "City TEXT"));
    db().Execute(QStringLiteral("INSERT INTO Tst_Centre VALUES (1, 'Main', 'Pune'), (2, NULL, "
                                "'Agra'), (3, 'North', NULL)"));
    const QString sql = QStringLiteral("SELECT CentreID, Centre, City FROM Tst_Centre ORDER BY "
                                       "CentreID");
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    // LIMIT 0 returns no rows, so the fill reports false and the old item stays.
    EXPECT_FALSE(FillComboFromQuery(db(), &combo, sql + QStringLiteral(" LIMIT 0")));
    EXPECT_EQ(combo.count(), 1) << "no rows leave the combo as it was";
    ASSERT_TRUE(FillComboFromQuery(
        db(), &combo, QStringLiteral("SELECT Centre FROM Tst_Centre ORDER BY CentreID")));
    // The fill replaced the old item. Only two of the three Centre values are non-NULL, so the
    // combo holds two entries.
    EXPECT_EQ(combo.count(), 2) << "Null values are left out";
    // The match ignores the spaces around the text and the letter case.
    EXPECT_TRUE(SelectComboText(&combo, QStringLiteral(" north ")));
    EXPECT_EQ(combo.currentText(), "North");
    EXPECT_FALSE(SelectComboText(&combo, QStringLiteral("East")));

    QComboBox byId;
    // With CentreID named as the key column, it is stored as item data while the text comes from
    // Centre; the third item's data is 3.
    FillListFromQuery(db(), &byId, sql, {}, QStringLiteral("CentreID"));
    EXPECT_EQ(byId.itemText(0), "Main");
    EXPECT_EQ(byId.itemData(2).toInt(), 3);

    QTreeWidget view;
    view.setColumnCount(2);
    // In a tree, each row's CentreID goes to the first column's UserRole data, and the visible
    // columns take Centre and City.
    FillListFromQuery(db(), &view, sql);
    ASSERT_EQ(view.topLevelItemCount(), 3);
    EXPECT_EQ(view.topLevelItem(0)->text(0), "Main");
    EXPECT_EQ(view.topLevelItem(0)->text(1), "Pune");
    EXPECT_EQ(view.topLevelItem(1)->data(0, Qt::UserRole).toInt(), 2);

    QListWidget box;
    FillListFromQuery(db(), &box, sql);
    // The test expects the second item's text to be "2", the CentreID of that row.
    EXPECT_EQ(box.item(1)->text(), "2");

    EditableGrid grid;
    // Grid columns are tied to query fields by name without regard to case ("city" finds City).
    // Four rows for three records, and row 2 holding record 2, mean the records start at row 1. A
    // NULL Centre shows as empty text.
    grid.setColumns(QStringLiteral("No,Town,Name"));
    grid.setColumnKey(0, QStringLiteral("CentreID"));
    grid.setColumnKey(1, QStringLiteral("city"));
    grid.setColumnKey(2, QStringLiteral("Centre"));
    FillListFromQuery(db(), &grid, sql);
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.rowTexts(2), (QStringList{"2", "Agra", ""}));
}

// Instantiates the parameterized Lists tests.
ZEMLO_SCREEN_TEST(Lists);

} // namespace
