// The "Billing..." and "Panel Blling" screens over the bill rules, and the
// shipped "Bill" and "PanelBilling" templates read back from their PDFs, on
// every engine.
#include "BillLab.h"
#include "CentreBilling.h"
#include "EditableGrid.h"
#include "Frm_Bill.h"
#include "Frm_Browse.h"
#include "Frm_PanelBill.h"
#include "Period.h"
#include "PrintService.h"
#include "ReportRenderer.h"
#include "ScreenHarness.h"
#include "ShippedTemplates.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Fixture for the bill screens: each screen it opens runs on a fixed day, and its bill prints are
// collected in m_printed instead of going to a printer.
class BillScreens : public BillLab
{
protected:
    std::unique_ptr<Frm_Bill> NewScreen()
    {
        auto screen = std::make_unique<Frm_Bill>(db(), session(), paths());
        // The clock is fixed to kToday so that "the day's unbilled visit" means the visits the
        // tests book on kToday.
        screen->bill().SetClock([] { return kToday; });
        // Refresh runs after SetClock, so the screen's first fill already uses the fixed day.
        screen->Refresh();
        // The hook stands in for printing: each bill request is recorded and reported as done, so
        // the save carries on as if the bill had printed.
        screen->hooks().PrintBill = [this](const reporting::ReportRequest& r) {
            m_printed.push_back(r);
            return true;
        };
        Show(screen.get());
        return screen;
    }

    // Finds a control by its object name; qobject_cast gives null if that control is not a
    // QLineEdit.
    static QLineEdit* Box(QWidget* s, const char* name)
    {
        return qobject_cast<QLineEdit*>(Control(s, QString::fromLatin1(name)));
    }

    static void Pick(int row)
    {
        // Sets up the answer for the next modal browse list. It must be called before the key that
        // opens the list, because the modal list blocks until a row is chosen.
        WhenModal<ui::Frm_Browse>([row](ui::Frm_Browse* list) { list->choose(row); });
    }

    // The text of a renderer template over a query, as pdftotext reads it.
    QString PdfText(const QString& query, const QString& name, const QString& formulas = {})
    {
        QString error;
        // The templates are installed on every call so the renderer can find them. A failure is
        // reported with its error text, but the export still runs.
        EXPECT_TRUE(db::InstallShippedTemplates(paths(), nullptr, &error)) << error.toStdString();
        report::ReportRenderer renderer(db(), paths());
        const QString pdf =
            renderer.ExportReportPdf(query, name, paths().ReportFolder, QString(), formulas, name);
        QProcess reader;
        // pdftotext with "-" as its output writes the text to stdout, and -layout keeps each
        // printed line on one line.
        reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
        EXPECT_TRUE(reader.waitForFinished(20000));
        // simplified() turns every run of whitespace into one space, so the checks can match
        // phrases like "Total 350.00" whatever the column gaps were.
        return QString::fromUtf8(reader.readAllStandardOutput()).simplified();
    }

    // The hook fills this in print order; it starts empty for each test.
    std::vector<reporting::ReportRequest> m_printed;
};

// F4 brings the day's unbilled visit with its tests; a discount typed
// gives the net amount; the save prints the bill (Yes), locks it, and the
// screen proposes the next number. Reopened by F6 it is in Edit mode, and
// a user other than "Admin" cannot change it.
TEST_P(BillScreens, ABillIsMadeFromTheDaysVisitPrintedAndLocked)
{
    const qint64 visit = Book({"CBC", "LFT"}, kToday);
    auto s = NewScreen();
    EXPECT_EQ(Text(s.get(), "BillNo"), QStringLiteral("0001/13"));
    // Pick comes before F4 because F4 opens the modal list that Pick answers.
    Pick(0);
    Key(Box(s.get(), "BillNo"), Qt::Key_F4);
    EXPECT_EQ(Text(s.get(), "Patient"), QStringLiteral("RAVI KUMAR"));
    EXPECT_EQ(s->grid()->cellText(1, 2), QStringLiteral("CBC"));
    EXPECT_EQ(s->grid()->cellText(2, 5), QStringLiteral("250.00"));
    // The total row adds the two test rates: 100 + 250 = 350.
    EXPECT_EQ(s->grid()->cellText(3, 5), QStringLiteral("350.00")); // the total row
    EXPECT_EQ(Text(s.get(), "Amount"), QStringLiteral("350.00"));

    QLineEdit* discount = Box(s.get(), "Discount");
    discount->setFocus();
    Type(discount, QStringLiteral("50"));
    Key(discount, Qt::Key_Return);
    // The net amount is 350 - 50 = 300.
    EXPECT_EQ(Text(s.get(), "Net"), QStringLiteral("300.00"));

    // The answer is queued before the click, because the print question comes up during the save.
    prompter().answerNext(Answer::Yes); // print
    QTest::mouseClick(qobject_cast<QPushButton*>(Control(s.get(), "Cmd_Save")), Qt::LeftButton);
    // The stored money has no decimals, and locked = 1 marks the bill as printed and saved.
    EXPECT_EQ(Rows("SELECT BookingID, BillNo, Amount, Discount, Net, locked FROM Bill"),
              (Table{{QString::number(visit), "0001/13", "350", "50", "300", "1"}}));
    ASSERT_EQ(m_printed.size(), 1u);
    EXPECT_EQ(m_printed[0].name, QStringLiteral("Bill"));
    EXPECT_TRUE(m_printed[0].query.endsWith(QStringLiteral("<Prm>no=0001/13")));
    EXPECT_EQ(Text(s.get(), "BillNo"), QStringLiteral("0002/13"));
    EXPECT_TRUE(Text(s.get(), "Patient").isEmpty());

    // The user changes only after the save, so the bill was made as the fixture's user and is now
    // reopened as CLERK.
    session().UserCode = QStringLiteral("CLERK");
    Pick(0);
    Key(Box(s.get(), "BillNo"), Qt::Key_F6);
    EXPECT_EQ(s->Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(Text(s.get(), "BillNo"), QStringLiteral("0001/13"));
    EXPECT_EQ(Text(s.get(), "Net"), QStringLiteral("300.00"));
    prompter().clear();
    EXPECT_FALSE(s->Save());
    EXPECT_EQ(prompter().texts().value(0), QStringLiteral("You Can't Modify"));
    // The refused save leaves the stored discount at 50.
    EXPECT_EQ(Rows("SELECT Discount FROM Bill"), (Table{{"50"}}));
}

// Discount and advance above the amount: the message, the field emptied
// and the net amount as it was; an empty grid cannot be saved.
TEST_P(BillScreens, MoneyAboveTheAmountAndAnEmptyGridAreRefused)
{
    Book({"CBC"}, kToday);
    auto s = NewScreen();
    // The prompter is cleared so that value(0) can only be the save's own message.
    prompter().clear();
    EXPECT_FALSE(s->Save());
    EXPECT_EQ(prompter().texts().value(0),
              QStringLiteral("you must fill atleast one test entry Or leave one extra Row "));
    Pick(0);
    // With Pick armed, F1 in RegNo loads the booked CBC visit, whose amount is 100.
    Key(Box(s.get(), "RegNo"), Qt::Key_F1);
    QLineEdit* advance = Box(s.get(), "Advance");
    advance->setFocus();
    Type(advance, QStringLiteral("150"));
    prompter().clear();
    // An advance of 150 is more than the amount of 100, so it is refused when Enter is pressed.
    Key(advance, Qt::Key_Return);
    EXPECT_EQ(prompter().texts(), QStringList{kNetMessage});
    EXPECT_TRUE(advance->text().isEmpty());
    EXPECT_EQ(Text(s.get(), "Net"), QStringLiteral("100.00"));
    EXPECT_EQ(One("SELECT COUNT(*) FROM Bill"), QStringLiteral("0"));
}

// The centre statement over a period, with the compliment handed to the
// template; a double click without the right word recomputes nothing.
TEST_P(BillScreens, ThePanelStatementAndTheGuardedRecompute)
{
    // Two C01 visits on consecutive days fall inside the period; the LAB visit belongs to a centre
    // that is not chosen.
    Book({"CBC", "LFT"}, kToday, "C01", "ASHA RANI");
    Book({"GLU"}, kToday.addDays(1), "C01", "MOHAN LAL");
    Book({"URI"}, kToday, "LAB", "NOT LISTED");
    Frm_PanelBill s(db(), session(), paths());
    std::vector<reporting::ReportRequest> shown;
    s.hooks().ShowReport = [&](const reporting::ReportRequest& r) {
        shown.push_back(r);
        return true;
    };
    Show(&s);
    auto* from = Box(&s, "Msk_FromDate");
    auto* to = Box(&s, "Msk_ToDate");
    from->setText(QStringLiteral("10/06/2013"));
    to->setText(QStringLiteral("11/06/2013"));
    ASSERT_TRUE(s.FixPeriod());
    EXPECT_EQ(DateRangeTo, QDate(2013, 6, 11));
    qobject_cast<QComboBox*>(Control(&s, "Cmb_CenterCode"))->setCurrentText(QStringLiteral("C01"));
    // The non-numeric "abc" reaches the template as a discount of 0, as the check at 166 shows.
    Type(Box(&s, "Discount"), QStringLiteral("abc"));
    // The answers are used in order: the first Statement gets No (compressed), the second gets Yes
    // (detailed).
    prompter().answerNext(Answer::No);  // compressed
    prompter().answerNext(Answer::Yes); // detailed
    s.Statement();
    s.Statement();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, QStringLiteral("PanelBilling"));
    EXPECT_EQ(shown[0].formulaValues, QStringLiteral("<Discount>0<\\Discount><Period>10/Jun/2013 "
                                                     "to 11/Jun/2013<\\Period>"));

    // A discount of 50 is passed explicitly so the compliment line prints: the total is 100 + 250
    // + 3 = 353, and 353 - 50 = 303.
    const QString compressed = PdfText(
        shown[0].query, "PanelBilling",
        QStringLiteral("<Discount>50<\\Discount><Period>10/Jun/2013 to 11/Jun/2013<\\Period>"));
    for (const char* seen :
         {"Centre statement 10/Jun/2013 to 11/Jun/2013", "C01 North",
          "10/Jun/2013 1 Mr. ASHA RANI CBC,LFT 350.00", "350.00", "11/Jun/2013", "MOHAN LAL",
          "Total 353.00", "Less compliment 50.00", "Amount payable 303.00"})
        EXPECT_TRUE(compressed.contains(QLatin1String(seen))) << seen << "\n"
                                                              << compressed.toStdString();
    EXPECT_FALSE(compressed.contains(QStringLiteral("NOT LISTED")));
    // Rendered with no formula values, nothing is deducted, so the amount payable equals the total
    // of 353.
    const QString detailed = PdfText(shown[1].query, "PanelBilling");
    for (const char* seen : {"Mr. ASHA RANI CBC test 100.00", "LFT test 250.00", "GLU test 3.00",
                             "Total 353.00", "Amount payable 353.00"})
        EXPECT_TRUE(detailed.contains(QLatin1String(seen))) << seen << "\n"
                                                            << detailed.toStdString();

    // The stored cuts are kept, then set to zero. A recompute is only seen to work if it brings
    // back exactly these values.
    const Table cuts = Rows("SELECT BookingID, DrCut FROM Booking ORDER BY BookingID");
    db().Execute(QStringLiteral("UPDATE Booking SET DrCut = 0"));
    s.hooks().AskAccessWord = [] { return std::optional<QString>(QStringLiteral("123")); };
    prompter().clear();
    // The wrong access word shows kDrCutWordMessage and leaves every cut at zero.
    s.RecomputeCuts();
    EXPECT_EQ(prompter().texts(), QStringList{kDrCutWordMessage});
    EXPECT_EQ(One("SELECT SUM(DrCut) FROM Booking"), QStringLiteral("0"));
    s.hooks().AskAccessWord = [] {
        return std::optional<QString>(QStringLiteral("RECOMPUTE-CUTS"));
    };
    s.RecomputeCuts();
    EXPECT_EQ(Rows("SELECT BookingID, DrCut FROM Booking ORDER BY BookingID"), cuts);
}

// The bill as a laboratory hands it over, from the stored bill.
TEST_P(BillScreens, TheBillTemplateReadsRight)
{
    const qint64 visit = Book({"CBC", "LFT"}, kToday);
    // This test uses the bill rules directly, without a screen, and saves with a discount of 50
    // and an advance of 100.
    auto bill = NewBill();
    ASSERT_TRUE(bill->OpenUnbilled(visit));
    bill->entry().discount = QStringLiteral("50");
    bill->entry().advance = QStringLiteral("100");
    ASSERT_TRUE(bill->Save().saved);
    // The Bill template then shows net 350 - 50 = 300 and a balance due of 300 - 100 = 200.
    const QString text = PdfText(PatientBill::ReportQuery(QStringLiteral("0001/13")), "Bill");
    for (const char* seen :
         {"BILL", "Bill No. 0001/13", "Date 10/Jun/2013", "Age / Sex M Centre No 1", "RAVI KUMAR",
          "DR. SEN", "1 CBC CBC test 100.00", "2 LFT LFT test 250.00", "Total 350.00",
          "Less discount 50.00", "Net amount 300.00", "Paid 100.00", "Balance due 200.00"})
        EXPECT_TRUE(text.contains(QLatin1String(seen))) << seen << "\n" << text.toStdString();
}

} // namespace

// A parameterized suite must be instantiated, or none of the TEST_P cases above would run.
ZEMLO_LAB_TEST(BillScreens);
