// Peers for SIP call tests on loopback: kamailio as registrar and proxy (config written here),
// and baresip, registered through it or reached directly, answering calls by itself or placing
// them, with a sine tone as its source and (when asked) recordings of what it decodes and
// encodes, plus the tone measurement for such recordings. Each stops its program when it goes
// out of scope, also when the test fails.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tk::test {

class KamailioProxy
{
public:
    KamailioProxy();
    ~KamailioProxy();
    // Registrar and proxy; calls to a registered user are relayed to it with record-routing.
    // Without a password nothing is authenticated; with one (set before start), every REGISTER
    // must answer a digest challenge (401) and every new INVITE a proxy challenge (407), both
    // for realm with that password whatever the user. False with a reason.
    void requireDigest(const QByteArray &realm, const QByteArray &password);
    bool start(QString *error);
    int port() const { return port_; }
    QByteArray diagnostics() const;
    // All it has logged; with a password it logs "challenged <method> from <user>" for each
    // challenge it sends and "authenticated <method> from <user>" for each request it takes.
    QByteArray output() const;
    void stop();

private:
    bool startOnce(const QString &kamailio, QString *error);

    QByteArray realm_;
    QByteArray password_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    mutable QByteArray output_;
};

// How a baresip peer is set up.
struct BaresipOptions
{
    // Its audio formats in baresip's notation, in the order it offers them.
    QByteArray codecs = "PCMA/8000/1,PCMU/8000/1";
    // The registrar's port on 127.0.0.1; 0: no registration, calls go directly to its port.
    int registrarPort = 0;
    int toneHz = 440; // the sine tone it sends
    QByteArray password; // answers the registrar's digest challenges with it
    // Its sndfile module keeps what it decodes (and what it encodes) as WAV files.
    bool record = false;
    bool sipTrace = false; // its output shows every SIP message it sends and receives
};

// What a recording of a tone holds.
struct ToneCheck
{
    int rate = 0;
    int channels = 0;
    int frames = 0;
    double rms = 0; // of the first channel, over the steady part (0..1 of full scale)
    double share = 0; // the share of that part's energy in the expected tone (0..1)
    int gaps = 0; // silent stretches of 2 ms or more in that part
    // The share of that part's 10 ms blocks in which the tone (fitted in phase and amplitude
    // for each block alone) holds at least 90 % of the block's energy: a stream that a
    // receiver conceals now and then keeps it near 1 where a phase jump lowers `share`.
    double toneBlocks = 0;
    // Half the zero crossings a second in that part: the tone's frequency even where its phase
    // jumps (each jump moves the count by one at most).
    double crossingHz = 0;
};

// Reads a 16-bit PCM WAV file and measures the tone in its first channel from `skipSeconds`
// on to its last 0.2 s. False when the file cannot be read.
bool checkToneInWav(const QString &file, double toneHz, double skipSeconds, ToneCheck *out);
// The same for 32-bit samples of one channel at `rate`, as a play-out recording keeps them.
ToneCheck checkTone(const int *samples, int count, int rate, double toneHz, double skipSeconds);

class BaresipPeer
{
public:
    BaresipPeer();
    ~BaresipPeer();
    // Starts baresip for sip:user@127.0.0.1:registrarPort with auto-answer and PCMU/PCMA.
    bool start(const QString &user, int registrarPort, QString *error);
    // Starts baresip as sip:user@127.0.0.1 with auto-answer, as the options say.
    bool start(const QString &user, const BaresipOptions &options, QString *error);
    // The UDP port it takes SIP on (direct calls go there).
    int sipPort() const { return sipPort_; }
    // Places a call through its command interface; the outcome shows in its output.
    bool dial(const QByteArray &uri);
    bool hangup();
    // Waits until the output shows text (true) or the time runs out.
    bool waitForOutput(const QByteArray &text, int timeoutMs);
    QByteArray output() const;
    // The WAV file of what it decoded in its last call (with options.record), empty when none.
    QString decodedRecording() const;
    QString encodedRecording() const;
    void stop();

private:
    bool startOnce(const QString &baresip, const QString &user, QString *error);
    QString recording(const char *kind) const;

    BaresipOptions options_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    int sipPort_ = 0;
    mutable QByteArray output_;
};

} // namespace tk::test
