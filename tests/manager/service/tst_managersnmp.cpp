// The manager's SNMP agent against Debian's net-snmp tools on the loopback interface: snmpget,
// snmpset and snmpwalk ask, snmptrapd receives the status traps; a fake instance on the manager
// bus receives the commands a Set gives.
#include <QCoreApplication>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

#include "app/main/link/remoteparameterframe.h"
#include "foundation/bus/multicastsocketserver.h"
#include "manager/service/manager.h"
#include "manager/service/snmp.h"
#include "tests/manager/service/managertestfixture.h"
#include "tests/manager/service/snmppeers.h"
#include "tests/support/testsupport.h"

namespace {

using tk::test::freeUdpPort;
using tk::test::TrapReceiver;

// Upper limit in milliseconds for a tool run and for a wait on the bus. qWaitFor returns as soon
// as its condition holds, so a generous limit costs time only when something fails.
constexpr int kWaitMs = 15000;

// Runs a net-snmp tool while the event loop keeps serving the agent.
tk::test::ProgramRun runTool(
    const QString &program, const QStringList &arguments, const QString &home)
{
    return tk::test::runSnmpTool(program, arguments, home, 1, kWaitMs);
}

// net-snmp's line for a number binding: "<oid> = <value>", with a type label for known types.
bool number(const QByteArray &line, const char *oid, const QByteArray &value)
{
    // Accepts both ".1.3.6.1.4.1.32473.32.0.2 = INTEGER: 5" and the same line without the label.
    // The oid is escaped because its dots would otherwise match any character; value goes in as a
    // pattern, so callers pass plain digits. The anchors stop 5 from matching 50.
    return QRegularExpression(
        QStringLiteral("^%1 = (\\w+: )?%2$")
            .arg(QRegularExpression::escape(QLatin1String(oid)), QString::fromLatin1(value)))
        .match(QString::fromUtf8(line))
        .hasMatch();
}

} // namespace

// Object ids used here end in the instance number and the object number: in
// 1.3.6.1.4.1.32473.32.0.5 the 0 is the instance and the 5 its name. init fills the records of two
// instances directly, with no instance program running. A test then calls listen() if it needs the
// agent to answer, runs a tool against agent(), and checks the tool's output, the manager's state
// or what arrives on the bus.
class TstManagerSnmp : public QObject
{
    Q_OBJECT

private:
    tk::test::ManagerUnderTest m_manager;
    uint m_served = 0; // instance 0, with an Ember+ port
    uint m_hidden = 0; // instance 1, without
    quint16 m_port = 0;
    const QHostAddress m_loopback { QHostAddress::LocalHost };

    // Valid only after listen() has succeeded, since m_port is 0 until then.
    QString agent() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // Starts the agent on a free loopback port (again on a port taken meanwhile).
    bool listen()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            // freeUdpPort only reports a port, so another process can take it before the agent
            // binds it; hence the ten attempts. Port 0 first ends whatever an earlier attempt
            // left. Without a port or trap host there is no agent object, so snmp is checked
            // before its socket.
            const quint16 port = freeUdpPort(m_loopback);
            m_manager->snmpSetListenPort(0);
            m_manager->snmpSetListenPort(port);
            if (m_manager->snmp && m_manager->snmp->listenSocket) {
                m_port = port;
                return true;
            }
        }
        return false;
    }

    // The value net-snmp prints for one object, "" when it printed none.
    QByteArray valueOf(const tk::test::ProgramRun &run)
    {
        // Looks at the first line only. The cut is made at the first " = ", so a value containing
        // the same characters stays whole: ".1.3.6.1.4.1.32473.32.0.6 = INTEGER: 1" gives
        // "INTEGER: 1".
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        const int at = lines.value(0).indexOf(" = ");
        return at < 0 ? QByteArray() : lines.value(0).mid(at + 3);
    }

private slots:
    void init()
    {
        QVERIFY(m_manager.start(tk::test::ManagerUnderTest::KeepWatchdog
            | tk::test::ManagerUnderTest::ListenOnLoopback));
        // The order matters: the first instance added gets number 0 and the second number 1, and
        // the object ids in the tests are built on that.
        m_served = m_manager.addInstance(QStringLiteral("served"), 9000);
        m_hidden = m_manager.addInstance(QStringLiteral("hidden"), 0);
        TK_Instance *served = m_manager->instance(m_served);
        setText(served->name, "Studio A");
        setText(served->lastConnectedTo, "sip:desk@studio.example");
        served->status = 5;
        // Read over SNMP as one decimal number: 3 * 65536 + 80 = 196688.
        served->jitterWord = 0x00030050;
        served->recordWord213 = 1;
        TK_Instance *hidden = m_manager->instance(m_hidden);
        setText(hidden->name, "Studio B");
        hidden->status = 3;
        // No agent exists yet. The manager has to keep the communities and give them to the agent
        // that listen() starts later.
        m_manager->snmpSetCommunities("public", "studio-write");
    }

    void cleanup() { m_manager.stop(); }

    void snmpgetReadsTheAgentsObjects_data()
    {
        QTest::addColumn<QString>("oid");
        QTest::addColumn<QString>("expected"); // a regular expression over net-snmp's value text
        QTest::newRow("sysDescr") << "1.3.6.1.2.1.1.1.0"
                                  << "^STRING: \"TESK Studio Manager on .+\"$";
        // The host name is escaped because it may contain dots, which would match any character in
        // the pattern.
        QTest::newRow("sysName") << "1.3.6.1.2.1.1.5.0"
                                 << QStringLiteral("^STRING: \"%1\"$")
                                        .arg(QRegularExpression::escape(
                                            QSysInfo::machineHostName()));
        QTest::newRow("status of 0") << "1.3.6.1.4.1.32473.32.0.2"
                                     << "^(\\w+: )?5$";
        QTest::newRow("jitter of 0") << "1.3.6.1.4.1.32473.32.0.4"
                                     << "^(\\w+: )?196688$";
        QTest::newRow("last connected to of 0") << "1.3.6.1.4.1.32473.32.0.3"
                                                << "^STRING: \"sip:desk@studio.example\"$";
        QTest::newRow("name of 0") << "1.3.6.1.4.1.32473.32.0.5"
                                   << "^STRING: \"Studio A\"$";
        // The same object asked for with a trailing .0, as for a scalar: it gives the same value,
        // and the reply names the id as it was asked.
        QTest::newRow("name of 0 with .0") << "1.3.6.1.4.1.32473.32.0.5.0"
                                           << "^STRING: \"Studio A\"$";
        // Instance 1 has no Ember+ port: it is not served, its values are empty.
        QTest::newRow("name of 1") << "1.3.6.1.4.1.32473.32.1.5"
                                   << "^NULL$";
        // init stored 3 in this record, so the 0 shows that the real status is withheld.
        QTest::newRow("status of 1") << "1.3.6.1.4.1.32473.32.1.2"
                                     << "^(\\w+: )?0$";
        // An instance number that does not exist is answered like one that is not served, with an
        // empty value and not with an error.
        QTest::newRow("no instance 7") << "1.3.6.1.4.1.32473.32.7.5"
                                       << "^NULL$";
    }
    void snmpgetReadsTheAgentsObjects()
    {
        QFETCH(QString, oid);
        QFETCH(QString, expected);
        TK_REQUIRE_PROGRAM(snmpget, "snmpget", "snmp");
        QVERIFY(listen());
        const auto run
            = runTool(snmpget, { "-v1", "-c", "public", agent(), oid }, m_manager.folder());
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        // The tool prints the id with a leading dot. That dot and the space after the id make up
        // the two extra characters; the space also stops .0.5 from passing for .0.5.0.
        QCOMPARE(run.out.trimmed().split('\n').value(0).left(oid.size() + 2),
            QByteArray("." + oid.toLatin1() + " "));
        const QByteArray value = valueOf(run);
        QVERIFY2(QRegularExpression(expected).match(QString::fromUtf8(value)).hasMatch(),
            value.constData());
    }

    void snmpgetWithAnotherCommunityGetsNoAnswer()
    {
        TK_REQUIRE_PROGRAM(snmpget, "snmpget", "snmp");
        QVERIFY(listen());
        // The agent stays silent instead of sending an error, so the tool ends with its own
        // timeout message.
        const auto run = runTool(
            snmpget, { "-v1", "-c", "private", agent(), "1.3.6.1.2.1.1.1.0" }, m_manager.folder());
        QVERIFY(run.finished);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains("Timeout"), run.err.constData());
    }

    void unknownObjectIsNoSuchNameInBothVersions()
    {
        TK_REQUIRE_PROGRAM(snmpget, "snmpget", "snmp");
        QVERIFY(listen());
        // A version 1 reply has a single error status and an index for the whole request, so one
        // unknown object turns the reply into an error, and the tool names the object at fault.
        const auto v1 = runTool(snmpget,
            { "-v1", "-c", "public", agent(), "1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.4.0" },
            m_manager.folder());
        QVERIFY(v1.finished);
        QVERIFY2(v1.err.contains("noSuchName") && v1.err.contains(".1.3.6.1.2.1.1.4.0"),
            v1.err.constData());
        // Version 2c is answered in 2c: the known object with its value, the other as an exception.
        const auto v2 = runTool(snmpget,
            { "-v2c", "-c", "public", agent(), "1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.4.0" },
            m_manager.folder());
        QVERIFY2(v2.finished && v2.exitCode == 0, v2.err.constData());
        QVERIFY2(v2.out.contains(".1.3.6.1.2.1.1.1.0 = STRING: \"TESK Studio Manager"),
            v2.out.constData());
        QVERIFY2(v2.out.contains(".1.3.6.1.2.1.1.4.0 = No Such Object"), v2.out.constData());
    }

    void snmpwalkTimesOutBecauseGetNextIsNotAnswered()
    {
        TK_REQUIRE_PROGRAM(snmpwalk, "snmpwalk", "snmp");
        QVERIFY(listen());
        // A walk asks for the successor of an id with GetNext, where snmpget asks for the id
        // itself. No binding may be printed before the timeout.
        const auto run = runTool(snmpwalk,
            { "-v1", "-c", "public", agent(), "1.3.6.1.4.1.32473.32" }, m_manager.folder());
        QVERIFY(run.finished);
        QVERIFY2(run.err.contains("Timeout"), run.err.constData());
        QVERIFY(!run.out.contains(" = "));
    }

    void snmpsetAcceptsAndDisconnectsTheInstance()
    {
        TK_REQUIRE_PROGRAM(snmpset, "snmpset", "snmp");
        QVERIFY(listen());
        // The manager's hub and a fake instance that joins it.
        const QString busName
            = QStringLiteral("tst-snmp-%1").arg(QCoreApplication::applicationPid());
        MultiCastSocketServer hub(nullptr, busName, MultiCastSocketServer::NoScrambling);
        // The hub must be hosting under id 1 before the member joins; MemberOnly keeps the second
        // socket from becoming a host itself. An id above 1 shows that it has joined.
        QVERIFY(QTest::qWaitFor([&] { return hub.isHosting() && hub.ownId() == 1; }, kWaitMs));
        MultiCastSocketServer fake(nullptr, busName,
            MultiCastSocketServer::MemberOnly | MultiCastSocketServer::NoScrambling);
        QVERIFY(QTest::qWaitFor([&] { return fake.ownId() > 1; }, kWaitMs));
        QList<RemoteParameterFrame> got;
        connect(&fake, &MultiCastSocketServer::dataFromServer, this,
            [&](const QByteArray &data, quint16) {
                // Data that does not decode as a parameter frame is not counted, so got.size() is
                // the number of commands received.
                if (const auto frame = RemoteParameterFrame::decode(data))
                    got.append(*frame);
            });
        // The manager gets a plain pointer to a local object; the last lines of the test take it
        // back before the hub goes out of scope.
        m_manager->bus = &hub;
        // Ties the fake's bus id to instance 0, so commands for that instance are sent to the
        // fake.
        m_manager->busClients.insert(fake.ownId(), m_served);

        // The arguments that stay the same, in the order snmpset wants them: agent, object id,
        // type. The value follows at the end of each call: 1 accepts, 0 disconnects.
        const QStringList oid { agent(), "1.3.6.1.4.1.32473.32.0.6", "i" };
        // The read community does not write.
        auto run = runTool(snmpset,
            QStringList { "-v1", "-c", "public" } + oid + QStringList { "1" }, m_manager.folder());
        QVERIFY(run.err.contains("Timeout"));
        run = runTool(snmpset,
            QStringList { "-v1", "-c", "studio-write" } + oid + QStringList { "1" },
            m_manager.folder());
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        QCOMPARE(valueOf(run), QByteArray("INTEGER: 1"));
        // The command travels over the bus separately from the SNMP reply, so it has to be waited
        // for. A count of exactly one also shows that the attempt with the read community sent
        // nothing.
        QVERIFY(QTest::qWaitFor([&] { return got.size() == 1; }, kWaitMs));
        QCOMPARE(got.at(0).id, quint32(RemoteParameterId::Accept));
        run = runTool(snmpset,
            QStringList { "-v1", "-c", "studio-write" } + oid + QStringList { "0" },
            m_manager.folder());
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        QVERIFY(QTest::qWaitFor([&] { return got.size() == 2; }, kWaitMs));
        QCOMPARE(got.at(1).id, quint32(RemoteParameterId::Disconnect));
        QCOMPARE(got.at(1).value, 0);

        // The status cannot be set; the instance without an Ember+ port is not commanded.
        QTest::ignoreMessage(QtWarningMsg, "0|unsupported snmp command nr 2");
        run = runTool(snmpset,
            { "-v1", "-c", "studio-write", agent(), "1.3.6.1.4.1.32473.32.0.2", "i", "1" },
            m_manager.folder());
        QVERIFY2(run.err.contains("noSuchName"), run.err.constData());
        run = runTool(snmpset,
            { "-v1", "-c", "studio-write", agent(), "1.3.6.1.4.1.32473.32.1.6", "i", "1" },
            m_manager.folder());
        QVERIFY2(run.err.contains("noSuchName"), run.err.constData());
        // The right object with the wrong type: a string is refused with badValue, although its
        // text is the same 1.
        run = runTool(snmpset,
            { "-v1", "-c", "studio-write", agent(), "1.3.6.1.4.1.32473.32.0.6", "s", "1" },
            m_manager.folder());
        QVERIFY2(run.err.contains("badValue"), run.err.constData());
        // The first command round trip proves the bus delivers; nothing more arrived meanwhile.
        m_manager->busClients.insert(fake.ownId(), m_served);
        run = runTool(snmpset,
            QStringList { "-v1", "-c", "studio-write" } + oid + QStringList { "1" },
            m_manager.folder());
        // Waits for three or more and then compares with exactly three: a command let through by
        // one of the refused Sets would show up as a wrong count instead of a timeout.
        QVERIFY(QTest::qWaitFor([&] { return got.size() >= 3; }, kWaitMs));
        QCOMPARE(got.size(), 3);
        m_manager->bus = nullptr;
        m_manager->busClients.clear();
    }

    void statusTrapsReachEveryTrapHost()
    {
        TK_REQUIRE_PROGRAM(snmptrapd, "snmptrapd", "snmptrapd");
        const QHostAddress second(QStringLiteral("127.0.0.2"));
        std::unique_ptr<TrapReceiver> first, other;
        quint16 port = 0;
        // The manager has one trap port for all its hosts, so both receivers need the same port
        // number on different loopback addresses. If either cannot start, the next round tries
        // another port. other is left set only when both are up, which is why checking it alone is
        // enough.
        for (int attempt = 0; attempt < 10 && !other; ++attempt) {
            port = freeUdpPort(m_loopback);
            first = std::make_unique<TrapReceiver>(snmptrapd, m_manager.folder(), m_loopback, port);
            if (!first->waitUntilUp())
                continue;
            other = std::make_unique<TrapReceiver>(snmptrapd, m_manager.folder(), second, port);
            if (!other->waitUntilUp())
                other.reset();
        }
        QVERIFY(other);
        // The first trap host is what creates the agent here; it starts with the standard trap
        // port 162, which the port found above then replaces.
        QVERIFY(!m_manager->snmp);
        m_manager->snmpSetHost(-1, QStringLiteral("127.0.0.1"));
        QCOMPARE(m_manager->snmpTrapPort(), 162u);
        m_manager->snmpSetHost(-1, QStringLiteral("127.0.0.2"));
        m_manager->snmpSetTrapPort(port);

        // Sent first on purpose: a trap let through for this instance would lie ahead of the two
        // expected ones and upset both the count and the enterprise id.
        m_manager->snmpSendTrap(m_hidden); // no Ember+ port: no trap
        m_manager->snmpSendTrap(m_served);
        // The second trap must show the record as it is when the trap is sent, so status and name
        // are changed between the two calls.
        m_manager->instance(m_served)->status = 7;
        setText(m_manager->instance(m_served)->name, "");
        m_manager->snmpSendTrap(m_served);
        for (TrapReceiver *receiver : { first.get(), other.get() }) {
            QVERIFY2(receiver->waitForTraps(2), receiver->output().constData());
            const QList<QByteArray> traps = receiver->traps();
            QCOMPARE(traps.size(), 2);
            for (int i = 0; i < 2; ++i) {
                // The receiver's output has five fields separated by bars: the enterprise id,
                // ending in the instance number, then the generic and the specific trap number, a
                // field not checked here, and the bindings separated by "~".
                const QList<QByteArray> f = traps.at(i).split('|');
                QCOMPARE(f.size(), 5);
                QCOMPARE(f.at(0), QByteArray(".1.3.6.1.4.1.32473.32.0"));
                // Generic trap 6 means enterpriseSpecific in SNMP version 1; the specific number
                // in the next field then says which trap it is.
                QCOMPARE(f.at(1), QByteArray("6"));
                QVERIFY2(f.at(2) == "1" || f.at(2) == ".1", f.at(2).constData());
                const QList<QByteArray> bindings = f.at(4).split('~');
                // Objects 2, 3, 4, 5 and 7. Object 6 is the one a Set uses to give commands and is
                // not part of the trap.
                QCOMPARE(bindings.size(), 5);
                const QByteArray status = i == 0 ? "5" : "7";
                QVERIFY2(number(bindings.at(0), ".1.3.6.1.4.1.32473.32.0.2", status),
                    bindings.at(0).constData());
                QCOMPARE(bindings.at(1),
                    QByteArray(".1.3.6.1.4.1.32473.32.0.3 = STRING: \"sip:desk@studio.example\""));
                QVERIFY2(number(bindings.at(2), ".1.3.6.1.4.1.32473.32.0.4", "196688"),
                    bindings.at(2).constData());
                QCOMPARE(bindings.at(3),
                    i == 0 ? QByteArray(".1.3.6.1.4.1.32473.32.0.5 = STRING: \"Studio A\"")
                           : QByteArray(".1.3.6.1.4.1.32473.32.0.5 = NULL"));
                QVERIFY2(number(bindings.at(4), ".1.3.6.1.4.1.32473.32.0.7", "1"),
                    bindings.at(4).constData());
            }
        }

        // Removing the last host switches traps off and, with nothing to listen on, ends the agent.
        m_manager->snmpRemoveHost(0);
        QCOMPARE(m_manager->snmpTrapPort(), quint32(port));
        // Index 0 again: with the first host gone, the second has moved up. The trap port stayed
        // as set while one host was left and reads 0 once the agent has ended.
        m_manager->snmpRemoveHost(0);
        QVERIFY(!m_manager->snmp);
        QCOMPARE(m_manager->snmpTrapPort(), 0u);
    }

    void removingTheLastHostKeepsAListeningAgent()
    {
        QVERIFY(listen());
        // Here the agent has two reasons to exist, the listen port and a trap host. Losing the
        // host must take away only the traps.
        m_manager->snmpSetHost(-1, QStringLiteral("127.0.0.1"));
        m_manager->snmpRemoveHost(0);
        QVERIFY(m_manager->snmp);
        QCOMPARE(m_manager->snmpTrapPort(), 0u);
        QCOMPARE(m_manager->snmpListenPort(), uint(m_port));
    }

    void listenPortIsNotSharedAndFollowsTheInterface()
    {
        QVERIFY(listen());
        QCOMPARE(m_manager->snmp->listenSocket->localAddress(), m_loopback);
        // Another interface chosen: the agent listens there instead.
        m_manager->listenAddress = QHostAddress(QStringLiteral("127.0.0.2"));
        m_manager->instancesReInitNetwork();
        QVERIFY(m_manager->snmp->listenSocket);
        QCOMPARE(m_manager->snmp->listenSocket->localAddress(),
            QHostAddress(QStringLiteral("127.0.0.2")));
        m_manager->listenAddress = m_loopback;
        m_manager->instancesReInitNetwork();
        QCOMPARE(m_manager->snmp->listenSocket->localAddress(), m_loopback);
        QUdpSocket intruder;
        // Two UDP sockets can share a port only if both allow it. The intruder does, so its
        // failure shows that the agent's socket does not, and also that the agent kept its port
        // number through both moves.
        QVERIFY(!intruder.bind(
            m_loopback, m_port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    }

    void communitiesAreConfigurationKeys()
    {
        m_manager->path_to_tkma(m_manager.folder());
        QVERIFY(listen());
        m_manager->snmpSetCommunities("studio-read", "studio-write");
        // Written while the agent is listening, so the file holds the receive port as well;
        // reading it back later starts the agent again.
        m_manager->settingsWriteTKMA();
        const QString file = m_manager->tkmaFileName();
        {
            QSettings raw(file, QSettings::IniFormat);
            QCOMPARE(raw.value("SNMP/Community").toString(), QStringLiteral("studio-read"));
            QCOMPARE(raw.value("SNMP/WriteCommunity").toString(), QStringLiteral("studio-write"));
        }
        // Afterwards the agent has the default read community and no write community, so the
        // values compared at the end can come only from the file.
        m_manager->snmpSetCommunities("", "");
        QCOMPARE(m_manager->snmp->community, QByteArray("public"));
        QVERIFY(m_manager->snmp->writeCommunity.isEmpty());
        // No trap host is set, so this ends the agent. Reading the file has to build a new one and
        // give it the stored communities.
        m_manager->snmpSetListenPort(0);
        m_manager->settingsReadTKMA();
        QCOMPARE(m_manager->snmp->community, QByteArray("studio-read"));
        QCOMPARE(m_manager->snmp->writeCommunity, QByteArray("studio-write"));
    }
};

// The event loop of the QCoreApplication made here serves the agent and the bus while a test
// waits.
QTEST_GUILESS_MAIN(TstManagerSnmp)
#include "tst_managersnmp.moc"
