// Benchmarks of the gateway reply readers: a chunked SOAP reply of one mapping entry taken
// apart into status, body and fields, and a device description searched for its WAN service.
#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include "engine/signalling/httpmini.h"
#include "engine/signalling/upnpparse.h"

namespace {

QByteArray chunkedEntryReply()
{
    const QByteArray body
        = "<?xml version=\"1.0\"?>\r\n<s:Envelope "
          "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
          "<s:Body><u:GetGenericPortMappingEntryResponse "
          "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"><NewRemoteHost></"
          "NewRemoteHost>"
          "<NewExternalPort>5004</NewExternalPort><NewProtocol>UDP</NewProtocol>"
          "<NewInternalPort>5004</NewInternalPort><NewInternalClient>192.168.1.20</"
          "NewInternalClient>"
          "<NewEnabled>1</NewEnabled><NewPortMappingDescription>tesk5004u</"
          "NewPortMappingDescription>"
          "<NewLeaseDuration>3600</NewLeaseDuration></u:GetGenericPortMappingEntryResponse>"
          "</s:Body></s:Envelope>\r\n";
    QByteArray raw
        = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (qsizetype pos = 0; pos < body.size(); pos += 64) {
        const QByteArray piece = body.mid(pos, 64);
        raw += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return raw + "0\r\n\r\n";
}

void BM_ChunkedEntryReply(benchmark::State &state)
{
    const QByteArray raw = chunkedEntryReply();
    for (auto _ : state) {
        const HttpReply r = parseHttpReply(raw);
        benchmark::DoNotOptimize(parseMappingEntry(r.body));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * raw.size());
}
BENCHMARK(BM_ChunkedEntryReply);

void BM_Description(benchmark::State &state)
{
    QByteArray services;
    for (int i = 0; i < 12; ++i) {
        services += "<service><serviceType>urn:schemas-upnp-org:service:Other"
            + QByteArray::number(i) + ":1</serviceType><controlURL>/ctl/o" + QByteArray::number(i)
            + "</controlURL></service>";
    }
    services += "<service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
                "<controlURL>/ctl/IPConn</controlURL></service>";
    const QByteArray xml = "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
                           "<device><serviceList>"
        + services + "</serviceList></device></root>";
    for (auto _ : state)
        benchmark::DoNotOptimize(parseDescription(xml));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * xml.size());
}
BENCHMARK(BM_Description);

} // namespace

BENCHMARK_MAIN();
