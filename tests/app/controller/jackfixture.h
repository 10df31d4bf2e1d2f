// A JACK server of the test's own (dummy driver, unique name) and a small client that plays
// tones into the graph and records what reaches it.
#pragma once

#include <QProcess>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace tk::test {

// The client library names a client's notification socket by the client's name alone, whatever
// the server: clients of tests running side by side need names of their own.
QString uniqueClientName(const QString &base);

class JackServer
{
public:
    JackServer() = default;
    ~JackServer();
    // Starts jackd with the dummy driver and waits (up to 20 s) until a client can connect.
    // False with errorText() when jackd is missing or does not come up.
    bool start(int rate = 48000, int periodFrames = 128);
    void stop();
    QString name() const { return m_name; }
    QString errorText() const { return m_error; }

private:
    QProcess m_process;
    QString m_name;
    QString m_error;
};

// A client with output ports "out_1".. playing one sine each and input ports "rec_1".. recording
// into preallocated buffers once recording is switched on.
class JackToneClient
{
public:
    JackToneClient(const QString &server, const QString &name, const std::vector<double> &toneHz,
        int recordPorts, size_t recordFrames);
    ~JackToneClient();
    bool isOpen() const { return m_client != nullptr; }
    QString name() const;
    void startRecording();
    size_t recorded() const { return m_recorded.load(); }
    std::vector<double> recording(int port) const;
    QStringList connectionsOf(const QString &portName) const;
    // Adds or removes one more output port named "extra".
    bool addExtraPort();
    bool removeExtraPort();

    double amplitude = 0.5;

private:
    static int process(unsigned frames, void *arg);

    jack_client_t *m_client = nullptr;
    std::vector<jack_port_t *> m_outs;
    std::vector<jack_port_t *> m_recs;
    jack_port_t *m_extra = nullptr;
    std::vector<double> m_step;
    std::vector<double> m_phase;
    std::vector<std::vector<float>> m_buffers;
    std::atomic<bool> m_recording { false };
    std::atomic<bool> m_lost { false };
    std::atomic<size_t> m_recorded { 0 };
};

} // namespace tk::test
