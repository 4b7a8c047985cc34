#pragma once
// A small laboratory of referred visits whose doctor shares are worked out
// by hand:
//
//   doctor 1 "Dr A Sharma" (A1), doctor 2 "Dr A Sharma" (A2), doctor 3 "Dr B Rao"
//
//   visit  day         reg  doctor  amount  cut  type      DrAccView  receipts
//   1      31 Jan      5    1       1000    200  Referred  1          discount 100 by Doctor, paid
//   900 2      1 Feb       1    1        500    100  Bill      1          discount 50 by Lab, paid
//   200 3      15 Jan      9    2        800     80  Referred  1          none 4      1 Feb       2
//   1        300     30  Referred  0          none 5      10 Feb      3    3        400     40
//   Referred  1          discount 20 by Doctor, paid 100;
//                                                                     paid 50
//
// Doctor shares: visit 1 100 (lab 800), 2 100 (lab 350), 3 80 (lab 720),
// 5 20 (lab 360).
#include "NewLab.h"

#include <QDate>
#include <QSqlQuery>

namespace zemlo::test {

// Fills a new laboratory with the doctors, visits and receipts above.
class DoctorLabRows
{
public:
    explicit DoctorLabRows(Database& db) : m_db(db) {}
    static QDate Day(int month, int day) { return QDate(2026, month, day); }

    void Fill()
    {
        Doctor(1, "A1", "Dr A Sharma");
        Doctor(2, "A2", "Dr A Sharma");
        Doctor(3, "B1", "Dr B Rao");
        Visit(1, Day(1, 31), 5, 1, 1000, 200, "Referred", 1);
        Visit(2, Day(2, 1), 1, 1, 500, 100, "Bill", 1);
        Visit(3, Day(1, 15), 9, 2, 800, 80, "Referred", 1);
        Visit(4, Day(2, 1), 2, 1, 300, 30, "Referred", 0);
        Visit(5, Day(2, 10), 3, 3, 400, 40, "Referred", 1);
        Receipt(1, 1, 100, 900, "Doctor");
        Receipt(2, 2, 50, 200, "Lab");
        Receipt(5, 3, 20, 100, "Doctor");
        Receipt(5, 4, 0, 50, "Lab");
    }

    void Doctor(qint64 id, const char* code, const char* name)
    {
        m_db.Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor, "
                                    "PatientType) VALUES (?, ?, ?, 'Referred')"),
                     {id, QString::fromLatin1(code), QString::fromLatin1(name)});
    }

    void Visit(qint64 id, const QDate& day, qint64 regNo, qint64 doctorId, double amount,
               double cut, const char* type, int drAccView)
    {
        QSqlQuery q =
            m_db.Exec(QStringLiteral("SELECT Doctor FROM Doctor WHERE DoctorID = ?"), {doctorId});
        q.next();
        const QString doctor = q.value(0).toString();
        q.finish();
        m_db.Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, RegNo, "
                                    "Patient, Amount, DrCut, DrAccView, DoctorID, Doctor, "
                                    "PatientType, CentreCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                    "?, ?, 'LAB')"),
                     {id, id, day, regNo, QStringLiteral("Patient %1").arg(id), amount, cut,
                      drAccView, doctorId, doctor, QString::fromLatin1(type)});
    }

    void Receipt(qint64 visit, qint64 number, double discount, double paid, const char* by)
    {
        m_db.Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptCode, ReceiptNo, "
                                    "Dated, DiscountAmount, paid, DiscountBy, IsCancel) VALUES "
                                    "(?, ?, ?, ?, ?, ?, ?, 0)"),
                     {visit, QStringLiteral("T%1").arg(number), number, Day(2, 20), discount, paid,
                      QString::fromLatin1(by)});
    }

private:
    Database& m_db;
};

class DoctorLab : public NewLabTest
{
protected:
    static QDate Day(int month, int day) { return DoctorLabRows::Day(month, day); }

    void SetUp() override
    {
        NewLabTest::SetUp();
        DoctorLabRows(db()).Fill();
    }
};

} // namespace zemlo::test
