// A private icecast2 server on loopback for the source tests: its own configuration in a temp
// folder, a free port (and the port above it for Shoutcast-style logins), stopped on destruction.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace tk::test {

class IcecastServer
{
public:
    static constexpr const char *kPassword = "hackme-source";
    static constexpr const char *kIcyMount = "/icy";

    ~IcecastServer() { stop(); }

    // Starts the server; false with the reason in error() when it does not come up. The two
    // ports are free when chosen, but another program may take one before the server binds it
    // (a parallel test's outgoing connection, say): the server then starts again on another
    // pair.
    bool start(const QString &program)
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temp folder"));
        // The server drops root rights to nobody, who must be able to write its logs here.
        ::chmod(m_dir.path().toLocal8Bit().constData(), 0777);
        QString why;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (startOnce(program))
                return true;
            why += m_error + QLatin1Char('\n');
            stop();
        }
        return fail(why);
    }

    void stop()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(5000)) {
                m_proc.kill();
                m_proc.waitForFinished(5000);
            }
        }
    }

    quint16 port() const { return m_port; }
    QString error() const { return m_error; }
    QString dir() const { return m_dir.path(); }
    QString log() const
    {
        QFile f(m_dir.path() + QStringLiteral("/error.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The lines about sources and errors, the last ones first in importance.
        QString out;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.contains("source") || line.contains("EROR") || line.contains("WARN"))
                out += QString::fromUtf8(line.mid(22)) + QLatin1Char('\n');
        return out.right(1500);
    }

    // A plain GET on the server; the body, or empty on failure.
    QByteArray get(const QString &path) const
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_port);
        if (!s.waitForConnected(5000))
            return {};
        s.write("GET " + path.toUtf8() + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray all;
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && s.state() == QAbstractSocket::ConnectedState) {
            if (s.waitForReadyRead(200))
                all += s.readAll();
            // The whole body is there once Content-Length bytes follow the headers.
            const int body = all.indexOf("\r\n\r\n");
            const int at = all.toLower().indexOf("content-length:");
            if (body >= 0 && at >= 0 && at < body) {
                const int eol = all.indexOf('\n', at);
                const int length = all.mid(at + 15, eol - at - 15).trimmed().toInt();
                if (all.size() >= body + 4 + length)
                    return all.mid(body + 4, length);
            }
        }
        all += s.readAll();
        const int body = all.indexOf("\r\n\r\n");
        return body < 0 ? QByteArray() : all.mid(body + 4);
    }

private:
    bool startOnce(const QString &program)
    {
        m_port = 0;
        m_output.clear();
        for (int attempt = 0; attempt < 20 && m_port == 0; ++attempt) {
            QTcpServer a;
            QTcpServer b;
            if (!a.listen(QHostAddress::LocalHost, 0))
                continue;
            const quint16 p = a.serverPort();
            if (p >= 65535 || !b.listen(QHostAddress::LocalHost, static_cast<quint16>(p + 1)))
                continue;
            m_port = p;
        }
        if (m_port == 0)
            return fail(QStringLiteral("no free pair of ports"));
        const QString dir = m_dir.path();
        QString security;
        if (::geteuid() == 0)
            security = QStringLiteral("<security><chroot>0</chroot><changeowner><user>nobody</user>"
                                      "<group>nogroup</group></changeowner></security>");
        const QString xml = QStringLiteral(
            "<icecast><location>loopback</location><admin>test@localhost</admin>"
            "<limits><clients>20</clients><sources>4</sources><queue-size>1048576</queue-size>"
            "<client-timeout>30</client-timeout><header-timeout>15</header-timeout>"
            "<source-timeout>5</source-timeout><burst-on-connect>0</burst-on-connect></limits>"
            "<authentication><source-password>%1</source-password><relay-password>relay-x</"
            "relay-password>"
            "<admin-user>admin</admin-user><admin-password>admin-x</admin-password></"
            "authentication>"
            "<hostname>127.0.0.1</hostname>"
            "<listen-socket><port>%2</port><bind-address>127.0.0.1</bind-address>"
            "<shoutcast-mount>%3</shoutcast-mount></listen-socket>"
            "<fileserve>1</fileserve>"
            "<paths><basedir>/usr/share/icecast2</basedir><logdir>%4</logdir>"
            "<webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</"
            "adminroot></paths>"
            "<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</"
            "loglevel></logging>"
            "%5</icecast>\n")
                                .arg(QLatin1String(kPassword))
                                .arg(m_port)
                                .arg(QLatin1String(kIcyMount), dir, security);
        const QString conf = dir + QStringLiteral("/icecast.xml");
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0)
            return fail(QStringLiteral("cannot write the configuration"));
        f.close();
        ::chmod(conf.toLocal8Bit().constData(), 0644);
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.start(program, { QStringLiteral("-c"), conf });
        if (!m_proc.waitForStarted(10000))
            return fail(QStringLiteral("icecast2 did not start"));
        // The port and the one above it (for Shoutcast-style sources) must both answer.
        const QDeadlineTimer deadline(20000);
        QElapsedTimer sinceMain;
        while (!deadline.hasExpired()) {
            if (m_proc.state() != QProcess::Running)
                return fail(QStringLiteral("icecast2 ended: ")
                    + QString::fromLocal8Bit(m_output + m_proc.readAll()) + log());
            // A port another program holds is reported on the server's error output, and the
            // server goes on running without it.
            m_proc.waitForReadyRead(50);
            m_output += m_proc.readAll();
            if (m_output.contains("Could not create listener socket"))
                return fail(QStringLiteral("icecast2 could not open its ports: ")
                    + QString::fromLocal8Bit(m_output));
            const bool main = sinceMain.isValid();
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, main ? m_port + 1 : m_port);
            if (s.waitForConnected(500)) {
                if (main) {
                    // The output of the socket set-up comes before the server answers.
                    m_proc.waitForReadyRead(50);
                    m_output += m_proc.readAll();
                    if (m_output.contains("Could not create listener socket"))
                        return fail(QStringLiteral("icecast2 could not open its ports: ")
                            + QString::fromLocal8Bit(m_output));
                    return true;
                }
                sinceMain.start();
                continue;
            }
            // The server opens both before it answers on either: a port above that stays
            // closed was taken by someone else.
            if (main && sinceMain.elapsed() > 3000)
                return fail(QStringLiteral("icecast2 does not listen on port %1: ").arg(m_port + 1)
                    + log());
            QThread::msleep(50);
        }
        return fail(QStringLiteral("icecast2 does not accept connections: ") + log());
    }

    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_proc;
    quint16 m_port = 0;
    QString m_error;
    QByteArray m_output;
};

} // namespace tk::test
