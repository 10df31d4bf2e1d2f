// Signal helpers for the audio tests.
#include "tests/support/audiocheck.h"

#include <cmath>
#include <cstdint>

namespace tk::test {

// Builds 32-bit test signals and measures signals given as doubles, with no state kept between
// calls, so results repeat exactly. A level of -6 dBFS gives about 0.501 of full scale; levels
// must not exceed 0, where the peak already fills an int. The measuring functions leave out the
// first skip samples.
std::vector<int> sine48k(double hz, double dbfs, int count)
{
    const double amplitude = 2147483647.0 * std::pow(10.0, dbfs / 20.0);
    std::vector<int> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[static_cast<size_t>(i)]
            = static_cast<int>(std::round(amplitude * std::sin(2.0 * kPi * hz * i / 48000.0)));
    return v;
}

std::vector<int> busySignal48k(int count)
{
    std::vector<int> v = sine48k(700.0, -6.0, count);
    uint32_t x = 12345;
    for (int &s : v) {
        x = x * 1664525u + 1013904223u;
        // The noise spans -2^27 to 2^27 - 1 and the tone is halved first, so the sum stays well
        // inside an int.
        s = s / 2 + static_cast<int>(x >> 4) - (1 << 27);
    }
    return v;
}

ToneFit fitTone(const std::vector<double> &y, double hz, double rate, size_t skip)
{
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t n = skip; n < y.size(); ++n) {
        const double s = std::sin(2.0 * kPi * hz * double(n) / rate);
        const double c = std::cos(2.0 * kPi * hz * double(n) / rate);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y[n] * s;
        yc += y[n] * c;
    }
    // The sc terms matter when the samples do not cover whole periods, as sine and cosine then
    // overlap.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    double tone = 0, rest = 0;
    for (size_t n = skip; n < y.size(); ++n) {
        const double m = a * std::sin(2.0 * kPi * hz * double(n) / rate)
            + b * std::cos(2.0 * kPi * hz * double(n) / rate);
        tone += m * m;
        rest += (y[n] - m) * (y[n] - m);
    }
    return { std::sqrt(a * a + b * b), 10.0 * std::log10(tone / rest) };
}

double zeroCrossingHz(const std::vector<double> &y, double rate, size_t skip)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t n = skip + 1; n < y.size(); ++n) {
        if (y[n - 1] < 0 && y[n] >= 0) {
            // From -1 to 3 the crossing lies 0.25 samples after n - 1.
            const double t = double(n - 1) + y[n - 1] / (y[n - 1] - y[n]);
            if (first < 0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    // Eleven crossings enclose ten periods: 480 samples at 48000 Hz give 1000 Hz.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

double rms(const std::vector<double> &y, size_t skip)
{
    double sum = 0;
    for (size_t n = skip; n < y.size(); ++n)
        sum += y[n] * y[n];
    // Tested before subtracting, as the unsigned difference would wrap.
    return y.size() > skip ? std::sqrt(sum / double(y.size() - skip)) : 0.0;
}

} // namespace tk::test
