#pragma once
// The two ways a report's message leaves the workstation.
//
// SMTP ("SEND MAIL SMTP" 1): libcurl to the [Mail] server, TLS from the
// start (smtps, port 465) or upgraded with STARTTLS (587), the server's
// certificate and name always checked, a login with the account; From is
// the account and the one recipient is the only envelope recipient. The
// message is a text/plain UTF-8 part and one application/pdf part per
// file, with Date and Message-ID. It runs on the program's event loop
// (libcurl's multi interface), so the window keeps painting; the caller
// keeps its button disabled until SendSmtp answers. Nothing is sent again
// by itself: when the link breaks after the server took the message but
// before its final answer, the message may have gone (MailFailure::Uncertain),
// and callers tell that apart from "not sent".
//
// Desktop ("SEND MAIL SMTP" 0): `xdg-email --subject S --body B --attach F
// ... ADDRESS`, each value one argument (no shell), so the operator sends
// it from the desktop's mail program.

#include "MailMessage.h"
#include "MailSettings.h"

#include <QLoggingCategory>
#include <QString>

namespace zemlo::delivery {

Q_DECLARE_LOGGING_CATEGORY(lcMail)

inline const QString kTransportFailedMessage =
    QStringLiteral("The transport failed to connect to the server.");

struct MailAccount
{
    MailSettings server;
    QString user;
    QString password;
};

// Uncertain: the whole message was handed over and the server's answer
// to it never came; it may have been delivered.
enum class MailFailure { None, Connect, Login, Refused, Uncertain, Other };

struct MailResult
{
    bool sent = false;
    MailFailure failure = MailFailure::None;
    QString error; // for the operator; never holds the password
};

// Empty account: "Please Enter Your GmailID"; empty password: the
// caller's spelling of "Please Enter Your PassWord"; no host: a message
// naming the [Mail] section. Empty when the account can be used.
QString AccountProblem(const MailAccount& account, const QString& noPasswordMessage);

// Sends one message through the account's server.
MailResult SendSmtp(const MailAccount& account, const MailMessage& message);

// Hands the message to the desktop's mail program. `program` is
// "xdg-email" found on the PATH unless a test names another.
MailResult SendThroughDesktop(const MailMessage& message,
                              const QString& program = QStringLiteral("xdg-email"));

} // namespace zemlo::delivery
