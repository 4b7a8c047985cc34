// The booking entry's fields that look something up as they are confirmed:
// the doctor, the prefix and a centre-linked "Sample Taken From".
#include "Booking.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

// The upper-cased, trimmed code is stored before the lookup, so a code with no match stays in the
// entry. An empty code resets only doctorId. A code with no match also clears the doctor's name. A
// match replaces the code with its stored spelling, with the lowest DoctorID winning. PatientType
// is copied only while "DOCTOR REVERSE BILLING" is on, and a blank type becomes "Referred".
bool Booking::EnterDoctorCode(const QString& code)
{
    BookingEntry& e = m_entry;
    const QString typed = code.trimmed().toUpper();
    e.doctorCode = typed;
    if (typed.isEmpty()) {
        e.doctorId = 0;
        return false;
    }
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT DoctorID, DoctorCode, Doctor, PatientType FROM "
                                           "Doctor WHERE UPPER(DoctorCode) = ? ORDER BY DoctorID"),
                            {typed});
    if (!q.next()) {
        e.doctor.clear();
        e.doctorId = 0;
        return false;
    }
    e.doctorId = q.value(0).toLongLong();
    e.doctorCode = q.value(1).toString();
    e.doctor = q.value(2).toString();
    if (m_session.Settings.On(QStringLiteral("DOCTOR REVERSE BILLING"))) {
        const QString type = q.value(3).toString().trimmed();
        e.patientType = type.isEmpty() ? QStringLiteral("Referred") : type;
    }
    return true;
}

void Booking::EnterPrefix(const QString& prefix)
{
    // The prefix is kept as typed; only the lookup trims and upper-cases it. An unknown prefix
    // leaves the sex empty.
    m_entry.prefix = prefix;
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT Sex FROM prefix WHERE UPPER(prefix) = ?"),
                            {prefix.trimmed().toUpper()});
    m_entry.sex = q.next() ? q.value(0).toString() : QString();
}

// The text is always stored with apostrophes turned into grave accents. Only while "CENTRE LINKED
// SAMPLEBY" is on must it name a centre, and a blank entry means "LAB". An unknown centre clears
// sampleBy and answers false. A known centre becomes both sampleBy and centreCode, in upper case.
bool Booking::EnterSampleBy(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QLatin1Char('`'));
    m_entry.sampleBy = text;
    if (!m_session.Settings.On(QStringLiteral("CENTRE LINKED SAMPLEBY")))
        return false;
    const QString centre = text.trimmed().isEmpty() ? QStringLiteral("LAB") : text.trimmed();
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT CentreCode FROM Centre WHERE UPPER(CentreCode) "
                                           "= ? ORDER BY CentreCode"),
                            {centre.toUpper()});
    if (!q.next()) {
        m_entry.sampleBy.clear();
        return false;
    }
    // Releases the lookup's result set before ProposeNumbers runs.
    q.finish();
    m_entry.sampleBy = centre.toUpper();
    m_entry.centreCode = centre.toUpper();
    ProposeNumbers();
    return true;
}

} // namespace zemlo::frontdesk
