/*
 * A screen for working on a backup instead of the configured database. ShowState reads the
 * Installation: an empty BackupInUse means the main data is in use and its description is shown;
 * otherwise the backup path is shown. SelectBackup makes sure the backup folder exists, lets the
 * user pick a file, and switches with db::UseBackup. CloseConnection goes back with
 * db::CloseBackup. Each closes the other windows first through the opener's callback, then
 * refreshes the labels and reports through connectionChanged.
 */
#include "Frm_Restore.h"

#include "BackupView.h"
#include "DatabaseBackup.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "StartUp.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zemlo::app {

Frm_Restore::Frm_Restore(Installation& installation, QWidget* parent)
    : ui::ScreenWidget(parent), m_installation(installation)
{
    setObjectName(QStringLiteral("Frm_Restore"));
    setWindowTitle(QString());
    auto* grid = new QGridLayout(this);
    auto* select = new QPushButton(QStringLiteral("Select Backup Data"), this);
    select->setObjectName(QStringLiteral("Cmd_Select"));
    auto* close = new QPushButton(QStringLiteral("Close Connection"), this);
    close->setObjectName(QStringLiteral("Cmd_Close"));
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("Cmd_Exit"));
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("Lbl_Path"));
    // Plain text keeps a file path from being read as rich text.
    m_path->setTextFormat(Qt::PlainText);
    m_path->setWordWrap(true);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("Lbl_State"));
    grid->addWidget(m_path, 0, 0, 1, 3);
    grid->addWidget(m_state, 1, 0, 1, 3);
    grid->addWidget(select, 2, 0);
    grid->addWidget(close, 2, 1);
    grid->addWidget(exit, 2, 2);
    ConnectGuarded(select, &QPushButton::clicked, this, &Frm_Restore::SelectBackup);
    ConnectGuarded(close, &QPushButton::clicked, this, &Frm_Restore::CloseConnection);
    ConnectGuarded(exit, &QPushButton::clicked, this, &QWidget::close);
    // The labels start from whatever connection is already in use.
    ShowState();
}

void Frm_Restore::ShowState()
{
    if (m_installation.BackupInUse.isEmpty()) {
        m_path->setText(m_installation.MainConnection
                            ? m_installation.MainConnection->config().Describe()
                            : QString());
        m_state->setText(QStringLiteral("Main Data connected"));
    } else {
        m_path->setText(m_installation.BackupInUse);
        m_state->setText(QStringLiteral("Successfully Connected") + QStringLiteral(" (read only)"));
    }
}

void Frm_Restore::SelectBackup()
{
    QString folder;
    try {
        // A folder error stops the switch before any file dialog opens.
        folder = db::EnsureBackupFolder(m_installation.paths);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    const QString file = ChooseFileToOpen(QStringLiteral("Select  Data file to use "), folder,
                                          QStringLiteral("Backups (*.db *.dump);;All files (*)"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    // Other windows are closed only once a file is chosen, so cancelling leaves them open.
    if (closeOtherWindows)
        closeOtherWindows();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        db::UseBackup(m_installation, file);
        QApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        // The cursor is restored on failure too, before the error is shown.
        QApplication::restoreOverrideCursor();
        ShowError(e.description());
        return;
    }
    // The labels are refreshed before the opener is told, so it sees the new state.
    ShowState();
    if (connectionChanged)
        connectionChanged();
    ShowMessage(file + QLatin1Char('\n') + QStringLiteral("Data connected"),
                MessageIcon::Information);
}

void Frm_Restore::CloseConnection()
{
    if (closeOtherWindows)
        closeOtherWindows();
    try {
        db::CloseBackup(m_installation);
    } catch (const DbError&) {
        // Any database error gives this same message, and the labels are not refreshed.
        ShowMessage(QStringLiteral("Fail to Connect Please Re open Application "),
                    MessageIcon::Critical);
        return;
    }
    ShowState();
    if (connectionChanged)
        connectionChanged();
}

} // namespace zemlo::app
