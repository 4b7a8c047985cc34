// Form and grid saves and loads on every engine: values by control and
// field kind, the messages that stop a save, one unit of work per save,
// and Edit saves that change only what the screen owns, in the record as
// it was loaded.
#include "DateBox.h"
#include "EditableGrid.h"
#include "FormBinding.h"
#include "FormSave.h"
#include "ScreenHarness.h"
#include "ScreenRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace zemlo;
using namespace zemlo::test;
using namespace zemlo::ui;

namespace {

// A patient screen over Tst_Patient, and a visit grid over Tst_Item.
class FormScreen : public ScreenTest
{
protected:
    // Each control's object name is the field or control name that the save and load routines
    // match on. Dated is NOT NULL, so a row without a date is refused by the database itself,
    // which several tests rely on.
    void SetUp() override
    {
        ScreenTest::SetUp();
        EnsureTable(QStringLiteral("Tst_Patient"),
                    QStringLiteral("PatientID INTEGER, PatientName TEXT, Age DOUBLE PRECISION, "
                                   "Dated TIMESTAMP NOT NULL, Sex TEXT, IsOk INTEGER"));
        EnsureTable(QStringLiteral("Tst_Item"),
                    QStringLiteral("BookingID INTEGER, TestCode TEXT, Rate DOUBLE PRECISION, "
                                   "Dated TIMESTAMP NOT NULL"));
        m_screen.setObjectName(QStringLiteral("Frm_Patient"));
        // add() only parents a control to the screen, so the loop below puts every direct child
        // into this layout afterwards.
        auto* layout = new QVBoxLayout(&m_screen);
        m_name = add<QLineEdit>("PatientName");
        m_age = add<QLineEdit>("Age");
        m_dated = add<DateBox>("Dated");
        m_sex = add<QComboBox>("Sex");
        // The combo is editable so a sex text can be set as its edit text without being a listed
        // item.
        m_sex->setEditable(true);
        m_ok = add<QCheckBox>("IsOk");
        m_booking = add<QLineEdit>("Txt_BookingID");
        m_grid = add<EditableGrid>("Grd_Items");
        // The default mapping in saveItems reads Code, Rate and Date as grid columns 1, 2 and 3.
        // Column 0 (SNo) is never saved.
        m_grid->setColumns(QStringLiteral("SNo|600,Code|900,Rate|900,Date|1200"));
        // FindDirectChildrenOnly keeps the controls' own inner widgets out of the layout.
        for (QWidget* w : m_screen.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            layout->addWidget(w);
        Show(&m_screen);
    }
    template <typename T> T* add(const char* name)
    {
        auto* w = new T(&m_screen);
        w->setObjectName(QLatin1String(name));
        return w;
    }
    void fillGrid(const QList<QStringList>& rows)
    {
        // The grid gets two more rows than the data: row 0 is the header and the last row stays
        // empty. Two data rows therefore make four rows. Data go into rows 1 onward and columns 1
        // onward.
        m_grid->setRows(static_cast<int>(rows.size()) + 2);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                m_grid->setCellText(r + 1, c + 1, rows[r][c]);
    }
    Table patients()
    {
        // The fixed ORDER BY makes the Table comparisons independent of each engine's row order.
        return Rows(QStringLiteral("SELECT PatientID, PatientName, Age, Dated, Sex FROM "
                                   "Tst_Patient ORDER BY PatientID"));
    }
    Table items()
    {
        return Rows(QStringLiteral("SELECT BookingID, TestCode, Rate, Dated FROM Tst_Item "
                                   "ORDER BY BookingID, TestCode"));
    }
    bool savePatient(const char* mode, int id = 1)
    {
        // An Add takes PatientID from this placed value, since no control has that name. The key
        // map passed below names the row that an Edit must update.
        SaveValues().Place(QStringLiteral("PatientID"), id);
        return SaveFormToTable(db(), &m_screen, QLatin1String(mode), QStringLiteral("Tst_Patient"),
                               QStringLiteral("PatientID,PatientName,Age,Dated,Sex"),
                               {{QStringLiteral("PatientID"), id}});
    }
    bool saveItems(const char* mode, const QString& mapping = QString())
    {
        // The default mapping takes BookingID from the Txt_BookingID box and the other fields from
        // grid columns. The key map {BookingID: 7} names the visit whose rows an Edit replaces.
        return SaveGridToTable(
            db(), &m_screen, QLatin1String(mode), QStringLiteral("Tst_Item"),
            mapping.isEmpty() ? QStringLiteral("BookingID/Txt_BookingID,TestCode/1,Rate/2,Dated/3")
                              : mapping,
            m_grid, {{QStringLiteral("BookingID"), 7}});
    }

    QWidget m_screen;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_age = nullptr;
    DateBox* m_dated = nullptr;
    QComboBox* m_sex = nullptr;
    QCheckBox* m_ok = nullptr;
    QLineEdit* m_booking = nullptr;
    EditableGrid* m_grid = nullptr;
};

TEST_P(FormScreen, SavedApostropheBecomesBackQuoteAndEmptyNumberZeroShownEmpty)
{
    Type(m_name, QStringLiteral("O'Brien ' OR 1=1 --"));
    Type(m_dated, QStringLiteral("05032013"));
    m_sex->setEditText(QStringLiteral("Male"));
    ASSERT_TRUE(savePatient("Add"));
    // Age was left empty and is stored as 0. The typed 05032013 reads back as 05/Mar/2013. The
    // apostrophes become backquotes, the quote-and-comment text included.
    EXPECT_EQ(patients(), (Table{{"1", "O`Brien ` OR 1=1 --", "0", "05/Mar/2013", "Male"}}));
    // A successful save uses up the placed values, so the next save starts with none.
    EXPECT_TRUE(SaveValues().IsEmpty());

    ClearForm(&m_screen);
    // A cleared date box shows its empty mask, not an empty string.
    EXPECT_EQ(Text(&m_screen, "Dated"), DateBox::EmptyMask());
    ASSERT_TRUE(LoadFormFromQuery(
        db(), &m_screen, QStringLiteral("SELECT * FROM Tst_Patient WHERE PatientID = ?"), {1}));
    EXPECT_EQ(m_name->text(), "O`Brien ` OR 1=1 --");
    EXPECT_EQ(m_age->text(), "") << "a stored 0 of a number shows as an empty box";
    EXPECT_EQ(m_dated->date(), QDate(2013, 3, 5));
    EXPECT_EQ(m_sex->currentText(), "Male");
    // A load that finds its row shows no message.
    EXPECT_TRUE(prompter().messages().empty());
}

TEST_P(FormScreen, ANumberFieldRefusesTextAndNothingIsWritten)
{
    Type(m_name, QStringLiteral("Gupta"));
    Type(m_age, QStringLiteral("12a"));
    Type(m_dated, QStringLiteral("05032013"));
    // Sex is not in the field list. Even so, this placed value is cleared by the refused save, so
    // it cannot carry into the next save.
    SaveValues().Place(QStringLiteral("Sex"), QStringLiteral("left over"));
    EXPECT_FALSE(SaveFormToTable(db(), &m_screen, QStringLiteral("Add"),
                                 QStringLiteral("Tst_Patient"),
                                 QStringLiteral("PatientName,Age,Dated")));
    EXPECT_EQ(prompter().lastStatus(), "Fill number only !!   Your input is  12a");
    EXPECT_TRUE(patients().empty());
    EXPECT_TRUE(SaveValues().IsEmpty());
}

// An Edit writes the listed fields into the row it loaded and keeps what
// another screen stored there (IsOk); a failing or refused Edit leaves the
// row as it was.
TEST_P(FormScreen, EditUpdatesTheLoadedRowAndKeepsWhatItDoesNotOwn)
{
    Type(m_name, QStringLiteral("Gupta"));
    Type(m_age, QStringLiteral("41"));
    Type(m_dated, QStringLiteral("05032013"));
    ASSERT_TRUE(savePatient("Add"));
    // IsOk is outside the screen's field list. The Edit below must leave it at 1.
    db().Execute(QStringLiteral("UPDATE Tst_Patient SET IsOk = 1"));
    const Table stored{{"1", "Gupta R", "41.5", "05/Mar/2013", "", "1"}};
    auto patientsWithMark = [&] {
        return Rows(QStringLiteral("SELECT PatientID, PatientName, Age, Dated, Sex, IsOk FROM "
                                   "Tst_Patient ORDER BY PatientID"));
    };

    m_name->setText(QStringLiteral("Gupta R"));
    m_age->setText(QStringLiteral("41.5"));
    // Sex is stored empty because the combo's text was never set in this test.
    ASSERT_TRUE(savePatient("Edit"));
    EXPECT_EQ(patientsWithMark(), stored);

    // The database refuses the value (no date): nothing changes.
    m_name->setText(QStringLiteral("Lost"));
    // Without a date the NOT NULL column refuses the update. The DbError leaves savePatient, and
    // the row keeps its earlier values.
    m_dated->clear();
    EXPECT_THROW(savePatient("Edit"), DbError);
    EXPECT_EQ(patientsWithMark(), stored);
    EXPECT_TRUE(SaveValues().IsEmpty());

    // Any other mode writes nothing.
    m_dated->setDate(QDate(2013, 3, 6));
    // View is neither Add nor Edit, so the save returns false and writes nothing.
    EXPECT_FALSE(savePatient("View"));
    EXPECT_EQ(patientsWithMark(), stored);

    // Another workstation renumbered the record since it was loaded: the
    // Edit of record 1 neither re-creates it nor touches record 2.
    lab().testDatabase().openAnother()->Execute(
        QStringLiteral("UPDATE Tst_Patient SET PatientID = 2"));
    EXPECT_THROW(savePatient("Edit"), RecordChanged);
    EXPECT_EQ(patientsWithMark(), (Table{{"2", "Gupta R", "41.5", "05/Mar/2013", "", "1"}}));
    // An Edit without the loaded key is a fault of the calling screen.
    EXPECT_THROW(SaveFormToTable(db(), &m_screen, QStringLiteral("Edit"),
                                 QStringLiteral("Tst_Patient"), QStringLiteral("PatientName")),
                 DbError);
}

// With no field list an Edit writes the fields that have a control or a
// placed value, and only those.
TEST_P(FormScreen, EditWithoutAListWritesOnlyTheFieldsOnTheScreen)
{
    db().Execute(QStringLiteral("INSERT INTO Tst_Patient (PatientID, PatientName, Age, Dated, "
                                "Sex, IsOk) VALUES (5, 'Gupta', 41, ?, 'Male', 1)"),
                 {QDate(2013, 3, 5)});
    // The small screen has only PatientName. Dated, Sex and IsOk have neither a control nor a
    // placed value, so they keep 05/Mar/2013, Male and 1.
    QWidget small;
    auto* name = new QLineEdit(QStringLiteral("Gupta R"), &small);
    name->setObjectName(QStringLiteral("PatientName"));
    // Age comes from this placed value, not from a control.
    SaveValues().Place(QStringLiteral("Age"), 42);
    ASSERT_TRUE(SaveFormToTable(db(), &small, QStringLiteral("Edit"), QStringLiteral("Tst_Patient"),
                                QString(), {{QStringLiteral("PatientID"), 5}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PatientID, PatientName, Age, Dated, Sex, IsOk FROM "
                                  "Tst_Patient")),
              (Table{{"5", "Gupta R", "42", "05/Mar/2013", "Male", "1"}}));
}

// Every statement of a form Edit and of a grid Edit made to fail in turn:
// the stored rows stay exactly as they were each time.
TEST_P(FormScreen, AnEditFailingAtAnyStatementChangesNothing)
{
    Type(m_name, QStringLiteral("Gupta"));
    Type(m_dated, QStringLiteral("05032013"));
    ASSERT_TRUE(savePatient("Add"));
    m_booking->setText(QStringLiteral("7"));
    fillGrid({{"CBC", "150", "01/03/2013"}, {"ESR", "80", "01/03/2013"}});
    ASSERT_TRUE(saveItems("Add"));
    const Table patientsBefore = patients();
    const Table itemsBefore = items();

    m_name->setText(QStringLiteral("Gupta R"));
    // The form Edit is checked after each induced failure. It must report at least two statements.
    // After the loop the name reads Gupta R, so the Edit has finally gone through.
    const int formStatements = FailEachStatementInTurn(
        db(), [&] { return savePatient("Edit"); },
        [&](int n) { EXPECT_EQ(patients(), patientsBefore) << "statement " << n; });
    EXPECT_GE(formStatements, 2);
    EXPECT_EQ(patients()[0][1], "Gupta R");

    fillGrid(
        {{"LFT", "300", "02/03/2013"}, {"KFT", "350", "02/03/2013"}, {"TSH", "", "02/03/2013"}});
    const int gridStatements = FailEachStatementInTurn(
        db(), [&] { return saveItems("Edit"); },
        [&](int n) { EXPECT_EQ(items(), itemsBefore) << "statement " << n; });
    // The bound allows statements beyond the delete and the three inserts.
    EXPECT_GE(gridStatements, 5) << "the delete and the three inserts each failed once";
    // Rows come back sorted by TestCode. TSH's empty rate is stored as 0.
    EXPECT_EQ(items(), (Table{{"7", "KFT", "350", "02/Mar/2013"},
                              {"7", "LFT", "300", "02/Mar/2013"},
                              {"7", "TSH", "0", "02/Mar/2013"}}));
}

TEST_P(FormScreen, FieldsWithoutValuesAndMismatchedControlsStopTheSave)
{
    Type(m_name, QStringLiteral("Gupta"));
    Type(m_dated, QStringLiteral("05032013"));
    // No control and nothing placed for PatientID: the caller's handler reports.
    EXPECT_THROW(SaveFormToTable(db(), &m_screen, QStringLiteral("Add"),
                                 QStringLiteral("Tst_Patient"),
                                 QStringLiteral("PatientID,PatientName,Dated")),
                 DbError);
    // A plain text box on a date field, a date box on a text field.
    m_dated->setObjectName(QStringLiteral("Sex"));
    m_sex->setObjectName(QStringLiteral("SexBox"));
    EXPECT_FALSE(SaveFormToTable(db(), &m_screen, QStringLiteral("Add"),
                                 QStringLiteral("Tst_Patient"), QStringLiteral("Sex")));
    m_name->setObjectName(QStringLiteral("Dated"));
    m_dated->setObjectName(QStringLiteral("DatedBox"));
    EXPECT_FALSE(SaveFormToTable(db(), &m_screen, QStringLiteral("Add"),
                                 QStringLiteral("Tst_Patient"), QStringLiteral("Dated")));
    EXPECT_EQ(prompter().texts(), (QStringList{"field type not exist   Add fieldtype in procedure ",
                                               "field type not exist"}));
    EXPECT_TRUE(patients().empty());
}

TEST_P(FormScreen, LoadFormFromQueryMappingAndNoRows)
{
    db().Execute(QStringLiteral("INSERT INTO Tst_Patient (PatientID, PatientName, Age, Dated, "
                                "Sex, IsOk) VALUES (?, ?, ?, ?, ?, ?)"),
                 {3, QStringLiteral("Gurdeep"), 0, QDate(2013, 3, 31), QStringLiteral("0"), 1});
    // SELECT * matches columns to controls by name. IsOk 1 checks the box, and the text "0" in Sex
    // stays as "0". The date shows as dd/MM/yyyy in the box.
    ASSERT_TRUE(LoadFormFromQuery(db(), &m_screen, QStringLiteral("SELECT * FROM Tst_Patient")));
    EXPECT_TRUE(m_ok->isChecked());
    EXPECT_EQ(m_sex->currentText(), "0") << "a 0 of a text field stays";
    EXPECT_EQ(m_dated->text(), "31/03/2013");

    ClearForm(&m_screen);
    // With a mapping, only the control/column pairs listed are copied. Txt_BookingID gets
    // PatientID, which is 3.
    ASSERT_TRUE(LoadFormFromQuery(db(), &m_screen,
                                  QStringLiteral("SELECT PatientName, PatientID FROM Tst_Patient"),
                                  {}, QStringLiteral("Txt_BookingID/PatientID")));
    EXPECT_EQ(m_booking->text(), "3");
    EXPECT_EQ(m_name->text(), "") << "only the mapped pairs are copied";

    // No row is found, so the load returns false and shows "No entry found" as an information
    // message.
    EXPECT_FALSE(LoadFormFromQuery(
        db(), &m_screen, QStringLiteral("SELECT * FROM Tst_Patient WHERE PatientID = ?"), {9}));
    ASSERT_EQ(prompter().texts(), QStringList{"No entry found"});
    EXPECT_EQ(prompter().messages()[0].icon, MessageIcon::Information);
}

TEST_P(FormScreen, FillGridFromQueryLeavesOneEmptyRowAndReportsBadMappings)
{
    // Three items, T1 to T3, with rates 100, 200 and 300 on the 1st to 3rd of March.
    for (int i = 1; i <= 3; ++i)
        db().Execute(QStringLiteral("INSERT INTO Tst_Item VALUES (7, ?, ?, ?)"),
                     {QStringLiteral("T%1").arg(i), 100.0 * i, QDate(2013, 3, i)});
    // The grid starts at 9 rows. Three data rows plus the header and one empty row leave it at 5.
    m_grid->setRows(9);
    ASSERT_TRUE(FillGridFromQuery(
        db(), &m_screen, m_grid,
        QStringLiteral("TestCode/1,Rate/2,ItemDate/3,Txt_BookingID/BookingID,Nothing/2,Rate/x,"
                       "Rate/9"),
        QStringLiteral("SELECT BookingID, TestCode, Rate, Dated AS ItemDate FROM Tst_Item "
                       "ORDER BY TestCode")));
    EXPECT_EQ(m_grid->rows(), 5);
    // Column 0 is left empty, since no pair maps to it.
    EXPECT_EQ(m_grid->rowTexts(1), (QStringList{"", "T1", "100", "01/Mar/2013"}));
    EXPECT_EQ(m_grid->rowTexts(3), (QStringList{"", "T3", "300", "03/Mar/2013"}));
    EXPECT_EQ(m_grid->rowTexts(4), (QStringList{"", "", "", ""}));
    EXPECT_EQ(m_booking->text(), "7");
    EXPECT_EQ(prompter().texts(),
              (QStringList{"Check field =  NOTHING   Not found in table",
                           "Check field =  RATE   Not found in table", "Check Grd Cols"}));

    // A query with no rows returns false and leaves the grid's rows alone.
    EXPECT_FALSE(FillGridFromQuery(db(), &m_screen, m_grid, QStringLiteral("TestCode/1"),
                                   QStringLiteral("SELECT * FROM Tst_Item WHERE BookingID = 8")));
    EXPECT_EQ(m_grid->rows(), 5) << "no rows leave the grid as it was";
}

TEST_P(FormScreen, GridSaveWritesEveryDataRowAndEditReplacesOnlyItsParentsRows)
{
    // Visit 8 is already stored. No save for visit 7 may touch it.
    db().Execute(QStringLiteral("INSERT INTO Tst_Item VALUES (8, 'HB', 90, ?)"),
                 {QDate(2013, 3, 1)});
    m_booking->setText(QStringLiteral("7"));
    fillGrid({{"CBC", "150", "01/03/2013"}, {"L'FT", "", "02/03/2013"}});
    ASSERT_TRUE(saveItems("Add"));
    // The apostrophe in L'FT becomes a backquote, and the empty rate is stored as 0.
    EXPECT_EQ(items(), (Table{{"7", "CBC", "150", "01/Mar/2013"},
                              {"7", "L`FT", "0", "02/Mar/2013"},
                              {"8", "HB", "90", "01/Mar/2013"}}));

    fillGrid({{"ESR", "80", "03/03/2013"}});
    // Edit replaces all of visit 7's rows with the grid's rows, so only ESR is left for visit 7.
    ASSERT_TRUE(saveItems("Edit"));
    EXPECT_EQ(items(),
              (Table{{"7", "ESR", "80", "03/Mar/2013"}, {"8", "HB", "90", "01/Mar/2013"}}));

    // Rows that would land under another visit than the one loaded.
    m_booking->setText(QStringLiteral("8"));
    EXPECT_THROW(saveItems("Edit"), DbError);
    EXPECT_EQ(items(),
              (Table{{"7", "ESR", "80", "03/Mar/2013"}, {"8", "HB", "90", "01/Mar/2013"}}));
}

TEST_P(FormScreen, AGridSaveThatFailsWritesNoRowAtAll)
{
    m_booking->setText(QStringLiteral("7"));
    // Only the header and the empty row.
    m_grid->setRows(2);
    EXPECT_FALSE(saveItems("Add"));
    EXPECT_EQ(prompter().texts(), QStringList{"Number of rows must be more then two rows "});

    // A bad number in the last row stops the save before anything is written.
    fillGrid({{"CBC", "150", "01/03/2013"}, {"ESR", "8O", "01/03/2013"}});
    EXPECT_FALSE(saveItems("Add"));
    EXPECT_EQ(prompter().lastStatus(), "Fill number only !!   Your input is  8O");

    // A row the database refuses (no date) undoes the rows before it.
    fillGrid({{"CBC", "150", "01/03/2013"}, {"ESR", "80", ""}});
    EXPECT_THROW(saveItems("Add"), DbError);
    EXPECT_TRUE(items().empty());

    // A mapping that names a control absent from the screen refuses the save with a message and
    // writes nothing.
    EXPECT_FALSE(saveItems("Add", QStringLiteral("BookingID/Txt_NoSuchBox,TestCode/1")));
    EXPECT_EQ(prompter().texts().last(), "Please Check your ControlName ");
    EXPECT_TRUE(items().empty());
}

TEST_P(FormScreen, DatePickersSaveTheirDateOrTheirTimeOfDay)
{
    EnsureTable(QStringLiteral("Tst_Visit"),
                QStringLiteral("VisitID INTEGER, Dated TIMESTAMP, Timed TIMESTAMP, Note TEXT"));
    QWidget visit;
    auto* dated = new QDateEdit(QDate(2013, 3, 5), &visit);
    dated->setObjectName(QStringLiteral("Dated"));
    // The display formats do not affect what is stored.
    dated->setDisplayFormat(QStringLiteral("dd/MMM/yyyy"));
    auto* timed = new QTimeEdit(QTime(22, 30), &visit);
    timed->setObjectName(QStringLiteral("Timed"));
    timed->setDisplayFormat(QStringLiteral("hh:mm AP"));
    SaveValues().Place(QStringLiteral("VisitID"), 1);
    SaveValues().Place(QStringLiteral("Note"), QStringLiteral("placed 'note'"));
    // An Add without a field list writes every field that has a control or a placed value. Here
    // that is two pickers and two placed values.
    ASSERT_TRUE(SaveFormToTable(db(), &visit, QStringLiteral("Add"), QStringLiteral("Tst_Visit"),
                                QString()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisitID, Dated, Timed, Note FROM Tst_Visit")),
              (Table{{"1", "05/Mar/2013", "30/Dec/1899 10:30 PM", "placed `note`"}}));

    dated->setDate(QDate(2000, 1, 1));
    timed->setTime(QTime(1, 0));
    // Loading sets the date picker to the date and the time picker to the time of day. Both
    // replace the values set just before.
    ASSERT_TRUE(LoadFormFromQuery(db(), &visit, QStringLiteral("SELECT * FROM Tst_Visit")));
    EXPECT_EQ(dated->date(), QDate(2013, 3, 5));
    EXPECT_EQ(timed->time(), QTime(22, 30));
}

ZEMLO_SCREEN_TEST(FormScreen);

} // namespace
