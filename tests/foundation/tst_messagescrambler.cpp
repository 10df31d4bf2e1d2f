// Tests of MessageScrambler: key text, CRC, exact frame bytes, refusals, round trips, buffer use.
#include <QByteArray>
#include <QRandomGenerator>
#include <QtTest>
#include <cstdint>
#include <cstring>

#include "foundation/crypto/messagescrambler.h"

namespace {

// Checks MessageScrambler from three sides: against fixed bytes, against a second plain
// implementation of the CRC and frame format, and by sending frames from one object to another.
// Input passes through setKey, then scramble or unscramble, and the result is read through a
// pointer into the object's own storage together with outputLength. Because a later call may
// overwrite that storage, the helpers copy results into a QByteArray before the next call. Tests
// with random input print their seed, so a failing run can be repeated.
QByteArray bytesOf(const unsigned char *data, uint32_t n)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(n));
}

// Takes the generator by reference, so successive calls continue one sequence and a given seed
// yields the same series of keys and messages. The range 0 to 255 includes zero bytes, which the
// code under test must not treat as an end of text.
QByteArray randomBytes(QRandomGenerator &random, int n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (char &b : bytes) {
        b = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

// Bytes 1, 2, ..., n.
QByteArray countingBytes(int n)
{
    QByteArray bytes;
    for (int i = 1; i <= n; ++i) {
        bytes.append(static_cast<char>(i));
    }
    return bytes;
}

// The seed of the random tests: TK_TEST_SEED replays a printed run.
quint32 testSeed()
{
    bool ok = false;
    // An unset variable reads as an empty string, which does not convert, so ok stays false and a
    // fresh seed is drawn. The same happens for text that is not a decimal number.
    const quint32 fromEnvironment = qEnvironmentVariable("TK_TEST_SEED").toUInt(&ok);
    const quint32 seed = ok ? fromEnvironment : QRandomGenerator::global()->generate();
    qInfo("random seed %u (set TK_TEST_SEED to repeat)", seed);
    return seed;
}

// Bit by bit, independent of the table the class uses.
uint16_t referenceCrc(const QByteArray &data)
{
    // Starts from 0xFFFF and applies no final XOR, so empty data gives 0xFFFF itself.
    unsigned crc = 0xFFFF;
    for (const char c : data) {
        // The byte enters at the top of the 16 bits because the CRC is taken with the highest bit
        // first. The cast keeps a negative char from setting bits above them.
        crc ^= static_cast<unsigned char>(c) << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
            // The variable is wider than 16 bits, so the bit shifted out has to be cut off after
            // each step.
            crc &= 0xFFFF;
        }
    }
    return static_cast<uint16_t>(crc);
}

// The frame format written out plainly for a chosen random byte r.
QByteArray referenceFrame(const QByteArray &keyText, unsigned r, const QByteArray &plain)
{
    // Reads key characters as unsigned values, so that XOR works on 0 to 255 without sign
    // extension.
    const auto key = [&](qsizetype i) { return static_cast<unsigned char>(keyText.at(i)); };
    const auto n = plain.size();
    const unsigned crc = referenceCrc(plain);
    // Four bytes come before the text: the mark, the masked random byte and two check bytes. The
    // frame is therefore n + 4 bytes long.
    QByteArray out(n + 4, '\0');
    // Reads from the output while it is being filled. Each byte from index 2 on is XORed with the
    // one before it, so the assignments below must run in index order.
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(out.at(i)); };
    out[0] = 0x01;
    out[1] = static_cast<char>(r ^ key(0));
    // The low CRC byte goes first and the high one after it.
    out[2] = static_cast<char>(at(1) ^ (crc & 0xFF) ^ key(1));
    out[3] = static_cast<char>((crc >> 8) ^ at(2) ^ key(2));
    // The key position starts at the text length and wraps, so messages of different lengths start
    // at different key characters. The first text byte is chained to out[3], the second check
    // byte.
    for (qsizetype i = 0; i < n; ++i) {
        out[i + 4] = static_cast<char>(
            at(i + 3) ^ static_cast<unsigned char>(plain.at(i)) ^ key((n + i) % keyText.size()));
    }
    return out;
}

// Passes the size explicitly, because a key may contain zero bytes, as the one-byte zero key of
// the golden frames does.
void setKey(MessageScrambler &scrambler, const QByteArray &key)
{
    scrambler.setKey(key.constData(), static_cast<size_t>(key.size()));
}

// Returns a copy that outlives later calls on the same scrambler. An empty result means a refusal:
// a real frame has at least five bytes, so the two cannot be confused. The length is read after
// the call, which sets it.
QByteArray scrambled(MessageScrambler &scrambler, const QByteArray &plain)
{
    const unsigned char *out = scrambler.scramble(plain.constData(), size_t(plain.size()));
    return out != nullptr ? bytesOf(out, scrambler.outputLength()) : QByteArray();
}

// Fourteen bytes, so all of it counts and the key text has 20 characters, the last one a "=".
const QByteArray kFixtureKey = QByteArrayLiteral("studio-bus-key");

} // namespace

// Qt Test runs the private slots in the order declared here. Each slot ending in _data supplies
// the rows for the slot it is named after, so the two names have to be changed together.
class TestMessageScrambler : public QObject
{
    Q_OBJECT

private slots:
    void keyText_data();
    void keyText();
    void keyTextIsBase64WithFullCountPadding_data();
    void keyTextIsBase64WithFullCountPadding();
    void keyBytesPastEighteenPlayNoPart();
    void clearedKeyRefusesBoth();

    void checksum_data();
    void checksum();

    void scrambleOneByte();
    void scrambleRefuses();
    void unscrambleRefuses_data();
    void unscrambleRefuses();
    void unscrambleRefusesNullInputAndMissingKey();
    void everySingleBitErrorRefused_data();
    void everySingleBitErrorRefused();

    void goldenFrames_data();
    void goldenFrames();
    void scrambleFollowsFrameFormat();
    void roundTrip();
    void wrongKeyAlmostAlwaysRefused();
    void sameInputGivesDifferentFrames();
    void zeroFollowsPlainBytes();
    void sameSizeResultOverwritesInPlace();
    void earlierResultAsInput();
};

void TestMessageScrambler::keyText_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("1 byte") << countingBytes(1) << QByteArray("AQ==");
    QTest::newRow("2 bytes") << countingBytes(2) << QByteArray("AQI=");
    QTest::newRow("3 bytes") << countingBytes(3) << QByteArray("AQID");
    QTest::newRow("8 bytes: 12 characters, one =")
        << countingBytes(8) << QByteArray("AQIDBAUGBwg=");
    QTest::newRow("16 bytes: 24 characters, ==")
        << countingBytes(16) << QByteArray("AQIDBAUGBwgJCgsMDQ4PEA==");
    QTest::newRow("18 bytes") << countingBytes(18) << QByteArray("AQIDBAUGBwgJCgsMDQ4PEBES");
    // Past 18 bytes the text is cut at 24 characters but padded for the full count.
    QTest::newRow("19 bytes") << countingBytes(19) << QByteArray("AQIDBAUGBwgJCgsMDQ4PEB==");
    // 20 % 3 = 2 asks for one "=", which replaces the last character of the text of the first 18
    // bytes: PEBES becomes PEBE=. With 19 bytes two characters are lost and it becomes PEB==.
    QTest::newRow("20 bytes: 24 characters, one =")
        << countingBytes(20) << QByteArray("AQIDBAUGBwgJCgsMDQ4PEBE=");
    QTest::newRow("24 bytes: no =") << countingBytes(24) << QByteArray("AQIDBAUGBwgJCgsMDQ4PEBES");
    // These 24 bits split into four groups of 111110, which is 62, the "+" of the Base64 alphabet.
    QTest::newRow("alphabet end +") << QByteArray("\xfb\xef\xbe") << QByteArray("++++");
    // Five groups of 63 give "/". The last two bits are filled up to 110000, which is 48, the
    // letter w.
    QTest::newRow("alphabet end /") << QByteArray("\xff\xff\xff\xff") << QByteArray("/////w==");
    QTest::newRow("text key") << QByteArray("key") << QByteArray("a2V5");
}

void TestMessageScrambler::keyText()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, text);

    MessageScrambler scrambler;
    setKey(scrambler, key);
    // Built from the bare pointer, so the text must end in a zero at the right place as well as
    // hold the right characters.
    QCOMPARE(QByteArray(scrambler.keyText()), text);
    // The length is that of the text and not of the key passed in: one key byte gives 4.
    QCOMPARE(scrambler.keyLength(), unsigned(text.size()));
}

void TestMessageScrambler::keyTextIsBase64WithFullCountPadding_data()
{
    QTest::addColumn<QByteArray>("key");

    // A fixed seed, so row "17 bytes" has the same key in each run and a failure can be repeated
    // by its name.
    QRandomGenerator random(20240611);
    // Lengths 1 to 40 cover each remainder by 3 both below and above the 18-byte limit.
    for (int n = 1; n <= 40; ++n) {
        QTest::addRow("%d bytes", n) << randomBytes(random, n);
    }
}

void TestMessageScrambler::keyTextIsBase64WithFullCountPadding()
{
    QFETCH(QByteArray, key);

    // A key of up to 18 bytes is taken whole, and its Base64 text already has the right padding.
    QByteArray expected = key.left(18).toBase64();
    const int padding = key.size() % 3 == 1 ? 2 : (key.size() % 3 == 2 ? 1 : 0);
    for (int i = 0; i < padding; ++i) {
        // Overwrites from the end. Up to 18 key bytes this puts "=" where one already stands;
        // beyond that it replaces characters. For 40 bytes, 40 % 3 = 1, so the last two of the 24
        // characters become "=".
        expected[expected.size() - 1 - i] = '=';
    }

    MessageScrambler scrambler;
    setKey(scrambler, key);
    QCOMPARE(QByteArray(scrambler.keyText()), expected);
    QCOMPARE(scrambler.keyLength(), unsigned(expected.size()));
}

void TestMessageScrambler::keyBytesPastEighteenPlayNoPart()
{
    const QByteArray first = countingBytes(24);
    QByteArray second = first;
    // Changes the last six bytes and keeps the length at 24. The length must stay equal, since it
    // still decides the padding: a 19-byte key with the same first 18 bytes has another text.
    second.replace(18, 6, QByteArray(6, '\x7f'));

    MessageScrambler sender;
    MessageScrambler receiver;
    setKey(sender, first);
    setKey(receiver, second);
    QCOMPARE(QByteArray(receiver.keyText()), QByteArray(sender.keyText()));

    const QByteArray frame = scrambled(sender, "on air");
    const unsigned char *plain = receiver.unscramble(frame.constData(), size_t(frame.size()));
    QVERIFY(plain != nullptr);
    QCOMPARE(bytesOf(plain, receiver.outputLength()), QByteArray("on air"));
}

void TestMessageScrambler::clearedKeyRefusesBoth()
{
    MessageScrambler keyed;
    setKey(keyed, kFixtureKey);
    // This frame is valid under the fixture key, which two of the scramblers below held before
    // they were cleared. Had either kept its old key, it would unscramble the frame instead of
    // refusing it.
    const QByteArray frame = scrambled(keyed, "fader 3");
    QVERIFY(!frame.isEmpty());

    MessageScrambler fresh;
    MessageScrambler clearedByCount;
    MessageScrambler clearedByNull;
    setKey(clearedByCount, kFixtureKey);
    clearedByCount.setKey(kFixtureKey.constData(), 0);
    setKey(clearedByNull, kFixtureKey);
    // A null pointer clears the key even though the count says 8 bytes.
    clearedByNull.setKey(nullptr, 8);

    for (MessageScrambler *s : { &fresh, &clearedByCount, &clearedByNull }) {
        QCOMPARE(s->keyLength(), 0u);
        QCOMPARE(QByteArray(s->keyText()), QByteArray());
        QVERIFY(s->scramble("fader 3", 7) == nullptr);
        QVERIFY(s->unscramble(frame.constData(), size_t(frame.size())) == nullptr);
        QCOMPARE(s->outputLength(), 0u);
    }
}

void TestMessageScrambler::checksum_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<uint>("crc");

    QTest::newRow("empty") << QByteArray() << 0xFFFFu;
    QTest::newRow("check value") << QByteArray("123456789") << 0x29B1u;
    QTest::newRow("A") << QByteArray("A") << 0xB915u;

    // Longer inputs against the bit-by-bit form.
    QRandomGenerator random(7);
    // Covers an even and an odd short input, one just below 256 bytes and one much longer.
    for (const int n : { 2, 17, 255, 4096 }) {
        const QByteArray data = randomBytes(random, n);
        QTest::addRow("%d random bytes", n) << data << uint(referenceCrc(data));
    }
}

void TestMessageScrambler::checksum()
{
    QFETCH(QByteArray, data);
    QFETCH(uint, crc);

    QCOMPARE(uint(MessageScrambler::checksum(
                 reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))),
        crc);
}

void TestMessageScrambler::scrambleOneByte()
{
    MessageScrambler scrambler;
    setKey(scrambler, kFixtureKey);
    const unsigned char *out = scrambler.scramble("x", 1);
    QVERIFY(out != nullptr);
    // One byte of text plus the four bytes ahead of it; this is the shortest possible frame.
    QCOMPARE(scrambler.outputLength(), 5u);
    QCOMPARE(int(out[0]), 0x01);
}

void TestMessageScrambler::scrambleRefuses()
{
    MessageScrambler scrambler;
    setKey(scrambler, kFixtureKey);
    // The success comes first on purpose: it leaves an output length of 5, so the zeros below show
    // that a refusal resets it.
    QVERIFY(scrambler.scramble("x", 1) != nullptr);

    QVERIFY(scrambler.scramble("x", 0) == nullptr);
    QCOMPARE(scrambler.outputLength(), 0u);
    QVERIFY(scrambler.scramble(nullptr, 5) == nullptr);
    QCOMPARE(scrambler.outputLength(), 0u);
}

void TestMessageScrambler::unscrambleRefuses_data()
{
    QTest::addColumn<QByteArray>("frame");

    MessageScrambler scrambler;
    setKey(scrambler, kFixtureKey);
    const QByteArray valid = scrambled(scrambler, "mic 1 open");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("mark only") << QByteArray("\x01", 1);
    // The mark is right, but four bytes leave no room for text; a frame needs at least five.
    QTest::newRow("4 bytes") << QByteArray("\x01\x00\x00\x00", 4);
    QTest::newRow("valid frame cut to 4 bytes") << valid.left(4);
    // 0x81 differs from the right mark in the top bit alone, so the whole byte has to be compared.
    for (const unsigned mark : { 0x00u, 0x02u, 0x81u, 0xFFu }) {
        QByteArray marked = valid;
        marked[0] = static_cast<char>(mark);
        QTest::addRow("first byte 0x%02x", mark) << marked;
    }
    // Independent of the random byte, so the outcome is fixed for this key and text.
    QTest::newRow("valid frame cut by one byte") << valid.left(valid.size() - 1);
}

void TestMessageScrambler::unscrambleRefuses()
{
    QFETCH(QByteArray, frame);

    MessageScrambler scrambler;
    setKey(scrambler, kFixtureKey);
    QVERIFY(scrambler.unscramble(frame.constData(), size_t(frame.size())) == nullptr);
    QCOMPARE(scrambler.outputLength(), 0u);
}

void TestMessageScrambler::unscrambleRefusesNullInputAndMissingKey()
{
    MessageScrambler scrambler;
    setKey(scrambler, kFixtureKey);
    const QByteArray frame = scrambled(scrambler, "talkback");
    // Shows that the frame is good, so the refusals below come from the null pointer and the
    // missing key.
    QVERIFY(scrambler.unscramble(frame.constData(), size_t(frame.size())) != nullptr);

    QVERIFY(scrambler.unscramble(nullptr, size_t(frame.size())) == nullptr);
    MessageScrambler keyless;
    QVERIFY(keyless.unscramble(frame.constData(), size_t(frame.size())) == nullptr);
}

void TestMessageScrambler::everySingleBitErrorRefused_data()
{
    QTest::addColumn<int>("plainBytes");

    // One byte is the smallest text, and 40 runs past the 20 characters of the key text, so the
    // key position wraps.
    for (const int n : { 1, 2, 7, 40 }) {
        QTest::addRow("%d plain bytes", n) << n;
    }
}

// The scrambling is linear, so whether an error pattern is caught does not depend on the random
// byte, the key or the plain bytes: a single bit error changes a check byte or two plain bytes
// eight bits apart, which a CRC-16 always detects.
void TestMessageScrambler::everySingleBitErrorRefused()
{
    QFETCH(int, plainBytes);

    QRandomGenerator random(99);
    MessageScrambler scrambler;
    setKey(scrambler, kFixtureKey);
    const QByteArray frame = scrambled(scrambler, randomBytes(random, plainBytes));
    // The undamaged frame must pass first; otherwise a scrambler that refuses everything would
    // pass the loop.
    QVERIFY(scrambler.unscramble(frame.constData(), size_t(frame.size())) != nullptr);

    // Goes through the mark as well as the check and text bytes. Decoding XORs each byte with the
    // one before it, so a flipped bit in byte 4 changes the first text byte and, if there is one,
    // the second.
    for (int byte = 0; byte < frame.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray damaged = frame;
            damaged[byte] = static_cast<char>(damaged.at(byte) ^ (1 << bit));
            QVERIFY2(scrambler.unscramble(damaged.constData(), size_t(damaged.size())) == nullptr,
                qPrintable(QStringLiteral("byte %1 bit %2").arg(byte).arg(bit)));
        }
    }
}

void TestMessageScrambler::goldenFrames_data()
{
    QTest::addColumn<QByteArray>("key");
    // Needed for the reference frame alone. Unscrambling does not have to know it, since each
    // later byte is decoded from its neighbour.
    QTest::addColumn<unsigned>("randomByte");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("frame");

    // Key "key" gives the key text "a2V5" (0x61 0x32 0x56 0x35); CRC("Hi") = 0x64E5.
    // out1 = 0x5A ^ 0x61 = 0x3B;  out2 = 0x3B ^ 0xE5 ^ 0x32 = 0xEC;  out3 = 0x64 ^ 0xEC ^ 0x56 =
    // 0xDE; n = 2 starts at key position 2 % 4 = 2:  out4 = 0xDE ^ 'H' ^ 'V' = 0xC0; out5 = 0xC0 ^
    // 'i' ^ '5' = 0x9C.
    QTest::newRow("short") << QByteArray("key") << 0x5Au << QByteArray("Hi")
                           << QByteArray::fromHex("013becdec09c");
    // Key text "AA==", 7 bytes: the key position starts at 3 and wraps.
    QTest::newRow("key position wraps") << QByteArray("\0", 1) << 0xC3u << QByteArray("Studio!")
                                        << QByteArray::fromHex("01827a402e1b2f76220c6c");
}

void TestMessageScrambler::goldenFrames()
{
    QFETCH(QByteArray, key);
    QFETCH(unsigned, randomByte);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, frame);

    MessageScrambler scrambler;
    setKey(scrambler, key);
    // The fixed bytes are tested by unscrambling, because scramble draws its own random byte and
    // cannot be made to give a chosen frame.
    const unsigned char *out = scrambler.unscramble(frame.constData(), size_t(frame.size()));
    QVERIFY(out != nullptr);
    QCOMPARE(bytesOf(out, scrambler.outputLength()), plain);

    // The reference used by scrambleFollowsFrameFormat must give these bytes too.
    QCOMPARE(referenceFrame(scrambler.keyText(), randomByte, plain), frame);
}

// Scramble's random byte is unknown, but byte 1 reveals it; every other byte is then fixed.
void TestMessageScrambler::scrambleFollowsFrameFormat()
{
    QRandomGenerator random(testSeed());
    for (int trial = 0; trial < 300; ++trial) {
        MessageScrambler scrambler;
        // The upper bound is exclusive, so keys have 1 to 40 bytes and often go past the 18 that
        // count.
        setKey(scrambler, randomBytes(random, int(random.bounded(1, 41))));
        const QByteArray keyText(scrambler.keyText());
        const QByteArray plain = randomBytes(random, int(random.bounded(1, 200)));

        const QByteArray frame = scrambled(scrambler, plain);
        QCOMPARE(frame.size(), plain.size() + 4);
        // XOR with the first key character undoes the masking: in the short golden frame 0x3B ^
        // 0x61 gives back 0x5A. The cast drops the sign extension of the two chars.
        const unsigned r = static_cast<unsigned char>(frame.at(1) ^ keyText.at(0));
        QCOMPARE(frame, referenceFrame(keyText, r, plain));
    }
}

void TestMessageScrambler::roundTrip()
{
    QRandomGenerator random(testSeed());
    for (int trial = 0; trial < 500; ++trial) {
        const QByteArray key = randomBytes(random, int(random.bounded(1, 41)));
        // Every fiftieth trial, ten in all, takes a text of 1000 to 19999 bytes; the others stay
        // short to keep the test quick.
        const int n
            = trial % 50 == 0 ? int(random.bounded(1000, 20000)) : int(random.bounded(1, 300));
        const QByteArray plain = randomBytes(random, n);

        MessageScrambler sender;
        MessageScrambler receiver;
        setKey(sender, key);
        setKey(receiver, key);
        const QByteArray frame = scrambled(sender, plain);
        QCOMPARE(frame.size(), n + 4);
        QCOMPARE(frame.at(0), '\x01');

        const unsigned char *out = receiver.unscramble(frame.constData(), size_t(frame.size()));
        QVERIFY(out != nullptr);
        QCOMPARE(receiver.outputLength(), uint32_t(n));
        QCOMPARE(bytesOf(out, uint32_t(n)), plain);
        // One zero byte follows the text and is not counted in the output length, so a caller can
        // read the result as a C string.
        QCOMPARE(int(out[n]), 0);
    }
}

void TestMessageScrambler::wrongKeyAlmostAlwaysRefused()
{
    QRandomGenerator random(testSeed());
    const int trials = 2000;
    int accepted = 0;
    for (int trial = 0; trial < trials; ++trial) {
        MessageScrambler sender;
        MessageScrambler receiver;
        setKey(sender, randomBytes(random, int(random.bounded(1, 25))));
        // Different keys are not enough, since it is the key text that matters: keys are redrawn
        // until the texts differ. Two random one-byte keys would be equal about once in 256 draws.
        do {
            setKey(receiver, randomBytes(random, int(random.bounded(1, 25))));
        } while (QByteArray(receiver.keyText()) == QByteArray(sender.keyText()));

        const QByteArray frame = scrambled(sender, randomBytes(random, int(random.bounded(1, 64))));
        if (receiver.unscramble(frame.constData(), size_t(frame.size())) != nullptr) {
            ++accepted;
        }
    }
    // Allows 20 of the 2000. Some acceptance is expected, because a short frame involves few key
    // characters: by the frame format, one text byte under a 24-character key text uses characters
    // 1 and 2 for decoding, so two keys that agree there read each other's frame.
    QVERIFY2(accepted * 100 <= trials,
        qPrintable(QStringLiteral("%1 of %2 accepted under "
                                  "another key")
                       .arg(accepted)
                       .arg(trials)));
}

void TestMessageScrambler::sameInputGivesDifferentFrames()
{
    MessageScrambler scrambler;
    setKey(scrambler, kFixtureKey);
    const QByteArray plain("same text every time");
    const QByteArray first = scrambled(scrambler, plain);

    // All eight equal would need eight equal random bytes: about one run in 2^56.
    bool differs = false;
    for (int i = 0; i < 8; ++i) {
        const QByteArray frame = i == 0 ? first : scrambled(scrambler, plain);
        // Stays true once one frame has differed from the first. Each frame is also unscrambled,
        // so the variation is shown not to harm the text.
        differs = differs || frame != first;
        MessageScrambler receiver;
        setKey(receiver, kFixtureKey);
        const unsigned char *out = receiver.unscramble(frame.constData(), size_t(frame.size()));
        QVERIFY(out != nullptr);
        QCOMPARE(bytesOf(out, receiver.outputLength()), plain);
    }
    QVERIFY(differs);
}

void TestMessageScrambler::zeroFollowsPlainBytes()
{
    MessageScrambler sender;
    MessageScrambler receiver;
    setKey(sender, kFixtureKey);
    setKey(receiver, kFixtureKey);

    // Fill the receiver's buffer with non-zero bytes, then take a shorter result from it.
    const QByteArray longFrame = scrambled(sender, QByteArray(40, '\xee'));
    QVERIFY(receiver.unscramble(longFrame.constData(), size_t(longFrame.size())) != nullptr);
    const QByteArray shortFrame = scrambled(sender, QByteArray(5, '\xee'));
    const unsigned char *out
        = receiver.unscramble(shortFrame.constData(), size_t(shortFrame.size()));
    QVERIFY(out != nullptr);
    QCOMPARE(bytesOf(out, 5), QByteArray(5, '\xee'));
    // After the longer result index 5 held 0xee, so if the storage is kept, this zero must have
    // been written by the second call.
    QCOMPARE(int(out[5]), 0);
}

void TestMessageScrambler::sameSizeResultOverwritesInPlace()
{
    MessageScrambler scrambler;
    setKey(scrambler, kFixtureKey);
    const QByteArray first(16, 'a');
    const QByteArray second(16, 'b');

    const unsigned char *out1 = scrambler.scramble(first.constData(), 16);
    QVERIFY(out1 != nullptr);
    // Copied before the next call, which overwrites the bytes that out1 points to.
    const QByteArray firstFrame = bytesOf(out1, scrambler.outputLength());
    const unsigned char *out2 = scrambler.scramble(second.constData(), 16);
    QCOMPARE(out2, out1);
    // Reads through the old pointer on purpose: 16 + 4 = 20 bytes, now holding the second frame.
    const QByteArray secondFrame = bytesOf(out1, 20);
    QVERIFY(secondFrame != firstFrame);

    // An unscrambled result of 19 bytes needs the same 20 bytes with its zero.
    MessageScrambler sender;
    setKey(sender, kFixtureKey);
    const QByteArray frame = scrambled(sender, QByteArray(19, 'c'));
    const unsigned char *out3 = scrambler.unscramble(frame.constData(), size_t(frame.size()));
    // 19 bytes of text and the closing zero make 20, the size of the frames before, so the address
    // must not change even between scramble and unscramble.
    QCOMPARE(out3, out1);
    QCOMPARE(bytesOf(out3, scrambler.outputLength()), QByteArray(19, 'c'));

    // Another size may move the buffer; the result is still whole and right.
    const QByteArray longer(1000, 'd');
    const unsigned char *out4 = scrambler.scramble(longer.constData(), 1000);
    QVERIFY(out4 != nullptr);
    QCOMPARE(scrambler.outputLength(), 1004u);
    MessageScrambler receiver;
    setKey(receiver, kFixtureKey);
    // Reads straight from the other object's storage, which stays valid as long as that scrambler
    // is not called again.
    const unsigned char *plain = receiver.unscramble(out4, 1004);
    QVERIFY(plain != nullptr);
    QCOMPARE(bytesOf(plain, receiver.outputLength()), longer);
}

// Passing a result back in must work although the call reuses the storage it points into
// (with the address sanitizer this also catches reading a freed buffer).
void TestMessageScrambler::earlierResultAsInput()
{
    MessageScrambler scrambler;
    setKey(scrambler, kFixtureKey);
    const QByteArray plain("cue the jingle");

    const unsigned char *frame = scrambler.scramble(plain.constData(), size_t(plain.size()));
    QVERIFY(frame != nullptr);
    // Input and output share one object here: an 18-byte frame goes in and 14 bytes plus a zero
    // come out. Freeing or overwriting the storage before the input is read would spoil the text.
    const unsigned char *back = scrambler.unscramble(frame, scrambler.outputLength());
    QVERIFY(back != nullptr);
    QCOMPARE(bytesOf(back, scrambler.outputLength()), plain);

    // Scrambling a result grows the buffer from n + 1 to n + 4 bytes.
    const unsigned char *again = scrambler.scramble(back, scrambler.outputLength());
    QVERIFY(again != nullptr);
    MessageScrambler receiver;
    setKey(receiver, kFixtureKey);
    // The length still belongs to the frame in "again", because the receiver is a separate object
    // and its call does not touch the scrambler's.
    const unsigned char *out = receiver.unscramble(again, scrambler.outputLength());
    QVERIFY(out != nullptr);
    QCOMPARE(bytesOf(out, receiver.outputLength()), plain);
}

// Needs no application object, as nothing here uses an event loop or settings.
QTEST_APPLESS_MAIN(TestMessageScrambler)
#include "tst_messagescrambler.moc"
