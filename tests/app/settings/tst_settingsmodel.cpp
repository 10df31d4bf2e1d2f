// Tests of the settings model: every key read, older forms converted, bad values caught,
// credentials protected, and the settings file location.
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <functional>
#include <memory>

#include <sys/stat.h>

#include "app/settings/credentialcipher.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/crypto/messagescrambler.h"
#include "foundation/log/tracelog.h"
#include "tests/support/testsupport.h"

using tk::CredentialCipher;
using tk::SettingsLoadContext;
using tk::SettingsModel;

namespace {

// Shared by makeCipher and legacyProtected, so older values built by these tests carry the same
// identity as the cipher that must read them. A test that wants an unreadable value passes another
// key or another key file.
const QByteArray kInstallationId = QByteArrayLiteral("inst-7f3a91c2-5d4e");

// The older stored form, built here from the scrambler alone: Base64 of the scrambled UTF-8.
QString legacyProtected(const QString &plain, const QByteArray &key = kInstallationId)
{
    // A new scrambler for each call, so no state passes from one value to the next.
    MessageScrambler scrambler;
    scrambler.setKey(key.constData(), size_t(key.size()));
    // Kept in a named local because the scrambler gets a bare pointer and length; the UTF-8 bytes
    // must outlive the call.
    const QByteArray bytes = plain.toUtf8();
    const unsigned char *out = scrambler.scramble(bytes.constData(), size_t(bytes.size()));
    // The length is passed explicitly because scrambled bytes may include a zero, where a plain C
    // string would end. Base64 then turns them into text that an ini file can hold, and that has
    // no comma, so it can also stand as one field of a comma-separated line.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(out), int(scrambler.outputLength())).toBase64());
}

using Getter = std::function<QVariant(const SettingsModel &)>;

// One row of the plain key table. The test writes stored under key, loads a model, and compares
// what get returns with expected. The two values differ where a load rule overrides the file, as
// with Options/MicMuteNotCue: true is stored and false expected.
struct KeyCase
{
    const char *key;
    QVariant stored;
    QVariant expected;
    Getter get;
};

// Every plain key at a value that is not its default.
const QList<KeyCase> &plainKeyCases()
{
    // Built once and kept for the whole run, so the returned reference and the key pointers stay
    // valid. All rows go into one file together, so a new row must not trigger a rule that changes
    // another row: Options/AutoPlayFile can be expected true here only because
    // Options/AutoLoadRecording is stored as false. A new row is picked up by readsEveryPlainKey
    // and by saveRoundTrip.
    static const QList<KeyCase> cases = {
        { "Options/ConfigLoaded", "2026-03-01 10:00", "2026-03-01 10:00",
            [](const SettingsModel &m) { return m.configLoaded; } },
        { "Options/ConfigOn", true, true, [](const SettingsModel &m) { return m.configOn; } },
        { "Options/StationsNrMax", 10, 10, [](const SettingsModel &m) { return m.stationsNrMax; } },
        { "Upload/FTP/On", true, true, [](const SettingsModel &m) { return m.ftpOn; } },
        { "Upload/FTP/URL", "ftp.radio.test", "ftp.radio.test",
            [](const SettingsModel &m) { return m.ftpUrl; } },
        { "Upload/FTP/Directory", "/in", "/in",
            [](const SettingsModel &m) { return m.ftpDirectory; } },
        { "Upload/FTP/Reporter", "Ann", "Ann",
            [](const SettingsModel &m) { return m.ftpReporter; } },
        { "Upload/FTP/Country", "NL", "NL", [](const SettingsModel &m) { return m.ftpCountry; } },
        { "Upload/FTP/Organisation", "Radio Oost", "Radio Oost",
            [](const SettingsModel &m) { return m.ftpOrganisation; } },
        { "Upload/FTP/Departments", "News;Sport", "News;Sport",
            [](const SettingsModel &m) { return m.ftpDepartments; } },
        { "Upload/FTP/Department", "News", "News",
            [](const SettingsModel &m) { return m.ftpDepartment; } },
        { "Upload/FTP/ServersFixed", true, true,
            [](const SettingsModel &m) { return m.ftpServersFixed; } },
        { "Upload/STORY/Output", 1, 1, [](const SettingsModel &m) { return m.storyOutput; } },
        { "Upload/STORY/Cloud", "cloud1", "cloud1",
            [](const SettingsModel &m) { return m.storyCloud; } },
        { "Upload/STORY/Author", "Bo", "Bo", [](const SettingsModel &m) { return m.storyAuthor; } },
        { "Upload/STORY/Organisation", "RO", "RO",
            [](const SettingsModel &m) { return m.storyOrganisation; } },
        { "Options/SipDisplayname", "Studio 3", "Studio 3",
            [](const SettingsModel &m) { return m.sipDisplayname; } },
        { "Options/DefaultSipServer", "sip.radio.test", "sip.radio.test",
            [](const SettingsModel &m) { return m.defaultSipServer; } },
        { "Options/TeskDisplayname", "T3", "T3",
            [](const SettingsModel &m) { return m.teskDisplayname; } },
        { "Options/SIP/ExtraIDOn", true, true,
            [](const SettingsModel &m) { return m.sipExtraIdOn; } },
        { "Options/RTPPort", "6000", "6000", [](const SettingsModel &m) { return m.rtpPort; } },
        { "Options/EnableIPV6", 1, 1, [](const SettingsModel &m) { return m.enableIpv6; } },
        { "Options/AutoAnswer", true, true, [](const SettingsModel &m) { return m.autoAnswer; } },
        { "Options/SipRingtone", false, false,
            [](const SettingsModel &m) { return m.sipRingtone; } },
        { "Options/SipRingtoneName", "file:///tmp/ring.wav", "file:///tmp/ring.wav",
            [](const SettingsModel &m) { return m.sipRingtoneName; } },
        { "Options/SipTransport", 2, 2, [](const SettingsModel &m) { return m.sipTransport; } },
        { "Options/SipSessiontimer", 90, 90,
            [](const SettingsModel &m) { return m.sipSessiontimer; } },
        { "Options/SipDscp", 46, 46, [](const SettingsModel &m) { return m.sipDscp; } },
        { "Options/RtpDscp", 40, 40, [](const SettingsModel &m) { return m.rtpDscp; } },
        { "Options/SipAnswerTimout", 300, 300,
            [](const SettingsModel &m) { return m.sipAnswerTimout; } },
        { "Options/ShowSipDisplayName", true, true,
            [](const SettingsModel &m) { return m.showSipDisplayName; } },
        { "Options/AutoConnectAtStartup", true, true,
            [](const SettingsModel &m) { return m.autoConnectAtStartup; } },
        { "Options/pbAutoLoad", true, true, [](const SettingsModel &m) { return m.pbAutoLoad; } },
        { "Options/pbFixedAutoLoad", true, true,
            [](const SettingsModel &m) { return m.pbFixedAutoLoad; } },
        { "Options/EnableUPNP", true, true, [](const SettingsModel &m) { return m.enableUpnp; } },
        { "Options/Nic", 3, 3, [](const SettingsModel &m) { return m.nic; } },
        { "Options/RtpTimeOut", 4, 4, [](const SettingsModel &m) { return m.rtpTimeOut; } },
        { "Options/RtpTimeOutAlarm", 2, 2,
            [](const SettingsModel &m) { return m.rtpTimeOutAlarm; } },
        { "Options/ProductionUrl", "127.0.0.1", "127.0.0.1",
            [](const SettingsModel &m) { return m.productionUrl; } },
        { "Options/AutoCheckUpdates", false, false,
            [](const SettingsModel &m) { return m.autoCheckUpdates; } },
        { "Options/XTalkCompensation", true, true,
            [](const SettingsModel &m) { return m.xTalkCompensation; } },
        { "Options/ScreenProxLock", false, false,
            [](const SettingsModel &m) { return m.screenProxLock; } },
        { "Options/ShowConnectionQuality", false, false,
            [](const SettingsModel &m) { return m.showConnectionQuality; } },
        { "Options/ButtonGuard", true, true, [](const SettingsModel &m) { return m.buttonGuard; } },
        { "Options/ShowClock", true, true, [](const SettingsModel &m) { return m.showClock; } },
        { "Options/AutoDND", true, true, [](const SettingsModel &m) { return m.autoDnd; } },
        { "Options/EnablePhoneUI", true, true,
            [](const SettingsModel &m) { return m.enablePhoneUi; } },
        { "Options/ThemeStyle", 0, 0, [](const SettingsModel &m) { return m.themeStyle; } },
        { "Options/DisplayTheme", 2, 2, [](const SettingsModel &m) { return m.displayTheme; } },
        { "Options/LanguageSet6", 85, 85, [](const SettingsModel &m) { return m.languageSet6; } },
        { "Options/AutoGrid", 4, 4, [](const SettingsModel &m) { return m.autoGrid; } },
        { "Options/SilenceDetectLevel", 60, 60,
            [](const SettingsModel &m) { return m.silenceDetectLevel; } },
        { "Options/ReturnStreamRecording", 5, 5,
            [](const SettingsModel &m) { return m.returnStreamRecording; } },
        { "Options/AutoLoadRecording", false, false,
            [](const SettingsModel &m) { return m.autoLoadRecording; } },
        { "Options/AutoPlayFile", true, true,
            [](const SettingsModel &m) { return m.autoPlayFile; } },
        { "Options/AutoRecordOn", true, true,
            [](const SettingsModel &m) { return m.autoRecordOn; } },
        { "Options/RecordNrChannels", 1, 1,
            [](const SettingsModel &m) { return m.recordNrChannels; } },
        { "Options/RecordNrBits", 24, 24, [](const SettingsModel &m) { return m.recordNrBits; } },
        { "Options/FadeType", 1, 1, [](const SettingsModel &m) { return m.fadeType; } },
        { "Options/onLeavingEditor", 1, 1,
            [](const SettingsModel &m) { return m.onLeavingEditor; } },
        { "Options/Ember/Name", "Studio Noord", "Studio Noord",
            [](const SettingsModel &m) { return m.emberName; } },
        { "Options/Ember/Port", 9123, 9123, [](const SettingsModel &m) { return m.emberPort; } },
        { "Options/Ember/NameAsTitle", true, true,
            [](const SettingsModel &m) { return m.emberNameAsTitle; } },
        { "Options/Ember/NameAsTag", true, true,
            [](const SettingsModel &m) { return m.emberNameAsTag; } },
        { "Options/Ember/GroupTag", 12, 12,
            [](const SettingsModel &m) { return m.emberGroupTag; } },
        { "Options/LoggingLevel", 3, 3, [](const SettingsModel &m) { return m.loggingLevel; } },
        { "Options/LoggingDays", 6, 6, [](const SettingsModel &m) { return m.loggingDays; } },
        // Read, then fixed by the load rules whatever the file holds.
        { "Options/MicMuteNotCue", true, false,
            [](const SettingsModel &m) { return m.micMuteNotCue; } },
        { "Options/MicSliderLock", true, false,
            [](const SettingsModel &m) { return m.micSliderLock; } },
        { "Options/MicFaderAsLevel", true, false,
            [](const SettingsModel &m) { return m.micFaderAsLevel; } },
        { "Options/ZunoDIntegration", false, false,
            [](const SettingsModel &m) { return m.zunoDIntegration; } },
    };
    return cases;
}

} // namespace

// Most tests follow one path: writeIni puts raw values in the file, makeCipher gives a cipher,
// load runs the model over the file, and then the model's fields and the stored values are
// compared with what is expected. Qt Test finds the private slots by name, runs them in the order
// declared, and takes the rows for a slot from the one with the same name plus _data.
class TstSettingsModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test treats these two names specially: initTestCase runs once before the first test, init
    // before each test and again for each data row.
    void initTestCase();
    void init();

    void readsEveryPlainKey_data();
    void readsEveryPlainKey();
    void readsProtectedKeys();
    void missingKeysTakeDefaults();
    void recordingFolder();
    void geometry_data();
    void geometry();
    void rejectsBadValues_data();
    void rejectsBadValues();
    void traceNamesKeyNotCredential();
    void languageMigration_data();
    void languageMigration();
    void migratesPlainAccounts();
    void migratesPlainPhonebookUrl();
    void migratesScrambledValues();
    void migratesIdentityLines();
    void ftpServerLines();
    void removesRetiredKeys();
    void autoPlayOffWithAutoLoad();
    void zunoDxMode();
    void purgesRetiredPhonebookAccount();
    void remoteConfigCipherFromSettings();
    void undecipherableKeptAsStored();
    void keyFileIsPrivate();
    void saveRoundTrip();
    void fileLocation();

private:
    // The base name matters: missingKeysTakeDefaults expects the Ember name to default to "TESK
    // STUDIO", which is this file name without its suffix.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("TESK STUDIO.tkup")); }
    // Each call makes a separate cipher, but with the default argument they all use the same key
    // file in the test's directory. A value written through one and read through another therefore
    // proves that the key came back from disk and not from memory.
    std::unique_ptr<CredentialCipher> makeCipher(const QString &keyFile = QString()) const
    {
        return std::make_unique<CredentialCipher>(
            keyFile.isEmpty() ? m_dir->filePath(QStringLiteral("credentials.key")) : keyFile,
            kInstallationId);
    }
    // Adds to the file and does not clear it: keys from an earlier call in the same test stay
    // unless overwritten. migratesIdentityLines relies on this when it changes only ExtraIDOn and
    // still expects three identities. The values are flushed when the local QSettings is
    // destroyed.
    void writeIni(const QVariantMap &values) const
    {
        QSettings s(iniPath(), QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            s.setValue(it.key(), it.value());
    }
    // The settings object is writable because a load can convert older values in place. The sync
    // puts those changes on disk, so stored() and tests that read the raw bytes see the file as
    // the load left it. The cipher is given once, at construction; later calls such as save take
    // just the settings, so callers hold the cipher in a local declared before the model.
    SettingsModel load(CredentialCipher &cipher, const SettingsLoadContext &context = {}) const
    {
        SettingsModel model(cipher);
        QSettings s(iniPath(), QSettings::IniFormat);
        model.load(s, context);
        s.sync();
        return model;
    }
    // Reads the file directly, past the model, to show what is really stored. A missing key gives
    // an invalid variant whose text is empty, so a test that must tell missing from empty also
    // needs contains().
    QVariant stored(const QString &key) const
    {
        return QSettings(iniPath(), QSettings::IniFormat).value(key);
    }

    // Held by pointer so that init can swap in a new directory; the assignment destroys the former
    // one and deletes its files, which keeps tests and data rows from seeing each other's settings
    // or key file.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstSettingsModel::initTestCase()
{
    // Must come before any path is looked up: in test mode QStandardPaths returns locations apart
    // from the user's own, so fileLocation does not touch real settings.
    QStandardPaths::setTestModeEnabled(true);
    // The application data path is built from the organisation and application names, and
    // fileLocation checks its ending, so the names have to be in place first.
    tk::settingsfile::applyApplicationNames();
}

void TstSettingsModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check in init makes Qt Test skip the body of that test, so nothing runs against a
    // directory that was not created.
    QVERIFY(m_dir->isValid());
}

void TstSettingsModel::readsEveryPlainKey_data()
{
    // The column carries an index into the table, as KeyCase itself is not registered as a type
    // that test data can hold. The key serves as row name, so a failure names the setting at once.
    QTest::addColumn<int>("row");
    for (int i = 0; i < plainKeyCases().size(); ++i)
        QTest::newRow(plainKeyCases().at(i).key) << i;
}

void TstSettingsModel::readsEveryPlainKey()
{
    QFETCH(int, row);
    // One file with every key at its non-default value, so no key reads another's value.
    QVariantMap values;
    for (const KeyCase &c : plainKeyCases())
        values.insert(QString::fromLatin1(c.key), c.stored);
    writeIni(values);
    auto cipher = makeCipher();
    const SettingsModel model = load(*cipher);
    const KeyCase &c = plainKeyCases().at(row);
    // Compared with expected and not with stored: for Options/MicSliderLock the file says true,
    // but the load fixes the field to false, and false is right.
    QCOMPARE(c.get(model), c.expected);
}

void TstSettingsModel::readsProtectedKeys()
{
    // Stored in the current form by one cipher, read by a new one sharing the key file.
    auto writer = makeCipher();
    // The same list drives the writing and the checking, so the two cannot drift apart. A new
    // protected key needs one entry here.
    const QList<std::pair<const char *, std::function<QString(const SettingsModel &)>>> keys = {
        { "Upload/FTP/User", [](const SettingsModel &m) { return m.ftpUser; } },
        { "Upload/FTP/Password", [](const SettingsModel &m) { return m.ftpPassword; } },
        { "Options/eDefaultUser", [](const SettingsModel &m) { return m.defaultUser; } },
        { "Options/eDefaultPassword", [](const SettingsModel &m) { return m.defaultPassword; } },
        { "Options/eDefaultTeskUser", [](const SettingsModel &m) { return m.defaultTeskUser; } },
        { "Options/eDefaultTeskPassword",
            [](const SettingsModel &m) { return m.defaultTeskPassword; } },
        { "Options/epbUser", [](const SettingsModel &m) { return m.pbUser; } },
        { "Options/epbPassword", [](const SettingsModel &m) { return m.pbPassword; } },
        { "Options/pbURL", [](const SettingsModel &m) { return m.pbUrl; } },
        { "Options/pbFixedURL", [](const SettingsModel &m) { return m.pbFixedUrl; } },
        { "Options/pbFixedUser", [](const SettingsModel &m) { return m.pbFixedUser; } },
        { "Options/pbFixedPassword", [](const SettingsModel &m) { return m.pbFixedPassword; } },
    };
    QVariantMap values;
    // Each value contains its own key, for example "v-Options/pbURL-ü", so two fields read from
    // each other's keys would fail the comparison. The "ü" takes two bytes in UTF-8 and shows that
    // text outside ASCII survives the round trip.
    for (const auto &k : keys)
        values.insert(QString::fromLatin1(k.first),
            writer->encrypt(
                QStringLiteral("v-") + QString::fromLatin1(k.first) + QStringLiteral("-ü")));
    writeIni(values);
    auto reader = makeCipher();
    const SettingsModel model = load(*reader);
    for (const auto &k : keys)
        QCOMPARE(k.second(model),
            QStringLiteral("v-") + QString::fromLatin1(k.first) + QStringLiteral("-ü"));
}

void TstSettingsModel::missingKeysTakeDefaults()
{
    // An empty map sets no key, so each value checked below has to come from the model's own
    // default.
    writeIni({});
    auto cipher = makeCipher();
    const SettingsModel m = load(*cipher);
    QCOMPARE(m.configLoaded, QStringLiteral("Not yet loaded"));
    // The port is text in the model, unlike emberPort, which is a number.
    QCOMPARE(m.rtpPort, QStringLiteral("5004"));
    QCOMPARE(m.sipRingtoneName, QStringLiteral("qrc:/files/ringtone.wav"));
    QVERIFY(m.sipRingtone);
    QCOMPARE(m.sipDscp, 34);
    QCOMPARE(m.rtpDscp, 34);
    QCOMPARE(m.sipAnswerTimout, 20);
    QCOMPARE(m.nic, -1);
    QCOMPARE(m.themeStyle, 1);
    QCOMPARE(m.displayTheme, 1);
    QCOMPARE(m.languageSet6, 75);
    QCOMPARE(m.silenceDetectLevel, -80);
    QCOMPARE(m.recordNrBits, 16);
    QCOMPARE(m.onLeavingEditor, 2);
    QCOMPARE(m.emberPort, 9000);
    QVERIFY(m.autoLoadRecording);
    QVERIFY(m.autoCheckUpdates);
    QVERIFY(m.screenProxLock);
    QVERIFY(m.showConnectionQuality);
    QCOMPARE(m.stationsNrMax, 5);
    // The instance name defaults to the settings file's base name.
    QCOMPARE(m.emberName, QStringLiteral("TESK STUDIO"));
}

// Shows that a usable recording folder is taken and created, and that an unusable one gives way to
// the music folder in the model alone.
void TstSettingsModel::recordingFolder()
{
    const QString music = m_dir->filePath(QStringLiteral("music"));
    const QString good = m_dir->filePath(QStringLiteral("rec/day1"));
    // An ordinary file is put where a parent directory would be needed. Creating "plainfile/sub"
    // then fails whatever the user's rights are, which a test based on permissions could not
    // promise when run as root.
    QFile blocker(m_dir->filePath(QStringLiteral("plainfile")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString impossible = m_dir->filePath(QStringLiteral("plainfile/sub"));
    const QList<std::pair<QString, QString>> cases
        = { { good, good }, { QStringLiteral("x"), music }, { impossible, music } };
    for (const auto &c : cases) {
        writeIni({ { QStringLiteral("Options/DefaultRecordingFolder"), c.first } });
        auto cipher = makeCipher();
        SettingsLoadContext context;
        // The folder to fall back on is passed in by the caller of load, so the test can choose it
        // without depending on the machine's real music folder.
        context.musicFolder = music;
        QCOMPARE(load(*cipher, context).defaultRecordingFolder, c.second);
        // Not rewritten at load.
        QCOMPARE(stored(QStringLiteral("Options/DefaultRecordingFolder")).toString(), c.first);
    }
    // filePath only builds a name, and the test never creates this directory. That it exists now
    // shows that the load made it, with its missing parent "rec".
    QVERIFY(QFileInfo(good).isDir());
}

void TstSettingsModel::geometry_data()
{
    QTest::addColumn<QVariant>("storedRect");
    QTest::addColumn<QRect>("expected");
    // Main window 1000 x 800 at (100, 50): centre (599, 449).
    QTest::newRow("missing") << QVariant() << QRect(QPoint(335, 97), QPoint(864, 801));
    // QRect edges are inclusive: top 5 and height 705 give a bottom of 5 + 705 - 1 = 709. The load
    // moves just the top edge to 20 and leaves the bottom at 709, so the height shrinks to 690 and
    // the window is not shifted down.
    QTest::newRow("top 5") << QVariant(QRect(10, 5, 530, 705))
                           << QRect(QPoint(10, 20), QPoint(539, 709));
    // Here the bottom is 19 + 100 - 1 = 118 and stays so, while the top goes from 19 to 20, one
    // pixel less in height.
    QTest::newRow("top 19") << QVariant(QRect(0, 19, 100, 100))
                            << QRect(QPoint(0, 20), QPoint(99, 118));
    QTest::newRow("top 21 kept") << QVariant(QRect(0, 21, 100, 100)) << QRect(0, 21, 100, 100);
}

void TstSettingsModel::geometry()
{
    QFETCH(QVariant, storedRect);
    QFETCH(QRect, expected);
    QVariantMap values;
    // An invalid variant stands for "not in the file". Writing it would create the key, and the
    // missing case would no longer be tested.
    if (storedRect.isValid())
        values.insert(QStringLiteral("Geometry/Options"), storedRect);
    writeIni(values);
    auto cipher = makeCipher();
    SettingsLoadContext context;
    // Used when no geometry is stored. The edges are 100 to 1099 and 50 to 849, so the centre
    // rounds down to (599, 449). A 530 x 705 window around it starts at 599 - 529 / 2 = 335 and
    // 449 - 704 / 2 = 97, and ends at (864, 801), the "missing" row.
    context.mainWindowGeometry = QRect(100, 50, 1000, 800);
    const QRect got = load(*cipher, context).geometry;
    QCOMPARE(got, expected);
    if (!storedRect.isValid())
        QCOMPARE(got.size(), QSize(530, 705));
}

// Bad values are not all treated alike. Some move to the nearest end of the range, some return to
// the default, and others become 0, so each row states its own result. The member column names the
// field to check, and rejectsBadValues must know that name.
void TstSettingsModel::rejectsBadValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("member");
    // Clamped to the range and not reset: 7 comes down to 2, and -3 in the next row goes up to 0.
    QTest::newRow("fade 7") << "Options/FadeType" << QVariant(7) << 2 << "fadeType";
    QTest::newRow("fade -3") << "Options/FadeType" << QVariant(-3) << 0 << "fadeType";
    QTest::newRow("logging -1") << "Options/LoggingLevel" << QVariant(-1) << 0 << "loggingLevel";
    QTest::newRow("logging 9") << "Options/LoggingLevel" << QVariant(9) << 0 << "loggingLevel";
    // The first value past the limit: plainKeyCases stores 6 and gets 6 back.
    QTest::newRow("logging days 7") << "Options/LoggingDays" << QVariant(7) << 0 << "loggingDays";
    // An odd depth between the two known ones goes to 24, while 0 goes to 16. Text that is no
    // number converts to 0, so "abc" ends at 16 as well.
    QTest::newRow("bits 20") << "Options/RecordNrBits" << QVariant(20) << 24 << "recordNrBits";
    QTest::newRow("bits 0") << "Options/RecordNrBits" << QVariant(0) << 16 << "recordNrBits";
    QTest::newRow("bits text") << "Options/RecordNrBits" << QVariant("abc") << 16 << "recordNrBits";
    // Just outside the range, as 12 is accepted in plainKeyCases.
    QTest::newRow("tag 13") << "Options/Ember/GroupTag" << QVariant(13) << 0 << "emberGroupTag";
    QTest::newRow("tag -1") << "Options/Ember/GroupTag" << QVariant(-1) << 0 << "emberGroupTag";
    QTest::newRow("port 0") << "Options/Ember/Port" << QVariant(0) << 9000 << "emberPort";
    // Port numbers have 16 bits, so 65535 is the highest; 70000 goes back to the default instead
    // of being cut down to its low bits.
    QTest::newRow("port 70000") << "Options/Ember/Port" << QVariant(70000) << 9000 << "emberPort";
    // DSCP is a six-bit field with values 0 to 63, so 64 is the first that does not fit. It
    // returns to the default 34, not to 63.
    QTest::newRow("dscp 64") << "Options/RtpDscp" << QVariant(64) << 34 << "rtpDscp";
    QTest::newRow("sip dscp -1") << "Options/SipDscp" << QVariant(-1) << 34 << "sipDscp";
    QTest::newRow("answer 0") << "Options/SipAnswerTimout" << QVariant(0) << 20
                              << "sipAnswerTimout";
    // INT_MIN has no positive counterpart in an int, so this row would also catch a range check
    // that first negates the value or takes its absolute value, which would overflow.
    QTest::newRow("silence min") << "Options/SilenceDetectLevel" << QVariant(INT_MIN) << -80
                                 << "silenceDetectLevel";
    QTest::newRow("timeout 9") << "Options/RtpTimeOut" << QVariant(9) << 0 << "rtpTimeOut";
    QTest::newRow("alarm -2") << "Options/RtpTimeOutAlarm" << QVariant(-2) << 0
                              << "rtpTimeOutAlarm";
    QTest::newRow("record mode 3")
        << "Options/ReturnStreamRecording" << QVariant(3) << 0 << "returnStreamRecording";
    QTest::newRow("grid -1") << "Options/AutoGrid" << QVariant(-1) << 0 << "autoGrid";
    QTest::newRow("grid 100") << "Options/AutoGrid" << QVariant(100) << 0 << "autoGrid";
    // For the identity rows the expected number is the length of the loaded list, not a field
    // holding the count.
    QTest::newRow("ids -5") << "Options/SIP/NrExtraIdentities" << QVariant(-5) << 0 << "identities";
    // A huge count must not make the load walk two thousand million keys.
    QTest::newRow("ids huge") << "Options/SIP/NrExtraIdentities" << QVariant(INT_MAX) << 0
                              << "identities";
}

void TstSettingsModel::rejectsBadValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    QFETCH(QString, member);
    writeIni({ { key, value } });
    auto cipher = makeCipher();
    const SettingsModel m = load(*cipher);
    // Turns the member name of a row into the loaded value, as C++ cannot look up a field by text.
    // A row for a new field needs an entry here too.
    const QMap<QString, int> got = { { "fadeType", m.fadeType }, { "loggingLevel", m.loggingLevel },
        { "loggingDays", m.loggingDays }, { "recordNrBits", m.recordNrBits },
        { "emberGroupTag", m.emberGroupTag }, { "emberPort", m.emberPort },
        { "rtpDscp", m.rtpDscp }, { "sipDscp", m.sipDscp },
        { "sipAnswerTimout", m.sipAnswerTimout }, { "silenceDetectLevel", m.silenceDetectLevel },
        { "rtpTimeOut", m.rtpTimeOut }, { "rtpTimeOutAlarm", m.rtpTimeOutAlarm },
        { "returnStreamRecording", m.returnStreamRecording }, { "autoGrid", m.autoGrid },
        { "identities", int(m.sipIdentities.size()) } };
    // QMap::value gives 0 for an unknown name, and many rows expect 0. Without this check a
    // misspelt member would pass unnoticed.
    QVERIFY(got.contains(member));
    QCOMPARE(got.value(member), expected);
}

// Gives the load one credential it cannot decipher and one number out of range, then reads the
// trace. Both keys have to be named, so that a user can find the problem, but the text of the
// password must not appear.
void TstSettingsModel::traceNamesKeyNotCredential()
{
    const QString log = m_dir->filePath(QStringLiteral("trace.txt"));
    // A password under another installation's identity, and a bad DSCP value.
    writeIni({ { QStringLiteral("Options/eDefaultPassword"),
                   legacyProtected(QStringLiteral("Secr3t-Pw"), "other-installation") },
        { QStringLiteral("Options/RtpDscp"), 99 } });
    // Tracing has to be directed to the file before the cipher and the model are made, so that
    // whatever they report during the load is caught. It is ended again before the file is read.
    jInit(3, QFile::encodeName(log).constData());
    auto cipher = makeCipher();
    const SettingsModel m = load(*cipher);
    jInit(0, nullptr);
    const QByteArray text = tk::test::readWholeFile(log);
    // On failure this prints the whole trace, which shows what was logged in place of the key.
    QVERIFY2(text.contains("Options/eDefaultPassword"), text.constData());
    // An ordinary setting may be quoted with its bad value; the credential checked next may not.
    QVERIFY(text.contains("Options/RtpDscp holds 99"));
    QVERIFY(!text.contains("Secr3t-Pw"));
    QVERIFY(m.defaultPassword.isEmpty());
}

// The older key Options/LanguageSet uses other numbers than Options/LanguageSet6, and a load has
// to translate them. The rows cover the older key alone, the current key alone, and both together.
void TstSettingsModel::languageMigration_data()
{
    QTest::addColumn<QVariant>("older");
    QTest::addColumn<QVariant>("current");
    QTest::addColumn<int>("expected");
    QTest::newRow("42 only") << QVariant(42) << QVariant() << 94;
    QTest::newRow("30 only") << QVariant(30) << QVariant() << 72;
    QTest::newRow("111 only") << QVariant(111) << QVariant() << 270;
    // Both keys are present and the current one wins although it holds 0. The choice depends on
    // whether the key exists, not on whether its value is nonzero; otherwise the older 42 would
    // turn this into 94.
    QTest::newRow("current 0") << QVariant(42) << QVariant(0) << 0;
    // 72 is also what the older number 30 converts to. It must stay 72, or a language already
    // converted would change again at the next start.
    QTest::newRow("current 72") << QVariant() << QVariant(72) << 72;
    // The current key can itself hold a number of the older kind; 58 is then translated to 119.
    QTest::newRow("current older number") << QVariant() << QVariant(58) << 119;
    // A number without a translation passes through unchanged instead of falling back to the
    // default 75.
    QTest::newRow("unknown kept") << QVariant(12) << QVariant() << 12;
}

void TstSettingsModel::languageMigration()
{
    QFETCH(QVariant, older);
    QFETCH(QVariant, current);
    QFETCH(int, expected);
    QVariantMap values;
    if (older.isValid())
        values.insert(QStringLiteral("Options/LanguageSet"), older);
    if (current.isValid())
        values.insert(QStringLiteral("Options/LanguageSet6"), current);
    writeIni(values);
    auto cipher = makeCipher();
    QCOMPARE(load(*cipher).languageSet6, expected);
}

// Accounts once stored as readable text move to keys with an "e" in front and are protected there.
// The test checks the model, the removal of the older keys, and the bytes left in the file.
void TstSettingsModel::migratesPlainAccounts()
{
    writeIni({ { QStringLiteral("Options/DefaultUser"), QStringLiteral("alice") },
        { QStringLiteral("Options/pbUser"), QStringLiteral("bob") },
        { QStringLiteral("Options/pbPassword"), QStringLiteral("pb-pass") } });
    auto cipher = makeCipher();
    const SettingsModel m = load(*cipher);
    QCOMPARE(m.defaultUser, QStringLiteral("alice"));
    QVERIFY(m.defaultPassword.isEmpty());
    QCOMPARE(m.pbUser, QStringLiteral("bob"));
    QCOMPARE(m.pbPassword, QStringLiteral("pb-pass"));
    for (const char *gone : { "Options/DefaultUser", "Options/DefaultPassword", "Options/pbUser",
             "Options/pbPassword" })
        QVERIFY2(
            !QSettings(iniPath(), QSettings::IniFormat).contains(QString::fromLatin1(gone)), gone);
    // Searches the raw bytes, since a look at single keys would miss a readable copy left under
    // some other name.
    const QByteArray file = tk::test::readWholeFile(iniPath());
    QVERIFY(!file.contains("alice"));
    QVERIFY(!file.contains("pb-pass"));
    QVERIFY(stored(QStringLiteral("Options/eDefaultPassword")).toString().isEmpty());
    // stored() also gives empty text for a missing key, so the check before this cannot tell the
    // two apart. This one shows that the password key was written even though the account had no
    // password.
    QVERIFY(QSettings(iniPath(), QSettings::IniFormat)
                .contains(QStringLiteral("Options/eDefaultPassword")));
    // A new cipher, so the migrated values must be readable with what the first one left in the
    // key file.
    auto reader = makeCipher();
    QCOMPARE(reader->decrypt(stored(QStringLiteral("Options/eDefaultUser")).toString()).text,
        QStringLiteral("alice"));
    QCOMPARE(reader->decrypt(stored(QStringLiteral("Options/epbPassword")).toString()).text,
        QStringLiteral("pb-pass"));
}

// The address keeps its key when it becomes protected, unlike the accounts, so the load must tell
// the readable form from the protected one by the value itself.
void TstSettingsModel::migratesPlainPhonebookUrl()
{
    const QString url = QStringLiteral("https://pb.radio.test/book.csv");
    writeIni({ { QStringLiteral("Options/pbURL"), url } });
    auto cipher = makeCipher();
    QCOMPARE(load(*cipher).pbUrl, url);
    const QString now = stored(QStringLiteral("Options/pbURL")).toString();
    QVERIFY(!now.contains(QLatin1String("pb.radio.test")));
    QCOMPARE(makeCipher()->decrypt(now).text, url);

    // Loading again: the protected form is read and, with nothing to re-save, left alone.
    auto again = makeCipher();
    QCOMPARE(load(*again).pbUrl, url);
    // Encrypting the same text twice gives different results, because the nonce is random.
    // Identical stored text therefore proves that the second load did not write the value again.
    QCOMPARE(stored(QStringLiteral("Options/pbURL")).toString(), now);
}

void TstSettingsModel::migratesScrambledValues()
{
    // Older files: the scrambler under the installation identity, readable by anyone with the
    // file. They load, and are rewritten in the AES-GCM form.
    writeIni({ { QStringLiteral("Options/eDefaultPassword"), legacyProtected("sip-secret") },
        { QStringLiteral("Upload/FTP/Password"), legacyProtected("ftp-secret") },
        { QStringLiteral("Options/eDefaultTeskPassword"), legacyProtected("tesk-secret") } });
    auto cipher = makeCipher();
    const SettingsModel m = load(*cipher);
    QCOMPARE(m.defaultPassword, QStringLiteral("sip-secret"));
    QCOMPARE(m.ftpPassword, QStringLiteral("ftp-secret"));
    QCOMPARE(m.defaultTeskPassword, QStringLiteral("tesk-secret"));
    // Expected to read false after the load, even though all three values had to be converted; the
    // loop below confirms that they are already in the file.
    QVERIFY(!cipher->resaveIniSettings());
    for (const char *key :
        { "Options/eDefaultPassword", "Upload/FTP/Password", "Options/eDefaultTeskPassword" }) {
        const QString now = stored(QString::fromLatin1(key)).toString();
        QVERIFY2(now.startsWith(QLatin1String("g1:")), key);
        // No longer readable with the installation identity alone.
        CredentialCipher withoutKeyFile(
            m_dir->filePath(QStringLiteral("absent.key")), kInstallationId);
        QVERIFY(!withoutKeyFile.decrypt(now).ok);
    }
}

// Covers three forms of an identity line: protected as a whole, readable with just the last two
// fields scrambled, and fully readable. After the load all three are stored protected as a whole,
// and the model holds them as plain lines of five fields in their original order.
void TstSettingsModel::migratesIdentityLines()
{
    // Made before the load so that its exact stored text is known and can be compared afterwards.
    const QString current = makeCipher()->encrypt(QStringLiteral("Home,sip.a.test,Home,u1,p1"));
    const QString older = QStringLiteral("Away,sip.b.test,Away,") + legacyProtected("u2")
        + QLatin1Char(',') + legacyProtected("p2");
    writeIni({ { QStringLiteral("Options/SIP/ExtraIDOn"), true },
        { QStringLiteral("Options/SIP/NrExtraIdentities"), 3 },
        { QStringLiteral("Options/SIP/Server0"), current },
        { QStringLiteral("Options/SIP/Server1"), older },
        { QStringLiteral("Options/SIP/Server2"), QStringLiteral("new,,,,") } });
    auto cipher = makeCipher();
    const SettingsModel m = load(*cipher);
    const QStringList expected = { QStringLiteral("Home,sip.a.test,Home,u1,p1"),
        QStringLiteral("Away,sip.b.test,Away,u2,p2"), QStringLiteral("new,,,,") };
    QCOMPARE(m.sipIdentities, expected);
    // "new,,,," has no server: stored, but not given to the controller.
    QCOMPARE(m.controllerIdentities.size(), 2);
    QCOMPARE(m.controllerIdentities.at(1), QByteArray("Away,sip.b.test,Away,u2,p2"));
    // The current line is untouched, the older ones are rewritten whole and protected.
    QCOMPARE(stored(QStringLiteral("Options/SIP/Server0")).toString(), current);
    // Starts at 1 because Server0 was already in the current form. It was compared with its exact
    // former text above, which would differ if the line had been encrypted again.
    for (int i = 1; i < 3; ++i) {
        const QString now = stored(QStringLiteral("Options/SIP/Server%1").arg(i)).toString();
        QVERIFY(now.startsWith(QLatin1String("g1:")));
        QCOMPARE(makeCipher()->decrypt(now).text, expected.at(i));
    }

    // Without ExtraIDOn the controller receives none.
    writeIni({ { QStringLiteral("Options/SIP/ExtraIDOn"), false } });
    auto second = makeCipher();
    const SettingsModel off = load(*second);
    // The lines are still loaded and kept in the model while the switch is off; only the list for
    // the controller is left empty. Dropping them here would lose them at the next save.
    QCOMPARE(off.sipIdentities.size(), 3);
    QVERIFY(off.controllerIdentities.isEmpty());
}

// Server lines are handled in two steps: the load leaves them alone, and loadFtpServers deciphers
// them and rewrites older ones. Code that needs ftpServers must make that second call first, or it
// sees an empty list.
void TstSettingsModel::ftpServerLines()
{
    const QString older = QStringLiteral("Archive,ftp.c.test,/up,") + legacyProtected("fu")
        + QLatin1Char(',') + legacyProtected("fp");
    writeIni({ { QStringLiteral("Upload/FTP/NrServers"), 1 },
        { QStringLiteral("Upload/FTP/Server0"), older } });
    auto cipher = makeCipher();
    SettingsModel m = load(*cipher);
    // Not at load: the lines are deciphered when first needed.
    QVERIFY(m.ftpServers.isEmpty());
    QCOMPARE(stored(QStringLiteral("Upload/FTP/Server0")).toString(), older);
    {
        // The braces end the life of the QSettings, which flushes the converted line before
        // stored() reads the file.
        QSettings s(iniPath(), QSettings::IniFormat);
        m.loadFtpServers(s);
    }
    QCOMPARE(m.ftpServers, QStringList { QStringLiteral("Archive,ftp.c.test,/up,fu,fp") });
    const QString now = stored(QStringLiteral("Upload/FTP/Server0")).toString();
    QCOMPARE(makeCipher()->decrypt(now).text, QStringLiteral("Archive,ftp.c.test,/up,fu,fp"));
}

void TstSettingsModel::removesRetiredKeys()
{
    const QStringList retired = { "Options/AFT_Disable", "Options/AFT", "Upload/URL",
        "Upload/euser", "Upload/epassword", "Upload/user", "Upload/password", "Last phonebook URL",
        "Upload/DIRA", "Upload/FT", "Options/FT", "Options/FT_Disable" };
    QVariantMap values;
    for (const QString &k : retired)
        values.insert(k, QStringLiteral("held"));
    values.insert(QStringLiteral("Options/ShowClock"), true);
    writeIni(values);
    auto cipher = makeCipher();
    // The returned model is not needed; what counts is what the load does to the file.
    load(*cipher);
    QSettings s(iniPath(), QSettings::IniFormat);
    for (const QString &k : retired)
        QVERIFY2(!s.contains(k), qPrintable(k));
    // A current key stored beside the retired ones must survive, which shows that the load removes
    // by name and does not empty the groups.
    QVERIFY(s.contains(QStringLiteral("Options/ShowClock")));
}

// With both options on, loading a recording automatically takes precedence and automatic playing
// is turned off. plainKeyCases holds the opposite case, where automatic loading is off and playing
// stays on.
void TstSettingsModel::autoPlayOffWithAutoLoad()
{
    writeIni({ { QStringLiteral("Options/AutoLoadRecording"), true },
        { QStringLiteral("Options/AutoPlayFile"), true } });
    auto cipher = makeCipher();
    QVERIFY(!load(*cipher).autoPlayFile);
}

void TstSettingsModel::zunoDxMode()
{
    writeIni({ { QStringLiteral("Options/ZunoDIntegration"), false } });
    auto cipher = makeCipher();
    SettingsLoadContext context;
    // Overrides the file: the stored value is false, yet the field must be true. Without this mode
    // a stored false stays false, as the matching row in plainKeyCases shows.
    context.zunoDxMode = true;
    QVERIFY(load(*cipher, context).zunoDIntegration);
}

// The name of a retired account is held in the settings in cloaked form. When the stored phonebook
// user matches it, both user and password are dropped, and their protected keys must not be in the
// file either.
void TstSettingsModel::purgesRetiredPhonebookAccount()
{
    // The cloak has to be set up before cloak() is called below.
    initAesCloak();
    const QString cloaked = QString::fromLatin1(cloak("shared-book"));
    QVERIFY(!cloaked.isEmpty());
    // The match is exact, including case: "Shared-book" is another account and must be kept
    // together with its password.
    const QList<std::pair<QString, bool>> cases
        = { { QStringLiteral("shared-book"), true }, { QStringLiteral("Shared-book"), false } };
    for (const auto &c : cases) {
        // Both passes use the same file. The first leaves no epbUser or epbPassword behind, as
        // checked at its end, so the second again starts from the readable keys.
        writeIni({ { QStringLiteral("System/RetiredPhonebookUser"), cloaked },
            { QStringLiteral("Options/pbUser"), c.first },
            { QStringLiteral("Options/pbPassword"), QStringLiteral("pw") } });
        auto cipher = makeCipher();
        const SettingsModel m = load(*cipher);
        QCOMPARE(m.pbUser.isEmpty(), c.second);
        QCOMPARE(m.pbPassword.isEmpty(), c.second);
        QSettings s(iniPath(), QSettings::IniFormat);
        QCOMPARE(s.contains(QStringLiteral("Options/epbUser")), !c.second);
        QCOMPARE(s.contains(QStringLiteral("Options/epbPassword")), !c.second);
    }
}

void TstSettingsModel::remoteConfigCipherFromSettings()
{
    const QString key = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    writeIni({ { QStringLiteral("System/RemoteConfigKey"), key },
        { QStringLiteral("System/RemoteConfigSeed"), 77 } });
    auto cipher = makeCipher();
    SettingsModel m = load(*cipher);
    QVERIFY(m.remoteConfigCipher && m.remoteConfigCipher->isValid());
    // The sender shares the key but is built with 1, while the settings hold 77. Deciphering still
    // has to work, so the two sides need to agree on the key and not on this number.
    cryptAES sender(key, 1);
    QCOMPARE(m.remoteConfigCipher->decrypt(sender.encrypt("remote-pw")), QByteArray("remote-pw"));

    // No key in the settings: no built-in one takes its place.
    writeIni({ { QStringLiteral("System/RemoteConfigKey"), QString() } });
    auto second = makeCipher();
    SettingsModel none = load(*second);
    // The pointer is used without a null test: the load must create the cipher object in this case
    // too, and report through isValid() that it cannot be used.
    QVERIFY(!none.remoteConfigCipher->isValid());
    QVERIFY(none.remoteConfigCipher->decrypt(sender.encrypt("remote-pw")).isEmpty());
}

// A credential that cannot be read loads as empty, and a simple save would then replace it with
// nothing. The model has to tell "could not be read" from "emptied by the user" and leave the
// stored text alone, so it is still there if the right key file comes back.
void TstSettingsModel::undecipherableKeptAsStored()
{
    // Written under another installation's key file: loads empty, and neither the load nor a
    // save of an unchanged model overwrites the stored value.
    CredentialCipher other(m_dir->filePath(QStringLiteral("other.key")), kInstallationId);
    const QString foreign = other.encrypt(QStringLiteral("their-pass"));
    QVERIFY(foreign.startsWith(QLatin1String("g1:")));
    // Alters one character near the end. The swap is sure to change it: an A becomes B and
    // anything else becomes A. AES-GCM authenticates the whole value, so one changed character
    // makes deciphering fail instead of giving wrong text.
    QString tampered = makeCipher()->encrypt(QStringLiteral("mine"));
    tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == u'A' ? u'B' : u'A';
    writeIni({ { QStringLiteral("Upload/FTP/Password"), foreign },
        { QStringLiteral("Options/eDefaultPassword"), tampered },
        { QStringLiteral("Options/SIP/NrExtraIdentities"), 1 },
        { QStringLiteral("Options/SIP/Server0"), foreign } });
    auto cipher = makeCipher();
    SettingsModel m = load(*cipher);
    QVERIFY(m.ftpPassword.isEmpty());
    QVERIFY(m.defaultPassword.isEmpty());
    QCOMPARE(stored(QStringLiteral("Upload/FTP/Password")).toString(), foreign);
    {
        // Saves straight after the load, with no field touched. This is the moment when the empty
        // fields could overwrite the stored values.
        QSettings s(iniPath(), QSettings::IniFormat);
        m.save(s);
    }
    QCOMPARE(stored(QStringLiteral("Upload/FTP/Password")).toString(), foreign);
    QCOMPARE(stored(QStringLiteral("Options/eDefaultPassword")).toString(), tampered);
    QCOMPARE(stored(QStringLiteral("Options/SIP/Server0")).toString(), foreign);

    // A value the user enters again replaces it.
    m.defaultPassword = QStringLiteral("new-pass");
    {
        QSettings s(iniPath(), QSettings::IniFormat);
        m.save(s);
    }
    QCOMPARE(
        makeCipher()->decrypt(stored(QStringLiteral("Options/eDefaultPassword")).toString()).text,
        QStringLiteral("new-pass"));
}

// Follows the key file through its life: made when the first real value is encrypted, narrowed if
// others can read it, and left as it is when damaged.
void TstSettingsModel::keyFileIsPrivate()
{
    const QString keyFile = m_dir->filePath(QStringLiteral("credentials.key"));
    QVERIFY(!QFile::exists(keyFile));
    auto cipher = makeCipher();
    QVERIFY(cipher->encrypt(QString()).isEmpty());
    QVERIFY(!QFile::exists(keyFile)); // nothing to protect, nothing made
    const QString a = cipher->encrypt(QStringLiteral("pw"));
    QVERIFY(!a.isEmpty());
    // The word struct is needed here because stat is also the name of the function called below.
    struct stat st
    { };
    QCOMPARE(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
    // The mask 0777 keeps the permission bits and drops the file type held in the same field. 0600
    // lets the owner read and write and gives nobody else access.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(QFileInfo(keyFile).size(), 32);
    // Random nonces: the same text never gives the same stored value.
    QVERIFY(cipher->encrypt(QStringLiteral("pw")) != a);

    // A key file opened to others is narrowed, and its key kept.
    QVERIFY(QFile::setPermissions(
        keyFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // A new cipher has to go back to the file for its key, which is when the wider permissions are
    // met. That it can read the earlier value shows the key itself was not changed.
    auto reader = makeCipher();
    QCOMPARE(reader->decrypt(a).text, QStringLiteral("pw"));
    QCOMPARE(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);

    // A damaged key file is reported and never replaced.
    QFile damaged(keyFile);
    // Truncating first leaves exactly the five bytes of "short" in place of the 32 checked above.
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("short");
    damaged.close();
    auto broken = makeCipher();
    // Empty text is also the correct result for empty input, as seen at the start of this test.
    // Callers have to look at lastError() to recognise a failure.
    QVERIFY(broken->encrypt(QStringLiteral("pw")).isEmpty());
    QVERIFY(broken->lastError().contains(QLatin1String("does not hold a key")));
    // Still five bytes, so no new key was written. Replacing the file would end any chance of
    // restoring it, and values encrypted under the former key would stay unreadable.
    QCOMPARE(QFileInfo(keyFile).size(), 5);
}

// Loads a full file, changes a few fields, saves and loads again. The second model has to agree
// with the first, which catches a key that is read but not saved, or is saved under another name.
void TstSettingsModel::saveRoundTrip()
{
    QVariantMap values;
    for (const KeyCase &c : plainKeyCases())
        values.insert(QString::fromLatin1(c.key), c.stored);
    // Spelt differently from Options/ZunoDIntegration in the table; by the end of the save this
    // spelling must be gone from the file.
    values.insert(QStringLiteral("Options/ZunoDIntergration"), true);
    writeIni(values);
    auto cipher = makeCipher();
    SettingsModel first = load(*cipher);
    first.defaultUser = QStringLiteral("carol");
    first.pbPassword = QStringLiteral("pbp");
    // An emptied port is saved as the default 5004 and not as empty text. The two models therefore
    // differ in this one field, and the loop below leaves it out.
    first.rtpPort.clear();
    {
        QSettings s(iniPath(), QSettings::IniFormat);
        first.save(s);
    }
    QVERIFY(!tk::test::readWholeFile(iniPath()).contains("carol"));
    QVERIFY(!QSettings(iniPath(), QSettings::IniFormat)
                 .contains(QStringLiteral("Options/ZunoDIntergration")));
    QCOMPARE(stored(QStringLiteral("Options/RTPPort")).toString(), QStringLiteral("5004"));
    auto again = makeCipher();
    const SettingsModel second = load(*again);
    QCOMPARE(second.defaultUser, QStringLiteral("carol"));
    QCOMPARE(second.pbPassword, QStringLiteral("pbp"));
    for (const KeyCase &c : plainKeyCases()) {
        // Wrapped in a QByteArray so that the text is compared; two bare char pointers would be
        // compared by address.
        if (QByteArray(c.key) == "Options/RTPPort")
            continue;
        // Compared with the first model and not with the table, so rows that a load rule overrides
        // need no special treatment.
        QVERIFY2(c.get(second) == c.get(first), c.key);
    }
}

// The order of the steps matters, because the chosen instance file is kept for the whole process:
// first the default, then names that are refused, then one that is accepted and opened. It is the
// last slot, so no other test runs with "Studio B" selected; a test declared after it would.
void TstSettingsModel::fileLocation()
{
    namespace sf = tk::settingsfile;
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(appData.endsWith(QLatin1String("/VornhalAudio/tkm")));
    QCOMPARE(sf::defaultInstanceFile(), appData + QStringLiteral("/TESK STUDIO.tkup"));
    QCOMPARE(sf::instanceFile(), sf::defaultInstanceFile());
    QCOMPARE(sf::idsFile(), appData + QStringLiteral("/ids.ini"));

    const QString named = m_dir->filePath(QStringLiteral("Studio B.tkup"));
    // useInstanceFile returns a message on refusal and empty text on success. The file must not
    // exist yet at this point, so it is created further down.
    QVERIFY(sf::useInstanceFile(named).contains(QLatin1String("does not exist")));
    const QString wrong = m_dir->filePath(QStringLiteral("settings.ini"));
    // Creates an empty file that is closed again at once. As it exists, the refusal below can only
    // be about its suffix.
    QFile(wrong).open(QIODevice::WriteOnly);
    QVERIFY(sf::useInstanceFile(wrong).contains(QLatin1String("not a .tkup")));
    // Neither refusal may leave a half-made choice behind.
    QCOMPARE(sf::instanceFile(), sf::defaultInstanceFile());

    QFile file(named);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Options]\nShowClock=true\n");
    file.close();
    QCOMPARE(sf::useInstanceFile(named), QString());
    QCOMPARE(sf::instanceFile(), named);
    // The ids file and the key file follow the instance file into its directory, so a named
    // instance has its own identity and its own key, apart from the default one.
    QCOMPARE(sf::idsFile(), m_dir->filePath(QStringLiteral("ids.ini")));
    QCOMPARE(sf::credentialKeyFile(), m_dir->filePath(QStringLiteral("credentials.key")));
    {
        // The block ends before installationId() is asked, so the identity has been flushed to the
        // file by then.
        QSettings ids(sf::idsFile(), QSettings::IniFormat);
        ids.setValue(QStringLiteral("System/InstallationId"), QStringLiteral("inst-42"));
    }
    QCOMPARE(sf::installationId(), QByteArray("inst-42"));
    // From this call on the settings are open, which is what makes the last check in this test
    // refuse even the name already in use.
    QCOMPARE(sf::inisettings().fileName(), named);
    QVERIFY(sf::inisettings().value(QStringLiteral("Options/ShowClock")).toBool());
    // Once open, the file of the run no longer changes.
    QVERIFY(!sf::useInstanceFile(named).isEmpty());
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TstSettingsModel)
#include "tst_settingsmodel.moc"
