#include "jackfixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <cmath>
#include <csignal>

#include <jack/jack.h>
#include <sys/prctl.h>

namespace tk::test {

namespace {
    std::atomic<int> serverCounter { 0 };

    jack_client_t *openOn(const QString &server, const QString &name)
    {
        jack_status_t status {};
        return jack_client_open(name.toUtf8().constData(),
            jack_options_t(JackNoStartServer | JackServerName), &status,
            server.toUtf8().constData());
    }
} // namespace

QString uniqueClientName(const QString &base)
{
    return QStringLiteral("%1-%2").arg(base).arg(QCoreApplication::applicationPid());
}

JackServer::~JackServer()
{
    stop();
}

bool JackServer::start(int rate, int periodFrames)
{
    const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
    if (jackd.isEmpty()) {
        m_error = QStringLiteral("the program jackd is missing: install the Debian package jackd2");
        return false;
    }
    m_name = QStringLiteral("tk%1x%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(serverCounter.fetch_add(1));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JACK_NO_AUDIO_RESERVATION"), QStringLiteral("1"));
    env.insert(QStringLiteral("JACK_DEFAULT_SERVER"), m_name);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The server ends with the test, even when the test is killed.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(jackd,
        { QStringLiteral("--no-realtime"), QStringLiteral("--sync"), QStringLiteral("-n"), m_name,
            QStringLiteral("-d"), QStringLiteral("dummy"), QStringLiteral("-r"),
            QString::number(rate), QStringLiteral("-p"), QString::number(periodFrames) });
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("jackd did not start: ") + m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("jackd ended: ") + QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        if (jack_client_t *c = openOn(m_name, uniqueClientName(QStringLiteral("probe")))) {
            jack_client_close(c);
            return true;
        }
        QThread::msleep(100);
    }
    m_error = QStringLiteral("jackd did not accept clients within 20 s: ")
        + QString::fromLocal8Bit(m_process.readAll());
    return false;
}

void JackServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (qEnvironmentVariableIsSet("TK_JACK_LOG")) {
        m_process.waitForFinished(5000);
        qInfo().noquote() << "jackd:" << QString::fromLocal8Bit(m_process.readAll());
    }
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Semaphores of clients that could not close once the server had gone.
    QDir shm(QStringLiteral("/dev/shm"));
    const QStringList left = shm.entryList(
        { QStringLiteral("jack_sem.*_%1_*").arg(m_name) }, QDir::Files | QDir::System);
    for (const QString &name : left)
        shm.remove(name);
}

JackToneClient::JackToneClient(const QString &server, const QString &name,
    const std::vector<double> &toneHz, int recordPorts, size_t recordFrames)
{
    m_client = openOn(server, uniqueClientName(name));
    if (!m_client)
        return;
    const double rate = jack_get_sample_rate(m_client);
    for (size_t i = 0; i < toneHz.size(); ++i) {
        m_outs.push_back(jack_port_register(m_client,
            QByteArray("out_" + QByteArray::number(int(i + 1))).constData(),
            JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
        m_step.push_back(2 * M_PI * toneHz[i] / rate);
        m_phase.push_back(0);
    }
    for (int i = 0; i < recordPorts; ++i) {
        m_recs.push_back(
            jack_port_register(m_client, QByteArray("rec_" + QByteArray::number(i + 1)).constData(),
                JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        m_buffers.emplace_back(recordFrames, 0.0F);
    }
    jack_set_process_callback(m_client, &JackToneClient::process, this);
    jack_on_shutdown(
        m_client, [](void *arg) { static_cast<JackToneClient *>(arg)->m_lost.store(true); }, this);
    if (jack_activate(m_client) != 0) {
        jack_client_close(m_client);
        m_client = nullptr;
    }
}

JackToneClient::~JackToneClient()
{
    // After the server went away the library cannot close the client safely.
    if (m_client && !m_lost.load()) {
        jack_deactivate(m_client);
        jack_client_close(m_client);
    }
}

QString JackToneClient::name() const
{
    return m_client ? QString::fromUtf8(jack_get_client_name(m_client)) : QString();
}

void JackToneClient::startRecording()
{
    m_recording.store(true);
}

std::vector<double> JackToneClient::recording(int port) const
{
    const size_t n = m_recorded.load();
    const std::vector<float> &b = m_buffers.at(size_t(port));
    return std::vector<double>(b.begin(), b.begin() + long(n));
}

QStringList JackToneClient::connectionsOf(const QString &portName) const
{
    QStringList result;
    jack_port_t *port = jack_port_by_name(m_client, portName.toUtf8().constData());
    if (!port)
        return result;
    const char **list = jack_port_get_all_connections(m_client, port);
    if (!list)
        return result;
    for (const char **p = list; *p; ++p)
        result << QString::fromUtf8(*p);
    jack_free(list);
    return result;
}

bool JackToneClient::addExtraPort()
{
    m_extra = jack_port_register(m_client, "extra", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    return m_extra != nullptr;
}

bool JackToneClient::removeExtraPort()
{
    const bool ok = m_extra && jack_port_unregister(m_client, m_extra) == 0;
    m_extra = nullptr;
    return ok;
}

int JackToneClient::process(unsigned frames, void *arg)
{
    auto *self = static_cast<JackToneClient *>(arg);
    for (size_t i = 0; i < self->m_outs.size(); ++i) {
        auto *out = static_cast<float *>(jack_port_get_buffer(self->m_outs[i], frames));
        for (unsigned j = 0; j < frames; ++j) {
            out[j] = float(self->amplitude * std::sin(self->m_phase[i]));
            self->m_phase[i] = std::fmod(self->m_phase[i] + self->m_step[i], 2 * M_PI);
        }
    }
    if (!self->m_recording.load() || self->m_recs.empty())
        return 0;
    const size_t have = self->m_recorded.load();
    const size_t room = self->m_buffers[0].size() - have;
    const size_t n = std::min<size_t>(frames, room);
    for (size_t i = 0; i < self->m_recs.size(); ++i) {
        const auto *in = static_cast<const float *>(jack_port_get_buffer(self->m_recs[i], frames));
        std::copy(in, in + n, self->m_buffers[i].begin() + long(have));
    }
    self->m_recorded.store(have + n);
    return 0;
}

} // namespace tk::test
