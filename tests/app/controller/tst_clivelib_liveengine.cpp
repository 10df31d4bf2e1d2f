// The controller over the real engine: captured audio fed through the audio entry point leaves
// as RTP through the send callback and the call socket; start and stop repeat cleanly while a
// clocked source keeps calling in.
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "app/controller/clivelib.h"
#include "tonefeeder.h"

class TstCLiveLibLiveEngine : public QObject
{
    Q_OBJECT

private slots:
    void rtpLeavesThroughTheCallSocket()
    {
        CLiveLib ctl;
        ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        StationProfile s;
        std::memset(&s, 0, sizeof(s));
        std::strcpy(s.stationName, "loop");
        s.protocol = 32;
        s.encoder = 10; // L16
        s.mode = 2;
        s.sampleRate = 48000;
        s.bitRate = 1536000;
        ctl.NewProfile(&s);
        ctl.engineRecord.inputChannels = 2;
        ctl.engineRecord.outputChannels = 2;

        QUdpSocket sink;
        QVERIFY(sink.bind(QHostAddress::LocalHost, 0));
        auto socket = std::make_unique<UdpSocket>();
        QVERIFY(socket->bind(QHostAddress::LocalHost, 0));
        ctl.addSocket(std::move(socket), { { QHostAddress::LocalHost, sink.localPort() } });

        ctl.Startlivelib(0);
        QVERIFY(ctl.currentEngine());
        QCOMPARE(ctl.receiveInterval(), 1);
        ctl.micOn = true;
        ctl.connectState = 10;
        ctl.setAudioOn(true);

        ToneFeeder tone(ctl);

        QTRY_VERIFY_WITH_TIMEOUT(sink.hasPendingDatagrams(), 10000);
        const QByteArray packet = sink.receiveDatagram().data();
        QVERIFY(packet.size() > 12);
        QCOMPARE(quint8(packet[0]) >> 6, 2); // RTP version 2

        for (int i = 0; i < 50; ++i) {
            ctl.Stoplivelib();
            QVERIFY(!ctl.currentEngine());
            ctl.Startlivelib(0);
            QVERIFY(ctl.currentEngine());
            ctl.Startlivelib(2); // encoder restart while audio flows
            ctl.Startlivelib(1); // decoder restart
            ctl.Startlivelib(0); // re-initialisation
        }
        // Still sending after all the restarts.
        while (sink.hasPendingDatagrams())
            sink.receiveDatagram();
        QTRY_VERIFY_WITH_TIMEOUT(sink.hasPendingDatagrams(), 10000);
        ctl.Stoplivelib();
        QCOMPARE(ctl.receiveInterval(), 10);
    }
};

QTEST_GUILESS_MAIN(TstCLiveLibLiveEngine)
#include "tst_clivelib_liveengine.moc"
