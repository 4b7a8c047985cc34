/*
 * Text rules of an SMS, with no state of their own: framing, cutting into parts, counting pieces,
 * building a body from result lines, and vetting numbers and modem text. PhoneNumber is the one
 * check on digits. ServiceCentreNumber puts the country code in front and then defers to
 * PhoneNumber, and ComparableNumber uses that form so that Recipients can recognise one number
 * written two ways. ModemText maps each UTF-16 unit to one byte, so modem command lines never
 * receive a control character.
 */
#include "SmsText.h"

namespace zemlo::sms {

QString Frame(const QString& prefix, const QString& text, const QString& suffix)
{
    QStringList pieces;
    // Trimming before the empty test keeps a blank-only piece from adding a space: (" Lab ", "",
    // "Thanks") gives "Lab Thanks".
    for (const QString& p : {prefix.trimmed(), text.trimmed(), suffix.trimmed()})
        if (!p.isEmpty())
            pieces << p;
    return pieces.join(QLatin1Char(' '));
}

QStringList CutIntoParts(const QString& text, int length, int maxParts)
{
    QStringList parts;
    // The length must be positive, since `at` advances by it. A 330-character text with length 160
    // starts parts at 0, 160 and 320, giving 160, 160 and 10 characters.
    for (qsizetype at = 0; at < text.size(); at += length) {
        // The limit is tested before a part is appended, so with maxParts 2 the third and later
        // parts are dropped.
        if (maxParts > 0 && parts.size() == maxParts)
            break;
        parts << text.mid(at, length);
    }
    return parts;
}

int CounterPieces(const QString& body)
{
    // Rounds up: a body of 155 characters gives 1, one of 156 gives 2, and an empty body gives 0.
    return static_cast<int>((body.size() + kCounterPiece - 1) / kCounterPiece);
}

std::optional<QString> BodyFromLines(const QString& patient, const QList<SmsLine>& lines)
{
    const QString insert = QStringLiteral("(Insert)");
    QString body;
    bool first = true;
    for (const SmsLine& l : lines) {
        const QString value = l.value.trimmed();
        // The tests use trimmed copies, but the body takes the ISN and the value as typed, with
        // only "(Insert)" removed. Patient "Ram" with lines (Hb, HB, 12) and (Glu, GL, 90) gives
        // "Ram->HB-12,GL-90".
        if (l.testName.trimmed().isEmpty() || l.isn.trimmed().isEmpty() || value.isEmpty() ||
            value == QLatin1String("*") || value == insert)
            continue;
        QString shown = l.value;
        shown.remove(insert);
        body += (first ? patient + QStringLiteral("->") : QStringLiteral(",")) + l.isn +
                QLatin1Char('-') + shown;
        first = false;
    }
    // `first` still being true means no line passed the tests.
    if (first)
        return std::nullopt;
    return body;
}

std::optional<QString> PhoneNumber(const QString& typed)
{
    QString n = typed;
    n.remove(QLatin1Char(' '));
    // The leading "+" is not counted: "+91 98765 43210" becomes "+919876543210", whose 12 digits
    // pass, and the "+" is kept in the result.
    const QString digits = n.startsWith(QLatin1Char('+')) ? n.mid(1) : n;
    if (digits.size() < 7 || digits.size() > 15)
        return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return n;
}

QString NotANumberMessage(const QString& typed)
{
    return QStringLiteral("\"%1\" is not a mobile number: give 7 to 15 digits, with a "
                          "leading \"+\" if needed.")
        .arg(typed);
}

std::optional<QString> ServiceCentreNumber(const QString& stored, const QString& countryCode)
{
    QString n = stored;
    n.remove(QLatin1Char(' '));
    if (n.isEmpty())
        return std::nullopt;
    // A stored "98450 00000" with country code "91" becomes "+91" + "9845000000", which
    // PhoneNumber then checks.
    if (!n.startsWith(QLatin1Char('+'))) {
        QString code = countryCode.trimmed();
        if (!code.startsWith(QLatin1Char('+')))
            code.prepend(QLatin1Char('+'));
        n = code + n;
    }
    return PhoneNumber(n);
}

QByteArray ModemText(const QString& text)
{
    // The characters whose GSM code is their ASCII code: text mode hands
    // them on as they are.
    static const QByteArray kPlain =
        QByteArrayLiteral(" !\"#%&'()*+,-./0123456789:;<=>?"
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QByteArray out;
    // One output byte per UTF-16 unit, so the result is exactly as long as the text.
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            out += ' ';
        else if (u < 0x80 && kPlain.contains(static_cast<char>(u)))
            out += static_cast<char>(u);
        else
            out += '?';
    }
    return out;
}

QString ComparableNumber(const QString& number, const QString& countryCode)
{
    // A number without "+" is a national one: the country code makes it the
    // same number as its international form. A malformed one is compared as
    // typed (it is refused before anything goes).
    return ServiceCentreNumber(number, countryCode).value_or(number.trimmed());
}

QList<Recipient> Recipients(const QString& doctorNumber, const QString& patientNumber,
                            bool toDoctor, bool toPatient, const QString& countryCode)
{
    QList<Recipient> list;
    // With "+91", "9876543210" and "+91 98765 43210" compare equal, so the second is skipped. The
    // first one added keeps its role and its spelling as typed, and the doctor is added first.
    auto add = [&](Recipient::Role role, const QString& number) {
        const QString n = number.trimmed();
        if (n.isEmpty())
            return;
        for (const Recipient& r : list)
            if (ComparableNumber(r.number, countryCode) == ComparableNumber(n, countryCode))
                return;
        list << Recipient{role, n};
    };
    if (toDoctor)
        add(Recipient::Doctor, doctorNumber);
    if (toPatient)
        add(Recipient::Patient, patientNumber);
    return list;
}

QString FailedPartMessage(const Recipient& to, const QString& part)
{
    // Fixed screen wording, with CR LF between the number line and the part.
    return (to.role == Recipient::Doctor ? QStringLiteral("Doctor Mobile : ")
                                         : QStringLiteral("Patient Mobile : ")) +
           to.number + QStringLiteral("\r\nMsg  : ") + part +
           QStringLiteral(" Not Proper Send Tri Again");
}

} // namespace zemlo::sms
