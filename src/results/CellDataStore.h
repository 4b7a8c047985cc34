#pragma once
// The rows an outside interfacing program writes into CellData.db (table
// CELLDATA, one row per analyser message), as the "Cell Data" screen lists,
// marks and deletes them. The file's contract for that writer is in the
// README ("The cell-counter database").
//
// Rows are never removed behind the operator's back: listing picks the
// newest row of each sample and day and leaves the older ones stored;
// only "&Delete" removes rows, by their ID. A row is marked taken by its
// ID alone: the analyser's sample numbers start again every day.

#include "AnalyserCodes.h"
#include "CellHistogram.h"

#include <QDate>
#include <QList>
#include <vector>

namespace zemlo {
class Database;
class Transaction;
} // namespace zemlo

namespace zemlo::results {

struct CellRow
{
    qint64 id = 0;
    QString sampleNo;
    QString capDate; // dd/MM/yy, empty when unreadable
    QString capTime; // HH:mm, empty when unreadable
};

class CellDataStore final
{
public:
    explicit CellDataStore(Database& cellDb) : m_db(cellDb) {}

    // The rows of `model` captured on `day`, taken over (`captured`) or not,
    // in the order of their sample numbers. Untaken: the newest row (highest
    // ID) of each sample number, and only while it is not taken itself.
    // Throws DbError.
    std::vector<CellRow> List(const QDate& day, bool captured, const QString& model) const;

    // Whether the row is still the one the untaken listing of `day` offers
    // for its sample: a newer capture or a hand-over since it was read makes
    // it stale. Throws DbError.
    bool IsListed(qint64 id, const QDate& day, const QString& model) const;

    // The message of a row; nothing when the row is gone. Throws DbError.
    std::optional<QString> Message(qint64 id) const;

    // The row decoded for `model` and painted, as the screen and result
    // entry share it; a model of the records layout is decoded through
    // `codes` (the laboratory's code map). A row that is gone gives an
    // empty reading.
    CellReading Read(qint64 id, const QString& model, bool fill,
                     const std::vector<AnalyserCode>& codes = {}) const;

    // Marks the one row taken over. Throws DbError.
    void MarkTaken(qint64 id);

    // Deletes the rows in one transaction: all of them or, on failure,
    // none. Throws DbError.
    void Delete(const QList<qint64>& ids);

private:
    Database& m_db;
};

// Stores the reading's pictures as the visit's one GRPHisto row, inside
// the caller's transaction (result entry's save): the row is replaced, so
// a visit saved again, or from two workstations, keeps one row. The
// visit's Booking row is held first so that two saves of one visit pass
// one after the other. Nothing happens for a reading without pictures.
void StoreHistograms(Transaction& tx, qint64 bookingId, const std::array<QByteArray, 3>& pictures);

} // namespace zemlo::results
