// The program arguments: the options pass (Ember+ port, setup file) and the link pass.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/main/commandline.h"

using tk::main::LinkKind;

// Feeds argument lists to optionsPass and linkPass and compares what each picks out; the number
// parser emberPortOf is also tested by itself. Tables hold the cases, and each has one body that
// runs them. Before any of them, initTestCase fills a temporary folder that plays the home folder,
// because optionsPass passes over setup files that do not exist. The rows build their paths from
// that same folder.
class TstCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Creates an empty file below m_home, together with its parent folders, and returns its
    // absolute path. If the file cannot be opened the result is empty, which initTestCase checks
    // for.
    QString touch(const QString &relative)
    {
        const QString path = m_home.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        return QFileInfo(path).absoluteFilePath();
    }

    // Puts a program path in front, since the first element of argv is the program and not an
    // argument, and encodes the texts in the local 8-bit form.
    static QList<QByteArray> args(const QStringList &texts)
    {
        QList<QByteArray> list { QByteArrayLiteral("/usr/bin/TeskStudio") };
        for (const QString &t : texts)
            list.append(t.toLocal8Bit());
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(!touch(QStringLiteral("a/x.tkup")).isEmpty());
        QVERIFY(!touch(QStringLiteral("a b/studio 2.tkup")).isEmpty());
        QVERIFY(!touch(QStringLiteral("second.tkup")).isEmpty());
        QVERIFY(!touch(QStringLiteral("X.TKUP")).isEmpty());
        QVERIFY(!touch(QStringLiteral("csvfolder/inst.tkup")).isEmpty());
        QVERIFY(!touch(QStringLiteral("book.csv")).isEmpty());
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("d.tkup")));
    }

    void emberPort_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("port");
        QTest::newRow("plain") << QByteArrayLiteral("-emberport=9000") << 9000;
        QTest::newRow("zero") << QByteArrayLiteral("-emberport=0") << 0;
        // Blanks before the number are skipped, a sign is accepted, and reading stops at the first
        // character that is no digit: "  +9001x" gives 9001.
        QTest::newRow("blanks and sign") << QByteArrayLiteral("-emberport=  +9001x") << 9001;
        QTest::newRow("negative") << QByteArrayLiteral("-emberport=-5") << -5;
        QTest::newRow("no digits") << QByteArrayLiteral("-emberport=abc") << 0;
        QTest::newRow("nothing after") << QByteArrayLiteral("-emberport=") << 0;
        // The equals sign is missing, so the argument is one character shorter than the prefix.
        // Cutting off the prefix length without a check would reach past the end.
        QTest::newRow("shorter than the prefix") << QByteArrayLiteral("-emberport") << 0;
        // The number is larger than 2147483647, the highest value of a 32-bit int, and has to give
        // 0 and not a wrapped value.
        QTest::newRow("too large") << QByteArrayLiteral("-emberport=99999999999") << 0;
    }
    void emberPort()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, port);
        QCOMPARE(tk::main::emberPortOf(raw), port);
    }

    void optionsPass_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("setup");
        const QString home = m_home.path();
        QTest::newRow("nothing") << QStringList() << 0 << QString();
        QTest::newRow("port") << QStringList { "-emberport=9000" } << 9000 << QString();
        // Since 0 also stands for "no port given", this row cannot be told from the one without
        // arguments.
        QTest::newRow("port 0 is none") << QStringList { "-emberport=0" } << 0 << QString();
        QTest::newRow("absolute setup file")
            << QStringList { home + "/a/x.tkup" } << 0 << home + "/a/x.tkup";
        QTest::newRow("port then setup file")
            << QStringList { "-emberport=9100", home + "/a/x.tkup" } << 9100 << home + "/a/x.tkup";
        QTest::newRow("home folder") << QStringList { "~/a/x.tkup" } << 0 << home + "/a/x.tkup";
        // The slash is exempt from encoding, so "/a b/studio 2.tkup" is passed as
        // "/a%20b/studio%202.tkup" and has to be decoded before the file is looked up.
        QTest::newRow("percent-encoded as the manager passes it") << QStringList {
            QString::fromLatin1(QUrl::toPercentEncoding(home + "/a b/studio 2.tkup", "/"))
        } << 0 << home + "/a b/studio 2.tkup";
        // The pass ends at the first setup file that exists, so the port behind it is never read.
        // In the row "port then setup file" the port comes first and counts.
        QTest::newRow("two setup files: the first, a later port ignored")
            << QStringList { home + "/second.tkup", home + "/a/x.tkup", "-emberport=9200" } << 0
            << home + "/second.tkup";
        // X.TKUP does exist in the home folder, so the case of the suffix decides here and not a
        // missing file.
        QTest::newRow("suffix in capitals is not taken")
            << QStringList { home + "/X.TKUP" } << 0 << QString();
        QTest::newRow("missing file skipped") << QStringList { home + "/missing.tkup",
            home + "/a/x.tkup" } << 0 << home + "/a/x.tkup";
        // It is enough that the path exists; that d.tkup is a folder makes no difference to this
        // pass.
        QTest::newRow("a folder with the suffix")
            << QStringList { home + "/d.tkup" } << 0 << home + "/d.tkup";
        QTest::newRow("Ember option in capitals is a plain argument")
            << QStringList { "-EMBERPORT=9000" } << 0 << QString();
    }
    void optionsPass()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, port);
        QFETCH(QString, setup);
        const auto pass = tk::main::optionsPass(args(arguments), m_home.path());
        QCOMPARE(pass.emberPort, port);
        QCOMPARE(pass.setupFile, setup);
    }

    // A "~" inside the path is replaced too: the home folder appears twice in the result.
    void everyTildeIsReplaced()
    {
        const QString home = m_home.path();
        const QString relative = QStringLiteral("~/a/x.tkup");
        QCOMPARE(tk::main::optionsPass(args({ relative }), home).setupFile, home + "/a/x.tkup");
        // With a home folder of /tmp/h, "~/t~/y.tkup" turns into /tmp/h/t/tmp/h/y.tkup. That
        // folder and file have to exist, or the argument would be skipped as missing.
        QVERIFY(QDir(home).mkpath(QStringLiteral("t") + home));
        QVERIFY(QFile::copy(home + "/a/x.tkup", home + "/t" + home + "/y.tkup"));
        QCOMPARE(tk::main::optionsPass(args({ QStringLiteral("~/t~/y.tkup") }), home).setupFile,
            home + "/t" + home + "/y.tkup");
    }

    void linkPass_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("stations");
        QTest::addColumn<QStringList>("books");
        const QString home = m_home.path();
        QTest::newRow("station link") << QStringList { "teskst:studio@host" }
                                      << QStringList { "teskst:studio@host" } << QStringList();
        // The scheme may stand anywhere in the argument, and the whole argument is handed on,
        // including the word "open" in front.
        QTest::newRow("room link anywhere")
            << QStringList { "open didurevi://room/5" } << QStringList { "open didurevi://room/5" }
            << QStringList();
        // Arguments are compared as they were typed. No QUrl lowers the scheme first, as happens
        // with an open request.
        QTest::newRow("station link in capitals is ignored")
            << QStringList { "TESKST:studio@host" } << QStringList() << QStringList();
        QTest::newRow("web phonebook")
            << QStringList { "https://h/books/list.csv" } << QStringList()
            << QStringList { "https://h/books/list.csv" };
        QTest::newRow("CSV in capitals is ignored")
            << QStringList { "https://h/LIST.CSV" } << QStringList() << QStringList();
        QTest::newRow("local phonebook") << QStringList { home + "/book.csv" } << QStringList()
                                         << QStringList { home + "/book.csv" };
        QTest::newRow("a setup file in a csv folder is not a phonebook")
            << QStringList { home + "/csvfolder/inst.tkup" } << QStringList() << QStringList();
        QTest::newRow("order kept, nothing stops the pass")
            << QStringList { "x", "https://a/1.csv", "teskst:a", "https://a/2.csv" }
            << QStringList { "teskst:a" } << QStringList { "https://a/1.csv", "https://a/2.csv" };
    }
    void linkPass()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, stations);
        QFETCH(QStringList, books);
        QStringList gotStations, gotBooks;
        // The pass returns pairs of kind and text in the order of the arguments. Sorting them into
        // two lists keeps the order within each kind; the order between stations and phonebooks is
        // not compared.
        for (const auto &link : tk::main::linkPass(args(arguments)))
            (link.first == LinkKind::Station ? gotStations : gotBooks).append(link.second);
        QCOMPARE(gotStations, stations);
        QCOMPARE(gotBooks, books);
    }
};

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
