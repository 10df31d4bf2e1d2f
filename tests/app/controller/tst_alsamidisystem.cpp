// The ALSA sequencer as the controller's MIDI system. The test process plays the partner
// interface itself: a sequencer client "ZUNO-D" with one port that both reads and writes. Where
// the machine has no sequencer only the unavailable state can be checked.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>

#include <alsa/asoundlib.h>

#include "app/controller/audio/nullaudiobackend.h"
#include "app/controller/clivelib.h"
#include "app/controller/midi/midisystem.h"
#include "fakeengine.h"
#include "fakemidisystem.h"
#include "foundation/platform/midiport.h"

namespace {

TeskAudioDevice named(const QString &name)
{
    TeskAudioDevice d(true);
    d.name = name;
    return d;
}

// The stand-in interface: its own client on the sequencer.
class PeerClient
{
public:
    explicit PeerClient(const char *name)
    {
        if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
            m_seq = nullptr;
            return;
        }
        snd_seq_set_client_name(m_seq, name);
        m_port = snd_seq_create_simple_port(m_seq, "MIDI 1",
            SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE
                | SND_SEQ_PORT_CAP_SUBS_WRITE,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
        snd_midi_event_new(256, &m_decoder);
        if (m_decoder)
            snd_midi_event_no_status(m_decoder, 1);
    }
    ~PeerClient() { close(); }
    void close()
    {
        if (m_decoder)
            snd_midi_event_free(m_decoder);
        m_decoder = nullptr;
        if (m_seq)
            snd_seq_close(m_seq);
        m_seq = nullptr;
    }
    bool ok() const { return m_seq && m_port >= 0 && m_decoder; }

    // The bytes of the events received within the time, until at least `want` bytes.
    QByteArray read(int want, int timeoutMs)
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < want && t.elapsed() < timeoutMs) {
            snd_seq_event_t *ev = nullptr;
            if (snd_seq_event_input(m_seq, &ev) < 0 || !ev) {
                QThread::msleep(5);
                continue;
            }
            unsigned char buf[64];
            const long n = snd_midi_event_decode(m_decoder, buf, sizeof(buf), ev);
            if (n > 0)
                got.append(reinterpret_cast<const char *>(buf), int(n));
        }
        return got;
    }

    // Sends one System Exclusive fragment to the port's subscribers.
    bool sendSysex(const QByteArray &bytes)
    {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_sysex(&ev, unsigned(bytes.size()), const_cast<char *>(bytes.constData()));
        snd_seq_ev_set_source(&ev, m_port);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        return snd_seq_event_output_direct(m_seq, &ev) >= 0;
    }

private:
    snd_seq_t *m_seq = nullptr;
    snd_midi_event_t *m_decoder = nullptr;
    int m_port = -1;
};

} // namespace

#define REQUIRE_SEQUENCER()                                                                        \
    do {                                                                                           \
        if (!QFileInfo::exists(QStringLiteral("/dev/snd/seq"))) {                                  \
            if (qEnvironmentVariableIsSet("TK_REQUIRE_SEQ"))                                       \
                QFAIL("no /dev/snd/seq although required");                                        \
            QSKIP("this machine has no ALSA sequencer (/dev/snd/seq)");                            \
        }                                                                                          \
    } while (false)

class TstAlsaMidiSystem : public QObject
{
    Q_OBJECT

private:
    FakeLog log;

    std::unique_ptr<CLiveLib> controller(std::unique_ptr<MidiSystem> system)
    {
        auto ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log));
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl->setAudioBackend(std::make_unique<NullAudioBackend>());
        ctl->setMidiSystem(std::move(system));
        ctl->zunoDIntegration = true;
        return ctl;
    }

private slots:
    void unavailableWithoutTheNode()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString node = dir.filePath(QStringLiteral("seq"));
        std::unique_ptr<MidiSystem> system = makeAlsaMidiSystem(node);
        QVERIFY(!system->isAvailable());
        QCOMPARE(
            system->errorString(), QStringLiteral("MIDI is unavailable: %1 is missing").arg(node));
        QVERIFY(system->devices().isEmpty());
        QVERIFY(!system->attach(0));
        QVERIFY(!system->output()->isAvailable());
        QVERIFY(!system->output()->isOpen());
        QVERIFY(!system->output()->send(QByteArray::fromHex("b07900")));
        QVERIFY(!system->output()->open(QStringLiteral("ZUNO-D")));
        QVERIFY(system->output()->errorString().contains(node));

        // The controller over it: the interface is chosen but never attached.
        auto ctl = controller(std::move(system));
        ctl->NewAudioIO(QStringLiteral("Local"), named(QStringLiteral("ZUNO-D (1)")),
            named(QStringLiteral("ZUNO-D (1)")), 0, 0, -10);
        QCOMPARE(ctl->zunoMidi->deviceIndex, -1);
        QCOMPARE(ctl->MidiOut(ZunoMidi::ResetAllControllers), 3);
    }

    void interfaceAttachedAndReportsItsPreset()
    {
        REQUIRE_SEQUENCER();
        PeerClient peer("ZUNO-D");
        QVERIFY2(peer.ok(), "the stand-in interface's sequencer client cannot be made");
        auto ctl = controller(makeAlsaMidiSystem());
        MidiSystem *system = ctl->midiSystem();
        QVERIFY2(system->isAvailable(), qPrintable(system->errorString()));
        bool listed = false;
        for (const MidiDeviceEntry &d : system->devices())
            listed = listed || (d.name == QStringLiteral("ZUNO-D") && d.online);
        QVERIFY(listed);
        for (const MidiDeviceEntry &d : system->devices())
            QVERIFY(d.name != QStringLiteral("TESK MIDI client"));

        ctl->NewAudioIO(QStringLiteral("Local"), named(QStringLiteral("ZUNO-D (1)")),
            named(QStringLiteral("ZUNO-D (1)")), 0, 0, -10);
        QVERIFY(ctl->zunoMidi->deviceIndex >= 0);
        QCOMPARE(ctl->zunoMidi->deviceName, QStringLiteral("ZUNO-D"));
        QCOMPARE(peer.read(3, 10000).toHex(), QByteArray("b07900"));

        // A cue level set on the controller reaches the interface.
        ctl->setCueLevel(-60);
        QCOMPARE(peer.read(3, 10000).toHex(), QByteArray("b01100"));

        // The interface's report, in two fragments.
        QSignalSpy changed(ctl->zunoMidi, &ZunoMidi::presetChanged);
        const QByteArray m = zunoSysex(zunoState(2, 0, -6, 0, 0, 90, "Morning", 48, 44));
        QVERIFY(peer.sendSysex(m.left(10)));
        QVERIFY(peer.sendSysex(m.mid(10)));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 15000);
        QCOMPARE(ctl->zunoMidi->presetName, QStringLiteral("Morning"));
        QCOMPARE(ctl->zunoMidi->presetIndex, 2);
        QCOMPARE(ctl->zunoMidi->firstSampleRate, 48);
        QCOMPARE(ctl->zunoMidi->secondSampleRate, 44);
        QCOMPARE(ctl->zunoMidi->inputLevel, -18);

        // The interface goes away: the next re-check releases it.
        peer.close();
        ctl->MidiOpen(true);
        QCOMPARE(ctl->zunoMidi->deviceIndex, -1);
        QCOMPARE(ctl->zunoMidi->presetName, QString());
        QCOMPARE(changed.count(), 2);
    }

    void outputNamesItsDestination()
    {
        REQUIRE_SEQUENCER();
        PeerClient peer("ZUNO-D");
        QVERIFY(peer.ok());
        std::unique_ptr<MidiSystem> system = makeAlsaMidiSystem();
        QVERIFY2(system->isAvailable(), qPrintable(system->errorString()));
        // Before an attach there is no port to send from.
        QVERIFY(!system->output()->send(QByteArray::fromHex("b07900")));
        QVERIFY(!system->attach(-1));
        QVERIFY(!system->attach(1000));
        const QList<MidiDeviceEntry> devices = system->devices();
        int index = -1;
        for (int i = 0; i < devices.size(); ++i)
            if (devices.at(i).name == QStringLiteral("ZUNO-D"))
                index = i;
        QVERIFY(index >= 0);
        QVERIFY2(system->attach(index), qPrintable(system->errorString()));
        QVERIFY(system->output()->isOpen());
        QVERIFY(system->output()->send(QByteArray::fromHex("b013")));
        QVERIFY(system->output()->send(QByteArray::fromHex("3a")));
        QCOMPARE(peer.read(3, 10000).toHex(), QByteArray("b0133a"));
        QVERIFY(!system->output()->open(QStringLiteral("no such client")));
        QVERIFY(!system->output()->isOpen());
    }
};

QTEST_GUILESS_MAIN(TstAlsaMidiSystem)
#include "tst_alsamidisystem.moc"
