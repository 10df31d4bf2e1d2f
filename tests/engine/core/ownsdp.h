// Our own SDP for an engine record's codec row, and the receive format a call controller takes
// from it: shared by the engine tests of the call rows.
#pragma once

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/codecs/initlive.h"
#include "engine/core/rtpreceiver.h"
#include "engine/signalling/sipmedia.h"

namespace tk::test {

// Our own SDP for the engine record's codec row, one sendrecv media line on 127.0.0.1 at port
// (written on a copy of the record: the writer also sets the receive format). The offer; or,
// with answer, the answer to a peer that took the offer's first payload.
struct OwnSdp
{
    QByteArray text;
    sipmedia media {};
};

inline OwnSdp ownSdp(const initlive &record, int port, bool answer = false, int answerPayload = -1)
{
    auto copy = std::make_unique<initlive>();
    std::memcpy(copy.get(), &record, sizeof(initlive));
    SipMediaNegotiation neg(*copy);
    RtpPath paths[kRtpPathCount] = {};
    paths[0].port = port;
    SdpOwnSide own;
    own.ownAddress = "127.0.0.1";
    own.userAgent = "codec test";
    own.sdpMode = 1;
    own.localPaths = paths;
    std::vector<char> text(kSdpTextBytes, 0);
    neg.GetSDP(text.data(), text.size(), true, own);
    if (answer) {
        neg.negotiatedMedia = neg.ownMedia;
        if (answerPayload >= 0)
            neg.negotiatedMedia.payload = answerPayload;
        neg.GetSDP(text.data(), text.size(), false, own);
    }
    OwnSdp out;
    out.text = QByteArray(text.data());
    out.media = neg.ownMedia;
    return out;
}

// The receive format the call controller sets from an answer's media.
inline NegotiatedReceiveFormat receiveFormatOf(const sipmedia &m)
{
    NegotiatedReceiveFormat f;
    f.payloadType = m.payload;
    std::snprintf(f.encoding, sizeof f.encoding, "%s", m.encoding);
    f.channels = m.channels > 0 ? m.channels : 1;
    f.clockRate = m.rate > 0 ? m.rate : 8000;
    f.surround = m.channelOrder[0] != 0;
    std::snprintf(f.frameLength, sizeof f.frameLength, "%.15s", m.constantDuration);
    std::snprintf(f.config, sizeof f.config, "%s", m.config);
    f.bitRate = std::atoi(m.bitrate);
    return f;
}

} // namespace tk::test
