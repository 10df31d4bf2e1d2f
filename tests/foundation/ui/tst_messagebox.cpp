// Tests of the message-box and window helpers: CenterBox's buttons, hooks, auto-close and
// placement; AutoCloseAfter; button icons; style-sheet edits; saved geometry; the proxy.
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

#include "foundation/ui/messagebox.h"
#include "tests/foundation/ui/fakedesktop.h"

namespace {

// Longer than the 3 s auto-close, with room for a loaded machine.
constexpr int kAutoCloseBoundMs = 8000;

// With NoButton the standard buttons are not touched, so CenterBox() receives a box that truly has
// none. The box comes back unshown and owned by the caller; its text also identifies it in
// FakeDesktop::calls.
std::unique_ptr<QMessageBox> makeBox(const QString &text, QMessageBox::StandardButtons buttons)
{
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(QStringLiteral("Title"));
    box->setText(text);
    if (buttons != QMessageBox::NoButton)
        box->setStandardButtons(buttons);
    return box;
}

} // namespace

// There is no shared fixture. A test that needs the desktop hooks makes its own FakeDesktop, whose
// destructor empties them again, so no hook outlives its test.
class TstMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void boxWithoutButtonsGetsOkAndEveryButtonExpands()
    {
        tk::test::FakeDesktop desktop;
        auto bare = makeBox(QStringLiteral("bare"), QMessageBox::NoButton);
        CenterBox(bare.get());
        // Asked before the box is shown, so the Ok button must come from CenterBox() and not from
        // QMessageBox, which adds one by itself on showing.
        QCOMPARE(bare->buttons().size(), 1);
        QVERIFY(bare->button(QMessageBox::Ok));

        auto two = makeBox(QStringLiteral("two"), QMessageBox::Yes | QMessageBox::No);
        CenterBox(two.get());
        QCOMPARE(two->buttons().size(), 2);
        for (QAbstractButton *b : two->buttons()) {
            QCOMPARE(b->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
            QCOMPARE(b->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        }
        QVERIFY(two->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(bare->windowFlags() & Qt::WindowStaysOnTopHint);
        // The fake manager is not adopted and there is no live panel, so neither hook may be told
        // about the boxes.
        QVERIFY(desktop.calls.isEmpty());
    }

    void nullBoxIsIgnored()
    {
        tk::test::FakeDesktop desktop;
        // With the manager adopted, a box would be passed on to the hook, and the fake hook reads
        // its text. Null must be turned away before that point.
        desktop.managerAdopted = true;
        CenterBox(nullptr);
        AutoCloseAfter(10, nullptr);
        QVERIFY(desktop.calls.isEmpty());
    }

    // Every combination that matters, shown at once, so that one wait past the 3 s covers all:
    // which hooks see the box, in which order, and which boxes close by themselves (once).
    void hooksAndAutoClose()
    {
        // The first fields set up the box and the desktop; "calls" and "closes" are what must come
        // out. The name is printed when a check fails.
        struct Case
        {
            const char *name;
            QMessageBox::StandardButtons buttons;
            bool manager;
            bool marked; // Qt::TextSelectableByKeyboard
            bool livePanel;
            QStringList calls;
            bool closes;
        };
        // Read together, the cases give the rule: a box closes by itself when at least one hook
        // saw it and it has a single button. A box that came without buttons counts too, because
        // CenterBox() gives it Ok.
        const QList<Case> cases {
            { "no buttons, manager watching", QMessageBox::NoButton, true, false, false,
                { "manager: c0" }, true },
            { "Yes/No, manager watching", QMessageBox::Yes | QMessageBox::No, true, false, false,
                { "manager: c1" }, false },
            { "one button, no manager, not marked", QMessageBox::Ok, false, false, true, {},
                false },
            { "marked, live panel", QMessageBox::Ok, false, true, true, { "history: c3" }, true },
            { "marked, no live panel", QMessageBox::Ok, false, true, false, {}, false },
            { "marked, two buttons, live panel", QMessageBox::Ok | QMessageBox::Cancel, false, true,
                true, { "history: c5" }, false },
            { "manager and history: manager first, closed once", QMessageBox::Ok, true, true, true,
                { "manager: c6", "history: c6" }, true },
        };

        std::vector<std::unique_ptr<QMessageBox>> boxes;
        std::vector<std::unique_ptr<QSignalSpy>> finished;
        for (int i = 0; i < cases.size(); ++i) {
            const Case &c = cases[i];
            // Lives for one turn of the loop, so each case starts with an empty record. The hooks
            // are already gone while the boxes wait to close, which shows that closing does not
            // depend on them.
            tk::test::FakeDesktop desktop;
            desktop.managerAdopted = c.manager;
            desktop.setLivePanel(c.livePanel);
            // The texts c0 to c6 tie each recorded hook call to its case.
            auto box = makeBox(QStringLiteral("c%1").arg(i), c.buttons);
            if (c.marked)
                box->setTextInteractionFlags(
                    Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            CenterBox(box.get());
            QVERIFY2(desktop.calls == c.calls, c.name);
            // Made before the box is shown so that no signal is missed. Moving the unique_ptr into
            // the list does not move the box, so the spy stays attached.
            finished.push_back(std::make_unique<QSignalSpy>(box.get(), &QDialog::finished));
            box->show();
            boxes.push_back(std::move(box));
        }
        // No box closes at once: a timer, not a direct reject.
        QTest::qWait(200);
        for (int i = 0; i < cases.size(); ++i)
            QVERIFY2(boxes[i]->isVisible(), cases[i].name);

        // Ends as soon as the last box that should close is hidden, so a quick machine does not
        // wait for the whole bound.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (int i = 0; i < cases.size(); ++i) {
                    if (cases[i].closes && boxes[i]->isVisible())
                        return false;
                }
                return true;
            },
            kAutoCloseBoundMs));
        QTest::qWait(500); // a second timer of the same box would have fired by now
        for (int i = 0; i < cases.size(); ++i) {
            const Case &c = cases[i];
            QVERIFY2(boxes[i]->isVisible() != c.closes, c.name);
            // A count of 1 matters most for the last case, where both hooks saw the box, yet it
            // must finish only once.
            QVERIFY2(finished[i]->count() == (c.closes ? 1 : 0), c.name);
            if (c.closes)
                QVERIFY2(finished[i]->first().first().toInt() == QDialog::Rejected, c.name);
        }
    }

    void autoCloseOfADestroyedBoxDoesNothing()
    {
        auto box = makeBox(QStringLiteral("gone"), QMessageBox::Ok);
        box->show();
        AutoCloseAfter(20, box.get());
        // Destroys the box while its 20 ms timer is still pending.
        box.reset();
        QTest::qWait(100); // the timer's time passes; ASan reports any use of the freed box
        // The counterpart with a living box shows that such a timer does fire, so the silence in
        // the first half comes from the box being gone.
        auto other = makeBox(QStringLiteral("short"), QMessageBox::Ok);
        QSignalSpy rejected(other.get(), &QDialog::rejected);
        other->show();
        AutoCloseAfter(20, other.get());
        QVERIFY(rejected.wait(2000));
        QVERIFY(!other->isVisible());
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("mainWindow");
        QTest::addColumn<QRect>("mainScreen");
        QTest::addColumn<int>("boxHeight");
        QTest::addColumn<bool>("placed");
        const QRect main(100, 100, 800, 400); // bottom 499
        const QRect screen(0, 0, 1920, 1080); // bottom 1079
        QTest::newRow("fits under the main window") << main << screen << 200 << true;
        // 499 + h + 4 must stay below 1079.
        QTest::newRow("one pixel short of the screen bottom") << main << screen << 575 << true;
        QTest::newRow("reaches the screen bottom") << main << screen << 576 << false;
        QTest::newRow("taller than the room left") << main << screen << 700 << false;
        // A null rectangle stands for a screen or main window that is not known yet. The box then
        // stays where it is.
        QTest::newRow("main window not moved yet (null screen)") << main << QRect() << 100 << false;
        QTest::newRow("no main window") << QRect() << screen << 100 << false;
    }

    void placement()
    {
        QFETCH(QRect, mainWindow);
        QFETCH(QRect, mainScreen);
        QFETCH(int, boxHeight);
        QFETCH(bool, placed);
        tk::test::FakeDesktop desktop;
        desktop.mainWindow = mainWindow;
        desktop.mainScreen = mainScreen;
        auto box = makeBox(QStringLiteral("placed?"), QMessageBox::Ok);
        // The height decides whether the box fits under the main window, so it must be set before
        // CenterBox() runs.
        box->resize(300, boxHeight);
        // A position CenterBox() would not choose, so finding the box still there proves it was
        // not moved.
        box->move(7, 9);
        CenterBox(box.get());
        // A placed box takes its left edge from the main window, 100, and its top from that
        // window's bottom plus a gap: 499 + 4 = 503.
        QCOMPARE(box->pos(), placed ? QPoint(100, 503) : QPoint(7, 9));
    }

    void adjustWindowPosition_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("applied");
        const QRect hd(0, 0, 1920, 1080);
        QTest::newRow("5x5 inside grows to 10x10")
            << hd << QRect(100, 100, 5, 5) << QRect(100, 100, 10, 10);
        QTest::newRow("inside stays") << hd << QRect(50, 60, 545, 492) << QRect(50, 60, 545, 492);
        // left = (0 + 1919) / 2 - (960 - 1) / 2 = 480; top = 539 - 249 = 290.
        QTest::newRow("wider than the screen: half width, centred")
            << hd << QRect(10, 10, 3000, 500) << QRect(480, 290, 960, 500);
        // Each side is halved on its own: 960 and 540. left = 959 - 959 / 2 = 480; top = 539 - 539
        // / 2 = 270, in whole numbers.
        QTest::newRow("larger both ways")
            << hd << QRect(0, 0, 4000, 2000) << QRect(480, 270, 960, 540);
        // The rectangle must lie strictly inside the screen; at 0, 0 it shares the left and top
        // edges and is centred. left = 959 - 544 / 2 = 687; top = 539 - 491 / 2 = 294.
        QTest::newRow("touching the screen edge counts as outside")
            << hd << QRect(0, 0, 545, 492) << QRect(687, 294, 545, 492);
        // Its right edge would be 2199, beyond 1919. It fits by size, so 400 x 300 is kept and
        // only the position changes: left = 959 - 199 = 760, top = 539 - 149 = 390.
        QTest::newRow("partly off the screen")
            << hd << QRect(1800, 900, 400, 300) << QRect(760, 390, 400, 300);
        // Second screen right of the first: left = (1920 + 3199) / 2 - 199 = 2360.
        QTest::newRow("screen with an offset") << QRect(1920, 0, 1280,
            1024) << QRect(100, 100, 400, 300) << QRect(2360, 362, 400, 300);
        // Growing comes first, so the centring works with 10 and not 3: left = 959 - 9 / 2 = 955,
        // top = 539 - 4 = 535.
        QTest::newRow("tiny and outside: grows, then centred")
            << hd << QRect(-50, -50, 3, 3) << QRect(955, 535, 10, 10);
    }

    void adjustWindowPosition()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, saved);
        QFETCH(QRect, applied);
        tk::test::FakeDesktop desktop;
        desktop.mainScreen = screen;
        QWidget widget;
        QRect rect = saved;
        // The rectangle is both input and output: it comes back corrected, and the widget has
        // received the same values. That is why both are compared.
        AdjustWindowPosition(&widget, &rect);
        QCOMPARE(rect, applied);
        QCOMPARE(widget.geometry(), applied);
        QCOMPARE(getWindowPosition(&widget), applied);
    }

    // Before the main window has reported its screen, the widget's own screen stands in; the
    // saved size is never collapsed to nothing.
    void adjustWindowPositionWithoutAMainScreen()
    {
        tk::test::FakeDesktop desktop; // mainScreen stays null
        QWidget widget;
        QScreen *screen = widget.screen();
        QVERIFY(screen);
        // The usable part of the real screen, without task bars or panels. Its size differs
        // between machines, so the expected values below are derived from it.
        const QRect area = screen->availableGeometry();
        QVERIFY(!area.isEmpty());

        // Ten pixels in from both edges is strictly inside, so only the minimum size applies: 5 x
        // 5 grows to 10 x 10 in place.
        QRect inside(area.left() + 10, area.top() + 10, 5, 5);
        AdjustWindowPosition(&widget, &inside);
        QCOMPARE(inside, QRect(area.left() + 10, area.top() + 10, 10, 10));

        QRect far(area.right() + 500, area.bottom() + 500, 100, 80);
        AdjustWindowPosition(&widget, &far);
        QCOMPARE(far.size(), QSize(100, 80));
        // The exact centre depends on the machine, so the test asks only that the rectangle is
        // strictly inside and has kept its size.
        QVERIFY(area.contains(far, true));
        QCOMPARE(widget.geometry(), far);
    }

    void pushButtonIcon_data()
    {
        QTest::addColumn<bool>("hook");
        QTest::addColumn<float>("fontSize");
        QTest::addColumn<int>("side");
        // The side is one and a half times the font size, cut to a whole number: 13 gives 19.5 and
        // so 19, 16 gives 24, and 12.5 gives 18.75 and so 18. Without the hook the result is the
        // same as for 13.
        QTest::newRow("font size 13") << true << 13.0f << 19;
        QTest::newRow("font size 16") << true << 16.0f << 24;
        QTest::newRow("font size 12.5") << true << 12.5f << 18;
        QTest::newRow("no main window yet") << false << 0.0f << 19;
    }

    void pushButtonIcon()
    {
        QFETCH(bool, hook);
        QFETCH(float, fontSize);
        QFETCH(int, side);
        tk::test::FakeDesktop desktop;
        desktop.fontSize = fontSize;
        if (!hook)
            desktopHooks().fontSize = nullptr;
        QPushButton button(QStringLiteral("Play"));
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::red);
        SetPushButtonIcon(&button, QIcon(pixmap));
        // The icon takes the place of the caption, so the "Play" text has to be gone.
        QVERIFY(button.text().isEmpty());
        QVERIFY(!button.icon().isNull());
        QCOMPARE(button.iconSize(), QSize(side, side));
    }

    void styleSheetPart_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("oldPart");
        QTest::addColumn<QString>("newPart");
        QTest::addColumn<QString>("result");
        QTest::newRow("one part") << "QPushButton{image: url(:/WarnOrange);} "
                                  << "WarnOrange"
                                  << "WarnGrey"
                                  << "QPushButton{image: url(:/WarnGrey);} ";
        QTest::newRow("every occurrence") << "a{color:red;} b{color:red;}"
                                          << "red"
                                          << "blue"
                                          << "a{color:blue;} b{color:blue;}";
        QTest::newRow("case-sensitive") << "a{color:Red;}"
                                        << "red"
                                        << "blue"
                                        << "a{color:Red;}";
        QTest::newRow("not there") << "a{}"
                                   << "zz"
                                   << "yy"
                                   << "a{}";
        // QString::replace() with an empty search text inserts the new text between the
        // characters, which would ruin the sheet, so this case must leave it alone.
        QTest::newRow("empty old part changes nothing") << "a{}"
                                                        << ""
                                                        << "x"
                                                        << "a{}";
    }

    void styleSheetPart()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, oldPart);
        QFETCH(QString, newPart);
        QFETCH(QString, result);
        QWidget widget;
        widget.setStyleSheet(sheet);
        replacestylesheetpart(&widget, oldPart, newPart);
        QCOMPARE(widget.styleSheet(), result);
    }

    void proxyChoice_data()
    {
        QTest::addColumn<QList<QNetworkProxy>>("proxies");
        QTest::addColumn<QNetworkProxy>("applied");
        const QNetworkProxy http(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 3128);
        const QNetworkProxy socks(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), 1080);
        // A default-built proxy equals what a fresh network manager reports, so comparing with it
        // shows that no proxy was set.
        const QNetworkProxy unchanged; // the manager's own default
        QTest::newRow("none known") << QList<QNetworkProxy> {} << unchanged;
        // Only the first entry counts: the usable proxy behind it must not be picked up.
        QTest::newRow("first says no proxy")
            << QList<QNetworkProxy> { QNetworkProxy(QNetworkProxy::NoProxy), http } << unchanged;
        QTest::newRow("first of two") << QList<QNetworkProxy> { http, socks } << http;
        QTest::newRow("socks") << QList<QNetworkProxy> { socks } << socks;
    }

    void proxyChoice()
    {
        QFETCH(QList<QNetworkProxy>, proxies);
        QFETCH(QNetworkProxy, applied);
        tk::test::FakeDesktop desktop;
        // Startup proxies are a plain list in the hooks, not a function, and have to be there
        // before AddNetWorkProxy() is called.
        desktopHooks().startupProxies = proxies;
        QNetworkAccessManager manager;
        AddNetWorkProxy(&manager);
        QCOMPARE(manager.proxy(), applied);
        AddNetWorkProxy(nullptr);
    }

    // A request really goes through the proxy: a loopback server in the proxy's place sees the
    // absolute URL (no name is looked up, nothing leaves the machine).
    void requestsGoThroughTheProxy()
    {
        QTcpServer proxy;
        // Port 0 lets the system choose a free port, so parallel runs do not collide; serverPort()
        // gives the chosen one to the proxy setting below.
        QVERIFY(proxy.listen(QHostAddress::LocalHost, 0));
        QByteArray request;
        connect(&proxy, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = proxy.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [&request, s] {
                // The request may arrive in several pieces, so they are collected, and the answer
                // is sent only once the blank line that ends the header has come.
                request += s->readAll();
                if (request.contains("\r\n\r\n"))
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            });
        });
        tk::test::FakeDesktop desktop;
        desktopHooks().startupProxies = { QNetworkProxy(
            QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort()) };
        QNetworkAccessManager manager;
        AddNetWorkProxy(&manager);
        // The .invalid domain is reserved and never resolves, so this request can succeed only if
        // the proxy answers it.
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(QStringLiteral("http://update.invalid/check")))));
        // Client and server share this thread. Waiting this way keeps the event loop running,
        // without which neither side would make progress.
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("ok"));
        // A client writes the full URL in the request line only when it talks to a proxy; sent
        // straight to a server, the line would read "GET /check".
        QVERIFY2(request.startsWith("GET http://update.invalid/check HTTP/1.1\r\n"),
            request.constData());
    }
};

// Supplies main() with a QApplication, which the message boxes and widgets here need.
QTEST_MAIN(TstMessageBox)
#include "tst_messagebox.moc"
