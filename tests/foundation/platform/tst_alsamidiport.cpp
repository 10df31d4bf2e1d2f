// Tests of the ALSA sequencer MIDI port: "unavailable" without a sequencer, and bytes that reach a
// sequencer client read back in this process where the machine has one.
#include <QFileInfo>
#include <QtTest>

#include <alsa/asoundlib.h>
#include <poll.h>

#include "foundation/platform/alsamidiport.h"

namespace {

const QString kSeqDevice = QStringLiteral("/dev/snd/seq");

// Inside the test machine with the sequencer (TK_REQUIRE_SEQ), a missing one is a failure.
#define REQUIRE_SEQUENCER()                                                                        \
    do {                                                                                           \
        if (!QFileInfo::exists(kSeqDevice)) {                                                      \
            if (qEnvironmentVariableIsSet("TK_REQUIRE_SEQ"))                                       \
                QFAIL("no /dev/snd/seq although required");                                        \
            QSKIP("this machine has no ALSA sequencer (/dev/snd/seq; module snd-seq)");            \
        }                                                                                          \
    } while (false)

// A sequencer client with one writable port that collects what arrives, as raw MIDI bytes.
class SequencerReader
{
public:
    SequencerReader()
    {
        if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
            m_seq = nullptr;
            return;
        }
        snd_seq_set_client_name(m_seq, "tk-test-reader");
        m_port = snd_seq_create_simple_port(m_seq, "in",
            SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, SND_SEQ_PORT_TYPE_APPLICATION);
        snd_midi_event_new(1024, &m_decoder);
        snd_midi_event_no_status(m_decoder, 1);
    }
    ~SequencerReader()
    {
        if (m_decoder)
            snd_midi_event_free(m_decoder);
        if (m_seq)
            snd_seq_close(m_seq);
    }
    bool ok() const { return m_seq && m_port >= 0 && m_decoder; }
    QString address() const
    {
        return QStringLiteral("%1:%2").arg(snd_seq_client_id(m_seq)).arg(m_port);
    }
    // Reads events until count bytes have arrived or timeoutMs has passed.
    QByteArray read(int count, int timeoutMs)
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < count && clock.elapsed() < timeoutMs) {
            pollfd fds[4];
            const int n = snd_seq_poll_descriptors(m_seq, fds, 4, POLLIN);
            poll(fds, nfds_t(n), 100);
            snd_seq_event_t *ev = nullptr;
            while (snd_seq_event_input(m_seq, &ev) >= 0 && ev) {
                unsigned char buf[1024];
                const long len = snd_midi_event_decode(m_decoder, buf, sizeof buf, ev);
                if (len > 0)
                    got.append(reinterpret_cast<const char *>(buf), int(len));
            }
        }
        return got;
    }

private:
    snd_seq_t *m_seq = nullptr;
    snd_midi_event_t *m_decoder = nullptr;
    int m_port = -1;
};

} // namespace

class TstAlsaMidiPort : public QObject
{
    Q_OBJECT

private slots:
    void missingSequencerMeansUnavailable()
    {
        const QString device = QStringLiteral("/nonexistent/snd/seq");
        auto port = makeAlsaMidiPort(device);
        QVERIFY(!port->isAvailable());
        QVERIFY(port->errorString().contains(QLatin1String("unavailable")));
        QVERIFY(port->errorString().contains(device));
        QVERIFY(!port->open(QStringLiteral("128:0")));
        QVERIFY(!port->isOpen());
        QVERIFY(!port->send(QByteArray::fromHex("b0077f")));
        QVERIFY(port->errorString().contains(QLatin1String("unavailable")));
        port->close(); // harmless when nothing is open
    }

    void thisMachineAnswersOneWayOrTheOther()
    {
        auto port = makeAlsaMidiPort();
        if (!QFileInfo::exists(kSeqDevice)) {
            QVERIFY(!port->isAvailable());
            QVERIFY(port->errorString().contains(kSeqDevice));
        } else if (!port->isAvailable()) {
            QVERIFY(port->errorString().contains(QLatin1String("cannot be opened")));
        }
        // Either way: a destination that does not exist is refused, not crashed on.
        QVERIFY(!port->open(QStringLiteral("no such client here")));
        QVERIFY(!port->errorString().isEmpty());
    }

    void bytesReachASequencerClient()
    {
        REQUIRE_SEQUENCER();
        SequencerReader reader;
        QVERIFY(reader.ok());
        auto port = makeAlsaMidiPort();
        QVERIFY2(port->open(reader.address()), qPrintable(port->errorString()));

        // A control change, then a 120-byte SysEx given in pieces cut at arbitrary bytes.
        QByteArray sysex("\xf0\x00\x20\x5f", 4);
        for (int i = 0; sysex.size() < 119; ++i)
            sysex.append(char(i & 0x7f));
        sysex.append('\xf7');
        const QByteArray cc = QByteArray::fromHex("b0077f");
        QVERIFY(port->send(cc));
        QVERIFY(port->send(sysex.left(50)));
        QVERIFY(port->send(sysex.mid(50, 50)));
        QVERIFY(port->send(sysex.mid(100)));
        QCOMPARE(reader.read(cc.size() + sysex.size(), 5000), cc + sysex);
        port->close();
        QVERIFY(!port->send(cc));
    }

    // A destination that never reads fills its queue: send() then says so at once instead of
    // blocking the caller (the GUI thread), and the port stays usable.
    void stalledDestinationNeverBlocks()
    {
        REQUIRE_SEQUENCER();
        SequencerReader reader; // never read until the end
        QVERIFY(reader.ok());
        auto port = makeAlsaMidiPort();
        QVERIFY2(port->open(reader.address()), qPrintable(port->errorString()));
        const QByteArray cc = QByteArray::fromHex("b0077f");
        int sent = 0;
        bool refused = false;
        for (int i = 0; i < 5000 && !refused; ++i) {
            if (port->send(cc))
                ++sent;
            else
                refused = true;
        }
        QVERIFY2(refused, "5000 events to a destination that never reads were all taken");
        QVERIFY(sent > 0);
        QVERIFY2(port->errorString().contains(QLatin1String("not sent")),
            qPrintable(port->errorString()));
        QVERIFY(port->isOpen());
        // A destination that reads again gets what is sent next.
        SequencerReader second;
        QVERIFY(second.ok());
        QVERIFY2(port->open(second.address()), qPrintable(port->errorString()));
        QVERIFY(port->send(QByteArray::fromHex("b00a40")));
        QCOMPARE(second.read(3, 5000), QByteArray::fromHex("b00a40"));
    }
};

QTEST_GUILESS_MAIN(TstAlsaMidiPort)
#include "tst_alsamidiport.moc"
