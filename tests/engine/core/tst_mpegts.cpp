// Tests of the MPEG-TS packetiser: table bytes and CRCs, the packet layout with adaptation-field
// stuffing, continuity counters, PTS and PCR, the 90 kHz clock at every sample rate, and our
// MP2 frames in TS over RTP (payload type 33) taken by ffprobe and decoded by ffmpeg.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/codecs/mpegenc.h"
#include "engine/core/mpegts.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

namespace {

using namespace tk::test;

struct ParsedTs
{
    bool ok = true;
    QString fault;
    QByteArray pes; // the reassembled PES packet of PID 200
    std::vector<int> audioCc;
    int tables = 0;
    int64_t pcr = -1;
    int64_t pts = -1;
};

// Parses transport packets independently of the packetiser and checks what the standard wants:
// sync bytes, unit start only on the first packet of a PES or table, adaptation fields whose
// stuffing is 0xFF, and tables whose CRC leaves zero.
ParsedTs parseTs(const unsigned char *p, int length)
{
    ParsedTs r;
    auto fail = [&](const QString &why) {
        if (r.ok)
            r.fault = why;
        r.ok = false;
    };
    if (length % 188 != 0)
        fail("length not a multiple of 188");
    for (int at = 0; at + 188 <= length; at += 188) {
        const unsigned char *ts = p + at;
        if (ts[0] != 0x47)
            fail("sync");
        const int pid = ((ts[1] & 0x1F) << 8) | ts[2];
        const bool start = ts[1] & 0x40;
        const int control = (ts[3] >> 4) & 3;
        const int cc = ts[3] & 0x0F;
        int pos = 4;
        if (control == 2 || control == 3) {
            const int afLength = ts[4];
            if (afLength > 183)
                fail("adaptation field too long");
            if (afLength > 0) {
                const int flags = ts[5];
                int q = 6;
                if (flags & 0x10) {
                    r.pcr = (int64_t(ts[6]) << 25) | (int64_t(ts[7]) << 17) | (int64_t(ts[8]) << 9)
                        | (int64_t(ts[9]) << 1) | (ts[10] >> 7);
                    if ((ts[10] & 0x7E) != 0x7E)
                        fail("PCR reserved bits");
                    q = 12;
                }
                for (int i = q; i < 5 + afLength; ++i)
                    if (ts[i] != 0xFF)
                        fail("stuffing byte not 0xFF");
            }
            pos = 5 + afLength;
        }
        if (control == 0 || control == 2)
            fail("no payload");
        if (pid == 0 || pid == 32) {
            ++r.tables;
            if (!start || ts[pos] != 0)
                fail("table without unit start or pointer 0");
            const unsigned char *sec = ts + pos + 1;
            const int secLen = ((sec[1] & 0x0F) << 8) | sec[2];
            if ((sec[1] & 0xF0) != 0xB0)
                fail("section syntax or reserved bits");
            if (MpegTS::crc32(sec, 3 + secLen) != 0)
                fail("table CRC");
            for (int i = pos + 1 + 3 + secLen; i < 188; ++i)
                if (ts[i] != 0xFF)
                    fail("table filling not 0xFF");
        } else if (pid == 200) {
            if (start != r.pes.isEmpty())
                fail("unit start not on the first audio packet");
            r.audioCc.push_back(cc);
            r.pes.append(reinterpret_cast<const char *>(ts + pos), 188 - pos);
        } else {
            fail(QString("unexpected PID %1").arg(pid));
        }
    }
    if (r.pes.size() >= 14) {
        const auto *h = reinterpret_cast<const unsigned char *>(r.pes.constData());
        if (h[0] != 0 || h[1] != 0 || h[2] != 1 || h[3] != 0xC0)
            fail("PES start code");
        if ((h[9] & 0xF1) != 0x21 || (h[11] & 1) != 1 || (h[13] & 1) != 1)
            fail("PTS marker bits");
        r.pts = (int64_t((h[9] >> 1) & 7) << 30) | (int64_t(h[10]) << 22)
            | (int64_t(h[11] >> 1) << 15) | (int64_t(h[12]) << 7) | (h[13] >> 1);
    }
    return r;
}

void setTimestamp(unsigned char *packet, uint32_t t)
{
    packet[4] = static_cast<unsigned char>(t >> 24);
    packet[5] = static_cast<unsigned char>(t >> 16);
    packet[6] = static_cast<unsigned char>(t >> 8);
    packet[7] = static_cast<unsigned char>(t);
}

QByteArray frameOf(int length)
{
    QByteArray f(length, '\0');
    for (int i = 0; i < length; ++i)
        f[i] = char((i * 31 + 7) & 0xFF);
    return f;
}

// A peer process that is ended when the test leaves, pass or fail.
struct Peer
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Peer()
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
};

bool udpPortBound(quint16 port)
{
    const QString tag = QString(":%1 ").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const char *table : { "/proc/net/udp", "/proc/net/udp6" }) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> cols = line.simplified().split(' ');
            if (cols.size() > 2 && (cols[1] + ' ').contains(tag.toLatin1()))
                return true;
        }
    }
    return false;
}

quint16 freeUdpPort()
{
    QUdpSocket s;
    if (!s.bind(QHostAddress::LocalHost, 0))
        return 0;
    return s.localPort();
}

// Our 48 kHz MP2 frames of a 1 kHz tone, stereo at 256 kbit/s.
std::vector<QByteArray> mp2Frames(int count)
{
    std::vector<QByteArray> frames;
    tk::MPegEncoder e;
    e.MPegInit([&](const unsigned char *d,
                   int n) { frames.emplace_back(reinterpret_cast<const char *>(d), n); },
        1, 11, 1);
    for (int f = 0; f < count; ++f) {
        for (int i = 0; i < 1152; ++i) {
            const double v = 12000.0 * std::sin(2.0 * kPi * 1000.0 * (f * 1152 + i) / 48000.0);
            e.mpegCVinBuffers[0][i] = e.mpegCVinBuffers[1][i]
                = static_cast<int16_t>(std::lround(v));
        }
        e.MPegConvert();
    }
    e.MPegExit();
    return frames;
}

// Sends the frames as TS over RTP to 127.0.0.1:port, as the sender does.
void sendTsOverRtp(const std::vector<QByteArray> &frames, quint16 port)
{
    QUdpSocket out;
    MpegTS ts(0);
    Mpeg90kClock clock(48000, 0);
    std::vector<unsigned char> packet(MpegTS::kRtpHeaderBytes + MpegTS::kMaxPayloadBytes);
    uint16_t seq = 1;
    for (const QByteArray &f : frames) {
        packet[0] = 0x80;
        packet[1] = seq == 1 ? 0xA1 : 0x21;
        packet[2] = static_cast<unsigned char>(seq >> 8);
        packet[3] = static_cast<unsigned char>(seq);
        setTimestamp(packet.data(), clock.now());
        packet[8] = 0x12;
        packet[9] = 0x34;
        packet[10] = 0x56;
        packet[11] = 0x78;
        const int n = ts.getPayload(
            packet.data(), reinterpret_cast<const unsigned char *>(f.constData()), int(f.size()));
        out.writeDatagram(reinterpret_cast<const char *>(packet.data()),
            MpegTS::kRtpHeaderBytes + n, QHostAddress::LocalHost, port);
        ++seq;
        clock.advance(1152);
        QTest::qWait(4); // pacing, so the receiver's socket keeps up
    }
}

} // namespace

class TestMpegTs : public QObject
{
    Q_OBJECT

private slots:
    void crc()
    {
        QCOMPARE(
            MpegTS::crc32(reinterpret_cast<const unsigned char *>("123456789"), 9), 0x0376E6E7u);
        QCOMPARE(MpegTS::crc32(nullptr, 0), 0xFFFFFFFFu);
    }

    void tables_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("streamType");
        QTest::newRow("MP2") << 0 << 0x03;
        QTest::newRow("MP2-DM") << 31 << 0x03;
        QTest::newRow("AAC-LC") << 25 << 0x0F;
        QTest::newRow("AAC-HE") << 3 << 0x0F;
        QTest::newRow("AAC-HEv2") << 4 << 0x0F;
        QTest::newRow("AAC-LD") << 26 << 0x11;
        QTest::newRow("AAC-LD-SURR") << 27 << 0x11;
    }
    void tables()
    {
        QFETCH(int, codec);
        QFETCH(int, streamType);
        MpegTS ts(codec);
        QCOMPARE(ts.streamType(), streamType);
        const unsigned char pat[12]
            = { 0x00, 0xB0, 0x0D, 0x00, 0xE3, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xE0, 0x20 };
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(ts.pat()), 12),
            QByteArray(reinterpret_cast<const char *>(pat), 12));
        QCOMPARE(MpegTS::crc32(ts.pat(), 16), 0u); // the CRC completes the section
        const unsigned char pmt[17] = { 0x02, 0xB0, 0x12, 0x00, 0x01, 0xC1, 0x00, 0x00, 0xE0, 0xC8,
            0xF0, 0x00, static_cast<unsigned char>(streamType), 0xE0, 0xC8, 0xF0, 0x00 };
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(ts.pmt()), 17),
            QByteArray(reinterpret_cast<const char *>(pmt), 17));
        QCOMPARE(MpegTS::crc32(ts.pmt(), 21), 0u);
    }

    void layout_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("frameBytes");
        QTest::addColumn<int>("payloadBytes");
        QTest::newRow("MP2 768") << 0 << 768 << 940;
        QTest::newRow("AAC 100") << 25 << 100 << 564;
        QTest::newRow("MP2 162 fills one packet") << 0 << 162 << 188;
        QTest::newRow("MP2 163 one stuffing byte short") << 0 << 163 << 376;
        QTest::newRow("MP2 345 one byte of stuffing") << 0 << 345 << 376;
        QTest::newRow("MP2 346 exact") << 0 << 346 << 376;
        QTest::newRow("MP2 1") << 0 << 1 << 188;
        QTest::newRow("AAC-LD 1000") << 26 << 1000 << 376 + 6 * 188;
        QTest::newRow("MP2 1728") << 0 << 1728 << 10 * 188;
    }
    void layout()
    {
        QFETCH(int, codec);
        QFETCH(int, frameBytes);
        QFETCH(int, payloadBytes);
        MpegTS ts(codec);
        std::vector<unsigned char> packet(MpegTS::kRtpHeaderBytes + MpegTS::kMaxPayloadBytes, 0xAA);
        setTimestamp(packet.data(), 123456);
        const QByteArray frame = frameOf(frameBytes);
        const int n = ts.getPayload(
            packet.data(), reinterpret_cast<const unsigned char *>(frame.constData()), frameBytes);
        QCOMPARE(n, payloadBytes);
        QCOMPARE(packet[0], (unsigned char)0xAA); // the RTP header is left alone
        QCOMPARE(packet[size_t(MpegTS::kRtpHeaderBytes + n)], (unsigned char)0xAA);
        const ParsedTs r = parseTs(packet.data() + MpegTS::kRtpHeaderBytes, n);
        QVERIFY2(r.ok, qPrintable(r.fault));
        QCOMPARE(r.tables, codec == 0 ? 0 : 2);
        QCOMPARE(r.pcr, int64_t(123456));
        QCOMPARE(r.pts, int64_t(123556));
        const auto *h = reinterpret_cast<const unsigned char *>(r.pes.constData());
        QCOMPARE((h[4] << 8) | h[5], frameBytes + 8);
        QCOMPARE(r.pes.size(), 14 + frameBytes); // stuffing sits in adaptation fields only
        QVERIFY(r.pes.mid(14) == frame);
    }

    void zeroTimestampAndWrap()
    {
        MpegTS ts(0);
        std::vector<unsigned char> packet(MpegTS::kRtpHeaderBytes + MpegTS::kMaxPayloadBytes);
        const QByteArray frame = frameOf(100);
        setTimestamp(packet.data(), 0);
        ts.getPayload(
            packet.data(), reinterpret_cast<const unsigned char *>(frame.constData()), 100);
        ParsedTs r = parseTs(packet.data() + MpegTS::kRtpHeaderBytes, 188);
        QCOMPARE(r.pts, int64_t(100));
        QCOMPARE(r.pcr, int64_t(0));
        // The top of the 32-bit RTP clock: the PTS carries into bit 32.
        setTimestamp(packet.data(), 0xFFFFFFF0u);
        ts.getPayload(
            packet.data(), reinterpret_cast<const unsigned char *>(frame.constData()), 100);
        r = parseTs(packet.data() + MpegTS::kRtpHeaderBytes, 188);
        QCOMPARE(r.pts, int64_t(0xFFFFFFF0u) + 100);
        QCOMPARE(r.pcr, int64_t(0xFFFFFFF0u));
    }

    void continuityCounters()
    {
        MpegTS ts(25);
        std::vector<unsigned char> packet(MpegTS::kRtpHeaderBytes + MpegTS::kMaxPayloadBytes);
        const QByteArray frame = frameOf(50);
        std::vector<int> audio;
        std::vector<int> pat;
        for (int i = 0; i < 17; ++i) {
            const int n = ts.getPayload(
                packet.data(), reinterpret_cast<const unsigned char *>(frame.constData()), 50);
            QCOMPARE(n, 564);
            const unsigned char *p = packet.data() + MpegTS::kRtpHeaderBytes;
            pat.push_back(p[3] & 0x0F);
            audio.push_back(p[376 + 3] & 0x0F);
        }
        QCOMPARE(audio[15], 15);
        QCOMPARE(audio[16], 0);
        QCOMPARE(pat[16], 0);
        for (int i = 0; i < 17; ++i)
            QCOMPARE(audio[size_t(i)], i % 16);
    }

    void refusesWhatDoesNotFit()
    {
        MpegTS ts(0);
        std::vector<unsigned char> packet(MpegTS::kRtpHeaderBytes + MpegTS::kMaxPayloadBytes);
        const QByteArray big = frameOf(20000);
        QCOMPARE(ts.getPayload(packet.data(),
                     reinterpret_cast<const unsigned char *>(big.constData()), 20000),
            0);
        QCOMPARE(ts.getPayload(nullptr, nullptr, 10), 0);
        QCOMPARE(ts.getPayload(packet.data(), nullptr, 10), 0);
        // The largest frame that fits: 87 packets.
        const int largest = 162 + 86 * 184;
        QCOMPARE(ts.getPayload(packet.data(),
                     reinterpret_cast<const unsigned char *>(big.constData()), largest),
            87 * 188);
        QCOMPARE(ts.getPayload(packet.data(),
                     reinterpret_cast<const unsigned char *>(big.constData()), largest + 1),
            0);
    }

    void clock90kAtEveryRate_data()
    {
        QTest::addColumn<int>("rate");
        for (int rate : { 16000, 22050, 24000, 32000, 44100, 48000 })
            QTest::addRow("%d", rate) << rate;
    }
    void clock90kAtEveryRate()
    {
        QFETCH(int, rate);
        Mpeg90kClock clock(rate, 1000);
        uint32_t last = clock.now();
        for (int f = 1; f <= 10000; ++f) {
            const uint32_t now = clock.advance(1152);
            const uint32_t step = now - last;
            const double exact = 1152.0 * 90000.0 / rate;
            QVERIFY(step == uint32_t(std::floor(exact)) || step == uint32_t(std::ceil(exact)));
            QCOMPARE(now, uint32_t(1000 + int64_t(f) * 1152 * 90000 / rate)); // no drift
            last = now;
        }
    }

    void ffprobeAndFfmpegTakeTsOverRtp()
    {
        TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
        TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::vector<QByteArray> frames = mp2Frames(400);
        QCOMPARE(int(frames.size()), 400);

        for (int run = 0; run < 2; ++run) {
            // The peer's RTP and RTCP ports are found free and released before the peer binds
            // them; another program can take one in between, and the peer then ends at once
            // with a bind error: the run is made again on other ports.
            std::unique_ptr<Peer> holder;
            QString err;
            const QString out = dir.filePath("out.raw");
            for (int attempt = 0; attempt < 5; ++attempt) {
                quint16 port = 0;
                for (int probe = 0; probe < 50 && port == 0; ++probe) {
                    const quint16 p = freeUdpPort();
                    if (p != 0 && p < 65534 && !udpPortBound(quint16(p + 1)))
                        port = p;
                }
                QVERIFY(port != 0);
                const QString sdp = dir.filePath(QString("ts%1.sdp").arg(run));
                QFile f(sdp);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(QString("v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=ts\r\nc=IN IP4 "
                                "127.0.0.1\r\nt=0 0\r\n"
                                "m=audio %1 RTP/AVP 33\r\na=rtpmap:33 MP2T/90000\r\n")
                            .arg(port)
                            .toLatin1());
                f.close();
                holder = std::make_unique<Peer>();
                Peer &peer = *holder;
                if (run == 0)
                    peer.process->start(ffprobe,
                        { "-v", "warning", "-protocol_whitelist", "file,udp,rtp", "-show_entries",
                            "stream=codec_name,sample_rate,channels", "-of", "default=nw=1", sdp });
                else
                    peer.process->start(ffmpeg,
                        { "-nostdin", "-v", "warning", "-protocol_whitelist", "file,udp,rtp", "-i",
                            sdp, "-t", "1.5", "-f", "s16le", "-ac", "1", "-y", out });
                QVERIFY(peer.process->waitForStarted(10000));
                QTRY_VERIFY_WITH_TIMEOUT(
                    udpPortBound(port) || peer.process->state() == QProcess::NotRunning, 15000);
                if (peer.process->state() != QProcess::Running) {
                    // Ended before anything was sent: only its own start-up (the ports) can
                    // have failed.
                    err = QString::fromLatin1(peer.process->readAllStandardError());
                    qWarning("the peer ended before the stream started: %s", qPrintable(err));
                    continue;
                }
                sendTsOverRtp(frames, port);
                // A peer may already be done while the last datagrams go out.
                QVERIFY(peer.process->state() == QProcess::NotRunning
                    || peer.process->waitForFinished(30000));
                err = QString::fromLatin1(peer.process->readAllStandardError());
                if (peer.process->exitCode() == 0
                    || !(err.contains("bind") || err.contains("in use")))
                    break;
            }
            Peer &peer = *holder;
            QVERIFY2(peer.process->exitCode() == 0, qPrintable(err));
            QVERIFY2(!err.contains("continuity", Qt::CaseInsensitive)
                    && !err.contains("corrupt", Qt::CaseInsensitive)
                    && !err.contains("invalid", Qt::CaseInsensitive),
                qPrintable(err));
            if (run == 0) {
                const QString text = QString::fromLatin1(peer.process->readAllStandardOutput());
                QVERIFY2(text.contains("codec_name=mp2\n") && text.contains("sample_rate=48000\n")
                        && text.contains("channels=2\n"),
                    qPrintable(text + err));
            } else {
                const QByteArray pcm = readWholeFile(out);
                std::vector<double> y;
                for (int i = 0; i + 1 < pcm.size(); i += 2)
                    y.push_back(double(int16_t(uint8_t(pcm[i]) | (uint8_t(pcm[i + 1]) << 8))));
                QVERIFY2(y.size() >= 72000, qPrintable(QString::number(y.size())));
                // The steady middle of the tone: measured 78 dB and amplitude 11996; the limits are
                // far below.
                std::vector<double> mid(
                    y.begin() + long(y.size() / 4), y.begin() + long(y.size() * 3 / 4));
                const ToneFit fit = fitTone(mid, 1000.0, 48000.0, 0);
                QVERIFY2(fit.snrDb > 25.0 && fit.amplitude > 6000.0,
                    qPrintable(QString("%1 dB, amplitude %2").arg(fit.snrDb).arg(fit.amplitude)));
                qInfo("ffmpeg over RTP: %zu samples, %.1f dB, amplitude %.0f", y.size(), fit.snrDb,
                    fit.amplitude);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestMpegTs)
#include "tst_mpegts.moc"
