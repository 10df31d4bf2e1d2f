// Presence bodies we write and read, message texts taken from received MESSAGEs, sender address
// matching and the presence table's bookkeeping, including hostile input.
#include <QXmlStreamReader>
#include <QtTest>
#include <cstring>
#include <string>

#include "engine/signalling/sipmessage.h"

using tk::sipua::Event;
using tk::sipua::EventType;
using tk::sipua::parseMessage;

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
                     "xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\" "
                     "xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\" "
                     "entity=\"sip:desk1@192.0.2.1\">\n";

QByteArray openBody(const char *personPart)
{
    QByteArray b = kHead;
    b += "<tuple id=\"sg89ae\">\n<status><basic>open</basic></status>\n"
         "<contact priority=\"0.8\">sip:desk1@192.0.2.1</contact>\n</tuple>\n";
    b += personPart;
    b += "</presence>";
    return b;
}

QByteArray activityBody(const char *element)
{
    return openBody(QByteArray("<dm:person id=\"sg89aep\">\n<rpid:activities>") + element
        + "</rpid:activities>\n</dm:person>\n");
}

QByteArray closedBody()
{
    return QByteArray(kHead)
        + "<tuple id=\"sg89ae\">\n<status><basic>closed</basic></status>\n"
          "<dm:person id=\"sg89aep\"><rpid:activities><rpid:permanent-absence/>"
          "</rpid:activities>\n</dm:person>\n</tuple>\n</presence>\n";
}

QByteArray mealBody()
{
    return QByteArray(kHead)
        + "<tuple id=\"7777\">\n<status><basic>open</basic></status>\n"
          "<contact priority=\"0.8\">sip:desk1@192.0.2.1</contact>\n</tuple>\n"
          "<dm:person id=\"78787878\">\n<rpid:activities><rpid:meal/></rpid:activities>\n"
          "<rpid:note>Out to lunch</rpid:note>\n</dm:person>\n</presence>";
}

QByteArray build(PresenceStatus status, const char *entity)
{
    char out[kPresenceBodyBytes];
    const size_t n = buildPresenceBody(out, sizeof out, status, entity);
    return QByteArray(out, int(n));
}

// Checks that the text is well-formed XML with namespaces; returns the error text or empty.
QString xmlError(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(true);
    while (!r.atEnd())
        r.readNext();
    return r.hasError() ? r.errorString() : QString();
}

// A received request from a SIP text (LF line ends become CRLF; the body keeps its bytes).
tk::sipua::MessagePtr request(const QByteArray &headers, const QByteArray &body = QByteArray())
{
    QByteArray text = headers;
    text.replace("\n", "\r\n");
    text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return parseMessage(text.constData(), size_t(text.size()));
}

QByteArray messageHeaders(const QByteArray &from, const QByteArray &contentType)
{
    return "MESSAGE sip:desk1@192.0.2.1 SIP/2.0\n"
           "Via: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bK776asdhds\n"
           "Max-Forwards: 70\n"
           "From: "
        + from
        + ";tag=49583\n"
          "To: <sip:desk1@192.0.2.1>\n"
          "Call-ID: a84b4c76e66710@192.0.2.9\n"
          "CSeq: 1 MESSAGE\n"
        + (contentType.isEmpty() ? QByteArray() : "Content-Type: " + contentType + "\n");
}

QByteArray subscribeHeaders(const QByteArray &from, const QByteArray &extra = QByteArray())
{
    return "SUBSCRIBE sip:desk1@192.0.2.1 SIP/2.0\n"
           "Via: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bK77ef4c\n"
           "Max-Forwards: 70\n"
           "From: "
        + from
        + ";tag=1234\n"
          "To: <sip:desk1@192.0.2.1>\n"
          "Call-ID: sub1@192.0.2.9\n"
          "CSeq: 1 SUBSCRIBE\n"
          "Event: presence\n"
        + extra;
}

QByteArray notifyHeaders(const QByteArray &contentType)
{
    return "NOTIFY sip:desk1@192.0.2.1 SIP/2.0\n"
           "Via: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bKnot1\n"
           "Max-Forwards: 70\n"
           "From: <sip:studio@192.0.2.9>;tag=77\n"
           "To: <sip:desk1@192.0.2.1>;tag=88\n"
           "Call-ID: out1@192.0.2.1\n"
           "CSeq: 2 NOTIFY\n"
           "Event: presence\n"
           "Subscription-State: active;expires=300\n"
        + (contentType.isEmpty() ? QByteArray() : "Content-Type: " + contentType + "\n");
}

Event makeEvent(tk::sipua::MessagePtr m, int nid = 0, int did = 0, int sid = 0)
{
    Event e;
    e.type = EventType::InSubscriptionNew;
    e.request = std::move(m);
    e.nid = nid;
    e.did = did;
    e.sid = sid;
    e.tid = 5;
    return e;
}

} // namespace

class TstSipMessage : public QObject
{
    Q_OBJECT

private slots:
    void recordLayout();
    void ownBodies_data();
    void ownBodies();
    void ownBodiesAreXml();
    void ownBodyCutToBuffer();
    void notifyBodies_data();
    void notifyBodies();
    void plainText_data();
    void plainText();
    void receivedMessage_data();
    void receivedMessage();
    void htmlForRichWidgets();
    void addressMatch_data();
    void addressMatch();
    void tableIncomingSubscriptions();
    void tableOutgoingSubscriptions();
};

void TstSipMessage::recordLayout()
{
    QCOMPARE(sizeof(SIPMessage), size_t(3073));
    QCOMPARE(offsetof(SIPMessage, name), size_t(1025));
    QCOMPARE(offsetof(SIPMessage, user), size_t(2049));
    QCOMPARE(sizeof(presence), size_t(48));
    QCOMPARE(offsetof(presence, remoteStatus), size_t(44));
}

void TstSipMessage::ownBodies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("0 closed") << 0 << closedBody();
    QTest::newRow("1 open") << 1 << openBody("");
    QTest::newRow("2 busy") << 2 << activityBody("<rpid:busy/>");
    QTest::newRow("3 in transit") << 3 << activityBody("<rpid:in-transit/>");
    QTest::newRow("4 away") << 4 << activityBody("<rpid:away/>");
    QTest::newRow("5 on the phone") << 5 << activityBody("<rpid:on-the-phone/>");
    QTest::newRow("6 meal") << 6 << mealBody();
    QTest::newRow("7 busy (second code)") << 7 << activityBody("<rpid:busy/>");
    QTest::newRow("8 away (second code)") << 8 << activityBody("<rpid:away/>");
    QTest::newRow("9 unused code") << 9 << closedBody();
    QTest::newRow("10 ringing in") << 10 << activityBody("<rpid:on-the-phone/>");
    QTest::newRow("11 other") << 11 << closedBody();
    QTest::newRow("negative") << -4 << closedBody();
}

void TstSipMessage::ownBodies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, expected);
    QCOMPARE(build(status, "sip:desk1@192.0.2.1"), expected);
}

void TstSipMessage::ownBodiesAreXml()
{
    // Also with an entity holding characters that are markup in XML.
    for (const char *entity : { "sip:desk1@192.0.2.1", "sip:a&b<c>\"d'@h" }) {
        for (int status = -1; status <= 12; ++status) {
            const QByteArray body = build(status, entity);
            QVERIFY2(xmlError(body).isEmpty(), qPrintable(xmlError(body) + ": " + body));
            QXmlStreamReader r(body);
            r.setNamespaceProcessing(true);
            while (r.readNextStartElement()) {
                QCOMPARE(r.name().toString(), QStringLiteral("presence"));
                QCOMPARE(r.attributes().value(QLatin1String("entity")).toString(),
                    QString::fromUtf8(entity));
                break;
            }
            // What we write we read back as the state we meant (the second codes as theirs).
            const int expected = status == 7   ? 2
                : status == 8                  ? 4
                : status == 10                 ? 5
                : (status >= 0 && status <= 6) ? status
                                               : 0;
            QCOMPARE(presenceFromNotifyBody(body.constData(), size_t(body.size())), expected);
        }
    }
}

void TstSipMessage::ownBodyCutToBuffer()
{
    const std::string longEntity = "sip:" + std::string(2000, 'x') + "@h";
    char out[kPresenceBodyBytes];
    std::memset(out, 'Z', sizeof out);
    const size_t n = buildPresenceBody(out, sizeof out, 2, longEntity.c_str());
    QCOMPARE(n, kPresenceBodyBytes - 1);
    QCOMPARE(out[kPresenceBodyBytes - 1], '\0');
    char small[8];
    QCOMPARE(buildPresenceBody(small, sizeof small, 1, "e"), size_t(7));
    QCOMPARE(QByteArray(small), QByteArray("<?xml v"));
    QCOMPARE(buildPresenceBody(nullptr, 0, 1, "e"), size_t(0));
}

void TstSipMessage::notifyBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("on the phone") << activityBody("<rpid:on-the-phone/>") << 5;
    QTest::newRow("basic closed only")
        << QByteArray("<presence><tuple><status><basic>closed</basic></status></tuple></presence>")
        << 0;
    QTest::newRow("basic open only") << openBody("") << 1;
    QTest::newRow("lunch") << activityBody("<rpid:lunch/>") << 6;
    QTest::newRow("meal") << mealBody() << 6;
    QTest::newRow("our closed body") << closedBody() << 0;
    QTest::newRow("other activity") << activityBody("<rpid:holiday/>") << 11;
    QTest::newRow("in transit") << activityBody("<rpid:in-transit/>") << 3;
    QTest::newRow("away upper case") << activityBody("<rpid:AWAY/>") << 4;
    QTest::newRow("element with a blank") << activityBody("<rpid:busy />") << 2;
    QTest::newRow("start and end tags") << activityBody("<rpid:busy></rpid:busy>") << 2;
    QTest::newRow("busy: the activity beats basic open") << activityBody("<rpid:busy/>") << 2;
    QTest::newRow("empty activities") << activityBody("") << 11;
    QTest::newRow("empty") << QByteArray() << 11;
    QTest::newRow("no markup") << QByteArray("busy") << 11;
    QTest::newRow("other prefix, basic read")
        << QByteArray("<rp:activities><rp:busy/></rp:activities><basic>open</basic>") << 1;
    QTest::newRow("entity not decoded") << activityBody("<rpid:&#98;usy/>") << 11;
    QTest::newRow("nested start tag") << QByteArray("<rpid:activities><rpid:<rpid:busy/>") << 11;
    QTest::newRow("cut after the name") << QByteArray("<rpid:activities><rpid:away") << 4;
    QTest::newRow("cut after the basic") << QByteArray("<basic>closed") << 0;
    QTest::newRow("empty element name") << QByteArray("<rpid:activities><rpid:/>") << 11;
    QTest::newRow("blanks around the basic state") << QByteArray("<basic> open\n</basic>") << 1;
    QTest::newRow("token far too long")
        << QByteArray("<rpid:activities><rpid:" + QByteArray(100000, 'b') + "/>") << 11;
    QTest::newRow("busy padded past the limit")
        << QByteArray("<basic>open" + QByteArray(40, ' ') + "x</basic>") << 11;
    QTest::newRow("NUL bytes before the element")
        << QByteArray("<x>\0\0\0</x><rpid:activities><rpid:away/>", 40) << 4;
    QTest::newRow("NUL inside the name") << QByteArray("<basic>op\0en</basic>", 20) << 11;
    QTest::newRow("huge body, basic at the end")
        << QByteArray(QByteArray(1 << 20, 'q') + "<basic>open</basic>") << 1;
    QTest::newRow("activities end tag only")
        << QByteArray("</rpid:activities><basic>closed</basic>") << 0;
}

void TstSipMessage::notifyBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    // An exact-size copy: a read past the end would be seen by the address sanitizer.
    std::unique_ptr<char[]> copy(new char[size_t(body.size()) + 1]);
    std::memcpy(copy.get(), body.constData(), size_t(body.size()));
    QCOMPARE(presenceFromNotifyBody(copy.get(), size_t(body.size())), status);
}

void TstSipMessage::plainText_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("plain") << QByteArray("On air in 5") << 1023 << true
                           << QByteArray("On air in 5");
    QTest::newRow("CR LF and lone CR")
        << QByteArray("a\r\nb\rc\n") << 1023 << true << QByteArray("a\nb\nc\n");
    QTest::newRow("NUL and controls dropped")
        << QByteArray("a\0b\x1b[31mc\x7f\td", 13) << 1023 << true << QByteArray("ab[31mc\td");
    QTest::newRow("umlauts kept") << QByteArray("Gr\xc3\xbc\xc3\x9f") << 1023 << true
                                  << QByteArray("Gr\xc3\xbc\xc3\x9f");
    QTest::newRow("invalid byte") << QByteArray("a\xff"
                                                "b")
                                  << 1023 << true
                                  << QByteArray("a\xef\xbf\xbd"
                                                "b");
    QTest::newRow("overlong slash")
        << QByteArray("\xc0\xaf") << 1023 << true << QByteArray("\xef\xbf\xbd\xef\xbf\xbd");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << 1023 << true
                               << QByteArray("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    QTest::newRow("cut sequence at the end")
        << QByteArray("ok\xe2\x82") << 1023 << true << QByteArray("ok\xef\xbf\xbd\xef\xbf\xbd");
    QTest::newRow("direction override dropped")
        << QByteArray("abc\xe2\x80\xaegpj.exe") << 1023 << true << QByteArray("abcgpj.exe");
    QTest::newRow("C1 control dropped") << QByteArray("a\xc2\x9b"
                                                      "b")
                                        << 1023 << true << QByteArray("ab");
    QTest::newRow("markup stays text")
        << QByteArray("<b>hi</b>") << 1023 << true << QByteArray("<b>hi</b>");
    QTest::newRow("1023 bytes") << QByteArray(1023, 'x') << 1023 << true << QByteArray(1023, 'x');
    QTest::newRow("1024 bytes: empty") << QByteArray(1024, 'x') << 1023 << false << QByteArray();
    QTest::newRow("grows past the field: empty")
        << QByteArray(400, '\xff') << 1023 << false << QByteArray();
    QTest::newRow("name of 255") << QByteArray(255, 'n') << 255 << true << QByteArray(255, 'n');
    QTest::newRow("name of 256: empty") << QByteArray(256, 'n') << 255 << false << QByteArray();
}

void TstSipMessage::plainText()
{
    QFETCH(QByteArray, in);
    QFETCH(int, maxBytes);
    QFETCH(bool, ok);
    QFETCH(QByteArray, out);
    char field[1025];
    std::memset(field, 'Z', sizeof field);
    QCOMPARE(
        sipPlainText(field, sizeof field, in.constData(), size_t(in.size()), size_t(maxBytes)), ok);
    QCOMPARE(QByteArray(field), out);
}

void TstSipMessage::receivedMessage_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("user");
    QTest::newRow("quoted display name")
        << QByteArray("\"Studio B\" <sip:studiob@192.0.2.9>") << QByteArray("text/plain")
        << QByteArray("Ready in 2") << true << QByteArray("Ready in 2")
        << QByteArray("\"Studio B\"") << QByteArray("studiob");
    QTest::newRow("two quotes only")
        << QByteArray("\"\" <sip:x@192.0.2.9>") << QByteArray("text/plain") << QByteArray("t")
        << true << QByteArray("t") << QByteArray() << QByteArray("x");
    QTest::newRow("no display name")
        << QByteArray("<sip:x@192.0.2.9>") << QByteArray("TEXT/Plain; charset=UTF-8")
        << QByteArray("t") << true << QByteArray("t") << QByteArray() << QByteArray("x");
    QTest::newRow("html not kept")
        << QByteArray("<sip:x@192.0.2.9>") << QByteArray("text/html") << QByteArray("<b>t</b>")
        << false << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("no content type")
        << QByteArray("<sip:x@192.0.2.9>") << QByteArray() << QByteArray("t") << false
        << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("text 1024 long: empty")
        << QByteArray("<sip:x@192.0.2.9>") << QByteArray("text/plain") << QByteArray(1024, 'a')
        << true << QByteArray() << QByteArray() << QByteArray("x");
    QTest::newRow("user 256 long: empty")
        << QByteArray("<sip:" + QByteArray(256, 'u') + "@192.0.2.9>") << QByteArray("text/plain")
        << QByteArray("t") << true << QByteArray("t") << QByteArray() << QByteArray();
    QTest::newRow("control characters in the name")
        << QByteArray("\"A\x1b[2JB\" <sip:x@192.0.2.9>") << QByteArray("text/plain")
        << QByteArray("t") << true << QByteArray("t") << QByteArray("\"A[2JB\"") << QByteArray("x");
    QTest::newRow("NUL bytes in the body")
        << QByteArray("<sip:x@192.0.2.9>") << QByteArray("text/plain") << QByteArray("a\0b\0c", 5)
        << true << QByteArray("abc") << QByteArray() << QByteArray("x");
    QTest::newRow("markup body is kept as plain text")
        << QByteArray("<sip:x@192.0.2.9>") << QByteArray("text/plain")
        << QByteArray("<img src=x onerror=alert(1)>") << true
        << QByteArray("<img src=x onerror=alert(1)>") << QByteArray() << QByteArray("x");
    QTest::newRow("empty body") << QByteArray("<sip:x@192.0.2.9>") << QByteArray("text/plain")
                                << QByteArray() << true << QByteArray() << QByteArray()
                                << QByteArray("x");
}

void TstSipMessage::receivedMessage()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, kept);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, user);
    auto m = request(messageHeaders(from, contentType), body);
    QVERIFY(m);
    SIPMessage record;
    std::memset(&record, 'Z', sizeof record);
    QCOMPARE(readTextMessage(&record, m.get()), kept);
    QCOMPARE(QByteArray(record.text), text);
    QCOMPARE(QByteArray(record.name), name);
    QCOMPARE(QByteArray(record.user), user);
    // The whole record is zero behind each text.
    for (const auto *field : { record.text, record.name, record.user }) {
        const size_t size = field == record.text ? sizeof record.text : sizeof record.name;
        for (size_t i = std::strlen(field); i < size; ++i)
            QCOMPARE(field[i], '\0');
    }
}

void TstSipMessage::htmlForRichWidgets()
{
    QCOMPARE(sipMessageHtml("<b>hi</b> & \"you\"\nnext"),
        QStringLiteral("&lt;b&gt;hi&lt;/b&gt; &amp; &quot;you&quot;<br>next"));
    QCOMPARE(sipMessageHtml(nullptr), QString());
    QVERIFY(!sipMessageHtml("<a href=\"http://x\">x</a>").contains(QLatin1Char('<')));
}

void TstSipMessage::addressMatch_data()
{
    QTest::addColumn<QByteArray>("watched");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<bool>("match");
    QTest::newRow("same") << QByteArray("studio@192.0.2.9") << QByteArray("studio")
                          << QByteArray("192.0.2.9") << QByteArray() << true;
    QTest::newRow("host without case") << QByteArray("studio@Example.ORG") << QByteArray("studio")
                                       << QByteArray("example.org") << QByteArray("5070") << true;
    QTest::newRow("user with case") << QByteArray("Studio@example.org") << QByteArray("studio")
                                    << QByteArray("example.org") << QByteArray() << false;
    QTest::newRow("other host") << QByteArray("studio@192.0.2.9") << QByteArray("studio")
                                << QByteArray("192.0.2.99") << QByteArray() << false;
    QTest::newRow("host prefix") << QByteArray("studio@192.0.2.9") << QByteArray("studio")
                                 << QByteArray("192.0.2.9.evil") << QByteArray() << false;
    QTest::newRow("port given, same") << QByteArray("studio@127.0.0.1:5070") << QByteArray("studio")
                                      << QByteArray("127.0.0.1") << QByteArray("5070") << true;
    QTest::newRow("port given, other")
        << QByteArray("studio@127.0.0.1:5070") << QByteArray("studio") << QByteArray("127.0.0.1")
        << QByteArray("5071") << false;
    QTest::newRow("sender without port")
        << QByteArray("studio@127.0.0.1:5070") << QByteArray("studio") << QByteArray("127.0.0.1")
        << QByteArray() << true;
    QTest::newRow("IPv6 in brackets") << QByteArray("studio@[::1]:5070") << QByteArray("studio")
                                      << QByteArray("::1") << QByteArray("5070") << true;
    QTest::newRow("IPv6 host bracketed by the parser")
        << QByteArray("studio@[::1]") << QByteArray("studio") << QByteArray("[::1]") << QByteArray()
        << true;
    QTest::newRow("no user on either side") << QByteArray("192.0.2.9") << QByteArray()
                                            << QByteArray("192.0.2.9") << QByteArray() << true;
    QTest::newRow("sender without user") << QByteArray("studio@192.0.2.9") << QByteArray()
                                         << QByteArray("192.0.2.9") << QByteArray() << false;
    QTest::newRow("empty watched")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray() << false;
    QTest::newRow("bad port") << QByteArray("studio@h:50x0") << QByteArray("studio")
                              << QByteArray("h") << QByteArray("5060") << false;
    QTest::newRow("bad port, sender without port")
        << QByteArray("studio@h:50x0") << QByteArray("studio") << QByteArray("h") << QByteArray()
        << false;
}

void TstSipMessage::addressMatch()
{
    QFETCH(QByteArray, watched);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, port);
    QFETCH(bool, match);
    QCOMPARE(sipAddressMatches(watched.constData(), user.isEmpty() ? nullptr : user.constData(),
                 host.constData(), port.isEmpty() ? nullptr : port.constData()),
        match);
}

void TstSipMessage::tableIncomingSubscriptions()
{
    char a[] = "studio@192.0.2.9";
    char b[] = "desk2@192.0.2.10:5070";
    char *names[] = { a, b, nullptr };
    subscriptions table;
    table.init(2, names, 1, nullptr);
    QCOMPARE(table.count, 3);
    QCOMPARE(table.entries[0].address, a);
    QCOMPARE(table.entries[1].address, b);
    QVERIFY(table.entries[2].address == nullptr);

    int index = 99;
    // A stranger gets no entry, not even the free one kept for incoming subscriptions.
    Event stranger = makeEvent(request(subscribeHeaders("<sip:mallory@203.0.113.5>")), 7, 70);
    QCOMPARE(table.addInSubscriptionRequest(&stranger, &index), -1);
    QCOMPARE(index, -1);
    for (int i = 0; i < table.count; ++i)
        QCOMPARE(table.entries[i].inActive, 0);
    // A watched user on another host is a stranger as well.
    Event spoofHost = makeEvent(request(subscribeHeaders("<sip:studio@203.0.113.5>")), 8, 80);
    QCOMPARE(table.addInSubscriptionRequest(&spoofHost, &index), -1);

    Event first
        = makeEvent(request(subscribeHeaders("\"Studio\" <sip:studio@192.0.2.9>")), 11, 110);
    QCOMPARE(table.addInSubscriptionRequest(&first, &index), -2);
    QCOMPARE(index, 0);
    QCOMPARE(table.entries[0].inActive, 1);
    QCOMPARE(table.entries[0].notifyPending, -1);
    QCOMPARE(table.entries[0].inNotifyId, 11);
    QCOMPARE(table.entries[0].inDialogId, 110);
    QCOMPARE(table.entries[0].inTransaction, 5);

    // The same subscription again: notify only.
    table.entries[0].notifyPending = 0;
    Event refresh = makeEvent(request(subscribeHeaders("<sip:studio@192.0.2.9>")), 11, 110);
    QCOMPARE(table.addInSubscriptionRequest(&refresh, &index), -3);
    QCOMPARE(table.entries[0].notifyPending, -1);

    // A new subscription of the same watcher replaces the old dialog, which is returned.
    Event again = makeEvent(request(subscribeHeaders("<sip:studio@192.0.2.9>")), 12, 120);
    QCOMPARE(table.addInSubscriptionRequest(&again, &index), 110);
    QCOMPARE(table.entries[0].inDialogId, 120);
    QCOMPARE(table.entries[0].inNotifyId, 12);

    // The port of a watched address counts.
    Event wrongPort = makeEvent(request(subscribeHeaders("<sip:desk2@192.0.2.10:5071>")), 13, 130);
    QCOMPARE(table.addInSubscriptionRequest(&wrongPort, &index), -1);
    Event rightPort = makeEvent(request(subscribeHeaders("<sip:desk2@192.0.2.10:5070>")), 14, 140);
    QCOMPARE(table.addInSubscriptionRequest(&rightPort, &index), -2);
    QCOMPARE(index, 1);

    // Unsubscribe: only the entry of that notify id, which then shows closed.
    table.entries[0].outState = 2;
    table.entries[0].remoteStatus = 5;
    QCOMPARE(table.removeAllSubscriptionRequest(99), -1);
    QCOMPARE(table.removeAllSubscriptionRequest(11), -1); // the old id is gone
    QCOMPARE(table.removeAllSubscriptionRequest(12), 0);
    QCOMPARE(table.entries[0].inActive, 0);
    QCOMPARE(table.entries[0].outState, 0);
    QCOMPARE(table.entries[0].remoteStatus, 0);
    QCOMPARE(table.entries[1].inActive, 1);

    // No table: every SUBSCRIBE is refused.
    subscriptions empty;
    empty.init(0, names, 4, nullptr);
    QCOMPARE(empty.count, 0);
    QCOMPARE(empty.addInSubscriptionRequest(&first, &index), -1);
}

void TstSipMessage::tableOutgoingSubscriptions()
{
    char a[] = "studio@192.0.2.9";
    char b[] = "desk2@192.0.2.10";
    char *names[] = { a, b, nullptr };
    subscriptions table;
    table.init(2, names, 0, nullptr);
    table.entries[0].outSubscriptionId = 21;
    table.entries[0].outState = 1;
    table.entries[1].outSubscriptionId = 22;
    table.entries[1].outState = 1;

    Event answered;
    answered.sid = 22;
    answered.did = 220;
    table.setOutSubscriptionState(&answered);
    QCOMPARE(table.entries[1].outState, 2);
    QCOMPARE(table.entries[1].outDialogId, 220);
    QCOMPARE(table.entries[0].outState, 1);
    Event unknownAnswer;
    unknownAnswer.sid = 0;
    table.setOutSubscriptionState(&unknownAnswer);
    QCOMPARE(table.entries[0].outState, 1);

    struct Row
    {
        QByteArray contentType;
        QByteArray body;
        int sid;
        int result;
        int status;
    };
    const Row rows[] = {
        { "application/pidf+xml", activityBody("<rpid:on-the-phone/>"), 22, 1, 5 },
        { "application/pidf+xml", "<basic>closed</basic>", 22, 1, 0 },
        { "Application/PIDF+XML", activityBody("<rpid:lunch/>"), 22, 1, 6 },
        { "application/pidf+xml", activityBody("<rpid:gaming/>"), 22, 1, 11 },
        // Nothing changes for another type, no body or an unknown subscription.
        { "application/xml", activityBody("<rpid:busy/>"), 22, -1, 11 },
        { "application/pidf+xml", QByteArray(), 22, -1, 11 },
        { QByteArray(), activityBody("<rpid:busy/>"), 22, -1, 11 },
        { "application/pidf+xml", activityBody("<rpid:busy/>"), 99, -1, 11 },
    };
    for (const Row &row : rows) {
        Event e = makeEvent(request(notifyHeaders(row.contentType), row.body), 0, 220, row.sid);
        QVERIFY(e.request);
        QCOMPARE(table.setOutSubscriptionNotification(&e, 0), row.result);
        QCOMPARE(table.entries[1].remoteStatus, row.status);
        QCOMPARE(table.entries[0].remoteStatus, 0);
    }

    QCOMPARE(table.removeOutSubscriptionRequest(0), -1);
    QCOMPARE(table.removeOutSubscriptionRequest(99), -1);
    QCOMPARE(table.removeOutSubscriptionRequest(21), 0);
    QCOMPARE(table.entries[0].outState, 0);
    QCOMPARE(table.entries[1].outState, 2);
}

QTEST_APPLESS_MAIN(TstSipMessage)
#include "tst_sipmessage.moc"
