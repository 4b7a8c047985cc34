/*
 * Carries out sending for both SMS screens. It builds one delivery per part and number, sends each
 * through the gateway or the modem as the session setting chooses, and reports which numbers got
 * every part. Send is the core; SendFromScreen and SmsReport::SendTicked prepare recipients with
 * CheckNumbers and parts with Framed and CutIntoParts before calling it. Account, ServiceCentre
 * and ProfileText read the laboratory profile from the database, and m_settings, loaded once in
 * the constructor, supplies the country code, timings and gateway address. InputForVisit and
 * StoredLines gather a visit's names, numbers and result lines for the send screen.
 */
#include "SmsSender.h"

#include "Prompter.h"
#include "SmsModem.h"

#include <QSerialPort>

namespace zemlo::sms {

namespace {

const QString kInformation = QStringLiteral("Information....");

// Builds n comma-separated "?" marks for an IN list: 3 gives "?, ?, ?", and 0 gives an empty
// string.
QString Placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

bool SendOutcome::AllSent() const
{
    // Stopped or empty outcomes never count as all sent, so a row with nothing to send is never
    // marked sent.
    if (stopped || deliveries.isEmpty())
        return false;
    for (const Delivery& d : deliveries)
        if (!d.sent)
            return false;
    return true;
}

QStringList SendOutcome::ReachedNumbers() const
{
    // Keeps the first-seen order without repeats, then drops every number with any failed part.
    // Example: A part 0 sent, B part 0 sent, A part 1 failed and B part 1 sent gives [B].
    QStringList numbers;
    QStringList failed;
    for (const Delivery& d : deliveries) {
        if (!d.sent)
            failed << d.to.number;
        if (!numbers.contains(d.to.number))
            numbers << d.to.number;
    }
    for (const QString& n : failed)
        numbers.removeAll(n);
    return numbers;
}

SmsSender::SmsSender(Database& db, const Session& session, const PathValues& paths)
    : m_db(db), m_session(session), m_paths(paths), m_settings(SmsSettings::Load(paths))
{
    // With no port file the device stays empty, and Send then asks the operator to choose one.
    modemDevice = ReadPortFile(paths).value_or(QString());
}

Transport SmsSender::ChosenTransport() const
{
    // The "ISN BY NET" setting selects the gateway; when it is off, the modem is used.
    return m_session.Settings.On(QStringLiteral("ISN BY NET")) ? Transport::Gateway
                                                               : Transport::Modem;
}

QString SmsSender::ProfileText(const QString& column) const
{
    // `column` is one of this file's own names, never typed text.
    const QVariantList row = m_db.FirstRow(QStringLiteral("SELECT %1 FROM Owner").arg(column));
    // No Owner row gives empty text, so the frame then has no prefix or suffix.
    return row.isEmpty() ? QString() : row.value(0).toString();
}

QString SmsSender::Framed(const QString& text) const
{
    return Frame(ProfileText(QStringLiteral("Prefix")), text,
                 ProfileText(QStringLiteral("Suffix")));
}

std::optional<GatewayAccount> SmsSender::Account() const
{
    // Reads the Prefix column of the CounterProfile row whose upper-cased name equals `name`, so
    // `name` is given in capitals. A missing row gives empty text.
    auto counterText = [&](const char* name) {
        const QVariantList row = m_db.FirstRow(
            QStringLiteral("SELECT Prefix FROM CounterProfile WHERE UPPER(CounterName) = ?"),
            {QString::fromLatin1(name)});
        return row.isEmpty() ? QString() : row.value(0).toString().trimmed();
    };
    GatewayAccount a;
    // The checks run in this order, and each shows its own message and gives nothing: the user,
    // then the password file's problem, then an empty password or sender.
    a.sender = counterText("SENDERID");
    a.user = counterText("USER");
    if (a.user.isEmpty()) {
        ShowMessage(QStringLiteral("User Name not Found."), MessageIcon::Critical, kInformation);
        return std::nullopt;
    }
    // The password is never read from the shared database, where every user
    // of it could read it: it is the owner-only file's.
    QString problem;
    a.password = ReadGatewayPassword(m_settings, &problem).value_or(QString());
    if (!problem.isEmpty()) {
        ShowMessage(problem, MessageIcon::Critical, kInformation);
        return std::nullopt;
    }
    if (a.password.isEmpty() || a.sender.isEmpty()) {
        ShowMessage(QStringLiteral("Password not Found."), MessageIcon::Critical, kInformation);
        return std::nullopt;
    }
    return a;
}

std::optional<QString> SmsSender::ServiceCentre() const
{
    const QString stored = ProfileText(QStringLiteral("SMSCenterNo")).trimmed();
    if (stored.isEmpty()) {
        ShowMessage(QStringLiteral("Service Center Number Not find in Profile."),
                    MessageIcon::Information, QStringLiteral("Zemlo System"));
        return std::nullopt;
    }
    // The stored number is completed with the country code. A refusal is shown here, so callers
    // only need to stop.
    const std::optional<QString> centre = ServiceCentreNumber(stored, m_settings.countryCode);
    if (!centre)
        ShowMessage(NotANumberMessage(stored), MessageIcon::Information,
                    QStringLiteral("Zemlo System"));
    return centre;
}

bool SmsSender::CheckNumbers(QList<Recipient>& recipients) const
{
    // Numbers are rewritten in place to their checked form. At the first bad number, the earlier
    // ones stay rewritten and the rest are untouched.
    for (Recipient& r : recipients) {
        const std::optional<QString> n = PhoneNumber(r.number);
        if (!n) {
            ShowMessage(NotANumberMessage(r.number), MessageIcon::Information, kInformation);
            return false;
        }
        r.number = *n;
    }
    return true;
}

SendOutcome SmsSender::Send(const QList<Recipient>& recipients, const QStringList& parts,
                            SendOrder order, bool serviceCentre, bool modemAllowed)
{
    SendOutcome outcome;
    // All deliveries are laid out before anything goes. For doctor D, patient P and two parts,
    // numbers-then-parts gives D0, D1, P0, P1, and parts-then-numbers gives D0, P0, D1, P1.
    if (order == SendOrder::NumbersThenParts) {
        for (const Recipient& r : recipients)
            for (qsizetype p = 0; p < parts.size(); ++p)
                outcome.deliveries << Delivery{r, static_cast<int>(p), parts[p], false, {}};
    } else {
        for (qsizetype p = 0; p < parts.size(); ++p)
            for (const Recipient& r : recipients)
                outcome.deliveries << Delivery{r, static_cast<int>(p), parts[p], false, {}};
    }
    // No recipients or no parts give an empty outcome that is not stopped, and AllSent is false.
    if (outcome.deliveries.isEmpty())
        return outcome;

    if (ChosenTransport() == Transport::Gateway) {
        QString error;
        const std::optional<GatewayEndpoint> endpoint =
            GatewayEndpointOf(m_settings.gatewayUrl, m_settings.caFile, &error);
        // The endpoint and the account are checked before any delivery, so when either is missing,
        // stopped is set and nothing is tried.
        if (!endpoint) {
            ShowMessage(error, MessageIcon::Critical, kInformation);
            outcome.stopped = true;
            return outcome;
        }
        const std::optional<GatewayAccount> account = Account();
        if (!account) {
            outcome.stopped = true;
            return outcome;
        }
        QStringList errors;
        // Every delivery is tried even after failures. Each distinct error is collected and shown
        // once at the end.
        for (Delivery& d : outcome.deliveries) {
            ShowStatus(QStringLiteral("Sending SMS to %1 ...").arg(d.to.number));
            const GatewayResult r = SendThroughGateway(*endpoint, *account, d.to.number, d.text);
            d.sent = r.accepted;
            d.error = r.error;
            if (!r.accepted && !errors.contains(r.error))
                errors << r.error;
        }
        ShowStatus(QString(), StatusPicture::Ready);
        if (!errors.isEmpty())
            ShowMessage(errors.join(QLatin1Char('\n')));
        return outcome;
    }

    // Marks every delivery failed with `why`, leaving `sent` false. With `tell`, one failure
    // message per delivery is shown.
    auto failAll = [&](const QString& why, bool tell) {
        for (Delivery& d : outcome.deliveries) {
            d.error = why;
            if (tell)
                ShowMessage(FailedPartMessage(d.to, d.text), MessageIcon::Information,
                            kInformation);
        }
    };
    // Without a modem port, every delivery fails but the outcome is not marked stopped.
    if (!modemAllowed) {
        failAll(QStringLiteral("No modem port."), true);
        return outcome;
    }
    std::optional<QString> centre;
    // The service centre is read before the device is checked, so a missing centre stops the run
    // first.
    if (serviceCentre) {
        centre = ServiceCentre();
        if (!centre) {
            outcome.stopped = true;
            return outcome;
        }
    }
    if (modemDevice.isEmpty()) {
        ShowMessage(QStringLiteral("No modem chosen: pick its device and press \"Save Device\", "
                                   "or press \"Find Modem\"."),
                    MessageIcon::Information, QStringLiteral("Zemlo System"));
        outcome.stopped = true;
        return outcome;
    }
    QString openError;
    // One port serves all deliveries and is closed when `port` goes out of scope on return.
    std::unique_ptr<QSerialPort> port = OpenModemPort(modemDevice, baud, &openError);
    if (!port) {
        ShowStatus(openError);
        ShowMessage(PortNotOpenMessage(), MessageIcon::Information,
                    QStringLiteral("Information..."));
        failAll(openError, false);
        return outcome;
    }
    // A failed delivery shows its reason in the status line and in a message, and the next
    // delivery still goes.
    for (Delivery& d : outcome.deliveries) {
        ShowStatus(QStringLiteral("Sending SMS to %1 ...").arg(d.to.number));
        const ModemResult r =
            SendThroughModem(*port, {centre.value_or(QString()), d.to.number, d.text}, m_settings);
        d.sent = r.sent;
        d.error = r.error;
        if (!r.sent) {
            ShowStatus(r.error);
            ShowMessage(FailedPartMessage(d.to, d.text), MessageIcon::Information, kInformation);
        }
    }
    // The status is reset only when everything went; otherwise the last failure stays shown.
    if (outcome.AllSent())
        ShowStatus(QString(), StatusPicture::Ready);
    return outcome;
}

QString SmsSender::SendFromScreen(const SendSmsInput& input)
{
    QList<Recipient> to = Recipients(
        input.drMobile, input.patientMob, m_session.Settings.On(QStringLiteral("SMS TO DOCTOR")),
        m_session.Settings.On(QStringLiteral("SMS TO PATIENT")), m_settings.countryCode);
    // CheckNumbers has already shown its refusal, so an empty answer is enough here.
    if (to.isEmpty() || !CheckNumbers(to))
        return QString();
    const QString framed = Framed(input.body);
    const QStringList parts = CutIntoParts(framed);
    // The limit is kMaxParts parts of kPartLength characters, measured on the framed text with
    // prefix and suffix included.
    if (parts.size() > kMaxParts) {
        // Sending the first parts only would report a cut message as sent.
        ShowMessage(QStringLiteral("The message is %1 characters long; at most %2 can be sent. "
                                   "Shorten it and send again.")
                        .arg(framed.size())
                        .arg(kMaxParts * kPartLength),
                    MessageIcon::Information, kInformation);
        return QString();
    }
    // The "SMSBYACTIVEX" setting decides whether this screen may use the modem. No service centre
    // is sent from here.
    const bool modemAllowed = m_session.Settings.On(QStringLiteral("SMSBYACTIVEX"));
    const SendOutcome outcome = Send(to, parts, SendOrder::NumbersThenParts, false, modemAllowed);
    // Numbers reached in full are reported even when others failed; when none was reached, the
    // status is empty.
    const QStringList reached = outcome.ReachedNumbers();
    if (reached.isEmpty())
        return QString();
    return QStringLiteral("SMS Sent To ") + reached.join(QLatin1Char(',')) +
           QStringLiteral(" Successfully.");
}

SendSmsInput SmsSender::InputForVisit(qint64 bookingId, const QList<SmsLine>& lines) const
{
    SendSmsInput in;
    in.bookingId = bookingId;
    in.lines = lines;
    // The doctor join requires DoctorID > 0, so a visit without a doctor gets no doctor mobile. An
    // unknown booking leaves the names and numbers empty.
    const QVariantList visit =
        m_db.FirstRow(QStringLiteral("SELECT b.Patient, b.Doctor, b.Mob, d.Mobile FROM Booking b "
                                     "LEFT JOIN Doctor d ON d.DoctorID = b.DoctorID AND "
                                     "b.DoctorID > 0 WHERE b.BookingID = ?"),
                      {bookingId});
    if (!visit.isEmpty()) {
        in.patientName = visit.value(0).toString();
        in.doctor = visit.value(1).toString();
        in.patientMob = visit.value(2).toString().trimmed();
        in.drMobile = visit.value(3).toString().trimmed();
    }
    // When BodyFromLines gives nothing, the body is empty.
    in.body = BodyFromLines(in.patientName, lines).value_or(QString());
    return in;
}

QList<SmsLine> SmsSender::StoredLines(qint64 bookingId, const QList<qint64>& testIds) const
{
    QList<SmsLine> lines;
    // An empty IN list is not valid SQL, so no query is made.
    if (testIds.isEmpty())
        return lines;
    // The ids are bound twice because the %1 list appears twice in the query. Example: ids {5, 9}
    // give "TestID IN (?, ?) OR TestProfileTestID IN (?, ?)", bound to the booking, 5, 9, 5, 9.
    QVariantList params{bookingId};
    for (qint64 id : testIds)
        params << id;
    for (qint64 id : testIds)
        params << id;
    const QString marks = Placeholders(testIds.size());
    for (const QVariantList& row :
         m_db.Rows(QStringLiteral("SELECT Item, ISN, TestValue FROM TestResult WHERE BookingID = ? "
                                  "AND (TestID IN (%1) OR TestProfileTestID IN (%1)) "
                                  "ORDER BY ItemOrder")
                       .arg(marks),
                   params)) {
        const QString value = row.value(2).toString();
        // Lines whose value is "(Comment)" are left out of the message.
        if (value.trimmed() == QLatin1String("(Comment)"))
            continue;
        lines << SmsLine{row.value(0).toString(), row.value(1).toString(), value};
    }
    return lines;
}

} // namespace zemlo::sms
