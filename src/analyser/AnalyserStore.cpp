/*
 * Checks every part's sample number before writing anything, then inserts one CELLDATA row per
 * part inside a single transaction, so a refused id or a database error leaves nothing stored.
 * Each row holds the trimmed sample number, the capture date and time taken from `at`, Captured 0,
 * the cell type, and the part's raw records read as Latin-1.
 */
#include "AnalyserStore.h"

#include "Database.h"

namespace zemlo::analyser {

namespace {

// CELLDATA.SampleNo's width: a longer id is refused rather than cut, so
// that two samples never share a number.
constexpr int kSampleWidth = 20;

} // namespace

bool StoreCellRows(Database& cellDb, const QString& cellType, const std::vector<SamplePart>& parts,
                   const QDateTime& at, QString* error)
{
    // Every refusal goes through here, so `error` may be null and the caller still gets false.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (parts.empty())
        return fail(QStringLiteral("The message names no sample."));
    for (const SamplePart& p : parts) {
        const QString sample = p.message.sampleNo.trimmed();
        if (sample.isEmpty())
            return fail(QStringLiteral("The message names no sample."));
        // The length is counted after trimming, so a 20-character id with spaces around it is
        // accepted, while a 21-character id is refused.
        if (sample.size() > kSampleWidth)
            return fail(QStringLiteral("The sample id %1 is longer than %2 characters.")
                            .arg(sample)
                            .arg(kSampleWidth));
    }
    try {
        Transaction tx(cellDb);
        for (const SamplePart& p : parts)
            cellDb.Execute(QStringLiteral("INSERT INTO CELLDATA (SampleNo, Cap_Date, Cap_Time, "
                                          "Captured, CellType, %1) VALUES (?, ?, ?, 0, ?, ?)")
                               .arg(Database::QuoteIdentifier(QStringLiteral("Values"))),
                           {p.message.sampleNo.trimmed(), at.date().toString(Qt::ISODate),
                            at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), cellType,
                            QString::fromLatin1(p.records)});
        tx.Commit();
    } catch (const DbError& e) {
        return fail(e.description());
    }
    return true;
}

} // namespace zemlo::analyser
