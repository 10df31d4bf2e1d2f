// Helpers shared by the tests: whole-file reads, peer programs and their runs.
#pragma once

#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace tk::test {

// What reached the file system (a separate handle does not see a writer's own buffer); empty
// when the file is missing.
QByteArray readWholeFile(const QString &path);

struct ProgramRun
{
    bool finished = false; // started and ended by itself within the time-out
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program with input on its standard input; ends it after timeoutMs.
ProgramRun runProgram(const QString &program, const QStringList &arguments,
    const QByteArray &input = QByteArray(), int timeoutMs = 30000);

// True when CI=true: a missing peer program is then a set-up fault, not a reason to skip.
bool inCi();

} // namespace tk::test

// Puts the full path of a peer program into var; a missing one fails the test in CI and skips it
// elsewhere, naming the Debian package that brings it.
#define TK_REQUIRE_PROGRAM(var, program, package)                                                  \
    const QString var = QStandardPaths::findExecutable(QStringLiteral(program));                   \
    do {                                                                                           \
        if (var.isEmpty()) {                                                                       \
            if (tk::test::inCi())                                                                  \
                QFAIL("the program " program " is missing: install the Debian package " package);  \
            QSKIP("the program " program " is missing (Debian package " package ")");              \
        }                                                                                          \
    } while (false)
