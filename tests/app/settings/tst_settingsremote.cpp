// Tests of the settings dialog's remote configuration (configuration documents with passwords
// enciphered by openssl, global-data documents, SIP account texts) and of its control slots.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/settings/credentialcipher.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/ui/xplatform.h"
#include "tests/support/filedialog.h"

namespace {

// Goes into each cipher that init() makes.
const QByteArray kInstallationId = QByteArrayLiteral("inst-remote-7a01");
// The key the configuration service and this installation share (a test value).
const QString kRemoteKey = QStringLiteral("0123456789abcdefghijklmnopqrstuv");
// Sixteen characters, one AES block, which is the length CBC needs for its initialization vector.
const QByteArray kIv = QByteArrayLiteral("quorbvelstyanmk.");

// Enciphers plain as the configuration service does, with the openssl command-line tool:
// AES-256-CBC over 8 hexadecimal characters followed by the text, as upper-case hex.
QByteArray serviceCipher(const QByteArray &plain)
{
    // The tool takes key and vector as hexadecimal digits, so the 32 key characters become 64
    // digits, the 256 bits the cipher asks for. An empty result means that the tool could not be
    // started or failed.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
            QString::fromLatin1(kRemoteKey.toLatin1().toHex()), QStringLiteral("-iv"),
            QString::fromLatin1(kIv.toHex()) });
    if (!openssl.waitForStarted())
        return QByteArray();
    // "pbpass" makes 8 + 6 = 14 bytes, which the tool pads to one block of 16, so the result has
    // 32 hexadecimal digits.
    openssl.write(QByteArrayLiteral("9f3c01ab") + plain);
    // The tool reads until its input ends; without this it would keep waiting and
    // waitForFinished() would time out.
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished() || openssl.exitCode() != 0)
        return QByteArray();
    return openssl.readAllStandardOutput().toHex().toUpper();
}

// A host without a port mapper that keeps nothing but the recording targets it is given.
class FakeHost : public OptionsHost
{
public:
    QStringList recordFiles;
    bool hasPortMapper() const override { return false; }
    bool testWanIp() override { return true; }
    void discoverNetUpnp() override { }
    QString getRecordRemainTime(const QString &, int, int) override { return QString(); }
    void SetNIC(int, bool) override { }
    void SetRecordFile(
        const QString &folder, const QString &name, int number, const QString &pattern) override
    {
        // The four arguments are joined into one text so that a test can compare a whole call at
        // once, for example "/data/new|testikel|-1|%b_%n". The pattern, which has percent signs of
        // its own, is put in last.
        recordFiles.append(
            QStringLiteral("%1|%2|%3|%4").arg(folder, name).arg(number).arg(pattern));
    }
};

} // namespace

// Takes the URLs the desktop services would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by its name, so renaming it means changing the
    // setUrlHandler() call too.
    void open(const QUrl &url) { urls.append(url); }
};

// Most tests follow one path: open() fills a settings file in a fresh folder and builds the dialog
// on it, the test calls a method, a slot or a button, and stored() reads back what reached the
// file. Signals are watched with spies created after open(), so that only the tested action
// counts. The tests with a _data function run once per row, with init() and cleanup() around each
// row.
class TstSettingsRemote : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void remoteDocument_data();
    void remoteDocument();
    void remoteDocumentShowsTimeAndAnnouncesOnce();
    void remoteDocumentTakesProtectedValues();
    void reloadButton();
    void globalData_data();
    void globalData();
    void sipAccountText_data();
    void sipAccountText();

    void fixedAutoGrid_data();
    void fixedAutoGrid();
    void emberNameAndPort();
    void colourButtons_data();
    void colourButtons();
    void exclusiveBoxes_data();
    void exclusiveBoxes();
    void recordingModes();
    void showHideSwitches();
    void ringTonePlaysChosenFile();
    void showFilesOpensLogFolder();
    void newDefaultFolder();
    void folderDialogs_data();
    void folderDialogs();

private:
    QString iniPath() const { return m_dir->filePath(QStringLiteral("TESK STUDIO.tkup")); }
    // Writes the start values to the file, then builds a new dialog on it. With show false the
    // dialog stays closed, for a test that checks whether it opens by itself.
    Options &open(const QVariantMap &values = {}, bool show = true)
    {
        {
            // The block ends this object, and with it the values are written, before the dialog's
            // own settings object is created.
            QSettings s(iniPath(), QSettings::IniFormat);
            s.setValue(QStringLiteral("System/RemoteConfigKey"), kRemoteKey);
            s.setValue(QStringLiteral("System/RemoteConfigSeed"), 7);
            // Written after the two fixed values, so a test may replace those as well.
            for (auto it = values.begin(); it != values.end(); ++it)
                s.setValue(it.key(), it.value());
        }
        // A dialog from an earlier call has to go before the settings object it was built on is
        // replaced.
        m_dialog.reset();
        m_settings = std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
        m_dialog = std::make_unique<Options>(*m_settings, *m_cipher, tk::SettingsLoadContext {});
        m_dialog->setHost(&m_host);
        if (show)
            m_dialog->show();
        return *m_dialog;
    }
    // The stored value; a key beginning with "*" is a protected one, given deciphered.
    QString stored(const QString &key)
    {
        // Writes out what the dialog's settings object still holds back, so that the separate
        // object below sees it.
        m_settings->sync();
        QSettings s(iniPath(), QSettings::IniFormat);
        // "*Options/eDefaultUser" reads the key "Options/eDefaultUser" and deciphers its value
        // with the cipher the dialog uses.
        if (key.startsWith(QLatin1Char('*')))
            return m_cipher->decrypt(s.value(key.mid(1)).toString()).text;
        // Comparison is by text: a switch reads as "true" or "false" and a number as its digits. A
        // missing key gives an empty text, so an expected "" does not tell a missing value from an
        // empty one.
        return s.value(key).toString();
    }
    template <typename T> T *child(const char *name)
    {
        // The callers use the pointer at once, so for a widget that was renamed or removed the
        // warning is what names it.
        T *w = m_dialog->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no %s", name);
        return w;
    }
    static QJsonObject json(const QByteArray &text)
    {
        // Text that is not a JSON object gives an empty object, so a typing error in a row behaves
        // like the "{}" document.
        return QJsonDocument::fromJson(text).object();
    }
    QVariantMap protectedStart()
    {
        // Start values that differ from what the documents bring, so that a kept value can be told
        // from a replaced one. The protected ones are enciphered with m_cipher, which init() must
        // have made already.
        return { { "Options/DefaultSipServer", "old.example" },
            { "Options/eDefaultUser", m_cipher->encrypt(QStringLiteral("olduser")) },
            { "Options/eDefaultPassword", m_cipher->encrypt(QStringLiteral("oldpw")) },
            { "Options/RTPPort", "5004" }, { "Options/ConfigOn", true },
            { "Options/DefaultRecordingFolder", "/srv/rec" },
            { "Upload/FTP/URL", "ftp://old.example" }, { "Upload/FTP/On", true },
            { "Upload/FTP/User", m_cipher->encrypt(QStringLiteral("ftpold")) },
            { "Upload/FTP/Directory", "/in" } };
    }

    // Members are destroyed in reverse order, so the dialog ends before the settings, the cipher
    // and the folder it depends on; cleanup() keeps the same order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<tk::CredentialCipher> m_cipher;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<Options> m_dialog;
    FakeHost m_host;
};

void TstSettingsRemote::initTestCase()
{
    // Moves the writable configuration and data locations of QStandardPaths away from those of the
    // person running the tests.
    QStandardPaths::setTestModeEnabled(true);
}

void TstSettingsRemote::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Home and music folders inside the test's own folder.
    QDir().mkpath(m_dir->filePath(QStringLiteral("home")));
    // QDir::homePath() follows this variable on Unix, so it must be set before a dialog resolves a
    // folder. The folder is a new one for each row.
    qputenv("HOME", m_dir->filePath(QStringLiteral("home")).toLocal8Bit());
    m_cipher = std::make_unique<tk::CredentialCipher>(
        m_dir->filePath(QStringLiteral("credentials.key")), kInstallationId);
    // Drops the calls recorded by the test before.
    m_host = FakeHost();
}

void TstSettingsRemote::cleanup()
{
    m_dialog.reset();
    m_settings.reset();
    m_cipher.reset();
    m_dir.reset();
}

void TstSettingsRemote::remoteDocument_data()
{
    QTest::addColumn<QByteArray>("document");
    // Stored values after it; "*" = protected key, deciphered. "~" in a value stands for the
    // home folder, "♪" for the music folder.
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<QString>("labelHas");
    QTest::addColumn<int>("announced");

    // The start values as stored() shows them; rows whose document must change nothing compare
    // with these.
    const QVariantMap untouched { { "Options/DefaultSipServer", "old.example" },
        { "*Options/eDefaultUser", "olduser" }, { "Options/RTPPort", "5004" },
        { "Options/ConfigOn", "true" }, { "Upload/FTP/On", "true" } };
    // An empty document counts as a failed load: the label tells so, and nothing is stored or
    // announced.
    QTest::newRow("empty") << QByteArray("{}") << untouched
                           << "Error: Please contact your support. Your config could not be loaded."
                           << 0;
    // A "msg" outweighs the other keys. Even remote_on 0 is not applied, so the switch stays
    // "true", and the message is shown with its markup escaped.
    QTest::newRow("msg with other keys")
        << QByteArray(R"({"msg":"<img src=x>down","sip_srv":"new.example","remote_on":0})")
        << untouched << "&lt;img src=x&gt;down" << 0;
    // Switching off is stored, but the rest of the document is left out and no new options are
    // announced.
    QTest::newRow("remote_on 0") << QByteArray(R"({"remote_on":0,"sip_srv":"new.example"})")
                                 << QVariantMap { { "Options/ConfigOn", "false" },
                                        { "Options/DefaultSipServer", "old.example" } }
                                 << QString() << 0;
    QTest::newRow("remote_on false") << QByteArray(R"({"remote_on":false,"sip_srv":"new.example"})")
                                     << QVariantMap { { "Options/ConfigOn", "false" },
                                            { "Options/DefaultSipServer", "old.example" } }
                                     << QString() << 0;
    QTest::newRow("remote_on true counts as on")
        << QByteArray(R"({"remote_on":true,"sip_srv":"new.example"})")
        << QVariantMap { { "Options/ConfigOn", "true" },
               { "Options/DefaultSipServer", "new.example" } }
        << "Last loaded: " << 1;
    // Without remote_on the stored switch decides, and protectedStart() has it on. The document
    // names no password, so the old one stays beside the new user.
    QTest::newRow("no remote_on, stored switch on")
        << QByteArray(R"({"sip_srv":"new.example","sip_uri":"alice"})")
        << QVariantMap { { "Options/DefaultSipServer", "new.example" },
               { "*Options/eDefaultUser", "alice" }, { "*Options/eDefaultPassword", "oldpw" } }
        << "Last loaded: " << 1;
    // This row and the next bring the port once as a JSON number and once as a text; both must end
    // up as the same stored value.
    QTest::newRow("port as number")
        << QByteArray(R"({"sip_rtp_port":5070})") << QVariantMap { { "Options/RTPPort", "5070" } }
        << QString() << 1;
    QTest::newRow("port as text") << QByteArray(R"({"sip_rtp_port":"5070"})")
                                  << QVariantMap { { "Options/RTPPort", "5070" } } << QString()
                                  << 1;
    for (const char *on : { "1", "true" }) {
        // The token is inserted without quotation marks, so "1" gives the number in
        // {"sip_autoanswer":1} and "true" gives the JSON boolean.
        QTest::addRow("autoanswer %s", on)
            << QByteArray(R"({"sip_autoanswer":)") + on + "}"
            << QVariantMap { { "Options/AutoAnswer", "true" } } << QString() << 1;
    }
    for (const char *off : { "0", "false" }) {
        // The two forms of off, tried on another switch; both must be stored as "false".
        QTest::addRow("ringtone %s", off)
            << QByteArray(R"({"sip_ringtone":)") + off + "}"
            << QVariantMap { { "Options/SipRingtone", "false" } } << QString() << 1;
    }
    // A leading "~" is expanded before storing; the one in the expected value is replaced by
    // remoteDocument().
    QTest::newRow("home folder") << QByteArray(R"({"opt_rec_location":"~/rec/shows"})")
                                 << QVariantMap { { "Options/DefaultRecordingFolder",
                                        "~/rec/shows" } }
                                 << QString() << 1;
    // "~/" would name the home folder itself, and the old folder is kept instead. The empty label
    // text means that the label's wording is not compared.
    QTest::newRow("tilde only keeps folder")
        << QByteArray(R"({"opt_rec_location":"~/"})")
        << QVariantMap { { "Options/DefaultRecordingFolder", "/srv/rec" } } << QString() << 1;
    // A relative path is placed below the music folder.
    QTest::newRow("relative folder in music")
        << QByteArray(R"({"opt_rec_location":"shows/am"})")
        << QVariantMap { { "Options/DefaultRecordingFolder", "♪/shows/am" } } << QString() << 1;
    // "shows/.." cancels out, and the two further ".." lead two levels above the music folder. The
    // folder is refused and its key named in the label, yet the document as a whole still counts
    // as taken and is announced.
    QTest::newRow("relative folder climbing out")
        << QByteArray(R"({"opt_rec_location":"shows/../../../.config/autostart"})")
        << QVariantMap { { "Options/DefaultRecordingFolder", "/srv/rec" } } << "opt_rec_location"
        << 1;
    // The path resolves to a neighbour of the home folder, so the rule against climbing out holds
    // for "~" paths too.
    QTest::newRow("home folder climbing out")
        << QByteArray(R"({"opt_rec_location":"~/../other"})")
        << QVariantMap { { "Options/DefaultRecordingFolder", "/srv/rec" } } << "opt_rec_location"
        << 1;
    // An absolute path is accepted where it points, with the double slash and the "." step removed
    // before it is stored.
    QTest::newRow("absolute folder cleaned")
        << QByteArray(R"({"opt_rec_location":"/data//rec/./x"})")
        << QVariantMap { { "Options/DefaultRecordingFolder", "/data/rec/x" } } << QString() << 1;
    QTest::newRow("empty folder") << QByteArray(R"({"opt_rec_location":""})")
                                  << QVariantMap { { "Options/DefaultRecordingFolder",
                                         "/srv/rec" } }
                                  << QString() << 1;
    // Unlike an empty folder, an empty server is applied: it clears the address and turns the
    // upload off. User and directory are not in the document and stay.
    QTest::newRow("empty ftp_server switches upload off")
        << QByteArray(R"({"ftp_server":""})")
        << QVariantMap { { "Upload/FTP/On", "false" }, { "Upload/FTP/URL", "" },
               { "*Upload/FTP/User", "ftpold" }, { "Upload/FTP/Directory", "/in" } }
        << QString() << 1;
    // The document is written as two raw strings, which the compiler joins into one. The same
    // holds for the other long rows.
    QTest::newRow("ftp group")
        << QByteArray(R"({"ftp_server":"sftp://up.example","ftp_user":"bob","ftp_dir":"/news",)"
                      R"("ftp_reporter":"Kim","ftp_countrycode":"NL","ftp_organisation":"R1"})")
        << QVariantMap { { "Upload/FTP/On", "true" }, { "Upload/FTP/URL", "sftp://up.example" },
               { "*Upload/FTP/User", "bob" }, { "Upload/FTP/Directory", "/news" },
               { "Upload/FTP/Reporter", "Kim" }, { "Upload/FTP/Country", "NL" },
               { "Upload/FTP/Organisation", "R1" } }
        << QString() << 1;
    // Names differ between the document and the store: opt_discon_warning, for one, ends up in
    // ButtonGuard. Switches given as 0 or 1 are stored as false or true, while 2 and 24 remain
    // numbers.
    QTest::newRow("options group")
        << QByteArray(R"({"opt_disp_jitter":0,"opt_rec_returnstream":2,"opt_rec_nrbits":24,)"
                      R"("opt_discon_warning":1,"opt_autoload_rec":1})")
        << QVariantMap { { "Options/ShowConnectionQuality", "false" },
               { "Options/ReturnStreamRecording", "2" }, { "Options/RecordNrBits", "24" },
               { "Options/ButtonGuard", "true" }, { "Options/AutoLoadRecording", "true" } }
        << QString() << 1;
    // The phone book addresses are stored protected just like the user names, hence the "*" on
    // them; only the autoload switch is plain.
    QTest::newRow("phonebooks") << QByteArray(
        R"({"pb_url":"https://pb.example/a.csv","pb_user":"u1",)"
        R"("pb_fixed_url":"https://pb.example/f.csv","pb_fixed_user":"u2",)"
        R"("pb_fixed_autoload":true})")
                                << QVariantMap { { "*Options/pbURL", "https://pb.example/a.csv" },
                                       { "*Options/epbUser", "u1" },
                                       { "*Options/pbFixedURL", "https://pb.example/f.csv" },
                                       { "*Options/pbFixedUser", "u2" },
                                       { "Options/pbFixedAutoLoad", "true" } }
                                << QString() << 1;
    // The text is well-formed hexadecimal of one block's length, so it is the deciphering that
    // fails. The old password stays, the label names the key, and the document is still announced.
    QTest::newRow("password that does not decipher keeps the old one")
        << QByteArray(R"({"sip_pw":"00FF00FF00FF00FF00FF00FF00FF00FF"})")
        << QVariantMap { { "*Options/eDefaultPassword", "oldpw" } } << "sip_pw" << 1;
    // Compared without "*", so the stored value itself has to be empty, not the cipher of an empty
    // text.
    QTest::newRow("empty password clears it")
        << QByteArray(R"({"sip_pw":""})") << QVariantMap { { "Options/eDefaultPassword", "" } }
        << QString() << 1;
}

void TstSettingsRemote::remoteDocument()
{
    QFETCH(QByteArray, document);
    QFETCH(QVariantMap, expected);
    QFETCH(QString, labelHas);
    QFETCH(int, announced);

    Options &d = open(protectedStart());
    // Created after open(), so signals from building the dialog are not counted.
    QSignalSpy news(&d, &Options::NewOptions);
    d.updateWithJSON(json(document));
    const QString home = QDir::homePath();
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // The table is filled before init() sets the home folder for the row, so the placeholders
        // can only be resolved here. Just the leading character is replaced: "~/rec/shows" becomes
        // the home folder followed by "/rec/shows".
        QString want = it.value().toString();
        if (want.startsWith(QLatin1Char('~')))
            want.replace(0, 1, home);
        if (want.startsWith(QStringLiteral("♪")))
            want.replace(0, 1, music);
        QCOMPARE(stored(it.key()), want);
    }
    QCOMPARE(news.count(), announced);
    const QString label = child<QLabel>("config_lastloaded")->text();
    if (!labelHas.isEmpty())
        QVERIFY2(label.contains(labelHas), qPrintable(label));
    // Checked for each row, including those that leave the label's wording open.
    QVERIFY(!label.contains(QLatin1String("<img")));
    // A document with "msg" is left out because its remote_on is not applied. For the others the
    // frame must be shown exactly when the switch is on.
    if (document.contains("remote_on") && !document.contains("msg"))
        QCOMPARE(!child<QFrame>("configframe")->isHidden(), d.model().configOn);
}

void TstSettingsRemote::remoteDocumentShowsTimeAndAnnouncesOnce()
{
    // The switch starts off, so the document has to turn it on and have its own remaining values
    // applied in the same pass.
    Options &d = open({ { "Options/ConfigOn", false } });
    QSignalSpy news(&d, &Options::NewOptions);
    d.updateWithJSON(json(R"({"remote_on":1,"sip_srv":"s.example","sip_name":"Desk 1"})"));
    // Several values change, but listeners get one signal for the whole document.
    QCOMPARE(news.count(), 1);
    QCOMPARE(stored("Options/ConfigOn"), QStringLiteral("true"));
    QVERIFY(!child<QFrame>("configframe")->isHidden());
    const QString loaded = stored("Options/ConfigLoaded");
    // The time is only parsed back with the locale's short format; comparing it with the clock
    // could fail when the minute changes.
    QVERIFY(QLocale().toDateTime(loaded, QLocale::ShortFormat).isValid());
    QCOMPARE(child<QLabel>("config_lastloaded")->text(), QStringLiteral("Last loaded: ") + loaded);
    // The display name is held only; the controls show the held values.
    QCOMPARE(d.model().sipDisplayname, QStringLiteral("Desk 1"));
    // An empty text here means that the name was not written to the file.
    QCOMPARE(stored("Options/SipDisplayname"), QString());
    QCOMPARE(child<QLineEdit>("sipserveredit")->text(), QStringLiteral("s.example"));
}

void TstSettingsRemote::remoteDocumentTakesProtectedValues()
{
    // The two escaped bytes are the UTF-8 form of é, so the comparison further down also shows
    // that the deciphered bytes are read as UTF-8.
    const QByteArray sip = serviceCipher("s3cr\xc3\xa9t");
    const QByteArray pb = serviceCipher("pbpass");
    const QByteArray ftp = serviceCipher("ftppass");
    // An empty result would otherwise look like a document that clears the passwords, and the
    // failure would show up far from its cause.
    QVERIFY(!sip.isEmpty() && !pb.isEmpty() && !ftp.isEmpty());
    Options &d = open(protectedStart());
    // The ciphers consist of hexadecimal digits only, so they can be put between quotation marks
    // without escaping. One cipher serves both phone books.
    d.updateWithJSON(json(QByteArray(R"({"sip_pw":")") + sip + R"(","pb_pw":")" + pb
        + R"(","pb_fixed_pw":")" + pb + R"(","ftp_pw":")" + ftp + "\"}"));
    QCOMPARE(stored("*Options/eDefaultPassword"), QStringLiteral("s3cr\u00e9t"));
    QCOMPARE(stored("*Options/epbPassword"), QStringLiteral("pbpass"));
    QCOMPARE(stored("*Options/pbFixedPassword"), QStringLiteral("pbpass"));
    QCOMPARE(stored("*Upload/FTP/Password"), QStringLiteral("ftppass"));
    QCOMPARE(child<QLineEdit>("Password")->text(), QStringLiteral("s3cr\u00e9t"));
    QVERIFY(!child<QLabel>("config_lastloaded")->text().contains(QLatin1String("Not applied")));
    // Never in the file in clear.
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    // Only the ASCII start of the SIP password is searched for, since the é might be written to
    // the file in another form.
    QVERIFY(!all.contains("pbpass") && !all.contains("ftppass") && !all.contains("s3cr"));
}

void TstSettingsRemote::reloadButton()
{
    Options &d = open();
    QSignalSpy reload(&d, &Options::reloadConfig);
    // This connection is direct, so the check runs while the signal is being emitted: the label
    // must already say "Loading..." before anyone starts the reload.
    QObject::connect(&d, &Options::reloadConfig, &d, [&] {
        QCOMPARE(child<QLabel>("config_lastloaded")->text(), QStringLiteral("Loading..."));
    });
    QMetaObject::invokeMethod(&d, "on_update_config_clicked");
    QCOMPARE(reload.count(), 1);
}

void TstSettingsRemote::globalData_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<int>("announced");
    // The account and upload values that a document without SIP or FTP parts must leave alone.
    const QVariantMap same { { "Options/DefaultSipServer", "old.example" },
        { "*Options/eDefaultUser", "olduser" }, { "Upload/FTP/URL", "ftp://old.example" },
        { "*Upload/FTP/User", "ftpold" }, { "Upload/FTP/Directory", "/in" } };
    QVariantMap withLength = same;
    withLength.insert("Options/recordLength", "45");
    // An empty document does not even store the default length, so the key stays empty.
    QTest::newRow("empty") << QByteArray("{}") << QVariantMap { { "Options/recordLength", "" } }
                           << 0;
    QTest::newRow("only recordLength") << QByteArray(R"({"recordLength":45})") << withLength << 1;
    // As soon as the document has some content, a missing recordLength is stored as the default of
    // 20.
    QTest::newRow("no recordLength")
        << QByteArray(R"({"SIP":{}})") << QVariantMap { { "Options/recordLength", "20" } } << 1;
    // Only a whole JSON number is accepted as the length. Both 30.5 and the text "45" in the next
    // row fall back to 20, whereas the port of a configuration document may be a text.
    QTest::newRow("fraction") << QByteArray(R"({"recordLength":30.5})")
                              << QVariantMap { { "Options/recordLength", "20" } } << 1;
    QTest::newRow("text") << QByteArray(R"({"recordLength":"45"})")
                          << QVariantMap { { "Options/recordLength", "20" } } << 1;
    QTest::newRow("SIP server only") << QByteArray(R"({"SIP":{"Server":"g.example"}})")
                                     << QVariantMap { { "Options/DefaultSipServer", "g.example" },
                                            { "*Options/eDefaultUser", "olduser" } }
                                     << 1;
    // The entries are applied in order, and each one sets only what it contains. The first gives
    // address, user and path; the second replaces just the address, so "ua" and "/pa" remain; the
    // 7 is not an object and is passed over.
    QTest::newRow("FTP array, later server wins")
        << QByteArray(R"({"FTP":[{"Server":"ftp://a","Username":"ua","Path":"/pa"},)"
                      R"({"Server":"ftp://b"},7]})")
        << QVariantMap { { "Upload/FTP/URL", "ftp://b" }, { "*Upload/FTP/User", "ua" },
               { "Upload/FTP/Directory", "/pa" }, { "Upload/FTP/On", "true" } }
        << 1;
}

void TstSettingsRemote::globalData()
{
    QFETCH(QByteArray, document);
    QFETCH(QVariantMap, expected);
    QFETCH(int, announced);
    Options &d = open(protectedStart());
    QSignalSpy news(&d, &Options::NewOptions);
    d.updateWithJSON_GlobalData(json(document));
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(stored(it.key()), it.value().toString());
    QCOMPARE(news.count(), announced);
    // Global data has no say over the remote configuration switch, which keeps its start value.
    QCOMPARE(stored("Options/ConfigOn"), QStringLiteral("true"));
}

void TstSettingsRemote::sipAccountText_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("password");
    // User and password are complete here; the text is refused only because "sip_creds" is
    // missing.
    QTest::newRow("no marker") << "tesk://x?user=a@b&pw=p"
                               << "olduser"
                               << "old.example"
                               << "oldpw";
    // The part before "@" becomes the user and the part after it the server; "%20" in the password
    // is decoded to a space.
    QTest::newRow("accepted") << "tesk://sip_creds?user=ann@sip.example&pw=p4ss%20w"
                              << "ann"
                              << "sip.example"
                              << "p4ss w";
    // This row and the next three show that an account is taken whole or not at all. Without
    // exactly one "@" and a password that is not empty, the user and server stay as they were too.
    QTest::newRow("no @") << "tesk://sip_creds?user=ann&pw=p"
                          << "olduser"
                          << "old.example"
                          << "oldpw";
    QTest::newRow("two @") << "tesk://sip_creds?user=a@b@c&pw=p"
                           << "olduser"
                           << "old.example"
                           << "oldpw";
    QTest::newRow("empty pw") << "tesk://sip_creds?user=a@b&pw="
                              << "olduser"
                              << "old.example"
                              << "oldpw";
    QTest::newRow("no pw") << "tesk://sip_creds?user=a@b"
                           << "olduser"
                           << "old.example"
                           << "oldpw";
    // The "@" is present, so an empty server is accepted and replaces the old one.
    QTest::newRow("empty server") << "tesk://sip_creds?user=ann@&pw=p"
                                  << "ann"
                                  << ""
                                  << "p";
    // The address may also come with one slash or none after the colon.
    QTest::newRow("colon alone") << "tesk:sip_creds?user=c@d&pw=q"
                                 << "c"
                                 << "d"
                                 << "q";
    QTest::newRow("colon slash") << "tesk:/sip_creds?user=e@f&pw=r"
                                 << "e"
                                 << "f"
                                 << "r";
}

void TstSettingsRemote::sipAccountText()
{
    QFETCH(QString, uri);
    QFETCH(QString, user);
    QFETCH(QString, server);
    QFETCH(QString, password);
    Options &d = open(protectedStart());
    QSignalSpy news(&d, &Options::NewOptions);
    d.setDefaultSIPfromURI(uri);
    QCOMPARE(stored("*Options/eDefaultUser"), user);
    QCOMPARE(stored("Options/DefaultSipServer"), server);
    QCOMPARE(stored("*Options/eDefaultPassword"), password);
    // The password doubles as the mark of a refused row: "oldpw" means that nothing was announced.
    // A row with an accepted text must therefore use another password.
    QCOMPARE(news.count(), password == QLatin1String("oldpw") ? 0 : 1);
}

void TstSettingsRemote::fixedAutoGrid_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("shown");
    // Zero is stored and clears the check box, but the field goes on showing the last real count,
    // 5.
    QTest::newRow("0 after 5") << 5 << 0 << "0" << false << "5";
    QTest::newRow("3 after 0") << 0 << 3 << "3" << true << "3";
    QTest::newRow("same") << 4 << 4 << "4" << true << "4";
    // A negative count changes neither the stored value nor the controls.
    QTest::newRow("negative ignored") << 4 << -2 << "4" << true << "4";
}

void TstSettingsRemote::fixedAutoGrid()
{
    QFETCH(int, before);
    QFETCH(int, columns);
    QFETCH(QString, storedAfter);
    QFETCH(bool, checked);
    QFETCH(QString, shown);
    Options &d = open({ { "Options/AutoGrid", before } });
    d.setFixedAutoGrid(columns);
    QCOMPARE(stored("Options/AutoGrid"), storedAfter);
    QCOMPARE(child<QCheckBox>("checkAutoGrid")->isChecked(), checked);
    QCOMPARE(child<QLineEdit>("poscolumns")->text(), shown);
    // A second call with the same count changes nothing.
    child<QLineEdit>("poscolumns")->setText(QStringLiteral("77"));
    // The count comes from the model and not from the row, because -2 was ignored and 4 is still
    // in force. The 77 typed in before would be overwritten if the call did its work again.
    d.setFixedAutoGrid(d.model().autoGrid);
    QCOMPARE(child<QLineEdit>("poscolumns")->text(), QStringLiteral("77"));
}

void TstSettingsRemote::emberNameAndPort()
{
    Options &d = open();
    // Name and tag reach the file at once, without OK.
    d.changeEmberName(QStringLiteral("Studio B"), 7);
    QCOMPARE(stored("Options/Ember/Name"), QStringLiteral("Studio B"));
    QCOMPARE(stored("Options/Ember/GroupTag"), QStringLiteral("7"));
    d.setFixedEmberPort(9123);
    QCOMPARE(stored("Options/Ember/Port"), QStringLiteral("9123"));
    auto *port = child<QLineEdit>("emberport");
    QCOMPARE(port->text(), QStringLiteral("9123"));
    // A port fixed from outside is shown, but the user cannot edit it.
    QVERIFY(!port->isEnabled());
    // OK keeps storing that port.
    QMetaObject::invokeMethod(&d, "on_OK_clicked");
    // OK must take the fixed port from the disabled field and leave the name set earlier
    // unchanged.
    QCOMPARE(stored("Options/Ember/Port"), QStringLiteral("9123"));
    QCOMPARE(stored("Options/Ember/Name"), QStringLiteral("Studio B"));
}

void TstSettingsRemote::colourButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("tag");
    QTest::newRow("color1") << "color1" << 0;
    // The tag counts from 0 and the button names from 1, so "color13" stands for tag 12.
    QTest::newRow("color13") << "color13" << 12;
}

void TstSettingsRemote::colourButtons()
{
    QFETCH(QString, button);
    QFETCH(int, tag);
    // Starts with a tag that neither row selects, so that a click without effect would be noticed.
    Options &d = open({ { "Options/Ember/GroupTag", 5 } });
    auto *b = d.findChild<QToolButton *>(button);
    QVERIFY(b);
    // A real click is needed, because the slot tells by its sender which colour was chosen.
    b->click();
    QCOMPARE(d.model().emberGroupTag, tag);
    QCOMPARE(child<QFrame>("EmberTagColor")->styleSheet(),
        QStringLiteral("QFrame{background-color: %1}").arg(Options::EmberTagColor(tag)));
    // Without a sender only the frame is repainted.
    child<QFrame>("EmberTagColor")->setStyleSheet(QString());
    // Called directly there is no sender, so the tag stays. The style was emptied just before, so
    // a style found afterwards proves the repainting.
    d.on_SelectEmberTagColor();
    QCOMPARE(d.model().emberGroupTag, tag);
    QVERIFY(!child<QFrame>("EmberTagColor")->styleSheet().isEmpty());
}

void TstSettingsRemote::exclusiveBoxes_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("other");
    QTest::newRow("autoloadrec") << "autoloadrec"
                                 << "autoplayfile";
    QTest::newRow("autoplayfile") << "autoplayfile"
                                  << "autoloadrec";
    QTest::newRow("checkMXlocal") << "checkMXlocal"
                                  << "checkMXremote";
    QTest::newRow("checkMXremote") << "checkMXremote"
                                   << "checkMXlocal";
}

void TstSettingsRemote::exclusiveBoxes()
{
    QFETCH(QString, clicked);
    QFETCH(QString, other);
    Options &d = open();
    auto *a = d.findChild<QCheckBox *>(clicked);
    auto *b = d.findChild<QCheckBox *>(other);
    QVERIFY(a && b);
    a->setChecked(false);
    // setChecked() emits no clicked(), so the test can arrange the boxes freely; only the click()
    // below sets off the rule that one excludes the other.
    b->setChecked(true);
    a->click();
    QVERIFY(a->isChecked());
    QVERIFY(!b->isChecked());
    // Unchecking leaves the other as it is.
    b->setChecked(true);
    // Both boxes are on at this point, and the click turns the first one off.
    a->click();
    QVERIFY(!a->isChecked());
    QVERIFY(b->isChecked());
}

void TstSettingsRemote::recordingModes()
{
    Options &d = open();
    auto *combo = child<QComboBox>("comboRecord");
    auto *group = child<QWidget>("groupChannels");
    auto *mono = child<QRadioButton>("checkMono");
    auto *asStation = child<QRadioButton>("checkAsStation");
    auto *stereo = child<QRadioButton>("checkStereo");
    // Mono is chosen first, so that the switch to stereo below is a visible change.
    mono->setChecked(true);
    // Items are looked up by their data value, so the test does not depend on their order in the
    // list.
    combo->setCurrentIndex(combo->findData(4));
    QVERIFY(stereo->isChecked());
    QVERIFY(group->isHidden() && mono->isHidden() && asStation->isHidden());
    // Going back to 0 must show the choices again, including those that mode 4 had hidden.
    combo->setCurrentIndex(combo->findData(0));
    QVERIFY(!group->isHidden() && !mono->isHidden() && !asStation->isHidden());
    QVERIFY(!stereo->isHidden());
    combo->setCurrentIndex(combo->findData(6));
    QVERIFY(group->isHidden());
    QVERIFY(child<QWidget>("groupChannels_label")->isHidden());
    Q_UNUSED(d);
}

void TstSettingsRemote::showHideSwitches()
{
    Options &d = open();
    struct Case
    {
        // Object names: a checkable control and the widgets that must be shown exactly while it is
        // checked.
        const char *control;
        QStringList shown;
    };
    // The first two controls share the stationsNrMax widgets. Each case sets its own control last
    // before looking, so the result is that of the control being tested.
    const Case cases[] = {
        { "presence", { "stationsNrMax_label", "stationsNrMax" } },
        { "checkSipPlus", { "frameSipPlus", "stationsNrMax_label", "stationsNrMax" } },
        { "STORY_on",
            { "StoryDir", "STORY_Cloud_dest", "STORY_Cloud_on", "STORY_FTP_on", "STORY_FTP_dest",
                "STORY_author", "STORY_author_label", "STORY_organisation",
                "STORY_organisation_label" } },
    };
    // The Story section's group and the hidden switches' pages are shown so visibility shows.
    child<QWidget>("STORY_group")->show();
    for (const Case &c : cases) {
        auto *box = d.findChild<QAbstractButton *>(QString::fromLatin1(c.control));
        QVERIFY2(box, c.control);
        for (bool on : { true, false, true }) {
            // Setting the opposite state first makes the next line a real change. A box that
            // already has the wanted state would emit no signal, and nothing would be updated.
            box->setChecked(!on);
            box->setChecked(on);
            for (const QString &name : c.shown) {
                auto *w = d.findChild<QWidget *>(name);
                QVERIFY2(w, qPrintable(name));
                // A widget whose parent is not visible cannot be visible either, so such a case
                // passes here and is decided by the widget's own hidden flag in the next check.
                QVERIFY2(w->isVisibleTo(&d) == on || !w->parentWidget()->isVisibleTo(&d),
                    qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(c.control), name)));
                QCOMPARE(!w->isHidden(), on);
            }
        }
    }
}

void TstSettingsRemote::ringTonePlaysChosenFile()
{
    Options &d = open();
    // The file is never created; the test compares which source the player was given, not whether
    // a sound is heard.
    const QString tone = m_dir->filePath(QStringLiteral("tone.wav"));
    auto *tones = child<QComboBox>("ringtones");
    // The label is only for display; the path travels as the item's data.
    tones->addItem(QStringLiteral("mine"), tone);
    tones->setCurrentIndex(tones->count() - 1);
    child<QPushButton>("playRingTone")->click();
    QVERIFY(platform.soundPlayer());
    QCOMPARE(platform.soundPlayer()->source(), QUrl::fromLocalFile(tone));
    // The trial sound is to be heard once, not repeated like a ringing call.
    QCOMPARE(platform.soundPlayer()->loopCount(), 1);
    platform.xPlaySound(false, false, QString());
    Q_UNUSED(d);
}

void TstSettingsRemote::showFilesOpensLogFolder()
{
    QSettings instance(iniPath(), QSettings::IniFormat);
    // The platform object is shared by the whole program. Pointed at this folder, it lets the test
    // check that the opened folder lies inside it.
    platform.setInstanceSettings(&instance, m_dir->path());
    Options &d = open();
    UrlCatcher catcher;
    // Catches file addresses, so no file manager opens while the test runs.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    child<QPushButton>("gotoLog")->click();
    // Handler and settings are withdrawn before the first comparison, since a failing comparison
    // leaves the function at once and would leave the program holding pointers to the local
    // objects.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    platform.setInstanceSettings(nullptr, QString());
    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.constFirst();
    // Three slashes mean that the address has no host part, so a folder name cannot be mistaken
    // for one.
    QVERIFY2(url.toString().startsWith(QLatin1String("file:///")), qPrintable(url.toString()));
    QVERIFY(url.isLocalFile());
    QVERIFY2(QFileInfo(url.toLocalFile()).isDir(), qPrintable(url.toLocalFile()));
    QVERIFY(url.toLocalFile().startsWith(m_dir->path()));
    Q_UNUSED(d);
}

void TstSettingsRemote::newDefaultFolder()
{
    // Not shown, so that the test can see the slot open the dialog.
    Options &d = open({ { "Options/DefaultRecordingFolder", "/srv/rec" } }, false);
    // An empty folder name only brings up the dialog: the folder stays and the host is told
    // nothing.
    QVERIFY(QMetaObject::invokeMethod(&d, "NewDefaultFolder", Q_ARG(QString, QString())));
    QVERIFY(d.isVisible());
    QVERIFY(m_host.recordFiles.isEmpty());
    QCOMPARE(d.recordinglocation(), QStringLiteral("/srv/rec"));
    QVERIFY(QMetaObject::invokeMethod(&d, "NewDefaultFolder", Q_ARG(QString, "/data/new")));
    QCOMPARE(d.recordinglocation(), QStringLiteral("/data/new"));
    // The host learns of the new folder at once, although the settings file still has the old one.
    QCOMPARE(m_host.recordFiles, QStringList { "/data/new|testikel|-1|%b_%n" });
    // Nothing stored until OK.
    QCOMPARE(stored("Options/DefaultRecordingFolder"), QStringLiteral("/srv/rec"));
    QMetaObject::invokeMethod(&d, "on_OK_clicked");
    QCOMPARE(stored("Options/DefaultRecordingFolder"), QStringLiteral("/data/new"));
}

void TstSettingsRemote::folderDialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    // Only the recording folder is passed on to the host; the log and story folders just fill
    // their fields.
    QTest::addColumn<bool>("toController");
    QTest::newRow("recording") << "ChooseLocation"
                               << "recordinglocation" << true;
    QTest::newRow("log") << "ChooseLocation_Log"
                         << "logfilelocation" << false;
    QTest::newRow("story") << "StoryDir"
                           << "STORY_Cloud_dest" << false;
}

void TstSettingsRemote::folderDialogs()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(bool, toController);
    Options &d = open();
    auto *edit = d.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    const QString chosen = m_dir->filePath(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(chosen));
    // A known start text, so that a cancelled dialog can be shown to leave the field alone.
    edit->setText(m_dir->path());
    // Follows Qt's naming of automatically connected slots: "StoryDir" gives
    // "on_StoryDir_clicked".
    const QString slot = QStringLiteral("on_%1_clicked").arg(button);
    // Cancelling comes first, while the field still holds the start text and the host has recorded
    // nothing.
    for (bool accept : { false, true }) {
        bool seen = false;
        // The slot does not return until its dialog is closed, so the answer has to be scheduled
        // beforehand; the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, &d, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            if (accept) {
                QVERIFY(tk::test::answerFileDialog(dialog, chosen));
            } else {
                dialog->reject();
            }
        });
        QVERIFY(QMetaObject::invokeMethod(&d, slot.toLatin1().constData()));
        // Shows that the timer really met a file dialog; without it, a slot that opened none would
        // pass the cancelled round.
        QVERIFY(seen);
        QCOMPARE(edit->text(), accept ? chosen : m_dir->path());
        // For "recording" the count goes from 0 after cancelling to 1 after accepting; for the
        // other two rows it stays 0.
        QCOMPARE(m_host.recordFiles.size(), accept && toController ? 1 : 0);
    }
}

QTEST_MAIN(TstSettingsRemote)
#include "tst_settingsremote.moc"
