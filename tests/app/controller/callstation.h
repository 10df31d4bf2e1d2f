// The station profile the call tests dial: "Studio B" at server, stereo, 48 kHz, 1536 kbit/s.
#pragma once

#include <cstring>

#include "app/controller/clivelib.h"

inline StationProfile station(int protocol, const char *server, int codec = 10)
{
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "Studio B");
    std::strncpy(s.server, server, sizeof(s.server) - 1);
    s.protocol = protocol;
    s.encoder = static_cast<uint8_t>(codec);
    s.mode = 2;
    s.sampleRate = 48000;
    s.bitRate = 1536000;
    return s;
}
