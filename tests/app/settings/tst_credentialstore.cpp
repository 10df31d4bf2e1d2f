// Credentials stored by the settings dialog across restarts of the program (each run of the
// dialog is its own process, tk_credentialtool). Run twice by CTest: inside a D-Bus session
// with an unlocked gnome-keyring Secret Service (TK_EXPECT_SECRET_SERVICE=1, through
// with-secret-service.sh), and without a session bus (0), where the key file form is used.
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app/settings/credentialcipher.h"
#include "foundation/crypto/messagescrambler.h"

namespace {

const QString kIniName = QStringLiteral("TESK STUDIO.tkup");
const QByteArray kInstallationId = QByteArrayLiteral("inst-store-77a1");

QString legacyProtected(const QString &plain)
{
    MessageScrambler scrambler;
    scrambler.setKey(kInstallationId.constData(), size_t(kInstallationId.size()));
    const QByteArray bytes = plain.toUtf8();
    const unsigned char *out = scrambler.scramble(bytes.constData(), size_t(bytes.size()));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(out), int(scrambler.outputLength())).toBase64());
}

} // namespace

class TstCredentialStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void storedProtectedAcrossRestarts();
    void olderFormsMoveToTheCurrentOne();
    void valueOfAnotherKeyKeptAsStored();

private:
    QString folder() const { return m_dir->filePath(QStringLiteral("settings")); }
    QString keyFile() const { return folder() + QStringLiteral("/credentials.key"); }
    QString trace() const { return m_dir->filePath(QStringLiteral("trace.txt")); }
    QString stored(const QString &key) const
    {
        return QSettings(folder() + QLatin1Char('/') + kIniName, QSettings::IniFormat)
            .value(key)
            .toString();
    }
    // One run of the dialog: its standard output, empty (and a failed check) on failure.
    QByteArray tool(const QStringList &args);
    // The Secret Service's items of the program's service, as secret-tool lists them.
    QByteArray secretItems();
    // The first file of the settings folder that holds needle, or an empty text.
    QString fileHolding(const QByteArray &needle) const;
    // The form of current writes.
    QString currentPrefix() const { return m_secretService ? "k1:" : "g1:"; }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tool;
    bool m_secretService = false;
};

void TstCredentialStore::initTestCase()
{
    m_tool = qEnvironmentVariable("TK_CREDENTIALTOOL");
    QVERIFY2(QFileInfo(m_tool).isExecutable(), "TK_CREDENTIALTOOL names no program");
    m_secretService = qEnvironmentVariable("TK_EXPECT_SECRET_SERVICE") == QLatin1String("1");
    if (m_secretService) {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
            "a Secret Service run needs its session bus");
    } else {
        QVERIFY2(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
            "the key file run must have no session bus");
    }
}

void TstCredentialStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(folder()));
    QSettings ids(folder() + QStringLiteral("/ids.ini"), QSettings::IniFormat);
    ids.setValue(QStringLiteral("System/InstallationId"), QString::fromLatin1(kInstallationId));
    ids.sync();
    if (m_secretService) {
        // Each case starts without the key: an item left by an earlier case would be reused.
        QProcess::execute(QStringLiteral("secret-tool"),
            { QStringLiteral("clear"), QStringLiteral("server"), QStringLiteral("TeskStudio") });
    }
}

QByteArray TstCredentialStore::tool(const QStringList &args)
{
    QProcess p;
    p.setProgram(m_tool);
    p.setArguments(QStringList { folder(), trace() } + args);
    p.start();
    const bool done = p.waitForFinished(60000);
    [&] {
        QVERIFY2(done, "the dialog run did not end");
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            p.readAllStandardError().constData());
    }();
    return done ? p.readAllStandardOutput() : QByteArray();
}

QByteArray TstCredentialStore::secretItems()
{
    QProcess p;
    p.start(QStringLiteral("secret-tool"),
        { QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
            QStringLiteral("TeskStudio") });
    p.waitForFinished(20000);
    // secret-tool writes the attributes on stderr and the rest on stdout.
    return p.readAllStandardOutput() + p.readAllStandardError();
}

QString TstCredentialStore::fileHolding(const QByteArray &needle) const
{
    QDirIterator it(folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle))
            return f.fileName();
    }
    return QString();
}

void TstCredentialStore::storedProtectedAcrossRestarts()
{
    tool({ "write", "alice-sip", "pa55-Word-1", "up-Secret-2" });
    // A second run that presses OK again: still one key, same values.
    tool({ "ok" });
    const QByteArray read = tool({ "read" });
    QVERIFY2(read.contains("user=alice-sip\n"), read.constData());
    QVERIFY2(read.contains("password=pa55-Word-1\n"), read.constData());
    QVERIFY2(read.contains("upload=up-Secret-2\n"), read.constData());
    QVERIFY2(read.contains("identity=new,sip.id.test,,,pa55-Word-1\n"), read.constData());

    for (const char *key : { "Options/eDefaultUser", "Options/eDefaultPassword",
             "Upload/FTP/Password", "Options/SIP/Server0" })
        QVERIFY2(stored(QString::fromLatin1(key)).startsWith(currentPrefix()), key);
    for (const QByteArray &secret : { QByteArray("alice-sip"), QByteArray("pa55-Word-1"),
             QByteArray("up-Secret-2"), QByteArray("sip.id.test") })
        QVERIFY2(fileHolding(secret).isEmpty(), qPrintable(fileHolding(secret)));

    if (m_secretService) {
        QVERIFY2(!QFile::exists(keyFile()), "the key file stays beside the values");
        const QByteArray items = secretItems();
        // Six presses of OK in three runs: one item.
        QCOMPARE(items.count("attribute.server = TeskStudio"), 1);
        const QString itemKey = QStringLiteral("credential key ") + folder();
        QVERIFY2(items.contains(itemKey.toUtf8()), items.constData());
        QProcess lookup;
        lookup.start(QStringLiteral("secret-tool"),
            { QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("TeskStudio"),
                QStringLiteral("user"), itemKey });
        QVERIFY(lookup.waitForFinished(20000));
        const QByteArray secret = lookup.readAllStandardOutput().trimmed();
        QVERIFY(!secret.isEmpty());
        // Neither the key's stored text nor its bytes are in any file.
        QVERIFY(fileHolding(secret).isEmpty());
        const QByteArray keyBytes = QByteArray::fromBase64(secret);
        if (keyBytes.size() == 32)
            QVERIFY(fileHolding(keyBytes).isEmpty());
    } else {
        QVERIFY(QFile::exists(keyFile()));
        QCOMPARE(QFile(keyFile()).permissions() & 0x0077, QFileDevice::Permissions());
    }
}

void TstCredentialStore::olderFormsMoveToTheCurrentOne()
{
    // The key file's form and the scrambled form of older files.
    {
        tk::CredentialCipher fileOnly(keyFile(), kInstallationId);
        fileOnly.setKeyStore({});
        QSettings s(folder() + QLatin1Char('/') + kIniName, QSettings::IniFormat);
        s.setValue(QStringLiteral("Options/eDefaultPassword"),
            fileOnly.encrypt(QStringLiteral("gcm-Older-3")));
        s.setValue(QStringLiteral("Upload/FTP/Password"), legacyProtected(QStringLiteral("scr-4")));
        s.setValue(QStringLiteral("Upload/FTP/NrServers"), 1);
        s.setValue(QStringLiteral("Upload/FTP/Server0"),
            QStringLiteral("Arc,ftp.a,/,") + legacyProtected(QStringLiteral("au"))
                + QLatin1Char(',') + fileOnly.encrypt(QStringLiteral("line-Pw-5")));
    }
    QVERIFY(stored(QStringLiteral("Options/eDefaultPassword")).startsWith("g1:"));
    const QByteArray read = tool({ "read" });
    QVERIFY2(read.contains("password=gcm-Older-3\n"), read.constData());
    QVERIFY2(read.contains("upload=scr-4\n"), read.constData());
    for (const char *key :
        { "Options/eDefaultPassword", "Upload/FTP/Password", "Upload/FTP/Server0" })
        QVERIFY2(stored(QString::fromLatin1(key)).startsWith(currentPrefix()),
            qPrintable(stored(QString::fromLatin1(key))));
    QVERIFY(fileHolding("line-Pw-5").isEmpty());
    // Nothing needs the key file once the key store protects every value.
    QCOMPARE(QFile::exists(keyFile()), !m_secretService);
    // And the values read back after the move.
    const QByteArray again = tool({ "read" });
    QVERIFY2(again.contains("password=gcm-Older-3\n"), again.constData());
    QVERIFY2(again.contains("upload=scr-4\n"), again.constData());
}

void TstCredentialStore::valueOfAnotherKeyKeptAsStored()
{
    // Sealed under a key this run does not have: another key file, or a Secret Service key
    // that is not ours (or no Secret Service at all).
    QTemporaryDir elsewhere;
    tk::CredentialCipher other(elsewhere.filePath(QStringLiteral("credentials.key")), "x");
    other.setKeyStore({});
    const QString fileForm = other.encrypt(QStringLiteral("other-Pw-6"));
    const QString storeForm
        = QStringLiteral("k1:") + QString::fromLatin1(QByteArray(60, '\x5a').toBase64());
    {
        QSettings s(folder() + QLatin1Char('/') + kIniName, QSettings::IniFormat);
        s.setValue(QStringLiteral("Options/eDefaultPassword"), fileForm);
        s.setValue(QStringLiteral("Upload/FTP/Password"), storeForm);
    }
    tool({ "ok" });
    const QByteArray read = tool({ "read" });
    QVERIFY2(read.contains("password=\n"), read.constData());
    QVERIFY2(read.contains("upload=\n"), read.constData());
    // Never overwritten with the empty text it reads as.
    QCOMPARE(stored(QStringLiteral("Options/eDefaultPassword")), fileForm);
    QCOMPARE(stored(QStringLiteral("Upload/FTP/Password")), storeForm);
    QFile log(trace());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    // Why: the key file is another's, or (the key store protecting everything) there is none.
    QVERIFY2(lines.contains("Options/eDefaultPassword does not decipher (not sealed under")
            || lines.contains("Options/eDefaultPassword does not decipher (in the key file's form, "
                              "and the credential key file"),
        lines.constData());
    QVERIFY2(lines.contains("Upload/FTP/Password does not decipher (in the key store's form"),
        lines.constData());
}

QTEST_GUILESS_MAIN(TstCredentialStore)
#include "tst_credentialstore.moc"
