#pragma once
// A GSM modem (or phone) on a serial port, in text mode. Every command
// waits for the modem's own answer before the next goes:
//
//   AT                      -> OK
//   AT+CMGF=1               -> OK       text mode
//   AT+CSCS="GSM"           -> OK       character set
//   AT+CSCA="+919800012345" -> OK       service centre (when one is given)
//   AT+CMGS="<number>"      -> "> "     the modem asks for the text
//   <text> Ctrl-Z           -> +CMGS: <n> and OK, or ERROR / +CMS ERROR: <n>
//
// each line ended by CR LF. A message is sent only when the modem said
// "+CMGS:" and "OK"; an ERROR, silence, or a port that went away is a
// failure with its reason. The number and the service centre must be phone
// numbers and the text goes through ModemText (SmsText.h), so nothing of a
// message can end a command line early or start another command.

#include "SmsSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
class QSerialPort;

namespace zemlo::sms {

struct ModemMessage
{
    QString serviceCentre; // empty: the modem keeps its own
    QString number;
    QString text;
};

struct ModemResult
{
    bool sent = false;
    QString error; // why not, for the operator
};

// The dialogue on an open port.
ModemResult SendThroughModem(QIODevice& port, const ModemMessage& message,
                             const SmsSettings& timings);

// The serial devices of the workstation, by path (/dev/ttyUSB0).
QStringList SerialDevices();

// Opens `device` at `baud`, 8 data bits, no parity, 1 stop bit, no flow
// control. Null, with the reason, when it cannot be opened.
std::unique_ptr<QSerialPort> OpenModemPort(const QString& device, qint32 baud, QString* error);

// The first of `devices`, other than `skip`, that answers "AT" with "OK"
// within `waitMs`; empty when none does.
QString ProbeModem(const QStringList& devices, const QString& skip, qint32 baud, int waitMs);

// The message when no port answers.
QString NoModemMessage();
// The message when the chosen port cannot be opened.
QString PortNotOpenMessage();

} // namespace zemlo::sms
