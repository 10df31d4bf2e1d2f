// The bytes of a 16-bit stereo PCM WAVE file, for the programs that make the built-in sounds at
// build time.
#pragma once

#include <QByteArray>
#include <vector>

namespace tk::sounds {

// samples: interleaved left/right.
inline QByteArray stereoWave16(const std::vector<qint16> &samples, quint32 rate)
{
    QByteArray out;
    const auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&out](quint16 v) {
        out.append(char(v & 0xff));
        out.append(char(v >> 8));
    };
    const auto data = quint32(samples.size() * 2);
    out.append("RIFF");
    u32(36 + data);
    out.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.append("data");
    u32(data);
    for (qint16 s : samples)
        u16(quint16(s));
    return out;
}

} // namespace tk::sounds
