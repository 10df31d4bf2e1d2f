// The player through the real controller and engine with a passive audio back end: a row
// played at -6 dB reaches the play-out 6 dB below the same row played at 0 dB, and with
// "Mic Mute" the studio input leaves the sent audio while the file stays in it. The live
// panel's play slots are stood in for by the controller calls they make.
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "app/controller/clivelib.h"
#include "app/controller/engineseam.h"
#include "app/controller/udpsocket.h"
#include "app/player/player.h"
#include "app/player/playerwidget.h"
#include "app/settings/settingsfile.h"
#include "foundation/ui/xplatform.h"
#include "tests/app/controller/fakelivepanel.h"
#include "tests/support/testsupport.h"
#include "ui_player.h"

namespace {

constexpr int kRate = 48000;
constexpr double kFileHz = 440.0;
constexpr double kStudioHz = 1000.0;

double goertzel(const std::vector<int> &stereo, size_t firstFrame, size_t frames, double hz)
{
    const double w = 2.0 * M_PI * hz / kRate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double x = double(stereo[2 * (firstFrame + i)]) / 2147483648.0;
        const double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The L16 RTP datagrams waiting at the sink, appended as stereo frames at full scale 2^31.
void takeSent(QUdpSocket &sink, std::vector<int> &sent)
{
    while (sink.hasPendingDatagrams()) {
        const QByteArray d = sink.receiveDatagram().data();
        if (d.size() < 12 || (quint8(d[0]) >> 6) != 2)
            continue;
        int at = 12 + 4 * (quint8(d[0]) & 0x0F);
        if ((quint8(d[0]) & 0x10) && d.size() >= at + 4)
            at += 4 + 4 * ((quint8(d[at + 2]) << 8) | quint8(d[at + 3]));
        // This stream puts one byte ahead of the 16-bit stereo frames.
        if ((d.size() - at) % 4 == 1)
            ++at;
        for (; at + 4 <= d.size(); at += 4) {
            const int l = int(qint16((quint8(d[at]) << 8) | quint8(d[at + 1])));
            const int r = int(qint16((quint8(d[at + 2]) << 8) | quint8(d[at + 3])));
            sent.push_back(l * 65536);
            sent.push_back(r * 65536);
        }
    }
}

} // namespace

class TestPlayerEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void levelReachesThePlayOut();
    void micMuteTakesTheStudioOutOfTheSentAudio();

private:
    // Plays the row through the dialog, feeding the audio entries as a sound card would (the
    // studio input silent, or a kStudioHz tone at -12 dBFS when studioTone); the play-out
    // frames. With a sink the datagrams sent meanwhile are decoded into sent.
    std::vector<int> playRow(CLiveLib &ctl, Player &player, int level, bool studioTone = false,
        QUdpSocket *sink = nullptr, std::vector<int> *sent = nullptr);
    // A controller on the engine with the passive back end and an L16 stereo profile.
    void setUp(CLiveLib &ctl);
    void connectPlayer(CLiveLib &ctl, Player &player);

    QTemporaryDir m_dir;
    QString m_file;
};

void TestPlayerEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    tk::settingsfile::applyApplicationNames();
    const QString ini = m_dir.filePath(QStringLiteral("studio.tkup"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(tk::settingsfile::useInstanceFile(ini).isEmpty());
    platform.setInstanceSettings(&tk::settingsfile::inisettings(), m_dir.path());
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    QDir().mkpath(m_dir.filePath(QStringLiteral("Music")));
    m_file = m_dir.filePath(QStringLiteral("Music/tone.wav"));
    const tk::test::ProgramRun run = tk::test::runProgram(ffmpeg,
        { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=48000:duration=1.5"),
            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
            QStringLiteral("pcm_s16le"), m_file });
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
}

std::vector<int> TestPlayerEngine::playRow(CLiveLib &ctl, Player &player, int level,
    bool studioTone, QUdpSocket *sink, std::vector<int> *sent)
{
    std::vector<int> out;
    player.form()->PlayLevel->setValue(level);
    if (ctl.playLevel != level)
        return out;
    QTableWidget *table = player.form()->PlayerTable;
    if (table->rowCount() != 1)
        return out;
    emit table->itemDoubleClicked(table->item(0, 0));
    if (!ctl.playOn)
        return out;
    std::vector<int> in(480 * 2, 0), block(480 * 2, 0);
    double phase = 0;
    // While datagrams are taken, at the pace of a sound card: the encoder sends in real time.
    auto next = std::chrono::steady_clock::now();
    for (int blocks = 0; blocks < 20000; ++blocks) {
        for (int f = 0; studioTone && f < 480; ++f) {
            in[size_t(2 * f)] = in[size_t(2 * f + 1)] = int(std::sin(phase) * 0.25 * 2147483647.0);
            phase += 2 * M_PI * kStudioHz / kRate;
        }
        ctl.AudioInputBuffer(in.data(), int(in.size() * 4));
        std::fill(block.begin(), block.end(), 0);
        ctl.AudioOutputBuffer(block.data(), int(block.size() * 4));
        out.insert(out.end(), block.begin(), block.end());
        if (sink) {
            takeSent(*sink, *sent);
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
        if (ctl.myplayTimer() == 0)
            break;
    }
    ctl.myplayFileEnd();
    ctl.Play(-2, false);
    player.PlayerStopped();
    if (sink) {
        // The encoder may still hold the last blocks: take what arrives until it goes quiet.
        size_t before = 0;
        do {
            before = sent->size();
            QTest::qWait(100);
            takeSent(*sink, *sent);
        } while (sent->size() != before);
    }
    return out;
}

void TestPlayerEngine::setUp(CLiveLib &ctl)
{
    ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    ctl.setAudioBackend(std::make_unique<PassiveBackend>());
    ctl.setSettings(&tk::settingsfile::inisettings());
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "loop");
    std::strcpy(s.server, "127.0.0.1:9");
    s.protocol = 32;
    s.encoder = 10; // L16
    s.mode = 2;
    s.sampleRate = kRate;
    s.bitRate = 1536000;
    ctl.NewProfile(&s);
    ctl.engineRecord.inputChannels = 2;
    ctl.engineRecord.outputChannels = 2;
    ctl.engineRecord.inputSampleRate = kRate;
    ctl.engineRecord.outputSampleRate = kRate;
    ctl.recordFolder = QFileInfo(m_file).absolutePath();
}

void TestPlayerEngine::connectPlayer(CLiveLib &ctl, Player &player)
{
    // The live panel's NewPlayName and StartPlay, as far as the controller sees them.
    connect(&player, &Player::NewPlayFile, &ctl, [&ctl](const QString &path) {
        if (!path.isEmpty())
            ctl.SetPlayFile(path);
    });
    connect(&player, &Player::PlayerPlay, &ctl, [&ctl](long long) { ctl.Play(0, false); });
    connect(&player, &Player::PlayerStop, &ctl, [&ctl] { ctl.Play(-2, false); });
    connect(&ctl, &CLiveLib::NewPlayFileEditor, &player, &Player::newfileselected);
}

void TestPlayerEngine::levelReachesThePlayOut()
{
    CLiveLib ctl(nullptr, [] { return makeLiveEngine(); });
    setUp(ctl);
    Player player;
    connectPlayer(ctl, player);
    QCOMPARE(player.form()->PlayerTable->rowCount(), 1);
    player.form()->PlayerTable->setCurrentCell(0, 0);
    QCOMPARE(ctl.playFileName, QFileInfo(m_file).absoluteFilePath());
    // The controller's report comes back: the row stays current and shows the length.
    QCOMPARE(player.currentFile(), QFileInfo(m_file).absoluteFilePath());
    QCOMPARE(player.form()->PlayerTable->currentRow(), 0);
    QCOMPARE(static_cast<playerWidgetItem *>(player.form()->PlayerTable->item(0, 0))
                 ->widget()
                 ->lengthText(),
        QStringLiteral("0:01"));

    const std::vector<int> full = playRow(ctl, player, 0);
    const std::vector<int> lower = playRow(ctl, player, -6);
    const size_t first = size_t(kRate * 3 / 10);
    const size_t frames = size_t(kRate * 6 / 10);
    QVERIFY2(full.size() / 2 >= first + frames, qPrintable(QString::number(full.size())));
    QVERIFY2(lower.size() / 2 >= first + frames, qPrintable(QString::number(lower.size())));
    const double p0 = goertzel(full, first, frames, kFileHz);
    const double p6 = goertzel(lower, first, frames, kFileHz);
    QVERIFY2(p0 > 1e3, qPrintable(QString::number(p0)));
    const double db = 10.0 * std::log10(p6 / p0);
    QVERIFY2(std::abs(db + 6.0) <= 0.1, qPrintable(QString::number(db)));
}

void TestPlayerEngine::micMuteTakesTheStudioOutOfTheSentAudio()
{
    CLiveLib ctl(nullptr, [] { return makeLiveEngine(); });
    setUp(ctl);
    QUdpSocket sink;
    QVERIFY(sink.bind(QHostAddress::LocalHost, 0));
    sink.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8 << 20);
    auto socket = std::make_unique<UdpSocket>();
    QVERIFY(socket->bind(QHostAddress::LocalHost, 0));
    ctl.addSocket(std::move(socket), { { QHostAddress::LocalHost, sink.localPort() } });
    ctl.micOn = true;
    ctl.connectState = 10; // connected: the capture side sends
    Player player;
    connectPlayer(ctl, player);
    QCOMPARE(player.form()->PlayerTable->rowCount(), 1);
    player.form()->PlayerTable->setCurrentCell(0, 0);

    // Without Mic Mute the studio and the file are sent; with it only the file.
    struct Sent
    {
        double studio, file;
    };
    const auto play = [&](bool micMute, Sent &result) {
        player.form()->SoloButton->setChecked(micMute);
        QCOMPARE(ctl.playHpMode, micMute ? 1 : 0);
        std::vector<int> sent;
        playRow(ctl, player, 0, true, &sink, &sent);
        // 0.6 s from the middle of what was sent, well inside the 1.5 s file.
        const size_t frames = size_t(kRate * 6 / 10);
        QVERIFY2(sent.size() / 2 >= frames + kRate / 2, qPrintable(QString::number(sent.size())));
        const size_t first = (sent.size() / 2 - frames) / 2;
        result.studio = goertzel(sent, first, frames, kStudioHz);

        result.file = goertzel(sent, first, frames, kFileHz);
    };
    Sent mixed {}, muted {};
    play(false, mixed);
    if (QTest::currentTestFailed())
        return;
    play(true, muted);
    if (QTest::currentTestFailed())
        return;
    qInfo("sent: studio %.1f dB, file %.1f dB; with Mic Mute studio %.1f dB, file %.1f dB",
        10 * std::log10(mixed.studio), 10 * std::log10(mixed.file),
        10 * std::log10(muted.studio + 1e-30), 10 * std::log10(muted.file));
    QVERIFY2(mixed.studio > 1e3, qPrintable(QString::number(mixed.studio)));
    QVERIFY2(mixed.file > 1e3, qPrintable(QString::number(mixed.file)));
    const double studioDrop = 10.0 * std::log10((muted.studio + 1e-30) / mixed.studio);
    QVERIFY2(studioDrop < -40.0, qPrintable(QString::number(studioDrop)));
    const double fileChange = 10.0 * std::log10(muted.file / mixed.file);
    QVERIFY2(std::abs(fileChange) < 1.0, qPrintable(QString::number(fileChange)));
}

QTEST_MAIN(TestPlayerEngine)
#include "tst_player_engine.moc"
