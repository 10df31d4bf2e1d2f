// The answering machine takes a real SIP call: this process is one instance (the real
// controller and engine, auto-answer on, the passive audio back end fed at the pace of a sound
// card), the controller tests' peer program calls it on loopback and sends a 1 kHz tone. The
// greetings are sox tones of their own frequencies, so what the caller hears shows their order;
// the message the machine records must hold the caller's tone for the maximum message time, and
// after the end message the machine ends the call and waits for the next one.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "app/controller/clivelib.h"
#include "app/controller/engineseam.h"
#include "app/controller/udpsocket.h"
#include "app/player/answer.h"
#include "engine/codecs/stationprofile.h"
#include "foundation/ui/xplatform.h"
#include "tests/app/controller/fakelivepanel.h"
#include "tests/app/controller/ownudpports.h"
#include "tests/app/live/livefixture.h"
#include "tests/app/player/answerfixture.h"
#include "tests/support/testsupport.h"
#include "ui_answer.h"

using namespace livetest;

namespace {

constexpr int kRate = 48000;
constexpr double kCallerHz = 1000.0;
constexpr double kStartHz = 500.0;
constexpr double kBeepHz = 2000.0;
constexpr double kEndHz = 700.0;
constexpr int kMaxTime = 2;

double power(const float *x, int n, double hz)
{
    const double w = 2 * M_PI * hz / kRate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - c * s1 * s2) * 2.0 / (double(n) * double(n));
}

// The tones heard in order: 20 ms windows labelled with the one of the given tones that holds
// most of their energy (at least half of it), a lone unlabelled window inside a tone taken as
// the tone, runs shorter than 100 ms dropped, neighbouring runs of one tone joined when only
// silence lies between them for less than 60 ms.
QList<double> tonesInOrder(const std::vector<float> &x, const QList<double> &tones)
{
    constexpr int kWindow = kRate / 50;
    QList<double> labels;
    for (size_t at = 0; at + kWindow <= x.size(); at += kWindow) {
        double energy = 0;
        for (int i = 0; i < kWindow; ++i)
            energy += double(x[at + size_t(i)]) * x[at + size_t(i)];
        energy /= kWindow;
        double label = 0;
        if (energy > 1e-5)
            for (double hz : tones)
                if (power(&x[at], kWindow, hz) > 0.5 * energy)
                    label = hz;
        labels << label;
    }
    // A single window inside a tone that misses the mark is still the tone: the receiver's
    // latency control drops a few samples now and then, and a window holding such a step has
    // less of its energy at the tone's frequency.
    for (int i = 1; i + 1 < labels.size(); ++i)
        if (labels.at(i) == 0 && labels.at(i - 1) != 0 && labels.at(i - 1) == labels.at(i + 1))
            labels[i] = labels.at(i - 1);
    QList<double> runs;
    QList<int> lengths;
    for (double l : labels) {
        if (!runs.isEmpty() && runs.last() == l)
            ++lengths.last();
        else {
            runs << l;
            lengths << 1;
        }
    }
    QList<double> out;
    int silence = 0;
    for (int i = 0; i < runs.size(); ++i) {
        // Silence counts up across blips too short to be a tone (a packet edge can leave one
        // between the silences): two equal tones are one only with less silence between them.
        if (runs.at(i) == 0) {
            silence += lengths.at(i);
            continue;
        }
        if (lengths.at(i) < 5)
            continue;
        if (out.isEmpty() || out.last() != runs.at(i) || silence >= 3)
            out << runs.at(i);
        silence = 0;
    }
    return out;
}

// The first channel of a sound file as floats; empty when it cannot be read.
std::vector<float> readSound(const QString &path, int *rate)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return {};
    std::vector<float> all(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    std::vector<float> first(static_cast<size_t>(got));
    for (sf_count_t i = 0; i < got; ++i)
        first[size_t(i)] = all[size_t(i) * size_t(info.channels)];
    *rate = info.samplerate;
    return first;
}

} // namespace

// The live panel's play and switch slots as far as the controller sees them: play files go to
// the controller, play runs with the panel's 50 ms play tick, the end of a file reports the
// stop; Connect and Mic are the stand-in panel's buttons, and the input mute goes to the engine.
class CallPanel : public QObject
{
    Q_OBJECT

public:
    CallPanel(CLiveLib *ctl, FakeLivePanel *buttons)
        : m_ctl(ctl)
        , m_buttons(buttons)
    {
        m_tick.setInterval(50);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            if (m_ctl->myplayTimer() == 0) {
                m_tick.stop();
                m_ctl->myplayFileEnd();
            }
        });
        connect(ctl, &CLiveLib::StopPlay, this, &CallPanel::StopPlay);
    }

signals:
    void DisableEditWindow();
    void StopEditPlay();

public slots:
    void NewPlayName(const QString &name) { m_ctl->SetPlayFile(name); }
    void StartPlay(qint64 ms)
    {
        if (m_ctl->Play(int(ms), false) != 0) {
            emit StopEditPlay();
            return;
        }
        m_tick.start();
    }
    void StopPlay()
    {
        m_tick.stop();
        if (m_ctl->playOn)
            m_ctl->Play(-2, false);
        emit StopEditPlay();
    }
    void on_Mute(bool mute)
    {
        m_ctl->inputMute = mute;
        if (EngineApi *e = m_ctl->engine.load())
            e->setInputGain(mute ? -100.0 : m_ctl->inputGain, mute ? -100.0 : m_ctl->inputGain);
    }
    void StartStopConnect(bool on) { m_buttons->setConnect(on); }
    void StartStopMic(bool on) { m_buttons->setMic(on); }

private:
    CLiveLib *m_ctl;
    FakeLivePanel *m_buttons;
    QTimer m_tick;
};

class TestAnswerCall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void callerLeavesAMessage();

private:
    QString greetings() const { return m_dir.filePath(QStringLiteral("Greetings")); }
    QString messages() const { return m_dir.filePath(QStringLiteral("home/Music/Messages")); }

    QTemporaryDir m_dir;
};

void TestAnswerCall::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir().mkpath(m_dir.filePath(QStringLiteral("home")));
    qputenv("HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home/.config"))));
    QVERIFY(startProgram(m_dir));
    platform.setInstanceSettings(&settings(), m_dir.path());
    QCOMPARE(platform.WritableLocation(4, QStringLiteral("/Messages")), messages());
    TK_REQUIRE_PROGRAM(sox, "sox", "sox");
    // The greetings, each a tone of its own.
    QDir().mkpath(greetings());
    const struct
    {
        const char *file;
        double hz;
        double seconds;
    } tones[] = { { "1-Start message.wav", kStartHz, 1.0 }, { "2-Beep.wav", kBeepHz, 0.4 },
        { "3-End message.wav", kEndHz, 1.0 } };
    for (const auto &t : tones) {
        const tk::test::ProgramRun run = tk::test::runProgram(sox,
            { QStringLiteral("-n"), QStringLiteral("-r"), QString::number(kRate),
                QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                QStringLiteral("16"), greetings() + QLatin1Char('/') + QLatin1String(t.file),
                QStringLiteral("synth"), QString::number(t.seconds), QStringLiteral("sine"),
                QString::number(t.hz), QStringLiteral("vol"), QStringLiteral("0.4") });
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    }
}

void TestAnswerCall::callerLeavesAMessage()
{
    const QString peer = QString::fromLocal8Bit(qgetenv("TK_CONTROLLERPEER"));
    QVERIFY2(QFileInfo(peer).isExecutable(), "TK_CONTROLLERPEER names no program");

    CLiveLib ctl(nullptr, [] { return makeLiveEngine(); });
    NetInterface nic;
    nic.index = 1;
    nic.name = QStringLiteral("eth9");
    nic.up = nic.running = nic.ethernet = true;
    nic.entries.append({ QHostAddress(QStringLiteral("127.0.0.1")), false });
    ctl.setInterfaceSource(
        [nic] { return QList<NetInterface> { nic }; }, [] { return QStringLiteral("127.0.0.1"); });
    ctl.setAudioBackend(std::make_unique<PassiveBackend>());
    ctl.setSettings(&settings());
    ctl.setFreeSpaceProbe([](const QString &) { return qint64(1) << 40; });
    ctl.autoLoadRecording = true;
    {
        UdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::AnyIPv4, 0));
        ctl.SetSIPDefaults(
            QString::number(probe.localPort()), QString(), 0, 0, 0, 0, {}, 3, 20, false);
    }
    ctl.autoAnswer = true;
    ctl.autoAnswerFrom = QStringList { QStringLiteral("*") };
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "machine");
    std::strcpy(s.server, "autoanswer");
    s.protocol = 34;
    s.encoder = 10; // L16
    s.mode = 2;
    s.sampleRate = kRate;
    s.bitRate = 1536000;
    ctl.NewProfile(&s);

    FakeLivePanel buttons(&ctl, true);
    CallPanel panel(&ctl, &buttons);
    Answer machine;
    QVERIFY(answertest::wire(&machine, &panel, &ctl));
    answertest::open(&machine, &ctl);
    machine.form()->editMaxTime->setText(QString::number(kMaxTime));
    emit machine.form()->editMaxTime->editingFinished();

    // The sound card: 5 ms blocks, the studio input silent, the play-out taken away.
    std::atomic<bool> run { true };
    std::thread audio([&] {
        constexpr int kFrames = 240;
        std::vector<int> in(kFrames * 2, 0), out(kFrames * 2, 0);
        auto next = std::chrono::steady_clock::now();
        while (run) {
            ctl.AudioInputBuffer(in.data(), int(in.size() * sizeof(int)));
            ctl.AudioOutputBuffer(out.data(), int(out.size() * sizeof(int)));
            next += std::chrono::milliseconds(5);
            std::this_thread::sleep_until(next);
        }
    });
    struct Stop
    {
        std::atomic<bool> &run;
        std::thread &audio;
        ~Stop()
        {
            run = false;
            if (audio.joinable())
                audio.join();
        }
    } stop { run, audio };

    // Switching on connects: the instance waits for calls.
    const QList<int> before = ownUdpPorts();
    machine.form()->pushON->click();
    QCOMPARE(machine.machineState(), 2);
    QVERIFY2(buttons.connectOn, qPrintable(buttons.errors.join(QLatin1Char(' '))));
    QTRY_COMPARE_WITH_TIMEOUT(ctl.connectState.load(), 3, 5000);
    int sipPort = 0;
    for (int port : ownUdpPorts())
        if (!before.contains(port)
            && (ctl.rtpPortList.isEmpty() || port != ctl.rtpPortList.first().port))
            sipPort = port;
    QVERIFY(sipPort > 0);

    const QString heard = m_dir.filePath(QStringLiteral("heard.raw"));
    QProcess caller;
    caller.setProcessChannelMode(QProcess::SeparateChannels);
    caller.start(peer,
        { QStringLiteral("--call"), QStringLiteral("127.0.0.1:%1").arg(sipPort),
            QStringLiteral("--sip"), QStringLiteral("--codec"), QStringLiteral("10"),
            QStringLiteral("--channels"), QStringLiteral("2"), QStringLiteral("--tone"),
            QString::number(kCallerHz), QStringLiteral("--seconds"), QStringLiteral("20"),
            QStringLiteral("--out"), heard });
    QVERIFY(caller.waitForStarted(5000));
    QByteArray said;
    // Serving the caller takes about 10 s; the caller runs 20 s.
    QElapsedTimer clock;
    clock.start();
    QList<int> states;
    while (!said.contains("DONE") && clock.elapsed() < 40000) {
        QTest::qWait(20);
        said += caller.readAllStandardOutput();
        if (states.isEmpty() || states.last() != machine.machineState())
            states << machine.machineState();
    }
    qInfo("caller: %s", said.constData());
    qInfo("machine states: %s", qPrintable([&] {
        QStringList t;
        for (int st : states)
            t << QString::number(st);
        return t.join(QLatin1Char(' '));
    }()));
    QVERIFY2(said.contains("READY"), said.constData());
    QVERIFY2(said.contains("DONE"), said.constData());
    QVERIFY(caller.waitForFinished(10000));
    QCOMPARE(caller.exitCode(), 0);

    // Every state a served call waits in, in order (the loading states pass within one
    // call), and armed again at the end.
    QList<int> steps;
    for (int st : states)
        if (st >= 3 && !steps.contains(st))
            steps << st;
    QCOMPARE(steps, (QList<int> { 4, 6, 8, 9, 11, 13 }));
    QTRY_COMPARE(machine.machineState(), 2);
    QVERIFY(machine.form()->pushON->isChecked());
    // The machine ended the call and waits for the next one.
    QCOMPARE(ctl.connectState.load(), 3);
    QVERIFY(!ctl.micOn);
    const QList<QByteArray> lines = said.split('\n');
    for (const QByteArray &l : lines)
        if (l.startsWith("DONE"))
            QVERIFY2(!l.endsWith(" 10"), l.constData());

    // The caller heard the start greeting, the beep, the beep again and the end message.
    QFile raw(heard);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    std::vector<float> x(size_t(bytes.size() / 4));
    const int *samples = reinterpret_cast<const int *>(bytes.constData());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = float(samples[i] / 2147483648.0);
    const QList<double> order = tonesInOrder(x, { kStartHz, kBeepHz, kEndHz });
    QCOMPARE(order, (QList<double> { kStartHz, kBeepHz, kBeepHz, kEndHz }));

    // One message, of the maximum message time, holding the caller's tone.
    const QStringList recorded
        = QDir(messages()).entryList({ QStringLiteral("*.wav") }, QDir::Files);
    QCOMPARE(recorded.size(), 1);
    QVERIFY2(
        recorded.first().endsWith(QLatin1String(" Message.wav")), qPrintable(recorded.first()));
    int rate = 0;
    const std::vector<float> message
        = readSound(messages() + QLatin1Char('/') + recorded.first(), &rate);
    QCOMPARE(rate, kRate);
    const double seconds = double(message.size()) / kRate;
    qInfo("message: %.3f s", seconds);
    QVERIFY2(std::abs(seconds - kMaxTime) <= 0.2, qPrintable(QString::number(seconds)));
    const QList<double> inMessage = tonesInOrder(message, { kCallerHz, kStartHz, kBeepHz, kEndHz });
    QCOMPARE(inMessage, QList<double> { kCallerHz });
    // The message row is in the table once the folder has shown it.
    QTRY_COMPARE(machine.form()->MessageTable->rowCount(), 1);
}

QTEST_MAIN(TestAnswerCall)
#include "tst_answer_call.moc"
