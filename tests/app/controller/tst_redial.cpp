// Redial: the count-down and its tries, "Redial now", Cancel, the restore when a stream flows,
// and the redial of a failed call through the controller and a stand-in live panel.
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/controller/redial.h"
#include "fakeengine.h"
#include "fakelivepanel.h"

class TstRedial : public QObject
{
    Q_OBJECT

private:
    FakeLog log;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<FakeLivePanel> panel;
    StationProfile profile {};

    void make(int enabled, int tries, int delay)
    {
        panel.reset();
        ctl.reset();
        settings = std::make_unique<QSettings>(
            dir.filePath(QStringLiteral("redial.ini")), QSettings::IniFormat);
        settings->setValue(QStringLiteral("Redial/Enabled"), enabled);
        settings->setValue(QStringLiteral("Redial/Tries"), tries);
        settings->setValue(QStringLiteral("Redial/Delay"), delay);
        ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log));
        ctl->setInterfaceSource(
            [] {
                NetInterface n;
                n.index = 1;
                n.name = QStringLiteral("eth9");
                n.up = n.running = n.ethernet = true;
                n.entries.append({ QHostAddress(QStringLiteral("127.0.0.1")), false });
                return QList<NetInterface> { n };
            },
            [] { return QStringLiteral("127.0.0.1"); });
        ctl->setAudioBackend(std::make_unique<PassiveBackend>());
        ctl->setSettings(settings.get());
        ctl->SetSIPDefaults(QStringLiteral("5004"), QStringLiteral("sip.example.test"), 0, 0, 0, 0,
            {}, 3, 20, false);
        ctl->SetDefaultUser(QStringLiteral("alice"), QStringLiteral("pw"), QString());
        ctl->InitRedial();
        panel = std::make_unique<FakeLivePanel>(ctl.get(), false);
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void poll(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            ctl->ConnectionTimer();
            settle();
        }
    }
    void registeredSipStation()
    {
        std::memset(&profile, 0, sizeof(profile));
        std::strcpy(profile.stationName, "Studio B");
        std::strcpy(profile.server, "bob@sip.example.test");
        profile.protocol = 34;
        profile.encoder = 10;
        profile.mode = 2;
        profile.sampleRate = 48000;
        profile.redial = 1;
        ctl->NewProfile(&profile);
        panel->setConnect(true);
        settle();
        log.push(0, 200);
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY(ctl->stationRedialOn);
    }

private slots:
    void init() { log.events.clear(); }
    void cleanup()
    {
        panel.reset();
        ctl.reset();
    }

    void countsTries()
    {
        Redial r;
        r.Init(5, 3);
        QVERIFY(r.WaitNext(QStringLiteral("No answer"), QStringLiteral("bob")));
        QCOMPARE(r.view().countText, QStringLiteral("Redialing in 05 seconds..."));
        QCOMPARE(r.view().triesText, QStringLiteral("Number of tries left : 3\nCalling:bob"));
        QCOMPARE(r.view().errorText, QStringLiteral("No answer"));
        QVERIFY(r.view().visible);
        QVERIFY(r.running());
        QVERIFY(r.WaitNext(QStringLiteral("No answer"), QStringLiteral("bob")));
        QCOMPARE(r.view().triesText, QStringLiteral("Number of tries left : 2\nCalling:bob"));
        QVERIFY(r.WaitNext(QStringLiteral("No answer"), QStringLiteral("bob")));
        QCOMPARE(r.view().triesText, QStringLiteral("Number of tries left : 1\nCalling:bob"));
        QVERIFY(!r.WaitNext(QStringLiteral("No answer"), QStringLiteral("bob")));
        QVERIFY(!r.view().visible);
        QVERIFY(!r.running()); // restored for the next sequence
    }

    void countDownEndsWithTimeout()
    {
        Redial r;
        r.Init(5, 3);
        QSignalSpy timeout(&r, &Redial::timeout);
        QStringList shown;
        connect(&r, &Redial::viewChanged, this, [&] { shown << r.view().countText; });
        QVERIFY(r.WaitNext(QStringLiteral("e"), QString()));
        for (int i = 0; i < 4; ++i)
            r.sectimer();
        QCOMPARE(timeout.size(), 0);
        r.sectimer();
        QCOMPARE(timeout.size(), 1);
        QVERIFY(!r.view().visible);
        QVERIFY(!r.ticking());
        QCOMPARE(shown.mid(0, 5),
            (QStringList { "Redialing in 05 seconds...", "Redialing in 04 seconds...",
                "Redialing in 03 seconds...", "Redialing in 02 seconds...",
                "Redialing in 01 seconds..." }));
        QVERIFY(r.running()); // the sequence goes on until the stream flows
    }

    void realTickPlacesTheCall()
    {
        Redial r;
        r.Init(1, 2);
        QSignalSpy timeout(&r, &Redial::timeout);
        QVERIFY(r.WaitNext(QStringLiteral("e"), QString()));
        QVERIFY(timeout.wait(10000));
        QCOMPARE(timeout.size(), 1);
    }

    void redialNowAndCancel()
    {
        Redial r;
        r.Init(5, 3);
        QSignalSpy timeout(&r, &Redial::timeout);
        QVERIFY(r.WaitNext(QStringLiteral("e"), QString()));
        r.on_buttonBox_accepted();
        QCOMPARE(timeout.size(), 1);
        QCOMPARE(r.triesLeft, 2); // no extra try used
        QVERIFY(r.WaitNext(QStringLiteral("e"), QString()));
        r.on_buttonBox_rejected();
        QCOMPARE(timeout.size(), 1);
        QVERIFY(!r.ticking());
        QCOMPARE(r.triesLeft, 3);
    }

    void delayBelowOneStillEnds()
    {
        Redial r;
        r.Init(0, 1);
        QSignalSpy timeout(&r, &Redial::timeout);
        QVERIFY(r.WaitNext(QStringLiteral("e"), QString()));
        r.sectimer();
        QCOMPARE(timeout.size(), 1);
    }

    void noTriesNoRedial()
    {
        Redial r;
        r.Init(5, 0);
        QVERIFY(!r.WaitNext(QStringLiteral("e"), QString()));
    }

    void disabledByDefault()
    {
        make(0, 3, 5);
        QVERIFY(!ctl->redialEnabled);
        QVERIFY(!ctl->redialDialog);
        QVERIFY(!ctl->redialWaitNext(QStringLiteral("No answer")));
    }

    void stationWithoutRedialShowsTheError()
    {
        make(1, 3, 5);
        QVERIFY(ctl->redialDialog);
        QVERIFY(!ctl->stationRedialOn);
        QVERIFY(!ctl->redialWaitNext(QStringLiteral("No answer")));
    }

    void failedCallIsRedialedUntilTriesRunOut()
    {
        make(1, 2, 1);
        registeredSipStation();
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        for (int attempt = 0; attempt < 3; ++attempt) {
            panel->setMic(true);
            settle();
            QCOMPARE(ctl->connectState.load(), 5);
            log.push(9, 486, "Bob", "bob");
            poll();
            QCOMPARE(ctl->connectState.load(), 3);
            if (attempt < 2) {
                // The redial took the failure: no box, a count-down instead, then code 22.
                QVERIFY(panel->errors.isEmpty());
                QVERIFY(ctl->redialDialog->view().visible);
                QCOMPARE(ctl->redialDialog->view().triesText,
                    QStringLiteral("Number of tries left : %1\nCalling:bob").arg(2 - attempt));
                QTRY_VERIFY_WITH_TIMEOUT(panel->micOn, 10000);
                QCOMPARE(ctl->connectState.load(), 5); // placed again
                panel->setMic(false);
                settle();
            } else {
                QCOMPARE(panel->errors.size(), 1);
                QVERIFY(!ctl->redialDialog->view().visible);
            }
        }
    }

    void flowingStreamRestoresTries()
    {
        make(1, 3, 5);
        registeredSipStation();
        panel->setMic(true);
        settle();
        log.push(9, 480, "Bob", "bob");
        poll();
        QVERIFY(ctl->redialDialog->running());
        ctl->redialDialog->on_buttonBox_accepted(); // place the call now
        settle();
        QCOMPARE(ctl->connectState.load(), 5);
        log.push(7, 200, "Bob", "bob", { { "127.0.0.1", 40400 } });
        poll();
        QCOMPARE(ctl->connectState.load(), 10);
        ctl->engineRecord.receiveState = 0;
        poll();
        QVERIFY(!ctl->redialDialog->running());
    }

    void encoderRestartMarksARedial()
    {
        make(1, 3, 5);
        registeredSipStation();
        QVERIFY(ctl->currentEngine());
        const auto option22 = [this] {
            QStringList values;
            for (const QString &o : log.options())
                if (o.startsWith(QLatin1String("22=")))
                    values << o.mid(3);
            return values;
        };
        log.take();
        ctl->Startlivelib(2); // no sequence yet
        QCOMPARE(option22(), QStringList { "0" });

        panel->setMic(true);
        settle();
        log.push(9, 486, "Bob", "bob");
        poll();
        QVERIFY(ctl->redialDialog->running());
        log.take();
        ctl->Startlivelib(2); // during the count-down
        QCOMPARE(option22(), QStringList { "1" });

        ctl->redialDialog->on_buttonBox_accepted(); // placed again
        settle();
        log.push(7, 200, "Bob", "bob", { { "127.0.0.1", 40400 } });
        poll();
        QCOMPARE(ctl->connectState.load(), 10);
        log.take();
        ctl->Startlivelib(2); // the redialed call is being set up
        QCOMPARE(option22(), QStringList { "1" });

        ctl->engineRecord.receiveState = 0; // the stream flows: the sequence is over
        poll();
        QVERIFY(!ctl->redialDialog->running());
        log.take();
        ctl->Startlivelib(2);
        QCOMPARE(option22(), QStringList { "0" });
        // The restart order: the mark comes before the encoder restarts.
        ctl->Startlivelib(2);
        const QStringList calls = log.take();
        QVERIFY(calls.indexOf(QStringLiteral("option 22=0"))
            < calls.indexOf(QStringLiteral("restartEncoder")));
    }

    void encoderRestartWithoutRedialLeavesTheMark()
    {
        make(1, 3, 5);
        registeredSipStation();
        ctl->stationRedialOn = false;
        log.take();
        ctl->Startlivelib(2);
        const QStringList calls = log.take();
        QVERIFY(calls.contains(QStringLiteral("restartEncoder")));
        QVERIFY(!calls.join(QLatin1Char(',')).contains(QLatin1String("option 22=")));
    }

    void redialPlacesInviteForWaitingStation()
    {
        make(1, 3, 5);
        registeredSipStation();
        std::strcpy(ctl->stationProfile.server, "waitforcall");
        QCOMPARE(ctl->SendInvite(), -22);
        QVERIFY(ctl->redialWaitNext(QStringLiteral("No answer")));
        QCOMPARE(ctl->SendInvite(), 0); // a running sequence calls anyway
    }
};

QTEST_GUILESS_MAIN(TstRedial)
#include "tst_redial.moc"
