// The ids of the parameters on the manager link: an Ember+ path of at most four numbers packed
// into 32 bits, one byte each, most significant first (p0 << 24 | p1 << 16 | p2 << 8 | p3).
#pragma once

#include <QtGlobal>

// Every id in use has p0 = 0, so the first byte of a parameter frame is always 0 and no frame
// begins like a text command. The comment of each id names the record field the manager reports
// as that parameter; "frame" marks the ids the manager sends to an instance.
enum class RemoteParameterId : quint32 {
    Version = 0x300, // versionMajor, versionMinor, versionPatch
    Name = 0x500, // instanceName; frame: the new name (text)
    Group = 0x600, // groupTag; frame: the new tag (value)
    Disconnect = 0x10000, // frame
    Accept = 0x10100, // frame
    Connect = 0x10200, // frame: call parameters (text)
    Register = 0x10300, // frame
    WarningAcknowledge = 0x10400, // frame: the answer (value)
    Record = 0x10500, // frame: start (value 0/1)
    Play = 0x10600, // frame: start (value 0/1)
    Restart = 0x10700, // handled by the manager itself
    TextMessageSend = 0x10800, // reaches the instance, which does not handle it
    TextMessageReceiveAcknowledge = 0x10900, // likewise
    Status = 0x20000, // signal
    Destination = 0x20100, // destination
    IncomingFormat = 0x20200, // inCodec, inBitrateKbps, inChannels, inSampleRate, scFigure
    OutgoingFormat = 0x20300, // outCodec, outSampleRate, outBitrate, outChannels
    Station = 0x20400, // stationName; frame: the station name (text)
    JitterBuffer = 0x20500, // low 16 bits of jitterBuffer; frame: latency in ms (value)
    DynamicJitterBuffer = 0x20600, // high 16 bits of jitterBuffer; frame: range in ms (value)
    LiveJitterBuffer = 0x20700, // liveJitterMs
    LiveVuValues = 0x20800, // liveVu0, liveVu1
    WarningMessage = 0x20900, // warningText
    ConnectionTime = 0x20a00, // connectedTime
    DroppedPackets = 0x20b00, // droppedPackets
    SequenceErrors = 0x20c00, // sequenceErrors
    BufferUnderrun = 0x20d00, // bufferUnderruns
    BufferStatus = 0x20e00, // bufferStatus
    PeakJitterIn = 0x20f00, // peakJitterIn
    PeakJitterOut = 0x21000, // peakJitterOut
    MicVu = 0x21100, // micVu
    NetVu = 0x21200, // netVu
    QualityIn = 0x21300, // qualityPercent
    TextMessageReceived = 0x21400, // textMessage
    SipStatus = 0x30000, // sipStatus
    SipUri = 0x30100, // sipUser
    SipResponse = 0x30200, // sipResponse
    Input = 0x40000, // audioInput
    Output = 0x40100, // audioOutput
    Driver = 0x40200, // driverName
    InputLevel = 0x40300, // inputLevelDb; frame: level in dB (value)
    OutputLevel = 0x40400, // headphoneLevelDb; frame: level in dB (value)
    RecordingState = 0x50000, // recordState
    RecordingFileName = 0x50100, // recordName
    RecordingTime = 0x50200, // recordTime
    PlayState = 0x60000, // playState
    PlayedFile = 0x60100, // playFile
    PlayTime = 0x60200, // playTime
    Routing = 0x70000, // routingState; frame: the routing state (value 0/1)
    StationRouting = 0x70100, // stationRoutingId
};

// The id of the Ember+ path p0.p1.p2.p3 (each number 0 to 255).
constexpr quint32 remoteParameterId(quint8 p0, quint8 p1, quint8 p2 = 0, quint8 p3 = 0)
{
    return quint32(p0) << 24 | quint32(p1) << 16 | quint32(p2) << 8 | quint32(p3);
}
