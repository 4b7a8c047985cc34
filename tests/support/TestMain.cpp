// Test programs run with a Qt application object, as the program does;
// screens need QApplication, and they run on the offscreen platform.
#include "PasswordHash.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef ZEMLO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
#ifdef ZEMLO_TEST_WIDGETS
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    // Each test process keeps the per-user store (QSettings) in a folder of
    // its own: CTest runs test cases in parallel processes, and a shared
    // store lets one case's font size or colour leak into another's.
    const QTemporaryDir userStore;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userStore.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, userStore.path());
    // Every fixture makes an Admin with two hashes; at the program's cost
    // that alone would take most of a test's time. Tests of the cost itself
    // raise it again where they need it.
    zemlo::SetPasswordHashIterationsForTests(1000);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
