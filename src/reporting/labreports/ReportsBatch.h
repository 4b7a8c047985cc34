#pragma once
// "Reports  Printing ": the laboratory reports of many visits of one day
// and centre at once.
//
// The day's list holds the visits whose tests are all complete, either
// those with an item not yet printed or those with an item printed. The
// operator marks visits; "&Print" prints the ordinary ones on the centre's
// template and only then marks them printed (one Work row per visit, in
// one transaction); "S&creen" only shows them. A visit with a result of a
// test that has a special template is never printed here: it is split off
// for result entry ("SpecialRpt").

#include "Database.h"
#include "Paths.h"
#include "VisitLookup.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo {
struct Session;
}

namespace zemlo::reporting {

enum class PrintedChoice { NotPrinted, Printed };

struct BatchVisit
{
    qint64 bookingId = 0;
    QDate dated;
    qint64 bookingCode = 0;
    QString careOf;
    qint64 regNo = 0;
    QString patient;
    QString doctor;
    bool printed = false; // an item of the visit is printed
    QString centreCode;
};

enum class BatchMode { Print, Screen };

struct BatchOutcome
{
    QList<qint64> special; // marked visits split off for result entry
    bool done = false;     // the report was printed (and marked) or shown
};

class ReportsBatch
{
public:
    ReportsBatch(Database& db, const Session& session, const PathValues& paths);

    // The centres the screen offers.
    QStringList Centres() const;
    // The day's complete visits of a centre.
    std::vector<BatchVisit> List(const QDate& dated, const QString& centre,
                                 PrintedChoice choice) const;
    // One visit as the list shows it (the look-up's choice); none when gone.
    std::optional<BatchVisit> Visit(qint64 bookingId) const;

    // The date box's text as a date; otherwise "Check your date !!  Your
    // input is  " and the text, and none.
    static std::optional<QDate> CheckDate(const QString& text);

    // F3 in the patient or doctor box: visits of the period whose field is
    // like the typed text.
    static VisitLookup FilterList(const Database& db, const QString& field, const QString& text,
                                  const QDate& from, const QDate& to);

    // "&Print" and "S&creen" over the marked visits of `centre`.
    BatchOutcome Run(BatchMode mode, const QString& centre, const QList<qint64>& marked,
                     const QString& printerName);

    // "SpecialRpt": every marked visit with a special template goes to
    // `printSpecial` (result entry prints it). Answers how many went.
    int PrintSpecial(const QList<qint64>& marked);
    std::function<void(qint64 bookingId)> printSpecial;

private:
    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
};

} // namespace zemlo::reporting
