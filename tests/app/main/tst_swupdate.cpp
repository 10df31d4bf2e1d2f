// The update check against a web server on loopback (python3's http.server with a delaying
// path): when it asks, what it shows, what it stores for the next start, Skip, Download and
// the download-address rule, TLS errors, and the answers to a check the user asked for.
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "app/main/programglobals.h"
#include "app/main/swupdate.h"
#include "app/settings/settingsfile.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/transfer/filetransfer.h"
#include "tests/app/main/freshhome.h"
#include "tests/foundation/transfer/transferpeers.h"
#include "ui_swupdate.h"

namespace {

// The name is used three ways: the file written into the served directory, the text searched for
// in the server's log, and the path expected in requestLine(). All three must match what the
// checker asks for.
const QString kFile = QStringLiteral("TeskStudio_MAC_version6.txt");

// Takes the addresses the desktop is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to be a slot with this exact name, because QDesktopServices::setUrlHandler() finds it by
    // the string "open".
    void open(const QUrl &url) { opened << url; }
};

// The tests prepare and inspect stored values through this one object, so a key written here must
// be spelled as the checker spells it.
QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

} // namespace

// Qt Test runs initTestCase() once and init() before each test function and each data row. The web
// server and its log live through the whole run, so tests compare request counts before and after
// instead of expecting absolute numbers.
class TstSwUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Declared after m_root and therefore destroyed before it, so the served directory outlives
    // the server object.
    tk::test::WebServer m_web;
    // The day the program's clock reports, fixed so that stored days can be compared exactly.
    // lastCheck(2), for example, stores 18 November 2026.
    QDate m_today = QDate(2026, 11, 20);

    // Replaces the whole file. It is closed when f leaves scope, so a request made after this call
    // finds the complete body. A failed QVERIFY leaves just this helper: the calling test runs on,
    // already marked as failed.
    void serve(const QByteArray &body)
    {
        QFile f(m_root.filePath(kFile));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(body);
    }
    // The two-argument arg() replaces all markers in one pass: "%1" is filled in both the version
    // line and the history key, and a percent sign inside the address is left alone. The 6.4.0
    // entry is older than the running 6.4.1, so it must stay out of the displayed history.
    static QByteArray updateFile(const QString &version,
        const QString &download = QStringLiteral("https://dl.teskstudio.net/TeskStudio-6.4.2.dmg"))
    {
        return QStringLiteral("version=\"%1\"\ndownload=\"%2\"\ninstructions=\"Close the program "
                              "first.\"\nhistory_6.4.0=\"- an old fix\n\"\n"
                              "history_%1=\"- a new fix\n\"\n")
            .arg(version, download)
            .toUtf8();
    }
    // Sets the stored day of the last check relative to m_today; a negative count gives a day in
    // the future. Call it before constructing a checker, since the constructor already decides
    // whether to ask.
    void lastCheck(int daysAgo)
    {
        settings().setValue("Update check/last", m_today.addDays(-daysAgo));
    }
    // The update file's requests the server has seen.
    int requests() const
    {
        int n = 0;
        // The condition as a whole selects 1 or 0, because || binds tighter than ?:. A /slow line
        // that also contains the file name is thus counted once.
        for (const QString &line : m_web.authLog())
            n += line.contains(kFile) || line.startsWith(QLatin1String("/slow")) ? 1 : 0;
        return n;
    }
    // A start of the program: a new checker, and its request answered when it made one.
    static std::unique_ptr<swupdate> start(bool automatic = true)
    {
        auto u = std::make_unique<swupdate>(nullptr, automatic);
        // Raises the time within which an answer may still open the dialog at this start, so a
        // busy machine does not turn a shown update into a silent one. Setting it after the
        // constructor is early enough, as the reply is handled once the event loop runs.
        u->setPromptWithinMs(10000);
        return u;
    }
    // Runs the event loop until no request is pending. It returns true at once when none was made,
    // so callers may use it for silent starts too; false means the time ran out.
    static bool answered(swupdate &u, int ms = 15000)
    {
        return QTest::qWaitFor([&] { return !u.requestPending(); }, ms);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(m_web.start(m_root.path()));
        tk::WebUserAgent = tk::main::userAgent();
        // The lambda reads m_today at each call, so the checker and lastCheck() work from the same
        // day.
        tk::main::setClock([this] { return QDateTime(m_today, QTime(12, 0)); });
    }

    void init()
    {
        // Clears the stored answer, day and skipped version of the previous test or row. The
        // server address is written afterwards, so this removal cannot take it away.
        settings().remove(QStringLiteral("Update check"));
        settings().setValue(QLatin1String(swupdate::kServerKey), m_web.url("/files/"));
        serve(updateFile(QStringLiteral("6.4.2")));
    }

    // The program's own server is the default; the rig's variable replaces the default and a
    // stored address replaces both.
    void baseAddress()
    {
        // Environment variables belong to the process and would reach the later tests, so the old
        // value is kept here and put back at the end.
        const QByteArray rig = qgetenv("TK_UPDATE_SERVER");
        settings().remove(QLatin1String(swupdate::kServerKey));
        qunsetenv("TK_UPDATE_SERVER");
        QCOMPARE(swupdate::baseAddress(), QStringLiteral("https://update.teskstudio.net/"));
        qputenv("TK_UPDATE_SERVER", "https://127.0.0.1:9/rig/");
        QCOMPARE(swupdate::baseAddress(), QStringLiteral("https://127.0.0.1:9/rig/"));
        // The variable is still set at this point, which is what proves that the stored address
        // wins over it.
        settings().setValue(QLatin1String(swupdate::kServerKey), QStringLiteral("https://x/y/"));
        QCOMPARE(swupdate::baseAddress(), QStringLiteral("https://x/y/"));
        if (rig.isEmpty())
            qunsetenv("TK_UPDATE_SERVER");
        else
            qputenv("TK_UPDATE_SERVER", rig);
    }

    // 6.4.2 against 6.4.1: the dialog, the history of 6.4.2 only, and the file's values kept.
    void newerVersionIsShown()
    {
        // Two days is the smallest age at which a start asks; see the rows of lastCheck_data().
        lastCheck(2);
        const int before = requests();
        auto u = start();
        QVERIFY(u->requestPending());
        QVERIFY(answered(*u));
        QCOMPARE(requests(), before + 1);
        QVERIFY(u->isVisible());
        QCOMPARE(u->windowTitle(), QStringLiteral("Update"));
        QCOMPARE(u->form()->label->text(),
            QStringLiteral("A newer version of TESK STUDIO is available: 6.4.2\nClose the program "
                           "first.\nVersion history since your version 6.4.1:"));
        // The text is the version from the key followed by the entry's value: "6.4.2" and "- a new
        // fix\n". The 6.4.0 entry of the same file is absent.
        QCOMPARE(u->form()->historyText->toPlainText(), QStringLiteral("6.4.2- a new fix\n"));
        QVERIFY(u->form()->Download->isVisible());
        QCOMPARE(settings().value("Update check/lastversion").toString(), QStringLiteral("6.4.2"));
        QCOMPARE(settings().value("Update check/lastdownload").toString(),
            QStringLiteral("https://dl.teskstudio.net/TeskStudio-6.4.2.dmg"));
        QCOMPARE(settings().value("Update check/lasthistory").toString(),
            QStringLiteral("6.4.2- a new fix\n"));
        QCOMPARE(settings().value("Update check/lastinstructions").toString(),
            QStringLiteral("Close the program first."));
        // The answer moved the stored day from 18 to 20 November, the day of the test clock.
        QCOMPARE(settings().value("Update check/last").toDate(), m_today);
        QSignalSpy hide(u.get(), &swupdate::hideme);
        u->form()->Cancel->click();
        QCOMPARE(hide.count(), 1);
        // Cancel closes the dialog without marking the version as skipped, unlike Skip.
        QCOMPARE(settings().value("Update check/skipversion").toString(), QString());
    }

    void versions_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("shown");
        QTest::newRow("6.4.2") << updateFile(QStringLiteral("6.4.2")) << true;
        // This row and the next have fewer parts than the running 6.4.1 and must still count as
        // newer.
        QTest::newRow("6.5") << updateFile(QStringLiteral("6.5")) << true;
        QTest::newRow("7") << updateFile(QStringLiteral("7")) << true;
        QTest::newRow("same version") << updateFile(QStringLiteral("6.4.1")) << false;
        QTest::newRow("older") << updateFile(QStringLiteral("6.4.0")) << false;
        QTest::newRow("no version") << QByteArray("download=\"https://x/y\"") << false;
        QTest::newRow("not an update file") << QByteArray("<html>hello</html>") << false;
    }
    void versions()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, shown);
        serve(file);
        lastCheck(3);
        auto u = start();
        QVERIFY(answered(*u));
        // Read after the reply has been handled; otherwise a dialog that had not opened yet would
        // pass for one that stays hidden.
        QCOMPARE(u->isVisible(), shown);
    }

    // Skip this version: later starts stay silent until a file names another version.
    void skipHidesUntilAnotherVersion()
    {
        lastCheck(2);
        {
            auto u = start();
            QVERIFY(answered(*u));
            QVERIFY(u->isVisible());
            QSignalSpy hide(u.get(), &swupdate::hideme);
            u->form()->Skip->click();
            QCOMPARE(hide.count(), 1);
        }
        QCOMPARE(settings().value("Update check/skipversion").toString(), QStringLiteral("6.4.2"));
        // The first start stored today as the day of the check, so without this the second start
        // would not ask.
        lastCheck(2);
        {
            auto u = start();
            // Checked before and after the reply: first the stored 6.4.2 must not open the dialog,
            // then the freshly fetched one must not either.
            QVERIFY(!u->isVisible());
            QVERIFY(answered(*u));
            QVERIFY(!u->isVisible());
        }
        serve(updateFile(QStringLiteral("6.4.3")));
        lastCheck(2);
        auto u = start();
        QVERIFY(answered(*u));
        QVERIFY(u->isVisible());
        QVERIFY(u->form()->label->text().contains(QStringLiteral("available: 6.4.3")));
    }

    void lastCheck_data()
    {
        QTest::addColumn<int>("daysAgo"); // -100: nothing stored
        QTest::addColumn<bool>("asks");
        QTest::newRow("today") << 0 << false;
        QTest::newRow("yesterday") << 1 << false;
        QTest::newRow("two days ago") << 2 << true;
        QTest::newRow("a month ago") << 30 << true;
        // A stored day in the future counts as due; otherwise the checks would pause until the
        // clock caught up with it.
        QTest::newRow("tomorrow (clock went back)") << -1 << true;
        // Nothing known yet: the first start asks at once.
        QTest::newRow("never") << -100 << true;
    }
    void lastCheck()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, asks);
        // A stored answer of this version, so that only the day decides.
        settings().setValue("Update check/lastversion", QStringLiteral("6.4.1"));
        if (daysAgo == -100) {
            // init() has already cleared the stored day, so removing the version leaves nothing
            // known at all.
            settings().remove("Update check/lastversion");
        } else {
            lastCheck(daysAgo);
        }
        const int before = requests();
        auto u = start();
        // The decision is made inside the constructor, so it can be read before the event loop
        // runs.
        QCOMPARE(u->requestPending(), asks);
        QVERIFY(answered(*u));
        QCOMPARE(requests(), before + (asks ? 1 : 0));
        // Every start leaves a valid day behind.
        QVERIFY(settings().value("Update check/last").toDate().isValid());
    }

    // Without the automatic option nothing is asked or shown at start.
    void notAutomatic()
    {
        // A newer stored version and a check five days old would each give an automatic start
        // something to do, so the silence comes from the option alone.
        settings().setValue("Update check/lastversion", QStringLiteral("6.4.2"));
        lastCheck(5);
        auto u = start(false);
        QVERIFY(!u->requestPending());
        QVERIFY(!u->isVisible());
    }

    // A stored version of another major version is forgotten and a check runs at once.
    void otherMajorVersionIsDiscarded()
    {
        settings().setValue("Update check/lastversion", QStringLiteral("7.0.0"));
        // With a check made today the day gives no reason to ask; the request can come only from
        // discarding 7.0.0, whose major version differs from that of 6.4.1.
        lastCheck(0);
        serve(updateFile(QStringLiteral("6.4.1")));
        auto u = start();
        QVERIFY(!u->isVisible());
        QVERIFY(u->requestPending());
        QVERIFY(answered(*u));
        QCOMPARE(settings().value("Update check/lastversion").toString(), QStringLiteral("6.4.1"));
    }

    // An answer that takes 1.5 s is kept, and shown by the next start without asking again.
    void slowAnswerIsShownAtTheNextStart()
    {
        // The file name is appended to the base address, so ending it in "file=" turns the name
        // into the query's last parameter.
        settings().setValue(QLatin1String(swupdate::kServerKey), m_web.url("/slow?ms=1500&file="));
        lastCheck(2);
        {
            // Built without start() to keep the default time limit, which an answer after 1.5 s
            // misses.
            auto u = std::make_unique<swupdate>(nullptr, true);
            QVERIFY(u->requestPending());
            QVERIFY(answered(*u));
            QVERIFY(!u->isVisible());
            QCOMPARE(
                settings().value("Update check/lastversion").toString(), QStringLiteral("6.4.2"));
        }
        const int before = requests();
        auto u = start();
        // The late answer also stored today's day, so this start has no reason to ask and shows
        // the dialog from the stored values.
        QVERIFY(!u->requestPending());
        QVERIFY(u->isVisible());
        QCOMPARE(u->form()->historyText->toPlainText(), QStringLiteral("6.4.2- a new fix\n"));
        QCOMPARE(requests(), before);
    }

    void emptyDownloadHidesDownload()
    {
        serve(updateFile(QStringLiteral("6.4.2"), QString()));
        lastCheck(2);
        auto u = start();
        QVERIFY(answered(*u));
        QVERIFY(u->isVisible());
        // A child widget counts as visible only while its window is shown, so the check of the
        // dialog above is what gives this one meaning.
        QVERIFY(!u->form()->Download->isVisible());
        QVERIFY(u->form()->Skip->isVisible());
    }

    // The default instructions where the file has none, and the shorter text for empty ones.
    void instructions()
    {
        serve("version=\"6.4.2\"");
        lastCheck(2);
        {
            auto u = start();
            QVERIFY(answered(*u));
            QVERIFY(u->form()->label->text().contains(QStringLiteral(
                "\nAfter downloading, just install the new version over the old one.\n")));
        }
        // The key is present but empty, which differs from a missing key: the line of instructions
        // disappears instead of falling back to the default text.
        serve("version=\"6.4.2\" instructions=\"\"");
        lastCheck(2);
        auto u = start();
        QVERIFY(answered(*u));
        QCOMPARE(u->form()->label->text(),
            QStringLiteral("A newer version of TESK STUDIO is available: 6.4.2\nVersion history "
                           "since your version 6.4.1:"));
    }

    void download_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://dl.teskstudio.net/TeskStudio-6.4.2.dmg" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("program link") << "teskst://studio?ip=127.0.0.1" << false;
        QTest::newRow("plain http") << "http://dl.teskstudio.net/x.dmg" << false;
    }
    // Download hands only an https address to the desktop, then ends the program; anything
    // else is refused with a warning and the program goes on.
    void download()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        UrlCatcher catcher;
        // All four schemes are caught, including those that must be refused, so a wrongly accepted
        // address lands in the catcher and not on the real desktop.
        for (const char *scheme : { "https", "http", "file", "teskst" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        serve(updateFile(QStringLiteral("6.4.2"), address));
        lastCheck(2);
        auto u = start();
        QVERIFY(answered(*u));
        QVERIFY(u->isVisible());
        QSignalSpy quit(u.get(), &swupdate::quitmain);
        // Must be registered before the click. Qt Test also fails the test if the announced
        // message does not appear, so this proves that the refusal is logged.
        if (!opened)
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("^Update download refused")));
        u->form()->Download->click();
        // Done before the checks because a failing one returns at once, and the handlers must be
        // unset before the catcher is destroyed.
        for (const char *scheme : { "https", "http", "file", "teskst" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        if (opened) {
            QCOMPARE(catcher.opened, QList<QUrl> { QUrl(address) });
            QCOMPARE(quit.count(), 1);
            QVERIFY(u->notice() == nullptr);
        } else {
            QVERIFY(catcher.opened.isEmpty());
            QCOMPARE(quit.count(), 0);
            QVERIFY(u->notice() != nullptr);
            QCOMPARE(u->notice()->icon(), QMessageBox::Warning);
            QVERIFY(u->notice()->text().contains(address));
        }
    }

    // A server whose certificate is not trusted: each error is logged, none is ignored, and
    // nothing is stored or shown.
    void tlsErrorsAreNotIgnored()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const tk::test::TestCa ca = tk::test::makeTestCa(dir.path());
        QVERIFY2(ca.ok(), qPrintable(ca.error));
        tk::test::WebServer tls;
        QVERIFY(tls.start(m_root.path(), ca.certFile, ca.keyFile));
        settings().setValue(QLatin1String(swupdate::kServerKey), tls.url("/files/"));
        lastCheck(2);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^SSLError: ")));
        auto u = start();
        QVERIFY(answered(*u));
        QVERIFY(!u->isVisible());
        // init() emptied the group, so the key's absence shows that the failed check wrote
        // nothing.
        QVERIFY(!settings().contains("Update check/lastversion"));
        // An empty log means that no HTTP request got through after the failed handshake.
        QVERIFY(tls.authLog().isEmpty());
    }

    void userRequest_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QString>("answer"); // "dialog", or the start of the box's text
        // The same delay that keeps an automatic start silent in slowAnswerIsShownAtTheNextStart()
        // must not silence a check the user asked for.
        QTest::newRow("newer, slow") << "/slow?ms=1500&file=" << updateFile("6.4.2") << ""
                                     << "dialog";
        // The skipped version equals the offered one; a request by the user shows it all the same.
        QTest::newRow("newer but skipped") << "/files/" << updateFile("6.4.2") << "6.4.2"
                                           << "dialog";
        QTest::newRow("up to date") << "/files/" << updateFile("6.4.1") << ""
                                    << "TESK STUDIO 6.4.1 is the newest version.";
        QTest::newRow("no file") << "/nothere/" << QByteArray() << ""
                                 << "The check for a new version failed:\n";
    }
    // A check the user asks for always answers, however long the reply takes.
    void userRequest()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, file);
        QFETCH(QString, skipped);
        QFETCH(QString, answer);
        serve(file);
        settings().setValue(QLatin1String(swupdate::kServerKey), m_web.url(path));
        settings().setValue("Update check/lastversion", QStringLiteral("6.4.1"));
        settings().setValue("Update check/skipversion", skipped);
        // Together with the stored 6.4.1 this keeps the constructor from asking, so the request
        // seen later is the one made by CheckForUpdates().
        lastCheck(0);
        auto u = std::make_unique<swupdate>(nullptr, true);
        QVERIFY(!u->requestPending());
        if (answer.startsWith(QLatin1String("The check")))
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("^Update check failed")));
        u->CheckForUpdates();
        QVERIFY(u->requestPending());
        QVERIFY(answered(*u));
        if (answer == QLatin1String("dialog")) {
            QVERIFY(u->isVisible());
            QVERIFY(u->notice() == nullptr);
            return;
        }
        QVERIFY(!u->isVisible());
        QVERIFY(u->notice() != nullptr);
        QVERIFY(u->notice()->isVisible());
        // Compares the beginning only, since the failure text goes on with details after the line
        // break.
        QVERIFY2(u->notice()->text().startsWith(answer), qPrintable(u->notice()->text()));
    }

    // The request: a GET of the file under the base address, with the program's user agent.
    void requestLine()
    {
        // A bare socket server is used because the test needs the raw bytes of the request,
        // headers included.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QByteArray request;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [&request, s] {
                // The headers may arrive in several pieces, so they are collected until the blank
                // line that ends them; answering earlier could leave the request incomplete for
                // the checks below.
                request += s->readAll();
                if (!request.contains("\r\n\r\n"))
                    return;
                const QByteArray body = "version=\"6.4.1\"";
                s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                    + "\r\nConnection: close\r\n\r\n" + body);
                // Closes the connection after the bytes still waiting have been written, so the
                // reply is not cut short.
                s->disconnectFromHost();
            });
        });
        settings().setValue(QLatin1String(swupdate::kServerKey),
            QStringLiteral("http://127.0.0.1:%1/up/").arg(server.serverPort()));
        lastCheck(2);
        auto u = start();
        QVERIFY(answered(*u));
        QVERIFY2(request.startsWith("GET /up/" + kFile.toLatin1() + " HTTP/1.1\r\n"),
            request.constData());
        // The line breaks on both sides pin the whole header line, so extra text before or after
        // the agent string would fail.
        QVERIFY2(
            request.contains("\r\nUser-Agent: TeskStudio(_6.4.1_)MAC\r\n"), request.constData());
        QCOMPARE(settings().value("Update check/lastversion").toString(), QStringLiteral("6.4.1"));
    }

    // A second request gives up the first: one answer comes.
    void newRequestReplacesThePendingOne()
    {
        // The delay of 800 ms keeps the first request open while the second one is made.
        settings().setValue(QLatin1String(swupdate::kServerKey), m_web.url("/slow?ms=800&file="));
        serve(updateFile(QStringLiteral("6.4.1")));
        lastCheck(0);
        settings().setValue("Update check/lastversion", QStringLiteral("6.4.1"));
        auto u = start();
        QSignalSpy finished(u->network(), &QNetworkAccessManager::finished);
        u->CheckForUpdates();
        u->CheckForUpdates();
        QVERIFY(answered(*u));
        QVERIFY(u->notice() != nullptr);
        QVERIFY(u->notice()->text().startsWith(QStringLiteral("TESK STUDIO 6.4.1 is the newest")));
        // A reply that is given up also emits finished, hence two signals for one visible answer.
        // The macro keeps the event loop running in case the second signal comes later.
        QTRY_COMPARE(finished.count(), 2);
    }
};

// Takes the place of QTEST_MAIN. The moc output is included below it because the Q_OBJECT classes
// are defined in this source file and must be known by then.
int main(int argc, char *argv[])
{
    return tk::test::runInFreshHome<TstSwUpdate>(argc, argv);
}
#include "tst_swupdate.moc"
