#include "tests/engine/signalling/baresippeer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include "tests/engine/signalling/ua/sippeers.h"

namespace tk::test {

namespace {

    QString findProgram(const QString &name)
    {
        QString p = QStandardPaths::findExecutable(name);
        if (p.isEmpty())
            p = QStandardPaths::findExecutable(
                name, { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") });
        return p;
    }

    bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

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
    const QByteArray cfg = "#!KAMAILIO\n"
                           "debug=2\nlog_stderror=yes\nfork=yes\nchildren=2\ndisable_tcp=yes\n"
                           "auto_aliases=no\nlisten=udp:127.0.0.1:"
        + QByteArray::number(port_) + "\nalias=127.0.0.1:" + QByteArray::number(port_)
        + "\n"
          "loadmodule \"tm.so\"\nloadmodule \"sl.so\"\nloadmodule \"rr.so\"\n"
          "loadmodule \"pv.so\"\nloadmodule \"maxfwd.so\"\nloadmodule \"usrloc.so\"\n"
          "loadmodule \"registrar.so\"\nloadmodule \"textops.so\"\nloadmodule \"siputils.so\"\n"
          "modparam(\"usrloc\", \"db_mode\", 0)\n"
          "request_route {\n"
          "  if (!mf_process_maxfwd_header(\"10\")) { sl_send_reply(\"483\", \"Too Many Hops\"); "
          "exit; }\n"
          "  if (is_method(\"REGISTER\")) { if (!save(\"location\")) { sl_reply_error(); } exit; "
          "}\n"
          "  if (has_totag()) {\n"
          "    if (loose_route()) { t_relay(); exit; }\n"
          "    if (is_method(\"ACK\")) { if (t_check_trans()) { t_relay(); } exit; }\n"
          "    sl_send_reply(\"404\", \"Not Here\"); exit;\n"
          "  }\n"
          "  if (is_method(\"CANCEL\")) { if (t_check_trans()) { t_relay(); } exit; }\n"
          "  if (is_method(\"OPTIONS\") && uri==myself && $rU==$null) { sl_send_reply(\"200\", "
          "\"OK\"); exit; }\n"
          "  remove_hf(\"Route\");\n"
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
    if (process_)
        output_ += process_->readAll();
    return output_.right(6000);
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
    const QString baresip = findProgram(QStringLiteral("baresip"));
    if (baresip.isEmpty()) {
        *error = QStringLiteral("baresip is missing (Debian package baresip-core)");
        return false;
    }
    // baresip also opens TCP and TLS next to the UDP port it is given: a port another program
    // holds for one of them makes it give up, and it is started again on another one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (startOnce(baresip, user, registrarPort, error))
            return true;
        if (!output_.contains("Address already in use"))
            return false;
        stop();
    }
    return false;
}

bool BaresipPeer::startOnce(
    const QString &baresip, const QString &user, int registrarPort, QString *error)
{
    dir_ = std::make_unique<QTemporaryDir>();
    output_.clear();
    const int port = freeLoopbackPort(false, false);
    // No audio device: a sine tone is sent; nothing is played.
    const QByteArray config = "poll_method epoll\n"
                              "sip_listen 127.0.0.1:"
        + QByteArray::number(port)
        + "\n"
          "audio_source ausine,440\nausrc_srate 48000\nausrc_channels 2\n"
          "audio_player aufile,"
        + dir_->filePath(QStringLiteral("unused.wav")).toUtf8()
        + "\n"
          "module_path /usr/lib/baresip/modules\n"
          "module g711.so\nmodule ausine.so\nmodule aufile.so\n"
          "module_app account.so\nmodule_app menu.so\n";
    const QByteArray accounts = "<sip:" + user.toUtf8()
        + "@127.0.0.1:" + QByteArray::number(registrarPort)
        + ">;regint=60;answermode=auto;audio_codecs=PCMA/8000/1,PCMU/8000/1\n";
    if (!writeFile(dir_->filePath(QStringLiteral("config")), config)
        || !writeFile(dir_->filePath(QStringLiteral("accounts")), accounts)) {
        *error = QStringLiteral("cannot write the baresip config");
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setWorkingDirectory(dir_->path());
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // Loopback only: baresip announces the address of the interface it is given.
    process_->start(baresip,
        { QStringLiteral("-f"), dir_->path(), QStringLiteral("-v"), QStringLiteral("-n"),
            QStringLiteral("127.0.0.1") });
    if (!process_->waitForStarted(10000)) {
        *error = QStringLiteral("baresip did not start");
        return false;
    }
    QElapsedTimer t;
    t.start();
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

void BaresipPeer::stop()
{
    stopProcess(process_.get());
}

} // namespace tk::test
