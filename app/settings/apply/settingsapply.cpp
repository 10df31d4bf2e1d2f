#include "app/settings/apply/settingsapply.h"

#include <QSettings>

#include "app/controller/clivelib.h"
#include "app/settings/settingkeys.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"

namespace tk {

namespace {

    // The auto-answer allow-list as the file holds it: absent gives the default (nobody beyond
    // the station's own peer); a single text, or a text the user wrote with commas inside
    // quotes, is split at the commas; blanks around entries and empty entries are dropped.
    QStringList readAutoAnswerFrom(const QSettings &s)
    {
        const QVariant value = s.value(
            keys::kAutoAnswerFrom.key(), QVariant::fromValue(keys::kAutoAnswerFrom.defaultValue));
        QStringList raw;
        if (value.metaType().id() == QMetaType::QStringList) {
            for (const QString &part : value.toStringList())
                raw += part.split(QLatin1Char(','));
        } else {
            raw = value.toString().split(QLatin1Char(','));
        }
        QStringList entries;
        for (const QString &part : std::as_const(raw)) {
            const QString entry = part.trimmed();
            if (!entry.isEmpty())
                entries += entry;
        }
        return entries;
    }

} // namespace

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
    // Not part of the loaded model: read from the settings file of the run, like the few other
    // keys the parts read themselves.
    c.autoAnswerFrom = readAutoAnswerFrom(settingsfile::inisettings());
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
    // The partner interface follows the switch at once.
    c.zunoDIntegration = m.zunoDIntegration;
    c.MidiOpen(c.zunoDIntegration);
}

} // namespace tk
