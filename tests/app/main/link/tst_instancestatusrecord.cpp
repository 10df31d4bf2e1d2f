// Tests of the status record: every field at its offset in little-endian order, the constants,
// the slot rules, whole-slot change detection and the reader's size and marker checks.
#include <QtTest>
#include <vector>

#include "app/main/link/instancestatusrecord.h"

namespace {

namespace F = StatusRecordField;

struct NumberAt
{
    const char *name;
    RecordNumber field;
    int offset;
};

struct TextAt
{
    const char *name;
    RecordText field;
    int offset;
    int width;
    bool tailZeroed;
};

// The layout as the manager reads it, written out independently of the header.
const std::vector<NumberAt> kNumbers {
    { "marker", F::marker, 0 },
    { "inCodec", F::inCodec, 4 },
    { "inBitrateKbps", F::inBitrateKbps, 8 },
    { "inChannels", F::inChannels, 12 },
    { "reservedA", F::reservedA, 16 },
    { "signal", F::signal, 20 },
    { "reservedB", F::reservedB, 24 },
    { "windowId", F::windowId, 92 },
    { "outCodec", F::outCodec, 160 },
    { "outSampleRate", F::outSampleRate, 164 },
    { "outBitrate", F::outBitrate, 168 },
    { "outChannels", F::outChannels, 172 },
    { "inSampleRate", F::inSampleRate, 176 },
    { "reservedC", F::reservedC, 500 },
    { "reservedD", F::reservedD, 568 },
    { "reservedE", F::reservedE, 828 },
    { "sipStatus", F::sipStatus, 832 },
    { "versionMajor", F::versionMajor, 836 },
    { "versionMinor", F::versionMinor, 840 },
    { "versionPatch", F::versionPatch, 844 },
    { "jitterBuffer", F::jitterBuffer, 848 },
    { "reservedOne", F::reservedOne, 852 },
    { "emberPort", F::emberPort, 920 },
    { "liveJitterMs", F::liveJitterMs, 924 },
    { "liveVu0", F::liveVu0, 928 },
    { "liveVu1", F::liveVu1, 932 },
    { "groupTag", F::groupTag, 1064 },
    { "recordState", F::recordState, 1068 },
    { "droppedPackets", F::droppedPackets, 1216 },
    { "sequenceErrors", F::sequenceErrors, 1220 },
    { "bufferUnderruns", F::bufferUnderruns, 1224 },
    { "bufferStatus", F::bufferStatus, 1228 },
    { "peakJitterIn", F::peakJitterIn, 1232 },
    { "peakJitterOut", F::peakJitterOut, 1236 },
    { "routingState", F::routingState, 1264 },
    { "playState", F::playState, 1268 },
    { "stationRoutingId", F::stationRoutingId, 1352 },
    { "scFigure", F::scFigure, 1420 },
    { "inputLevelDb", F::inputLevelDb, 1424 },
    { "headphoneLevelDb", F::headphoneLevelDb, 1428 },
    { "qualityPercent", F::qualityPercent, 1432 },
};

const std::vector<TextAt> kTexts {
    { "instanceName", F::instanceName, 28, 64, false },
    { "lastConnectedTo", F::lastConnectedTo, 96, 64, false },
    { "audioInput", F::audioInput, 180, 128, true },
    { "audioOutput", F::audioOutput, 308, 128, true },
    { "stationName", F::stationName, 436, 64, false },
    { "sipUser", F::sipUser, 504, 64, false },
    { "destination", F::destination, 572, 256, false },
    { "driverName", F::driverName, 856, 64, true },
    { "warningText", F::warningText, 936, 128, true },
    { "recordName", F::recordName, 1072, 64, false },
    { "recordTime", F::recordTime, 1136, 16, false },
    { "connectedTime", F::connectedTime, 1152, 64, false },
    { "playFile", F::playFile, 1272, 64, false },
    { "playTime", F::playTime, 1336, 16, false },
    { "sipResponse", F::sipResponse, 1356, 64, false },
    { "textMessage", F::textMessage, 1436, 128, true },
};

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// Every byte of the slot set, as stale content left by earlier writes would be.
void soil(InstanceStatusRecord &record, RecordText field)
{
    record.setRawBytes(RecordBytes { field.offset, field.width }, QByteArray(field.width, 'x'));
}

} // namespace

class TstInstanceStatusRecord : public QObject
{
    Q_OBJECT

private slots:
    void startsAsZeroBytes();
    void layoutCoversTheRecord();
    void everyFieldAtItsOffset();
    void constants();
    void slotRule_data();
    void slotRule();
    void tailZeroedSlotsNeverCutACharacter();
    void textChangeComparesTheWholeSlot_data();
    void textChangeComparesTheWholeSlot();
    void meterBlocks();
    void reader_data();
    void reader();
};

void TstInstanceStatusRecord::startsAsZeroBytes()
{
    const InstanceStatusRecord record;
    QCOMPARE(record.size(), 1564);
    QCOMPARE(record.bytes(), QByteArray(1564, '\0'));
}

void TstInstanceStatusRecord::layoutCoversTheRecord()
{
    // Fields and the two meter blocks tile the 1564 bytes without gaps or overlaps.
    QByteArray owner(1564, '\0');
    auto claim = [&](int offset, int width, const char *name) {
        for (int i = offset; i < offset + width; ++i) {
            QVERIFY2(owner[i] == '\0', name);
            owner[i] = 1;
        }
    };
    for (const NumberAt &n : kNumbers) {
        QCOMPARE(n.field.offset, n.offset);
        claim(n.offset, 4, n.name);
    }
    for (const TextAt &t : kTexts) {
        QCOMPARE(t.field.offset, t.offset);
        QCOMPARE(t.field.width, t.width);
        QCOMPARE(t.field.rule == SlotRule::TailZeroed, t.tailZeroed);
        claim(t.offset, t.width, t.name);
    }
    QCOMPARE(F::micVu.offset, 1240);
    QCOMPARE(F::netVu.offset, 1252);
    claim(F::micVu.offset, F::micVu.width, "micVu");
    claim(F::netVu.offset, F::netVu.width, "netVu");
    QCOMPARE(owner, QByteArray(1564, 1));
}

void TstInstanceStatusRecord::everyFieldAtItsOffset()
{
    InstanceStatusRecord record;
    for (size_t i = 0; i < kNumbers.size(); ++i)
        QVERIFY(record.setNumber(kNumbers[i].field, qint32(0x81020300u + quint32(i))));
    for (size_t i = 0; i < kTexts.size(); ++i)
        QVERIFY(record.setText(kTexts[i].field, QByteArray("T") + QByteArray::number(int(i))));
    for (size_t i = 0; i < kNumbers.size(); ++i) {
        const quint32 v = 0x81020300u + quint32(i);
        QCOMPARE(record.bytes().mid(kNumbers[i].offset, 4), le32(v));
        QCOMPARE(record.unsignedNumber(kNumbers[i].field), v);
    }
    for (size_t i = 0; i < kTexts.size(); ++i) {
        const QByteArray text = QByteArray("T") + QByteArray::number(int(i));
        QCOMPARE(record.bytes().mid(kTexts[i].offset, text.size() + 1), text + '\0');
        QCOMPARE(record.textBytes(kTexts[i].field), text);
    }
    // A negative number is two's complement, little-endian.
    record.setNumber(F::signal, -100);
    QCOMPARE(record.bytes().mid(20, 4), QByteArray::fromHex("9cffffff"));
}

void TstInstanceStatusRecord::constants()
{
    InstanceStatusRecord record;
    record.writeConstants(6, 4, 1);
    const QByteArray &b = record.bytes();
    QCOMPARE(b.mid(0, 4), QByteArray::fromHex("07100000"));
    QCOMPARE(b.mid(16, 4), QByteArray::fromHex("ffffffff"));
    QCOMPARE(b.mid(24, 4), QByteArray::fromHex("ffffffff"));
    QCOMPARE(b.mid(836, 12), QByteArray::fromHex("060000000400000001000000"));
    QCOMPARE(b.mid(852, 4), QByteArray::fromHex("01000000"));
    QCOMPARE(b.mid(856, 9), QByteArray("Standard\0", 9));
    QCOMPARE(record.number(F::reservedC), 0);
}

void TstInstanceStatusRecord::slotRule_data()
{
    QTest::addColumn<int>("slot"); // index into kTexts
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("stored");

    const QByteArray ascii63(63, 'a');
    const int name = 0; // instanceName, 64 bytes
    const int input = 2; // audioInput, 128 bytes (z)
    const int station = 4; // stationName, 64 bytes, cut
    const int time = 10; // recordTime, 16 bytes
    QTest::newRow("empty") << name << QByteArray() << QByteArray();
    QTest::newRow("63 bytes whole") << name << ascii63 << ascii63;
    QTest::newRow("64 bytes empty") << name << QByteArray(64, 'a') << QByteArray();
    QTest::newRow("100 bytes empty") << name << QByteArray(100, 'a') << QByteArray();
    QTest::newRow("15 of 16 whole")
        << time << QByteArray("00:00:12.345678") << QByteArray("00:00:12.345678");
    QTest::newRow("16 of 16 empty") << time << QByteArray(16, '1') << QByteArray();
    QTest::newRow("ends at its zero") << name << QByteArray("ab\0cd", 5) << QByteArray("ab");
    QTest::newRow("(z) 124 whole") << input << QByteArray(124, 'i') << QByteArray(124, 'i');
    QTest::newRow("(z) 126 cut to 124") << input << QByteArray(126, 'i') << QByteArray(124, 'i');
    QTest::newRow("(z) 300 cut to 124") << input << QByteArray(300, 'i') << QByteArray(124, 'i');
    QTest::newRow("station 63 whole") << station << ascii63 << ascii63;
    QTest::newRow("station 64 cut") << station << QByteArray(64, 's') << QByteArray(63, 's');
    const QByteArray umlauts = QString(32, QChar(0xfc)).toUtf8(); // 64 bytes of "ü"
    QTest::newRow("station cut between characters")
        << station << umlauts << QString(31, QChar(0xfc)).toUtf8();
}

void TstInstanceStatusRecord::slotRule()
{
    QFETCH(int, slot);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, stored);
    const TextAt &at = kTexts[size_t(slot)];
    InstanceStatusRecord record;
    soil(record, at.field);
    record.setText(at.field, text);
    QCOMPARE(record.textBytes(at.field), stored);
    const QByteArray image = record.bytes().mid(at.offset, at.width);
    // The text, its zero and zero to the end of the slot: an empty text leaves the first four
    // bytes zero, a text that does not fit leaves the first byte zero.
    QCOMPARE(image, stored + QByteArray(at.width - stored.size(), '\0'));
    if (at.tailZeroed)
        QCOMPARE(image.right(4), QByteArray(4, '\0'));
}

void TstInstanceStatusRecord::tailZeroedSlotsNeverCutACharacter()
{
    // 123 bytes and a two-byte character: the character would straddle byte 124.
    for (const RecordText field :
        { F::audioInput, F::audioOutput, F::warningText, F::textMessage }) {
        InstanceStatusRecord record;
        const QString text = QString(123, QLatin1Char('w')) + QChar(0xe9) + QStringLiteral("zz");
        record.setText(field, text);
        QCOMPARE(record.text(field), QString(123, QLatin1Char('w')));
        // A three-byte character that ends exactly at byte 124 survives.
        const QString euro = QString(121, QLatin1Char('e')) + QChar(0x20ac) + QStringLiteral("x");
        record.setText(field, euro);
        QCOMPARE(record.text(field), euro.left(122));
        QVERIFY(record.textBytes(field).isValidUtf8());
    }
}

void TstInstanceStatusRecord::textChangeComparesTheWholeSlot_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("changed");
    QTest::newRow("same text") << QByteArray("12:30") << QByteArray("12:30") << false;
    QTest::newRow("middle byte") << QByteArray("12:30") << QByteArray("13:30") << true;
    QTest::newRow("clock tick") << QByteArray("00:00:10") << QByteArray("00:00:20") << true;
    QTest::newRow("shorter") << QByteArray("00:00:10") << QByteArray("00:00") << true;
    QTest::newRow("to empty") << QByteArray("x") << QByteArray() << true;
    QTest::newRow("empty again") << QByteArray() << QByteArray() << false;
    QTest::newRow("too long twice") << QByteArray(70, 'a') << QByteArray(80, 'b') << false;
}

void TstInstanceStatusRecord::textChangeComparesTheWholeSlot()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, changed);
    InstanceStatusRecord record;
    record.setText(F::connectedTime, before);
    QCOMPARE(record.setText(F::connectedTime, after), changed);
    QCOMPARE(record.setText(F::connectedTime, after), false);
}

void TstInstanceStatusRecord::meterBlocks()
{
    InstanceStatusRecord record;
    const QByteArray vu = QByteArray::fromHex("023c50000000000000");
    QVERIFY(record.setRawBytes(F::micVu, vu));
    QVERIFY(!record.setRawBytes(F::micVu, vu));
    QCOMPARE(record.bytes().mid(1240, 12), vu + QByteArray(3, '\0'));
    QVERIFY(record.setRawBytes(F::netVu, QByteArray::fromHex("01ff")));
    QCOMPARE(record.bytes().mid(1252, 12), QByteArray::fromHex("01ff") + QByteArray(10, '\0'));
    QCOMPARE(record.bytes().mid(1240, 12), vu + QByteArray(3, '\0'));
}

void TstInstanceStatusRecord::reader_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("firstByte");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("holdsRouting");
    QTest::addColumn<bool>("holdsTextMessage");
    QTest::newRow("full") << 1564 << 7 << true << true << true;
    QTest::newRow("longer, cut to 1564") << 2000 << 7 << true << true << true;
    QTest::newRow("316 words") << 1264 << 7 << true << false << false;
    QTest::newRow("317 words") << 1268 << 7 << true << true << false;
    QTest::newRow("one byte short") << 1263 << 7 << false << false << false;
    QTest::newRow("old marker") << 1564 << 6 << false << false << false;
    QTest::newRow("high marker") << 1564 << 0xff << true << true << true;
}

void TstInstanceStatusRecord::reader()
{
    QFETCH(int, size);
    QFETCH(int, firstByte);
    QFETCH(bool, accepted);
    QFETCH(bool, holdsRouting);
    QFETCH(bool, holdsTextMessage);
    InstanceStatusRecord sent;
    sent.writeConstants(6, 4, 1);
    sent.setNumber(F::routingState, 2);
    sent.setText(F::textMessage, QByteArray("{}"));
    QByteArray bytes = sent.bytes() + QByteArray(qMax(0, size - 1564), '\x55');
    bytes.truncate(size);
    bytes[0] = char(firstByte);
    const auto read = InstanceStatusRecord::fromBytes(bytes);
    QCOMPARE(read.has_value(), accepted);
    if (!accepted)
        return;
    QCOMPARE(read->size(), qMin(size, 1564));
    QCOMPARE(read->number(F::versionMinor), 4);
    QCOMPARE(read->holds(F::routingState), holdsRouting);
    QCOMPARE(read->number(F::routingState), holdsRouting ? 2 : 0);
    QCOMPARE(read->holds(F::textMessage), holdsTextMessage);
    QCOMPARE(read->text(F::textMessage), holdsTextMessage ? QStringLiteral("{}") : QString());
}

QTEST_APPLESS_MAIN(TstInstanceStatusRecord)
#include "tst_instancestatusrecord.moc"
