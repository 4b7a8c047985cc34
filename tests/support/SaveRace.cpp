/*
 * Stages two workstations racing to save. "Theirs" writes inside a transaction held open on an
 * extra connection, while "mine" runs on its own thread over a connection it opens from the same
 * configuration. The test's thread then waits: on PostgreSQL until a lock wait shows up, mine
 * ends, or 20 s pass; on SQLite for a fixed 300 ms. It then commits theirs and joins the thread.
 * The thread fills the shared SaveRace, which is read only after the join.
 */
#include "SaveRace.h"

#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <thread>

namespace zemlo::test {

namespace {

// Whether a session of the database waits for a lock another one holds.
bool SomeoneWaits(const Database& watcher)
{
    // Counts sessions of the current database that are waiting on a lock. No row, or a count of
    // zero, answers false.
    QSqlQuery q =
        watcher.Exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                    "current_database() AND wait_event_type = 'Lock'"));
    return q.next() && q.value(0).toInt() > 0;
}

} // namespace

SaveRace RunSaveRace(NewLab& lab, const std::function<void(Database&)>& theirs,
                     const std::function<bool(Database&)>& mine)
{
    using namespace std::chrono_literals;
    SaveRace race;
    // Copying the configuration lets the thread open its own connection rather than share one
    // across threads.
    const DatabaseConfig config = lab.testDatabase().config();
    std::unique_ptr<Database> their = lab.testDatabase().openAnother();
    std::unique_ptr<Database> watcher = lab.testDatabase().openAnother();
    std::atomic<bool> ended = false;

    // The transaction stays open until the commit below, which is what makes mine meet the row of
    // theirs still uncommitted.
    Transaction tx(*their);
    theirs(*their);
    std::thread thread([&] {
        QString error;
        if (std::unique_ptr<Database> db = Database::Open(config, &error)) {
            try {
                race.mineSaved = mine(*db);
            } catch (const DbError& e) {
                race.escaped = e.description();
            } catch (const std::exception& e) {
                race.escaped = QString::fromUtf8(e.what());
            }
        } else {
            race.escaped = error;
        }
        // Lets the watch loop stop as soon as mine ends without ever waiting.
        ended = true;
    });
    // SQLite shows no waiting session: mine is given time to reach its
    // BEGIN, where it waits up to the busy timeout.
    const auto until = std::chrono::steady_clock::now() + 20s;
    if (config.engine == Engine::Postgres) {
        while (!ended && std::chrono::steady_clock::now() < until) {
            if (SomeoneWaits(*watcher)) {
                race.mineWaited = true;
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
    } else {
        std::this_thread::sleep_for(300ms);
    }
    tx.Commit();
    // Joining before returning makes the race fields final and keeps the references the thread
    // captured alive while it runs.
    thread.join();
    return race;
}

} // namespace zemlo::test
