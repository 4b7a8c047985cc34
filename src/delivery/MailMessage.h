#pragma once
// A report's e-mail: one recipient, a subject, a plain text and the PDF
// files it carries, and the rules that keep outside text (patients' and
// doctors' names, typed addresses) from changing what the message is.
//
// Names reach the subject, the text and file names. A name holding a line
// break would start a header of its own ("X\r\nBcc: evil@x"); a name with
// "/" or ".." would leave the report folder; a recipient with a comma or a
// leading "-" would be two addresses or an option of the mail program. So:
//   - header text loses CR and LF and is sent RFC 2047 encoded, folded,
//     whenever it is not short plain ASCII (EncodedHeader);
//   - a recipient is exactly one address (IsSingleAddress), else
//     "Reciepients Email Address Is Invalid";
//   - file names keep letters and digits of any script (with their marks),
//     blank, "-", "_" and "." only (SafeFileStem), never starting with "."
//     or "-".

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace zemlo::delivery {

inline const QString kInvalidRecipientMessage =
    QStringLiteral("Reciepients Email Address Is Invalid");
// "&Multi Report" has always spelt it this way.
inline const QString kInvalidRecipientMultiMessage =
    QStringLiteral("Receipents Email Address Is Invalid");

struct MailMessage
{
    QString to;
    QString subject;
    QString text;
    QStringList attachments; // full paths of PDF files
};

// One address "local@domain": no blank, comma, semicolon, angle bracket,
// quote, control character or non-ASCII character, no leading "-".
bool IsSingleAddress(const QString& address);

// Text from outside for one header line: CR, LF and other control
// characters become blanks, runs of blanks one, trimmed.
QString OneLine(const QString& text);

// "Subject: " value as it goes on the wire: plain when it is printable
// ASCII that fits a line, else UTF-8 encoded words (RFC 2047) folded onto
// continuation lines ("\r\n ").
QByteArray EncodedHeader(const QString& value, int nameLength);

// A file name part from a patient's name and a code: only safe characters,
// never empty, at most 80 characters and 200 bytes of UTF-8.
QString SafeFileStem(const QString& text);

// The stem a visit's PDF is written under: the wanted name made safe, or,
// when a file of that name is already there (`taken`), the name cut short
// enough to keep "-B<BookingID>" whole, so two visits never share a file.
QString FreeFileStem(const QString& wanted, qint64 bookingId,
                     const std::function<bool(const QString&)>& taken);

// The visit's facts the message is composed from.
struct ReportMailFacts
{
    QString patient;
    QString doctor;
    QString date; // as the calling screen shows it
    QString tests;
};

enum class MailTextKind { Single, Multi };

// Subject: patient + " Dr. " + doctor. Names are reduced to one line.
QString ReportMailSubject(const ReportMailFacts& facts);
// "Booking Date : ..  Patient Name : .. Doctor Name : ..   Tests : .."; the
// multi-report text starts with four blanks.
QString ReportMailText(const ReportMailFacts& facts, MailTextKind kind);

} // namespace zemlo::delivery
