#pragma once
// The internet SMS gateway: one HTTP GET per message and number,
//   <address>/opted/optapi/pushsms.php?usr=..&pwd=..&sndr=..&ph=..&text=..&rpt=1
// every value percent-encoded, so that a text holding "&" or "=" stays one
// value. A request counts as accepted when the gateway answered 200 with a
// reply that says "Message Sent" and not "Optout Numbers:1" (either in any
// case).
//
// The address is a setting (SmsSettings): https with the certificate
// checked, unless it says "http://" itself; no redirect is followed and no
// other protocol spoken. The URL carries the password: it is never shown or
// logged as it is (`pwd=***`), and a reply or error that repeats it is
// masked too. The request runs on the program's event loop, so the window
// keeps painting while the gateway answers.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <optional>

namespace zemlo::sms {

Q_DECLARE_LOGGING_CATEGORY(lcSms)

struct GatewayAccount
{
    QString user;
    QString password;
    QString sender;
};

struct GatewayEndpoint
{
    QString url; // the page, without a query
    bool plainHttp = false;
    QString caFile; // empty: the system's certificate authorities
    int timeoutSeconds = 30;
};

// The endpoint under the address `baseUrl` ("https://host[:port][/path]";
// a bare host name is taken as https). Nothing, with the reason, for an
// empty address, another protocol, or one with a query, user or password.
std::optional<GatewayEndpoint> GatewayEndpointOf(const QString& baseUrl, const QString& caFile,
                                                 QString* error);

// The query of a request, values percent-encoded, in the gateway's order.
QByteArray GatewayQuery(const GatewayAccount& account, const QString& number, const QString& text);
// The URL as it may be shown or logged: the password as "***", the text
// as its length ("<12 characters>").
QString MaskedUrl(const GatewayEndpoint& endpoint, const GatewayAccount& account,
                  const QString& number, const QString& text);

bool IsAcceptedReply(const QByteArray& body);

struct HttpReply
{
    bool transferred = false; // an HTTP answer came back
    long status = 0;
    QByteArray body;
    QString error; // why nothing came back
};

// GET `url`, yielding to the event loop while it runs.
HttpReply HttpGet(const QByteArray& url, const GatewayEndpoint& endpoint);

struct GatewayResult
{
    bool accepted = false;
    QString error; // for the operator; never holds the password
};

GatewayResult SendThroughGateway(const GatewayEndpoint& endpoint, const GatewayAccount& account,
                                 const QString& number, const QString& text);

} // namespace zemlo::sms
