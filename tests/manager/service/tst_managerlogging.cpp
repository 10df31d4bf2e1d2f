// The manager's log: the day's file name and when an old one is emptied, the levels, the line
// forms, status lines logged once, lines from many threads at once, and the folder hook.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>
#include <vector>

#include "foundation/log/logfilename.h"
#include "manager/service/logging.h"
#include "manager/service/manager.h"
#include "tests/support/testsupport.h"

namespace {

// 31 days of January, 28 of February and 5 of March make 64. The file names and the timer value
// expected in fileOfTheDay depend on this date and on the hour being noon.
const QDateTime kMarch5(QDate(2026, 3, 5), QTime(12, 0)); // a Thursday, day 64 of the year

// jSync() comes first so that lines already logged are in the file when it is read. The last
// newline is cut off, since split() would otherwise add an empty line, and an empty file gives an
// empty list where split() would give one empty string.
QStringList linesOf(const QString &file)
{
    Logging::jSync();
    QString text = QString::fromUtf8(tk::test::readWholeFile(file));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Creates the folder too, because tests use it to place a file before Logging has seen the folder.
void writeFile(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace

// Checks what the log leaves on disk. A test takes a new folder, builds a Logging object with
// logging(), and calls SetLogging() to make its file the current one. Messages then come in
// through Qt's own functions, through myMessageOutput() or through the object, and linesOf() reads
// them back. The settings, the current file and the folder hook are shared by the whole process,
// so each test sets them up anew and the tests depend on running one after another.
class TstManagerLogging : public QObject
{
    Q_OBJECT

private:
    // Declared before m_ini so that it is destroyed after it: QSettings may still write its file
    // on destruction, and the folder must exist then.
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_ini;
    // Counted up before use, so the first folder is logs1. No folder is used twice, not even by
    // two rows of one data table.
    int m_folders = 0;

    // A new, empty log folder.
    QString folder() { return m_dir.filePath(QStringLiteral("logs%1").arg(++m_folders)); }

    // A Logging object on folder with level and days (absent days: the default) at a time.
    std::unique_ptr<Logging> logging(
        const QString &dir, int level, const QVariant &days, const QDateTime &at)
    {
        // Removes what the previous test set, so that leaving out LoggingDays really tests the
        // default.
        m_ini->clear();
        m_ini->setValue(QStringLiteral("LoggingLevel"), level);
        if (days.isValid())
            m_ini->setValue(QStringLiteral("LoggingDays"), days);
        auto log = std::make_unique<Logging>();
        // Replaces the clock with a fixed time. The time is captured by copy because the lambda
        // outlives the parameter it refers to.
        log->now = [at] { return at; };
        // Set here because SetLogging(), which the caller runs next, works out the file from it.
        log->logDir = dir;
        return log;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_ini = std::make_unique<QSettings>(
            m_dir.filePath(QStringLiteral("manager.ini")), QSettings::IniFormat);
        // A plain pointer without ownership. m_ini keeps the object alive, and cleanupTestCase()
        // sets the pointer back to null before m_ini goes.
        iniSettings = m_ini.get();
        iniSettings->setValue(QStringLiteral("System/BusKey"), // a bus of this test's own
            QString::number(10000000 + QRandomGenerator::global()->bounded(89999999)));
    }

    void cleanupTestCase()
    {
        // At level 0 nothing is written, so a late message does not go to a folder that is about
        // to be deleted.
        Logging::jInit(0, QString());
        iniSettings = nullptr;
    }

    // Has to stay the first test: Qt Test runs the slots in the order of declaration, and from the
    // first SetLogging() on there is a writer.
    void openingTheFolderWithoutWriterDoesNothing()
    {
        int calls = 0;
        Logging::openFolderHook = [&](const QUrl &) { ++calls; };
        Logging::loggingOpenLoc();
        QCOMPARE(calls, 0);
        Logging::openFolderHook = nullptr;
    }

    // The names belong to the fixed date: 064 is the day of the year, 4 the weekday and 05 the day
    // of the month. The file was made today, so only 0 days empties it. An invalid QVariant leaves
    // the setting out and must give the same name as 5.
    void fileOfTheDay_data()
    {
        QTest::addColumn<QVariant>("days");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("default") << QVariant() << "log.064.csv" << false;
        QTest::newRow("5") << QVariant(5) << "log.064.csv" << false;
        QTest::newRow("6") << QVariant(6) << "log.2026.064.csv" << false;
        QTest::newRow("3") << QVariant(3) << "log.4.csv" << false;
        QTest::newRow("4") << QVariant(4) << "log.05.csv" << false;
        QTest::newRow("2") << QVariant(2) << "log.0.csv" << false;
        QTest::newRow("7") << QVariant(7) << "log.1.csv" << false;
        QTest::newRow("1") << QVariant(1) << "log.csv" << false;
        QTest::newRow("0") << QVariant(0) << "log.csv" << true;
        QTest::newRow("-3") << QVariant(-3) << "log.csv" << false;
    }
    void fileOfTheDay()
    {
        QFETCH(QVariant, days);
        QFETCH(QString, name);
        QFETCH(bool, cleared);
        const QString dir = folder();
        const QString file = dir + QLatin1Char('/') + name;
        // Made today (after 5 March 2026): not left from an earlier day.
        writeFile(file, "earlier line\n");

        auto log = logging(dir, 2, days, kMarch5);
        log->SetLogging();
        QCOMPARE(Logging::currentFile(), file);
        QStringList lines = linesOf(file);
        QCOMPARE(lines.contains(QStringLiteral("earlier line")), !cleared);
        // Opening the log writes three header lines; the fourth is the earlier line, if it was
        // kept.
        QCOMPARE(lines.size(), cleared ? 3 : 4);
        QCOMPARE(log->applyCount, 1);
        const bool timer = !days.isValid() || days.toInt() != 0;
        // From noon to one second past midnight: 86401000 - 43200000 = 43201000 ms. With 0 days
        // the file never changes, so no timer runs, and its interval reads as -1.
        QCOMPARE(log->dayTimerInterval(), timer ? 86401000 - 43200000 : -1);

        // A second run keeps what the first wrote, also with 0 days.
        log->SetLogging();
        lines = linesOf(file);
        // Three more header lines on top of the first run: 3 + 3 = 6, or 4 + 3 = 7 with the
        // earlier line.
        QCOMPARE(lines.size(), cleared ? 6 : 7);
        QCOMPARE(log->applyCount, 2);
    }

    // A file left from an earlier day is emptied, except dated ones.
    void fileFromAnEarlierDay_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("5") << 5 << true;
        QTest::newRow("3") << 3 << true;
        QTest::newRow("-3") << -3 << true;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("6: dated, never emptied") << 6 << false;
    }
    void fileFromAnEarlierDay()
    {
        QFETCH(int, days);
        QFETCH(bool, cleared);
        const QString dir = folder();
        // A file's creation time cannot simply be set back, so the log's clock goes forward
        // instead. A file made now then counts as one from yesterday.
        const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
        // The expected name depends on the day the test runs, so it is computed for tomorrow's
        // date instead of being written out.
        const QString file = tk::logFileForDay(dir, days, tomorrow.date());
        writeFile(file, "yesterday's line\n");
        auto log = logging(dir, 2, days, tomorrow);
        log->SetLogging();
        QCOMPARE(Logging::currentFile(), file);
        QCOMPARE(linesOf(file).contains(QStringLiteral("yesterday's line")), !cleared);
    }

    // Where the file system keeps no birth time, the modification time tells the day.
    void modificationTimeWithoutBirthTime()
    {
        const QString dir = folder();
        const QDateTime now = QDateTime::currentDateTime();
        const QString file = tk::logFileForDay(dir, 5, now.date());
        writeFile(file, "old line\n");
        {
            QFile f(file);
            // setFileTime() works only on an open file.
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Only the modification time goes back ten days; a birth time, where there is one,
            // stays at today.
            QVERIFY(f.setFileTime(now.addDays(-10), QFileDevice::FileModificationTime));
        }
        const bool keepsBirth = QFileInfo(file).birthTime().isValid();
        qInfo("birth time kept by this file system: %s", keepsBirth ? "yes" : "no");
        auto log = logging(dir, 2, 5, now);
        log->SetLogging();
        // With a birth time the file counts as today's and keeps its line. Without one the
        // ten-day-old modification time decides and the file is emptied. The expected result is
        // therefore found out at run time.
        QCOMPARE(linesOf(file).contains(QStringLiteral("old line")), keepsBirth);
    }

    // Each level contains the lines of the one below it. Level 1 adds only fatal messages, level 2
    // the program's own messages, and level 3 also those that begin with a Qt class name. The
    // debug text is in none of the lists, and level 0 does not even write the headers.
    void levels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("written");
        const QStringList headers = { "Log|| ' csv value sperarator |' ",
            "Log|| csv text delimiter ' ", "Log|| Level Set to %1" };
        const QStringList level1 = headers + QStringList { "Fatal| fatal text" };
        const QStringList level2 = level1
            + QStringList { "Info|| info text", "Warning| plain warning",
                  "Critical| critical text" };
        const QStringList level3 = level2
            + QStringList { "Warning| QObject: framework warning",
                  "Critical| QFile: framework critical" };
        QTest::newRow("0") << 0 << QStringList();
        QTest::newRow("1") << 1 << level1;
        QTest::newRow("2") << 2 << level2;
        QTest::newRow("3") << 3 << level3;
    }
    void levels()
    {
        QFETCH(int, level);
        QFETCH(QStringList, written);
        const QString dir = folder();
        auto log = logging(dir, level, 1, kMarch5);
        log->SetLogging();
        qInfo("info text");
        qWarning("plain warning");
        qWarning("QObject: framework warning");
        qCritical("critical text");
        qCritical("QFile: framework critical");
        qDebug("debug text");
        const QMessageLogContext context("f.cpp", 7, "void g()", "default");
        // Goes straight to the handler because qFatal() would end the test program.
        Logging::myMessageOutput(QtFatalMsg, context, QStringLiteral("fatal text"));

        const QString file = dir + QLatin1String("/log.csv");
        const QStringList lines = linesOf(file);
        // The equal count matters as much as the search below: it shows that nothing beyond the
        // expected lines was written.
        QCOMPARE(lines.size(), written.size());
        for (const QString &w : written) {
            // arg() on a text without a place marker prints a warning of its own, so it is called
            // only where %1 occurs.
            const QString expected = w.contains(QLatin1String("%1")) ? w.arg(level) : w;
            bool found = false;
            for (const QString &line : lines)
                found = found || line.section(QLatin1Char('|'), 1).startsWith(expected);
            QVERIFY2(found, qPrintable(expected));
        }
        Logging::jInit(0, file);
    }

    void lineForms()
    {
        const QString dir = folder();
        auto log = logging(dir, 3, 1, kMarch5);
        log->SetLogging();
        const QString file = dir + QLatin1String("/log.csv");
        // The headers are counted, not assumed, so that the forms below line up with the lines of
        // this test alone.
        const int headerLines = int(linesOf(file).size());
        qInfo("Adding Instance");
        // A text that already starts with a number and a bar fills the second column itself,
        // giving "Info| 2|a|b", while a plain text leaves that column empty, as in "Info|| Adding
        // Instance".
        qInfo("2|a|b");
        const QMessageLogContext context("manager.cpp", 42, "void Manager::f()", "default");
        // The %2 has to come out unchanged, so the text must not be treated as a pattern. Critical
        // and fatal lines also get the source position from the context.
        Logging::myMessageOutput(QtCriticalMsg, context, QStringLiteral("broken %2 text"));
        Logging::myMessageOutput(QtFatalMsg, context, QStringLiteral("gone"));
        qWarning("a warning");
        log->infoShowMessage(QStringLiteral("shown"));

        const QStringList lines = linesOf(file).mid(headerLines);
        const QString d = QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\|");
        const QStringList forms = { d + QStringLiteral("Info\\|\\| Adding Instance"),
            d + QStringLiteral("Info\\| 2\\|a\\|b"),
            d
                + QStringLiteral(
                    "Critical\\| broken %2 text \\(manager\\.cpp:42, void Manager::f\\(\\)\\)"),
            d + QStringLiteral("Fatal\\| gone \\(manager\\.cpp:42, void Manager::f\\(\\)\\)"),
            d + QStringLiteral("Warning\\| a warning"),
            d + QStringLiteral("Info\\|\\| \"shown\"") };
        QCOMPARE(lines.size(), forms.size());
        for (int i = 0; i < forms.size(); ++i) {
            // Anchored at both ends, so extra text before or after the form makes the match fail.
            const QRegularExpression re(QLatin1Char('^') + forms.at(i) + QLatin1Char('$'));
            QVERIFY2(re.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        }
    }

    void statusLineLoggedOnce()
    {
        const QString dir = folder();
        auto log = logging(dir, 2, 1, kMarch5);
        log->SetLogging();
        const QString file = dir + QLatin1String("/log.csv");
        const int headerLines = int(linesOf(file).size());
        log->infoUpdate(3, QStringLiteral("/s/a.tkup:;Studio:;no ember+:;Station:;Stand by"));
        log->infoUpdate(3, QStringLiteral("/s/a.tkup:;Studio:;no ember+:;Station:;Stand by"));
        log->infoUpdate(4, QStringLiteral("/s/a.tkup:;Studio:;no ember+:;Station:;Stand by"));
        log->infoUpdate(
            3, QStringLiteral("/s/a.tkup:;Studio:;no ember+:;Station:;Call in progress"));
        const QStringList lines = linesOf(file).mid(headerLines);
        // Four calls give three lines. The second repeats the text for 3 and is dropped; the third
        // has the same text but belongs to 4; the fourth changes the text for 3.
        QCOMPARE(lines.size(), 3);
        // In the log the ":;" between the columns becomes " - " and the whole text is put in
        // quotes.
        QVERIFY2(lines.at(0).endsWith(
                     "|Info| 3|\"/s/a.tkup - Studio - no ember+ - Station - Stand by\""),
            qPrintable(lines.at(0)));
        QVERIFY(lines.at(1).contains(QLatin1String("|Info| 4|")));
        QVERIFY(lines.at(2).endsWith(QLatin1String("Call in progress\"")));
    }

    // Several threads logging at once: every line arrives once and whole.
    void noLineLostFromManyThreads()
    {
        const QString dir = folder();
        auto log = logging(dir, 2, 1, kMarch5);
        log->SetLogging();
        const QString file = dir + QLatin1String("/log.csv");
        const int headerLines = int(linesOf(file).size());
        constexpr int kThreads = 8;
        constexpr int kLines = 10000;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by copy, as the loop variable has moved on by the time a thread runs.
            // The threads are all created first and then started together, so that their writing
            // overlaps.
            threads.emplace_back(QThread::create([t] {
                for (int i = 0; i < kLines; ++i)
                    qInfo("thread %d line %d", t, i);
            }));
        }
        for (auto &thread : threads)
            thread->start();
        for (auto &thread : threads)
            QVERIFY(thread->wait(120000));

        const QStringList lines = linesOf(file).mid(headerLines);
        QCOMPARE(lines.size(), kThreads * kLines);
        const QRegularExpression form(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\|Info\\|\\| (thread \\d line \\d+)$"));
        QSet<QString> seen;
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = form.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            seen.insert(m.captured(1));
        }
        // 8 threads with 10000 lines make 80000. The line count alone would not notice one line
        // missing and another written twice; the number of different texts does.
        QCOMPARE(int(seen.size()), kThreads * kLines);
    }

    void openingTheFolderOfTheLog()
    {
        const QString dir = folder();
        auto log = logging(dir, 2, 5, kMarch5);
        log->SetLogging();
        QList<QUrl> opened;
        Logging::openFolderHook = [&](const QUrl &url) { opened.append(url); };
        Logging::loggingOpenLoc();
        // Taken back before the checks, because a failing check leaves the function at once and
        // the hook refers to the local list.
        Logging::openFolderHook = nullptr;
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().isLocalFile());
        // What is opened is the folder that holds the log, as an absolute path, and not the log
        // file itself.
        QCOMPARE(opened.first().toLocalFile(), QFileInfo(dir).absoluteFilePath());
    }
};

QTEST_GUILESS_MAIN(TstManagerLogging)
#include "tst_managerlogging.moc"
