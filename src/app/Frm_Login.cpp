/*
 * Runs the login window. It fills the user list from the main connection, applies the stored
 * colour scheme and proposes the admin code. Enter in the user box moves to the password box, and
 * Enter there accepts. accept() calls Login to fill the shared Session. On success, a user flagged
 * by MustChangePassword must choose a new password before the dialog closes as accepted. Two key
 * chords reach optional hooks: Ctrl+Alt+Space calls openDataSwitch, and Ctrl+Shift+F12 asks the
 * audit access word before opening user reports or the openUserReport hook.
 */
#include "Frm_Login.h"
#include "Constants.h"

#include "AccessWords.h"
#include "AuditFile.h"
#include "ColourScheme.h"
#include "Frm_NewPassword.h"
#include "Frm_Password.h"
#include "Frm_UserReport.h"
#include "GuardedSlot.h"
#include "ProgramSettings.h"
#include "Prompter.h"
#include "Session.h"
#include "StartUp.h"
#include "Users.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace zemlo::app {

Frm_Login::Frm_Login(Installation& installation, Session& session, QWidget* parent)
    : ui::ScreenDialog(parent), m_installation(installation), m_session(session)
{
    setObjectName(QStringLiteral("Frm_Login"));
    setWindowTitle(QStringLiteral("Login ZemloPath"));
    auto* grid = new QGridLayout(this);
    // A label without a buddy shows "&" as it is: the doubled "&&" of the
    // old caption was its toolkit's escape for one.
    auto* note = new QLabel(
        QStringLiteral("Enter User Name & Password for Logon  or press ESC for exit."), this);
    note->setObjectName(QStringLiteral("LBLSHADE"));
    note->setTextFormat(Qt::PlainText);
    grid->addWidget(note, 0, 0, 1, 3);

    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("Txt_UserName"));
    m_user->setEditable(true);
    auto* userLabel = new QLabel(QStringLiteral("&User Name :"), this);
    userLabel->setBuddy(m_user);
    grid->addWidget(userLabel, 1, 0);
    grid->addWidget(m_user, 1, 1, 1, 2);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Txt_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* passLabel = new QLabel(QStringLiteral("&Password :"), this);
    passLabel->setBuddy(m_password);
    grid->addWidget(passLabel, 2, 0);
    grid->addWidget(m_password, 2, 1, 1, 2);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Cmd_OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    // With no auto-default buttons, Enter is not taken by whichever button has focus; eventFilter
    // handles it instead.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    grid->addWidget(ok, 3, 1);
    grid->addWidget(cancel, 3, 2);
    ConnectGuarded(ok, &QPushButton::clicked, this, &Frm_Login::accept);
    ConnectGuarded(cancel, &QPushButton::clicked, this, &Frm_Login::reject);
    setTabOrder(m_user, m_password);
    setTabOrder(m_password, ok);
    setTabOrder(ok, cancel);

    m_user->installEventFilter(this);
    // The filter sits on both the combo and its line edit, because in an editable combo the key
    // presses go to the line edit.
    m_user->lineEdit()->installEventFilter(this);
    m_password->installEventFilter(this);

    // The stored colour scheme is made current before the form is painted.
    ui::SetCurrentColourScheme(UserStoreValue(QStringLiteral("Color")));
    ui::PaintForm(this);
    try {
        // A DbError is reported and leaves the user list empty; the window still opens so a code
        // can be typed.
        m_user->addItems(UserCodes(*installation.MainConnection));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // Admin is proposed; no password is: no account has a built-in one.
    m_user->setCurrentText(kAdminUser);
    m_password->setFocus();
}

void Frm_Login::CheckDisplay(int depth, int width)
{
    // The checks are independent: a depth of 8 with a width of 640 shows both messages, while a
    // depth of 16 with a width of 1024 shows neither.
    if (depth <= 8)
        ShowMessage(
            QStringLiteral(
                "Software needs \nHigh Color [16 Bit]\nOr True Color [26 Bit] \nAnd 800 by 600 "
                "Screen \nLess Resolution May Impact on Software Visibility\nPlease Check Color "
                "Settings"),
            MessageIcon::Information);
    if (width < 800)
        ShowMessage(
            QStringLiteral(
                "Software needs 800 by 600 Screen \nLess screen area may impact on software "
                "visibility\nPlease Check Color Settings"),
            MessageIcon::Information);
}

bool Frm_Login::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the user box never logs in. It moves to the password box and selects its text,
        // so typing replaces the old entry.
        if (enter && (watched == m_user || watched == m_user->lineEdit())) {
            m_password->setFocus();
            m_password->selectAll();
            return true;
        }
        if (enter && watched == m_password) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_Login::keyPressEvent(QKeyEvent* event)
{
    // Only Ctrl, Alt and Shift are compared, and they must match exactly, so Ctrl+Alt+Shift+Space
    // does not count as the Ctrl+Alt+Space chord.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Space && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        // When no hook is set, the chord is still consumed and does nothing.
        if (openDataSwitch)
            openDataSwitch();
        return;
    }
    if (event->key() == Qt::Key_F12 && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        askAuditWord();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Frm_Login::openUserReports()
{
    Frm_UserReport reports(*m_installation.MainConnection, m_installation.paths, DefaultAuditRoot(),
                           this);
    reports.exec();
}

void Frm_Login::askAuditWord()
{
    Database& db = *m_installation.MainConnection;
    // A refused or cancelled access word opens nothing.
    if (!AskAccessWord(db, kAuditAccessWord, this))
        return;
    // A set hook replaces the built-in user reports window.
    if (openUserReport)
        openUserReport();
    else
        openUserReports();
}

void Frm_Login::accept()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The mail account lives in zemlo.ini's [Mail] section and its password
    // file; an old Report/Gmail.txt is moved there when mail is first sent
    // (MailSettings), never read here.
    const bool valid = Login(*m_installation.MainConnection, m_session, m_user->currentText(),
                             m_password->text(), QString());
    // The wait cursor covers only the Login call and is restored before any password dialog can
    // appear.
    QApplication::restoreOverrideCursor();
    // The base QDialog::accept is called directly because this class overrides accept. The
    // password change runs only after a valid login, and the window closes only if it succeeds.
    if (valid && ChooseOwnPassword())
        QDialog::accept();
}

bool Frm_Login::ChooseOwnPassword()
{
    Database& db = *m_installation.MainConnection;
    try {
        // A user who need not change his password goes straight through. A database error keeps
        // the login window open.
        if (!MustChangePassword(db, m_session.UserCode))
            return true;
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    // The new-password window receives the password that was just typed.
    Frm_NewPassword choose(db, m_session.UserCode, m_password->text(), this);
    if (choose.exec() == QDialog::Accepted)
        return true;
    // After a cancel the typed password is cleared, so the user must log in again to go on.
    m_password->clear();
    m_password->setFocus();
    return false;
}

} // namespace zemlo::app
