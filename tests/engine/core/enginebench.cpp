#include "enginebench.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cmath>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

std::atomic<EngineBench *> EngineBench::s_current { nullptr };

EngineBench::EngineBench()
{
    // As the controller's constructor leaves the record.
    std::memset(&m_record, 0, sizeof m_record);
    m_record.sendCallback = &EngineBench::sendCallback;
    m_record.protocol = 32;
    m_record.codec = 0;
    m_record.bitRate = 64000;
    m_record.jitterBuffer = 100;
    m_record.sampleRate = 44100;
    m_record.channels = 1;
    m_record.outputChannels = 2;
    m_record.inputChannels = 2;
    m_record.outputLatencyMs = 20;
    m_record.receiveState = 1;
    m_record.inputSampleRate = 48000;
    m_record.outputSampleRate = 48000;
    m_record.streamTitle = "hello PC";
    m_record.meterReleaseMs = 300;
    m_record.editionCode = 41;
    m_sendSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    m_engine.reset(new livelib());
    s_current.store(this, std::memory_order_release);
}

EngineBench::~EngineBench()
{
    stopListening();
    m_engine.reset();
    s_current.store(nullptr, std::memory_order_release);
    if (m_sendSocket >= 0)
        ::close(m_sendSocket);
}

void EngineBench::configure(int codec, int sampleRate, int channels, int protocol)
{
    m_record.codec = codec;
    m_record.sampleRate = sampleRate;
    m_record.channels = channels;
    m_record.protocol = protocol;
}

void EngineBench::start()
{
    m_engine->Init(&m_record);
    // The options the controller sets after creating the engine.
    m_engine->setOption(LIBOPT_SIP_IPV6, 0);
    m_engine->setOption(LIBOPT_SIP_RESERVED, 1);
    m_engine->setOption(LIBOPT_DNS_SRV, 2);
    m_engine->setOption(LIBOPT_RECEIVE_TIMEOUT, 2);
}

void EngineBench::feed(const std::vector<int32_t> &capture, int blockFrames, bool sending)
{
    const int ch = m_record.inputChannels;
    const int frames = static_cast<int>(capture.size()) / ch;
    std::vector<int32_t> block(static_cast<size_t>(blockFrames) * ch);
    for (int f = 0; f < frames; f += blockFrames) {
        const int n = std::min(blockFrames, frames - f);
        std::memcpy(block.data(), capture.data() + static_cast<size_t>(f) * ch,
            sizeof(int32_t) * static_cast<size_t>(n) * ch);
        m_engine->ASIOAudioIn(block.data(), n, sending);
        // A device delivers in real time: never run ahead of the encoder thread's ring.
        QElapsedTimer t;
        t.start();
        while (core().encoderThread().alive() && core().encoderThread().waiting() >= 4
            && t.elapsed() < 10000)
            QThread::usleep(200);
    }
}

int EngineBench::waitForDatagrams(int n, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        int have;
        {
            std::lock_guard<std::mutex> g(m_lock);
            have = static_cast<int>(m_datagrams.size());
        }
        if (have >= n || t.elapsed() > timeoutMs)
            return have;
        QThread::msleep(2);
    }
}

QList<QByteArray> EngineBench::datagrams() const
{
    // A deep copy: nothing of the result is shared with the list the callback appends to.
    std::lock_guard<std::mutex> g(m_lock);
    QList<QByteArray> out;
    out.reserve(m_datagrams.size());
    for (const QByteArray &d : m_datagrams)
        out.append(QByteArray(d.constData(), d.size()));
    return out;
}

void EngineBench::clearDatagrams()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_datagrams.clear();
}

void EngineBench::forwardTo(int port)
{
    m_forwardPort.store(port, std::memory_order_release);
}

void EngineBench::sendCallback(const unsigned char *data, int length)
{
    if (EngineBench *b = s_current.load(std::memory_order_acquire))
        b->onDatagram(data, length);
}

void EngineBench::onDatagram(const unsigned char *data, int length)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_datagrams.append(QByteArray(reinterpret_cast<const char *>(data), length));
    }
    const int port = m_forwardPort.load(std::memory_order_acquire);
    if (port > 0 && m_sendSocket >= 0) {
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(m_sendSocket, data, static_cast<size_t>(length), 0,
            reinterpret_cast<sockaddr *>(&to), sizeof to);
    }
}

int EngineBench::listen()
{
    stopListening();
    m_recvSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_recvSocket < 0 || ::bind(m_recvSocket, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
        return -1;
    socklen_t len = sizeof a;
    ::getsockname(m_recvSocket, reinterpret_cast<sockaddr *>(&a), &len);
    m_listening.store(true, std::memory_order_release);
    m_recvThread = std::thread([this] {
        unsigned char buf[16384];
        while (m_listening.load(std::memory_order_acquire)) {
            pollfd p { m_recvSocket, POLLIN, 0 };
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(m_recvSocket, buf, sizeof buf, 0);
            if (n >= 1 && n <= 16383)
                m_engine->ReceiveUDP(buf, static_cast<int>(n));
        }
    });
    return ntohs(a.sin_port);
}

void EngineBench::stopListening()
{
    m_listening.store(false, std::memory_order_release);
    if (m_recvThread.joinable())
        m_recvThread.join();
    if (m_recvSocket >= 0)
        ::close(m_recvSocket);
    m_recvSocket = -1;
}

bool EngineBench::writeWav(
    const QString &path, const std::vector<int32_t> &samples, int channels, int rate, int bits)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const int bytesPer = bits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * bytesPer);
    QByteArray h;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            h.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint32_t v) {
        h.append(static_cast<char>(v & 0xFF));
        h.append(static_cast<char>((v >> 8) & 0xFF));
    };
    h.append("RIFF");
    u32(36 + dataBytes);
    h.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(static_cast<uint32_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bytesPer));
    u16(static_cast<uint32_t>(channels * bytesPer));
    u16(static_cast<uint32_t>(bits));
    h.append("data");
    u32(dataBytes);
    QByteArray d;
    d.reserve(static_cast<int>(dataBytes));
    for (int32_t s : samples) {
        const uint32_t v = static_cast<uint32_t>(s);
        for (int i = 4 - bytesPer; i < 4; ++i)
            d.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    return f.write(h) == h.size() && f.write(d) == d.size();
}

std::vector<int32_t> noiseSignal(int frames, int channels, uint32_t seed, int bits)
{
    std::vector<int32_t> s(static_cast<size_t>(frames) * channels);
    uint32_t x = seed ? seed : 1;
    const uint32_t mask = bits >= 32 ? 0xFFFFFFFFU : ~((1U << (32 - bits)) - 1U);
    for (auto &v : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = static_cast<int32_t>(x & mask);
    }
    return s;
}

std::vector<int32_t> sineSignal(
    int frames, int channels, double freq, double rate, double amplitude)
{
    std::vector<int32_t> s(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * 2147483647.0 * std::sin(2 * M_PI * freq * i / rate);
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(i) * channels + c] = static_cast<int32_t>(v);
    }
    return s;
}

double goertzelPower(const double *x, int n, double freq, double rate)
{
    const double w = 2 * M_PI * freq / rate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / (static_cast<double>(n) * n);
}
