// The automatic connection at start, in a network namespace of the test's own: the main window
// connects as soon as the selected interface has an address, and waits (saying so) while it has
// none. The namespace holds a veth pair without addresses that the test adds to and takes from.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/controller/clivelib.h"
#include "app/live/studiowindow.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/settings/settingsfile.h"
#include "foundation/crypto/cryptaes.h"
#include "tests/app/main/freshhome.h"
#include "tests/engine/signalling/netlab.h"
#include "ui_studiowindow.h"

namespace {

const QString kWaiting = QStringLiteral("Waiting for a Network connection");

// Watches the modal boxes: counts the waiting boxes and, when told to, closes them; any other
// box (the live panel's failures without audio) is closed and kept.
struct BoxWatch : QObject
{
    int waiting = 0;
    bool closeWaiting = true;
    // A waiting box left open that had not gone after 10 s was closed here.
    bool forced = false;
    QStringList others;
    QPointer<QMessageBox> last;
    QElapsedTimer shown;
    void start()
    {
        QTimer::singleShot(10, this, [this] { poll(); });
    }
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box != last) {
            last = box;
            shown.start();
            if (box->text() == kWaiting) {
                ++waiting;
                if (closeWaiting)
                    box->done(QMessageBox::Ok);
            } else {
                others << box->windowTitle() + QLatin1Char('|') + box->text();
                box->done(QMessageBox::Ok);
            }
        } else if (box && box == last && shown.elapsed() > 10000) {
            forced = true;
            box->done(QMessageBox::Ok);
        }
        start();
    }
};

} // namespace

class TstMainWindowAutoConnect : public QObject
{
    Q_OBJECT

    tk::test::NetLab m_lab;
    QString m_ns;
    std::unique_ptr<MainWindow> m_window;
    int m_connects = 0;

    QAbstractButton *connectButton() const { return m_window->livePanel()->form()->ConnectButton; }

    bool addresses(const QStringList &step)
    {
        QString why;
        if (!m_lab.ip(QStringList { QStringLiteral("-n"), m_ns } + step, &why)) {
            qWarning().noquote() << why;
            return false;
        }
        return true;
    }

    void resetConnect()
    {
        QSignalBlocker block(connectButton());
        connectButton()->setChecked(false);
        m_connects = 0;
    }

private slots:
    void initTestCase()
    {
        QString why;
        if (!m_lab.ready(&why))
            QSKIP(qPrintable(why));
        m_ns = QStringLiteral("tk55ac%1").arg(QCoreApplication::applicationPid());
        QVERIFY2(m_lab.addNamespace(m_ns, &why), qPrintable(why));
        // Two ends of a link, up, with no address of any kind yet.
        QVERIFY2(m_lab.ipSteps(
                     {
                         { "-n", m_ns, "link", "add", "v0", "type", "veth", "peer", "name", "v1" },
                         { "-n", m_ns, "link", "set", "v0", "addrgenmode", "none" },
                         { "-n", m_ns, "link", "set", "v1", "addrgenmode", "none" },
                         { "-n", m_ns, "link", "set", "v0", "up" },
                         { "-n", m_ns, "link", "set", "v1", "up" },
                     },
                     &why),
            qPrintable(why));
        QVERIFY2(m_lab.enter(m_ns, &why), qPrintable(why));

        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        {
            // Auto-connect is off for the start: the start arms nothing.
            QSettings pre(tk::settingsfile::defaultInstanceFile(), QSettings::IniFormat);
            pre.setValue(QStringLiteral("Options/AutoConnectAtStartup"), false);
        }
        commandline = { QByteArrayLiteral("TeskStudio") };
        m_window = std::make_unique<MainWindow>();
        m_window->setAutoConnectRetryMs(300);
        connect(connectButton(), &QAbstractButton::toggled, this, [this](bool on) {
            if (on)
                ++m_connects;
        });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(MainWindow::startupDone());
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_lab.tearDown();
    }

    void settingOffArmsNothing()
    {
        BoxWatch watch;
        watch.start();
        QTest::qWait(1500);
        QCOMPARE(m_connects, 0);
        QCOMPARE(watch.waiting, 0);
    }

    void onlyIPv6ConnectsAtTheFirstTry()
    {
        // The controller takes an IPv6 address the system marks as not for DNS: here a
        // deprecated one (no preferred lifetime left).
        QVERIFY(addresses(
            { "addr", "add", "2001:db8:55::2/64", "dev", "v0", "nodad", "preferred_lft", "0" }));
        resetConnect();
        BoxWatch watch;
        watch.start();
        m_window->AutoConnectOnStart();
        QCOMPARE(m_connects, 1);
        QVERIFY(!m_window->controller()->ipv6SourceList.isEmpty());
        QTest::qWait(700);
        QCOMPARE(m_connects, 1);
        QCOMPARE(watch.waiting, 0);
        QVERIFY(addresses({ "addr", "flush", "dev", "v0" }));
    }

    void noAddressWaitsThenConnectsOnce()
    {
        resetConnect();
        // The interface has lost its address: the controller still holds the old list until
        // it selects the interface again.
        m_window->controller()->SetNIC(-1, false);
        QVERIFY(m_window->controller()->ipv4SourceList.isEmpty());
        QVERIFY(m_window->controller()->ipv6SourceList.isEmpty());
        BoxWatch watch;
        watch.start();
        QTimer::singleShot(0, m_window.get(), &MainWindow::AutoConnectOnStart);
        QTRY_VERIFY(watch.waiting >= 3);
        QCOMPARE(m_connects, 0);

        QVERIFY(addresses({ "addr", "add", "10.55.0.2/24", "dev", "v0" }));
        QTRY_COMPARE(m_connects, 1);
        const int boxes = watch.waiting;
        QTest::qWait(1000);
        QCOMPARE(m_connects, 1);
        QCOMPARE(watch.waiting, boxes);
        QVERIFY(addresses({ "addr", "flush", "dev", "v0" }));
    }

    void waitingBoxClosesItself()
    {
        resetConnect();
        m_window->controller()->SetNIC(-1, false);
        BoxWatch watch;
        watch.closeWaiting = false;
        watch.start();
        QTimer::singleShot(0, m_window.get(), &MainWindow::AutoConnectOnStart);
        // Nobody answers the box: it goes by itself, and a later round shows it again.
        QTRY_VERIFY_WITH_TIMEOUT(watch.waiting >= 2, 15000);
        QVERIFY(!watch.forced);
        QCOMPARE(m_connects, 0);
        watch.closeWaiting = true;
        if (watch.last)
            watch.last->done(QMessageBox::Ok);
        QVERIFY(addresses({ "addr", "add", "10.55.0.2/24", "dev", "v0" }));
        QTRY_COMPARE(m_connects, 1);
    }
};

int main(int argc, char *argv[])
{
    return tk::test::runInFreshHome<TstMainWindowAutoConnect>(argc, argv);
}
#include "tst_mainwindow_autoconnect.moc"
