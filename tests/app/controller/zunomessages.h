// The partner interface's System Exclusive reports, built for tests.
#pragma once

#include <QByteArray>

// Packs 8-bit state bytes into 7-bit groups, most significant bit first.
inline QByteArray packSevenBit(const QByteArray &u)
{
    QByteArray out;
    unsigned bits = 0;
    int held = 0;
    for (char c : u) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        held += 8;
        while (held >= 7) {
            held -= 7;
            out.append(char((bits >> held) & 0x7F));
        }
        bits &= (1u << held) - 1u;
    }
    if (held > 0)
        out.append(char((bits << (7 - held)) & 0x7F));
    return out;
}

// The interface's report: the state bytes packed between the header and F7.
inline QByteArray zunoSysex(const QByteArray &state)
{
    return QByteArray::fromHex("f000214c") + packSevenBit(state) + QByteArray::fromHex("f7");
}

// State bytes of one preset: number, rate pair position k, cue level, value, flags (bit 6 cue
// on), input level code, name and the two rates in kHz.
inline QByteArray zunoState(int preset, int k, int cue, int value, int flags, int levelCode,
    const QByteArray &name, int rateA, int rateB)
{
    QByteArray u(64, '\0');
    u[0] = char(preset);
    u[1] = char(k);
    u[2] = char(cue);
    u[3] = char(value);
    u[4] = char(flags);
    u[19] = char(levelCode);
    for (int i = 0; i < name.size() && i < 12; ++i)
        u[21 + i] = name[i];
    u[k + 2] = char(rateA);
    u[k + 3] = char(rateB);
    return u;
}
