#pragma once
// What a result-entry print test needs besides the results laboratory
// (ResultsFixture.h): visit 1 at the laboratory's own centre, two test
// groups (CBC, URINE and LIPID in group 1, TSH in group 2), report
// templates that print each line as "Item = value" under their own title,
// and a display that records what was printed or shown.

#include "Database.h"
#include "Paths.h"
#include "ReportDisplay.h"
#include "ReportError.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zemlo::test {

struct ShownReport
{
    QString title;
    QString text; // every page, blanks simplified
    bool printed = false;
    bool printButton = true;
};

class RecordingReportDisplay final : public report::ReportDisplay
{
public:
    void Show(const report::RenderedReport& report, const report::ViewerOptions& options) override
    {
        reports.push_back({report.title, Text(report), false, options.printButton});
    }
    void Print(const report::RenderedReport& report, const QString&) override
    {
        if (failPrinting)
            throw report::ReportError(QStringLiteral("The printer is out of paper"));
        reports.push_back({report.title, Text(report), true, false});
    }
    QStringList Titles() const
    {
        QStringList out;
        for (const ShownReport& r : reports)
            out << r.title;
        return out;
    }

    std::vector<ShownReport> reports;
    bool failPrinting = false;

private:
    static QString Text(const report::RenderedReport& report)
    {
        QString text;
        for (int p = 0; p < report.PageCount(); ++p)
            text += report.PageText(p) + QLatin1Char(' ');
        return text.simplified();
    }
};

inline void WriteLineTemplate(const PathValues& paths, const QString& name)
{
    QDir().mkpath(paths.ReportFolder);
    QFile file(QDir(paths.ReportFolder).filePath(name + QStringLiteral(".rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<report name=\"%1\" title=\"%1\"><detail height=\"6\">"
                              "<text x=\"0\" y=\"0\" w=\"180\" h=\"5\">{Item} = {TestValue}</text>"
                              "</detail></report>")
                   .arg(name)
                   .toUtf8());
}

// Visit 1 at the laboratory's centre, whose template is "TestResult"; the
// templates "TestResult", "Special" and "TR".
inline void MakePrintableVisit(Database& db, const PathValues& paths)
{
    db.Execute(QStringLiteral("INSERT INTO TestGroup (GroupID, GroupName, GroupSNo) VALUES "
                              "(1, 'BIOCHEMISTRY', 1), (2, 'HORMONES', 2)"));
    db.Execute(QStringLiteral("UPDATE Test SET GroupID = 2 WHERE TestID = 40"));
    db.Execute(QStringLiteral("UPDATE Booking SET CentreCode = (SELECT MIN(CentreCode) FROM "
                              "Centre) WHERE BookingID = 1"));
    for (const char* name : {"TestResult", "Special", "TR"})
        WriteLineTemplate(paths, QString::fromLatin1(name));
}

} // namespace zemlo::test
