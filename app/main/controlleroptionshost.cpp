#include "app/main/controlleroptionshost.h"

#include "app/controller/clivelib.h"
#include "engine/signalling/upnpio.h"

bool ControllerOptionsHost::hasPortMapper() const
{
    return m_ctl.upnp != nullptr;
}

bool ControllerOptionsHost::testWanIp()
{
    return m_ctl.testWanIp();
}

void ControllerOptionsHost::discoverNetUpnp()
{
    m_ctl.discoverNetUpnp();
}

QString ControllerOptionsHost::getRecordRemainTime(const QString &folder, int channels, int bits)
{
    return m_ctl.getRecordRemainTime(folder, channels, bits, false);
}

void ControllerOptionsHost::SetNIC(int interfaceIndex, bool upnp)
{
    m_ctl.SetNIC(interfaceIndex, upnp);
}

void ControllerOptionsHost::SetRecordFile(
    const QString &folder, const QString &name, int number, const QString &pattern)
{
    m_ctl.SetRecordFile(folder, name, number, pattern);
}

UPnPio *ControllerOptionsHost::upnpObject()
{
    return m_ctl.upnp;
}

QString ControllerOptionsHost::localIpv4Text()
{
    return QString::fromLatin1(m_ctl.ipv4AddressText);
}

QString ControllerOptionsHost::localIpv6Text()
{
    return QString::fromLatin1(m_ctl.ipv6AddressText);
}

void ControllerOptionsHost::testServerPort(int port, bool tcp)
{
    m_ctl.testServerPort(port, tcp);
}
