// The cell counter's histogram report of result printing (ResultPrinting.h).
#include "CellWorkstation.h"
#include "LabReportChecks.h"
#include "Prompter.h"
#include "ReportFailures.h"
#include "ResultPrinting.h"
#include "Session.h"

#include <QDate>

namespace zemlo::results {

QString ResultPrinting::HistogramReportQuery(qint64 bookingId, bool joint)
{
    // The sub-reports read their rows with each row's BookingID and GroupID;
    // the item and its unit go into the report's signed code.
    return QStringLiteral(
               "SELECT Booking.*, Test.TestCode, Test.GroupID, TestGroup.GroupName, "
               "TestGroup.GroupSNo, TestResult.ItemOrder, TestResult.Item, TestResult.Unit, "
               "TestResult.TestValue "
               "FROM ((Booking INNER JOIN TestResult ON Booking.BookingID = TestResult.BookingID) "
               "INNER JOIN Test ON TestResult.TestID = Test.TestID) "
               "INNER JOIN TestGroup ON Test.GroupID = TestGroup.GroupID "
               "WHERE Booking.BookingID = :id AND TestResult.TestValue <> '' AND "
               "TestResult.Isfill = 1%1 ORDER BY TestGroup.GroupSNo, "
               "TestResult.ItemOrder<Prm>id=%2")
        .arg(joint ? QString() : QStringLiteral(" AND UPPER(TestGroup.GroupName) = 'HAEMOGRAM'"))
        .arg(bookingId);
}

bool ResultPrinting::HistogramReport(qint64 bookingId)
{
    // Nothing is asked when there is no booking, the workstation's cell model is KX21, or
    // readyToPrint refuses.
    if (bookingId == 0 || WorkstationCellModel() == QLatin1String("KX21") ||
        !readyToPrint(bookingId))
        return false;
    Message question;
    question.text = QStringLiteral("Yes :- Enter to Print Report  \n No :- To view on Screen \n"
                                   "Cancle :- Esc to Cancle Report");
    question.icon = MessageIcon::Question;
    question.buttons = MessageButtons::YesNoCancel;
    question.defaultAnswer = Answer::Yes;
    // The question defaults to Yes. Yes prints, No shows the report on screen, and Cancel returns
    // false.
    const Answer answer = CurrentPrompter().show(question);
    if (answer == Answer::Cancel)
        return false;
    const bool print = answer == Answer::Yes;
    const QString query = HistogramReportQuery(
        bookingId, m_session.Settings.On(QStringLiteral("JOINT INTERFACE REPORT")));
    // The result is that of ShowingReportErrors around the rendering.
    return reporting::ShowingReportErrors([&] {
        m_printer.Renderer().ShowReportEx(
            query, QStringLiteral("TestResultWithGraph"), m_paths.ReportFolder, QString(),
            QString(), print ? QStringLiteral("Print") : QStringLiteral("Screen"));
        // Only a printed report marks the booking as printed, after the render call returns. A
        // screen view leaves it unmarked.
        if (print)
            reporting::MarkPrinted(m_db, {bookingId}, {}, m_session.UserCode, QDate::currentDate());
    });
}

} // namespace zemlo::results
