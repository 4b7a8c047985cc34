/*
 * Turns the sample containers a visit's tests need into tube ids and keeps those ids in the
 * VisitSample table. ContainersOf reduces the tests' containers to an ordered list with no
 * repeats. WriteVisitSamples matches that list against the rows LoadVisitSamples finds for the
 * booking: it keeps the matching rows, detaches the dropped ones, and inserts new ids that
 * SampleNoOf builds. VisitOfSampleNo and VisitKeyOfSampleNo work the other way, from a scanned id
 * to its booking, and LooksLikeSampleNo lets a caller screen text before any query.
 * WriteVisitSamples must run inside the save's transaction while its numbering lock is held.
 */
#include "SampleIds.h"

#include "RecordWriter.h"

#include <QSqlQuery>

namespace zemlo {

QStringList ContainersOf(const QStringList& testContainers, const QString& visitSample)
{
    // The fallback is worked out once for all tests, and a blank visit sample gives "Sample".
    QString fallback = visitSample.trimmed();
    if (fallback.isEmpty())
        fallback = QStringLiteral("Sample");
    QStringList out;
    for (const QString& c : testContainers) {
        // A blank or whitespace-only container takes the fallback, and the first spelling met is
        // kept. For example, {"EDTA", "", "Plain", "edta"} with "Serum" gives EDTA, Serum, Plain.
        const QString name = c.trimmed().isEmpty() ? fallback : c.trimmed();
        if (!out.contains(name, Qt::CaseInsensitive))
            out << name;
    }
    return out;
}

QString SampleNoOf(const QDate& dated, qint64 regNo, int tubeNo)
{
    // The C locale keeps the digits independent of the user's locale. For example, 14/12/2026,
    // RegNo 17 and tube 2 give "261214" + "0017" + "02". The widths are minimums, so RegNo 12345
    // makes the id 13 digits long.
    return QLocale::c().toString(dated, QStringLiteral("yyMMdd")) +
           QStringLiteral("%1").arg(regNo, 4, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(tubeNo, 2, 10, QLatin1Char('0'));
}

std::vector<VisitSampleId> LoadVisitSamples(const Database& db, qint64 bookingId)
{
    std::vector<VisitSampleId> out;
    // The rows come back in tube order, so the first match on a container later is its lowest
    // tube.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT SampleNo, TubeNo, Container FROM VisitSample "
                                         "WHERE BookingID = ? ORDER BY TubeNo"),
                          {bookingId});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString()});
    return out;
}

std::vector<VisitSampleId> WriteVisitSamples(Transaction& tx, Database& db, qint64 bookingId,
                                             const QDate& dated, qint64 regNo,
                                             const QStringList& containers)
{
    const std::vector<VisitSampleId> stored = LoadVisitSamples(db, bookingId);
    std::vector<VisitSampleId> out;
    // lastTube covers every stored tube, including those about to be released, so new tubes are
    // numbered after them.
    int lastTube = 0;
    for (const VisitSampleId& s : stored) {
        lastTube = std::max(lastTube, s.tubeNo);
        // A dropped container's row stays but loses its booking. The comparison ignores case, as
        // ContainersOf does.
        if (!containers.contains(s.container, Qt::CaseInsensitive))
            db.Execute(QStringLiteral("UPDATE VisitSample SET BookingID = NULL WHERE "
                                      "BookingID = ? AND SampleNo = ?"),
                       {bookingId, s.sampleNo});
    }
    for (const QString& container : containers) {
        // A container that is already stored keeps its row and id unchanged, and the output
        // follows the order of `containers`.
        const auto kept = std::find_if(stored.begin(), stored.end(), [&](const VisitSampleId& s) {
            return s.container.compare(container, Qt::CaseInsensitive) == 0;
        });
        if (kept != stored.end()) {
            out.push_back(*kept);
            continue;
        }
        // The numbering lock is held: an id seen free here stays free
        // until this save ends.
        VisitSampleId id{QString(), lastTube, container};
        // The tube number is raised before each try, so the first candidate is lastTube + 1, and
        // any id already in VisitSample, released or another visit's, is skipped. For example,
        // stored tubes 1 and 2 with 03 taken elsewhere give 04.
        do {
            id.sampleNo = SampleNoOf(dated, regNo, ++id.tubeNo);
        } while (!db.FirstRow(QStringLiteral("SELECT 1 FROM VisitSample WHERE SampleNo = ?"),
                              {id.sampleNo})
                      .isEmpty());
        // A later new container in this same call starts after this tube.
        lastTube = id.tubeNo;
        RecordWriter::Insert(tx, QStringLiteral("VisitSample"),
                             {{QStringLiteral("SampleNo"), id.sampleNo},
                              {QStringLiteral("BookingID"), bookingId},
                              {QStringLiteral("TubeNo"), id.tubeNo},
                              {QStringLiteral("Container"), container},
                              {QStringLiteral("Dated"), dated}});
        out.push_back(id);
    }
    return out;
}

void ReleaseVisitSamples(Database& db, qint64 bookingId)
{
    // Every row of the booking is kept with a NULL BookingID, so none of its ids is drawn again.
    db.Execute(QStringLiteral("UPDATE VisitSample SET BookingID = NULL WHERE BookingID = ?"),
               {bookingId});
}

std::optional<qint64> VisitOfSampleNo(const Database& db, const QString& sampleNo)
{
    // Blank input answers nothing without querying.
    const QString id = sampleNo.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    const QVariantList row =
        db.FirstRow(QStringLiteral("SELECT BookingID FROM VisitSample WHERE SampleNo = ?"), {id});
    // A missing row and a released row (NULL BookingID) both answer nothing, so the label of a
    // dropped tube opens no visit.
    if (row.isEmpty() || row.value(0).isNull())
        return std::nullopt;
    return row.value(0).toLongLong();
}

std::optional<VisitKey> VisitKeyOfSampleNo(const Database& db, const QString& sampleNo)
{
    const std::optional<qint64> id = VisitOfSampleNo(db, sampleNo);
    if (!id)
        return std::nullopt;
    const QVariantList row =
        db.FirstRow(QStringLiteral("SELECT RegNo, Dated FROM Booking WHERE BookingID = ?"), {*id});
    if (row.isEmpty())
        return std::nullopt;
    return VisitKey{*id, row[0].toLongLong(), AsDate(row[1])};
}

bool LooksLikeSampleNo(const QString& text)
{
    const QString t = text.trimmed();
    // Surrounding blanks from a scanner are trimmed first. Anything shorter than eleven characters
    // fails before the digit scan.
    if (t.size() < 11)
        return false;
    for (const QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace zemlo
