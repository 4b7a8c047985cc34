// The audit screens on every engine: the audit file viewer stays shut to
// wrong access words and opens to the right ones, shows a month's lines
// with its filters, and the user reports show the rows of the period, or
// "No Record Found".
#include "AccessWords.h"
#include "AuditFile.h"
#include "DateBox.h"
#include "Frm_Browse.h"
#include "Frm_Date.h"
#include "Frm_LogView.h"
#include "Frm_UserReport.h"
#include "LabFixture.h"
#include "ReportDisplay.h"
#include "ReportPainter.h"
#include "ScreenHarness.h"
#include "ShippedTemplates.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace zemlo;

namespace {

// Records what would have been shown; with ZEMLO_TEST_KEEP_REPORTS set to a
// folder, also writes each report there as PDF for a look at its layout.
class RecordingDisplay final : public report::ReportDisplay
{
public:
    // Each report becomes one string, its pages joined by newlines, so a test can search a whole
    // report with one contains() call.
    void Show(const report::RenderedReport& report, const report::ViewerOptions&) override
    {
        QStringList text;
        for (int p = 0; p < report.PageCount(); ++p)
            text << report.PageText(p);
        shown << text.join(QLatin1Char('\n'));
        const QString keep = qEnvironmentVariable("ZEMLO_TEST_KEEP_REPORTS");
        // A PDF is written only when the variable names a folder; the file is named from the
        // report title inside that folder.
        if (!keep.isEmpty())
            report::WritePdf(report, QDir(keep).filePath(report.title + QStringLiteral(".pdf")));
    }
    // Printing is ignored, so the size of `shown` counts only reports put on screen.
    void Print(const report::RenderedReport&, const QString&) override {}
    // One entry per Show call, in call order; tests compare its size before and after a step to
    // tell whether that step showed a report.
    QStringList shown;
};

// Each test gets the laboratory from LabTest plus its own temporary folder, which the screens use
// as the root of the audit files.
class AuditScreens : public test::LabTest
{
protected:
    // Enter in a box after typing `word` into it.
    static void Enter(QLineEdit* box, const QString& word)
    {
        // The word is set whole and then Return is sent, so the box runs whatever check it makes
        // on Enter against exactly this text.
        box->setText(word);
        test::Key(box, Qt::Key_Return);
    }
    void Period(const QDate& from, const QDate& to)
    {
        // WhenModal handles the next Frm_Date that opens, so this is called before the report
        // method that opens the date dialog; both dates are filled and the dialog confirmed.
        test::WhenModal<ui::Frm_Date>([from, to](ui::Frm_Date* dialog) {
            dialog->setDates(from, to);
            dialog->ok();
        });
    }
    void LogRow(const QDate& dated, const char* user, const char* tracking)
    {
        // BookingID 4 and RegNo 12 are fixed so the log rows join the booking 4 inserted by the
        // user-report test; the date goes through Bindable for the engine in use.
        db().Execute(
            QStringLiteral("INSERT INTO Log (Dated, BookingID, RegNo, LogUser, Tracking, "
                           "TestList) VALUES (?, 4, 12, ?, ?, 'CBC,ESR')"),
            {db().Bindable(dated), QString::fromLatin1(user), QString::fromLatin1(tracking)});
    }
    // QTemporaryDir removes the folder and its month files when the fixture is destroyed.
    QTemporaryDir m_root;
};

TEST_P(AuditScreens, ViewerStaysShutToWrongWordsAndOpensToTheRightOnes)
{
    // The viewer opens on its security check: both boxes are empty, and the master box stays
    // disabled until the first word passes.
    app::Frm_LogView view(db(), m_root.path());
    test::Show(&view);
    EXPECT_EQ(view.windowTitle(), "Security Check");
    EXPECT_TRUE(view.securityBox()->text().isEmpty());
    EXPECT_TRUE(view.masterBox()->text().isEmpty());
    EXPECT_FALSE(view.masterBox()->isEnabled());

    // The upper-case form of the accepted word is refused, so the check is case-sensitive.
    Enter(view.securityBox(), QStringLiteral("TRACKLOG"));
    EXPECT_TRUE(view.errorText()->isVisible());
    EXPECT_EQ(view.errorText()->text(),
              "The Password is invalid, Please make sure the both passwords are correct.");
    EXPECT_FALSE(view.masterBox()->isEnabled());

    // Once the first word passes, that box is locked and the master box opens for the second word.
    Enter(view.securityBox(), QStringLiteral("tracklog"));
    EXPECT_TRUE(view.securityBox()->isReadOnly());
    EXPECT_TRUE(view.masterBox()->isEnabled());
    EXPECT_FALSE(view.errorText()->isVisible());

    // A master word one letter short is refused, and the window keeps its security title.
    Enter(view.masterBox(), QStringLiteral("keepe"));
    EXPECT_TRUE(view.errorText()->isVisible());
    EXPECT_FALSE(view.logPanel()->isVisible());
    EXPECT_EQ(view.windowTitle(), "Security Check");

    // The right master word swaps the check for the log panel and retitles the window.
    Enter(view.masterBox(), QStringLiteral("keeper"));
    EXPECT_EQ(view.windowTitle(), "LogSysView");
    EXPECT_FALSE(view.errorText()->isVisible());
    EXPECT_TRUE(view.logPanel()->isVisible());
    EXPECT_FALSE(view.securityBox()->isVisible());
}

TEST_P(AuditScreens, ViewerTakesTheWordsTheLaboratorySet)
{
    // A stored word replaces the default, as the next Enter shows.
    SetAccessWord(db(), kLogViewSecurityWord, QStringLiteral("ourwords"));
    app::Frm_LogView view(db(), m_root.path());
    test::Show(&view);
    Enter(view.securityBox(), QStringLiteral("tracklog")); // the default no longer opens it
    EXPECT_FALSE(view.masterBox()->isEnabled());
    Enter(view.securityBox(), QStringLiteral("ourwords"));
    EXPECT_TRUE(view.masterBox()->isEnabled());
}

TEST_P(AuditScreens, ViewerShowsAMonthSortedColouredAndFiltered)
{
    // All three lines share one timestamp, so their order in the grid cannot come from time.
    const QDateTime at(QDate(2026, 12, 5), QTime(9, 30));
    AuditLine line;
    line.user = QStringLiteral("Admin");
    line.patient = QStringLiteral("Asha Rani");
    line.age = QStringLiteral("34");
    line.sex = QStringLiteral("F");
    line.doctor = QStringLiteral("Dr. Mehta");
    line.testCodes = {QStringLiteral("CBC")};
    QStringList lines;
    // Three lines: reg 120 mode M 450.00, reg 9 mode O 250.00, reg 9 mode M 300.50.
    for (const auto& [reg, mode, total] :
         {std::tuple{"120", 'M', "450.00"}, {"9", 'O', "250.00"}, {"9", 'M', "300.50"}}) {
        line.regNo = QLatin1String(reg);
        line.mode = QLatin1Char(mode);
        line.total = QLatin1String(total);
        lines << ComposeAuditLine(line, at);
    }
    // An empty string back means the append succeeded; the lines go into the file of the month of
    // `at`.
    ASSERT_EQ(AppendAuditLines(m_root.path(), lines, at.date()), QString());
    // The first line is written again under November, so two month files exist.
    ASSERT_EQ(AppendAuditLines(m_root.path(), {lines[0]}, QDate(2026, 11, 2)), QString());

    app::Frm_LogView view(db(), m_root.path());
    test::Show(&view);
    // With two months written, Dec-2026 is listed second.
    EXPECT_EQ(view.monthList()->count(), 2);
    EXPECT_EQ(view.monthList()->itemText(1), "Dec-2026");
    EXPECT_EQ(view.userList()->placeholderText(), "Admin");
    EXPECT_EQ(view.userList()->findText(QStringLiteral("Admin")), 1);
    // Reg "9" is expected before "120", which is numeric order (as text "120" would sort first);
    // the amount "250.00" is shown as "250".
    view.LoadMonth(QStringLiteral("Dec-2026"));
    QTableWidget* grid = view.grid();
    ASSERT_EQ(grid->rowCount(), 3);
    ASSERT_EQ(grid->columnCount(), kAuditColumns);
    EXPECT_EQ(grid->horizontalHeaderItem(AuditAmount)->text(), "Amount");
    EXPECT_EQ(grid->item(0, AuditRegNo)->text(), "9");
    EXPECT_EQ(grid->item(0, AuditAmount)->text(), "250");
    EXPECT_EQ(grid->item(2, AuditRegNo)->text(), "120");
    // Row 0 is the mode-O line (amount 250): its patient cell is coloured, while row 1, the reg 9
    // mode-M line, has no brush.
    EXPECT_EQ(grid->item(0, AuditPatient)->background().color(), QColor(167, 255, 0));
    EXPECT_EQ(grid->item(1, AuditPatient)->background().style(), Qt::NoBrush);

    // Filtering on mode M hides the mode-O row 0 and keeps the mode-M row 1.
    view.modeList()->setCurrentIndex(view.modeList()->findText(QStringLiteral("M")));
    view.ApplyFilters();
    EXPECT_TRUE(grid->isRowHidden(0));
    EXPECT_FALSE(grid->isRowHidden(1));
    // All lines are dated 5 Dec, so a range starting 6 Dec hides row 1 as well.
    view.fromDate()->setDate(QDate(2026, 12, 6));
    view.toDate()->setDate(QDate(2026, 12, 31));
    view.ApplyFilters();
    EXPECT_TRUE(grid->isRowHidden(1));

    view.LoadMonth(QStringLiteral("Jan-2027")); // no such month: an empty grid
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_P(AuditScreens, UserReportsShowThePeriodsRowsOrNoRecordFound)
{
    // Reports render from the shipped templates, so these are installed into the laboratory's
    // paths first.
    db::TemplateInstall installed;
    QString error;
    ASSERT_TRUE(db::InstallShippedTemplates(m_lab.paths(), &installed, &error))
        << error.toStdString();
    // Booking 4 (12 Dec) lies inside the 1–13 Dec period and booking 5 (1 Nov) outside it.
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, Prefix, "
                                "Patient) VALUES (4, 12, ?, 'Mrs.', 'Asha Rani'), "
                                "(5, 13, ?, 'Mr.', 'Out Of Period')"),
                 {db().Bindable(QDate(2026, 12, 12)), db().Bindable(QDate(2026, 11, 1))});
    // Booking 4's work names Ravi, Meena and Admin, and "Meena" is later looked for in the report;
    // booking 5 has blanks.
    db().Execute(QStringLiteral("INSERT INTO Work (BookingID, Booking, TestResult, Printing) "
                                "VALUES (4, 'Ravi', 'Meena', 'Admin'), (5, 'Ravi', '', '')"));
    // One log row in the period by Ravi and one outside it by Admin.
    LogRow(QDate(2026, 12, 12), "Ravi", "M :- Asha Rani - F - 34 - Dr. Mehta - C01 - 650.00");
    LogRow(QDate(2026, 11, 1), "Admin", "D:-Out Of Period - M - 50 - Self - C01 - Rs. 90.00");

    RecordingDisplay display;
    // While `showing` lives, reports are handed to the recording display instead of a viewer.
    report::ScopedReportDisplay showing(display);
    app::Frm_UserReport reports(db(), m_lab.paths(), m_root.path());
    test::Show(&reports);
    const QDate from(2026, 12, 1), to(2026, 12, 13);

    // Each report opens its own date dialog, so Period is armed again before each call.
    Period(from, to);
    reports.UserDayReport();
    Period(from, to);
    reports.DayModifyReport();
    // Both reports hold only the in-period rows: booking 5 and the November log line are absent.
    ASSERT_EQ(display.shown.size(), 2);
    EXPECT_TRUE(display.shown[0].contains("User Day Report"));
    EXPECT_TRUE(display.shown[0].contains("Mrs. Asha Rani"));
    EXPECT_TRUE(display.shown[0].contains("Meena"));
    EXPECT_FALSE(display.shown[0].contains("Out Of Period"));
    EXPECT_TRUE(display.shown[1].contains("Day Modify Report"));
    EXPECT_TRUE(display.shown[1].contains("M :- Asha Rani"));
    EXPECT_FALSE(display.shown[1].contains("Out Of Period"));

    // Admin changed nothing in the period.
    Period(from, to);
    // The user picker comes after the date dialog; its row 0 is Admin.
    test::WhenModal<ui::Frm_Browse>([](ui::Frm_Browse* users) {
        users->toggleMark(0); // Admin
        users->okMarked();
    });
    // Admin's only log row is dated 1 Nov, outside the period, so no report is shown and the
    // prompter carries "No Record Found".
    reports.UserDayModifyReport();
    EXPECT_EQ(display.shown.size(), 2);
    ASSERT_FALSE(m_prompter.messages().empty());
    EXPECT_EQ(m_prompter.messages().back().text, "No Record Found");

    // A period left empty shows nothing.
    test::WhenModal<ui::Frm_Date>([](ui::Frm_Date* dialog) { dialog->cancel(); });
    // Cancelling the date dialog stops the report before anything is shown or prompted.
    reports.DayModifyReport();
    EXPECT_EQ(display.shown.size(), 2);
}

ZEMLO_LAB_TEST(AuditScreens);

} // namespace
