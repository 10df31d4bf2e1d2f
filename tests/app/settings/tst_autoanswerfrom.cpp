// The auto-answer allow-list key: its default, the forms the settings file holds it in, and its
// way to the controller.
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/controller/clivelib.h"
#include "app/settings/apply/settingsapply.h"
#include "app/settings/credentialcipher.h"
#include "app/settings/settingkeys.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"

class TstAutoAnswerFrom : public QObject
{
    Q_OBJECT

private:
    // The run's settings file, reloaded from disk, handed to a fresh controller.
    QStringList applied()
    {
        QSettings &s = tk::settingsfile::inisettings();
        s.sync();
        tk::SettingsModel model(*m_cipher);
        model.load(s, {});
        CLiveLib c;
        c.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        c.autoAnswerFrom = QStringList { QStringLiteral("left over") };
        tk::applySettingsToController(model, c);
        return c.autoAnswerFrom;
    }

    // Replaces the file's text, as a user editing it by hand would.
    void writeFile(const QByteArray &text)
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(f.write(text) == text.size());
        // A new time stamp every time, so the run's settings object sees the change even
        // when two texts have the same size.
        QVERIFY(f.setFileTime(
            QDateTime::currentDateTimeUtc().addSecs(++m_edits), QFileDevice::FileModificationTime));
        f.close();
        tk::settingsfile::inisettings().sync();
    }

    QTemporaryDir m_dir;
    QString m_file;
    int m_edits = 0;
    std::unique_ptr<tk::CredentialCipher> m_cipher;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        tk::settingsfile::applyApplicationNames();
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("studio.tkup"));
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(tk::settingsfile::useInstanceFile(m_file), QString());
        QCOMPARE(tk::settingsfile::instanceFile(), m_file);
        m_cipher = std::make_unique<tk::CredentialCipher>(
            m_dir.filePath(QStringLiteral("credentials.key")), QByteArrayLiteral("install-1"));
    }

    void keyNameAndDefault()
    {
        QCOMPARE(tk::keys::kAutoAnswerFrom.key(), QStringLiteral("Options/AutoAnswerFrom"));
        QVERIFY(tk::keys::kAutoAnswerFrom.defaultValue.isEmpty());
        // A file from before the key: nobody is on the list.
        writeFile("[Options]\nAutoAnswer=true\n");
        QCOMPARE(applied(), QStringList());
    }

    void readsTheFileForms_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one entry") << QByteArray("AutoAnswerFrom=carol@sip.example.test")
                                   << QStringList { "carol@sip.example.test" };
        QTest::newRow("list") << QByteArray("AutoAnswerFrom=carol@sip.example.test, dave, *")
                              << QStringList { "carol@sip.example.test", "dave", "*" };
        QTest::newRow("quoted list")
            << QByteArray("AutoAnswerFrom=\"carol, dave\"") << QStringList { "carol", "dave" };
        QTest::newRow("empty entries dropped")
            << QByteArray("AutoAnswerFrom=, carol,  ,") << QStringList { "carol" };
        QTest::newRow("empty value") << QByteArray("AutoAnswerFrom=") << QStringList();
        QTest::newRow("case kept") << QByteArray("AutoAnswerFrom=Carol@SIP.example.test")
                                   << QStringList { "Carol@SIP.example.test" };
    }
    void readsTheFileForms()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, expected);
        writeFile("[Options]\n" + line + "\n");
        QCOMPARE(applied(), expected);
    }

    void writtenListRoundTrips()
    {
        writeFile(QByteArray());
        const QStringList list { QStringLiteral("carol@sip.example.test"), QStringLiteral("dave") };
        {
            QSettings s(m_file, QSettings::IniFormat);
            s.setValue(tk::keys::kAutoAnswerFrom.key(), list);
            s.sync();
            QCOMPARE(s.status(), QSettings::NoError);
        }
        QCOMPARE(applied(), list);
        // Emptied again: the controller's list follows, nothing is kept from before.
        {
            QSettings s(m_file, QSettings::IniFormat);
            s.setValue(tk::keys::kAutoAnswerFrom.key(), QStringList());
            s.sync();
        }
        QCOMPARE(applied(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstAutoAnswerFrom)
#include "tst_autoanswerfrom.moc"
