// Set-up of the connection wizard tests: a wizard over its own controller, optionally with the
// controller's port-mapping object on loopback against the test gateway, page navigation by
// the wizard's buttons, and an answerer for the boxes the pages show.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QUdpSocket>
#include <QWizard>
#include <QtTest>
#include <memory>

#include "app/controller/clivelib.h"
#include "app/stations/ui/connectionwizard.h"
#include "app/stations/ui/wizardpages.h"
#include "engine/signalling/upnpio.h"
#include "tests/engine/signalling/fakeigd.h"

namespace wizardtest {

template <typename T> T *child(const QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// The port-mapping object with its result receivers counted.
class CountingUPnPio : public UPnPio
{
public:
    using UPnPio::UPnPio;
    int portTestReceivers() const { return receivers(SIGNAL(portTestresult(bool, int, bool))); }
};

inline NetInterface loopbackNic()
{
    NetInterface n;
    n.index = 2;
    n.name = QStringLiteral("alpha");
    n.humanName = QStringLiteral("Alpha");
    n.up = n.running = true;
    n.ethernet = true;
    n.entries.append({ QHostAddress(QStringLiteral("127.0.0.1")), false });
    return n;
}

// Answers the boxes shown while it is armed: the first button of the given role, recording
// each box's title and text.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            titles << box->windowTitle();
            texts << box->text();
            QAbstractButton *b = box->button(m_answer);
            if (!b)
                b = box->buttons().value(0);
            if (b)
                b->click();
        });
        m_timer.start();
    }
    void answer(QMessageBox::StandardButton button) { m_answer = button; }
    void clear()
    {
        titles.clear();
        texts.clear();
    }
    QStringList titles;
    QStringList texts;

private:
    QTimer m_timer;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
};

// A wizard over its own controller. With upnp the controller holds a port-mapping object on
// loopback; with gateway that object searches the test gateway, else a silent socket.
struct WizardRig
{
    explicit WizardRig(bool upnp = false, bool gateway = true)
        : igd(QHostAddress(QStringLiteral("127.0.0.1")))
        , controller(std::make_unique<CLiveLib>())
    {
        sink.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        controller->setInterfaceSource([] { return QList<NetInterface> { loopbackNic() }; },
            [] { return QStringLiteral("127.0.0.1"); });
        controller->setNoticePresenter([this](const NetworkNotice &n) {
            notices << n.title + QLatin1Char('|') + n.text;
            return false;
        });
        const quint16 search = gateway ? igd.ssdpPort() : sink.localPort();
        controller->setUpnpFactory([this, search](QNetworkInterface &, QObject *parent) {
            QNetworkAddressEntry e;
            e.setIp(controller->ipv4BindAddress);
            e.setPrefixLength(8);
            auto *io = new CountingUPnPio(QList<QNetworkAddressEntry> { e }, parent);
            io->setDiscoveryPort(search);
            io->setLookupUrl(QUrl(QStringLiteral("http://127.0.0.1:1/ip"))); // never the internet
            io->setPortTestWindow(300);
            io->hasGlobalIPv4 = false; // the machine sits behind the gateway
            return io;
        });
        controller->setUpnpSearchAddress(QStringLiteral("127.0.0.1"));
        controller->SetNIC(-1, upnp);
        wizard = std::make_unique<ConnectionWizard>(nullptr, controller.get());
    }
    ~WizardRig()
    {
        wizard.reset();
        controller.reset();
    }
    CountingUPnPio *io() const { return static_cast<CountingUPnPio *>(controller->upnp); }

    // Opens the wizard as the main window does.
    bool open()
    {
        wizard->restart();
        wizard->show();
        return QTest::qWaitForWindowExposed(wizard.get());
    }
    QAbstractButton *button(QWizard::WizardButton which) const { return wizard->button(which); }
    // Presses Next; true when the wizard moved on.
    bool next()
    {
        const int before = wizard->currentId();
        QAbstractButton *b = button(QWizard::NextButton);
        if (!b->isEnabled() || !b->isVisible())
            return false;
        b->click();
        return wizard->currentId() != before;
    }
    void back() { button(QWizard::BackButton)->click(); }
    // Presses Finish; true when it was there to press.
    bool finish()
    {
        QAbstractButton *b = button(QWizard::FinishButton);
        if (!b->isEnabled() || !b->isVisible())
            return false;
        b->click();
        return true;
    }
    template <typename T> T *c(const char *name) const
    {
        return child<T>(wizard->currentPage(), name);
    }
    template <typename T> T *onPage(int id, const char *name) const
    {
        return child<T>(wizard->page(id), name);
    }
    // Waits until the port-mapping object knows the test gateway and its WAN address.
    bool gatewayKnown(const QString &wan)
    {
        return QTest::qWaitFor(
            [this, wan] { return io() && !io()->routers.isEmpty() && io()->lastWanip() == wan; },
            15000);
    }

    FakeIgd igd;
    QUdpSocket sink; // a search target that never answers
    std::unique_ptr<CLiveLib> controller;
    std::unique_ptr<ConnectionWizard> wizard;
    QStringList notices; // the controller's notices: title|text
};

// A free UDP port above 1000 on loopback (taken again by whoever binds it next).
inline quint16 freeUdpPort()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QUdpSocket probe;
        if (probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0) && probe.localPort() > 1000
            && probe.localPort() < 65000)
            return probe.localPort();
    }
    return 0;
}

} // namespace wizardtest
