// The instance settings keys: group and name, value type and default, in one table.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

namespace tk {

// One key of the instance settings file. name is "Group/Key" exactly as stored; "%1" in a name
// stands for a decimal index counted from 0 (use at()).
template <typename T> struct SettingKey
{
    const char *name;
    T defaultValue;

    QString key() const { return QString::fromLatin1(name); }
    QString at(int index) const { return key().arg(index); }
};

namespace keys {

    // Dialog and remote configuration. The geometry default depends on the main window.
    inline const SettingKey<QRect> kGeometryOptions { "Geometry/Options", QRect() };
    inline const SettingKey<QString> kConfigLoaded { "Options/ConfigLoaded", "Not yet loaded" };
    inline const SettingKey<bool> kConfigOn { "Options/ConfigOn", false };

    // FTP upload and story export. User and password are protected strings, server lines
    // protected lines.
    inline const SettingKey<bool> kFtpOn { "Upload/FTP/On", false };
    inline const SettingKey<QString> kFtpUrl { "Upload/FTP/URL", QString() };
    inline const SettingKey<QString> kFtpDirectory { "Upload/FTP/Directory", QString() };
    inline const SettingKey<QString> kFtpUser { "Upload/FTP/User", QString() };
    inline const SettingKey<QString> kFtpPassword { "Upload/FTP/Password", QString() };
    inline const SettingKey<QString> kFtpReporter { "Upload/FTP/Reporter", QString() };
    inline const SettingKey<QString> kFtpCountry { "Upload/FTP/Country", QString() };
    inline const SettingKey<QString> kFtpOrganisation { "Upload/FTP/Organisation", QString() };
    inline const SettingKey<QString> kFtpDepartments { "Upload/FTP/Departments", QString() };
    inline const SettingKey<QString> kFtpDepartment { "Upload/FTP/Department", QString() };
    inline const SettingKey<bool> kFtpServersFixed { "Upload/FTP/ServersFixed", false };
    inline const SettingKey<int> kFtpNrServers { "Upload/FTP/NrServers", 0 };
    inline const SettingKey<QString> kFtpServer { "Upload/FTP/Server%1", QString() };
    inline const SettingKey<int> kStoryOutput { "Upload/STORY/Output", 0 };
    inline const SettingKey<QString> kStoryCloud { "Upload/STORY/Cloud", QString() };
    inline const SettingKey<QString> kStoryAuthor { "Upload/STORY/Author", QString() };
    inline const SettingKey<QString> kStoryOrganisation { "Upload/STORY/Organisation", QString() };
    // Protected line: the upload server chosen as Story destination; empty = the default server.
    inline const SettingKey<QString> kStoryFtpServer { "Upload/STORY/FTPServer", QString() };

    // SIP account, identities and call handling. Keys beginning with "e" are protected strings.
    inline const SettingKey<QString> kDefaultUser { "Options/eDefaultUser", QString() };
    inline const SettingKey<QString> kDefaultPassword { "Options/eDefaultPassword", QString() };
    inline const SettingKey<QString> kSipDisplayname { "Options/SipDisplayname", QString() };
    inline const SettingKey<QString> kDefaultSipServer { "Options/DefaultSipServer", QString() };
    inline const SettingKey<QString> kDefaultTeskUser { "Options/eDefaultTeskUser", QString() };
    inline const SettingKey<QString> kDefaultTeskPassword { "Options/eDefaultTeskPassword",
        QString() };
    inline const SettingKey<QString> kTeskDisplayname { "Options/TeskDisplayname", QString() };
    inline const SettingKey<bool> kSipExtraIdOn { "Options/SIP/ExtraIDOn", false };
    inline const SettingKey<int> kSipNrExtraIdentities { "Options/SIP/NrExtraIdentities", 0 };
    inline const SettingKey<QString> kSipServer { "Options/SIP/Server%1", QString() };
    inline const SettingKey<QString> kRtpPort { "Options/RTPPort", "5004" };
    inline const SettingKey<int> kEnableIpv6 { "Options/EnableIPV6", 0 };
    inline const SettingKey<bool> kAutoAnswer { "Options/AutoAnswer", false };
    // Callers auto-answer may take: "user@host", "user" or "*" (anyone). Empty: only the peer the
    // current station dials.
    inline const SettingKey<QStringList> kAutoAnswerFrom { "Options/AutoAnswerFrom",
        QStringList() };
    inline const SettingKey<bool> kSipRingtone { "Options/SipRingtone", true };
    inline const SettingKey<QString> kSipRingtoneName { "Options/SipRingtoneName",
        "qrc:/files/ringtone.wav" };
    inline const SettingKey<int> kSipTransport { "Options/SipTransport", 0 };
    inline const SettingKey<int> kSipSessiontimer { "Options/SipSessiontimer", 0 };
    inline const SettingKey<int> kSipDscp { "Options/SipDscp", 34 };
    inline const SettingKey<int> kRtpDscp { "Options/RtpDscp", 34 };
    // Seconds.
    inline const SettingKey<int> kSipAnswerTimout { "Options/SipAnswerTimout", 20 };
    inline const SettingKey<bool> kShowSipDisplayName { "Options/ShowSipDisplayName", false };
    inline const SettingKey<bool> kAutoConnectAtStartup { "Options/AutoConnectAtStartup", false };

    // Phonebooks.
    inline const SettingKey<QString> kPbUser { "Options/epbUser", QString() };
    inline const SettingKey<QString> kPbPassword { "Options/epbPassword", QString() };
    inline const SettingKey<QString> kPbUrl { "Options/pbURL", QString() };
    inline const SettingKey<bool> kPbAutoLoad { "Options/pbAutoLoad", false };
    inline const SettingKey<QString> kPbFixedUrl { "Options/pbFixedURL", QString() };
    inline const SettingKey<QString> kPbFixedUser { "Options/pbFixedUser", QString() };
    inline const SettingKey<QString> kPbFixedPassword { "Options/pbFixedPassword", QString() };
    inline const SettingKey<bool> kPbFixedAutoLoad { "Options/pbFixedAutoLoad", false };

    // Network and links.
    inline const SettingKey<bool> kEnableUpnp { "Options/EnableUPNP", false };
    inline const SettingKey<int> kNic { "Options/Nic", -1 };
    inline const SettingKey<int> kRtpTimeOut { "Options/RtpTimeOut", 0 };
    inline const SettingKey<int> kRtpTimeOutAlarm { "Options/RtpTimeOutAlarm", 0 };
    inline const SettingKey<QString> kProductionUrl { "Options/ProductionUrl", QString() };
    // Serving the production link: the address it listens on (empty: every address) and the
    // producer addresses it lets in (a list; empty: any).
    inline const SettingKey<QString> kProductionListen { "Options/ProductionListen", QString() };
    inline const SettingKey<QString> kProductionPeers { "Options/ProductionPeers", QString() };

    // Live panel, appearance and behaviour.
    inline const SettingKey<bool> kAutoCheckUpdates { "Options/AutoCheckUpdates", true };
    inline const SettingKey<bool> kXTalkCompensation { "Options/XTalkCompensation", false };
    inline const SettingKey<bool> kScreenProxLock { "Options/ScreenProxLock", true };
    inline const SettingKey<bool> kShowConnectionQuality { "Options/ShowConnectionQuality", true };
    inline const SettingKey<bool> kButtonGuard { "Options/ButtonGuard", false };
    inline const SettingKey<bool> kShowClock { "Options/ShowClock", false };
    inline const SettingKey<bool> kAutoDnd { "Options/AutoDND", false };
    inline const SettingKey<bool> kEnablePhoneUi { "Options/EnablePhoneUI", false };
    inline const SettingKey<bool> kMicMuteNotCue { "Options/MicMuteNotCue", false };
    inline const SettingKey<bool> kMicSliderLock { "Options/MicSliderLock", false };
    inline const SettingKey<bool> kMicFaderAsLevel { "Options/MicFaderAsLevel", false };
    inline const SettingKey<int> kThemeStyle { "Options/ThemeStyle", 1 };
    inline const SettingKey<int> kDisplayTheme { "Options/DisplayTheme", 1 };
    // Older files only; never written.
    inline const SettingKey<int> kLanguageSet { "Options/LanguageSet", 75 };
    // A QLocale::Language value; its default is the value of kLanguageSet.
    inline const SettingKey<int> kLanguageSet6 { "Options/LanguageSet6", 75 };
    inline const SettingKey<int> kAutoGrid { "Options/AutoGrid", 0 };
    inline const SettingKey<bool> kZunoDIntegration { "Options/ZunoDIntegration", true };
    // dB below full scale; positive = detection on, negative = off.
    inline const SettingKey<int> kSilenceDetectLevel { "Options/SilenceDetectLevel", -80 };

    // Recording and editor. The recording folder default is the music folder.
    inline const SettingKey<QString> kDefaultRecordingFolder { "Options/DefaultRecordingFolder",
        QString() };
    inline const SettingKey<int> kReturnStreamRecording { "Options/ReturnStreamRecording", 0 };
    inline const SettingKey<bool> kAutoLoadRecording { "Options/AutoLoadRecording", true };
    inline const SettingKey<bool> kAutoPlayFile { "Options/AutoPlayFile", false };
    inline const SettingKey<bool> kAutoRecordOn { "Options/AutoRecordOn", false };
    inline const SettingKey<int> kRecordNrChannels { "Options/RecordNrChannels", 0 };
    inline const SettingKey<int> kRecordNrBits { "Options/RecordNrBits", 16 };
    inline const SettingKey<int> kFadeType { "Options/FadeType", 0 };
    inline const SettingKey<int> kOnLeavingEditor { "Options/onLeavingEditor", 2 };

    // Instance identity and logging. The name default is the settings file's base name.
    inline const SettingKey<QString> kEmberName { "Options/Ember/Name", QString() };
    inline const SettingKey<int> kEmberPort { "Options/Ember/Port", 9000 };
    inline const SettingKey<bool> kEmberNameAsTitle { "Options/Ember/NameAsTitle", false };
    inline const SettingKey<bool> kEmberNameAsTag { "Options/Ember/NameAsTag", false };
    inline const SettingKey<int> kEmberGroupTag { "Options/Ember/GroupTag", 0 };
    inline const SettingKey<int> kLoggingLevel { "Options/LoggingLevel", 0 };
    inline const SettingKey<int> kLoggingDays { "Options/LoggingDays", 0 };
    // The base log folder; empty = the documents folder's "TeskStudio-Logs".
    inline const SettingKey<QString> kLogDir { "Options/LogDir", QString() };

    // Written by the dialog's OK; only the stations count is read back (the features behind the
    // others start off at every load).
    inline const SettingKey<int> kStationsNrMax { "Options/StationsNrMax", 5 };
    inline const SettingKey<bool> kShowCpuInfo { "Options/ShowCPUinfo", false };
    inline const SettingKey<bool> kAutoCallForward { "Options/AutoCallForward", false };
    inline const SettingKey<QString> kCfNumber { "Options/CFNumber", QString() };
    inline const SettingKey<QString> kCfNumberOff { "Options/CFNumberOff", QString() };
    inline const SettingKey<bool> kDifferentiateWithoutColor { "Options/DifferentiateWithoutColor",
        false };
    inline const SettingKey<bool> kStory { "Options/STORY", false };
    inline const SettingKey<bool> kAft { "Options/AFT", false };
    inline const SettingKey<QString> kAftReporter { "Options/Reporter", QString() };
    inline const SettingKey<QString> kAftOrganisation { "Options/Organisation", QString() };
    // The inverse of the guest notification switch.
    inline const SettingKey<bool> kMuteBell { "Buttons/MuteBell", true };

    // Audio I/O choice, owned by the audio I/O dialog. The device name defaults are the current
    // names; the channel maps are settings arrays of entries {"Chn", "Name"}.
    inline const SettingKey<int> kAudioMonoInput { "Audio/MonoInput", 0 };
    inline const SettingKey<int> kAudioMonoOutput { "Audio/MonoOutput", 0 };
    inline const SettingKey<QString> kAudioInterface { "Audio/Interface", "MacOS" };
    inline const SettingKey<QString> kAudioInput { "Audio/Input", QString() };
    inline const SettingKey<QString> kAudioOutput { "Audio/Output", QString() };
    inline const SettingKey<int> kAudioUseInputsMode { "Audio/UseInputsMode", 0 };
    inline const SettingKey<int> kAudioUseOutputsMode { "Audio/UseOutputsMode", 0 };
    inline const char *const kAudioInputMChns = "Audio/InputMChns";
    inline const char *const kAudioOutputMChns = "Audio/OutputMChns";
    inline const char *const kAudioMChnsChn = "Chn";
    inline const char *const kAudioMChnsName = "Name";
    inline const SettingKey<int> kAudioWasapiLatency { "Audio/WasapiLatency", -10 };
    inline const SettingKey<int> kAudioGeneratorType { "Audio/GeneratorType", 0 };
    inline const SettingKey<QRect> kGeometryChooseAudioIO { "Geometry/ChooseAudioIO",
        QRect(QPoint(0, 20), QPoint(800, 600)) };
    // Older forms of the channel maps, removed on every save.
    inline const char *const kAudioRetiredInputKeys[]
        = { "Audio/InputChn1", "Audio/InputChn1Name", "Audio/InputChn2", "Audio/InputChn2Name" };
    inline const char *const kAudioRetiredOutputKeys[] = { "Audio/OutputChn1",
        "Audio/OutputChn1Name", "Audio/OutputChn2", "Audio/OutputChn2Name" };

    // Older plain forms, converted to the protected keys and removed.
    inline const SettingKey<QString> kLegacyDefaultUser { "Options/DefaultUser", QString() };
    inline const SettingKey<QString> kLegacyDefaultPassword { "Options/DefaultPassword",
        QString() };
    inline const SettingKey<QString> kLegacyPbUser { "Options/pbUser", QString() };
    inline const SettingKey<QString> kLegacyPbPassword { "Options/pbPassword", QString() };
    // Removed by the OK handler.
    inline const char *const kRetiredZunoDIntergration = "Options/ZunoDIntergration";

    // Keys removed at every load without being read.
    inline const char *const kRemovedKeys[] = { "Options/AFT_Disable", "Options/AFT", "Upload/URL",
        "Upload/euser", "Upload/epassword", "Upload/user", "Upload/password", "Last phonebook URL",
        "Upload/DIRA", "Upload/FT", "Options/FT", "Options/FT_Disable" };

    // Deployment values kept as settings (group "System"), so that no key or account name is built
    // into the program. Empty defaults: the feature they serve is then off.
    // The 32-character key and the seed of the remote-configuration password cipher.
    inline const SettingKey<QString> kRemoteConfigKey { "System/RemoteConfigKey", QString() };
    inline const SettingKey<int> kRemoteConfigSeed { "System/RemoteConfigSeed", 0 };
    // The retired phonebook account name in cloaked form; empty = nothing to purge.
    inline const SettingKey<QString> kRetiredPhonebookUser { "System/RetiredPhonebookUser",
        QString() };
    // Web pages of the partner interfaces, opened when their controller application does not
    // start; empty = none.
    inline const SettingKey<QString> kOxelWebPage { "System/OxelWebPage", QString() };
    inline const SettingKey<QString> kZunoWebPage { "System/ZunoWebPage", QString() };
    // The installation identity in "ids.ini", from which older files' scrambler key was made.
    inline const SettingKey<QString> kInstallationId { "System/InstallationId", QString() };

} // namespace keys
} // namespace tk
