// The stand-alone units of the user agent: digest answers, the credential rule, stream
// framing with its bounds, and the checks on received messages.
#include <QtTest>

#include "engine/signalling/ua/digest.h"
#include "engine/signalling/ua/framing.h"
#include "engine/signalling/ua/useragent.h"

using namespace tk::sipua;

class SipUaParts : public QObject
{
    Q_OBJECT

private slots:
    void digestKnownAnswers_data();
    void digestKnownAnswers();
    void authorizationHeaderQuotes();
    void credentialsOnlyForTheirHostAndRealm_data();
    void credentialsOnlyForTheirHostAndRealm();
    void framerSplitsMessages();
    void framerBounds_data();
    void framerBounds();
    void contentLengthForms_data();
    void contentLengthForms();
    void receivedMessageChecks_data();
    void receivedMessageChecks();
};

void SipUaParts::digestKnownAnswers_data()
{
    QTest::addColumn<bool>("qop");
    QTest::addColumn<QString>("expected");
    // The worked example of RFC 2617 section 3.5, and the same without qop.
    QTest::newRow("qop auth") << true << QStringLiteral("6629fae49393a05397450978507c4ef1");
    QTest::newRow("no qop") << false << QStringLiteral("670fd8c2df070c60b045671b8b24ff02");
}

void SipUaParts::digestKnownAnswers()
{
    QFETCH(bool, qop);
    QFETCH(QString, expected);
    const std::string r = digestResponse("Mufasa", "testrealm@host.com", "Circle Of Life", "GET",
        "/dir/index.html", "dcd98b7102dd2f0e8b11d0f600bfb0c093", qop, "00000001", "0a4f113b");
    QCOMPARE(QString::fromStdString(r), expected);
}

void SipUaParts::authorizationHeaderQuotes()
{
    DigestCredential c { "us\"er", "pw", "", "h" };
    DigestChallenge ch;
    ch.realm = "r";
    ch.nonce = "n";
    ch.opaque = "o";
    ch.qopAuth = true;
    const std::string a = digestAuthorization(c, ch, "REGISTER", "sip:h", 1, "cn");
    QVERIFY(a.rfind("Digest username=\"us\\\"er\"", 0) == 0);
    QVERIFY(a.find("nc=00000001") != std::string::npos);
    QVERIFY(a.find("qop=auth") != std::string::npos);
    QVERIFY(a.find("opaque=\"o\"") != std::string::npos);
    QVERIFY(a.find("pw") == std::string::npos);
    QCOMPARE(QString::fromStdString(unquote("\"a\\\"b\"")), QStringLiteral("a\"b"));
}

void SipUaParts::credentialsOnlyForTheirHostAndRealm_data()
{
    QTest::addColumn<QString>("credHost");
    QTest::addColumn<QString>("credRealm");
    QTest::addColumn<QString>("realm");
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<QString>("nextHop");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same host, any realm") << "reg.example"
                                          << ""
                                          << "x"
                                          << ""
                                          << "REG.example" << true;
    QTest::newRow("same host and realm") << "reg.example"
                                         << "r1"
                                         << "r1"
                                         << "MD5"
                                         << "reg.example" << true;
    QTest::newRow("other realm") << "reg.example"
                                 << "r1"
                                 << "r2"
                                 << ""
                                 << "reg.example" << false;
    QTest::newRow("challenge from a called party") << "reg.example"
                                                   << ""
                                                   << "r1"
                                                   << ""
                                                   << "10.0.0.9" << false;
    QTest::newRow("no host configured") << ""
                                        << ""
                                        << "r1"
                                        << ""
                                        << "reg.example" << false;
    QTest::newRow("unsupported algorithm") << "reg.example"
                                           << ""
                                           << "r1"
                                           << "SHA-256"
                                           << "reg.example" << false;
    QTest::newRow("v6 brackets") << "[::1]"
                                 << ""
                                 << "r"
                                 << ""
                                 << "::1" << true;
}

void SipUaParts::credentialsOnlyForTheirHostAndRealm()
{
    QFETCH(QString, credHost);
    QFETCH(QString, credRealm);
    QFETCH(QString, realm);
    QFETCH(QString, algorithm);
    QFETCH(QString, nextHop);
    QFETCH(bool, matches);
    DigestCredential c { "u", "p", credRealm.toStdString(), credHost.toStdString() };
    DigestChallenge ch;
    ch.realm = realm.toStdString();
    ch.algorithm = algorithm.toStdString();
    QCOMPARE(credentialMatches(c, ch, nextHop.toStdString()), matches);
}

void SipUaParts::framerSplitsMessages()
{
    const std::string one = "OPTIONS sip:a SIP/2.0\r\nContent-Length: 3\r\n\r\nabc";
    const std::string two = "SIP/2.0 200 OK\r\nl: 0\r\n\r\n";
    const std::string stream = "\r\n\r\n" + one + "\r\n" + two;
    StreamFramer f;
    // Byte by byte, so every split point is crossed.
    std::vector<std::string> out;
    int keepAlives = 0;
    for (char ch : stream) {
        QVERIFY(f.append(&ch, 1));
        std::string m;
        for (;;) {
            const StreamFramer::Result r = f.next(m);
            if (r == StreamFramer::Result::Message)
                out.push_back(m);
            else if (r == StreamFramer::Result::KeepAlive)
                ++keepAlives;
            else {
                QVERIFY(r == StreamFramer::Result::NeedMore);
                break;
            }
        }
    }
    QCOMPARE(keepAlives, 1);
    QCOMPARE(out.size(), size_t(2));
    QCOMPARE(out[0], one);
    QCOMPARE(out[1], two);
    QCOMPARE(f.buffered(), size_t(0));
}

void SipUaParts::framerBounds_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("no length on a stream") << QByteArray("INVITE sip:a SIP/2.0\r\nVia: x\r\n\r\n");
    QTest::newRow("length not a number")
        << QByteArray("INVITE sip:a SIP/2.0\r\nContent-Length: -1\r\n\r\n");
    QTest::newRow("two lengths") << QByteArray(
        "INVITE sip:a SIP/2.0\r\nContent-Length: 1\r\nl: 2\r\n\r\nab");
    QTest::newRow("body too large")
        << QByteArray("INVITE sip:a SIP/2.0\r\nContent-Length: 99999999999\r\n\r\n");
    QTest::newRow("headers too long")
        << (QByteArray("INVITE sip:a SIP/2.0\r\nX: ") + QByteArray(40000, 'a'));
}

void SipUaParts::framerBounds()
{
    QFETCH(QByteArray, input);
    StreamFramer f;
    QVERIFY(f.append(input.constData(), size_t(input.size())));
    std::string m;
    QVERIFY(f.next(m) == StreamFramer::Result::Error);
}

void SipUaParts::contentLengthForms_data()
{
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("length");
    QTest::newRow("full") << QByteArray("A\r\nContent-Length: 12\r\n") << 12;
    QTest::newRow("compact") << QByteArray("A\r\nl:7\r\n") << 7;
    QTest::newRow("case and space") << QByteArray("A\r\ncontent-LENGTH \t:  5 \r\n") << 5;
    QTest::newRow("absent") << QByteArray("A\r\nContent-Type: x\r\n") << -1;
    QTest::newRow("trailing junk") << QByteArray("A\r\nContent-Length: 5x\r\n") << -2;
    QTest::newRow("negative") << QByteArray("A\r\nContent-Length: -3\r\n") << -2;
    QTest::newRow("two that disagree") << QByteArray("A\r\nl: 1\r\nContent-Length: 2\r\n") << -2;
    QTest::newRow("not in the start line") << QByteArray("Content-Length: 5\r\n") << -1;
}

void SipUaParts::contentLengthForms()
{
    QFETCH(QByteArray, headers);
    QFETCH(int, length);
    QCOMPARE(contentLength(headers.toStdString()), long(length));
}

void SipUaParts::receivedMessageChecks_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("accepted");
    const QByteArray head = "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK1\r\n"
                            "From: <sip:a@127.0.0.1>;tag=1\r\nTo: <sip:b@127.0.0.1>\r\n"
                            "Call-ID: c1\r\n";
    QTest::newRow("good OPTIONS") << ("OPTIONS sip:b@127.0.0.1 SIP/2.0\r\n" + head
        + "CSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n")
                                  << true;
    QTest::newRow("CSeq method differs") << ("OPTIONS sip:b@127.0.0.1 SIP/2.0\r\n" + head
        + "CSeq: 1 INVITE\r\nContent-Length: 0\r\n\r\n")
                                         << false;
    QTest::newRow("no Call-ID") << QByteArray(
        "OPTIONS sip:b@127.0.0.1 SIP/2.0\r\n"
        "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK1\r\nFrom: <sip:a@h>;tag=1\r\n"
        "To: <sip:b@h>\r\nCSeq: 1 OPTIONS\r\n\r\n")
                                << false;
    QTest::newRow("body shorter than its length") << ("MESSAGE sip:b@127.0.0.1 SIP/2.0\r\n" + head
        + "CSeq: 1 MESSAGE\r\nContent-Length: 50\r\n\r\nshort")
                                                  << false;
    QTest::newRow("unknown version")
        << ("OPTIONS sip:b@127.0.0.1 SIP/7.0\r\n" + head + "CSeq: 1 OPTIONS\r\n\r\n") << false;
    QTest::newRow("status out of range")
        << ("SIP/2.0 999 Odd\r\n" + head + "CSeq: 1 OPTIONS\r\n\r\n") << false;
    QTest::newRow("no header end") << QByteArray("OPTIONS sip:b SIP/2.0\r\nVia: x") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void SipUaParts::receivedMessageChecks()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, accepted);
    const MessagePtr m = parseMessage(message.constData(), size_t(message.size()));
    QCOMPARE(bool(m), accepted);
}

QTEST_GUILESS_MAIN(SipUaParts)
#include "test_sipua_parts.moc"
