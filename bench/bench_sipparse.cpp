// How fast received SIP messages are checked and parsed, and digest answers computed.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/signalling/ua/digest.h"
#include "engine/signalling/ua/useragent.h"

namespace {

const std::string kInvite
    = "INVITE sip:bob@192.0.2.1 SIP/2.0\r\n"
      "Via: SIP/2.0/UDP 192.0.2.2:5060;rport;branch=z9hG4bKbench1\r\n"
      "From: \"Alice\" <sip:alice@192.0.2.2>;tag=abc\r\n"
      "To: <sip:bob@192.0.2.1>\r\nCall-ID: bench-1\r\nCSeq: 1 INVITE\r\n"
      "Contact: <sip:alice@192.0.2.2:5060>\r\nMax-Forwards: 70\r\n"
      "Content-Type: application/sdp\r\nContent-Length: 98\r\n\r\n"
      "v=0\r\no=- 1 1 IN IP4 192.0.2.2\r\ns=-\r\nc=IN IP4 192.0.2.2\r\nt=0 0\r\n"
      "m=audio 5004 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";

void parseInvite(benchmark::State &state)
{
    for (auto _ : state) {
        tk::sipua::MessagePtr m = tk::sipua::parseMessage(kInvite.data(), kInvite.size());
        benchmark::DoNotOptimize(m.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kInvite.size()));
}
BENCHMARK(parseInvite);

void digestAnswer(benchmark::State &state)
{
    for (auto _ : state) {
        std::string r = tk::sipua::digestResponse("alice", "example.com", "secret", "REGISTER",
            "sip:example.com", "abcdef0123456789", true, "00000001", "0a4f113b");
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(digestAnswer);

} // namespace

BENCHMARK_MAIN();
