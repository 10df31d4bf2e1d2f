// The application object's open requests: which signal each request raises.
#include <QFileOpenEvent>
#include <QSignalSpy>
#include <QtTest>

#include "app/main/apposx.h"

// Sends QFileOpenEvent objects straight to the running application object and counts which of
// three signals come back. A table pairs each address with the expected count per signal, and one
// body runs every row; a second test covers the case of the scheme. Both reach the object through
// QCoreApplication::instance(), so main has to build an AppOSX before qExec starts.
class TstAppOsx : public QObject
{
    Q_OBJECT

private slots:
    void openRequests_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("station");
        QTest::addColumn<int>("phonebook");
        QTest::addColumn<int>("file");
        QTest::newRow("station link") << "teskst:studio@host" << 1 << 0 << 0;
        QTest::newRow("station link in capitals") << "TESKST:studio@host" << 1 << 0 << 0;
        QTest::newRow("short scheme") << "tesk:studio@host" << 1 << 0 << 0;
        QTest::newRow("room link") << "didurevi://room/5" << 1 << 0 << 0;
        QTest::newRow("phonebook by https") << "https://h/p.CSV" << 0 << 1 << 0;
        // Here csv stands inside the path and not as a suffix, and the address still counts as a
        // phonebook.
        QTest::newRow("phonebook by http") << "http://h/csv/list" << 0 << 1 << 0;
        QTest::newRow("web page") << "https://h/p.html" << 0 << 0 << 0;
        QTest::newRow("local file") << "file:///tmp/x" << 0 << 0 << 1;
        QTest::newRow("mail") << "mailto:a@b" << 0 << 0 << 0;
    }
    void openRequests()
    {
        QFETCH(QString, url);
        QFETCH(int, station);
        QFETCH(int, phonebook);
        QFETCH(int, file);
        auto *app = static_cast<AppOSX *>(QCoreApplication::instance());
        QSignalSpy stations(app, &AppOSX::newURL);
        QSignalSpy books(app, &AppOSX::newPhonebookURL);
        QSignalSpy files(app, &AppOSX::openDropFile);
        QFileOpenEvent event { QUrl(url) };
        QVERIFY(QCoreApplication::sendEvent(app, &event));
        QCOMPARE(stations.count(), station);
        QCOMPARE(books.count(), phonebook);
        QCOMPARE(files.count(), file);
        // A station address arrives normalised by QUrl: "TESKST:studio@host" is expected as
        // "teskst:studio@host". The counts checked above keep first() from running on an empty
        // spy.
        if (station)
            QCOMPARE(stations.first().first().toString(), QUrl(url).toString());
        if (phonebook)
            QCOMPARE(books.first().first().toString(), url);
        if (file)
            QCOMPARE(files.first().first().toUrl(), QUrl(url));
        // The address is remembered in every row, also for "mailto:a@b", which raises none of the
        // signals.
        QCOMPARE(app->lastOpenUrl(), QUrl(url));
    }

    // Qt hands the scheme over in lower case, so "FILE:" arrives as a local file.
    void schemeArrivesInLowerCase()
    {
        auto *app = static_cast<AppOSX *>(QCoreApplication::instance());
        QSignalSpy files(app, &AppOSX::openDropFile);
        QFileOpenEvent event { QUrl(QStringLiteral("FILE:///tmp/x")) };
        QVERIFY(QCoreApplication::sendEvent(app, &event));
        QCOMPARE(files.count(), 1);
        QCOMPARE(files.first().first().toUrl().toLocalFile(), QStringLiteral("/tmp/x"));
    }
};

int main(int argc, char *argv[])
{
    AppOSX app(argc, argv);
    TstAppOsx test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_apposx.moc"
