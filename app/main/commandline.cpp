#include "app/main/commandline.h"

#include <QFileInfo>
#include <QUrl>

namespace tk::main {

QString argumentText(const QByteArray &raw)
{
    return QUrl::fromPercentEncoding(QString::fromLocal8Bit(raw).toUtf8());
}

int emberPortOf(const QByteArray &raw)
{
    constexpr int kPrefix = 11; // "-emberport="
    if (raw.size() <= kPrefix)
        return 0;
    const QByteArray rest = raw.mid(kPrefix);
    int i = 0;
    while (i < rest.size() && (rest.at(i) == ' ' || rest.at(i) == '\t'))
        ++i;
    bool negative = false;
    if (i < rest.size() && (rest.at(i) == '+' || rest.at(i) == '-')) {
        negative = rest.at(i) == '-';
        ++i;
    }
    qint64 value = 0;
    for (; i < rest.size() && rest.at(i) >= '0' && rest.at(i) <= '9'; ++i) {
        value = value * 10 + (rest.at(i) - '0');
        if (value > 0x7fffffff)
            return 0;
    }
    return int(negative ? -value : value);
}

OptionsPass optionsPass(const QList<QByteArray> &args, const QString &home)
{
    OptionsPass result;
    for (const QByteArray &raw : args) {
        QString text = argumentText(raw);
        if (text.startsWith(QLatin1String("-emberport"))) {
            result.emberPort = emberPortOf(raw);
            continue;
        }
        if (text.startsWith(QLatin1Char('~')))
            text.replace(QLatin1Char('~'), home);
        const QFileInfo info(text);
        if (info.exists() && info.suffix() == QLatin1String("tkup")) {
            result.setupFile = info.absoluteFilePath();
            break;
        }
    }
    return result;
}

QList<QPair<LinkKind, QString>> linkPass(const QList<QByteArray> &args)
{
    QList<QPair<LinkKind, QString>> links;
    for (const QByteArray &raw : args) {
        const QString text = argumentText(raw);
        if (text.startsWith(QLatin1String("teskst"))
            || text.contains(QLatin1String("didurevi://"))) {
            links.append({ LinkKind::Station, text });
        } else if (text.contains(QLatin1String("csv"))) {
            // A file on this machine is a phonebook only by its suffix; a setup file or folder
            // whose path merely holds the letters is not.
            const QFileInfo local(text);
            if (local.exists() && local.suffix() != QLatin1String("csv"))
                continue;
            links.append({ LinkKind::Phonebook, text });
        }
    }
    return links;
}

} // namespace tk::main
