// Small text helpers shared by the controller's source files.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstring>

namespace controllertext {

// A user-visible text of the controller, translated in the context its translations use.
inline QString trq(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// A fixed-size character field as text, up to its first NUL or its size.
inline QString fixedText(const char *p, size_t max)
{
    return QString::fromUtf8(p, static_cast<qsizetype>(strnlen(p, max)));
}

} // namespace controllertext
