// The ALSA sequencer as the controller's MIDI system: one client with an output port "Port 0" and
// an input port "Input", an input thread that assembles System Exclusive messages, and the
// output as a MIDI port that sends to the attached device.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <alsa/asoundlib.h>
#include <poll.h>

#include "app/controller/midi/midisystem.h"
#include "foundation/platform/alsamidiport.h"
#include "foundation/platform/midiport.h"

namespace {

// Bytes the stream parser holds for one outgoing event.
constexpr size_t kEncoderBytes = 256;

class AlsaMidiSystem;

// Our output port as a MIDI port: open() connects it to one destination, send() goes to it.
class AlsaSystemOutput final : public MidiPort
{
public:
    explicit AlsaSystemOutput(AlsaMidiSystem &system)
        : m_system(system)
    { }
    ~AlsaSystemOutput() override;

    bool isAvailable() const override;
    bool open(const QString &destination) override;
    void close() override;
    bool isOpen() const override { return m_encoder != nullptr; }
    bool send(const QByteArray &bytes) override;
    QString errorString() const override { return m_error; }

    // The same with the system's lock held.
    bool openLocked(const snd_seq_addr_t &dest, const QString &name);
    void closeLocked();

private:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    AlsaMidiSystem &m_system;
    snd_midi_event_t *m_encoder = nullptr;
    snd_seq_addr_t m_dest {};
    QString m_error;
};

class AlsaMidiSystem final : public MidiSystem
{
public:
    explicit AlsaMidiSystem(const QString &seqDevice)
        : m_output(*this)
    {
        m_seq
            = openAlsaSequencer(seqDevice, SND_SEQ_OPEN_DUPLEX, "TESK MIDI client", &m_unavailable);
        if (!m_seq)
            m_error = m_unavailable;
    }

    ~AlsaMidiSystem() override
    {
        m_running.store(false);
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard<std::mutex> lock(m_lock);
        m_output.closeLocked();
        if (m_seq)
            snd_seq_close(m_seq);
        m_seq = nullptr;
    }

    bool isAvailable() const override { return m_seq != nullptr; }
    QString errorString() const override { return m_error; }

    QList<MidiDeviceEntry> devices() override
    {
        QList<MidiDeviceEntry> result;
        m_clients.clear();
        if (!m_seq)
            return result;
        std::lock_guard<std::mutex> lock(m_lock);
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
            snd_seq_port_info_set_client(port, id);
            snd_seq_port_info_set_port(port, -1);
            if (snd_seq_query_next_port(m_seq, port) < 0)
                continue; // a client without ports is no device
            // A client the sequencer lists is present: online.
            result.append({ QString::fromUtf8(snd_seq_client_info_get_name(client)), true });
            m_clients.push_back(id);
        }
        return result;
    }

    bool attach(int index) override
    {
        if (!m_seq) {
            m_error = m_unavailable;
            return false;
        }
        if (index < 0 || size_t(index) >= m_clients.size()) {
            m_error = QStringLiteral("MIDI device %1 is not in the list").arg(index);
            return false;
        }
        const int client = m_clients[size_t(index)];
        std::lock_guard<std::mutex> lock(m_lock);
        if (!makePortsLocked())
            return false;
        const int destination
            = firstPortLocked(client, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
        if (destination < 0) {
            m_error = QStringLiteral("MIDI device %1 has no destination").arg(client);
            return false;
        }
        const int source
            = firstPortLocked(client, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
        if (source >= 0) {
            // A connection that exists already stays as it is.
            const int rc = snd_seq_connect_from(m_seq, m_inPort, client, source);
            if (rc < 0 && rc != -EBUSY) {
                m_error = QStringLiteral("MIDI source %1:%2 refuses the connection (%3)")
                              .arg(client)
                              .arg(source)
                              .arg(alsaErrorText(rc));
                return false;
            }
        }
        snd_seq_addr_t dest {};
        dest.client = static_cast<unsigned char>(client);
        dest.port = static_cast<unsigned char>(destination);
        if (!m_output.openLocked(dest, QStringLiteral("%1:%2").arg(client).arg(destination))) {
            m_error = m_output.errorString();
            return false;
        }
        m_error.clear();
        return true;
    }

    MidiPort *output() override { return &m_output; }

    void setInputHandler(SysexAssembler::Handler handler, void *context) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_thread.joinable())
            m_assembler = std::make_unique<SysexAssembler>(handler, context);
    }

    // For the output port, which shares the client.
    std::mutex &lock() { return m_lock; }
    snd_seq_t *seq() const { return m_seq; }
    int outPort() const { return m_outPort; }
    QString unavailableText() const { return m_unavailable; }

private:
    // Our two ports and the input thread, made once.
    bool makePortsLocked()
    {
        if (m_outPort >= 0 && m_inPort >= 0)
            return true;
        if (m_outPort < 0) {
            const int p = snd_seq_create_simple_port(m_seq, "Port 0",
                SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
            if (p < 0) {
                m_error
                    = QStringLiteral("MIDI output port cannot be made (%1)").arg(alsaErrorText(p));
                return false;
            }
            m_outPort = p;
        }
        const int p = snd_seq_create_simple_port(m_seq, "Input",
            SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (p < 0) {
            m_error = QStringLiteral("MIDI input port cannot be made (%1)").arg(alsaErrorText(p));
            return false;
        }
        m_inPort = p;
        m_running.store(true);
        m_thread = std::thread([this] { run(); });
        return true;
    }

    int firstPortLocked(int client, unsigned caps)
    {
        snd_seq_port_info_t *port = nullptr;
        snd_seq_port_info_alloca(&port);
        snd_seq_port_info_set_client(port, client);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(m_seq, port) >= 0) {
            if ((snd_seq_port_info_get_capability(port) & caps) == caps)
                return snd_seq_port_info_get_port(port);
        }
        return -1;
    }

    void run()
    {
        std::vector<pollfd> fds;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
            fds.resize(size_t(count > 0 ? count : 1));
            snd_seq_poll_descriptors(m_seq, fds.data(), unsigned(fds.size()), POLLIN);
        }
        while (m_running.load()) {
            if (poll(fds.data(), nfds_t(fds.size()), 100) <= 0)
                continue;
            std::lock_guard<std::mutex> lock(m_lock);
            for (;;) {
                snd_seq_event_t *ev = nullptr;
                const int rc = snd_seq_event_input(m_seq, &ev);
                if (rc == -ENOSPC)
                    continue; // input overran: what is left is read on
                if (rc < 0 || !ev)
                    break;
                if (ev->type == SND_SEQ_EVENT_SYSEX && ev->data.ext.ptr && m_assembler)
                    m_assembler->feed(static_cast<const unsigned char *>(ev->data.ext.ptr),
                        int(ev->data.ext.len));
            }
        }
    }

    std::mutex m_lock; // the client handle is shared by the controller's and the input thread
    snd_seq_t *m_seq = nullptr;
    int m_outPort = -1;
    int m_inPort = -1;
    std::vector<int> m_clients; // client ids of the last devices() list
    QString m_unavailable;
    QString m_error;
    std::unique_ptr<SysexAssembler> m_assembler;
    std::atomic<bool> m_running { false };
    std::thread m_thread;
    AlsaSystemOutput m_output;
};

AlsaSystemOutput::~AlsaSystemOutput()
{
    if (m_encoder)
        snd_midi_event_free(m_encoder);
}

bool AlsaSystemOutput::isAvailable() const
{
    return m_system.isAvailable();
}

bool AlsaSystemOutput::open(const QString &destination)
{
    if (!m_system.seq())
        return fail(m_system.unavailableText());
    std::lock_guard<std::mutex> lock(m_system.lock());
    closeLocked(); // an open connection ends first, whether or not the new one is made
    const QByteArray name = destination.toLocal8Bit();
    snd_seq_addr_t dest {};
    const int rc = snd_seq_parse_address(m_system.seq(), &dest, name.constData());
    if (rc < 0)
        return fail(QStringLiteral("MIDI destination \"%1\" not found (%2)")
                        .arg(destination, alsaErrorText(rc)));
    return openLocked(dest, destination);
}

bool AlsaSystemOutput::openLocked(const snd_seq_addr_t &dest, const QString &name)
{
    closeLocked();
    snd_seq_t *seq = m_system.seq();
    if (!seq)
        return fail(m_system.unavailableText());
    if (m_system.outPort() < 0)
        return fail(QStringLiteral("MIDI output port is not made yet"));
    int rc = snd_seq_connect_to(seq, m_system.outPort(), dest.client, dest.port);
    if (rc < 0 && rc != -EBUSY)
        return fail(QStringLiteral("MIDI destination \"%1\" refuses the connection (%2)")
                        .arg(name, alsaErrorText(rc)));
    rc = snd_midi_event_new(kEncoderBytes, &m_encoder);
    if (rc < 0) {
        m_encoder = nullptr;
        snd_seq_disconnect_to(seq, m_system.outPort(), dest.client, dest.port);
        return fail(QStringLiteral("MIDI parser cannot be made (%1)").arg(alsaErrorText(rc)));
    }
    m_dest = dest;
    m_error.clear();
    return true;
}

void AlsaSystemOutput::close()
{
    std::lock_guard<std::mutex> lock(m_system.lock());
    closeLocked();
}

void AlsaSystemOutput::closeLocked()
{
    if (!m_encoder)
        return;
    snd_midi_event_free(m_encoder);
    m_encoder = nullptr;
    if (m_system.seq() && m_system.outPort() >= 0)
        snd_seq_disconnect_to(m_system.seq(), m_system.outPort(), m_dest.client, m_dest.port);
}

bool AlsaSystemOutput::send(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_system.lock());
    if (!m_encoder)
        return fail(
            m_system.seq() ? QStringLiteral("MIDI port is not open") : m_system.unavailableText());
    QString why;
    if (!sendAlsaMidiStream(m_system.seq(), m_system.outPort(), m_encoder, bytes, &why))
        return fail(why);
    return true;
}

} // namespace

std::unique_ptr<MidiSystem> makeAlsaMidiSystem(const QString &seqDevice)
{
    return std::make_unique<AlsaMidiSystem>(seqDevice);
}
