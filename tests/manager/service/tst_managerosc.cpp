// The manager's OSC bridge against Debian's liblo-tools on the loopback interface: oscdump as a
// target sees what the instances report, oscsend commands reach the instances (fake members of
// the manager bus) as parameter frames; the address table copied from the Ember+ tree.
#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QSettings>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

#include "app/main/link/instancestatusrecord.h"
#include "app/main/link/remoteparameterframe.h"
#include "foundation/bus/multicastsocketserver.h"
#include "manager/service/manager.h"
#include "manager/service/osc.h"
#include "tests/manager/service/managertestfixture.h"
#include "tests/manager/service/oscpeers.h"
#include "tests/support/testsupport.h"

namespace {

namespace F = StatusRecordField;
using P = RemoteParameterId;
using tk::test::freeUdpPort;
using tk::test::OscDump;

constexpr int kWaitMs = 15000;

struct Address
{
    const char *path;
    quint32 id;
    char tag;
    bool writable;
};

// Every element of the Ember+ tree by its OSC address below "/tk/<n>/".
const Address kAddresses[] = {
    { "identity/product", 0x0, 's', false },
    { "identity/company", 0x100, 's', false },
    { "identity/serial", 0x200, 's', false },
    { "identity/version", 0x300, 's', false },
    { "identity/features", 0x400, 's', false },
    { "identity/name", 0x500, 's', true },
    { "identity/group", 0x600, 'i', true },
    { "Commands/Disconnect", 0x10000, 'N', true },
    { "Commands/Accept", 0x10100, 'N', true },
    { "Commands/Connect", 0x10200, 's', true },
    { "Commands/Register", 0x10300, 'N', true },
    { "Commands/WarningAcknowledge", 0x10400, 'i', true },
    { "Commands/Record", 0x10500, 'T', true },
    { "Commands/Play", 0x10600, 'T', true },
    { "Commands/Restart", 0x10700, 'N', true },
    { "Commands/TextMessageSend", 0x10800, 's', true },
    { "Commands/TextMessageReceiveAcknowledge", 0x10900, 'i', true },
    { "ConnectionInfo/Status", 0x20000, 'i', false },
    { "ConnectionInfo/Destination", 0x20100, 's', false },
    { "ConnectionInfo/Incomingformat", 0x20200, 's', false },
    { "ConnectionInfo/Outgoingformat", 0x20300, 's', false },
    { "ConnectionInfo/Station", 0x20400, 's', true },
    { "ConnectionInfo/Jitterbuffer", 0x20500, 'i', true },
    { "ConnectionInfo/Dynamicjitterbuffer", 0x20600, 'i', true },
    { "ConnectionInfo/Livejitterbuffer", 0x20700, 'i', false },
    { "ConnectionInfo/LiveVuvalues", 0x20800, 'b', false },
    { "ConnectionInfo/WarningMessage", 0x20900, 's', false },
    { "ConnectionInfo/ConnectionTime", 0x20a00, 's', false },
    { "ConnectionInfo/Droppedpackets", 0x20b00, 'i', false },
    { "ConnectionInfo/Sequenceerrors", 0x20c00, 'i', false },
    { "ConnectionInfo/Bufferunderrun", 0x20d00, 'i', false },
    { "ConnectionInfo/Bufferstatus", 0x20e00, 'i', false },
    { "ConnectionInfo/PeakjitterIN", 0x20f00, 'i', false },
    { "ConnectionInfo/PeakjitterOUT", 0x21000, 'i', false },
    { "ConnectionInfo/MicVu", 0x21100, 'b', false },
    { "ConnectionInfo/NetVu", 0x21200, 'b', false },
    { "ConnectionInfo/QualityIN", 0x21300, 'i', false },
    { "ConnectionInfo/TextMessageReceived", 0x21400, 's', false },
    { "SIPandSTUNInfo/SIPStatus", 0x30000, 'i', false },
    { "SIPandSTUNInfo/SIPURI", 0x30100, 's', false },
    { "SIPandSTUNInfo/SIPResponse", 0x30200, 's', false },
    { "SIPandSTUNInfo/ExternalIP", 0x30300, 's', false },
    { "AudioIO/Input", 0x40000, 's', false },
    { "AudioIO/Output", 0x40100, 's', false },
    { "AudioIO/Driver", 0x40200, 's', false },
    { "AudioIO/InputLevel", 0x40300, 'i', true },
    { "AudioIO/OutputLevel", 0x40400, 'i', true },
    { "Recording/State", 0x50000, 'i', false },
    { "Recording/Filename", 0x50100, 's', false },
    { "Recording/Time", 0x50200, 's', false },
    { "Play/PlayState", 0x60000, 'i', false },
    { "Play/PlayedFile", 0x60100, 's', false },
    { "Play/PlayTime", 0x60200, 's', false },
    { "Remote/ZUNO-DXrouting", 0x70000, 'i', true },
    { "Remote/Stationrouting", 0x70100, 's', false },
};

// What the bridge logged, captured instead of printed.
QStringList g_log;
QtMessageHandler g_previous = nullptr;
void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("OSC")) || text.contains(QLatin1String("osc")))
        g_log.append(QLatin1String(type == QtWarningMsg ? "W " : "I ") + text);
    else if (g_previous)
        g_previous(type, context, text);
}

} // namespace

class TstManagerOsc : public QObject
{
    Q_OBJECT

private:
    tk::test::ManagerUnderTest m_manager;
    uint m_first = 0; // instance 0
    uint m_second = 0; // instance 1
    const QHostAddress m_loopback { QHostAddress::LocalHost };

    // The bridge receiving on a free loopback port (another one when the port was taken).
    quint16 receive()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const quint16 port = freeUdpPort(m_loopback);
            m_manager->oscSetInPort(port);
            if (m_manager->osc->inSocket)
                return port;
        }
        return 0;
    }

    // A record as the instance sends it, with a station, meters and counters.
    static InstanceStatusRecord record(const QByteArray &station)
    {
        InstanceStatusRecord r;
        r.writeConstants(6, 4, 1);
        r.setNumber(F::signal, 1);
        r.setText(F::instanceName, QByteArrayLiteral("Studio A"));
        r.setText(F::stationName, station);
        r.setNumber(F::liveVu0, 0x04030201);
        r.setNumber(F::liveVu1, 0x08070605);
        r.setRawBytes(F::micVu, QByteArray("\x02\x3c\x3b\0\0\0\0\0\x50\0\0\0", 12));
        r.setNumber(F::peakJitterIn, 42);
        r.setNumber(F::routingState, 1);
        return r;
    }

private slots:
    void init()
    {
        QVERIFY(m_manager.start(tk::test::ManagerUnderTest::EmberOnLoopback
            | tk::test::ManagerUnderTest::ListenOnLoopback));
        m_first = m_manager.addInstance(QStringLiteral("first"), tk::test::freeTcpPort());
        m_second = m_manager.addInstance(QStringLiteral("second"), tk::test::freeTcpPort());
        g_log.clear();
    }

    void cleanup()
    {
        if (g_previous) {
            qInstallMessageHandler(g_previous);
            g_previous = nullptr;
        }
        m_manager.stop();
    }

    void addressTableIsTheEmberTree()
    {
        m_manager->oscSetHost(-1, QStringLiteral("127.0.0.1"), 9);
        const OSC *osc = m_manager->osc;
        QVERIFY(osc);
        QCOMPARE(osc->params.size(), qsizetype(std::size(kAddresses)));
        QCOMPARE(osc->paramIds.size(), qsizetype(std::size(kAddresses)));
        for (const Address &a : kAddresses) {
            const QString path = QString::fromLatin1(a.path);
            QVERIFY2(osc->paramIds.contains(path), a.path);
            QCOMPARE(osc->paramIds.value(path), a.id);
            const OSC::__PARAM p = osc->params.value(a.id);
            QCOMPARE(p.path, path);
            QCOMPARE(p.type, a.tag);
            QCOMPARE(p.writable, a.writable);
            QCOMPARE(p.kind, path.startsWith(QLatin1String("Commands/")) ? 'C' : 'P');
        }
    }

    void tableWaitsForTheFirstInstance()
    {
        // A configuration that sets OSC before it names any instance.
        m_manager->instanceRemoveAll();
        m_manager->oscSetHost(-1, QStringLiteral("127.0.0.1"), 9);
        QVERIFY(m_manager->osc->params.isEmpty());
        m_manager.addInstance(QStringLiteral("late"), tk::test::freeTcpPort());
        QCOMPARE(m_manager->osc->params.size(), qsizetype(std::size(kAddresses)));
    }

    void oscdumpSeesWhatTheInstancesReport()
    {
        TK_REQUIRE_PROGRAM(oscdump, "oscdump", "liblo-tools");
        OscDump dump(oscdump);
        QVERIFY2(dump.isUp(), dump.output().constData());
        m_manager->oscSetHost(-1, QStringLiteral("127.0.0.1"), dump.port());
        const InstanceStatusRecord r = record("Studio A");
        QVERIFY(m_manager->instanceDataReceive(m_first, r.bytes().constData(), r.size()));
        QVERIFY2(
            dump.waitFor("/tk/0/ConnectionInfo/Station s \"Studio A\""), dump.output().constData());
        QVERIFY(dump.sync());
        const QList<QByteArray> seen = dump.messages();
        QVERIFY(seen.contains("/tk/0/identity/name s \"Studio A\""));
        QVERIFY(seen.contains(
            "/tk/0/ConnectionInfo/LiveVuvalues b [8b 0x1 0x2 0x3 0x4 0x5 0x6 0x7 0x8]"));
        QVERIFY(
            seen.contains("/tk/0/ConnectionInfo/MicVu b [9b 0x2 0x3c 0x3b 00 00 00 00 00 0x50]"));
        QVERIFY(seen.contains("/tk/0/ConnectionInfo/PeakjitterIN i 42"));
        QVERIFY(seen.contains("/tk/0/Remote/ZUNO-DXrouting i 1"));
        QVERIFY(seen.contains("/tk/0/ConnectionInfo/Status i 5"));
        for (const QByteArray &line : seen) {
            QVERIFY2(!line.contains("/Commands/"), line.constData());
            QVERIFY2(!line.startsWith("/tk/1/"), line.constData());
        }
        // The second instance is numbered 1; only what changed is sent again.
        const InstanceStatusRecord other = record("Studio B");
        QVERIFY(m_manager->instanceDataReceive(m_second, other.bytes().constData(), other.size()));
        QVERIFY(dump.waitFor("/tk/1/ConnectionInfo/Station s \"Studio B\""));
        const InstanceStatusRecord same = record("Studio C");
        QVERIFY(m_manager->instanceDataReceive(m_first, same.bytes().constData(), same.size()));
        QVERIFY(dump.waitFor("/tk/0/ConnectionInfo/Station s \"Studio C\""));
        QVERIFY(dump.sync());
        QCOMPARE(dump.messages().count("/tk/0/identity/name s \"Studio A\""), 1);
    }

    void byteExactNameReachesOscdump()
    {
        TK_REQUIRE_PROGRAM(oscdump, "oscdump", "liblo-tools");
        OscDump dump(oscdump);
        QVERIFY2(dump.isUp(), dump.output().constData());
        // A second target beside oscdump sees the datagram itself.
        QUdpSocket raw;
        QVERIFY(raw.bind(m_loopback, 0));
        m_manager->oscSetHost(-1, QStringLiteral("localhost"), dump.port());
        m_manager->oscSetHost(-1, QStringLiteral("127.0.0.1"), raw.localPort());
        m_manager->osc->oscSendTo(3, int(P::Name), 0, "AB");
        QVERIFY(dump.waitFor("/tk/3/identity/name s \"AB\""));
        QVERIFY(QTest::qWaitFor([&] { return raw.hasPendingDatagrams(); }, kWaitMs));
        QCOMPARE(raw.receiveDatagram().data(), QByteArray("/tk/3/identity/name\0,s\0\0AB\0\0", 28));
    }

    void oscsendCommandsReachTheInstances()
    {
        TK_REQUIRE_PROGRAM(oscsend, "oscsend", "liblo-tools");
        const quint16 port = receive();
        QVERIFY(port);
        // The manager's hub and a fake member for each instance.
        const QString busName
            = QStringLiteral("tst-osc-%1").arg(QCoreApplication::applicationPid());
        MultiCastSocketServer hub(nullptr, busName, MultiCastSocketServer::NoScrambling);
        QVERIFY(QTest::qWaitFor([&] { return hub.isHosting() && hub.ownId() == 1; }, kWaitMs));
        MultiCastSocketServer first(nullptr, busName,
            MultiCastSocketServer::MemberOnly | MultiCastSocketServer::NoScrambling);
        MultiCastSocketServer second(nullptr, busName,
            MultiCastSocketServer::MemberOnly | MultiCastSocketServer::NoScrambling);
        QVERIFY(QTest::qWaitFor([&] { return first.ownId() > 1 && second.ownId() > 1; }, kWaitMs));
        QList<RemoteParameterFrame> toFirst, toSecond;
        connect(&first, &MultiCastSocketServer::dataFromServer, this,
            [&](const QByteArray &data, quint16) {
                if (const auto frame = RemoteParameterFrame::decode(data))
                    toFirst.append(*frame);
            });
        connect(&second, &MultiCastSocketServer::dataFromServer, this,
            [&](const QByteArray &data, quint16) {
                if (const auto frame = RemoteParameterFrame::decode(data))
                    toSecond.append(*frame);
            });
        m_manager->bus = &hub;
        m_manager->busClients.insert(first.ownId(), m_first);
        m_manager->busClients.insert(second.ownId(), m_second);
        m_manager->instance(m_first)->busClient = first.ownId();
        m_manager->instance(m_second)->busClient = second.ownId();
        g_previous = qInstallMessageHandler(capture);

        const auto send
            = [&](const QStringList &message) { return tk::test::oscSend(oscsend, port, message); };
        QVERIFY(send({ "/tk/0/identity/group", "i", "5" }));
        QVERIFY(QTest::qWaitFor([&] { return toFirst.size() == 1; }, kWaitMs));
        QCOMPARE(toFirst.at(0).id, quint32(P::Group));
        QCOMPARE(toFirst.at(0).value, 5);
        QVERIFY(toFirst.at(0).data.isEmpty());
        // Every command is logged with its sender.
        QVERIFY2(
            QRegularExpression(
                QStringLiteral(
                    "^I 0\\|oscRecieveMessage /tk/0/identity/group 5 +from 127\\.0\\.0\\.1:\\d+$"))
                .match(g_log.value(0))
                .hasMatch(),
            qPrintable(g_log.join(QLatin1Char('\n'))));

        QVERIFY(send({ "/tk/*/identity/name", "s", "X" }));
        QVERIFY(
            QTest::qWaitFor([&] { return toFirst.size() == 2 && toSecond.size() == 1; }, kWaitMs));
        for (const RemoteParameterFrame &f : { toFirst.at(1), toSecond.at(0) }) {
            QCOMPARE(f.id, quint32(P::Name));
            QCOMPARE(f.data, QByteArray("X"));
        }

        QVERIFY(send({ "/tk/1/Commands/Record", "T" }));
        QVERIFY(send({ "/tk/1/Commands/Record", "F" }));
        QVERIFY(send({ "/tk/1/Commands/Disconnect" }));
        QVERIFY(QTest::qWaitFor([&] { return toSecond.size() == 4; }, kWaitMs));
        QCOMPARE(toSecond.at(1).id, quint32(P::Record));
        QCOMPARE(toSecond.at(1).value, 1);
        QCOMPARE(toSecond.at(2).id, quint32(P::Record));
        QCOMPARE(toSecond.at(2).value, 0);
        QCOMPARE(toSecond.at(3).id, quint32(P::Disconnect));
        QCOMPARE(toSecond.at(3).value, 0);

        // Refused or ignored: no frame; then a group change proves nothing else came first.
        g_log.clear();
        QVERIFY(send({ "/tk/0/ConnectionInfo/Status", "i", "1" }));
        QVERIFY(send({ "/TK/0/identity/name", "s", "Y" }));
        QVERIFY(send({ "/tk/abc/identity/name", "s", "Y" }));
        QVERIFY(send({ "/tk/7/identity/group", "i", "3" })); // no instance 7
        QVERIFY(send({ "/tk/0/identity/group", "i", "6" }));
        QVERIFY(QTest::qWaitFor([&] { return toFirst.size() == 3; }, kWaitMs));
        QCOMPARE(toFirst.at(2).id, quint32(P::Group));
        QCOMPARE(toFirst.at(2).value, 6);
        QCOMPARE(toSecond.size(), 4);
        QCOMPARE(g_log.size(), 4);
        QVERIFY2(g_log.at(0).startsWith(QLatin1String(
                     "W 0|Received OSC Data that is ReadOnly /tk/0/ConnectionInfo/Status from ")),
            qPrintable(g_log.at(0)));
        QVERIFY2(g_log.at(1).startsWith(QLatin1String(
                     "W Received OSC Data with unknown address /tk/abc/identity/name from ")),
            qPrintable(g_log.at(1)));
        QVERIFY2(g_log.at(2).startsWith(QLatin1String("I 7|oscRecieveMessage")),
            qPrintable(g_log.at(2)));
        QVERIFY2(g_log.at(3).startsWith(QLatin1String("I 0|oscRecieveMessage")),
            qPrintable(g_log.at(3)));

        m_manager->bus = nullptr;
        m_manager->busClients.clear();
    }

    void removingTheLastTargetKeepsReception()
    {
        TK_REQUIRE_PROGRAM(oscsend, "oscsend", "liblo-tools");
        const quint16 port = receive();
        QVERIFY(port);
        m_manager->oscSetHost(-1, QStringLiteral("127.0.0.1"), 9100);
        OSC *osc = m_manager->osc;
        m_manager->oscRemoveHost(0);
        QCOMPARE(m_manager->osc, osc);
        QVERIFY(osc->hostAddresses.isEmpty());
        QVERIFY(osc->hostsOk());
        QSignalSpy forwarded(osc, &OSC::oscSendToInstance);
        QVERIFY(tk::test::oscSend(oscsend, port, { "/tk/1/identity/group", "i", "4" }));
        QVERIFY(QTest::qWaitFor([&] { return forwarded.size() == 1; }, kWaitMs));
        QCOMPARE(forwarded.at(0).at(0).toInt(), 1);
        QCOMPARE(forwarded.at(0).at(2).toInt(), 4);

        // Written with its port, read back with it.
        m_manager->path_to_tkma(m_manager.folder());
        m_manager->settingsWriteTKMA();
        {
            QSettings raw(m_manager->tkmaFileName(), QSettings::IniFormat);
            QCOMPARE(raw.value("OSC/ReceivePort").toUInt(), uint(port));
            QVERIFY(!raw.contains("OSC/TargetIP"));
        }

        // Without a port, the last target's removal ends the bridge.
        m_manager->oscSetInPort(0);
        m_manager->oscSetHost(-1, QStringLiteral("127.0.0.1"), 9100);
        m_manager->oscSetHost(-1, QStringLiteral("127.0.0.2"), 9101);
        m_manager->oscRemoveHost(5);
        m_manager->oscRemoveHost(0);
        QCOMPARE(m_manager->osc, osc);
        QPointer<OSC> gone(osc);
        m_manager->oscRemoveHost(0);
        QVERIFY(!m_manager->osc);
        QVERIFY(QTest::qWaitFor([&] { return gone.isNull(); }, kWaitMs));
        m_manager->oscRemoveHost(0); // no bridge: nothing
        QVERIFY(!m_manager->osc);
    }

    void receptionFollowsTheChosenInterface()
    {
        QVERIFY(receive());
        QCOMPARE(m_manager->osc->inSocket->localAddress(), m_loopback);
        m_manager->listenAddress = QHostAddress(QStringLiteral("127.0.0.2"));
        m_manager->instancesReInitNetwork();
        QVERIFY(m_manager->osc->inSocket);
        QCOMPARE(
            m_manager->osc->inSocket->localAddress(), QHostAddress(QStringLiteral("127.0.0.2")));
        // "Default": every IPv4 address.
        m_manager->listenAddress = QHostAddress(QHostAddress::Any);
        m_manager->instancesReInitNetwork();
        QVERIFY(m_manager->osc->inSocket);
        QCOMPARE(m_manager->osc->inSocket->localAddress(), QHostAddress(QHostAddress::AnyIPv4));
    }

    void valuesForAllGoToEveryServedInstance()
    {
        m_manager->oscSetInPort(0);
        const uint third
            = m_manager.addInstance(QStringLiteral("third"), 0); // no Ember+ port: not served
        QList<uint> reached;
        // instanceDataSend clears the cached name of every instance it serves.
        for (const uint id : { m_first, m_second, third })
            setText(m_manager->instance(id)->name, "kept");
        emit m_manager->osc->oscSendToInstance(-1, int(P::Name), 0, "Z");
        for (const uint id : { m_first, m_second, third }) {
            if (slotText(m_manager->instance(id)->name) == QLatin1String(" "))
                reached.append(id);
        }
        QCOMPARE(reached, (QList<uint> { m_first, m_second }));
        setText(m_manager->instance(m_first)->name, "kept");
        setText(m_manager->instance(m_second)->name, "kept");
        emit m_manager->osc->oscSendToInstance(1, int(P::Name), 0, "Z");
        QCOMPARE(slotText(m_manager->instance(m_first)->name), QStringLiteral("kept"));
        QCOMPARE(slotText(m_manager->instance(m_second)->name), QStringLiteral(" "));
        emit m_manager->osc->oscSendToInstance(9, int(P::Name), 0, "Z"); // no such number
        QCOMPARE(slotText(m_manager->instance(m_first)->name), QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(TstManagerOsc)
#include "tst_managerosc.moc"
