// The partner interface's MIDI messages: Control Change out, System Exclusive in.
#include <QSignalSpy>
#include <QtTest>

#include "app/controller/midi/zunomidi.h"
#include "foundation/platform/recordingmidiport.h"
#include "zunomessages.h"

namespace {

// Stands in for the receiver of assembled messages and keeps them in order of arrival.
struct Collected
{
    QList<QByteArray> messages;
    // Static, because the assembler takes a plain function and passes the object back as the
    // context pointer.
    static void handler(void *context, const unsigned char *m, int size)
    {
        // This QByteArray constructor copies the bytes, so the list stays valid after the
        // assembler reuses its buffer.
        static_cast<Collected *>(context)->messages.append(
            QByteArray(reinterpret_cast<const char *>(m), size));
    }
};

} // namespace

// Covers both directions without a device: fields of ZunoMidi to three-byte Control Changes, and
// System Exclusive bytes through assembly, seven-bit unpacking and decoding back to fields. The
// last tests cover how the interface and its MIDI device are picked by name.
class TestMidiZuno : public QObject
{
    Q_OBJECT

private slots:
    void controlChanges_data();
    void controlChanges();
    void midiOutNeedsAnAttachedInterface();
    void inputLevelCodes_data();
    void inputLevelCodes();
    void unpacking();
    void decodesState_data();
    void decodesState();
    void rejectsShortAndForeignMessages_data();
    void rejectsShortAndForeignMessages();
    void assemblesSplitMessages();
    void overlongMessageResynchronises();
    void interfaceChoice_data();
    void interfaceChoice();
    void deviceSearch();
};

// Each expected message is the status byte B0, a controller number and a value. Types 0, 1, 2, 4
// and 5 use controllers 10 to 14 hex in that order; type 3 is the reset, controller 79 hex.
void TestMidiZuno::controlChanges_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("cue");
    QTest::addColumn<int>("cueLevel");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("inputLevel");
    QTest::addColumn<int>("routing");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cue on") << 0 << true << 0 << 0 << 0 << 0 << QByteArray::fromHex("b0107f");
    QTest::newRow("cue off") << 0 << false << 0 << 0 << 0 << 0 << QByteArray::fromHex("b01000");
    // The cue level is sent as dB plus 60, so -60 gives 0 and 0 dB gives 60, which is 3C hex.
    QTest::newRow("cue -60 dB") << 1 << false << -60 << 0 << 0 << 0
                                << QByteArray::fromHex("b01100");
    QTest::newRow("cue 0 dB") << 1 << false << 0 << 0 << 0 << 0 << QByteArray::fromHex("b0113c");
    // A MIDI data byte has seven bits: 200 is C8 hex, and without its top bit 48 hex remains.
    QTest::newRow("value 200") << 2 << false << 0 << 200 << 0 << 0 << QByteArray::fromHex("b01248");
    // The other fields are set to 5 to show that the reset ignores them and sends the value 0.
    QTest::newRow("reset") << 3 << true << 5 << 5 << 5 << 5 << QByteArray::fromHex("b07900");
    // The input level is sent as dB plus 70: -12 gives 58, which is 3A hex.
    QTest::newRow("input -12 dB") << 4 << false << 0 << 0 << -12 << 0
                                  << QByteArray::fromHex("b0133a");
    QTest::newRow("routing 3") << 5 << false << 0 << 0 << 0 << 3 << QByteArray::fromHex("b01403");
    // Types outside 0 to 5 give an empty array, so a caller can tell that there is nothing to
    // send.
    QTest::newRow("unknown") << 6 << false << 0 << 0 << 0 << 0 << QByteArray();
    QTest::newRow("negative") << -1 << false << 0 << 0 << 0 << 0 << QByteArray();
}

void TestMidiZuno::controlChanges()
{
    QFETCH(int, type);
    ZunoMidi z;
    QFETCH(bool, cue);
    z.cueSwitch = cue;
    QFETCH(int, cueLevel);
    z.cueLevel = cueLevel;
    QFETCH(int, value);
    z.value = value;
    QFETCH(int, inputLevel);
    z.inputLevel = inputLevel;
    QFETCH(int, routing);
    z.routing = routing;
    // QTEST compares the result with the named column of the current row.
    QTEST(z.controlChange(type), "bytes");
}

// Pins the result codes: 0 for sent, 4 with no interface attached and 3 when the port refuses the
// packet. The unknown type 9 returns 9.
void TestMidiZuno::midiOutNeedsAnAttachedInterface()
{
    ZunoMidi z;
    RecordingMidiPort port;
    QVERIFY(port.open(QStringLiteral("128:0")));
    // A new ZunoMidi has no device, so the call stops with 4 even though the port itself is open.
    QCOMPARE(zunoMidiOut(z, &port, ZunoMidi::InputLevel), 4);
    QVERIFY(port.packets().isEmpty());
    z.deviceIndex = 0;
    z.inputLevel = -12;
    QCOMPARE(zunoMidiOut(z, &port, ZunoMidi::InputLevel), 0);
    QCOMPARE(zunoMidiOut(z, &port, 9), 9);
    // One packet after three calls: neither the unattached call nor the unknown type reached the
    // port.
    QCOMPARE(port.packets(), QList<QByteArray>({ QByteArray::fromHex("b0133a") }));
    port.refuseAfter(0);
    QCOMPARE(zunoMidiOut(z, &port, ZunoMidi::ResetAllControllers), 3);
}

void TestMidiZuno::inputLevelCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("db");
    // The slope changes at codes 90 and 60: above 90 five codes make 1 dB, from 60 to 90 five
    // codes make 2 dB, and from 0 to 60 three codes make 2 dB. Fractions are cut toward zero, so
    // 59, which lies at about -30.7, gives -30 just like 60.
    const QList<QPair<int, int>> cases = { { 255, 15 }, { 100, -16 }, { 91, -17 }, { 90, -18 },
        { 89, -18 }, { 60, -30 }, { 59, -30 }, { 1, -69 }, { 0, -70 } };
    for (const auto &c : cases)
        QTest::addRow("%d", c.first) << c.first << c.second;
}

void TestMidiZuno::inputLevelCodes()
{
    QFETCH(int, code);
    QTEST(zunoInputLevelDb(code), "db");
}

void TestMidiZuno::unpacking()
{
    // Eight groups carry seven bytes; the first bits of each byte come from the earlier group.
    const unsigned char p[8] = { 0x7F, 0x00, 0x7F, 0x00, 0x7F, 0x00, 0x7F, 0x00 };
    // Byte 0 is 7F shifted left by one, plus the top bit of the next group: FE. Byte 1 takes the
    // other six bits of the 00 group and the top two bits of the following 7F: 03. The split moves
    // on by one bit per byte, until byte 6 has one bit from the seventh group and seven from the
    // eighth: 80.
    const std::array<unsigned char, 128> u = unpackSevenBitPayload(p, 8);
    QCOMPARE(int(u[0]), 0xFE);
    QCOMPARE(int(u[1]), 0x03);
    QCOMPARE(int(u[2]), 0xF8);
    QCOMPARE(int(u[3]), 0x0F);
    QCOMPARE(int(u[4]), 0xE0);
    QCOMPARE(int(u[5]), 0x3F);
    QCOMPARE(int(u[6]), 0x80);
    // Eight groups hold 56 bits, exactly seven bytes; what lies beyond the payload reads as zero.
    QCOMPARE(int(u[7]), 0);
    // Round trip of every byte value.
    QByteArray all;
    // Gives the odd values 1, 3, 5 up to 255: 128 bytes, just enough to fill the unpacked array.
    // The low bit is set in each, so a shift that is off by one shows up.
    for (int i = 0; i < 128; ++i)
        all.append(char(i * 2 + 1));
    const QByteArray packed = packSevenBit(all);
    const std::array<unsigned char, 128> back = unpackSevenBitPayload(
        reinterpret_cast<const unsigned char *>(packed.constData()), int(packed.size()));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(back.data()), 128), all);
}

// The arguments of zunoState that return in the columns are the preset number, the cue level, the
// value, a byte with the cue switch, the input level code, the name and the two rates.
void TestMidiZuno::decodesState_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rateA");
    QTest::addColumn<int>("rateB");
    QTest::addColumn<int>("cue");
    QTest::addColumn<bool>("cueOn");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("value");
    // Bit 40 hex switches the cue on, and level code 100 decodes to -16 dB as in the table of
    // input level codes.
    QTest::newRow("named") << zunoState(2, 10, -20, 7, 0x40, 100, "Studio A", 48, 44) << "Studio A"
                           << 2 << 48 << 44 << -20 << true << -16 << 7;
    // Without a name the text is built from the preset number counted from one: 4 becomes "Preset
    // 5".
    QTest::newRow("unnamed") << zunoState(4, 40, 6, 0, 0x00, 0, QByteArray(), 96, 48) << "Preset 5"
                             << 4 << 96 << 48 << 6 << false << -70 << 0;
    // Only the low four bits make the index, so 13 hex gives 3, but the made-up name uses the
    // whole number: 19 plus 1 is 20. BF hex has every bit set except 40 hex, so the cue must stay
    // off.
    QTest::newRow("preset 0x13") << zunoState(0x13, 5, 0, 0, 0xBF, 90, QByteArray(), 44, 48)
                                 << "Preset 20" << 3 << 44 << 48 << 0 << false << -18 << 0;
    // A name that fills all twelve places has no terminator or padding to stop at, and must not
    // run on into the fields after it.
    QTest::newRow("twelve bytes of name")
        << zunoState(1, 40, 0, 0, 0, 255, "ABCDEFGHIJKL", 48, 48) << "ABCDEFGHIJKL" << 1 << 48 << 48
        << 0 << false << 15 << 0;
}

void TestMidiZuno::decodesState()
{
    QFETCH(QByteArray, state);
    const QByteArray m = zunoSysex(state);
    ZunoMidi z;
    // The spy must be connected before decoding, since a signal sent earlier would be missed.
    QSignalSpy spy(&z, &ZunoMidi::presetChanged);
    QVERIFY(z.decodeSysex(reinterpret_cast<const unsigned char *>(m.constData()), int(m.size())));
    // One message changes many fields but announces them with a single signal.
    QCOMPARE(spy.count(), 1);
    QTEST(z.presetName, "name");
    QTEST(z.presetIndex, "index");
    QTEST(z.firstSampleRate, "rateA");
    QTEST(z.secondSampleRate, "rateB");
    QTEST(z.cueLevel, "cue");
    QTEST(z.cueSwitch, "cueOn");
    QTEST(z.inputLevel, "level");
    QTEST(z.value, "value");
}

void TestMidiZuno::rejectsShortAndForeignMessages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    // With the four bytes in front and the end byte this body makes 17 bytes, the shortest message
    // accepted. The filler has no top bit set, as System Exclusive data requires.
    const QByteArray body = QByteArray(12, '\x01');
    QTest::newRow("16 bytes") << QByteArray::fromHex("f000214c") + QByteArray(11, '\x01')
            + QByteArray::fromHex("f7")
                              << false;
    QTest::newRow("17 bytes") << QByteArray::fromHex("f000214c") + body + QByteArray::fromHex("f7")
                              << true;
    // Differs from the accepted row only in the last of the bytes after F0.
    QTest::newRow("other maker") << QByteArray::fromHex("f000214d") + body
            + QByteArray::fromHex("f7")
                                 << false;
    QTest::newRow("no start") << QByteArray::fromHex("0000214c") + body + QByteArray::fromHex("f7")
                              << false;
}

void TestMidiZuno::rejectsShortAndForeignMessages()
{
    QFETCH(QByteArray, bytes);
    ZunoMidi z;
    z.presetName = QStringLiteral("before");
    const bool ok = z.decodeSysex(
        reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    QTEST(ok, "accepted");
    // A rejected message must leave the earlier state standing, so a stray message cannot wipe the
    // preset on show.
    if (!ok)
        QCOMPARE(z.presetName, QStringLiteral("before"));
}

void TestMidiZuno::assemblesSplitMessages()
{
    Collected got;
    // The assembler keeps the address of got, which is therefore declared first and destroyed
    // last.
    SysexAssembler assembler(&Collected::handler, &got);
    const QByteArray m = zunoSysex(zunoState(1, 0, 0, 0, 0, 0, "Split", 48, 48));
    const auto *p = reinterpret_cast<const unsigned char *>(m.constData());
    // Noise before the start, then the message in three fragments.
    const unsigned char noise[3] = { 0x12, 0x7F, 0xF7 };
    // The noise ends with F7, the end byte; without a start before it, no message may come out.
    assembler.feed(noise, 3);
    assembler.feed(p, 5);
    // Five bytes hold the start but not the end, so nothing is delivered yet.
    QVERIFY(got.messages.isEmpty());
    assembler.feed(p + 5, 20);
    assembler.feed(p + 25, int(m.size()) - 25);
    QCOMPARE(got.messages, QList<QByteArray>({ m }));
    // Two messages in one fragment both arrive.
    const QByteArray twice = m + m;
    assembler.feed(reinterpret_cast<const unsigned char *>(twice.constData()), int(twice.size()));
    // One message from the fragments and two from the joined block make three.
    QCOMPARE(got.messages.size(), 3);
    ZunoMidi z;
    QVERIFY(z.decodeSysex(reinterpret_cast<const unsigned char *>(got.messages.last().constData()),
        int(got.messages.last().size())));
    QCOMPARE(z.presetName, QStringLiteral("Split"));
}

void TestMidiZuno::overlongMessageResynchronises()
{
    Collected got;
    SysexAssembler assembler(&Collected::handler, &got);
    // 4 + 300 + 1 = 305 bytes, more than the assembler can hold.
    QByteArray longOne = QByteArray::fromHex("f000214c") + QByteArray(300, '\x11');
    longOne += QByteArray::fromHex("f7");
    assembler.feed(
        reinterpret_cast<const unsigned char *>(longOne.constData()), int(longOne.size()));
    QVERIFY(got.messages.isEmpty());
    // The count goes up once for the whole message, not for each byte or buffer that is thrown
    // away.
    QCOMPARE(assembler.dropped(), quint64(1));
    // The next message is taken as usual.
    const QByteArray m = zunoSysex(zunoState(3, 0, 0, 0, 0, 0, "After", 48, 48));
    assembler.feed(reinterpret_cast<const unsigned char *>(m.constData()), int(m.size()));
    QCOMPARE(got.messages, QList<QByteArray>({ m }));
    // Exactly the buffer's size still fits.
    const QByteArray full = QByteArray::fromHex("f000214c")
        + QByteArray(SysexAssembler::kCapacity - 5, '\x01') + QByteArray::fromHex("f7");
    // 4 + (kCapacity - 5) + 1 is kCapacity, so this is the longest message that still gets
    // through.
    assembler.feed(reinterpret_cast<const unsigned char *>(full.constData()), int(full.size()));
    QCOMPARE(got.messages.size(), 2);
    QCOMPARE(got.messages.last(), full);
}

void TestMidiZuno::interfaceChoice_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("chosen");
    // Input and output count as one unit when the numbers in brackets agree; the next row differs
    // only in that number.
    QTest::newRow("same unit") << true << "ZUNO-D (2)"
                               << "ZUNO-D (2)" << true;
    QTest::newRow("other unit") << true << "ZUNO-D (2)"
                                << "ZUNO-D (3)" << false;
    // Without brackets there is no number to compare, and the rest of the name may differ.
    QTest::newRow("no brackets") << true << "ZUNO-D"
                                 << "ZUNO-D USB" << true;
    QTest::newRow("switched off") << false << "ZUNO-D (2)"
                                  << "ZUNO-D (2)" << false;
    // The comparison of names is case-sensitive.
    QTest::newRow("lower case") << true << "zuno-d (2)"
                                << "ZUNO-D (2)" << false;
    QTest::newRow("output elsewhere") << true << "ZUNO-D (2)"
                                      << "System default" << false;
}

void TestMidiZuno::interfaceChoice()
{
    QFETCH(bool, on);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QTEST(zunoInterfaceChosen(on, input, output), "chosen");
}

void TestMidiZuno::deviceSearch()
{
    // Two entries share the name and differ only in being online, so the search has to look at
    // both properties.
    QList<MidiDeviceEntry> devices = { { QStringLiteral("Keys"), true },
        { QStringLiteral("ZUNO-D"), false }, { QStringLiteral("ZUNO-D"), true } };
    // The audio name has a unit number that the MIDI entries lack, and still matches. Entry 1 is
    // passed over because it is offline.
    QCOMPARE(findZunoMidiDevice(devices, QStringLiteral("ZUNO-D (2)")), 2);
    devices[2].online = false;
    QCOMPARE(findZunoMidiDevice(devices, QStringLiteral("ZUNO-D (2)")), -1);
    // With entry 1 online and entry 2 offline the answer is 1: a position in the whole list, not
    // among the online or matching entries.
    devices[1].online = true;
    QCOMPARE(findZunoMidiDevice(devices, QStringLiteral("ZUNO-D (2)")), 1);
}

QTEST_GUILESS_MAIN(TestMidiZuno)
#include "tst_midizuno.moc"
