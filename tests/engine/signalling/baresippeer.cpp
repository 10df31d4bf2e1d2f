/*
 * Runs two external SIP programs, a kamailio proxy and a baresip user agent, as child processes
 * for tests, and measures how clean a test tone is in decoded audio. Each start writes a config
 * into a new temporary directory, launches the program on a loopback port and polls until it is
 * ready, trying another port on some failures. What the child prints is gathered in one growing
 * buffer, which serves both error messages and waiting for events. The recordings that baresip
 * leaves in its directory can be passed to the WAV check, which shares its measurement with the
 * check for samples in memory.
 */
#include "tests/engine/signalling/baresippeer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/signalling/ua/sippeers.h"

namespace tk::test {

namespace {

    // The sbin directories are tried second because the PATH of an ordinary user often lacks them.
    // The result is empty when neither search finds the program.
    QString findProgram(const QString &name)
    {
        QString p = QStandardPaths::findExecutable(name);
        if (p.isEmpty())
            p = QStandardPaths::findExecutable(
                name, { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") });
        return p;
    }

    // A short write counts as failure. The file is closed on return, so a program started
    // afterwards reads the whole content.
    bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // Asks first and kills only after five seconds without an exit. A null pointer or a process
    // that has already ended is left alone, so calling it twice does no harm.
    void stopProcess(QProcess *p)
    {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

} // namespace

KamailioProxy::KamailioProxy() = default;

KamailioProxy::~KamailioProxy()
{
    stop();
}

// Has to come before start(), since the values are written into the config there. An empty
// password leaves the digest checks out. Both values are pasted between double quotes, so neither
// may contain one.
void KamailioProxy::requireDigest(const QByteArray &realm, const QByteArray &password)
{
    realm_ = realm;
    password_ = password;
}

// A missing program fails at once, while any failed launch is stopped and tried again, up to five
// times. The error left at the end is that of the last attempt.
bool KamailioProxy::start(QString *error)
{
    const QString kamailio = findProgram(QStringLiteral("kamailio"));
    if (kamailio.isEmpty()) {
        *error = QStringLiteral("kamailio is missing (Debian package kamailio)");
        return false;
    }
    // The free port may be taken by another program before kamailio binds it: try another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (startOnce(kamailio, error))
            return true;
        stop();
    }
    return false;
}

bool KamailioProxy::startOnce(const QString &kamailio, QString *error)
{
    output_.clear();
    dir_ = std::make_unique<QTemporaryDir>();
    port_ = freeLoopbackPort(false, false);
    const bool digest = !password_.isEmpty();
    // With a password: the digest checks (qop auth) of the REGISTER (www) and of a new INVITE
    // (proxy), each logged.
    const auto check = [&](const char *kind, const char *method) {
        // Without a password the config gets neither the checks nor, further down, the modules
        // they need.
        if (!digest)
            return QByteArray();
        const QByteArray k(kind);
        // The kind selects the function pair: "www" gives www_authenticate and www_challenge.
        // After a challenge the script exits, so the request gets no further until it is sent
        // again with credentials. These are removed once accepted and are not relayed to the
        // callee.
        return "  if (is_method(\"" + QByteArray(method) + "\")) {\n    if (!pv_" + k
            + "_authenticate(\"" + realm_ + "\", \"" + password_ + "\", \"0\")) {\n"
            + "      xlog(\"L_ERR\", \"challenged $rm from $fU\\n\");\n      " + k + "_challenge(\""
            + realm_ + "\", \"1\");\n      exit;\n    }\n"
            + "    xlog(\"L_ERR\", \"authenticated $rm from $fU\\n\");\n"
            + "    consume_credentials();\n  }\n";
    };
    QByteArray cfg = "#!KAMAILIO\n"
                     "debug=2\nlog_stderror=yes\nfork=yes\nchildren=2\ndisable_tcp=yes\n"
                     "auto_aliases=no\nlisten=udp:127.0.0.1:"
        + QByteArray::number(port_) + "\nalias=127.0.0.1:" + QByteArray::number(port_)
        + "\n"
          "loadmodule \"tm.so\"\nloadmodule \"sl.so\"\nloadmodule \"rr.so\"\n"
          "loadmodule \"pv.so\"\nloadmodule \"maxfwd.so\"\nloadmodule \"usrloc.so\"\n"
          "loadmodule \"registrar.so\"\nloadmodule \"textops.so\"\nloadmodule \"siputils.so\"\n";
    if (digest)
        cfg += "loadmodule \"auth.so\"\nloadmodule \"xlog.so\"\n"
               "modparam(\"auth\", \"nonce_expire\", 60)\n";
    // With db_mode 0 the registrations live in memory only, so each start begins with none.
    cfg += "modparam(\"usrloc\", \"db_mode\", 0)\n"
           "request_route {\n"
           "  if (!mf_process_maxfwd_header(\"10\")) { sl_send_reply(\"483\", \"Too Many Hops\"); "
           "exit; }\n";
    // Must stand before save(), or a contact would be stored without its password having been
    // checked.
    cfg += check("www", "REGISTER");
    // Requests inside a dialog carry a To tag and are relayed along their recorded route here,
    // before the INVITE check below. A re-INVITE is therefore not challenged. ACK and CANCEL pass
    // only if they match a known transaction.
    cfg += "  if (is_method(\"REGISTER\")) { if (!save(\"location\")) { sl_reply_error(); } exit; "
           "}\n"
           "  if (has_totag()) {\n"
           "    if (loose_route()) { t_relay(); exit; }\n"
           "    if (is_method(\"ACK\")) { if (t_check_trans()) { t_relay(); } exit; }\n"
           "    sl_send_reply(\"404\", \"Not Here\"); exit;\n"
           "  }\n"
           "  if (is_method(\"CANCEL\")) { if (t_check_trans()) { t_relay(); } exit; }\n"
           "  if (is_method(\"OPTIONS\") && uri==myself && $rU==$null) { sl_send_reply(\"200\", "
           "\"OK\"); exit; }\n";
    cfg += check("proxy", "INVITE");
    // record_route() keeps the proxy in the path, so that later requests of the dialog come back
    // to it and reach loose_route() above. lookup() replaces the request URI with the registered
    // contact; an unregistered user gives 404.
    cfg += "  remove_hf(\"Route\");\n"
           "  if (is_method(\"INVITE\")) { record_route(); }\n"
           "  if (!lookup(\"location\")) { sl_send_reply(\"404\", \"Not Found\"); exit; }\n"
           "  t_relay();\n"
           "}\n";
    const QString cfgPath = dir_->filePath(QStringLiteral("kamailio.cfg"));
    if (!writeFile(cfgPath, cfg)) {
        *error = QStringLiteral("cannot write the kamailio config");
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setWorkingDirectory(dir_->path());
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // With -DD the main process does not detach, so QProcess keeps hold of it and can stop it
    // later. -E sends the log to stderr, which the merged channels bring into output().
    process_->start(kamailio,
        { QStringLiteral("-f"), cfgPath, QStringLiteral("-DD"), QStringLiteral("-E"),
            QStringLiteral("-Y"), dir_->path(), QStringLiteral("-m"), QStringLiteral("32"),
            QStringLiteral("-M"), QStringLiteral("8"), QStringLiteral("-w"), dir_->path() });
    if (!process_->waitForStarted(10000)) {
        *error = QStringLiteral("kamailio did not start");
        return false;
    }
    QElapsedTimer t;
    t.start();
    // A started process need not be listening yet, so the port itself is polled. The loop also
    // ends early if kamailio exits, for instance over a config error.
    while (t.elapsed() < 15000 && process_->state() == QProcess::Running) {
        if (portIsBound(port_, false))
            return true;
        QThread::msleep(50);
    }
    *error = QStringLiteral("kamailio did not listen: ") + QString::fromLocal8Bit(diagnostics());
    return false;
}

QByteArray KamailioProxy::diagnostics() const
{
    return output().right(6000);
}

// readAll() hands out each byte once, so the text is collected in output_ and every call returns
// everything since the last launch.
QByteArray KamailioProxy::output() const
{
    if (process_)
        output_ += process_->readAll();
    return output_;
}

void KamailioProxy::stop()
{
    stopProcess(process_.get());
}

BaresipPeer::BaresipPeer() = default;

BaresipPeer::~BaresipPeer()
{
    stop();
}

bool BaresipPeer::start(const QString &user, int registrarPort, QString *error)
{
    BaresipOptions options;
    options.registrarPort = registrarPort;
    return start(user, options, error);
}

// Only a port conflict is worth another attempt; other failures return at once. output_ can be
// searched directly because startOnce() has already drained the process into it before reporting
// that baresip did not come up.
bool BaresipPeer::start(const QString &user, const BaresipOptions &options, QString *error)
{
    options_ = options;
    const QString baresip = findProgram(QStringLiteral("baresip"));
    if (baresip.isEmpty()) {
        *error = QStringLiteral("baresip is missing (Debian package baresip-core)");
        return false;
    }
    // baresip also opens TCP and TLS next to the UDP port it is given: a port another program
    // holds for one of them makes it give up, and it is started again on another one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (startOnce(baresip, user, error))
            return true;
        if (!output_.contains("Address already in use"))
            return false;
        stop();
    }
    return false;
}

bool BaresipPeer::startOnce(const QString &baresip, const QString &user, QString *error)
{
    // Replacing the directory object deletes the old directory, and any recordings of an earlier
    // start with it.
    dir_ = std::make_unique<QTemporaryDir>();
    output_.clear();
    const int port = freeLoopbackPort(false, false);
    sipPort_ = port;
    // No audio device: a sine tone is sent; what is decoded is played into a file nobody reads
    // (and, when recording, kept by the sndfile filter).
    QByteArray config = "poll_method epoll\n"
                        "sip_listen 127.0.0.1:"
        + QByteArray::number(port) + "\naudio_source ausine," + QByteArray::number(options_.toneHz)
        + "\nausrc_srate 48000\nausrc_channels 2\n"
          "audio_player aufile,"
        + dir_->filePath(QStringLiteral("unused.wav")).toUtf8()
        + "\n"
          "module_path /usr/lib/baresip/modules\n"
          "module stdio.so\n"
          "module g711.so\nmodule g722.so\nmodule l16.so\nmodule opus.so\n"
          "module ausine.so\nmodule aufile.so\n"
          "module_app account.so\nmodule_app menu.so\n";
    // snd_path is the directory in which recording() later looks for the files.
    if (options_.record)
        config += "module sndfile.so\nsnd_path " + dir_->path().toUtf8() + "\n";
    QByteArray accounts = "<sip:" + user.toUtf8() + "@127.0.0.1";
    if (options_.registrarPort > 0)
        accounts += ":" + QByteArray::number(options_.registrarPort) + ">;regint=60";
    else
        accounts += ">;regint=0";
    if (!options_.password.isEmpty())
        accounts += ";auth_pass=" + options_.password;
    // Automatic answering lets a test call this peer without sending it any command.
    accounts += ";answermode=auto;audio_codecs=" + options_.codecs + "\n";
    if (!writeFile(dir_->filePath(QStringLiteral("config")), config)
        || !writeFile(dir_->filePath(QStringLiteral("accounts")), accounts)) {
        *error = QStringLiteral("cannot write the baresip config");
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setWorkingDirectory(dir_->path());
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // Loopback only: baresip announces the address of the interface it is given.
    QStringList args { QStringLiteral("-f"), dir_->path(), QStringLiteral("-v"),
        QStringLiteral("-n"), QStringLiteral("127.0.0.1") };
    if (options_.sipTrace)
        args << QStringLiteral("-s");
    process_->start(baresip, args);
    if (!process_->waitForStarted(10000)) {
        *error = QStringLiteral("baresip did not start");
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Readiness is read from the printed text. Waiting for output sleeps at most 50 ms at a time,
    // so an exit of the process is noticed soon.
    while (t.elapsed() < 15000) {
        const QByteArray out = output();
        if (out.contains("baresip is ready"))
            return true;
        if (out.contains("init failed") || process_->state() == QProcess::NotRunning)
            break;
        process_->waitForReadyRead(50);
    }
    *error = QStringLiteral("baresip did not come up: ") + QString::fromLocal8Bit(output());
    return false;
}

// Searches everything printed since the launch, so a text that appeared earlier matches at once.
// The output is searched once more after an exit or the deadline, to catch what arrived last.
bool BaresipPeer::waitForOutput(const QByteArray &text, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (output().contains(text))
            return true;
        if (!process_ || process_->state() == QProcess::NotRunning)
            return output().contains(text);
        process_->waitForReadyRead(50);
    }
    return output().contains(text);
}

QByteArray BaresipPeer::output() const
{
    if (process_)
        output_ += process_->readAll();
    return output_;
}

// Commands go to the standard input, one per line. True means only that the command was written,
// not that a call was set up.
bool BaresipPeer::dial(const QByteArray &uri)
{
    if (!process_ || process_->state() != QProcess::Running)
        return false;
    return process_->write("/dial " + uri + "\n") > 0 && process_->waitForBytesWritten(2000);
}

bool BaresipPeer::hangup()
{
    if (!process_ || process_->state() != QProcess::Running)
        return false;
    return process_->write("/hangup\n") > 0 && process_->waitForBytesWritten(2000);
}

// Sorting by time puts the newest file first, so after several calls the latest one is returned.
// The result is empty before the first start or when nothing was recorded.
QString BaresipPeer::recording(const char *kind) const
{
    if (!dir_)
        return {};
    const QStringList files
        = QDir(dir_->path())
              .entryList({ QStringLiteral("dump-*-%1.wav").arg(QLatin1String(kind)) }, QDir::Files,
                  QDir::Time);
    return files.isEmpty() ? QString() : dir_->filePath(files.first());
}

QString BaresipPeer::decodedRecording() const
{
    return recording("dec");
}

QString BaresipPeer::encodedRecording() const
{
    return recording("enc");
}

// The directory is kept, so recordings can still be read after this, until the next start or
// destruction.
void BaresipPeer::stop()
{
    // Asked to quit, baresip ends its calls and closes its recordings.
    if (process_ && process_->state() == QProcess::Running) {
        process_->write("/quit\n");
        process_->waitForBytesWritten(1000);
        process_->waitForFinished(3000);
    }
    stopProcess(process_.get());
}

namespace {

    // The power of one frequency in a block (Goertzel), normalised by the block length.
    double goertzel(const std::vector<double> &x, double freq, double rate)
    {
        // The phase step per sample in radians. The block must not be empty, as its length is a
        // divisor below.
        const double w = 2 * M_PI * freq / rate;
        const double c = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (double v : x) {
            const double s0 = v + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return (s1 * s1 + s2 * s2 - c * s1 * s2) / (double(x.size()) * double(x.size()));
    }

    ToneCheck measure(const std::vector<double> &x, int rate, double toneHz, double skipSeconds)
    {
        ToneCheck r;
        r.rate = rate;
        // Set before the length check, so a caller can see how much audio there was even when it
        // is too short to measure.
        r.frames = int(x.size());
        const size_t first = size_t(skipSeconds * rate);
        const size_t tail = size_t(rate / 5);
        // At least a tenth of a second must remain after both ends are cut. At 48000 Hz with 0.5 s
        // skipped that takes 24000 + 9600 + 4800 = 38400 samples.
        if (rate <= 0 || x.size() < first + tail + size_t(rate / 10))
            return r;
        const std::vector<double> part(x.begin() + long(first), x.end() - long(tail));
        double energy = 0;
        for (double v : part)
            energy += v * v;
        const double meanSquare = energy / double(part.size());
        r.rms = std::sqrt(meanSquare);
        // A gap is at least 2 ms of near silence, 96 samples at 48000 Hz. Comparing for equality
        // counts a long gap once, when it reaches that length.
        const size_t shortest = size_t(std::max(1, rate / 500));
        size_t silent = 0;
        for (double v : part) {
            if (std::abs(v) < 1e-4) {
                if (++silent == shortest)
                    ++r.gaps;
            } else {
                silent = 0;
            }
        }
        // A sine of amplitude a has power a^2/4 here and mean square a^2/2. The tone is looked
        // for within 1 % of its frequency (a resampling clock may be a little off).
        double best = 0;
        // For 1000 Hz this tries 990 to 1010 in steps of about 1 Hz. The tone must be above zero,
        // or the step would be zero and the loop would not end.
        for (double hz = toneHz * 0.99; hz <= toneHz * 1.01; hz += toneHz / 1000)
            best = std::max(best, goertzel(part, hz, rate));
        // For a pure sine 2 * (a^2/4) / (a^2/2) is 1. The cap absorbs small excesses, and pure
        // silence gives 0.
        r.share = meanSquare > 0 ? std::min(1.0, 2 * best / meanSquare) : 0;
        // Block by block: the least-squares fit of a sine and a cosine of the tone.
        const size_t block = size_t(rate / 100);
        const double w = 2 * M_PI * toneHz / rate;
        int blocks = 0, toneful = 0;
        for (size_t at = 0; block > 0 && at + block <= part.size(); at += block, ++blocks) {
            double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0, xx = 0;
            // The phase starts from zero in each block, and sine and cosine together fit any
            // phase. A jump in the tone thus spoils only the block it falls in.
            for (size_t i = 0; i < block; ++i) {
                const double sn = std::sin(w * double(i)), cs = std::cos(w * double(i));
                const double v = part[at + i];
                ss += sn * sn;
                cc += cs * cs;
                sc += sn * cs;
                xs += v * sn;
                xc += v * cs;
                xx += v * v;
            }
            const double det = ss * cc - sc * sc;
            // A silent block, or one where the fit has no unique solution, still counts in the
            // total but not as tone.
            if (det <= 0 || xx <= 0)
                continue;
            const double a = (xs * cc - xc * sc) / det;
            const double b = (xc * ss - xs * sc) / det;
            // The left side is the energy the fitted tone explains; a block passes when that is at
            // least 90 % of its energy.
            if (a * xs + b * xc >= 0.9 * xx)
                ++toneful;
        }
        r.toneBlocks = blocks > 0 ? double(toneful) / blocks : 0;
        int crossings = 0, sign = 0;
        for (double v : part) {
            const int now = v > 0 ? 1 : (v < 0 ? -1 : 0);
            // Zero samples keep the last sign, so +, 0, - is one crossing and +, 0, + is none.
            if (now != 0 && sign != 0 && now != sign)
                ++crossings;
            if (now != 0)
                sign = now;
        }
        // A sine crosses zero twice per period: 2000 crossings in one second give 1000 Hz.
        r.crossingHz = crossings / 2.0 / (double(part.size()) / rate);
        return r;
    }

    quint32 le32(const char *p)
    {
        // The bytes pass through quint8 because char may be signed, and a value above 127 would
        // otherwise spread its sign into the higher bits.
        return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
            | quint32(quint8(p[3])) << 24;
    }

} // namespace

ToneCheck checkTone(const int *samples, int count, int rate, double toneHz, double skipSeconds)
{
    std::vector<double> x(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        x[size_t(i)] = samples[i] / 2147483648.0;
    // The samples were scaled from the full 32-bit range to -1..1, so the silence limit in
    // measure() means the same here as for WAV files.
    ToneCheck r = measure(x, rate, toneHz, skipSeconds);
    r.channels = 1;
    return r;
}

// Accepts 16-bit WAV only and measures just the first channel. *out is written only when the
// result is true; a recording too short to measure still returns true, with the measured fields
// left at their defaults.
bool checkToneInWav(const QString &file, double toneHz, double skipSeconds, ToneCheck *out)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray raw = f.readAll();
    if (raw.size() < 12 || !raw.startsWith("RIFF") || raw.mid(8, 4) != "WAVE")
        return false;
    int channels = 0, rate = 0, bits = 0;
    QByteArray data;
    for (int at = 12; at + 8 <= raw.size();) {
        const QByteArray id = raw.mid(at, 4);
        qint64 size = le32(raw.constData() + at + 4);
        // A recording cut off by its writer may name a size beyond the file.
        size = std::min<qint64>(size, raw.size() - at - 8);
        // The size has already been limited to the file, so 16 bytes are enough for all the fields
        // read here.
        if (id == "fmt " && size >= 16) {
            const char *p = raw.constData() + at + 8;
            channels = quint8(p[2]) | quint8(p[3]) << 8;
            rate = int(le32(p + 4));
            bits = quint8(p[14]) | quint8(p[15]) << 8;
        } else if (id == "data") {
            data = raw.mid(at + 8, int(size));
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + int(size) + int(size & 1);
    }
    if (channels <= 0 || rate <= 0 || bits != 16)
        return false;
    // An incomplete last frame is dropped: 1003 bytes of stereo give 250 frames.
    const int frames = int(data.size() / (2 * channels));
    std::vector<double> x(static_cast<size_t>(frames));
    const char *p = data.constData();
    for (int i = 0; i < frames; ++i) {
        // Steps over the other channels: in stereo, frame 3 is read from bytes 12 and 13.
        const qint16 v = qint16(
            quint16(quint8(p[2 * i * channels])) | quint16(quint8(p[2 * i * channels + 1])) << 8);
        x[size_t(i)] = v / 32768.0;
    }
    *out = measure(x, rate, toneHz, skipSeconds);
    out->channels = channels;
    return true;
}

} // namespace tk::test
