// Stored report queries as views, and the indexes the program's queries use.
//
// The screens, reports and templates read these views by name and by
// column name, so both are part of the contract. A few rules hold for all
// of them:
//  - the SQL runs unchanged on SQLite and PostgreSQL; a view may carry a
//    second form for PostgreSQL alone when that engine answers it much
//    faster, with the same columns and rows;
//  - one row per thing the view is about: figures that come from child
//    rows (the dues of a visit, its test list, its centre's name) are read
//    through correlated subqueries, through a join that can only find one
//    row, or (PostgreSQL) through a LATERAL aggregate, never through a join
//    that could repeat the visit, and never through an aggregate that the
//    engine would have to compute for every visit before a caller's filter
//    applies;
//  - a receipt counts while it is live: IsCancel 0 (or never set);
//  - centre codes compare ignoring case, as the booking screen compares
//    them; a centre that exists twice in different case still gives one row.
//
// Where the old queries qualified a column with its table name
// ("Booking.BookingID", "testresult.BookingID"), the view offers the plain
// name (BookingID) and callers use that.
#include "SchemaDef.h"

namespace zemlo::db {

// Data laid out as tables, by hand.
// clang-format off

// Sums over the live receipts of the visit whose key is `key`.
// (The alias lr must not be used by the views that embed these.)
#define ZEMLO_LIVE(key) " FROM Receipt lr WHERE lr.BookingID = " key " AND COALESCE(lr.IsCancel, 0) = 0)"
#define ZEMLO_TDISCOUNT(key) "COALESCE((SELECT SUM(lr.DiscountAmount)" ZEMLO_LIVE(key) ", 0)"
#define ZEMLO_TPAID(key) "COALESCE((SELECT SUM(lr.paid)" ZEMLO_LIVE(key) ", 0)"
#define ZEMLO_TSETTLED(key)                                                                     \
    "COALESCE((SELECT SUM(COALESCE(lr.paid, 0) + COALESCE(lr.DiscountAmount, 0))" ZEMLO_LIVE(key) \
    ", 0)"
// All discounts of a visit are borne by one party (the receipt screen
// copies an earlier mark onto a later discount); the mark of a receipt that
// carries a discount wins over the default mark of a plain payment.
#define ZEMLO_DISCOUNTBY(key)                                                                   \
    "(SELECT COALESCE(MAX(CASE WHEN lr.DiscountAmount > 0 AND lr.DiscountBy <> '' "            \
    "THEN lr.DiscountBy END), MAX(CASE WHEN lr.DiscountBy <> '' THEN lr.DiscountBy END))"      \
    ZEMLO_LIVE(key)
// The dues of the visit `b` as the ledger reads them on SQLite. A separate
// subquery per figure would search the visit's receipts five times, so the
// ledger joins the visit's live receipt `r` when it has exactly one (the
// usual case) and takes its figures, which are the sums over that one
// receipt; a visit with none or several falls back to the sums above.
#define ZEMLO_ONE_RECEIPT(single, sums)                                                         \
    "CASE WHEN r.BookingID IS NULL THEN " sums " ELSE " single " END"
#define ZEMLO_CENTRE_NAME(code)                                                                 \
    "(SELECT MAX(c.CentreName) FROM Centre c WHERE UPPER(c.CentreCode) = UPPER(" code "))"
// Joins cn: the centres' names by upper-cased code, one row per code.
#define ZEMLO_CENTRE_NAMES(code)                                                                \
    "LEFT JOIN (SELECT UPPER(c.CentreCode) AS UpperCode, MAX(c.CentreName) AS CentreName "     \
    "FROM Centre c GROUP BY UPPER(c.CentreCode)) cn ON cn.UpperCode = UPPER(" code ")"
#define ZEMLO_CENTRE_KEY(code)                                                                  \
    "(SELECT MIN(c2.CentreCode) FROM Centre c2 WHERE UPPER(c2.CentreCode) = UPPER(" code "))"

const std::vector<Index>& Indexes()
{
    static const std::vector<Index> indexes = {
        // The visit's key in every table that carries it.
        {"Booking", {"BookingID"}},
        {"BookingItem", {"BookingID"}},
        {"PatientTest", {"BookingID"}},
        {"PatientDiagnose", {"BookingID"}},
        {"TestResult", {"BookingID", "TestID"}},
        {"Work", {"BookingID"}},
        {"Outsource", {"BookingID"}},
        {"OutsourceItem", {"BookingID"}},
        {"GRPHisto", {"BookingID"}},
        {"SMSReport", {"BookingID"}},
        // A visit's picture slot holds one picture.
        {"VisitImage", {"BookingID", "Slot"}, true},
        // A sample id names one tube of one visit.
        {"VisitSample", {"SampleNo"}, true},
        {"VisitSample", {"BookingID"}},
        // An analyser code stands for one test code.
        {"AnalyserCode", {"AnalyserCode"}, true, true},
        {"Log", {"BookingID"}},
        // A visit's receipts with what its dues read from them, so that
        // the dues never leave the index.
        {"Receipt", {"BookingID", "IsCancel", "paid", "DiscountAmount", "DiscountBy"}},
        {"Bill", {"BookingID"}},
        {"BillItem", {"BookingID"}},
        // A visit is settled to a doctor once.
        {"DoctorRecord", {"BookingID"}, true},
        {"DrBillPayRec", {"BookingID"}},
        // The day account counts a visit once.
        {"DayAcReport", {"BookingID"}, true},
        // How visits are found: by day, registration, centre number, CR
        // number, doctor; pending tests by their promised date.
        {"Booking", {"Dated"}},
        {"Booking", {"RegNo"}},
        {"Booking", {"BookingCode"}},
        {"Booking", {"CRNo"}},
        {"Booking", {"DoctorID"}},
        {"BookingItem", {"DelivaryDate"}},
        // The tests still to do, by the day they are due, without reading
        // every test ever booked; outsourced samples by the day received.
        {"BookingItem", {"IsOk", "DelivaryDate"}},
        {"OutsourceItem", {"SampleReceivingDate"}},
        {"BookingItem", {"TestID"}},
        {"Outsource", {"Dated"}},
        {"Log", {"Dated"}},
        // Money by day and number.
        {"Receipt", {"Dated"}},
        {"Receipt", {"ReceiptCode"}, true},
        {"Bill", {"Dated"}},
        {"Bill", {"BillNo"}, true},
        {"DoctorRecord", {"DoctorID"}},
        {"DrBillPayRec", {"DoctorID"}},
        {"DrBillPayRec", {"DrBillPayRecID"}, true},
        {"Voucher", {"VoucherID"}},
        {"Voucher", {"Dated"}},
        // The catalogue, referrers, centres and their rates.
        // A profile is a row of Test: its number and code are unique among
        // tests and profiles together.
        {"Test", {"TestID"}, true},
        {"Test", {"TestCode"}},
        {"Test", {"TestCode"}, true, true},
        {"TestItem", {"TestID"}},
        {"TestProfile", {"TestID"}},
        {"TestHelp", {"TestID"}},
        {"Doctor", {"DoctorID"}},
        {"Doctor", {"DoctorCode"}},
        {"Doctor", {"DoctorCode"}, true, true},
        {"Compliment", {"CompCategory"}, true, true},
        {"DoctorCategory", {"DoctorID", "CompID"}},
        {"DoctorRate", {"DoctorID", "TestID"}},
        {"Centre", {"CentreCode"}},
        {"Centre", {"CentreCode"}, true, true},
        {"CentreRate", {"CentreCode", "TestID"}},
        {"OutsourceLabRate", {"OutsourceLabID", "TestID"}},
        {"CounterProfile", {"CounterName"}},
        {"Authority", {"UserCode"}},
        {"MasterList", {"FldName"}},
    };
    return indexes;
}

const std::vector<View>& Views()
{
    static const std::vector<View> views = {
        {"QryReceipt",
         "SELECT r.BookingID, r.ReceiptCode, r.ReceiptNo, r.Dated, r.BookingDate, r.BookingCode, "
         "r.DiscountPercent, r.DiscountAmount, r.paid, r.DiscountBy, r.Extra, r.IsCancel, r.Remark "
         "FROM Receipt r WHERE COALESCE(r.IsCancel, 0) = 0"},

        // One visit with its dues. Every figure is read for the visits a
        // caller's filter picks, and none can repeat a visit: the centre's
        // name from the centres grouped by upper-cased code (a handful of
        // rows); the test list and the receipt from a join that takes the
        // visit's row only when it is its one row, the usual case; a visit
        // with none or several reads the maxima and sums instead.
        {"rptPatientLedger",
         "SELECT b.BookingID AS BookingID, b.Dated AS Dated, b.BookingCode AS BookingCode, "
         "b.RegNo AS RegNo, b.CRNo AS CRNo, b.Prefix AS Prefix, b.Patient AS Patient, b.Sex AS Sex, "
         "b.CareOf AS CareOf, b.AgeYear AS AgeYear, b.AgeMonth AS AgeMonth, b.AgeDay AS AgeDay, "
         "b.DoctorID AS DoctorID, b.DoctorCode AS DoctorCode, b.Doctor AS Doctor, "
         "b.CentreCode AS CentreCode, cn.CentreName AS CentreName, "
         "b.Sample AS Sample, b.SampleBy AS SampleBy, b.CollCharges AS CollCharges, "
         "b.PatientType AS PatientType, b.DrCut AS DrCut, b.DrAccView AS DrAccView, "
         "b.Mob AS Mob, b.Email AS Email, "
         "CASE WHEN p.BookingID IS NULL THEN "
         "(SELECT MAX(p2.Tests) FROM PatientTest p2 WHERE p2.BookingID = b.BookingID) "
         "ELSE p.Tests END AS Tests, "
         "CASE WHEN p.BookingID IS NULL THEN "
         "(SELECT MAX(p2.TestsInitial) FROM PatientTest p2 WHERE p2.BookingID = b.BookingID) "
         "ELSE p.TestsInitial END AS TestsInitial, "
         "b.Amount AS Amount, "
         ZEMLO_ONE_RECEIPT("COALESCE(r.DiscountAmount, 0)", ZEMLO_TDISCOUNT("b.BookingID"))
         " AS TDiscount, "
         "b.Amount - "
         ZEMLO_ONE_RECEIPT("COALESCE(r.DiscountAmount, 0)", ZEMLO_TDISCOUNT("b.BookingID"))
         " AS Net, "
         ZEMLO_ONE_RECEIPT("COALESCE(r.paid, 0)", ZEMLO_TPAID("b.BookingID")) " AS Tpaid, "
         "b.Amount - "
         ZEMLO_ONE_RECEIPT("COALESCE(r.paid, 0) + COALESCE(r.DiscountAmount, 0)",
                           ZEMLO_TSETTLED("b.BookingID"))
         " AS Balance, "
         ZEMLO_ONE_RECEIPT("CASE WHEN r.DiscountBy <> '' THEN r.DiscountBy END",
                           ZEMLO_DISCOUNTBY("b.BookingID"))
         " AS DiscountBy "
         "FROM Booking b "
         ZEMLO_CENTRE_NAMES("b.CentreCode") " "
         "LEFT JOIN PatientTest p ON p.BookingID = b.BookingID "
         "AND (SELECT COUNT(*) FROM PatientTest pc WHERE pc.BookingID = b.BookingID) = 1 "
         "LEFT JOIN Receipt r ON r.BookingID = b.BookingID AND COALESCE(r.IsCancel, 0) = 0 "
         "AND (SELECT COUNT(*) FROM Receipt rc "
         "WHERE rc.BookingID = b.BookingID AND COALESCE(rc.IsCancel, 0) = 0) = 1",
         // PostgreSQL reads each visit's test list and receipts with one
         // LATERAL aggregate apiece, which SQLite lacks; the guarded joins
         // above cost it more than they save.
         "SELECT b.BookingID AS BookingID, b.Dated AS Dated, b.BookingCode AS BookingCode, "
         "b.RegNo AS RegNo, b.CRNo AS CRNo, b.Prefix AS Prefix, b.Patient AS Patient, b.Sex AS Sex, "
         "b.CareOf AS CareOf, b.AgeYear AS AgeYear, b.AgeMonth AS AgeMonth, b.AgeDay AS AgeDay, "
         "b.DoctorID AS DoctorID, b.DoctorCode AS DoctorCode, b.Doctor AS Doctor, "
         "b.CentreCode AS CentreCode, cn.CentreName AS CentreName, "
         "b.Sample AS Sample, b.SampleBy AS SampleBy, b.CollCharges AS CollCharges, "
         "b.PatientType AS PatientType, b.DrCut AS DrCut, b.DrAccView AS DrAccView, "
         "b.Mob AS Mob, b.Email AS Email, pt.Tests AS Tests, pt.TestsInitial AS TestsInitial, "
         "b.Amount AS Amount, COALESCE(rs.TDiscount, 0) AS TDiscount, "
         "b.Amount - COALESCE(rs.TDiscount, 0) AS Net, COALESCE(rs.Tpaid, 0) AS Tpaid, "
         "b.Amount - COALESCE(rs.TSettled, 0) AS Balance, rs.DiscountBy AS DiscountBy "
         "FROM Booking b "
         ZEMLO_CENTRE_NAMES("b.CentreCode") " "
         "LEFT JOIN LATERAL (SELECT MAX(p.Tests) AS Tests, MAX(p.TestsInitial) AS TestsInitial "
         "FROM PatientTest p WHERE p.BookingID = b.BookingID) pt ON TRUE "
         "LEFT JOIN LATERAL (SELECT SUM(lr.DiscountAmount) AS TDiscount, SUM(lr.paid) AS Tpaid, "
         "SUM(COALESCE(lr.paid, 0) + COALESCE(lr.DiscountAmount, 0)) AS TSettled, "
         "COALESCE(MAX(CASE WHEN lr.DiscountAmount > 0 AND lr.DiscountBy <> '' "
         "THEN lr.DiscountBy END), MAX(CASE WHEN lr.DiscountBy <> '' THEN lr.DiscountBy END)) "
         "AS DiscountBy "
         "FROM Receipt lr WHERE lr.BookingID = b.BookingID AND COALESCE(lr.IsCancel, 0) = 0) rs "
         "ON TRUE"},

        // One visit in its referring doctor's account.
        {"rptDoctorAccountDetail",
         "SELECT l.Dated, l.DoctorID, d.DoctorCode, d.Initial, l.Doctor, d.Desgn, l.BookingID, "
         "l.BookingCode, l.RegNo, l.Prefix, l.Patient, l.Sex, l.AgeYear, l.Tests, l.TestsInitial, "
         "l.CentreCode, l.CentreName, l.PatientType, l.Amount, l.TDiscount, l.Net, l.Tpaid, "
         "l.Balance, l.DiscountBy, l.DrCut "
         "FROM rptPatientLedger l INNER JOIN Doctor d ON d.DoctorID = l.DoctorID "
         "WHERE COALESCE(l.DrAccView, 0) = 1"},

        // One test of the visit of a receipt, with the receipt and the
        // laboratory's letterhead (the one row of its profile, when there is
        // one) for the receipt's heading.
        {"rptReceipt",
         "SELECT r.ReceiptCode, r.ReceiptNo, r.Dated, r.BookingID, r.BookingDate, r.BookingCode, "
         "r.DiscountPercent, r.DiscountAmount, r.paid, r.DiscountBy, r.Extra, r.IsCancel, r.Remark, "
         "b.RegNo, b.CRNo, b.Prefix, b.Patient, b.Sex, b.AgeYear, b.AgeMonth, b.AgeDay, b.Doctor, "
         "b.CentreCode, " ZEMLO_CENTRE_NAME("b.CentreCode") " AS CentreName, b.Amount, "
         "i.ItemOrder, i.TestID, i.TestCode, t.TestName, i.Rate, "
         ZEMLO_TDISCOUNT("r.BookingID") " AS TDiscount, "
         ZEMLO_TPAID("r.BookingID") " AS Tpaid, "
         "b.Amount - " ZEMLO_TSETTLED("r.BookingID") " AS Balance, "
         "o.FirmName, o.OwnAdd1, o.OwnAdd2, o.OwnAdd3, o.OwnPhone1, o.OwnMobile "
         "FROM Receipt r INNER JOIN Booking b ON b.BookingID = r.BookingID "
         "INNER JOIN BookingItem i ON i.BookingID = r.BookingID "
         "LEFT JOIN Test t ON t.TestID = i.TestID "
         "LEFT JOIN (SELECT FirmName, OwnAdd1, OwnAdd2, OwnAdd3, OwnPhone1, OwnMobile FROM Owner "
         "ORDER BY CCode LIMIT 1) o ON 1 = 1"},

        // One line of a patient bill, with the bill and the centre's letterhead.
        {"rptBill",
         "SELECT bl.CCode, bl.BookingID, bl.BookingCode, bl.Dated, bl.Prefix, bl.Patient, bl.Sex, "
         "bl.AgeDay, bl.AgeMonth, bl.AgeYear, bl.DoctorCode, bl.Doctor, bl.DoctorID, bl.Sample, "
         "bl.CentreCode, bl.RegNo, bl.BookingType, bl.CRNo, bl.Amount, bl.Discount, bl.Advance, "
         "bl.Net, bl.BillNo, bl.locked, "
         "bi.ItemOrder, bi.TestID, bi.TestCode, COALESCE(bi.TestName, t.TestName) AS TestName, "
         "bi.DelivaryDate, bi.Rate, "
         "c.CentreName, c.Add1, c.Add2, c.Add3, c.Phone1, c.Phone2, c.Phone3, c.Email, c.Fax, "
         "c.Timings, c.Signature1, c.Signature1Desc, c.Signature2, c.Signature2Desc, "
         "c.Signature3, c.Signature3Desc "
         "FROM Bill bl INNER JOIN BillItem bi ON bi.BookingID = bl.BookingID "
         "LEFT JOIN Test t ON t.TestID = bi.TestID "
         "LEFT JOIN Centre c ON c.CentreCode = " ZEMLO_CENTRE_KEY("bl.CentreCode")},

        // One result line of a visit, as the laboratory report prints it:
        // filled lines only, with the visit, test, group, doctor, centre
        // and the visit's dues.
        {"rpttestresult",
         "SELECT tr.BookingID AS BookingID, g.GroupSNo AS GroupSNo, g.GroupName AS GroupName, "
         "t.GroupID AS GroupID, tr.TestID AS TestID, t.TestSno AS TestSno, "
         "tr.ItemOrder AS ItemOrder, tr.Item AS Item, tr.Unit AS Unit, tr.Normal AS Normal, "
         "tr.TestValue AS TestValue, tr.TestValueDesc AS TestValueDesc, tr.RefValue AS RefValue, "
         "tr.ISN AS ISN, tr.formula AS formula, tr.Result AS Result, tr.Isfill AS Isfill, "
         "tr.TestProfileTestID AS TestProfileTestID, tr.PrintSeprate AS PrintSeprate, "
         "tr.PrintRefValue AS PrintRefValue, "
         "t.TestCode AS TestCode, t.TestName AS TestName, t.TestInitial AS TestInitial, "
         "t.ResultPass AS ResultPass, t.SpecialReport AS SpecialReport, "
         "b.BookingCode AS BookingCode, b.Dated AS Dated, b.Prefix AS Prefix, "
         "b.Patient AS Patient, b.Sex AS Sex, b.CareOf AS CareOf, b.AgeDay AS AgeDay, "
         "b.AgeMonth AS AgeMonth, b.AgeYear AS AgeYear, b.Doctor AS Doctor, "
         "d.Initial AS Initial, d.Desgn AS Desgn, b.Sample AS Sample, b.SampleBy AS SampleBy, "
         "b.RegNo AS RegNo, b.CRNo AS CRNo, b.Diagnose AS Diagnose, b.Remark AS Remark, "
         "b.Add1 AS PtAdd1, b.Add2 AS PtAdd2, b.Mob AS PtMob, b.Email AS PtEmail, "
         "(SELECT MAX(p.Tests) FROM PatientTest p WHERE p.BookingID = tr.BookingID) AS Tests, "
         "b.Amount AS Amount, " ZEMLO_TPAID("tr.BookingID") " AS TPaid, "
         ZEMLO_TDISCOUNT("tr.BookingID") " AS TDiscount, "
         "b.Amount - " ZEMLO_TSETTLED("tr.BookingID") " AS Balance, "
         "b.CentreCode AS CentreCode, c.CentreName AS CentreName, c.Add1 AS Add1, "
         "c.Add2 AS Add2, c.Add3 AS Add3, c.Phone1 AS Phone1, c.Phone2 AS Phone2, "
         "c.Phone3 AS Phone3, c.Signature1 AS Signature1, c.Signature1Desc AS Signature1Desc, "
         "c.Signature2 AS Signature2, c.Signature2Desc AS Signature2Desc, "
         "c.Signature3 AS Signature3, c.Signature3Desc AS Signature3Desc, c.Email AS Email, "
         "c.Timings AS Timings, c.Fax AS Fax, c.ReportFileName AS ReportFileName, "
         "(SELECT MIN(pd.DiagnoseCode) FROM PatientDiagnose pd WHERE pd.BookingID = tr.BookingID) "
         "AS DiagnoseCode, "
         "(SELECT MIN(pd.DiagnoseName) FROM PatientDiagnose pd WHERE pd.BookingID = tr.BookingID) "
         "AS DiagnoseName "
         "FROM TestResult tr INNER JOIN Booking b ON b.BookingID = tr.BookingID "
         "LEFT JOIN Test t ON t.TestID = tr.TestID "
         "LEFT JOIN TestGroup g ON g.GroupID = t.GroupID "
         "LEFT JOIN Doctor d ON d.DoctorID = b.DoctorID "
         "LEFT JOIN Centre c ON c.CentreCode = " ZEMLO_CENTRE_KEY("b.CentreCode") " "
         "WHERE COALESCE(tr.Isfill, 0) = 1 AND COALESCE(tr.TestValue, '') <> ''"},

        // Culture reports print the same lines for the culture tests: those
        // whose name or group names a culture.
        {"RptTestResultCul",
         "SELECT * FROM rpttestresult WHERE UPPER(COALESCE(TestName, '')) LIKE '%CULTURE%' "
         "OR UPPER(COALESCE(GroupName, '')) LIKE '%CULTURE%'"},

        // The result lines with the laboratory's own report layout (row 1).
        {"RptTestResultWithCrDesign",
         "SELECT r.*, s.* FROM rpttestresult r LEFT JOIN CrSettings s ON s.CRsettingID = 1"},

        // Per day and test: how often it was booked and what it brought in.
        {"RptTestAccountDatewise",
         "SELECT b.Dated AS Dated, b.CentreCode AS CentreCode, i.TestID AS TestID, "
         "i.TestCode AS TestCode, t.TestName AS TestName, COUNT(*) AS Times, "
         "SUM(i.Rate) AS Amount "
         "FROM Booking b INNER JOIN BookingItem i ON i.BookingID = b.BookingID "
         "LEFT JOIN Test t ON t.TestID = i.TestID "
         "GROUP BY b.Dated, b.CentreCode, i.TestID, i.TestCode, t.TestName"},

        // Month summaries: one line per day (of visits), per day and centre,
        // and per day of the money received.
        {"RptMonthSummary",
         "SELECT Dated, COUNT(*) AS CountOfPatient, SUM(Amount) AS DAmount, "
         "SUM(TDiscount) AS DDiscount, SUM(Net) AS DNet, SUM(Tpaid) AS DTpaid, "
         "SUM(Balance) AS DBalance, SUM(CollCharges) AS DCollCharges "
         "FROM rptPatientLedger GROUP BY Dated"},
        {"RptMonthSummaryWardBed",
         "SELECT Dated, CentreCode, CentreName, COUNT(*) AS CountOfPatient, "
         "SUM(Amount) AS DAmount, SUM(TDiscount) AS DDiscount, SUM(Net) AS DNet, "
         "SUM(Tpaid) AS DTpaid, SUM(Balance) AS DBalance "
         "FROM rptPatientLedger GROUP BY Dated, CentreCode, CentreName"},
        {"rptmonthsummery",
         "SELECT r.Dated AS Dated, COUNT(*) AS CountOfReceipt, "
         "SUM(r.DiscountAmount) AS DDiscount, SUM(r.paid) AS DPaid, SUM(r.Extra) AS DExtra "
         "FROM Receipt r WHERE COALESCE(r.IsCancel, 0) = 0 GROUP BY r.Dated"},

        // Look-up lists, read by column position.
        {"BrowseDoctorlist",
         "SELECT DoctorID, DoctorCode, Doctor, Initial, Desgn, Location, Mobile, PatientType "
         "FROM Doctor ORDER BY Doctor"},
        {"BrowseTestList",
         "SELECT t.TestID, t.TestCode, t.TestName, g.GroupName, t.Rate, t.TestInitial "
         "FROM Test t LEFT JOIN TestGroup g ON g.GroupID = t.GroupID ORDER BY t.TestCode"},

        // Stock of kits and chemicals.
        {"RptChemicalStock",
         "SELECT m.VoucherNo, m.Dated, m.ProductCode, p.ProductName, p.Unit, m.QtyType, m.Qty, "
         "CASE WHEN UPPER(m.QtyType) = 'IN' THEN m.Qty ELSE 0 END AS QtyIn, "
         "CASE WHEN UPPER(m.QtyType) = 'IN' THEN 0 ELSE m.Qty END AS QtyOut "
         "FROM TrnProduct m LEFT JOIN Product p ON p.ProductCode = m.ProductCode"},
        {"RptTestwiseChemical",
         "SELECT tp.TestID, t.TestCode, t.TestName, tp.ProductCode, p.ProductName, p.Unit, tp.Qty "
         "FROM TestProduct tp LEFT JOIN Test t ON t.TestID = tp.TestID "
         "LEFT JOIN Product p ON p.ProductCode = tp.ProductCode"},
        {"rptProductstatus",
         "SELECT p.ProductCode, p.ProductName, p.Unit, "
         "COALESCE((SELECT SUM(pi.Qty) FROM ProductIn pi WHERE pi.ProductName = p.ProductName), 0) "
         "AS QtyIn, "
         "COALESCE((SELECT SUM(po.Qty) FROM ProductOut po WHERE po.ProductName = p.ProductName), 0) "
         "AS QtyOut, "
         "COALESCE((SELECT SUM(pi.Qty) FROM ProductIn pi WHERE pi.ProductName = p.ProductName), 0) "
         "- COALESCE((SELECT SUM(po.Qty) FROM ProductOut po WHERE po.ProductName = p.ProductName), 0) "
         "AS Balance FROM Product p"},
    };
    return views;
}

#undef ZEMLO_LIVE
#undef ZEMLO_TDISCOUNT
#undef ZEMLO_TPAID
#undef ZEMLO_TSETTLED
#undef ZEMLO_DISCOUNTBY
#undef ZEMLO_CENTRE_NAME
#undef ZEMLO_CENTRE_KEY
#undef ZEMLO_CENTRE_NAMES
#undef ZEMLO_ONE_RECEIPT

// clang-format on

} // namespace zemlo::db
