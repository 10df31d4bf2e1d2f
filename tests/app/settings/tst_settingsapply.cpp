// The settings model handed to a real controller: every value the controller takes arrives in
// the member or through the setter it belongs to, protected credentials deciphered.
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/controller/clivelib.h"
#include "app/settings/apply/settingsapply.h"
#include "app/settings/credentialcipher.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"

using tk::CredentialCipher;
using tk::SettingsModel;

class TstSettingsApply : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CLiveLib> controllerFor(const QVariantMap &plain, const QVariantMap &secret)
    {
        QSettings s(m_dir.filePath(QStringLiteral("tk.tkup")), QSettings::IniFormat);
        for (auto it = plain.begin(); it != plain.end(); ++it)
            s.setValue(it.key(), it.value());
        for (auto it = secret.begin(); it != secret.end(); ++it)
            s.setValue(it.key(), m_cipher->encrypt(it.value().toString()));
        s.sync();
        SettingsModel model(*m_cipher);
        model.load(s, {});
        auto c = std::make_unique<CLiveLib>();
        c->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        tk::applySettingsToController(model, *c);
        return c;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CredentialCipher> m_cipher;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        tk::settingsfile::applyApplicationNames();
        QVERIFY(m_dir.isValid());
        m_cipher = std::make_unique<CredentialCipher>(
            m_dir.filePath(QStringLiteral("credentials.key")), QByteArrayLiteral("install-1"));
    }

    void everyValueReachesTheController()
    {
        const QVariantMap plain {
            { QStringLiteral("Options/ShowConnectionQuality"), false },
            { QStringLiteral("Options/AutoLoadRecording"), false },
            { QStringLiteral("Options/AutoPlayFile"), true },
            { QStringLiteral("Options/AutoAnswer"), true },
            { QStringLiteral("Options/AutoRecordOn"), true },
            { QStringLiteral("Options/SilenceDetectLevel"), 60 },
            { QStringLiteral("Options/RtpTimeOut"), 4 },
            { QStringLiteral("Options/RtpTimeOutAlarm"), 3 },
            { QStringLiteral("Options/ReturnStreamRecording"), 2 },
            { QStringLiteral("Options/SipDisplayname"), QStringLiteral("Studio 3") },
            { QStringLiteral("Options/TeskDisplayname"), QStringLiteral("Tesk 3") },
            { QStringLiteral("Options/XTalkCompensation"), true },
            { QStringLiteral("Options/RTPPort"), QStringLiteral("5010") },
            { QStringLiteral("Options/DefaultSipServer"), QStringLiteral("sip.example.org") },
            { QStringLiteral("Options/EnableIPV6"), 1 },
            { QStringLiteral("Options/SipDscp"), 40 },
            { QStringLiteral("Options/SipSessiontimer"), 90 },
            { QStringLiteral("Options/SipTransport"), 2 },
            { QStringLiteral("Options/AutoConnectAtStartup"), true },
            { QStringLiteral("Options/SipAnswerTimout"), 35 },
            { QStringLiteral("Options/ShowSipDisplayName"), true },
            { QStringLiteral("Options/SIP/ExtraIDOn"), true },
            { QStringLiteral("Options/SIP/NrExtraIdentities"), 1 },
            { QStringLiteral("Options/Nic"), -1 },
            { QStringLiteral("Options/EnableUPNP"), false },
        };
        const QVariantMap secret {
            { QStringLiteral("Options/eDefaultUser"), QStringLiteral("alice") },
            { QStringLiteral("Options/eDefaultPassword"), QStringLiteral("pw-a") },
            { QStringLiteral("Options/eDefaultTeskUser"), QStringLiteral("tesk-bob") },
            { QStringLiteral("Options/eDefaultTeskPassword"), QStringLiteral("pw-b") },
            { QStringLiteral("Options/SIP/Server0"),
                QStringLiteral("Second,sip2.example.org,Two,carol,pw-c") },
        };
        const auto c = controllerFor(plain, secret);
        QCOMPARE(c->showConnectionQuality, false);
        QCOMPARE(c->autoLoadRecording, false);
        QCOMPARE(c->autoPlayFile, true);
        QCOMPARE(c->autoAnswer, true);
        QCOMPARE(c->autoRecordOn, true);
        QCOMPARE(c->silenceDetectLevel, 60);
        QCOMPARE(c->rtpTimeout, 4);
        QCOMPARE(c->rtpTimeOutAlarm, 3);
        QCOMPARE(c->recordMode, 2);
        QCOMPARE(c->defaultUser, QByteArray("alice"));
        QCOMPARE(c->defaultPassword, QByteArray("pw-a"));
        QCOMPARE(c->defaultDisplayName, QByteArray("Studio 3"));
        QCOMPARE(c->teskUser, QByteArray("tesk-bob"));
        QCOMPARE(c->teskPassword, QByteArray("pw-b"));
        QCOMPARE(c->teskDisplayName, QByteArray("Tesk 3"));
        QCOMPARE(c->xtalkCompensation != 0, true);
        QCOMPARE(c->rtpPortList.size(), 1);
        QCOMPARE(c->rtpPortList.first().port, 5010);
        QCOMPARE(c->defaultSipServer, QByteArray("sip.example.org"));
        QCOMPARE(c->enableIPv6, 1);
        QCOMPARE(c->sipDscp, 40);
        QCOMPARE(c->sipSessionTimer, 90);
        QCOMPARE(c->sipTransport, 2);
        QCOMPARE(c->registerAttemptLimit, -1); // auto-connect: no limit
        QCOMPARE(c->sipAnswerTimeoutMs, 35000);
        QCOMPARE(c->useSipUserName, false); // display names shown
        QCOMPARE(c->extraIdentities,
            QList<QByteArray> { QByteArray("Second,sip2.example.org,Two,carol,pw-c") });
        QCOMPARE(c->upnpRequested(), false);
    }

    void defaultsReachTheController_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("attemptLimit");
        QTest::addColumn<bool>("userNames");
        QTest::addColumn<int>("identities");
        QTest::newRow("empty file") << QString() << QVariant() << 3 << true << 0;
        QTest::newRow("user names asked for")
            << QStringLiteral("Options/ShowSipDisplayName") << QVariant(false) << 3 << true << 0;
        // Identity lines reach the controller only with the switch on.
        QTest::newRow("identities without the switch")
            << QStringLiteral("Options/SIP/NrExtraIdentities") << QVariant(1) << 3 << true << 0;
    }

    void defaultsReachTheController()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(int, attemptLimit);
        QFETCH(bool, userNames);
        QFETCH(int, identities);
        QFile::remove(m_dir.filePath(QStringLiteral("tk.tkup")));
        QVariantMap plain;
        if (!key.isEmpty())
            plain.insert(key, stored);
        const auto c = controllerFor(
            plain, { { QStringLiteral("Options/SIP/Server0"), QStringLiteral("x,s,d,u,p") } });
        QCOMPARE(c->registerAttemptLimit, attemptLimit);
        QCOMPARE(c->useSipUserName, userNames);
        QCOMPARE(int(c->extraIdentities.size()), identities);
        QCOMPARE(c->showConnectionQuality, true);
        QCOMPARE(c->silenceDetectLevel, -80);
        QCOMPARE(c->sipAnswerTimeoutMs, 20000);
        QCOMPARE(c->rtpPortList.first().port, 5004);
    }

    void attemptLimitOfTheAutoConnectSwitch()
    {
        QCOMPARE(tk::registrationAttemptLimit(true), -1);
        QCOMPARE(tk::registrationAttemptLimit(false), 3);
    }
};

QTEST_GUILESS_MAIN(TstSettingsApply)
#include "tst_settingsapply.moc"
