/*
 * Builds the "FTP Login Details" dialog, fills it from the stored account and writes edits back.
 * The constructor lays out four line edits and the Submit and Exit buttons, wires them through
 * ConnectGuarded, then calls Load once the edits exist. Load asks LoadFtpAccount for the row and
 * for the password kept in m_passwordFile, and puts the address, user and folder on screen, never
 * the password. Submit requires an address that FtpServerOf accepts, hands all four fields to
 * SaveFtpAccount and clears the form after a save.
 */
#include "Frm_FtpLogin.h"

#include "Controls.h"
#include "FtpUpload.h"
#include "FtpUploadAccount.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "ScreenRoutines.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::delivery {

Frm_FtpLogin::Frm_FtpLogin(Database& db, const QString& passwordFile, QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_passwordFile(passwordFile)
{
    setObjectName(QStringLiteral("Frm_FtpLogin"));
    setWindowTitle(QStringLiteral("FTP Login Details"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_address = ui::NamedLineEdit(this, QStringLiteral("txtFtpAddress"), 255);
    m_user = ui::NamedLineEdit(this, QStringLiteral("txtUserName"), 100);
    m_password = ui::NamedLineEdit(this, QStringLiteral("txtPassword"), 255);
    // Masks typing; Load never writes a password into this box, only the placeholder hint.
    m_password->setEchoMode(QLineEdit::Password);
    m_folder = ui::NamedLineEdit(this, QStringLiteral("txtFolderLocation"), 255);
    form->addRow(QStringLiteral("FTP Address"), m_address);
    form->addRow(QStringLiteral("User Name"), m_user);
    form->addRow(QStringLiteral("Password"), m_password);
    form->addRow(QStringLiteral("Folder Location"), m_folder);
    outer->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* submit = ui::NamedButton(this, QStringLiteral("Submit"), QStringLiteral("cmdSubmit"));
    auto* exit = ui::NamedButton(this, QStringLiteral("Exit"), QStringLiteral("cmdExit"));
    // Neither button becomes the dialog's default, so Enter in a field does not press Submit or
    // Exit.
    submit->setAutoDefault(false);
    exit->setAutoDefault(false);
    buttons->addWidget(submit);
    buttons->addWidget(exit);
    outer->addLayout(buttons);
    setMinimumWidth(460);

    ConnectGuarded(submit, &QPushButton::clicked, this, [this] { Submit(); });
    ConnectGuarded(exit, &QPushButton::clicked, this, [this] { close(); });
    Load();
}

void Frm_FtpLogin::Load()
{
    std::optional<FtpAccount> stored;
    QString problem;
    try {
        // A DbError leaves `stored` empty, so the fields below are blanked; a password-file
        // `problem` is shown separately, and a row that was read still fills the form.
        stored = LoadFtpAccount(m_db, m_passwordFile, &problem);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    if (!problem.isEmpty())
        ShowError(problem);
    m_address->setText(stored ? AddressWithoutLogin(stored->address) : QString());
    m_user->setText(stored ? stored->user : QString());
    m_folder->setText(stored ? stored->folder : QString());
    m_password->clear();
    // The hint appears only when a stored account has a non-empty password; otherwise the box is
    // plainly empty.
    m_password->setPlaceholderText(stored && !stored->password.isEmpty()
                                       ? QStringLiteral("(stored - leave blank to keep)")
                                       : QString());
}

bool Frm_FtpLogin::Submit()
{
    // The fields are emptied after a save; a second Submit must not store
    // an account without an address (the blank password box would keep
    // the stored password for it).
    if (m_address->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Please Enter FTP Address"), MessageIcon::Critical);
        m_address->setFocus();
        return false;
    }
    QString error;
    // Only the address is parsed here; user, password and folder are saved unchecked, and
    // FtpServerOf's own error text is shown.
    if (!FtpServerOf(m_address->text(), &error)) {
        ShowMessage(error, MessageIcon::Critical);
        m_address->setFocus();
        return false;
    }
    try {
        SaveFtpAccount(m_db, m_passwordFile,
                       {m_address->text(), m_user->text(), m_password->text(), m_folder->text()});
    } catch (const DbError& e) {
        ShowError(e.description());
        // On a failed save the typed fields stay, so the operator can retry.
        return false;
    }
    ShowMessage(QStringLiteral("Data Saved Successfully."), MessageIcon::Information,
                QStringLiteral("information"));
    for (QLineEdit* e : {m_address, m_user, m_password, m_folder})
        e->clear();
    m_password->setPlaceholderText(QStringLiteral("(stored - leave blank to keep)"));
    return true;
}

} // namespace zemlo::delivery
