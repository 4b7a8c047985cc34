#pragma once
// Where SMS go: the installation's settings in `zemlo.ini` and the modem's
// port file.
//
//   [Sms]
//   GatewayUrl=https://sms.example.net   ; the gateway provider's address
//   CaFile=/etc/ssl/lab-gateway-ca.pem    ; optional: the only CAs trusted
//   CountryCode=+91                       ; put before a service centre
//                                         ; number without a leading "+"
//   PasswordFile=/home/lab/sms.pass       ; the gateway's password; by
//                                         ; default SmsGateway.pass in the home
//   [CellCounter]
//   Port=/dev/ttyUSB1                     ; never probed for a modem
//
// The gateway is reached over https, its certificate checked; plain http
// only when GatewayUrl says "http://" itself. The gateway's user name and
// sender name are the laboratory's (CounterProfile rows USER and SENDERID);
// its password is a secret and lives in a file only its owner can read,
// never in the shared database.
//
// `PortNumber.txt` in the home holds the modem's device (`/dev/ttyUSB0`);
// its last line counts. "Save Device" and "Find Modem" write it.

#include "Paths.h"

#include <QString>
#include <optional>

namespace zemlo::sms {

struct SmsSettings
{
    QString gatewayUrl;
    QString caFile;
    QString countryCode = QStringLiteral("+91");
    QString cellCounterPort;
    QString passwordFile;
    // The modem's answer times: a command, the text prompt, and the
    // network's answer to a message (it may take most of a minute).
    int commandMs = 5000;
    int promptMs = 5000;
    int deliveryMs = 60000;

    static SmsSettings Load(const PathValues& paths);
};

// The gateway's password: the first line of `passwordFile`. Nothing when
// the file is missing or empty; nothing, with `problem` saying why, when
// others than its owner could read it.
std::optional<QString> ReadGatewayPassword(const SmsSettings& settings, QString* problem);

QString PortFilePath(const PathValues& paths);
// The device of the port file's last line; nothing without a file or with
// a line that names no device (an old port number, "0", a blank).
std::optional<QString> ReadPortFile(const PathValues& paths);
// Replaces the file by the one line. False when it cannot be written.
bool WritePortFile(const PathValues& paths, const QString& device);

} // namespace zemlo::sms
