// The player's level through the real controller and engine with a passive audio back end: a
// row played at -6 dB reaches the play-out 6 dB below the same row played at 0 dB. The live
// panel's play slots are stood in for by the controller calls they make.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/controller/engineseam.h"
#include "app/player/player.h"
#include "app/player/playerwidget.h"
#include "app/settings/settingsfile.h"
#include "foundation/ui/xplatform.h"
#include "tests/app/controller/fakelivepanel.h"
#include "tests/support/testsupport.h"
#include "ui_player.h"

namespace {

constexpr int kRate = 48000;

double goertzel(const std::vector<int> &stereo, size_t firstFrame, size_t frames, double hz)
{
    const double w = 2.0 * M_PI * hz / kRate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double x = stereo[2 * (firstFrame + i)] / 2147483648.0;
        const double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

} // namespace

class TestPlayerEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void levelReachesThePlayOut();

private:
    // Plays the row through the dialog, feeding the audio entries as a sound card would; the
    // play-out frames.
    std::vector<int> playRow(CLiveLib &ctl, Player &player, int level);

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
            QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=1.5"),
            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
            QStringLiteral("pcm_s16le"), m_file });
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
}

std::vector<int> TestPlayerEngine::playRow(CLiveLib &ctl, Player &player, int level)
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
    for (int blocks = 0; blocks < 20000; ++blocks) {
        ctl.AudioInputBuffer(in.data(), int(in.size() * 4));
        std::fill(block.begin(), block.end(), 0);
        ctl.AudioOutputBuffer(block.data(), int(block.size() * 4));
        out.insert(out.end(), block.begin(), block.end());
        if (ctl.myplayTimer() == 0)
            break;
    }
    ctl.myplayFileEnd();
    ctl.Play(-2, false);
    player.PlayerStopped();
    return out;
}

void TestPlayerEngine::levelReachesThePlayOut()
{
    CLiveLib ctl(nullptr, [] { return makeLiveEngine(); });
    ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    ctl.setAudioBackend(std::make_unique<PassiveBackend>());
    ctl.setSettings(&tk::settingsfile::inisettings());
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "loop");
    std::strcpy(s.server, "127.0.0.1:9");
    s.protocol = 32;
    s.encoder = 10;
    s.mode = 2;
    s.sampleRate = kRate;
    s.bitRate = 1536000;
    ctl.NewProfile(&s);
    ctl.engineRecord.inputChannels = 2;
    ctl.engineRecord.outputChannels = 2;
    ctl.engineRecord.inputSampleRate = kRate;
    ctl.engineRecord.outputSampleRate = kRate;
    ctl.recordFolder = QFileInfo(m_file).absolutePath();

    Player player;
    // The live panel's NewPlayName and StartPlay, as far as the controller sees them.
    connect(&player, &Player::NewPlayFile, &ctl, [&](const QString &path) {
        if (!path.isEmpty())
            ctl.SetPlayFile(path);
    });
    connect(&player, &Player::PlayerPlay, &ctl, [&](long long) { ctl.Play(0, false); });
    connect(&player, &Player::PlayerStop, &ctl, [&] { ctl.Play(-2, false); });
    connect(&ctl, &CLiveLib::NewPlayFileEditor, &player, &Player::newfileselected);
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
    const double p0 = goertzel(full, first, frames, 1000.0);
    const double p6 = goertzel(lower, first, frames, 1000.0);
    QVERIFY2(p0 > 1e3, qPrintable(QString::number(p0)));
    const double db = 10.0 * std::log10(p6 / p0);
    QVERIFY2(std::abs(db + 6.0) <= 0.1, qPrintable(QString::number(db)));
}

QTEST_MAIN(TestPlayerEngine)
#include "tst_player_engine.moc"
