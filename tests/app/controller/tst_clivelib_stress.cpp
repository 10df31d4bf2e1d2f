// Starting and stopping the engine many times while datagrams arrive, the engine's encoder
// thread sends through the controller and the audio entry points are called: it must never
// deadlock, and every engine must be gone at the end.
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>
#include <atomic>
#include <thread>

#include "app/controller/clivelib.h"
#include "fakeengine.h"

class TstCLiveLibStress : public QObject
{
    Q_OBJECT

private slots:
    void startStopUnderTraffic()
    {
        constexpr int kCycles = 2000;
        FakeLog log;
        // The fake engine runs an encoder thread that calls the send callback every ms and is
        // joined when the engine is deleted.
        auto ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log, true, false));
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        StationProfile s;
        std::memset(&s, 0, sizeof(s));
        s.protocol = 32;
        s.encoder = 10; // the receive thread ticks every millisecond while the engine runs
        s.mode = 2;
        s.sampleRate = 48000;
        ctl->NewProfile(&s);

        // Return stream to a local sink, inbound traffic from a local source.
        QUdpSocket sink;
        QVERIFY(sink.bind(QHostAddress::LocalHost, 0));
        auto socket = std::make_unique<UdpSocket>();
        QVERIFY(socket->bind(QHostAddress::LocalHost, 0));
        const quint16 port = socket->localPort();
        ctl->addSocket(std::move(socket), { { QHostAddress::LocalHost, sink.localPort() } });
        ctl->micOn = true;
        ctl->connectState = 10;
        ctl->setAudioOn(true);

        std::atomic<bool> run { true };
        std::atomic<int> sent { 0 };
        std::thread source([&] {
            UdpSocket tx;
            tx.bind(QHostAddress::LocalHost, 0);
            unsigned char packet[200] = { 0x80, 96 };
            while (run) {
                for (int i = 0; i < 20; ++i)
                    tx.writeDatagram(packet, sizeof(packet), QHostAddress::LocalHost, port);
                sent.fetch_add(20);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        std::thread audio([&] {
            std::vector<int> in(256, 0), out(256, 0);
            while (run) {
                ctl->AudioInputBuffer(in.data(), 1024);
                ctl->AudioOutputBuffer(out.data(), 1024);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
        // Drain the sink now and then so its buffer never fills.
        QElapsedTimer clock;
        clock.start();
        int cycles = 0;
        int returned = 0;
        for (; cycles < kCycles; ++cycles) {
            ctl->Startlivelib(0);
            if (cycles % 3 == 0)
                ctl->Startlivelib(2);
            if (cycles % 5 == 0)
                ctl->Startlivelib(1);
            ctl->Stoplivelib();
            if (cycles % 50 == 0)
                while (sink.hasPendingDatagrams()) {
                    sink.receiveDatagram();
                    ++returned;
                }
        }
        run = false;
        source.join();
        audio.join();
        qInfo() << cycles << "start/stop cycles in" << clock.elapsed() << "ms;" << sent.load()
                << "datagrams sent in," << returned << "returned";
        QCOMPARE(cycles, kCycles);
        QCOMPARE(log.created.load(), kCycles);
        QCOMPARE(log.destroyed.load(), kCycles);
        QVERIFY(!ctl->currentEngine());
        QVERIFY(sent.load() > 0);
        // The encoder threads of the many engines did send through the call socket.
        QTRY_VERIFY_WITH_TIMEOUT(returned > 0 || sink.hasPendingDatagrams(), 5000);
        ctl.reset();
    }
};

QTEST_GUILESS_MAIN(TstCLiveLibStress)
#include "tst_clivelib_stress.moc"
