// The web reporting screens through their controls: the period's visits,
// choosing them, the run's progress and end summary; "FTP Login Details"
// keeping the password as typed and never showing it back.
#include "Frm_FtpLogin.h"
#include "Frm_WebReporting.h"
#include "FtpUploadAccount.h"
#include "ScreenHarness.h"
#include "WebReportPeers.h"
#include "WebReportSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>

using namespace zemlo;
using namespace zemlo::delivery;
using namespace zemlo::test;

namespace {

const QDate kToday(2024, 12, 5);

// Saves a picture of the widget when ZEMLO_SCREENSHOTS names a folder.
void Picture(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZEMLO_SCREENSHOTS");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

class WebReportingScreen : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        QString error;
        ASSERT_TRUE(AddWebVisits(db(), paths(), &error)) << error.toStdString();
    }
    QStringList Column(QWidget* screen, int col)
    {
        auto* grid = qobject_cast<QTableWidget*>(Control(screen, "Grd_WebReport"));
        QStringList cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            cells << (grid->item(r, col) ? grid->item(r, col)->text() : QString());
        return cells;
    }
};

TEST_P(WebReportingScreen, ChoosesVisitsAndRefillsOnEnter)
{
    auto* screen = new Frm_WebReporting(db(), session(), paths(), kToday);
    QPointer<QWidget> guard(screen);
    Show(screen);
    EXPECT_EQ(Column(screen, 4), QStringList({"Asha Rao", "Neil D'Souza", "Ravi Kumar"}));
    EXPECT_EQ(Column(screen, 9), QStringList({"NO", "NO", "NO"}));
    screen->ClickCell(1, 9);
    screen->ClickCell(0, 4); // not the choice column
    EXPECT_EQ(Column(screen, 9), QStringList({"NO", "YES", "NO"}));
    qobject_cast<QCheckBox*>(Control(screen, "chkMultiple"))->setChecked(true);
    EXPECT_EQ(Column(screen, 9), QStringList({"YES", "YES", "YES"}));
    qobject_cast<QCheckBox*>(Control(screen, "chkMultiple"))->setChecked(false);
    EXPECT_EQ(Column(screen, 9), QStringList({"NO", "NO", "NO"}));

    auto* from = qobject_cast<QLineEdit*>(Control(screen, "dtpFrom"));
    from->setFocus();
    from->selectAll();
    Type(from, "06/12/2024");
    Key(from, Qt::Key_Return);
    EXPECT_TRUE(screen->Rows().empty()) << from->text().toStdString();
    if (guard)
        screen->close();
}

TEST_P(WebReportingScreen, ShowsProgressAndWhatWasPublishedAtTheEnd)
{
    FtpsPeer ftp;
    ASSERT_TRUE(ftp.Started());
    WebPublishTarget target;
    target.selfServer = true;
    target.ftp = ftp.Server(QDir(TestCaFolder()).filePath(QStringLiteral("ca.pem")));
    target.clientCode = QStringLiteral("LAB1");
    target.exportFolder = paths().NetReportFolder;
    target.today = kToday;

    auto* screen = new Frm_WebReporting(db(), session(), paths(), kToday);
    QPointer<QWidget> guard(screen);
    Show(screen);
    screen->SetMultiple(true);
    screen->SendTo(target);
    const QString summary =
        qobject_cast<QPlainTextEdit*>(Control(screen, "txtSummary"))->toPlainText();
    EXPECT_TRUE(summary.contains(
        QStringLiteral("Published (2): Asha Rao (LAB1-241205-1), Neil D'Souza (LAB1-241205-2)")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Not published (1):\nRavi Kumar (no number): "
                                                "The visit has no web report number.")))
        << summary.toStdString();
    auto* progress = qobject_cast<QProgressBar*>(Control(screen, "prgSend"));
    EXPECT_EQ(progress->value(), 3);
    EXPECT_EQ(Text(screen, "lblStatus"), QStringLiteral("Done: 2 of 3 visits published."));
    EXPECT_TRUE(Control(screen, "cmdSendWebReport")->isEnabled());
    Picture(screen, QStringLiteral("web-reporting"));
    if (guard)
        screen->close();
}

// The account decides where patients' reports go: only Admin, or with
// USER CONTROLLING off a holder of the About window's right, may open it.
TEST_P(WebReportingScreen, OnlyAdminOrTheAboutRightEditsTheFtpAccount)
{
    EXPECT_TRUE(MayEditFtpAccount(db(), session())) << "Admin";
    Session ravi = session();
    ravi.UserCode = QStringLiteral("ravi");
    EXPECT_FALSE(MayEditFtpAccount(db(), ravi)) << "no right";
    db().Execute(QStringLiteral("INSERT INTO Authority (FirmName, UserCode, ModuleName, SNo, "
                                "MnuType) VALUES (?, 'ravi', 'About &us', 1, 0)"),
                 {ravi.FirmName});
    ravi.Settings.Set(QStringLiteral("USER CONTROLLING"), 1);
    EXPECT_FALSE(MayEditFtpAccount(db(), ravi)) << "USER CONTROLLING";
    ravi.Settings.Set(QStringLiteral("USER CONTROLLING"), 0);
    EXPECT_TRUE(MayEditFtpAccount(db(), ravi)) << "the About window's right";
    ASSERT_EQ(prompter().texts().size(), 2);
    EXPECT_TRUE(prompter().texts()[0].startsWith(QStringLiteral("This is Not Authorised")));
    EXPECT_EQ(prompter().texts()[1],
              QStringLiteral("Only Admin can open this window while USER CONTROLLING is on."));
}

TEST_P(WebReportingScreen, TheFtpLoginKeepsThePasswordUnseen)
{
    const QString passFile = WebReportSettings::Load(paths()).ownFtpPasswordFile;
    {
        Frm_FtpLogin screen(db(), passFile);
        Show(&screen);
        Type(Control(&screen, "txtFtpAddress"), "ftp.lab.local");
        Type(Control(&screen, "txtUserName"), "lab");
        Type(Control(&screen, "txtPassword"), "pa'ss");
        Type(Control(&screen, "txtFolderLocation"), "reports/");
        EXPECT_EQ(qobject_cast<QLineEdit*>(Control(&screen, "txtPassword"))->echoMode(),
                  QLineEdit::Password);
        EXPECT_TRUE(screen.Submit());
        EXPECT_EQ(prompter().texts().value(0), QStringLiteral("Data Saved Successfully."));
        // The fields are emptied: a second Submit stores no empty account.
        EXPECT_FALSE(screen.Submit());
        EXPECT_EQ(prompter().texts().value(1), QStringLiteral("Please Enter FTP Address"));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT FtpAddress, UserName, Password, Folderlocation "
                                  "FROM FtpDetails")),
              (Table{{"ftp.lab.local", "lab", "", "reports/"}}))
        << "the password is not kept in the shared database";
    QString problem;
    EXPECT_EQ(ReadPasswordFile(passFile, &problem), QStringLiteral("pa'ss")) << "owner-only";

    {
        // An address holding the login is refused and the row kept.
        Frm_FtpLogin screen(db(), passFile);
        Show(&screen);
        auto* address = qobject_cast<QLineEdit*>(Control(&screen, "txtFtpAddress"));
        address->clear();
        Type(address, "ftp://lab:Hunter2@ftp.lab.local");
        EXPECT_FALSE(screen.Submit());
        EXPECT_FALSE(prompter().texts().join(QLatin1Char(' ')).contains(QStringLiteral("Hunter2")));
        EXPECT_EQ(Rows(QStringLiteral("SELECT FtpAddress FROM FtpDetails")),
                  (Table{{"ftp.lab.local"}}));
    }

    Frm_FtpLogin again(db(), passFile);
    Show(&again);
    EXPECT_EQ(Text(&again, "txtUserName"), QStringLiteral("lab"));
    EXPECT_TRUE(Text(&again, "txtPassword").isEmpty()) << "never shown back";
    Picture(&again, QStringLiteral("ftp-login"));
    auto* folder = qobject_cast<QLineEdit*>(Control(&again, "txtFolderLocation"));
    folder->clear();
    Type(folder, "web/");
    EXPECT_TRUE(again.Submit());
    EXPECT_EQ(Rows(QStringLiteral("SELECT Password, Folderlocation FROM FtpDetails")),
              (Table{{"", "web/"}}));
    EXPECT_EQ(ReadPasswordFile(passFile, &problem), QStringLiteral("pa'ss")) << "blank keeps";
}

ZEMLO_SCREEN_TEST(WebReportingScreen);

} // namespace
