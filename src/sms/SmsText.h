#pragma once
// The texts of a result message: the laboratory's frame around it, the
// parts it is cut into, the count the send screen shows, the numbers it
// goes to, and what a GSM modem may be given of it.
//
// A message goes out as framed text cut into parts of 160 characters; each
// part is a message of its own and goes to every number. The numbers and
// the text end up inside modem command lines, so a number is a phone number
// or nothing ("+" and 7 to 15 digits), and the modem's text keeps no
// control character (Ctrl-Z ends a message, Esc abandons it, CR ends a
// command): those become blanks, and characters the GSM alphabet has not
// become "?".

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zemlo::sms {

inline constexpr int kPartLength = 160;
// The send screen's counter counts pieces of 155 characters.
inline constexpr int kCounterPiece = 155;
// The send screen keeps at most this many parts.
inline constexpr int kMaxParts = 11;

// Prefix, text and suffix, each trimmed, the non-empty ones joined by a
// blank.
QString Frame(const QString& prefix, const QString& text, const QString& suffix);

// Consecutive parts of `length` characters, the last holding the rest; at
// most `maxParts` (0: no limit). Nothing for an empty text.
QStringList CutIntoParts(const QString& text, int length = kPartLength, int maxParts = 0);

// "No of SMS": 0 for an empty body, else the pieces of 155 characters.
int CounterPieces(const QString& body);

// A result line of the send screen's grid.
struct SmsLine
{
    QString testName;
    QString isn;
    QString value;
};

// The body built from the lines: the first counted line gives patient +
// "->" + ISN + "-" + value, each further one "," + ISN + "-" + value. A
// line counts when its name, ISN and value are given and the value is
// neither "*" nor "(Insert)"; "(Insert)" is taken out of values. Nothing
// when no line counts.
std::optional<QString> BodyFromLines(const QString& patient, const QList<SmsLine>& lines);

// The number as the gateway and the modem get it: blanks taken out; nothing
// unless it is an optional "+" and 7 to 15 digits.
std::optional<QString> PhoneNumber(const QString& typed);

// The message when a number is refused.
QString NotANumberMessage(const QString& typed);

// The service centre for the modem: `countryCode` put in front unless the
// number already begins with "+". Nothing for an empty or malformed one.
std::optional<QString> ServiceCentreNumber(const QString& stored, const QString& countryCode);

// The text as a modem in GSM text mode is given it: control characters
// (Ctrl-Z, Esc, CR, LF, ...) become blanks, characters outside the part of
// the GSM alphabet that text mode passes unchanged become "?".
QByteArray ModemText(const QString& text);

// Who receives a message, in the order they are sent to.
struct Recipient
{
    enum Role { Doctor, Patient };
    Role role = Patient;
    QString number;
};

// The doctor's number (when `toDoctor`) then the patient's (when
// `toPatient`), the empty ones left out; a number both share goes once,
// however it is written: blanks do not count, and a number without "+" is
// the same as with `countryCode` in front.
QList<Recipient> Recipients(const QString& doctorNumber, const QString& patientNumber,
                            bool toDoctor, bool toPatient,
                            const QString& countryCode = QStringLiteral("+91"));

// The message naming a part that did not reach a number.
QString FailedPartMessage(const Recipient& to, const QString& part);

} // namespace zemlo::sms
