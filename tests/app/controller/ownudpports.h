// The UDP ports a test process has bound, read from /proc: how the tests find the SIP port
// the engine chose for itself.
#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The UDP ports this process has bound on IPv4.
inline QList<int> ownUdpPorts()
{
    QSet<QString> inodes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.contains(QLatin1String("socket:[")))
            inodes.insert(target.section(QLatin1Char('['), 1).chopped(1));
    }
    QList<int> ports;
    QFile f(QStringLiteral("/proc/net/udp"));
    if (!f.open(QIODevice::ReadOnly))
        return ports;
    f.readLine();
    while (!f.atEnd()) {
        const QStringList cols
            = QString::fromLatin1(f.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() > 9 && inodes.contains(cols.at(9)))
            ports << cols.at(1).section(QLatin1Char(':'), 1).toInt(nullptr, 16);
    }
    return ports;
}
