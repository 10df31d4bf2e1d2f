// The settings model: every instance settings key read into plain values, with the conversion
// of older forms, and written back.
#pragma once

#include <QByteArrayList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/settings/credentialcipher.h"
#include "foundation/crypto/cryptaes.h"

class QSettings;

namespace tk {

// What loading needs from outside the file.
struct SettingsLoadContext
{
    // Centre of the default dialog geometry.
    QRect mainWindowGeometry;
    // The operating mode is Zuno-DX (decides "Options/ZunoDIntegration").
    bool zunoDxMode = false;
    // Fallback recording folder; empty = QStandardPaths::MusicLocation.
    QString musicFolder;
};

// Plain members, one per key; protected strings and lines held deciphered. Loaded, read and
// written on the GUI thread only.
class SettingsModel
{
public:
    // The cipher belongs to the caller and must outlive the model.
    explicit SettingsModel(CredentialCipher &cipher);

    // Reads every key of settings (missing keys take their defaults), converts older forms,
    // writes converted credentials back protected and removes retired keys. Bad values that
    // would break a user of the value fall back to the default with a trace line.
    void load(QSettings &settings, const SettingsLoadContext &context);
    // Writes every key the model holds, credentials protected: the upload servers first, then
    // the SIP identities, then the other keys. A credential that could not be deciphered at
    // load and was not changed since is left as stored.
    void save(QSettings &settings);
    // The default upload server, the extra server lines (unless "Upload/FTP/ServersFixed") and
    // the Story destination line.
    void saveFtpServers(QSettings &settings);
    // Replaces the group "Options/SIP" with the identity lines; without any identity the extra
    // identities are switched off. Rebuilds controllerIdentities: the lines with a server, only
    // while sipExtraIdOn.
    void saveSipIdentities(QSettings &settings);
    // "Options/pbURL", "Options/epbUser" and "Options/epbPassword", protected.
    void savePhonebookLogin(QSettings &settings);
    // Every other key.
    void saveKeys(QSettings &settings);

    // Lines of the five plain fields joined by commas.
    static QString identityLine(const QStringList &fields);

    QRect geometry;
    QString configLoaded;
    bool configOn = false;

    bool ftpOn = false;
    QString ftpUrl, ftpDirectory, ftpUser, ftpPassword;
    QString ftpReporter, ftpCountry, ftpOrganisation, ftpDepartments, ftpDepartment;
    bool ftpServersFixed = false;
    // Plain lines "name,URL,directory,user,password"; deciphered when first needed
    // (loadFtpServers), not at load.
    QStringList ftpServers;
    // Per line: the stored text of a line that does not decipher in this run (its line is
    // empty), written back as stored; empty for the others.
    QStringList ftpServersKept;
    int storyOutput = 0;
    // Plain line of the server chosen as Story destination; empty = the default server.
    QString storyFtpServer;
    QString storyCloud, storyAuthor, storyOrganisation;

    QString defaultUser, defaultPassword, sipDisplayname, defaultSipServer;
    QString defaultTeskUser, defaultTeskPassword, teskDisplayname;
    bool sipExtraIdOn = false;
    // Plain lines "name,server,display name,user,password".
    QStringList sipIdentities;
    // As ftpServersKept.
    QStringList sipIdentitiesKept;
    // The lines handed to the controller (local 8-bit); only with sipExtraIdOn.
    QByteArrayList controllerIdentities;
    QString rtpPort;
    int enableIpv6 = 0;
    bool autoAnswer = false;
    bool sipRingtone = true;
    QString sipRingtoneName;
    int sipTransport = 0, sipSessiontimer = 0, sipDscp = 34, rtpDscp = 34;
    int sipAnswerTimout = 20; // seconds
    bool showSipDisplayName = false, autoConnectAtStartup = false;

    QString pbUser, pbPassword, pbUrl;
    bool pbAutoLoad = false;
    QString pbFixedUrl, pbFixedUser, pbFixedPassword;
    bool pbFixedAutoLoad = false;

    bool enableUpnp = false;
    int nic = -1;
    int rtpTimeOut = 0, rtpTimeOutAlarm = 0;
    QString productionUrl;

    bool autoCheckUpdates = true, xTalkCompensation = false, screenProxLock = true;
    bool showConnectionQuality = true, buttonGuard = false, showClock = false, autoDnd = false;
    bool enablePhoneUi = false, micMuteNotCue = false, micSliderLock = false;
    bool micFaderAsLevel = false;
    int themeStyle = 1, displayTheme = 1;
    int languageSet6 = 75; // QLocale::Language; 0 = system language
    int autoGrid = 0;
    bool zunoDIntegration = true;
    int silenceDetectLevel = -80;

    QString defaultRecordingFolder;
    int returnStreamRecording = 0;
    bool autoLoadRecording = true, autoPlayFile = false, autoRecordOn = false;
    int recordNrChannels = 0;
    int recordNrBits = 16; // 16 or 24 after load
    int fadeType = 0, onLeavingEditor = 2;

    QString emberName;
    int emberPort = 9000;
    bool emberNameAsTitle = false, emberNameAsTag = false;
    int emberGroupTag = 0;
    int loggingLevel = 0, loggingDays = 0;
    QString logDir;

    // Features that start off at every load, whatever the file holds.
    bool audioFileTransfer = false, storyExport = false, sipPlus = false, sipMessages = false;
    bool presence = false, autoCallForward = false, showCpuInfo = false;
    bool guestNotification = false, differentiateWithoutColor = false;
    QString callForwardNumber, callForwardNumberOff;
    // Author and id of the audio file transfer destination (no key is read for them).
    QString aftReporter, aftOrganisation;
    // Its address and login, held for this run only: their keys are removed at every load, so
    // they are never written.
    QString uploadUrl, uploadUser, uploadPassword;
    // Recent stations shown: 5 or 10, read back from "Options/StationsNrMax".
    int stationsNrMax = 5;
    int identityIndex = -1, ftpServerIndex = -1;

    // The remote-configuration password cipher, made at load from "System/RemoteConfigKey" and
    // "System/RemoteConfigSeed"; without a usable key every call gives empty text.
    std::unique_ptr<cryptAES> remoteConfigCipher;

    // Stores plain protected under key (as save does).
    void writeProtected(QSettings &s, const QString &key, const QString &plain)
    {
        writeProtectedKey(s, key, plain);
    }

    // Deciphers the FTP server lines, rewriting older forms protected.
    void loadFtpServers(QSettings &settings);
    // Deciphers the SIP identity lines into sipIdentities (and controllerIdentities with
    // sipExtraIdOn), rewriting older forms protected.
    void loadSipIdentities(QSettings &settings);

private:
    // One protected list line (identity or server): rewritten in the current form when the
    // cipher asks for a re-save; a line that does not decipher is remembered and kept as stored.
    // kept: the stored text when the line does not decipher (the line is then empty).
    QString readProtectedLine(QSettings &s, const QString &key, QString *kept);
    // Stores plain protected under key; an empty plain leaves an undecipherable stored value.
    void writeProtectedKey(QSettings &s, const QString &key, const QString &plain);

    CredentialCipher &m_cipher;
    // Keys whose stored protected value did not decipher: kept as stored on save unless the
    // value was changed.
    QStringList m_undecipherable;
    // The FTP lines are written only once read, so an unread list is never saved as empty.
    bool m_ftpServersLoaded = false;
};

} // namespace tk
