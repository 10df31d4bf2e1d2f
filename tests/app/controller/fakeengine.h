// A stand-in engine that records every call the controller makes, answers received datagrams
// like the engine's source filter, and (optionally) runs an encoder thread that calls the send
// callback every millisecond until it is deleted, as the real engine does.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "app/controller/engineseam.h"
#include "engine/signalling/sipmessage.h"

// One SIP call event the stand-in engine hands out on a status poll.
struct FakeSipEvent
{
    int event = 0xFFFF;
    int code = -1;
    QByteArray peerName;
    QByteArray text;
    QByteArray peerUser;
    // The negotiated destinations written into the record for events 2, 3 and 7.
    QList<QPair<QByteArray, int>> paths;
};

struct FakeLog
{
    QMutex mutex;
    QStringList calls; // "init", "option 1=0", "reInit", "restartEncoder", "cue -100", ...
    std::vector<QByteArray> received; // datagrams handed to receiveUdp, in order
    std::atomic<int> created { 0 };
    std::atomic<int> destroyed { 0 };
    std::atomic<int> audioInFrames { 0 };
    std::atomic<bool> lastLive { false };
    // Call signalling script (GUI thread).
    std::deque<FakeSipEvent> events;
    int connectResult = 0;
    int registerResult = 0;
    int takeResult = 0;
    QByteArray lastPeerName, lastPeerUser;
    // File player script: playCheck answers 1 this many times after each playInit, then 0;
    // playStatus gives null when noPlayStatus is set, else a record with playFrames to play.
    std::atomic<int> playBlocks { 3 };
    bool noPlayStatus = false;
    int playFrames = 0;
    initplay lastPlay {};
    std::atomic<int> playChecks { 0 };

    void push(int event, int code, const QByteArray &name = QByteArray(),
        const QByteArray &user = QByteArray(), const QList<QPair<QByteArray, int>> &paths = {})
    {
        FakeSipEvent e;
        e.event = event;
        e.code = code;
        e.peerName = name;
        e.peerUser = user;
        e.paths = paths;
        events.push_back(e);
    }
    int count(const QString &call)
    {
        QMutexLocker l(&mutex);
        return static_cast<int>(calls.count(call));
    }

    void add(const QString &s)
    {
        QMutexLocker l(&mutex);
        calls.append(s);
    }
    QStringList take()
    {
        QMutexLocker l(&mutex);
        QStringList out = calls;
        calls.clear();
        return out;
    }
    QStringList options()
    {
        QMutexLocker l(&mutex);
        QStringList out;
        for (const QString &c : calls)
            if (c.startsWith(QLatin1String("option ")))
                out.append(c.mid(7));
        return out;
    }
    std::vector<QByteArray> takeReceived()
    {
        QMutexLocker l(&mutex);
        std::vector<QByteArray> out;
        out.swap(received);
        return out;
    }
};

class FakeEngine final : public EngineApi
{
public:
    FakeEngine(FakeLog &log, bool encoderThread, bool recordReceived = true)
        : m_log(log)
        , m_runEncoder(encoderThread)
        , m_recordReceived(recordReceived)
    {
        m_log.created.fetch_add(1);
    }
    ~FakeEngine() override
    {
        {
            std::lock_guard<std::mutex> l(m_stopMutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_encoder.joinable())
            m_encoder.join();
        m_log.destroyed.fetch_add(1);
    }

    int init(initlive *record) override
    {
        m_record = record;
        // As the engine does: the destination is the station's server text.
        if (record->station)
            record->destination = record->station->server;
        m_log.add(QStringLiteral("init"));
        if (m_runEncoder)
            m_encoder = std::thread([this] { encodeLoop(); });
        return 1;
    }
    int reInit() override
    {
        m_log.add(QStringLiteral("reInit"));
        return 1;
    }
    int restartEncoder() override
    {
        m_log.add(QStringLiteral("restartEncoder"));
        return 1;
    }
    void restartDecoder() override { m_log.add(QStringLiteral("restartDecoder")); }
    void setOption(int option, int value) override
    {
        if (option == LIBOPT_SSRC_FILTER)
            m_filter = value != 0;
        m_log.add(QStringLiteral("option %1=%2").arg(option).arg(value));
    }
    void setProcessing(const InputEQ &eq, double, double, int xtalk) override
    {
        m_log.add(QStringLiteral("processing type0=%1 xtalk=%2").arg(eq.type[0]).arg(xtalk));
    }
    void setCueLevel(double dB) override { m_log.add(QStringLiteral("cue %1").arg(dB)); }
    void setInputGain(double l, double r) override
    {
        m_log.add(QStringLiteral("gain %1 %2").arg(l).arg(r));
    }
    void setHpLevel(double l, double r) override
    {
        m_log.add(QStringLiteral("hp %1 %2").arg(l).arg(r));
    }
    void setPlayLevel(double l, double r, int mode) override
    {
        m_log.add(QStringLiteral("play %1 %2 %3").arg(l).arg(r).arg(mode));
    }

    // RTP version 2 is accepted; with the source filter on, only the first SSRC seen.
    int receiveUdp(const unsigned char *data, int length) override
    {
        if (m_recordReceived) {
            QMutexLocker l(&m_log.mutex);
            m_log.received.emplace_back(reinterpret_cast<const char *>(data), length);
        }
        if (length < 12 || (data[0] >> 6) != 2)
            return -1;
        const quint32 ssrc
            = quint32(data[8]) << 24 | quint32(data[9]) << 16 | quint32(data[10]) << 8 | data[11];
        if (!m_haveSsrc) {
            m_haveSsrc = true;
            m_ssrc = ssrc;
        }
        if (m_filter && ssrc != m_ssrc)
            return 5;
        // A coupling block ("LF" header extension) lands in the record, as the engine does it.
        if ((data[0] & 0x10) && length >= 24 && data[12] == 'L' && data[13] == 'F' && m_record)
            std::memcpy(m_record->receivedRemoteFlags, data + 16,
                std::min<size_t>(8, sizeof m_record->receivedRemoteFlags));
        return 0;
    }

    RecordTap *audioIn(int *block, int frames, bool live) override
    {
        m_log.audioInFrames.fetch_add(frames);
        m_log.lastLive = live;
        if (block && frames > 0)
            lastIn.assign(block, block + frames * 2);
        // The processed send block: the captured block itself, as two channels.
        m_tap.data = lastIn.empty() ? nullptr : lastIn.data();
        m_tap.channels = 2;
        m_tap.frames = frames;
        return &m_tap;
    }
    // Writes a ramp: sample i of the block is i + 1 (left) and -(i + 1) (right).
    int *audioOut(int *block, int frames) override
    {
        const int channels
            = m_record && m_record->outputChannels > 0 ? m_record->outputChannels : 2;
        outFrames = frames;
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                block[f * channels + c] = (c % 2 == 0) ? f + 1 : -(f + 1);
        return block;
    }

    int connectOn() override
    {
        m_log.add(QStringLiteral("connectOn"));
        return m_log.connectResult;
    }
    int connectOff() override
    {
        m_log.add(QStringLiteral("connectOff"));
        return 0;
    }
    int registerSip() override
    {
        m_log.add(QStringLiteral("register"));
        return m_log.registerResult;
    }
    // SIP protocols only; one scripted event is taken when eventText is given.
    int getStatus(char *peerName, char *eventText, char *peerUser) override
    {
        for (char *b : { peerName, eventText, peerUser })
            if (b)
                b[0] = 0;
        if (!m_record || !isSipProtocol(m_record->protocol))
            return -1;
        int status = static_cast<int>(0xFFFFFFFFu);
        if (eventText && !m_log.events.empty()) {
            const FakeSipEvent e = m_log.events.front();
            m_log.events.pop_front();
            m_log.add(QStringLiteral("event %1").arg(e.event));
            m_log.lastPeerName = e.peerName;
            m_log.lastPeerUser = e.peerUser;
            if (e.event == 2 || e.event == 3 || e.event == 7) {
                std::memset(m_record->sipDestination, 0, sizeof(m_record->sipDestination));
                for (int i = 0; i < e.paths.size() && i < kRtpPathCount; ++i) {
                    std::strncpy(
                        m_record->sipDestination[i].address, e.paths[i].first.constData(), 63);
                    m_record->sipDestination[i].port = e.paths[i].second;
                }
            }
            status = static_cast<int>(
                (static_cast<unsigned>(e.code) << 16) | static_cast<unsigned>(e.event & 0xFFFF));
            std::strncpy(eventText, e.text.constData(), 255);
        }
        if (peerName)
            std::strncpy(peerName, m_log.lastPeerName.constData(), 255);
        if (peerUser)
            std::strncpy(peerUser, m_log.lastPeerUser.constData(), 255);
        return status;
    }
    void callOff() override { m_log.add(QStringLiteral("callOff")); }
    int takeCall() override
    {
        m_log.add(QStringLiteral("takeCall"));
        return m_log.takeResult;
    }
    int callDecline() override
    {
        m_log.add(QStringLiteral("callDecline"));
        return 0;
    }
    // Logged as "sipMessage <user>|<text>", read no further than the record's fields.
    int sendSipMessage(const SIPMessage *m) override
    {
        m_log.add(QStringLiteral("sipMessage ")
            + QString::fromUtf8(m->user, static_cast<qsizetype>(strnlen(m->user, sizeof m->user)))
            + QLatin1Char('|')
            + QString::fromUtf8(m->text, static_cast<qsizetype>(strnlen(m->text, sizeof m->text))));
        return 0;
    }
    void startDtmfTone(int key, int ms) override
    {
        m_log.add(QStringLiteral("tone %1 %2").arg(key).arg(ms));
    }

    void playInit(const initplay &play) override
    {
        m_log.lastPlay = play;
        m_playLeft = m_log.playBlocks.load();
        m_playStatus = play;
        m_playStatus.framesToPlay = m_log.playFrames;
        m_log.add(QStringLiteral("playInit file=%1 start=%2 count=%3")
                      .arg(play.fileIndex)
                      .arg(play.startMs)
                      .arg(play.fileCount));
    }
    initplay *playStatus() override { return m_log.noPlayStatus ? nullptr : &m_playStatus; }
    void playRun(bool run) override { m_log.add(QStringLiteral("playRun %1").arg(run)); }
    int playCheck(bool) override
    {
        m_log.playChecks.fetch_add(1);
        return m_playLeft.fetch_sub(1) > 0 ? 1 : 0;
    }

    std::vector<int> lastIn;
    std::atomic<int> outFrames { 0 };

private:
    void encodeLoop()
    {
        static const unsigned char packet[172] = { 0x80, 96 };
        std::unique_lock<std::mutex> l(m_stopMutex);
        while (!m_stop) {
            l.unlock();
            if (m_record && m_record->sendCallback)
                m_record->sendCallback(packet, sizeof(packet));
            l.lock();
            m_wake.wait_for(l, std::chrono::milliseconds(1), [this] { return m_stop; });
        }
    }

    FakeLog &m_log;
    RecordTap m_tap {};
    bool m_runEncoder;
    bool m_recordReceived;
    initlive *m_record = nullptr;
    bool m_filter = false;
    bool m_haveSsrc = false;
    quint32 m_ssrc = 0;
    std::thread m_encoder;
    std::mutex m_stopMutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    initplay m_playStatus {};
    std::atomic<int> m_playLeft { 0 };
};

inline EngineFactory fakeFactory(
    FakeLog &log, bool encoderThread = false, bool recordReceived = true)
{
    return [&log, encoderThread, recordReceived] {
        return std::unique_ptr<EngineApi>(new FakeEngine(log, encoderThread, recordReceived));
    };
}
