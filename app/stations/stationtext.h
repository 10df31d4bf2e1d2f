// Reading and writing the fixed-width text fields of a station record.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstring>

namespace tk::stations {

// The UTF-8 text of a field, up to its first NUL within the field.
inline QString fieldText(const char *field, std::size_t size)
{
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, size)));
}

// Stores text in the field with its NUL; a text that does not fit is stored empty, never cut.
inline void setFieldText(char *field, std::size_t size, const QString &text)
{
    const QByteArray u = text.toUtf8();
    std::memset(field, 0, size);
    if (static_cast<std::size_t>(u.size()) < size)
        std::memcpy(field, u.constData(), static_cast<std::size_t>(u.size()));
}

template <std::size_t N> QString fieldText(const char (&field)[N])
{
    return fieldText(field, N);
}

template <std::size_t N> void setFieldText(char (&field)[N], const QString &text)
{
    setFieldText(field, N, text);
}

} // namespace tk::stations
