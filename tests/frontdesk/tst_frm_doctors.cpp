// The doctor screens over a new laboratory on every engine: each screen's
// main path through its controls and a refusal that writes nothing; the
// shipped templates the screens print with.
#include "DoctorRateLists.h"
#include "Doctors.h"
#include "EditableGrid.h"
#include "Frm_Doctor.h"
#include "Frm_DoctorRateList.h"
#include "Frm_DrAssignComp.h"
#include "NewLab.h"
#include "ReportRenderer.h"
#include "ScreenHarness.h"
#include "ShippedTemplates.h"
#include "frm_Compliment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Fixture for the doctor screens. Its SetUp seeds two compliment classes and three tests, and
// turns on the three settings that show the doctor commands. AddDoctor and TypeInto then drive the
// screens as an operator would.
class DoctorScreens : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs first. Everything below goes through the db() and
        // session() it provides.
        ScreenTest::SetUp();
        // Classes 1 and 2 make the compliment screen propose CompID 3 (max 2 + 1). They also give
        // the assign screen's class grid two classes, so rows() is 3 there.
        db().Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory, CompValue) "
                                    "VALUES (1, 'ROUTINE', 10), (2, 'SPECIAL', 20)"));
        // ESR has a NULL rate, which the rate list shows as "0". Listed by name the tests come as
        // ESR, Haemoglobin, Thyroid Stimulating Hormone, so ESR is always row 1 after
        // UseMainRates.
        db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, Rate) VALUES "
                                    "(11, 'HB', 'Haemoglobin', 80), (12, 'TSH', 'Thyroid "
                                    "Stimulating Hormone', 350), (13, 'ESR', 'ESR', NULL)"));
        // With these on, Frm_Doctor shows Cmd_ApplyRateList, Cmd_Compliment, Cmd_AssignComp and
        // PatientType. The first test hides them again with Settings.Clear().
        for (const char* key :
             {"APPLY DOCTOR RATE LIST", "MULTI CUT SYSTEM", "DOCTOR REVERSE BILLING"})
            session().Settings.Set(QLatin1String(key), 1);
    }
    // Saves a doctor straight through Doctors::Save instead of the screen, so the other screens
    // have one doctor to list or open. Its id is returned for comparing with the DoctorID columns.
    qint64 AddDoctor()
    {
        // On an empty Doctor table the proposed code is "1". The rate list tests open the doctor
        // by typing "1".
        DoctorEntry d = Doctors::NewEntry(db());
        d.name = QStringLiteral("Anil Kumar");
        d.location = QStringLiteral("Civil Lines");
        d.birthDay = QDate(1970, 3, 4);
        // EXPECT_TRUE rather than ASSERT_TRUE, since gtest's ASSERT macros return from the
        // function and only compile in one returning void.
        EXPECT_TRUE(Doctors::Save(db(), prompter(), d).saved);
        // Clearing here leaves the prompter empty for the test. Later checks on prompter().texts()
        // then see only the screen's own messages.
        prompter().clear();
        return d.loadedId;
    }
    // The named control must be a QLineEdit: the static_cast does no check.
    QLineEdit* Box(QWidget* screen, const char* name)
    {
        return static_cast<QLineEdit*>(Control(screen, QLatin1String(name)));
    }
    // The box is cleared so the text replaces what was there. It gets focus and then real key
    // clicks, so its key handling filters each character as it does for an operator; "23-45a6"
    // typed into Phone1 is stored as "23456".
    void TypeInto(QWidget* screen, const char* name, const QString& text)
    {
        QLineEdit* box = Box(screen, name);
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, text);
    }
};

} // namespace

// A new doctor typed and saved: names capitalised, telephones digits only,
// the proposed code kept; the code typed again opens the doctor after the
// question, in Edit mode. The three commands follow the settings.
TEST_P(DoctorScreens, DoctorProfileSavesAndReopensADoctor)
{
    Frm_Doctor screen(db(), session(), paths());
    Show(&screen);
    QStringList rateLists;
    // The hook records the code that F10 hands the rate list. It gets an empty code for the
    // unsaved doctor in Add mode, and "1" once the doctor is opened in Edit mode, hence the
    // expected {"", "1"}.
    screen.openRateList = [&](const QString& code) { rateLists << code; };
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Doctor Profile"));
    // A new screen proposes code "1" and the default initial "Dr.".
    EXPECT_EQ(Text(&screen, QStringLiteral("DoctorCode")), QStringLiteral("1"));
    EXPECT_EQ(Text(&screen, QStringLiteral("Initial")), QStringLiteral("Dr."));
    for (const char* button : {"Cmd_ApplyRateList", "Cmd_Compliment", "Cmd_AssignComp"})
        EXPECT_TRUE(Control(&screen, QLatin1String(button))->isVisible()) << button;
    EXPECT_TRUE(Control(&screen, QStringLiteral("PatientType"))->isVisible());

    // Typed in lower case. The saved row shows "Anil Kumar" and "Civil Lines" capitalised.
    TypeInto(&screen, "Doctor", QStringLiteral("anil kumar"));
    TypeInto(&screen, "Phone1", QStringLiteral("23-45a6"));
    TypeInto(&screen, "Location", QStringLiteral("civil lines"));
    // F10 before saving, still in Add mode: this is the empty code recorded first.
    Key(&screen, Qt::Key_F10);
    // On failure the prompter's messages are printed joined by "|" to show why the save was
    // refused.
    ASSERT_TRUE(screen.Save()) << prompter().texts().join("|").toStdString();
    // PatientType defaults to "Referred" and ApplyDrRate to 0 when they are not touched.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DoctorID, DoctorCode, Initial, Doctor, Phone1, "
                                  "Location, PatientType, ApplyDrRate FROM Doctor")),
              (Table{{"1", "1", "Dr.", "Anil Kumar", "23456", "Civil Lines", "Referred", "0"}}));
    // After a save the screen stays in Add mode and proposes the next code, 2.
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
    EXPECT_EQ(Text(&screen, QStringLiteral("DoctorCode")), QStringLiteral("2"));

    // The answer is queued before the code is typed, so the "Doctor Already Exist" question gets
    // Yes and the screen opens the doctor.
    prompter().answerNext(Answer::Yes);
    TypeInto(&screen, "DoctorCode", QStringLiteral("1"));
    // Return in the code box is what looks the code up. Typing alone asks nothing.
    Key(Box(&screen, "DoctorCode"), Qt::Key_Return);
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text,
              QStringLiteral("Doctor Already Exist ?Are You Sure To Modify"));
    EXPECT_EQ(prompter().messages()[0].title, QStringLiteral("Doctor"));
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    // In Edit mode the Save command's caption reads "&Update".
    EXPECT_EQ(screen.CommandButton(ui::MaintenanceScreen::Command::Save)->text(),
              QStringLiteral("&Update"));
    EXPECT_EQ(Text(&screen, QStringLiteral("Doctor")), QStringLiteral("Anil Kumar"));
    Key(&screen, Qt::Key_F10);
    EXPECT_EQ(rateLists, (QStringList{"", "1"}));

    // With the settings off the commands and the patient type are hidden.
    session().Settings.Clear();
    // Visibility is checked on a screen built after the settings were cleared.
    Frm_Doctor plain(db(), session(), paths());
    Show(&plain);
    for (const char* hidden :
         {"Cmd_ApplyRateList", "Cmd_Compliment", "Cmd_AssignComp", "PatientType"})
        EXPECT_FALSE(Control(&plain, QLatin1String(hidden))->isVisible()) << hidden;
}

// Only Desgn is filled, so the save fails on the missing name.
TEST_P(DoctorScreens, DoctorProfileRefusesADoctorWithoutName)
{
    Frm_Doctor screen(db(), session(), paths());
    Show(&screen);
    TypeInto(&screen, "Desgn", QStringLiteral("MD"));
    EXPECT_FALSE(screen.Save());
    // The field's own message comes first, then the general one. Nothing is written and the typed
    // designation stays.
    EXPECT_EQ(prompter().texts(),
              (QStringList{"fill Doctor Name. ", "Please check your entries "}));
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM Doctor")).empty());
    EXPECT_EQ(Text(&screen, QStringLiteral("Desgn")), QStringLiteral("MD"));
}

// A class saved gets CompID max + 1; typed again it opens after the
// question; a class a doctor uses is not deleted.
TEST_P(DoctorScreens, ComplimentSavesAndRefusesDeletingAClassInUse)
{
    // A doctor is needed so a DoctorCategory row can put class 3 in use.
    const qint64 doctor = AddDoctor();
    frm_Compliment screen(db());
    Show(&screen);
    // CompID 3 is the seeded maximum 2 plus 1.
    EXPECT_EQ(Text(&screen, QStringLiteral("CompID")), QStringLiteral("3"));
    // "urgent" is saved as "Urgent". In "1x2.5" the x is dropped, leaving 12.5.
    TypeInto(&screen, "CompCategory", QStringLiteral("urgent"));
    TypeInto(&screen, "CompValue", QStringLiteral("1x2.5"));
    ASSERT_TRUE(screen.Save()) << prompter().texts().join("|").toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompID, CompCategory, CompValue FROM Compliment WHERE "
                                  "CompID = 3")),
              (Table{{"3", "Urgent", "12.5"}}));

    // Linking class 3 to the doctor is what makes the later delete refuse.
    db().Execute(QStringLiteral("INSERT INTO DoctorCategory (DoctorID, CompID, CompValue) "
                                "VALUES (?, 3, 5)"),
                 {doctor});
    // Yes to "Record Exist Are You Sure to Modify", queued before the lookup that asks it.
    prompter().answerNext(Answer::Yes);
    // The existing category typed again and left with Return opens that class.
    TypeInto(&screen, "CompCategory", QStringLiteral("Urgent"));
    Key(Box(&screen, "CompCategory"), Qt::Key_Return);
    EXPECT_EQ(prompter().texts(), QStringList{"Record Exist Are You Sure to Modify"});
    ASSERT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    // Cleared so the next check sees only the delete's refusal.
    prompter().clear();
    EXPECT_FALSE(screen.Delete());
    EXPECT_EQ(prompter().texts(),
              QStringList{"The Record Exist In Other Document\r\nTherefore You Cant Delete It"});
    // Three rows remain: the two seeded classes and Urgent.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Compliment")), (Table{{"3"}}));
}

// A doctor without classes gets them at the values typed; 101 is refused
// with the cell focused and nothing written; the doctor then shows under
// "Category Assigned" with its values.
TEST_P(DoctorScreens, AssignToComplimentWritesTheDoctorsValues)
{
    const qint64 doctor = AddDoctor();
    Frm_DrAssignComp screen(db());
    Show(&screen);
    // Grid data rows start at 1, so rows() 2 is the one doctor without classes.
    ASSERT_EQ(screen.doctorGrid()->rows(), 2);
    EXPECT_EQ(screen.doctorGrid()->cellText(1, 2), QStringLiteral("Anil Kumar"));
    ASSERT_EQ(screen.classGrid()->rows(), 3);
    // Row 2 is the SPECIAL class, shown at its CompValue 20.
    EXPECT_EQ(screen.classGrid()->cellText(2, 2), QStringLiteral("20"));

    // Picks grid row 1, the only doctor.
    screen.ChooseDoctor(1);
    // Only values above 100 are refused, so 101 fails and 100 later passes.
    screen.classGrid()->setCellText(1, 2, QStringLiteral("101"));
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(prompter().texts(), QStringList{"Any Compliment Value Cannot Be Greater 100."});
    // The cursor is put back on the row at fault, row 1.
    EXPECT_EQ(screen.classGrid()->gridRow(), 1);
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM DoctorCategory")).empty());

    screen.classGrid()->setCellText(1, 2, QStringLiteral("100"));
    ASSERT_TRUE(screen.Save()) << prompter().texts().join("|").toStdString();
    const QString id = QString::number(doctor);
    // Class 1 gets the 100 typed; class 2 keeps the shown 20.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DoctorID, CompID, CompValue FROM DoctorCategory "
                                  "ORDER BY CompID")),
              (Table{{id, "1", "100"}, {id, "2", "20"}}));
    EXPECT_EQ(screen.doctorGrid()->rows(), 1); // no doctor left without classes

    // The "Category Assigned" option lists doctors that have classes, so the doctor comes back
    // with the values just saved.
    screen.assignedOption()->setChecked(true);
    ASSERT_EQ(screen.doctorGrid()->rows(), 2);
    screen.ChooseDoctor(1);
    // chosenDoctor returns the DoctorID, not the grid row.
    EXPECT_EQ(screen.chosenDoctor(), doctor);
    EXPECT_EQ(screen.classGrid()->cellText(1, 2), QStringLiteral("100"));
}

// A doctor opened by code, started from the laboratory's rates, a test
// added by its code, saved with the flag; an unknown code and a save
// without a doctor are refused.
TEST_P(DoctorScreens, RateListSavesADoctorsPrices)
{
    const qint64 doctor = AddDoctor();
    Frm_DoctorRateList screen(db(), paths());
    Show(&screen);
    // The title is spelt with a backtick as it stands.
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Doctor`s Rate List"));
    // Saving before any doctor is loaded is refused and writes nothing.
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(prompter().texts(), QStringList{"Please fill Doctor Code"});
    prompter().clear();

    TypeInto(&screen, "DoctorCode", QStringLiteral("1"));
    // Return in the code box loads the doctor. It opens in Add mode because no DoctorRate rows
    // exist yet.
    Key(screen.codeBox(), Qt::Key_Return);
    EXPECT_EQ(Text(&screen, QStringLiteral("Doctor")), QStringLiteral("Anil Kumar"));
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
    // Fills the grid with every test at its Test.Rate, ordered by name: ESR, Haemoglobin, TSH,
    // then the entry row.
    screen.UseMainRates();
    ui::EditableGrid* grid = screen.grid();
    ASSERT_EQ(grid->rows(), 5); // three tests by name and the entry row
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("ESR"));
    EXPECT_EQ(grid->cellText(1, 3), QStringLiteral("0"));
    // After ESR is removed the rows shift up, so row 1 is Haemoglobin, set to 75 below.
    grid->removeGridRow(1);
    grid->setCellText(1, 3, QStringLiteral("75"));

    // Codes typed into the entry row.
    const auto typeCode = [&](const QString& code) {
        grid->setGridCell(grid->rows() - 1, 1);
        grid->placeEditor();
        grid->editor()->setText(code);
        Key(grid->editor(), Qt::Key_Return);
    };
    // An unknown code is refused with the message titled "Error", trailing spaces included.
    typeCode(QStringLiteral("nope"));
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text, QStringLiteral("Testcode not found  "));
    EXPECT_EQ(prompter().messages()[0].title, QStringLiteral("Error"));
    // "hb" matches HB without regard to case and is refused, since HB is already listed.
    typeCode(QStringLiteral("hb"));
    EXPECT_EQ(prompter().texts().last(), QStringLiteral("Test all ready in List"));
    grid->hideEditor();

    // Saving writes one DoctorRate row per listed test, at the rates shown, and sets the doctor's
    // ApplyDrRate to 1.
    ASSERT_TRUE(screen.Save()) << prompter().texts().join("|").toStdString();
    const QString id = QString::number(doctor);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DoctorID, CentreCode, TestID, Rate FROM DoctorRate "
                                  "ORDER BY TestID")),
              (Table{{id, "LAB", "11", "75"}, {id, "LAB", "12", "350"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ApplyDrRate FROM Doctor")), (Table{{"1"}}));

    // Typed again, the code finds saved rates and opens in Edit mode with HB at 75.
    TypeInto(&screen, "DoctorCode", QStringLiteral("1"));
    Key(screen.codeBox(), Qt::Key_Return);
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(grid->cellText(1, 3), QStringLiteral("75"));
}

// A code typed over a row's test puts that test there at its own rate; the
// row's own code typed again keeps its rate; a code refused leaves the row
// as it was.
TEST_P(DoctorScreens, ACodeTypedOverARowReplacesItsTest)
{
    const qint64 doctor = AddDoctor();
    Frm_DoctorRateList screen(db(), paths());
    Show(&screen);
    TypeInto(&screen, "DoctorCode", QStringLiteral("1"));
    Key(screen.codeBox(), Qt::Key_Return);
    screen.UseMainRates();
    ui::EditableGrid* grid = screen.grid();
    // rowTexts gives TestID, code, name and rate in that order.
    const auto row = [&](int r) { return grid->rowTexts(r); };
    ASSERT_EQ(row(1), (QStringList{"13", "ESR", "ESR", "0"}));
    // Row 2 is Haemoglobin. Its rate is changed to 75, then its own code is typed over it.
    grid->setCellText(2, 3, QStringLiteral("75"));
    // selectAll makes the typed code replace the cell's code instead of adding to it.
    const auto typeOver = [&](int r, const QString& code) {
        grid->setGridCell(r, 1);
        grid->placeEditor();
        grid->editor()->selectAll();
        QTest::keyClicks(grid->editor(), code);
        Key(grid->editor(), Qt::Key_Return);
    };

    // Typing the row's own code keeps the rate 75, not the catalogue's 80.
    typeOver(2, QStringLiteral("hb"));
    EXPECT_EQ(row(2), (QStringList{"11", "HB", "Haemoglobin", "75"}));
    // NOPE is refused as unknown. tsh is refused because TSH is still on row 3. Row 1 stays ESR at
    // 0 after both.
    typeOver(1, QStringLiteral("NOPE"));
    typeOver(1, QStringLiteral("tsh"));
    EXPECT_EQ(prompter().texts(), (QStringList{"Testcode not found  ", "Test all ready in List"}));
    EXPECT_EQ(row(1), (QStringList{"13", "ESR", "ESR", "0"}));

    // With the TSH row removed, TSH is free to replace ESR on row 1 at its own rate of 350.
    grid->removeGridRow(3);
    typeOver(1, QStringLiteral("tsh"));
    EXPECT_EQ(row(1), (QStringList{"12", "TSH", "Thyroid Stimulating Hormone", "350"}));
    grid->hideEditor();
    ASSERT_TRUE(screen.Save()) << prompter().texts().join("|").toStdString();
    const QString id = QString::number(doctor);
    // ESR is gone, replaced by TSH. Only HB at 75 and TSH at 350 are stored.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DoctorID, TestID, Rate FROM DoctorRate ORDER BY TestID")),
              (Table{{id, "11", "75"}, {id, "12", "350"}}));
}

// The shipped templates print a doctor's card and price list over the
// queries the screens hand them, with the values bound.
TEST_P(DoctorScreens, TheShippedTemplatesPrintTheCardAndThePriceList)
{
    const qint64 doctor = AddDoctor();
    QString error;
    // Copies the shipped templates into paths(); a failure reports its reason through error.
    ASSERT_TRUE(db::InstallShippedTemplates(paths(), nullptr, &error)) << error.toStdString();
    // The saved doctor is loaded back, given the fields the card prints, and saved again.
    DoctorEntry d = *Doctors::Load(db(), doctor);
    d.phone1 = QStringLiteral("2345678");
    d.mobile = QStringLiteral("9810012345");
    // Printed on the card as "Compliment 15 %".
    d.compliment = QStringLiteral("15");
    d.notes = QStringLiteral("Reports by e-mail before noon.");
    ASSERT_TRUE(Doctors::Save(db(), prompter(), d).saved);
    RateListEntry e;
    e.doctorId = doctor;
    e.doctorCode = QStringLiteral("1");
    e.centreCode = QStringLiteral("LAB");
    // TSH is given first, with empty names. The printed list numbers HB as 1 and TSH as 2, with
    // the tests' names and two decimals (70.5 as 70.50, 300 as 300.00).
    e.rows = {{12, "TSH", "", "300"}, {11, "HB", "", "70.5"}};
    ASSERT_TRUE(DoctorRateLists::Save(db(), prompter(), e).saved);

    report::ReportRenderer renderer(db(), paths());
    // Exports the report as a PDF, reads it back with pdftotext -layout to stdout ("-"), and waits
    // up to 20 seconds. simplified() collapses the layout's runs of spaces, so phrases like
    // "Doctor Code 1" match as single-spaced text.
    const auto text = [&](const QString& query, const QString& name) {
        const QString pdf =
            renderer.ExportReportPdf(query, name, paths().ReportFolder, QString(), QString(), name);
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
        EXPECT_TRUE(reader.waitForFinished(20000));
        return QString::fromUtf8(reader.readAllStandardOutput()).simplified();
    };
    const QString card = text(Doctors::PrintQuery(doctor), QStringLiteral("Doctor"));
    // "Own rate list applies" follows from the rate list saved just above, which sets ApplyDrRate.
    // The birthday 1970-03-04 prints as 04/Mar/1970.
    for (const char* shown :
         {"DOCTOR PROFILE", "Dr. Anil Kumar", "Doctor Code 1", "Civil Lines", "Mobile 9810012345",
          "Phone 2345678", "Birthday 04/Mar/1970", "Compliment 15 %", "Own rate list applies",
          "NOTES Reports by e-mail before noon."})
        EXPECT_TRUE(card.contains(QLatin1String(shown))) << shown << "\n" << card.toStdString();

    const QString list =
        text(DoctorRateLists::PrintQuery(doctor), QStringLiteral("DoctorRateList"));
    for (const char* shown :
         {"DOCTOR'S RATE LIST", "Dr. Anil Kumar", "Code 1", "Centre LAB", "1 HB Haemoglobin 70.50",
          "2 TSH Thyroid Stimulating Hormone 300.00", "Tests in the list 2"})
        EXPECT_TRUE(list.contains(QLatin1String(shown))) << shown << "\n" << list.toStdString();
}

ZEMLO_SCREEN_TEST(DoctorScreens);
