// The "Test Profile..." screen over the stored tests, on every engine: a
// profile built in the member grid and saved, an opened profile edited
// without losing what other screens own, a plain test's code, a failed
// save, delete, and the printed listing.
#include "EditableGrid.h"
#include "Frm_Browse.h"
#include "Frm_TestProfile.h"
#include "LookupListModel.h"
#include "ReportRenderer.h"
#include "ScreenHarness.h"
#include "ShippedTemplates.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using namespace zemlo::test;

namespace {

class ProfileScreen : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupName, GroupSNo) VALUES "
                                    "('Biochemistry', 1)"));
        m_group = Rows(QStringLiteral("SELECT GroupID FROM TestGroup"))[0][0];
        // Three tests and the profile LFT of SGPT and SGOT, every column set.
        const char* tests[][3] = {
            {"11", "SGOT", "1"}, {"12", "SGPT", "1"}, {"13", "ALB", "1"}, {"20", "LFT", "0"}};
        for (const auto& t : tests)
            db().Execute(QStringLiteral("INSERT INTO Test (DeptID, TestID, TestCode, TestName, "
                                        "TestInitial, TestSno, CompID, Rate, ResultPass, "
                                        "ReportDays, TestType, GroupID, PrintRefValue, "
                                        "PrintSeprate, SpecialReport, PCode, GroupName, "
                                        "PrintProfileName, KitID) VALUES ('D001', ?, ?, ?, ?, "
                                        "4, 0, 150, 'pass', 1, ?, ?, 'Yes', 'No', 'lft.rtf', "
                                        "'{\\rtf1 x}', 'Biochemistry', 'No', 7)"),
                         {QString::fromUtf8(t[0]).toInt(), QString::fromUtf8(t[1]),
                          QString::fromUtf8(t[1]) + QStringLiteral(" name"),
                          QString::fromUtf8(t[1]), QString::fromUtf8(t[2]).toInt(), m_group});
        db().Execute(QStringLiteral("INSERT INTO TestProfile (TestID, GroupID, ItemOrder, "
                                    "TestProfileItemID) VALUES (20, ?, 1, 12), (20, ?, 2, 11)"),
                     {m_group, m_group});
    }

    Table Tests() { return Rows(QStringLiteral("SELECT * FROM Test ORDER BY TestID")); }
    Table Members()
    {
        return Rows(
            QStringLiteral("SELECT TestID, GroupID, ItemOrder, TestProfileItemID FROM TestProfile "
                           "ORDER BY TestID, ItemOrder"));
    }
    // Enter in TestCode, with the answer to the question a plain test's
    // code asks.
    void Open(Frm_TestProfile& screen, const QString& code,
              std::optional<Answer> answer = std::nullopt)
    {
        if (answer)
            prompter().answerNext(*answer);
        screen.codeBox()->clear();
        Type(screen.codeBox(), code);
        Key(screen.codeBox(), Qt::Key_Return);
    }
    // Types `code` into the member grid's entry row and presses Enter.
    void EnterMember(Frm_TestProfile& screen, const QString& code)
    {
        ui::EditableGrid* grid = screen.grid();
        grid->setGridCell(grid->rows() - 1, 2);
        grid->placeEditor();
        grid->editor()->setText(code);
        Key(grid->editor(), Qt::Key_Return);
    }
    static QStringList Column(const ui::EditableGrid* grid, int col)
    {
        QStringList texts;
        for (int r = 1; r < grid->rows(); ++r)
            texts << grid->cellText(r, col);
        return texts;
    }
    QString LastMessage()
    {
        return prompter().messages().empty() ? QString() : prompter().messages().back().text;
    }

    QString m_group;
};

} // namespace

// A new code starts a profile (its initial the code); the grid takes tests
// by code or from F1's list of plain tests, refuses an unknown code, a code
// already listed and an empty list; Enter on the empty code saves after the
// question, members in their order.
TEST_P(ProfileScreen, ANewProfileIsBuiltInTheGridAndSaved)
{
    Frm_TestProfile screen(db(), session(), paths());
    Show(&screen);
    Open(screen, QStringLiteral("KFT"));
    EXPECT_TRUE(prompter().messages().empty());
    EXPECT_EQ(Text(&screen, QStringLiteral("TestInitial")), QStringLiteral("KFT"));
    Type(Control(&screen, QStringLiteral("TestName")), QStringLiteral("Kidney Function"));
    static_cast<QComboBox*>(Control(&screen, QStringLiteral("GroupName")))
        ->setCurrentText(QStringLiteral("biochemistry "));
    Type(Control(&screen, QStringLiteral("Rate")), QStringLiteral("4x00"));
    EXPECT_EQ(Text(&screen, QStringLiteral("Rate")), QStringLiteral("400"));
    Key(Control(&screen, QStringLiteral("PrintSeprate")), Qt::Key_Return);
    ui::EditableGrid* grid = screen.grid();
    ASSERT_TRUE(grid->editorVisible());

    const struct
    {
        const char* code;
        const char* message; // "" when the code is taken
        const char* title;
    } entries[] = {{"", "Fill atleast one Testcode ", "Error"},
                   {"sgpt", "", ""},
                   {"xyz", "Testcode not found", "Error"},
                   {"LFT", "LFT is a profile: a profile lists tests only", "Error"},
                   {"SGOT", "", ""},
                   {"sgot", "Test all ready Added", ""}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.code);
        prompter().clear();
        EnterMember(screen, QLatin1String(e.code));
        if (*e.message == '\0') {
            EXPECT_TRUE(prompter().messages().empty()) << LastMessage().toStdString();
            continue;
        }
        ASSERT_EQ(prompter().messages().size(), 1u);
        EXPECT_EQ(prompter().messages()[0].text, QLatin1String(e.message));
        EXPECT_EQ(prompter().messages()[0].title, QLatin1String(e.title));
    }
    // F1 lists the plain tests by name (ALB first; never the profile LFT).
    grid->setGridCell(grid->rows() - 1, 2);
    grid->placeEditor();
    int listed = 0;
    WhenModal<ui::Frm_Browse>([&](ui::Frm_Browse* list) {
        listed = list->model()->rowCount();
        list->choose(0);
    });
    Key(grid->editor(), Qt::Key_F1);
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(Column(grid, 0), (QStringList{"1", "2", "3", ""}));
    EXPECT_EQ(Column(grid, 2), (QStringList{"SGPT", "SGOT", "ALB", ""}));
    EXPECT_EQ(Column(grid, 3), (QStringList{"SGPT name", "SGOT name", "ALB name", ""}));

    prompter().clear();
    prompter().answerNext(Answer::Ok);
    EnterMember(screen, QString());
    ASSERT_EQ(prompter().messages().size(), 1u) << LastMessage().toStdString();
    EXPECT_EQ(prompter().messages()[0].text, QStringLiteral("Do you want to save"));
    EXPECT_EQ(prompter().messages()[0].title, QStringLiteral("Save Entries"));
    const Table saved = Rows(QStringLiteral(
        "SELECT TestID, TestCode, TestInitial, TestName, Rate, GroupID, TestType, PrintSeprate "
        "FROM Test WHERE TestCode = 'KFT'"));
    ASSERT_EQ(saved.size(), 1u);
    const QString id = saved[0][0];
    EXPECT_EQ(saved[0].mid(1),
              (QStringList{"KFT", "KFT", "Kidney Function", "400", m_group, "0", "No"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemOrder, TestProfileItemID FROM TestProfile WHERE "
                                  "TestID = ? ORDER BY ItemOrder"),
                   {id}),
              (Table{{"1", "12"}, {"2", "11"}, {"3", "13"}}));
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
    EXPECT_TRUE(screen.codeBox()->text().isEmpty());
}

// An opened profile shows its members in order; a row taken out with
// Shift+Ctrl+Delete and a new name are saved, and every other column of
// the `Test` row stays as stored.
TEST_P(ProfileScreen, AnOpenedProfileEditedKeepsWhatItDoesNotShow)
{
    const Table before = Rows(QStringLiteral("SELECT * FROM Test WHERE TestID = 20"));
    Frm_TestProfile screen(db(), session(), paths());
    Show(&screen);
    Open(screen, QStringLiteral("lft"));
    EXPECT_TRUE(prompter().messages().empty());
    ASSERT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(Text(&screen, QStringLiteral("GroupName")), QStringLiteral("Biochemistry"));
    EXPECT_EQ(Text(&screen, QStringLiteral("Rate")), QStringLiteral("150"));
    EXPECT_EQ(Column(screen.grid(), 2), (QStringList{"SGPT", "SGOT", ""}));

    auto* name = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("TestName")));
    name->setText(QStringLiteral("Liver Panel"));
    ui::EditableGrid* grid = screen.grid();
    grid->setGridCell(1, 2);
    grid->placeEditor();
    prompter().answerNext(Answer::Ok); // "Remove  Row No 1"
    Key(grid->editor(), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Column(grid, 0), (QStringList{"1", ""}));
    ASSERT_TRUE(screen.Save()) << LastMessage().toStdString();

    Table expected = before;
    const int nameAt = static_cast<int>(
        Rows(QStringLiteral("SELECT * FROM Test WHERE TestID = 20"))[0].indexOf("Liver Panel"));
    ASSERT_GE(nameAt, 0);
    expected[0][nameAt] = QStringLiteral("Liver Panel");
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM Test WHERE TestID = 20")), expected);
    EXPECT_EQ(Members(), (Table{{"20", m_group, "1", "11"}}));
}

// A plain test's code asks first: No clears the screen and leaves the test
// alone; Yes opens it, but a test listed in another profile is not turned
// into a profile.
TEST_P(ProfileScreen, APlainTestsCodeAsksFirst)
{
    const Table tests = Tests(), members = Members();
    Frm_TestProfile screen(db(), session(), paths());
    Show(&screen);
    Open(screen, QStringLiteral("sgot"), Answer::No);
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text,
              QStringLiteral(
                  "Code Already Exist As Test Code \r\nDo You Want to View This Code Profile "));
    EXPECT_EQ(prompter().messages()[0].title, QStringLiteral("Modify Entry"));
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
    EXPECT_TRUE(screen.codeBox()->text().isEmpty());
    EXPECT_EQ(Tests(), tests);

    Open(screen, QStringLiteral("sgot"), Answer::Yes);
    ASSERT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(Text(&screen, QStringLiteral("TestName")), QStringLiteral("SGOT name"));
    EnterMember(screen, QStringLiteral("ALB"));
    prompter().clear();
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(LastMessage(),
              QStringLiteral("SGOT is a member of the profile LFT: a profile lists tests only"));
    EXPECT_EQ(Tests(), tests);
    EXPECT_EQ(Members(), members);
    EXPECT_EQ(Column(screen.grid(), 2), (QStringList{"ALB", ""}));
}

// A save failing at any statement leaves the stored tests, members and
// counter as they were, and the entry on screen in its mode.
TEST_P(ProfileScreen, AFailedSaveChangesNothing)
{
    for (const char* code : {"KFT", "LFT"}) {
        SCOPED_TRACE(code);
        Frm_TestProfile screen(db(), session(), paths());
        Show(&screen);
        Open(screen, QLatin1String(code));
        static_cast<QComboBox*>(Control(&screen, QStringLiteral("GroupName")))
            ->setCurrentText(QStringLiteral("Biochemistry"));
        EnterMember(screen, QStringLiteral("ALB"));
        const ui::ScreenMode mode = screen.Mode();
        const Table tests = Tests(), members = Members();
        const Table counter = Rows(QStringLiteral("SELECT * FROM CounterProfile ORDER BY 1"));
        const QStringList onScreen = Column(screen.grid(), 2);
        FailEachStatementInTurn(
            db(), [&] { return screen.Save(); },
            [&](int n) {
                EXPECT_EQ(Tests(), tests) << n;
                EXPECT_EQ(Members(), members) << n;
                EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM CounterProfile ORDER BY 1")), counter)
                    << n;
                EXPECT_EQ(screen.Mode(), mode) << n;
                EXPECT_EQ(screen.codeBox()->text(), QLatin1String(code)) << n;
                EXPECT_EQ(Column(screen.grid(), 2), onScreen) << n;
            });
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TestProfile p INNER JOIN Test t ON "
                                      "t.TestID = p.TestID WHERE t.TestCode = ?"),
                       {QLatin1String(code)}),
                  (Table{{QString::number(onScreen.size() - 1)}}));
    }
}

// Delete asks "Delete/Remove This Entry" and takes the opened profile with
// its members; the tests stay.
TEST_P(ProfileScreen, DeleteAsksAndTakesTheProfile)
{
    Frm_TestProfile screen(db(), session(), paths());
    Show(&screen);
    Open(screen, QStringLiteral("LFT"));
    const Table tests = Tests();
    prompter().answerNext(Answer::Cancel);
    EXPECT_FALSE(screen.Delete());
    EXPECT_EQ(LastMessage(), QStringLiteral("Delete/Remove This Entry"));
    EXPECT_EQ(Tests(), tests);
    prompter().answerNext(Answer::Ok);
    EXPECT_TRUE(screen.Delete());
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestCode FROM Test ORDER BY TestID")),
              (Table{{"SGOT"}, {"SGPT"}, {"ALB"}}));
    EXPECT_TRUE(Members().empty());
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
}

// "&Print" hands the shipped listing the stored profile; rendered to PDF
// it reads as a heading and the members in their order. A profile not yet
// stored prints nothing.
TEST_P(ProfileScreen, PrintListsTheStoredProfile)
{
    QString why;
    ASSERT_TRUE(db::InstallShippedTemplates(paths(), nullptr, &why)) << why.toStdString();
    Frm_TestProfile screen(db(), session(), paths());
    Show(&screen);
    QString pdf;
    int runs = 0;
    screen.setReportRunner([&](const reporting::ReportRequest& request) {
        ++runs;
        EXPECT_EQ(request.name, QStringLiteral("TestProfile"));
        report::ReportRenderer renderer(db(), paths());
        pdf = renderer.ExportReportPdf(request.query, request.name, paths().ReportFolder, QString(),
                                       QString(), QStringLiteral("profile"));
        return true;
    });
    Open(screen, QStringLiteral("NEW"));
    screen.Print();
    EXPECT_EQ(runs, 0);

    Open(screen, QStringLiteral("lft"));
    screen.Print();
    ASSERT_EQ(runs, 1);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split('\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    const QStringList wanted = {"Profile Code LFT Initial LFT",
                                "Profile Name LFT name",
                                "Group Biochemistry",
                                "Rate 150.00 Report Days 1",
                                "Print Separately No",
                                "Order Test Code Test Name",
                                "1 SGPT SGPT name",
                                "2 SGOT SGOT name",
                                "Tests in profile 2"};
    int at = -1;
    for (const QString& w : wanted) {
        const int found = static_cast<int>(lines.indexOf(w, at + 1));
        EXPECT_GT(found, at) << w.toStdString() << " in\n" << lines.join('\n').toStdString();
        at = std::max(at, found);
    }
}

ZEMLO_SCREEN_TEST(ProfileScreen);
