// Tests of the receiver's decoder dispatch: format detection from payload types and the format
// byte, PCM, G.711 and G.722 decoding with rate conversion and channel mapping, concealment and
// crossfade, re-detection after a loss run, packets too large for the fixed buffers, and AAC
// streams outside a call reported as they are (object type, channels, rate, bit rate, playing).
#include <QtTest>
#include <cmath>

#include "engine/codecs/aaccodec.h"
#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "engine/core/rtpreceiver.h"
#include "tests/engine/core/receivefixture.h"
#include "tests/engine/core/stereotones.h"
#include "tests/support/audiocheck.h"

using namespace tk::test;

namespace {

constexpr uint32_t kSsrc = 0x31323334;

// A receiver fed one packet at a time and decoded by hand, so the prefill never takes part.
struct Decoding
{
    std::unique_ptr<initlive> record;
    std::unique_ptr<liveudp> rx;
    ManualClock clock;
    int seq = 10;

    explicit Decoding(int protocol = 32, int outRate = 48000, int outChannels = 2)
    {
        record = receiveRecord(protocol, outRate, outChannels);
        rx = std::make_unique<liveudp>(record.get());
        rx->setClock(&ManualClock::read, &clock);
    }
    int send(int pt, const std::vector<uint8_t> &payload, int atSeq = -1)
    {
        clock.advanceMs(20);
        return deliver(*rx, rtpPacket(atSeq >= 0 ? atSeq : seq++, 0, kSsrc, pt, payload));
    }
    // Decodes the next packet into pool block k; returns its frames.
    int decode(int k = 0)
    {
        std::lock_guard<std::mutex> lock(rx->storeLock());
        return rx->WavLoadUdp(rx->pool().block(k));
    }
    const int32_t *data(int k = 0) { return rx->pool().block(k)->data; }
};

std::vector<uint8_t> withFormatByte(uint8_t format, const std::vector<uint8_t> &body)
{
    std::vector<uint8_t> p { format };
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

std::vector<uint8_t> be16Samples(const std::vector<int> &v)
{
    std::vector<uint8_t> p;
    for (int x : v) {
        p.push_back(uint8_t(uint16_t(x) >> 8));
        p.push_back(uint8_t(x));
    }
    return p;
}

std::vector<uint8_t> be24Samples(const std::vector<int> &v)
{
    std::vector<uint8_t> p;
    for (int x : v) {
        p.push_back(uint8_t(uint32_t(x) >> 16));
        p.push_back(uint8_t(uint32_t(x) >> 8));
        p.push_back(uint8_t(x));
    }
    return p;
}

std::vector<double> channel(const std::vector<int32_t> &v, int channels, int which)
{
    std::vector<double> out;
    for (size_t i = size_t(which); i < v.size(); i += size_t(channels))
        out.push_back(double(v[i]));
    return out;
}

// An AAC encoder set-up of the wrapper (types and transports as FdkAACEncLibInit takes them).
struct AacProfile
{
    unsigned type; // 0 LC, 1 LD, 2 HE, 3 HEv2, 4 ELD, 5 ELDv2
    int channels;
    int rate;
    int bitRate;
    int frameLength; // 0: the library's
    int transport; // 2 LOAS, 4 ADTS
};
} // namespace
Q_DECLARE_METATYPE(AacProfile)
namespace {

// count packets of payload type 14 (the RFC 2250 header, then one ADTS or LOAS frame) of the
// tone pair in the first two channels (the others silent); frameSamples gets the coder's frame.
std::vector<std::vector<uint8_t>> aacPackets(const AacProfile &p, int count, int *frameSamples)
{
    std::vector<std::vector<uint8_t>> packets;
    tk::AacStreamEncoder enc;
    if (FdkAACEncLibInit(enc, p.rate, p.type, p.channels, p.bitRate, p.frameLength, p.transport)
        != 0)
        return packets;
    const int frame = enc.frameLength();
    const int coded = enc.channels();
    *frameSamples = frame;
    const std::vector<int32_t> tones = stereoTones(frame * (count + 8), p.rate, 0.3);
    std::vector<int16_t> pcm(size_t(frame * coded));
    std::vector<unsigned char> out(65536);
    for (int k = 0; int(packets.size()) < count && k < count + 8; ++k) {
        for (int i = 0; i < frame; ++i)
            for (int c = 0; c < coded; ++c)
                pcm[size_t(i * coded + c)] = c < 2
                    ? int16_t(tones[size_t(2 * (k * frame + i) + (coded == 1 ? 0 : c))] >> 16)
                    : int16_t(0);
        const int n
            = FdkAACEncLibEnc(enc, pcm.data(), int(pcm.size()), out.data(), int(out.size()));
        if (n <= 0)
            continue;
        std::vector<uint8_t> payload { 0, 0, 0, 0 };
        payload.insert(payload.end(), out.begin(), out.begin() + n);
        packets.push_back(std::move(payload));
    }
    return packets;
}

} // namespace

class TstDecoderDispatch : public QObject
{
    Q_OBJECT

private slots:
    void detection_data();
    void detection();
    void pcmBitExact_data();
    void pcmBitExact();
    void g711AtNetworkRate_data();
    void g711AtNetworkRate();
    void telephoneCodecsToFortyEightKilohertz_data();
    void telephoneCodecsToFortyEightKilohertz();
    void rateConversionKeepsPace();
    void concealmentAndCrossfade();
    void newStreamConcealsFromItsOwnPackets_data();
    void newStreamConcealsFromItsOwnPackets();
    void lossRunRestartsDetection();
    void sipNegotiatedFormat();
    void oversizePacketsAreBounded_data();
    void oversizePacketsAreBounded();
    void aacStreamReportedAsItIs_data();
    void aacStreamReportedAsItIs();
    void aacPlayingAfterASecondOfGoodDecodes();
    void aacChannelSwitchKeepsConcealment();
    void aacFramesOfOnePacketInOrder_data();
    void aacFramesOfOnePacketInOrder();
};

void TstDecoderDispatch::detection_data()
{
    QTest::addColumn<int>("pt");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("kbps");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("22 L16 stereo 48k") << 22 << 0xC9 << 10 << 2 << 48000 << 1536 << true;
    QTest::newRow("22 L16-SURR 6 ch") << 22 << 0xCC << 11 << 6 << 48000 << 4608 << true;
    QTest::newRow("22 L24 stereo 48k") << 22 << 0x89 << 23 << 2 << 48000 << 2304 << true;
    QTest::newRow("22 L24 mono 96k") << 22 << 0x98 << 23 << 1 << 96000 << 2304 << true;
    // 384 kHz is beyond the rate converter: not played rather than played at the wrong speed.
    QTest::newRow("22 L16 stereo 384k") << 22 << 0xF1 << 10 << 2 << 384000 << 12288 << false;
    QTest::newRow("22 XLDC-24 stereo") << 22 << 0x49 << 13 << 2 << 48000 << -1 << true;
    QTest::newRow("22 XLDC-s") << 22 << 0x0A << 18 << 1 << 9600 << 51 << true;
    // MPEG audio, ADTS and LOAS headers behind the RFC 2250 header of payload type 14: the
    // header sets the decoder up (the filler behind it is no real frame).
    QTest::newRow("14 ADTS LC stereo 44.1k")
        << 14 << int(0xFFF15080u) << 25 << 2 << 44100 << 64 << false;
    QTest::newRow("14 ADTS at 16k is HE at 32k")
        << 14 << int(0xFFF16080u) << 3 << 2 << 32000 << 64 << false;
    QTest::newRow("14 MP2 256k 48k stereo")
        << 14 << int(0xFFFCC400u) << 0 << 2 << 48000 << 256 << false;
    QTest::newRow("14 MP2 dual channel")
        << 14 << int(0xFFFCC480u) << 31 << 2 << 48000 << 256 << false;
    QTest::newRow("14 MP2 mono") << 14 << int(0xFFFDC4C0u) << 0 << 1 << 48000 << 256 << false;
    QTest::newRow("14 MPEG-2 LSF 64k 24k")
        << 14 << int(0xFFF48400u) << 0 << 2 << 24000 << 64 << false;
    QTest::newRow("97 LOAS") << 97 << int(0x56E00000u) << 26 << 1 << 48000 << 64 << false;
    QTest::newRow("14 reserved rate") << 14 << int(0xFFFCCC00u) << -1 << 1 << 48000 << -1 << false;
    QTest::newRow("14 bad bit rate") << 14 << int(0xFFFCF400u) << -1 << 1 << 48000 << -1 << false;
    QTest::newRow("0 PCMU") << 0 << -1 << 8 << 1 << 8000 << 64 << true;
    QTest::newRow("8 PCMA") << 8 << -1 << 7 << 1 << 8000 << 64 << true;
    QTest::newRow("9 G722") << 9 << -1 << 9 << 1 << 16000 << 64 << true;
    QTest::newRow("10 L16 stereo 44.1k") << 10 << -1 << 10 << 2 << 44100 << 1410 << true;
    QTest::newRow("11 L16 mono 44.1k") << 11 << -1 << 10 << 1 << 44100 << 705 << true;
}

void TstDecoderDispatch::detection()
{
    QFETCH(int, pt);
    QFETCH(int, format);
    QFETCH(int, codec);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, kbps);
    QFETCH(bool, decodes);
    Decoding d;
    std::vector<uint8_t> body(size_t(6 * 2 * 24 * 8), 0x11);
    if (pt == 14 || pt == 97) {
        // A 4-byte header word; payload type 14 carries the RFC 2250 header in front of it.
        const uint32_t h = uint32_t(format);
        std::vector<uint8_t> p;
        if (pt == 14)
            p = { 0, 0, 0, 0 };
        for (int s = 24; s >= 0; s -= 8)
            p.push_back(uint8_t(h >> s));
        p.insert(p.end(), body.begin(), body.end());
        d.send(pt, p);
    } else {
        d.send(pt, format >= 0 ? withFormatByte(uint8_t(format), body) : body);
    }
    const int frames = d.decode();
    QCOMPARE(d.rx->decoderCodec(), codec);
    if (codec < 0)
        return; // not a stream: nothing else is taken from the header
    QCOMPARE(d.rx->decodedChannels(), channels);
    QCOMPARE(d.rx->networkSampleRate(), rate);
    if (kbps >= 0)
        QCOMPARE(d.rx->streamBitRate(), kbps);
    if (codec == 0 || codec == 31) // 256 kbit/s at 48 kHz: 768 bytes
        QCOMPARE(d.rx->mpegFrameBytes(), int(int64_t(kbps) * 1000 * 1152 / rate) / 8);
    if (pt == 14 || pt == 97) {
        QVERIFY(!d.rx->newStream());
        QCOMPARE(d.rx->currentDecoder(), codec);
        QCOMPARE(d.record->incomingCodec, codec);
        return;
    }
    QCOMPARE(d.rx->newStream(), !decodes);
    QCOMPARE(frames > 0, decodes);
    if (decodes) {
        QCOMPARE(d.record->incomingCodec, codec);
        QCOMPARE(d.record->incomingChannels, channels);
        QCOMPARE(d.record->incomingSampleRate, rate);
        if (kbps >= 0)
            QCOMPARE(d.record->incomingBitRate, kbps * 1000);
        QCOMPARE(d.record->receiveFlags & 1u, 1u);
    } else {
        // Not decodable yet: nothing is played and the next packet is examined again.
        QCOMPARE(d.record->receiveFlags & 1u, 0u);
        QCOMPARE(d.rx->currentDecoder(), -1);
    }
}

void TstDecoderDispatch::pcmBitExact_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("inChannels");
    QTest::addColumn<int>("outChannels");
    QTest::addColumn<bool>("l24");
    QTest::newRow("L16 stereo to stereo") << 0xC9 << 2 << 2 << false;
    QTest::newRow("L24 stereo to stereo") << 0x89 << 2 << 2 << true;
    QTest::newRow("L16 mono to stereo") << 0xC8 << 1 << 2 << false;
    QTest::newRow("L24 stereo to mono") << 0x89 << 2 << 1 << true;
    QTest::newRow("L16 6 ch to stereo") << 0xCC << 6 << 2 << false;
    QTest::newRow("L24 stereo to 4 ch") << 0x89 << 2 << 4 << true;
    QTest::newRow("L16 8 ch to 8 ch") << 0xCE << 8 << 8 << false;
}

void TstDecoderDispatch::pcmBitExact()
{
    QFETCH(int, format);
    QFETCH(int, inChannels);
    QFETCH(int, outChannels);
    QFETCH(bool, l24);
    Decoding d(32, 48000, outChannels);
    const int frames = 240;
    std::vector<int> v(size_t(frames * inChannels));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int((i * 2654435761u) >> (l24 ? 8 : 16)) - (l24 ? 0x800000 : 0x8000);
    d.send(22, withFormatByte(uint8_t(format), l24 ? be24Samples(v) : be16Samples(v)));
    QCOMPARE(d.decode(), frames);
    QCOMPARE(d.rx->pool().block(0)->channels, outChannels);
    const int32_t *out = d.data();
    const int shift = l24 ? 8 : 16;
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < outChannels; ++c) {
            int32_t want = 0;
            if (inChannels == 2 && outChannels == 1)
                want = (int32_t(uint32_t(v[size_t(f * 2)]) << shift) >> 1)
                    + (int32_t(uint32_t(v[size_t(f * 2 + 1)]) << shift) >> 1);
            else if (inChannels == 1 && outChannels == 2)
                want = int32_t(uint32_t(v[size_t(f)]) << shift);
            else if (c < inChannels)
                want = int32_t(uint32_t(v[size_t(f * inChannels + c)]) << shift);
            QCOMPARE(out[f * outChannels + c], want);
        }
    }
}

void TstDecoderDispatch::g711AtNetworkRate_data()
{
    QTest::addColumn<int>("pt");
    QTest::newRow("PCMU") << 0;
    QTest::newRow("PCMA") << 8;
}

void TstDecoderDispatch::g711AtNetworkRate()
{
    QFETCH(int, pt);
    Decoding d(32, 8000, 1);
    std::vector<uint8_t> codes(256);
    for (int i = 0; i < 256; ++i)
        codes[size_t(i)] = uint8_t(i);
    d.send(pt, codes);
    QCOMPARE(d.decode(), 256);
    for (int i = 0; i < 256; ++i) {
        const int lin = pt == 0 ? tk::muLawToLinear(uint8_t(i)) : tk::aLawToLinear(uint8_t(i));
        QCOMPARE(d.data()[i], int32_t(lin * 65536));
    }
}

void TstDecoderDispatch::telephoneCodecsToFortyEightKilohertz_data()
{
    QTest::addColumn<int>("pt");
    QTest::addColumn<double>("minSnr");
    // Measured about 38 dB (G.711) and 36 dB (G.722) for this tone.
    QTest::newRow("PCMU") << 0 << 30.0;
    QTest::newRow("PCMA") << 8 << 30.0;
    QTest::newRow("G722") << 9 << 25.0;
}

void TstDecoderDispatch::telephoneCodecsToFortyEightKilohertz()
{
    QFETCH(int, pt);
    QFETCH(double, minSnr);
    Decoding d(32, 48000, 2);
    const int rate = pt == 9 ? 16000 : 8000;
    const int perPacket = rate / 50;
    tk::G722Encoder g722;
    std::vector<int32_t> out;
    for (int p = 0; p < 100; ++p) {
        std::vector<int16_t> pcm(static_cast<size_t>(perPacket));
        for (int i = 0; i < perPacket; ++i)
            pcm[size_t(i)] = int16_t(
                std::lround(10000.0 * std::sin(2 * kPi * 1000.0 * (p * perPacket + i) / rate)));
        std::vector<uint8_t> payload;
        if (pt == 9) {
            payload.resize(size_t(perPacket / 2));
            g722.encode(pcm.data(), perPacket, payload.data());
        } else {
            for (int16_t x : pcm)
                payload.push_back(pt == 0 ? tk::linearToMuLaw(x) : tk::linearToALaw(x));
        }
        d.send(pt, payload);
        const int frames = d.decode(p % 4);
        out.insert(out.end(), d.data(p % 4), d.data(p % 4) + 2 * std::max(frames, 0));
    }
    // 100 packets of 20 ms at 48 kHz, less what the converter holds back.
    QVERIFY(out.size() / 2 > 95 * 960);
    const ToneFit left = fitTone(channel(out, 2, 0), 1000.0, 48000.0, 4800);
    const ToneFit right = fitTone(channel(out, 2, 1), 1000.0, 48000.0, 4800);
    QVERIFY2(left.snrDb >= minSnr, qPrintable(QString::number(left.snrDb)));
    QCOMPARE(right.snrDb, left.snrDb); // mono doubled
    QVERIFY(left.amplitude > 0.2 * 2147483648.0);
}

void TstDecoderDispatch::rateConversionKeepsPace()
{
    Decoding d(32, 48000, 2);
    int total = 0;
    int smallest = 1 << 30;
    int largest = 0;
    for (int p = 0; p < 200; ++p) {
        // PT 10: L16 stereo at 44.1 kHz, 441 frames (10 ms) per packet.
        d.send(10, std::vector<uint8_t>(441 * 4, 0));
        const int frames = d.decode(p % 8);
        total += frames;
        if (p > 0) {
            smallest = std::min(smallest, frames);
            largest = std::max(largest, frames);
        }
    }
    // 2 s of input gives 2 s of output less the converter's hold-back.
    QVERIFY(total > 96000 - 100);
    QVERIFY(total <= 96000);
    QVERIFY(smallest >= 479);
    QVERIFY(largest <= 481);
}

void TstDecoderDispatch::concealmentAndCrossfade()
{
    Decoding d(32, 48000, 2);
    const int frames = 960;
    auto packet = [&](int base, int step) {
        std::vector<int> v;
        for (int i = 0; i < frames; ++i) {
            v.push_back(base + step * i);
            v.push_back(-(base + step * i));
        }
        return withFormatByte(0xC9, be16Samples(v));
    };
    // Five packets in order make the take-out expect the sixth.
    for (int i = 0; i < 5; ++i) {
        d.send(22, packet(100 * i, 7), 10 + i);
        QCOMPARE(d.decode(), frames);
    }
    const std::vector<int32_t> last(d.data(), d.data() + 2 * frames);
    d.send(22, packet(2000, 3), 16); // 15 is missing
    QCOMPARE(d.decode(1), frames); // concealed: the last packet backwards
    QCOMPARE(d.rx->concealedPackets(), 1);
    QCOMPARE(d.rx->lossCount(), 1);
    QCOMPARE(d.rx->receiveState(), 2);
    for (int i = 0; i < frames; ++i) {
        QCOMPARE(d.data(1)[2 * i], last[size_t(2 * (frames - 1 - i))]);
        QCOMPARE(d.data(1)[2 * i + 1], last[size_t(2 * (frames - 1 - i) + 1)]);
    }
    QCOMPARE(d.decode(2), frames); // 16, faded in from the end of the concealed audio
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const int64_t fresh
                = int64_t(int32_t(uint32_t(c ? -(2000 + 3 * i) : 2000 + 3 * i) << 16));
            // The concealed audio read backwards from its end is the last packet forwards.
            const int64_t old = last[size_t(2 * i + c)];
            const int32_t want = int32_t(fresh * i / frames + old * (frames - i) / frames);
            QCOMPARE(d.data(2)[2 * i + c], want);
        }
    }
    QCOMPARE(d.data(2)[0], last[0]); // the first frame continues the concealed audio
}

void TstDecoderDispatch::newStreamConcealsFromItsOwnPackets_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("frames");
    QTest::newRow("L16 stereo, 960 frames") << 0xC9 << 2 << 960;
    QTest::newRow("L16-SURR 6 ch, 1360 frames") << 0xCC << 6 << 1360;
    QTest::newRow("L24 mono 96k, 2048 frames") << 0x98 << 1 << 2048;
}

// A stream that filled the concealment history and concealed a loss is followed, after the
// re-initialisation a new stream gets, by a stream of short packets: the history is silent
// again, and the new stream's loss plays its own last packet backwards with nothing of the
// earlier stream after it.
void TstDecoderDispatch::newStreamConcealsFromItsOwnPackets()
{
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, frames);
    Decoding d(32, 48000, 2);
    const bool wide = format == 0x98;
    auto packet = [&](int n) {
        std::vector<int> loud(size_t(n * channels));
        for (size_t i = 0; i < loud.size(); ++i)
            loud[i] = int(i % 997) * 31 + 1000;
        return withFormatByte(uint8_t(format), wide ? be24Samples(loud) : be16Samples(loud));
    };
    for (int i = 0; i < 5; ++i) {
        d.send(22, packet(frames / 2), 10 + i);
        QVERIFY(d.decode() > 0);
    }
    // 15 is missing; 16, the longest, is crossfaded from the concealed audio.
    d.send(22, packet(frames), 16);
    QVERIFY(d.decode() > 0);
    QCOMPARE(d.rx->concealedPackets(), 1);
    QVERIFY(d.decode() > 0);
    int written = 0;
    for (int i = 0; i < liveudp::kHistorySamples; ++i)
        written += d.rx->concealmentSample(i) != 0 ? 1 : 0;
    QVERIFY(written > frames * channels / 2);

    d.rx->ReInitPayload();
    for (int i = 0; i < liveudp::kHistorySamples; ++i)
        QCOMPARE(d.rx->concealmentSample(i), 0);

    // The next stream: 120-frame stereo packets.
    const int shortFrames = 120;
    std::vector<int> quiet;
    for (int i = 0; i < shortFrames; ++i) {
        quiet.push_back(-50 - i);
        quiet.push_back(60 + i);
    }
    for (int i = 0; i < 5; ++i) {
        d.send(22, withFormatByte(0xC9, be16Samples(quiet)), 200 + i);
        QCOMPARE(d.decode(), shortFrames);
    }
    const std::vector<int32_t> last(d.data(), d.data() + 2 * shortFrames);
    d.send(22, withFormatByte(0xC9, be16Samples(quiet)), 206); // 205 is missing
    QCOMPARE(d.decode(1), shortFrames);
    QCOMPARE(d.rx->concealedPackets(), 2);
    for (int i = 0; i < shortFrames; ++i) {
        QCOMPARE(d.data(1)[2 * i], last[size_t(2 * (shortFrames - 1 - i))]);
        QCOMPARE(d.data(1)[2 * i + 1], last[size_t(2 * (shortFrames - 1 - i) + 1)]);
    }
    for (int i = 2 * shortFrames; i < liveudp::kHistorySamples; ++i)
        QCOMPARE(d.rx->concealmentSample(i), 0);
}

void TstDecoderDispatch::lossRunRestartsDetection()
{
    Decoding d(32, 48000, 2);
    for (int i = 0; i < 5; ++i) {
        d.send(22, withFormatByte(0xC9, std::vector<uint8_t>(960 * 4, 0)), 10 + i);
        d.decode();
    }
    QCOMPARE(d.rx->packetsPerSecond(), 50);
    QVERIFY(!d.rx->newStream());
    d.send(22, withFormatByte(0xC9, std::vector<uint8_t>(960 * 4, 0)), 40);
    for (int i = 1; i <= 12; ++i) {
        d.decode();
        QCOMPARE(d.rx->lossCount(), i);
        QCOMPARE(d.rx->newStream(), i == 12); // max(50, 20) / 4 = 12 losses in a row
    }
    QVERIFY(d.rx->prefilling());
    QCOMPARE(d.rx->storedPackets(), 0);
}

void TstDecoderDispatch::sipNegotiatedFormat()
{
    Decoding d(34, 48000, 2);
    NegotiatedReceiveFormat f;
    f.payloadType = 97;
    std::strcpy(f.encoding, "L24");
    f.channels = 2;
    f.clockRate = 48000;
    d.rx->setNegotiatedFormat(&f);
    std::vector<int> v;
    for (int i = 0; i < 2 * 48; ++i)
        v.push_back(i * 40000 - 1900000);
    d.send(97, be24Samples(v)); // no format byte in a call
    QCOMPARE(d.decode(), 48);
    QCOMPARE(d.rx->decoderCodec(), 23);
    for (size_t i = 0; i < v.size(); ++i)
        QCOMPARE(d.data()[i], int32_t(uint32_t(v[i]) << 8));
}

void TstDecoderDispatch::oversizePacketsAreBounded_data()
{
    QTest::addColumn<int>("pt");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("outChannels");
    QTest::addColumn<int>("maxFrames");
    // 16 KB payloads whose decoded audio would not fit the 32768-sample blocks.
    QTest::newRow("PCMA 16 KB to 48 kHz") << 8 << -1 << 2 << 16384;
    QTest::newRow("PCMU 16 KB to 48 kHz, 8 ch") << 0 << -1 << 8 << 4096;
    QTest::newRow("G722 16 KB to 48 kHz") << 9 << -1 << 2 << 16384;
    QTest::newRow("L16 mono 16 KB to 8 ch") << 22 << 0xC8 << 8 << 4096;
    QTest::newRow("L16 mono 16 KB to 8 ch at 44.1k") << 11 << -1 << 8 << 4096;
}

void TstDecoderDispatch::oversizePacketsAreBounded()
{
    QFETCH(int, pt);
    QFETCH(int, format);
    QFETCH(int, outChannels);
    QFETCH(int, maxFrames);
    Decoding d(32, 48000, outChannels);
    std::vector<uint8_t> body(16300, 0x5A);
    // Such packets make the targets tiny, so the prefill decodes them as they come; every block
    // filled by either path must stay inside its buffer.
    int largest = 0;
    for (int p = 0; p < 6; ++p) {
        QCOMPARE(d.send(pt, format >= 0 ? withFormatByte(uint8_t(format), body) : body), 0);
        d.decode(p);
        for (int k = 0; k < WavBufPool::kBlocks; ++k) {
            const WavBuf *b = d.rx->pool().block(k);
            QVERIFY(b->frames <= maxFrames);
            QVERIFY(b->frames * std::max(b->channels, 1) <= WavBufPool::kBlockSamples);
            largest = std::max(largest, int(b->frames));
        }
    }
    QVERIFY(largest > 0);
    QVERIFY(d.rx->oversizePackets() >= 1);
    // A loss after such a packet conceals within the same bounds.
    d.send(pt, format >= 0 ? withFormatByte(uint8_t(format), body) : body, 200);
    const int concealed = d.decode(7);
    QVERIFY(concealed * outChannels <= WavBufPool::kBlockSamples);
}

void TstDecoderDispatch::aacStreamReportedAsItIs_data()
{
    QTest::addColumn<AacProfile>("p");
    QTest::addColumn<int>("codec"); // the decoder codec the stream is reported as
    QTest::addColumn<int>("channels"); // decoded
    QTest::addColumn<int>("shown"); // incomingBitRate
    // ADTS: AAC-LC, HE-AAC (the core rate doubled) and HE-AACv2 (one coded channel, two played).
    QTest::newRow("ADTS LC stereo 128k")
        << AacProfile { 0, 2, 48000, 128000, 0, 4 } << 25 << 2 << 128000;
    QTest::newRow("ADTS LC mono 40k 44.1k")
        << AacProfile { 0, 1, 44100, 40000, 0, 4 } << 25 << 1 << 40000;
    QTest::newRow("ADTS HE stereo 56k")
        << AacProfile { 2, 2, 48000, 56000, 0, 4 } << 3 << 2 << 56000;
    // Mono HE-AAC decodes to two channels; only the first is played.
    QTest::newRow("ADTS HE mono 24k") << AacProfile { 2, 1, 48000, 24000, 0, 4 } << 3 << 1 << 24000;
    QTest::newRow("ADTS HEv2 32k") << AacProfile { 3, 2, 48000, 32000, 0, 4 } << 4 << 2 << 32000;
    // LOAS: the object type the stream reports, whatever the sync word first suggested.
    QTest::newRow("LOAS LD stereo 96k")
        << AacProfile { 1, 2, 48000, 96000, 512, 2 } << 26 << 2 << 96000;
    QTest::newRow("LOAS LD stereo 44.1k")
        << AacProfile { 1, 2, 44100, 128000, 512, 2 } << 26 << 2 << 128000;
    QTest::newRow("LOAS LD 6 ch") << AacProfile { 1, 6, 48000, 320000, 512, 2 } << 27 << 6
                                  << 320000;
    QTest::newRow("LOAS ELD mono 48k")
        << AacProfile { 4, 1, 48000, 48000, 512, 2 } << 28 << 1 << 48000;
    QTest::newRow("LOAS ELD stereo 80k")
        << AacProfile { 4, 2, 48000, 80000, 512, 2 } << 28 << 2 << 80000;
    QTest::newRow("LOAS ELD 6 ch")
        << AacProfile { 4, 6, 48000, 256000, 512, 2 } << 29 << 6 << 256000;
    QTest::newRow("LOAS ELDv2 96k")
        << AacProfile { 5, 2, 48000, 96000, 512, 2 } << 30 << 2 << 96000;
    QTest::newRow("LOAS LC stereo")
        << AacProfile { 0, 2, 48000, 128000, 0, 2 } << 25 << 2 << 128000;
    QTest::newRow("LOAS HE stereo") << AacProfile { 2, 2, 48000, 64000, 0, 2 } << 3 << 2 << 64000;
    QTest::newRow("LOAS HEv2") << AacProfile { 3, 2, 48000, 40000, 0, 2 } << 4 << 2 << 40000;
}

// A direct RTP stream of each AAC kind: after a few seconds the receiver plays it with the
// stream's own channels and rate and reports its codec, channels, rate and bit rate (rounded
// to the step of its size) in the record, as the panel shows them.
void TstDecoderDispatch::aacStreamReportedAsItIs()
{
    QFETCH(AacProfile, p);
    QFETCH(int, codec);
    QFETCH(int, channels);
    QFETCH(int, shown);
    int frame = 0;
    const auto packets = aacPackets(p, 3 * p.rate / 1024, &frame);
    QVERIFY2(packets.size() > 100, "the encoder was refused");
    Decoding d(32, 48000, 2);
    int played = 0;
    for (const auto &payload : packets) {
        QCOMPARE(d.send(14, payload), 0);
        played += d.decode() > 0 ? 1 : 0;
    }
    QVERIFY(played >= int(packets.size()) - 2);
    QCOMPARE(d.rx->decoderCodec(), codec);
    QCOMPARE(d.rx->decodedChannels(), channels);
    QCOMPARE(d.rx->networkSampleRate(), p.rate);
    QCOMPARE(int(d.record->incomingCodec), codec);
    QCOMPARE(int(d.record->incomingChannels), channels);
    QCOMPARE(int(d.record->incomingSampleRate), p.rate);
    QCOMPARE(int(d.record->incomingBitRate), shown);
    QCOMPARE(d.record->receiveFlags & 1u, 1u);
    if (channels >= 2 && p.rate == 48000) {
        // The last block has two different channels, each with its own tone.
        const int n = frame;
        std::vector<double> left, right;
        for (int i = 0; i < n; ++i) {
            left.push_back(double(d.data()[2 * i]));
            right.push_back(double(d.data()[2 * i + 1]));
        }
        const ChannelTones l = measureChannel(left, kLeftHz, kRightHz, 48000.0);
        const ChannelTones r = measureChannel(right, kRightHz, kLeftHz, 48000.0);
        QVERIFY2(l.own.amplitude > 2 * l.otherAmplitude, qPrintable(QString::number(l.own.snrDb)));
        QVERIFY2(r.own.amplitude > 2 * r.otherAmplitude, qPrintable(QString::number(r.own.snrDb)));
    }
}

// The playing flag of an AAC stream outside a call waits for more good decodes than the
// stream has packets per second; the set-up clears it.
void TstDecoderDispatch::aacPlayingAfterASecondOfGoodDecodes()
{
    for (const AacProfile &p :
        { AacProfile { 0, 2, 48000, 128000, 0, 4 }, AacProfile { 1, 2, 48000, 96000, 512, 2 } }) {
        int frame = 0;
        const auto packets = aacPackets(p, 150, &frame);
        QVERIFY(packets.size() > 120);
        Decoding d(32, 48000, 2);
        d.record->receiveFlags = 1u; // left over from an earlier stream
        int good = 0;
        int pps = 0;
        for (const auto &payload : packets) {
            d.send(14, payload);
            if (d.decode() > 0)
                ++good;
            if (good == 1) {
                pps = d.rx->packetsPerSecond();
                QCOMPARE(pps, 48000 / frame);
            }
            QCOMPARE(d.record->receiveFlags & 1u, good > pps ? 1u : 0u);
            if (good > pps + 2)
                break;
        }
        QCOMPARE(good, pps + 3);
    }
}

// HE-AACv2 over ADTS announces one channel and plays two once the decoder reports parametric
// stereo, here after a start in plain mono HE-AAC; a packet lost right after the switch is
// concealed from the last packet in the new layout.
void TstDecoderDispatch::aacChannelSwitchKeepsConcealment()
{
    int frame = 0;
    auto packets = aacPackets(AacProfile { 2, 1, 48000, 32000, 0, 4 }, 6, &frame);
    QCOMPARE(int(packets.size()), 6);
    int v2Frame = 0;
    const auto v2 = aacPackets(AacProfile { 3, 2, 48000, 32000, 0, 4 }, 10, &v2Frame);
    QCOMPARE(v2Frame, frame);
    packets.insert(packets.end(), v2.begin(), v2.end());
    Decoding d(32, 48000, 2);
    std::vector<int32_t> before;
    size_t at = 0;
    for (; at < packets.size(); ++at) {
        d.send(14, packets[at], int(10 + at));
        QCOMPARE(d.decode(0), frame);
        if (d.rx->decoderCodec() == 4)
            break;
        QCOMPARE(d.rx->decoderCodec(), 3);
        QCOMPARE(d.rx->decodedChannels(), 1);
    }
    QVERIFY2(at >= 6 && at + 3 < packets.size(), qPrintable(QString::number(at)));
    // The switch takes effect with the next packet; this one played in the mono layout.
    QCOMPARE(d.rx->decodedChannels(), 1);
    QCOMPARE(int(d.record->incomingChannels), 2);
    QCOMPARE(int(d.record->incomingCodec), 4);
    before.assign(d.data(0), d.data(0) + 2 * frame);
    d.send(14, packets[at + 2], int(10 + at + 2)); // at + 1 is missing
    QCOMPARE(d.decode(1), frame);
    QCOMPARE(d.rx->concealedPackets(), 1);
    QCOMPARE(d.rx->decodedChannels(), 2);
    for (int i = 0; i < frame; ++i) {
        QCOMPARE(d.data(1)[2 * i], before[size_t(2 * (frame - 1 - i))]);
        QCOMPARE(d.data(1)[2 * i + 1], before[size_t(2 * (frame - 1 - i) + 1)]);
    }
    // The next packet decodes to two channels that differ.
    QCOMPARE(d.decode(2), frame);
    bool differ = false;
    for (int i = 0; i < frame && !differ; ++i)
        differ = d.data(2)[2 * i] != d.data(2)[2 * i + 1];
    QVERIFY(differ);
}

void TstDecoderDispatch::aacFramesOfOnePacketInOrder_data()
{
    QTest::addColumn<AacProfile>("p");
    QTest::addColumn<int>("framesPerPacket");
    QTest::addColumn<int>("decoderType"); // of the reference decoder: 0 ADTS, 1 LOAS
    QTest::newRow("ADTS mono, 3 frames") << AacProfile { 0, 1, 48000, 64000, 0, 4 } << 3 << 0;
    QTest::newRow("ADTS stereo, 2 frames") << AacProfile { 0, 2, 48000, 128000, 0, 4 } << 2 << 0;
    QTest::newRow("ADTS 6 ch, 2 frames") << AacProfile { 0, 6, 48000, 320000, 0, 4 } << 2 << 0;
    QTest::newRow("LOAS mono LC, 4 frames") << AacProfile { 0, 1, 48000, 64000, 0, 2 } << 4 << 1;
    QTest::newRow("LOAS LD stereo, 2 frames")
        << AacProfile { 1, 2, 48000, 96000, 512, 2 } << 2 << 1;
}

// Several AAC frames in one packet play one after another, each in its place for the stream's
// channel count: the same audio as a decoder fed one frame at a time, mapped to the output.
void TstDecoderDispatch::aacFramesOfOnePacketInOrder()
{
    QFETCH(AacProfile, p);
    QFETCH(int, framesPerPacket);
    QFETCH(int, decoderType);
    int frame = 0;
    const auto single = aacPackets(p, 12 * framesPerPacket, &frame);
    QCOMPARE(int(single.size()), 12 * framesPerPacket);
    tk::AacStreamDecoder reference;
    QCOMPARE(FdkAACDecLibInit(reference, decoderType, nullptr), 0);
    Decoding d(32, 48000, 2);
    // Long packets would meet the prefill's target at once and play from the receive path;
    // a long latency keeps every packet for the decode by hand.
    d.rx->setOption(16, 2000);
    std::vector<int> out(size_t(tk::kAacMaxFrameSamples));
    for (int k = 0; k < 12; ++k) {
        std::vector<uint8_t> payload { 0, 0, 0, 0 };
        std::vector<int32_t> want;
        for (int f = 0; f < framesPerPacket; ++f) {
            const auto &one = single[size_t(k * framesPerPacket + f)];
            payload.insert(payload.end(), one.begin() + 4, one.end());
            const int n = FdkAACDecLibDec(
                reference, out.data(), int(out.size()), one.data() + 4, int(one.size()) - 4, 0);
            QCOMPARE(n, frame);
            int c = 0;
            FdkAACDecGetInfo(reference, &c, nullptr, nullptr, nullptr, nullptr);
            QCOMPARE(c, p.channels);
            for (int i = 0; i < n; ++i) {
                want.push_back(out[size_t(i * c)]);
                want.push_back(out[size_t(i * c + std::min(1, c - 1))]);
            }
        }
        d.send(14, payload, 10 + k);
        QCOMPARE(d.decode(), framesPerPacket * frame);
        QCOMPARE(d.rx->decodedChannels(), p.channels);
        // The low-delay set-up decodes the first packet once more to learn the stream; from
        // the third packet on both decoders have the same past.
        if (k < 2)
            continue;
        for (size_t i = 0; i < want.size(); ++i)
            QVERIFY2(d.data()[i] == want[i],
                qPrintable(QStringLiteral("packet %1, sample %2").arg(k).arg(i)));
    }
}

QTEST_GUILESS_MAIN(TstDecoderDispatch)
#include "tst_decoderdispatch.moc"
