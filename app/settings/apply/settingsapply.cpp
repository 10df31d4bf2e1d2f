#include "app/settings/apply/settingsapply.h"

#include "app/controller/clivelib.h"
#include "app/settings/settingsmodel.h"

namespace tk {

int registrationAttemptLimit(bool autoConnectAtStartup)
{
    return autoConnectAtStartup ? -1 : 3;
}

void applySettingsToController(const SettingsModel &m, CLiveLib &c)
{
    c.showConnectionQuality = m.showConnectionQuality;
    c.autoLoadRecording = m.autoLoadRecording;
    c.autoPlayFile = m.autoPlayFile;
    c.autoAnswer = m.autoAnswer;
    c.autoRecordOn = m.autoRecordOn;
    c.silenceDetectLevel = m.silenceDetectLevel;
    c.rtpTimeout = m.rtpTimeOut;
    c.rtpTimeOutAlarm = m.rtpTimeOutAlarm;
    c.setCallForward(m.autoCallForward, m.callForwardNumber, m.callForwardNumberOff);
    c.setRecordFormat(m.returnStreamRecording);
    c.SetDefaultUser(m.defaultUser, m.defaultPassword, m.sipDisplayname);
    c.SetDefaultTeskUser(m.defaultTeskUser, m.defaultTeskPassword, m.teskDisplayname);
    c.SetNIC(m.nic, m.enableUpnp);
    c.SetXTalkCompensation(m.xTalkCompensation);
    // The display-name switch is handed over inverted: true asks for user names.
    c.SetSIPDefaults(m.rtpPort, m.defaultSipServer, m.enableIpv6, m.sipDscp, m.sipSessiontimer,
        m.sipTransport, m.controllerIdentities, registrationAttemptLimit(m.autoConnectAtStartup),
        m.sipAnswerTimout, !m.showSipDisplayName);
}

} // namespace tk
