#include "LabLocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <signal.h>

namespace zemlo {

namespace {

const QString kRestoreLock = QStringLiteral("restore.lock");

// A lock of another host cannot be tested by its process; it counts as
// held until that host's program removes it (age never makes it stale).
bool Held(const QString& path, QString* who = nullptr)
{
    QLockFile lock(path);
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock(); // a dead program's lock: taken over, and gone again
        return false;
    }
    if (lock.error() != QLockFile::LockFailedError)
        return false;
    if (who) {
        qint64 pid = 0;
        QString host;
        QString app;
        if (lock.getLockInfo(&pid, &host, &app))
            *who = QStringLiteral("%1, process %2").arg(host).arg(pid);
        else
            *who = QFileInfo(path).fileName();
    }
    return true;
}

// Whether a restore holds its lock, read without taking it: a workstation
// that tried the lock to find out would, for that moment, look like a
// restore to another workstation starting at the same time. A lock of
// another host counts as held; one of a process of this host that is gone
// does not.
bool RestoreRunning(const QString& path)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!QFileInfo::exists(path))
            return false;
        QLockFile lock(path);
        qint64 pid = 0;
        QString host;
        QString app;
        if (lock.getLockInfo(&pid, &host, &app)) {
            if (host != QSysInfo::machineHostName())
                return true;
            return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        }
        // Being written by the restore that takes it, or being removed.
        QThread::msleep(10);
    }
    return QFileInfo::exists(path);
}

bool MakeFolder(const QString& folder, QString* error)
{
    if (QDir().mkpath(folder)) {
        // Who has the laboratory open is the owner's business, as the rest
        // of the home is.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        return true;
    }
    if (error)
        *error = QStringLiteral("Cannot create the folder %1").arg(folder);
    return false;
}

} // namespace

QString LockFolder(const PathValues& paths)
{
    return QDir(paths.ProgramFolder).filePath(QStringLiteral("Locks"));
}

QStringList OpenWorkstations(const PathValues& paths)
{
    QStringList holders;
    const QDir dir(LockFolder(paths));
    for (const QString& name : dir.entryList({QStringLiteral("open-*.lock")}, QDir::Files)) {
        QString who;
        if (Held(dir.filePath(name), &who))
            holders << who;
    }
    return holders;
}

std::unique_ptr<QLockFile> TakeWorkstationLock(const PathValues& paths, QString* error)
{
    const QString folder = LockFolder(paths);
    if (!MakeFolder(folder, error))
        return nullptr;
    const QString name = QStringLiteral("open-%1-%2.lock")
                             .arg(QSysInfo::machineHostName())
                             .arg(QCoreApplication::applicationPid());
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(name));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (error)
            *error = QStringLiteral("Cannot write the lock file %1").arg(lock->fileName());
        return nullptr;
    }
    if (RestoreRunning(QDir(folder).filePath(kRestoreLock))) {
        if (error)
            *error = QStringLiteral("The laboratory's database is being restored from a backup. "
                                    "Start the program again when the restore has finished.");
        return nullptr;
    }
    return lock;
}

std::unique_ptr<QLockFile> TakeRestoreLock(const PathValues& paths, QString* error)
{
    const QString folder = LockFolder(paths);
    if (!MakeFolder(folder, error))
        return nullptr;
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kRestoreLock));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (error)
            *error = QStringLiteral("Another restore is running.");
        return nullptr;
    }
    const QStringList open = OpenWorkstations(paths);
    if (!open.isEmpty()) {
        if (error)
            *error = QStringLiteral("The laboratory is open (%1). Close the program on every "
                                    "workstation first; nothing was changed.")
                         .arg(open.join(QStringLiteral("; ")));
        return nullptr;
    }
    return lock;
}

} // namespace zemlo
