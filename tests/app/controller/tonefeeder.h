// A sound card stand-in for controller tests: a thread that hands the controller 10 ms blocks
// of a 1 kHz tone at -12 dBFS on both channels and takes its play-out blocks, in real time,
// until the feeder is destroyed. With keepPlayout it keeps the left channel of the play-out;
// either way it counts the play-out samples that carried sound (soundShare).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "app/controller/clivelib.h"

class ToneFeeder
{
public:
    explicit ToneFeeder(CLiveLib &controller, bool keepPlayout = false)
        : m_keep(keepPlayout)
        , m_thread([this, &controller] { run(controller); })
    { }
    ~ToneFeeder()
    {
        m_run = false;
        m_thread.join();
    }
    ToneFeeder(const ToneFeeder &) = delete;
    ToneFeeder &operator=(const ToneFeeder &) = delete;

    // The play-out's left channel so far (48 kHz, full scale 2^31), with keepPlayout.
    std::vector<int> heard() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_heard;
    }

    // The share (0 to 1) of the play-out's left-channel samples so far that were not silent.
    double soundShare() const
    {
        const long long all = m_playedOut.load(std::memory_order_relaxed);
        return all > 0 ? double(m_sounding.load(std::memory_order_relaxed)) / double(all) : 0.0;
    }

private:
    void run(CLiveLib &controller)
    {
        // A 10 ms block holds ten whole periods of the tone, so one block repeats seamlessly
        // (and the stand-in's own cost stays out of what benchmarks measure).
        std::vector<int> tone(480 * 2), in(480 * 2), out(480 * 2);
        for (int f = 0; f < 480; ++f) {
            const int v = int(std::sin(2 * M_PI * 1000 * f / 48000) * 0.25 * 2147483647.0);
            tone[size_t(2 * f)] = tone[size_t(2 * f + 1)] = v;
        }
        auto next = std::chrono::steady_clock::now();
        while (m_run) {
            in = tone; // the controller may work on the block in place
            controller.AudioInputBuffer(in.data(), int(in.size() * 4));
            std::fill(out.begin(), out.end(), 0);
            const int bytes = controller.AudioOutputBuffer(out.data(), int(out.size() * 4));
            long long sounding = 0;
            for (int f = 0; f < bytes / 8; ++f)
                sounding += out[size_t(2 * f)] != 0 ? 1 : 0;
            m_sounding.fetch_add(sounding, std::memory_order_relaxed);
            m_playedOut.fetch_add(std::max(bytes / 8, 0), std::memory_order_relaxed);
            if (m_keep) {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (int f = 0; f < bytes / 8; ++f)
                    m_heard.push_back(out[size_t(2 * f)]);
            }
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    }

    std::atomic<bool> m_run { true }; // before the thread, which reads it at once
    const bool m_keep;
    std::atomic<long long> m_sounding { 0 };
    std::atomic<long long> m_playedOut { 0 };
    mutable std::mutex m_mutex;
    std::vector<int> m_heard;
    std::thread m_thread;
};
