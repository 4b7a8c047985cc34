#include "CellDataStore.h"

#include "Database.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace zemlo::results {

namespace {

QString ShownDate(const QVariant& v)
{
    const QDate d = AsDate(v);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
}

// Cap_Time holds an ISO date and time ("2026-03-12T10:30:00"); a writer that
// stores the time alone ("10:30:00") is read as well.
QString ShownTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    const QDateTime dt = AsDateTime(v);
    if (dt.isValid())
        return dt.time().toString(QStringLiteral("HH:mm"));
    const QTime t = QTime::fromString(v.toString().trimmed().left(8), Qt::ISODate);
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

// Sample numbers are told apart by their value ("017" is 17); a text that
// is no number stands for itself.
QString SampleKey(const QString& sampleNo)
{
    const std::optional<qint64> n = SampleNumber(sampleNo);
    return n ? QString::number(*n) : QStringLiteral("~") + sampleNo.trimmed();
}

} // namespace

std::vector<CellRow> CellDataStore::List(const QDate& day, bool captured,
                                         const QString& model) const
{
    // The day as a range of ISO texts, so that a writer storing the date
    // with a time of day still matches.
    // Taken and untaken rows alike: a sample whose newest row of the day is
    // taken has been handed over, and its older untaken rows must not offer
    // it a second time.
    QSqlQuery q =
        m_db.Exec(QStringLiteral("SELECT ID, SampleNo, Cap_Date, Cap_Time, COALESCE(Captured, 0) "
                                 "FROM CELLDATA WHERE Cap_Date >= ? AND Cap_Date < ? "
                                 "AND COALESCE(CellType, '') = ? ORDER BY ID"),
                  {day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate), model});
    std::vector<CellRow> rows;
    std::vector<bool> taken;
    std::map<QString, size_t> newest; // sample -> index in rows
    while (q.next()) {
        CellRow r{q.value(0).toLongLong(), q.value(1).toString(), ShownDate(q.value(2)),
                  ShownTime(q.value(3))};
        const bool isTaken = q.value(4).toInt() != 0;
        if (captured) {
            if (isTaken)
                rows.push_back(r);
            continue;
        }
        const auto [it, added] = newest.try_emplace(SampleKey(r.sampleNo), rows.size());
        if (added) {
            rows.push_back(r);
            taken.push_back(isTaken);
        } else {
            rows[it->second] = r; // ordered by ID: the later one wins
            taken[it->second] = isTaken;
        }
    }
    if (!captured) {
        std::vector<CellRow> untaken;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!taken[i])
                untaken.push_back(rows[i]);
        rows = std::move(untaken);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const CellRow& a, const CellRow& b) {
        const std::optional<qint64> x = SampleNumber(a.sampleNo);
        const std::optional<qint64> y = SampleNumber(b.sampleNo);
        if (x && y)
            return *x < *y;
        if (x || y)
            return bool(x);
        return a.sampleNo < b.sampleNo;
    });
    return rows;
}

std::optional<QString> CellDataStore::Message(qint64 id) const
{
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT %1 FROM CELLDATA WHERE ID = ?")
                                .arg(Database::QuoteIdentifier(QStringLiteral("Values"))),
                            {id});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

CellReading CellDataStore::Read(qint64 id, const QString& model, bool fill,
                                const std::vector<AnalyserCode>& codes) const
{
    CellReading r;
    const CellModel* layout = CellLayouts::Shipped().Model(model);
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT SampleNo, %1 FROM CELLDATA WHERE ID = ?")
                                .arg(Database::QuoteIdentifier(QStringLiteral("Values"))),
                            {id});
    if (!q.next() || !layout)
        return r;
    const QString sampleNo = q.value(0).toString();
    const QString message = q.value(1).toString();
    q.finish();
    if (layout->layout == CellLayoutKind::Records) {
        r.message = DecodeRecords(message, codes, &r.unmapped);
    } else {
        r = ReadCellMessage(*layout, message, fill);
    }
    r.rowId = id;
    r.sampleNo = sampleNo;
    return r;
}

bool CellDataStore::IsListed(qint64 id, const QDate& day, const QString& model) const
{
    for (const CellRow& r : List(day, false, model))
        if (r.id == id)
            return true;
    return false;
}

void CellDataStore::MarkTaken(qint64 id)
{
    m_db.Execute(QStringLiteral("UPDATE CELLDATA SET Captured = 1 WHERE ID = ?"), {id});
}

void CellDataStore::Delete(const QList<qint64>& ids)
{
    Transaction tx(m_db);
    for (qint64 id : ids)
        m_db.Execute(QStringLiteral("DELETE FROM CELLDATA WHERE ID = ?"), {id});
    tx.Commit();
}

void StoreHistograms(Transaction& tx, qint64 bookingId, const std::array<QByteArray, 3>& pictures)
{
    if (pictures[0].isEmpty() && pictures[1].isEmpty() && pictures[2].isEmpty())
        return;
    Database& db = tx.database();
    db.LockRow(QStringLiteral("Booking"), QStringLiteral("BookingID"), bookingId);
    // A kind without a picture keeps what the visit held.
    std::array<QVariant, 3> kept;
    {
        QSqlQuery q = db.Exec(
            QStringLiteral("SELECT WBC, RBC, PLT FROM GRPHisto WHERE BookingID = ?"), {bookingId});
        if (q.next())
            for (int k = 0; k < 3; ++k)
                kept[k] = q.value(k);
    }
    QVariantList values{bookingId};
    for (int k = 0; k < 3; ++k)
        values << (!pictures[k].isEmpty() ? QVariant(pictures[k])
                   : kept[k].isNull()     ? QVariant(QMetaType::fromType<QByteArray>())
                                          : kept[k]);
    db.Execute(QStringLiteral("DELETE FROM GRPHisto WHERE BookingID = ?"), {bookingId});
    db.Execute(
        QStringLiteral("INSERT INTO GRPHisto (BookingID, WBC, RBC, PLT) VALUES (?, ?, ?, ?)"),
        values);
}

} // namespace zemlo::results
