#pragma once
// The laboratory's mail account: the [Mail] section of the installation's
// `zemlo.ini`, beside [Database]:
//
//   [Mail]
//   Host=smtp.example.net
//   Port=465                       ; 465 by default, 587 with starttls
//   Security=ssl                   ; ssl (TLS from the start) or starttls
//   User=reports@example.net       ; the account; the sender of every mail
//   PassFile=/home/lab/mail.pass   ; owner-only file, its first line the
//                                  ; password; MailAccount.pass in the home
//                                  ; by default
//   CAFile=/etc/ssl/lab-mail-ca.pem ; optional: the only CAs trusted
//
// The password is never in zemlo.ini (a Password key there is ignored with
// a warning), never on a screen, in a log or in a message. The server's
// certificate and host name are always checked.
//
// Older installations kept "account:password" in Report/Gmail.txt. The
// first time the account is loaded that file is moved: the password into
// the PassFile (when there is none yet), the account into [Mail] User
// (when empty); then the file is removed and never read again.

#include "Paths.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zemlo::delivery {

enum class MailSecurity { Ssl, StartTls };

struct MailSettings
{
    QString host;
    int port = 465;
    MailSecurity security = MailSecurity::Ssl;
    QString user;
    QString passFile;
    QString caFile;
    int connectTimeoutSeconds = 100;
    QStringList warnings; // for the administrator; never holds a secret

    static MailSettings Load(const PathValues& paths);
};

// Moves Report/Gmail.txt into the PassFile and [Mail] User, once. Answers
// the warning to show, or nothing when there was no such file.
std::optional<QString> MoveOldMailAccountFile(const PathValues& paths);

// The password: the first line of the PassFile. Nothing when the file is
// missing or empty; nothing, with `problem` saying why, when others than
// its owner may read it.
// Reading it makes the process non-dumpable (KeepOutOfCoreDumps).
std::optional<QString> ReadMailPassword(const MailSettings& settings, QString* problem);

// No core dump of this process from now on: it holds the mail password,
// and a core file would carry it in the clear. Also keeps other users'
// debuggers out.
void KeepOutOfCoreDumps();

// Writes the password file, readable by its owner only.
bool WriteMailPassword(const QString& path, const QString& password);

// The account the screens offer: [Mail] User, else the laboratory's own
// (Owner.GmailID), else the session's.
QString MailUser(const MailSettings& settings, const QString& ownerAccount,
                 const QString& sessionAccount);

} // namespace zemlo::delivery
