// Loading, converting and saving the settings model.
#include "app/settings/settingsmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>

#include "app/settings/settingkeys.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/log/tracelog.h"

namespace tk {

namespace {

    // More lines than any station keeps; a larger count is a damaged file, not a list to walk.
    constexpr int kMaxListLines = 1000;

    // Serves the key types without an overload of their own; for int and bool keys the
    // non-template overloads below win. The default stands in only for a missing key, not for a
    // stored value of poor quality.
    template <typename T> T read(const QSettings &s, const SettingKey<T> &k)
    {
        return s.value(k.key(), QVariant::fromValue(k.defaultValue)).template value<T>();
    }

    int read(const QSettings &s, const SettingKey<int> &k)
    {
        // A text that is not a number reads as 0.
        return s.value(k.key(), k.defaultValue).toInt();
    }

    // INI values come back as text: an empty text, "0" and "false" read as false, other texts as
    // true.
    bool read(const QSettings &s, const SettingKey<bool> &k)
    {
        return s.value(k.key(), k.defaultValue).toBool();
    }

    // An int that indexes a list, divides or is shifted: outside lo..hi it takes the default.
    int readInRange(const QSettings &s, const SettingKey<int> &k, int lo, int hi)
    {
        // Text that is not a number arrives here as 0, so it is caught only where lo is above 0,
        // as for the port range 1..65535; in a range such as 0..63 it passes as a plain 0.
        const int value = read(s, k);
        if (value < lo || value > hi) {
            TraceL(1, "settings: %s holds %d, outside %d..%d; using %d", k.name, value, lo, hi,
                k.defaultValue);
            return k.defaultValue;
        }
        return value;
    }

    // Stores the value even when it equals the default, so a saved key no longer follows a later
    // change of its default.
    template <typename T> void write(QSettings &s, const SettingKey<T> &k, const T &value)
    {
        s.setValue(k.key(), QVariant::fromValue(value));
    }

    // Translates seven older language numbers and passes the rest through. No result is itself one
    // of the translated inputs, so a value can go through at every load: 31 becomes 75, and 75
    // stays 75. A new entry must keep that property.
    int mapOlderLanguage(int value)
    {
        switch (value) {
        case 30:
            return 72;
        case 31:
            return 75;
        case 37:
            return 85;
        case 42:
            return 94;
        case 58:
            return 119;
        case 91:
            return 231;
        case 111:
            return 270;
        default:
            return value;
        }
    }

} // namespace

// Only binds the cipher; the members keep their initialisers until load() runs.
SettingsModel::SettingsModel(CredentialCipher &cipher)
    : m_cipher(cipher)
{ }

QString SettingsModel::identityLine(const QStringList &fields)
{
    // Nothing is quoted or escaped: readers split the line at its commas and take section 1 as the
    // server, so a comma inside a field would shift the fields after it.
    return fields.join(QLatin1Char(','));
}

void SettingsModel::load(QSettings &s, const SettingsLoadContext &context)
{
    // The list describes one load only; entries from an earlier load would block writes of empty
    // values that are now readable.
    m_undecipherable.clear();
    // Deciphers a protected key; an undecipherable value is remembered so it is never
    // overwritten by the empty text it loads as.
    auto decipher = [&](const SettingKey<QString> &k) {
        const QString stored = s.value(k.key()).toString();
        const CredentialCipher::Plain plain = m_cipher.decrypt(stored);
        if (!plain.ok) {
            m_undecipherable.append(k.key());
            TraceL(1, "settings: %s does not decipher (%s); kept as stored", k.name,
                qPrintable(m_cipher.lastError()));
        }
        return plain.text;
    };
    // Used while loading to store converted or re-encrypted credentials; it follows the same three
    // rules as writeProtectedKey(), with the typed key giving the name for the trace line.
    auto writeProtected = [&](const SettingKey<QString> &k, const QString &plain) {
        // Empty text under a listed key means "could not be read", not "cleared by the user", so
        // the stored value has to survive.
        if (plain.isEmpty() && m_undecipherable.contains(k.key())) {
            return;
        }
        const QString stored = m_cipher.encrypt(plain);
        // Empty output for non-empty input is how a failed encryption shows; returning here keeps
        // the previous stored value instead of blanking it.
        if (!plain.isEmpty() && stored.isEmpty()) {
            TraceL(1, "settings: %s not written: %s", k.name, qPrintable(m_cipher.lastError()));
            return;
        }
        // A fresh value replaces the unreadable one, so from now on an empty text for this key
        // counts as a real change.
        m_undecipherable.removeAll(k.key());
        s.setValue(k.key(), stored);
    };

    // Made anew at each load, also when the key is unusable, so the pointer is set after any load
    // and callers ask isValid() rather than test for null.
    remoteConfigCipher = std::make_unique<cryptAES>(
        read(s, keys::kRemoteConfigKey), read(s, keys::kRemoteConfigSeed));
    if (!remoteConfigCipher->isValid()) {
        TraceL(2, "settings: %s is not a 32-character key; remote passwords are not read",
            keys::kRemoteConfigKey.name);
    }

    // Geometry: 530 x 705 centred on the main window; the top edge stays below the menu bar.
    const QPoint centre = context.mainWindowGeometry.center();
    // A QRect built from two points includes both of them. For a centre of (960, 540) it runs from
    // x 696 to 1225 and from y 188 to 892, which is 530 wide and 705 high.
    const QRect defaultGeometry(
        QPoint(centre.x() - 264, centre.y() - 352), QPoint(centre.x() + 265, centre.y() + 352));
    geometry = s.value(keys::kGeometryOptions.key(), defaultGeometry).toRect();
    // setTop() moves the top edge alone and leaves the bottom where it was, so the dialog gets
    // shorter: top 0 and bottom 704 become 20 and 704, a height of 685.
    if (geometry.top() <= 19) {
        geometry.setTop(20);
    }
    configLoaded = read(s, keys::kConfigLoaded);
    configOn = read(s, keys::kConfigOn);

    ftpOn = read(s, keys::kFtpOn);
    ftpUrl = read(s, keys::kFtpUrl);
    ftpDirectory = read(s, keys::kFtpDirectory);
    ftpUser = decipher(keys::kFtpUser);
    ftpPassword = decipher(keys::kFtpPassword);
    ftpReporter = read(s, keys::kFtpReporter);
    ftpCountry = read(s, keys::kFtpCountry);
    ftpOrganisation = read(s, keys::kFtpOrganisation);
    ftpDepartments = read(s, keys::kFtpDepartments);
    ftpDepartment = read(s, keys::kFtpDepartment);
    ftpServersFixed = read(s, keys::kFtpServersFixed);
    ftpServerIndex = -1;
    // The upload settings go straight back to the file, so keys that were missing now exist there
    // with their defaults and the login is stored in the cipher's current form.
    write(s, keys::kFtpOn, ftpOn);
    write(s, keys::kFtpUrl, ftpUrl);
    write(s, keys::kFtpDirectory, ftpDirectory);
    writeProtected(keys::kFtpPassword, ftpPassword);
    writeProtected(keys::kFtpUser, ftpUser);

    storyOutput = read(s, keys::kStoryOutput);
    storyCloud = read(s, keys::kStoryCloud);
    storyAuthor = read(s, keys::kStoryAuthor);
    storyOrganisation = read(s, keys::kStoryOrganisation);
    storyExport = false;
    {
        // The earlier plain form of the Story destination line is taken as it stands.
        const QString stored = s.value(keys::kStoryFtpServer.key()).toString();
        const CredentialCipher::Plain line = m_cipher.decrypt(stored);
        // On failure the stored text is taken as a plain line for the moment; the comma count
        // below decides whether that was right. A line of five fields has four commas, so
        // "Main,host,dir,user,pw" is kept, while text with three or fewer is treated as
        // unreadable.
        storyFtpServer = line.ok ? line.text : stored;
        if (!line.ok && stored.count(QLatin1Char(',')) < 4) {
            // Neither protected nor a server line: a value this run cannot read.
            storyFtpServer.clear();
            // Listing the key makes the later writes skip it for as long as the line stays empty.
            m_undecipherable.append(keys::kStoryFtpServer.key());
            TraceL(1, "settings: %s does not decipher (%s); kept as stored",
                keys::kStoryFtpServer.name, qPrintable(m_cipher.lastError()));
        }
    }

    // Has to be read before loadSipIdentities() runs further down, which fills
    // controllerIdentities only while this is on.
    sipExtraIdOn = read(s, keys::kSipExtraIdOn);
    enableUpnp = read(s, keys::kEnableUpnp);
    nic = read(s, keys::kNic);

    defaultTeskUser = decipher(keys::kDefaultTeskUser);
    defaultTeskPassword = decipher(keys::kDefaultTeskPassword);
    teskDisplayname = read(s, keys::kTeskDisplayname);

    // Older files hold the default SIP account and the phonebook account in plain keys.
    if (s.contains(keys::kLegacyDefaultUser.key())) {
        // The legacy pair wins over a protected pair in the same file. Its keys are removed below,
        // so the next load takes the other branch.
        defaultUser = read(s, keys::kLegacyDefaultUser);
        defaultPassword = read(s, keys::kLegacyDefaultPassword);
        writeProtected(keys::kDefaultUser, defaultUser);
        writeProtected(keys::kDefaultPassword, defaultPassword);
        s.remove(keys::kLegacyDefaultUser.key());
        s.remove(keys::kLegacyDefaultPassword.key());
    } else {
        defaultUser = decipher(keys::kDefaultUser);
        defaultPassword = decipher(keys::kDefaultPassword);
    }
    defaultSipServer = read(s, keys::kDefaultSipServer);
    sipDisplayname = read(s, keys::kSipDisplayname);
    if (s.contains(keys::kLegacyPbUser.key())) {
        pbUser = read(s, keys::kLegacyPbUser);
        pbPassword = read(s, keys::kLegacyPbPassword);
        writeProtected(keys::kPbUser, pbUser);
        writeProtected(keys::kPbPassword, pbPassword);
        s.remove(keys::kLegacyPbUser.key());
        s.remove(keys::kLegacyPbPassword.key());
    } else {
        pbUser = decipher(keys::kPbUser);
        pbPassword = decipher(keys::kPbPassword);
    }

    // A phonebook URL with "://" is the older plain form: kept and stored protected at once.
    const QString storedUrl = s.value(keys::kPbUrl.key()).toString();
    // The "://" is the only mark that tells the two forms apart: non-empty text without it goes to
    // the cipher. An empty value takes the other branch and is stored as an empty address.
    if (!storedUrl.isEmpty() && !storedUrl.contains(QLatin1String("://"))) {
        pbUrl = decipher(keys::kPbUrl);
    } else {
        pbUrl = storedUrl;
        writeProtected(keys::kPbUrl, pbUrl);
    }

    pbAutoLoad = read(s, keys::kPbAutoLoad);
    pbFixedUrl = decipher(keys::kPbFixedUrl);
    pbFixedUser = decipher(keys::kPbFixedUser);
    pbFixedPassword = decipher(keys::kPbFixedPassword);
    pbFixedAutoLoad = read(s, keys::kPbFixedAutoLoad);
    autoConnectAtStartup = read(s, keys::kAutoConnectAtStartup);
    micMuteNotCue = read(s, keys::kMicMuteNotCue);

    audioFileTransfer = false;
    // Runs at every load, so a retired key that comes back with an older file is dropped again.
    for (const char *retired : keys::kRemovedKeys) {
        s.remove(QString::fromLatin1(retired));
    }
    sipPlus = false;
    sipMessages = false;
    presence = false;
    // Only 5 and 10 are offered.
    stationsNrMax = read(s, keys::kStationsNrMax) == 10 ? 10 : 5;
    aftReporter.clear();
    aftOrganisation.clear();

    autoCheckUpdates = read(s, keys::kAutoCheckUpdates);

    // Recording folder: too short or not creatable gives the music folder; not written back.
    const QString folder = s.value(keys::kDefaultRecordingFolder.key()).toString();
    // mkpath() creates missing parent folders and succeeds for an existing one, so this both tests
    // and prepares the folder. The length test turns away an empty text, which is also what a
    // missing key gives.
    if (folder.size() >= 2 && QDir().mkpath(folder)) {
        defaultRecordingFolder = folder;
    } else {
        defaultRecordingFolder = context.musicFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::MusicLocation)
            : context.musicFolder;
        TraceL(1, "settings: recording folder unusable; using the music folder");
    }

    xTalkCompensation = read(s, keys::kXTalkCompensation);
    screenProxLock = read(s, keys::kScreenProxLock);
    showConnectionQuality = read(s, keys::kShowConnectionQuality);
    showCpuInfo = false;
    // The mode list holds 0, 1, 2, 4, 5 and 6.
    returnStreamRecording = read(s, keys::kReturnStreamRecording);
    // The value 3 lies inside 0..6 but is not in the mode list, so readInRange() alone would let
    // it through.
    if (returnStreamRecording < 0 || returnStreamRecording > 6 || returnStreamRecording == 3) {
        TraceL(1, "settings: %s holds %d, not a recording mode; using %d",
            keys::kReturnStreamRecording.name, returnStreamRecording,
            keys::kReturnStreamRecording.defaultValue);
        returnStreamRecording = keys::kReturnStreamRecording.defaultValue;
    }
    autoLoadRecording = read(s, keys::kAutoLoadRecording);
    // Auto-load takes precedence: with both stored as on, auto-play comes out off.
    // autoLoadRecording must therefore be read first.
    autoPlayFile = read(s, keys::kAutoPlayFile) && !autoLoadRecording;
    buttonGuard = read(s, keys::kButtonGuard);
    micSliderLock = read(s, keys::kMicSliderLock);
    micFaderAsLevel = read(s, keys::kMicFaderAsLevel);
    showClock = read(s, keys::kShowClock);
    autoCallForward = false;
    callForwardNumber.clear();
    callForwardNumberOff.clear();
    autoDnd = read(s, keys::kAutoDnd);
    rtpPort = read(s, keys::kRtpPort);
    enableIpv6 = read(s, keys::kEnableIpv6);
    autoAnswer = read(s, keys::kAutoAnswer);
    sipRingtone = read(s, keys::kSipRingtone);
    sipRingtoneName = read(s, keys::kSipRingtoneName);
    sipTransport = read(s, keys::kSipTransport);
    sipSessiontimer = read(s, keys::kSipSessiontimer);
    // DSCP is 6 bits; the TOS byte is the value shifted left by 2.
    sipDscp = readInRange(s, keys::kSipDscp, 0, 63);
    rtpDscp = readInRange(s, keys::kRtpDscp, 0, 63);
    rtpTimeOut = readInRange(s, keys::kRtpTimeOut, 0, 5);
    rtpTimeOutAlarm = readInRange(s, keys::kRtpTimeOutAlarm, 0, 5);

    // The place in the sequence matters: sipExtraIdOn is already set, and the cipher's re-save
    // request is still standing. readProtectedLine() needs that request to rewrite older lines,
    // and the block that clears it comes later.
    loadSipIdentities(s);

    // Without a stored name the settings file supplies it, cut at the first dot: "TESK
    // STUDIO.tkup" gives "TESK STUDIO", and "hall.b.tkup" gives "hall".
    emberName = s.value(keys::kEmberName.key(),
                     QFileInfo(s.fileName()).fileName().section(QLatin1Char('.'), 0, 0))
                    .toString();
    emberPort = readInRange(s, keys::kEmberPort, 1, 65535);
    emberNameAsTitle = read(s, keys::kEmberNameAsTitle);
    emberNameAsTag = read(s, keys::kEmberNameAsTag);
    // Thirteen tag colours.
    emberGroupTag = readInRange(s, keys::kEmberGroupTag, 0, 12);
    loggingLevel = read(s, keys::kLoggingLevel);
    // Negative levels become 0 without a trace line; only levels above 3 are reported.
    if (loggingLevel < 0) {
        loggingLevel = 0;
    } else if (loggingLevel > 3) {
        TraceL(1, "settings: %s holds %d, outside 0..3; using 0", keys::kLoggingLevel.name,
            loggingLevel);
        loggingLevel = keys::kLoggingLevel.defaultValue;
    }
    loggingDays = readInRange(s, keys::kLoggingDays, 0, 6);

    autoGrid = readInRange(s, keys::kAutoGrid, 0, 99);
    // These assignments override what was read from the file above, so the next saveKeys() stores
    // false for all three.
    micSliderLock = false;
    micMuteNotCue = false;
    micFaderAsLevel = false;

    const int older = read(s, keys::kLanguageSet);
    // The older key serves as the default for the newer one, so it counts only while the newer key
    // is missing. A file holding just the older value 42 ends up with 94.
    languageSet6 = mapOlderLanguage(s.value(keys::kLanguageSet6.key(), older).toInt());

    sipAnswerTimout = read(s, keys::kSipAnswerTimout);
    // Zero would mean no time to answer at all, so zero and negative values both give way to the
    // default; there is no upper limit.
    if (sipAnswerTimout <= 0) {
        TraceL(1, "settings: %s holds %d, not a time-out; using %d", keys::kSipAnswerTimout.name,
            sipAnswerTimout, keys::kSipAnswerTimout.defaultValue);
        sipAnswerTimout = keys::kSipAnswerTimout.defaultValue;
    }
    showSipDisplayName = read(s, keys::kShowSipDisplayName);
    // Clamped to the nearest end instead of reset to the default: 7 becomes 2 and -1 becomes 0.
    fadeType = qBound(0, read(s, keys::kFadeType), 2);
    recordNrChannels = read(s, keys::kRecordNrChannels);
    // Bytes per sample divide the remaining-time figure: only 16 and 24 exist.
    recordNrBits = read(s, keys::kRecordNrBits) > 19 ? 24 : 16;
    autoRecordOn = read(s, keys::kAutoRecordOn);
    onLeavingEditor = read(s, keys::kOnLeavingEditor);
    enablePhoneUi = read(s, keys::kEnablePhoneUi);
    logDir = read(s, keys::kLogDir);

    // Comes after all single credentials have been deciphered, so each holds its plain text when
    // it is stored again. Values that did not decipher are empty and listed, so writeProtected()
    // passes over them. A new protected key needs a line here too, or it stays in its older form.
    if (m_cipher.resaveIniSettings()) {
        writeProtected(keys::kFtpPassword, ftpPassword);
        writeProtected(keys::kFtpUser, ftpUser);
        writeProtected(keys::kDefaultUser, defaultUser);
        writeProtected(keys::kDefaultPassword, defaultPassword);
        writeProtected(keys::kPbUrl, pbUrl);
        writeProtected(keys::kPbUser, pbUser);
        writeProtected(keys::kPbPassword, pbPassword);
        writeProtected(keys::kDefaultTeskUser, defaultTeskUser);
        writeProtected(keys::kDefaultTeskPassword, defaultTeskPassword);
        writeProtected(keys::kPbFixedUrl, pbFixedUrl);
        writeProtected(keys::kPbFixedUser, pbFixedUser);
        writeProtected(keys::kPbFixedPassword, pbFixedPassword);
        writeProtected(keys::kStoryFtpServer, storyFtpServer);
        // Withdrawn only once everything is written; the SIP lines were already handled in
        // loadSipIdentities().
        m_cipher.setResaveIniSettings(false);
    }

    themeStyle = read(s, keys::kThemeStyle);
    displayTheme = read(s, keys::kDisplayTheme);
    differentiateWithoutColor = false;
    zunoDIntegration = read(s, keys::kZunoDIntegration);
    // The operating mode decides, whatever the file holds, and the next save stores that result.
    zunoDIntegration = context.zunoDxMode;
    // |value| is the level: keep it where its negation cannot overflow.
    silenceDetectLevel = readInRange(s, keys::kSilenceDetectLevel, -200, 200);
    guestNotification = false;
    productionUrl = read(s, keys::kProductionUrl);

    // The retired shared phonebook account, named only in cloaked form in the settings.
    const QString retired
        = QString::fromUtf8(uncloak(read(s, keys::kRetiredPhonebookUser).toLatin1()));
    // The test for an empty name is essential: a phonebook user that did not decipher is loaded as
    // empty text, would equal an empty retired name, and its stored value would then be removed.
    if (!retired.isEmpty() && pbUser == retired) {
        pbUser.clear();
        pbPassword.clear();
        s.remove(keys::kPbUser.key());
        s.remove(keys::kPbPassword.key());
    }
}

// Reads one list line and reports through two channels: the returned plain text, and kept for a
// line that must go back unchanged. Exactly one case fills kept, a failed decryption; kept must
// point to a string, as it is written without a null test.
QString SettingsModel::readProtectedLine(QSettings &s, const QString &key, QString *kept)
{
    const QString stored = s.value(key).toString();
    const CredentialCipher::Plain line = m_cipher.decryptCsv(stored);
    // Cleared first, so a readable line leaves an empty entry in the caller's parallel list.
    kept->clear();
    if (!line.ok) {
        m_undecipherable.append(key);
        *kept = stored;
        TraceL(1, "settings: %s does not decipher (%s); kept as stored", qPrintable(key),
            qPrintable(m_cipher.lastError()));
        return QString();
    }
    if (m_cipher.resaveIniSettings()) {
        // The re-encrypted text replaces the stored one only when encryption gave a result;
        // otherwise the older form stays in the file and the line is still returned.
        const QString current = m_cipher.encrypt(line.text);
        if (!current.isEmpty()) {
            s.setValue(key, current);
        }
    }
    return line.text;
}

// Fills sipIdentities and sipIdentitiesKept in step, so index i means the same line in both.
// load() calls it after reading sipExtraIdOn; a caller using it alone gets controllerIdentities
// according to the switch as it stands then.
void SettingsModel::loadSipIdentities(QSettings &s)
{
    // Older forms are rewritten protected line by line.
    sipIdentities.clear();
    sipIdentitiesKept.clear();
    controllerIdentities.clear();
    identityIndex = -1;
    // A count outside 0..1000 is replaced by the key's default, not cut down to the limit.
    const int identities = readInRange(s, keys::kSipNrExtraIdentities, 0, kMaxListLines);
    for (int i = 0; i < identities; ++i) {
        QString kept;
        const QString line = readProtectedLine(s, keys::kSipServer.at(i), &kept);
        // One entry is appended to each list in every pass, also for an unreadable line; skipping
        // one would shift the kept texts onto the wrong identities.
        sipIdentitiesKept.append(kept);
        sipIdentities.append(line);
        // Only identities with a server can take calls.
        if (sipExtraIdOn && !line.section(QLatin1Char(','), 1, 1).isEmpty()) {
            controllerIdentities.append(line.toLocal8Bit());
        }
    }
}

// Separate from load(), which leaves the server lines alone. It replaces both lists, so edits not
// yet saved are lost when it is called again.
void SettingsModel::loadFtpServers(QSettings &s)
{
    ftpServers.clear();
    ftpServersKept.clear();
    const int servers = readInRange(s, keys::kFtpNrServers, 0, kMaxListLines);
    for (int i = 0; i < servers; ++i) {
        QString kept;
        ftpServers.append(readProtectedLine(s, keys::kFtpServer.at(i), &kept));
        ftpServersKept.append(kept);
    }
    // From here on saveFtpServers() may rewrite the list, even if it is empty because the user
    // removed every server.
    m_ftpServersLoaded = true;
    m_cipher.setResaveIniSettings(false);
}

// The common path for storing a credential, with three outcomes: an empty value under an
// undecipherable key is left alone, a failed encryption keeps the old stored text and is traced,
// and otherwise the new text is stored and the key leaves the undecipherable list.
void SettingsModel::writeProtectedKey(QSettings &s, const QString &key, const QString &plain)
{
    if (plain.isEmpty() && m_undecipherable.contains(key)) {
        return;
    }
    const QString stored = m_cipher.encrypt(plain);
    if (!plain.isEmpty() && stored.isEmpty()) {
        TraceL(
            1, "settings: %s not written: %s", qPrintable(key), qPrintable(m_cipher.lastError()));
        return;
    }
    m_undecipherable.removeAll(key);
    s.setValue(key, stored);
}

void SettingsModel::saveFtpServers(QSettings &s)
{
    writeProtectedKey(s, keys::kFtpPassword.key(), ftpPassword);
    writeProtectedKey(s, keys::kFtpUser.key(), ftpUser);
    write(s, keys::kFtpDirectory, ftpDirectory);
    write(s, keys::kFtpUrl, ftpUrl);
    // Before loadFtpServers() has run, ftpServers is empty merely because nobody read it; saving
    // it then would set the count to 0 and delete the stored lines. A fixed list is not rewritten
    // either.
    if (m_ftpServersLoaded && !ftpServersFixed) {
        // The old count must be fetched before the next line resets it, because the clean-up loop
        // at the end needs it.
        const int before = readInRange(s, keys::kFtpNrServers, 0, kMaxListLines);
        // The count grows again with the loop, to i + 1 after line i, so it never includes a line
        // the loop has not handled yet.
        write(s, keys::kFtpNrServers, 0);
        for (int i = 0; i < ftpServers.size(); ++i) {
            // value(i) gives empty text past the end, so a server appended without a kept entry is
            // written normally. A non-empty entry wins over ftpServers.at(i); code that replaces
            // or removes a line has to change both lists at the same index.
            const QString kept = ftpServersKept.value(i);
            if (!kept.isEmpty()) {
                s.setValue(keys::kFtpServer.at(i), kept);
            } else {
                // Keys are positional, so after a removal this index may hold another server than
                // the one that failed to decipher. Without dropping the mark, an empty line here
                // would be skipped and leave the previous occupant's text.
                m_undecipherable.removeAll(keys::kFtpServer.at(i));
                writeProtectedKey(s, keys::kFtpServer.at(i), ftpServers.at(i));
            }
            write(s, keys::kFtpNrServers, i + 1);
        }
        // Lines of removed servers would keep their logins in the file.
        for (int i = int(ftpServers.size()); i < before; ++i) {
            // With 5 lines before and 3 now, this removes the lines at index 3 and 4.
            s.remove(keys::kFtpServer.at(i));
            m_undecipherable.removeAll(keys::kFtpServer.at(i));
        }
    }
    writeProtectedKey(s, keys::kStoryFtpServer.key(), storyFtpServer);
}

void SettingsModel::saveSipIdentities(QSettings &s)
{
    controllerIdentities.clear();
    // Clears the whole group first, so lines of removed identities need no clean-up loop as in
    // saveFtpServers(). Undecipherable lines survive because their stored text is held in
    // sipIdentitiesKept.
    s.remove(QStringLiteral("Options/SIP"));
    for (int i = 0; i < sipIdentities.size(); ++i) {
        const QString &line = sipIdentities.at(i);
        const QString key = keys::kSipServer.at(i);
        const QString kept = sipIdentitiesKept.value(i);
        if (!kept.isEmpty()) {
            // Undecipherable in this run: written back as it was stored.
            s.setValue(key, kept);
            continue;
        }
        // The same rule as in loadSipIdentities(): section 1 is the server, so
        // "Desk,host,Name,user,pw" is handed on and "Desk,,Name,user,pw" is not. Kept lines never
        // get this far, as their plain text is unknown.
        if (sipExtraIdOn && !line.section(QLatin1Char(','), 1, 1).isEmpty()) {
            controllerIdentities.append(line.toLocal8Bit());
        }
        m_undecipherable.removeAll(key);
        writeProtectedKey(s, key, line);
    }
    write(s, keys::kSipNrExtraIdentities, int(sipIdentities.size()));
    if (sipIdentities.isEmpty()) {
        // Changes the member only; the stored switch follows when saveKeys() writes it.
        sipExtraIdOn = false;
    }
}

// Stores just the phonebook address and login, for a change that should not write the rest of the
// model; saveKeys() covers the same keys.
void SettingsModel::savePhonebookLogin(QSettings &s)
{
    writeProtectedKey(s, keys::kPbUrl.key(), pbUrl);
    writeProtectedKey(s, keys::kPbUser.key(), pbUser);
    writeProtectedKey(s, keys::kPbPassword.key(), pbPassword);
}

void SettingsModel::save(QSettings &s)
{
    saveFtpServers(s);
    // Must precede saveKeys(): without any identity it turns sipExtraIdOn off, and saveKeys() then
    // stores that new state.
    saveSipIdentities(s);
    saveKeys(s);
}

// Writes the members as they are, without the range checks of load(), so callers must put valid
// values in them. SIP transport, session timer and the two DSCP values are loaded but not written
// here, so their stored values stay untouched.
void SettingsModel::saveKeys(QSettings &s)
{
    write(s, keys::kGeometryOptions, geometry);
    write(s, keys::kConfigLoaded, configLoaded);
    write(s, keys::kConfigOn, configOn);

    write(s, keys::kFtpOn, ftpOn);
    write(s, keys::kFtpReporter, ftpReporter);
    write(s, keys::kFtpCountry, ftpCountry);
    write(s, keys::kFtpOrganisation, ftpOrganisation);
    write(s, keys::kFtpDepartments, ftpDepartments);
    write(s, keys::kFtpDepartment, ftpDepartment);
    write(s, keys::kFtpServersFixed, ftpServersFixed);
    write(s, keys::kStoryOutput, storyOutput);
    write(s, keys::kStoryCloud, storyCloud);
    write(s, keys::kStoryAuthor, storyAuthor);
    write(s, keys::kStoryOrganisation, storyOrganisation);

    writeProtectedKey(s, keys::kDefaultUser.key(), defaultUser);
    writeProtectedKey(s, keys::kDefaultPassword.key(), defaultPassword);
    write(s, keys::kSipDisplayname, sipDisplayname);
    write(s, keys::kDefaultSipServer, defaultSipServer);
    writeProtectedKey(s, keys::kDefaultTeskUser.key(), defaultTeskUser);
    writeProtectedKey(s, keys::kDefaultTeskPassword.key(), defaultTeskPassword);
    write(s, keys::kTeskDisplayname, teskDisplayname);
    // An int: 1 on, 0 off.
    s.setValue(keys::kSipExtraIdOn.key(), sipExtraIdOn ? 1 : 0);
    // An emptied port field is stored as the default port, so the file does not end up with an
    // empty value.
    write(s, keys::kRtpPort, rtpPort.isEmpty() ? keys::kRtpPort.defaultValue : rtpPort);
    write(s, keys::kEnableIpv6, enableIpv6);
    write(s, keys::kAutoAnswer, autoAnswer);
    write(s, keys::kSipRingtone, sipRingtone);
    write(s, keys::kSipRingtoneName, sipRingtoneName);
    write(s, keys::kSipAnswerTimout, sipAnswerTimout);
    write(s, keys::kShowSipDisplayName, showSipDisplayName);
    write(s, keys::kAutoConnectAtStartup, autoConnectAtStartup);

    writeProtectedKey(s, keys::kPbUser.key(), pbUser);
    writeProtectedKey(s, keys::kPbPassword.key(), pbPassword);
    writeProtectedKey(s, keys::kPbUrl.key(), pbUrl);
    write(s, keys::kPbAutoLoad, pbAutoLoad);
    writeProtectedKey(s, keys::kPbFixedUrl.key(), pbFixedUrl);
    writeProtectedKey(s, keys::kPbFixedUser.key(), pbFixedUser);
    writeProtectedKey(s, keys::kPbFixedPassword.key(), pbFixedPassword);
    write(s, keys::kPbFixedAutoLoad, pbFixedAutoLoad);

    write(s, keys::kEnableUpnp, enableUpnp);
    write(s, keys::kNic, nic);
    write(s, keys::kRtpTimeOut, rtpTimeOut);
    write(s, keys::kRtpTimeOutAlarm, rtpTimeOutAlarm);
    write(s, keys::kProductionUrl, productionUrl);

    write(s, keys::kAutoCheckUpdates, autoCheckUpdates);
    write(s, keys::kXTalkCompensation, xTalkCompensation);
    write(s, keys::kScreenProxLock, screenProxLock);
    write(s, keys::kShowConnectionQuality, showConnectionQuality);
    write(s, keys::kButtonGuard, buttonGuard);
    write(s, keys::kShowClock, showClock);
    write(s, keys::kAutoDnd, autoDnd);
    write(s, keys::kEnablePhoneUi, enablePhoneUi);
    write(s, keys::kMicMuteNotCue, micMuteNotCue);
    write(s, keys::kMicSliderLock, micSliderLock);
    write(s, keys::kMicFaderAsLevel, micFaderAsLevel);
    write(s, keys::kThemeStyle, themeStyle);
    write(s, keys::kDisplayTheme, displayTheme);
    // Only the newer key is written; once it exists, load() no longer falls back to the older one.
    write(s, keys::kLanguageSet6, languageSet6);
    write(s, keys::kAutoGrid, autoGrid);
    write(s, keys::kZunoDIntegration, zunoDIntegration);
    write(s, keys::kSilenceDetectLevel, silenceDetectLevel);

    // Stores the folder in use, so after a fallback in load() this is the music folder.
    write(s, keys::kDefaultRecordingFolder, defaultRecordingFolder);
    write(s, keys::kReturnStreamRecording, returnStreamRecording);
    write(s, keys::kAutoLoadRecording, autoLoadRecording);
    write(s, keys::kAutoPlayFile, autoPlayFile);
    write(s, keys::kAutoRecordOn, autoRecordOn);
    write(s, keys::kRecordNrChannels, recordNrChannels);
    write(s, keys::kRecordNrBits, recordNrBits);
    write(s, keys::kFadeType, fadeType);
    write(s, keys::kOnLeavingEditor, onLeavingEditor);

    // An emptied name is stored as the same file-derived name that load() uses for a missing key;
    // the member itself stays empty until the next load.
    write(s, keys::kEmberName,
        emberName.isEmpty() ? QFileInfo(s.fileName()).fileName().section(QLatin1Char('.'), 0, 0)
                            : emberName);
    write(s, keys::kEmberPort, emberPort);
    write(s, keys::kEmberNameAsTitle, emberNameAsTitle);
    write(s, keys::kEmberNameAsTag, emberNameAsTag);
    write(s, keys::kEmberGroupTag, emberGroupTag);
    write(s, keys::kLoggingLevel, loggingLevel);
    write(s, keys::kLoggingDays, loggingDays);
    write(s, keys::kLogDir, logDir);

    write(s, keys::kStationsNrMax, stationsNrMax);
    // load() switches this and several of the following features off, so unless something turns
    // them on during the run, the file is brought to the same state.
    write(s, keys::kShowCpuInfo, showCpuInfo);
    write(s, keys::kAutoCallForward, autoCallForward);
    write(s, keys::kCfNumber, callForwardNumber);
    write(s, keys::kCfNumberOff, callForwardNumberOff);
    write(s, keys::kDifferentiateWithoutColor, differentiateWithoutColor);
    write(s, keys::kStory, storyExport);
    write(s, keys::kAft, audioFileTransfer);
    write(s, keys::kAftReporter, aftReporter);
    write(s, keys::kAftOrganisation, aftOrganisation);
    // The key holds the opposite of the member: guestNotification false, as load() leaves it, is
    // stored as true.
    write(s, keys::kMuteBell, !guestNotification);
    // Removes a retired key name, so that after a save only the current one written above remains.
    s.remove(QString::fromLatin1(keys::kRetiredZunoDIntergration));
}

} // namespace tk
