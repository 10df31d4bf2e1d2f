// The Icecast/Shoutcast source `shoutlib`: sends the encoder's MPEG audio over HTTP through
// libshout, AAC in ADTS ("audio/aacp") and every Shoutcast-style (ICY) login through our own
// source client, and the stream title as "song" metadata. Low-delay AAC is refused.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/codecs/initlive.h"

struct shout;
struct _util_dict;
namespace shoutproto {
class SourceClient;
}

class shoutlib
{
public:
    static constexpr int kTextBytes = 256;
    static constexpr int kDefaultPort = 8000;
    static constexpr int kPolls = 40;
    static constexpr int kPollMs = 50;
    // The content formats: 1 MPEG audio ("audio/mpeg"), 2 AAC in ADTS ("audio/aacp"); 0 for a
    // codec the source refuses.
    static constexpr int kFormatNone = 0;
    static constexpr int kFormatMpeg = 1;
    static constexpr int kFormatAac = 2;
    // ShoutStart's result for a codec the source refuses (libshout's "unsupported" - 10).
    static constexpr int kCodecRefused = -19;

    explicit shoutlib(const initlive *init);
    ~shoutlib();
    shoutlib(const shoutlib &) = delete;
    shoutlib &operator=(const shoutlib &) = delete;

    // 0 connected; 1 set-up error; -19 the codec cannot be streamed (kCodecRefused); -3 no
    // connection at once; -1 no answer after 40 x 50 ms; otherwise the client's error - 10 (-13:
    // the login was refused).
    int ShoutStart();
    int ShoutStop();
    void ShoutSend(const unsigned char *data, int length);
    void SendShoutFile(const unsigned char *data, unsigned length);
    void ShoutSetTitle(const char *title);

    bool isConnected() const { return m_connected.load(); }
    // A message for the user about a ShoutStart result.
    static const char *ShoutResultText(int result);

    // Splits a server address: "[v6]:port", "[v6]", "host:port" or "host"; port 8000 by default.
    static void SplitAddress(const std::string &address, std::string *host, int *port);
    // The format for a codec: AAC for the ADTS rows (2 "AAC", 3 "AAC-HE", 4 "AAC-HEv2",
    // 25 "AAC-LC"), none for the low-delay AAC rows 26 to 30, MPEG audio otherwise.
    static int FormatForCodec(int codec);
    // True when a stream goes through our own client rather than libshout.
    static bool useOwnClient(int format, int protocol);

private:
    int startLibshout(const std::string &host, int port, int format);
    void sendLibshout(const unsigned char *data, size_t length);
    int startOwnClient(const std::string &host, int port, int format);
    static const char *textOrNull(const char *field) { return field[0] != 0 ? field : nullptr; }

    std::atomic<bool> m_connected { false };
    shout *m_shout = nullptr;
    _util_dict *m_meta = nullptr;
    std::unique_ptr<shoutproto::SourceClient> m_own;
    initlive m_init {};
    char m_destination[kTextBytes] = {};
    char m_userName[kTextBytes] = {};
    char m_password[kTextBytes] = {};
    char m_mountPoint[kTextBytes] = {};
    char m_streamName[kTextBytes] = {};
    char m_streamTitle[kTextBytes] = {};
};
