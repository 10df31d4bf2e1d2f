// The call record most signalling tests start from: a SIP station sending G.711 µ-law, mono,
// 8 kHz, 64 kbit/s, everything else zero.
#pragma once

#include <cstring>

#include "engine/codecs/codectables.h"
#include "engine/codecs/initlive.h"

inline void resetToG711SipRecord(initlive &rec)
{
    std::memset(&rec, 0, sizeof rec);
    rec.protocol = kProtoSipA;
    rec.codec = Codec::G711U;
    rec.sampleRate = 8000;
    rec.channels = 1;
    rec.bitRate = 64000;
}
