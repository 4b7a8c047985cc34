/*
 * Leads the administrator through three gated steps. The password enables Browse, a choice that
 * SwitchRefusal accepts enables Connect, and a successful Connect sets m_connected. Each step's
 * button starts disabled, and each public step method returns early while its button is disabled,
 * so calling the steps out of order does nothing. m_connected then changes what leaving the dialog
 * means and unlocks the Ctrl+Alt+Backspace shortcut.
 */
#include "Frm_SwitchData.h"

#include "DataSwitch.h"
#include "Frm_RemoveRefreshData.h"
#include "GuardedSlot.h"
#include "InstallationConfig.h"
#include "Prompter.h"
#include "StartUp.h"

#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zemlo::app {

namespace {

// Every message of this window shares the "Information..." title; errors pass a Critical icon.
void Information(const QString& text, MessageIcon icon = MessageIcon::Information)
{
    ShowMessage(text, icon, QStringLiteral("Information..."));
}

} // namespace

Frm_SwitchData::Frm_SwitchData(Installation& installation, QWidget* parent)
    : ui::ScreenDialog(parent), m_installation(installation)
{
    setObjectName(QStringLiteral("Frm_SwitchData"));
    setWindowTitle(QStringLiteral("Switch Data"));
    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("Switch Data"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    grid->addWidget(title, 0, 0, 1, 3);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Txt_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* passLabel = new QLabel(QStringLiteral("Admin &Password :"), this);
    passLabel->setBuddy(m_password);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("Cmd_OK"));
    grid->addWidget(passLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(ok, 1, 2);

    m_database = new QLineEdit(this);
    m_database->setObjectName(QStringLiteral("Txt_Database"));
    m_database->setReadOnly(true);
    m_database->setEnabled(false);
    m_database->setMinimumWidth(360);
    // The box shows the database in use now: its name on PostgreSQL, the file path otherwise.
    const DatabaseConfig& current = installation.MainConnection->config();
    m_database->setText(current.engine == Engine::Postgres ? current.name : current.sqlitePath);
    m_browse = new QPushButton(QStringLiteral("&Browse"), this);
    m_browse->setObjectName(QStringLiteral("Cmd_Browse"));
    m_browse->setEnabled(false);
    grid->addWidget(new QLabel(QStringLiteral("Database :"), this), 2, 0);
    grid->addWidget(m_database, 2, 1);
    grid->addWidget(m_browse, 2, 2);

    m_connect = new QPushButton(QStringLiteral("&Connect"), this);
    m_connect->setObjectName(QStringLiteral("Cmd_Connect"));
    m_connect->setEnabled(false);
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("Cmd_Exit"));
    grid->addWidget(m_connect, 3, 1);
    grid->addWidget(exit, 3, 2);
    // No button is auto-default, so Enter does not press whichever button has focus; the password
    // box handles Enter itself through returnPressed.
    for (QPushButton* b : {ok, m_browse, m_connect, exit})
        b->setAutoDefault(false);

    ConnectGuarded(ok, &QPushButton::clicked, this, &Frm_SwitchData::CheckPassword);
    ConnectGuarded(m_password, &QLineEdit::returnPressed, this, &Frm_SwitchData::CheckPassword);
    ConnectGuarded(m_browse, &QPushButton::clicked, this, &Frm_SwitchData::Browse);
    ConnectGuarded(m_connect, &QPushButton::clicked, this, &Frm_SwitchData::Connect);
    ConnectGuarded(exit, &QPushButton::clicked, this, &QDialog::reject);
    m_password->setFocus();
}

void Frm_SwitchData::CheckPassword()
{
    bool admin = false;
    try {
        // A database error leaves the typed password in the box and enables nothing.
        admin = db::CheckAdminPassword(*m_installation.MainConnection, m_password->text());
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    // The box is cleared for a wrong and a right password alike; a right one goes straight on to
    // Browse.
    m_password->clear();
    if (!admin) {
        Information(QStringLiteral("Invalid Password."), MessageIcon::Critical);
        m_password->setFocus();
        return;
    }
    m_browse->setEnabled(true);
    Browse();
}

void Frm_SwitchData::Browse()
{
    // Guards a direct call as well as the button.
    if (!m_browse->isEnabled())
        return;
    m_database->setEnabled(true);
    QString choice;
    if (m_installation.MainConnection->engine() == Engine::Postgres) {
        const std::optional<QString> name =
            AskText(QStringLiteral("Database name (listed in zemlo.ini) :"), m_database->text(),
                    QStringLiteral("Switch Data"));
        if (!name)
            return;
        // A cancelled prompt returns no value and changes nothing; a typed name is trimmed before
        // the check.
        choice = name->trimmed();
    } else {
        choice = ChooseFileToOpen(QStringLiteral("Switch Data"), m_installation.paths.ProgramFolder,
                                  QStringLiteral("Laboratory databases (*.db)"));
        if (choice.isEmpty())
            return;
    }
    // An empty answer means the choice is allowed. Any other text is the reason shown, and the box
    // and Connect keep their earlier state.
    const QString why =
        db::SwitchRefusal(m_installation.paths, m_installation.MainConnection->config(), choice);
    if (!why.isEmpty()) {
        Information(why, MessageIcon::Critical);
        return;
    }
    m_database->setText(choice);
    m_connect->setEnabled(true);
    m_connect->setFocus();
}

void Frm_SwitchData::Connect()
{
    if (!m_connect->isEnabled())
        return;
    try {
        // Connects to what the box holds, which Browse sets only after SwitchRefusal has accepted
        // it.
        db::SwitchData(m_installation.paths, m_installation.MainConnection->config(),
                       m_database->text());
    } catch (const DbError& e) {
        Information(e.description(), MessageIcon::Critical);
        return;
    }
    m_connected = true;
    // Both buttons are disabled, so the switch cannot be repeated or changed in this window.
    m_connect->setEnabled(false);
    m_browse->setEnabled(false);
    Information(QStringLiteral("Connected Successfuly."));
}

void Frm_SwitchData::reject()
{
    // Leaving after a connect is the switch: the opener starts again on
    // the chosen database.
    if (m_connected)
        QDialog::accept();
    else
        QDialog::reject();
}

void Frm_SwitchData::OpenRemoveRefresh()
{
    // The database just chosen, only read from.
    DatabaseConfig config = LoadInstallationConfig(m_installation.paths).database;
    config.readOnly = true;
    QString error;
    auto source = Database::Open(config, &error);
    if (!source) {
        ShowError(error);
        return;
    }
    // The source connection lives only while this modal window runs.
    Frm_RemoveRefreshData reset(*source, m_installation.paths, this);
    reset.exec();
}

void Frm_SwitchData::keyPressEvent(QKeyEvent* event)
{
    // Only Ctrl, Alt and Shift are compared, so other modifiers such as the keypad flag do not
    // block the shortcut, while Shift held as well does.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (m_connected && event->key() == Qt::Key_Backspace &&
        mods == (Qt::ControlModifier | Qt::AltModifier)) {
        OpenRemoveRefresh();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zemlo::app
