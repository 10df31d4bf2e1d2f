// Tests of the trace log: exact line bytes, levels, flush requests, Qt messages, threads.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

#include "foundation/log/tracelog.h"
#include "tests/support/testsupport.h"

namespace {

// Ends logging, which closes the file and so puts everything on disk.
QByteArray endLogAndRead(const QString &path)
{
    // Must come before the read: a short line waits in the writer's buffer, so reading first could
    // miss it.
    jInit(0, nullptr);
    return tk::test::readWholeFile(path);
}

// Returns a temporary, so the constData() pointer the tests take from it is good until the end of
// that full statement. Keep the call inside the argument list; a pointer stored in a variable
// would dangle.
QByteArray local8(const QString &s)
{
    return s.toLocal8Bit();
}

// Each line without its leading clock number; fails the test when a line has none.
QByteArrayList linesWithoutClock(const QByteArray &content)
{
    QByteArrayList out;
    // Splitting "1||Lib| a\n" gives the line and an empty last piece, and splitting empty content
    // gives one empty piece. The loop drops that last piece, so an empty file yields an empty
    // list. An empty line further up is kept and gets the mark below.
    const QByteArrayList lines = content.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        int digits = 0;
        // The cast matters: std::isdigit is undefined for negative values, which a plain char
        // above 127 can be. For "12||Lib| x" the count stops at 2 and "||Lib| x" is kept.
        while (
            digits < lines[i].size() && std::isdigit(static_cast<unsigned char>(lines[i][digits])))
            ++digits;
        // This helper returns a value and cannot use QVERIFY, so it marks the line instead. No
        // expected list contains the mark, which makes the caller's comparison fail and show the
        // line.
        if (digits == 0)
            out.append(QByteArray("<no clock>") + lines[i]);
        else
            out.append(lines[i].mid(digits));
    }
    return out;
}

// Has no anchors and ends at the seconds. Callers put a pipe on both sides, so a fraction or a
// zone suffix would not match.
const QString kIsoPattern = QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d");

} // namespace

// The log functions take no log object, so the tests share one logging state in the process.
// init() therefore gives every run a fresh file name and cleanup() ends logging, which lets a test
// assume that no writer exists when it begins.
class TstTraceLog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Qt Test runs init() before each data row too, so the row's tag goes into the name: the
        // "null format" row writes flushRequestPutsLinesOnDisk-null_format.csv. Without the tag,
        // rows would find the file of the row before.
        QString name = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            name += QLatin1Char('-')
                + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        m_path = m_dir.filePath(name + ".csv");
    }
    void cleanup()
    {
        // Runs after a failed check as well, when the test has returned early. The handler goes
        // first, so that no Qt message is sent to the log while logging is being ended.
        qInstallMessageHandler(nullptr);
        jInit(0, nullptr);
    }

    void lineBytes_data()
    {
        QTest::addColumn<int>("traceLevel");
        QTest::addColumn<int>("lineLevel");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("arg");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::newRow("engine line at its level")
            << 3 << 3 << QByteArray("Start livelib") << QByteArray()
            << QByteArrayList { "||Lib| Start livelib" };
        // A line is written when its level is not above the trace level: 3 against 2 is dropped,
        // while 3 against 3 in the row before passes.
        QTest::newRow("engine line above the level")
            << 2 << 3 << QByteArray("Start livelib") << QByteArray() << QByteArrayList {};
        QTest::newRow("below the level")
            << 4 << 1 << QByteArray("x=%s") << QByteArray("7") << QByteArrayList { "||Lib| x=7" };
        // A format that starts with a pipe brings its own columns: "|%s" with "|Log| header"
        // becomes "||Log| header", without the "Lib" column.
        QTest::newRow("own columns pass through")
            << 1 << 1 << QByteArray("|%s") << QByteArray("|Log| header")
            << QByteArrayList { "||Log| header" };
        // Passing the level comparison, 0 against 0, is not enough: text at level 0 is dropped.
        // The flush tests below use level 0 with a null or empty format.
        QTest::newRow("level 0 writes nothing")
            << 0 << 0 << QByteArray("text") << QByteArray() << QByteArrayList {};
        // The limit counts the formatted text without its prefix: 7 bytes of "||Lib| " and 499 of
        // text make 506 after the clock.
        QTest::newRow("600 bytes cut to 499")
            << 3 << 3 << QByteArray("%s") << QByteArray(600, 'a')
            << QByteArrayList { QByteArray("||Lib| ") + QByteArray(499, 'a') };
    }
    void lineBytes()
    {
        QFETCH(int, traceLevel);
        QFETCH(int, lineLevel);
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, arg);
        QFETCH(QByteArrayList, expected);
        // Level 0 makes no writer; start one at level 1 and then drop to the level under test.
        jInit(1, local8(m_path).constData());
        jInit(traceLevel, local8(m_path).constData());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // Rows whose format has no conversion still pass an argument, an empty string; printf
        // rules ignore surplus arguments.
        TraceL(lineLevel, format.constData(), arg.constData());
#pragma GCC diagnostic pop
        QCOMPARE(linesWithoutClock(endLogAndRead(m_path)), expected);
    }

    void clockIsADecimalNumber()
    {
        jInit(3, local8(m_path).constData());
        TraceL(3, "a");
        QTest::qWait(20);
        TraceL(3, "b");
        const QByteArray content = endLogAndRead(m_path);
        const QRegularExpression line(QStringLiteral("^(\\d+)\\|\\|Lib\\| [ab]$"));
        const QStringList lines = QString::fromUtf8(content).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        const auto first = line.match(lines[0]);
        const auto second = line.match(lines[1]);
        QVERIFY2(first.hasMatch() && second.hasMatch(), content.constData());
        // Holds for a clock in whole milliseconds, even when it rounds down: 1000.7 reads as 1000,
        // and 20 ms later 1020.7 reads as 1020, still 20 apart.
        QVERIFY(second.captured(1).toLongLong() >= first.captured(1).toLongLong() + 20);
    }

    void flushRequestPutsLinesOnDisk_data()
    {
        QTest::addColumn<bool>("nullFormat");
        QTest::newRow("null format") << true;
        QTest::newRow("empty format") << false;
    }
    void flushRequestPutsLinesOnDisk()
    {
        QFETCH(bool, nullFormat);
        jInit(3, local8(m_path).constData());
        TraceL(3, "pending");
        // A short line stays in the writer's buffer until something flushes it.
        QCOMPARE(tk::test::readWholeFile(m_path), QByteArray());
        const char *empty = "";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
        TraceL(0, nullFormat ? nullptr : empty);
#pragma GCC diagnostic pop
        // Read while logging is still on, so the flush request and not the closing of the file
        // must have put the line there. endsWith() leaves out the clock number, which differs from
        // run to run.
        QVERIFY(tk::test::readWholeFile(m_path).endsWith("||Lib| pending\n"));
    }

    void flushRequestWithoutWriterDoesNothing()
    {
        // There is no jInit() before this on purpose: with no writer, the request must not create
        // a file either.
        TraceL(0, nullptr);
        QVERIFY(!QFile::exists(m_path));
    }

    void connectionLine()
    {
        jInit(1, local8(m_path).constData());
        // The line break inside the text has to come out as a space. Otherwise one record would
        // spread over two lines and the count of 2 below would fail.
        jLogConnection(QStringLiteral("Connecting"), QStringLiteral("to studio B\nport 5004"));
        jLogConnectionSIP(QStringLiteral("SIP/2.0 180 Ringing\nVia: x"));
        const QStringList lines
            = QString::fromUtf8(endLogAndRead(m_path)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(QRegularExpression(
                     "^\\d+\\|" + kIsoPattern + "\\|Call\\| Connecting : to studio B port 5004$")
                     .match(lines[0])
                     .hasMatch(),
            qPrintable(lines[0]));
        QVERIFY2(
            QRegularExpression("^\\d+\\|" + kIsoPattern + "\\|SIP\\| SIP/2.0 180 Ringing Via: x$")
                .match(lines[1])
                .hasMatch(),
            qPrintable(lines[1]));
    }

    void connectionLineNeedsLogging()
    {
        jInit(1, local8(m_path).constData());
        jInit(0, local8(m_path).constData());
        // The call names no level of its own, so level 0 has to silence it even though a writer
        // was started at level 1.
        jLogConnection(QStringLiteral("Connecting"), QStringLiteral("x"));
        QCOMPARE(endLogAndRead(m_path), QByteArray());
    }

    void messageHandler_data()
    {
        QTest::addColumn<int>("traceLevel");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected"); // pattern after "clock|date-time|"; empty: dropped
        QTest::newRow("warning") << 2 << int(QtWarningMsg) << "socket closed"
                                 << "Warning\\| socket closed";
        QTest::newRow("warning above level 1") << 1 << int(QtWarningMsg) << "socket closed"
                                               << "";
        QTest::newRow("info") << 2 << int(QtInfoMsg) << "Application Quit"
                              << "Info\\| Application Quit";
        // Debug messages are dropped even at level 4, so raising the trace level does not bring
        // them in.
        QTest::newRow("debug") << 4 << int(QtDebugMsg) << "detail"
                               << "";
        // Warnings pass from level 2 on, as the first row shows; this one is dropped at 4 because
        // of its text.
        QTest::newRow("socket notifier warning")
            << 4 << int(QtWarningMsg) << "QSocketNotifier: Invalid socket"
            << "";
        QTest::newRow("libpng info") << 4 << int(QtInfoMsg) << "libpng warning: iCCP"
                                     << "";
        // The libpng filter goes by the text and outranks severity: even a critical message is
        // dropped.
        QTest::newRow("libpng critical") << 4 << int(QtCriticalMsg) << "libpng warning: x"
                                         << "";
        // Critical messages pass at level 1 and carry file, line and function at the end. The "%2"
        // looks like a QString::arg() place marker and must come through unchanged.
        QTest::newRow("critical")
            << 1 << int(QtCriticalMsg) << "disk full %2"
            << "Critical\\| disk full %2 \\(engine\\.cpp:42, void run\\(\\)\\)";
    }
    void messageHandler()
    {
        QFETCH(int, traceLevel);
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        jInit(traceLevel, local8(m_path).constData());
        // A context made by hand fixes the file, line and function that the critical row expects.
        // Calling the handler directly also keeps Qt's own message filtering out of the test.
        const QMessageLogContext context("engine.cpp", 42, "void run()", "default");
        myMessageOutput(QtMsgType(type), context, message);
        const QByteArray content = endLogAndRead(m_path);
        // Needs its own branch: an empty pattern would still ask for a line with clock and date,
        // whereas a dropped message leaves no bytes at all.
        if (expected.isEmpty()) {
            QCOMPARE(content, QByteArray());
            return;
        }
        QVERIFY2(QRegularExpression("^\\d+\\|" + kIsoPattern + "\\|" + expected + "\n$")
                     .match(QString::fromUtf8(content))
                     .hasMatch(),
            content.constData());
    }

    void criticalMessageIsFlushedAtOnce()
    {
        jInit(1, local8(m_path).constData());
        qInstallMessageHandler(myMessageOutput);
        qCritical("audio device lost");
        // Logging has not ended here, so the text is on disk only if the handler flushed it. The
        // match stops at the bracket because the source position after it depends on the build.
        QVERIFY(tk::test::readWholeFile(m_path).contains("|Critical| audio device lost ("));
    }

    void sameFileTwiceKeepsItOpen()
    {
        jInit(3, local8(m_path).constData());
        TraceL(3, "one");
        jInit(3, local8(m_path).constData());
        // A reopen would have closed the file, putting the line on disk.
        QCOMPARE(tk::test::readWholeFile(m_path), QByteArray());
        TraceL(3, "two");
        // Finding "one" also shows that the second jInit() did not empty the file. The extra
        // brackets keep the macro from splitting the list at its comma.
        QCOMPARE(linesWithoutClock(endLogAndRead(m_path)),
            (QByteArrayList { "||Lib| one", "||Lib| two" }));
    }

    void anotherFileClosesTheFirst()
    {
        const QString second = m_dir.filePath("second.csv");
        jInit(3, local8(m_path).constData());
        TraceL(3, "one");
        jInit(3, local8(second).constData());
        TraceL(3, "two");
        // Read without ending logging: the switch to the second file must itself have closed the
        // first. The second is still open and needs endLogAndRead().
        QCOMPARE(
            linesWithoutClock(tk::test::readWholeFile(m_path)), QByteArrayList { "||Lib| one" });
        QCOMPARE(linesWithoutClock(endLogAndRead(second)), QByteArrayList { "||Lib| two" });
    }

    void levelZeroWithNameMakesNoWriterAndClearDeletes()
    {
        {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old log\n");
        }
        // Level 0 with a name leaves the existing file untouched but remembers the name, which is
        // how jClear() knows what to delete.
        jInit(0, local8(m_path).constData());
        TraceL(1, "nothing");
        QCOMPARE(tk::test::readWholeFile(m_path), QByteArray("old log\n"));
        jClear();
        QVERIFY(!QFile::exists(m_path));
    }

    void endingLoggingKeepsTheFileAndRemembersIt()
    {
        jInit(3, local8(m_path).constData());
        TraceL(3, "kept");
        jInit(0, nullptr);
        TraceL(1, "not written");
        QCOMPARE(
            linesWithoutClock(tk::test::readWholeFile(m_path)), QByteArrayList { "||Lib| kept" });
        // The null name given when logging ended did not replace the remembered one, so the file
        // can still be deleted.
        jClear();
        QVERIFY(!QFile::exists(m_path));
    }

    void clearWithWriterEmptiesTheFile()
    {
        jInit(3, local8(m_path).constData());
        TraceL(3, "before");
        // Puts "before" on disk first, so jClear() has to empty the file itself and not merely
        // discard buffered text. The writer stays usable, as "after" shows.
        TraceL(0, nullptr);
        jClear();
        TraceL(3, "after");
        QCOMPARE(linesWithoutClock(endLogAndRead(m_path)), QByteArrayList { "||Lib| after" });
    }

    void overlongRememberedNameDeletesNothing()
    {
        {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        InitTrace(0, local8(m_path).constData());
        const QByteArray tooLong(300, 'x');
        // The overlong name must neither be cut to fit nor leave the earlier name in force, since
        // the next TraceClear() would then delete a file nobody meant.
        InitTrace(0, tooLong.constData());
        TraceClear();
        QVERIFY(QFile::exists(m_path));
        // A null name keeps what is remembered, which is nothing at this point, so the file
        // survives again. Giving the proper name below shows that it could be deleted all along.
        InitTrace(0, nullptr);
        TraceClear();
        QVERIFY(QFile::exists(m_path));
        InitTrace(0, local8(m_path).constData());
        TraceClear();
        QVERIFY(!QFile::exists(m_path));
    }

    void linesOfManyThreadsNeverMix()
    {
        constexpr int kThreads = 8;
        constexpr int kLines = 4000;
        jInit(3, local8(m_path).constData());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i)
                    TraceL(3, "thread %d line %d %s", t, i, "payload-payload-payload");
            });
        for (auto &th : threads)
            th.join();
        const QByteArrayList lines = linesWithoutClock(endLogAndRead(m_path));
        QCOMPARE(lines.size(), kThreads * kLines);
        std::vector<int> next(kThreads, 0);
        // One digit is enough for the thread number while kThreads is at most 10; a larger count
        // needs a wider group.
        const QRegularExpression pattern(
            QStringLiteral("^\\|\\|Lib\\| thread (\\d) line (\\d+) payload-payload-payload$"));
        for (const QByteArray &line : lines) {
            const auto m = pattern.match(QString::fromLatin1(line));
            QVERIFY2(m.hasMatch(), line.constData());
            const int t = m.captured(1).toInt();
            // Each thread's lines appear whole and in the order it wrote them.
            QCOMPARE(m.captured(2).toInt(), next[t]);
            ++next[t];
        }
    }

    void writerReplacedWhileThreadsTrace()
    {
        // Switching and ending logging while other threads write must never touch a deleted
        // writer (the sanitizer build turns that into a failure) and never mixes lines.
        const QString second = m_dir.filePath("second-race.csv");
        std::atomic<bool> stop { false };
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&stop, t] {
                int i = 0;
                while (!stop.load())
                    TraceL(3, "racer %d line %d", t, i++);
            });
        // No check may stand between starting and joining the threads: a failed one returns at
        // once, and destroying a joinable std::thread ends the program. Even rounds use the first
        // file and odd rounds the second; rounds 4, 9 and so on up to 59 also end logging.
        for (int round = 0; round < 60; ++round) {
            jInit(3, local8(round % 2 ? second : m_path).constData());
            if (round % 5 == 4)
                jInit(0, nullptr);
        }
        stop = true;
        for (auto &th : threads)
            th.join();
        jInit(0, nullptr);
        // Lines traced while logging is off are lost, so gaps in the numbers are expected. The
        // check therefore covers the shape of each line and not the count or order.
        const QRegularExpression pattern(QStringLiteral("^\\|\\|Lib\\| racer \\d line \\d+$"));
        for (const QString &path : { m_path, second })
            for (const QByteArray &line : linesWithoutClock(tk::test::readWholeFile(path)))
                QVERIFY2(pattern.match(QString::fromLatin1(line)).hasMatch(), line.constData());
    }

private:
    // Lives as long as the test object, so the files of all tests lie side by side until the end.
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TstTraceLog)
#include "tst_tracelog.moc"
