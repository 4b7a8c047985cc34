#pragma once
// Many records (the visits of a batch command's file) saved in one unit of
// work, each under a savepoint of its own. A commit per record is what
// made a long file slow: on SQLite each one waits for the disk. Saved
// together, the records still keep every promise of one transaction each:
//   - a record whose save fails is undone alone (its savepoint), and the
//     others of the batch go on;
//   - a kill or a crash leaves whole records: the batch commits whole or
//     not at all;
//   - what a record reports (its line of output, a mark) follows the
//     commit that stored it (the `committed` action), and a batch the
//     engine gave up or failed to commit reports each of its records as
//     failed (the `lost` action), never as saved.
// A batch is committed once it holds `records` records or has been open
// `milliseconds`, whichever comes first, so a long file does not hold the
// laboratory's write lock while the other workstations wait; and before
// the command waits for more input (Commit), so a slow pipe never does.

#include "Database.h"

#include <QElapsedTimer>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo {

class SaveBatch final
{
public:
    struct Limits
    {
        int records = 200;
        int milliseconds = 1000;
    };
    using Committed = std::function<void()>;
    using Lost = std::function<void(const QString& reason)>;

    explicit SaveBatch(Database& db);
    SaveBatch(Database& db, Limits limits);
    // Undoes the records not yet committed, without reporting them: call
    // Commit before the end.
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    // Runs `save` as one record of the batch and answers nothing; `save`
    // answers the action to run once its work is committed. When `save`
    // throws (or its work failed inside, see Savepoint::Release), its work
    // is undone and the exception passed on; `lost` is not called for it.
    void Run(const std::function<Committed()>& save, Lost lost);
    // Commits the records of the batch and runs their `committed` actions
    // in order; on failure runs their `lost` actions with the reason.
    void Commit();
    // Records saved and waiting for the commit.
    int Pending() const { return static_cast<int>(m_pending.size()); }

private:
    struct Record
    {
        Committed committed;
        Lost lost;
    };
    void Abandon(const QString& reason);

    Database& m_db;
    Limits m_limits;
    std::optional<Transaction> m_tx;
    QElapsedTimer m_open;
    std::vector<Record> m_pending;
};

} // namespace zemlo
