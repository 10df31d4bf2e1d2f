#include "app/main/update/updateinfo.h"

#include <QStringList>

namespace tk::update {

namespace {

    // The quoted value that starts at from: nullopt when from holds no quote or the value has
    // no closing one. end receives the position after the closing quote.
    std::optional<QByteArray> quotedAt(const QByteArray &body, qsizetype from, qsizetype *end)
    {
        if (from >= body.size() || body.at(from) != '"')
            return std::nullopt;
        const qsizetype open = from;
        const qsizetype close = body.indexOf('"', open + 1);
        if (close < 0)
            return std::nullopt;
        if (end)
            *end = close + 1;
        return body.mid(open + 1, close - open - 1);
    }

    std::optional<QString> valueOf(const QByteArray &body, const char *key)
    {
        const QByteArray k(key);
        const qsizetype at = body.indexOf(k);
        if (at < 0)
            return std::nullopt;
        const auto value = quotedAt(body, at + k.size(), nullptr);
        if (!value)
            return std::nullopt;
        return QString::fromUtf8(*value);
    }

} // namespace

UpdateFile parseUpdateFile(const QByteArray &body, const QString &runningVersion)
{
    UpdateFile file;
    file.version = valueOf(body, "version=");
    file.download = valueOf(body, "download=");
    file.instructions = valueOf(body, "instructions=");

    static const QByteArray kHistory("history_");
    qsizetype pos = 0;
    while ((pos = body.indexOf(kHistory, pos)) >= 0) {
        const qsizetype nameStart = pos + kHistory.size();
        const qsizetype equals = body.indexOf('=', nameStart);
        if (equals < 0)
            break;
        const QString version = QString::fromUtf8(body.mid(nameStart, equals - nameStart));
        qsizetype end = 0;
        const auto text = quotedAt(body, equals + 1, &end);
        if (!text) {
            // Not an entry (no value after its "="): the walk goes on behind it.
            pos = equals + 1;
            continue;
        }
        if (compareVersions(version, runningVersion) > 0)
            file.history += version + QString::fromUtf8(*text);
        // The entry's own text may name another history_ entry: go on after it.
        pos = end;
    }
    return file;
}

int compareVersions(const QString &newv, const QString &oldv)
{
    const QStringList a = newv.split(QLatin1Char('.'));
    const QStringList b = oldv.split(QLatin1Char('.'));
    const qsizetype parts = qMax(a.size(), b.size());
    for (qsizetype i = 0; i < parts; ++i) {
        // toLongLong gives 0 for a part that is no number.
        const qlonglong x = i < a.size() ? a.at(i).trimmed().toLongLong() : 0;
        const qlonglong y = i < b.size() ? b.at(i).trimmed().toLongLong() : 0;
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

bool isAllowedDownload(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace tk::update
