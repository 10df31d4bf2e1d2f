// The production link of one main window against producers in processes of their own
// (tk_busnode link nodes on 127.0.0.1, port 1984): a producer claims the instance with
// "MASTER", asks for its state, sends parameter frames and lets it go again; the listen address
// and the admitted producers of the settings; an instance without production.
#include <QAction>
#include <QApplication>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/audioio/chooseaudioio.h"
#include "app/controller/clivelib.h"
#include "app/controller/ndi/ndiaudiobackend.h"
#include "app/main/link/remoteparameterframe.h"
#include "app/main/link/remoteparameterid.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/main/remote.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/bus/linksocketserver.h"
#include "foundation/crypto/cryptaes.h"
#include "tests/app/main/freshhome.h"
#include "tests/foundation/bus/busnodeprocess.h"
#include "ui_mainwindow.h"

namespace {

using tk::test::Node;

constexpr int kWaitMs = 10000;
const QString kName = QStringLiteral("Studio 7");

QByteArray randomBusKey()
{
    return QByteArray::number(10000000 + QRandomGenerator::global()->bounded(89999999));
}

QString ndiName(const QString &name)
{
    return QStringLiteral("%1 (%2)").arg(QSysInfo::machineHostName().toUpper(), name);
}

} // namespace

class TstProduction : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_key;
    std::unique_ptr<MainWindow> m_window;

    CLiveLib *ctl() const { return m_window->controller(); }
    QSettings &settings() const { return tk::settingsfile::inisettings(); }
    QAction *audioEntry() const { return m_window->form()->actionSelect_audio_I_O; }

    QStringList nodeArguments(const QString &host, const QStringList &extra = {}) const
    {
        return QStringList { QStringLiteral("link"), host, QStringLiteral("--key"),
            QString::fromLatin1(m_key) }
        + extra;
    }

    // A producer connected to the instance's server, with the id the instance gave it.
    std::unique_ptr<Node> producer(int expectedId, const QString &address = "127.0.0.1")
    {
        auto node = std::make_unique<Node>(nodeArguments(address));
        if (!node->waitFor(QStringLiteral("id %1").arg(expectedId)))
            qWarning().noquote() << node->dump();
        return node;
    }

    // Applies the settings to the link as a change of the options does.
    void setProduction(
        const QString &url, const QString &listen = QString(), const QString &peers = QString())
    {
        settings().setValue(QStringLiteral("Options/ProductionUrl"), url);
        settings().setValue(QStringLiteral("Options/ProductionListen"), listen);
        settings().setValue(QStringLiteral("Options/ProductionPeers"), peers);
        m_window->SetProductionOptions();
    }

    bool serving() const
    {
        return QTest::qWaitFor(
            [&] {
                return m_window->productionLink()->isServing()
                    && m_window->productionLink()->serverPort() == 1984;
            },
            kWaitMs);
    }

    // The devices the settings hold are in force again (not the producer's NDI sources).
    bool storedAudioBack() const
    {
        return QTest::qWaitFor(
            [&] {
                return !m_window->audioDialog()->currentChoice().driver.contains(
                           QLatin1String("NDI"))
                    && !ctl()->audioInputDevice().name.contains(QLatin1String("MIX - "));
            },
            kWaitMs);
    }

    static QByteArray frame(RemoteParameterId id, qint32 value, const QByteArray &data = {})
    {
        // Some data, so that the frame holds no byte 0xFF (the count of a null array): the node
        // takes one line of UTF-8 text, without a line end.
        const QByteArray bytes
            = RemoteParameterFrame(id, value, data.isEmpty() ? QByteArray("-") : data).encode();
        for (const char c : bytes) {
            if (c == '\n' || (c & 0x80) != 0)
                return QByteArray();
        }
        return bytes;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(!tk::test::busnodePath().isEmpty());
        m_key = randomBusKey();
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        {
            QSettings pre(tk::settingsfile::defaultInstanceFile(), QSettings::IniFormat);
            pre.setValue(QStringLiteral("Options/LogDir"), m_dir.path());
            pre.setValue(QStringLiteral("Options/DefaultRecordingFolder"), m_dir.path());
            pre.setValue(QStringLiteral("System/BusKey"), QString::fromLatin1(m_key));
            pre.setValue(QStringLiteral("Options/Ember/Name"), kName);
            pre.setValue(QStringLiteral("Options/ProductionUrl"), QStringLiteral("ServeR"));
        }
        commandline = { QByteArrayLiteral("TeskStudio") };
        // Not shown yet: there is no audio I/O dialog, but the link serves already.
        m_window = std::make_unique<MainWindow>();
        QVERIFY(m_window->productionLink() != nullptr);
        QVERIFY(serving());
    }

    void cleanupTestCase() { m_window.reset(); }

    // Without an audio I/O dialog the producer is told at once that the instance is not his.
    void masterBeforeTheAudioDialogIsAnsweredWithTheLeaveMessage()
    {
        QVERIFY(m_window->audioDialog() == nullptr);
        auto p = producer(1);
        p->command(QStringLiteral("send 0 MASTERstudio-x"));
        QVERIFY2(
            p->waitFor(QStringLiteral("got 0 syncsetSUB") + ndiName(kName)), qPrintable(p->dump()));
        QCOMPARE(m_window->prodMasterId(), qint16(-1));
        QVERIFY(audioEntry()->isEnabled());
        QVERIFY(p->quit());
    }

    void startUp()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(MainWindow::startupDone(), kWaitMs);
        QVERIFY(remote != nullptr);
        QVERIFY(m_window->audioDialog() != nullptr);
        // The user's own choice of devices, stored in the settings.
        m_window->audioDialog()->SaveToIniSettings();
        QVERIFY(!m_window->audioDialog()->currentChoice().driver.contains(QLatin1String("NDI")));
        // The name the instance publishes over NDI.
        QCOMPARE(publishedName(), kName);
        QVERIFY(serving());
    }

    // The whole producer session in server mode: the claim, the answers, the frames and the
    // rename that ends it.
    void producerSession()
    {
        auto bystander = producer(1);
        auto p = producer(2);
        QSignalSpy calls(ctl(), &CLiveLib::UpdateCall);
        ctl()->micOn = true;
        ctl()->connectState = 3;

        p->command(QStringLiteral("send 0 MASTERstudio-b"));
        const QString added
            = QStringLiteral("got 0 syncsetADD%1ORDER%2").arg(ndiName(kName)).arg(remote->busId());
        QVERIFY2(p->waitFor(added), qPrintable(p->dump()));
        ctl()->micOn = false;
        ctl()->connectState = 0;
        QCOMPARE(m_window->prodMasterId(), qint16(2));
        QCOMPARE(m_window->prodMasterName(), QStringLiteral("studio-b"));
        // Hung up first: the microphone off (23), the connection off (21).
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).at(1).toInt(), 23);
        QCOMPARE(calls.at(1).at(1).toInt(), 21);
        QVERIFY(calls.at(0).at(0).toString().isEmpty());
        const tk::AudioIOChoice choice = m_window->audioDialog()->currentChoice();
        QCOMPARE(choice.driver, QStringLiteral("NDI"));
        QCOMPARE(choice.input.name, QStringLiteral("studio-b (MIX - Studio 7)"));
        QCOMPARE(choice.output.name, QStringLiteral("studio-b (Studio 7)"));
        QCOMPARE(choice.input.channelMap.size(), 2);
        QCOMPARE(choice.latency, 5);
        QCOMPARE(choice.monoInput, 0);
        QCOMPARE(choice.monoOutput, 0);
        QCOMPARE(ctl()->audioInputDevice().name, QStringLiteral("studio-b (MIX - Studio 7)"));
        QVERIFY(!audioEntry()->isEnabled());

        // A later claim without a name keeps the producer's name.
        const qsizetype again = p->mark();
        p->command(QStringLiteral("send 0 MASTER"));
        QVERIFY(p->waitFor(added, again));
        QCOMPARE(m_window->prodMasterName(), QStringLiteral("studio-b"));
        QCOMPARE(m_window->audioDialog()->currentChoice().input.name,
            QStringLiteral("studio-b (MIX - Studio 7)"));

        // State queries: only the producer is answered; idle carries the record's code, a
        // server waiting for a stream -4.
        qsizetype at = p->mark();
        bystander->command(QStringLiteral("send 0 STATE"));
        p->command(QStringLiteral("send 0 STATE"));
        QVERIFY(p->waitFor(QStringLiteral("got 0 STATE%1").arg(remote->GetSignal()), at));
        QVERIFY(remote->GetSignal() != -4);
        // Waiting for a stream: listening as a server, or registered with "waitforcall".
        ctl()->connectState = 9;
        ctl()->serverMode = true;
        QCOMPARE(remote->GetSignal(), 0);
        at = p->mark();
        p->command(QStringLiteral("send 0 STATE"));
        QVERIFY(p->waitFor(QStringLiteral("got 0 STATE-4"), at));
        ctl()->serverMode = false;
        ctl()->connectState = 3;
        const char *destination = ctl()->engineRecord.destination;
        ctl()->engineRecord.destination = "WaitForCall";
        at = p->mark();
        p->command(QStringLiteral("send 0 STATE"));
        QVERIFY(p->waitFor(QStringLiteral("got 0 STATE-4"), at));
        ctl()->engineRecord.destination = "10.0.0.1:5004";
        at = p->mark();
        p->command(QStringLiteral("send 0 STATE"));
        QVERIFY(p->waitFor(QStringLiteral("got 0 STATE0"), at));
        ctl()->engineRecord.destination = destination;
        ctl()->connectState = 0;

        // Parameter frames: the producer's group tag is applied, a bystander's is not, and an
        // echo holding "syncset" is not a frame to apply.
        const QByteArray tag5 = frame(RemoteParameterId::Group, 5);
        const QByteArray tag7 = frame(RemoteParameterId::Group, 7);
        const QByteArray echo = frame(RemoteParameterId::Name, 0, "syncsetADDecho");
        QVERIFY(!tag5.isEmpty() && !tag7.isEmpty() && !echo.isEmpty());
        bystander->command(QStringLiteral("send 0 ") + QString::fromLatin1(tag7));
        p->command(QStringLiteral("send 0 ") + QString::fromLatin1(echo));
        p->command(QStringLiteral("send 0 ") + QString::fromLatin1(tag5));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->settingsDialog()->model().emberGroupTag, 5, kWaitMs);
        at = p->mark();
        p->command(QStringLiteral("send 0 STATE"));
        QVERIFY(p->waitFor(QStringLiteral("got 0 STATE%1").arg(remote->GetSignal()), at));
        QCOMPARE(m_window->settingsDialog()->model().emberGroupTag, 5);
        QCOMPARE(m_window->settingsDialog()->model().emberName, kName);
        QVERIFY(bystander->got().filter(QStringLiteral("STATE")).isEmpty());
        QVERIFY(bystander->got().filter(QStringLiteral("syncsetADD")).isEmpty());

        // A rename: the producer hears the old NDI name leave, the stored devices come back.
        at = p->mark();
        m_window->settingsDialog()->changeEmberName(QStringLiteral("Studio 8"), 5);
        m_window->SetEmberOptions();
        QCOMPARE(publishedName(), QStringLiteral("Studio 8"));
        QVERIFY2(p->waitFor(QStringLiteral("got 0 syncsetSUB") + ndiName(kName), at),
            qPrintable(p->dump()));
        QCOMPARE(m_window->prodMasterId(), qint16(-1));
        QVERIFY(storedAudioBack());
        QVERIFY(audioEntry()->isEnabled());
        // No longer the producer: its queries go unanswered.
        at = p->mark();
        p->command(QStringLiteral("send 0 STATE"));
        p->command(QStringLiteral("send 0 MASTER"));
        QVERIFY(p->waitFor(QStringLiteral("got 0 syncsetADD%1ORDER%2")
                               .arg(ndiName(QStringLiteral("Studio 8")))
                               .arg(remote->busId()),
            at));
        QVERIFY(p->lines().mid(at).filter(QStringLiteral("STATE")).isEmpty());

        // The producer's connection goes: producer mode ends, the stored devices come back.
        p->kill();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->prodMasterId(), qint16(-1), kWaitMs);
        QVERIFY(storedAudioBack());
        m_window->settingsDialog()->changeEmberName(kName, 0);
        m_window->SetEmberOptions();
        QCOMPARE(publishedName(), kName);
        QVERIFY(bystander->quit());
    }

    // Audio that does not stop holds the switch up for a while, not for ever.
    void switchGoesOnWhenTheAudioDoesNotStop()
    {
        auto p = producer(1);
        ctl()->audioIsOn = true;
        p->command(QStringLiteral("send 0 MASTERstudio-f"));
        const bool answered = p->waitFor(QStringLiteral("got 0 syncsetADD") + ndiName(kName)
            + QStringLiteral("ORDER%1").arg(remote->busId()));
        ctl()->audioIsOn = false;
        QVERIFY2(answered, qPrintable(p->dump()));
        QCOMPARE(m_window->prodMasterId(), qint16(1));
        QCOMPARE(m_window->audioDialog()->currentChoice().input.name,
            QStringLiteral("studio-f (MIX - Studio 7)"));
        p->kill();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->prodMasterId(), qint16(-1), kWaitMs);
        QVERIFY(storedAudioBack());
    }

    // The instance as a client of the producer's server: claimed by the server (sender 0); the
    // cleared setting tells the producer, a lost server ends producer mode.
    void clientOfTheProducer()
    {
        setProduction(QStringLiteral("127.0.0.1"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->productionLink()->isServing(), kWaitMs);
        Node server(nodeArguments(QStringLiteral("ServeR")));
        QVERIFY2(server.waitFor(QStringLiteral("serving 1984")), qPrintable(server.dump()));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 pingrequest")), qPrintable(server.dump()));

        server.command(QStringLiteral("send 1 MASTERstudio-c"));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 syncsetADD%1ORDER%2")
                                    .arg(ndiName(kName))
                                    .arg(remote->busId())),
            qPrintable(server.dump()));
        QCOMPARE(m_window->prodMasterId(), qint16(0));
        QCOMPARE(m_window->audioDialog()->currentChoice().input.name,
            QStringLiteral("studio-c (MIX - Studio 7)"));

        // The setting cleared: the producer hears the leave message before the link goes.
        setProduction(QString());
        QVERIFY2(server.waitFor(QStringLiteral("got 1 syncsetSUB") + ndiName(kName)),
            qPrintable(server.dump()));
        QCOMPARE(m_window->prodMasterId(), qint16(-1));
        QVERIFY(storedAudioBack());

        // Claimed again, then the server goes away.
        setProduction(QStringLiteral("127.0.0.1"));
        // The freed client slot is given again.
        QVERIFY2(server.waitFor(QStringLiteral("got 1 pingrequest"), server.mark()),
            qPrintable(server.dump()));
        server.command(QStringLiteral("send 1 MASTERstudio-c"));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->prodMasterId(), qint16(0), kWaitMs);
        server.kill();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->prodMasterId(), qint16(-1), kWaitMs);
        QVERIFY(storedAudioBack());
        QVERIFY(audioEntry()->isEnabled());
    }

    // Production off: the link connects nowhere and every message is ignored.
    void emptyUrlNeverPingsAndIgnoresEverything()
    {
        setProduction(QString());
        Node server(nodeArguments(QStringLiteral("ServeR")));
        QVERIFY(server.waitFor(QStringLiteral("serving 1984")));
        // A client started after it does reach the server: the instance would have by now.
        Node other(nodeArguments(QStringLiteral("127.0.0.1")));
        QVERIFY(server.waitFor(QStringLiteral("got 1 pingrequest")));
        QTest::qWait(1500);
        QCOMPARE(server.got().size(), 1);
        m_window->messageProductionPipe("MASTERstudio-d", 2);
        QCOMPARE(m_window->prodMasterId(), qint16(-1));
        QCOMPARE(m_window->audioDialog()->currentChoice().input.name.contains("MIX"), false);
    }

    // The server listens on the configured address only and lets in the configured producers.
    void listenAddressAndAdmittedProducers()
    {
        setProduction(QStringLiteral("ServeR"), QStringLiteral("127.0.0.2"));
        QVERIFY(serving());
        {
            Node wrongAddress(nodeArguments(QStringLiteral("127.0.0.1")));
            auto p = producer(1, QStringLiteral("127.0.0.2"));
            QVERIFY(p->waitFor(QStringLiteral("id 1")));
            QTest::qWait(1500);
            QVERIFY(wrongAddress.waitForPrefix(QStringLiteral("id "), 0, 0).isEmpty());
        }

        setProduction(QStringLiteral("ServeR"), QString(), QStringLiteral("127.0.0.9, 10.1.1.1"));
        QVERIFY(serving());
        {
            Node refused(nodeArguments(QStringLiteral("127.0.0.1")));
            QTest::qWait(1500);
            QVERIFY(refused.waitForPrefix(QStringLiteral("id "), 0, 0).isEmpty());
            refused.command(QStringLiteral("send 0 MASTERstudio-e"));
            QTest::qWait(300);
            QCOMPARE(m_window->prodMasterId(), qint16(-1));
        }

        setProduction(QStringLiteral("ServeR"), QString(), QStringLiteral("127.0.0.9 127.0.0.1"));
        QVERIFY(serving());
        {
            auto p = producer(1);
            p->command(QStringLiteral("send 0 MASTERstudio-e"));
            QVERIFY(p->waitFor(QStringLiteral("got 0 syncsetADD") + ndiName(kName)
                + QStringLiteral("ORDER%1").arg(remote->busId())));
            QCOMPARE(m_window->prodMasterId(), qint16(1));
            // A change of whom the server lets in makes a new link: producer mode ends.
            setProduction(QStringLiteral("ServeR"));
            QCOMPARE(m_window->prodMasterId(), qint16(-1));
            QVERIFY(storedAudioBack());
            QVERIFY(serving());
        }

        // Settings that name no address keep the link from serving at all.
        setProduction(QStringLiteral("ServeR"), QStringLiteral("not-an-address"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->productionLink()->isServing(), kWaitMs);
        setProduction(QStringLiteral("ServeR"), QString(), QStringLiteral("nobody"));
        QTest::qWait(300);
        QVERIFY(!m_window->productionLink()->isServing());
        setProduction(QStringLiteral("ServeR"));
        QVERIFY(serving());
    }

    // Closing the window in producer mode: the producer hears the instance leave.
    void acceptedCloseTellsTheProducer()
    {
        auto p = producer(1);
        p->command(QStringLiteral("send 0 MASTERstudio-g"));
        QVERIFY(p->waitFor(QStringLiteral("got 0 syncsetADD") + ndiName(kName)
            + QStringLiteral("ORDER%1").arg(remote->busId())));
        QVERIFY(m_window->close());
        QVERIFY2(
            p->waitFor(QStringLiteral("got 0 syncsetSUB") + ndiName(kName)), qPrintable(p->dump()));
    }

private:
    QString publishedName() const
    {
        auto *ndi = dynamic_cast<NdiAudioBackend *>(ctl()->ndiBackend());
        return ndi ? QString::fromUtf8(ndi->base().senderName()) : QString();
    }
};

int main(int argc, char *argv[])
{
    return tk::test::runInFreshHome<TstProduction>(argc, argv);
}
#include "tst_production.moc"
