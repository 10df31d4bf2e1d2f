// The entry of the program-level tests: a home folder of the run's own (its settings,
// phonebooks and logs go there), then what the program's entry point sets up before its window
// (application names, the credential key), then the test object.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "app/settings/settingsfile.h"
#include "foundation/crypto/cryptaes.h"

namespace tk::test {

// Points HOME and the XDG data and configuration folders below home; before QApplication.
inline void useHome(const QString &home)
{
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
}

template <typename Test> int runAsTheProgram(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tk::settingsfile::applyApplicationNames();
    initAesCloak();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

template <typename Test> int runInFreshHome(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    useHome(home.path());
    return runAsTheProgram<Test>(argc, argv);
}

} // namespace tk::test
