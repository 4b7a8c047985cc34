// The look-up lists: the typed search, find, sort, filters, marks,
// multi-select with its IN-list binding, the record list and the pick list.
#include "DateBox.h"
#include "FieldLookups.h"
#include "Frm_Browse.h"
#include "Frm_Date.h"
#include "Frm_HBrowse.h"
#include "Frm_Help.h"
#include "ListingPrint.h"
#include "LookupColumns.h"
#include "LookupListModel.h"
#include "LookupSelection.h"
#include "LookupTable.h"
#include "Period.h"
#include "ScreenHarness.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace zemlo;
using namespace zemlo::test;
using namespace zemlo::ui;

namespace {

// The cases fix the width table. Sizes up to 16 give 800, 17 to 30 give 1200, and 31 up to 255
// give 2500, while a memo gives 3500. With a first length of 10, size 100 answers the third
// argument, 777, and size 256 with a first length of 80 gives 1000.
TEST(LookupSizes, ColumnWidthsAndRowHeightsFollowTheRules)
{
    const struct
    {
        FieldSize size;
        int firstLength;
        int width;
    } widths[] = {
        {{8, false}, 30, 800},    {{16, false}, 3, 800},   {{17, false}, 3, 1200},
        {{30, false}, 3, 1200},   {{31, false}, 3, 2500},  {{50, false}, 3, 2500},
        {{255, false}, 11, 2500}, {{100, false}, 10, 777}, {{0, true}, 0, 3500},
        {{256, false}, 80, 1000},
    };
    for (const auto& w : widths)
        EXPECT_EQ(LookupColumnWidth(w.size, w.firstLength, 777), w.width)
            << w.size.size << " memo " << w.size.memo;

    // Characters x 100 / width, halves to even; hidden columns do not count.
    EXPECT_EQ(LookupRowHeight({25, 0}, {1000, 800}), 600);  // 2.5 -> 2
    // Each line is 300 twips, and a count that rounds to 0 still gives one line of 300. In the
    // last case the 5-twip column is not counted, so only 10 characters in 800 twips count: 1.25
    // lines round to 1, giving 300.
    EXPECT_EQ(LookupRowHeight({35, 0}, {1000, 800}), 1200); // 3.5 -> 4
    EXPECT_EQ(LookupRowHeight({3, 0}, {1000, 800}), 300);   // 0.3 -> 0
    EXPECT_EQ(LookupRowHeight({900, 10}, {5, 800}), 300);
}

// Twelve doctors, listed by id.
class LookupList : public ScreenTest
{
protected:
    // Ids 1 to 12 join on 1 to 12 March 2013, with fee 100.5 times (id - 1). Id 9 therefore has
    // 804 and id 12 has 1105.5, the values checked below. The empty listing printer is what the
    // print test expects to be reported as not installed.
    void SetUp() override
    {
        ScreenTest::SetUp();
        EnsureTable(QStringLiteral("Tst_Doctor"),
                    QStringLiteral("DoctorID INTEGER, Doctor TEXT, Joined TIMESTAMP, "
                                   "Fee DOUBLE PRECISION"));
        const char* names[] = {"Amit",  "Bala", "Chetan",  "GUPTA", "Dev",  "Ganesh",
                               "Farid", "Hari", "Gurdeep", "Indu",  "Jaya", "Kiran"};
        for (int i = 0; i < 12; ++i)
            db().Execute(QStringLiteral("INSERT INTO Tst_Doctor VALUES (?, ?, ?, ?)"),
                         {i + 1, QLatin1String(names[i]), QDate(2013, 3, i + 1), 100.5 * i});
        InstallListingPrinter({});
    }
    // Column 1 (Doctor) is the default column. The field sizes give Doctor 40, which maps to a
    // 2500-twip column, and every other field 8, which maps to 800.
    LookupRequest request(bool multi = false)
    {
        LookupRequest r;
        r.sql = QStringLiteral("SELECT DoctorID, Doctor, Joined, Fee FROM Tst_Doctor "
                               "ORDER BY DoctorID");
        r.defaultColumn = 1;
        r.multiSelect = multi;
        r.fieldSizes = [](const QString&, const QString& field, FieldKind) {
            return field.compare(QLatin1String("Doctor"), Qt::CaseInsensitive) == 0
                       ? FieldSize{40, false}
                       : FieldSize{8, false};
        };
        return r;
    }
    // The list opened without a modal loop, for tests that look inside it.
    void open(Frm_Browse& list, const LookupRequest& r)
    {
        ASSERT_TRUE(list.open(db(), r));
        Show(&list);
    }
    static QStringList column(const LookupListModel* model, int col)
    {
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->text(r, col);
        return texts;
    }
    // Clicks the centre of the cell on the viewport, which is what marks or unmarks a row in a
    // multi-select list.
    static void click(LookupTable* table, int row, int col)
    {
        const QRect cell = table->visualRect(table->model()->index(row, col));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

// Matches rise to the top and keep their list order. Typing "GU" gives GUPTA (id 4) then Gurdeep
// (id 9), both highlighted, and the current row becomes 0. Backspace widens the search to "G": the
// earlier matches stay in front, Ganesh is added after them, and the unmatched rows follow in id
// order from Amit.
TEST_P(LookupList, TypingBringsMatchesUpInListOrderAndBackspaceWidens)
{
    Frm_Browse list;
    open(list, request());
    LookupTable* table = list.table();
    EXPECT_EQ(table->currentColumnIndex(), 1);
    EXPECT_EQ(list.status()->text(), "Record 1 of 12");
    // The Find In caption names the default column's heading in capitals.
    EXPECT_EQ(Control(&list, "Cmd_FindIn")->property("text").toString(), "&Find In DOCTOR");

    Type(table, QStringLiteral("GU"));
    const LookupListModel* model = list.model();
    EXPECT_EQ(column(model, 1).mid(0, 2), (QStringList{"GUPTA", "Gurdeep"}));
    EXPECT_TRUE(model->isHighlighted(0));
    EXPECT_TRUE(model->isHighlighted(1));
    EXPECT_FALSE(model->isHighlighted(2));
    EXPECT_EQ(table->currentRowIndex(), 0);
    EXPECT_EQ(list.entry()->text(), "GU");

    Key(table, Qt::Key_Backspace);
    EXPECT_EQ(table->searchText(), "G");
    EXPECT_EQ(column(model, 1).mid(0, 4), (QStringList{"GUPTA", "Gurdeep", "Ganesh", "Amit"}));
    EXPECT_TRUE(model->isHighlighted(2));
    EXPECT_FALSE(model->isHighlighted(3));
    Type(table, QStringLiteral("%")); // not a search character
    EXPECT_EQ(table->searchText(), "G");
}

// WhenModal runs its lambda once the modal list opens. Enter returns every column of the chosen
// row: the date as dd/MMM/yyyy and the fee 100.5 × 8 = 804. When only SQL is passed, the caption
// is "SEARCH ENGINE". Esc returns false and empties the selection.
TEST_P(LookupList, EnterChoosesTheRowAndEscChoosesNothing)
{
    WhenModal<Frm_Browse>([](Frm_Browse* list) {
        EXPECT_EQ(list->windowTitle(), "Doctors");
        Type(list->table(), QStringLiteral("gur"));
        Key(list->table(), Qt::Key_Return);
    });
    LookupRequest r = request();
    r.caption = QStringLiteral("Doctors");
    EXPECT_TRUE(OpenLookupList(db(), r));
    EXPECT_EQ(LookupSelection.Texts(), (QStringList{"9", "Gurdeep", "09/Mar/2013", "804"}));

    WhenModal<Frm_Browse>([](Frm_Browse* list) {
        EXPECT_EQ(list->windowTitle(), "SEARCH ENGINE");
        Key(list->table(), Qt::Key_Escape);
    });
    EXPECT_FALSE(OpenLookupList(db(), request().sql));
    EXPECT_TRUE(LookupSelection.IsEmpty());

    // A query without rows opens nothing.
    EXPECT_FALSE(OpenLookupList(db(), QStringLiteral("SELECT * FROM Tst_Doctor WHERE 1 = 0")));
}

// The list is 6500 twips tall, shown as 6500 / 15 pixels. Clicks on rows 3, 8 and 11 mark ids 4, 9
// and 12, and the second click on row 5 unmarks it. Each column comes back joined: numbers with
// ",", texts with "','" and dates with "#,#". The caller's SQL supplies the outer quotes or
// hashes.
TEST_P(LookupList, MarkedRowsComeBackJoinedAndBindAsAnInList)
{
    WhenModal<Frm_Browse>([](Frm_Browse* list) {
        EXPECT_EQ(list->height(), 6500 / 15);
        LookupTable* table = list->table();
        EXPECT_TRUE(table->isColumnHidden(4)) << "the mark column is hidden";
        for (int row : {3, 8, 5, 11})
            click(table, row, 1);
        click(table, 5, 1); // unmarked again
        const LookupListModel* model = list->model();
        EXPECT_EQ(model->data(model->index(3, 4)).toString(), "Yes");
        EXPECT_EQ(model->data(model->index(5, 4)).toString(), "");
        static_cast<QPushButton*>(Control(list, "Cmd_Ok"))->click();
    });
    EXPECT_TRUE(OpenLookupList(db(), request(true)));
    EXPECT_EQ(LookupSelection(0), "4,9,12");
    EXPECT_EQ(LookupSelection(1), "GUPTA','Gurdeep','Kiran");
    EXPECT_EQ(LookupSelection(2), "04/Mar/2013#,#09/Mar/2013#,#12/Mar/2013");

    // InList gives one placeholder per marked row and the matching values, so the selection can be
    // bound to a query instead of spliced into it.
    const InListParams in = LookupSelection.InList(0);
    EXPECT_EQ(in.placeholders, "?, ?, ?");
    EXPECT_EQ(Rows(QStringLiteral("SELECT Doctor FROM Tst_Doctor WHERE DoctorID IN (") +
                       in.placeholders + QStringLiteral(") ORDER BY DoctorID"),
                   in.params),
              (Table{{"GUPTA"}, {"Gurdeep"}, {"Kiran"}}));
    const InListParams names = LookupSelection.InList(1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DoctorID FROM Tst_Doctor WHERE Doctor IN (") +
                       names.placeholders + QStringLiteral(")"),
                   names.params)
                  .size(),
              3u);

    // A filter that hides marked rows does not unmark them: "Ok" joins
    // every marked row, shown or not.
    WhenModal<Frm_Browse>([](Frm_Browse* list) {
        for (int row : {3, 8, 11})
            click(list->table(), row, 1);
        list->table()->goTo(8, 1);
        list->filter(); // Gurdeep alone is shown
        EXPECT_EQ(list->model()->rowCount(), 1);
        static_cast<QPushButton*>(Control(list, "Cmd_Ok"))->click();
    });
    EXPECT_TRUE(OpenLookupList(db(), request(true)));
    EXPECT_EQ(LookupSelection(0), "4,9,12");

    // Enter marks the current row and acts as "Ok".
    WhenModal<Frm_Browse>([](Frm_Browse* list) {
        list->table()->goTo(1, 1);
        Key(list->table(), Qt::Key_Return);
    });
    EXPECT_TRUE(OpenLookupList(db(), request(true)));
    EXPECT_EQ(LookupSelection(0), "2");
    EXPECT_EQ(LookupSelection.InList(0).params.size(), 1);
}

// Width 0 for column 0 hides the key column. Widths are kept in whole pixels of 15 twips: 2500
// becomes 166 px, shown as 2490, and 800 becomes 53 px, shown as 795. The new name has 53
// characters, and 53 × 100 / 2500 = 2.12, which rounds to 2 lines of 300 twips. That is 40 pixels
// against 20 pixels for a one-line row.
TEST_P(LookupList, CallerWidthsHideKeyColumnsAndRowsGrowForLongTexts)
{
    db().Execute(QStringLiteral("UPDATE Tst_Doctor SET Doctor = ? WHERE DoctorID = 2"),
                 {QStringLiteral("Bala Subramaniam Venkataraman Iyer of Chennai Central")});
    LookupRequest r = request();
    r.columnWidths = {{0, 5}};
    Frm_Browse list;
    open(list, r);
    const QList<int> widths = list.table()->columnWidthsTwips();
    EXPECT_EQ(widths, (QList<int>{0, 2490, 795, 795}));
    EXPECT_TRUE(list.table()->isColumnHidden(0));
    // 53 characters in 2500 twips: 2.12 lines, so two lines of 300 twips.
    EXPECT_EQ(list.table()->rowHeight(1), 40);
    EXPECT_EQ(list.table()->rowHeight(0), 20);
    // The window holds the columns, 500 twips and the command panel.
    EXPECT_GE(list.width(), (2500 + 800 + 800 + 500) / 15);

    Frm_Browse single;
    LookupRequest one = request();
    one.sql = QStringLiteral("SELECT Doctor FROM Tst_Doctor");
    ASSERT_TRUE(single.open(db(), one));
    EXPECT_EQ(single.table()->columnWidthsTwips(), QList<int>{3990});
}

// With more rows than it shows, the window still holds every column
// beside the grid's frame and its scroll bar: nothing cut, nothing to
// scroll sideways.
TEST_P(LookupList, TheWindowHoldsEveryColumnAndTheScrollBar)
{
    for (int i = 13; i <= 60; ++i)
        db().Execute(QStringLiteral("INSERT INTO Tst_Doctor VALUES (?, ?, ?, ?)"),
                     {i, QStringLiteral("Doctor %1").arg(i), QDate(2013, 4, 1), 10.0 * i});
    Frm_Browse list;
    open(list, request());
    // Lets pending layout run, so the scroll bar's visibility and the viewport width are final
    // before they are checked.
    QApplication::processEvents();
    LookupTable* table = list.table();
    ASSERT_TRUE(table->verticalScrollBar()->isVisible());
    int columns = 0;
    for (int c = 0; c < list.model()->dataColumns(); ++c)
        columns += table->columnWidth(c);
    EXPECT_GE(table->viewport()->width(), columns);
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
}

// The find text is searched for anywhere in the current column. "AR" finds Farid and Hari, which
// move to the top in bold, and Amit leads the rest. "AN" then brings Chetan, Ganesh and Kiran to
// the top in bold, and Farid, found before, follows without bold.
TEST_P(LookupList, FindSortFilterRemoveAndRefresh)
{
    Frm_Browse list;
    open(list, request());
    LookupListModel* model = list.model();
    Type(list.entry(), QStringLiteral("ar"));
    EXPECT_EQ(list.entry()->text(), "AR") << "the find text is typed in capitals";
    Key(list.entry(), Qt::Key_Return);
    EXPECT_EQ(column(model, 1).mid(0, 3), (QStringList{"Farid", "Hari", "Amit"}));
    EXPECT_TRUE(model->isBold(1));
    EXPECT_FALSE(model->isBold(2));
    // The same column again: the earlier marks go first.
    list.entry()->setText(QStringLiteral("AN"));
    list.findIn();
    EXPECT_EQ(column(model, 1).mid(0, 4), (QStringList{"Chetan", "Ganesh", "Kiran", "Farid"}));
    EXPECT_TRUE(model->isBold(2));
    EXPECT_FALSE(model->isBold(3));

    list.table()->goTo(0, 3);
    list.sortDescending();
    EXPECT_EQ(column(model, 3).first(), "1105.5") << "numbers sort as numbers";
    list.table()->goTo(0, 1);
    // Sorting is case-insensitive, so in name order row 5 is Ganesh rather than GUPTA. The marks
    // set next on rows 1 and 5 are therefore Bala and Ganesh.
    list.sortAscending();
    EXPECT_EQ(column(model, 1).mid(0, 3), (QStringList{"Amit", "Bala", "Chetan"}));

    // Marked cells (Ctrl+Space) are what the filter keeps.
    list.table()->goTo(1, 1);
    Key(list.table(), Qt::Key_Space, Qt::ControlModifier);
    list.table()->goTo(5, 1);
    Key(list.table(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(model->isCellMarked(5, 1));
    list.filter();
    EXPECT_EQ(column(model, 1), (QStringList{"Bala", "Ganesh"}));
    list.removeFilter();
    EXPECT_EQ(model->rowCount(), 12);
    // Without marks the current cell is kept.
    list.table()->goTo(2, 0);
    list.filter();
    EXPECT_EQ(column(model, 0), QStringList{"3"});
    list.removeFilter();

    // Refresh drops every bold and highlight and puts the current column back to 0.
    list.refresh();
    for (int r = 0; r < model->rowCount(); ++r)
        EXPECT_FALSE(model->isBold(r) || model->isHighlighted(r));
    EXPECT_EQ(list.table()->currentColumnIndex(), 0);
}

// Row 4 in id order is Dev, joined on 5 March, and the period dialog opens with that date at both
// ends. Moving the end to 7 March keeps ids 5 to 7: Dev, Ganesh and Farid.
TEST_P(LookupList, AFilterOnADateAsksForThePeriod)
{
    Frm_Browse list;
    open(list, request());
    list.table()->goTo(4, 2); // 05/Mar/2013
    WhenModal<Frm_Date>([](Frm_Date* dialog) {
        EXPECT_EQ(dialog->fromBox()->date(), QDate(2013, 3, 5));
        EXPECT_EQ(dialog->toBox()->date(), QDate(2013, 3, 5));
        dialog->toBox()->setDate(QDate(2013, 3, 7));
        dialog->ok();
    });
    list.filter();
    EXPECT_EQ(column(list.model(), 1), (QStringList{"Dev", "Ganesh", "Farid"}));

    // A cancelled period filters nothing.
    list.removeFilter();
    list.table()->goTo(0, 2);
    WhenModal<Frm_Date>([](Frm_Date* dialog) { dialog->cancel(); });
    list.filter();
    EXPECT_EQ(list.model()->rowCount(), 12);
}

// Without the text report engine's printer the list says so and stays
// open. (The listing through the real printer and preview is tested with
// the engine, in the reporting tests.)
TEST_P(LookupList, PrintWithoutTheTextEngineSaysSoAndStaysOpen)
{
    Frm_Browse list;
    open(list, request());
    list.print();
    EXPECT_EQ(prompter().texts(),
              QStringList{"Printing of lists is not available: the text report engine is not "
                          "installed."});
    EXPECT_TRUE(list.isVisible());
}

// The caller's spec gives the headings and widths. 900 twips is exactly 60 px, and 2000 is kept as
// 133 px, shown as 1995. OK answers the first column of the current row: row 3 gives "4". Typing
// "k" reaches Kiran, and Enter answers "12" with both columns in the selection. Cancel answers no
// value.
TEST_P(LookupList, RecordListAnswersTheFirstColumnUnderTheCallersHeadings)
{
    const QString sql = QStringLiteral("SELECT DoctorID, Doctor FROM Tst_Doctor ORDER BY DoctorID");
    WhenModal<Frm_HBrowse>([](Frm_HBrowse* list) {
        EXPECT_EQ(list->model()->headings(), (QStringList{"Code", "Name"}));
        EXPECT_EQ(list->table()->columnWidthsTwips(), (QList<int>{900, 1995}));
        list->table()->goTo(3, 1);
        static_cast<QPushButton*>(Control(list, "Cmd_OK"))->click();
    });
    EXPECT_EQ(ShowRecordList(db(), sql, {}, QStringLiteral("Code|900,Name|2000")), "4");

    WhenModal<Frm_HBrowse>([](Frm_HBrowse* list) {
        list->table()->goTo(0, 1);
        Type(list->table(), QStringLiteral("k"));
        Key(list->table(), Qt::Key_Enter);
    });
    EXPECT_EQ(ShowRecordList(db(), sql, {}, QStringLiteral("Code|900,Name|2000")), "12");
    EXPECT_EQ(LookupSelection.Texts(), (QStringList{"12", "Kiran"}));

    WhenModal<Frm_HBrowse>(
        [](Frm_HBrowse* list) { static_cast<QPushButton*>(Control(list, "Cmd_Cancel"))->click(); });
    EXPECT_FALSE(ShowRecordList(db(), sql, {}, QStringLiteral("Code|900,Name|2000")).has_value());
}

// The headings are the query's column names, and typed text appears in capitals in the search box.
// After "gu", Gurdeep is the second row, so one Down reaches it before Return.
TEST_P(LookupList, PickListSearchesAndChooses)
{
    const QString sql = QStringLiteral("SELECT Doctor, DoctorID FROM Tst_Doctor ORDER BY DoctorID");
    WhenModal<Frm_Help>([](Frm_Help* list) {
        EXPECT_TRUE(list->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(list->model()->headings(), (QStringList{"Doctor", "DoctorID"}));
        Type(list->table(), QStringLiteral("gu"));
        EXPECT_EQ(list->searchBox()->text(), "GU");
        EXPECT_EQ(list->model()->text(1, 0), "Gurdeep");
        Key(list->table(), Qt::Key_Down);
        Key(list->table(), Qt::Key_Return);
    });
    EXPECT_TRUE(OpenHelpList(db(), sql));
    EXPECT_EQ(LookupSelection.Texts(), (QStringList{"Gurdeep", "9"}));

    WhenModal<Frm_Help>([](Frm_Help* list) { Key(list->table(), Qt::Key_Escape); });
    EXPECT_FALSE(OpenHelpList(db(), sql));
    EXPECT_TRUE(LookupSelection.IsEmpty());
    EXPECT_FALSE(OpenHelpList(db(), QStringLiteral("SELECT Doctor FROM Tst_Doctor WHERE 1 = 0")));
}

ZEMLO_SCREEN_TEST(LookupList);

} // namespace
