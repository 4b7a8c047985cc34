#pragma once
// Two workstations saving the same new code or number at once, made to
// happen the same way every run:
//  - "theirs" writes its row on a connection of its own, in a transaction
//    it holds open;
//  - "mine" runs a save through the screen's rules on a further connection,
//    on a thread of its own, so it looks for the code before theirs is
//    committed; on PostgreSQL it then waits at its insert for theirs (the
//    unique index must decide), on SQLite at its start for the write lock;
//  - theirs commits once mine waits (or has ended), and mine ends.
//
//   const SaveRace race = RunSaveRace(lab(),
//       [](Database& db) { db.Execute("INSERT INTO Doctor ... 'RACE' ..."); },
//       [&](Database& db) { return Doctors::Save(db, prompter(), entry).saved; });
//   EXPECT_FALSE(race.mineSaved);
//
// `mine` must use only the connection it is given (a connection belongs to
// the thread that opened it). It may show messages through the lab's
// prompter: the test's own thread does not touch it until mine has ended.

#include "NewLab.h"

#include <functional>

namespace zemlo::test {

struct SaveRace
{
    bool mineSaved = false;
    // What escaped `mine` (a save lets no DbError through: a failure).
    QString escaped;
    // Mine was seen waiting for theirs (PostgreSQL only).
    bool mineWaited = false;
};

SaveRace RunSaveRace(NewLab& lab, const std::function<void(Database&)>& theirs,
                     const std::function<bool(Database&)>& mine);

} // namespace zemlo::test
