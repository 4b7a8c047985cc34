/*
 * Saves many records in one transaction, each under its own savepoint. Run opens the transaction
 * lazily and starts the clock, and Commit or Abandon ends it. Both hand every pending record its
 * outcome through its committed or lost action. m_tx, m_open and m_pending belong together: the
 * pending records are exactly the work of the current m_tx.
 */
#include "SaveBatch.h"

namespace zemlo {

SaveBatch::SaveBatch(Database& db) : SaveBatch(db, Limits()) {}

SaveBatch::SaveBatch(Database& db, Limits limits) : m_db(db), m_limits(limits) {}

SaveBatch::~SaveBatch() = default;

void SaveBatch::Run(const std::function<Committed()>& save, Lost lost)
{
    // The first record of a batch opens the transaction, and the batch's age is measured from
    // here.
    if (!m_tx) {
        m_tx.emplace(m_db);
        m_open.start();
    }
    Committed committed;
    {
        Savepoint part(m_db);
        try {
            committed = save();
            part.Release();
        } catch (...) {
            // A false Undo means the engine dropped the whole transaction, not just this
            // savepoint.
            if (!part.Undo()) {
                // The engine gave the whole transaction up: the records
                // saved before this one went with it.
                Abandon(QStringLiteral("The work was undone: the database gave it up"));
            }
            throw;
        }
    }
    m_pending.push_back({std::move(committed), std::move(lost)});
    // The limits are checked only after a record finishes. With the defaults, the 200th record, or
    // any record ending more than a second after the batch opened, commits.
    if (Pending() >= m_limits.records || m_open.elapsed() >= m_limits.milliseconds)
        Commit();
}

void SaveBatch::Commit()
{
    if (!m_tx)
        return;
    try {
        m_tx->Commit();
    } catch (const DbError& e) {
        Abandon(e.description());
        return;
    }
    m_tx.reset();
    // The list is taken out before the callbacks run, so the next batch starts with an empty one.
    const std::vector<Record> done = std::move(m_pending);
    m_pending.clear();
    for (const Record& r : done)
        if (r.committed)
            r.committed();
}

void SaveBatch::Abandon(const QString& reason)
{
    m_tx.reset();
    const std::vector<Record> lost = std::move(m_pending);
    m_pending.clear();
    for (const Record& r : lost)
        if (r.lost)
            r.lost(reason);
}

} // namespace zemlo
