// Our Ember+ layer: S101 CRC, escaping and keep-alives with the bytes of the protocol, BER
// lengths and integers, the Glow elements a consumer sends (hand-made BER, definite and
// indefinite lengths), the elements the provider writes, and multi-package messages.
#include <QtTest>

#include "manager/service/ember/ber.h"
#include "manager/service/ember/glow.h"
#include "manager/service/ember/s101.h"

using namespace tk::ember;

namespace {

// fromHex() skips characters that are no hexadecimal digits, so the strings may contain spaces
// between bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// What a reader reported.
struct Seen
{
    // commands and commandPaths run in parallel, as do parameters, parameterFields and
    // parameterPaths: the same index means the same callback. A test that wants fresh counts
    // assigns a new Seen.
    QList<GlowCommand> commands;
    QList<GlowPath> commandPaths;
    QList<GlowContents> parameters;
    QList<quint32> parameterFields;
    QList<GlowPath> parameterPaths;
    QList<QByteArray> packages;
    int errors = 0;

    // The callbacks keep a pointer to this object, so it has to stay at its address and alive for
    // as long as the reader is fed.
    void attach(GlowReader &r)
    {
        r.onCommand = [this](const GlowCommand &c, const GlowPath &p) {
            commands << c;
            commandPaths << p;
        };
        r.onParameter = [this](const GlowContents &c, quint32 f, const GlowPath &p) {
            parameters << c;
            parameterFields << f;
            parameterPaths << p;
        };
        r.onPackage = [this](const QByteArray &m) { packages << m; };
        r.onError = [this](int, const char *) { ++errors; };
    }
};

// Serves several tests: decoded as it stands, shortened by one byte as a malformed payload, and
// packed into a frame in writerGoldenBytes(). A change here has to fit all of them.
const char kRootCommand[] = "600B6B09A00762 05A003020120";
const char kQualifiedNodeCommand[] = "60196B17A0156A13A0040D020002A20B6409A0076205A003020120";
// The zeros at the end close the indefinite lengths opened before them, so a change to the nesting
// needs a change to that row too.
const char kNestedIndefinite[] = "60806B80A0806380A003020100A2806480A0806380A003020102A2806480A080"
                                 "6280A003020120"
                                 "000000000000000000000000000000000000000000000000";
// Used in both directions: glowDecode() reads it and writerGoldenBytes() expects the writer to
// produce exactly these bytes.
const char kQualifiedParameter[] = "60166B14A012691 0A0050D03000006A1073105A203020105";
const char kInvoke[] = "603F6B3DA03B7439A0050D03000102A230642EA02C622AA003020121A2237621A0030201"
                       "07A11A3018A0160C14"
                       "7369703a73747564696f403132372e302e302e31"; // "sip:studio@127.0.0.1"
const char kUnknownThenCommand[] = "60116B0FA004710205 00A0076205A003020120";

QByteArray glow(const char *text)
{
    QByteArray t(text);
    // The spaces go first, so the constants may be grouped anywhere, even in the middle of a byte.
    t.replace(' ', "");
    return QByteArray::fromHex(t);
}

} // namespace

class TstEmberLayer : public QObject
{
    Q_OBJECT

private slots:
    void crc()
    {
        // The nine digits are the customary test input for CRC routines, and 906E is the known
        // result for CRC-16/X-25.
        const QByteArray check("123456789");
        QCOMPARE(s101::crc16(check.constData(), check.size()), quint16(0x906E));
    }

    void keepAlive()
    {
        // The whole frame is compared, so this covers the delimiters, the byte order of the CRC
        // and its escaping together.
        QCOMPARE(s101::keepAliveRequest(0), hex("FE000E010194E4FF"));
        // The response's CRC low byte 0xFC goes out escaped as FD DC.
        QCOMPARE(s101::keepAliveResponse(0), hex("FE000E0201FDDCCEFF"));
    }

    void escaping_data()
    {
        QTest::addColumn<quint8>("byte");
        QTest::addColumn<bool>("escaped");
        // The rows cross the border of the reserved range: F7 is the last byte sent as it is and
        // F8 the first one escaped.
        for (int b = 0xF0; b <= 0xFF; ++b)
            QTest::addRow("%02X", b) << quint8(b) << (b >= 0xF8);
        QTest::newRow("00") << quint8(0) << false;
    }
    void escaping()
    {
        QFETCH(quint8, byte);
        QFETCH(bool, escaped);
        const QByteArray message = QByteArray(1, char(byte)) + "A";
        const QByteArray f = s101::frame(message);
        QCOMPARE(quint8(f.front()), quint8(0xFE));
        QCOMPARE(quint8(f.back()), quint8(0xFF));
        // Only the first and last byte are cut off; the CRC is still inside, so the loop below
        // checks its escaping as well.
        const QByteArray inner = f.mid(1, f.size() - 2);
        // An escaped byte becomes FD followed by the byte with bit 20 flipped: F8 goes out as FD
        // D8, and FD itself as FD DD.
        if (escaped)
            QCOMPARE(inner.left(2), QByteArray("\xFD") + char(byte ^ 0x20));
        else
            QCOMPARE(quint8(inner.at(0)), byte);
        // No reserved byte inside the frame stays bare.
        for (int i = 0; i < inner.size(); ++i) {
            // The escape byte FD is the only one from F8 upwards that may appear between the
            // delimiters.
            if (quint8(inner.at(i)) >= 0xF8)
                QCOMPARE(quint8(inner.at(i)), quint8(0xFD));
        }
        QList<QByteArray> got;
        s101::Deframer d;
        d.onMessage = [&](const QByteArray &m) { got << m; };
        d.feed(f.constData(), f.size());
        // The deframer hands on the message alone, with the escapes undone and the CRC removed.
        QCOMPARE(got, QList<QByteArray> { message });
    }

    void deframerDropsBadFramesAndKeepsGoodOnes()
    {
        const QByteArray good = s101::frame(QByteArray("\x00\x0E\x00\x01", 4) + "payload");
        QByteArray bad = good;
        // Index 5 is the "p" of "payload", after the start byte and four header bytes. The flip
        // turns it into "q", which is no reserved byte, so the frame keeps its shape and only the
        // CRC can reveal the damage.
        bad[5] = char(bad[5] ^ 0x01); // one bit of the content
        // It ends in an escape byte on purpose: the start byte that follows must open a new frame
        // and not be taken as the escaped byte.
        QByteArray stray = hex("FE00FD"); // cut short by the next BOF
        const QByteArray stream = QByteArray("junk") + bad + stray + good + bad + good;
        QList<QByteArray> got;
        s101::Deframer d;
        d.onMessage = [&](const QByteArray &m) { got << m; };
        // Byte by byte: a frame may arrive in any chunking.
        for (const char c : stream)
            d.feed(&c, 1);
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(0), QByteArray("\x00\x0E\x00\x01", 4) + "payload");
        // The two damaged frames and the stray one make 3. The "junk" before the first start byte
        // is not counted as a frame.
        QCOMPARE(d.dropped, 3);
    }

    void berLengths_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("header");
        // The sizes lie around the changes of form. Up to 127 the length fits in one byte; from
        // 128 a first byte tells how many length bytes follow, so 300, which is 0x012C, takes 82
        // 01 2C.
        QTest::newRow("short 0") << 0 << hex("0400");
        QTest::newRow("short 127") << 127 << hex("047F");
        QTest::newRow("long 128") << 128 << hex("048180");
        QTest::newRow("long 255") << 255 << hex("0481FF");
        QTest::newRow("long 300") << 300 << hex("0482012C");
        QTest::newRow("long 70000") << 70000 << hex("0483011170");
    }
    void berLengths()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, header);
        const QByteArray content(size, 'x');
        const QByteArray encoded = ber::octetString(content);
        QCOMPARE(encoded.left(header.size()), header);
        // Together with the header check this shows that nothing but header and content was
        // written.
        QCOMPARE(encoded.size(), header.size() + size);
        ber::Reader r(encoded.constData(), encoded.size());
        ber::Element e;
        QVERIFY(r.next(e));
        QCOMPARE(QByteArray(e.content, e.length), content);
        // next() returns false both at the end and on bad input; failed() tells the two apart, and
        // here it has to be the plain end.
        QVERIFY(!r.next(e));
        QVERIFY(!r.failed());
    }

    void berIndefiniteAndMalformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The expected result of the first next(). innerCount is looked at only for readable rows,
        // so the others carry 0.
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("innerCount");
        QTest::newRow("indefinite") << hex("30800201050201060000") << true << 2;
        QTest::newRow("nested indefinite") << hex("30803080020101000002010200 00") << true << 2;
        QTest::newRow("definite") << hex("3006020105020106") << true << 2;
        QTest::newRow("length past end") << hex("3007020105020106") << false << 0;
        QTest::newRow("no end of contents") << hex("3080020105") << false << 0;
        // An indefinite length needs nested elements to find its end, so a primitive element must
        // not have one.
        QTest::newRow("indefinite primitive") << hex("0480") << false << 0;
        QTest::newRow("five length bytes") << hex("30850000000001") << false << 0;
        QTest::newRow("empty") << QByteArray() << false << 0;
    }
    void berIndefiniteAndMalformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QFETCH(int, innerCount);
        ber::Reader r(bytes.constData(), bytes.size());
        ber::Element e;
        QCOMPARE(r.next(e), readable);
        // After a failed next() there is no element to look into.
        if (!readable)
            return;
        // A reader made from an element walks over that element's content only. For the indefinite
        // rows the closing zeros must not count as a child, hence 2 as for the definite row.
        ber::Reader inside(e);
        int n = 0;
        ber::Element c;
        while (inside.next(c))
            ++n;
        QVERIFY(!inside.failed());
        QCOMPARE(n, innerCount);
    }

    void berIntegers_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0") << qint64(0) << hex("020100");
        QTest::newRow("127") << qint64(127) << hex("02017F");
        // INTEGER is two's complement in as few bytes as possible. 128 needs a leading zero byte,
        // since 80 alone means -128, as the row for that value shows; the other rows also lie
        // where the number of bytes changes or at the limits of qint64.
        QTest::newRow("128") << qint64(128) << hex("02020080");
        QTest::newRow("-1") << qint64(-1) << hex("0201FF");
        QTest::newRow("-128") << qint64(-128) << hex("020180");
        QTest::newRow("-129") << qint64(-129) << hex("0202FF7F");
        QTest::newRow("65535") << qint64(65535) << hex("020300FFFF");
        QTest::newRow("2^31") << (qint64(1) << 31) << hex("02050080000000");
        QTest::newRow("2^40") << (qint64(1) << 40) << hex("0206010000000000");
        QTest::newRow("2^48") << (qint64(1) << 48) << hex("020701000000000000");
        QTest::newRow("max") << std::numeric_limits<qint64>::max() << hex("02087FFFFFFFFFFFFFFF");
        QTest::newRow("min") << std::numeric_limits<qint64>::min() << hex("02088000000000000000");
    }
    void berIntegers()
    {
        QFETCH(qint64, value);
        QFETCH(QByteArray, bytes);
        // Writer and reader are each held against the same fixed bytes; a mere round trip would
        // not notice an error that both share.
        QCOMPARE(ber::integer(value), bytes);
        ber::Reader r(bytes.constData(), bytes.size());
        ber::Element e;
        QVERIFY(r.next(e));
        qint64 read = 0;
        QVERIFY(ber::readInteger(e, read));
        QCOMPARE(read, value);
    }

    void berIntegerLimits()
    {
        // Nine bytes and zero bytes are no INTEGER here.
        for (const QByteArray &bytes : { hex("0209010000000000000000"), hex("0200") }) {
            ber::Reader r(bytes.constData(), bytes.size());
            ber::Element e;
            // The element itself is well formed and has to be found; only its reading as a number
            // is refused. Eight bytes are the most a qint64 can hold, and no bytes carry no value.
            QVERIFY(r.next(e));
            qint64 v = 0;
            QVERIFY(!ber::readInteger(e, v));
        }
    }

    void glowDecode_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("command"); // -1: none
        QTest::addColumn<QList<int>>("path");
        QTest::newRow("root command 32") << glow(kRootCommand) << 32 << QList<int> {};
        QTest::newRow("qualified node 0.2 + command 32")
            << glow(kQualifiedNodeCommand) << 32 << QList<int> { 0, 2 };
        // Node inside node has to give the same path as the qualified form in the row above, 0.2,
        // so the code behind the callback need not know which form a consumer uses.
        QTest::newRow("node 0, node 2, command 32 (indefinite)")
            << glow(kNestedIndefinite) << 32 << QList<int> { 0, 2 };
        QTest::newRow("qualified parameter 0.0.6")
            << glow(kQualifiedParameter) << -1 << QList<int> { 0, 0, 6 };
        QTest::newRow("qualified function 0.1.2 + invoke")
            << glow(kInvoke) << 33 << QList<int> { 0, 1, 2 };
        // The command after the unknown element must still be found: skipping is neither an error
        // nor the end of the message.
        QTest::newRow("unknown element skipped")
            << glow(kUnknownThenCommand) << 32 << QList<int> {};
    }
    void glowDecode()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, command);
        QFETCH(QList<int>, path);
        GlowReader reader;
        Seen seen;
        seen.attach(reader);
        // The payload is passed in directly, without frame and package header, so a failure here
        // lies in the Glow decoding.
        QVERIFY(reader.decodeGlow(payload));
        QCOMPARE(seen.errors, 0);
        if (command < 0) {
            QCOMPARE(seen.commands.size(), 0);
            QCOMPARE(seen.parameters.size(), 1);
            QCOMPARE(seen.parameterPaths.at(0), path);
            // The field mask tells which contents were really present; here it is the value alone,
            // so the other members of GlowContents mean nothing.
            QCOMPARE(seen.parameterFields.at(0), quint32(kFieldValue));
            QCOMPARE(seen.parameters.at(0).value, GlowValue::ofInteger(5));
            return;
        }
        QCOMPARE(seen.parameters.size(), 0);
        QCOMPARE(seen.commands.size(), 1);
        QCOMPARE(seen.commands.at(0).number, command);
        QCOMPARE(seen.commandPaths.at(0), path);
        // Only the invoke row has this number. Its id of 7 is what the provider has to repeat in
        // the result, as in writerGoldenBytes().
        if (command == 33) {
            const GlowInvocation &inv = seen.commands.at(0).invocation;
            QVERIFY(seen.commands.at(0).hasInvocation);
            QVERIFY(inv.hasId);
            QCOMPARE(inv.invocationId, 7);
            QCOMPARE(inv.arguments.size(), 1);
            QCOMPARE(inv.arguments.at(0), GlowValue::ofString("sip:studio@127.0.0.1"));
        } else {
            QVERIFY(!seen.commands.at(0).hasDirFieldMask);
            // A directory request without a mask asks for all fields.
            QCOMPARE(fieldsOfDirMask(seen.commands.at(0)), quint32(kFieldAll));
        }
    }

    void glowDecodeRejects_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("not a root") << glow("6B09A0076205A003020120");
        // With the last byte gone, the lengths announced further out reach past the end of the
        // data.
        QTest::newRow("cut short") << glow(kRootCommand).chopped(1);
        QTest::newRow("command without number") << glow("60096B07A0056203A10100");
        QTest::newRow("path with an open arc") << glow("600D6B0BA0096A07A0050D03000281");
    }
    void glowDecodeRejects()
    {
        QFETCH(QByteArray, payload);
        GlowReader reader;
        Seen seen;
        seen.attach(reader);
        QVERIFY(!reader.decodeGlow(payload));
        // A refusal shows in both ways, in the return value and through onError. The checks below
        // add that no command or parameter was reported from a payload that turned out to be bad.
        QVERIFY(seen.errors > 0);
        QCOMPARE(seen.commands.size(), 0);
        QCOMPARE(seen.parameters.size(), 0);
    }

    void dirFieldMask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<quint32>("fields");
        QTest::newRow("sparse") << -2 << quint32(kFieldAll);
        QTest::newRow("all") << -1 << quint32(kFieldAll);
        QTest::newRow("default") << 0 << quint32(kFieldAll);
        QTest::newRow("identifier") << 1 << quint32(kFieldIdentifier);
        QTest::newRow("description") << 2 << quint32(kFieldDescription);
        // The mask is a code and not a set of bits: 3 means all fields, not identifier and
        // description together. Only 1, 2 and 4 narrow the answer.
        QTest::newRow("tree") << 3 << quint32(kFieldAll);
        QTest::newRow("value") << 4 << quint32(kFieldValue);
    }
    void dirFieldMask()
    {
        QFETCH(int, mask);
        QFETCH(quint32, fields);
        GlowCommand c;
        c.number = kCommandGetDirectory;
        // Has to be set along with the number, since a command without a mask is answered with all
        // fields whatever dirFieldMask holds.
        c.hasDirFieldMask = true;
        c.dirFieldMask = mask;
        QCOMPARE(fieldsOfDirMask(c), fields);
    }

    void writerGoldenBytes()
    {
        // The push of "group" = 5 with the value only is the qualified parameter a consumer's
        // set carries.
        GlowContents group;
        // Filled in although only the value is asked for: the comparison fails if the writer lets
        // the identifier slip into the bytes.
        group.identifier = "group";
        group.value = GlowValue::ofInteger(5);
        QCOMPARE(glowRoot({ glowQualifiedParameter(group, kFieldValue, { 0, 0, 6 }) }),
            glow(kQualifiedParameter));
        const QByteArray frame = glowPackage(glow(kRootCommand));
        // Only the beginning of the frame is fixed here; payload and CRC are covered by the round
        // trip.
        QCOMPARE(frame.left(10), hex("FE000E0001C001021F02"));
        // The invocation result a consumer's invoke waits for.
        QCOMPARE(glowInvocationResult(7, true, {}), hex("6010770EA003020107A1030101FFA2023000"));
    }

    void writerRoundTrip()
    {
        GlowContents p;
        p.identifier = "Status";
        p.description = QByteArray(300, 'd'); // a long-form length
        // Lies below the minimum of 0 on purpose or not, it has to come back unchanged: this layer
        // carries values and does not check them against the range.
        p.value = GlowValue::ofInteger(-3);
        p.minimum = GlowValue::ofInteger(0);
        p.maximum = GlowValue::ofInteger(12);
        p.access = kAccessReadWrite;
        p.enumeration = "Not Ready\nStand By";
        GlowReader reader;
        Seen seen;
        seen.attach(reader);
        const QByteArray bytes
            = glowPackage(glowRoot({ glowQualifiedParameter(p, kFieldAll, { 0, 2, 300 }) }));
        // Goes through all the layers at once, from the frame and the package header down to the
        // Glow elements.
        reader.readBytes(bytes.constData(), bytes.size());
        QCOMPARE(seen.parameters.size(), 1);
        QCOMPARE(seen.parameterPaths.at(0), (GlowPath { 0, 2, 300 }));
        const GlowContents &got = seen.parameters.at(0);
        QCOMPARE(got.identifier, p.identifier);
        QCOMPARE(got.description, p.description);
        QCOMPARE(got.value, p.value);
        QCOMPARE(got.minimum, p.minimum);
        QCOMPARE(got.maximum, p.maximum);
        QCOMPARE(got.access, p.access);
        QCOMPARE(got.enumeration, p.enumeration);
        // Text beyond ASCII, a boolean and raw octets with a zero byte and two reserved bytes.
        // Each has to come back with its own kind as well as its content, octets not as text for
        // instance.
        for (const GlowValue &v : { GlowValue::ofString("\xC3\xA9t\xC3\xA9"),
                 GlowValue::ofBoolean(true), GlowValue::ofOctets(QByteArray("\x00\xFF\xFE", 3)) }) {
            p.value = v;
            // Clears the lists so that the size check below counts one message only. The reader
            // itself is kept, which shows that nothing of the previous message stays in it.
            seen = Seen();
            seen.attach(reader);
            const QByteArray f
                = glowPackage(glowRoot({ glowQualifiedParameter(p, kFieldValue, { 0, 2, 8 }) }));
            reader.readBytes(f.constData(), f.size());
            QCOMPARE(seen.parameters.size(), 1);
            QCOMPARE(seen.parameters.at(0).value, v);
        }
    }

    void multiPackageMessage()
    {
        QList<QByteArray> elements;
        for (int i = 0; i < 3; ++i) {
            GlowContents p;
            // Offset by 10 so that a value cannot be confused with the last number of its path.
            p.value = GlowValue::ofInteger(i + 10);
            elements << glowQualifiedParameter(p, kFieldValue, { 0, 2, i });
        }
        const QList<QByteArray> packages = glowPackages(elements);
        QCOMPARE(packages.size(), 3);
        GlowReader reader;
        Seen seen;
        seen.attach(reader);
        QByteArray joined;
        // 80 marks the first package, 40 the last, and a package between them has neither.
        const quint8 flags[3] = { 0x80, 0x00, 0x40 };
        for (int i = 0; i < 3; ++i) {
            reader.readBytes(packages.at(i).constData(), packages.at(i).size());
            QCOMPARE(seen.packages.size(), i + 1);
            // Index 4 here and index 5 in the check at the end are the same byte: onPackage
            // delivers the message without the start byte, while glowPackages() returns whole
            // frames.
            QCOMPARE(quint8(seen.packages.at(i).at(4)), flags[i]);
            joined += seen.packages.at(i).mid(s101::kEmberHeaderSize);
            // Nothing is decoded before the last package.
            QCOMPARE(seen.parameters.size(), i == 2 ? 3 : 0);
        }
        // The payloads join to one Root.
        QCOMPARE(joined, glowRoot(elements));
        // The elements have to come out in the order in which they were given to glowPackages().
        for (int i = 0; i < 3; ++i)
            QCOMPARE(seen.parameters.at(i).value.integer, i + 10);
        // A single element is one package flagged first and last.
        const QList<QByteArray> one = glowPackages({ elements.first() });
        QCOMPARE(one.size(), 1);
        // C0 is 80 and 40 together.
        QCOMPARE(quint8(one.first().at(5)), quint8(0xC0));
    }

    void strayMiddlePackageIsIgnored()
    {
        QList<QByteArray> elements;
        for (int i = 0; i < 3; ++i) {
            GlowContents p;
            p.value = GlowValue::ofInteger(i);
            // The content hardly matters here; three elements are needed to get a first, a middle
            // and a last package.
            elements << glowQualifiedParameter(p, kFieldValue, { 0, 2, i });
        }
        const QList<QByteArray> packages = glowPackages(elements);
        GlowReader reader;
        Seen seen;
        seen.attach(reader);
        // Middle and last without a first: nothing is decoded, and the next message is.
        for (int i = 1; i < 3; ++i)
            reader.readBytes(packages.at(i).constData(), packages.at(i).size());
        QCOMPARE(seen.parameters.size(), 0);
        const QByteArray single = glowPackage(glow(kQualifiedParameter));
        reader.readBytes(single.constData(), single.size());
        // The count of 1 shows two things: the fragments did not block the reader, and they were
        // not joined to the new message.
        QCOMPARE(seen.parameters.size(), 1);
    }
};

// No window is needed, and here not even sockets: the tests hand byte arrays straight to the
// functions.
QTEST_GUILESS_MAIN(TstEmberLayer)
#include "tst_emberlayer.moc"
