#include "app/main/programglobals.h"

QList<QByteArray> commandline;
QString inipath;
float fontsize = 13.0f;

namespace tk::main {

namespace {
    std::function<QDateTime()> &clock()
    {
        static std::function<QDateTime()> c;
        return c;
    }
} // namespace

QByteArray userAgent()
{
    return QString::fromLatin1(kUserAgentPattern).arg(QLatin1String(kVersion)).toUtf8();
}

QDateTime now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> c)
{
    clock() = std::move(c);
}

} // namespace tk::main
