// The centre, sample and diagnosis screens over the real tables, on every
// engine: each one's main path through its keys and buttons, and a refusal
// that keeps the entry; the printed centre profile read back from its PDF.
#include "CentreFixture.h"
#include "Centres.h"
#include "EditableGrid.h"
#include "Frm_Browse.h"
#include "Frm_Centre.h"
#include "Frm_Diagnose.h"
#include "Frm_Sample.h"
#include "LookupListModel.h"
#include "RendererFixture.h"
#include "ReportRenderer.h"
#include "ScreenHarness.h"
#include "ShippedTemplates.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Enter on a cell of the grid with `text` typed into its editor.
void TypeInGrid(ui::EditableGrid* grid, int row, int col, const QString& text)
{
    // The cell is made current before the editor is placed, so the editor opens on that cell and
    // Enter commits the text there.
    grid->setGridCell(row, col);
    grid->placeEditor();
    // Selecting all first makes the typed text replace what the editor already holds, so typing
    // into a filled cell, as row 3 below, does not append to it.
    grid->editor()->selectAll();
    QTest::keyClicks(grid->editor(), text);
    QTest::keyClick(grid->editor(), Qt::Key_Return);
}

// Collects one column's texts from row 1 down, because row 0 is the header. Rows whose column 0 is
// empty are skipped, so trailing blank rows and refused entries do not show up in the expected
// lists.
QStringList GridColumn(const ui::EditableGrid* grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r)
        if (!grid->cellText(r, 0).isEmpty())
            out << grid->cellText(r, col);
    return out;
}

// Each test starts from the seeded price list with an empty prompter. Click and SetText cast
// without checking, so the named control must really be a QPushButton or a QLineEdit.
class CentreScreens : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Seeding runs after the base setup so it writes into the database that setup prepared.
        InsertPriceList(db());
        // Any message raised while seeding would otherwise be counted in the tests' expected
        // prompt texts.
        prompter().clear();
    }
    void Click(QWidget* screen, const char* button)
    {
        // A real mouse click goes through the event path, so the button's clicked handler runs
        // just as it would for an operator.
        QTest::mouseClick(static_cast<QPushButton*>(Control(screen, QLatin1String(button))),
                          Qt::LeftButton);
    }
    void SetText(QWidget* screen, const char* name, const QString& text)
    {
        // setText emits textChanged but not editingFinished or returnPressed, so no Enter-driven
        // lookup on the field runs. Tests use this to fill fields quietly.
        static_cast<QLineEdit*>(Control(screen, QLatin1String(name)))->setText(text);
    }
};

} // namespace

// A new centre typed in, given its own list from typed codes, raised by
// 10 % with "+", saved, opened again by its code and given a report file.
TEST_P(CentreScreens, ANewCentreWithItsOwnList)
{
    // A fresh screen starts with the default report file, a counter start of 1 and the main list
    // chosen.
    Frm_Centre screen(db(), paths());
    Show(&screen);
    EXPECT_EQ(screen.windowTitle(), "Centre Profile");
    EXPECT_EQ(Text(&screen, QStringLiteral("ReportFileName")), "TestResult");
    EXPECT_EQ(Text(&screen, QStringLiteral("CounterStart")), "1");
    EXPECT_TRUE(
        static_cast<QRadioButton*>(Control(&screen, QStringLiteral("Opt_MainList")))->isChecked());

    auto* code = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("CentreCode")));
    // Lower-case "ncc" comes back as "NCC" after Enter. An unknown code opens no question and
    // keeps the screen in Add mode.
    Type(code, QStringLiteral("ncc"));
    Key(code, Qt::Key_Return);
    EXPECT_TRUE(prompter().messages().empty()) << "a new code asks nothing";
    EXPECT_EQ(code->text(), "NCC");
    SetText(&screen, "CentreName", QStringLiteral("North Centre"));
    SetText(&screen, "Phone1", QStringLiteral("98765"));
    static_cast<QRadioButton*>(Control(&screen, QStringLiteral("Opt_OwnList")))->setChecked(true);

    ui::EditableGrid* grid = screen.rateGrid();
    // Column 1 takes the test code and column 3 the rate. Column 2 is filled with the test's name,
    // as checked later with "Complete Blood Count".
    TypeInGrid(grid, 1, 1, QStringLiteral("cbc"));
    TypeInGrid(grid, 1, 3, QStringLiteral("95"));
    TypeInGrid(grid, 2, 1, QStringLiteral("esr"));
    TypeInGrid(grid, 2, 3, QStringLiteral("60"));
    // Row 3 first gets CBC, already in row 1, and then NOPE, which is not a test. Each attempt is
    // refused with its own message, so only CBC and ESR remain in column 1.
    TypeInGrid(grid, 3, 1, QStringLiteral("CBC"));
    TypeInGrid(grid, 3, 1, QStringLiteral("NOPE"));
    EXPECT_EQ(prompter().texts(), (QStringList{"Test all ready in List", "Testcode not found  "}));
    EXPECT_EQ(prompter().messages().back().title, "Error");
    EXPECT_EQ(GridColumn(grid, 1), (QStringList{"CBC", "ESR"}));

    // With Per at 10, "+" raises each rate by 10 %: 95 becomes 104.5, shown as 105, and 60 becomes
    // 66. "-" then lowers the shown values: 105 becomes 94.5, shown as 95, and 66 becomes 59.4,
    // shown as 59. That is why ESR is stored as 59, not 60.
    SetText(&screen, "Per", QStringLiteral("10"));
    Click(&screen, "Cmd_Add");
    EXPECT_EQ(GridColumn(grid, 3), (QStringList{"105", "66"}));
    Click(&screen, "Cmd_Less");
    EXPECT_EQ(GridColumn(grid, 3), (QStringList{"95", "59"}));

    // Clearing here means a failed save reports only its own prompts.
    prompter().clear();
    ASSERT_TRUE(screen.Save()) << prompter().texts().join('|').toStdString();
    // Choosing the own list stores Centretype 1. The rates come from the grid as it stood after
    // "+" and "-".
    EXPECT_EQ(Rows(QStringLiteral("SELECT CentreName, Centretype, Phone1, CounterType FROM Centre "
                                  "WHERE CentreCode = 'NCC'")),
              (Table{{"North Centre", "1", "98765", "D"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestCode, Rate FROM CentreRate WHERE CentreCode = 'NCC' "
                                  "ORDER BY TestCode")),
              (Table{{"CBC", "95"}, {"ESR", "59"}}));
    // After saving a new entry the screen returns to Add mode with an empty code, ready for the
    // next centre.
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
    EXPECT_TRUE(code->text().isEmpty());

    // The Ok is queued before Enter because the "Entry Found" question is asked inside the key
    // press. Answering it loads the stored centre in Edit mode and renames the save button.
    prompter().answerNext(Answer::Ok);
    Type(code, QStringLiteral("NCC"));
    Key(code, Qt::Key_Return);
    EXPECT_EQ(prompter().texts(), QStringList{"Entry Found !! \r\nChange/Modify Entry"});
    ASSERT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(screen.CommandButton(ui::MaintenanceScreen::Command::Save)->text(), "&Update");
    EXPECT_EQ(GridColumn(grid, 2), (QStringList{"Complete Blood Count", "ESR"}));

    // The queued path answers the file dialog. The field keeps only the base name, without the
    // folder or the ".Rpt" extension.
    prompter().chooseFileNext(paths().ReportFolder + QStringLiteral("/NorthCentre.Rpt"));
    Click(&screen, "Cmd_ReportFile");
    ASSERT_EQ(prompter().fileChoices().size(), 1u);
    EXPECT_EQ(prompter().fileChoices()[0].title, "Select Report File ");
    EXPECT_TRUE(prompter().fileChoices()[0].start.startsWith(paths().ReportFolder));
    EXPECT_TRUE(prompter().fileChoices()[0].filter.contains(QStringLiteral("*.Rpt")));
    EXPECT_EQ(Text(&screen, QStringLiteral("ReportFileName")), "NorthCentre");
    // A second save while in Edit mode updates the same centre row.
    ASSERT_TRUE(screen.Save());
    EXPECT_EQ(Rows(QStringLiteral("SELECT ReportFileName FROM Centre WHERE CentreCode = 'NCC'")),
              (Table{{"NorthCentre"}}));
}

// Refusals keep the entry: a percentage over 100, a bad e-mail address,
// deleting LAB; the copy list's question answered Cancel keeps the grid.
TEST_P(CentreScreens, RefusalsKeepTheEntry)
{
    Frm_Centre screen(db(), paths());
    Show(&screen);
    // 150 is refused before any rate changes, and the box is emptied.
    SetText(&screen, "Per", QStringLiteral("150"));
    Click(&screen, "Cmd_Add");
    EXPECT_EQ(prompter().texts(), QStringList{"This Value Can't Be More Than 100"});
    EXPECT_TRUE(Text(&screen, QStringLiteral("Per")).isEmpty());

    prompter().clear();
    // Ok is queued for the "Entry Found" question that opening OWN asks.
    prompter().answerNext(Answer::Ok);
    auto* code = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("CentreCode")));
    Type(code, QStringLiteral("OWN"));
    Key(code, Qt::Key_Return);
    ASSERT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    // OWN is stored with its own list, so its rates 150 and 50 fill the grid.
    EXPECT_EQ(GridColumn(screen.rateGrid(), 3), (QStringList{"150", "50"}));
    prompter().clear();
    // Answering Cancel to the overwrite question leaves the grid exactly as loaded.
    prompter().answerNext(Answer::Cancel);
    screen.CopyRateList(QStringLiteral("Main List Centre"));
    EXPECT_EQ(prompter().texts(), QStringList{"Rate List All Ready Asing Do want to change it"});
    EXPECT_EQ(GridColumn(screen.rateGrid(), 3), (QStringList{"150", "50"}));

    prompter().clear();
    // This address fails the screen's check. The save is refused with two messages, focus moves to
    // Email, and the stored Email stays empty.
    SetText(&screen, "Email", QStringLiteral("own@centre"));
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(prompter().texts(),
              (QStringList{"Enter Valid Email Address", "Please check your entries "}));
    EXPECT_EQ(QApplication::focusWidget(), Control(&screen, QStringLiteral("Email")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Email FROM Centre WHERE CentreCode = 'OWN'")),
              (Table{{""}}));

    // Refresh clears the screen so that LAB opens from a blank form.
    screen.Refresh();
    prompter().clear();
    prompter().answerNext(Answer::Ok);
    Type(code, QStringLiteral("LAB"));
    Key(code, Qt::Key_Return);
    EXPECT_EQ(Text(&screen, QStringLiteral("CounterType")), "Daily");
    prompter().clear();
    // LAB cannot be deleted whatever its fields hold.
    EXPECT_FALSE(screen.Delete());
    EXPECT_EQ(prompter().texts(), QStringList{"You Can't Delete Lab "});
}

// The laboratory's visits are priced from the tests' own rates: its screen
// offers no list of its own, even where an older database flagged one, and
// saves it on the main list.
TEST_P(CentreScreens, TheLabIsAlwaysOnTheMainList)
{
    // Flags LAB as having its own list, so the test shows that the screen overrides a stored flag.
    db().Execute(QStringLiteral("UPDATE Centre SET Centretype = 1 WHERE CentreCode = 'LAB'"));
    Frm_Centre screen(db(), paths());
    Show(&screen);
    auto* own = static_cast<QRadioButton*>(Control(&screen, QStringLiteral("Opt_OwnList")));
    auto* code = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("CentreCode")));
    prompter().answerNext(Answer::Ok);
    Type(code, QStringLiteral("lab"));
    Key(code, Qt::Key_Return);
    ASSERT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    // For LAB the own-list option and the list combo are disabled and the grid stays empty. Saving
    // then writes Centretype 0 back.
    EXPECT_FALSE(own->isEnabled());
    EXPECT_FALSE(own->isChecked());
    EXPECT_FALSE(Control(&screen, QStringLiteral("Cmb_Ratelist"))->isEnabled());
    EXPECT_TRUE(GridColumn(screen.rateGrid(), 1).isEmpty());
    ASSERT_TRUE(screen.Save()) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Centretype FROM Centre WHERE CentreCode = 'LAB'")),
              (Table{{"0"}}));

    // Another centre opened next offers both lists again.
    prompter().answerNext(Answer::Ok);
    // OWN is stored on its own list, so opening it re-enables the option and checks it.
    Type(code, QStringLiteral("OWN"));
    Key(code, Qt::Key_Return);
    EXPECT_TRUE(own->isEnabled());
    EXPECT_TRUE(own->isChecked());
}

// F3 on a filled field lists the centres whose field holds the text, a
// number field as well, and opens the one chosen.
TEST_P(CentreScreens, F3ListsTheCentresWhoseFieldHoldsTheText)
{
    // Setting CounterStart to 250 means the typed "25" matches only as a substring of the number.
    // "main list" likewise matches "Main List Centre" whatever the case.
    db().Execute(QStringLiteral("UPDATE Centre SET CounterStart = 250 WHERE CentreCode = 'MAIN'"));
    Frm_Centre screen(db(), paths());
    Show(&screen);
    const struct
    {
        const char* field;
        const char* typed;
    } cases[] = {{"CounterStart", "25"}, {"CentreName", "main list"}};
    for (const auto& c : cases) {
        // Refresh clears the centre opened in the previous case before the next field is filled.
        screen.Refresh();
        auto* box = static_cast<QLineEdit*>(Control(&screen, QLatin1String(c.field)));
        box->setText(QLatin1String(c.typed));
        box->setFocus();
        QStringList listed;
        // The handler must be registered before F3, because the browse list runs modally inside
        // the key press. It records column 0 of every listed row, then chooses row 0, which opens
        // that centre.
        WhenModal<ui::Frm_Browse>([&](ui::Frm_Browse* list) {
            for (int r = 0; r < list->model()->rowCount(); ++r)
                listed << list->model()->rowTexts(r).value(0);
            list->choose(0);
        });
        Key(box, Qt::Key_F3);
        EXPECT_EQ(listed, QStringList{"MAIN"}) << c.field;
        EXPECT_EQ(screen.Mode(), ui::ScreenMode::Edit) << c.field;
        EXPECT_EQ(Text(&screen, QStringLiteral("CentreName")), "Main List Centre") << c.field;
    }
}

// The profile, shipped to every laboratory, prints the centre's card and
// its own price list.
TEST_P(CentreScreens, TheProfilePrintsTheCardAndItsPrices)
{
    QString why;
    // The shipped templates must be installed first, or the renderer has no "CentreProfile" to
    // print. why carries the failure reason into the assertion message.
    ASSERT_TRUE(db::InstallShippedTemplates(paths(), nullptr, &why)) << why.toStdString();
    report::ReportRenderer renderer(db(), paths());
    const QString pdf = renderer.ExportReportPdf(
        Centres::ProfileQuery(QStringLiteral("own"), true), QStringLiteral("CentreProfile"),
        paths().ReportFolder, QString(), QString(), QStringLiteral("own"));
    // The pages' text is joined and split into lines. LineOf gives a negative index when the text
    // is absent, so GE 0 asserts presence and LT 0 asserts absence.
    const QStringList lines = Lines(PdfPages(pdf).join(QLatin1Char('\n')));
    EXPECT_GE(LineOf(lines, QStringLiteral("Own List Centre OWN")), 0)
        << lines.join('\n').toStdString();
    EXPECT_GE(LineOf(lines, QStringLiteral("Monthly")), 0);
    // Each price row prints code, name, serial number and rate with two decimals, so a rate of 150
    // reads "150.00". Only OWN's two tests appear, so Liver Function Test does not.
    EXPECT_GE(LineOf(lines, QStringLiteral("CBC Complete Blood Count 1 150.00")), 0);
    EXPECT_GE(LineOf(lines, QStringLiteral("ESR ESR 2 50.00")), 0);
    EXPECT_LT(LineOf(lines, QStringLiteral("Liver Function Test")), 0);
    EXPECT_GE(LineOf(lines, QStringLiteral("Tests listed 2")), 0);
}

// Samples: added with Enter, the list written only with a name in the box
// and then by SampleID, a row deleted at once.
TEST_P(CentreScreens, TheSampleList)
{
    Frm_Sample screen(db());
    Show(&screen);
    EXPECT_EQ(screen.windowTitle(), "Sample Creation/Modification");
    // "urine" is stored as "Urine". " URINE", with a leading space and in capitals, is refused as
    // a duplicate. The grid lists names sorted, so Serum comes before Urine even though Urine was
    // added first.
    Type(screen.newNameBox(), QStringLiteral("urine"));
    Key(screen.newNameBox(), Qt::Key_Return);
    Type(screen.newNameBox(), QStringLiteral("Serum"));
    Key(screen.newNameBox(), Qt::Key_Return);
    Type(screen.newNameBox(), QStringLiteral(" URINE"));
    Key(screen.newNameBox(), Qt::Key_Return);
    EXPECT_EQ(prompter().texts(), QStringList{"Sample All ready Exist"});
    EXPECT_EQ(GridColumn(screen.sampleGrid(), 1), (QStringList{"Serum", "Urine"}));

    // With the name box empty, Save refuses the grid edit that renamed Urine, and the table keeps
    // its old names.
    screen.newNameBox()->clear();
    TypeInGrid(screen.sampleGrid(), 2, 1, QStringLiteral("Urine Spot"));
    prompter().clear();
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(prompter().texts(), QStringList{"Sample Name Cannot be Blank."});
    EXPECT_EQ(Rows(QStringLiteral("SELECT SampleName FROM Sample ORDER BY SampleName")),
              (Table{{"Serum"}, {"Urine"}}));

    // Any text in the box lets Save write the grid, so Urine becomes Urine Spot.
    screen.newNameBox()->setText(QStringLiteral("x"));
    prompter().clear();
    ASSERT_TRUE(screen.Save());
    EXPECT_EQ(prompter().texts(), QStringList{"Records Updated"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT SampleName FROM Sample ORDER BY SampleName")),
              (Table{{"Serum"}, {"Urine Spot"}}));

    // Ctrl+Shift+Delete on row 1 (Serum) removes it from the table at once, with no Save.
    screen.sampleGrid()->setGridCell(1, 1);
    Key(screen.sampleGrid(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Rows(QStringLiteral("SELECT SampleName FROM Sample")), (Table{{"Urine Spot"}}));
}

// Diagnoses: saved, a new entry under a stored code opens the stored one
// instead, and a save without a code is refused.
TEST_P(CentreScreens, TheDiagnoseList)
{
    Frm_Diagnose screen(db());
    Show(&screen);
    EXPECT_EQ(screen.windowTitle(), "Diagnose Code");
    // Saving an empty screen is refused with the missing-code message followed by the general one.
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(prompter().texts(),
              (QStringList{"fill Diagnose Code/SNo. ", "Please check your entries "}));

    // The code is upper-cased on Enter, so "dm2" is stored as DM2.
    Type(screen.codeBox(), QStringLiteral("dm2"));
    Key(screen.codeBox(), Qt::Key_Return);
    SetText(&screen, "DiagnoseName", QStringLiteral("Diabetes"));
    ASSERT_TRUE(screen.Save());
    EXPECT_EQ(Rows(QStringLiteral("SELECT DiagnoseCode, DiagnoseName FROM Diagnose")),
              (Table{{"DM2", "Diabetes"}}));

    // setText runs no lookup, so the stored code is only found at Save. There the queued Ok
    // answers "Entry Found": the stored entry is loaded over "Typed over", and Save returns false.
    prompter().clear();
    prompter().answerNext(Answer::Ok);
    screen.codeBox()->setText(QStringLiteral("DM2"));
    SetText(&screen, "DiagnoseName", QStringLiteral("Typed over"));
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(prompter().texts(), QStringList{"Entry Found !! \r\nChange/Modify Entry"});
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(Text(&screen, QStringLiteral("DiagnoseName")), "Diabetes");
    // In Edit mode the save updates the existing DM2 row instead of adding a second one.
    SetText(&screen, "GroupName", QStringLiteral("Endocrine"));
    ASSERT_TRUE(screen.Save());
    EXPECT_EQ(Rows(QStringLiteral("SELECT DiagnoseCode, GroupName FROM Diagnose")),
              (Table{{"DM2", "Endocrine"}}));
}

// Instantiates the parameterised fixture. Without it none of the TEST_P cases above would run.
ZEMLO_SCREEN_TEST(CentreScreens);
