// File-name cleaning: separators, reserved characters, control characters, dots and length.
#include "foundation/filenames.h"

#include <QRegularExpression>
#include <utility>

namespace {

constexpr int kMaxNameBytes = 200;

bool isEdgeJunk(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(' ');
}

// Leading and trailing dots and blanks: "." and ".." name folders, a leading dot hides the file,
// and some file systems drop trailing dots and blanks (two names would then meet).
void trimEdges(QString &name)
{
    qsizetype first = 0;
    while (first < name.size() && isEdgeJunk(name.at(first)))
        ++first;
    qsizetype last = name.size();
    while (last > first && isEdgeJunk(name.at(last - 1)))
        --last;
    name = name.mid(first, last - first);
}

bool isReservedDeviceName(const QString &name)
{
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9]) *$"),
        QRegularExpression::CaseInsensitiveOption);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return reserved.match(dot < 0 ? name : name.left(dot)).hasMatch();
}

// Keeps whole characters (a surrogate pair is one) up to kMaxNameBytes bytes of UTF-8.
void cutToUtf8Bytes(QString &name)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < name.size()) {
        const QChar c = name.at(i);
        int units = 1;
        int charBytes;
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            units = 2;
            charBytes = 4;
        } else if (c.unicode() < 0x80) {
            charBytes = 1;
        } else if (c.unicode() < 0x800) {
            charBytes = 2;
        } else {
            charBytes = 3;
        }
        if (bytes + charBytes > kMaxNameBytes)
            break;
        bytes += charBytes;
        i += units;
    }
    name.truncate(i);
}

} // namespace

bool sanitizeFileName(QString &name)
{
    static const QRegularExpression forbidden(QStringLiteral("[<>:\"/|?*]"));
    static const QRegularExpression quotes(QStringLiteral("[%`']"));

    name = name.simplified();
    name.remove(QLatin1Char('\\'));
    name.remove(forbidden);
    name.remove(quotes);

    QString kept;
    kept.reserve(name.size());
    for (const QChar c : std::as_const(name)) {
        if (c.category() != QChar::Other_Control)
            kept.append(c);
    }
    name = kept;

    trimEdges(name);
    if (isReservedDeviceName(name))
        name.prepend(QLatin1Char('_'));
    cutToUtf8Bytes(name);
    // The cut may leave a dot or blank at the end.
    trimEdges(name);
    return !name.isEmpty();
}
