// Tests of the log file writer: positioned rewrites, opening, clearing, closing and flushing.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "foundation/log/fileloginthread.h"
#include "tests/support/testsupport.h"

namespace {

// Append keeps what a file already holds, where WriteOnly alone would empty it on opening.
constexpr QIODevice::OpenMode kLogMode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text;

} // namespace

// The tests write through a FileLogInThread and then read the file from disk. The second argument
// of writeRaw decides the place: false adds a fixed part at the end, true replaces whatever was
// written with true since the last fixed part. Where the final content matters, the writer is
// closed or goes out of scope before the file is read, because its bytes may still be buffered.
class TstFileLogInThread : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and row; a failure here keeps that test from running without
    // a folder.
    void init() { QVERIFY(m_dir.isValid()); }

    void rewriteReplacesTheTail_data()
    {
        QTest::addColumn<QByteArrayList>("tails");
        QTest::newRow("two tails") << QByteArrayList { "12\n", "34\n" };
        // The second tail is shorter, so the file must also be cut: otherwise "7\n" would be
        // followed by the rest of "123456\n".
        QTest::newRow("shorter second tail") << QByteArrayList { "123456\n", "7\n" };
        QTest::newRow("longer second tail") << QByteArrayList { "1\n", "234567\n" };
        QTest::newRow("three tails") << QByteArrayList { "1\n", "22\n", "333\n" };
    }
    void rewriteReplacesTheTail()
    {
        QFETCH(QByteArrayList, tails);
        // Each row gets a file of its own, since the append mode would add to the file of the row
        // before.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".csv");
        {
            FileLogInThread log;
            QVERIFY(log.openLog(path, kLogMode));
            log.writeRaw("0,", false);
            for (const QByteArray &tail : tails)
                log.writeRaw(tail.constData(), true);
            // A new fixed part ends the replacing: it lands after the last tail, and the next tail
            // follows it. The row "two tails" goes from "0,12\n" to "0,34\n" and ends as
            // "0,34\n10,5\n".
            log.writeRaw("10,", false);
            log.writeRaw("5\n", true);
        }
        QCOMPARE(tk::test::readWholeFile(path), QByteArray("0,") + tails.last() + "10,5\n");
    }

    // The place of the tail must count the content found on opening: "old line\n" has 9 bytes and
    // "t," 2, so the tails start at byte 11. Counted from 0 they would overwrite the old line.
    void appendKeepsExistingContentAndRewritesAfterIt()
    {
        const QString path = m_dir.filePath("existing.csv");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old line\n");
        }
        {
            FileLogInThread log;
            QVERIFY(log.openLog(path, kLogMode));
            log.writeRaw("t,", false);
            log.writeRaw("first\n", true);
            log.writeRaw("second\n", true);
        }
        QCOMPARE(tk::test::readWholeFile(path), QByteArray("old line\nt,second\n"));
    }

    void openLogCreatesMissingFolders()
    {
        const QString path = m_dir.filePath("a/b/c/log.csv");
        {
            FileLogInThread log("namedWriter");
            QCOMPARE(log.objectName(), QStringLiteral("namedWriter"));
            QVERIFY(log.openLog(path, kLogMode));
            QCOMPARE(log.fileName(), path);
            // The umlauts show that writeText stores UTF-8, as the reading below decodes it.
            log.writeText(QStringLiteral("äö line\n"), false);
        }
        QCOMPARE(QString::fromUtf8(tk::test::readWholeFile(path)), QStringLiteral("äö line\n"));
    }

    void sameNameKeepsTheOpenFile()
    {
        const QString path = m_dir.filePath("same.csv");
        FileLogInThread log;
        QVERIFY(log.openLog(path, kLogMode));
        log.writeRaw("pending", false);
        // Reopening would close the file and so push the pending bytes to disk.
        QVERIFY(log.openLog(path, kLogMode));
        // An empty file on disk proves that the second openLog left the file and its buffer alone.
        QCOMPARE(tk::test::readWholeFile(path), QByteArray());
        QVERIFY(log.flushLog());
        QCOMPARE(tk::test::readWholeFile(path), QByteArray("pending"));
    }

    void switchingClosesTheFirstFile()
    {
        const QString first = m_dir.filePath("first.csv");
        const QString second = m_dir.filePath("second.csv");
        FileLogInThread log;
        QVERIFY(log.openLog(first, kLogMode));
        log.writeRaw("one\n", false);
        QVERIFY(log.openLog(second, kLogMode));
        log.writeRaw("two\n", false);
        // Read while the writer is still open on the second file: switching alone must have
        // written out the first.
        QCOMPARE(tk::test::readWholeFile(first), QByteArray("one\n"));
        log.closeLog(true);
        QCOMPARE(tk::test::readWholeFile(second), QByteArray("two\n"));
    }

    void failedOpenDropsWritesAndIsRetried()
    {
        const QString blocker = m_dir.filePath("blocker");
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The folder of the log is a plain file: the folder cannot be made, the open fails.
        const QString path = blocker + "/log.csv";
        FileLogInThread log;
        QVERIFY(!log.openLog(path, kLogMode));
        // Without an open file the text is dropped, not kept for later: "lost" must not appear
        // after the successful open.
        log.writeRaw("lost\n", false);
        QVERIFY(!log.flushLog());
        QVERIFY(QFile::remove(blocker));
        // Same name as the failed attempt. The shortcut for an unchanged name may apply only when
        // the file is really open, or this call would do nothing.
        QVERIFY(log.openLog(path, kLogMode));
        log.writeRaw("kept\n", false);
        log.closeLog(true);
        QCOMPARE(tk::test::readWholeFile(path), QByteArray("kept\n"));
    }

    void clearLogEmptiesAnOpenFile()
    {
        const QString path = m_dir.filePath("clear.csv");
        FileLogInThread log;
        QVERIFY(log.openLog(path, kLogMode));
        log.writeRaw("before,", false);
        log.writeRaw("x\n", true);
        log.clearLog();
        QVERIFY(QFile::exists(path));
        log.writeRaw("a,", false);
        // Shows that writing goes on normally after clearing, with the tail placed behind the new
        // fixed part.
        log.writeRaw("b\n", true);
        log.closeLog(true);
        QCOMPARE(tk::test::readWholeFile(path), QByteArray("a,b\n"));
    }

    void rewriteRightAfterClearStartsAtTheTop()
    {
        const QString path = m_dir.filePath("clear-rewrite.csv");
        FileLogInThread log;
        QVERIFY(log.openLog(path, kLogMode));
        log.writeRaw("a long fixed part,", false);
        // The tail would have started at byte 18, after the fixed part. Clearing must set this
        // start back to 0, or the next tail would leave a gap of 18 bytes before it.
        log.clearLog();
        log.writeRaw("tail\n", true);
        log.closeLog(true);
        // No zero bytes where the old content stood.
        QCOMPARE(tk::test::readWholeFile(path), QByteArray("tail\n"));
    }

    void clearLogDeletesAClosedFile()
    {
        const QString path = m_dir.filePath("closed.csv");
        FileLogInThread log;
        QVERIFY(log.openLog(path, kLogMode));
        log.writeRaw("x\n", false);
        log.closeLog(true);
        QVERIFY(QFile::exists(path));
        QVERIFY(log.fileName().isEmpty());
        // closeLog forgets the name, so clearing afterwards has nothing to act on.
        log.clearLog();
        QVERIFY(QFile::exists(path));

        // The second half needs a writer that has a name but no open file. A failed open gives
        // that state: a plain file stands where the folder should be.
        const QString other = m_dir.filePath("unopenable/x.csv");
        QFile blocker(m_dir.filePath("unopenable"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!log.openLog(other, kLogMode));
        QVERIFY(QFile::remove(m_dir.filePath("unopenable")));
        // Now a real folder and file take the blocked path, so that clearLog has something to
        // delete.
        QVERIFY(QDir().mkpath(m_dir.filePath("unopenable")));
        {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Named but not open: clearing deletes the file.
        log.clearLog();
        QVERIFY(!QFile::exists(other));
    }

    void closeLogWithoutKeepDeletes()
    {
        const QString path = m_dir.filePath("delete.csv");
        FileLogInThread log;
        QVERIFY(log.openLog(path, kLogMode));
        log.writeRaw("x\n", false);
        log.closeLog(false);
        QVERIFY(!QFile::exists(path));
        // A write after closing must not bring the deleted file back.
        log.writeRaw("dropped\n", false);
        QVERIFY(!QFile::exists(path));
    }

    void pendingBytesReachDiskBeyondTheThreshold()
    {
        const QString path = m_dir.filePath("threshold.csv");
        FileLogInThread log;
        QVERIFY(log.openLog(path, kLogMode));
        const QByteArray chunk(1000, 'x');
        for (int i = 0; i < 5; ++i)
            log.writeRaw(chunk.constData(), false);
        QCOMPARE(log.unflushedBytes(), 5000);
        // Below the threshold the writer thread leaves the bytes in the buffer.
        QTest::qWait(1300);
        // Still nothing on disk although the thread had time to run: 5000 bytes are not enough to
        // make it flush.
        QCOMPARE(tk::test::readWholeFile(path).size(), 0);
        for (int i = 0; i < 6; ++i)
            log.writeRaw(chunk.constData(), false);
        // Six more chunks make 11000 bytes, beyond the threshold. Another thread does the flush,
        // so the check polls for up to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(tk::test::readWholeFile(path).size(), 11000, 5000);
        QCOMPARE(log.unflushedBytes(), 0);
    }

    void destructorEndsASleepingThread()
    {
        QElapsedTimer timer;
        timer.start();
        auto *log = new FileLogInThread;
        // The thread already runs after construction, with no file opened, so the destructor has
        // to stop it in this state too.
        QVERIFY(log->isRunning());
        delete log;
        // Far below two flush periods would be a timing assertion; this only proves the
        // destructor does not wait for the thread forever.
        QVERIFY(timer.elapsed() < 5000);
    }

private:
    // One folder for all tests, removed with this object; the tests therefore use different file
    // names.
    QTemporaryDir m_dir;
};

// Provides a QCoreApplication, and with it event handling for the waits, but needs no display.
QTEST_GUILESS_MAIN(TstFileLogInThread)
#include "tst_fileloginthread.moc"
