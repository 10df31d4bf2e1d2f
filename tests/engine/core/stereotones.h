// Stereo test audio with a tone of its own in each channel, and the measures the AAC receive
// tests share: how much of each tone a played channel carries and the step the incoming bit
// rate is shown in.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/audiocheck.h"

namespace tk::test {

constexpr double kLeftHz = 1000.0;
constexpr double kRightHz = 1500.0;

// Interleaved stereo at rate: kLeftHz on the left, kRightHz on the right, both at amplitude
// (of full scale).
inline std::vector<int32_t> stereoTones(int frames, double rate, double amplitude)
{
    std::vector<int32_t> v(size_t(frames) * 2);
    const double a = amplitude * 2147483647.0;
    for (int i = 0; i < frames; ++i) {
        v[2 * size_t(i)] = int32_t(std::lround(a * std::sin(2.0 * kPi * kLeftHz * i / rate)));
        v[2 * size_t(i) + 1] = int32_t(std::lround(a * std::sin(2.0 * kPi * kRightHz * i / rate)));
    }
    return v;
}

// One played channel measured against both tones.
struct ChannelTones
{
    ToneFit own; // the channel's own tone
    double otherAmplitude = 0; // the other channel's tone in it
};

inline ChannelTones measureChannel(
    const std::vector<double> &y, double ownHz, double otherHz, double rate)
{
    ChannelTones t;
    t.own = fitTone(y, ownHz, rate, 0);
    t.otherAmplitude = fitTone(y, otherHz, rate, 0).amplitude;
    return t;
}

// The step the receiver rounds an AAC stream's bit rate to, for an estimate near bitRate.
inline int bitRateStep(int64_t bitRate)
{
    return bitRate >= 96001 ? 16000 : (bitRate >= 32001 ? 8000 : 4000);
}

} // namespace tk::test
