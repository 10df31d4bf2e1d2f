// The controller and the partner interface over a stand-in MIDI system: when it is attached,
// what it is sent, how its reports arrive, and how cue, input gain and routing act on it.
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>

#include "app/controller/audio/nullaudiobackend.h"
#include "app/controller/clivelib.h"
#include "fakeengine.h"
#include "fakemidisystem.h"

namespace {

TeskAudioDevice named(const QString &name)
{
    TeskAudioDevice d(true);
    d.name = name;
    return d;
}

QList<QByteArray> hex(std::initializer_list<const char *> list)
{
    QList<QByteArray> out;
    for (const char *h : list)
        out.append(QByteArray::fromHex(h));
    return out;
}

} // namespace

class TstCLiveLibMidi : public QObject
{
    Q_OBJECT

private:
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    FakeMidiSystem *midi = nullptr; // owned by ctl

    void make(const QList<FakeMidiSystem::Device> &devices)
    {
        ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log));
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl->setAudioBackend(std::make_unique<NullAudioBackend>());
        auto system = std::make_unique<FakeMidiSystem>();
        midi = system.get();
        midi->deviceList = devices;
        ctl->setMidiSystem(std::move(system));
        ctl->zunoDIntegration = true;
        log.take();
    }
    // The audio device choice, which re-checks the interface as the dialog's choice does.
    void choose(const QString &input, const QString &output)
    {
        ctl->NewAudioIO(QStringLiteral("Local"), named(input), named(output), 0, 0, -10);
    }
    // Taking the log empties it, so calls with other prefixes are dropped as well: the cue and the
    // gain calls of one step cannot both be fetched, one after the other.
    QStringList engineCalls(const QString &prefix)
    {
        QStringList out;
        for (const QString &c : log.take())
            if (c.startsWith(prefix))
                out.append(c);
        return out;
    }

private slots:
    void cleanup()
    {
        // Destroying the controller destroys the MIDI system too, so the pointer is cleared. The
        // log is emptied after that, which also drops calls recorded during the destruction.
        ctl.reset();
        midi = nullptr;
        log.take();
    }

    void attachedOnlyWhenChosen_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("attached");
        QTest::newRow("same unit") << true << "ZUNO-D (2)"
                                   << "ZUNO-D (2)" << true;
        // Input and output must be the same unit, number included: 2 and 3 stand for two devices
        // of the same name.
        QTest::newRow("other unit") << true << "ZUNO-D (2)"
                                    << "ZUNO-D (3)" << false;
        QTest::newRow("switched off") << false << "ZUNO-D (2)"
                                      << "ZUNO-D (2)" << false;
        QTest::newRow("output elsewhere") << true << "ZUNO-D (2)"
                                          << "Built-in" << false;
        QTest::newRow("lower case") << true << "zuno-d (2)"
                                    << "zuno-d (2)" << false;
    }
    void attachedOnlyWhenChosen()
    {
        QFETCH(bool, on);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(bool, attached);
        make({ { QStringLiteral("Keys") }, { QStringLiteral("ZUNO-D") } });
        // A previous attachment with a decoded preset, then the new choice.
        choose(QStringLiteral("ZUNO-D (2)"), QStringLiteral("ZUNO-D (2)"));
        // The MIDI device is found by its name, and its place in the list is 1, after Keys. The
        // number in the audio name is no index into that list: in offlineThenOnlineThenGone,
        // ZUNO-D (1) leads to the same place.
        QCOMPARE(ctl->zunoMidi->deviceIndex, 1);
        ctl->zunoMidi->presetName = QStringLiteral("Talk");
        ctl->zunoMidi->routing = 2;
        QSignalSpy changed(ctl->zunoMidi, &ZunoMidi::presetChanged);
        ctl->zunoDIntegration = on;
        choose(input, output);
        if (attached) {
            QCOMPARE(ctl->zunoMidi->deviceIndex, 1);
            QCOMPARE(ctl->zunoMidi->deviceName, QStringLiteral("ZUNO-D"));
            QCOMPARE(ctl->zunoMidi->presetName, QStringLiteral("Talk"));
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(ctl->zunoMidi->deviceIndex, -1);
            QCOMPARE(ctl->zunoMidi->deviceName, QString());
            QCOMPARE(ctl->zunoMidi->presetName, QString());
            QCOMPARE(ctl->zunoMidi->routing, 0);
            QCOMPARE(changed.count(), 1);
        }
        // One entry for two choices: choosing the same unit again keeps the attachment instead of
        // making a second one, and the rows that detach add none.
        QCOMPARE(midi->attached, QList<int>({ 1 }));
    }

    void offlineThenOnlineThenGone()
    {
        make({ { QStringLiteral("Keys") }, { QStringLiteral("ZUNO-D"), false } });
        QSignalSpy changed(ctl->zunoMidi, &ZunoMidi::presetChanged);
        choose(QStringLiteral("ZUNO-D (1)"), QStringLiteral("ZUNO-D (1)"));
        QCOMPARE(ctl->zunoMidi->deviceIndex, -1);
        QVERIFY(midi->attached.isEmpty());
        QVERIFY(midi->port.packets().isEmpty());
        QCOMPARE(changed.count(), 0);

        // Online: the next re-check attaches and resets the interface's controllers.
        midi->deviceList[1].online = true;
        ctl->MidiOpen(true);
        QCOMPARE(ctl->zunoMidi->deviceIndex, 1);
        QCOMPARE(midi->attached, QList<int>({ 1 }));
        QCOMPARE(midi->port.destination(), QStringLiteral("ZUNO-D"));
        // B0 is a control change on the first channel, 79 the MIDI controller number for resetting
        // all controllers, and 00 its value.
        QCOMPARE(midi->port.packets(), hex({ "b07900" }));

        // Still there: only the reset again, no new attachment.
        ctl->MidiOpen(true);
        QCOMPARE(midi->attached, QList<int>({ 1 }));
        QCOMPARE(midi->port.packets(), hex({ "b07900", "b07900" }));
        QCOMPARE(changed.count(), 0);

        // Gone: detached and reported.
        ctl->zunoMidi->presetName = QStringLiteral("Talk");
        midi->deviceList.removeAt(1);
        ctl->MidiOpen(true);
        QCOMPARE(ctl->zunoMidi->deviceIndex, -1);
        QCOMPARE(ctl->zunoMidi->presetName, QString());
        QCOMPARE(changed.count(), 1);
        // MidiOut hands back the type it could not send, here InputLevel, which is 4. The two
        // packets counted next are the earlier resets: detaching sent nothing.
        QCOMPARE(ctl->MidiOut(ZunoMidi::InputLevel), 4);
        QCOMPARE(midi->port.packets().size(), 2);
    }

    void withoutDestinationNothingIsSent()
    {
        make({ { QStringLiteral("ZUNO-D"), true, false } });
        choose(QStringLiteral("ZUNO-D (1)"), QStringLiteral("ZUNO-D (1)"));
        // Half attached: the device is known, but nothing reaches it.
        QCOMPARE(ctl->zunoMidi->deviceIndex, 0);
        QVERIFY(midi->port.packets().isEmpty());
        QCOMPARE(ctl->MidiOut(ZunoMidi::InputLevel), 4);
        QVERIFY(midi->port.packets().isEmpty());
    }

    void controlChanges_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("inputLevel");
        QTest::addColumn<int>("cueLevel");
        QTest::addColumn<bool>("cueOn");
        QTest::addColumn<int>("routing");
        QTest::addColumn<QByteArray>("bytes");
        // Each packet is B0, a controller number and a value from 0 to 127. Levels are shifted to
        // fit: the input gain by 70, so -12 becomes 58 (3A), and the cue level by 60, so -60
        // becomes 0. The cue switch sends 127 or 0, and the routing goes out as it is.
        QTest::newRow("input -12") << 4 << -12 << 0 << false << 0 << QByteArray::fromHex("b0133a");
        QTest::newRow("cue -60") << 1 << 0 << -60 << false << 0 << QByteArray::fromHex("b01100");
        QTest::newRow("cue on") << 0 << 0 << 0 << true << 0 << QByteArray::fromHex("b0107f");
        QTest::newRow("cue off") << 0 << 0 << 0 << false << 0 << QByteArray::fromHex("b01000");
        QTest::newRow("routing 3") << 5 << 0 << 0 << false << 3 << QByteArray::fromHex("b01403");
        QTest::newRow("reset") << 3 << 0 << 0 << false << 0 << QByteArray::fromHex("b07900");
    }
    void controlChanges()
    {
        QFETCH(int, type);
        QFETCH(int, inputLevel);
        QFETCH(int, cueLevel);
        QFETCH(bool, cueOn);
        QFETCH(int, routing);
        QFETCH(QByteArray, bytes);
        make({ { QStringLiteral("ZUNO-D") } });
        // The values are set before attaching. The attachment must leave them alone and send just
        // the reset, otherwise the packet checked below would carry other figures.
        ZunoMidi *z = ctl->zunoMidi;
        z->inputLevel = inputLevel;
        z->cueLevel = cueLevel;
        z->cueSwitch = cueOn;
        z->routing = routing;
        // Detached: nothing goes out and the type comes back.
        QCOMPARE(ctl->MidiOut(type), type);
        choose(QStringLiteral("ZUNO-D (1)"), QStringLiteral("ZUNO-D (1)"));
        QCOMPARE(midi->port.packets(), hex({ "b07900" }));
        // A result of 0 means sent. A type that has no packet, such as 6, comes back unchanged and
        // sends nothing even while attached.
        QCOMPARE(ctl->MidiOut(type), 0);
        QCOMPARE(midi->port.packets().size(), 2);
        QCOMPARE(midi->port.packets().last(), bytes);
        QCOMPARE(ctl->MidiOut(6), 6);
        QCOMPARE(midi->port.packets().size(), 2);
    }

    void reportsArriveOnTheControllerThread()
    {
        make({ { QStringLiteral("ZUNO-D") } });
        choose(QStringLiteral("ZUNO-D (1)"), QStringLiteral("ZUNO-D (1)"));
        QList<QThread *> emittedOn;
        // Direct: the list shows the thread the signal is emitted on.
        connect(
            ctl->zunoMidi, &ZunoMidi::presetChanged, ctl.get(),
            [&emittedOn] { emittedOn.append(QThread::currentThread()); }, Qt::DirectConnection);
        const QByteArray m
            = zunoSysex(zunoState(0x13, 10, -20, 5, 0x40, 100, QByteArray(), 48, 44));
        QVERIFY(m.size() > 20);
        // The first part alone is no message.
        midi->deliver(m.left(9));
        QVERIFY(midi->lastInputThread != std::this_thread::get_id());
        QCoreApplication::processEvents();
        QVERIFY(emittedOn.isEmpty());
        QCOMPARE(ctl->zunoMidi->presetIndex, -1);
        // With the rest up to F7 the message is decoded, here and not on the input thread.
        midi->deliver(m.mid(9));
        // The polling runs this thread's event loop, through which the finished message gets here;
        // a wait that blocks the thread would hold it up.
        QTRY_COMPARE_WITH_TIMEOUT(emittedOn.size(), 1, 10000);
        QVERIFY2(emittedOn.first() == QThread::currentThread(), "emitted on the input thread");
        ZunoMidi *z = ctl->zunoMidi;
        // The report carries no name, so one is built from the preset number, counted from 1: 0x13
        // is 19 and gives 20. The index below comes from the low bits of the same number: 0x13
        // gives 3.
        QCOMPARE(z->presetName, QStringLiteral("Preset 20"));
        QCOMPARE(z->presetIndex, 3);
        QCOMPARE(z->firstSampleRate, 48);
        QCOMPARE(z->secondSampleRate, 44);
        QCOMPARE(z->cueLevel, -20);
        QVERIFY(z->cueSwitch);
        QCOMPARE(z->value, 5);
        QCOMPARE(z->inputLevel, -16);
        // The interface's values are the cue now.
        QVERIFY(ctl->isCueOn());
        QCOMPARE(ctl->cueLevel(), -20);
    }

    void foreignAndBrokenInputIsIgnored()
    {
        make({ { QStringLiteral("ZUNO-D") } });
        choose(QStringLiteral("ZUNO-D (1)"), QStringLiteral("ZUNO-D (1)"));
        QSignalSpy changed(ctl->zunoMidi, &ZunoMidi::presetChanged);
        const QByteArray good = zunoSysex(zunoState(4, 0, 0, 0, 0, 0, "Studio A", 48, 48));
        QByteArray otherMaker = good;
        // Bytes 1 to 3 are the maker's number, 00 21 4C; changing the last of them makes an
        // otherwise complete message foreign.
        otherMaker[3] = char(0x4D);
        // Right start and right end, but with 4 + 11 + 1 = 16 bytes too short for a report.
        QByteArray sixteen = QByteArray::fromHex("f000214c") + QByteArray(11, '\x01');
        sixteen.append(char(0xF7));
        QCOMPARE(sixteen.size(), 16);
        // Longer than any report of the interface: dropped; the next message is read again.
        QByteArray tooLong = QByteArray::fromHex("f000214c") + QByteArray(200, '\x11');
        tooLong.append(char(0xF7));
        midi->deliver(otherMaker);
        midi->deliver(sixteen);
        midi->deliver(tooLong);
        // The three bytes in front are a note-on message, which has to be skipped to find the F0
        // that opens the report. The good message is sent last, so its arrival means that the ones
        // before it have been read and have not blocked the reader.
        midi->deliver(QByteArray::fromHex("903c40") + good);
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ctl->zunoMidi->presetName, QStringLiteral("Studio A"));
        QCOMPARE(ctl->zunoMidi->presetIndex, 4);
    }

    void cueAndGainGoToTheInterfaceWhileAttached()
    {
        make({ { QStringLiteral("ZUNO-D") } });
        ctl->Startlivelib(0);
        QVERIFY(ctl->currentEngine());
        ctl->setPostHPCue(true);
        log.take();
        ctl->setCueOn(true);
        QCOMPARE(engineCalls(QStringLiteral("cue")), QStringList({ "cue 0" }));
        choose(QStringLiteral("ZUNO-D (1)"), QStringLiteral("ZUNO-D (1)"));
        log.take();
        const int before = int(midi->port.packets().size());
        // The controller's own cue is held off while the interface is attached.
        ctl->updateCue();
        // The engine gets -100 in place of the cue level as long as the interface does the cue.
        // isCueOn now answers for the interface, whose switch is still off, although the
        // controller's own cue is on.
        QCOMPARE(engineCalls(QStringLiteral("cue")), QStringList({ "cue -100" }));
        QVERIFY(!ctl->isCueOn());

        ctl->setCueOn(true);
        QCOMPARE(engineCalls(QStringLiteral("cue")), QStringList({ "cue -100" }));
        ctl->setCueLevel(-10);
        QCOMPARE(engineCalls(QStringLiteral("cue")), QStringList({ "cue -100" }));
        ctl->applyInputGain(-12.0);
        // The interface does the gain, so the engine is kept at 0; passing -12 on as well would
        // apply it twice. Muting stays with the engine, which gets -100 while the interface is
        // sent its gain again.
        QCOMPARE(engineCalls(QStringLiteral("gain")), QStringList({ "gain 0 0" }));
        ctl->inputMute = true;
        ctl->applyInputGain(-12.0);
        QCOMPARE(engineCalls(QStringLiteral("gain")), QStringList({ "gain -100 -100" }));
        ctl->inputMute = false;
        // In order: cue switch on, cue level -10 + 60 = 50 (32), then the gain -12 + 70 = 58 (3A)
        // once for each applyInputGain call. updateCue sent nothing.
        QCOMPARE(midi->port.packets().mid(before), hex({ "b0107f", "b01132", "b0133a", "b0133a" }));
        QVERIFY(ctl->isCueOn());
        QCOMPARE(ctl->cueLevel(), -10);
        QCOMPARE(ctl->zunoMidi->inputLevel, -12);
        QVERIFY(ctl->cueOn); // the controller's own cue is untouched
        QCOMPARE(ctl->cueLevelDb, 0);
        QCOMPARE(ctl->inputGain, -12.0);
        // Post-fader mode is stored, and the engine's cue stays off.
        ctl->setPostHPCue(false);
        // While attached the answer is true, whatever was stored; the stored false shows after the
        // release below.
        QVERIFY(ctl->isPostHPCue());
        QCOMPARE(engineCalls(QStringLiteral("cue")), QStringList({ "cue -100" }));

        // Released: the controller's own cue and gain reach the engine again, nothing is sent.
        const int sent = int(midi->port.packets().size());
        ctl->MidiOpen(false);
        ctl->setCueOn(true);
        // The mode stored while attached takes effect now: at the same level of 0 the engine gets
        // -200, where it got 0 with the mode on.
        QCOMPARE(engineCalls(QStringLiteral("cue")), QStringList({ "cue -200" }));
        QVERIFY(!ctl->isPostHPCue());
        ctl->applyInputGain(-6.0);
        QCOMPARE(engineCalls(QStringLiteral("gain")), QStringList({ "gain -6 -6" }));
        QCOMPARE(int(midi->port.packets().size()), sent);
    }

    void restartAppliesTheGainToTheInterface()
    {
        make({ { QStringLiteral("ZUNO-D") } });
        choose(QStringLiteral("ZUNO-D (1)"), QStringLiteral("ZUNO-D (1)"));
        ctl->inputGain = 3.0;
        ctl->inputMute = true;
        ctl->Startlivelib(0); // a fresh start un-mutes and applies the gain
        QVERIFY(ctl->currentEngine());
        // 3 + 70 = 73, which is 49 in hex.
        QCOMPARE(midi->port.packets().last(), QByteArray::fromHex("b01349"));
        const QStringList gains = engineCalls(QStringLiteral("gain"));
        QVERIFY(!gains.isEmpty());
        // Neither the mute (-100) nor the gain of 3 may reach the engine at any point of the
        // start.
        for (const QString &g : gains)
            QCOMPARE(g, QStringLiteral("gain 0 0"));
    }

    void routingOfTheDxInterface()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QSettings settings(dir.filePath(QStringLiteral("t.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("KVR/mode"), QStringLiteral("zunodx"));
        settings.sync();
        make({ { QStringLiteral("ZUNO-DX") } });
        ctl->setSettings(&settings);
        choose(QStringLiteral("ZUNO-DX (1)"), QStringLiteral("ZUNO-DX (1)"));
        // The setting and the device name both count: with the same setting, the ZUNO-D of
        // routingLeavesOtherInterfacesAlone is not taken for a DX.
        QVERIFY(CLiveLib::isZunoDXInterface(ctl->zunoMidi));
        int n = int(midi->port.packets().size());

        // An engine start puts the routing back to 0.
        ctl->zunoMidi->routing = 2;
        ctl->Startlivelib(0);
        QVERIFY(ctl->currentEngine());
        QCOMPARE(ctl->zunoMidi->routing, 0);
        QCOMPARE(midi->port.packets().mid(n), hex({ "b01346", "b01400" }));
        n = int(midi->port.packets().size());

        // The live panel's routing goes to the interface and is reported to the peer.
        ctl->setZUNODXrouting(3);
        QCOMPARE(midi->port.packets().mid(n), hex({ "b01403" }));
        // Bit 1 of byte 0 is set along with the report, and bits 2 and 3 of byte 3 hold the
        // routing: 3 is stored as 3 << 2 = 12.
        QCOMPARE(ctl->engineRecord.remoteFlags[0] & 2, 2);
        QCOMPARE((ctl->engineRecord.remoteFlags[3] >> 2) & 3, 3);
        ctl->setZUNODXrouting(3); // unchanged: nothing sent
        QCOMPARE(int(midi->port.packets().size()), n + 1);

        // The streaming peer asks for routing 1.
        std::memset(ctl->engineRecord.remoteFlags, 0, sizeof(ctl->engineRecord.remoteFlags));
        // A request sits in other bits than the report: bit 0 of byte 0 goes with it, and the low
        // bits of byte 3 hold the wanted routing. The two therefore do not overwrite each other in
        // the same bytes.
        ctl->engineRecord.receivedRemoteFlags[0] = 1;
        ctl->engineRecord.receivedRemoteFlags[3] = 1;
        ctl->connectState = 9;
        ctl->CheckRecievedRemoteRTPFlags();
        QCOMPARE(int(midi->port.packets().size()), n + 1); // only while streaming
        ctl->connectState = 10;
        ctl->remotePartyText = QStringLiteral("192.0.2.7:5004");
        // Has to be registered before the call that logs the message; the test fails if the
        // message does not come.
        QTest::ignoreMessage(
            QtInfoMsg, "Interface routing 3 -> 1 at the request of 192.0.2.7:5004");
        ctl->CheckRecievedRemoteRTPFlags();
        QCOMPARE(ctl->zunoMidi->routing, 1);
        QCOMPARE(midi->port.packets().last(), QByteArray::fromHex("b01401"));
        QCOMPARE(ctl->engineRecord.remoteFlags[0] & 2, 2);
        QCOMPARE((ctl->engineRecord.remoteFlags[3] >> 2) & 3, 1);
        ctl->CheckRecievedRemoteRTPFlags();
        QCOMPARE(int(midi->port.packets().size()), n + 2);

        // Resetting the coupling resets the routing as well.
        ctl->InitRemoteRTPFlags();
        QCOMPARE(ctl->zunoMidi->routing, 0);
        QCOMPARE(midi->port.packets().last(), QByteArray::fromHex("b01400"));
        QCOMPARE(int(midi->port.packets().size()), n + 3);
        ctl->connectState = 0;
        // settings is local while ctl lives on until cleanup, so the controller has to let go of
        // the pointer before this function ends.
        ctl->setSettings(nullptr);
    }

    void routingLeavesOtherInterfacesAlone()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QSettings settings(dir.filePath(QStringLiteral("t.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("KVR/mode"), QStringLiteral("zunodx"));
        settings.sync();
        make({ { QStringLiteral("ZUNO-D") } });
        ctl->setSettings(&settings);
        choose(QStringLiteral("ZUNO-D (1)"), QStringLiteral("ZUNO-D (1)"));
        QVERIFY(!CLiveLib::isZunoDXInterface(ctl->zunoMidi));
        ctl->zunoMidi->routing = 2;
        // The engine start, the panel's choice and the reset of the coupling each change the
        // routing of a DX interface. Here all three must leave the 2 alone.
        ctl->Startlivelib(0);
        ctl->setZUNODXrouting(1);
        ctl->InitRemoteRTPFlags();
        QCOMPARE(ctl->zunoMidi->routing, 2);
        for (const QByteArray &p : midi->port.packets())
            QVERIFY2(p.left(2) != QByteArray::fromHex("b014"), p.toHex().constData());
        ctl->setSettings(nullptr);
    }
};

QTEST_GUILESS_MAIN(TstCLiveLibMidi)
#include "tst_clivelib_midi.moc"
