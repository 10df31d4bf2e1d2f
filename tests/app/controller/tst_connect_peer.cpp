// Two complete controllers in two processes on loopback, connected by direct RTP (one listens,
// the other calls) or, built with TK_PEER_SIP, by a direct SIP call (one waits and answers by
// itself, the other calls): a tone fed into each side's capture entry point comes out of the
// other side's play-out entry point at its frequency, for L16, L24, G.711 and G.722 or, built
// with TK_PEER_CODECS, for Opus, AAC-LC, AAC-ELD and XLDC.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/controller/udpsocket.h"

namespace {

// Power of one frequency in a block of samples (Goertzel), normalised by the block length.
double goertzel(const std::vector<double> &x, double freq, double rate)
{
    const double w = 2 * M_PI * freq / rate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return power / (double(x.size()) * double(x.size()));
}

struct ToneResult
{
    double peakHz = 0; // median of the windows' peak frequencies
    double goodShare = 0; // share of windows whose energy is mostly the tone
    int windows = 0;
    double rms = 0;
};

// The steady part of a play-out recording: from 1.5 s after the tone first arrives to 0.5 s
// before the end, cut into windows of 0.25 s. Each window gives the frequency with the most
// power (1 Hz steps near the expected tone, 10 Hz elsewhere) and how much of its energy the
// expected tone holds; a short play-out gap spoils at most the window it falls in.
ToneResult analyse(const QString &file, double expected)
{
    ToneResult r;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QByteArray raw = f.readAll();
    const int n = int(raw.size() / 4);
    const int *s = reinterpret_cast<const int *>(raw.constData());
    int onset = 0;
    while (onset < n && std::abs(double(s[onset])) < 1e7)
        ++onset;
    const int first = onset + 72000;
    const int last = n - 24000;
    constexpr int kWindow = 12000;
    std::vector<double> peaks;
    int good = 0;
    double energyAll = 0;
    int samplesAll = 0;
    for (int start = first; start + kWindow <= last; start += kWindow) {
        std::vector<double> x(static_cast<size_t>(kWindow));
        double energy = 0;
        for (int i = 0; i < kWindow; ++i) {
            x[size_t(i)] = s[start + i] / 2147483648.0;
            energy += x[size_t(i)] * x[size_t(i)];
        }
        energyAll += energy;
        samplesAll += kWindow;
        double best = -1, bestHz = 0;
        for (double hz = 100; hz <= 4000; hz += (std::abs(hz - expected) < 30 ? 1 : 10)) {
            const double p = goertzel(x, hz, 48000);
            if (p > best) {
                best = p;
                bestHz = hz;
            }
        }
        peaks.push_back(bestHz);
        // A sine of amplitude a has power a^2/4 here and mean square a^2/2.
        const double share = energy > 0 ? 2 * goertzel(x, expected, 48000) / (energy / kWindow) : 0;
        good += share > 0.5 ? 1 : 0;
    }
    r.windows = int(peaks.size());
    if (peaks.empty())
        return r;
    std::sort(peaks.begin(), peaks.end());
    r.peakHz = peaks[peaks.size() / 2];
    r.goodShare = double(good) / double(peaks.size());
    r.rms = std::sqrt(energyAll / samplesAll);
    return r;
}

#ifdef TK_PEER_CODECS
// The words of the peer's "FORMAT" line, empty when it printed none.
QList<QByteArray> formatLine(const QByteArray &out)
{
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("FORMAT "))
            return line.trimmed().split(' ');
    }
    return {};
}
#endif

int freePort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        UdpSocket a;
        if (!a.bind(QHostAddress::AnyIPv4, 0))
            continue;
        const int port = a.localPort();
        UdpSocket b;
        if (port + 8 < 65535 && b.bind(QHostAddress::AnyIPv6, static_cast<quint16>(port)))
            return port;
    }
    return 0;
}

} // namespace

class TstConnectPeer : public QObject
{
    Q_OBJECT

private slots:
    void toneBothWays_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("channels");
#ifdef TK_PEER_CODECS
        // The coded rows, at the lowest bit rate the tables offer for the channel count.
        QTest::newRow("Opus stereo") << 22 << 2;
        QTest::newRow("AAC-LC stereo") << 25 << 2;
        QTest::newRow("AAC-ELD stereo") << 28 << 2;
        QTest::newRow("XLDC stereo") << 12 << 2;
        QTest::newRow("XLDC mono") << 12 << 1;
#else
        QTest::newRow("L16 stereo") << 10 << 2;
        QTest::newRow("L24 stereo") << 23 << 2;
        QTest::newRow("G.711 A-law") << 7 << 1;
        QTest::newRow("G.711 mu-law") << 8 << 1;
        QTest::newRow("G.722") << 9 << 1;
#endif
    }
    void toneBothWays()
    {
        QFETCH(int, codec);
        QFETCH(int, channels);
        const QString peer = qEnvironmentVariable("TK_CONTROLLERPEER");
        QVERIFY2(QFileInfo::exists(peer), qPrintable(peer));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const int port = freePort();
        QVERIFY(port > 0);
        const QString listenOut = dir.filePath(QStringLiteral("listen.raw"));
        const QString callOut = dir.filePath(QStringLiteral("call.raw"));
#ifdef TK_PEER_SIP
        const bool sip = true;
#else
        const bool sip = false;
#endif
        QStringList common { QStringLiteral("--codec"), QString::number(codec),
            QStringLiteral("--channels"), QString::number(channels), QStringLiteral("--seconds"),
            QStringLiteral("8"), QStringLiteral("--hold") };
        if (sip)
            common << QStringLiteral("--sip");

        QProcess listener, caller;
        auto stop = qScopeGuard([&] {
            for (QProcess *p : { &caller, &listener }) {
                if (p->state() != QProcess::NotRunning) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        });
        listener.setProcessChannelMode(QProcess::SeparateChannels);
        listener.start(peer,
            common
                + QStringList { QStringLiteral("--listen"), QString::number(port),
                    QStringLiteral("--tone"), QStringLiteral("1000"), QStringLiteral("--out"),
                    listenOut });
        QVERIFY(listener.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(
            listener.canReadLine() || listener.state() != QProcess::Running, 20000);
        const QList<QByteArray> ready = listener.readLine().trimmed().split(' ');
        QCOMPARE(ready.size(), 3);
        QCOMPARE(ready.at(0), QByteArray("READY"));
        // Listening for the first sender, or registered (direct mode) and waiting for a call.
        QCOMPARE(ready.at(1).toInt(), sip ? 3 : 9);
        const int callPort = sip ? ready.at(2).toInt() : port;
        QVERIFY(callPort > 0);
        caller.start(peer,
            common
                + QStringList { QStringLiteral("--call"),
                    QStringLiteral("127.0.0.1:%1").arg(callPort), QStringLiteral("--tone"),
                    QStringLiteral("440"), QStringLiteral("--out"), callOut });
        QVERIFY(caller.waitForStarted(10000));
        // Each side reports when its own run is over and stays connected until its standard
        // input closes: a side that is late to report (a loaded machine) still finds the call up.
        QByteArray callerOut, listenerOut;
        const auto reported = [&] {
            callerOut += caller.readAllStandardOutput();
            listenerOut += listener.readAllStandardOutput();
            const bool ended
                = caller.state() != QProcess::Running || listener.state() != QProcess::Running;
            return ended || (callerOut.contains("DONE ") && listenerOut.contains("DONE "));
        };
        QTRY_VERIFY_WITH_TIMEOUT(reported(), 60000);
        caller.closeWriteChannel();
        listener.closeWriteChannel();
        QVERIFY(listener.waitForFinished(30000));
        QVERIFY(caller.waitForFinished(30000));
        QCOMPARE(listener.exitCode(), 0);
        QCOMPARE(caller.exitCode(), 0);
        callerOut += caller.readAllStandardOutput();
        listenerOut += listener.readAllStandardOutput();
        // The caller sends at once by RTP; by SIP it has placed the INVITE.
        QVERIFY2(callerOut.startsWith(sip ? "READY 5 " : "READY 10 "), callerOut.constData());
        // Both ends were streaming when they stopped.
        QVERIFY2(callerOut.trimmed().endsWith(" 10"), callerOut.constData());
        QVERIFY2(listenerOut.trimmed().endsWith(" 10"), listenerOut.constData());
#ifdef TK_PEER_CODECS
        // Each side decoded the codec asked for, with the channel count sent (a fall-back to
        // another codec would carry the tone as well).
        for (const QByteArray *out : { &listenerOut, &callerOut }) {
            const QList<QByteArray> format = formatLine(*out);
            QVERIFY2(format.size() == 5, out->constData());
            qInfo("received %s", format.join(' ').constData());
            QCOMPARE(format.at(1).toInt(), codec);
            QCOMPARE(format.at(3).toInt(), channels);
        }
#endif

        const ToneResult atListener = analyse(listenOut, 440);
        const ToneResult atCaller = analyse(callOut, 1000);
        qInfo("listener hears %.0f Hz (%d windows, %.2f clean, rms %.3f); caller hears %.0f Hz "
              "(%d windows, %.2f clean, rms %.3f)",
            atListener.peakHz, atListener.windows, atListener.goodShare, atListener.rms,
            atCaller.peakHz, atCaller.windows, atCaller.goodShare, atCaller.rms);
        QVERIFY(atListener.windows >= 8);
        QVERIFY(atCaller.windows >= 8);
        QVERIFY(atListener.rms > 0.01);
        QVERIFY(atCaller.rms > 0.01);
        QVERIFY(std::abs(atListener.peakHz - 440) <= 5);
        QVERIFY(std::abs(atCaller.peakHz - 1000) <= 5);
        // Unloaded nearly every window is clean; on a loaded machine play-out gaps have left as
        // few as 0.59 of them clean, while a broken stream leaves next to none.
        QVERIFY(atListener.goodShare >= 0.3);
        QVERIFY(atCaller.goodShare >= 0.3);
    }
};

QTEST_GUILESS_MAIN(TstConnectPeer)
#include "tst_connect_peer.moc"
