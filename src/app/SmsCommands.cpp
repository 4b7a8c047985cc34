/*
 * Connects SMS sending to the result entry and partial report screens, and registers the SMS
 * report command. Both hooks go through OpenSendSms. It creates the send screen, calls the
 * caller's input function with that screen's own sender, fills the screen with the result, and
 * only then hands it to the main window as a child.
 */
#include "AppCommands.h"

#include "ChildScreens.h"
#include "Frm_ReportPartly.h"
#include "Frm_SendSMS.h"
#include "Frm_SmsReport.h"
#include "Frm_TestResult.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"

namespace zemlo::app {

namespace {

// The send screen, filled with a visit's names, numbers and lines.
void OpenSendSms(MainWindow* w, Database& db, const Session& session, const PathValues& paths,
                 const std::function<sms::SendSmsInput(sms::SmsSender&)>& input)
{
    // Until openChild runs, this function alone owns the screen.
    auto* screen = new sms::Frm_SendSMS(db, session, paths);
    // If building the input or Fill throws, the screen has no owner yet, so it is deleted here and
    // the exception is rethrown to the caller.
    try {
        screen->Fill(input(screen->Sender()));
    } catch (...) {
        delete screen;
        throw;
    }
    w->openChild(screen);
}

} // namespace

void RegisterSmsCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;
    const PathValues* paths = &installation.paths;
    window.registerCommand(QStringLiteral("mnuSmsReport"), [w, &db, &session, paths] {
        w->openChild(new sms::Frm_SmsReport(db, session, *paths));
    });
}

void ConnectResultSms(results::Frm_TestResult& screen, MainWindow& window,
                      Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;
    const PathValues* paths = &installation.paths;
    // Each result line becomes an SmsLine with its item and isn. A value that trims to "(Insert)"
    // or "(Comment)" is sent as empty text; for example, " (Comment) " gives an empty string,
    // while " 12.5" is kept untrimmed.
    screen.hooks.sendSms = [w, &db, &session, paths](const results::VisitResults& visit) {
        QList<sms::SmsLine> lines;
        for (const results::ResultLine& l : visit.lines) {
            const QString value = l.value.trimmed();
            const bool rich =
                value == QLatin1String("(Insert)") || value == QLatin1String("(Comment)");
            lines << sms::SmsLine{l.item, l.isn, rich ? QString() : l.value};
        }
        // The input lambda captures the lines by reference; this holds because OpenSendSms calls
        // it before returning.
        OpenSendSms(w, db, session, *paths, [&](sms::SmsSender& sender) {
            return sender.InputForVisit(visit.bookingId, lines);
        });
    };
}

void ConnectPartlySms(reporting::Frm_ReportPartly& screen, MainWindow& window,
                      Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;
    const PathValues* paths = &installation.paths;
    // The partial report passes no lines of its own, so the sender reads the stored lines for the
    // booking and the chosen test ids.
    screen.sendSms = [w, &db, &session, paths](qint64 bookingId, const QList<qint64>& testIds) {
        OpenSendSms(w, db, session, *paths, [&](sms::SmsSender& sender) {
            return sender.InputForVisit(bookingId, sender.StoredLines(bookingId, testIds));
        });
    };
}

} // namespace zemlo::app
