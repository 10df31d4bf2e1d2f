// The SNMP agent's BER forms and its answers, fed datagrams directly: encodings, strict reading
// of outside bytes, and the answer rules for Get and Set.
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include "manager/service/snmp.h"
#include "manager/service/snmpber.h"

using namespace tk::ber;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a typing slip in an expected
// string gives other bytes instead of an error.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Takes arcs in decimal. toUInt gives 0 for text it can't read and for arcs above 32 bits, so a
// mistyped arc silently becomes 0.
Oid oidOf(const char *dotted)
{
    Oid oid;
    for (const QByteArray &arc : QByteArray(dotted).split('.'))
        oid.append(arc.toUInt());
    return oid;
}

// Builds its datagram with the same encoder that the agent's side uses, so tests of broken input
// have to patch the result or spell out the bytes. Version 0 is SNMPv1 and 1 is v2c. The error
// fields stay at the defaults of Message.
QByteArray request(quint8 pdu, const QList<VarBind> &bindings,
    const QByteArray &community = "public", qint32 version = 0, qint32 requestId = 4711)
{
    Message m;
    m.version = version;
    m.community = community;
    m.pdu = pdu;
    m.requestId = requestId;
    m.bindings = bindings;
    return encodeMessage(m);
}

// A Get names its object and leaves the value as NULL; the answer fills in tag and content.
VarBind ask(const char *dotted)
{
    return { oidOf(dotted), kNull, {} };
}

VarBind setInt(const char *dotted, qint32 value)
{
    return { oidOf(dotted), kInteger, integerContent(value) };
}

// An agent with the per-instance objects, as the manager sets it up.
struct Agent
{
    SNMP snmp;
    Agent()
    {
        // Key 6 is the only one registered with false. It is also the one the Set tests may write
        // and the one the trap leaves out. Keys 1 and 8 are not registered here.
        for (const uint key : { 2u, 3u, 4u, 5u, 7u })
            snmp.vbAdd(key, true);
        snmp.vbAdd(6, false);
        snmp.vbSet(SNMP::kDescr, "Manager on Linux");
        snmp.vbSet(SNMP::kSysName, "studiohost");
    }
    Message answer(const QByteArray &datagram)
    {
        // Calls the agent directly, without a socket. The version field doubles as the outcome: -1
        // means the agent stayed silent, -2 that its bytes did not decode. Genuine answers in
        // these tests carry 0 or 1.
        const QByteArray bytes = snmp.handleRequest(datagram);
        if (bytes.isEmpty())
            return Message { -1, {}, 0, 0, 0, 0, {} };
        const auto m = decodeMessage(bytes);
        return m ? *m : Message { -2, {}, 0, 0, 0, 0, {} };
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and its
// partner then runs once for each row. Agents are created inside the test functions, so no row
// sees values left by another.
class TstSnmp : public QObject
{
    Q_OBJECT

private slots:
    void encodesValuesInTheFewestBytes_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("expected");
        // Unsigned values share the signed layout: a set top bit would read as negative, so a zero
        // byte goes in front. 200 is C8 and becomes 00 C8; 3000000000 is B2D05E00 and grows to
        // five bytes.
        QTest::newRow("ticks 200")
            << encodeTlv(kTimeTicks, unsignedContent(200)) << hex("430200C8");
        QTest::newRow("ticks 13000000")
            << encodeTlv(kTimeTicks, unsignedContent(13000000)) << hex("430400C65D40");
        QTest::newRow("ticks 3000000000")
            << encodeTlv(kTimeTicks, unsignedContent(3000000000u)) << hex("430500B2D05E00");
        // Zero still takes one content byte; an empty content would not be a valid number.
        QTest::newRow("unsigned 0") << encodeTlv(kUnsigned47, unsignedContent(0)) << hex("470100");
        QTest::newRow("unsigned 127")
            << encodeTlv(kUnsigned47, unsignedContent(127)) << hex("47017F");
        QTest::newRow("int 0") << encodeTlv(kInteger, integerContent(0)) << hex("020100");
        QTest::newRow("int 127") << encodeTlv(kInteger, integerContent(127)) << hex("02017F");
        // 80 alone means -128, so 128 needs 00 80. On the negative side, -128 fits one byte and
        // -129 is the first to need two, FF 7F.
        QTest::newRow("int 128") << encodeTlv(kInteger, integerContent(128)) << hex("02020080");
        QTest::newRow("int -1") << encodeTlv(kInteger, integerContent(-1)) << hex("0201FF");
        QTest::newRow("int -128") << encodeTlv(kInteger, integerContent(-128)) << hex("020180");
        QTest::newRow("int -129") << encodeTlv(kInteger, integerContent(-129)) << hex("0202FF7F");
        QTest::newRow("int 65536")
            << encodeTlv(kInteger, integerContent(65536)) << hex("0203010000");
        QTest::newRow("int min") << encodeTlv(kInteger, integerContent(INT32_MIN))
                                 << hex("020480000000");
        QTest::newRow("int max") << encodeTlv(kInteger, integerContent(INT32_MAX))
                                 << hex("02047FFFFFFF");
        // Up to 127 the length is the byte itself. Beyond that, the first byte is 80 plus the
        // number of length bytes that follow: 256 gives 82 01 00.
        QTest::newRow("length 127") << encodeLength(127) << hex("7F");
        QTest::newRow("length 128") << encodeLength(128) << hex("8180");
        QTest::newRow("length 255") << encodeLength(255) << hex("81FF");
        QTest::newRow("length 256") << encodeLength(256) << hex("820100");
        QTest::newRow("length 65536") << encodeLength(65536) << hex("83010000");
        QTest::newRow("length 2^24") << encodeLength(1u << 24) << hex("8401000000");
        // The first two arcs share a byte, 1 * 40 + 3 = 43 = 2B. Later arcs are written in base
        // 128 with the top bit set on all but the last byte: 32473 = 1 * 16384 + 125 * 128 + 89
        // gives 81 FD 59.
        QTest::newRow("status oid") << encodeTlv(kObjectId, oidContent(SNMP::instanceOid(0, 2)))
                                    << hex("060B2B0601040181FD59200002");
        // Instance numbers from 128 on are arcs of more than one byte.
        QTest::newRow("instance 128")
            << oidContent(SNMP::instanceOid(128, 5)) << hex("2B0601040181FD5920810005");
        // 300 = 2 * 128 + 44, hence 82 2C.
        QTest::newRow("instance 300")
            << oidContent(SNMP::instanceOid(300, 2)) << hex("2B0601040181FD5920822C02");
    }
    void encodesValuesInTheFewestBytes()
    {
        // Compared as spaced hex text so that a failure prints readable bytes.
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, expected);
        QCOMPARE(encoded.toHex(' '), expected.toHex(' '));
    }

    void readsBackWhatItWrites()
    {
        for (const qint32 v :
            { 0, 1, -1, 127, 128, -128, -129, 40000, -40000, INT32_MIN, INT32_MAX })
            QCOMPARE(readInteger(integerContent(v)), std::optional<qint32>(v));
        for (const quint32 v : { 0u, 127u, 128u, 200u, 65535u, 0x80000000u, 0xFFFFFFFFu })
            QCOMPARE(readUnsigned(unsignedContent(v)), std::optional<quint32>(v));
        // An arc grows to two bytes at 128 and to three at 16384; 65535 is the highest instance
        // number in 16 bits.
        for (const uint nr : { 0u, 127u, 128u, 16383u, 16384u, 65535u }) {
            const Oid oid = SNMP::instanceOid(nr, 7);
            QCOMPARE(readOid(oidContent(oid)), std::optional<Oid>(oid));
        }
        // Five bytes are refused for a signed integer even though their value is 0: the limit is
        // on the size of the content.
        QVERIFY(!readInteger(hex("0000000000")));
        // Five bytes are fine for an unsigned value only when the first is 00, as with 0x80000000
        // above. Here the first is 01, making 2^32.
        QVERIFY(!readUnsigned(hex("0100000000")));
        QVERIFY(!readOid(hex("2B8F"))); // the last arc does not end
        QVERIFY(!readOid(hex("2B8001"))); // leading 0x80
        // The groups after 2B are 10 00 00 00 00, so the arc is 16 * 128^4 = 2^32, one more than
        // fits.
        QVERIFY(!readOid(hex("2B9080808000"))); // above 32 bits
        QVERIFY(!readOid(QByteArray()));
    }

    void dropsEveryMalformedDatagramWhole_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        // A valid request of 41 bytes, the base for most rows. Its outer header is two bytes, the
        // tag and a short length, which is why mid(2) below swaps in another header and keeps the
        // rest.
        const QByteArray good = request(kGetRequest, { ask("1.3.6.1.2.1.1.1.0") });
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("trailing byte") << good + '\0';
        // The new header claims 256 bytes while 39 follow.
        QTest::newRow("outer length past the end") << hex("30820100") + good.mid(2);
        QTest::newRow("indefinite length") << hex("3080") + good.mid(2);
        QTest::newRow("five length bytes") << hex("30850000000000") + good.mid(2);
        // The low five bits of 3F are all set, which in BER announces a tag number in further
        // bytes.
        QTest::newRow("high tag number") << hex("3F0100");
        // The lengths all add up here; only the last tag is wrong, 04 where the binding list needs
        // 30.
        QTest::newRow("bindings not a sequence")
            << hex("301902010004067075626C6963A00C020101020100020100040100");
        QTest::newRow("version of five bytes")
            << hex("301B0205000000000004067075626C6963A00B020101020100020100300000");
        // A binding whose OID length claims more bytes than its binding holds.
        QByteArray inner = good;
        const int at = inner.indexOf(hex("0608"));
        QVERIFY(at > 0);
        // The OID now claims 32 bytes, while its binding has 10 left: 8 of OID and 2 of NULL. The
        // enclosing lengths stay correct, so the check has to be made against the binding itself.
        inner[at + 1] = char(0x20);
        QTest::newRow("oid length past its binding") << inner;
        // Cuts at 1, 4, 7 and so on up to 40, inside headers as well as contents; the full 41
        // bytes are never reached.
        for (int cut = 1; cut < good.size(); cut += 3)
            QTest::addRow("cut at %d", cut) << good.left(cut);
    }
    void dropsEveryMalformedDatagramWhole()
    {
        QFETCH(QByteArray, datagram);
        // Both layers are checked: the decoder returns no message, and the agent sends nothing
        // back, not even an error status.
        QVERIFY(!decodeMessage(datagram));
        Agent agent;
        QVERIFY(agent.snmp.handleRequest(datagram).isEmpty());
    }

    void answersBindingsInOrderWithTheOidsAsked()
    {
        Agent agent;
        QSignalSpy asked(&agent.snmp, &SNMP::getValue);
        agent.snmp.vbSet(SNMP::kStatus, 5u);
        // Mixes per-instance objects and system scalars so that an answer grouped by kind would
        // fail the order checks below.
        const Message m = agent.answer(request(kGetRequest,
            { ask("1.3.6.1.4.1.32473.32.1.2"), ask("1.3.6.1.2.1.1.5.0"),
                ask("1.3.6.1.4.1.32473.32.0.2"), ask("1.3.6.1.2.1.1.1.0") }));
        QCOMPARE(m.version, 0);
        QCOMPARE(m.pdu, quint8(kGetResponse));
        QCOMPARE(m.requestId, 4711);
        QCOMPARE(m.errorStatus, 0);
        QCOMPARE(m.bindings.size(), 4);
        QCOMPARE(oidText(m.bindings.at(0).oid), QByteArray("1.3.6.1.4.1.32473.32.1.2"));
        QCOMPARE(oidText(m.bindings.at(1).oid), QByteArray("1.3.6.1.2.1.1.5.0"));
        QCOMPARE(oidText(m.bindings.at(2).oid), QByteArray("1.3.6.1.4.1.32473.32.0.2"));
        QCOMPARE(oidText(m.bindings.at(3).oid), QByteArray("1.3.6.1.2.1.1.1.0"));
        QCOMPARE(m.bindings.at(0).tag, quint8(kUnsigned47));
        QCOMPARE(m.bindings.at(1).content, QByteArray("studiohost"));
        QCOMPARE(m.bindings.at(3).content, QByteArray("Manager on Linux"));
        // Each per-instance binding asked the manager for its own instance.
        QList<uint> instances;
        // getValue carries the instance first and the key second. Filtering on the status key
        // leaves out signals for other objects, and the order 1, 0 is that of the request.
        for (const QVariantList &call : qAsConst(asked)) {
            if (call.at(1).toUInt() == SNMP::kStatus)
                instances.append(call.at(0).toUInt());
        }
        QCOMPARE(instances, (QList<uint> { 1, 0 }));
    }

    void unknownObjectsAreNoSuchNameWithTheirIndex_data()
    {
        QTest::addColumn<QByteArray>("unknown");
        QTest::newRow("other system object") << QByteArray("1.3.6.1.2.1.1.4.0");
        // Starts with the full OID of a served scalar, so a match on the prefix alone would
        // wrongly answer it.
        QTest::newRow("scalar with a further arc") << QByteArray("1.3.6.1.2.1.1.1.0.1");
        QTest::newRow("unknown key") << QByteArray("1.3.6.1.4.1.32473.32.0.8");
        // Cut to 16 bits, 70000 would turn into instance 4464, so the arc has to be checked at its
        // full width.
        QTest::newRow("instance beyond 16 bits") << QByteArray("1.3.6.1.4.1.32473.32.70000.2");
        QTest::newRow("other enterprise") << QByteArray("1.3.6.1.4.1.9.1.1");
    }
    void unknownObjectsAreNoSuchNameWithTheirIndex()
    {
        QFETCH(QByteArray, unknown);
        Agent agent;
        // The valid object comes first, so the expected index 2 shows that error indexes count
        // from 1.
        const QList<VarBind> bindings = { ask("1.3.6.1.2.1.1.1.0"), ask(unknown.constData()) };
        // In version 1 one unknown object fails the whole request. The answer still returns both
        // bindings, so the sender can look up the index.
        const Message v1 = agent.answer(request(kGetRequest, bindings));
        QCOMPARE(v1.errorStatus, int(kNoSuchName));
        QCOMPARE(v1.errorIndex, 2);
        QCOMPARE(v1.bindings.size(), 2);
        QCOMPARE(oidText(v1.bindings.at(1).oid), unknown);
        // Version 2c answers in 2c, with the exception in the binding.
        const Message v2 = agent.answer(request(kGetRequest, bindings, "public", 1));
        QCOMPARE(v2.version, 1);
        // The error status stays 0 in 2c, and the valid binding next to the unknown one still gets
        // its value.
        QCOMPARE(v2.errorStatus, 0);
        QCOMPARE(v2.bindings.at(0).content, QByteArray("Manager on Linux"));
        QCOMPARE(v2.bindings.at(1).tag, quint8(kNoSuchObject));
    }

    void dropsWhatIsNotAnswered_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        const QList<VarBind> descr = { ask("1.3.6.1.2.1.1.1.0") };
        // A wrong community gets silence, so the sender learns nothing about why.
        QTest::newRow("wrong community") << request(kGetRequest, descr, "private");
        QTest::newRow("get next") << request(kGetNextRequest, descr);
        QTest::newRow("get bulk") << request(0xA5, descr, "public", 1);
        QTest::newRow("response") << request(kGetResponse, descr);
        QTest::newRow("version 3") << request(kGetRequest, descr, "public", 3);
        // The community is the one that may read, and Agent sets no write community, so this Set
        // must be dropped without a setValue signal.
        QTest::newRow("set without a write community")
            << request(kSetRequest, { setInt("1.3.6.1.4.1.32473.32.0.6", 1) });
    }
    void dropsWhatIsNotAnswered()
    {
        QFETCH(QByteArray, datagram);
        Agent agent;
        QSignalSpy set(&agent.snmp, &SNMP::setValue);
        QVERIFY(agent.snmp.handleRequest(datagram).isEmpty());
        QCOMPARE(set.size(), 0);
    }

    void answerThatFitsNoDatagramIsTooBig()
    {
        Agent agent;
        // With a 63-byte name each answered binding takes 80 bytes: 2 of header, 13 of OID and 65
        // of text. A thousand make 80000, more than a UDP datagram can hold; 500 make 40000.
        agent.snmp.vbSet(SNMP::kName, QByteArray(63, 'n').constData());
        QList<VarBind> many;
        for (int i = 0; i < 1000; ++i)
            many.append(ask("1.3.6.1.4.1.32473.32.0.5"));
        const QByteArray datagram = request(kGetRequest, many);
        // Asked bindings take only 17 bytes each, about 17000 in all. This check makes sure that
        // the size of the answer, not of the request, causes the error.
        QVERIFY(datagram.size() < SNMP::kMaxDatagram);
        const Message m = agent.answer(datagram);
        QCOMPARE(m.errorStatus, int(kTooBig));
        // A tooBig answer carries no bindings, since they are what did not fit.
        QVERIFY(m.bindings.isEmpty());
        many.resize(500);
        const Message fits = agent.answer(request(kGetRequest, many));
        QCOMPARE(fits.errorStatus, 0);
        QCOMPARE(fits.bindings.size(), 500);
    }

    void echoesTheRequestId_data()
    {
        QTest::addColumn<qint32>("id");
        // The id is a signed 32-bit integer, and a manager pairs answers with requests by it, so
        // negative values and the minimum must come back unchanged.
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
        QTest::newRow("min") << INT32_MIN;
        QTest::newRow("large") << 0x12345678;
    }
    void echoesTheRequestId()
    {
        QFETCH(qint32, id);
        Agent agent;
        QCOMPARE(agent.answer(request(kGetRequest, { ask("1.3.6.1.2.1.1.1.0") }, "public", 0, id))
                     .requestId,
            id);
    }

    void setChecksEveryBindingBeforeApplyingAny_data()
    {
        QTest::addColumn<QList<VarBind>>("bindings");
        QTest::addColumn<int>("v1Status");
        QTest::addColumn<int>("v2Status");
        QTest::addColumn<int>("index");
        // A binding that would succeed alone. Where it stands before the bad one, an agent that
        // applied bindings while still checking would emit setValue for it.
        const VarBind good = setInt("1.3.6.1.4.1.32473.32.0.6", 1);
        QTest::newRow("read-only status")
            << QList<VarBind> { good, setInt("1.3.6.1.4.1.32473.32.0.2", 1) } << int(kNoSuchName)
            << int(kNotWritable) << 2;
        QTest::newRow("system object") << QList<VarBind> { setInt("1.3.6.1.2.1.1.5.0", 1), good }
                                       << int(kNoSuchName) << int(kNotWritable) << 1;
        // Lies outside the agent's own subtree, so 2c reports noCreation, whereas an existing
        // read-only object gives notWritable. Version 1 has noSuchName for both.
        QTest::newRow("unknown object")
            << QList<VarBind> { good, setInt("1.3.6.1.4.1.32473.33", 1) } << int(kNoSuchName)
            << int(kNoCreation) << 2;
        QTest::newRow("text value")
            << QList<VarBind> { good, { oidOf("1.3.6.1.4.1.32473.32.1.6"), kOctetString, "1" } }
            << int(kBadValue) << int(kWrongType) << 2;
        // The content is the same single byte 01 that an INTEGER 1 has; only the tag differs, so
        // the type check has to look at the tag.
        QTest::newRow("gauge value")
            << QList<VarBind> { { oidOf("1.3.6.1.4.1.32473.32.1.6"), kGauge, unsignedContent(1) } }
            << int(kBadValue) << int(kWrongType) << 1;
    }
    void setChecksEveryBindingBeforeApplyingAny()
    {
        QFETCH(QList<VarBind>, bindings);
        QFETCH(int, v1Status);
        QFETCH(int, v2Status);
        QFETCH(int, index);
        Agent agent;
        agent.snmp.writeCommunity = "w-secret";
        QSignalSpy set(&agent.snmp, &SNMP::setValue);
        const Message v1 = agent.answer(request(kSetRequest, bindings, "w-secret"));
        QCOMPARE(v1.errorStatus, v1Status);
        QCOMPARE(v1.errorIndex, index);
        QCOMPARE(v1.bindings.size(), bindings.size());
        const Message v2 = agent.answer(request(kSetRequest, bindings, "w-secret", 1));
        QCOMPARE(v2.version, 1);
        QCOMPARE(v2.errorStatus, v2Status);
        QCOMPARE(v2.errorIndex, index);
        // Covers both requests: neither the version 1 nor the 2c attempt may have emitted
        // setValue, not even for the valid binding.
        QCOMPARE(set.size(), 0);
    }

    void setOfTheConnectControlKeepsItsType()
    {
        Agent agent;
        agent.snmp.writeCommunity = "w-secret";
        QSignalSpy set(&agent.snmp, &SNMP::setValue);
        // The read community does not write.
        QVERIFY(agent.snmp
                    .handleRequest(request(kSetRequest, { setInt("1.3.6.1.4.1.32473.32.3.6", 1) }))
                    .isEmpty());
        const Message m = agent.answer(
            request(kSetRequest, { setInt("1.3.6.1.4.1.32473.32.3.6", 1) }, "w-secret"));
        QCOMPARE(m.errorStatus, 0);
        QCOMPARE(m.bindings.size(), 1);
        // The answer to a Set repeats the binding as sent, so the tag is INTEGER here, although a
        // Get reports the object as unsigned.
        QCOMPARE(m.bindings.at(0).tag, quint8(kInteger));
        QCOMPARE(set.size(), 1);
        // The arguments are instance, key and value.
        QCOMPARE(set.at(0), (QVariantList { 3u, 6u, 1u }));
        // Later answers keep the object's own type.
        const Message get
            = agent.answer(request(kGetRequest, { ask("1.3.6.1.4.1.32473.32.3.6") }, "w-secret"));
        QCOMPARE(get.bindings.at(0).tag, quint8(kUnsigned47));
        // Nothing in this test reacts to setValue or getValue, so the 1 comes from the agent,
        // which kept the value of the Set. The Get also shows that the write community may read.
        QCOMPARE(readUnsigned(get.bindings.at(0).content), std::optional<quint32>(1));
        // A Set for an instance that is not served is refused.
        agent.snmp.instanceServed = [](uint nr) { return nr == 3; };
        const Message refused = agent.answer(
            request(kSetRequest, { setInt("1.3.6.1.4.1.32473.32.4.6", 0) }, "w-secret"));
        QCOMPARE(refused.errorStatus, int(kNoSuchName));
        QCOMPARE(set.size(), 1);
    }

    void upTimeCountsHundredthsSinceTheStart()
    {
        QElapsedTimer before;
        // Started before the agent exists and read after its answer, so it spans at least the
        // agent's own up time and gives an upper bound.
        before.start();
        Agent agent;
        QTest::qWait(120);
        const Message m = agent.answer(request(kGetRequest, { ask("1.3.6.1.2.1.1.3.0") }));
        const quint64 bound = quint64(before.elapsed()) / 10;
        QCOMPARE(m.bindings.at(0).tag, quint8(kTimeTicks));
        const auto ticks = readUnsigned(m.bindings.at(0).content);
        QVERIFY(ticks);
        // One tick is 10 ms, so the wait of 120 ms makes at least 12.
        QVERIFY2(*ticks >= 12 && *ticks <= bound, QByteArray::number(*ticks).constData());
    }

    void emptyTextIsNull()
    {
        Agent agent;
        agent.snmp.vbSet(SNMP::kName, "Studio A");
        QCOMPARE(agent.answer(request(kGetRequest, { ask("1.3.6.1.4.1.32473.32.0.5") }))
                     .bindings.at(0)
                     .content,
            QByteArray("Studio A"));
        // Replaces a text that was just served, so the NULL shows the cleared value and not merely
        // an object that was never set.
        agent.snmp.vbSet(SNMP::kName, "");
        const Message m = agent.answer(request(kGetRequest, { ask("1.3.6.1.4.1.32473.32.0.5") }));
        QCOMPARE(m.bindings.at(0).tag, quint8(kNull));
        QVERIFY(m.bindings.at(0).content.isEmpty());
    }

    void trapCarriesTheFieldsInTheirOrder()
    {
        Agent agent;
        QUdpSocket receiver;
        // Port 0 lets the system pick a free port, which is then passed to the agent as its trap
        // port.
        QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
        // Adding the first host also brings the trap port to 162, as the last test shows, so the
        // receiver's port is set after it.
        agent.snmp.hostSet(-1, QStringLiteral("127.0.0.1"));
        agent.snmp.hostSetTrapPort(receiver.localPort());
        agent.snmp.vbSet(SNMP::kAgentAddress, 0x0A000001u);
        agent.snmp.vbSet(SNMP::kStatus, 5u);
        agent.snmp.vbSet(SNMP::kName, "Studio A");
        agent.snmp.vbSet(SNMP::kJitter, 0x80000000u);
        agent.snmp.trapSend(300);
        // The datagram arrives through the event loop, so the test waits for it, for at most five
        // seconds.
        QVERIFY(QTest::qWaitFor([&] { return receiver.hasPendingDatagrams(); }, 5000));
        const QByteArray trap = receiver.receiveDatagram().data();
        // Message, version 0, community, trap PDU; enterprise ...32.300, agent 10.0.0.1,
        // generic 6, specific 1, then the time-stamp.
        const QByteArray head = hex("020100"
                                    "04067075626C6963")
            + char(0xA4);
        QCOMPARE(trap.at(0), char(0x30));
        // The outer length takes one byte up to 127 and two up to 255, so the version field starts
        // at offset 2 or 3.
        QVERIFY(trap.indexOf(head) == 2 || trap.indexOf(head) == 3);
        // Stops at the tag of the time-stamp because its value changes from run to run.
        const QByteArray fields = hex("060B2B0601040181FD5920822C"
                                      "40040A000001"
                                      "020106"
                                      "020101"
                                      "43");
        QVERIFY2(trap.contains(fields), trap.toHex(' ').constData());
        // The five bindings in key order, each under its instance's OID.
        const QByteArray oid = hex("060C2B0601040181FD5920822C");
        // Each binding's length is 14 bytes of OID plus its value: 3 more for the status make 11
        // hex, 10 more for the name make 18 hex. Key 6 does not appear, and the record word was
        // never set, so it goes out as 0.
        const QByteArray bindings = hex("30") + char(0x11) + oid + hex("02470105") // status 5
            + hex("30") + char(0x10) + oid + hex("030500") // last connected to: empty, NULL
            + hex("30") + char(0x15) + oid + hex("0447050080000000") // jitter 2^31, 5 bytes
            + hex("30") + char(0x18) + oid + hex("05040853747564696F2041") // name
            + hex("30") + char(0x11) + oid + hex("07470100"); // record word 0
        // The bindings come to 105 bytes, which fits a one-byte length. Adding enough to pass 127
        // would require the longer length form here.
        QVERIFY2(trap.endsWith(hex("30") + char(bindings.size()) + bindings),
            trap.toHex(' ').constData());
    }

    void trapHostsSetAndClearTheTrapPort()
    {
        SNMP snmp;
        // Text that does not parse as an address adds no host and leaves the port at 0.
        snmp.hostSet(-1, QStringLiteral("not an address"));
        QCOMPARE(snmp.trapPort, 0u);
        QVERIFY(snmp.hostAddresses.isEmpty());
        // The host name is accepted in any case, and the first host sets the standard trap port.
        snmp.hostSet(-1, QStringLiteral("LOCALHOST"));
        QCOMPARE(snmp.trapPort, 162u);
        snmp.hostSet(-1, QStringLiteral("10.0.0.2"));
        snmp.hostSet(0, QStringLiteral("10.0.0.1"));
        QCOMPARE(snmp.hostAddresses,
            (QList<QHostAddress> { QHostAddress("10.0.0.1"), QHostAddress("10.0.0.2") }));
        // An index past the end is ignored.
        snmp.hostRemove(5);
        QCOMPARE(snmp.hostAddresses.size(), 2);
        // One host remains after this removal, so the port stays; removing the last one resets it
        // to 0.
        snmp.hostRemove(0);
        QCOMPARE(snmp.trapPort, 162u);
        snmp.hostRemove(0);
        QCOMPARE(snmp.trapPort, 0u);
        QVERIFY(!snmp.hostsOk());
    }
};

// Runs on a QCoreApplication, so no display is needed while qWait and the socket still have an
// event loop.
QTEST_GUILESS_MAIN(TstSnmp)
#include "tst_snmp.moc"
