#pragma once
// The booking laboratory with two financial years for bill numbering and a
// bill rule object on a fixed day (10/06/2013):
//
//   year        SDOFY        EDOFY        ODOFY        Tag
//   previous    01/04/2012   31/03/2013   01/04/2012   /12
//   current     01/04/2013   31/03/2014   15/04/2013   /13
#include "Bills.h"
#include "BookingLab.h"

namespace zemlo::test {

class BillLab : public BookingLab
{
protected:
    static inline const QDate kToday{2013, 6, 10};

    void SetUp() override
    {
        BookingLab::SetUp();
        db().Execute(QStringLiteral("DELETE FROM FinancialYear"));
        db().Execute(QStringLiteral("INSERT INTO FinancialYear (SessionID, SDOFY, EDOFY, ODOFY, "
                                    "Tag, IsActive) VALUES (1, ?, ?, ?, '/12', 0), "
                                    "(2, ?, ?, ?, '/13', 1)"),
                     {db().Bindable(QDate(2012, 4, 1)), db().Bindable(QDate(2013, 3, 31)),
                      db().Bindable(QDate(2012, 4, 1)), db().Bindable(QDate(2013, 4, 1)),
                      db().Bindable(QDate(2014, 3, 31)), db().Bindable(QDate(2013, 4, 15))});
        session().financialSession = {2, QDate(2013, 4, 1), QDate(2014, 3, 31), QDate(2013, 4, 15),
                                      QStringLiteral("/13")};
    }

    std::unique_ptr<frontdesk::PatientBill> NewBill()
    {
        auto b = std::make_unique<frontdesk::PatientBill>(db(), session());
        b->SetClock([] { return kToday; });
        b->Refresh();
        return b;
    }

    // A stored bill written directly (for numbering fixtures).
    void StoreBill(const QString& billNo, const QDate& dated, qint64 bookingId = 9000,
                   const QString& centre = "LAB")
    {
        db().Execute(QStringLiteral("INSERT INTO Bill (BookingID, BookingCode, RegNo, Dated, "
                                    "CentreCode, BillNo, Amount, Net, locked) VALUES (?, 1, 1, ?, "
                                    "?, ?, 0, 0, 0)"),
                     {bookingId, db().Bindable(dated), centre, billNo});
    }

    Table BillState()
    {
        Table all = Rows(QStringLiteral("SELECT * FROM Bill ORDER BY BookingID, BillNo"));
        const Table items = Rows(QStringLiteral("SELECT * FROM BillItem ORDER BY BookingID, "
                                                "ItemOrder"));
        all.insert(all.end(), items.begin(), items.end());
        return all;
    }
};

} // namespace zemlo::test
