// The instance's end of the manager link against stand-in managers in processes of their own
// (tk_managerhub, hosting the hub as the manager does, or joining as a further member): the
// announcement, adoption and its moves, a lost hub, identity changes, the tick, differential
// sends, records without a station, and the real program ended by "TKTERMINATE".
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/controller/clivelib.h"
#include "app/main/link/instancestatusrecord.h"
#include "app/main/programrun.h"
#include "app/main/remote.h"
#include "app/settings/settingsfile.h"
#include "foundation/bus/multicastsocketserver.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/ui/messagebox.h"
#include "tests/app/main/freshhome.h"
#include "tests/foundation/bus/busnodeprocess.h"

namespace {

using tk::test::Node;

constexpr int kWaitMs = 10000;
constexpr const char *kChild = "--child";

// A bus key of our own, so that no other test's bus (nor a manager of the machine) meets ours.
QByteArray randomBusKey()
{
    return QByteArray::number(10000000 + QRandomGenerator::global()->bounded(89999999));
}

// The fields of a "record <sender> k=v ..." line.
struct RecordLine
{
    int sender = -1;
    QMap<QString, QString> fields;
    int number(const char *key) const { return fields.value(QLatin1String(key)).toInt(); }
    QString text(const char *key) const
    {
        return QString::fromUtf8(
            QByteArray::fromPercentEncoding(fields.value(QLatin1String(key)).toUtf8()));
    }
};

RecordLine parseRecord(const QString &line)
{
    RecordLine r;
    const QStringList words = line.split(QLatin1Char(' '));
    if (words.size() < 2 || words.at(0) != QLatin1String("record"))
        return r;
    r.sender = words.at(1).toInt();
    for (int i = 2; i < words.size(); ++i)
        r.fields.insert(
            words.at(i).section(QLatin1Char('='), 0, 0), words.at(i).section(QLatin1Char('='), 1));
    return r;
}

// The records a stand-in received from index from on.
QList<RecordLine> recordsFrom(const Node &hub, qsizetype from)
{
    QList<RecordLine> out;
    const QStringList lines = hub.lines();
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("record ")))
            out.append(parseRecord(lines.at(i)));
    }
    return out;
}

// The lines from index from on that are text commands or records, in order ("text …" and
// "record …" without the fields).
QStringList traffic(const Node &hub, qsizetype from)
{
    QStringList out;
    const QStringList lines = hub.lines();
    for (qsizetype i = from; i < lines.size(); ++i) {
        const QString &l = lines.at(i);
        // The bus's own announcements of joining members are not the instance's traffic.
        if (l.startsWith(QLatin1String("text ")) && !l.contains(QLatin1String(" pingrequest"))
            && !l.contains(QLatin1String(" syncset")))
            out.append(l);
        else if (l.startsWith(QLatin1String("record ")))
            out.append(QStringLiteral("record signal=%1").arg(parseRecord(l).number("signal")));
    }
    return out;
}

// The first "syncset" announcement from index from on, or an empty text after the time-out.
QString waitForAnnouncement(Node &hub, qsizetype from, int timeoutMs = kWaitMs)
{
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            const QStringList lines = hub.lines();
            for (qsizetype i = from; i < lines.size(); ++i) {
                if (lines.at(i).startsWith(QLatin1String("text "))
                    && lines.at(i)
                           .section(QLatin1Char(' '), 2)
                           .startsWith(QLatin1String("syncset"))) {
                    found = lines.at(i);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

} // namespace

class TstRemote : public QObject
{
    Q_OBJECT

    QByteArray m_key;
    std::unique_ptr<CLiveLib> m_ctl;
    std::unique_ptr<Node> m_hub;
    Remote *m_remote = nullptr;

    QStringList hubArguments(bool member = false) const
    {
        QStringList a { QStringLiteral("--key"), QString::fromLatin1(m_key) };
        if (member)
            a << QStringLiteral("--member");
        return a;
    }

    // A new hub process, and a Remote that has joined it (announced with "syncset").
    bool startHubAndRemote()
    {
        m_hub = std::make_unique<Node>(hubArguments());
        if (!m_hub->waitFor(QStringLiteral("hub")))
            return false;
        m_remote = new Remote(QStringLiteral("Studio One"), 0x1234567890ull);
        remote = m_remote;
        // The tests drive the ticks themselves (one test runs the real one).
        m_remote->setTickInterval(3600 * 1000);
        return QTest::qWaitFor([&] { return m_remote->busId() != 0; }, kWaitMs)
            && !m_hub->waitForPrefix(QStringLiteral("text %1 syncset").arg(m_remote->busId()))
                    .isEmpty();
    }

    // The hub adopts the Remote and the -100 record has arrived.
    bool adopt(Node &hub)
    {
        const qsizetype at = hub.mark();
        hub.command(QStringLiteral("send %1 TKMANAGER").arg(m_remote->busId()));
        return QTest::qWaitFor(
            [&] {
                const auto records = recordsFrom(hub, at);
                return !records.isEmpty() && records.first().number("signal") == -100;
            },
            kWaitMs);
    }

    // Waits until a record with the signal arrives at the hub from index from on.
    RecordLine waitForRecord(Node &hub, qsizetype from, int signal)
    {
        RecordLine found;
        (void)QTest::qWaitFor(
            [&] {
                for (const RecordLine &r : recordsFrom(hub, from)) {
                    if (r.number("signal") == signal) {
                        found = r;
                        return true;
                    }
                }
                return false;
            },
            kWaitMs);
        return found;
    }

    // A full record sent now and seen by the hub (so that later marks start after it).
    bool sendFullAndWait(Node &hub)
    {
        const qsizetype at = hub.mark();
        m_remote->SendRemoteMsg(-3);
        return waitForRecord(hub, at, m_remote->GetSignal()).sender == m_remote->busId();
    }

private slots:
    void initTestCase()
    {
        m_key = randomBusKey();
        QSettings &s = tk::settingsfile::inisettings();
        s.setValue(QStringLiteral("System/BusKey"), QString::fromLatin1(m_key));
        s.sync();
        m_ctl = std::make_unique<CLiveLib>();
        QVERIFY(!tk::test::busnodePath().isEmpty());
    }

    void cleanup()
    {
        delete m_remote;
        m_remote = nullptr;
        m_hub.reset();
        QCOMPARE(remote, nullptr);
        m_ctl->engineRecord.station = nullptr;
        m_ctl->playOn = false;
        m_ctl->playListCount = 0;
        m_ctl->connectedTimeMs = 0;
    }

    void cleanupTestCase() { m_ctl.reset(); }

    // "pingrequest" makes the instance announce its settings file, in UTF-8 whatever the locale.
    void announcesItsSettingsFile()
    {
        QVERIFY(startHubAndRemote());
        const QString line
            = m_hub->waitForPrefix(QStringLiteral("text %1 syncset").arg(m_remote->busId()));
        const QString path = tk::settingsfile::inisettings().fileName();
        QVERIFY2(path.contains(QChar(0xfc)), qPrintable(path));
        QCOMPARE(line, QStringLiteral("text %1 syncset%2").arg(m_remote->busId()).arg(path));
        // Nothing else goes to the hub while no manager has adopted the instance.
        QCOMPARE(m_remote->managerId(), quint16(0));
        m_remote->SendRemoteMsg(-3);
        m_remote->SendRemoteMsg(-2);
        const qsizetype at = m_hub->mark();
        m_hub->command(QStringLiteral("send %1 pingrequest").arg(m_remote->busId()));
        QVERIFY(!m_hub->waitForPrefix(QStringLiteral("text %1 syncset").arg(m_remote->busId()), at)
                     .isEmpty());
        QVERIFY(recordsFrom(*m_hub, 0).isEmpty());
    }

    // "TKMANAGER" adopts the sender: "TKPATH", "TKPID" and a -100 record, in that order; the same
    // manager again gets only a full record with the status of now.
    void adoptionAnswersPathPidAndRecord()
    {
        QVERIFY(startHubAndRemote());
        const quint16 id = m_remote->busId();
        const qsizetype at = m_hub->mark();
        QVERIFY(adopt(*m_hub));
        QStringList seen = traffic(*m_hub, at);
        QCOMPARE(seen.mid(0, 3),
            QStringList({ QStringLiteral("text %1 TKPATH%2")
                              .arg(id)
                              .arg(QCoreApplication::applicationFilePath()),
                QStringLiteral("text %1 TKPID%2").arg(id).arg(QCoreApplication::applicationPid()),
                QStringLiteral("record signal=-100") }));
        const RecordLine r = recordsFrom(*m_hub, at).first();
        QCOMPARE(r.number("size"), InstanceStatusRecord::kSize);
        QCOMPARE(r.number("marker"), 4103);
        QCOMPARE(r.number("major"), 6);
        QCOMPARE(r.number("minor"), 4);
        QCOMPARE(r.number("patch"), 1);
        QCOMPARE(r.text("name"), QStringLiteral("Studio One"));
        QCOMPARE(r.number("window"), 0x34567890);
        QVERIFY(m_remote->managerId() != 0);
        QVERIFY(m_remote->tickTimer() && m_remote->tickTimer()->isActive());
        // Everything sent has left the member connection.
        QVERIFY(m_remote->bus()->flushPending(1000));
        QCOMPARE(Remote::kTickMs, 888);

        const qsizetype again = m_hub->mark();
        m_hub->command(QStringLiteral("send %1 TKMANAGER").arg(id));
        const RecordLine second = waitForRecord(*m_hub, again, -1); // idle: computed, not -100
        QCOMPARE(second.sender, id);
        for (const QString &l : traffic(*m_hub, again))
            QVERIFY2(!l.contains(QLatin1String("TKPATH")) && !l.contains(QLatin1String("TKPID")),
                qPrintable(l));
    }

    // A "TKMANAGER" from another member moves the adoption there: it gets "TKPATH", "TKPID" and
    // a -100 record, and the records go to it from then on.
    void laterManagerWins()
    {
        QVERIFY(startHubAndRemote());
        QVERIFY(adopt(*m_hub));
        Node other(hubArguments(true));
        QVERIFY(other.waitFor(QStringLiteral("connected")));
        const QString idLine = other.waitForPrefix(QStringLiteral("id "));
        QVERIFY(!idLine.isEmpty());
        const quint16 otherId = quint16(idLine.mid(3).toUInt());
        const qsizetype at = other.mark();
        other.command(QStringLiteral("send %1 TKMANAGER").arg(m_remote->busId()));
        QVERIFY(waitForRecord(other, at, -100).sender == m_remote->busId());
        QStringList seen = traffic(other, at);
        QVERIFY(seen.size() >= 3);
        QVERIFY(seen.at(0).contains(QLatin1String("TKPATH")));
        QVERIFY(seen.at(1).contains(QLatin1String("TKPID")));
        QCOMPARE(m_remote->managerId(), otherId);
        // The next tick reaches the new manager only.
        const qsizetype hubAt = m_hub->mark();
        const qsizetype otherAt = other.mark();
        QMetaObject::invokeMethod(m_remote, "managerPipeTickHandle");
        QVERIFY(waitForRecord(other, otherAt, -1).sender == m_remote->busId());
        QVERIFY(recordsFrom(*m_hub, hubAt).isEmpty());
        QVERIFY(other.quit());
    }

    // "serverlost" makes the instance forget its manager: nothing goes out until a manager's
    // hub is back and adopts it again, with the full adoption answer.
    void lostHubForgetsTheManager()
    {
        QVERIFY(startHubAndRemote());
        QVERIFY(adopt(*m_hub));
        m_hub->kill();
        QTRY_COMPARE_WITH_TIMEOUT(m_remote->managerId(), quint16(0), kWaitMs);
        m_remote->SendRemoteMsg(-3);

        Node back(hubArguments());
        QVERIFY(back.waitFor(QStringLiteral("hub")));
        const QString announce = waitForAnnouncement(back, 0);
        QVERIFY2(!announce.isEmpty(), qPrintable(back.dump()));
        // Ticks run on, but nothing reaches the new hub while it has not adopted the instance.
        QMetaObject::invokeMethod(m_remote, "managerPipeTickHandle");
        m_remote->SendRemoteMsg(-3);
        const qsizetype at = back.mark();
        QTRY_VERIFY_WITH_TIMEOUT(m_remote->busId() != 0, kWaitMs);
        back.command(QStringLiteral("send %1 TKMANAGER").arg(m_remote->busId()));
        QVERIFY(waitForRecord(back, at, -100).sender == m_remote->busId());
        QVERIFY(recordsFrom(back, 0).first().number("signal") == -100);
        QVERIFY(traffic(back, at).first().contains(QLatin1String("TKPATH")));
        QVERIFY(back.quit());
    }

    // setIdentity: the first call sends only -100; the same port sends nothing (name and tag go
    // with the next record); a new port sends 2 under the old port, then -100 under the new.
    void identityChanges()
    {
        QVERIFY(startHubAndRemote());
        QVERIFY(adopt(*m_hub));
        QCOMPARE(m_remote->emberPort(), 0);
        qsizetype at = m_hub->mark();
        m_remote->setIdentity(QStringLiteral("A"), 9001, 3);
        RecordLine first = waitForRecord(*m_hub, at, -100);
        QCOMPARE(first.number("port"), 9001);
        QCOMPARE(first.number("group"), 3);
        QCOMPARE(first.text("name"), QStringLiteral("A"));

        at = m_hub->mark();
        m_remote->setIdentity(QStringLiteral("B"), 9001, 4);
        m_remote->SendRemoteMsg(-3); // a barrier: the next record after the mark must be this one
        const RecordLine barrier = waitForRecord(*m_hub, at, -1);
        QCOMPARE(barrier.text("name"), QStringLiteral("B"));
        QCOMPARE(barrier.number("group"), 4);
        QCOMPARE(recordsFrom(*m_hub, at).size(), 1);

        at = m_hub->mark();
        m_remote->setIdentity(QStringLiteral("C"), 9002, 4);
        QVERIFY(waitForRecord(*m_hub, at, -100).sender != -1);
        const QList<RecordLine> both = recordsFrom(*m_hub, at);
        QCOMPARE(both.size(), 2);
        QCOMPARE(both.at(0).number("signal"), 2);
        QCOMPARE(both.at(0).number("port"), 9001);
        QCOMPARE(both.at(1).number("signal"), -100);
        QCOMPARE(both.at(1).number("port"), 9002);
    }

    // Every send restarts the 888 ms tick; a differential request that finds nothing changed
    // sends nothing and leaves the tick alone; a tick sends a full record. Then one real tick.
    void tickRestartedBySends()
    {
        QVERIFY(startHubAndRemote());
        QVERIFY(adopt(*m_hub));
        QTimer *tick = m_remote->tickTimer();
        QVERIFY(tick);
        QVERIFY(!tick->isSingleShot());

        tick->stop();
        m_remote->SendRemoteMsg(-2); // nothing changed since the -100 record
        QVERIFY(!tick->isActive());
        m_remote->SendRemoteMsg(-3);
        QVERIFY(tick->isActive());
        tick->stop();
        m_ctl->connectedTimeMs = 10000;
        m_remote->SendRemoteMsg(-2);
        QVERIFY(tick->isActive());
        tick->stop();

        qsizetype at = m_hub->mark();
        QMetaObject::invokeMethod(m_remote, "managerPipeTickHandle");
        QVERIFY(waitForRecord(*m_hub, at, -1).sender == m_remote->busId());
        QVERIFY(tick->isActive());

        // A real run: with nothing else sent, the tick brings the next record by itself.
        at = m_hub->mark();
        m_remote->setTickInterval(Remote::kTickMs);
        m_remote->managerPipeTickStart();
        QCOMPARE(tick->interval(), 888);
        QVERIFY(waitForRecord(*m_hub, at, -1).sender == m_remote->busId());
    }

    // Differential sends: the play time is watched only while a file plays; texts count when any
    // byte of them changed (a clock that moves in the middle).
    void differentialSends()
    {
        QVERIFY(startHubAndRemote());
        QVERIFY(adopt(*m_hub));
        m_ctl->playListCount = 1;
        m_ctl->playMinutes = 1;
        m_ctl->playSeconds = 5;
        QVERIFY(sendFullAndWait(*m_hub));
        qsizetype at = m_hub->mark();

        m_ctl->playSeconds = 6; // only the play time moves, and nothing plays
        m_remote->SendRemoteMsg(-2);
        m_remote->SendRemoteMsg(-3); // barrier
        QVERIFY(waitForRecord(*m_hub, at, -1).sender != -1);
        QCOMPARE(recordsFrom(*m_hub, at).size(), 1);

        at = m_hub->mark();
        m_ctl->playOn = true;
        m_remote->SendRemoteMsg(-2);
        RecordLine playing = waitForRecord(*m_hub, at, -1);
        QCOMPARE(playing.number("play"), 1);
        QCOMPARE(playing.text("playtime"), QStringLiteral("1:06"));

        // 1:06 → 1:16: first and last bytes stay, the middle one moves.
        at = m_hub->mark();
        m_ctl->playSeconds = 16;
        m_remote->SendRemoteMsg(-2);
        QCOMPARE(waitForRecord(*m_hub, at, -1).text("playtime"), QStringLiteral("1:16"));

        // The signal field keeps the value of the last full record.
        at = m_hub->mark();
        m_ctl->connectState = 3;
        m_ctl->connectedTimeMs = 20000;
        m_remote->SendRemoteMsg(-2);
        QVERIFY(waitForRecord(*m_hub, at, -1).sender != -1);
        m_remote->SendRemoteMsg(-3);
        QVERIFY(waitForRecord(*m_hub, at, 0).sender != -1);
        m_ctl->connectState = 0;
    }

    // A record goes out without a station, and with a station name too long for its slot (cut
    // at a character boundary): the manager must never wait in vain.
    void recordWithoutFittingStation()
    {
        QVERIFY(startHubAndRemote());
        QVERIFY(adopt(*m_hub));
        QCOMPARE(recordsFrom(*m_hub, 0).first().text("station"), QString());

        StationProfile &station = m_ctl->stationProfile;
        const QByteArray name = QString(40, QChar(0xe9)).toUtf8(); // 80 bytes
        std::memset(station.stationName, 0, sizeof station.stationName);
        std::memcpy(station.stationName, name.constData(), size_t(name.size()));
        m_ctl->engineRecord.station = &station;
        const qsizetype at = m_hub->mark();
        m_remote->SendRemoteMsg(-3);
        QCOMPARE(waitForRecord(*m_hub, at, -1).text("station"), QString(31, QChar(0xe9)));
    }

    // Only boxes marked as answerable from afar reach the manager's warning text.
    void onlyMarkedBoxesAreMirrored()
    {
        QVERIFY(startHubAndRemote());
        QVERIFY(!desktopHooks().managerAdopted());
        QVERIFY(adopt(*m_hub));
        QVERIFY(desktopHooks().managerAdopted());
        QVERIFY(sendFullAndWait(*m_hub));
        QMessageBox local(QMessageBox::Question, QStringLiteral("Stop"),
            QStringLiteral("This will stop the Application."), QMessageBox::Yes | QMessageBox::No);
        CenterBox(&local);
        QCOMPARE(m_ctl->getEmberWarningMessage(), QString());
        QMessageBox notice(QMessageBox::Warning, QStringLiteral("Network"), QStringLiteral("Lost"),
            QMessageBox::Ok);
        SetRemoteAnswerable(&notice);
        CenterBox(&notice);
        QCOMPARE(m_ctl->getEmberWarningMessage(), QStringLiteral("Network::Lost::Ok::"));
        const qsizetype at = m_hub->mark();
        m_remote->SendRemoteMsg(-2);
        QCOMPARE(
            waitForRecord(*m_hub, at, -1).text("warning"), QStringLiteral("Network::Lost::Ok::"));
        m_ctl->SetEmberWarningMessage(QString());
    }

    // Frames from the manager become remoteReceived; a wrong length field is dropped; data from
    // a member that is not the manager is dropped with a warning.
    void framesFromTheManagerOnly()
    {
        QVERIFY(startHubAndRemote());
        QSignalSpy spy(m_remote, &Remote::remoteReceived);
        m_hub->command(QStringLiteral("frame %1 20400 0 Studio A").arg(m_remote->busId()));
        // Not adopted yet: from "another member".
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^unknown data received in m_managerPipe from")));
        QVERIFY(adopt(*m_hub));
        QCOMPARE(spy.count(), 0);
        m_hub->command(QStringLiteral("raw %1 00000500000000000000000500000004616263640a")
                           .arg(m_remote->busId()));
        m_hub->command(QStringLiteral("frame %1 20400 7 Studio A").arg(m_remote->busId()));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, kWaitMs);
        QCOMPARE(spy.at(0).at(0).toInt(), 0x20400);
        QCOMPARE(spy.at(0).at(1).toInt(), 7);
        QCOMPARE(spy.at(0).at(2).toByteArray(), QByteArray("Studio A"));
    }

    // The record as built from the controller: formats, texts by the slot rule, the SIP fields
    // only for SIP protocols, the record and routing states and the truncated levels.
    void recordFromTheController()
    {
        namespace F = StatusRecordField;
        m_remote = new Remote(QStringLiteral("Rec"), 0xABCDEF0123ull);
        remote = m_remote;
        m_remote->setIdentity(QStringLiteral("Rec"), 9200, 7);
        // No hub: nothing can be waited for.
        QVERIFY(!m_remote->bus()->flushPending(10));
        CLiveLib &c = *m_ctl;
        StationProfile &station = c.stationProfile;
        std::memset(&station, 0, sizeof station);
        std::strcpy(station.stationName, "Studio A");
        std::strcpy(station.server, "10.0.0.1:5004");
        station.jitterWord = 0x00C80050; // 80 ms extra, 200 ms range
        c.engineRecord.station = &station;
        c.engineRecord.protocol = 32;
        c.engineRecord.codec = 9;
        c.engineRecord.sampleRate = 48000;
        c.engineRecord.bitRate = 64000;
        c.engineRecord.channels = 2;
        c.engineRecord.incomingCodec = 10;
        c.engineRecord.incomingBitRate = 128999;
        c.engineRecord.incomingChannels = 1;
        c.engineRecord.incomingSampleRate = 32000;
        c.engineRecord.jitterBuffer = 60 | 200 << 16;
        c.inputGain = -6.7;
        c.headphoneLevel = 3.9;
        c.recordOn = true;
        c.micOn = false;
        c.kvrMode = 0;
        c.receivedRemoteValue = 0x01020304;
        const QByteArray user = "alice";
        c.engineRecord.userName = user.constData();

        m_remote->SendRemoteMsg(-3);
        const InstanceStatusRecord &r = m_remote->record();
        QCOMPARE(r.number(F::marker), 4103);
        QCOMPARE(r.number(F::reservedA), -1);
        QCOMPARE(r.number(F::reservedB), -1);
        QCOMPARE(r.number(F::reservedOne), 1);
        QCOMPARE(r.text(F::driverName), QStringLiteral("Standard"));
        QCOMPARE(r.text(F::instanceName), QStringLiteral("Rec"));
        QCOMPARE(r.unsignedNumber(F::windowId), 0xCDEF0123u);
        QCOMPARE(r.number(F::emberPort), 9200);
        QCOMPARE(r.number(F::groupTag), 7);
        QCOMPARE(r.number(F::signal), -1);
        QCOMPARE(r.number(F::inCodec), 10);
        QCOMPARE(r.number(F::inBitrateKbps), 128);
        QCOMPARE(r.number(F::inChannels), 1);
        QCOMPARE(r.number(F::inSampleRate), 32000);
        QCOMPARE(r.number(F::outCodec), 9);
        QCOMPARE(r.number(F::outSampleRate), 48000);
        QCOMPARE(r.number(F::outBitrate), 64000);
        QCOMPARE(r.number(F::outChannels), 2);
        QCOMPARE(r.text(F::stationName), QStringLiteral("Studio A"));
        QCOMPARE(r.unsignedNumber(F::jitterBuffer), 60u | 200u << 16);
        QCOMPARE(r.number(F::liveJitterMs), 80); // nothing received yet: the station's extra
        QCOMPARE(r.number(F::inputLevelDb), -6);
        QCOMPARE(r.number(F::headphoneLevelDb), 3);
        QCOMPARE(r.number(F::recordState), 1); // recording, not on air
        QCOMPARE(r.number(F::routingState), 2); // not "studio"
        QCOMPARE(r.number(F::stationRoutingId), 0x01020304);
        // Not SIP: the RTP destination, no SIP fields.
        QCOMPARE(r.text(F::destination), QStringLiteral("10.0.0.1:5004"));
        QCOMPARE(r.text(F::sipUser), QString());
        QCOMPARE(r.number(F::sipStatus), 0);
        QCOMPARE(r.rawBytes(F::sipResponse), QByteArray(64, '\0'));

        // SIP, calling: the user, and the status text in place of the server.
        c.engineRecord.protocol = 34;
        std::strcpy(station.server, "sip.example.org");
        c.connectState = 5;
        c.remotePartyText = QStringLiteral("bob@example.org");
        c.micOn = true;
        c.kvrMode = 2;
        c.receivedRemoteRouting = 1;
        m_remote->SendRemoteMsg(-3);
        QCOMPARE(r.number(F::signal), 3);
        QCOMPARE(r.text(F::sipUser), QStringLiteral("alice"));
        QCOMPARE(r.number(F::sipStatus), 2);
        QCOMPARE(r.text(F::destination), QStringLiteral("SIP calling: bob@example.org"));
        QCOMPARE(r.number(F::recordState), 2); // recording on air
        QCOMPARE(r.number(F::routingState), 1);
        // Registered: no status text, the station's server stays.
        c.connectState = 3;
        m_remote->SendRemoteMsg(-3);
        QCOMPARE(r.number(F::sipStatus), 5);
        QCOMPARE(r.text(F::destination), QStringLiteral("sip.example.org"));
        // A user name that does not fit its slot is left out, not cut.
        const QByteArray longUser(64, 'u');
        c.engineRecord.userName = longUser.constData();
        m_remote->SendRemoteMsg(-3);
        QCOMPARE(r.text(F::sipUser), QString());

        c.engineRecord.userName = nullptr;
        c.engineRecord.protocol = 32;
        c.connectState = 0;
        c.micOn = false;
        c.recordOn = false;
        c.kvrMode = 0;
        c.receivedRemoteRouting = 0;
        c.receivedRemoteValue = 0;
        c.remotePartyText.clear();
    }

    // "TKTERMINATE" ends the real program; its last record carries 2 and reaches the manager
    // before the process is gone.
    void terminateEndsTheProgram()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString data = home.path() + QStringLiteral("/.local/share/VornhalAudio/tkm");
        QDir().mkpath(data);
        {
            QSettings s(data + QStringLiteral("/TESK STUDIO.tkup"), QSettings::IniFormat);
            s.setValue(QStringLiteral("System/BusKey"), QString::fromLatin1(m_key));
            s.setValue(QStringLiteral("Options/Ember/Name"), QStringLiteral("Child"));
            s.setValue(QStringLiteral("Options/Ember/Port"), 9100);
        }
        Node hub(hubArguments());
        QVERIFY(hub.waitFor(QStringLiteral("hub")));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kChild) });
        QVERIFY(child.waitForStarted());

        const QString announce = waitForAnnouncement(hub, 0, 30000);
        QVERIFY2(!announce.isEmpty(), qPrintable(hub.dump()));
        QVERIFY2(announce.contains(QLatin1String("/TESK STUDIO.tkup")), qPrintable(announce));
        const int childId = announce.section(QLatin1Char(' '), 1, 1).toInt();
        qsizetype at = hub.mark();
        hub.command(QStringLiteral("send %1 TKMANAGER").arg(childId));
        const RecordLine adopted = waitForRecord(hub, at, -100);
        QCOMPARE(adopted.sender, childId);
        QCOMPARE(adopted.text("name"), QStringLiteral("Child"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const RecordLine &r : recordsFrom(hub, at))
                    if (r.number("port") == 9100)
                        return true;
                return false;
            },
            kWaitMs));

        at = hub.mark();
        hub.command(QStringLiteral("send %1 TKTERMINATE").arg(childId));
        // The event loop runs meanwhile, so that the command reaches the hub's input.
        QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const RecordLine last = waitForRecord(hub, at, 2);
        QCOMPARE(last.sender, childId);
        QCOMPARE(recordsFrom(hub, at).last().number("signal"), 2);
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kChild) == 0)
        return tk::main::run(1, argv);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/Stüdio-XXXXXX"));
    if (!home.isValid())
        return 2;
    tk::test::useHome(home.path());
    return tk::test::runAsTheProgram<TstRemote>(argc, argv);
}
#include "tst_remote.moc"
