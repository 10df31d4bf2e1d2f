// What the settings dialog asks of the engine controller, answered by the program's controller.
#pragma once

#include "app/settings/ui/settingsdialog.h"

class CLiveLib;

class ControllerOptionsHost : public OptionsHost
{
public:
    explicit ControllerOptionsHost(CLiveLib &controller)
        : m_ctl(controller)
    { }

    bool hasPortMapper() const override;
    bool testWanIp() override;
    void discoverNetUpnp() override;
    QString getRecordRemainTime(const QString &folder, int channels, int bits) override;
    void SetNIC(int interfaceIndex, bool upnp) override;
    void SetRecordFile(
        const QString &folder, const QString &name, int number, const QString &pattern) override;
    UPnPio *upnpObject() override;
    QString localIpv4Text() override;
    QString localIpv6Text() override;
    // The port-test result needs no connection here: the controller connects its UPnP object's
    // result to itself when it makes the object.
    void testServerPort(int port, bool tcp) override;

private:
    CLiveLib &m_ctl;
};
