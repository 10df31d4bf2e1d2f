// Re-initialising the sender while the capture thread keeps delivering audio: no crash, no
// stale frame of the old set-up on the wire, and the stream starts over each time.
#include <QtTest>
#include <atomic>
#include <thread>

#include "engine/codecs/codectables.h"
#include "engine/core/livemic.h"
#include "enginebench.h"

class TestSendReinit : public QObject
{
    Q_OBJECT

private slots:
    void restartEncoderWhileCapturing()
    {
        EngineBench b;
        b.configure(Codec::L16, 48000, 2);
        b.start();
        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };
        // The capture thread: 10 ms blocks as fast as it can, as an audio device thread would.
        std::thread capture([&] {
            std::vector<int32_t> block = noiseSignal(480, 2, 99);
            while (!stop.load(std::memory_order_acquire)) {
                b.engine().ASIOAudioIn(block.data(), 480, true);
                blocks.fetch_add(1, std::memory_order_relaxed);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        static const int codecs[]
            = { Codec::L24, Codec::G711A, Codec::L16, Codec::G722, Codec::KeepAlive, Codec::L16 };
        int restarts = 0;
        for (int round = 0; round < 24; ++round) {
            const int codec = codecs[round % 6];
            b.record().codec = codec;
            b.record().channels
                = (codec == Codec::G711A || codec == Codec::G722 || codec == Codec::KeepAlive) ? 1
                                                                                               : 2;
            if (round % 3 == 2)
                b.engine().ReInit();
            else
                b.engine().RestartEncoder();
            ++restarts;
            b.clearDatagrams();
            // Every set-up makes packets of its own format, starting at sequence 0.
            if (codec != Codec::KeepAlive) {
                QVERIFY(b.waitForDatagrams(3) >= 3);
                const QList<QByteArray> d = b.datagrams();
                const int pt = static_cast<uint8_t>(d[0].at(1)) & 0x7F;
                const int want = codec == Codec::G711A ? 8 : codec == Codec::G722 ? 9 : 22;
                QCOMPARE(pt, want);
                QCOMPARE(
                    static_cast<uint8_t>(d[0].at(2)) << 8 | static_cast<uint8_t>(d[0].at(3)), 0);
                for (const QByteArray &p : d)
                    QCOMPARE(static_cast<uint8_t>(p.at(1)) & 0x7F, want);
            }
        }
        stop.store(true, std::memory_order_release);
        capture.join();
        QCOMPARE(restarts, 24);
        QVERIFY(blocks.load() > 24);
    }

    void optionsWhileSending()
    {
        // Options the controller may change at any time, while the encoder thread sends.
        EngineBench b;
        b.configure(Codec::G711U, 48000, 1);
        b.record().inputChannels = 1;
        b.start();
        std::atomic<bool> stop { false };
        std::thread capture([&] {
            std::vector<int32_t> block = noiseSignal(960, 1, 5);
            while (!stop.load(std::memory_order_acquire)) {
                b.engine().ASIOAudioIn(block.data(), 960, true);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        for (int i = 0; i < 50; ++i) {
            b.engine().setOption(LIBOPT_REPEAT_DELAY, (i % 5) * 40);
            b.engine().setOption(LIBOPT_RECORDING, i & 1);
            b.engine().setOption(LIBOPT_STATS_EXTENSION, i % 3);
            b.engine().SetInputGain(-(i % 7), -(i % 5));
            b.engine().SetTalkback(i % 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        stop.store(true, std::memory_order_release);
        capture.join();
        QVERIFY(b.datagrams().size() > 10);
    }
};

QTEST_GUILESS_MAIN(TestSendReinit)
#include "tst_sendreinit.moc"
