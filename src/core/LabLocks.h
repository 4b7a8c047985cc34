#pragma once
// Who has the laboratory open. Each running desktop program holds a lock
// file of its own in `<home>/Locks` ("open-<host>-<pid>.lock") for as long
// as it runs; a restore holds "restore.lock" while it replaces the
// database. Both take their own lock first and look for the other's after,
// so a program starting while a restore begins is always seen by one of
// them. A lock left by a program that died is recognised (its process is
// gone) and removed.

#include "Paths.h"

#include <QLockFile>
#include <QStringList>
#include <memory>

namespace zemlo {

QString LockFolder(const PathValues& paths);

// Held by the desktop program from start to end. Nothing, with the reason,
// while a restore runs or when the lock cannot be written.
std::unique_ptr<QLockFile> TakeWorkstationLock(const PathValues& paths, QString* error);

// Held by a restore. Nothing, with the reason, while a desktop program has
// the laboratory open (or another restore runs).
std::unique_ptr<QLockFile> TakeRestoreLock(const PathValues& paths, QString* error);

// The programs that hold the laboratory open now: "host, process N".
QStringList OpenWorkstations(const PathValues& paths);

} // namespace zemlo
