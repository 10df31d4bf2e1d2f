// The audio I/O dialog over the JACK device layer, against a JACK server of the test's own.
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <csignal>
#include <memory>

#include <jack/jack.h>
#include <sys/prctl.h>

#include "app/audioio/backend/backendaudioiocontrol.h"
#include "app/audioio/chooseaudioio.h"
#include "app/audioio/matrixselection.h"
#include "app/controller/audio/audiobackend.h"
#include "app/controller/audio/jackaudiobackend.h"

using tk::AudioIOChannel;

namespace {

constexpr int kWait = 20000;

// A client owning audio ports, which the device layer lists as one device.
class PortClient
{
public:
    PortClient(const QString &server, const QString &name, int outputs)
    {
        jack_status_t status {};
        m_client = jack_client_open(name.toUtf8().constData(),
            jack_options_t(JackNoStartServer | JackServerName | JackUseExactName), &status,
            server.toUtf8().constData());
        if (m_client == nullptr)
            return;
        for (int i = 0; i < outputs; ++i)
            jack_port_register(m_client, QStringLiteral("out_%1").arg(i + 1).toUtf8().constData(),
                JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        jack_activate(m_client);
    }
    ~PortClient() { close(); }
    void close()
    {
        if (m_client != nullptr)
            jack_client_close(m_client);
        m_client = nullptr;
    }
    bool isOpen() const { return m_client != nullptr; }

private:
    jack_client_t *m_client = nullptr;
};

// jackd with the dummy driver under a unique name; killed when the test ends, pass or fail.
class JackDummyServer
{
public:
    ~JackDummyServer() { stop(); }
    // SIGTERM first: a server that ends this way leaves the shared server registry, one that is
    // killed keeps its slot there until a server of the same name starts.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    QString name() const { return m_name; }
    QString error;

    bool start()
    {
        const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
        if (jackd.isEmpty()) {
            error = QStringLiteral("jackd is missing (Debian package jackd2)");
            return false;
        }
        m_name = QStringLiteral("tkaudioio-%1").arg(QCoreApplication::applicationPid());
        if (startAs(jackd))
            return true;
        stop();
        return false;
    }

private:
    bool startAs(const QString &jackd)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JACK_NO_AUDIO_RESERVATION"), QStringLiteral("1"));
        env.insert(QStringLiteral("JACK_DEFAULT_SERVER"), m_name);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // The server ends with the test, also when the test is killed, through SIGTERM so that
        // it leaves the registry.
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_ready = false;
        m_process.start(jackd,
            { QStringLiteral("--no-realtime"), QStringLiteral("-n"), m_name, QStringLiteral("-d"),
                QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("48000"),
                QStringLiteral("-p"), QStringLiteral("256"), QStringLiteral("-C"),
                QStringLiteral("8"), QStringLiteral("-P"), QStringLiteral("2") });
        if (!m_process.waitForStarted(kWait)) {
            error = QStringLiteral("jackd did not start: ") + m_process.errorString();
            return false;
        }
        const bool up = QTest::qWaitFor(
            [this] {
                if (m_process.state() == QProcess::NotRunning)
                    return true;
                jack_status_t status {};
                jack_client_t *probe = jack_client_open("tkaudioio-probe",
                    jack_options_t(JackNoStartServer | JackServerName), &status,
                    m_name.toUtf8().constData());
                if (probe == nullptr)
                    return false;
                jack_client_close(probe);
                m_ready = true;
                return true;
            },
            kWait);
        if (!up || !m_ready) {
            error = QStringLiteral("jackd did not come up as ") + m_name + QStringLiteral(": ")
                + QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        return true;
    }

    QProcess m_process;
    QString m_name;
    bool m_ready = false;
};

} // namespace

class tst_ChooseAudioIOJack : public QObject
{
    Q_OBJECT
private slots:
    void listsRoutesStoresAndFollowsJackDevices();
};

void tst_ChooseAudioIOJack::listsRoutesStoresAndFollowsJackDevices()
{
    JackDummyServer server;
    if (!server.start()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL(qPrintable(server.error));
        QSKIP(qPrintable(server.error));
    }
    qputenv("JACK_NO_AUDIO_RESERVATION", "1");
    PortClient mono(server.name(), QStringLiteral("TK Mono Source"), 1);
    QVERIFY(mono.isOpen());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath("instance.tkup"), QSettings::IniFormat);
    settings.setValue("Audio/Input", "system");
    settings.setValue("Audio/Output", "system");
    settings.setValue("Audio/UseInputsMode", 1);
    JackAudioBackend backend(QStringLiteral("tkaudioio-dialog"), server.name());
    QVERIFY(backend.isAvailable());
    tk::BackendAudioIOControl control(&backend);
    QList<tk::AudioIOChoice> applied;
    control.apply = [&applied](const tk::AudioIOChoice &c) { applied << c; };
    AudioDeviceNotifications notifier(&backend);
    chooseaudioio dialog(&control, &settings);
    QObject::connect(&notifier, &AudioDeviceNotifications::DeviceChanged, &dialog,
        &chooseaudioio::DeviceChanged);
    QObject::connect(&dialog, &chooseaudioio::hideme, &dialog, &QWidget::hide);
    QCOMPARE(applied.size(), 1);
    QCOMPARE(applied.first().input.name, QString("system"));

    // What the server reports for its capture side: eight ports at 48000 Hz, 256 frames.
    const QList<tk::AudioIODevice> channels = control.availableDevices(0, "Local", "system");
    QCOMPARE(channels.size(), 8);
    QCOMPARE(channels.at(2).channelMap, (QList<AudioIOChannel> { { 2, "capture_3" } }));
    QCOMPARE(channels.at(2).sampleRates, QList<qint32> { 48000 });
    QCOMPARE(channels.at(2).bufferSizes, QList<int> { 256 });

    auto *inputs = dialog.findChild<QTreeWidget *>("inputdevices");
    auto *outputs = dialog.findChild<QTreeWidget *>("outputdevices");
    const auto listed = [](QTreeWidget *l, const QString &name) {
        return !l->findItems(name, Qt::MatchExactly).isEmpty();
    };
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(listed(inputs, "system") && listed(inputs, "TK Mono Source"), kWait);
    QVERIFY(listed(inputs, "System default"));
    QVERIFY(listed(outputs, "system"));
    QVERIFY(!listed(outputs, "TK Mono Source"));
    QTRY_VERIFY_WITH_TIMEOUT(inputs->currentItem() != nullptr, kWait);
    QCOMPARE(inputs->currentItem()->text(0), QString("system"));

    auto *in = dialog.findChild<matrixSelection *>("InputMatrix");
    QCOMPARE(in->rowCount(), 8);
    QCOMPARE(in->columnCount(), 2);
    QCOMPARE(in->verticalHeaderItem(7)->text(), QString("capture_8"));
    in->check(2, 0);
    in->check(3, 1);
    auto *ok = dialog.findChild<QPushButton *>("OK");
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    const QList<AudioIOChannel> map { { 2, "capture_3" }, { 3, "capture_4" } };
    QCOMPARE(applied.last().input.channelMap, map);
    QCOMPARE(applied.last().output.channelMap,
        (QList<AudioIOChannel> { { 0, "playback_1" }, { 1, "playback_2" } }));
    QCOMPARE(tk::toTeskAudioDevice(applied.last().input).channelMap.size(), 2);
    QCOMPARE(
        tk::toTeskAudioDevice(applied.last().input).channelMap.at(1).name, QString("capture_4"));
    QCOMPARE(settings.value("Audio/Input").toString(), QString("system"));

    // A device that comes and goes while the dialog is shown.
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(listed(inputs, "system"), kWait);
    {
        PortClient late(server.name(), QStringLiteral("TK Late Device"), 2);
        QVERIFY(late.isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(listed(inputs, "TK Late Device"), kWait);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!listed(inputs, "TK Late Device") && listed(inputs, "system"), kWait);
    dialog.hide();
}

QTEST_MAIN(tst_ChooseAudioIOJack)
#include "tst_chooseaudioio_jack.moc"
