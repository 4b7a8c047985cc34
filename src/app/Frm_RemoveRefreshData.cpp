/*
 * A dialog that, once Admin's password is given, makes a new laboratory database from the source's
 * masters and can switch to it. It opens with only the password box. CheckPassword runs on Return
 * and checks the word with db::CheckAdminPassword; a right word replaces the box with "New
 * Laboratory" and "Exit". NewLaboratory proposes a name stamped with the time, lets the operator
 * edit it, and builds the database through db::MakeLabFromMasters. On "Yes" it calls
 * db::SwitchData and sets m_switched for the opener to read.
 */
#include "Frm_RemoveRefreshData.h"

#include "DataSwitch.h"
#include "GuardedSlot.h"
#include "NewLabFromMasters.h"
#include "Prompter.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zemlo::app {

// m_source and m_paths are references, so both must outlive the dialog.
Frm_RemoveRefreshData::Frm_RemoveRefreshData(const Database& source, const PathValues& paths,
                                             QWidget* parent)
    : ui::ScreenDialog(parent), m_source(source), m_paths(paths)
{
    setObjectName(QStringLiteral("Frm_RemoveRefreshData"));
    setWindowTitle(QStringLiteral("Remove Refresh Data"));
    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("Switch Data"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    grid->addWidget(title, 0, 0, 1, 2);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Txt_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordLabel = new QLabel(QStringLiteral("Admin &Password :"), this);
    m_passwordLabel->setBuddy(m_password);
    grid->addWidget(m_passwordLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);

    m_newLab = new QPushButton(QStringLiteral("&New Laboratory"), this);
    m_newLab->setObjectName(QStringLiteral("Cmd_NewLab"));
    m_newLab->setToolTip(QStringLiteral("A new laboratory with this one's catalogue, doctors, "
                                        "centres, users and settings, and no visits"));
    m_exit = new QPushButton(QStringLiteral("E&xit"), this);
    m_exit->setObjectName(QStringLiteral("Cmd_Exit"));
    grid->addWidget(m_newLab, 2, 0);
    grid->addWidget(m_exit, 2, 1);
    // Both buttons stay hidden until the password is accepted.
    m_newLab->hide();
    m_exit->hide();
    // Neither button becomes the default, so Return in the password box only reaches
    // returnPressed.
    m_newLab->setAutoDefault(false);
    m_exit->setAutoDefault(false);

    ConnectGuarded(m_password, &QLineEdit::returnPressed, this,
                   &Frm_RemoveRefreshData::CheckPassword);
    ConnectGuarded(m_newLab, &QPushButton::clicked, this, &Frm_RemoveRefreshData::NewLaboratory);
    // "Exit" closes the dialog as accepted, whether or not a laboratory was made.
    ConnectGuarded(m_exit, &QPushButton::clicked, this, &QDialog::accept);
    m_password->setFocus();
}

void Frm_RemoveRefreshData::CheckPassword()
{
    bool admin = false;
    try {
        // A database error is shown, and admin stays false, so the word counts as refused.
        admin = db::CheckAdminPassword(m_source, m_password->text());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // The box is emptied whether or not the word was right.
    m_password->clear();
    if (!admin)
        return; // a wrong word does nothing
    m_password->hide();
    m_passwordLabel->hide();
    m_newLab->show();
    m_exit->show();
    m_newLab->setFocus();
}

void Frm_RemoveRefreshData::NewLaboratory()
{
    const QDateTime now = QDateTime::currentDateTime();
    // SQLite gets a file path inside a new folder; other engines get a database name. Both are
    // stamped to the second, so two runs rarely propose the same name.
    const QString proposal =
        m_source.engine() == Engine::Sqlite
            ? QStringLiteral("Lab-%1/Data.db").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss")))
            : QStringLiteral("zemlo_lab_%1").arg(now.toString(QStringLiteral("yyyyMMddHHmmss")));
    const std::optional<QString> choice =
        AskText(m_source.engine() == Engine::Sqlite
                    ? QStringLiteral("The new laboratory's database file (inside the home) :")
                    : QStringLiteral("The new laboratory's database name :"),
                proposal, QStringLiteral("Remove Refresh Data"));
    // Cancelling the name prompt stops here and makes nothing.
    if (!choice)
        return;
    QString made;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // made is the name the maker reports; it is both shown to the operator and passed to
        // SwitchData.
        made = db::MakeLabFromMasters(m_source, m_paths, *choice);
        QApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        // The wait cursor is restored on both the success and the error path.
        QApplication::restoreOverrideCursor();
        ShowError(e.description());
        return;
    }
    Message ask;
    ask.text = QStringLiteral("New laboratory made from this one's masters:") + QLatin1Char('\n') +
               made + QLatin1Char('\n') + QStringLiteral("Switch to the new laboratory now?");
    ask.title = QStringLiteral("Information...");
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::YesNo;
    // No is the default answer, so a stray Enter does not switch.
    ask.defaultAnswer = Answer::No;
    if (CurrentPrompter().show(ask) != Answer::Yes)
        return;
    try {
        // The switch keeps the source's configuration and points it at the new laboratory.
        db::SwitchData(m_paths, m_source.config(), made);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    // Set only after SwitchData succeeds; the dialog stays open afterwards.
    m_switched = true;
    ShowMessage(QStringLiteral("Connected Successfuly."), MessageIcon::Information,
                QStringLiteral("Information..."));
}

} // namespace zemlo::app
