#pragma once
// Runs the built `zemlo` program the way a user would.

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace zemlo::test {

struct ZemloRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// `zemlo args...` with `input` on its standard input.
inline ZemloRun Zemlo(const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(ZEMLO_CLI), args);
    EXPECT_TRUE(p.waitForStarted(30000));
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace zemlo::test
