#include "engine/core/shoutlib.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <shout/shout.h>

#include "engine/codecs/codectables.h"
#include "engine/core/shoutproto.h"
#include "foundation/engineutil.h"
#include "foundation/log/tracelog.h"

namespace {

constexpr const char *kProductUrl = "https://teskstudio.example/";
constexpr const char *kGenre = "Live Radio";
constexpr const char *kDefaultTitle = "Tesk Live";
constexpr const char *kMaskedPassword = "********";

void copyField(char *dst, const char *src)
{
    // A text that does not fit becomes empty (SafeStrCopy empties it).
    SafeStrCopy(dst, src, shoutlib::kTextBytes);
}

} // namespace

shoutlib::shoutlib(const initlive *init)
{
    if (init == nullptr)
        return;
    m_init = *init;
    copyField(m_destination, init->destination);
    copyField(m_userName, init->userName);
    copyField(m_password, init->password);
    copyField(m_mountPoint, init->mountPoint);
    copyField(m_streamName, init->streamName);
    copyField(m_streamTitle, init->streamTitle);
    // The copy keeps no pointers into the caller's texts.
    m_init.destination = textOrNull(m_destination);
    m_init.userName = textOrNull(m_userName);
    m_init.password = textOrNull(m_password);
    m_init.mountPoint = textOrNull(m_mountPoint);
    m_init.streamName = textOrNull(m_streamName);
    m_init.streamTitle = textOrNull(m_streamTitle);
}

shoutlib::~shoutlib()
{
    ShoutStop();
}

void shoutlib::SplitAddress(const std::string &address, std::string *host, int *port)
{
    *port = kDefaultPort;
    std::string portText;
    if (!address.empty() && address[0] == '[') {
        const size_t close = address.find(']');
        if (close == std::string::npos) {
            *host = address;
            return;
        }
        *host = address.substr(1, close - 1);
        if (address.compare(close, 2, "]:") == 0)
            portText = address.substr(close + 2);
    } else {
        const size_t colon = address.rfind(':');
        if (colon == std::string::npos) {
            *host = address;
            return;
        }
        *host = address.substr(0, colon);
        portText = address.substr(colon + 1);
    }
    if (!portText.empty()) {
        char *end = nullptr;
        const long p = std::strtol(portText.c_str(), &end, 10);
        if (end != nullptr && *end == 0 && p > 0 && p <= 65535)
            *port = static_cast<int>(p);
    }
}

int shoutlib::FormatForCodec(int codec)
{
    switch (codec) {
    case Codec::Aac:
    case Codec::AacHe:
    case Codec::AacHeV2:
    case Codec::AacLc:
        // The encoder frames these in ADTS for streaming servers.
        return kFormatAac;
    case Codec::AacLd:
    case Codec::AacLdSurr:
    case Codec::AacEld:
    case Codec::AacEldSurr:
    case Codec::AacEldV2:
        // ADTS cannot name the low-delay object types, so the encoder frames them in LOAS, which
        // listeners of "audio/aacp" streams do not read, and few players decode them at all.
        return kFormatNone;
    default:
        return kFormatMpeg;
    }
}

const char *shoutlib::ShoutResultText(int result)
{
    switch (result) {
    case 0:
        return "Connected to the streaming server.";
    case 1:
        return "The streaming server settings are incomplete or invalid: check the server address, "
               "mount point and user.";
    case -1:
        return "The streaming server did not answer in time.";
    case kCodecRefused:
        return "AAC-LD and AAC-ELD cannot be streamed to Icecast or SHOUTcast servers: listeners "
               "cannot play them. Choose AAC-LC, AAC-HE, AAC-HEv2 or MP2.";
    case -3:
    case -12:
        return "Could not connect to the streaming server: check the address and port.";
    case -13:
        return "The streaming server refused the login: check the user name and password (and "
               "that the mount point is free).";
    case -14:
        return "Network error while connecting to the streaming server.";
    default:
        return "The connection to the streaming server failed.";
    }
}

int shoutlib::ShoutStart()
{
    m_connected.store(false);
    if (m_shout != nullptr || m_own)
        ShoutStop();
    TraceL(3, "Do shout init\n");
    shout_init();
    TraceL(3, "Ready shout init\n");
    std::signal(SIGPIPE, SIG_IGN);

    if (m_init.destination == nullptr) {
        TraceL(3, "Please setup\nserver first.");
        return 1;
    }
    const int format = FormatForCodec(m_init.codec);
    if (format == kFormatNone) {
        TraceL(3, "Error setting format: %s\n", "codec not streamable");
        TraceL(3, "TeskError:%d", kCodecRefused);
        return kCodecRefused;
    }
    std::string host;
    int port = kDefaultPort;
    SplitAddress(m_destination, &host, &port);
    const int result = useOwnClient(format, m_init.protocol) ? startOwnClient(host, port, format)
                                                             : startLibshout(host, port, format);
    if (result == 1) {
        ShoutStop();
        return 1;
    }
    if (result != 0) {
        TraceL(3, "TeskError:%d", result);
        ShoutStop();
        return result;
    }
    m_connected.store(true);
    TraceL(3, "Shout connected");
    char title[kTextBytes];
    SafeStrCopy(title, kDefaultTitle, sizeof title);
    if (m_init.streamTitle != nullptr)
        SafeStrCopy(title, m_streamTitle, sizeof title);
    if (m_own) {
        if (m_own->setSong(title) != shoutproto::kOk)
            TraceL(3, "metadata: %s", m_own->errorText().c_str());
    } else {
        m_meta = shout_metadata_new();
        if (m_meta != nullptr) {
            if (shout_metadata_add(m_meta, "song", title) != SHOUTERR_SUCCESS
                || shout_set_metadata_utf8(m_shout, m_meta) != SHOUTERR_SUCCESS)
                TraceL(3, "metadata: %s", shout_get_error(m_shout));
        }
    }
    return 0;
}

int shoutlib::startLibshout(const std::string &host, int port, int format)
{
    m_shout = shout_new();
    if (m_shout == nullptr) {
        TraceL(3, "Could not allocate shout_t\n");
        return 1;
    }
    TraceL(3, "Allocated shout");
    if (shout_set_host(m_shout, host.c_str()) != SHOUTERR_SUCCESS) {
        TraceL(3, "Error setting hostname: %s\n", shout_get_error(m_shout));
        return 1;
    }
    TraceL(3, "host ok:%s", host.c_str());
    if (shout_set_protocol(m_shout, static_cast<unsigned>(m_init.protocol)) != SHOUTERR_SUCCESS) {
        TraceL(3, "Error setting protocol: %s\n", shout_get_error(m_shout));
        return 1;
    }
    TraceL(3, "protocol ok");
    // For Shoutcast-style logins the library itself connects to the port above this one.
    if (shout_set_port(m_shout, static_cast<unsigned short>(port)) != SHOUTERR_SUCCESS) {
        std::printf("Error setting port: %s\n", shout_get_error(m_shout));
        return 1;
    }
    TraceL(3, "port ok:%d", port);
    if (shout_set_password(m_shout, m_password) != SHOUTERR_SUCCESS) {
        std::printf("Error setting password: %s\n", shout_get_error(m_shout));
        return 1;
    }
    TraceL(3, "password ok:%s", kMaskedPassword);
    if (shout_set_mount(m_shout, m_mountPoint) != SHOUTERR_SUCCESS) {
        TraceL(3, "Error setting mount: %s\n", shout_get_error(m_shout));
        return 1;
    }
    TraceL(3, "mount ok:%s", m_mountPoint);
    const char *user = m_userName[0] != 0 ? m_userName : "source";
    if (shout_set_user(m_shout, user) != SHOUTERR_SUCCESS) {
        TraceL(3, "Error setting user: %s\n", shout_get_error(m_shout));
        return 1;
    }
    TraceL(3, "user ok:%s", user);
    if (m_init.streamName != nullptr) {
        if (shout_set_meta(m_shout, SHOUT_META_NAME, m_streamName) != SHOUTERR_SUCCESS) {
            TraceL(3, "Error setting name: %s\n", shout_get_error(m_shout));
            return 1;
        }
        TraceL(3, "name ok:%s", m_streamName);
    }
    (void)format; // only MPEG audio comes this way
    if (shout_set_content_format(m_shout, SHOUT_FORMAT_MP3, SHOUT_USAGE_AUDIO, nullptr)
        != SHOUTERR_SUCCESS) {
        TraceL(3, "Error setting format: %s\n", shout_get_error(m_shout));
        return 1;
    }
    TraceL(3, "format ok");
    char kbps[16];
    std::snprintf(kbps, sizeof kbps, "%d", m_init.bitRate / 1000);
    if (shout_set_audio_info(m_shout, SHOUT_AI_BITRATE, kbps) != SHOUTERR_SUCCESS) {
        TraceL(3, "Error setting bitrate: %s\n", shout_get_error(m_shout));
        return 1;
    }
    TraceL(3, "setting bitrate ok");
    if (shout_set_nonblocking(m_shout, 1) != SHOUTERR_SUCCESS) {
        TraceL(3, "Error setting non-blocking mode: %s\n", shout_get_error(m_shout));
        return 1;
    }
    TraceL(3, "nonblocking ok");
    // The library's automatic TLS probe spoils plain source logins on common servers (the
    // server then reports a missing password), so the login is plain: warn about it.
    if (shout_set_tls(m_shout, SHOUT_TLS_DISABLED) != SHOUTERR_SUCCESS)
        TraceL(3, "Error setting tls: %s\n", shout_get_error(m_shout));
    TraceL(3, "plain source login: the password is not encrypted on the wire");
    (void)shout_set_meta(m_shout, SHOUT_META_URL, kProductUrl);
    (void)shout_set_meta(m_shout, SHOUT_META_GENRE, kGenre);
    TraceL(3, "set url and genre Ok");

    const int ret = shout_open(m_shout);
    if (ret != SHOUTERR_SUCCESS && ret != SHOUTERR_BUSY)
        TraceL(3, "shout_open error=%s", shout_get_error(m_shout));
    TraceL(3, "shout_open ok,ret=%d", ret);
    if (ret == SHOUTERR_NOCONNECT)
        return -3;
    for (int i = 0; i < kPolls; ++i) {
        const int c = shout_get_connected(m_shout);
        TraceL(3, "Connection pending. Sleeping...,%d\n", c);
        if (c == SHOUTERR_CONNECTED)
            return 0;
        if (c > SHOUTERR_BUSY && c < 0)
            return c - 10;
        mysleep(kPollMs);
    }
    return -1;
}

bool shoutlib::useOwnClient(int format, int protocol)
{
    // The packaged libshout has no AAC format, and its Shoutcast-style login first sends a probe
    // line that servers take for a wrong password (it then reports success all the same).
    return format == kFormatAac || protocol == kProtoShoutcast;
}

int shoutlib::startOwnClient(const std::string &host, int port, int format)
{
    m_own = std::make_unique<shoutproto::SourceClient>();
    TraceL(3, "Allocated shout");
    shoutproto::SourceConfig cfg;
    cfg.host = host;
    cfg.port = port;
    cfg.protocol = m_init.protocol;
    cfg.user = m_userName[0] != 0 ? m_userName : "source";
    cfg.password = m_password;
    cfg.mount = m_mountPoint;
    cfg.name = m_streamName;
    cfg.url = kProductUrl;
    cfg.genre = kGenre;
    cfg.contentType = format == kFormatAac ? "audio/aacp" : "audio/mpeg";
    cfg.bitrateKbps = m_init.bitRate / 1000;
    TraceL(3, "host ok:%s", host.c_str());
    TraceL(3, "port ok:%d", port);
    TraceL(3, "password ok:%s", kMaskedPassword);
    TraceL(3, "user ok:%s", cfg.user.c_str());
    TraceL(3, "format ok");
    TraceL(3, "plain source login: the password is not encrypted on the wire");
    const int ret = m_own->open(cfg);
    if (ret == shoutproto::kErrInsane) {
        TraceL(3, "Error setting format: %s\n", m_own->errorText().c_str());
        return 1;
    }
    if (ret != shoutproto::kErrBusy)
        TraceL(3, "shout_open error=%s", m_own->errorText().c_str());
    TraceL(3, "shout_open ok,ret=%d", ret);
    if (ret == shoutproto::kErrNoConnect)
        return -3;
    for (int i = 0; i < kPolls; ++i) {
        const int c = m_own->poll();
        TraceL(3, "Connection pending. Sleeping...,%d\n", c);
        if (c == shoutproto::kErrConnected)
            return 0;
        if (c > shoutproto::kErrBusy && c < 0) {
            TraceL(3, "source: %s", m_own->errorText().c_str());
            return c - 10;
        }
        mysleep(kPollMs);
    }
    return -1;
}

int shoutlib::ShoutStop()
{
    TraceL(3, "Shout stopping");
    m_connected.store(false);
    if (m_own) {
        m_own->close();
        m_own.reset();
        TraceL(3, "Shout stopped");
    }
    if (m_shout != nullptr) {
        if (m_meta != nullptr) {
            shout_metadata_free(m_meta);
            m_meta = nullptr;
        }
        // Non-blocking sends may still hold queued bytes: give them a short while to leave.
        static const unsigned char none = 0;
        for (int i = 0; i < kPolls && shout_queuelen(m_shout) > 0; ++i) {
            const int ignored = shout_send(m_shout, &none, 0);
            (void)ignored;
            if (shout_queuelen(m_shout) > 0)
                mysleep(kPollMs);
        }
        shout_close(m_shout);
        shout_shutdown();
        TraceL(3, "Shout stopped");
        shout_free(m_shout);
        m_shout = nullptr;
    }
    return 0;
}

void shoutlib::sendLibshout(const unsigned char *data, size_t length)
{
    // The result is not used: a failed send shows in the next start.
    const int ignored = shout_send(m_shout, data, length);
    (void)ignored;
}

void shoutlib::ShoutSend(const unsigned char *data, int length)
{
    if (!m_connected.load() || data == nullptr || length <= 0)
        return;
    if (m_own)
        (void)m_own->send(data, static_cast<size_t>(length));
    else if (m_shout != nullptr)
        sendLibshout(data, static_cast<size_t>(length));
}

void shoutlib::SendShoutFile(const unsigned char *data, unsigned length)
{
    if (!m_connected.load() || data == nullptr || length == 0)
        return;
    if (m_own)
        (void)m_own->send(data, length);
    else if (m_shout != nullptr)
        sendLibshout(data, length);
}

void shoutlib::ShoutSetTitle(const char *title)
{
    if (!m_connected.load())
        return;
    char text[kTextBytes];
    SafeStrCopy(text, title, sizeof text);
    if (m_own) {
        if (m_own->setSong(text) != shoutproto::kOk)
            TraceL(3, "metadata: %s", m_own->errorText().c_str());
        return;
    }
    if (m_shout == nullptr || m_meta == nullptr)
        return;
    if (shout_metadata_add(m_meta, "song", text) != SHOUTERR_SUCCESS
        || shout_set_metadata_utf8(m_shout, m_meta) != SHOUTERR_SUCCESS)
        TraceL(3, "metadata: %s", shout_get_error(m_shout));
}
