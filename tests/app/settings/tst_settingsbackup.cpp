// Settings backup and restore between two installations and two home folders: sealed copies,
// a wrong password or a damaged copy leaving the target untouched, older scrambled and plain
// copies, the installation id and the home placeholder.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/settings/backupseal.h"
#include "app/settings/credentialcipher.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/crypto/messagescrambler.h"

namespace {

// One installation: its own settings file, credential key and home folder.
struct Installation
{
    // Builds the installation in dependency order: the home folder exists and HOME points at it
    // before the dialog is constructed on the settings and the cipher. With a root of /tmp/t/a the
    // home becomes /tmp/t/a/home and the key file /tmp/t/a/cred.key.
    Installation(const QString &root, const QByteArray &id)
        : home(root + QStringLiteral("/home"))
        , ini(root + QStringLiteral("/TESK STUDIO.tkup"))
    {
        QDir().mkpath(home);
        cipher = std::make_unique<tk::CredentialCipher>(root + QStringLiteral("/cred.key"), id);
        settings = std::make_unique<QSettings>(ini, QSettings::IniFormat);
        enter();
        dialog = std::make_unique<Options>(*settings, *cipher, tk::SettingsLoadContext {});
    }
    // HOME belongs to the whole process, so the installation entered last is the active one. After
    // init() that is B; a test that backs up or restores with paths has to enter the right side
    // first.
    void enter() const { qputenv("HOME", home.toLocal8Bit()); }
    QString home;
    QString ini;
    std::unique_ptr<tk::CredentialCipher> cipher;
    std::unique_ptr<QSettings> settings;
    // Declared last and so destroyed first, while the settings and the cipher it was built on
    // still exist.
    std::unique_ptr<Options> dialog;
};

// Takes the values as text, so a number and its written form compare equal, and returns them in a
// map whose keys come out sorted. The sync first brings the object in line with the file.
QMap<QString, QString> contents(QSettings &s)
{
    s.sync();
    QMap<QString, QString> all;
    for (const QString &key : s.allKeys())
        all.insert(key, s.value(key).toString());
    return all;
}

} // namespace

class TstSettingsBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Installation> m_a;
    std::unique_ptr<Installation> m_b;
    QString m_backup;

    // A's settings with a credential, paths in and beside its home and integer-looking texts.
    void fillSource()
    {
        QSettings &s = *m_a->settings;
        // Encrypted with A's cipher; B has another key file and id, so a restore that merely
        // copied this text would not decrypt there.
        s.setValue("Options/eDefaultPassword", m_a->cipher->encrypt(QStringLiteral("pw \u00e9!")));
        s.setValue("Options/DefaultRecordingFolder", m_a->home + QStringLiteral("/Music/rec"));
        s.setValue("Options/LogDir", m_a->home);
        // Starts with the same characters as the home folder but lies beside it: /tmp/t/a/home
        // becomes /tmp/t/a/homeice/x. A plain prefix replacement would wrongly move it.
        s.setValue("Options/Beside", m_a->home + QStringLiteral("ice/x"));
        s.setValue("Options/RTPPort", QStringLiteral("5004"));
        // Would come back as 123 if the backup turned integer-looking text into a number.
        s.setValue("Options/Code", QStringLiteral("00123"));
        s.setValue("System/id", QStringLiteral("id-of-a"));
        s.sync();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QDir().mkpath(m_dir->filePath("a"));
        QDir().mkpath(m_dir->filePath("b"));
        m_a = std::make_unique<Installation>(m_dir->filePath("a"), "installation-a-01");
        m_b = std::make_unique<Installation>(m_dir->filePath("b"), "installation-b-02");
        m_backup = m_dir->filePath("staged.tkup");
        QSettings &t = *m_b->settings;
        // A key that A does not have, so a restore that merges instead of replacing shows up.
        t.setValue("Old/Only", QStringLiteral("gone after restore"));
        t.setValue("System/id", QStringLiteral("id-of-b"));
        t.sync();
    }
    void cleanup()
    {
        // The installations go first: their QSettings may still write on destruction and need the
        // folder, which the last reset deletes.
        m_a.reset();
        m_b.reset();
        m_dir.reset();
    }

    void roundTripBetweenInstallations()
    {
        fillSource();
        m_a->enter();
        // The id is left out of the key comparison because B keeps its own; its value is checked
        // separately below.
        QStringList expectedKeys = m_a->settings->allKeys();
        expectedKeys.removeAll("System/id");
        QVERIFY(m_a->dialog->BackupSettings(m_a->settings.get(), m_backup, "backup pass"));
        QFile file(m_backup);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray sealed = file.readAll();
        QVERIFY(tk::backupseal::isSealed(sealed));
        QVERIFY(!sealed.contains("pw") && !sealed.contains(m_a->home.toUtf8()));

        // The home placeholder has to resolve to B's folder, so HOME must change before the
        // restore.
        m_b->enter();
        QVERIFY(m_b->dialog->RestoreSettings(m_backup, m_b->settings.get(), "backup pass"));
        const QMap<QString, QString> after = contents(*m_b->settings);
        QStringList keys = after.keys();
        keys.removeAll("System/id");
        // The map's keys are sorted, so the expected list must be sorted too before the two are
        // compared.
        expectedKeys.sort();
        QCOMPARE(keys, expectedKeys);
        QCOMPARE(after.value("System/id"), QStringLiteral("id-of-b"));
        QCOMPARE(m_b->cipher->decrypt(after.value("Options/eDefaultPassword")).text,
            QStringLiteral("pw \u00e9!"));
        QCOMPARE(after.value("Options/DefaultRecordingFolder"), m_b->home + "/Music/rec");
        QCOMPARE(after.value("Options/LogDir"), m_b->home);
        QCOMPARE(after.value("Options/Beside"), m_a->home + "ice/x");
        QCOMPARE(after.value("Options/RTPPort"), QStringLiteral("5004"));
        QCOMPARE(after.value("Options/Code"), QStringLiteral("00123"));
        QVERIFY(!after.contains("Old/Only"));
    }

    void refusedBackupLeavesTargetUntouched_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("flipAt"); // byte to damage from the end; -1 none
        QTest::newRow("wrong password") << "other pass" << -1;
        // Agrees with the real password for 24 characters (12 of "backup pass " and 12 digits) and
        // differs in the 25th. A key cut to 24 bytes, as in the older form, would accept it.
        QTest::newRow("same first 24 bytes") << "backup pass 123456789012X" << -1;
        QTest::newRow("damaged tag") << "backup pass 1234567890123" << 1;
        QTest::newRow("damaged content") << "backup pass 1234567890123" << 40;
        QTest::newRow("empty password") << "" << -1;
    }
    void refusedBackupLeavesTargetUntouched()
    {
        QFETCH(QString, password);
        QFETCH(int, flipAt);
        fillSource();
        m_a->enter();
        QVERIFY(m_a->dialog->BackupSettings(
            m_a->settings.get(), m_backup, "backup pass 1234567890123"));
        if (flipAt > 0) {
            QFile f(m_backup);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray all = f.readAll();
            // Flips one bit and keeps the file size, so the refusal cannot come from a changed
            // length. With flipAt 1 the last byte is hit, with 40 the fortieth from the end.
            all[all.size() - flipAt] = char(all.at(all.size() - flipAt) ^ 0x20);
            // Reading moved the position to the end; without the seek the changed copy would be
            // appended behind the intact one.
            f.seek(0);
            f.write(all);
        }
        const QMap<QString, QString> before = contents(*m_b->settings);
        m_b->enter();
        QVERIFY(!m_b->dialog->RestoreSettings(m_backup, m_b->settings.get(), password));
        QCOMPARE(contents(*m_b->settings), before);
    }

    void backupNeedsPasswordAndKeys()
    {
        fillSource();
        QVERIFY(!m_a->dialog->BackupSettings(m_a->settings.get(), m_backup, QString()));
        QVERIFY(!QFile::exists(m_backup));
        // Holds no keys. The password given with it is not empty, so the missing keys are the one
        // reason left for the refusal.
        QSettings empty(m_dir->filePath("empty.tkup"), QSettings::IniFormat);
        QVERIFY(!m_a->dialog->BackupSettings(&empty, m_backup, "pw"));
        QVERIFY(!QFile::exists(m_backup));
    }

    // The older form: credentials scrambled under the first 24 bytes of the password.
    void olderScrambledBackupRestores()
    {
        const QString password = QStringLiteral("abcdefghijklmnopqrstuvwxYZ12");
        {
            MessageScrambler scrambler;
            // The password has 28 characters; the key keeps a to x and drops YZ12, which is why
            // the other ending further down still opens the copy.
            const QByteArray key = password.toLocal8Bit().left(24);
            scrambler.setKeyText(key.constData(), size_t(key.size()));
            const QByteArray plain = QStringLiteral("s\u00e9cret").toUtf8();
            const unsigned char *out = scrambler.scramble(plain.constData(), size_t(plain.size()));
            QVERIFY(out);
            // Lives in the inner block, so its destructor has written the file before the restore
            // reads it.
            QSettings old(m_backup, QSettings::IniFormat);
            old.setValue("Options/eDefaultPassword",
                QString::fromLatin1(
                    QByteArray(reinterpret_cast<const char *>(out), int(scrambler.outputLength()))
                        .toBase64()));
            old.setValue("Options/DefaultRecordingFolder", QStringLiteral("%userprofile%/rec"));
            old.setValue("Options/RTPPort", QStringLiteral("5004"));
            old.setValue("System/id", QStringLiteral("foreign-id"));
        }
        m_b->enter();
        // A password that differs only after its 24th byte opens it too.
        QVERIFY(m_b->dialog->RestoreSettings(
            m_backup, m_b->settings.get(), QStringLiteral("abcdefghijklmnopqrstuvwxQQ")));
        const QMap<QString, QString> after = contents(*m_b->settings);
        QCOMPARE(m_b->cipher->decrypt(after.value("Options/eDefaultPassword")).text,
            QStringLiteral("s\u00e9cret"));
        QCOMPARE(after.value("Options/DefaultRecordingFolder"), m_b->home + "/rec");
        QCOMPARE(after.value("System/id"), QStringLiteral("id-of-b"));
        // The exact list also proves that Old/Only is gone. Upper case sorts before lower case, so
        // RTPPort precedes eDefaultPassword.
        QCOMPARE(after.keys(),
            (QStringList { "Options/DefaultRecordingFolder", "Options/RTPPort",
                "Options/eDefaultPassword", "System/id" }));
    }

    // A plain older copy with an empty password; its installation id is never taken, also
    // when the target has none.
    void olderPlainBackupRestores()
    {
        {
            QSettings old(m_backup, QSettings::IniFormat);
            old.setValue("Options/pbURL", QStringLiteral("https://pb.example/a.csv"));
            old.setValue("Options/DefaultRecordingFolder", QStringLiteral("%userprofile%"));
            old.setValue("System/id", QStringLiteral("foreign-id"));
        }
        // Takes away the id written by init(), so a foreign id could slip in unnoticed if the
        // restore filled gaps from the copy.
        m_b->settings->remove("System/id");
        m_b->enter();
        QVERIFY(m_b->dialog->RestoreSettings(m_backup, m_b->settings.get(), QString()));
        const QMap<QString, QString> after = contents(*m_b->settings);
        QCOMPARE(after.value("Options/pbURL"), QStringLiteral("https://pb.example/a.csv"));
        QCOMPARE(after.value("Options/DefaultRecordingFolder"), m_b->home);
        QVERIFY(!after.contains("System/id"));
    }

    void restoreWithoutKeysChangesNothing()
    {
        // The temporary QFile creates an empty file and closes it at the end of the statement. The
        // first restore thus meets a file without keys, the second a path that does not exist.
        QFile(m_backup).open(QIODevice::WriteOnly);
        const QMap<QString, QString> before = contents(*m_b->settings);
        QVERIFY(!m_b->dialog->RestoreSettings(m_backup, m_b->settings.get(), "pw"));
        QVERIFY(!m_b->dialog->RestoreSettings(m_dir->filePath("none"), m_b->settings.get(), "pw"));
        QCOMPARE(contents(*m_b->settings), before);
    }

    void homePlaceholder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << "/home/al"
                               << "%userprofile%";
        QTest::newRow("path below") << "/home/al/rec"
                                    << "%userprofile%/rec";
        // The home is /home/al here; the next character is "i", neither a slash, a comma nor the
        // end, so the text stays as it is.
        QTest::newRow("longer name") << "/home/alice/x"
                                     << "/home/alice/x";
        QTest::newRow("inside another path") << "/mnt/home/al/x"
                                             << "/mnt/home/al/x";
        // Items of a comma-separated list are judged one by one: the first and third are replaced,
        // the longer name between them is not.
        QTest::newRow("list") << "/home/al/a,/home/alice,/home/al"
                              << "%userprofile%/a,/home/alice,%userprofile%";
        QTest::newRow("none") << "relative"
                              << "relative";
    }
    void homePlaceholder()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(tk::backupseal::homeToPlaceholder(text, "/home/al"), expected);
    }

    void defaultArchiveName()
    {
        // On 5 March 2026 the name would be TeskStudio-Backup-2026-03-05.zip.
        QCOMPARE(Options::defaultBackupName(),
            QStringLiteral("TeskStudio-Backup-%1.zip")
                .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    }
};

QTEST_MAIN(TstSettingsBackup)
#include "tst_settingsbackup.moc"
