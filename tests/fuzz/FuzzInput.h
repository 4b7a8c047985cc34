#pragma once
// What every fuzz target shares: the input as Qt bytes and text, and a
// core application for the readers that need one (SQL drivers, paths).

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace zemlo::fuzz {

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// One application object for the whole run.
inline void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "zemlo_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// A finding of the target's own checks: abort, so the fuzzer keeps the input.
[[noreturn]] inline void Finding(const char* what)
{
    __builtin_trap();
    (void)what;
}

} // namespace zemlo::fuzz
