#pragma once
// A new laboratory with a few priced tests, a profile, a doctor with two
// commission classes and a second centre, and a booking rule object on a
// fixed clock (13/12/2026 10:30), for the booking tests on every engine.
//
//   test   rate    class (doctor D001)   report days   initial
//   CBC    100     1 (30 %)              1             HB
//   LFT    250     2 (40 %)              2             LF
//   GLU    3       none                  0             GL
//   URI    4       none                  0             UR
//   PRO    500     none                  1             PR  (profile of GLU and URI)
#include "AuditFile.h"
#include "Booking.h"
#include "NewLab.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace zemlo::test {

class BookingLab : public NewLabTest
{
protected:
    static constexpr qint64 kCbc = 101, kLft = 102, kGlu = 103, kUri = 104, kPro = 105;
    static constexpr qint64 kDoctor = 7;

    void SetUp() override
    {
        NewLabTest::SetUp();
        struct T
        {
            qint64 id;
            const char* code;
            double rate;
            int comp;
            int days;
            const char* initial;
            int type;
        };
        for (const T& t : {T{kCbc, "CBC", 100, 1, 1, "HB", 1}, T{kLft, "LFT", 250, 2, 2, "LF", 1},
                           T{kGlu, "GLU", 3, 0, 0, "GL", 1}, T{kUri, "URI", 4, 0, 0, "UR", 1},
                           T{kPro, "PRO", 500, 0, 1, "PR", 0}})
            db().Execute(
                QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestInitial, "
                               "Rate, CompID, ReportDays, TestType, GroupID) VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                {t.id, QLatin1String(t.code), QLatin1String(t.code) + QStringLiteral(" test"),
                 QLatin1String(t.initial), t.rate, t.comp, t.days, t.type});
        for (qint64 member : {kGlu, kUri})
            db().Execute(QStringLiteral("INSERT INTO TestProfile (TestID, ItemOrder, "
                                        "TestProfileItemID) VALUES (?, 1, ?)"),
                         {kPro, member});
        db().Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor) VALUES "
                                    "(?, 'D001', 'DR. SEN')"),
                     {kDoctor});
        db().Execute(QStringLiteral("INSERT INTO DoctorCategory (DoctorID, CompID, CompValue) "
                                    "VALUES (?, 1, 30), (?, 2, 40)"),
                     {kDoctor, kDoctor});
        db().Execute(
            QStringLiteral("INSERT INTO Centre (CentreCode, CentreName, Centretype, "
                           "CounterType, CounterStart) VALUES ('C01', 'North', 1, 'D', 1)"));
        session().Settings.Set(QStringLiteral("USE AUTO CR NO"), 1);
    }

    QDateTime Clock() const { return m_now; }
    void SetNow(const QDateTime& now) { m_now = now; }

    // A booking rule object on the lab's session and clock, refreshed.
    std::unique_ptr<frontdesk::Booking> NewBooking()
    {
        auto b = std::make_unique<frontdesk::Booking>(db(), session());
        b->SetClock([this] { return m_now; });
        b->SetAuditRoot(m_auditRoot.path());
        b->SetAuditKeyHome(m_auditRoot.path());
        b->Refresh();
        return b;
    }

    // Books a visit of `codes` for `patient` on `day` at `centre`; answers
    // its BookingID (0 when refused).
    qint64 Book(const QStringList& codes, const QDate& day = {}, const QString& centre = "LAB",
                const QString& patient = "RAVI KUMAR")
    {
        auto b = NewBooking();
        b->entry().dated = day.isValid() ? day : m_now.date();
        b->entry().centreCode = centre;
        b->entry().patient = patient;
        b->entry().doctorCode = QStringLiteral("D001");
        b->entry().doctor = QStringLiteral("DR. SEN");
        b->entry().doctorId = kDoctor;
        for (const QString& code : codes)
            b->EnterTestCode(b->entry().rows.size(), code);
        const SaveResult r = b->Save();
        m_last = b->lastSaved();
        return r.saved ? m_last.bookingId : 0;
    }

    const frontdesk::SavedVisit& last() const { return m_last; }

    QString One(const QString& sql, const QVariantList& params = {})
    {
        const Table t = Rows(sql, params);
        return t.empty() || t.front().isEmpty() ? QStringLiteral("<none>") : t.front().front();
    }

    // Everything stored about visits, for "nothing changed" checks.
    Table VisitState()
    {
        Table all;
        for (const char* sql :
             {"SELECT * FROM Booking ORDER BY BookingID",
              "SELECT * FROM BookingItem ORDER BY BookingID, ItemOrder",
              "SELECT * FROM PatientTest ORDER BY BookingID",
              "SELECT * FROM TestResult ORDER BY BookingID, TestID, ItemOrder",
              "SELECT * FROM PatientDiagnose ORDER BY BookingID",
              "SELECT * FROM Work ORDER BY BookingID", "SELECT * FROM Outsource ORDER BY BookingID",
              "SELECT * FROM Receipt ORDER BY BookingID",
              "SELECT * FROM VisitSample ORDER BY SampleNo",
              "SELECT BookingID, RegNo, Tracking, TestList FROM Log ORDER BY LogID",
              "SELECT CounterName, CounterValue FROM CounterProfile ORDER BY CounterName"}) {
            const Table t = Rows(QString::fromLatin1(sql));
            all.push_back({QString::fromLatin1(sql)});
            all.insert(all.end(), t.begin(), t.end());
        }
        return all;
    }

    // The lines of the audit file of the clock's month.
    QStringList AuditFileLines()
    {
        QFile f(AuditFilePath(m_auditRoot.path(), m_now.date()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_auditRoot;
    QDateTime m_now{QDate(2026, 12, 13), QTime(10, 30)};
    frontdesk::SavedVisit m_last;
};

} // namespace zemlo::test
