// The manager's end of the manager link: the status record reader against the per-instance
// cache, the status line, commands towards an instance, adoption over the bus and the refusal
// to run twice.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest>

#include "app/main/link/instancepipecommand.h"
#include "app/main/link/remoteparameterframe.h"
#include "app/main/link/remoteparameterid.h"
#include "foundation/bus/multicastsocketserver.h"
#include "manager/service/emberserver.h"
#include "tests/manager/service/managertestfixture.h"

namespace F = StatusRecordField;
using P = RemoteParameterId;
using tk::test::statusRecord;

namespace {

// Arguments 1 to 3 of one recorded signal; argument 0 is dropped. Texts such as the incoming
// format travel in data, not in value.
struct Update
{
    int parameter;
    int value;
    QByteArray data;
};

// Keeps the order of emission. The signal must have at least four arguments, as emberUpdate has,
// because at(3) is read unchecked.
QList<Update> updates(const QSignalSpy &spy)
{
    QList<Update> list;
    for (const QList<QVariant> &args : spy)
        list.append({ args.at(1).toInt(), args.at(2).toInt(), args.at(3).toByteArray() });
    return list;
}

// Order and duplicates are kept, so comparing the result with a list proves which parameters went
// out, in which sequence, and that none went out twice or in addition.
QList<int> parameters(const QSignalSpy &spy)
{
    QList<int> ids;
    for (const Update &u : updates(spy))
        ids.append(u.parameter);
    return ids;
}

} // namespace

// Hands crafted status records to a manager and looks at three results: the values cached in the
// instance's row, the signals sent on, and the five columns of the status line. init() gives each
// test and each data row a newly started manager with one row, so the cache starts at its "nothing
// received yet" values, such as -4, -1 or -200. Most tests call the reader directly through
// receive(); the last two go over a real bus and therefore poll.
class TstManagerLink : public QObject
{
    Q_OBJECT

private:
    tk::test::ManagerFixture m_fx;
    // Set by init() before each test; record(), receive() and line() all act on the row it names.
    uint m_id = 0;

    Manager &manager() { return *m_fx.manager; }
    // Looks the row up at each call, so no reference is kept while rows are added or removed. The
    // result is not checked: the row made by init() must still exist.
    TK_Instance &record() { return *manager().instance(m_id); }
    // The bytes are fetched within the call expression, so the pointer stays valid until the
    // reader returns.
    bool receive(const InstanceStatusRecord &r)
    {
        return manager().instanceDataReceive(m_id, r.bytes().constData(), r.size());
    }
    // Takes plain bytes so that a test can pass a record that was cut short or altered.
    bool receive(const QByteArray &bytes)
    {
        return manager().instanceDataReceive(m_id, bytes.constData(), int(bytes.size()));
    }
    // Renders the row with the code it holds at present, so it reflects the last accepted record.
    // The columns are setup path, name with port, Ember+ state, station, and status text.
    QStringList line() { return manager().StatusPrepMessage(record(), record().signalCode); }
    // Whether port 9000 is free depends on the machine, so the expected text follows the
    // provider's real state. "E+(0)" stands for a listening provider without consumers.
    QString emberColumn()
    {
        return record().ember->isListening() ? QStringLiteral("E+(0)")
                                             : QStringLiteral("Port Busy Error");
    }

private slots:
    // Qt Test calls this before every test function and every data row. The row gets port 9000,
    // and its last argument, 0, leaves out kGuarded. Records are fed in by hand, so no program has
    // to run behind it.
    void init()
    {
        m_fx.start();
        const QString setup = m_fx.path(QStringLiteral("Studio A.tkup"));
        m_id = manager().instanceUIUD(setup);
        manager().instanceCreate(m_id, QStringLiteral("/usr/bin/true"), setup, 9000, 0, 0);
    }
    // Qt Test calls this after a failed test as well, so the next init() does not meet a manager
    // that is still running.
    void cleanup() { m_fx.stop(); }

    // Codes -1 and -100 share status 1 and differ only in their text. A code without a mapping,
    // here 7, gives status 0 like "stopped", but with an empty text.
    void statusFromSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("call") << 3 << 3 << "Call in progress";
        QTest::newRow("stopped") << 2 << 0 << "Stopped...";
        QTest::newRow("stand by") << -1 << 1 << "Stand by";
        QTest::newRow("started") << -100 << 1 << "Started..";
        QTest::newRow("waiting") << 0 << 7 << "Waiting for connection";
        QTest::newRow("other") << 7 << 0 << "";
    }
    void statusFromSignal()
    {
        QFETCH(int, signal);
        QFETCH(int, status);
        QFETCH(QString, text);
        QSignalSpy ember(&manager(), &Manager::emberUpdate);
        QSignalSpy traps(&manager(), &Manager::statusTrap);
        record().status = -1; // differs from every mapped status
        InstanceStatusRecord r = statusRecord(signal);
        // The reader takes the port from the record into the row, so the record repeats the 9000
        // given at creation.
        r.setNumber(F::emberPort, 9000);
        QVERIFY(receive(r));
        QCOMPARE(record().status, status);
        QCOMPARE(record().signalCode, signal);
        QVERIFY(parameters(ember).contains(int(P::Status)));
        // One record gives one trap, however many parameters it changes.
        QCOMPARE(traps.count(), 1);
        const QStringList columns = line();
        QCOMPARE(columns.size(), 5);
        QCOMPARE(columns.at(4), text);
        // For code 2 the station column shows the setup path; for the other codes in the table it
        // shows the station text from the record.
        QCOMPARE(columns.at(3), signal == 2 ? record().setupPath : QStringLiteral("BBC"));
        QCOMPARE(columns.at(1), QStringLiteral("Studio A , port: 9000"));
        // The provider's state: its consumer count, or that it could not listen.
        QCOMPARE(columns.at(2), emberColumn());
    }

    void nothingNewKeepsTheStatus()
    {
        InstanceStatusRecord r = statusRecord(3);
        r.setNumber(F::emberPort, 9000);
        QVERIFY(receive(r));
        // Code -2 means nothing new: the row keeps signal 3 and status 3, while the other fields
        // of the same record are still read.
        r.setNumber(F::signal, -2);
        r.setText(F::lastConnectedTo, QByteArrayLiteral("sip:peer@example.org"));
        r.setNumber(F::groupTag, 4);
        QSignalSpy ember(&manager(), &Manager::emberUpdate);
        QVERIFY(receive(r));
        QCOMPARE(record().signalCode, 3);
        QCOMPARE(record().status, 3);
        QCOMPARE(slotText(record().lastConnectedTo), QStringLiteral("sip:peer@example.org"));
        // The spy was attached after the first record, so it holds the changes of the second
        // alone. The peer address is new as well and is cached, but only the group is forwarded.
        QCOMPARE(parameters(ember), QList<int>() << int(P::Group));
        // Asking for a line with -2 gives an empty list, so there is nothing to show for such a
        // record.
        QVERIFY(manager().StatusPrepMessage(record(), -2).isEmpty());
    }

    // Sizes are in bytes and the record is made of 4-byte words: 355 words are 1420 bytes and 356
    // are 1424. The SC figure is the 356th word, so cutting at 1420 drops just that entry from the
    // incoming text. The outgoing text has no SC at either size.
    void formatTexts_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("inCodec");
        QTest::addColumn<int>("outCodec");
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("no encoding")
            << 1564 << 22 << 33
            << QByteArray(R"("A":"Opus Audio","S":"48000","B":"128000","M":"S","SC":"3")")
            << QByteArray(R"("A":"No encoding","S":"0","B":"0","M":"M")");
        QTest::newRow("out of range")
            << 1564 << -1 << 40
            << QByteArray(R"("A":"Not framed","S":"48000","B":"128000","M":"S","SC":"3")")
            << QByteArray(R"("A":"Not framed","S":"0","B":"0","M":"M")");
        QTest::newRow("355 words: no SC")
            << 1420 << 22 << 22
            << QByteArray(R"("A":"Opus Audio","S":"48000","B":"128000","M":"S")")
            << QByteArray(R"("A":"Opus Audio","S":"44100","B":"64000","M":"M")");
        QTest::newRow("356 words: SC")
            << 1424 << 22 << 22
            << QByteArray(R"("A":"Opus Audio","S":"48000","B":"128000","M":"S","SC":"3")")
            << QByteArray(R"("A":"Opus Audio","S":"44100","B":"64000","M":"M")");
    }
    void formatTexts()
    {
        QFETCH(int, size);
        QFETCH(int, inCodec);
        QFETCH(int, outCodec);
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        InstanceStatusRecord r = statusRecord(1);
        r.setNumber(F::emberPort, 9000);
        r.setNumber(F::inCodec, inCodec);
        r.setNumber(F::inSampleRate, 48000);
        // The two directions use different units: incoming 128 is in kbit/s and becomes "128000",
        // while outgoing 64000 is already in bit/s and stays "64000". Two channels give "S" and
        // one gives "M".
        r.setNumber(F::inBitrateKbps, 128);
        r.setNumber(F::inChannels, 2);
        r.setNumber(F::outCodec, outCodec);
        r.setNumber(F::outSampleRate, 44100);
        r.setNumber(F::outBitrate, 64000);
        r.setNumber(F::outChannels, 1);
        r.setNumber(F::scFigure, 3);
        QSignalSpy ember(&manager(), &Manager::emberUpdate);
        QVERIFY(receive(r.bytes().left(size)));
        QCOMPARE(QByteArray(record().formatIn), in);
        QCOMPARE(QByteArray(record().formatOut), out);
        bool sentIn = false;
        // The first record forwards many parameters, so the format is searched for instead of
        // comparing the whole list.
        for (const Update &u : updates(ember))
            sentIn = sentIn || (u.parameter == int(P::IncomingFormat) && u.data == in);
        QVERIFY(sentIn);
        // The format text is the status text of code 1.
        QCOMPARE(line().at(4), QString::fromLatin1(in));
    }

    // A record may end after its base part of 1264 bytes. Every field set here differs from the
    // row's starting value, so a reader that went past the end of the short record would show up
    // as a changed value or a forwarded parameter.
    void baseRecordLeavesTheLaterFieldsAlone()
    {
        InstanceStatusRecord r = statusRecord(-1);
        r.setNumber(F::emberPort, 9000);
        r.setNumber(F::groupTag, 6);
        r.setNumber(F::routingState, 1);
        r.setNumber(F::playState, 1);
        r.setText(F::playFile, QByteArrayLiteral("jingle.wav"));
        r.setNumber(F::stationRoutingId, 0x41424344);
        r.setText(F::sipResponse, QByteArrayLiteral("486 Busy Here"));
        r.setNumber(F::inputLevelDb, -6);
        r.setNumber(F::headphoneLevelDb, -3);
        r.setNumber(F::qualityPercent, 99);
        r.setText(F::textMessage, QByteArrayLiteral("{\"t\":1}"));
        QSignalSpy ember(&manager(), &Manager::emberUpdate);
        QVERIFY(receive(r.bytes().left(1264)));
        // The group lies inside the base part and must arrive; the values below lie behind it and
        // must keep what they had before the record.
        QCOMPARE(record().group, 6);
        QCOMPARE(record().status, 1);
        QCOMPARE(record().remoteRouting, -1);
        QCOMPARE(record().playState, -1);
        QCOMPARE(slotText(record().playFile), QStringLiteral(" "));
        QCOMPARE(slotText(record().stationRouting), QStringLiteral(" "));
        QCOMPARE(record().inputGain, -200);
        QCOMPARE(record().headphoneLevel, -200);
        QCOMPARE(record().qualityIn, -1);
        QCOMPARE(slotText(record().sipResponse), QString());
        QCOMPARE(slotText(record().textMessage), QString());
        QVERIFY(!QByteArray(record().formatIn).contains("SC"));
        const QList<int> sent = parameters(ember);
        // The cache alone is not enough: a starting value sent on as if it had been received would
        // mislead the clients, so the forwarded ids are checked too.
        for (const P later :
            { P::Routing, P::PlayState, P::PlayedFile, P::StationRouting, P::SipResponse,
                P::InputLevel, P::OutputLevel, P::QualityIn, P::TextMessageReceived })
            QVERIFY2(!sent.contains(int(later)), qPrintable(QString::number(int(later), 16)));

        // The whole record reaches them all.
        QVERIFY(receive(r));
        QCOMPARE(record().remoteRouting, 1);
        QCOMPARE(record().playState, 1);
        // The id 0x41424344 lies in memory with its lowest byte first: 44 43 42 41, which reads as
        // "DCBA".
        QCOMPARE(QByteArray(record().stationRouting), QByteArray("DCBA"));
        QCOMPARE(record().inputGain, -6);
        QCOMPARE(record().qualityIn, 99);
        QCOMPARE(slotText(record().sipResponse), QStringLiteral("486 Busy Here"));
    }

    void refusedRecords()
    {
        const QByteArray good = statusRecord(-1).bytes();
        // One byte less than the shortest accepted length of 1264.
        QVERIFY(!receive(good.left(1263)));
        QByteArray low = good;
        low[0] = 6;
        QVERIFY(!receive(low));
        QByteArray negative = good;
        // As a signed char this byte is -121, as an unsigned one 135. It has to be refused either
        // way, even though 135 is larger than the refused 6.
        negative[0] = char(0x87);
        QVERIFY(!receive(negative));
        QVERIFY(!receive(QByteArray()));
        // The record is good here; it is the id that names no row.
        QVERIFY(!manager().instanceDataReceive(m_id + 1, good.constData(), int(good.size())));
        QCOMPARE(record().signalCode, -4); // untouched
        // The unaltered record still gets through, so the refusals above were due to the changes
        // and left the row usable.
        QVERIFY(receive(good));
    }

    void unchangedRecordForwardsNothing()
    {
        InstanceStatusRecord r = statusRecord(-1);
        r.setNumber(F::emberPort, 9000);
        QVERIFY(receive(r));
        QSignalSpy ember(&manager(), &Manager::emberUpdate);
        QVERIFY(receive(r));
        // Only differences from the cache are forwarded, so a record equal to the one before sends
        // nothing at all.
        QCOMPARE(ember.count(), 0);
        // A jitter change in the high half only still gives both halves.
        r.setUnsignedNumber(F::jitterBuffer, r.unsignedNumber(F::jitterBuffer) + 0x10000);
        // The field packs two 16-bit values. Adding 0x10000 raises the upper one by 1 and leaves
        // the lower one as it was, yet both ids are sent because the field is compared as a whole.
        QVERIFY(receive(r));
        QCOMPARE(
            parameters(ember), QList<int>() << int(P::JitterBuffer) << int(P::DynamicJitterBuffer));
        // A new Ember+ client gets everything with the next record.
        ember.clear();
        manager().clientAdded(m_id, QStringLiteral("Ember+ host: 127.0.0.1 port 1"));
        QVERIFY(receive(r));
        // A lower bound is enough to tell a full resend from a list of changes, and it does not
        // tie the test to the exact number of parameters.
        QVERIFY(ember.count() > 30);
    }

    void commandsInvalidateTheirCache()
    {
        InstanceStatusRecord r = statusRecord(-1);
        r.setNumber(F::emberPort, 9000);
        r.setNumber(F::inputLevelDb, -6);
        r.setNumber(F::headphoneLevelDb, -3);
        QVERIFY(receive(r));
        QSignalSpy ember(&manager(), &Manager::emberUpdate);
        // The value sent equals the cached one, and the next record is unchanged too. It is
        // forwarded all the same because the command drops the cached value, so clients get a
        // confirmation even when nothing changed.
        manager().instanceDataSend(m_id, int(P::InputLevel), -6, {});
        QVERIFY(receive(r));
        // An input level command drops the output level from the cache as well; the reverse does
        // not hold, as the next step shows.
        QCOMPARE(parameters(ember), QList<int>() << int(P::InputLevel) << int(P::OutputLevel));
        ember.clear();
        manager().instanceDataSend(m_id, int(P::OutputLevel), -3, {});
        QVERIFY(receive(r));
        QCOMPARE(parameters(ember), QList<int>() << int(P::OutputLevel));
        // A restart command is the manager's own: it marks the restart for the next tick.
        manager().instanceDataSend(m_id, int(P::Restart), 0, {});
        QCOMPARE(record().watchdogCount, 86400);
    }

    void filterHoldsBackEmberOnly()
    {
        manager().oscSetInPort(0); // creates the bridge
        // The filter has one list of ids and a switch for each outlet. With Ember+ on and OSC off,
        // MicVu has to vanish from the first and still reach the second.
        manager().filteredIds = { int(P::MicVu) };
        manager().applyToEmber = true;
        manager().applyToOsc = false;
        InstanceStatusRecord r = statusRecord(3);
        r.setNumber(F::emberPort, 9000);
        r.setRawBytes(F::micVu, QByteArray("\x02\x10\x20", 3));
        QSignalSpy ember(&manager(), &Manager::emberUpdate);
        QSignalSpy osc(&manager(), &Manager::oscUpdate);
        QSignalSpy traps(&manager(), &Manager::statusTrap);
        QVERIFY(receive(r));
        QVERIFY(!parameters(ember).contains(int(P::MicVu)));
        bool oscMic = false;
        for (const QList<QVariant> &args : osc)
            oscMic = oscMic || args.at(1).toInt() == int(P::MicVu);
        QVERIFY(oscMic);
        // The trap is not subject to the filter.
        QCOMPARE(traps.count(), 1);
    }

    void withoutPortNothingIsForwarded()
    {
        const QString setup = m_fx.path(QStringLiteral("quiet.tkup"));
        const uint id = manager().instanceUIUD(setup);
        manager().instanceCreate(id, QStringLiteral("/usr/bin/true"), setup, 0, 0, 0);
        // OSC is given a target on purpose: the zero below then comes from the missing Ember+ port
        // and not from a missing OSC bridge.
        manager().oscSetHost(0, QStringLiteral("127.0.0.1"), 9999);
        QSignalSpy ember(&manager(), &Manager::emberUpdate);
        QSignalSpy osc(&manager(), &Manager::oscUpdate);
        const InstanceStatusRecord r = statusRecord(3);
        QVERIFY(manager().instanceDataReceive(id, r.bytes().constData(), r.size()));
        QCOMPARE(ember.count() + osc.count(), 0);
        const QStringList columns = manager().StatusPrepMessage(
            *manager().instance(id), manager().instance(id)->signalCode);
        QCOMPARE(columns.at(2), QStringLiteral("no ember+"));
        // The name comes from the record, not from the file name quiet.tkup, and without a port
        // the ", port:" part is left out.
        QCOMPARE(columns.at(1), QStringLiteral("Studio A"));
        // With a port the OSC column follows.
        QCOMPARE(line().at(2), emberColumn() + QStringLiteral(", O(0)"));
    }

    // A member of the bus in this process, speaking as an instance.
    void adoptionAndCommandsOverTheBus()
    {
        MultiCastSocketServer member(nullptr, QStringLiteral("TKMANAGERQT"),
            MultiCastSocketServer::MemberOnly | MultiCastSocketServer::NoScrambling, m_fx.key);
        QList<QByteArray> got;
        connect(&member, &MultiCastSocketServer::dataFromServer, this,
            [&](const QByteArray &data, quint16) { got.append(data); });
        // The ping shows that the member is connected. Broadcasting before that could reach
        // nobody.
        QTRY_VERIFY_WITH_TIMEOUT(got.contains(QByteArray("pingrequest")), 10000);

        // An unknown setup file becomes an unguarded row.
        const QString setup = m_fx.path(QStringLiteral("on my own.tkup"));
        QSignalSpy lines(&manager(), &Manager::StatusUpdate);
        // Has to be set before the message is logged. It also works as a check, since Qt Test
        // fails the test if the announced message never comes.
        QTest::ignoreMessage(QtInfoMsg,
            QRegularExpression(QStringLiteral("^TK Manually started .*on my own\\.tkup")));
        member.broadcastData(instancePipeMessage(InstancePipeCommand::SyncSet, setup));
        // The manager's answer marks the end of the adoption, so the row can be looked up from
        // here on.
        QTRY_VERIFY_WITH_TIMEOUT(got.contains(QByteArray("TKMANAGER")), 10000);
        const uint id = manager().instanceUIUD(setup);
        TK_Instance *adopted = manager().instance(id);
        QVERIFY(adopted);
        QCOMPARE(adopted->flags, 0);
        QCOMPARE(adopted->inactivityTime, 0);
        QCOMPARE(adopted->busClient, member.ownId());
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().at(1).toString().split(QStringLiteral(":;")).at(1),
            QStringLiteral("start: on my own"));

        // "TKPATH" is taken when it is the program of the process that reports its pid.
        manager().exePath.clear();
        // The path is judged when the pid arrives. This process is not /bin/sh, so the pid is
        // taken and the path is dropped, both for the row and for the manager.
        member.sendDataTo(
            1, instancePipeMessage(InstancePipeCommand::Path, QStringLiteral("/bin/sh")));
        member.sendDataTo(manager().bus->ownId(),
            instancePipeMessage(
                InstancePipeCommand::Pid, QString::number(QCoreApplication::applicationPid())));
        QTRY_COMPARE_WITH_TIMEOUT(
            manager().instance(id)->pid, QCoreApplication::applicationPid(), 10000);
        QCOMPARE(manager().instance(id)->exePath, QString());
        QCOMPARE(manager().exePath, QString());
        const QString self = QCoreApplication::applicationFilePath();
        member.sendDataTo(
            manager().bus->ownId(), instancePipeMessage(InstancePipeCommand::Path, self));
        // The pid is sent again because its arrival triggers the comparison. This time the path is
        // the program of this very process and is accepted.
        member.sendDataTo(manager().bus->ownId(),
            instancePipeMessage(
                InstancePipeCommand::Pid, QString::number(QCoreApplication::applicationPid())));
        // Waits for the path and not for the pid, which has been equal since the first round and
        // would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(manager().instance(id)->exePath, self, 10000);
        QCOMPARE(manager().exePath, self);

        // Records are accepted from the adopted member; others are refused.
        InstanceStatusRecord r = statusRecord(-100);
        r.setNumber(F::emberPort, 9100);
        member.sendDataTo(manager().bus->ownId(), r.bytes());
        QTRY_COMPARE_WITH_TIMEOUT(manager().instance(id)->emberPort, 9100, 10000);
        // An accepted record sets the count to 0, which is how the manager knows that the instance
        // is alive.
        QCOMPARE(manager().instance(id)->watchdogCount, 0);

        // A command reaches the member as one parameter frame.
        got.clear();
        manager().instanceDataSend(id, int(P::Group), 5, {});
        QTRY_VERIFY_WITH_TIMEOUT(!got.isEmpty(), 10000);
        const auto frame = RemoteParameterFrame::decode(got.first());
        QVERIFY(frame);
        QCOMPARE(frame->id, quint32(P::Group));
        QCOMPARE(frame->value, 5);
        // The row still holds its starting value: a command does not change the cache, only a
        // record from the instance does.
        QCOMPARE(manager().instance(id)->group, -1);

        // Removing the row terminates the instance.
        got.clear();
        manager().instanceDelete(id, true);
        QTRY_VERIFY_WITH_TIMEOUT(got.contains(QByteArray("TKTERMINATE")), 10000);
    }

    void secondManagerStandsDown()
    {
        // The first manager must be hosting before the second one exists, or the second could
        // become the host itself.
        QTRY_VERIFY_WITH_TIMEOUT(manager().bus->isHosting(), 10000);
        Manager second;
        // Without ticks from its timer the second manager leaves the queue alone, so an empty
        // queue at the end is the effect of standing down.
        second.watchdogTimer->stop();
        const QString setup = m_fx.path(QStringLiteral("guarded.tkup"));
        const uint id = second.instanceUIUD(setup);
        // kGuarded is what puts the row in the start queue, giving the second manager something to
        // drop.
        second.instanceCreate(
            id, QStringLiteral("/usr/bin/true"), setup, 0, 3, TK_Instance::kGuarded);
        QCOMPARE(second.startQueue.size(), 1);
        QSignalSpy doubled(&second, &Manager::doubleDetect);
        QVERIFY(doubled.wait(10000));
        // The queued start must go as well; otherwise two managers would run the same setup file.
        QVERIFY(second.startQueue.isEmpty());
        QVERIFY(manager().bus->isHosting());
    }
};

QTEST_GUILESS_MAIN(TstManagerLink)
#include "tst_managerlink.moc"
