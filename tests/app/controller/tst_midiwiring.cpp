// The partner interface as the rest of the program reaches it: the audio device dialog shows its
// preset and re-checks it after device changes, and the settings switch attaches or releases it.
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/audioio/backend/controlleraudioio.h"
#include "app/audioio/chooseaudioio.h"
#include "app/controller/audio/nullaudiobackend.h"
#include "app/controller/clivelib.h"
#include "app/settings/apply/settingsapply.h"
#include "app/settings/credentialcipher.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "fakeengine.h"
#include "fakemidisystem.h"

namespace {

// Only the name is set here; the tests tell interfaces apart by name alone, so the other fields
// keep what the constructor gives.
TeskAudioDevice named(const QString &name)
{
    TeskAudioDevice d(true);
    d.name = name;
    return d;
}

} // namespace

// Each test builds its own controller on a fake engine, a null audio backend and a fake MIDI
// system, then watches zunoMidi->deviceIndex: 0 means attached to the only listed MIDI device, -1
// means released.
class TstMidiWiring : public QObject
{
    Q_OBJECT

private:
    // Given to the engine factory of each controller. The controllers are locals of the tests, so
    // the log outlives them.
    FakeLog log;
    QTemporaryDir m_dir;

    // Hands the fake MIDI system back through the pointer but leaves its ownership with the
    // controller, so *midi may be used only while the returned controller lives.
    std::unique_ptr<CLiveLib> controller(FakeMidiSystem **midi)
    {
        auto ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log));
        // Empty answers for the interface list and address keep the test independent of the host's
        // network.
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl->setAudioBackend(std::make_unique<NullAudioBackend>());
        auto system = std::make_unique<FakeMidiSystem>();
        system->deviceList = { { QStringLiteral("ZUNO-D") } };
        *midi = system.get();
        // The raw pointer had to be taken before this move, which leaves system empty.
        ctl->setMidiSystem(std::move(system));
        return ctl;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        tk::settingsfile::applyApplicationNames();
        QVERIFY(m_dir.isValid());
    }

    void dialogShowsThePreset()
    {
        FakeMidiSystem *midi = nullptr;
        auto ctl = controller(&midi);
        // The switch must be on before NewAudioIO, because the device choice below is what
        // attaches the interface.
        ctl->zunoDIntegration = true;
        QSettings settings(m_dir.filePath(QStringLiteral("dialog.ini")), QSettings::IniFormat);
        // Locals are destroyed in reverse order, so the dialog goes first, then the control and
        // the settings it points to, and the controller last.
        tk::ControllerAudioIO control(ctl.get());
        chooseaudioio dialog(&control, &settings);
        control.attach(&dialog);
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("ZUNOpreset"));
        QVERIFY(label);

        ctl->NewAudioIO(QStringLiteral("Local"), named(QStringLiteral("ZUNO-D (1)")),
            named(QStringLiteral("ZUNO-D (1)")), 0, 0, -10);
        QCOMPARE(ctl->zunoMidi->deviceIndex, 0);
        // The state carries the rates as 48 and 44. The label shows the second as 44.1, while the
        // preset below keeps the plain 44.
        midi->deliver(zunoSysex(zunoState(1, 10, 0, 0, 0, 0, "Morning", 48, 44)));
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("Morning - 48/44.1 kHz"), 10000);
        const tk::PartnerPreset preset = control.partnerPreset();
        QCOMPARE(preset.name, QStringLiteral("Morning"));
        QCOMPARE(preset.firstRate, 48);
        QCOMPARE(preset.secondRate, 44);

        // A device-list change re-checks with the controller's switch: off releases it.
        const int sent = int(midi->port.packets().size());
        // The packet count was taken just before, so exactly one more packet proves that the
        // re-check sent something again.
        control.midiOpen();
        QCOMPARE(int(midi->port.packets().size()), sent + 1); // still attached: reset again
        ctl->zunoDIntegration = false;
        control.midiOpen();
        // Releasing also clears what was shown: both the label and the preset name become empty.
        QCOMPARE(ctl->zunoMidi->deviceIndex, -1);
        QCOMPARE(label->text(), QString());
        QCOMPARE(control.partnerPreset().name, QString());
    }

    void settingsSwitchAttachesAndReleases()
    {
        FakeMidiSystem *midi = nullptr;
        auto ctl = controller(&midi);
        ctl->NewAudioIO(QStringLiteral("Local"), named(QStringLiteral("ZUNO-D (1)")),
            named(QStringLiteral("ZUNO-D (1)")), 0, 0, -10);
        QCOMPARE(ctl->zunoMidi->deviceIndex, -1); // the switch starts off

        tk::CredentialCipher cipher(
            m_dir.filePath(QStringLiteral("credentials.key")), QByteArrayLiteral("install-1"));
        tk::SettingsModel model(cipher);
        model.zunoDIntegration = true;
        tk::applySettingsToController(model, *ctl);
        QVERIFY(ctl->zunoDIntegration);
        // Applying the settings attaches at once, using the devices chosen earlier; no second
        // NewAudioIO is needed.
        QCOMPARE(ctl->zunoMidi->deviceIndex, 0);
        // B0 79 00 is Control Change 121, Reset All Controllers, on the first MIDI channel.
        QCOMPARE(midi->port.packets().last(), QByteArray::fromHex("b07900"));

        model.zunoDIntegration = false;
        tk::applySettingsToController(model, *ctl);
        QVERIFY(!ctl->zunoDIntegration);
        QCOMPARE(ctl->zunoMidi->deviceIndex, -1);
        // A later device choice keeps it released.
        ctl->NewAudioIO(QStringLiteral("Local"), named(QStringLiteral("ZUNO-D (1)")),
            named(QStringLiteral("ZUNO-D (1)")), 0, 0, -10);
        QCOMPARE(ctl->zunoMidi->deviceIndex, -1);
    }
};

// The dialog is a widget, so this test needs the full application object and not the one without a
// GUI.
QTEST_MAIN(TstMidiWiring)
#include "tst_midiwiring.moc"
