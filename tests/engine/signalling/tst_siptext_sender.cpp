// Which senders the agent takes text messages from: a watched address, the peer of the current
// or last call, or the station it calls; anyone else is a stranger.
#include <QtTest>
#include <cstring>

#include "tests/engine/signalling/siptextpeer.h"

using tk::test::TextAgent;

namespace {

tk::sipua::MessagePtr messageFrom(const QByteArray &from)
{
    QByteArray text = "MESSAGE sip:desk@192.0.2.1 SIP/2.0\r\n"
                      "Via: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bK1\r\n"
                      "Max-Forwards: 70\r\n"
                      "From: "
        + from
        + ";tag=1\r\n"
          "To: <sip:desk@192.0.2.1>\r\n"
          "Call-ID: m1@192.0.2.9\r\n"
          "CSeq: 1 MESSAGE\r\n"
          "Content-Type: text/plain\r\n"
          "Content-Length: 2\r\n\r\nhi";
    return tk::sipua::parseMessage(text.constData(), size_t(text.size()));
}

} // namespace

class TstSipTextSender : public QObject
{
    Q_OBJECT

private slots:
    void knownSender_data();
    void knownSender();
    void strangerLeavesRecordEmpty();
};

void TstSipTextSender::knownSender_data()
{
    QTest::addColumn<QByteArray>("watched");
    QTest::addColumn<QByteArray>("peerUser");
    QTest::addColumn<QByteArray>("requestUri");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<bool>("known");
    const QByteArray none;
    QTest::newRow("watched") << QByteArray("studio@192.0.2.9") << none << none
                             << QByteArray("<sip:studio@192.0.2.9>") << true;
    QTest::newRow("watched, other host") << QByteArray("studio@192.0.2.9") << none << none
                                         << QByteArray("<sip:studio@192.0.2.66>") << false;
    QTest::newRow("caller of an incoming call (user only)")
        << none << QByteArray("reporter") << none << QByteArray("\"R\" <sip:reporter@198.51.100.7>")
        << true;
    QTest::newRow("other user than the caller")
        << none << QByteArray("reporter") << none << QByteArray("<sip:mallory@198.51.100.7>")
        << false;
    QTest::newRow("called party (user@host)") << none << QByteArray("studio@192.0.2.10") << none
                                              << QByteArray("<sip:studio@192.0.2.10>") << true;
    QTest::newRow("called party's user on another host")
        << none << QByteArray("studio@192.0.2.10") << none << QByteArray("<sip:studio@192.0.2.11>")
        << false;
    QTest::newRow("configured station") << none << none << QByteArray("sip:studio@192.0.2.10:5070")
                                        << QByteArray("<sip:studio@192.0.2.10>") << true;
    QTest::newRow("direct station: any user of its host")
        << none << none << QByteArray("sip:anonymous@192.0.2.10")
        << QByteArray("<sip:codec@192.0.2.10:5062>") << true;
    QTest::newRow("direct station: other host")
        << none << none << QByteArray("sip:anonymous@192.0.2.10")
        << QByteArray("<sip:codec@192.0.2.12>") << false;
    QTest::newRow("nobody known") << none << none << none << QByteArray("<sip:anyone@192.0.2.9>")
                                  << false;
}

void TstSipTextSender::knownSender()
{
    QFETCH(QByteArray, watched);
    QFETCH(QByteArray, peerUser);
    QFETCH(QByteArray, requestUri);
    QFETCH(QByteArray, from);
    QFETCH(bool, known);
    TextAgent a("studio@192.0.2.10");
    if (!watched.isEmpty())
        a.watch({ watched }, 1);
    std::strcpy(a.n->peerUser, peerUser.constData());
    std::strcpy(a.n->requestUri, requestUri.constData());
    auto m = messageFrom(from);
    QVERIFY(m);
    QCOMPARE(a.n->isKnownSender(m.get()), known);
}

void TstSipTextSender::strangerLeavesRecordEmpty()
{
    TextAgent a("studio@192.0.2.10");
    a.watch({ "studio@192.0.2.9" }, 0);
    tk::sipua::Event e;
    e.type = tk::sipua::EventType::RequestNew;
    e.request = messageFrom("<sip:studio@192.0.2.9>");
    a.n->ReceiveTextMessage(e);
    QCOMPARE(QByteArray(a.n->GetSIPMesssage()->text), QByteArray("hi"));
    e.request = messageFrom("\"Studio\" <sip:intruder@192.0.2.9>");
    a.n->ReceiveTextMessage(e);
    QCOMPARE(QByteArray(a.n->GetSIPMesssage()->text), QByteArray());
    QCOMPARE(QByteArray(a.n->GetSIPMesssage()->name), QByteArray());
    QCOMPARE(QByteArray(a.n->GetSIPMesssage()->user), QByteArray());
}

QTEST_APPLESS_MAIN(TstSipTextSender)
#include "tst_siptext_sender.moc"
