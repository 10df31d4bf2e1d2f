// MIDI output through the ALSA sequencer: one client, one output port, one connection.
#include "foundation/platform/alsamidiport.h"

#include <QFileInfo>

#include <alsa/asoundlib.h>

namespace {

// Bytes the stream parser holds for one event; longer SysEx leaves it in several events, which
// the sequencer delivers in order.
constexpr size_t kEncoderBytes = 256;

// The sequencer handle lasts as long as the object, while the port and the encoder belong to one
// connection. open() makes the encoder last, so a non-null encoder marks a complete connection.
class AlsaMidiPort final : public MidiPort
{
public:
    explicit AlsaMidiPort(const QString &seqDevice)
    {
        m_seq = openAlsaSequencer(seqDevice, SND_SEQ_OPEN_OUTPUT, "TeskStudio", &m_unavailable);
        if (!m_seq)
            m_error = m_unavailable;
    }

    ~AlsaMidiPort() override
    {
        // Deleting the port needs the sequencer handle, so this comes before the handle is closed.
        close();
        if (m_seq)
            snd_seq_close(m_seq);
    }

    bool isAvailable() const override { return m_seq != nullptr; }

    bool open(const QString &destination) override
    {
        close();
        if (!m_seq) {
            // The constructor's reason is put back, since m_error may hold a different text by
            // now.
            m_error = m_unavailable;
            return false;
        }
        const QByteArray name = destination.toLocal8Bit();
        snd_seq_addr_t dest {};
        int rc = snd_seq_parse_address(m_seq, &dest, name.constData());
        if (rc < 0)
            return fail(QStringLiteral("MIDI destination \"%1\" not found (%2)")
                            .arg(destination, alsaErrorText(rc)));
        m_port = snd_seq_create_simple_port(m_seq, "TeskStudio out",
            SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (m_port < 0) {
            // m_port holds the negative error code here; it moves to rc before the reset, so the
            // message can still report it.
            rc = m_port;
            m_port = -1;
            return fail(
                QStringLiteral("MIDI output port cannot be made (%1)").arg(alsaErrorText(rc)));
        }
        rc = snd_seq_connect_to(m_seq, m_port, dest.client, dest.port);
        if (rc < 0) {
            const QString why = QStringLiteral("MIDI destination \"%1\" refuses the connection "
                                               "(%2)")
                                    .arg(destination, alsaErrorText(rc));
            // Deletes the port just made; the encoder does not exist yet.
            close();
            return fail(why);
        }
        rc = snd_midi_event_new(kEncoderBytes, &m_encoder);
        if (rc < 0) {
            m_encoder = nullptr;
            close();
            return fail(QStringLiteral("MIDI parser cannot be made (%1)").arg(alsaErrorText(rc)));
        }
        m_error.clear();
        return true;
    }

    // Undoes whatever part of a connection exists and resets each member, so it serves
    // half-finished opens and repeated calls alike. The sequencer handle stays for the next
    // open().
    void close() override
    {
        if (m_encoder) {
            snd_midi_event_free(m_encoder);
            m_encoder = nullptr;
        }
        if (m_seq && m_port >= 0)
            snd_seq_delete_simple_port(m_seq, m_port);
        m_port = -1;
    }

    bool isOpen() const override { return m_encoder != nullptr; }

    bool send(const QByteArray &bytes) override
    {
        if (!isOpen())
            return fail(m_seq ? QStringLiteral("MIDI port is not open") : m_unavailable);
        QString why;
        if (!sendAlsaMidiStream(m_seq, m_port, m_encoder, bytes, &why))
            return fail(why);
        return true;
    }

    QString errorString() const override { return m_error; }

private:
    // Lets a failing path record its reason and return false in one statement. A successful send()
    // leaves m_error alone, so an earlier text stays until the next successful open().
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    snd_seq_t *m_seq = nullptr;
    snd_midi_event_t *m_encoder = nullptr;
    int m_port = -1;
    // Set once by the constructor; empty when the sequencer was opened.
    QString m_unavailable;
    QString m_error;
};

} // namespace

std::unique_ptr<MidiPort> makeAlsaMidiPort(const QString &seqDevice)
{
    return std::make_unique<AlsaMidiPort>(seqDevice);
}

snd_seq_t *openAlsaSequencer(
    const QString &seqDevice, int streams, const char *clientName, QString *unavailable)
{
    // Checked first so that a missing node gets its own message rather than an ALSA error text.
    if (!QFileInfo::exists(seqDevice)) {
        *unavailable = QStringLiteral("MIDI is unavailable: %1 is missing").arg(seqDevice);
        return nullptr;
    }
    snd_seq_t *seq = nullptr;
    // ALSA opens the sequencer by its configured name "default"; seqDevice serves only the check
    // above.
    const int rc = snd_seq_open(&seq, "default", streams, SND_SEQ_NONBLOCK);
    if (rc < 0) {
        *unavailable = QStringLiteral("MIDI is unavailable: the ALSA sequencer cannot be opened "
                                      "(%1)")
                           .arg(alsaErrorText(rc));
        return nullptr;
    }
    snd_seq_set_client_name(seq, clientName);
    unavailable->clear();
    return seq;
}

QString alsaErrorText(int code)
{
    return QString::fromLocal8Bit(snd_strerror(code));
}

// Borrows the handle and the encoder; the caller frees both. On failure, events already output
// stay sent and the remaining bytes are dropped.
bool sendAlsaMidiStream(
    snd_seq_t *seq, int port, snd_midi_event_t *encoder, const QByteArray &bytes, QString *error)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    long left = bytes.size();
    while (left > 0) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        // Takes bytes up to the end of one event. 90 3C 40 gives used = 3 and a note-on; 90 3C
        // alone gives used = 2 and no event, and the encoder waits for the third byte in a later
        // call.
        const long used = snd_midi_event_encode(encoder, p, left, &ev);
        if (used <= 0) {
            // Drops the half-parsed message, so the next call does not continue it. A result of 0
            // counts as an error too, because left would not shrink and the loop would not end.
            snd_midi_event_reset_encode(encoder);
            *error = QStringLiteral("MIDI bytes cannot be parsed (%1)")
                         .arg(alsaErrorText(int(used < 0 ? used : -EINVAL)));
            return false;
        }
        p += used;
        left -= used;
        if (ev.type == SND_SEQ_EVENT_NONE)
            continue; // the message goes on in the next bytes
        snd_seq_ev_set_source(&ev, port);
        // Addresses the event to the port's subscribers, which is how it reaches the destination
        // joined by snd_seq_connect_to().
        snd_seq_ev_set_subs(&ev);
        // Bypasses the sequencer's timing queues, so the event is delivered without a schedule.
        snd_seq_ev_set_direct(&ev);
        // Non-blocking: a full queue of a stalled destination reports -EAGAIN here.
        const int rc = snd_seq_event_output_direct(seq, &ev);
        if (rc < 0) {
            *error = QStringLiteral("MIDI event not sent (%1)").arg(alsaErrorText(rc));
            return false;
        }
    }
    return true;
}
