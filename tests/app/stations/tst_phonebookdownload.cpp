// Phonebook downloads against python3's http.server on loopback (HTTP and HTTPS with a test
// CA) and from files: book names, the failure boxes and states, replacing a book, the wait
// for a slow reply, requests during the wait, credentials, remote configuration and the
// default locations.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include "app/stations/bookname.h"
#include "downloadfixture.h"
#include "storefixture.h"
#include "tests/foundation/transfer/transferpeers.h"

using tk::test::csvOf;
using tk::test::DownloadFixture;
using tk::test::station;

class TstPhonebookDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QTemporaryDir m_caDir;
    tk::test::TestCa m_ca;
    tk::test::WebServer m_http;
    tk::test::WebServer m_https;

    void serve(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_root.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        TK_REQUIRE_PROGRAM(python, "python3", "python3");
        TK_REQUIRE_PROGRAM(openssl, "openssl", "openssl");
        serve(QStringLiteral("a.csv"), csvOf({ station("Alpha"), station("Beta") }));
        serve(QStringLiteral("a2.csv"), csvOf({ station("Gamma") }));
        serve(QStringLiteral("book.csv"), csvOf({ station("Listed") }));
        serve(QStringLiteral("URI.csv"), csvOf({ station("Intruder") }));
        serve(QStringLiteral("local.csv"), csvOf({ station("Intruder") }));
        serve(QStringLiteral("empty.csv"), QByteArrayLiteral("no,columns,known\n1,2,3\n"));
        m_ca = tk::test::makeTestCa(m_caDir.path());
        QVERIFY2(m_ca.ok(), qPrintable(m_ca.error));
        QVERIFY(m_http.start(m_root.path()));
        QVERIFY(m_https.start(m_root.path(), m_ca.certFile, m_ca.keyFile));
    }

    void webBookIsStoredEncipheredAndRegistered()
    {
        DownloadFixture f;
        QSignalSpy ok(f.store.get(), &phonebookIO::PhonebookFromInternetOk);
        const QString url = m_http.url(QStringLiteral("/files/a.csv"));
        QCOMPARE(f.store->AddPhonebookFrom(url), false);
        QCOMPARE(f.store->downloadState, 0);
        QCOMPARE(ok.count(), 1);
        const int b = f.bookNamed(QStringLiteral("a.csv"));
        QVERIFY(b >= 3);
        QCOMPARE(f.namesOf(b), (QStringList { "Alpha", "Beta" }));
        QCOMPARE(f.store->books[b]->url, url);
        QCOMPARE(f.registered(QStringLiteral("a.csv")), url);
        QVERIFY(
            tk::test::readWholeFile(f.bookPath(QStringLiteral("a.csv"))).startsWith("encrypted,"));
        QVERIFY(f.boxes.empty());
    }

    void contentDispositionNamesTheBook()
    {
        DownloadFixture f;
        QCOMPARE(f.store->AddPhonebookFrom(m_http.url(QStringLiteral("/list?file=book.csv&end"))),
            false);
        const int b = f.bookNamed(QStringLiteral("list.csv"));
        QVERIFY(b >= 3);
        QCOMPARE(f.namesOf(b), QStringList { "Listed" });
    }

    void failures_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("textPart");
        const auto cd = [this](const char *header) {
            return m_http.url(QStringLiteral("/list?file=book.csv&cd="))
                + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(header)))
                + QStringLiteral("&end"); // so the location itself gives no name
        };
        QTest::newRow("404") << m_http.url(QStringLiteral("/files/none.csv")) << "Download error"
                             << "404";
        QTest::newRow("no usable name")
            << m_http.url(QStringLiteral("/nodisposition")) << "Download error"
            << "Incorrect Phonebook type";
        QTest::newRow("header name in capitals")
            << cd("attachment; filename=LIST.CSV") << "Download error"
            << "Incorrect Phonebook type";
        QTest::newRow("header name leaves the folder")
            << cd("attachment; filename=\"../evil.csv\"") << "Filename error"
            << "Can not overwrite";
        QTest::newRow("header name with backslash")
            << cd("attachment; filename=a\\b.csv") << "Filename error"
            << "Can not overwrite";
        QTest::newRow("local.csv")
            << m_http.url(QStringLiteral("/files/local.csv")) << "Filename error"
            << "Can not overwrite local phonebook.";
        QTest::newRow("URI.csv") << m_http.url(QStringLiteral("/files/URI.csv")) << "Filename error"
                                 << "Can not overwrite local phonebook.";
        QTest::newRow("history in other case")
            << cd("attachment; filename=history.csv") << "Filename error"
            << "Can not overwrite";
        QTest::newRow("no station")
            << m_http.url(QStringLiteral("/files/empty.csv")) << "Download error"
            << "no valid station";
        QTest::newRow("redirect loop") << m_http.url(QStringLiteral("/loop")) << "Download error"
                                       << "redirects";
        QTest::newRow("untrusted certificate")
            << m_https.url(QStringLiteral("/files/a.csv")) << "Download error"
            << "Check SSL libs";
        QTest::newRow("capital HTTP is a path")
            << QStringLiteral("HTTP://127.0.0.1/a.csv") << "Open error"
            << "Can not load phonebook\n";
        QTest::newRow("missing file")
            << m_root.filePath(QStringLiteral("nothere.csv")) << "Open error"
            << "Can not load phonebook\n";
        QTest::newRow("sftp without host") << QStringLiteral("sftp:///x.csv") << "Open error"
                                           << "Can not load phonebook\nInvalid Url";
    }

    void failures()
    {
        QFETCH(QString, location);
        QFETCH(QString, title);
        QFETCH(QString, textPart);
        DownloadFixture f;
        const int before = f.store->bookCount;
        QSignalSpy ok(f.store.get(), &phonebookIO::PhonebookFromInternetOk);
        QCOMPARE(f.store->AddPhonebookFrom(location), true);
        QCOMPARE(f.store->downloadState, -1);
        QCOMPARE(ok.count(), 0);
        QCOMPARE(f.store->bookCount, before);
        QCOMPARE(int(f.boxes.size()), 1);
        QCOMPARE(f.boxes[0].title, title);
        QVERIFY2(f.boxes[0].text.contains(textPart), qPrintable(f.boxes[0].text));
        QCOMPARE(f.namesOf(1), QStringList()); // the web-links book stays empty
        QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("evil.csv"))));
    }

    // After a redirect the book is named after, and registered with, where it was found.
    void redirectedBookTakesItsTarget()
    {
        DownloadFixture f;
        const QString target = m_http.url(QStringLiteral("/files/a2.csv"));
        QCOMPARE(
            f.store->AddPhonebookFrom(m_http.url(QStringLiteral("/redirect?to=/files/a2.csv&end"))),
            false);
        const int b = f.bookNamed(QStringLiteral("a2.csv"));
        QVERIFY(b >= 3);
        QCOMPARE(f.store->books[b]->url, target);
        QCOMPARE(f.registered(QStringLiteral("a2.csv")), target);
    }

    void hostInErrorTextsIsCalledPhonebookUrl()
    {
        DownloadFixture f;
        QVERIFY(f.store->AddPhonebookFrom(QStringLiteral("http://no-such-host.invalid/a.csv")));
        QCOMPARE(int(f.boxes.size()), 1);
        QVERIFY2(!f.boxes[0].text.contains(QLatin1String("host"), Qt::CaseInsensitive),
            qPrintable(f.boxes[0].text));
        QVERIFY2(
            f.boxes[0].text.contains(QLatin1String("Phonebook URL")), qPrintable(f.boxes[0].text));
    }

    // A broken download leaves the good book of that name alone; a good one replaces it.
    void replacingNeedsStations()
    {
        DownloadFixture f;
        const QString url = m_http.url(QStringLiteral("/files/a.csv"));
        QCOMPARE(f.store->AddPhonebookFrom(url), false);
        serve(QStringLiteral("a.csv"), QByteArrayLiteral("garbage\n"));
        QCOMPARE(f.store->AddPhonebookFrom(url), true);
        int b = f.bookNamed(QStringLiteral("a.csv"));
        QVERIFY(b >= 3);
        QCOMPARE(f.namesOf(b), (QStringList { "Alpha", "Beta" }));
        QVERIFY(QFileInfo::exists(f.bookPath(QStringLiteral("a.csv"))));
        serve(QStringLiteral("a.csv"),
            csvOf({ station("Delta", {}, 9, 32, "Studio A"), station("Eps") }));
        QCOMPARE(f.store->AddPhonebookFrom(url), false);
        QStringList titles;
        for (int i = 3; i < f.store->bookCount; ++i)
            if (f.store->books[i]->fileName == QLatin1String("a.csv"))
                titles << f.store->books[i]->title;
        QCOMPARE(titles, (QStringList { "Studio A", "a" }));
        serve(QStringLiteral("a.csv"), csvOf({ station("Alpha"), station("Beta") }));
    }

    // The wait gives up after its time; the call returns true, the book arrives later and the
    // locations after it are fetched then. A GUI timer keeps ticking meanwhile.
    void slowReplyArrivesAfterTheWait()
    {
        DownloadFixture f(QString(), 1000);
        const QString lan = m_root.filePath(QStringLiteral("a2.csv"));
        const QString slow = m_http.url(QStringLiteral("/slow?ms=3000&file=book.csv"));
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(100);
        QElapsedTimer t;
        t.start();
        QCOMPARE(f.store->AddPhonebookFrom(slow + QStringLiteral(";;") + lan), true);
        QVERIFY(t.elapsed() >= 900);
        QVERIFY(t.elapsed() < 2900);
        QVERIFY(ticks >= 5);
        QCOMPARE(f.store->downloadState, 1);
        QCOMPARE(f.bookNamed(QStringLiteral("a2.csv")), -1);
        QVERIFY(QTest::qWaitFor([&] { return f.bookNamed(QStringLiteral("a2.csv")) >= 0; }, 10000));
        const int b = f.bookNamed(QStringLiteral("slow?ms=3000&file=book.csv"));
        QVERIFY(b >= 3);
        QCOMPARE(f.store->books[b]->url, slow);
        QCOMPARE(f.store->downloadState, 0);
        // A LAN book is stored plain.
        QVERIFY(!tk::test::readWholeFile(f.bookPath(QStringLiteral("a2.csv")))
                     .startsWith("encrypted,"));
    }

    // A second request during the wait keeps its own location: each book is stored under its
    // own name and source.
    void requestDuringTheWaitKeepsItsOwnLocation()
    {
        DownloadFixture f(QString(), 1000);
        const QString slow = m_http.url(QStringLiteral("/slow?ms=2000&file=book.csv"));
        const QString quick = m_http.url(QStringLiteral("/files/a2.csv"));
        bool inner = true;
        QTimer::singleShot(200, [&] { inner = f.store->AddPhonebookFrom(quick); });
        QVERIFY(f.store->AddPhonebookFrom(slow));
        QCOMPARE(inner, false);
        QVERIFY(QTest::qWaitFor(
            [&] { return f.bookNamed(QStringLiteral("slow?ms=2000&file=book.csv")) >= 0; }, 10000));
        const int a = f.bookNamed(QStringLiteral("a2.csv"));
        const int s = f.bookNamed(QStringLiteral("slow?ms=2000&file=book.csv"));
        QCOMPARE(f.store->books[a]->url, quick);
        QCOMPARE(f.store->books[s]->url, slow);
        QCOMPARE(f.namesOf(s), QStringList { "Listed" });
        QCOMPARE(f.registered(QStringLiteral("a2.csv")), quick);
    }

    void credentialsFromTheSettings()
    {
        DownloadFixture f(m_ca.caFile);
        const QString secured = m_https.url(QStringLiteral("/auth?file=a2.csv.csv"));
        QStringList asked;
        connect(f.store.get(), &phonebookIO::GetPhonebookCredentials,
            [&](QString &url, QString *user, QString *pw) {
                asked << url;
                if (url == secured || url.startsWith(m_http.url(QStringLiteral("/auth")))) {
                    *user = QStringLiteral("user");
                    *pw = QStringLiteral("secret");
                }
            });
        serve(QStringLiteral("a2.csv.csv"), csvOf({ station("Gamma") }));
        QCOMPARE(f.store->AddPhonebookFrom(secured), false);
        QCOMPARE(asked, QStringList { secured });
        QVERIFY(f.bookNamed(QStringLiteral("auth?file=a2.csv.csv")) >= 0);
        // Over plain http they are not sent: the server refuses.
        QCOMPARE(
            f.store->AddPhonebookFrom(m_http.url(QStringLiteral("/auth?file=a2.csv.csv"))), true);
        QVERIFY(f.boxes.back().text.startsWith(QLatin1String("401")));
        // A location that names its own user is not given the settings' credentials.
        asked.clear();
        QUrl own(secured);
        own.setUserName(QStringLiteral("someone"));
        f.store->AddPhonebookFrom(own.toString());
        QVERIFY(asked.isEmpty());
    }

    void remoteConfigurationNamesNoFiles()
    {
        DownloadFixture f;
        const QString lan = m_root.filePath(QStringLiteral("a2.csv"));
        QJsonObject config;
        config.insert(QStringLiteral("pb_url"), lan);
        config.insert(QStringLiteral("pb_fixed_url"), m_http.url(QStringLiteral("/files/a.csv")));
        f.store->updateWithJSON(config);
        QCOMPARE(f.bookNamed(QStringLiteral("a2.csv")), -1);
        QVERIFY(f.bookNamed(QStringLiteral("a.csv")) >= 3);
        // The user may name the same file.
        QCOMPARE(f.store->AddPhonebookFrom(lan), false);
        QVERIFY(f.bookNamed(QStringLiteral("a2.csv")) >= 3);
        // A value that is no text fetches nothing.
        QJsonObject odd;
        odd.insert(QStringLiteral("pb_url"), 5);
        f.store->updateWithJSON(odd);
        QCOMPARE(f.store->downloadState, -1);
    }

    void defaultLocations()
    {
        DownloadFixture f;
        const QString plain = m_http.url(QStringLiteral("/files/a.csv"));
        const QString fixed = m_http.url(QStringLiteral("/files/a2.csv"));
        f.settings.setValue(QStringLiteral("Options/pbAutoLoad"), true);
        f.settings.setValue(QStringLiteral("Options/pbURL"), plain);
        f.settings.setValue(QStringLiteral("Options/pbFixedURL"), f.cipher.encrypt(fixed));
        f.settings.setValue(QStringLiteral("Options/pbFixedAutoLoad"), false);
        f.store->reloadDefaultUrl();
        QVERIFY(f.bookNamed(QStringLiteral("a.csv")) >= 3);
        QVERIFY(f.bookNamed(QStringLiteral("a2.csv")) >= 3);
        const QString stored = f.settings.value(QStringLiteral("Options/pbURL")).toString();
        QVERIFY(!stored.contains(QLatin1String("://")));
        QCOMPARE(f.cipher.decrypt(stored).text, plain);
        // The fixed book is loaded already: with auto-load off it is not fetched again.
        QSignalSpy ok(f.store.get(), &phonebookIO::PhonebookFromInternetOk);
        f.store->reloadDefaultUrl();
        QCOMPARE(ok.count(), 1); // only the default location
        f.settings.setValue(QStringLiteral("Options/pbFixedAutoLoad"), true);
        f.store->reloadDefaultUrl();
        QCOMPARE(ok.count(), 3);
    }

    void waitForResponseEndsWithTheState()
    {
        DownloadFixture f;
        f.store->downloadState = 0;
        QCOMPARE(f.store->waitForResponse(5000), false);
        f.store->downloadState = 1;
        QTimer::singleShot(100, [&] { f.store->downloadState = -1; });
        QCOMPARE(f.store->waitForResponse(5000), false);
        f.store->downloadState = 1;
        QElapsedTimer t;
        t.start();
        QCOMPARE(f.store->waitForResponse(200), true);
        QVERIFY(t.elapsed() >= 200);
    }

    // The two-argument form stores under the location being fetched.
    void writeFromUrlUsesTheDownloadLocation()
    {
        DownloadFixture f;
        f.store->downloadUrl = QStringLiteral("https://books.example/x/s.csv");
        QVERIFY(f.store->writephonebookfromurl(csvOf({ station("S") }), QStringLiteral("s.csv")));
        const int b = f.bookNamed(QStringLiteral("s.csv"));
        QVERIFY(b >= 3);
        QCOMPARE(f.store->books[b]->url, QStringLiteral("https://books.example/x/s.csv"));
        QCOMPARE(
            f.registered(QStringLiteral("s.csv")), QStringLiteral("https://books.example/x/s.csv"));
    }

    void bookNames_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("path") << "http://h/x/a.csv" << QByteArray() << "a.csv" << true;
        QTest::newRow("query") << "http://h/get.php?file=a.csv" << QByteArray()
                               << "get.php?file=a.csv" << true;
        QTest::newRow("txt") << "http://h/a.txt" << QByteArray("filename=b.csv") << "a.txt" << true;
        QTest::newRow("header") << "http://h/list" << QByteArray("attachment; filename=\"l.csv\"")
                                << "l.csv" << true;
        QTest::newRow("later wins")
            << "http://h/list" << QByteArray("filename=a.csv; filename=b.txt") << "b.txt" << true;
        QTest::newRow("capitals") << "http://h/list" << QByteArray("filename=A.CSV") << "" << false;
        QTest::newRow("none") << "http://h/list" << QByteArray() << "" << false;
        QTest::newRow("dotdot") << "http://h/list" << QByteArray("filename=../../x.csv")
                                << "../../x.csv" << false;
        QTest::newRow("history") << "http://h/History.csv" << QByteArray() << "History.csv"
                                 << false;
        QTest::newRow("local any case")
            << "http://h/LOCAL.csv" << QByteArray() << "LOCAL.csv" << false;
        QTest::newRow("control") << "http://h/list" << QByteArray("filename=a\tb.csv") << "a b.csv"
                                 << true;
        QTest::newRow("newline kept") << "http://h/a\nb.csv" << QByteArray() << "a\nb.csv" << false;
    }

    void bookNames()
    {
        QFETCH(QString, location);
        QFETCH(QByteArray, disposition);
        QFETCH(QString, name);
        QFETCH(bool, safe);
        const QString got = tk::stations::webBookName(location, disposition);
        QCOMPARE(got, name);
        QCOMPARE(tk::stations::isSafeBookName(got), safe);
    }
};

QTEST_GUILESS_MAIN(TstPhonebookDownload)
#include "tst_phonebookdownload.moc"
