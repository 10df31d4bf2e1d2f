// The receiver's datagram path: checks, RTP header and extension parsing, SSRC handling,
// duplicates, the packet store with its ordered take-out, and the receive state.
#include "engine/core/rtpreceiver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <arpa/inet.h>
#include <sys/socket.h>

#include "engine/codecs/aaccodec.h"
#include "engine/codecs/mpegdec.h"
#include "engine/codecs/opuscodec.h"
#include "engine/codecs/samplerate.h"
#include "engine/codecs/xldc.h"
#include "engine/codecs/xldcsurround.h"
#include "foundation/engineutil.h"
#include "foundation/log/tracelog.h"

namespace {

int64_t wallClockUs(void *)
{
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// a is older than b in serial order of tags.
bool olderTag(int a, int b)
{
    const int d = a - b;
    return (d >= -32767 && d <= -1) || d >= 32769;
}

int be16(const unsigned char *p)
{
    return (p[0] << 8) | p[1];
}

} // namespace

struct liveudp::Storage
{
    std::unique_ptr<Slot[]> packetStore { new Slot[kSlots] };
    std::unique_ptr<uint16_t[]> tagSlots { new uint16_t[65537]() };
    std::unique_ptr<unsigned char[]> packet { new unsigned char[kSlotBytes + 16] };
    std::unique_ptr<srcconvinst> src { new srcconvinst };
    std::unique_ptr<int[]> srcIn { new int[kSrcInputSamples] };
    std::unique_ptr<int[]> conceal { new int[kHistorySamples] };
    std::unique_ptr<short[]> xldcPcm; // allocated zeroed by the first XLDC decode
    std::unique_ptr<int[]> aacOut; // allocated zeroed by the first AAC decoder
    WavBufPool pool;

    // Everything as newly allocated where a receiver reads it before writing it.
    void clearForReuse()
    {
        std::memset(tagSlots.get(), 0, sizeof(uint16_t) * 65537);
        if (xldcPcm)
            std::memset(xldcPcm.get(), 0, sizeof(short) * WavBufPool::kBlockSamples);
        if (aacOut)
            std::memset(aacOut.get(), 0, sizeof(int) * kAacOutSamples);
        pool.InitWavBuf();
    }
};

liveudp::liveudp(initlive *record)
    : liveudp(record, nullptr)
{ }

std::unique_ptr<liveudp> liveudp::renew(std::unique_ptr<liveudp> old, initlive *record)
{
    std::unique_ptr<Storage> storage;
    if (old) {
        // The decoders go with the old receiver; its buffers stay alive in storage.
        storage = std::move(old->m_storage);
        old.reset();
        storage->clearForReuse();
    }
    return std::unique_ptr<liveudp>(new liveudp(record, std::move(storage)));
}

liveudp::liveudp(initlive *record, std::unique_ptr<Storage> storage)
    : m_storage(storage ? std::move(storage) : std::make_unique<Storage>())
    , m_slots(m_storage->packetStore)
    , m_tagSlots(m_storage->tagSlots)
    , m_record(record)
    , m_packet(m_storage->packet)
    , m_src(m_storage->src)
    , m_srcIn(m_storage->srcIn)
    , m_conceal(m_storage->conceal)
    , m_xldcPcm(m_storage->xldcPcm)
    , m_aacOut(m_storage->aacOut)
    , m_pool(m_storage->pool)
{
    std::memset(m_src.get(), 0, sizeof(srcconvinst));
    std::memset(m_conceal.get(), 0, sizeof(int) * kHistorySamples);
    for (int i = 0; i < kSlots; ++i) {
        m_slots[i].size = 0;
        m_slots[i].tag = 0;
        m_slots[i].arrival = 0;
    }
    std::srand(unsigned(std::time(nullptr)));
    m_clock = wallClockUs;
    m_timeBase = m_clock(nullptr);
    if (m_record) {
        m_protocol = m_record->protocol;
        m_outChannels = std::clamp(int(m_record->outputChannels), 1, 8);
        m_outRate = m_record->outputSampleRate > 0 ? int(m_record->outputSampleRate) : 48000;
        m_latencyMs = m_record->jitterBuffer & 0xFFFF;
        m_rangeMs = int(m_record->jitterBuffer) >> 16;
        if (m_record->webCode)
            SafeStrCopy(m_webCode, m_record->webCode, sizeof m_webCode);
    }
    enterPrefill();
    m_totalLatencyMs = 50;
    resetDecoderState();
    ResetReceiver(-1);
    m_hold = false;
    if (receiveState() != 4) {
        setState(1);
        m_firstDropTime = 0;
    }
    if (m_record) {
        m_record->incomingSampleRate = 0;
        m_record->receiveFlags &= ~1u;
    }
}

liveudp::~liveudp()
{
    AllMPDecExit();
}

void liveudp::setClock(ReceiveClock clock, void *context)
{
    std::lock_guard<std::mutex> lock(m_storeLock);
    m_clock = clock ? clock : wallClockUs;
    m_clockContext = clock ? context : nullptr;
    m_timeBase = m_clock(m_clockContext);
}

int64_t liveudp::nowUs()
{
    const int64_t t = m_clock(m_clockContext);
    if (t < m_timeBase)
        m_timeBase = t;
    return t - m_timeBase;
}

bool liveudp::sipProtocol() const
{
    return m_protocol == 34 || m_protocol == 39 || m_protocol == 44;
}

bool liveudp::rtpProtocol() const
{
    return m_protocol == 32 || m_protocol == 34 || m_protocol == 35 || m_protocol == 36
        || (m_protocol >= 38 && m_protocol <= 47);
}

bool liveudp::rtpOutsideSip() const
{
    return rtpProtocol() && !sipProtocol();
}

int liveudp::receiveState() const
{
    return m_record ? int(m_record->receiveState) & 7 : 1;
}

void liveudp::setState(int value)
{
    // While only datagrams from the wrong source arrive, "no input" and "receiving" show as
    // "wrong source".
    const int64_t wrong = m_lastWrongSourceMs.load(std::memory_order_relaxed);
    if (wrong > 0 && (value == 0 || value == 1)) {
        const int64_t now = nowMs();
        const int64_t accepted = m_lastAcceptedMs.load(std::memory_order_relaxed);
        if (now - wrong <= kWrongSourceShowMs
            && (accepted == 0 || now - accepted > kWrongSourceShowMs))
            value = kWrongSource;
    }
    if (m_record)
        m_record->receiveState = (m_record->receiveState & ~7) | (value & 7);
}

int liveudp::slotTag(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_slots[slot].tag : 0;
}

int liveudp::storedPackets() const
{
    return m_usedSlots;
}

void liveudp::setTag(int n, int32_t tag)
{
    Slot &slot = m_slots[n];
    const int32_t old = slot.tag;
    if (old == tag)
        return;
    const uint64_t bit = uint64_t(1) << (n % 64);
    uint64_t &used = m_usedBits[n / 64];
    uint64_t &placeholder = m_placeholderBits[n / 64];
    if (old > 0 && old <= 65536)
        --m_tagSlots[old];
    if (old != 0) {
        used &= ~bit;
        placeholder &= ~bit;
        --m_usedSlots;
    }
    if (tag > 0 && tag <= 65536)
        ++m_tagSlots[tag];
    if (tag != 0) {
        used |= bit;
        if (tag < 0)
            placeholder |= bit;
        ++m_usedSlots;
    }
    slot.tag = tag;
}

bool liveudp::SourceAddress::operator==(const SourceAddress &o) const
{
    if (family == 0 || family != o.family)
        return false;
    return std::memcmp(bytes, o.bytes, family == AF_INET ? 4 : 16) == 0;
}

liveudp::SourceAddress liveudp::parseAddress(const char *text)
{
    SourceAddress a;
    if (!text || !*text)
        return a;
    char buf[64];
    size_t n = std::strlen(text);
    if (n >= sizeof buf)
        return a;
    // "[v6]" and a zone suffix ("fe80::1%eth0") are taken without their decoration.
    if (text[0] == '[' && n >= 2 && text[n - 1] == ']') {
        ++text;
        n -= 2;
    }
    std::memcpy(buf, text, n);
    buf[n] = 0;
    if (char *zone = std::strchr(buf, '%'))
        *zone = 0;
    if (inet_pton(AF_INET, buf, a.bytes) == 1) {
        a.family = AF_INET;
        return a;
    }
    if (inet_pton(AF_INET6, buf, a.bytes) == 1) {
        static const unsigned char mapped[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF };
        if (std::memcmp(a.bytes, mapped, 12) == 0) {
            // An IPv4 peer seen through a dual-stack socket.
            std::memmove(a.bytes, a.bytes + 12, 4);
            std::memset(a.bytes + 4, 0, 12);
            a.family = AF_INET;
        } else {
            a.family = AF_INET6;
        }
        return a;
    }
    std::memset(a.bytes, 0, sizeof a.bytes);
    return a;
}

namespace {

// An address that does not reach its host from outside its own network: RFC 1918, shared
// address space (RFC 6598), link-local, unspecified, IPv6 unique-local and link-local. A peer
// behind NAT names such an address in its SDP and sends from another one.
bool notRoutable(int family, const unsigned char *b)
{
    if (family == AF_INET) {
        return b[0] == 10 || (b[0] == 172 && (b[1] & 0xF0) == 16) || (b[0] == 192 && b[1] == 168)
            || (b[0] == 100 && (b[1] & 0xC0) == 64) || (b[0] == 169 && b[1] == 254)
            || (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0);
    }
    if (family == AF_INET6) {
        static const unsigned char zero[16] = {};
        return (b[0] & 0xFE) == 0xFC || (b[0] == 0xFE && (b[1] & 0xC0) == 0x80)
            || std::memcmp(b, zero, 16) == 0;
    }
    return true; // a host name: what it stands for is not known here
}

} // namespace

void liveudp::setExpectedSource(const char *address, int port)
{
    std::lock_guard<std::mutex> lock(m_storeLock);
    m_latchedCount = 0;
    m_expectedCount = 0;
    m_callPayloadType = -1;
    m_awaitingCallFormat = true;
    if (!address || !*address)
        return;
    ExpectedSource &e = m_expected[0];
    e = ExpectedSource();
    SafeStrCopy(e.text, address, sizeof e.text);
    e.address = parseAddress(address);
    e.port = port > 0 ? port : 0;
    e.standIn = notRoutable(e.address.family, e.address.bytes);
    m_expectedCount = 1;
}

void liveudp::setExpectedSources(const RtpPath *paths, bool newCall)
{
    std::lock_guard<std::mutex> lock(m_storeLock);
    int count = 0;
    bool same = true;
    for (; paths && count < kRtpPathCount && paths[count].port > 0; ++count) {
        char text[sizeof paths[count].address + 1] = {};
        std::memcpy(text, paths[count].address, sizeof paths[count].address);
        same = same && count < m_expectedCount && std::strcmp(text, m_expected[count].text) == 0;
    }
    same = same && count == m_expectedCount;
    m_awaitingCallFormat = newCall;
    if (newCall)
        m_callPayloadType = -1;
    if (same && !newCall)
        return; // the same call with the same sources: what was heard or adopted stays
    m_latchedCount = 0;
    m_expectedCount = 0;
    for (int i = 0; i < count; ++i) {
        ExpectedSource &e = m_expected[m_expectedCount];
        e = ExpectedSource();
        std::memcpy(e.text, paths[i].address, sizeof e.text - 1);
        e.text[sizeof e.text - 1] = 0;
        if (!e.text[0])
            continue; // a path without an address of its own is not a source to check
        e.address = parseAddress(e.text);
        e.standIn = notRoutable(e.address.family, e.address.bytes);
        TraceL(3, "call media source %d: %s%s", i, e.text, e.standIn ? " (may be behind NAT)" : "");
        ++m_expectedCount;
    }
}

int liveudp::standInsOpen() const
{
    int open = 0;
    for (int i = 0; i < m_expectedCount; ++i)
        open += m_expected[i].standIn && !m_expected[i].heard ? 1 : 0;
    return open;
}

void liveudp::noteWrongSource()
{
    ++m_wrongSource;
    m_lastWrongSourceMs.store(std::max<int64_t>(nowMs(), 1), std::memory_order_relaxed);
    const int state = receiveState();
    if (state == 0 || state == 1)
        setState(state);
}

int liveudp::checkSource(const unsigned char *data, int length, const char *address, int port)
{
    const SourceAddress from = parseAddress(address);
    if (from.family == 0) {
        noteWrongSource();
        return kWrongSource;
    }
    for (int i = 0; i < m_expectedCount; ++i) {
        ExpectedSource &e = m_expected[i];
        if (!(e.address == from) || (e.port > 0 && port != e.port))
            continue;
        if (!e.heard && screenDatagram(data, length) == 0) {
            // The named address itself sends: a source adopted in its place gives way.
            e.heard = true;
            if (m_latchedCount > standInsOpen()) {
                TraceL(3, "media source %s heard, adopted sources dropped", e.text);
                m_latchedCount = 0;
            }
        }
        return kAccepted;
    }
    for (int i = 0; i < m_latchedCount; ++i)
        if (m_latched[i].address == from && m_latched[i].port == port)
            return kAccepted;
    // Symmetric RTP: the first source that sends the call's stream stands in for a private or
    // unnamed SDP address, and from then on only that source does.
    if (m_latchedCount < standInsOpen() && screenDatagram(data, length) == 0) {
        uint32_t ssrc = 0;
        std::memcpy(&ssrc, data + 8, 4);
        const uint32_t peer = m_record ? uint32_t(m_record->peerSsrc) : 0;
        // A further path of the same call carries the SSRC the first one plays.
        const bool sameStream = m_latchedCount == 0 || peer == 0 || ssrc == peer;
        if (ssrc != 0 && sameStream) {
            m_latched[m_latchedCount].address = from;
            m_latched[m_latchedCount].port = port;
            ++m_latchedCount;
            TraceL(3, "media source adopted: %s:%d", address, port);
            return kAccepted;
        }
    }
    TraceL(4, "datagram from %s:%d is not the call's source", address, port);
    noteWrongSource();
    return kWrongSource;
}

int liveudp::ReceiveUDPFrom(const unsigned char *data, int length, const char *address, int port)
{
    {
        std::lock_guard<std::mutex> lock(m_storeLock);
        if (m_expectedCount > 0) {
            const int r = checkSource(data, length, address, port);
            if (r != kAccepted)
                return r;
        }
    }
    return ReceiveUDP(data, length);
}

int liveudp::ReceiveUDP(const unsigned char *data, int length)
{
    if (!data || length < 12)
        return kTooShort;
    uint32_t ssrc = 0;
    std::memcpy(&ssrc, data + 8, 4);
    const uint32_t peer = m_record ? uint32_t(m_record->peerSsrc) : 0;
    TraceL(4, "1.rtph->SSRC=%d,netinputSSRC=%d", int(ssrc), int(peer));
    if (m_ssrcFilter) {
        TraceL(4, "2.rtph->SSRC=%d,netinputSSRC=%d", int(ssrc), int(peer));
        if (ssrc != peer)
            return kWrongSource;
    }
    std::lock_guard<std::mutex> lock(m_storeLock);
    return receiveLocked(data, length);
}

int liveudp::screenDatagram(const unsigned char *data, int length) const
{
    if (!data || length < 12)
        return kTooShort;
    if (!rtpProtocol())
        return length > kMaxDatagram ? kTooLong : 0;
    if (length > kMaxDatagram)
        return kTooLong;
    if ((data[0] >> 6) != 2)
        return kBadVersionOrEmpty;
    int size = length;
    if (data[0] & 0x20)
        size -= data[length - 1];
    const int pt = data[1] & 0x7F;
    int header = 12 + 4 * (data[0] & 0x0F);
    if (data[0] & 0x10) {
        if (header + 4 > size)
            return kShortPayload;
        header += 4 + 4 * be16(data + header + 2);
    }
    if (pt == 14)
        header += 4;
    if (size < header)
        return kShortPayload;
    const bool foreignPeer
        = m_record && (__atomic_load_n(&m_record->receiveFlags, __ATOMIC_RELAXED) & 2u) != 0;
    if (sipProtocol() && m_callPayloadType >= 0 && foreignPeer) {
        // A standard peer sends the call's stream in the one payload type the SDP agreed on;
        // anything else (RTCP on the same port, comfort noise, events, stray packets) is not
        // audio of this call. Another instance of this program may send its own payload types
        // in a call, so with it only what no stream can be is dropped.
        if (pt != m_callPayloadType)
            return kWrongPayload;
    } else if (pt >= 72 && pt <= 76) {
        // RTCP sender and receiver reports, descriptions, BYE and APP (RFC 5761): never a
        // stream's payload type.
        return kWrongPayload;
    }
    return 0;
}

int liveudp::receiveLocked(const unsigned char *data, int length)
{
    // What cannot be a packet of the stream is dropped here: it neither takes a slot nor
    // empties the store, so stray or malformed datagrams cost the play-out nothing.
    const int screened = screenDatagram(data, length);
    if (screened != 0) {
        if (screened == kWrongPayload)
            ++m_wrongPayload;
        else
            ++m_malformed;
        TraceL(4, "datagram dropped:%d", screened);
        return screened;
    }
    uint32_t ssrc = 0;
    std::memcpy(&ssrc, data + 8, 4);
    // In a call, a packet of another SSRC is not allowed to empty the store: the call follows a
    // new SSRC only after several packets in a row show it (a restarted sender), so one stray or
    // forged packet costs nothing.
    if (sipProtocol() && rtpProtocol() && m_record && m_record->peerSsrc != 0
        && ssrc != uint32_t(m_record->peerSsrc) && (data[0] >> 6) == 2) {
        if (ssrc != m_pendingSsrc) {
            m_pendingSsrc = ssrc;
            m_pendingSsrcCount = 0;
        }
        if (++m_pendingSsrcCount < kSsrcSwitchPackets) {
            ++m_wrongSource;
            return kWrongSource;
        }
        TraceL(3, "ResetReceiver :%d", 2);
        clearStore();
        m_record->peerSsrc = int32_t(ssrc);
        m_pendingSsrcCount = 0;
    } else if (sipProtocol()) {
        m_pendingSsrcCount = 0;
    }

    int n = freeSlot();
    if (n < 0)
        n = chooseSlotForTake(); // the first placeholder, else the oldest packet
    if (n < 0)
        n = 0;
    Slot &slot = m_slots[n];
    setTag(n, 0);
    slot.size = length;
    if (length <= kMaxDatagram)
        std::memcpy(slot.data, data, size_t(length));
    const int r = CheckNewRTP(n);
    if (r != 0) {
        TraceL(3, "ResetReceiver :%d", 2);
        clearStore();
        TraceL(3, "CheckNewRTP error:%d", r);
        return r;
    }
    TraceL(4, "RcvUDP,RTPpl=%d,size=%d,seq=%d,payloadsize=%d", m_payloadType, length,
        m_lastSequence, slot.size);
    const int result = slot.size == 0 && slot.tag > 0 ? kBadVersionOrEmpty : kAccepted;
    if (result == kAccepted) {
        m_lastAcceptedMs.store(std::max<int64_t>(nowMs(), 1), std::memory_order_relaxed);
        if (m_record)
            m_record->peerSsrc = int32_t(m_lastSsrc);
    }
    // The prefill step runs once the datagram's own result is known: it may decode and free
    // the very slot just filled.
    if (m_prefill || m_warnResync)
        WomDoneMsg();
    return result;
}

int liveudp::CheckNewRTP(int n)
{
    Slot &slot = m_slots[n];
    slot.arrival = nowUs();
    if (rtpProtocol()) {
        if (slot.size > kMaxDatagram) {
            TraceL(3, "Error, recsize=%d,n=%d", slot.size, n);
            return kTooLong;
        }
        unsigned char *p = slot.data;
        int size = slot.size;
        if (p[0] & 0x20)
            size -= p[size - 1];
        std::memcpy(&m_lastSsrc, p + 8, 4);
        if ((p[0] >> 6) != 2)
            return kBadVersionOrEmpty;
        m_payloadType = p[1] & 0x7F;
        int header = 12 + 4 * (p[0] & 0x0F);
        if (p[0] & 0x10) {
            // The extension header itself must lie inside the datagram before it is read.
            if (header + 4 > size)
                return kShortPayload;
            const unsigned char *ext = p + header;
            const int words = be16(ext + 2);
            const int bytes = 4 * words;
            const unsigned char *d = ext + 4;
            // Fields are read only when the extension's stated length holds them and the
            // datagram holds the whole extension.
            const bool whole = header + 4 + bytes <= size;
            if (whole) {
                if (ext[0] == 'T' && ext[1] == 'K' && bytes >= 4) {
                    m_peerA = be16(d + 2);
                    m_peerB = be16(d);
                } else if (ext[0] == 'R' && ext[1] == 'X' && bytes >= 8) {
                    m_peerA = be16(d + 6);
                    m_peerB = be16(d + 4);
                } else if (ext[0] == 'L' && ext[1] == 'F' && m_record) {
                    const size_t take = std::min<size_t>(
                        std::min(bytes, 8), sizeof(m_record->receivedRemoteFlags));
                    std::memcpy(&m_record->receivedRemoteFlags, d, take);
                } else if (ext[0] == 'L' && ext[1] == 'R' && bytes >= 4) {
                    m_peerByte = d[3];
                } else if (ext[0] == 'S' && ext[1] == 'E' && bytes >= 1) {
                    m_peerByte = d[0];
                }
            }
            header += 4 + bytes;
        }
        if (m_payloadType == 14)
            header += 4;
        if (size < header)
            return kShortPayload;
        const int payload = size - header;
        const int sequence = be16(p + 2);
        std::memmove(p, p + header, size_t(payload));
        slot.size = payload;
        m_lastSequence = sequence;
        // The slot being parsed is free here, so any slot carrying the tag is another one.
        const bool duplicate = m_tagSlots[sequence + 1] > 0;
        if (duplicate) {
            if (sequence + 1 == m_sampledTag)
                ++m_duplicates;
            m_lastSequence = -1;
            setTag(n, 0);
        } else {
            const int before = m_repeatCountdown--;
            if (before <= 1) {
                const int previous = m_duplicates;
                m_repeatResult = m_duplicates;
                m_sampledTag = sequence + 1;
                m_duplicates = 0;
                m_repeatCountdown = previous * m_pps * 2;
            }
            setTag(n, sequence + 1);
        }
    } else {
        if (slot.size > kMaxDatagram) {
            TraceL(3, "Error, recsize=%d,n=%d", slot.size, n);
            return kTooLong;
        }
        setTag(n, m_rawCounter + 1);
        m_rawCounter = (m_rawCounter + 1) % 65535;
    }
    return 0;
}

int liveudp::freeSlot() const
{
    for (int w = 0; w < kSlotWords; ++w)
        if (~m_usedBits[w] != 0)
            return w * 64 + __builtin_ctzll(~m_usedBits[w]);
    return -1;
}

int liveudp::oldestSlot() const
{
    // Only the occupied packet slots are visited, in slot order, so that between equally old
    // tags the lower slot still wins.
    int best = -1;
    for (int w = 0; w < kSlotWords; ++w) {
        for (uint64_t bits = m_usedBits[w] & ~m_placeholderBits[w]; bits != 0; bits &= bits - 1) {
            const int i = w * 64 + __builtin_ctzll(bits);
            if (best < 0 || olderTag(m_slots[i].tag, m_slots[best].tag))
                best = i;
        }
    }
    return best;
}

int liveudp::chooseSlotForTake() const
{
    for (int w = 0; w < kSlotWords; ++w)
        if (m_placeholderBits[w] != 0)
            return w * 64 + __builtin_ctzll(m_placeholderBits[w]);
    return oldestSlot();
}

void liveudp::clearStore()
{
    for (int i = 0; i < kSlots; ++i) {
        setTag(i, 0);
        m_slots[i].size = 0;
    }
    std::fill(std::begin(m_playHistory), std::end(m_playHistory), 0);
}

int liveudp::ResetReceiver(int reason)
{
    TraceL(3, "ResetReceiver :%d", reason);
    clearStore();
    return 0;
}

int liveudp::takeSlot(int n, unsigned char *destination)
{
    Slot &slot = m_slots[n];
    int size = slot.size;
    if (size > kSlotBytes) {
        TraceL(3, "Error, RecMsg size=%d", size);
        size = kSlotBytes;
    }
    if (size < 0)
        size = 0;
    if (destination)
        std::memcpy(destination, slot.data, size_t(size));
    CheckJitterOnly(n);
    setTag(n, 0);
    slot.size = 0;
    return size;
}

int liveudp::RecMsg(unsigned char *destination)
{
    int n = chooseSlotForTake();
    if (n < 0)
        return 0;
    if (m_slots[n].tag < 0) {
        setTag(n, 0);
        m_slots[n].size = 0;
        return -2;
    }
    const int chosen = m_slots[n].tag - 1;
    const int h = m_playHistory[0];
    bool consecutive = true;
    for (int i = 1; i < 5; ++i)
        consecutive = consecutive && m_playHistory[i] == ((h + i) & 0xFFFF);
    const int expected = (h + 5) & 0xFFFF;
    std::memmove(m_playHistory, m_playHistory + 1, sizeof(int) * 4);
    if (consecutive && chosen != expected) {
        m_playHistory[4] = expected;
        int candidate = n;
        for (;;) {
            const int seq = m_slots[candidate].tag - 1;
            if (seq == expected)
                return takeSlot(candidate, destination);
            const int d = seq - expected;
            if ((d >= 0 && d <= 32768) || d <= -32768)
                return -1; // the expected packet is missing
            // Late: it was played around already.
            setTag(candidate, 0);
            m_slots[candidate].size = 0;
            ++m_lateDropped;
            candidate = chooseSlotForTake();
            if (candidate < 0)
                return -1;
            if (m_slots[candidate].tag < 0)
                return -1;
        }
    }
    m_playHistory[4] = chosen;
    return takeSlot(n, destination);
}

void liveudp::SetError(int code)
{
    const int64_t now = nowMs();
    const int state = receiveState();
    if (code == 1 && state == 4)
        return;
    if (code == 0 && m_hold) {
        TraceL(4, "diff=%d", int(now - m_holdTime));
        if (now - m_holdTime < 500)
            return;
        setState(0);
        m_hold = false;
        m_firstDropTime = 0;
        return;
    }
    if (code == 2 && m_hold) {
        if (m_firstDropTime == 0)
            m_firstDropTime = now;
        setState(now - m_firstDropTime <= 500 ? 2 : 6);
        m_holdTime = now;
        return;
    }
    setState(code);
    if (code == 2 || code == 3 || code == 6) {
        m_hold = true;
        m_holdTime = now;
    } else {
        m_hold = false;
    }
    if (code != 2 && code != 6)
        m_firstDropTime = 0;
}

void liveudp::enterPrefill()
{
    m_newStream = true;
    m_prefill = true;
    m_warnResync = false;
    m_targetPlayout = 3;
    m_targetStored = 3;
    m_pps = 20;
}

void liveudp::resetDecoderState()
{
    m_decoderCodec = -1;
    m_averageFrames = 1024;
    m_decodedChannels = 1;
    m_lastPacketFrames = 1024;
    m_lost = false;
    m_consecutiveLosses = 0;
    m_srcPending = 0;
    m_srcActive = false;
}

void liveudp::ReInitPayload()
{
    AllMPDecExit();
    std::lock_guard<std::mutex> lock(m_storeLock);
    m_ssrcFilter = false;
    m_pendingSsrcCount = 0;
    m_sequenceErrors = 0;
    m_lossCount = 0;
    m_peerA = -1;
    m_peerB = 0;
    m_lastArrival = 0;
    m_duplicates = 0;
    m_repeatCountdown = 0;
    m_repeatResult = 0;
    m_sampledTag = -1;
    enterPrefill();
    m_averageFrames = 1024;
    m_decodedChannels = 1;
    m_playoutStarted = false;
    m_decoderCodec = -1;
    m_lost = false;
    m_consecutiveLosses = 0;
    m_srcPending = 0;
    m_srcActive = false;
    m_lastPacketFrames = 1024;
    if (m_record) {
        m_latencyMs = m_record->jitterBuffer & 0xFFFF;
        m_rangeMs = int(m_record->jitterBuffer) >> 16;
        m_outRate = m_record->outputSampleRate > 0 ? int(m_record->outputSampleRate) : 48000;
    }
    ResetReceiver(-1);
    m_holdTime = nowMs();
    m_hold = false;
    if (m_record) {
        m_record->peerSsrc = 0;
        m_record->receiveState = 0;
        m_record->receiveFlags &= ~1u;
    }
    setState(1);
    m_firstDropTime = 0;
    // The history is all silence again; only what a stream wrote since it was last cleared
    // can differ from that.
    std::memset(m_conceal.get(), 0, sizeof(int) * size_t(m_concealUsed));
    m_concealUsed = 0;
    m_pool.InitWavBuf();
}

void liveudp::setOption(int id, int value)
{
    switch (id) {
    case 3:
        m_receiveTimeout = value;
        break;
    case 14:
        m_ssrcFilter = value != 0;
        break;
    case 16: {
        std::lock_guard<std::mutex> lock(m_storeLock);
        m_latencyCounter = 2 * m_pps;
        const int newLatency = value & 0xFFFF;
        const int delta = newLatency - m_latencyMs;
        if (m_currentDecoder != -1 && delta > 0 && int64_t(delta) * m_pps >= 1000)
            addPlaceholders(int(int64_t(delta) * m_pps / 1000));
        m_latencyMs = newLatency;
        m_rangeMs = value >> 16;
        break;
    }
    default:
        break;
    }
}

void liveudp::setNegotiatedFormat(const NegotiatedReceiveFormat *format)
{
    std::lock_guard<std::mutex> lock(m_storeLock);
    m_haveNegotiated = format != nullptr;
    if (m_awaitingCallFormat) {
        m_callPayloadType = format && format->payloadType >= 0 ? format->payloadType : -1;
        m_awaitingCallFormat = false;
    }
    if (format) {
        m_negotiated = *format;
        m_negotiated.encoding[sizeof m_negotiated.encoding - 1] = 0;
        m_negotiated.frameLength[sizeof m_negotiated.frameLength - 1] = 0;
        m_negotiated.config[sizeof m_negotiated.config - 1] = 0;
    }
}

int liveudp::addPlaceholders(int count)
{
    int added = 0;
    for (; added < count; ++added) {
        const int n = freeSlot();
        if (n < 0)
            break;
        setTag(n, kPlaceholderTag);
        m_slots[n].size = 0;
    }
    m_placeholders += added;
    return added;
}

void liveudp::dropPackets(int count)
{
    for (int i = 0; i < count; ++i) {
        RecMsg(nullptr);
        ++m_skipped;
    }
}
