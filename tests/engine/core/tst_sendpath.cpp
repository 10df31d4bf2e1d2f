// The send path of the engine: record completion, options, gains, input processing, tones,
// capture routing, meters, and the RTP packets byte for byte.
#include <QtTest>
#include <cmath>
#include <cstring>

#include <sys/resource.h>

#include "engine/codecs/codectables.h"
#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "engine/core/livemic.h"
#include "enginebench.h"
#include "foundation/crypto/messagescrambler.h"
#include "foundation/engineutil.h"
#include "ownsdp.h"

namespace {

// One RTP datagram taken apart for comparison. The defaults describe a datagram that could not be
// parsed: version 0 and payload type -1, neither of which a test expects, so a truncated packet
// fails its checks instead of passing by accident.
struct Rtp
{
    // `marker` and `ext` are kept as 0 or 1 so that tests can compare them with plain numbers.
    int version = 0, pt = -1, marker = 0, ext = 0;
    uint16_t seq = 0;
    // The SSRC is held least significant byte first, the order in which the sender is expected to
    // write it, while `ts` follows normal network order.
    uint32_t ts = 0, ssrcLE = 0;
    QByteArray extId;
    QByteArray extData;
    QByteArray body; // after the header and the extension (prefix + payload)
};

// Splits a datagram by fixed offsets: 12 header bytes, then the extension if its bit is set, then
// the rest. It expects at least 16 bytes when the extension bit is set, because the extension
// length is read from byte 15 without another size check.
Rtp parse(const QByteArray &d)
{
    Rtp r;
    // The cast to unsigned matters where char is signed: a first byte of 0x90 would otherwise
    // become negative and spoil the shifts below.
    auto u = [&](int i) { return static_cast<uint8_t>(d.at(i)); };
    if (d.size() < 12)
        return r;
    r.version = u(0) >> 6;
    r.ext = (u(0) >> 4) & 1;
    r.marker = u(1) >> 7;
    r.pt = u(1) & 0x7F;
    r.seq = static_cast<uint16_t>(u(2) << 8 | u(3));
    // Each byte is widened to 32 unsigned bits before it is shifted, since a top byte of 0x80 or
    // more shifted by 24 in an int would run into the sign bit.
    r.ts = static_cast<uint32_t>(u(4)) << 24 | static_cast<uint32_t>(u(5)) << 16
        | static_cast<uint32_t>(u(6)) << 8 | u(7);
    r.ssrcLE = static_cast<uint32_t>(u(8)) | static_cast<uint32_t>(u(9)) << 8
        | static_cast<uint32_t>(u(10)) << 16 | static_cast<uint32_t>(u(11)) << 24;
    int pos = 12;
    if (r.ext) {
        r.extId = d.mid(12, 2);
        // The length counts 32-bit words after the four-byte extension header, and its low byte is
        // enough for the short extensions used here. For "544B0001 00000000" it is 1, so `extData`
        // has 4 bytes and the body starts at offset 20.
        const int words = u(15);
        r.extData = d.mid(16, 4 * words);
        pos = 16 + 4 * words;
    }
    r.body = d.mid(pos);
    return r;
}

// The checksum of a text without its terminating zero, used to predict the SSRC and key id that a
// password gives. The pointer must not be null because strlen reads it.
uint32_t crcOf(const char *s)
{
    return crc(reinterpret_cast<const unsigned char *>(s), static_cast<int>(std::strlen(s)));
}

// The L16 payload expected for `n` samples, counted over all channels and not in frames. The two
// top bytes of each 32-bit sample are kept by truncation, high byte first: 0x12345678 becomes 12
// 34.
QByteArray be16Payload(const int32_t *s, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i) {
        // Shifting the unsigned value moves the bit pattern down without depending on how negative
        // numbers are shifted.
        const uint32_t v = static_cast<uint32_t>(s[i]);
        b.append(static_cast<char>(v >> 24));
        b.append(static_cast<char>(v >> 16));
    }
    return b;
}

// The L24 counterpart of `be16Payload`: three bytes for each sample, high byte first, with the
// lowest eight bits dropped, so 0x12345678 becomes 12 34 56.
QByteArray be24Payload(const int32_t *s, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i) {
        const uint32_t v = static_cast<uint32_t>(s[i]);
        b.append(static_cast<char>(v >> 24));
        b.append(static_cast<char>(v >> 16));
        b.append(static_cast<char>(v >> 8));
    }
    return b;
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows of a slot from its partner ending in
// `_data`. The class has no members: a test builds its own bench or object on the stack, so tests
// do not depend on their order.
class TestSendPath : public QObject
{
    Q_OBJECT

private slots:
    // --- record, options and gains

    void recordDefaults()
    {
        // `configure` is left out on purpose here, as the test is about what `start` fills in for
        // zero fields.
        EngineBench b;
        initlive &r = b.record();
        r.sampleRate = 0;
        r.channels = 0;
        r.bitRate = 0;
        r.codec = Codec::L16;
        b.start();
        QCOMPARE(r.sampleRate, 48000);
        QCOMPARE(r.channels, 1);
        QCOMPARE(r.bitRate, 64000);
        QCOMPARE(r.incomingCodec, -1);
        // The low three bits of `receiveState` hold the state; the mask keeps any higher bits out
        // of the comparison.
        QCOMPARE(r.receiveState & 7, 1);
        QVERIFY(r.ascText != nullptr);
        // A packet of 1024 payload bytes at two bytes per mono sample gives 512 samples.
        QCOMPARE(r.frameSamples, 512);
    }

    // The rows cover two independent choices. The user name, compared without regard to case,
    // decides whose credentials survive. The mode decides the channel count: 2 gives stereo and 1
    // gives mono, but 0x82 gives mono although its low bits are 2.
    void stationCompletion_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("keepsController");
        QTest::addColumn<int>("channels");
        QTest::newRow("default user, mixed case") << QByteArray("dEfAuLt UsEr") << 2 << true << 2;
        QTest::newRow("own user") << QByteArray("alice") << 1 << false << 1;
        QTest::newRow("mode top bit") << QByteArray("Default user") << 0x82 << true << 1;
    }
    // Puts a station profile and the controller's own credentials into one record, and checks
    // which side wins once `start` has merged them.
    void stationCompletion()
    {
        QFETCH(QByteArray, user);
        QFETCH(int, mode);
        QFETCH(bool, keepsController);
        QFETCH(int, channels);
        EngineBench b;
        StationProfile &s = b.station();
        std::strcpy(s.user, user.constData());
        std::strcpy(s.password, "pw");
        std::strcpy(s.stationName, "Studio B");
        s.protocol = 32;
        s.encoder = Codec::L16;
        s.mode = static_cast<uint8_t>(mode);
        s.sampleRate = 48000;
        s.bitRate = 128000;
        // A requested codec in the profile must not leak into the record: `incomingCodec` is still
        // expected to be -1 below.
        s.reqCodec = 9;
        const char identity[] = "sip:me@example.org";
        b.record().userName = "ctrl";
        b.record().password = "ctrlpw";
        b.record().sipIdentity = identity;
        b.record().displayName = "Me";
        b.record().station = &s;
        b.start();
        const initlive &r = b.record();
        QCOMPARE(r.channels, channels);
        QCOMPARE(r.codec, Codec::L16);
        QCOMPARE(r.incomingCodec, -1);
        // An empty stream title falls back to the station's name.
        QCOMPARE(QByteArray(r.streamTitle), QByteArray("Studio B"));
        if (keepsController) {
            QCOMPARE(QByteArray(r.userName), QByteArray("ctrl"));
            QCOMPARE(QByteArray(r.password), QByteArray("ctrlpw"));
            QCOMPARE(r.sipIdentity, static_cast<const char *>(identity));
            QCOMPARE(QByteArray(r.displayName), QByteArray("Me"));
        } else {
            // A named station user replaces the whole set: name and password come from the
            // profile, and the controller's identity and display name are emptied, so the two
            // accounts are not mixed.
            QCOMPARE(QByteArray(r.userName), QByteArray("alice"));
            QCOMPARE(QByteArray(r.password), QByteArray("pw"));
            QCOMPARE(QByteArray(r.sipIdentity), QByteArray());
            QVERIFY(r.displayName == nullptr);
            // The controller's own identity text is never written to.
            QCOMPARE(QByteArray(identity), QByteArray("sip:me@example.org"));
        }
        // A signed Encoder byte: 255 means no codec.
        s.encoder = 255;
        // A second `start` completes the same record again from the changed profile. Read as a
        // signed byte, 255 is -1.
        b.start();
        QCOMPARE(b.record().codec, -1);
    }

    // Gains have 24 fractional bits, so 0 dB is 2^24 = 16777216. At -99 dB the factor is about
    // 0.0000112, which gives 188; below -99 dB the result is cut to 0 although the formula would
    // still give about 177 at -99.5.
    void gains()
    {
        QCOMPARE(dBToInt(0), 16777216);
        QCOMPARE(dBToInt(-99), 188);
        QCOMPARE(dBToInt(-99.5), 0);
        EngineBench b;
        live2lib &c = b.core();
        // Levels from -200 down encode a second kind of setting: 200 is added back and the gain is
        // stored negated. So -200 is minus the 0 dB gain, and -250 is minus the gain of -50 dB,
        // 53054.
        c.SetCUELevel(-200);
        QCOMPARE(c.m_cueGain.load(), -16777216);
        c.SetCUELevel(-250);
        QCOMPARE(c.m_cueGain.load(), -53054);
        // -300 stands for -100 dB in that scheme, which is under the cut-off and therefore 0, with
        // no sign left to tell it apart.
        c.SetCUELevel(-300);
        QCOMPARE(c.m_cueGain.load(), 0);
        c.SetCUELevel(-6);
        QCOMPARE(c.m_cueGain.load(), dBToInt(-6));
        c.SetHPLevel(-99, -99.5);
        QCOMPARE(c.m_hpLeft.load(), 188);
        QCOMPARE(c.m_hpRight.load(), 0);
        // Full-scale samples at a large gain saturate instead of wrapping.
        int32_t in[3] = { INT32_MAX, INT32_MIN, 1 << 20 };
        int32_t out[3];
        LevelAudio(in, out, 3, dBToInt(12));
        QCOMPARE(out[0], INT32_MAX);
        QCOMPARE(out[1], INT32_MIN);
        // The product needs 64 bits: 2^20 times a 12 dB gain of about 66.8 million is far beyond
        // the 32-bit range before the shift by 24 brings it back.
        QCOMPARE(out[2], static_cast<int32_t>((static_cast<int64_t>(1 << 20) * dBToInt(12)) >> 24));
    }

    // Follows the two hold values through the talkback settings. They are read directly because
    // the test is about the numbers stored at the moment of the call, before any audio block has
    // had a chance to change them.
    void talkback()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        // This value goes into the hold time checked below: 150 ms plus a fixed 250 ms, at 48
        // frames per millisecond, is 19200 frames.
        b.record().jitterBuffer = 150;
        b.start();
        live2lib &c = b.core();
        c.SetTalkback(-1);
        QCOMPARE(c.m_talkbackHold[0].load(), -1);
        QCOMPARE(c.m_talkbackHold[1].load(), -1);
        c.SetTalkback(3);
        QCOMPARE(c.m_talkbackHold[0].load(), 0);
        QCOMPARE(c.m_talkbackHold[1].load(), 1);
        c.SetTalkback(0);
        QCOMPARE(c.m_talkbackHold[0].load(), 1);
        QCOMPARE(c.m_talkbackHold[1].load(), (150 + 250) * 48);
        QCOMPARE(c.sender()->gainLeft(), 0); // talkback 0 silences the input
        c.SetTalkback(1);
        // The gain is set again after talkback is back on, and 0 dB must then reach the sender as
        // 1024.
        c.SetInputGain(0, 0);
        QCOMPARE(c.sender()->gainLeft(), 1024);
    }

    // The first part runs before `start`, so it checks the defaults of a core that has not been
    // initialised and shows that options can be set that early.
    void options()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        live2lib &c = b.core();
        QCOMPARE(c.option(LIBOPT_DNS_CACHE), 1);
        QCOMPARE(c.option(LIBOPT_ACCEPT_REINVITE), 1);
        QCOMPARE(c.option(LIBOPT_STATS_EXTENSION), 1);
        QCOMPARE(c.option(LIBOPT_RECORD_SOURCE), 0);
        c.setOption(LIBOPT_SEND_DELAY, 0);
        QCOMPARE(c.m_sendDelay, 0);
        // The send delay is accepted up to 131071 samples. 131072 is one too many and is ignored,
        // leaving the earlier value in place instead of being clamped.
        c.setOption(LIBOPT_SEND_DELAY, 131072);
        QCOMPARE(c.m_sendDelay, 0);
        c.setOption(LIBOPT_SEND_DELAY, 131071);
        QCOMPARE(c.m_sendDelay, 131071);
        // Option numbers that are unassigned or out of range, including a negative one, have to be
        // ignored without touching memory; number 10 reads back as 0, so its value was not stored.
        c.setOption(10, 5);
        c.setOption(24, 5);
        c.setOption(-1, 5);
        QCOMPARE(c.option(10), 0);
        b.start();
        // Init sets the monitor delay to 5 ms at the input rate.
        QCOMPARE(c.m_monitorDelay, 240);
        // The option is given in milliseconds and stored in frames: 20 ms times 48 is 960.
        c.setOption(LIBOPT_MONITOR_DELAY, 20);
        QCOMPARE(c.m_monitorDelay, 960);
    }

    // --- input processing

    void inputGain_data()
    {
        QTest::addColumn<double>("dB");
        QTest::addColumn<int>("gain");
        QTest::newRow("0 dB") << 0.0 << 1024;
        QTest::newRow("-60 dB is off") << -60.0 << 0;
        QTest::newRow("-59.9 dB") << -59.9 << 1;
        QTest::newRow("+6 dB") << 6.0 << 2043;
    }
    void inputGain()
    {
        QFETCH(double, dB);
        QFETCH(int, gain);
        // A bare `livemic` is enough here, as setting the gain needs neither a record nor a
        // running engine.
        livemic m;
        m.SetInputGain(dB, dB);
        QCOMPARE(m.gainLeft(), gain);
        QCOMPARE(m.gainRight(), gain);
    }

    void processingPassThrough()
    {
        // With eqOn and processingOn both 0 the block is copied bit for bit, DC included.
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        InputEQ eq {};
        // The 12 dB gains are given so that the test would notice if they were applied while
        // processing is off.
        b.engine().SetProcessing(eq, 12, 12, 0);
        std::vector<int32_t> in = noiseSignal(480, 2, 7);
        // Halving limits the noise to a quarter of the 32-bit span on either side, so adding
        // 0x20000000 cannot overflow. The offset gives the block a strong DC part, which a DC
        // filter left running would remove.
        for (auto &v : in)
            v = v / 2 + 0x20000000;
        std::vector<int32_t> out(in.size());
        b.core().PreProcess(in.data(), 480, out.data());
        QVERIFY(in == out);
    }

    // The gains go from none to far beyond what the sample range can hold, so the limiter has to
    // work with products up to a thousand times full scale.
    void limiterAtFullScale_data()
    {
        QTest::addColumn<double>("gain");
        QTest::newRow("0 dB") << 0.0;
        QTest::newRow("+20 dB") << 20.0;
        QTest::newRow("+60 dB") << 60.0;
    }
    void limiterAtFullScale()
    {
        // A full-scale square wave settles just below full scale; no wrap at any gain.
        QFETCH(double, gain);
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        InputEQ eq {};
        eq.processingOn = 1;
        b.engine().SetProcessing(eq, gain, gain, 0);
        const int frames = 48000;
        std::vector<int32_t> in(static_cast<size_t>(frames) * 2);
        // The sign changes every 24 frames, a 1 kHz square wave at 48 kHz. INT32_MIN is used for
        // the low half because its magnitude is the one value that cannot be negated in 32 bits.
        for (int i = 0; i < frames; ++i)
            in[2 * i] = in[2 * i + 1] = ((i / 24) & 1) ? INT32_MIN : INT32_MAX;
        std::vector<int32_t> out(in.size());
        b.core().PreProcess(in.data(), frames, out.data());
        int64_t maxMag = 0;
        // Measuring starts in the second half, after 24000 frames, so that the limiter's settling
        // at the start does not count. The left channel is enough, since both channels get the
        // same input.
        for (int i = frames / 2; i < frames; ++i) {
            // The sample is widened to 64 bits first, because negating INT32_MIN as an int would
            // overflow.
            const int64_t v = out[2 * i];
            maxMag = std::max<int64_t>(maxMag, v < 0 ? -v : v);
            // Signs follow the input: nothing wrapped.
            QVERIFY((in[2 * i] > 0) == (out[2 * i] > 0) || out[2 * i] == 0);
        }
        // The window is about 92 to 95 percent of full scale. The lower bound matters as much as
        // the upper one: without it, a limiter that muted the signal would pass.
        QVERIFY2(
            maxMag <= 0x7A000000 && maxMag >= 0x76000000, qPrintable(QString::number(maxMag, 16)));
        // The clip indicator of both channels is lit.
        QVERIFY(b.core().sender()->clipCountdown(0) > 0);
        QVERIFY(b.core().sender()->clipCountdown(1) > 0);
    }

    // Checks that an over on one side does not light the other, and how long the light lasts.
    void clipIndicatorPerChannel()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        InputEQ eq {};
        eq.processingOn = 1;
        b.engine().SetProcessing(eq, 0, 0, 0);
        std::vector<int32_t> in(480 * 2, 0);
        // In interleaved stereo, index 101 is frame 50, second channel.
        in[101] = 0x7F000000; // right channel only
        std::vector<int32_t> out(in.size());
        b.core().PreProcess(in.data(), 480, out.data());
        QCOMPARE(b.core().sender()->clipCountdown(0), 0);
        // The countdown is still the full 48000 after the block, so the frames that follow the
        // peak within the same block have not been deducted.
        QCOMPARE(b.core().sender()->clipCountdown(1), 48000);
        // One second of blocks later it is out.
        std::vector<int32_t> quiet(480 * 2, 0);
        // 100 blocks of 480 frames are exactly 48000, so the countdown must arrive at 0 with the
        // last block.
        for (int k = 0; k < 100; ++k)
            b.core().PreProcess(quiet.data(), 480, out.data());
        QCOMPARE(b.core().sender()->clipCountdown(1), 0);
    }

    // The coefficient is the cut-off as an angle per sample, 2 pi f / fs, with 28 fractional bits:
    // 6.283 times 80 / 48000 is about 0.01047, and times 2^28 about 2.81 million. The short
    // constant 6.283 is part of the expected value; a more precise pi gives a different integer.
    void lowCutCoefficient()
    {
        livemic m;
        InputEQ eq {};
        eq.frequency[0] = 80;
        eq.type[0] = kEqTypeLowCut;
        eq.eqOn = 1;
        m.InitPreProcessing(eq, 0, 0);
        QCOMPARE(m.lowCutCoefficient(0), static_cast<int32_t>(6.283 * 80 / 48000 * 268435456.0));
        // The second band was left zero in `eq` and must get no coefficient.
        QCOMPARE(m.lowCutCoefficient(1), 0);
    }

    // Sends one tone below and one above a 200 Hz cut-off through the whole input path and
    // compares what is left of each.
    void lowCutRemovesLowTone()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 1);
        b.record().inputChannels = 1;
        b.start();
        InputEQ eq {};
        eq.frequency[0] = 200;
        eq.type[0] = kEqTypeLowCut;
        eq.eqOn = 1;
        b.engine().SetProcessing(eq, 0, 0, 0);
        // Returns the strength of one frequency after processing. The first half second is
        // dropped, which covers both the filter's settling and what the previous call left in its
        // state; the other half holds a whole number of periods for 30 Hz and 3000 Hz.
        auto level = [&](double f) {
            std::vector<int32_t> in = sineSignal(48000, 1, f, 48000, 0.25);
            std::vector<int32_t> out(in.size());
            b.core().PreProcess(in.data(), 48000, out.data());
            std::vector<double> x(24000);
            for (int i = 0; i < 24000; ++i)
                x[static_cast<size_t>(i)] = out[static_cast<size_t>(24000 + i)] / 2147483648.0;
            return std::sqrt(goertzelPower(x.data(), 24000, f, 48000));
        };
        const double low = level(30);
        const double high = level(3000);
        // The Goertzel measure gives a quarter of the squared amplitude, so an untouched tone of
        // amplitude 0.25 would read 0.125 here. 0.08 leaves room for some loss, and the factor 8
        // asks for about 18 dB between the tones.
        QVERIFY2(
            high > 0.08 && low < high / 8, qPrintable(QStringLiteral("%1 %2").arg(low).arg(high)));
    }

    // --- capture routing

    void channelFitting_data()
    {
        QTest::addColumn<int>("inCh");
        QTest::addColumn<int>("streamCh");
        QTest::addColumn<int>("monoInput");
        QTest::newRow("mono to stereo") << 1 << 2 << 0;
        QTest::newRow("4 to stereo") << 4 << 2 << 0;
        QTest::newRow("stereo to mono, mix") << 2 << 1 << 3;
        QTest::newRow("stereo to mono, right") << 2 << 1 << 2;
        QTest::newRow("stereo to mono, left") << 2 << 1 << 0;
        QTest::newRow("3 to mono") << 3 << 1 << 3;
    }
    // Calls the channel fitting directly and recomputes each sample of the result with the rule
    // that applies to the row.
    void channelFitting()
    {
        QFETCH(int, inCh);
        QFETCH(int, streamCh);
        QFETCH(int, monoInput);
        EngineBench b;
        b.configure(Codec::L16, 48000, streamCh);
        b.record().inputChannels = inCh;
        b.record().monoInput = monoInput;
        b.start();
        std::vector<int32_t> in = noiseSignal(64, inCh, 3);
        // The output starts as 77, so a sample the function forgot to write would stand out.
        std::vector<int32_t> out(static_cast<size_t>(64) * streamCh, 77);
        b.core().ArrangeAudioInputChannels(in.data(), out.data(), inCh, 64);
        for (int i = 0; i < 64; ++i) {
            const int32_t *s = &in[static_cast<size_t>(i) * inCh];
            const int32_t *d = &out[static_cast<size_t>(i) * streamCh];
            // This branch reads `d[1]`, which is valid because the mono input row is paired with a
            // stereo stream.
            if (inCh == 1) {
                QCOMPARE(d[0], s[0]);
                QCOMPARE(d[1], s[0]);
            } else if (streamCh == 2) {
                // With four inputs the first two are taken and the others dropped, not mixed in.
                QCOMPARE(d[0], s[0]);
                QCOMPARE(d[1], s[1]);
            } else if (inCh == 2 && monoInput == 3) {
                // Both samples are halved before they are added, so two full-scale inputs cannot
                // overflow; the price is the lowest bit of each.
                QCOMPARE(d[0], (s[0] >> 1) + (s[1] >> 1));
            } else if (inCh == 2 && monoInput == 2) {
                QCOMPARE(d[0], s[1]);
            } else {
                QCOMPARE(d[0], s[0]);
            }
        }
    }

    // An explicit routing table replaces the default channel assignment. One input is sent to both
    // sides of the stream, next to an entry that must have no effect.
    void routingTable()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.record().inputChannels = 4;
        b.start();
        // The upper half of an entry picks the source and the low bits the stream channels: 512 +
        // 1 is the second input, and mask 0x03 sends it to both sides. 512 + 9 lies beyond the
        // four inputs and must be skipped. The table is passed without a length, so the 0 marks
        // its end.
        static const int table[] = { ((512 + 1) << 16) | 0x03, ((512 + 9) << 16) | 0x01, 0 };
        b.core().SetInputRouting(table);
        std::vector<int32_t> in(4 * 16, 0);
        for (int i = 0; i < 16; ++i)
            in[static_cast<size_t>(i) * 4 + 1] = (i + 1) * 0x100000;
        // The buffer is cleared so that the comparison below sees what this call wrote and nothing
        // from earlier.
        std::memset(b.core().m_blockBuffer.get(), 0, sizeof(int32_t) * 32);
        b.core().RouteInputToStream(in.data(), nullptr, 16);
        for (int i = 0; i < 16; ++i) {
            // The routed path keeps the top 24 bits. The test values are multiples of 0x100000, so
            // this rounding leaves them unchanged.
            const int32_t expect = ((i + 1) * 0x100000 >> 8) << 8;
            QCOMPARE(b.core().m_blockBuffer[static_cast<size_t>(i) * 2], expect);
            QCOMPARE(b.core().m_blockBuffer[static_cast<size_t>(i) * 2 + 1], expect);
        }
    }

    // Checks the delay in the packets themselves, so that a shift, a gap or a repeated block would
    // show in the joined payloads.
    void sendDelay()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        b.engine().setOption(LIBOPT_SEND_DELAY, 96); // 48 frames of stereo
        std::vector<int32_t> in(2 * 2048);
        // The upper 16 bits count from 1 to 4096, so each sample stays distinct and non-zero after
        // the cut to L16, and any wrong offset is visible.
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<int32_t>((i + 1) << 16);
        b.feed(in, 256);
        QCOMPARE(b.waitForDatagrams(8), 8);
        const auto d = b.datagrams();
        QByteArray payload;
        // The first body byte is the format byte that comes before 48 kHz L16 samples. It is cut
        // off so that the samples of all packets join up without gaps.
        for (const auto &p : d)
            payload += parse(p).body.mid(1);
        // The delay counts single samples, so 96 zeros come first and input sample 0 appears at
        // index 96. The last 96 input samples are still in the delay line and are not expected.
        std::vector<int32_t> expect(in.size(), 0);
        for (size_t i = 96; i < in.size(); ++i)
            expect[i] = in[i - 96];
        QCOMPARE(payload, be16Payload(expect.data(), static_cast<int>(expect.size())));
    }

    // Goes through the recording sources on one running engine and feeds the same block each time,
    // so that the differences in the tap come from the option alone.
    void recordingTap()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        std::vector<int32_t> in = noiseSignal(480, 2, 9);
        b.engine().setOption(LIBOPT_RECORD_SOURCE, 2);
        RecordTap *t = b.engine().ASIOAudioIn(in.data(), 480, false);
        QCOMPARE(t->frames, 480);
        QCOMPARE(t->channels, 2);
        for (int i = 0; i < 960; ++i)
            QCOMPARE(t->data[i], 0); // nothing received yet: silence
        // Source 4 puts the input, mixed to mono with each side halved, on the left. The right
        // side stays zero here, where nothing has been received.
        b.engine().setOption(LIBOPT_RECORD_SOURCE, 4);
        t = b.engine().ASIOAudioIn(in.data(), 480, false);
        QCOMPARE(t->channels, 2);
        for (int i = 0; i < 480; ++i) {
            QCOMPARE(t->data[2 * i], (in[2 * i] >> 1) + (in[2 * i + 1] >> 1));
            QCOMPARE(t->data[2 * i + 1], 0);
        }
        // Sources 6 and 0 are both expected to hand out the captured block unchanged, so the
        // comparison is on raw bytes, four for each sample.
        b.engine().setOption(LIBOPT_RECORD_SOURCE, 6);
        b.record().inputChannels = 2;
        t = b.engine().ASIOAudioIn(in.data(), 480, false);
        QCOMPARE(t->channels, 2);
        QCOMPARE(std::memcmp(t->data, in.data(), in.size() * 4), 0);
        b.engine().setOption(LIBOPT_RECORD_SOURCE, 0);
        t = b.engine().ASIOAudioIn(in.data(), 480, false);
        QCOMPARE(std::memcmp(t->data, in.data(), in.size() * 4), 0);
    }

    // The auxiliary input is mixed with a capture signal that is delayed by 9600 frames. The test
    // sends one loud capture block, then silence, and follows that block until it comes out.
    void auxiliaryInput()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.record().auxInputMode = 2;
        b.record().auxChannels = 2;
        b.start();
        b.engine().setOption(LIBOPT_RECORD_SOURCE, 7);
        std::vector<int32_t> capture(480 * 2, 0x01000000);
        // Nothing queued yet: the auxiliary side stays silent and the capture is delayed.
        RecordTap *t = b.engine().ASIOAudioIn(capture.data(), 480, false);
        // Two auxiliary channels and two capture channels make four in the tap, even while no
        // auxiliary audio is queued.
        QCOMPARE(t->channels, 4);
        QCOMPARE(b.core().m_blockBuffer[0], 0);
        std::vector<short> aux(2 * 4800);
        for (int i = 0; i < 4800; ++i) {
            aux[static_cast<size_t>(2 * i)] = 1000;
            aux[static_cast<size_t>(2 * i + 1)] = -2000;
        }
        // 4800 frames are enough for ten blocks of 480, and the 16-bit samples are expected in the
        // upper half of the 32-bit range.
        b.engine().ASIOAuxAudioIn(aux.data(), 4800);
        std::vector<int32_t> quiet(480 * 2, 0);
        t = b.engine().ASIOAudioIn(quiet.data(), 480, false);
        // The stream is the auxiliary input plus the (still silent) delayed capture.
        QCOMPARE(b.core().m_blockBuffer[0], 1000 << 16);
        // The negative value is multiplied by 65536 where the positive one is shifted, because
        // shifting a negative number left is not defined in older C++ standards.
        QCOMPARE(b.core().m_blockBuffer[1], -2000 * 65536);
        // The tap: auxiliary samples first, then the raw capture of the frame.
        QCOMPARE(t->data[0], 1000 << 16);
        QCOMPARE(t->data[1], -2000 * 65536);
        QCOMPARE(t->data[2], 0);
        // 9600 frames (20 blocks) after it went in, the first capture block comes through.
        for (int k = 0; k < 18; ++k)
            b.engine().ASIOAudioIn(quiet.data(), 480, false);
        // The first auxiliary batch covers ten blocks and is used up by now, so a second one is
        // queued just before the block that has to show both signals at once.
        b.engine().ASIOAuxAudioIn(aux.data(), 4800);
        b.engine().ASIOAudioIn(quiet.data(), 480, false);
        QCOMPARE(b.core().m_blockBuffer[0], (1000 << 16) + 0x01000000);
    }

    // The limit of 2 seconds is 96000 frames at 48 kHz. 200 blocks of 480 reach exactly that and
    // must not trigger yet; block 201 goes past it and moves the state from 1 to 4.
    void receiveTimeout()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        b.engine().setOption(LIBOPT_RECEIVE_TIMEOUT, 2);
        std::vector<int32_t> block(480 * 2, 0);
        for (int k = 0; k < 200; ++k) // 96000 frames: not yet beyond
            b.engine().ASIOAudioIn(block.data(), 480, true);
        QCOMPARE(b.record().receiveState & 7, 1);
        b.engine().ASIOAudioIn(block.data(), 480, true);
        QCOMPARE(b.record().receiveState & 7, 4);
    }

    // The arguments of `CopyAudio` are target, target channels, source, source channels and
    // frames. A mono source is repeated on both sides, and target channels beyond the source are
    // set to zero, not left as they were.
    void mixingPrimitives()
    {
        const int32_t mono[3] = { 10, -20, 30 };
        int32_t st[6];
        CopyAudio(st, 2, mono, 1, 3);
        QCOMPARE(st[0], 10);
        QCOMPARE(st[1], 10);
        QCOMPARE(st[5], 30);
        int32_t back[3];
        CopyAudio(back, 1, st, 2, 3);
        QCOMPARE(back[1], -20);
        int32_t four[8];
        CopyAudio(four, 4, st, 2, 2);
        QCOMPARE(four[2], 0);
        QCOMPARE(four[3], 0);
        int32_t two[4] = { 99, 99, 99, 99 };
        const int32_t six[6] = { 6, 6, 6, 12, 12, 12 };
        // Three channels of 6 have to give 6 and not 18, so the input is brought to one channel
        // without adding up its level.
        MixAudio2(two, six, 3, nullptr, 1, 2);
        QCOMPARE(two[0], 6);
        QCOMPARE(two[1], 99); // null input leaves its channel
        QCOMPARE(two[2], 12);
    }

    // --- tones

    void dtmfTone()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 1);
        b.record().inputChannels = 1;
        b.start();
        live2lib &c = b.core();
        c.StartDTMFTone(5, 100); // 770 Hz + 1336 Hz
        std::vector<int32_t> block(4800, 0);
        c.AddDTMF(block.data(), 4800, 0, 1, 32768, 32768);
        // The tone lasts 100 ms, or 4800 frames, the same as the block, so nothing is left to
        // play.
        QCOMPARE(c.m_toneSent.load(), 0);
        std::vector<double> x(2400);
        // 50 ms are taken from the middle of the tone, away from the beginning and the end, where
        // the level may still be changing.
        for (int i = 0; i < 2400; ++i)
            x[static_cast<size_t>(i)] = block[static_cast<size_t>(1200 + i)] / 2147483648.0;
        const double p770 = goertzelPower(x.data(), 2400, 770, 48000);
        const double p1336 = goertzelPower(x.data(), 2400, 1336, 48000);
        const double p1000 = goertzelPower(x.data(), 2400, 1000, 48000);
        QVERIFY(p770 > 50 * p1000);
        QVERIFY(p1336 > 50 * p1000);
        // Key 13 keeps the pair and plays it for the new duration.
        c.StartDTMFTone(13, 100);
        // The counter is loaded with the length of the new tone, again 100 ms at 48 kHz, before
        // any of it has been played.
        QCOMPARE(c.m_toneSent.load(), 4800);
        std::fill(block.begin(), block.end(), 0);
        c.AddDTMF(block.data(), 4800, 0, 1, 32768, 32768);
        for (int i = 0; i < 2400; ++i)
            x[static_cast<size_t>(i)] = block[static_cast<size_t>(1200 + i)] / 2147483648.0;
        QVERIFY(goertzelPower(x.data(), 2400, 770, 48000)
            > 50 * goertzelPower(x.data(), 2400, 1000, 48000));
        // A tone on full-scale audio does not wrap.
        c.StartDTMFTone(12, 10);
        std::vector<int32_t> loud(480, INT32_MAX);
        c.AddDTMF(loud.data(), 480, 0, 1, 32768, 32768);
        // The input is at the positive limit, so a sum that wrapped would become negative.
        for (int32_t v : loud)
            QVERIFY(v > 0);
    }

    // The third argument of `AddDTMF` is 1 here and 0 for key tones, and the alert tone has a
    // counter of its own, `m_tonePlay`. The tone must end by itself after 500 ms.
    void alertTone()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        live2lib &c = b.core();
        c.AlertTone(1000, 500);
        std::vector<int32_t> out(48000 * 2, 0);
        c.AddDTMF(out.data(), 48000, 1, 2, 65536, 65536);
        std::vector<double> first(12000), second(24000);
        // A quarter of a second from within the tone. 480 Hz and 700 Hz both fit it with whole
        // periods, 120 and 175, so a 480 Hz tone adds almost nothing to the 700 Hz reading. The
        // samples are not scaled, since only ratios are compared.
        for (int i = 0; i < 12000; ++i)
            first[static_cast<size_t>(i)] = out[static_cast<size_t>(2 * (6000 + i))];
        double tail = 0;
        // 500 ms are 24000 frames; from there on the left channel must be exactly zero.
        for (int i = 24000; i < 48000; ++i)
            tail = std::max(tail, std::fabs(static_cast<double>(out[static_cast<size_t>(2 * i)])));
        const double p480 = goertzelPower(first.data(), 12000, 480, 48000);
        QVERIFY(p480 > 100 * goertzelPower(first.data(), 12000, 700, 48000));
        QCOMPARE(tail, 0.0);
        QCOMPARE(c.m_tonePlay.load(), 0);
    }

    // --- meters

    void meterPixels_data()
    {
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<int>("pixel");
        QTest::newRow("full scale") << 1.0 << 0;
        QTest::newRow("-6 dBFS") << 0.5 << 12;
        QTest::newRow("-30 dBFS") << 0.031623 << 60;
        QTest::newRow("silence") << 0.0 << 79;
    }
    // Sends a constant block through the capture entry and reads the microphone meter, so both the
    // level calculation and its wiring into the audio path are covered.
    void meterPixels()
    {
        QFETCH(double, amplitude);
        QFETCH(int, pixel);
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        const int32_t v = static_cast<int32_t>(amplitude * 2147483647.0);
        std::vector<int32_t> block(480 * 2, v);
        b.engine().ASIOAudioIn(block.data(), 480, false);
        int peaks[8], levels[8];
        b.engine().GetMicLevel(peaks, levels);
        QCOMPARE(levels[0], pixel);
        QCOMPARE(levels[1], pixel);
        // The stream has two channels, so the third meter keeps its resting value.
        QCOMPARE(levels[2], 79);
        QCOMPARE(peaks[0] & 0xFFFF, pixel);
        // Bit 16 marks an over next to the pixel in the low 16 bits, which is why the peak is
        // masked above. It is expected at exact full scale and in none of the other rows.
        QCOMPARE((peaks[0] & 0x10000) != 0, amplitude == 1.0);
    }

    // Separates the meter's two kinds of memory: the maximum since the last read, which a read
    // restarts, and the peak hold, which runs on audio time. The meter sets for microphone, send
    // and auxiliary input are used in turn so that the parts do not disturb each other.
    void meterReadRestart()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        live2lib &c = b.core();
        // 2^30 is half of full scale, which is pixel 12 on the meter.
        std::vector<int32_t> loud(480 * 2, 1 << 30), quiet(480 * 2, 0);
        c.CalcAnyLevel(loud.data(), 2, 480, c.m_micMeters);
        int levels[8];
        c.GetExtMicLevel(nullptr, levels); // null peaks: levels only, still restarts
        QCOMPARE(levels[0], 12);
        c.GetExtMicLevel(nullptr, levels);
        QCOMPARE(levels[0], 12); // no update in between: the old maximum stays
        c.CalcAnyLevel(quiet.data(), 2, 480, c.m_micMeters);
        for (int k = 0; k < 30; ++k)
            c.CalcAnyLevel(quiet.data(), 2, 480, c.m_micMeters);
        c.GetExtMicLevel(nullptr, levels);
        QCOMPARE(levels[0], 12); // the first block after the read still held the loud envelope
        c.CalcAnyLevel(quiet.data(), 2, 480, c.m_micMeters);
        c.GetExtMicLevel(nullptr, levels);
        QVERIFY(levels[0] > 12); // restarted with the fallen envelope
        // Peak hold: one second at the input rate, then it falls to the current level.
        int peaks[8];
        c.CalcAnyLevel(loud.data(), 2, 480, c.m_sendMeters);
        // The loud block and 99 quiet ones make 48000 frames, so the hold is still in force; one
        // more block ends it.
        for (int k = 0; k < 99; ++k)
            c.CalcAnyLevel(quiet.data(), 2, 480, c.m_sendMeters);
        c.GetExtNetOutLevel(peaks, levels);
        QCOMPARE(peaks[0], 12);
        c.CalcAnyLevel(quiet.data(), 2, 480, c.m_sendMeters);
        c.GetExtNetOutLevel(peaks, levels);
        QVERIFY(peaks[0] > 12);
        // -2^31 is metered as full scale; more than eight channels meter the first eight.
        std::vector<int32_t> ten(10 * 48, INT32_MIN);
        c.CalcAnyLevel(ten.data(), 10, 48, c.m_auxMeters);
        c.GetExtAuxLevel(peaks, levels);
        QCOMPARE(levels[7], 0);
        // The value is pixel 0 with the over bit set. Taking the magnitude of INT32_MIN carelessly
        // would leave it negative and read as silence.
        QCOMPARE(peaks[7], 0x10000);
        // Received-audio meters never carry the over bit.
        b.record().outputChannels = 2;
        std::vector<int32_t> full(96, INT32_MAX);
        // This call has no channel argument, so the 96 samples are read as 48 frames of the two
        // output channels set just above.
        c.CalcUDPLevel(full.data(), 48);
        c.GetExtUDPLevel(peaks, levels);
        QCOMPARE(peaks[0], 0);
    }

    // Before anything is received, a jitter of -1 says that there is no measurement, while the
    // counters start at 0.
    void connectionQualityWithoutInput()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        ConnectionQuality peer, local;
        // The pattern 0x55 makes untouched fields recognisable: a field that was not written reads
        // 0x55555555.
        std::memset(&peer, 0x55, sizeof peer);
        std::memset(&local, 0x55, sizeof local);
        b.engine().GetConnectionQuality(&peer, &local);
        QCOMPARE(peer.jitter, -1);
        QCOMPARE(peer.errors, 0);
        QCOMPARE(peer.repeat, 0);
        QCOMPARE(local.jitter, -1);
        QCOMPARE(local.errors, 0);
        QCOMPARE(local.repeat, 0);
        QCOMPARE(local.latencyMs, 0x55555555); // nothing else written
    }

    // --- encoder set-up

    void frameLengths_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("frame");
        QTest::newRow("L24 stereo") << Codec::L24 << 2 << 192;
        QTest::newRow("L16 mono") << Codec::L16 << 1 << 512;
        QTest::newRow("L16-SURR 6") << Codec::L16Surr << 6 << 85;
        QTest::newRow("G.711") << Codec::G711A << 1 << 960;
        QTest::newRow("G.722") << Codec::G722 << 1 << 960;
        QTest::newRow("keep alive") << Codec::KeepAlive << 1 << 4096;
        QTest::newRow("MP2") << Codec::MP2 << 2 << 1152;
        QTest::newRow("no encoding") << Codec::NoEncoding << 2 << 1024;
    }
    void frameLengths()
    {
        QFETCH(int, codec);
        QFETCH(int, channels);
        QFETCH(int, frame);
        EngineBench b;
        b.configure(codec, 48000, channels);
        b.start();
        QCOMPARE(b.record().frameSamples, frame);
        // The record and the sender each hold the frame length and must agree, because callers cut
        // their audio by the first while packets are built with the second.
        QCOMPARE(b.core().sender()->frameSamples(), frame);
    }

    void sampleRateConversionEstimate()
    {
        EngineBench b;
        b.configure(Codec::MP2, 44100, 2);
        b.start();
        QVERIFY(b.core().sender()->sampleRateConversion());
        // The estimate is in capture frames: 1152 stream frames are about 1254 at 48 kHz, and 1269
        // leaves a margin of 15 on top.
        QCOMPARE(b.core().sender()->estimateFrames(), 1269);
    }

    // The codec decides whether there is an encoder thread and how often it polls: 1 ms for L16, 5
    // ms for G.722 and no thread for keep-alive. `RestartEncoder` has to apply this in both
    // directions, stopping a running thread and starting one again.
    void threadUse()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        QVERIFY(b.core().encoderThread().alive());
        QCOMPARE(b.core().encoderThread().pollMs(), 1);
        b.record().codec = Codec::KeepAlive;
        b.engine().RestartEncoder();
        QVERIFY(!b.core().encoderThread().alive());
        b.record().codec = Codec::G722;
        b.engine().RestartEncoder();
        QVERIFY(b.core().encoderThread().alive());
        QCOMPARE(b.core().encoderThread().pollMs(), 5);
    }

    // A `Threads` object that was not initialised refuses frames and counts the loss, without
    // keeping the frame for a later start.
    void ringDropsWhenStopped()
    {
        Threads t;
        std::vector<int32_t> f(512, 1);
        QVERIFY(!t.push(f.data(), 512));
        QCOMPARE(t.dropped(), uint64_t { 1 });
        QCOMPARE(t.waiting(), 0);
    }

    void ringHoldsSevenFrames()
    {
        // A running thread with no sender yet encodes nothing, so the ring only fills: seven
        // frames wait, the eighth is dropped and the seven stay.
        Threads t;
        initlive rec {};
        rec.codec = Codec::G722;
        QVERIFY(t.init(nullptr, &rec));
        std::vector<int32_t> f(960, 3);
        for (int i = 0; i < 7; ++i)
            QVERIFY(t.push(f.data(), 960));
        QVERIFY(!t.push(f.data(), 960));
        QCOMPARE(t.waiting(), 7);
        QCOMPARE(t.dropped(), uint64_t { 1 });
        // A frame too large for a slot is refused.
        std::vector<int32_t> big(Threads::kSlotSamples + 1, 0);
        // Stopping empties the ring. Without this restart the oversized frame would be refused
        // simply because the ring is full, and the size check would not be tested.
        t.stop();
        QVERIFY(t.start());
        QVERIFY(!t.push(big.data(), static_cast<int>(big.size())));
        // The thread was given a pointer to `rec`, which is declared after `t` and so destroyed
        // first. Stopping here ends the thread while the record still exists.
        t.stop();
        QVERIFY(!t.alive());
        QCOMPARE(t.waiting(), 0);
    }

    // An idle encoder thread sleeps until a frame is queued or its polling period ends.
    void idleThreadWakesOncePerPollingPeriodAtMost()
    {
        Threads t;
        initlive rec {};
        rec.codec = Codec::G722;
        QVERIFY(t.init(nullptr, &rec));
        QCOMPARE(t.pollMs(), 5);
        QTest::qWait(60);
        // The polling period is the longest wait: an idle thread wakes no more often than that
        // (a spinning one would wake thousands of times).
        QVERIFY2(t.wakeups() <= 60 / 5 + 3, qPrintable(QString::number(t.wakeups())));
        t.stop();
        QVERIFY(!t.alive());
    }

    // Frames queued while there is no sender wait for one: the thread looks at them once per
    // polling period and does not spin on them (a busy loop would use the whole 60 ms).
    void framesWithoutSenderWaitWithoutSpinning()
    {
        Threads t;
        initlive rec {};
        rec.codec = Codec::G722;
        QVERIFY(t.init(nullptr, &rec));
        std::vector<int32_t> f(960, 3);
        QVERIFY(t.push(f.data(), 960));
        // Counts processor time and not elapsed time, because waiting costs none. The figure
        // covers the whole process, including this test's own event loop during the wait.
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        QTest::qWait(60);
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        const auto us = [](const rusage &u) {
            return int64_t(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000 + u.ru_utime.tv_usec
                + u.ru_stime.tv_usec;
        };
        // The limit of 30000 microseconds is half of the 60 ms waited, well below what a spinning
        // thread would use.
        QVERIFY2(us(after) - us(before) < 30000,
            qPrintable(QString::number(us(after) - us(before)) + " us of CPU"));
        QVERIFY(t.wakeups() >= 1);
        QVERIFY2(t.wakeups() <= 60 / 5 + 3, qPrintable(QString::number(t.wakeups())));
        // The frame is still queued after many polls: a thread without a sender must leave it
        // there and not discard it.
        QCOMPARE(t.waiting(), 1);
        t.stop();
        QCOMPARE(t.waiting(), 0);
    }

    // --- RTP packets

    void goldenL16Stereo48k()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.record().password = "secret";
        b.start();
        std::vector<int32_t> in = noiseSignal(256 * 3, 2, 11);
        b.feed(in, 256);
        QCOMPARE(b.waitForDatagrams(3), 3);
        const auto d = b.datagrams();
        const uint32_t ssrc = crcOf("secret");
        // First packet: version 2 with the statistics extension ("TK", all figures 0 before
        // anything was received), PT 22, sequence 0, timestamp 0, SSRC least significant
        // byte first, format byte 0xC9, then the samples' top 16 bits big-endian.
        QByteArray head = QByteArray::fromHex("90160000 00000000");
        head.append(static_cast<char>(ssrc & 0xFF));
        head.append(static_cast<char>((ssrc >> 8) & 0xFF));
        head.append(static_cast<char>((ssrc >> 16) & 0xFF));
        head.append(static_cast<char>(ssrc >> 24));
        head += QByteArray::fromHex("544B0001 00000000 C9");
        QCOMPARE(d[0].left(head.size()).toHex(), head.toHex());
        QCOMPARE(d[0].mid(head.size()), be16Payload(in.data(), 512));
        // Second: marker set, sequence 1, timestamp 256, no extension.
        QByteArray head1 = QByteArray::fromHex("80960001 00000100");
        head1 += head.mid(8, 4);
        head1 += QByteArray::fromHex("C9");
        QCOMPARE(d[1].left(head1.size()).toHex(), head1.toHex());
        // One packet holds 256 stereo frames, which is 512 samples, so the second packet starts at
        // that offset.
        QCOMPARE(d[1].mid(head1.size()), be16Payload(in.data() + 512, 512));
        const Rtp r2 = parse(d[2]);
        QCOMPARE(r2.marker, 0);
        QCOMPARE(r2.seq, uint16_t { 2 });
        QCOMPARE(r2.ts, 512U);
        QCOMPARE(d[2].size(), 12 + 1 + 1024);
    }

    // The rows list what the codec, rate and channels decide together. Payload types 10 and 11
    // already fix the format and have no format byte; type 22 needs one. The G.711 and G.722 rows
    // step by 160 for 20 ms, as both use an 8 kHz RTP clock, G.722 too although it samples at 16
    // kHz.
    void payloadTypesAndPrefixes_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("pt");
        QTest::addColumn<int>("prefix"); // -1 none
        QTest::addColumn<int>("payloadBytes");
        QTest::addColumn<int>("tsStep");
        QTest::newRow("L16 stereo 44.1k") << Codec::L16 << 44100 << 2 << 10 << -1 << 1024 << 256;
        QTest::newRow("L16 mono 44.1k") << Codec::L16 << 44100 << 1 << 11 << -1 << 1024 << 512;
        QTest::newRow("L16 mono 48k") << Codec::L16 << 48000 << 1 << 22 << 0xC8 << 1024 << 512;
        QTest::newRow("L16-SURR 6ch 48k")
            << Codec::L16Surr << 48000 << 6 << 22 << 0xCC << 1020 << 85;
        QTest::newRow("L24 stereo 48k") << Codec::L24 << 48000 << 2 << 22 << 0x89 << 1152 << 192;
        QTest::newRow("L24 stereo 96k") << Codec::L24 << 96000 << 2 << 22 << 0x99 << 1152 << 192;
        QTest::newRow("G.711 A") << Codec::G711A << 48000 << 1 << 8 << -1 << 160 << 160;
        QTest::newRow("G.711 u") << Codec::G711U << 48000 << 1 << 0 << -1 << 160 << 160;
        QTest::newRow("G.722") << Codec::G722 << 48000 << 1 << 9 << -1 << 160 << 160;
        // A stereo stream setting with a one-channel codec: still 20 ms of mono per packet.
        QTest::newRow("G.711 A stereo") << Codec::G711A << 48000 << 2 << 8 << -1 << 160 << 160;
        QTest::newRow("G.711 u stereo") << Codec::G711U << 48000 << 2 << 0 << -1 << 160 << 160;
        QTest::newRow("G.722 stereo") << Codec::G722 << 48000 << 2 << 9 << -1 << 160 << 160;
    }
    void payloadTypesAndPrefixes()
    {
        QFETCH(int, codec);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, pt);
        QFETCH(int, prefix);
        QFETCH(int, payloadBytes);
        QFETCH(int, tsStep);
        EngineBench b;
        b.configure(codec, rate, channels);
        // Capture rate and channels are set equal to the stream's so that no rate conversion or
        // channel fitting changes the samples, which makes exact payload comparison possible.
        b.record().inputSampleRate = rate;
        b.record().inputChannels = channels;
        b.start();
        const int frame = b.record().frameSamples;
        std::vector<int32_t> in = sineSignal(frame * 4, channels, 997, rate, 0.3);
        b.feed(in, frame);
        QCOMPARE(b.waitForDatagrams(4), 4);
        const auto d = b.datagrams();
        for (int i = 0; i < 4; ++i) {
            const Rtp r = parse(d[i]);
            QCOMPARE(r.version, 2);
            QCOMPARE(r.pt, pt);
            QCOMPARE(r.seq, uint16_t(i));
            QCOMPARE(r.ts, static_cast<uint32_t>(tsStep * i));
            QCOMPARE(r.marker, i == 1 ? 1 : 0);
            QCOMPARE(r.ext, i == 0 ? 1 : 0); // "TK" on the first packet
            const int pre = prefix < 0 ? 0 : 1;
            QCOMPARE(r.body.size(), pre + payloadBytes);
            if (pre) {
                QCOMPARE(static_cast<uint8_t>(r.body.at(0)), static_cast<uint8_t>(prefix));
            }
            // The first sample of frame `i`, which is the audio that packet `i` was made from.
            const int32_t *f = in.data() + static_cast<size_t>(i) * frame * channels;
            const QByteArray payload = r.body.mid(pre);
            // (More than two channels always pass the DC removal, so only up to two are exact.)
            if (codec == Codec::L16)
                QCOMPARE(payload, be16Payload(f, frame * channels));
            if (codec == Codec::L24)
                QCOMPARE(payload, be24Payload(f, frame * channels));
        }
        if (codec == Codec::G711A || codec == Codec::G711U || codec == Codec::G722) {
            // The payloads are what the codec itself makes of the same audio (of its one
            // channel: the test signal is the same in every channel).
            srcG *state = codec == Codec::G722 ? G722Init() : G711Init(0);
            // The frames are encoded in order with one state, because the coders carry filter
            // history from frame to frame. Encoding packet 2 on its own would give other bytes.
            for (int i = 0; i < 4; ++i) {
                std::vector<int32_t> f(static_cast<size_t>(frame));
                for (int k = 0; k < frame; ++k)
                    f[static_cast<size_t>(k)]
                        = in[(static_cast<size_t>(i) * frame + k) * static_cast<size_t>(channels)];
                // The encoders write their bytes over the samples in `f`, so the vector is filled
                // again for each frame and then read as the expected payload.
                const int n = codec == Codec::G722
                    ? G722Encode(f.data(), frame, state)
                    : G711Encode(codec == Codec::G711U, f.data(), frame, state);
                QCOMPARE(parse(d[i]).body, QByteArray(reinterpret_cast<const char *>(f.data()), n));
            }
            // The state has to be released by the partner of the function that created it.
            codec == Codec::G722 ? G722Exit(state) : G711Exit(state);
        }
    }

    void passwordSsrc()
    {
        // Same password on a plain RTP protocol: the same SSRC on two senders; no password or
        // another protocol: random and different.
        auto ssrcOf = [](const char *pw, int protocol) {
            EngineBench b;
            b.configure(Codec::L16, 48000, 2, protocol);
            b.record().password = pw;
            b.start();
            return b.core().sender()->ssrc();
        };
        QCOMPARE(ssrcOf("open sesame", 32), crcOf("open sesame"));
        QCOMPARE(ssrcOf("open sesame", 35), crcOf("open sesame"));
        const uint32_t a = ssrcOf("", 32), c = ssrcOf("", 32);
        QVERIFY(a != c);
        // A random SSRC is built so that none of its four bytes is zero.
        for (int i = 0; i < 4; ++i)
            QVERIFY(((a >> (8 * i)) & 0xFF) != 0);
        QVERIFY(ssrcOf("open sesame", 34) != crcOf("open sesame"));
    }

    // Checks which extension goes on which packet. Of the first 20, "LK" is on 1, 9 and 17, "LN"
    // on 2 and 18, and "LP" on 3 and 19. With this key set, packets 0, 8 and 16 carry nothing,
    // although they have "TK" in a stream without keys.
    void headerExtensions()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.record().password = "pw";
        b.record().extensionKeyL = "keyL";
        b.record().stationName = "A studio name that is longer than 32 chars";
        b.start();
        b.engine().setOption(LIBOPT_RECORDING, 1);
        const int frame = b.record().frameSamples;
        b.feed(noiseSignal(frame * 20, 2, 5), frame);
        QCOMPARE(b.waitForDatagrams(20), 20);
        const auto d = b.datagrams();
        MessageScrambler un;
        un.setKey("keyL", 4);
        for (int i = 0; i < 20; ++i) {
            const Rtp r = parse(d[i]);
            QByteArray want;
            if (i % 8 == 1)
                want = "LK";
            else if (i % 16 == 2)
                want = "LN";
            else if (i % 16 == 3)
                want = "LP";
            QCOMPARE(r.extId, want);
            QCOMPARE(r.ext, want.isEmpty() ? 0 : 1);
            if (want == "LK") {
                QCOMPARE(r.extData.size(), 16);
                // The scrambled block is 16 bytes for the three words compared here. A null result
                // would mean that it could not be undone, so it is checked before the copy.
                const unsigned char *plain = un.unscramble(r.extData.constData(), 16);
                QVERIFY(plain);
                uint32_t v[3];
                std::memcpy(v, plain, 12); // least significant byte first (this host is LE)
                QCOMPARE(v[0], r.ssrcLE);
                // Adding a constant to the timestamp ties the extension to this one packet; the
                // unsigned addition may wrap.
                QCOMPARE(v[1], r.ts + kKeyedExtensionConstant);
                // The password's checksum travels here, inside the scrambled part, while the SSRC
                // in the open header is a different number.
                QCOMPARE(v[2], crcOf("pw"));
            }
            if (want == "LN")
                QCOMPARE(r.extData, QByteArray("A studio name that is longer tha"));
            if (want == "LP")
                QCOMPARE(r.extData.toHex(), QByteArray("01000000"));
        }
        // With a keyed extension configured the SSRC is not the password's CRC.
        QVERIFY(b.core().sender()->ssrc() != crcOf("pw"));
        QCOMPARE(b.core().sender()->keyId(), crcOf("pw"));
    }

    // Extension data comes in whole 32-bit words, so the five letters of the name are filled up
    // with three zeros to eight bytes.
    void stationNamePadding()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.record().extensionKeyL = "";
        b.record().stationName = "Radio";
        b.start();
        const int frame = b.record().frameSamples;
        b.feed(noiseSignal(frame * 3, 2, 5), frame);
        QCOMPARE(b.waitForDatagrams(3), 3);
        const Rtp r = parse(b.datagrams()[2]);
        QCOMPARE(r.extId, QByteArray("LN"));
        // The length is given explicitly because the expected data contains zero bytes, which
        // would otherwise end the text at five.
        QCOMPARE(r.extData, QByteArray("Radio\0\0\0", 8));
        // An empty key text sends no "LK".
        QCOMPARE(parse(b.datagrams()[1]).ext, 0);
    }

    // Unlike "LK", this extension is on each of the packets, so no other kind appears between
    // them. It carries two words, SSRC and shifted timestamp, in 12 scrambled bytes, and has no
    // password checksum.
    void extensionKeyE()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.record().extensionKeyE = "keyE";
        b.start();
        const int frame = b.record().frameSamples;
        b.feed(noiseSignal(frame * 4, 2, 5), frame);
        QCOMPARE(b.waitForDatagrams(4), 4);
        MessageScrambler un;
        un.setKey("keyE", 4);
        for (const auto &p : b.datagrams()) {
            const Rtp r = parse(p);
            QCOMPARE(r.extId, QByteArray("EK"));
            QCOMPARE(r.extData.size(), 12);
            const unsigned char *plain = un.unscramble(r.extData.constData(), 12);
            QVERIFY(plain);
            uint32_t v[2];
            std::memcpy(v, plain, 8);
            QCOMPARE(v[0], r.ssrcLE);
            QCOMPARE(v[1], r.ts + kKeyedExtensionConstant);
        }
    }

    void remoteFlagsAndStatistics()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        // The bytes differ from each other at the end so that a reversal or a word swap in the
        // packet would be noticed; they must go out in exactly this order.
        const uint8_t flags[8] = { 0x05, 0, 0, 0x21, 0x78, 0x56, 0x34, 0x12 };
        std::memcpy(b.record().remoteFlags, flags, 8);
        b.start();
        const int frame = b.record().frameSamples;
        b.feed(noiseSignal(frame * 17, 2, 5), frame);
        QCOMPARE(b.waitForDatagrams(17), 17);
        const auto d = b.datagrams();
        for (int i = 0; i < 17; ++i) {
            const Rtp r = parse(d[i]);
            // Packet 4 carries the flags and packets 0, 8 and 16 the statistics. Packet 12 has
            // nothing, since the flags repeat every 16 packets and not every 8.
            if (i % 16 == 4) {
                QCOMPARE(r.extId, QByteArray("LF"));
                QCOMPARE(r.extData, QByteArray(reinterpret_cast<const char *>(flags), 8));
            } else if (i % 8 == 0) {
                QCOMPARE(r.extId, QByteArray("TK"));
                QCOMPARE(r.extData.size(), 4);
                QCOMPARE(r.extData.mid(2).toHex(), QByteArray("0000")); // no jitter measured
            } else {
                QCOMPARE(r.ext, 0);
            }
        }
        // Statistics off (option 17 = 0) or clearmode: no "TK".
        b.clearDatagrams();
        // Clearmode has to be set first: the attempt to switch the statistics on afterwards is
        // what must be refused.
        b.engine().setOption(LIBOPT_CLEARMODE, 1);
        b.engine().setOption(LIBOPT_STATS_EXTENSION, 1); // stays off while clearmode is on
        // The restart begins the packet count again, so packets 0 and 8 of the new stream are the
        // ones that would carry the statistics.
        b.engine().RestartEncoder();
        b.feed(noiseSignal(frame * 9, 2, 5), frame);
        QCOMPARE(b.waitForDatagrams(9), 9);
        QCOMPARE(parse(b.datagrams()[0]).ext, 0);
        QCOMPARE(parse(b.datagrams()[8]).ext, 0);
    }

    void mayahMode()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.record().compatMode = 1;
        b.record().compatCodec = 1;
        // Two different bit rates are set so that the blocks can be told apart: 192000 must appear
        // in the first block and 256000 in the second.
        b.record().compatBitRate = 192000;
        b.record().bitRate = 256000;
        b.start();
        const int frame = b.record().frameSamples;
        b.feed(noiseSignal(frame * 4, 2, 5), frame);
        QCOMPARE(b.waitForDatagrams(4), 4);
        const auto d = b.datagrams();
        // Numbers in the block are least significant byte first: 80bb0000 is 48000 and 00ee0200 is
        // 192000. The length field 0009 counts the nine words after the four-byte extension
        // header, which makes 40 bytes in total.
        const QByteArray block1
            = QByteArray::fromHex("00450009 0100 0100 0b00 80bb 0000 00ee0200 03 10 01 00 00 01"
                                  "00000000000000000000000000000000");
        // Block 2: codec 10 keeps block 1's code; stereo; 256000 bit/s.
        const QByteArray block2
            = QByteArray::fromHex("00450009 0100 0000 0b00 80bb 0000 00e80300 00 10 01 00 00 00"
                                  "00000000000000000000000000000000");
        // The blocks start right after the 12 header bytes, and packets 2 and 3 carry the first
        // and the second one.
        QCOMPARE(d[2].mid(12, 40).toHex(), block1.toHex());
        QCOMPARE(d[3].mid(12, 40).toHex(), block2.toHex());
        QCOMPARE(static_cast<uint8_t>(d[2].at(0)), uint8_t { 0x90 });
        // Stop packets: two 56-byte datagrams with codec 0xFFFF.
        b.clearDatagrams();
        b.engine().ConnectOff();
        QCOMPARE(b.waitForDatagrams(2), 2);
        const auto s = b.datagrams();
        QCOMPARE(s.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // 12 header bytes, the 40-byte block and four zero bytes of payload.
            QCOMPARE(s[i].size(), 56);
            QCOMPARE(s[i].left(2).toHex(), QByteArray("900e"));
            // Offset 20 of the datagram is byte 8 of the block, where the codec stood in the
            // blocks above.
            QCOMPARE(s[i].mid(20, 2).toHex(), QByteArray("ffff"));
            QCOMPARE(s[i].right(4).toHex(), QByteArray("00000000"));
            // Both stop packets have the same sequence number, the one after the four audio
            // packets 0 to 3.
            QCOMPARE(parse(s[i]).seq, uint16_t { 4 });
        }
    }

    void pcmuOnEveryProtocol_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("negotiate"); // the payload type our SDP agreed on, else none
        QTest::addColumn<bool>("sends");
        QTest::newRow("RTP, the codec's own") << 32 << false << true;
        QTest::newRow("SIP, negotiated") << int(kProtoSipA) << true << true;
        QTest::newRow("SIP, none agreed") << int(kProtoSipA) << false << true;
        QTest::newRow("AV-SIP, negotiated") << int(kProtoSipB) << true << true;
        QTest::newRow("SC-SIP, negotiated") << int(kProtoSipC) << true << true;
        // SC-SIP sends only what the call agreed on.
        QTest::newRow("SC-SIP, none agreed") << int(kProtoSipC) << false << false;
    }
    // Sends half a second of a tone over the row's protocol, then decodes the packets and checks
    // that the tone itself has survived, not just the headers.
    void pcmuOnEveryProtocol()
    {
        QFETCH(int, protocol);
        QFETCH(bool, negotiate);
        QFETCH(bool, sends);
        EngineBench b;
        b.configure(Codec::G711U, 48000, 1, protocol);
        b.record().inputChannels = 1;
        b.start();
        if (negotiate) {
            // The answer to a peer that took our PCMU offer: the static payload type 0.
            const tk::test::OwnSdp own = tk::test::ownSdp(b.record(), 5004, true);
            QVERIFY2(own.text.contains("RTP/AVP 0\r\n"), own.text.constData());
            QCOMPARE(own.media.payload, 0);
            b.core().sender()->setNegotiatedPayloadType(own.media.payload);
        }
        const int frame = b.record().frameSamples;
        const int frames = 25;
        const std::vector<int32_t> in = sineSignal(frame * frames, 1, 1000, 48000, 0.4);
        b.feed(in, frame);
        if (!sends) {
            // A fixed wait is needed to show that nothing is sent, as there is no datagram to wait
            // for.
            QTest::qWait(200);
            QCOMPARE(b.datagrams().size(), 0);
            // Once the call agrees on PCMU, the same stream goes out.
            b.core().sender()->setNegotiatedPayloadType(0);
            // The stream then starts at sequence 0 and timestamp 0, as the loop below checks, so
            // the frames that were held back have used up neither.
            b.feed(in, frame);
        }
        QCOMPARE(b.waitForDatagrams(frames), frames);
        // A short extra wait lets surplus packets arrive, so that the exact count below means
        // something.
        QTest::qWait(50);
        const QList<QByteArray> d = b.datagrams();
        QCOMPARE(d.size(), frames);
        std::vector<double> decoded;
        for (int i = 0; i < frames; ++i) {
            const Rtp r = parse(d[i]);
            QCOMPARE(r.pt, 0);
            QCOMPARE(r.seq, uint16_t(i));
            QCOMPARE(r.ts, static_cast<uint32_t>(160 * i));
            QCOMPARE(r.body.size(), 160); // no prefix before the µ-law bytes
            std::vector<int> pcm(160);
            // The decoder takes a pointer to writable bytes, so it gets a copy of the body.
            QByteArray codes = r.body;
            DoG711Dec(pcm.data(), 160, reinterpret_cast<unsigned char *>(codes.data()), 1);
            for (int v : pcm)
                decoded.push_back(v / 2147483648.0);
        }
        // The 1 kHz tone at its level: past the coder's filter delay it holds all the power.
        const int skip = 160;
        const int n = static_cast<int>(decoded.size()) - skip;
        double meanSquare = 0;
        for (int i = skip; i < skip + n; ++i)
            meanSquare += decoded[i] * decoded[i];
        meanSquare /= n;
        // For a sine of amplitude A the Goertzel measure is A²/4 and the mean square A²/2, so
        // twice the first over the second is 1 for a pure tone and falls with any noise or
        // distortion.
        const double share = 2 * goertzelPower(decoded.data() + skip, n, 1000, 8000) / meanSquare;
        QVERIFY2(share > 0.95, qPrintable(QString::number(share)));
        // The root of twice the mean square is the amplitude, which must be within a tenth of the
        // 0.4 that went in.
        QVERIFY2(std::abs(std::sqrt(2 * meanSquare) - 0.4) < 0.04,
            qPrintable(QString::number(std::sqrt(2 * meanSquare))));
    }

    // A stop packet is a bare header with payload type 0 and no body.
    void stopPacket()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        const int frame = b.record().frameSamples;
        b.feed(noiseSignal(frame * 3, 2, 5), frame);
        QCOMPARE(b.waitForDatagrams(3), 3);
        b.clearDatagrams();
        b.engine().ConnectOff();
        QCOMPARE(b.waitForDatagrams(1), 1);
        const Rtp r = parse(b.datagrams()[0]);
        QCOMPARE(r.pt, 0);
        QCOMPARE(r.seq, uint16_t { 3 });
        QCOMPARE(r.body.size(), 0);
        // The stream goes on after the stop packet.
        b.clearDatagrams();
        b.feed(noiseSignal(frame, 2, 5), frame);
        QCOMPARE(b.waitForDatagrams(1), 1);
        QCOMPARE(parse(b.datagrams()[0]).seq, uint16_t { 4 });
        // The stop packet used sequence number 3 but stands for no audio, so the next packet has
        // number 4 while its timestamp goes on at three frames.
        QCOMPARE(parse(b.datagrams()[0]).ts, static_cast<uint32_t>(3 * frame));
    }

    void repetition()
    {
        EngineBench b;
        b.configure(Codec::G711A, 48000, 1);
        b.record().inputChannels = 1;
        // Set before `start`, which works out the number of slots from it: 200 ms in packets of 20
        // ms makes 10.
        b.engine().setOption(LIBOPT_REPEAT_DELAY, 200);
        b.start();
        QCOMPARE(b.core().sender()->repeatSlots(), 10);
        b.feed(sineSignal(960 * 12, 1, 440, 48000, 0.2), 960);
        // 12 packets and the copies of the first two make 14, because copies begin once the ten
        // slots are full.
        QCOMPARE(b.waitForDatagrams(14), 14);
        const auto d = b.datagrams();
        // Packets 0 to 9 once each, then packet 10 followed by the copy of packet 0.
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(parse(d[i]).seq, uint16_t(i));
            // In this mode the top byte of the timestamp tells an original, 40, from a copy, 41.
            // The bytes after it must be identical in both, as the comparison from byte 5 shows.
            QCOMPARE(static_cast<uint8_t>(d[i].at(4)), uint8_t { 40 });
        }
        QCOMPARE(parse(d[10]).seq, uint16_t { 10 });
        QCOMPARE(parse(d[11]).seq, uint16_t { 0 });
        QCOMPARE(static_cast<uint8_t>(d[11].at(4)), uint8_t { 41 });
        QCOMPARE(d[11].mid(5), d[0].mid(5));
        // Packet 11 is at position 12, and the copy of packet 1 follows it.
        QCOMPARE(parse(d[13]).seq, uint16_t { 1 });
    }

    void silentProtocols()
    {
        {
            EngineBench b;
            b.configure(Codec::G711A, 48000, 1, 42);
            b.record().inputChannels = 1;
            b.start();
            b.feed(sineSignal(960 * 3, 1, 440, 48000, 0.2), 960);
            QTest::qWait(200);
            QCOMPARE(b.datagrams().size(), 0);
        }
        {
            // With repetition protocol 42 sends both the packet and its copy.
            EngineBench b;
            b.configure(Codec::G711A, 48000, 1, 42);
            b.record().inputChannels = 1;
            // 20 ms is a single slot, so a packet is repeated right after the next one. Two
            // packets then give three datagrams: 0, 1 and the copy of 0.
            b.engine().setOption(LIBOPT_REPEAT_DELAY, 20);
            b.start();
            QCOMPARE(b.core().sender()->repeatSlots(), 1);
            b.feed(sineSignal(960 * 2, 1, 440, 48000, 0.2), 960);
            QCOMPARE(b.waitForDatagrams(3), 3);
        }
    }

    // Two frames share one header and one format byte, so six frames make three packets. The
    // timestamp moves by both frames, 512 at a time.
    void aggregation()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.record().framesPerPacket = 2;
        b.start();
        const int frame = b.record().frameSamples;
        std::vector<int32_t> in = noiseSignal(frame * 6, 2, 21);
        b.feed(in, frame);
        QCOMPARE(b.waitForDatagrams(3), 3);
        QTest::qWait(50);
        const auto d = b.datagrams();
        QCOMPARE(d.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const Rtp r = parse(d[i]);
            QCOMPARE(r.seq, uint16_t(i));
            QCOMPARE(r.ts, static_cast<uint32_t>(2 * frame * i));
            // Packet `i` starts at frame 2 x `i`, and its two stereo frames together hold four
            // times `frame` samples.
            QCOMPARE(r.body.mid(1),
                be16Payload(in.data() + static_cast<size_t>(2 * i) * frame * 2, 4 * frame));
        }
    }

    void keepAlive()
    {
        EngineBench b;
        b.configure(Codec::KeepAlive, 48000, 1);
        b.record().inputChannels = 1;
        b.start();
        b.feed(std::vector<int32_t>(4096 * 12, 0), 4096);
        // Inline: the packets are sent during feed.
        const auto d = b.datagrams();
        QCOMPARE(d.size(), 2); // frame 1 and frame 12
        const Rtp r0 = parse(d[0]);
        QCOMPARE(r0.pt, 97);
        QCOMPARE(r0.body, QByteArray(4, '\0'));
        QCOMPARE(parse(d[1]).seq, uint16_t { 1 });
        // The second packet comes eleven frames after the first, yet its timestamp is just one
        // frame length later: time advances with packets sent, not with frames fed in.
        QCOMPARE(parse(d[1]).ts, 4096U);
    }

    void sampleRateConversionStream()
    {
        // 48 kHz capture sent as L16 stereo at 44.1 kHz: PT 10 and 44100 / 48000 of the frames.
        EngineBench b;
        b.configure(Codec::L16, 44100, 2);
        b.start();
        QVERIFY(b.core().sender()->sampleRateConversion());
        b.feed(sineSignal(48000, 2, 1000, 48000, 0.5), 480);
        // One second gives 172 whole packets of 256 frames. Two fewer are accepted because the
        // converter may still hold some audio at the end, and at most one more is allowed below.
        const int expected = 44100 / 256 - 2;
        QVERIFY(b.waitForDatagrams(expected) >= expected);
        QTest::qWait(100);
        const auto d = b.datagrams();
        QVERIFY(d.size() <= 44100 / 256 + 1);
        std::vector<double> x;
        for (const auto &p : d) {
            const QByteArray body = parse(p).body;
            QCOMPARE(parse(p).pt, 10);
            // Steps over whole stereo frames of four bytes and keeps the left sample. The cast to
            // 16 bits restores the sign.
            for (int i = 0; i + 3 < body.size(); i += 4)
                x.push_back(static_cast<int16_t>(
                    static_cast<uint8_t>(body[i]) << 8 | static_cast<uint8_t>(body[i + 1])));
        }
        QVERIFY(x.size() > 30000);
        // The first 5000 samples are skipped to leave out the start of the conversion, and the
        // size check above guarantees that the 20000 after them exist.
        const double p1000 = goertzelPower(x.data() + 5000, 20000, 1000, 44100);
        // 1088.4 Hz is 1000 x 48000 / 44100, a frequency at which a correctly converted 1 kHz tone
        // has next to no power.
        const double p1088 = goertzelPower(x.data() + 5000, 20000, 1088.4, 44100);
        QVERIFY(p1000 > 1000 * p1088);
    }

    // Changes the codec in the middle of a session and then shuts the engine down.
    void reinitAndExit()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.record().password = "pw";
        b.start();
        const int frame = b.record().frameSamples;
        b.feed(noiseSignal(frame * 2, 2, 1), frame);
        QCOMPARE(b.waitForDatagrams(2), 2);
        b.record().codec = Codec::L24;
        QCOMPARE(b.engine().ReInit(), 0);
        b.clearDatagrams();
        // The block size is now 192, the frame length of L24 stereo; the 256 used before belonged
        // to L16.
        b.feed(noiseSignal(192 * 2, 2, 1), 192);
        QCOMPARE(b.waitForDatagrams(2), 2);
        const Rtp r = parse(b.datagrams()[0]);
        // `ReInit` starts a new sequence, but the SSRC stays the same because it comes from the
        // password.
        QCOMPARE(r.seq, uint16_t { 0 });
        QCOMPARE(r.ssrcLE, crcOf("pw"));
        QCOMPARE(static_cast<uint8_t>(r.body.at(0)), uint8_t { 0x89 });
        QCOMPARE(b.engine().Exit(), 0);
        // After Exit the capture entry does nothing.
        b.clearDatagrams();
        RecordTap *t = b.engine().ASIOAudioIn(noiseSignal(480, 2, 1).data(), 480, true);
        // The tap pointer must still be usable after `Exit`; that it holds no audio is shown by
        // its frame count.
        QCOMPARE(t->frames, 0);
        QCOMPARE(b.datagrams().size(), 0);
    }

    // Calls that have nothing to do in this set-up must return a fixed answer. The texts start
    // non-empty to show that `GetStatus` clears them even though it reports -1.
    void neutralResults()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        char t1[8] = "x", t2[8] = "y", t3[8] = "z";
        QCOMPARE(b.engine().GetStatus(t1, t2, t3), -1);
        QCOMPARE(t1[0], '\0');
        QCOMPARE(t2[0], '\0');
        QCOMPARE(t3[0], '\0');
        QCOMPARE(b.engine().TakeCall(), -1);
        b.engine().PlayAddBuf(nullptr);
        QVERIFY(b.engine().PlayStatus() == nullptr);
        QCOMPARE(b.engine().Connect(), 0);
        // `Connect` leaves the two destinations with different port values, -1 and 0, and callers
        // can tell them apart.
        QCOMPARE(b.record().sipDestination[0].port, -1);
        QCOMPARE(b.record().sipDestination[1].port, 0);
        QVERIFY(QByteArray(livelib::version()).size() >= 19);
    }
};

// Starts the tests with a QCoreApplication and no windows, which is enough for the event handling
// that the waits rely on.
QTEST_GUILESS_MAIN(TestSendPath)
#include "tst_sendpath.moc"
