// Malformed and unusual messages (the torture cases of RFC 4475, typed as fixtures in
// tests/data/sip/torture): the valid ones parse, the invalid ones are refused, every prefix of
// each is handled without harm, and an agent fed them keeps working.
#include <QDir>
#include <QtTest>

#include "engine/signalling/ua/useragent.h"
#include "tests/engine/signalling/ua/uatestutil.h"
#include "tests/support/testsupport.h"

using namespace tk::sipua;

namespace {

QString tortureDir()
{
    return qEnvironmentVariable("TK_TEST_DATA") + QStringLiteral("/sip/torture");
}

} // namespace

class SipUaTorture : public QObject
{
    Q_OBJECT

private slots:
    void outcome_data();
    void outcome();
    void everyPrefixIsSafe();
    void agentSurvivesAll();
};

void SipUaTorture::outcome_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("valid");
    const QStringList files
        = QDir(tortureDir()).entryList({ QStringLiteral("*.dat") }, QDir::Files);
    QVERIFY2(files.size() >= 20, qPrintable(tortureDir()));
    // The one valid case refused: libosip2 cannot hold a NUL byte (an escaped NUL inside a
    // quoted display name) in a header, so it drops that message, cleanly.
    const QStringList refusedThoughValid = { QStringLiteral("valid-intmeth.dat") };
    for (const QString &f : files)
        QTest::newRow(qPrintable(f))
            << f << (f.startsWith(QLatin1String("valid-")) && !refusedThoughValid.contains(f));
}

void SipUaTorture::outcome()
{
    QFETCH(QString, file);
    QFETCH(bool, valid);
    const QByteArray bytes = tk::test::readWholeFile(tortureDir() + QLatin1Char('/') + file);
    QVERIFY(!bytes.isEmpty());
    const MessagePtr m = parseMessage(bytes.constData(), size_t(bytes.size()));
    QCOMPARE(bool(m), valid);
    if (!m)
        return;
    // What the valid ones must yield.
    QVERIFY(m->call_id && m->call_id->number);
    QVERIFY(m->cseq && m->cseq->method);
    if (file == QLatin1String("valid-wsinv.dat")) {
        QCOMPARE(QByteArray(m->sip_method), QByteArray("INVITE"));
        QCOMPARE(QByteArray(m->cseq->number), QByteArray("0009"));
        QCOMPARE(osip_list_size(&m->vias), 3);
        QCOMPARE(tk::test::bodyText(m.get()).substr(0, 4), std::string("v=0\r"));
    } else if (file == QLatin1String("valid-dblreq.dat")) {
        // Only the REGISTER counts; what follows its declared length is not part of it.
        QCOMPARE(QByteArray(m->sip_method), QByteArray("REGISTER"));
        QVERIFY(tk::test::bodyText(m.get()).empty());
    } else if (file == QLatin1String("valid-noreason.dat")) {
        QCOMPARE(m->status_code, 100);
    } else if (file == QLatin1String("valid-transports.dat")) {
        QCOMPARE(osip_list_size(&m->vias), 5);
    }
}

void SipUaTorture::everyPrefixIsSafe()
{
    const QStringList files
        = QDir(tortureDir()).entryList({ QStringLiteral("*.dat") }, QDir::Files);
    for (const QString &f : files) {
        const QByteArray bytes = tk::test::readWholeFile(tortureDir() + QLatin1Char('/') + f);
        int accepted = 0;
        for (int n = 0; n <= bytes.size(); ++n) {
            const QByteArray cut = bytes.left(n);
            if (parseMessage(cut.constData(), size_t(cut.size())))
                ++accepted;
        }
        // A prefix that stops inside the header block is never taken for a message.
        const int headerEnd = bytes.indexOf("\r\n\r\n");
        QVERIFY(headerEnd > 0);
        QVERIFY2(accepted <= bytes.size() - headerEnd, qPrintable(f));
    }
}

void SipUaTorture::agentSurvivesAll()
{
    UserAgent ua;
    QCOMPARE(ua.init(), 0);
    ua.lock();
    QCOMPARE(ua.listen(Transport::Udp, "127.0.0.1", 0, FamilyV4, false), 0);
    ua.unlock();
    const QStringList files
        = QDir(tortureDir()).entryList({ QStringLiteral("invalid-*.dat") }, QDir::Files);
    for (const QString &f : files) {
        const QByteArray bytes = tk::test::readWholeFile(tortureDir() + QLatin1Char('/') + f);
        ua.injectDatagram(bytes.constData(), size_t(bytes.size()), "127.0.0.1", 9);
    }
    // Each refused message is counted, and none became an event.
    QCOMPARE(ua.droppedMessages(), int(files.size()));
    QVERIFY(!ua.pollEvent(100));
    // A good request afterwards still reaches the caller.
    const QByteArray options = "OPTIONS sip:me@127.0.0.1 SIP/2.0\r\n"
                               "Via: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bKok1\r\n"
                               "From: <sip:x@127.0.0.1>;tag=1\r\nTo: <sip:me@127.0.0.1>\r\n"
                               "Call-ID: after-torture\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n"
                               "Content-Length: 0\r\n\r\n";
    ua.injectDatagram(options.constData(), size_t(options.size()), "127.0.0.1", 9);
    EventPtr e = tk::test::waitForEvent(ua, EventType::RequestNew);
    QVERIFY(e);
    QCOMPARE(QByteArray(e->request->call_id->number), QByteArray("after-torture"));
}

QTEST_GUILESS_MAIN(SipUaTorture)
#include "test_sipua_torture.moc"
