/*
 * Builds the About window and routes its buttons, its title and a double click to callbacks that
 * the caller fills in after construction. Every callback is called through Run, so one left unset
 * makes its control do nothing. The web button stays hidden until OfferWebReporting gives it a
 * callback. Test and Update Test close the window after running theirs, so that the child window
 * they open can be used.
 */
#include "Frm_About.h"
#include "Version.h"

#include "AccessWords.h"
#include "Frm_Password.h"
#include "GuardedSlot.h"
#include "Prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zemlo::app {

namespace {

// An empty std::function is skipped instead of being called, which would throw bad_function_call.
void Run(const std::function<void()>& f)
{
    if (f)
        f();
}

} // namespace

// m_db is held by reference, so the database must outlive the window; it is used only for the
// audit word check.
Frm_About::Frm_About(Database& db, QWidget* parent) : ui::ScreenDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("Frm_About"));
    setWindowTitle(QStringLiteral("About ZemloPath"));
    auto* grid = new QGridLayout(this);
    // The title line doubles as the door to the maintenance window.
    auto* title = new QPushButton(QStringLiteral("ZemloPath"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFlat(true);
    QFont big = title->font();
    // The title font is 8 points above the button's default size, for example 9 becomes 17.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    title->setFont(big);
    grid->addWidget(title, 0, 0, 1, 3);
    auto* version =
        new QLabel(QStringLiteral("Version ") + QString::fromLatin1(zemlo::ZemloVersion()), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    grid->addWidget(version, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Pathology laboratory information system"), this), 2,
                    0, 1, 3);

    auto* test = new QPushButton(QStringLiteral("Test"), this);
    test->setObjectName(QStringLiteral("Cmd_Test"));
    auto* update = new QPushButton(QStringLiteral("Update Test"), this);
    update->setObjectName(QStringLiteral("Cmd_UpdateTest"));
    auto* dayReport = new QPushButton(QStringLiteral("Emp DayRpt"), this);
    dayReport->setObjectName(QStringLiteral("Cmd_EmpDayRpt"));
    grid->addWidget(test, 3, 0);
    grid->addWidget(update, 3, 1);
    grid->addWidget(dayReport, 3, 2);
    auto* web = new QPushButton(QStringLiteral("WEB REPORTING"), this);
    web->setObjectName(QStringLiteral("Cmd_WebReporting"));
    // Hidden from the start; only OfferWebReporting decides whether it shows.
    web->setVisible(false);
    m_webReporting = web;
    grid->addWidget(web, 4, 0, 1, 3);

    ConnectGuarded(title, &QPushButton::clicked, this, [this] { Run(openMaintenance); });
    ConnectGuarded(update, &QPushButton::clicked, this, [this] {
        Run(openTestAppearance);
        accept(); // the screen is a child window of the main window
    });
    ConnectGuarded(dayReport, &QPushButton::clicked, this, [this] { Run(openUserDayReport); });
    ConnectGuarded(web, &QPushButton::clicked, this, [this] { Run(m_openFtpLogin); });
    // Only this button asks for a word here. A wrong or cancelled word runs nothing and leaves the
    // window open.
    ConnectGuarded(test, &QPushButton::clicked, this, [this] {
        if (AskAccessWord(m_db, kAuditAccessWord, this, QStringLiteral("Enter Your Password"))) {
            Run(openTestRevision);
            // The tool opens as a child window of the main window: this
            // modal window steps aside so it can be used.
            accept();
        }
    });
}

void Frm_About::mouseDoubleClickEvent(QMouseEvent*)
{
    // The base class is not called; any double click that reaches the window runs openTabOrder.
    Run(openTabOrder);
}

void Frm_About::OfferWebReporting(std::function<void()> openFtpLogin)
{
    m_openFtpLogin = std::move(openFtpLogin);
    // An empty function hides the button again, so an offer can be withdrawn.
    m_webReporting->setVisible(static_cast<bool>(m_openFtpLogin));
}

} // namespace zemlo::app
