// The audio I/O dialog wired to a real controller: the stored choice reaches the controller when
// the dialog is made, forced and reloaded choices follow, and a device that leaves the JACK
// server is named in the dialog's message while it is hidden.
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "app/audioio/backend/controlleraudioio.h"
#include "app/audioio/chooseaudioio.h"
#include "app/controller/audio/nullaudiobackend.h"
#include "app/controller/clivelib.h"
#include "tests/app/controller/jackfixture.h"

namespace {

constexpr int kWait = 20000;

std::unique_ptr<CLiveLib> makeController()
{
    auto ctl = std::make_unique<CLiveLib>();
    ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    return ctl;
}

// Closes every message box that opens and keeps its text.
class BoxCatcher : public QObject
{
public:
    BoxCatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->done(0);
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace

class TstControllerAudioIO : public QObject
{
    Q_OBJECT

private slots:
    void storedChoiceReachesTheController()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QSettings settings(dir.filePath(QStringLiteral("tk.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Audio/Interface"), QStringLiteral("Local"));
        settings.setValue(QStringLiteral("Audio/Input"), NullAudioBackend::deviceName());
        settings.setValue(QStringLiteral("Audio/MonoInput"), 2);
        settings.setValue(QStringLiteral("Audio/WasapiLatency"), 7);
        settings.beginWriteArray(QStringLiteral("Audio/InputMChns"));
        settings.setArrayIndex(0);
        settings.setValue(QStringLiteral("Chn"), 1);
        settings.setValue(QStringLiteral("Name"), QStringLiteral("R"));
        settings.setArrayIndex(1);
        settings.setValue(QStringLiteral("Chn"), 0);
        settings.setValue(QStringLiteral("Name"), QStringLiteral("L"));
        settings.endArray();

        auto ctl = makeController();
        ctl->setAudioBackend(std::make_unique<NullAudioBackend>());
        tk::ControllerAudioIO control(ctl.get());
        chooseaudioio dialog(&control, &settings);
        control.attach(&dialog);

        QCOMPARE(ctl->driverText, QStringLiteral("Local"));
        QCOMPARE(ctl->audioInputDevice().name, NullAudioBackend::deviceName());
        const QList<TeskAudioChannel> map { { 1, QStringLiteral("R") },
            { 0, QStringLiteral("L") } };
        QCOMPARE(ctl->audioInputDevice().channelMap, map);
        QCOMPARE(ctl->engineRecord.inputChannels, 2);
        QCOMPARE(ctl->monoInputMode, 2);
        QCOMPARE(ctl->audioLatency(), 7);
        QCOMPARE(ctl->GetAudioInputName(true),
            NullAudioBackend::deviceName() + QStringLiteral(": R, L"));

        // The dialog lists what the controller's back end has.
        bool listed = false;
        for (const tk::AudioIODevice &d :
            control.availableDevices(0, QStringLiteral("Local"), QString()))
            listed = listed || d.name == NullAudioBackend::deviceName();
        QVERIFY(listed);

        // A forced choice is not stored; reloading returns to the stored one.
        tk::AudioIODevice ndiIn = tk::AudioIODevice::systemDefault();
        ndiIn.name = QStringLiteral("HOST (Feed)");
        dialog.ForceAudioIO(
            QStringLiteral("NDI"), ndiIn, tk::AudioIODevice::systemDefault(), 0, 0, -10);
        QCOMPARE(ctl->driverText, QStringLiteral("NDI"));
        QCOMPARE(ctl->audioInputDevice().name, QStringLiteral("HOST (Feed)"));
        dialog.ReloadFromIniSettings();
        QCOMPARE(ctl->driverText, QStringLiteral("Local"));
        QCOMPARE(ctl->audioInputDevice().channelMap, map);

        // The sound path runs with the choice.
        QCOMPARE(ctl->AudioOn(), 0);
        ctl->AudioOff();
    }

    // NDI as the stored driver: the dialog's lists and the sound path go to the NDI back end
    // (the stand-in runtime of the controller tests).
    void ndiChoiceThroughTheDialog()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("NDI_RUNTIME_DIR_V5"),
            "the stand-in runtime's folder is not set");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QSettings settings(dir.filePath(QStringLiteral("tk.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Audio/Interface"), QStringLiteral("NDI"));
        settings.setValue(QStringLiteral("Audio/Input"), QStringLiteral("FAKEHOST (Tone)"));
        auto ctl = makeController();
        ctl->setAudioBackend(std::make_unique<NullAudioBackend>());
        tk::useNdiRuntime(*ctl);
        tk::ControllerAudioIO control(ctl.get());
        chooseaudioio dialog(&control, &settings);
        control.attach(&dialog);
        QCOMPARE(ctl->driverText, QStringLiteral("NDI"));
        control.ndiAudioInit(true);
        const QList<tk::AudioIODevice> inputs
            = control.availableDevices(0, QStringLiteral("NDI"), QString());
        QCOMPARE(inputs.size(), 2);
        QCOMPARE(inputs.first().name, QStringLiteral("FAKEHOST (Tone)"));
        QCOMPARE(control.availableDevices(1, QStringLiteral("NDI"), QString()).size(), 1);
        QCOMPARE(ctl->AudioOn(), 0);
        QVERIFY(ctl->ndiBackend()->isRunning());
        ctl->AudioOff();
        QVERIFY(!ctl->ndiBackend()->isRunning());
    }

    void vanishedJackDeviceIsNamed()
    {
        tk::test::JackServer server;
        if (!server.start()) {
            if (!qEnvironmentVariableIsSet("CI"))
                QSKIP(qPrintable(server.errorText()));
            QFAIL(qPrintable(server.errorText()));
        }
        auto feed = std::make_unique<tk::test::JackToneClient>(server.name(),
            tk::test::uniqueClientName(QStringLiteral("tkfeed")), std::vector<double> { 1000.0 }, 0,
            0);
        QVERIFY(feed->isOpen());
        const QString feedName = feed->name();

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QSettings settings(dir.filePath(QStringLiteral("tk.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Audio/Interface"), QStringLiteral("Local"));
        settings.setValue(QStringLiteral("Audio/Input"), feedName);

        auto ctl = makeController();
        ctl->setAudioServer(server.name(), tk::test::uniqueClientName(QStringLiteral("tkctl")));
        tk::ControllerAudioIO control(ctl.get());
        chooseaudioio dialog(&control, &settings);
        control.attach(&dialog);
        QCOMPARE(ctl->audioInputDevice().name, feedName);
        QVERIFY(ctl->audioDeviceState().isEmpty());
        QStringList names;
        QVERIFY(control.localDeviceNames(&names));
        QVERIFY2(names.contains(feedName), qPrintable(names.join(QLatin1Char('|'))));

        BoxCatcher boxes;
        QSignalSpy changed(ctl.get(), &CLiveLib::DeviceChanged);
        // A device that stays: a change, but nothing is missing.
        auto other = std::make_unique<tk::test::JackToneClient>(server.name(),
            tk::test::uniqueClientName(QStringLiteral("tkother")), std::vector<double> { 500.0 }, 0,
            0);
        QVERIFY(other->isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), kWait);
        QTest::qWait(200);
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('|'))));

        // The chosen input goes: the hidden dialog names it (the output is the default entry).
        feed.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.texts.isEmpty(), kWait);
        QCOMPARE(boxes.texts.first(),
            QStringLiteral("Your currently selected audio input is not present: ") + feedName);
        // The choice stays as stored, in the controller too.
        QCOMPARE(ctl->audioInputDevice().name, feedName);
        QCOMPARE(settings.value(QStringLiteral("Audio/Input")).toString(), feedName);

        // While the dialog is shown a change rebuilds its lists instead: the device that goes is
        // no longer listed, and no box opens.
        const QString otherName = other->name();
        dialog.show();
        auto *inputs = dialog.findChild<QTreeWidget *>(QStringLiteral("inputdevices"));
        QVERIFY(inputs);
        const auto listed = [inputs](const QString &name) {
            return !inputs->findItems(name, Qt::MatchExactly).isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(listed(otherName), kWait);
        const int boxesBefore = int(boxes.texts.size());
        other.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!listed(otherName), kWait);
        QCOMPARE(int(boxes.texts.size()), boxesBefore);
        dialog.hide();
        ctl.reset();
        server.stop();
    }
};

QTEST_MAIN(TstControllerAudioIO)
#include "tst_controlleraudioio.moc"
