// SDP of the SIP calls: the own media blocks per codec (texts written out by hand), the whole
// offer/answer with its jitter-buffer attributes and duplicate paths, the reader of remote
// offers and answers (also hostile ones), the codec choice and the mapping to the engine record,
// and ffprobe reading our SDP files.
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "engine/codecs/codectables.h"
#include "engine/signalling/sipmedia.h"
#include "tests/engine/signalling/sdpcheck.h"
#include "tests/support/testsupport.h"

namespace {

// Holds one side of a call for a test: the engine record, the text buffer its ascText points to,
// and the negotiation object built on that record. Tests change init after construction and GetSDP
// follows, and the Fill methods write their results back into init, so both sides work on the same
// record. An Agent must stay where it was built, because init.ascText points into its own asc
// member.
struct Agent
{
    initlive init;
    char asc[kAscTextBytes];
    std::unique_ptr<SipMediaNegotiation> sdp;
    Agent()
    {
        // Zeroing comes first, since it would wipe the ascText pointer and the -1 below. The zeros
        // are also the starting values that several tests rely on, such as an init.opusCbr of 0
        // giving "cbr=0" in an Opus answer.
        memset(&init, 0, sizeof init);
        memset(asc, 0, sizeof asc);
        init.ascText = asc;
        // -1 stands for "no receive format known yet". A test that finds -1 here after a Fill call
        // knows that nothing was written.
        init.incomingCodec = -1;
        sdp = std::make_unique<SipMediaNegotiation>(init);
    }
    // Passes mode 2 as the sdpMode; tests that need mode 0 call ReadRemoteSDP themselves. The
    // result is the index in offeredMedia of the first usable format, or -1. With invite true the
    // text is taken as an offer, otherwise as an answer, and several attributes count in offers
    // but not in answers.
    int read(const QByteArray &text, bool invite, SdpRemoteInfo *info = nullptr)
    {
        // An exact-size heap copy: a read past the end is an address-sanitizer error.
        std::vector<char> bytes(text.begin(), text.end());
        // The length is passed explicitly and the copy has no terminating NUL, so a reader that
        // relied on one would run off the end. For an empty text the vector has size 0 and data()
        // may be null.
        return sdp->ReadRemoteSDP(bytes.data(), bytes.size(), invite, 2, info);
    }
};

QByteArray offerWith(const QByteArray &mediaPart, const QByteArray &name = "peer")
{
    return "v=0\r\no=- 1 0 IN IP4 192.0.2.20\r\ns=" + name + "\r\nc=IN IP4 192.0.2.20\r\nt=0 0\r\n"
        + mediaPart;
}

// Declared early because ffprobeReadsOurSdp calls it before its definition further down; both
// unnamed namespace blocks are the same namespace within this source file.
QString problemsOf(const QByteArray &sdp);

// One RTP destination or local port. An empty address is meaningful: in duplicatePathsOffer the
// path without one is announced with ownAddress.
RtpPath path(int port, const char *address = "")
{
    RtpPath p;
    memset(&p, 0, sizeof p);
    p.port = port;
    // strncpy adds no terminator when the source fills the given length. The cleared last byte,
    // which is never written here, keeps the address terminated.
    strncpy(p.address, address, sizeof p.address - 1);
    return p;
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills a table
// first, and the slot of the same name without the suffix then runs once per row, with a fresh
// Agent each time, so rows don't influence each other.
class TestSipMedia : public QObject
{
    Q_OBJECT

private slots:
    void mediaBlock_data();
    void mediaBlock();
    void aacConfigs();
    void clearModeBlock();
    void wholeOffer_data();
    void wholeOffer();
    void sessionIdAndVersion();
    void sendOnlyRecvOnlySplit();
    void duplicatePathsOffer();
    void duplicatePathsAnswer();
    void extraSdpReplacesJitterLines();
    void sessionNameMarksPeer_data();
    void sessionNameMarksPeer();
    void codecChoice_data();
    void codecChoice();
    void rtpmapAndFmtp();
    void opusChannels();
    void followedOpusBitrate();
    void jitterProfiles_data();
    void jitterProfiles();
    void ptimeAndDirection_data();
    void ptimeAndDirection();
    void answerReadsFirstMediaOnly();
    void remoteDestinations();
    void hostileOffers_data();
    void hostileOffers();
    void oversizeValuesLeaveFieldsEmpty();
    void fillInitWithCodec_data();
    void fillInitWithCodec();
    void fillNetInput_data();
    void fillNetInput();
    void ffprobeReadsOurSdp();
    void everySdpIsSound_data();
    void everySdpIsSound();
    void receiveBlockWithoutReceiveFormat_data();
    void receiveBlockWithoutReceiveFormat();
    void answerToOtherParty_data();
    void answerToOtherParty();
    void bareLineFeedsReadLikeCrLf();
    void clearModeAnswerToOtherParty();
};

// Table for mediaBlock. The values of a row must follow the columns in order and type, because
// QFETCH looks them up by name and type at run time and a mismatch shows up only when the test
// runs. The expected texts are literals on purpose: building them from the tables in the code
// under test would let an error there pass unseen.
void TestSipMedia::mediaBlock_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("payload"); // -1: offer, the codec's default number
    QTest::addColumn<int>("frameSamples");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<int>("payloadAfter");

    // The RTP clock of MPA is 90000 whatever the audio rate is, so the real rate travels as
    // "samplerate" in the fmtp line. The 32000 row below shows the difference: the rtpmap stays
    // the same and only the fmtp changes.
    QTest::newRow("MP2 stereo")
        << Codec::MP2 << 48000 << 256000 << 2 << -1 << 1152
        << QByteArray("m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\n"
                      "a=fmtp:14 layer=2; samplerate=48000; bitrate=256000; mode=stereo\r\n")
        << QByteArray("MPA") << 14;
    QTest::newRow("MP2 mono")
        << Codec::MP2 << 32000 << 64000 << 1 << -1 << 1152
        << QByteArray("m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\n"
                      "a=fmtp:14 layer=2; samplerate=32000; bitrate=64000; mode=single_channel\r\n")
        << QByteArray("MPA") << 14;
    // Same bit stream family and payload number as the stereo row. The mode word "dual_channel" is
    // what tells the two apart, and FillInitWithCodec uses it on the way back.
    QTest::newRow("MP2 dual mono")
        << Codec::MP2DualMono << 48000 << 384000 << 2 << -1 << 1152
        << QByteArray("m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\n"
                      "a=fmtp:14 layer=2; samplerate=48000; bitrate=384000; mode=dual_channel\r\n")
        << QByteArray("MPA") << 14;
    // The config is the MPEG-4 AudioSpecificConfig in hex. B995 in bits is 10111 0011 0010 1 01:
    // object type 23 (low delay), rate index 3 (48000), 2 channels, and the flag for 480 instead
    // of 512 samples.
    QTest::newRow("AAC-LD 48k stereo 480")
        << Codec::AacLd << 48000 << 128000 << 2 << -1 << 480
        << QByteArray("m=audio 5004 RTP/AVP 97\r\nb=TIAS:128000\r\n"
                      "a=rtpmap:97 mpeg4-generic/48000/2\r\n"
                      "a=fmtp:97 streamtype=5; profile-level-id=25; config=B99500; mode=AAC-hbr; "
                      "sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=480; "
                      "bitrate=128000\r\n")
        << QByteArray("mpeg4-generic") << 97;
    // BA09 is 10111 0100 0001 0 01: rate index 4 (44100), one channel, and a frame flag of 0 for
    // 512 samples. The profile-level-id changes with the channel count as well, from 25 to 24.
    QTest::newRow("AAC-LD 44.1k mono 512")
        << Codec::AacLd << 44100 << 64000 << 1 << -1 << 512
        << QByteArray("m=audio 5004 RTP/AVP 97\r\nb=TIAS:64000\r\n"
                      "a=rtpmap:97 mpeg4-generic/44100/1\r\n"
                      "a=fmtp:97 streamtype=5; profile-level-id=24; config=BA0900; mode=AAC-hbr; "
                      "sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=512; "
                      "bitrate=64000\r\n")
        << QByteArray("mpeg4-generic") << 97;
    // 1188 is 00010 0011 0001 000: object type 2 (LC), rate index 3 (48000) and one channel. LC
    // needs 16 bits where the LD config takes 24.
    QTest::newRow("AAC-LC 48k mono")
        << Codec::AacLc << 48000 << 64000 << 1 << -1 << 1024
        << QByteArray("m=audio 5004 RTP/AVP 97\r\nb=TIAS:64000\r\n"
                      "a=rtpmap:97 mpeg4-generic/48000/1\r\n"
                      "a=fmtp:97 streamtype=5; profile-level-id=41; config=1188; mode=AAC-hbr; "
                      "sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=1024; "
                      "bitrate=64000\r\n")
        << QByteArray("mpeg4-generic") << 97;
    // 2B9208 starts 00101 0111 0010 0100 00010: object type 5 (SBR), core rate index 7 (22050), 2
    // channels, output rate index 4 (44100), then LC as the core. The rtpmap names the output
    // rate, not the halved core rate. The given payload 98 also replaces the default 97 in each
    // line.
    QTest::newRow("AAC-HE 44.1k stereo")
        << Codec::AacHe << 44100 << 48000 << 2 << 98 << 2048
        << QByteArray("m=audio 5004 RTP/AVP 98\r\nb=TIAS:48000\r\n"
                      "a=rtpmap:98 mpeg4-generic/44100/2\r\n"
                      "a=fmtp:98 streamtype=5; profile-level-id=44; config=2B920800; mode=AAC-hbr; "
                      "sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=2048; "
                      "bitrate=48000\r\n")
        << QByteArray("mpeg4-generic") << 98;
    // EB0988 starts 11101 0110 0001 0011 00010: object type 29 (parametric stereo), core 24000,
    // one core channel, output 48000. The rtpmap still says two channels, because the decoder
    // produces stereo from the mono core.
    QTest::newRow("AAC-HEv2 48k")
        << Codec::AacHeV2 << 48000 << 32000 << 2 << -1 << 2048
        << QByteArray("m=audio 5004 RTP/AVP 97\r\nb=TIAS:32000\r\n"
                      "a=rtpmap:97 mpeg4-generic/48000/2\r\n"
                      "a=fmtp:97 streamtype=5; profile-level-id=44; config=EB098800; mode=AAC-hbr; "
                      "sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=2048; "
                      "bitrate=32000\r\n")
        << QByteArray("mpeg4-generic") << 97;
    // ELD has no table entry here: the config is the text in init.ascText, which mediaBlock sets
    // to F8F0212C00. The missing blanks after two of the semicolons are part of the expected text,
    // since the comparison is byte for byte.
    QTest::newRow("AAC-ELD engine config")
        << Codec::AacEld << 48000 << 96000 << 2 << -1 << 480
        << QByteArray("m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\n"
                      "a=rtpmap:97 mpeg4-generic/48000/2\r\n"
                      "a=fmtp:97 streamtype=5; profile-level-id=25; config=F8F0212C00;"
                      "mode=AAC-hbr; sizeLength=13; indexLength=3;indexDeltaLength=3; "
                      "constantDuration=480; bitrate=96000\r\n")
        << QByteArray("mpeg4-generic") << 97;
    QTest::newRow("PCMA") << Codec::G711A << 8000 << 64000 << 1 << -1 << 160
                          << QByteArray("m=audio 5004 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n")
                          << QByteArray("PCMA") << 8;
    QTest::newRow("PCMU") << Codec::G711U << 8000 << 64000 << 1 << -1 << 160
                          << QByteArray("m=audio 5004 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n")
                          << QByteArray("PCMU") << 0;
    // G.722 samples at 16000 but its RTP clock is registered as 8000, hence "G722/8000" next to a
    // rate of 16000. An offer adds PCMA and PCMU as fallbacks. The answer row below passes payload
    // 9 and gets that one format, since there is nothing left to offer.
    QTest::newRow("G.722 offer") << Codec::G722 << 16000 << 64000 << 1 << -1 << 320
                                 << QByteArray(
                                        "m=audio 5004 RTP/AVP 9 8 0\r\na=rtpmap:9 G722/8000\r\n"
                                        "a=rtpmap:8 PCMA/8000\r\na=rtpmap:0 PCMU/8000\r\n")
                                 << QByteArray("G722") << 9;
    QTest::newRow("G.722 answer") << Codec::G722 << 16000 << 64000 << 1 << 9 << 320
                                  << QByteArray(
                                         "m=audio 5004 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\n")
                                  << QByteArray("G722") << 9;
    QTest::newRow("L16 stereo") << Codec::L16 << 48000 << 1536000 << 2 << -1 << 256
                                << QByteArray(
                                       "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/2\r\n")
                                << QByteArray("L16") << 97;
    // Six channels of 16 bits at 48000 are 6 * 48000 * 16 = 4608000 bit/s. The channel order goes
    // out with the bit rate in one fmtp line, separated by a blank instead of a semicolon, and the
    // reader is tested with the same form in rtpmapAndFmtp.
    QTest::newRow("L16-SURR 6")
        << Codec::L16Surr << 48000 << 4608000 << 6 << -1 << 256
        << QByteArray("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/6\r\n"
                      "a=fmtp:97 bitrate=4608000 channel-order=SVIP.(L,R,C,LFE,Ls,Rs)\r\n")
        << QByteArray("L16") << 97;
    // A surround codec with a channel count that gets no channel order, here 4, falls back to the
    // plain block without an fmtp line. The encoding name is the same in both forms, so the fmtp
    // is the only difference on the wire.
    QTest::newRow("L16-SURR 4 is plain L16")
        << Codec::L16Surr << 48000 << 3072000 << 4 << -1 << 256
        << QByteArray("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/4\r\n") << QByteArray("L16")
        << 97;
    QTest::newRow("L24") << Codec::L24 << 48000 << 2304000 << 2 << 101 << 256
                         << QByteArray("m=audio 5004 RTP/AVP 101\r\na=rtpmap:101 L24/48000/2\r\n")
                         << QByteArray("L24") << 101;
    QTest::newRow("L24-SURR 8")
        << Codec::L24Surr << 48000 << 9216000 << 8 << -1 << 256
        << QByteArray(
               "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L24/48000/8\r\n"
               "a=fmtp:97 bitrate=9216000 channel-order=SVIP.(L,R,C,LFE,Lss,Rss,Lrs,Rrs)\r\n")
        << QByteArray("L24") << 97;
    QTest::newRow("XLDC") << Codec::Xldc << 48000 << 256000 << 2 << -1 << 256
                          << QByteArray("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 XLDC/48000/2\r\n"
                                        "a=fmtp:97 bitrate=256000\r\n")
                          << QByteArray("XLDC") << 97;
    QTest::newRow("XLDC-24") << Codec::Xldc24 << 48000 << 384000 << 2 << -1 << 256
                             << QByteArray(
                                    "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 XLDC24/48000/2\r\n"
                                    "a=fmtp:97 bitrate=384000\r\n")
                             << QByteArray("XLDC24") << 97;
    QTest::newRow("XLDC24-SURR 6")
        << Codec::Xldc24Surr << 48000 << 1152000 << 6 << -1 << 256
        << QByteArray("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 XLDC24/48000/6\r\n"
                      "a=fmtp:97 bitrate=1152000 channel-order=SVIP.(L,R,C,LFE,Ls,Rs)\r\n")
        << QByteArray("XLDC24") << 97;
    // With two channels the channel order is dropped but the bit rate stays, because it can't be
    // derived from rate and channels for a compressed format as it can for L16.
    QTest::newRow("XLDC24-SURR 2 is XLDC-24")
        << Codec::Xldc24Surr << 48000 << 384000 << 2 << -1 << 256
        << QByteArray("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 XLDC24/48000/2\r\n"
                      "a=fmtp:97 bitrate=384000\r\n")
        << QByteArray("XLDC24") << 97;
    QTest::newRow("XLDC-s") << Codec::XldcS << 48000 << 128000 << 2 << -1 << 256
                            << QByteArray("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 XLDCS/48000/2\r\n"
                                          "a=fmtp:97 bitrate=128000\r\n")
                            << QByteArray("XLDCS") << 97;
    // 960 samples at 48000 are 20 ms, which becomes the ptime line. In the low delay profile
    // "stereo" is absent and sprop-stereo is 0 even though two channels are asked for, unlike the
    // audio profile in the next row.
    QTest::newRow("Opus low delay 20 ms")
        << Codec::OpusLowDelay << 48000 << 64000 << 2 << -1 << 960
        << QByteArray("m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\n"
                      "a=fmtp:96 cbr=1; useinbandfec=0; sprop-stereo=0; maxaveragebitrate=64000\r\n"
                      "a=ptime:20\r\n")
        << QByteArray("OPUS") << 96;
    QTest::newRow("Opus audio stereo 10 ms")
        << Codec::OpusAudio << 48000 << 128000 << 2 << -1 << 480
        << QByteArray("m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\n"
                      "a=fmtp:96 cbr=1; useinbandfec=0; stereo=1; sprop-stereo=1; "
                      "maxaveragebitrate=128000\r\na=ptime:10\r\n")
        << QByteArray("OPUS") << 96;
    // The rtpmap of Opus says "/2" also for a mono stream, as the RTP format of Opus demands. The
    // real channel count is carried by stereo and sprop-stereo, both 0 here. 1920 samples give a
    // ptime of 40.
    QTest::newRow("Opus audio mono 40 ms")
        << Codec::OpusAudio << 48000 << 32000 << 1 << 111 << 1920
        << QByteArray("m=audio 5004 RTP/AVP 111\r\na=rtpmap:111 OPUS/48000/2\r\n"
                      "a=fmtp:111 cbr=1; useinbandfec=0; stereo=0; sprop-stereo=0; "
                      "maxaveragebitrate=32000\r\na=ptime:40\r\n")
        << QByteArray("OPUS") << 111;
    // For a codec that has no SDP form, no media line is written, the encoding stays empty and the
    // payload keeps the -1 it came in with. The attribute text passed in is still appended, which
    // is why GetSDP must not use such a codec for a receiving line; see
    // receiveBlockWithoutReceiveFormat.
    QTest::newRow("codec without block")
        << Codec::Flac << 48000 << 0 << 2 << -1 << 256 << QByteArray() << QByteArray() << -1;
}

void TestSipMedia::mediaBlock()
{
    QFETCH(int, codec);
    QFETCH(int, rate);
    QFETCH(int, bitrate);
    QFETCH(int, channels);
    QFETCH(int, payload);
    QFETCH(int, frameSamples);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, encoding);
    QFETCH(int, payloadAfter);

    Agent a;
    a.init.frameSamples = frameSamples;
    a.init.sampleRate = rate;
    a.init.opusCbr = 1;
    // Set for each row, but it appears in the output of the ELD row only; the other AAC rows
    // expect configs worked out from rate, channels and frame length.
    strcpy(a.asc, "F8F0212C00");
    sipmedia media;
    memset(&media, 0, sizeof media);
    media.payload = payload;
    // The leading text proves that GetAudioSDP appends to what the buffer holds and does not start
    // over. The caller must therefore hand over a terminated string, and the size is that of the
    // whole buffer.
    char text[kSdpTextBytes] = "x\r\n";
    a.sdp->GetAudioSDP(text, sizeof text, rate, codec, bitrate, channels, "a=sendrecv\r\n", 5004,
        &media, SdpOwnSide());
    QCOMPARE(QByteArray(text), "x\r\n" + expected + "a=sendrecv\r\n");
    QCOMPARE(QByteArray(media.encoding), encoding);
    QCOMPARE(media.payload, payloadAfter);
    QCOMPARE(media.rate, rate);
    QCOMPARE(media.channels, channels);
    QCOMPARE(QByteArray(media.bitrate), QByteArray::number(bitrate));
}

// Checks the config field of the entry as well as the helper functions that compute it, for rates
// and channel counts the text table does not cover. The same entry is reused for the second call
// to see that old values don't survive.
void TestSipMedia::aacConfigs()
{
    Agent a;
    a.init.frameSamples = 1024;
    sipmedia m;
    memset(&m, 0, sizeof m);
    m.payload = -1;
    char text[kSdpTextBytes] = "";
    a.sdp->GetAudioSDP(
        text, sizeof text, 48000, Codec::AacLc, 64000, 1, "", 5004, &m, SdpOwnSide());
    QCOMPARE(QByteArray(m.config), QByteArray("1188"));
    QCOMPARE(QByteArray(m.constantDuration), QByteArray("1024"));
    // The first call stored its default number here. Without the reset the second call would run
    // with a negotiated payload, as in an answer.
    m.payload = -1;
    a.sdp->GetAudioSDP(
        text, sizeof text, 22050, Codec::AacHe, 64000, 2, "", 5004, &m, SdpOwnSide());
    // The "1188" of the LC call has to be cleared: a leftover would describe the wrong codec and
    // rate to the peer.
    QCOMPARE(QByteArray(m.config), QByteArray()); // no config for this rate
    QCOMPARE(QByteArray(m.constantDuration), QByteArray("2048"));

    QCOMPARE(QByteArray(sdpAacLcConfig(44100, 1)), QByteArray("1208"));
    QCOMPARE(QByteArray(sdpAacLcConfig(32000, 2)), QByteArray("1290"));
    // 2C0A88 holds core index 8 (16000) and output index 5 (32000): the core runs at half the
    // output rate in each of these SBR configs. The v2 configs further down take no channel
    // argument, as their core is mono in every case tested.
    QCOMPARE(QByteArray(sdpAacHeConfig(32000, 1)), QByteArray("2C0A8800"));
    QCOMPARE(QByteArray(sdpAacHeConfig(48000, 2)), QByteArray("2B118800"));
    QCOMPARE(QByteArray(sdpAacHeV2Config(44100)), QByteArray("EB8A0800"));
    QCOMPARE(QByteArray(sdpAacHeV2Config(32000)), QByteArray("EC0A8800"));
    // Six hex digits and the terminating NUL.
    char ld[7];
    sdpAacLdConfig(48000, 2, 480, ld);
    QCOMPARE(QByteArray(ld), QByteArray("B99500"));
    sdpAacLdConfig(32000, 1, 512, ld); // index 5, 1 channel, no 480 flag: 0xBA890000
    QCOMPARE(QByteArray(ld), QByteArray("BA8900"));
    sdpAacLdConfig(96000, 2, 480, ld); // index 0: 0xB8150000
    QCOMPARE(QByteArray(ld), QByteArray("B81500"));
    sdpAacLdConfig(22050, 2, 480, ld); // unlisted rate: index 3
    QCOMPARE(QByteArray(ld), QByteArray("B99500"));
}

// In clear mode the block ignores codec, rate, bit rate and channels: L16 at 48000 and PCMA at
// 8000 both come out as clearmode/8000. Because GetAudioSDP appends, the buffer is emptied between
// the two calls by writing a NUL to its first byte.
void TestSipMedia::clearModeBlock()
{
    Agent a;
    SdpOwnSide own;
    own.clearMode = true;
    // Used when the entry has payload -1, as in an offer, and then stored in the entry. The second
    // call shows that a payload already set, 112, takes precedence over it.
    own.clearModePayload = 100;
    sipmedia m;
    memset(&m, 0, sizeof m);
    m.payload = -1;
    char text[kSdpTextBytes] = "";
    a.sdp->GetAudioSDP(
        text, sizeof text, 48000, Codec::L16, 1536000, 2, "a=sendrecv\r\n", 6000, &m, own);
    QCOMPARE(QByteArray(text),
        QByteArray("m=audio 6000 RTP/AVP 100\r\na=rtpmap:100 clearmode/8000\r\na=sendrecv\r\n"));
    QCOMPARE(m.payload, 100);
    // In an answer the negotiated number stands.
    text[0] = 0;
    m.payload = 112;
    a.sdp->GetAudioSDP(text, sizeof text, 8000, Codec::G711A, 64000, 1, "", 6000, &m, own);
    QCOMPARE(QByteArray(text),
        QByteArray("m=audio 6000 RTP/AVP 112\r\na=rtpmap:112 clearmode/8000\r\n"));
}

// A jitter setting packs two numbers: the low 16 bits are the lower bound in the range form, the
// high 16 bits the distance to the upper bound. "auto 40-200" is therefore (160 << 16) | 40 =
// 10485800. A high half of 0 means a fixed buffer, so 60 reads "fixed 60" and 65535 is the largest
// fixed value.
void TestSipMedia::wholeOffer_data()
{
    QTest::addColumn<int>("jitter");
    QTest::addColumn<bool>("announce");
    QTest::addColumn<bool>("offer");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("tail");

    QTest::newRow("auto 40-200") << int((160 << 16) | 40) << true << true
                                 << QByteArray("192.0.2.10")
                                 << QByteArray(
                                        "a=ebuacip:jb 0\r\na=ebuacip:jbdef 0 auto 40-200\r\n");
    QTest::newRow("fixed 60") << 60 << true << true << QByteArray("192.0.2.10")
                              << QByteArray("a=ebuacip:jb 0\r\na=ebuacip:jbdef 0 fixed 60\r\n");
    QTest::newRow("fixed 65535") << 65535 << true << true << QByteArray("192.0.2.10")
                                 << QByteArray(
                                        "a=ebuacip:jb 0\r\na=ebuacip:jbdef 0 fixed 65535\r\n");
    QTest::newRow("not announced")
        << 60 << false << true << QByteArray("192.0.2.10") << QByteArray();
    QTest::newRow("answer has no jitter lines")
        << 60 << true << false << QByteArray("192.0.2.10") << QByteArray();
    QTest::newRow("IPv6") << 60 << false << true << QByteArray("2001:db8::10") << QByteArray();
}

// Compares the complete text of GetSDP in mode 2, which writes a single media line. The jitter
// lines need three things: the setting sdpJitterAttributes, an offer instead of an answer, and no
// extra SDP text.
void TestSipMedia::wholeOffer()
{
    QFETCH(int, jitter);
    QFETCH(bool, announce);
    QFETCH(bool, offer);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, tail);

    Agent a;
    a.init.codec = Codec::L16;
    a.init.sampleRate = 48000;
    a.init.channels = 2;
    a.init.bitRate = 1536000;
    a.init.jitterBuffer = jitter;
    a.init.sdpJitterAttributes = announce ? 1 : 0;
    a.init.protocol = kProtoSipA;
    // An answer must repeat the number the peer used, and GetSDP takes it from negotiatedMedia.
    // For the offer rows the result is the same, because 97 is also the default number for L16.
    a.sdp->negotiatedMedia.payload = 97;
    // The other array elements are zero-initialised, and a port of 0 means an unused path, so one
    // media line is written.
    RtpPath local[kRtpPathCount] = { path(5004) };
    SdpOwnSide own;
    own.user = "studio";
    own.ownAddress = address.constData();
    own.userAgent = "TeskStudio 1.0";
    own.sdpMode = 2;
    own.localPaths = local;
    char text[kSdpTextBytes];
    a.sdp->GetSDP(text, sizeof text, offer, own);
    // A colon occurs in IPv6 addresses and not in dotted IPv4 ones, so it decides the address type
    // of both the o= and the c= line.
    const QByteArray type = address.contains(':') ? "IP6" : "IP4";
    // The session id is random per negotiation object and must be asked for. The version after it
    // is 0, because this is the first description this object writes.
    const QByteArray expected = "v=0\r\no=studio " + QByteArray::number(a.sdp->sessionId())
        + " 0 IN " + type + " " + address + "\r\ns=TeskStudio 1.0\r\nc=IN " + type + " " + address
        + "\r\nt=0 0\r\nm=audio 5004 RTP/AVP 97\r\n"
          "a=rtpmap:97 L16/48000/2\r\na=sendrecv\r\n"
        + tail;
    QCOMPARE(QByteArray(text), expected);
    // The receive format follows the media just written.
    QCOMPARE(a.init.incomingCodec, Codec::L16);
    // These four fields tell the engine what to expect from the network. GetSDP sets them from the
    // block it wrote, so building an SDP changes the record and is no pure query.
    QCOMPARE(a.init.incomingSampleRate, 48000);
    QCOMPARE(a.init.incomingChannels, 2);
    QCOMPARE(a.init.incomingBitRate, 1536000);
}

// The o= line must let a peer recognise a changed description: the id stays for the life of the
// object, and the version goes up when the content differs from the last one written. An equal
// repeat, such as a resent offer, keeps the version, so the peer need not renegotiate.
void TestSipMedia::sessionIdAndVersion()
{
    Agent a, b;
    a.init.codec = b.init.codec = Codec::G711A;
    SdpOwnSide own;
    own.sdpMode = 2;
    own.ownAddress = "192.0.2.10";
    own.userAgent = "TeskStudio";
    char text[kSdpTextBytes];
    a.sdp->GetSDP(text, sizeof text, true, own);
    QVERIFY(QByteArray(text).startsWith("v=0\r\no=- "));
    const uint64_t id = a.sdp->sessionId();
    QVERIFY(id != b.sdp->sessionId()); // random ids; equal ones would be a one in 2^63 event
    QCOMPARE(a.sdp->sessionVersion(), uint64_t(0));
    a.sdp->GetSDP(text, sizeof text, true, own); // unchanged: same version
    QCOMPARE(a.sdp->sessionVersion(), uint64_t(0));
    // From PCMA to PCMU the media line changes, so the next text differs from the stored one and
    // the version goes from 0 to 1 while the id stays.
    a.init.codec = Codec::G711U;
    a.sdp->GetSDP(text, sizeof text, true, own);
    QCOMPARE(a.sdp->sessionVersion(), uint64_t(1));
    QVERIFY(QByteArray(text).contains("o=- " + QByteArray::number(id) + " 1 IN IP4"));
    QCOMPARE(a.sdp->sessionId(), id);

    // A user of 128 characters or more is not named: "-" keeps the o= line whole.
    const QByteArray longUser(128, 'u');
    // own keeps a bare pointer, so the byte array has to live until the GetSDP calls are done. 128
    // and 127 characters test both sides of the limit.
    own.user = longUser.constData();
    a.sdp->GetSDP(text, sizeof text, true, own);
    QVERIFY(QByteArray(text).startsWith("v=0\r\no=- " + QByteArray::number(id)));
    const QByteArray user127(127, 'u');
    own.user = user127.constData();
    a.sdp->GetSDP(text, sizeof text, true, own);
    QVERIFY(QByteArray(text).startsWith("v=0\r\no=" + user127 + " "));

    // A small buffer is cut, never overrun.
    char tiny[40];
    // The buffer is larger than the size announced to GetSDP. The fill character at index 32 shows
    // that the function stopped within its 32 bytes, and a string length of 31 shows that the last
    // of them is the terminator.
    memset(tiny, 'Z', sizeof tiny);
    a.sdp->GetSDP(tiny, 32, true, own);
    QCOMPARE(strnlen(tiny, 32), size_t(31));
    QCOMPARE(tiny[32], 'Z');
}

// Mode 0 forces the own encoder and keeps a separate receive format, so the offer has two media
// lines on the same port: the first for what is sent, the second, marked recvonly, for what is
// expected from the peer. The incoming fields are the input for the second line, which is why they
// are set by hand here.
void TestSipMedia::sendOnlyRecvOnlySplit()
{
    Agent a;
    a.init.codec = Codec::G711A;
    a.init.sampleRate = 8000;
    a.init.channels = 1;
    a.init.bitRate = 64000;
    a.init.incomingCodec = Codec::L16;
    a.init.incomingSampleRate = 44100;
    a.init.incomingChannels = 2;
    a.init.incomingBitRate = 1411200;
    RtpPath local[kRtpPathCount] = { path(7000) };
    SdpOwnSide own;
    own.sdpMode = 0;
    own.ownAddress = "192.0.2.10";
    own.userAgent = "TeskStudio";
    own.localPaths = local;
    char text[kSdpTextBytes];
    a.sdp->GetSDP(text, sizeof text, true, own);
    const QByteArray t(text);
    const int media = t.indexOf("m=");
    QVERIFY(media > 0);
    QCOMPARE(t.mid(media),
        QByteArray("m=audio 7000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n"
                   "a=sendrecv\r\nm=audio 7000 RTP/AVP 97\r\n"
                   "a=rtpmap:97 L16/44100/2\r\na=recvonly\r\n"));
    // Another instance reads it as before: the receiving line's direction counts.
    Agent b;
    SdpRemoteInfo info;
    std::vector<char> bytes(text, text + strlen(text));
    // Read as an offer in mode 0. Both media lines carry a direction and the later one wins, so
    // the whole description counts as recvonly although its first line says sendrecv.
    QCOMPARE(b.sdp->ReadRemoteSDP(bytes.data(), bytes.size(), true, 0, &info), 0);
    QCOMPARE(info.direction, kSdpRecvOnly);
    QVERIFY(info.fromThisProduct);
    // An answer to another instance keeps the sending-only line.
    a.sdp->GetSDP(text, sizeof text, false, own);
    QVERIFY(QByteArray(text).contains("a=rtpmap:8 PCMA/8000\r\na=sendonly\r\n"));
    // ownMedia holds the block written last, the receiving one. Here the encoder is PCMA but the
    // entry says L16, and FillNetInputWithCodec relies on that when it sets the incoming fields.
    QCOMPARE(QByteArray(a.sdp->ownMedia.encoding), QByteArray("L16"));
}

void TestSipMedia::duplicatePathsOffer()
{
    Agent a;
    a.init.codec = Codec::G711A;
    a.init.protocol = kProtoSipC;
    RtpPath local[kRtpPathCount] = { path(5004, "10.0.0.1"), path(5006), path(5008, "10.0.2.1") };
    SdpOwnSide own;
    own.sdpMode = 1;
    own.ownAddress = "192.0.2.10";
    own.userAgent = "TeskStudio";
    own.localPaths = local;
    char text[kSdpTextBytes];
    a.sdp->GetSDP(text, sizeof text, true, own);
    const QByteArray t(text);
    // Skips the 7 characters of the t= line with its CR LF, so that the comparison starts at the
    // group line and the random session id doesn't matter.
    QCOMPARE(t.mid(t.indexOf("t=0 0\r\n") + 7),
        QByteArray("a=group:DUP 1 2 3\r\n"
                   "m=audio 5004 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=sendrecv\r\n"
                   "c=IN IP4 10.0.0.1\r\na=mid:1\r\n"
                   "m=audio 5006 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=sendrecv\r\n"
                   "c=IN IP4 192.0.2.10\r\na=mid:2\r\n"
                   "m=audio 5008 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=sendrecv\r\n"
                   "c=IN IP4 10.0.2.1\r\na=mid:3\r\n"));

    // Another protocol: one media line, no group.
    a.init.protocol = kProtoSipA;
    a.sdp->GetSDP(text, sizeof text, true, own);
    const QByteArray single(text);
    QVERIFY(!single.contains("a=group"));
    QCOMPARE(single.count("m=audio"), 1);
}

// The number of blocks in an answer is limited by the peer's paths: three local ports meet two
// remote ones, and two blocks come out. All blocks repeat the negotiated payload 110.
void TestSipMedia::duplicatePathsAnswer()
{
    Agent a;
    a.init.codec = Codec::L24;
    a.init.sampleRate = 48000;
    a.init.channels = 2;
    a.sdp->negotiatedMedia.payload = 110;
    RtpPath local[kRtpPathCount] = { path(5004), path(5006), path(5008) };
    RtpPath remote[kRtpPathCount] = { path(6004), path(6006) };
    SdpOwnSide own;
    own.sdpMode = 2;
    own.ownAddress = "192.0.2.10";
    own.userAgent = "TeskStudio";
    own.localPaths = local;
    // The peer's paths as an earlier read would have delivered them; only their ports are set
    // here. Entry 2 stays at port 0, and so the third local path is not announced.
    own.remotePaths = remote;
    char text[kSdpTextBytes];
    a.sdp->GetSDP(text, sizeof text, false, own);
    const QByteArray t(text);
    QCOMPARE(t.mid(t.indexOf("t=0 0\r\n") + 7),
        QByteArray("a=group:DUP 1 2\r\n"
                   "m=audio 5004 RTP/AVP 110\r\na=rtpmap:110 L24/48000/2\r\na=sendrecv\r\n"
                   "c=IN IP4 192.0.2.10\r\na=mid:1\r\n"
                   "m=audio 5006 RTP/AVP 110\r\na=rtpmap:110 L24/48000/2\r\na=sendrecv\r\n"
                   "c=IN IP4 192.0.2.10\r\na=mid:2\r\n"));
}

// A user-defined extra text goes to the very end of the description, after the direction line, and
// takes the place of the automatic jitter lines even when they are switched on. It is copied as it
// is, so it must bring its own CR LF.
void TestSipMedia::extraSdpReplacesJitterLines()
{
    Agent a;
    a.init.codec = Codec::G711U;
    a.init.sdpJitterAttributes = 1;
    a.init.jitterBuffer = 80;
    a.init.extraSdp = "a=x-studio:1\r\n";
    SdpOwnSide own;
    own.sdpMode = 2;
    own.ownAddress = "192.0.2.10";
    own.userAgent = "TeskStudio";
    char text[kSdpTextBytes];
    a.sdp->GetSDP(text, sizeof text, true, own);
    const QByteArray t(text);
    QVERIFY(t.endsWith("a=sendrecv\r\na=x-studio:1\r\n"));
    QVERIFY(!t.contains("ebuacip"));
    // An empty text counts like none, and the jitter lines return. 80 has a high half of 0 and is
    // therefore announced as fixed.
    a.init.extraSdp = "";
    a.sdp->GetSDP(text, sizeof text, true, own);
    QVERIFY(QByteArray(text).endsWith("a=ebuacip:jbdef 0 fixed 80\r\n"));
}

// The session name decides whether the peer is treated as another instance of this product. Upper
// and lower case don't matter, and the bare word of four letters is enough, while three letters or
// an empty name are not.
void TestSipMedia::sessionNameMarksPeer_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("foreign");
    QTest::newRow("product") << QByteArray("TeskStudio 2.1") << false;
    QTest::newRow("lower case") << QByteArray("teskstudio") << false;
    QTest::newRow("exact word") << QByteArray("TESK") << false;
    QTest::newRow("other") << QByteArray("baresip") << true;
    QTest::newRow("short") << QByteArray("tes") << true;
    QTest::newRow("empty") << QByteArray() << true;
}

void TestSipMedia::sessionNameMarksPeer()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, foreign);
    Agent a;
    // Bit 1 is the mark for a foreign peer, and each row starts with it in the opposite state: a
    // foreign peer must turn 1 into 3, an own one must turn 3 into 1. A reader that left the flags
    // alone would fail both.
    a.init.receiveFlags = foreign ? 1u : 3u; // bit 0 must be kept
    SdpRemoteInfo info;
    a.read(offerWith("m=audio 5004 RTP/AVP 8\r\n", name), true, &info);
    QCOMPARE(a.init.receiveFlags, foreign ? 3u : 1u);
    QCOMPARE(info.fromThisProduct, !foreign);
}

// The index column counts the payload numbers in the order of the m= line, including the unusable
// ones. The encoding is expected in the spelling of the offer, so the later steps have to compare
// names without regard to case. For rows with index -1 the remaining columns are not looked at.
void TestSipMedia::codecChoice_data()
{
    QTest::addColumn<QByteArray>("media");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");

    // Number 3 is GSM, which is not supported, but it still takes entry 0. The choice therefore
    // lands on entry 1.
    QTest::newRow("3 8 0 -> PCMA")
        << QByteArray("m=audio 5004 RTP/AVP 3 8 0\r\n") << 1 << QByteArray("PCMA") << 8000 << 1;
    QTest::newRow("0 -> PCMU") << QByteArray("m=audio 5004 RTP/AVP 0\r\n") << 0
                               << QByteArray("PCMU") << 8000 << 1;
    // The entry keeps the RTP clock of 8000 for G.722. Turning it into the sampling rate is left
    // to the later mapping to the engine record.
    QTest::newRow("9 -> G722 8000")
        << QByteArray("m=audio 5004 RTP/AVP 9 0\r\n") << 0 << QByteArray("G722") << 8000 << 1;
    // 10 and 11 are the static numbers for L16 at 44100 in stereo and mono. No rtpmap is needed,
    // so rate and channels must come from a built-in table.
    QTest::newRow("10 -> L16 stereo")
        << QByteArray("m=audio 5004 RTP/AVP 10\r\n") << 0 << QByteArray("L16") << 44100 << 2;
    QTest::newRow("11 -> L16 mono")
        << QByteArray("m=audio 5004 RTP/AVP 11\r\n") << 0 << QByteArray("L16") << 44100 << 1;
    // Rate and channels come from the fmtp: samplerate replaces the 90000 of the rtpmap, and
    // joint_stereo counts as two channels.
    QTest::newRow("14 -> MPA as read")
        << QByteArray("m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\n"
                      "a=fmtp:14 layer=2; samplerate=48000; mode=joint_stereo\r\n")
        << 0 << QByteArray("MPA") << 48000 << 2;
    QTest::newRow("GSM only") << QByteArray("m=audio 5004 RTP/AVP 3\r\n") << -1 << QByteArray() << 0
                              << 0;
    // An unknown encoding is passed over without ending the search. Opus is read as one channel in
    // spite of its "/2", because the fmtp has no sprop-stereo=1.
    QTest::newRow("dynamic unknown then opus")
        << QByteArray("m=audio 5004 RTP/AVP 96 97\r\na=rtpmap:96 speex/16000\r\n"
                      "a=rtpmap:97 opus/48000/2\r\n")
        << 1 << QByteArray("opus") << 48000 << 1;
    QTest::newRow("offer order wins")
        << QByteArray("m=audio 5004 RTP/AVP 97 8\r\na=rtpmap:97 L24/48000/2\r\n") << 0
        << QByteArray("L24") << 48000 << 2;
    QTest::newRow("dynamic without rtpmap")
        << QByteArray("m=audio 5004 RTP/AVP 120 3\r\n") << -1 << QByteArray() << 0 << 0;
    QTest::newRow("clearmode") << QByteArray(
        "m=audio 5004 RTP/AVP 100\r\na=rtpmap:100 CLEARMODE/8000\r\n")
                               << 0 << QByteArray("CLEARMODE") << 8000 << 1;
    QTest::newRow("no audio line")
        << QByteArray("m=video 5006 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n") << -1 << QByteArray()
        << 0 << 0;
    // Number 96 occurs in both media lines with different meanings. The H264 binding of the video
    // line must not reach the audio entry.
    QTest::newRow("audio after video")
        << QByteArray("m=video 5006 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                      "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 L16/48000/2\r\n")
        << 0 << QByteArray("L16") << 48000 << 2;
}

// Reads the offer and checks the chosen entry. An index of -1 has to return before the array
// access below.
void TestSipMedia::codecChoice()
{
    QFETCH(QByteArray, media);
    QFETCH(int, index);
    QFETCH(QByteArray, encoding);
    QFETCH(int, rate);
    QFETCH(int, channels);
    Agent a;
    QCOMPARE(a.read(offerWith(media), true), index);
    if (index < 0)
        return;
    const sipmedia &m = a.sdp->offeredMedia[index];
    QCOMPARE(QByteArray(m.encoding), encoding);
    QCOMPARE(m.rate, rate);
    QCOMPARE(m.channels, channels);
    // These static numbers have a fixed rate of 64 kbit/s, which the reader fills in although the
    // offer has no fmtp for it.
    if (m.payload == 0 || m.payload == 8 || m.payload == 9)
        QCOMPARE(QByteArray(m.bitrate), QByteArray("64000"));
}

// Four formats with interleaved rtpmap and fmtp lines: each attribute must reach the entry with
// its payload number, and the entries follow the m= line. The parameters are separated by
// semicolons in some lines and by a blank in the L24 line, and both forms must be split correctly.
void TestSipMedia::rtpmapAndFmtp()
{
    Agent a;
    const QByteArray offer = offerWith(
        "m=audio 5004 RTP/AVP 97 98 99 14\r\n"
        "a=rtpmap:97 XLDC/48000/2\r\n"
        "a=fmtp:97 bitrate=256000\r\n"
        "a=rtpmap:98 mpeg4-generic/48000/2\r\n"
        "a=fmtp:98 streamtype=5; profile-level-id=25; config=F8F0212C00BC00; mode=AAC-hbr; "
        "sizeLength=13; constantDuration=480; bitrate=96000\r\n"
        "a=rtpmap:99 L24/48000/6\r\n"
        "a=fmtp:99 bitrate=6912000 channel-order=SVIP.(L,R,C,LFE,Ls,Rs)\r\n"
        "a=rtpmap:14 MPA/90000\r\n"
        "a=fmtp:14 layer=2; samplerate=32000; bitrate=128000; mode=single_channel\r\n"
        "a=fmtp:55 bitrate=1\r\n");
    QCOMPARE(a.read(offer, true), 0);
    const sipmedia *m = a.sdp->offeredMedia;
    QCOMPARE(QByteArray(m[0].encoding), QByteArray("XLDC"));
    QCOMPARE(m[0].rate, 48000);
    QCOMPARE(m[0].channels, 2);
    QCOMPARE(QByteArray(m[0].bitrate), QByteArray("256000"));
    QCOMPARE(QByteArray(m[1].config), QByteArray("F8F0212C00BC00"));
    QCOMPARE(QByteArray(m[1].constantDuration), QByteArray("480"));
    QCOMPARE(QByteArray(m[1].mode), QByteArray("AAC-hbr"));
    QCOMPARE(QByteArray(m[1].bitrate), QByteArray("96000"));
    QCOMPARE(QByteArray(m[2].channelOrder), QByteArray("SVIP.(L,R,C,LFE,Ls,Rs)"));
    QCOMPARE(m[2].channels, 6);
    QCOMPARE(m[3].rate, 32000);
    QCOMPARE(m[3].channels, 1);
    // Number 55 is not in the m= line, so its fmtp must not create an entry. A payload of -1 marks
    // the first free entry and thus the end of the list.
    QCOMPARE(m[4].payload, -1);

    // The chosen XLDC entry becomes the own encoder.
    a.sdp->negotiatedMedia = m[0];
    a.sdp->FillInitWithCodec();
    QCOMPARE(a.init.codec, Codec::Xldc);
    QCOMPARE(a.init.sampleRate, 48000);
    QCOMPARE(a.init.channels, 2);
    QCOMPARE(a.init.bitRate, 256000);
}

// Following an Opus caller: a bit rate its fmtp states is taken; without one an Opus encoder
// keeps the station's, and any other encoder gets Opus's default.
void TestSipMedia::followedOpusBitrate()
{
    const QByteArray base = "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\n";
    // Each case gives the own encoder before the call, the fmtp of the caller and the bit rate
    // expected after it. The first two keep the station's rate, the third takes the stated 32000,
    // and the last two come from encoders whose own rate (1536000 for L16) would make no sense for
    // Opus.
    struct Case
    {
        int codec;
        int bitrate;
        QByteArray fmtp;
        int followed;
    } cases[] = {
        { Codec::OpusAudio, 96000, "a=fmtp:96 stereo=1;sprop-stereo=1\r\n", 96000 },
        { Codec::OpusVoice, 24000, "", 24000 },
        { Codec::OpusAudio, 96000, "a=fmtp:96 maxaveragebitrate=32000\r\n", 32000 },
        { Codec::L16, 1536000, "a=fmtp:96 stereo=1\r\n", 64000 },
        { Codec::G711A, 64000, "", 64000 },
    };
    for (const Case &c : cases) {
        Agent a;
        a.init.codec = int8_t(c.codec);
        a.init.bitRate = c.bitrate;
        QCOMPARE(a.read(offerWith(base + c.fmtp), true), 0);
        // The step between reading and mapping that the caller has to do itself: ReadRemoteSDP
        // only returns an index, while FillInitWithCodec works on negotiatedMedia.
        a.sdp->negotiatedMedia = a.sdp->offeredMedia[0];
        a.sdp->FillInitWithCodec();
        QCOMPARE(a.init.codec, Codec::OpusAudio);
        QCOMPARE(a.init.bitRate, c.followed);
    }
}

// sprop-stereo says what the sender will send, stereo what it would like to receive. The channel
// count of the entry follows sprop-stereo, so the last case with "stereo=1" alone stays at one
// channel.
void TestSipMedia::opusChannels()
{
    const QByteArray base = "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\n";
    struct Case
    {
        QByteArray fmtp;
        int channels;
        int cbr;
    } cases[] = {
        { "", 1, 7 },
        { "a=fmtp:96 sprop-stereo=1; cbr=1\r\n", 2, 1 },
        { "a=fmtp:96 sprop-stereo=0; cbr=0\r\n", 1, 0 },
        { "a=fmtp:96 stereo=1\r\n", 1, 7 },
    };
    for (const Case &c : cases) {
        Agent a;
        // 7 is no value that an SDP could set here, so finding it again proves that an offer
        // without "cbr" leaves the station's setting alone.
        a.init.opusCbr = 7;
        QCOMPARE(a.read(offerWith(base + c.fmtp), true), 0);
        QCOMPARE(a.sdp->offeredMedia[0].channels, c.channels);
        QCOMPARE(a.init.opusCbr, c.cbr);
        a.sdp->negotiatedMedia = a.sdp->offeredMedia[0];
        a.sdp->FillInitWithCodec();
        QCOMPARE(a.init.codec, Codec::OpusAudio);
        // None of the cases states a bit rate, and the record starts zeroed without an Opus
        // encoder, so the Opus default applies.
        QCOMPARE(a.init.bitRate, 64000);
    }
    // "cbr" is read from offers only.
    Agent b;
    b.init.opusCbr = 0;
    b.read(offerWith(base + "a=fmtp:96 cbr=1\r\n"), false);
    QCOMPARE(b.init.opusCbr, 0);
}

// 1234 is the setting before the read, and rows expecting it say that the attribute was ignored.
// When there are several profiles the lowest number decides, wherever it stands: profile 0 beats
// the earlier profile 3, and 30 beats 99, which is treated as 31.
void TestSipMedia::jitterProfiles_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<int>("jitter");
    QTest::newRow("auto 40-200") << QByteArray("a=ebuacip:jbdef 3 auto 40-200\r\n")
                                 << int((160 << 16) | 40);
    QTest::newRow("profile 0 decides")
        << QByteArray("a=ebuacip:jbdef 3 auto 40-200\r\na=ebuacip:jbdef 0 fixed 60\r\n") << 60;
    // The low half keeps the first number, 200, and the high half is the distance without its
    // sign, 160. The packed halves can't hold a negative number.
    QTest::newRow("reversed range")
        << QByteArray("a=ebuacip:jbdef 1 auto 200-40\r\n") << int((160 << 16) | 200);
    QTest::newRow("proaudio name") << QByteArray("a=proaudio:jbdef 0 fixed 35\r\n") << 35;
    QTest::newRow("number above 31 is 31")
        << QByteArray("a=ebuacip:jbdef 99 fixed 70\r\na=ebuacip:jbdef 30 fixed 80\r\n") << 80;
    QTest::newRow("no profile keeps setting") << QByteArray("a=ebuacip:jb 0\r\n") << 1234;
    QTest::newRow("negative number ignored")
        << QByteArray("a=ebuacip:jbdef -1 fixed 70\r\n") << 1234;
    QTest::newRow("unknown kind ignored") << QByteArray("a=ebuacip:jbdef 0 elastic 70\r\n") << 1234;
    QTest::newRow("missing value ignored") << QByteArray("a=ebuacip:jbdef 0 fixed\r\n") << 1234;
    // The whole attribute is dropped when one of its numbers doesn't fit; the valid 40 in front is
    // not used alone.
    QTest::newRow("huge value ignored")
        << QByteArray("a=ebuacip:jbdef 0 auto 40-99999999999999\r\n") << 1234;
}

// Checks the reader first and then a round trip: the setting obtained goes into a second agent's
// offer, and a third agent reads that offer.
void TestSipMedia::jitterProfiles()
{
    QFETCH(QByteArray, attributes);
    QFETCH(int, jitter);
    Agent a;
    a.init.jitterBuffer = 1234;
    a.read(offerWith("m=audio 5004 RTP/AVP 8\r\n" + attributes), true);
    QCOMPARE(a.init.jitterBuffer, jitter);

    // What the own offer announces for that setting reads back to the same setting.
    if (jitter != 1234) {
        Agent b;
        b.init.codec = Codec::G711A;
        b.init.sdpJitterAttributes = 1;
        b.init.jitterBuffer = jitter;
        SdpOwnSide own;
        own.sdpMode = 2;
        own.ownAddress = "192.0.2.10";
        own.userAgent = "TeskStudio";
        char text[kSdpTextBytes];
        b.sdp->GetSDP(text, sizeof text, true, own);
        Agent c;
        c.read(QByteArray(text), true);
        QCOMPARE(c.init.jitterBuffer, jitter);
    }
}

// A packet time that can't be used leaves the setting of 20 as it was: 0, a negative number, an
// overflowing one, trailing junk such as "2x" and a missing value. 120 is still accepted and 1000
// is not. Without any direction attribute the media counts as sendrecv.
void TestSipMedia::ptimeAndDirection_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<int>("ptime");
    QTest::addColumn<int>("direction");
    QTest::newRow("none") << QByteArray() << 20 << kSdpSendRecv;
    QTest::newRow("ptime 40 sendonly")
        << QByteArray("a=ptime:40\r\na=sendonly\r\n") << 40 << kSdpSendOnly;
    QTest::newRow("last direction counts")
        << QByteArray("a=sendonly\r\na=recvonly\r\n") << 20 << kSdpRecvOnly;
    QTest::newRow("ptime 120") << QByteArray("a=ptime:120\r\n") << 120 << kSdpSendRecv;
    QTest::newRow("ptime 1000 refused") << QByteArray("a=ptime:1000\r\n") << 20 << kSdpSendRecv;
    QTest::newRow("ptime 0 refused") << QByteArray("a=ptime:0\r\n") << 20 << kSdpSendRecv;
    QTest::newRow("ptime negative") << QByteArray("a=ptime:-20\r\n") << 20 << kSdpSendRecv;
    QTest::newRow("ptime huge") << QByteArray("a=ptime:99999999999999999999\r\n") << 20
                                << kSdpSendRecv;
    QTest::newRow("ptime junk") << QByteArray("a=ptime:2x\r\n") << 20 << kSdpSendRecv;
    QTest::newRow("ptime empty") << QByteArray("a=ptime:\r\na=ptime\r\n") << 20 << kSdpSendRecv;
}

// The same text is read once as an offer and once as an answer. The packet time belongs to what
// the caller proposes, so the second read must keep the station's 20.
void TestSipMedia::ptimeAndDirection()
{
    QFETCH(QByteArray, attributes);
    QFETCH(int, ptime);
    QFETCH(int, direction);
    Agent a;
    a.init.ptime = 20;
    SdpRemoteInfo info;
    QCOMPARE(a.read(offerWith("m=audio 5004 RTP/AVP 8\r\n" + attributes), true, &info), 0);
    QCOMPARE(a.init.ptime, ptime);
    QCOMPARE(info.direction, direction);
    // An answer changes neither.
    Agent b;
    b.init.ptime = 20;
    b.read(offerWith("m=audio 5004 RTP/AVP 8\r\n" + attributes), false);
    QCOMPARE(b.init.ptime, 20);
}

// Offers and answers are walked differently. The text lists two payloads in its first media line,
// but the rtpmap for the second stands under the next media line, so whether entry 1 gets an
// encoding shows how far the reader went.
void TestSipMedia::answerReadsFirstMediaOnly()
{
    const QByteArray text = offerWith("m=audio 5004 RTP/AVP 97 98\r\n"
                                      "a=rtpmap:97 mpeg4-generic/48000/2\r\n"
                                      "a=fmtp:97 config=1190; constantDuration=1024; sbr\r\n"
                                      "m=audio 5006 RTP/AVP 98\r\n"
                                      "a=rtpmap:98 L16/48000/2\r\n");
    Agent answer;
    QCOMPARE(answer.read(text, false), 0);
    // The bare word "sbr" in an answer doubles the stated 1024 samples. With 2048 the mapping
    // below picks HE-AAC where 1024 would have given LC.
    QCOMPARE(QByteArray(answer.sdp->offeredMedia[0].constantDuration), QByteArray("2048"));
    QCOMPARE(answer.sdp->offeredMedia[1].channels, 1); // answer entries start with one channel
    QCOMPARE(QByteArray(answer.sdp->offeredMedia[1].encoding), QByteArray());
    answer.sdp->negotiatedMedia = answer.sdp->offeredMedia[0];
    answer.sdp->FillInitWithCodec();
    QCOMPARE(answer.init.codec, Codec::AacHe);

    // In an offer the following media lines are read too, and "sbr" means nothing.
    Agent offer;
    QCOMPARE(offer.read(text, true), 0);
    QCOMPARE(QByteArray(offer.sdp->offeredMedia[0].constantDuration), QByteArray("1024"));
    QCOMPARE(QByteArray(offer.sdp->offeredMedia[1].encoding), QByteArray("L16"));

    // A media line without attributes ends the walk.
    Agent stop;
    stop.read(offerWith("m=audio 5004 RTP/AVP 98\r\nm=audio 5006 RTP/AVP 98\r\n"
                        "m=audio 5008 RTP/AVP 98\r\na=rtpmap:98 L16/48000/2\r\n"),
        true);
    // The first media line is followed directly by another one. The reader stops there, so the
    // rtpmap under the third line never fills the entry for 98.
    QCOMPARE(QByteArray(stop.sdp->offeredMedia[0].encoding), QByteArray());

    // HE-AAC v2 by its config.
    Agent v2;
    v2.read(offerWith("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 mpeg4-generic/48000/2\r\n"
                      "a=fmtp:97 config=EB098800; sbr\r\n"),
        false);
    v2.sdp->negotiatedMedia = v2.sdp->offeredMedia[0];
    v2.sdp->FillInitWithCodec();
    // The config begins with EB, object type 29, and no constantDuration is given, so the config
    // alone separates v2 from plain HE-AAC.
    QCOMPARE(v2.init.codec, Codec::AacHeV2);
}

// The first block has no c= line and takes the session's address. The second has its own, and the
// "/127" after it is a multicast TTL suffix that must be cut off before the text can serve as an
// address. The path after the last block keeps port 0.
void TestSipMedia::remoteDestinations()
{
    Agent a;
    SdpRemoteInfo info;
    a.read(offerWith("a=group:DUP 1 2\r\nm=audio 5004 RTP/AVP 8\r\na=mid:1\r\n"
                     "m=audio 5006 RTP/AVP 8\r\nc=IN IP4 198.51.100.7/127\r\na=mid:2\r\n"),
        true, &info);
    QCOMPARE(QByteArray(info.connection), QByteArray("192.0.2.20"));
    QCOMPARE(info.paths[0].port, 5004);
    QCOMPARE(QByteArray(info.paths[0].address), QByteArray("192.0.2.20"));
    QCOMPARE(info.paths[1].port, 5006);
    QCOMPARE(QByteArray(info.paths[1].address), QByteArray("198.51.100.7"));
    QCOMPARE(info.paths[2].port, 0);
}

// Texts that are broken, oversized or cut off. The entries column is the number of entries filled
// from the m= line, which can be above 0 even if no format is usable. For index -1 the payload
// column isn't compared.
void TestSipMedia::hostileOffers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("payload"); // of the chosen entry
    QTest::addColumn<int>("entries");

    // 128 is just above the 7-bit range of RTP payload numbers. The bad items take no entry, so
    // the valid 8 ends up at index 0.
    QTest::newRow("payloads out of range")
        << offerWith("m=audio 5004 RTP/AVP 999999999999 128 -1 abc 8\r\n") << 0 << 8 << 1;
    // 5001 numbers for a list that takes nine: the first nine are all the unsupported 3, and the
    // usable 8 at the end is never reached. The point is that the surplus is not written behind
    // the array.
    QByteArray many = "m=audio 5004 RTP/AVP";
    for (int i = 0; i < 5000; ++i)
        many += " 3";
    QTest::newRow("huge payload count") << offerWith(many + " 8\r\n") << -1 << -1 << 9;
    // Eight times 3 fill the entries 0 to 7, and PCMU (0) becomes the ninth and last one at index
    // 8. The numbers 8, 9 and 10 after it are dropped.
    QTest::newRow("twelve payloads, nine taken")
        << offerWith("m=audio 5004 RTP/AVP 3 3 3 3 3 3 3 3 0 8 9 10\r\n") << 8 << 0 << 9;
    QTest::newRow("LF only, no final end")
        << QByteArray("v=0\ns=peer\nm=audio 5004 RTP/AVP 97\na=rtpmap:97 L16/48000/2") << 0 << 97
        << 1;
    QTest::newRow("CR only") << QByteArray("v=0\rs=x\rm=audio 5004 RTP/AVP 0\r") << 0 << 0 << 1;
    QTest::newRow("bare media line") << QByteArray("m=audio") << -1 << -1 << 0;
    QTest::newRow("media line port only") << QByteArray("m=audio 5004") << -1 << -1 << 0;
    QTest::newRow("empty") << QByteArray() << -1 << -1 << 0;
    // Each attribute breaks off at another place. The entry for 97 exists because of the m= line,
    // but none of the rtpmap lines is complete, so it stays without a format.
    QTest::newRow("missing fields")
        << offerWith("m=audio 5004 RTP/AVP 97\r\na=rtpmap:\r\na=rtpmap:97\r\na=rtpmap:97 \r\n"
                     "a=rtpmap:97 L16\r\na=rtpmap:97 L16/\r\na=fmtp:\r\na=fmtp:97\r\n"
                     "a=fmtp:97 bitrate\r\na=ebuacip:jbdef \r\na=ebuacip\r\na=\r\n")
        << -1 << -1 << 1;
    QTest::newRow("huge channel count")
        << offerWith("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/99999999\r\n") << -1 << -1
        << 1;
    // 2147483648 is 2^31, one more than a 32-bit int can hold. Taken over unchecked it would turn
    // into a negative rate.
    QTest::newRow("huge rate") << offerWith(
        "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/2147483648/2\r\n")
                               << -1 << -1 << 1;
    QTest::newRow("zero channels")
        << offerWith("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/0\r\n") << -1 << -1 << 1;
    QTest::newRow("very long line") << offerWith("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 "
        + QByteArray(200000, 'L') + "/48000/2\r\na=fmtp:97 " + QByteArray(200000, ';') + "\r\n")
                                    << -1 << -1 << 1;
    // The NUL is added as a single char, since a QByteArray made from a string literal would end
    // at it. The reader must go by the length it is given, and "L1" followed by a NUL must not be
    // taken for L16.
    QTest::newRow("NUL bytes") << offerWith(QByteArray("m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L1")
        + '\0' + QByteArray("6/48000/2\r\n"))
                               << -1 << -1 << 1;
}

// Each text is read as an offer and as an answer, with the same expected choice. The exact-size
// copy in Agent::read matters most here, as several texts end in the middle of a line.
void TestSipMedia::hostileOffers()
{
    QFETCH(QByteArray, text);
    QFETCH(int, index);
    QFETCH(int, payload);
    QFETCH(int, entries);
    for (const bool invite : { true, false }) {
        Agent a;
        a.init.jitterBuffer = 1234;
        a.init.ptime = 20;
        QCOMPARE(a.read(text, invite), index);
        if (index >= 0)
            QCOMPARE(a.sdp->offeredMedia[index].payload, payload);
        // Entries are filled from the front, so counting up to the first negative payload gives
        // the length of the list. The bound on n is needed for a list that is completely full.
        int n = 0;
        while (n < kOfferedMediaCount && a.sdp->offeredMedia[n].payload >= 0) {
            QVERIFY(a.sdp->offeredMedia[n].payload <= 127);
            ++n;
        }
        QCOMPARE(n, entries);
        // The markers set before the read must survive: no broken attribute may reach the engine
        // settings.
        QCOMPARE(a.init.jitterBuffer, 1234);
        QCOMPARE(a.init.ptime, 20);
    }
}

// Values that fill a field completely are tested next to values one character longer. What doesn't
// fit is dropped as a whole and not truncated, because a shortened encoding name or channel order
// could be mistaken for another valid one. The encoding field takes 31 characters and the channel
// order 255, plus the NUL.
void TestSipMedia::oversizeValuesLeaveFieldsEmpty()
{
    Agent a;
    const QByteArray enc31(31, 'E'), enc32(32, 'E');
    const QByteArray order255(255, 'o'), order256(256, 'o');
    const QByteArray text = offerWith("m=audio 5004 RTP/AVP 96 97 98 99\r\n"
                                      "a=rtpmap:96 "
        + enc31
        + "/48000/2\r\n"
          "a=rtpmap:97 "
        + enc32
        + "/48000/2\r\n"
          "a=rtpmap:98 L16/48000/6\r\na=fmtp:98 channel-order="
        + order255 + "; config=" + QByteArray(32, 'F')
        + "\r\n"
          "a=rtpmap:99 L16/48000/6\r\na=fmtp:99 channel-order="
        + order256 + "; bitrate=" + QByteArray(31, '9') + "\r\n");
    a.read(text, true);
    const sipmedia *m = a.sdp->offeredMedia;
    QCOMPARE(QByteArray(m[0].encoding), enc31);
    QCOMPARE(QByteArray(m[1].encoding), QByteArray());
    QCOMPARE(QByteArray(m[2].channelOrder), order255);
    QCOMPARE(QByteArray(m[2].config), QByteArray());
    QCOMPARE(QByteArray(m[3].channelOrder), QByteArray());
    // 31 digits fit into the text field, so the reader keeps them. It is the mapping below that
    // has to refuse them as a number.
    QCOMPARE(QByteArray(m[3].bitrate), QByteArray(31, '9'));
    // An absurd bit-rate text is not taken as a number.
    a.sdp->negotiatedMedia = m[3];
    a.init.bitRate = 5;
    a.sdp->FillInitWithCodec();
    // The entry has six channels but lost its oversized channel order, so the plain codec is
    // chosen and not the surround one.
    QCOMPARE(a.init.codec, Codec::L16);
    // For linear PCM the rate can be computed, 4608000 here. The 5 written before shows that the
    // field is really replaced.
    QCOMPARE(a.init.bitRate, 6 * 48000 * 16);
    strcpy(a.sdp->negotiatedMedia.encoding, "XLDC");
    a.sdp->FillInitWithCodec();
    // XLDC is compressed, so nothing can be computed from rate and channels, and the default of
    // 64000 is used.
    QCOMPARE(a.init.bitRate, 64000);
}

// Table for the mapping from a negotiated entry to the engine record. -9 in an output column means
// that the field must not be touched: an AAC entry without a bit rate keeps the station's, and
// only the rows for LD and ELD set the frame length.
void TestSipMedia::fillInitWithCodec_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("constantDuration");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("bitrate");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("channelOrder");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("outRate");
    QTest::addColumn<int>("outChannels");
    QTest::addColumn<int>("outBitrate");
    QTest::addColumn<int>("frameSamples");

    // constantDuration is the main key for AAC: 1024 means LC, 2048 HE, and 480 or 512 one of the
    // low delay kinds, which the config then tells apart.
    QTest::newRow("AAC-LC") << QByteArray("mpeg4-generic") << 48000 << 2 << QByteArray("1024")
                            << QByteArray("1190") << QByteArray("128000") << QByteArray()
                            << QByteArray() << Codec::AacLc << 48000 << 2 << 128000 << -9;
    // The upper-case name must match as well. B989 is 10111 0011 0001 0 01, low delay at 48000
    // with one channel and 512 samples.
    QTest::newRow("AAC-LD 512") << QByteArray("MPEG4-GENERIC") << 48000 << 1 << QByteArray("512")
                                << QByteArray("B98900") << QByteArray() << QByteArray()
                                << QByteArray() << Codec::AacLd << 48000 << 1 << -9 << 512;
    QTest::newRow("AAC-LD surround")
        << QByteArray("mpeg4-generic") << 48000 << 6 << QByteArray("480") << QByteArray("B9B500")
        << QByteArray() << QByteArray() << QByteArray() << Codec::AacLdSurr << 48000 << 6 << -9
        << 480;
    // F8F0 begins 11111 000111: the escape value 31 followed by 7, which is object type 32 + 7 =
    // 39, ELD. That start separates it from the LD configs beginning with B8 to BA, although both
    // have 480 samples.
    QTest::newRow("AAC-ELD") << QByteArray("mpeg4-generic") << 48000 << 2 << QByteArray("480")
                             << QByteArray("F8F0212C00") << QByteArray("96000") << QByteArray()
                             << QByteArray() << Codec::AacEld << 48000 << 2 << 96000 << 480;
    QTest::newRow("AAC-ELD surround")
        << QByteArray("mpeg4-generic") << 48000 << 6 << QByteArray("480") << QByteArray("F8F02")
        << QByteArray() << QByteArray() << QByteArray() << Codec::AacEldSurr << 48000 << 6 << -9
        << 480;
    // Rate, channels and frame length are those of the AAC-ELD row above. The longer config with
    // its tail BC00 is all that makes this version 2.
    QTest::newRow("AAC-ELD v2") << QByteArray("mpeg4-generic") << 48000 << 2 << QByteArray("480")
                                << QByteArray("F8F0212C00BC00") << QByteArray() << QByteArray()
                                << QByteArray() << Codec::AacEldV2 << 48000 << 2 << -9 << 480;
    QTest::newRow("HE-AAC") << QByteArray("mpeg4-generic") << 44100 << 2 << QByteArray("2048")
                            << QByteArray("2B920800") << QByteArray() << QByteArray()
                            << QByteArray() << Codec::AacHe << 44100 << 2 << -9 << -9;
    // Hex digits in lower case must be recognised too, and no constantDuration is needed for this
    // kind.
    QTest::newRow("HE-AAC v2") << QByteArray("mpeg4-generic") << 48000 << 2 << QByteArray()
                               << QByteArray("eb098800") << QByteArray() << QByteArray()
                               << QByteArray() << Codec::AacHeV2 << 48000 << 2 << -9 << -9;
    QTest::newRow("opus") << QByteArray("OPUS") << 48000 << 2 << QByteArray() << QByteArray()
                          << QByteArray("96000") << QByteArray() << QByteArray() << Codec::OpusAudio
                          << 48000 << 2 << 96000 << -9;
    QTest::newRow("L16") << QByteArray("L16") << 44100 << 2 << QByteArray() << QByteArray()
                         << QByteArray() << QByteArray() << QByteArray() << Codec::L16 << 44100 << 2
                         << 1411200 << -9;
    // The surround variant follows from the channel order text. Without a stated bit rate the
    // result is 8 * 48000 * 24 = 9216000.
    QTest::newRow("L24 surround") << QByteArray("l24") << 48000 << 8 << QByteArray() << QByteArray()
                                  << QByteArray() << QByteArray()
                                  << QByteArray("SVIP.(L,R,C,LFE,Lss,Rss,Lrs,Rrs)")
                                  << Codec::L24Surr << 48000 << 8 << 9216000 << -9;
    QTest::newRow("XLDC24 surround")
        << QByteArray("XLDC24") << 48000 << 6 << QByteArray() << QByteArray()
        << QByteArray("768000") << QByteArray() << QByteArray("SVIP.(L,R,C,LFE,Ls,Rs)")
        << Codec::Xldc24Surr << 48000 << 6 << 768000 << -9;
    QTest::newRow("XLDCS") << QByteArray("XLDCS") << 48000 << 2 << QByteArray() << QByteArray()
                           << QByteArray() << QByteArray() << QByteArray() << Codec::XldcS << 48000
                           << 2 << 64000 << -9;
    QTest::newRow("MPA dual") << QByteArray("MPA") << 48000 << 2 << QByteArray() << QByteArray()
                              << QByteArray("384000") << QByteArray("dual_channel") << QByteArray()
                              << Codec::MP2DualMono << 48000 << 2 << 384000 << -9;
    QTest::newRow("MPA stereo") << QByteArray("MPA") << 32000 << 2 << QByteArray() << QByteArray()
                                << QByteArray() << QByteArray("stereo") << QByteArray()
                                << Codec::MP2 << 32000 << 2 << -9 << -9;
    // The rate in the record stays as it is for the 8000 Hz telephone formats and for G.722 in the
    // next row, whose 8000 is the RTP clock and not a sampling rate.
    QTest::newRow("PCMU keeps rate")
        << QByteArray("PCMU") << 8000 << 1 << QByteArray() << QByteArray() << QByteArray("64000")
        << QByteArray() << QByteArray() << Codec::G711U << -9 << 1 << 64000 << -9;
    QTest::newRow("G722") << QByteArray("G722") << 8000 << 1 << QByteArray() << QByteArray()
                          << QByteArray() << QByteArray() << QByteArray() << Codec::G722 << -9 << 1
                          << 64000 << -9;
    // For an unknown name nothing at all is written, not even the bit rate that the entry does
    // state, so the record remains consistent.
    QTest::newRow("unknown unchanged")
        << QByteArray("speex") << 16000 << 1 << QByteArray() << QByteArray() << QByteArray("1")
        << QByteArray() << QByteArray() << -9 << -9 << -9 << -9 << -9;
}

// Fills negotiatedMedia by hand instead of reading a text, so that each field combination can be
// tested alone. The payload is 97 in each row, static formats included, which shows that the
// encoding name decides and not the number.
void TestSipMedia::fillInitWithCodec()
{
    QFETCH(QByteArray, encoding);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QByteArray, constantDuration);
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, bitrate);
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, channelOrder);
    QFETCH(int, codec);
    QFETCH(int, outRate);
    QFETCH(int, outChannels);
    QFETCH(int, outBitrate);
    QFETCH(int, frameSamples);

    Agent a; // -9 marks "unchanged"
    a.init.codec = a.init.sampleRate = a.init.channels = a.init.bitRate = a.init.frameSamples = -9;
    strcpy(a.asc, "OLD");
    sipmedia &m = a.sdp->negotiatedMedia;
    memset(&m, 0, sizeof m);
    m.payload = 97;
    m.rate = rate;
    m.channels = channels;
    // qstrncpy terminates the target in any case, unlike strncpy, so these copies need no extra
    // byte set.
    qstrncpy(m.encoding, encoding.constData(), sizeof m.encoding);
    qstrncpy(m.constantDuration, constantDuration.constData(), sizeof m.constantDuration);
    qstrncpy(m.config, config.constData(), sizeof m.config);
    qstrncpy(m.bitrate, bitrate.constData(), sizeof m.bitrate);
    qstrncpy(m.mode, mode.constData(), sizeof m.mode);
    qstrncpy(m.channelOrder, channelOrder.constData(), sizeof m.channelOrder);
    a.sdp->FillInitWithCodec();
    QCOMPARE(a.init.codec, codec);
    QCOMPARE(a.init.sampleRate, outRate);
    QCOMPARE(a.init.channels, outChannels);
    QCOMPARE(a.init.bitRate, outBitrate);
    QCOMPARE(a.init.frameSamples, frameSamples);
    const bool eld
        = codec == Codec::AacEld || codec == Codec::AacEldSurr || codec == Codec::AacEldV2;
    // The encoder config of ELD has to match the peer's, so it is copied to the ascText buffer.
    // For the other codecs the text must stay, and "OLD" makes an unwanted write visible.
    QCOMPARE(QByteArray(a.asc), eld ? config : QByteArray("OLD"));
}

// Table for the receiving direction, which maps ownMedia to the incoming fields. Each entry starts
// with a rate of 48000 and the text "64000", so a different result shows that the codec has fixed
// figures: 8000 for PCMA, 16000 for G.722, and 2 * 48000 * 24 = 2304000 for L24.
void TestSipMedia::fillNetInput_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("constantDuration");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bitrate");
    QTest::newRow("AAC-LC") << QByteArray("mpeg4-generic") << QByteArray("1024") << QByteArray()
                            << 2 << Codec::AacLc << 48000 << 64000;
    QTest::newRow("AAC-LD") << QByteArray("mpeg4-generic") << QByteArray("480")
                            << QByteArray("B99500") << 2 << Codec::AacLd << 48000 << 64000;
    QTest::newRow("AAC-ELD surround")
        << QByteArray("mpeg4-generic") << QByteArray("480") << QByteArray("F8F0") << 6
        << Codec::AacEldSurr << 48000 << 64000;
    QTest::newRow("HE-AAC") << QByteArray("mpeg4-generic") << QByteArray("2048") << QByteArray()
                            << 2 << Codec::AacHe << 48000 << 64000;
    QTest::newRow("G722 16 kHz") << QByteArray("G722") << QByteArray() << QByteArray() << 1
                                 << Codec::G722 << 16000 << 64000;
    QTest::newRow("PCMA") << QByteArray("pcma") << QByteArray() << QByteArray() << 1 << Codec::G711A
                          << 8000 << 64000;
    QTest::newRow("L24") << QByteArray("L24") << QByteArray() << QByteArray() << 2 << Codec::L24
                         << 48000 << 2304000;
    // Without an encoding name the record is left alone: -1 comes from the Agent constructor, the
    // zeros from its memset.
    QTest::newRow("empty name unchanged")
        << QByteArray() << QByteArray() << QByteArray() << 2 << -1 << 0 << 0;
}

// The counterpart of fillInitWithCodec. GetSDP reaches the same state by itself after writing a
// block, while here the entry is set directly.
void TestSipMedia::fillNetInput()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, constantDuration);
    QFETCH(QByteArray, config);
    QFETCH(int, channels);
    QFETCH(int, codec);
    QFETCH(int, rate);
    QFETCH(int, bitrate);
    Agent a;
    sipmedia &m = a.sdp->ownMedia;
    memset(&m, 0, sizeof m);
    m.rate = 48000;
    m.channels = channels;
    strcpy(m.bitrate, "64000");
    qstrncpy(m.encoding, encoding.constData(), sizeof m.encoding);
    qstrncpy(m.constantDuration, constantDuration.constData(), sizeof m.constantDuration);
    qstrncpy(m.config, config.constData(), sizeof m.config);
    a.sdp->FillNetInputWithCodec();
    QCOMPARE(a.init.incomingCodec, codec);
    QCOMPARE(a.init.incomingSampleRate, rate);
    QCOMPARE(a.init.incomingBitRate, bitrate);
}

// Lets an independent program parse the descriptions, so that an error shared by our writer and
// our reader is noticed. No RTP is sent: ffprobe has to name codec, rate and channels from the SDP
// alone. G.722 must come out as 16000 in spite of the 8000 in its rtpmap.
void TestSipMedia::ffprobeReadsOurSdp()
{
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
    struct Case
    {
        int codec;
        int rate;
        int channels;
        const char *codecName;
        const char *sampleRate;
        const char *channelText;
    } cases[] = {
        { Codec::L16, 48000, 2, "pcm_s16be", "48000", "2" },
        { Codec::G711U, 8000, 1, "pcm_mulaw", "8000", "1" },
        { Codec::G711A, 8000, 1, "pcm_alaw", "8000", "1" },
        { Codec::G722, 16000, 1, "adpcm_g722", "16000", "1" },
    };
    // Declared before runs, and therefore destroyed after it: the processes are gone before the
    // directory with their SDP files is removed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // ffprobe binds the SDP's port pair itself, after this test has let go of it: another test
    // may take it in between ("bind failed: Address already in use"), so a case whose port was
    // taken is started again on another pair. Pairs once handed out are not handed out again.
    std::set<int> handedOut;
    // Starts one ffprobe on a fresh port pair. The result is null if no pair was found, if our own
    // strict check complains or if the file can't be written. It is called again from the wait
    // loop, so it must not depend on earlier runs except for handedOut.
    auto startProbe = [&](const Case &c) -> std::unique_ptr<QProcess> {
        int port = 0;
        for (int attempt = 0; attempt < 50 && port == 0; ++attempt) {
            QUdpSocket probe;
            if (!probe.bind(QHostAddress::LocalHost, 0))
                continue;
            // RTP uses an even port and RTCP the odd one above it. Clearing the lowest bit turns a
            // system-chosen 40001 into 40000.
            const int even = probe.localPort() & ~1;
            // The probe may itself sit on the port that s1 is about to bind, so it has to let go
            // first.
            probe.close();
            QUdpSocket s1, s2;
            // Both halves of the pair must be free, hence two sockets. They are closed at the end
            // of each pass of the loop, because ffprobe needs the ports itself.
            if (even > 1024 && !handedOut.count(even)
                && s1.bind(QHostAddress::LocalHost, quint16(even))
                && s2.bind(QHostAddress::LocalHost, quint16(even + 1)))
                port = even;
        }
        if (port == 0)
            return nullptr;
        handedOut.insert(port);
        Agent a;
        a.init.codec = c.codec;
        a.init.sampleRate = c.rate;
        a.init.channels = c.channels;
        a.init.bitRate = 64000;
        a.sdp->negotiatedMedia.payload = c.codec == Codec::G722 ? 9 : -1; // answer to that payload
        RtpPath local[kRtpPathCount] = { path(port) };
        SdpOwnSide own;
        own.sdpMode = 2;
        own.user = "studio";
        own.ownAddress = "127.0.0.1";
        own.userAgent = "TeskStudio";
        own.localPaths = local;
        char text[kSdpTextBytes];
        a.sdp->GetSDP(text, sizeof text, false, own);
        // Checked before ffprobe is started, so that a malformed text is reported with its reasons
        // and not as an unclear error of the other program.
        const QString problems = problemsOf(text);
        if (!problems.isEmpty()) {
            qWarning().noquote() << "our SDP:" << problems;
            return nullptr;
        }
        // The port in the name keeps a restarted case from writing to the file of its first run.
        const QString file = dir.filePath(QStringLiteral("codec%1-%2.sdp").arg(c.codec).arg(port));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return nullptr;
        f.write(text);
        // The file must be closed, and its buffer thus written out, before the other process reads
        // it.
        f.close();
        auto p = std::make_unique<QProcess>();
        // The result is searched in the standard output and the port conflict in the error output,
        // so the two must not be mixed.
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(ffprobe,
            { "-v", "error", "-protocol_whitelist", "file,udp,rtp", "-show_entries",
                "stream=codec_name,sample_rate,channels", "-of", "compact", file });
        return p;
    };
    std::vector<std::unique_ptr<QProcess>> runs;
    // All cases are started before the first wait, so the times ffprobe spends listening overlap
    // instead of adding up.
    for (const Case &c : cases) {
        runs.push_back(startProbe(c));
        QVERIFY2(runs.back(), "no free port pair, or our SDP has problems (see the warning)");
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        // Up to three restarts after a port conflict, so four runs per case at most. In the fourth
        // the conflict is no longer excused and the comparison below fails with the error text.
        for (int attempt = 0;; ++attempt) {
            QProcess &p = *runs[i];
            const bool ended = p.waitForFinished(45000);
            if (!ended) {
                // The process is stopped and collected before the check fails, so that it doesn't
                // outlive the test and hold on to its ports.
                p.kill();
                p.waitForFinished(5000);
            }
            QVERIFY2(ended, "ffprobe did not end");
            const QByteArray out = p.readAllStandardOutput();
            const QByteArray err = p.readAllStandardError();
            if (err.contains("Address already in use") && attempt < 3) {
                // This destroys the process that p refers to. The loop has to go on at once, so
                // that p is bound to the new one.
                runs[i] = startProbe(cases[i]);
                QVERIFY(runs[i]);
                continue;
            }
            // One line of ffprobe's compact format, with the fields in the order in which ffprobe
            // prints them.
            const QByteArray expected = QByteArray("stream|codec_name=") + cases[i].codecName
                + "|sample_rate=" + cases[i].sampleRate + "|channels=" + cases[i].channelText;
            QVERIFY2(out.contains(expected),
                (out + " / " + err + " / expected " + expected).constData());
            break;
        }
    }
}

namespace {

// The own side of an agent on 192.0.2.10, RTP on 7000.
struct OwnSide
{
    // own.localPaths points into this array, so an OwnSide must not be copied or outlived by its
    // own member. The unnamed elements are zero, which leaves one path in use.
    RtpPath local[kRtpPathCount] = { path(7000) };
    SdpOwnSide own;
    explicit OwnSide(int sdpMode)
    {
        own.sdpMode = sdpMode;
        own.ownAddress = "192.0.2.10";
        own.userAgent = "TeskStudio 3";
        own.localPaths = local;
    }
};

// Sets the sending side of the record and nothing else; the incoming fields keep what the Agent
// constructor or an earlier GetSDP put there. The config text is written for each codec but
// matters for ELD.
void setEncoder(Agent &a, int codec, int rate, int bitrate, int channels, int frameSamples)
{
    a.init.codec = codec;
    a.init.sampleRate = rate;
    a.init.bitRate = bitrate;
    a.init.channels = channels;
    a.init.frameSamples = frameSamples;
    strcpy(a.asc, "F8F0212C00");
}

// Writes a description in the given mode and returns a copy, since the buffer ends with the
// function. The call has lasting effects on the agent: GetSDP updates its incoming fields and
// ownMedia, so the order of calls in a test counts.
QByteArray sdpOf(Agent &a, bool offer, int sdpMode)
{
    OwnSide side(sdpMode);
    char text[kSdpTextBytes];
    a.sdp->GetSDP(text, sizeof text, offer, side.own);
    return QByteArray(text);
}

// The offer of another user agent: our own single-line offer of the same format under another
// session name, with a telephone-event format and a video line besides.
QByteArray otherPartyOffer(int codec, int rate, int bitrate, int channels, int frameSamples)
{
    Agent peer;
    setEncoder(peer, codec, rate, bitrate, channels, frameSamples);
    QByteArray offer = sdpOf(peer, true, 2);
    // The text must match the userAgent in OwnSide exactly. If that is changed alone, nothing is
    // replaced here and the offer is taken for one of our own.
    offer.replace("s=TeskStudio 3\r\n", "s=-\r\n");
    // The extra number goes to the end of the audio line, so "m=audio 7000 RTP/AVP 8" becomes
    // "m=audio 7000 RTP/AVP 8 101". Its rtpmap is appended below, directly behind the attributes
    // of the audio block and before the video line starts.
    const int line = offer.indexOf("m=audio ");
    const int end = offer.indexOf("\r\n", line);
    offer.insert(end, " 101");
    // The video line binds a number of the audio line to another format.
    offer += "a=rtpmap:101 telephone-event/8000\r\nm=video 7010 RTP/AVP 96 97\r\n"
             "a=rtpmap:96 VP8/90000\r\na=rtpmap:97 H264/90000\r\n";
    return offer;
}

// Joins the findings of the strict parser into one text; an empty result means that it found none.
// The parser is separate from ReadRemoteSDP, which tolerates much that must not appear in our own
// output.
QString problemsOf(const QByteArray &sdp)
{
    const tk::test::SdpParsed p = tk::test::parseSdpStrictly(sdp);
    return p.problems.join(QStringLiteral("; "));
}

} // namespace

// One row per codec that has an SDP form, with figures the codec can really run at: 240 samples at
// 48000 are 5 ms for the linear formats. FLAC is left out, because no block can be written for it.
void TestSipMedia::everySdpIsSound_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("frameSamples");
    QTest::newRow("MP2") << Codec::MP2 << 48000 << 256000 << 2 << 1152;
    QTest::newRow("MP2 dual mono") << Codec::MP2DualMono << 48000 << 384000 << 2 << 1152;
    QTest::newRow("AAC-LD") << Codec::AacLd << 48000 << 128000 << 2 << 480;
    QTest::newRow("AAC-LC") << Codec::AacLc << 48000 << 64000 << 1 << 1024;
    QTest::newRow("AAC-HE") << Codec::AacHe << 44100 << 64000 << 2 << 2048;
    QTest::newRow("AAC-HEv2") << Codec::AacHeV2 << 48000 << 32000 << 2 << 2048;
    QTest::newRow("AAC-ELD") << Codec::AacEld << 48000 << 96000 << 2 << 480;
    QTest::newRow("PCMA") << Codec::G711A << 8000 << 64000 << 1 << 160;
    QTest::newRow("PCMU") << Codec::G711U << 8000 << 64000 << 1 << 160;
    QTest::newRow("G.722") << Codec::G722 << 16000 << 64000 << 1 << 320;
    QTest::newRow("L16 stereo") << Codec::L16 << 48000 << 1536000 << 2 << 240;
    QTest::newRow("L16-SURR 6") << Codec::L16Surr << 48000 << 4608000 << 6 << 240;
    QTest::newRow("L24 stereo") << Codec::L24 << 48000 << 2304000 << 2 << 240;
    QTest::newRow("L24-SURR 8") << Codec::L24Surr << 48000 << 9216000 << 8 << 240;
    QTest::newRow("XLDC") << Codec::Xldc << 48000 << 256000 << 2 << 256;
    QTest::newRow("XLDC-24") << Codec::Xldc24 << 48000 << 384000 << 2 << 256;
    QTest::newRow("XLDC24-SURR 6") << Codec::Xldc24Surr << 48000 << 1152000 << 6 << 256;
    QTest::newRow("XLDC-s") << Codec::XldcS << 48000 << 128000 << 2 << 256;
    QTest::newRow("Opus low delay") << Codec::OpusLowDelay << 48000 << 64000 << 1 << 960;
    QTest::newRow("Opus voice") << Codec::OpusVoice << 48000 << 32000 << 1 << 960;
    QTest::newRow("Opus audio stereo") << Codec::OpusAudio << 48000 << 128000 << 2 << 480;
}

// Each codec row in both answer modes: offers, answers to another user agent and answers to
// another instance all read as RFC 4566, with one direction per media line. The answers to
// another user agent have one line per offered line, take the offered numbers and formats only,
// and leave the engine with the format it will receive.
void TestSipMedia::everySdpIsSound()
{
    QFETCH(int, codec);
    QFETCH(int, rate);
    QFETCH(int, bitrate);
    QFETCH(int, channels);
    QFETCH(int, frameSamples);

    // Mode 0 forces the own encoder and splits sending and receiving into two lines, mode 2
    // follows the caller with one line.
    for (const int sdpMode : { 0, 2 }) {
        const QByteArray mode = "mode " + QByteArray::number(sdpMode) + ": ";
        // Offers, before any call (receive format unknown) and after one (known).
        for (const int incoming : { -1, int(Codec::L16) }) {
            Agent a;
            setEncoder(a, codec, rate, bitrate, channels, frameSamples);
            // L16 at 44100 in stereo differs from each of the encoder rows, so the receiving line
            // has to come from the incoming fields and can't be a copy of the sending line.
            if (incoming >= 0) {
                a.init.incomingCodec = incoming;
                a.init.incomingSampleRate = 44100;
                a.init.incomingChannels = 2;
                a.init.incomingBitRate = 1411200;
            }
            const QByteArray offer = sdpOf(a, true, sdpMode);
            const tk::test::SdpParsed p = tk::test::parseSdpStrictly(offer);
            QVERIFY2(p.problems.isEmpty(), (mode + offer + problemsOf(offer).toUtf8()).constData());
            QCOMPARE(p.sessionName, QByteArray("TeskStudio 3"));
            if (sdpMode == 0) {
                QCOMPARE(p.media.size(), 2);
                QCOMPARE(p.media.at(0).direction, QByteArray("sendrecv"));
                QCOMPARE(p.media.at(1).direction, QByteArray("recvonly"));
                // The receiving line must name its format through an rtpmap. In the first pass the
                // receive format is unknown, and this is where a line with nothing but its
                // direction would show.
                QVERIFY2(!p.media.at(1).encodingOf(p.media.at(1).formats.first()).isEmpty(),
                    offer.constData());
            } else {
                QCOMPARE(p.media.size(), 1);
                QCOMPARE(p.media.at(0).direction, QByteArray("sendrecv"));
            }
            // The opus fmtp states the profile's bit rate.
            if (codec == Codec::OpusLowDelay || codec == Codec::OpusVoice
                || codec == Codec::OpusAudio) {
                const QByteArray fmtp = p.media.at(0).fmtpOf(p.media.at(0).formats.first());
                // The rate must be the one set for this agent, 32000 in the voice row for
                // instance, and not a default.
                QVERIFY2(fmtp.contains("maxaveragebitrate=" + QByteArray::number(bitrate)),
                    fmtp.constData());
            }
        }

        // The answer to another user agent offering our format among others.
        const QByteArray offer = otherPartyOffer(codec, rate, bitrate, channels, frameSamples);
        QVERIFY2(problemsOf(offer).isEmpty(), offer.constData());
        Agent a;
        setEncoder(a, codec, rate, bitrate, channels, frameSamples);
        // The steps of answering a foreign caller start here and have to run in this order: read
        // the offer, copy the chosen entry to negotiatedMedia, adopt its codec where the mode says
        // so, prepare the answer, then write it.
        std::vector<char> bytes(offer.begin(), offer.end());
        SdpRemoteInfo info;
        const int chosen = a.sdp->ReadRemoteSDP(bytes.data(), bytes.size(), true, sdpMode, &info);
        QVERIFY2(chosen >= 0, offer.constData());
        QVERIFY(!info.fromThisProduct);
        a.sdp->negotiatedMedia = a.sdp->offeredMedia[chosen];
        // In the forcing mode the station's encoder stays, and PrepareAnswerForOtherParty looks
        // for its format among the offered ones.
        if (sdpMode == 2)
            a.sdp->FillInitWithCodec();
        a.sdp->PrepareAnswerForOtherParty(sdpMode, false, chosen);
        const QByteArray answer = sdpOf(a, false, sdpMode);
        const tk::test::SdpParsed o = tk::test::parseSdpStrictly(offer);
        const tk::test::SdpParsed p = tk::test::parseSdpStrictly(answer);
        QVERIFY2(p.problems.isEmpty(), (mode + answer + problemsOf(answer).toUtf8()).constData());
        // An answer has to contain one media line for each offered line, in the same order. The
        // unwanted video line can't be left out and is refused with port 0.
        QCOMPARE(p.media.size(), o.media.size());
        QCOMPARE(p.media.at(0).media, QByteArray("audio"));
        QCOMPARE(p.media.at(0).port, 7000);
        QCOMPARE(p.media.at(0).direction, QByteArray("sendrecv"));
        QCOMPARE(p.media.at(1).media, QByteArray("video"));
        QCOMPARE(p.media.at(1).port, 0);
        // Each answered number must occur in the offer and mean the same encoding there. The names
        // are compared without regard to case, since both "opus" and "OPUS" are in use.
        for (const QByteArray &fmt : p.media.at(0).formats) {
            QVERIFY2(o.media.at(0).formats.contains(fmt), (mode + answer).constData());
            const QByteArray offered = o.media.at(0).encodingOf(fmt);
            const QByteArray answered = p.media.at(0).encodingOf(fmt);
            QVERIFY2(offered.compare(answered, Qt::CaseInsensitive) == 0,
                (mode + fmt + ": " + offered + " / " + answered).constData());
        }
        // What the engine reports it receives is the answered format, with its figures.
        QVERIFY(a.init.incomingCodec >= 0);
        QVERIFY(a.init.incomingSampleRate > 0);
        QVERIFY(a.init.incomingChannels > 0);
        QVERIFY(a.init.incomingBitRate > 0);
        QCOMPARE(
            a.init.incomingCodec, codec == Codec::Aac ? int(Codec::AacLc) : a.init.incomingCodec);

        // Between instances the split form stays in the forcing mode.
        QByteArray fromInstance = offer;
        // Changing the session name back turns the same offer into one from another instance. The
        // strict rule of one answer line per offered line doesn't apply then: the answer has the
        // split form in mode 0 and a single line in mode 2.
        fromInstance.replace("s=-\r\n", "s=TeskStudio 3\r\n");
        Agent b;
        setEncoder(b, codec, rate, bitrate, channels, frameSamples);
        std::vector<char> copy(fromInstance.begin(), fromInstance.end());
        QVERIFY(b.sdp->ReadRemoteSDP(copy.data(), copy.size(), true, sdpMode, &info) >= 0);
        QVERIFY(info.fromThisProduct);
        // No PrepareAnswerForOtherParty here, as this step belongs to foreign callers.
        const QByteArray split = sdpOf(b, false, sdpMode);
        const tk::test::SdpParsed q = tk::test::parseSdpStrictly(split);
        QVERIFY2(q.problems.isEmpty(), (mode + split + problemsOf(split).toUtf8()).constData());
        QCOMPARE(q.media.size(), sdpMode == 0 ? 2 : 1);
    }
}

// Three ways in which the record can lack a usable receive format: the -1 mark, a record that was
// just zeroed, and a codec for which GetAudioSDP writes no block.
void TestSipMedia::receiveBlockWithoutReceiveFormat_data()
{
    QTest::addColumn<int>("incomingCodec");
    QTest::addColumn<int>("incomingRate");
    QTest::addColumn<int>("incomingChannels");
    QTest::newRow("after a call (-1)") << -1 << 48000 << 2;
    QTest::newRow("zero-filled record") << 0 << 0 << 0;
    QTest::newRow("codec without block") << int(Codec::Flac) << 48000 << 2;
}

// Before the first call the receive format is unknown: the receiving line then carries the own
// format, never only its direction attribute (which would land on the sending line).
void TestSipMedia::receiveBlockWithoutReceiveFormat()
{
    QFETCH(int, incomingCodec);
    QFETCH(int, incomingRate);
    QFETCH(int, incomingChannels);
    Agent a;
    setEncoder(a, Codec::G711A, 8000, 64000, 1, 160);
    a.init.incomingCodec = incomingCodec;
    a.init.incomingSampleRate = incomingRate;
    a.init.incomingChannels = incomingChannels;
    const QByteArray offer = sdpOf(a, true, 0);
    // Both lines carry PCMA. If the second block were missing, its "a=recvonly" would follow the
    // first line's "a=sendrecv" and turn the whole offer round.
    QCOMPARE(offer.mid(offer.indexOf("m=")),
        QByteArray("m=audio 7000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=sendrecv\r\n"
                   "m=audio 7000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=recvonly\r\n"));
    QVERIFY2(problemsOf(offer).isEmpty(), qPrintable(problemsOf(offer)));
    // The replacement is written back to the record too, so the engine expects what the offer
    // announced. The bit rate wasn't set by any row and comes from the block.
    QCOMPARE(a.init.incomingCodec, int(Codec::G711A));
    QCOMPARE(a.init.incomingSampleRate, 8000);
    QCOMPARE(a.init.incomingChannels, 1);
    QCOMPARE(a.init.incomingBitRate, 64000);
}

// Each row gives a mode, the own codec and an offer, and expects the answer's media lines, the
// encoder afterwards and the receive format. Both sides of a call must end with the same format,
// so the answer has one line instead of the split form even in the forcing mode.
void TestSipMedia::answerToOtherParty_data()
{
    QTest::addColumn<int>("sdpMode");
    QTest::addColumn<int>("ownCodec");
    QTest::addColumn<QByteArray>("offerMedia");
    QTest::addColumn<QByteArray>("answerMedia");
    QTest::addColumn<int>("encoderCodec"); // the own encoder after the answer
    QTest::addColumn<QList<int>>("received"); // codec, bit rate, channels, rate

    // Binds 97 to Opus and 96 to L16, the reverse of our own default numbers. An answer written
    // with the defaults would thus name the wrong format.
    const QByteArray opusAndL16
        = "m=audio 5004 RTP/AVP 97 96 0\r\na=rtpmap:97 opus/48000/2\r\n"
          "a=fmtp:97 stereo=1;sprop-stereo=1\r\na=rtpmap:96 L16/48000/2\r\n";
    // A dynamic number the offer bound to Opus is never reused for L16.
    QTest::newRow("forcing, own L16 at the offer's number")
        << 0 << int(Codec::L16) << opusAndL16
        << QByteArray("m=audio 7000 RTP/AVP 96\r\na=rtpmap:96 L16/48000/2\r\na=sendrecv\r\n")
        << int(Codec::L16) << QList<int> { Codec::L16, 1536000, 2, 48000 };
    // The number 97 comes from the offer, the rest of the block from our own writer: the name in
    // capitals, cbr=0 from the zeroed setting, and ptime 5 from the 240 samples set for the L16
    // encoder. The bit rate is the Opus default, as the caller states none.
    QTest::newRow("following, the caller's first format")
        << 2 << int(Codec::L16) << opusAndL16
        << QByteArray("m=audio 7000 RTP/AVP 97\r\na=rtpmap:97 OPUS/48000/2\r\na=fmtp:97 cbr=0; "
                      "useinbandfec=0; stereo=1; sprop-stereo=1; maxaveragebitrate=64000\r\n"
                      "a=ptime:5\r\na=sendrecv\r\n")
        << int(Codec::OpusAudio) << QList<int> { Codec::OpusAudio, 64000, 2, 48000 };
    // When the own format isn't offered, forcing it would leave the call without a common format.
    // The encoder then changes to the caller's PCMA even in mode 0.
    QTest::newRow("forcing, own format not offered: the caller's")
        << 0 << int(Codec::L16) << QByteArray("m=audio 5004 RTP/AVP 8 0\r\n")
        << QByteArray("m=audio 7000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=sendrecv\r\n")
        << int(Codec::G711A) << QList<int> { Codec::G711A, 64000, 1, 8000 };
    // The reader's choice is entry 0, PCMU, but the forcing mode prefers the own codec further
    // back in the list. 101 has no rtpmap and must not appear in the answer.
    QTest::newRow("forcing, own PCMA second in the offer")
        << 0 << int(Codec::G711A) << QByteArray("m=audio 5004 RTP/AVP 0 8 101\r\n")
        << QByteArray("m=audio 7000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=sendrecv\r\n")
        << int(Codec::G711A) << QList<int> { Codec::G711A, 64000, 1, 8000 };
    // Directions are seen from the side that writes them, so sendonly in the offer is answered by
    // recvonly, and the other way round in the next row.
    QTest::newRow("caller only sends: we only receive")
        << 0 << int(Codec::G711A) << QByteArray("m=audio 5004 RTP/AVP 8\r\na=sendonly\r\n")
        << QByteArray("m=audio 7000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=recvonly\r\n")
        << int(Codec::G711A) << QList<int> { Codec::G711A, 64000, 1, 8000 };
    QTest::newRow("caller only receives: we only send")
        << 2 << int(Codec::G711A) << QByteArray("m=audio 5004 RTP/AVP 8\r\na=recvonly\r\n")
        << QByteArray("m=audio 7000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=sendonly\r\n")
        << int(Codec::G711A) << QList<int> { Codec::G711A, 64000, 1, 8000 };
    // The declined line keeps its place before the audio line and repeats its format number, but
    // without attributes. If the order were changed, the caller would match our audio answer to
    // its video line.
    QTest::newRow("video first is declined in its place")
        << 0 << int(Codec::G711A)
        << QByteArray("m=video 5010 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\n"
                      "m=audio 5004 RTP/AVP 8\r\n")
        << QByteArray("m=video 0 RTP/AVP 96\r\n"
                      "m=audio 7000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=sendrecv\r\n")
        << int(Codec::G711A) << QList<int> { Codec::G711A, 64000, 1, 8000 };
}

// Runs the same sequence as the answer part of everySdpIsSound but compares the media lines with
// fixed texts.
void TestSipMedia::answerToOtherParty()
{
    QFETCH(int, sdpMode);
    QFETCH(int, ownCodec);
    QFETCH(QByteArray, offerMedia);
    QFETCH(QByteArray, answerMedia);
    QFETCH(int, encoderCodec);
    QFETCH(QList<int>, received);
    Agent a;
    if (ownCodec == Codec::L16)
        setEncoder(a, ownCodec, 48000, 1536000, 2, 240);
    else
        setEncoder(a, ownCodec, 8000, 64000, 1, 160);
    const QByteArray offer = offerWith(offerMedia, "-");
    std::vector<char> bytes(offer.begin(), offer.end());
    SdpRemoteInfo info;
    const int chosen = a.sdp->ReadRemoteSDP(bytes.data(), bytes.size(), true, sdpMode, &info);
    QVERIFY(chosen >= 0);
    a.sdp->negotiatedMedia = a.sdp->offeredMedia[chosen];
    // A caller that only sends never hears our encoder, so there is no reason to change it to the
    // caller's codec.
    if (sdpMode == 2 && info.direction != kSdpSendOnly)
        a.sdp->FillInitWithCodec();
    a.sdp->PrepareAnswerForOtherParty(sdpMode, false, chosen);
    const QByteArray answer = sdpOf(a, false, sdpMode);
    QVERIFY2(problemsOf(answer).isEmpty(), qPrintable(problemsOf(answer)));
    QCOMPARE(answer.mid(answer.indexOf("m=")), answerMedia);
    QCOMPARE(a.init.codec, encoderCodec);
    // The parentheses around the list are needed: the preprocessor would take the commas inside
    // the braces for separators of macro arguments.
    QCOMPARE((QList<int> { a.init.incomingCodec, a.init.incomingBitRate, a.init.incomingChannels,
                 a.init.incomingSampleRate }),
        received);
}

// RFC 4566 asks receivers to take lines ended by a bare LF: such an offer reads as its CR LF
// original does.
void TestSipMedia::bareLineFeedsReadLikeCrLf()
{
    QByteArray crlf = otherPartyOffer(Codec::OpusAudio, 48000, 96000, 2, 960);
    // Placed before the video line, and so still in the audio block. The offer already has
    // "a=ptime:20" from its 960 samples; the later 10 is the one that counts below.
    crlf.insert(crlf.indexOf("m=video"), "a=ebuacip:jbdef 0 auto 40-200\r\na=ptime:10\r\n");
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    Agent x, y;
    SdpRemoteInfo ix, iy;
    std::vector<char> bx(crlf.begin(), crlf.end()), by(lf.begin(), lf.end());
    const int cx = x.sdp->ReadRemoteSDP(bx.data(), bx.size(), true, 0, &ix);
    const int cy = y.sdp->ReadRemoteSDP(by.data(), by.size(), true, 0, &iy);
    QVERIFY(cx >= 0);
    QCOMPARE(cy, cx);
    // Compares the raw memory, so the bytes behind the string ends must agree as well. This holds
    // as long as the reader clears its entries before filling them.
    QCOMPARE(memcmp(x.sdp->offeredMedia, y.sdp->offeredMedia, sizeof x.sdp->offeredMedia), 0);
    QCOMPARE(memcmp(&ix.paths, &iy.paths, sizeof ix.paths), 0);
    QCOMPARE(QByteArray(iy.connection), QByteArray(ix.connection));
    QCOMPARE(iy.fromThisProduct, ix.fromThisProduct);
    QCOMPARE(y.init.jitterBuffer, x.init.jitterBuffer);
    // The fixed value rules out that both reads agree simply because neither of them found the
    // attribute.
    QCOMPARE(y.init.jitterBuffer, int((160 << 16) | 40));
    QCOMPARE(y.init.ptime, 10);
}

// In clear mode the answer takes the number the offer bound to clearmode, not the number of a
// coded format it offered first.
void TestSipMedia::clearModeAnswerToOtherParty()
{
    Agent a;
    setEncoder(a, Codec::G711A, 8000, 64000, 1, 160);
    const QByteArray offer = offerWith("m=audio 5004 RTP/AVP 8 100\r\na=rtpmap:8 PCMA/8000\r\n"
                                       "a=rtpmap:100 clearmode/8000\r\n",
        "-");
    std::vector<char> bytes(offer.begin(), offer.end());
    const int chosen = a.sdp->ReadRemoteSDP(bytes.data(), bytes.size(), true, 0, nullptr);
    // The ordinary choice is PCMA at index 0, since it comes first. It is the next step that has
    // to move on to the clearmode entry.
    QCOMPARE(chosen, 0);
    a.sdp->negotiatedMedia = a.sdp->offeredMedia[chosen];
    // The second argument is the clear mode, and own.clearMode below must be set to match: one
    // selects the number 100 from the offer, the other makes GetSDP write the clearmode block with
    // it.
    a.sdp->PrepareAnswerForOtherParty(0, true, chosen);
    OwnSide side(0);
    side.own.clearMode = true;
    char text[kSdpTextBytes];
    a.sdp->GetSDP(text, sizeof text, false, side.own);
    const QByteArray answer(text);
    QVERIFY2(problemsOf(answer).isEmpty(), qPrintable(problemsOf(answer)));
    QCOMPARE(answer.mid(answer.indexOf("m=")),
        QByteArray("m=audio 7000 RTP/AVP 100\r\na=rtpmap:100 clearmode/8000\r\na=sendrecv\r\n"));
}

// A main function with a QCoreApplication and no GUI, which is enough for the processes and
// sockets used here. The moc file has to be included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSipMedia)
#include "tst_sipmedia.moc"
