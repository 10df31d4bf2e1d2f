// Makes the built-in ring tone at build time: "files/ringtone.wav", 16-bit stereo 48 kHz PCM
// WAVE, two short double-tone bursts and a pause, played in a loop while a call rings.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/ui/sounds/wavebytes.h"

namespace {

struct Burst
{
    double hzA;
    double hzB;
    int ms;
};

bool saveWave(const QString &path, const std::vector<Burst> &bursts)
{
    constexpr int kRate = 48000;
    std::vector<qint16> samples;
    for (const Burst &b : bursts) {
        const int frames = kRate * b.ms / 1000;
        const int fade = kRate / 200;
        for (int i = 0; i < frames; ++i) {
            double gain = 0.2;
            if (i < fade)
                gain *= double(i) / fade;
            else if (frames - i < fade)
                gain *= double(frames - i) / fade;
            double v = 0.0;
            if (b.hzA > 0)
                v = gain
                    * (std::sin(2 * M_PI * b.hzA * i / kRate)
                        + std::sin(2 * M_PI * b.hzB * i / kRate));
            const auto s = static_cast<qint16>(std::lround(v * 32767.0));
            samples.push_back(s);
            samples.push_back(s);
        }
    }
    const QByteArray out = tk::sounds::stereoWave16(samples, kRate);

    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool ok = saveWave(out + QStringLiteral("/files/ringtone.wav"),
        { { 440.0, 480.0, 400 }, { 0, 0, 200 }, { 440.0, 480.0, 400 }, { 0, 0, 1500 } });
    return ok ? 0 : 1;
}
