#include "app/controller/midi/alsamidiinput.h"

#include <QFileInfo>
#include <vector>

#include <alsa/asoundlib.h>
#include <poll.h>

namespace {
QString alsaError(int code)
{
    return QString::fromLocal8Bit(snd_strerror(code));
}
} // namespace

AlsaMidiInput::AlsaMidiInput(const QString &seqDevice)
{
    if (!QFileInfo::exists(seqDevice)) {
        m_error = QStringLiteral("MIDI is unavailable: %1 is missing").arg(seqDevice);
        return;
    }
    const int rc = snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK);
    if (rc < 0) {
        m_seq = nullptr;
        m_error = QStringLiteral("MIDI is unavailable: the ALSA sequencer cannot be opened (%1)")
                      .arg(alsaError(rc));
        return;
    }
    snd_seq_set_client_name(m_seq, "TESK MIDI client");
}

AlsaMidiInput::~AlsaMidiInput()
{
    close();
    if (m_seq)
        snd_seq_close(m_seq);
}

QList<MidiDeviceEntry> AlsaMidiInput::devices() const
{
    QList<MidiDeviceEntry> result;
    if (!m_seq)
        return result;
    snd_seq_client_info_t *client = nullptr;
    snd_seq_port_info_t *port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    const int self = snd_seq_client_id(m_seq);
    while (snd_seq_query_next_client(m_seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == self || id == SND_SEQ_CLIENT_SYSTEM)
            continue;
        bool readable = false;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(m_seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            if ((caps & SND_SEQ_PORT_CAP_READ) && (caps & SND_SEQ_PORT_CAP_SUBS_READ))
                readable = true;
        }
        if (readable)
            result.append({ QString::fromUtf8(snd_seq_client_info_get_name(client)), true });
    }
    return result;
}

bool AlsaMidiInput::open(const QString &source, SysexAssembler::Handler handler, void *context)
{
    close();
    if (!m_seq)
        return false;
    const QByteArray name = source.toLocal8Bit();
    snd_seq_addr_t from {};
    int rc = snd_seq_parse_address(m_seq, &from, name.constData());
    if (rc < 0) {
        m_error = QStringLiteral("MIDI source \"%1\" not found (%2)").arg(source, alsaError(rc));
        return false;
    }
    m_port = snd_seq_create_simple_port(m_seq, "Input",
        SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (m_port < 0) {
        m_error = QStringLiteral("MIDI input port cannot be made (%1)").arg(alsaError(m_port));
        m_port = -1;
        return false;
    }
    rc = snd_seq_connect_from(m_seq, m_port, from.client, from.port);
    if (rc < 0) {
        m_error = QStringLiteral("MIDI source \"%1\" refuses the connection (%2)")
                      .arg(source, alsaError(rc));
        snd_seq_delete_simple_port(m_seq, m_port);
        m_port = -1;
        return false;
    }
    m_assembler = std::make_unique<SysexAssembler>(handler, context);
    m_running.store(true);
    m_thread = std::thread([this] { run(); });
    return true;
}

void AlsaMidiInput::close()
{
    m_running.store(false);
    if (m_thread.joinable())
        m_thread.join();
    if (m_seq && m_port >= 0)
        snd_seq_delete_simple_port(m_seq, m_port);
    m_port = -1;
    m_assembler.reset();
}

void AlsaMidiInput::run()
{
    const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
    std::vector<pollfd> fds(size_t(count > 0 ? count : 1));
    snd_seq_poll_descriptors(m_seq, fds.data(), unsigned(fds.size()), POLLIN);
    while (m_running.load()) {
        if (poll(fds.data(), nfds_t(fds.size()), 100) <= 0)
            continue;
        snd_seq_event_t *ev = nullptr;
        while (snd_seq_event_input(m_seq, &ev) >= 0 && ev) {
            if (ev->type == SND_SEQ_EVENT_SYSEX && ev->data.ext.ptr)
                m_assembler->feed(
                    static_cast<const unsigned char *>(ev->data.ext.ptr), int(ev->data.ext.len));
            ev = nullptr;
        }
    }
}
