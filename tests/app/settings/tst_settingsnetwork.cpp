// The settings dialog's Network tab with a real UPnP object and a fake gateway on loopback: the
// summary texts with outside values escaped, the Ember+ port test with one result receiver, and
// the interface and UPnP choice applied at once and taken back by Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "app/settings/credentialcipher.h"
#include "app/settings/ui/settingsdialog.h"
#include "engine/signalling/upnpio.h"
#include "tests/engine/signalling/fakeigd.h"

namespace {

// Counts the results that reach it.
class ResultReceiver : public QObject
{
    Q_OBJECT
public:
    int results = 0;
public slots:
    void result(bool, int, bool) { ++results; }
};

// Stands in for the application behind the dialog: questions are answered from plain fields that a
// test may set beforehand, and requests are only recorded, so nothing reaches a real network
// interface.
class NetHost : public OptionsHost
{
public:
    // Not owned. Null also means that hasPortMapper() answers false, so a test has to set it
    // before updateUpnpInfo() for the summary to cover a gateway.
    UPnPio *upnp = nullptr;
    bool wanKnown = true;
    QString ipv4 = QStringLiteral("192.168.1.5");
    QString ipv6 = QStringLiteral("fe80::1");
    ResultReceiver receiver;
    // One entry per SetNIC() call, as interface index and UPnP switch; the last entry is therefore
    // the choice in force.
    QList<std::pair<int, bool>> nics;
    QList<std::pair<int, bool>> tests;

    bool hasPortMapper() const override { return upnp != nullptr; }
    bool testWanIp() override { return wanKnown; }
    void discoverNetUpnp() override { }
    QString getRecordRemainTime(const QString &, int, int) override { return QString(); }
    void SetNIC(int index, bool on) override { nics.append({ index, on }); }
    UPnPio *upnpObject() override { return upnp; }
    QString localIpv4Text() override { return ipv4; }
    QString localIpv6Text() override { return ipv6; }
    void connectPortTestResult(UPnPio *io) override
    {
        // Queued, so a result is counted only when events are processed, not while the signal is
        // being emitted.
        QObject::connect(
            io, &UPnPio::portTestresult, &receiver, &ResultReceiver::result, Qt::QueuedConnection);
    }
    void testServerPort(int port, bool tcp) override { tests.append({ port, tcp }); }
};

} // namespace

// Each test opens a dialog on its own temporary folder, drives it through its slots and reads the
// outcome from the widgets or from m_host, which is shared by the tests and put back by cleanup().
class TstSettingsNetwork : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<tk::CredentialCipher> m_cipher;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<Options> m_dialog;
    NetHost m_host;

    Options &open(const QVariantMap &values = {})
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_cipher = std::make_unique<tk::CredentialCipher>(
            m_dir->filePath("cred.key"), QByteArrayLiteral("inst-net-01"));
        m_settings = std::make_unique<QSettings>(
            m_dir->filePath("TESK STUDIO.tkup"), QSettings::IniFormat);
        // The start values go in before the dialog is constructed on these settings, so that it
        // begins with them.
        for (auto it = values.begin(); it != values.end(); ++it)
            m_settings->setValue(it.key(), it.value());
        m_dialog = std::make_unique<Options>(*m_settings, *m_cipher, tk::SettingsLoadContext {});
        m_dialog->setHost(&m_host);
        m_dialog->show();
        return *m_dialog;
    }
    template <typename T> T *child(const char *name)
    {
        return m_dialog->findChild<T *>(QString::fromLatin1(name));
    }
    // The two readers complement each other: an escaped "<img" reads as "<img" in the plain text
    // but as "&lt;img" in the HTML, so a test checks both.
    QString info() { return child<QTextEdit>("net_info")->toPlainText(); }
    QString infoHtml() { return child<QTextEdit>("net_info")->toHtml(); }
    // A UPnP object on 127.0.0.1 that has found the gateway.
    std::unique_ptr<UPnPio> discovered(FakeIgd &igd)
    {
        QNetworkAddressEntry e;
        e.setIp(QHostAddress(QStringLiteral("127.0.0.1")));
        e.setPrefixLength(8);
        auto io = std::make_unique<UPnPio>(QList<QNetworkAddressEntry> { e }, nullptr);
        io->setDiscoveryPort(igd.ssdpPort());
        // Loopback as well, so that the address lookup does not leave this machine.
        io->setLookupUrl(QUrl(QStringLiteral("http://127.0.0.1:1/ip")));
        // The spy has to exist before discover(), or an early signal would be missed.
        QSignalSpy found(io.get(), &UPnPio::newRouterDiscovered);
        io->discover(QStringLiteral("127.0.0.1"));
        // wait() reports only signals that come during the wait. One that came inside discover()
        // makes it time out, which is why the spy's list is looked at too.
        if (!found.wait(15000) && found.isEmpty())
            return nullptr;
        // The outside address may arrive after the router is found, so it gets a wait of its own.
        // Null is returned on either timeout, and the caller must check for it.
        if (!QTest::qWaitFor([&] { return !io->lastWanip().isEmpty(); }, 5000))
            return nullptr;
        return io;
    }

private slots:
    // The dialog goes first because it was built on the settings and the cipher; the folder
    // holding their files goes last.
    void cleanup()
    {
        m_dialog.reset();
        m_settings.reset();
        m_cipher.reset();
        m_dir.reset();
        m_host.upnp = nullptr;
        m_host.nics.clear();
        m_host.tests.clear();
        m_host.receiver.results = 0;
        m_host.wanKnown = true;
    }

    void withoutUpnp()
    {
        // Markup inside an address must come out as literal characters, not as an image.
        m_host.ipv4 = QStringLiteral("10.0.0.5<img src=x>");
        open();
        m_dialog->updateUpnpInfo();
        QVERIFY(info().startsWith("Network Info for "));
        QVERIFY(info().contains("local IPv4: 10.0.0.5<img src=x>"));
        QVERIFY(info().contains("local IPv6: fe80::1"));
        QVERIFY(info().endsWith("For Network Info, enable UPNP"));
        QVERIFY(!infoHtml().contains("<img"));
        // cleanup() does not restore this field, so the test does.
        m_host.ipv4 = QStringLiteral("192.168.1.5");
    }

    void gatewayWithPrivateWanAddress()
    {
        FakeIgd igd(QHostAddress(QStringLiteral("127.0.0.1")));
        QVERIFY(igd.isValid());
        igd.wanAddress = QStringLiteral("10.9.8.7");
        std::unique_ptr<UPnPio> io = discovered(igd);
        QVERIFY(io);
        QCOMPARE(io->lastWanip(), QStringLiteral("10.9.8.7"));
        io->lastError = QStringLiteral("<img src=x> bind failed");
        m_host.upnp = io.get();
        open();
        m_dialog->updateUpnpInfo();
        const QString text = info();
        QVERIFY2(text.contains("<img src=x> bind failed"), qPrintable(text));
        QVERIFY(!infoHtml().contains("<img"));
        QVERIFY(text.contains("UPnP capable: yes"));
        QVERIFY(text.contains("Network part of community router: yes"));
        QVERIFY(infoHtml().contains("color:#ff0000"));
        QVERIFY(text.contains("Router Trace: "));
        // isHidden() tells of the button's own state, even when its tab page is not the current
        // one.
        QVERIFY(!child<QPushButton>("pushTestPort")->isHidden());
    }

    void noGatewayAndPublicAddress()
    {
        QNetworkAddressEntry e;
        e.setIp(QHostAddress(QStringLiteral("127.0.0.1")));
        e.setPrefixLength(8);
        UPnPio io(QList<QNetworkAddressEntry> { e }, nullptr);
        m_host.upnp = &io;
        m_host.wanKnown = false;
        io.hasGlobalIPv4 = false;
        open();
        m_dialog->updateUpnpInfo();
        QVERIFY(info().contains("UPnP capable: no"));
        QVERIFY(info().contains("Network part of community router: unknown"));
        QVERIFY2(info().contains("local IPv4: "), qPrintable(info()));
        QVERIFY(child<QPushButton>("pushTestPort")->isHidden());
        // Only this flag changes between the two updates, so it alone turns the "local IPv4" label
        // into "Global IPv4".
        io.hasGlobalIPv4 = true;
        m_dialog->updateUpnpInfo();
        QVERIFY(!info().contains("local IPv4"));
        QVERIFY(info().contains("Global IPv4: "));
    }

    void portTest_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("shown");
        // Expected number of port tests after two clicks, so a row has either 2 or 0. Port 1000 is
        // the lowest one accepted.
        QTest::addColumn<int>("tests");
        QTest::newRow("ember port") << "9000" << true << 2;
        QTest::newRow("1000") << "1000" << true << 2;
        QTest::newRow("below 1000") << "999" << true << 0;
        QTest::newRow("not a number") << "x" << true << 0;
        QTest::newRow("button hidden") << "9000" << false << 0;
    }
    void portTest()
    {
        QFETCH(QString, port);
        QFETCH(bool, shown);
        QFETCH(int, tests);
        QNetworkAddressEntry e;
        e.setIp(QHostAddress(QStringLiteral("127.0.0.1")));
        e.setPrefixLength(8);
        UPnPio io(QList<QNetworkAddressEntry> { e }, nullptr);
        m_host.upnp = &io;
        open();
        child<QTabWidget>("tabWidget")->setCurrentWidget(child<QWidget>("tab_instance"));
        // The slot is invoked directly below, which works for a hidden button too; the slot itself
        // has to refuse then.
        child<QPushButton>("pushTestPort")->setVisible(shown);
        auto *edit = child<QLineEdit>("emberport");
        edit->setEnabled(true);
        edit->setText(port);
        // An earlier receiver (another dialog's test) is replaced.
        ResultReceiver earlier;
        QObject::connect(&io, &UPnPio::portTestresult, &earlier, &ResultReceiver::result);
        // Two clicks start two tests but must leave a single connection; if connections added up,
        // one result would be counted twice.
        QMetaObject::invokeMethod(m_dialog.get(), "on_pushTestPort_clicked");
        QMetaObject::invokeMethod(m_dialog.get(), "on_pushTestPort_clicked");
        QCOMPARE(m_host.tests.size(), tests);
        if (tests > 0)
            QCOMPARE(m_host.tests.constFirst(), std::make_pair(port.toInt(), true));
        emit io.portTestresult(false, port.toInt(), true);
        QCoreApplication::processEvents();
        // With port 9000 the new receiver gets 1 result and the earlier one 0. With 999 no test
        // starts, nothing is reconnected, and the earlier receiver still gets its 1.
        QCOMPARE(m_host.receiver.results, tests > 0 ? 1 : 0);
        QCOMPARE(earlier.results, tests > 0 ? 0 : 1);
    }

    void interfaceAppliedAtOnceCancelTakesBack()
    {
        open({ { "Options/Nic", -1 }, { "Options/EnableUPNP", false } });
        auto *nics = child<QComboBox>("nic_combo_tk");
        // The item's data, 7, is the interface index the host is expected to receive.
        nics->addItem(QStringLiteral("test <nic>"), 7);
        nics->setCurrentIndex(nics->count() - 1);
        // The argument 0 is not the position of the chosen item, so the expected 7 shows that the
        // current item counts.
        QMetaObject::invokeMethod(m_dialog.get(), "on_nic_combo_tk_activated", Q_ARG(int, 0));
        QCOMPARE(m_host.nics.constLast(), std::make_pair(7, false));
        QVERIFY(info().contains("Network Info for test <nic>"));
        QVERIFY(child<QPushButton>("pushTestPort")->isHidden());
        // setChecked() emits no clicked(), hence the slot call that follows.
        child<QCheckBox>("UPNP")->setChecked(true);
        QMetaObject::invokeMethod(m_dialog.get(), "on_UPNP_clicked", Q_ARG(bool, true));
        QCOMPARE(m_host.nics.constLast(), std::make_pair(7, true));
        QMetaObject::invokeMethod(m_dialog.get(), "on_Cancel_clicked");
        // Cancel hands the host the pair the dialog was opened with, and the stored interface was
        // never changed.
        QCOMPARE(m_host.nics.constLast(), std::make_pair(-1, false));
        QCOMPARE(m_settings->value("Options/Nic").toInt(), -1);
    }
};

QTEST_MAIN(TstSettingsNetwork)
#include "tst_settingsnetwork.moc"
