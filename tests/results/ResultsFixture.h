#pragma once
// A small catalogue and one booked visit in the real tables, for the save
// and the import:
//   test 10 CBC: HB (HB), TLC (TLC), PLT (PLT, default "Adequate")
//   test 20 URINE: Sugar (default "Nil"), and a foot note printed
//   test 30 LIPID: a profile of 31 TC (TC) and 32 HDL (HDL, TC-HDL ratio)
//   test 40 TSH: outsourced (its result stored by StoreOutsourcedResult)
// Visit 1 (RegNo 1, 1 Dec 2026) of RAM, male, 40 years, books all four.

#include "Database.h"

#include <QDate>

namespace zemlo::test {

inline const QDate kVisitDate(2026, 12, 1);

inline void AddTest(Database& db, qint64 id, const char* code, const char* name,
                    const QVariant& footNote = QVariant())
{
    db.Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType, GroupID, "
                              "ResultPass, PrintRefValue, PrintSeprate) "
                              "VALUES (?, ?, ?, 1, 1, ?, ?, 'No')"),
               {id, QString::fromLatin1(code), QString::fromLatin1(name), footNote,
                footNote.isNull() ? QStringLiteral("No") : QStringLiteral("Yes")});
}

inline void AddItem(Database& db, qint64 test, int order, const char* item, const char* formula,
                    const char* def, const char* normalDefault, const char* normalMale = "")
{
    db.Execute(QStringLiteral("INSERT INTO TestItem (TestID, ItemOrder, ISN, Item, TestValue, "
                              "Unit, NormalDefault, NormalMale, Formula) "
                              "VALUES (?, ?, ?, ?, ?, 'u', ?, ?, ?)"),
               {test, order, QString::fromLatin1(formula), QString::fromLatin1(item),
                QString::fromLatin1(def), QString::fromLatin1(normalDefault),
                QString::fromLatin1(normalMale), QString::fromLatin1(formula)});
}

inline void MakeResultsLab(Database& db)
{
    AddTest(db, 10, "CBC", "Complete Blood Count");
    AddItem(db, 10, 1, "Haemoglobin", "HB", "", "12-16", "13-17");
    AddItem(db, 10, 2, "TLC", "TLC", "", "4000-11000");
    AddItem(db, 10, 3, "Platelets", "PLT", "Adequate", "");
    AddTest(db, 20, "URINE", "Urine Sugar", QStringLiteral("{\\rtf1 Fasting sample}"));
    AddItem(db, 20, 1, "Sugar", "", "Nil", "");
    AddTest(db, 30, "LIPID", "Lipid Profile");
    AddTest(db, 31, "TC", "Cholesterol");
    AddTest(db, 32, "HDL", "HDL Cholesterol");
    AddItem(db, 31, 1, "Total Cholesterol", "TC", "", "< 200");
    AddItem(db, 32, 1, "HDL", "HDL", "", "> 40");
    AddItem(db, 32, 2, "TC:HDL Ratio", "(TC)/(HDL)", "", "");
    db.Execute(QStringLiteral("INSERT INTO TestProfile (TestID, ItemOrder, TestProfileItemID) "
                              "VALUES (30, 1, 31), (30, 2, 32)"));
    AddTest(db, 40, "TSH", "TSH");
    AddItem(db, 40, 1, "TSH", "TSH", "", "0.4-4.0");

    db.Execute(
        QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, Patient, Sex, "
                       "AgeYear, AgeMonth, AgeDay, RegNo, CRNo, Remark, Doctor) "
                       "VALUES (1, 101, ?, 'RAM', 'Male', 40, 0, 0, 1, 555, 'plain', 'SELF')"),
        {db.Bindable(kVisitDate)});
    db.Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, TestID, "
                              "TestCode, IsOk, IsPrinted, OutsourceLabID) VALUES "
                              "(1, 101, 1, 10, 'CBC', 0, 0, NULL), (1, 101, 2, 20, 'URINE', 0, 0, "
                              "NULL), (1, 101, 3, 30, 'LIPID', 0, 0, NULL), "
                              "(1, 101, 4, 40, 'TSH', 1, 0, 5)"));
    db.Execute(QStringLiteral("INSERT INTO Work (BookingID, Booking) VALUES (1, 'Admin')"));
}

// The outsourced TSH's result, entered elsewhere.
inline void StoreOutsourcedResult(Database& db)
{
    db.Execute(QStringLiteral("INSERT INTO TestResult (BookingID, BookingCode, RegNo, Dated, "
                              "ItemOrder, TestID, Item, TestValue, Isfill, formula) "
                              "VALUES (1, 101, 1, ?, 1, 40, 'TSH', '2.5', 1, 'TSH')"),
               {db.Bindable(kVisitDate)});
}

} // namespace zemlo::test
