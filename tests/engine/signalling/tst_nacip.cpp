// The SIP agent without peers: the addresses it builds from the engine record (domain, ports,
// accounts, request URI, registrar, route), its option table, the user-agent text, the literal
// test for IPv4 addresses, and what it answers before any call.
#include <QUdpSocket>
#include <QtTest>
#include <cstring>
#include <memory>

#include "engine/codecs/codectables.h"
#include "engine/codecs/initlive.h"
#include "engine/signalling/nacip.h"
#include "tests/engine/signalling/g711record.h"

// Reaches the stack set-up the agent otherwise runs from Register and Connect.
struct NacipTestAccess
{
    static int init(NACIP &n) { return n.Init(); }
};

namespace {

// An engine record with a loopback address and a media port, which the tests complete. Its text
// fields are bare pointers, so the strings a test assigns must outlive their use.
struct Record
{
    Record()
    {
        // The reset zeroes the whole record, so it has to come before the fields set here; the
        // pointers not set afterwards are null.
        resetToG711SipRecord(rec);
        rec.localAddress = "127.0.0.1";
        rec.sourcePaths[0].port = 5004;
    }
    initlive rec;
};

// Turns an empty table cell into the null pointer that an unset record field holds. The result
// points into b, so b must not be a temporary.
const char *orNull(const QByteArray &b)
{
    return b.isEmpty() ? nullptr : b.constData();
}

} // namespace

class TestNacip : public QObject
{
    Q_OBJECT

private slots:
    void ipv4Literal_data();
    void ipv4Literal();
    void addresses_data();
    void addresses();
    void extraAccount();
    void bracketedIpv6Domain();
    void userAgentText();
    void transportOption();
    void stunServerUse();
    void neutralBeforeSetUp();
    void noDestination();
};

void TestNacip::ipv4Literal_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("literal");
    QTest::newRow("address") << QByteArray("10.0.0.7") << true;
    // This row and the next two pin how loose the test is: leading groups may be empty and values
    // above 255 pass, but the number of groups must be four and the last one may not be empty.
    QTest::newRow("empty first groups") << QByteArray("...7") << true;
    QTest::newRow("over 255") << QByteArray("300.1.2.3") << true;
    QTest::newRow("three groups") << QByteArray("10.0.0") << false;
    QTest::newRow("empty last group") << QByteArray("10.0.0.") << false;
    QTest::newRow("with port") << QByteArray("10.0.0.7:5060") << false;
    QTest::newRow("v6") << QByteArray("::1") << false;
    QTest::newRow("host") << QByteArray("sip.example") << false;
    QTest::newRow("five groups") << QByteArray("1.2.3.4.5") << false;
}

void TestNacip::ipv4Literal()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, literal);
    QCOMPARE(isipv4addr(text.constData()), literal);
}

void TestNacip::addresses_data()
{
    QTest::addColumn<QByteArray>("destination");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("identity");
    QTest::addColumn<QByteArray>("uri");
    QTest::addColumn<QByteArray>("domain");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("registrar");
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QByteArray>("authUser");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("portGiven");

    // The host in the destination becomes domain, server, registrar and route, while the user name
    // serves only for authentication. Without a port 5060 is used, portGiven is false and the URIs
    // carry no port.
    QTest::newRow("account, user@host")
        << QByteArray("studio@192.0.2.10") << QByteArray("desk1") << QByteArray()
        << QByteArray("sip:studio@192.0.2.10") << QByteArray("192.0.2.10")
        << QByteArray("192.0.2.10") << QByteArray("sip:192.0.2.10")
        << QByteArray("<sip:192.0.2.10;lr>") << QByteArray("desk1") << 5060 << false;
    // A destination without a user part is called as "anonymous". The given port 5070 shows up in
    // registrar and route but not in the request URI.
    QTest::newRow("direct call with port")
        << QByteArray("192.0.2.10:5070") << QByteArray() << QByteArray()
        << QByteArray("sip:anonymous@192.0.2.10") << QByteArray("192.0.2.10")
        << QByteArray("192.0.2.10") << QByteArray("sip:192.0.2.10:5070")
        << QByteArray("<sip:192.0.2.10:5070;lr>") << QByteArray() << 5070 << true;
    QTest::newRow("default account")
        << QByteArray("studio2") << QByteArray("desk1") << QByteArray("desk1@192.0.2.20")
        << QByteArray("sip:studio2@192.0.2.20") << QByteArray("192.0.2.20")
        << QByteArray("192.0.2.20") << QByteArray("sip:192.0.2.20")
        << QByteArray("<sip:192.0.2.20;lr>") << QByteArray("desk1") << 5060 << false;
    QTest::newRow("own server, default domain")
        << QByteArray("studio2") << QByteArray("alice@192.0.2.30") << QByteArray("desk1@192.0.2.20")
        << QByteArray("sip:studio2@192.0.2.20") << QByteArray("192.0.2.20")
        << QByteArray("192.0.2.30") << QByteArray("sip:192.0.2.30")
        << QByteArray("<sip:192.0.2.20;lr>") << QByteArray("desk1") << 5060 << false;
    // Without sipIdentity the host and port in the user name serve for everything, and the part
    // before the @ becomes the authentication user.
    QTest::newRow("user with server and port")
        << QByteArray("bob") << QByteArray("alice@192.0.2.40:5080") << QByteArray()
        << QByteArray("sip:bob@192.0.2.40") << QByteArray("192.0.2.40") << QByteArray("192.0.2.40")
        << QByteArray("sip:192.0.2.40:5080") << QByteArray("<sip:192.0.2.40:5080;lr>")
        << QByteArray("alice") << 5080 << true;
}

void TestNacip::addresses()
{
    QFETCH(QByteArray, destination);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, identity);
    Record r;
    r.rec.destination = destination.constData();
    r.rec.userName = orNull(user);
    r.rec.sipIdentity = orNull(identity);
    r.rec.password = "pw";
    NACIP n(&r.rec);
    // The addresses are compared after the stack set-up has succeeded; ConnectOff at the end goes
    // with that set-up.
    QCOMPARE(NacipTestAccess::init(n), 0);
    // QTEST compares with the named column of the current row, so these names must match those in
    // addresses_data.
    QTEST(QByteArray(n.requestURI()), "uri");
    QTEST(QByteArray(n.sipDomain()), "domain");
    QTEST(QByteArray(n.account(0).server), "server");
    QTEST(QByteArray(n.account(0).registrar), "registrar");
    QTEST(QByteArray(n.account(0).route), "route");
    QTEST(QByteArray(n.account(0).authUser), "authUser");
    QTEST(n.port(), "port");
    QTEST(n.portGiven(), "portGiven");
    QCOMPARE(n.family(), 2);
    QCOMPARE(n.ipv6Switch(), 0);
    n.ConnectOff();
}

void TestNacip::extraAccount()
{
    Record r;
    r.rec.destination = "studio@192.0.2.10";
    r.rec.userName = "desk1";
    // The fields are separated by commas: the second is the proxy, the fourth the account, with or
    // without a host, and the fifth the password. The test checks nothing about the first and
    // third.
    const char *const accounts[]
        = { "x,proxy.example:5061,y,desk3@192.0.2.30,pw3", "x,192.0.2.50,y,desk4,pw4", "short" };
    r.rec.accounts = accounts;
    r.rec.accountCount = 3;
    NACIP n(&r.rec);
    // Three texts plus the record's own account at index 0; the malformed "short" counts as well,
    // so the extra accounts have the indexes 1 to 3.
    QCOMPARE(n.accountCount(), 4);
    QCOMPARE(NacipTestAccess::init(n), 0);
    const SipAccount &a = n.account(1);
    QCOMPARE(QByteArray(a.user), QByteArray("desk3"));
    QCOMPARE(QByteArray(a.server), QByteArray("192.0.2.30"));
    QCOMPARE(QByteArray(a.registrar), QByteArray("sip:192.0.2.30"));
    QCOMPARE(QByteArray(a.route), QByteArray("<sip:proxy.example:5061;lr>"));
    QCOMPARE(QByteArray(a.authUser), QByteArray("desk3"));
    QCOMPARE(QByteArray(a.password), QByteArray("pw3"));
    QCOMPARE(QByteArray(a.from), QByteArray("<sip:desk3@192.0.2.30>"));
    // Without a server of its own, the proxy is the registrar.
    const SipAccount &b = n.account(2);
    QCOMPARE(QByteArray(b.server), QByteArray("192.0.2.50"));
    QCOMPARE(QByteArray(b.registrar), QByteArray("sip:192.0.2.50"));
    QCOMPARE(QByteArray(b.route), QByteArray("<sip:192.0.2.50;lr>"));
    // A text without its fields gives an account without user or server, never a crash.
    QCOMPARE(QByteArray(n.account(3).user), QByteArray());
    QCOMPARE(QByteArray(n.account(3).route), QByteArray());
    n.ConnectOff();
}

// The colons inside the brackets must not be taken for the port separator: the domain keeps its
// brackets and 5080 is read after them.
void TestNacip::bracketedIpv6Domain()
{
    Record r;
    r.rec.destination = "studio";
    r.rec.userName = "desk1";
    r.rec.sipIdentity = "desk1@[2001:db8::1]:5080";
    // Clears the IPv4 address that Record sets, so that only the IPv6 one is left.
    r.rec.localAddress = nullptr;
    r.rec.localAddress6 = "::1";
    NACIP n(&r.rec);
    QCOMPARE(QByteArray(n.sipDomain()), QByteArray("[2001:db8::1]"));
    QCOMPARE(n.port(), 5080);
    QVERIFY(n.portGiven());
    QCOMPARE(n.family(), 30);
    QUdpSocket probe;
    // Binds any free port just to learn whether ::1 can be used, since the set-up below needs it.
    // The checks above have run by then and count even where the rest is skipped.
    if (!probe.bind(QHostAddress(QStringLiteral("::1")), 0))
        QSKIP("no IPv6 loopback here");
    probe.close();
    QCOMPARE(NacipTestAccess::init(n), 0);
    // The switch reads 2 after set-up with an IPv6 address; addresses() expects 0 with an IPv4
    // one.
    QCOMPARE(n.ipv6Switch(), 2);
    QCOMPARE(n.family(), 30);
    QCOMPARE(QByteArray(n.requestURI()), QByteArray("sip:studio@[2001:db8::1]"));
    QCOMPARE(QByteArray(n.account(0).registrar), QByteArray("sip:[2001:db8::1]:5080"));
    n.ConnectOff();
}

void TestNacip::userAgentText()
{
    Record r;
    r.rec.destination = "studio@192.0.2.10";
    r.rec.userAgent = "Studio, build 7, test";
    NACIP withCommas(&r.rec);
    // Each comma comes out as a full stop and the rest is unchanged.
    QCOMPARE(QByteArray(withCommas.userAgentText()), QByteArray("Studio. build 7. test"));
    // No text, an empty one (the controller's when nothing was configured) and one too long
    // to keep all leave the built-in name: the header and the SDP session name never go out
    // empty.
    const QByteArray tooLong(256, 'u');
    // The cast gives the list one element type; a plain nullptr beside the strings would not
    // compile.
    for (const char *given : { tooLong.constData(), "", static_cast<const char *>(nullptr) }) {
        r.rec.userAgent = given;
        NACIP standard(&r.rec);
        QVERIFY2(
            QByteArray(standard.userAgentText()).startsWith("TeskLive/"), standard.userAgentText());
    }
}

// The steps build on each other: the unknown value 7 comes after 2 has taken effect, so that
// "unchanged" can be told from a default.
void TestNacip::transportOption()
{
    Record r;
    r.rec.destination = "studio@192.0.2.10";
    NACIP n(&r.rec);
    n.setOption(LIBOPT_SIP_TRANSPORT, 2);
    QCOMPARE(n.transport, 6);
    QCOMPARE(n.secureTransport, 1);
    n.setOption(LIBOPT_SIP_TRANSPORT, 7); // unknown: the previous choice stays
    QCOMPARE(n.transport, 6);
    QCOMPARE(n.secureTransport, 1);
    n.setOption(LIBOPT_SIP_TRANSPORT, 3);
    QCOMPARE(n.transport, 17);
    // Value 3 changes transport from 6 to 17 but leaves secureTransport at 1.
    QCOMPARE(n.secureTransport, 1);
    n.setOption(LibOption(3), 9); // not the agent's
    QCOMPARE(n.transport, 17);
}

void TestNacip::stunServerUse()
{
    Record r;
    r.rec.destination = "studio@192.0.2.10";
    r.rec.stunServer = "stun.example:3478";
    NACIP sip(&r.rec);
    QCOMPARE(QByteArray(sip.stunServer), QByteArray("stun.example:3478"));
    // The same record with only the protocol changed, so the empty server in the second agent
    // comes from the protocol alone.
    r.rec.protocol = kProtoSipC;
    NACIP scSip(&r.rec);
    QCOMPARE(QByteArray(scSip.stunServer), QByteArray());
}

// Init is not called here, so these calls meet an agent without a stack. -1 from GetStatus means
// there is no event, and CallOff only has to return.
void TestNacip::neutralBeforeSetUp()
{
    Record r;
    r.rec.destination = "studio@192.0.2.10";
    NACIP n(&r.rec);
    char name[256] = "x", text[256] = "x", user[256] = "x";
    QCOMPARE(n.GetStatus(name, text, user), -1);
    QVERIFY(!n.TakeCall(nullptr));
    n.CallOff();
    QCOMPARE(n.ConnectOff(), 0);
    QCOMPARE(n.CallDecline(), 0);
}

void TestNacip::noDestination()
{
    Record r;
    r.rec.destination = "";
    NACIP n(&r.rec);
    // 1 reports that there is no usable destination; Register and Connect then give -1.
    QCOMPARE(n.initCallUserData(), 1);
    QCOMPARE(n.Register(), -1);
    QCOMPARE(n.Connect(), -1);
    // A destination of 256 characters or more is not used either.
    const QByteArray tooLong(300, 'd');
    r.rec.destination = tooLong.constData();
    NACIP m(&r.rec);
    QCOMPARE(m.Connect(), -1);
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestNacip)
#include "tst_nacip.moc"
