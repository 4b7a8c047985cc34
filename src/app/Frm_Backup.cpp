/*
 * Puts the backup behind the backup access word and writes it to a file the user chooses. Refresh
 * locks the window by clearing the word and name and disabling the name field and destination
 * button. CheckWord unlocks them when the word matches. SetDestination then asks for the file,
 * writes the backup under a wait cursor and reports its path and size.
 */
#include "Frm_Backup.h"

#include "AccessWords.h"
#include "DatabaseBackup.h"
#include "GuardedSlot.h"
#include "Paths.h"
#include "Prompter.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zemlo::app {

namespace {

// The wait cursor while a large laboratory's backup is written.
struct WaitCursor
{
    // Restoring in the destructor puts the cursor back even when TakeBackup throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

Frm_Backup::Frm_Backup(Database& db, const PathValues& paths, QWidget* parent)
    : ui::ScreenWidget(parent), m_db(db), m_paths(paths)
{
    setObjectName(QStringLiteral("Frm_Backup"));
    setWindowTitle(QStringLiteral("Backup /Restore"));
    auto* grid = new QGridLayout(this);

    m_access = new QLineEdit(this);
    m_access->setObjectName(QStringLiteral("Txt_Password"));
    m_access->setEchoMode(QLineEdit::Password);
    auto* accessLabel = new QLabel(QStringLiteral("&Access Word :"), this);
    accessLabel->setBuddy(m_access);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("Cmd_OK"));
    grid->addWidget(accessLabel, 0, 0);
    grid->addWidget(m_access, 0, 1);
    grid->addWidget(ok, 0, 2);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Txt_Name"));
    auto* nameLabel = new QLabel(QStringLiteral("&Name :"), this);
    nameLabel->setBuddy(m_name);
    m_destination = new QPushButton(QStringLiteral("&Set Destination Path"), this);
    m_destination->setObjectName(QStringLiteral("Cmd_SetPath"));
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(m_destination, 1, 2);

    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("Lbl_Path"));
    m_path->setTextFormat(Qt::PlainText);
    m_path->setWordWrap(true);
    grid->addWidget(m_path, 2, 0, 1, 3);

    auto* refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    refresh->setObjectName(QStringLiteral("Cmd_Cancel"));
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("Cmd_Exit"));
    grid->addWidget(refresh, 3, 1);
    grid->addWidget(exit, 3, 2);

    ConnectGuarded(ok, &QPushButton::clicked, this, &Frm_Backup::CheckWord);
    ConnectGuarded(m_access, &QLineEdit::returnPressed, this, &Frm_Backup::CheckWord);
    ConnectGuarded(m_destination, &QPushButton::clicked, this, &Frm_Backup::SetDestination);
    ConnectGuarded(refresh, &QPushButton::clicked, this, &Frm_Backup::Refresh);
    ConnectGuarded(exit, &QPushButton::clicked, this, &QWidget::close);
    // The window opens locked, with focus on the access word.
    Refresh();
}

void Frm_Backup::Refresh()
{
    m_access->clear();
    m_name->clear();
    m_name->setEnabled(false);
    m_destination->setEnabled(false);
    m_access->setFocus();
}

void Frm_Backup::CheckWord()
{
    // A database error is shown and leaves the window locked. A wrong word only clears the field,
    // with no message, so it can be typed again.
    bool matches = false;
    try {
        matches = AccessWordMatches(m_db, kBackupAccessWord, m_access->text());
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    if (!matches) {
        m_access->clear();
        return;
    }
    m_name->setEnabled(true);
    // Each unlock puts in a fresh default name for the engine, replacing whatever was typed.
    m_name->setText(db::DefaultBackupName(m_db.engine()));
    m_destination->setEnabled(true);
    m_destination->setFocus();
}

void Frm_Backup::SetDestination()
{
    // The slot checks again, so a call while the window is locked writes nothing.
    if (!m_destination->isEnabled())
        return;
    try {
        const QString folder = db::EnsureBackupFolder(m_paths);
        QString name = m_name->text().trimmed();
        // A blank name falls back to the engine's default name.
        if (name.isEmpty())
            name = db::DefaultBackupName(m_db.engine());
        // SQLite backups are offered as .db files, and other engines as .dump.
        const QString filter = m_db.engine() == Engine::Sqlite ? QStringLiteral("Backups (*.db)")
                                                               : QStringLiteral("Backups (*.dump)");
        const QString chosen =
            ChooseFileToSave(QStringLiteral("Data Backup "), QDir(folder).filePath(name), filter);
        if (chosen.isEmpty())
            return; // cancelled: nothing is written
        db::BackupFile file;
        {
            // The braces end the wait cursor before the message box, so the box does not appear
            // under a busy cursor.
            WaitCursor wait;
            ShowStatus(QStringLiteral("Writing the backup ..."));
            file = db::TakeBackup(m_db, chosen);
        }
        // The status line is reset both after success and in the catch below.
        ShowStatus(QString(), StatusPicture::Ready);
        m_path->setText(file.path);
        ShowMessage(QStringLiteral("Data Backup Saved") + QLatin1Char('\n') + file.path +
                        QLatin1Char('\n') + db::SizeText(file.size),
                    MessageIcon::Information);
        // A fresh default name is set, so another backup can be written at once without unlocking
        // again.
        m_name->setText(db::DefaultBackupName(m_db.engine()));
    } catch (const DbError& e) {
        ShowStatus(QString(), StatusPicture::Ready);
        ShowError(e.description());
    }
}

} // namespace zemlo::app
