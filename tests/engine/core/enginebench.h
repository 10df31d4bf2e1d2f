// A small bench around one engine: it fills the init record as the controller does, feeds
// audio into the capture entry, collects the datagrams of the send callback (and forwards them
// to UDP on 127.0.0.1 when asked), lets received datagrams into the engine and writes audio to
// WAVE files. Not a controller: no devices, no SIP, no settings.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/codecs/stationprofile.h"
#include "engine/core/livelib.h"

class EngineBench
{
public:
    EngineBench();
    ~EngineBench();
    EngineBench(const EngineBench &) = delete;
    EngineBench &operator=(const EngineBench &) = delete;

    // The record with the controller's defaults (engine not yet started).
    initlive &record() { return m_record; }
    StationProfile &station() { return m_station; }
    livelib &engine() { return *m_engine; }
    live2lib &core() { return *m_engine->core(); }

    // Codec, rate, channels, protocol for a plain stream; input and output at 48000 Hz unless
    // set otherwise in record() before start().
    void configure(int codec, int sampleRate, int channels, int protocol = 32);
    // livelib::Init with the record (and the controller's options), then the input processing
    // left as the engine sets it up (a pass-through).
    void start();

    // Feeds frames of interleaved capture audio (inputChannels wide) in blocks of blockFrames.
    void feed(const std::vector<int32_t> &capture, int blockFrames = 480, bool sending = true);
    // Waits (up to timeoutMs) until at least n datagrams were sent; returns the count.
    int waitForDatagrams(int n, int timeoutMs = 15000);

    // Every datagram sent so far, in order.
    QList<QByteArray> datagrams() const;
    void clearDatagrams();

    // Forwards every datagram to 127.0.0.1:port (0 = stop forwarding), paced by the caller.
    void forwardTo(int port);

    // Binds a UDP socket on 127.0.0.1 (port 0) and passes what arrives to ReceiveUDP on a
    // thread of its own; returns the port.
    int listen();
    void stopListening();

    static bool writeWav(
        const QString &path, const std::vector<int32_t> &samples, int channels, int rate, int bits);

private:
    static void sendCallback(const unsigned char *data, int length);
    void onDatagram(const unsigned char *data, int length);

    initlive m_record {};
    StationProfile m_station {};
    std::unique_ptr<livelib> m_engine;
    mutable std::mutex m_lock;
    QList<QByteArray> m_datagrams;
    int m_sendSocket = -1;
    std::atomic<int> m_forwardPort { 0 };
    int m_recvSocket = -1;
    std::atomic<bool> m_listening { false };
    std::thread m_recvThread;
    static std::atomic<EngineBench *> s_current;
};

// Deterministic test audio.
std::vector<int32_t> noiseSignal(int frames, int channels, uint32_t seed, int bits = 32);
std::vector<int32_t> sineSignal(
    int frames, int channels, double freq, double rate, double amplitude);
// Goertzel power of one frequency in a mono signal.
double goertzelPower(const double *x, int n, double freq, double rate);
