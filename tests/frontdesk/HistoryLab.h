#pragma once
// Visits for the patient history, in the real tables, and a display that
// records what would have been shown or printed.
//
//   test 10 CBC (Haemoglobin, TLC) and test 20 SUGAR, group HAEMATOLOGY
//   visit  date        reg  patient        doctor      CR   tests      results
//   1      02/11/2026  5    O`NEIL MARY    DR. SHARMA  100  CBC SUGAR  Hb *10.2, TLC 7000, 92
//   2      20/11/2026  3    O`NEIL MARY    DR. SHARMA  100  CBC        Hb 13.1, TLC *12500
//   3      20/11/2026  1    O`NEILL JOHN   DR. GUPTA   101  SUGAR      none
//   4      25/11/2026  2    ONEIL PAUL     DR. GUPTA   102  CBC        none
//   5      01/10/2026  9    O`NEIL MARY    DR. SHARMA  100  CBC        none
// Visit 1 carries the diagnoses ANM and IRON; visit 1 alone has a Work row.

#include "Database.h"
#include "Paths.h"
#include "ReportDisplay.h"
#include "ReportError.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <vector>

namespace zemlo::test {

inline const QDate kHistoryFrom(2026, 11, 1);
inline const QDate kHistoryTo(2026, 11, 30);

inline void MakeHistoryLab(Database& db, const PathValues& paths)
{
    QDir().mkpath(paths.ReportFolder);
    for (const char* name : {"TestResult.rpt", "PatientTestHistory.rpt", "BookingSlip.rpt"}) {
        const QString target = QDir(paths.ReportFolder).filePath(QLatin1String(name));
        QFile::remove(target);
        QFile::copy(QStringLiteral(ZEMLO_SOURCE_DIR "/Report/") + QLatin1String(name), target);
    }
    db.Execute(QStringLiteral("INSERT INTO TestGroup (GroupID, GroupName, GroupSNo) "
                              "VALUES (7, 'HAEMATOLOGY', 1)"));
    db.Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, GroupID, TestSno, "
                              "PrintSeprate) VALUES (10, 'CBC', 'Complete Blood Count', 7, 1, "
                              "'No'), (20, 'SUGAR', 'Blood Sugar Fasting', 7, 2, 'No')"));
    struct Visit
    {
        qint64 id;
        QDate dated;
        int regNo;
        const char* patient;
        const char* doctor;
        int crNo;
        std::vector<std::pair<qint64, const char*>> tests;
    };
    const std::vector<Visit> visits = {
        {1, {2026, 11, 2}, 5, "O`NEIL MARY", "DR. SHARMA", 100, {{10, "CBC"}, {20, "SUGAR"}}},
        {2, {2026, 11, 20}, 3, "O`NEIL MARY", "DR. SHARMA", 100, {{10, "CBC"}}},
        {3, {2026, 11, 20}, 1, "O`NEILL JOHN", "DR. GUPTA", 101, {{20, "SUGAR"}}},
        {4, {2026, 11, 25}, 2, "ONEIL PAUL", "DR. GUPTA", 102, {{10, "CBC"}}},
        {5, {2026, 10, 1}, 9, "O`NEIL MARY", "DR. SHARMA", 100, {{10, "CBC"}}},
    };
    for (const Visit& v : visits) {
        db.Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, Prefix, "
                                  "Patient, Sex, AgeYear, RegNo, CRNo, Doctor, CentreCode) "
                                  "VALUES (?, ?, ?, 'Mrs.', ?, 'Female', 41, ?, ?, ?, 'MAIN')"),
                   {v.id, v.id + 100, db.Bindable(v.dated), QString::fromLatin1(v.patient), v.regNo,
                    v.crNo, QString::fromLatin1(v.doctor)});
        QStringList names;
        int order = 0;
        for (const auto& [test, code] : v.tests) {
            db.Execute(
                QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, "
                               "TestID, TestCode, IsOk, IsPrinted) VALUES (?, ?, ?, ?, ?, 0, "
                               "0)"),
                {v.id, v.id + 100, ++order, test, QString::fromLatin1(code)});
            names << QString::fromLatin1(code);
        }
        db.Execute(QStringLiteral("INSERT INTO PatientTest (BookingID, Tests) VALUES (?, ?)"),
                   {v.id, names.join(QStringLiteral(", "))});
    }
    db.Execute(QStringLiteral("INSERT INTO PatientDiagnose (BookingID, DiagnoseCode, DiagnoseName) "
                              "VALUES (1, 'ANM', 'Anaemia'), (1, 'IRON', 'Iron deficiency')"));
    db.Execute(QStringLiteral("INSERT INTO Work (BookingID, Booking) VALUES (1, 'Admin')"));
    struct Line
    {
        qint64 visit;
        qint64 test;
        int order;
        const char* item;
        const char* value;
        const char* unit;
        const char* normal;
    };
    const std::vector<Line> lines = {
        {1, 10, 1, "Haemoglobin", "*10.2", "g/dL", "12-16"},
        {1, 10, 2, "TLC", "7000", "/cumm", "4000-11000"},
        {1, 20, 1, "Glucose Fasting", "92", "mg/dL", "70-110"},
        {2, 10, 1, "Haemoglobin", "13.1", "g/dL", "12-16"},
        {2, 10, 2, "TLC", "*12500", "/cumm", "4000-11000"},
    };
    for (const Line& l : lines)
        db.Execute(QStringLiteral("INSERT INTO TestResult (BookingID, BookingCode, ItemOrder, "
                                  "TestID, Item, TestValue, Unit, Normal, Isfill) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                   {l.visit, l.visit + 100, l.order, l.test, QString::fromLatin1(l.item),
                    QString::fromLatin1(l.value), QString::fromLatin1(l.unit),
                    QString::fromLatin1(l.normal)});
}

// Records what the renderer would show or print; a printer that fails on
// request.
class HistoryDisplay final : public report::ReportDisplay
{
public:
    struct Call
    {
        bool printed = false;
        QString title;
        QString text;
        report::ViewerOptions options;
    };

    void Show(const report::RenderedReport& report, const report::ViewerOptions& options) override
    {
        calls.push_back({false, report.title, Text(report), options});
    }
    void Print(const report::RenderedReport& report, const QString&) override
    {
        if (beforePrint)
            beforePrint();
        if (failPrinting)
            throw report::ReportError(QStringLiteral("The printer is out of paper"));
        calls.push_back({true, report.title, Text(report), {}});
    }

    std::vector<Call> calls;
    bool failPrinting = false;
    std::function<void()> beforePrint;

private:
    static QString Text(const report::RenderedReport& report)
    {
        QStringList pages;
        for (int p = 0; p < report.PageCount(); ++p)
            pages << report.PageText(p);
        return pages.join(QLatin1Char('\n'));
    }
};

} // namespace zemlo::test
