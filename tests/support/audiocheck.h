// Signal helpers for the audio tests: test signals in engine scale, tone fits, frequency.
#pragma once

#include <cstddef>
#include <vector>

namespace tk::test {

constexpr double kPi = 3.14159265358979323846;

// Mono 32-bit sine at 48 kHz, amplitude in dBFS (0 dBFS = 2^31 - 1).
std::vector<int> sine48k(double hz, double dbfs, int count);
// A 700 Hz tone at -6 dBFS with deterministic noise on top, so every code and filter tap counts.
std::vector<int> busySignal48k(int count);

struct ToneFit
{
    double amplitude = 0;
    double snrDb = 0;
};

// Least-squares fit of a sine and a cosine at hz to y[skip...]; the SNR is the fitted tone's
// power over the power of what is left.
ToneFit fitTone(const std::vector<double> &y, double hz, double rate, size_t skip);
// The frequency from the interpolated upward zero crossings of y[skip...]; 0 with fewer than two.
double zeroCrossingHz(const std::vector<double> &y, double rate, size_t skip);
// Root mean square of y[skip...].
double rms(const std::vector<double> &y, size_t skip);

} // namespace tk::test
