// The SIP text message dialog over a controller with the stand-in engine: the form, received
// messages in the history and on the manager link, texts shown literally, replies and their
// refusals, the one destination, the call request, the remote commands, the binding to the
// controller, the closing under a manager and the stored geometry.
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>
#include <cstring>

#include "app/live/sipmessage.h"
#include "engine/signalling/sipmessage.h"
#include "foundation/ui/messagebox.h"
#include "livefixture.h"

using namespace livetest;

namespace {

// Builds a message as the engine would hand it over, from UTF-8 bytes. A field that is too long is
// cut to its array size less one, which may split a multi-byte character.
SIPMessage message(const QByteArray &text, const QByteArray &name, const QByteArray &user)
{
    SIPMessage m;
    // Zeroing comes first because strncpy does not terminate a text that fills its limit. The last
    // byte of each array is never written afterwards and stays the terminator.
    std::memset(&m, 0, sizeof m);
    std::strncpy(m.text, text.constData(), sizeof m.text - 1);
    std::strncpy(m.name, name.constData(), sizeof m.name - 1);
    std::strncpy(m.user, user.constData(), sizeof m.user - 1);
    return m;
}

// Gives an empty object for broken JSON, and also for valid JSON that is not an object. Callers
// therefore check the keys they expect, and do not take an empty result as success.
QJsonObject parse(const QString &json)
{
    QJsonParseError error {};
    const QJsonDocument d = QJsonDocument::fromJson(json.toUtf8(), &error);
    return error.error == QJsonParseError::NoError ? d.object() : QJsonObject();
}

// What a rich-text label shows, as characters.
QString shownText(QWidget *cell)
{
    // A null cell or another widget type also ends in the text below, so the caller's comparison
    // fails with a readable value and nothing is dereferenced.
    auto *label = qobject_cast<QLabel *>(cell);
    if (!label)
        return QStringLiteral("(no label)");
    // Rendering the HTML turns escaped text back into characters: "&lt;b&gt;" comes out as "<b>".
    // Text that was put into the label without escaping would vanish as markup, and the comparison
    // would fail.
    QTextDocument d;
    d.setHtml(label->text());
    return d.toPlainText();
}

// Finds an open message box by its exact text. It is of use only for boxes shown without blocking,
// since a box with its own event loop would be closed again by the time a test gets here.
QMessageBox *visibleBox(const QString &text)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->isVisible() && box->text() == text)
            return box;
    }
    return nullptr;
}

} // namespace

// Each test gets its own controller, main window and dialog. Messages go in through
// MessageReceived(), replies come out in the log, and the answer to a reply is played by calling
// MessageSend().
class TstSipMessageDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    // Handed to the controller and the dialog by address, so it is a member and outlives both of
    // them within a test.
    StationProfile profile {};
    std::unique_ptr<QWidget> mainWindow;
    // Owned by mainWindow as its Qt parent and deleted along with it. It must never be deleted
    // separately.
    sipmessage *dlg = nullptr;

    // Looks up a child of the dialog by object name and type. It returns null when either does not
    // match, and the callers use the result unchecked, so renaming a widget in the dialog breaks
    // the tests here.
    template <typename T> T *w(const char *name) const
    {
        return dlg->findChild<T *>(QLatin1String(name));
    }
    QTableWidget *table() const { return w<QTableWidget>("tableHistory"); }
    QLineEdit *reply() const { return w<QLineEdit>("lineEdit"); }
    QString text(const char *label) const { return w<QLabel>(label)->text(); }
    // Returns the replies handed to the engine since the log was last taken, each as "peer|text".
    // Taking empties the log, so a second call reports only newer replies, and other commands
    // logged in between are dropped.
    QStringList sent()
    {
        QStringList out;
        for (const QString &c : log.take())
            if (c.startsWith(QLatin1String("sipMessage ")))
                out << c.mid(11);
        return out;
    }
    // The message lives only for the length of the call, so whatever the tests read afterwards has
    // to be the dialog's own copy.
    void receive(const QByteArray &t, const QByteArray &name, const QByteArray &user)
    {
        SIPMessage m = message(t, name, user);
        dlg->MessageReceived(&m);
    }
    // Starts a connection and checks that an engine exists. A QVERIFY that fails in here ends only
    // this helper; the calling test runs on, though it is marked as failed.
    void connectEngine()
    {
        QVERIFY(ctl->Connect(true).isEmpty());
        QVERIFY(ctl->engine.load());
        QVERIFY(ctl->connectState.load() != 0);
        // Drops the commands logged while connecting, so that the test sees only its own.
        log.take();
    }
    // Refusal boxes stay open after a test. Left alone, one could be found by visibleBox() in the
    // next row.
    void closeBoxes()
    {
        for (QWidget *x : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(x))
                box->close();
    }

private slots:
    void initTestCase() { QVERIFY(startProgram(dir)); }
    // Builds the whole setting anew before each test and data row. The controller and its profile
    // come before the dialog, and the settings are cleared before that, so no stored geometry is
    // picked up.
    void init()
    {
        settings().clear();
        log.take();
        desktopHooks().managerAdopted = nullptr;
        ctl = makeController(log);
        // The tests below expect this profile to carry the station name "Studio B".
        profile = station(34);
        ctl->NewProfile(&profile);
        mainWindow = std::make_unique<QWidget>();
        // A fixed place and size, because the dialog positions itself from this window when there
        // is no stored geometry.
        mainWindow->setGeometry(200, 100, 430, 210);
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        dlg = new sipmessage(mainWindow.get());
    }
    // The order matters: open boxes first, then the main window, which takes the dialog with it,
    // and the controller last, so that it still exists while the dialog is destroyed.
    void cleanup()
    {
        closeBoxes();
        desktopHooks().managerAdopted = nullptr;
        mainWindow.reset();
        dlg = nullptr;
        ctl.reset();
    }

    void form()
    {
        QCOMPARE(dlg->objectName(), QStringLiteral("sipmessage"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("SIP Message"));
        QCOMPARE(dlg->size(), QSize(294, 446));
        QVERIFY(dlg->isSizeGripEnabled());
        QVERIFY(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(dlg->parentWidget(), mainWindow.get());
        for (const char *l : { "lineSenderInfo", "lineDisplayName", "labelMessage" }) {
            QCOMPARE(text(l), QString());
            // Plain text format makes these labels show markup from a sender as characters. With
            // Qt's automatic format, a name such as "<i>u</i>" would be rendered.
            QCOMPARE(w<QLabel>(l)->textFormat(), Qt::PlainText);
        }
        QCOMPARE(w<QLabel>("labelMessage")->font().pointSize(), 24);
        QVERIFY(w<QLabel>("labelMessage")->wordWrap());
        QCOMPARE(w<QLabel>("lineSenderInfo")->accessibleName(), QStringLiteral("sender id"));
        QCOMPARE(w<QLabel>("lineDisplayName")->accessibleName(), QStringLiteral("sender name"));
        QCOMPARE(w<QLabel>("labelMessage")->accessibleName(), QStringLiteral("Message received"));
        // A type selector matches subclasses too, so a QLabel placed inside this frame takes the
        // same green, as QLabel derives from QFrame.
        QCOMPARE(w<QFrame>("frame")->styleSheet(),
            QStringLiteral("QFrame { background-color: rgb(0, 170, 0); }"));
        QTableWidget *t = table();
        QCOMPARE(t->columnCount(), 1);
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("History"));
        QCOMPARE(t->accessibleName(), QStringLiteral("history"));
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(t->tabKeyNavigation());
        QVERIFY(t->alternatingRowColors());
        QCOMPARE(t->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!t->showGrid());
        QVERIFY(t->horizontalHeader()->stretchLastSection());
        QCOMPARE(t->horizontalHeader()->defaultSectionSize(), 60);
        QVERIFY(t->verticalHeader()->isHidden());
        QCOMPARE(t->verticalHeader()->defaultSectionSize(), 40);
        // The object name in the selector keeps this background off the child widgets of the
        // panel.
        QCOMPARE(w<QWidget>("controls")->styleSheet(),
            QStringLiteral("QWidget#controls { background-color: rgba(255,255,255,80); }"));
        QCOMPARE(w<QLabel>("label")->text(), QStringLiteral("Respond :"));
        QCOMPARE(reply()->maxLength(), 32);
        QCOMPARE(reply()->accessibleName(), QStringLiteral("text to send"));
        QCOMPARE(w<QToolButton>("sendButton")->accessibleName(), QStringLiteral("Send"));
        // The icon name is how the tests read the state of sending: grey for an empty line, white
        // for text ready to go, wait while the answer is due, and done after it.
        QCOMPARE(dlg->sendIconName(), QStringLiteral(":/SipSendGrey"));
        QVERIFY(!w<QToolButton>("sendButton")->icon().isNull());
        // Object name, caption and accessible name. An empty third entry means that no accessible
        // name is set.
        const char *buttons[][3] = { { "button1", "Hold on", "message 1" },
            { "button2", "Call Us", "message 2" }, { "button3", "To Busy", "message 3" },
            { "close", "Close", "" }, { "clear", "Clear", "" }, { "call", "Call", "Call" } };
        for (const auto &b : buttons) {
            QCOMPARE(w<QPushButton>(b[0])->text(), QLatin1String(b[1]));
            QCOMPARE(w<QPushButton>(b[0])->accessibleName(), QLatin1String(b[2]));
        }
        QVERIFY(w<QPushButton>("call")->isDefault());
        QCOMPARE(w<QPushButton>("call")->styleSheet(),
            QStringLiteral(
                "QPushButton:enabled{ color: #f8f8f8; background-color: rgb(0, 170, 0);  }\n"));
        QVERIFY(!dlg->hasMessages());
    }

    // The last column is the name the manager should get, which loses its double quotes, while the
    // history and the labels keep the name as it was received.
    void receivedMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("managerName"); // "-" = no "N"
        QTest::newRow("plain") << QByteArray("hello") << QByteArray("Studio A")
                               << QByteArray("studioa") << "Studio A";
        QTest::newRow("no display name")
            << QByteArray("hello") << QByteArray() << QByteArray("studioa@192.0.2.9") << "-";
        QTest::newRow("quotes in the name")
            << QByteArray("hi") << QByteArray("\"Studio\" A") << QByteArray("a") << "Studio A";
        // Nothing remains once the quotes are removed, so the manager gets no name at all, as with
        // an empty one.
        QTest::newRow("only quotes")
            << QByteArray("hi") << QByteArray("\"\"") << QByteArray("a") << "-";
        QTest::newRow("markup") << QByteArray("<b>x</b>") << QByteArray("<img src=\"file:///x\">")
                                << QByteArray("<i>u</i>") << "<img src=file:///x>";
        // Pasted into JSON without escaping, this body would end its own string and add a key "D".
        // The key count in the test would then no longer be right.
        QTest::newRow("quote and backslash") << QByteArray("say \"go\" \\ now\",\"D\":\"evil")
                                             << QByteArray("N\\") << QByteArray("u\"@h\\") << "N\\";
        QTest::newRow("utf-8") << QByteArray("Grüße ✓") << QByteArray("Zoë") << QByteArray("zoë")
                               << "Zoë";
    }
    // Follows one message to each place where it shows: the item data, the labels, the rich-text
    // cell and the manager's JSON.
    void receivedMessage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, user);
        QFETCH(QString, managerName);
        const QString t = QString::fromUtf8(body), n = QString::fromUtf8(name),
                      u = QString::fromUtf8(user);
        receive(body, name, user);
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->hasMessages());
        QCOMPARE(table()->rowCount(), 1);
        QTableWidgetItem *item = table()->item(0, 0);
        QCOMPARE(item->data(sipmessage::TextRole).toString(), t);
        QCOMPARE(item->data(sipmessage::PeerRole).toString(), u);
        QCOMPARE(item->data(sipmessage::NameRole).toString(), n);
        QCOMPARE(item->data(sipmessage::DirectionRole).toString(), QStringLiteral("From"));
        const QString time = item->data(sipmessage::TimeRole).toString();
        // The time is kept as text, with one or two digits for the hour and two for the minutes.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d$")).match(time).hasMatch());
        QCOMPARE(table()->currentRow(), 0);
        // The labels show the row, as characters.
        QCOMPARE(text("lineSenderInfo"), u);
        QCOMPARE(text("lineDisplayName"), n);
        QCOMPARE(text("labelMessage"), t);
        QCOMPARE(dlg->currentPeer(), u);
        // The cell names the sender by display name, or by user when that is empty: "hello" from
        // studioa with no name reads "studioa" after "From".
        QCOMPARE(shownText(table()->cellWidget(0, 0)),
            QStringLiteral("%1 From %2\n%3").arg(time, n.isEmpty() ? u : n, t));
        QVERIFY(qobject_cast<QLabel *>(table()->cellWidget(0, 0))
                    ->text()
                    .startsWith(QLatin1String("<html><head/><body><div align=\"left\">")));
        // The manager gets the newest received text as JSON that parses back unchanged.
        const QString json = ctl->getEmberTextMessageReceived();
        const QJsonObject o = parse(json);
        QVERIFY2(!o.isEmpty(), qPrintable(json));
        QCOMPARE(o.value(QStringLiteral("M")).toString(), t);
        QCOMPARE(o.value(QStringLiteral("U")).toString(), u);
        QCOMPARE(o.value(QStringLiteral("T")).toString(), time);
        // A missing name means that the key itself is absent, and not that it is there with an
        // empty value.
        if (managerName == QLatin1String("-"))
            QVERIFY(!o.contains(QStringLiteral("N")));
        else
            QCOMPARE(o.value(QStringLiteral("N")).toString(), managerName);
        // The exact count catches additional keys, which comparing the known ones would miss.
        QCOMPARE(o.keys().size(), managerName == QLatin1String("-") ? 3 : 4);
        // Hiding withdraws it.
        dlg->hide();
        QCOMPARE(ctl->getEmberTextMessageReceived(), QString());
    }

    // Compares the raw string, since the parsed object in the test above cannot show key order or
    // spacing.
    void managerTextKeysInOrder()
    {
        receive("hello", "Studio A", "studioa");
        const QString time = table()->item(0, 0)->data(sipmessage::TimeRole).toString();
        QCOMPARE(ctl->getEmberTextMessageReceived(),
            QStringLiteral("{\"M\":\"hello\",\"N\":\"Studio A\",\"T\":\"%1\",\"U\":\"studioa\"}")
                .arg(time));
        // With no item there is nothing to report, and the result is an empty string, not an empty
        // JSON object.
        QCOMPARE(sipmessage::managerText(nullptr), QString());
    }

    // A command holds fields separated by "::": peer, reply text and display name. The name is
    // used only when there are exactly three fields, so "a::b::c::d" gives peer a and reply b but
    // falls back to the profile's name.
    void fromRemote_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::newRow("peer only") << "studioa"
                                   << "studioa"
                                   << ""
                                   << "Studio B";
        QTest::newRow("peer and reply") << "studioa::On air"
                                        << "studioa"
                                        << "On air"
                                        << "Studio B";
        QTest::newRow("three fields") << "studioa::On air::Studio A"
                                      << "studioa"
                                      << "On air"
                                      << "Studio A";
        QTest::newRow("four fields") << "a::b::c::d"
                                     << "a"
                                     << "b"
                                     << "Studio B";
        QTest::newRow("empty peer kept") << "::b"
                                         << ""
                                         << "b"
                                         << "Studio B";
    }
    void fromRemote()
    {
        QFETCH(QString, command);
        QFETCH(QString, peer);
        QFETCH(QString, line);
        QFETCH(QString, name);
        // Provides the name "Studio B" that the rows without a usable third field expect.
        dlg->NewProfile(&profile, 0);
        dlg->fromRemote(command);
        QCOMPARE(dlg->currentPeer(), peer);
        QCOMPARE(text("lineSenderInfo"), peer); // one destination, shown
        QCOMPARE(reply()->text(), line);
        QCOMPARE(text("lineDisplayName"), name);
    }

    void quickRepliesFillTheLine_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << "button1"
                           << "Hold on";
        QTest::newRow("2") << "button2"
                           << "Call Us";
        QTest::newRow("3") << "button3"
                           << "To Busy";
    }
    // A quick reply only fills the line; sending stays a separate step. The engine is connected
    // here so that an unwanted send would reach the log.
    void quickRepliesFillTheLine()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        connectEngine();
        dlg->show();
        QTest::mouseClick(dlg->findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(reply()->text(), text);
        QCOMPARE(dlg->sendIconName(), QStringLiteral(":/SipSendWhite"));
        QVERIFY(sent().isEmpty());
        // Emptying the line has to turn the icon back, so it follows the text and not the button
        // press.
        reply()->clear();
        QCOMPARE(dlg->sendIconName(), QStringLiteral(":/SipSendGrey"));
    }

    // A reply goes to the peer shown, waits for the answer, then becomes a "To" row.
    void replySentAndAnswered()
    {
        // Sending takes two steps. The click passes the reply to the engine, and the history row
        // is written only when MessageSend() reports the answer.
        connectEngine();
        receive("Ready?", "Studio A", "studioa");
        QTest::keyClicks(reply(), QStringLiteral("Yes <ok>"));
        QCOMPARE(dlg->sendIconName(), QStringLiteral(":/SipSendWhite"));
        QTest::mouseClick(w<QToolButton>("sendButton"), Qt::LeftButton);
        QCOMPARE(sent(), QStringList { QStringLiteral("studioa|Yes <ok>") });
        QCOMPARE(dlg->sendIconName(), QStringLiteral(":/SipSendWait"));
        QCOMPARE(table()->rowCount(), 1); // not before the answer
        // Remembered so that the check after the answer can show that a sent row does not replace
        // the received text on the manager link.
        const QString managerBefore = ctl->getEmberTextMessageReceived();
        dlg->MessageSend();
        QCOMPARE(table()->rowCount(), 2);
        QTableWidgetItem *item = table()->item(1, 0);
        QCOMPARE(item->data(sipmessage::TextRole).toString(), QStringLiteral("Yes <ok>"));
        QCOMPARE(item->data(sipmessage::PeerRole).toString(), QStringLiteral("studioa"));
        QCOMPARE(item->data(sipmessage::NameRole).toString(), QStringLiteral("Studio A"));
        QCOMPARE(item->data(sipmessage::DirectionRole).toString(), QStringLiteral("To"));
        const QString time = item->data(sipmessage::TimeRole).toString();
        QCOMPARE(shownText(table()->cellWidget(1, 0)),
            QStringLiteral("To Studio A %1\nYes <ok>").arg(time));
        // Sent rows are aligned to the right and received ones to the left.
        QVERIFY(qobject_cast<QLabel *>(table()->cellWidget(1, 0))
                    ->text()
                    .startsWith(QLatin1String("<html><head/><body><div align=\"right\">")));
        QCOMPARE(table()->currentRow(), 0); // the sent row does not become current
        QCOMPARE(reply()->text(), QString());
        QCOMPARE(dlg->sendIconName(), QStringLiteral(":/SipSendDone"));
        QCOMPARE(ctl->getEmberTextMessageReceived(), managerBefore);
        QVERIFY(dlg->lastRefusal().isEmpty());
    }

    // The reply goes to the peer its history row names, and is recorded against that peer.
    void replyGoesToTheChosenRow()
    {
        // The newest message becomes current by itself, so after these two the destination is
        // studioc until a row is chosen.
        connectEngine();
        receive("one", "Studio A", "studioa");
        receive("two", "Studio C", "studioc");
        QCOMPARE(dlg->currentPeer(), QStringLiteral("studioc"));
        // Making a row current moves the labels and the destination together, so the peer on
        // display is the one a reply goes to.
        table()->setCurrentCell(0, 0);
        QCOMPARE(text("lineSenderInfo"), QStringLiteral("studioa"));
        QCOMPARE(text("labelMessage"), QStringLiteral("one"));
        QCOMPARE(dlg->sendIconName(), QStringLiteral(":/SipSendGrey"));
        reply()->setText(QStringLiteral("for A"));
        QTest::mouseClick(w<QToolButton>("sendButton"), Qt::LeftButton);
        QCOMPARE(sent(), QStringList { QStringLiteral("studioa|for A") });
        // The destination changes while the answer is on its way: the row names where it went.
        table()->setCurrentCell(1, 0);
        // Row 1, studioc, is current by now. The dialog has to remember the peer and text of the
        // reply on its way, or the answer would be recorded against the wrong station.
        dlg->MessageSend();
        QCOMPARE(
            table()->item(2, 0)->data(sipmessage::PeerRole).toString(), QStringLiteral("studioa"));
        QCOMPARE(
            table()->item(2, 0)->data(sipmessage::TextRole).toString(), QStringLiteral("for A"));
        // The manager's peer is where the next reply goes.
        QString command = QStringLiteral("studiox::from desk");
        // Replaces the chosen row's peer as the destination and fills the line in one go, leaving
        // the sending to the click.
        dlg->fromRemote(command);
        QTest::mouseClick(w<QToolButton>("sendButton"), Qt::LeftButton);
        QCOMPARE(sent(), QStringList { QStringLiteral("studiox|from desk") });
    }

    // The limit on the peer is counted in UTF-8 bytes, not characters: 1023 pass and 1024 are
    // refused.
    void refusals_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("refused");
        QTest::newRow("1023 bytes") << QString(1023, QLatin1Char('a')) << true << false;
        QTest::newRow("1024 bytes") << QString(1024, QLatin1Char('a')) << true << true;
        // Each of these characters takes two bytes in UTF-8, so 512 of them make 1024 and are
        // refused, although the text is shorter than the one in the first row.
        QTest::newRow("512 two-byte characters") << QString(512, QChar(0xe9)) << true << true;
        QTest::newRow("idle") << "studioa" << false << true;
        QTest::newRow("connected") << "studioa" << true << false;
    }
    // The peer comes in through a remote command, which allows lengths and characters that a
    // received message might not carry.
    void refusals()
    {
        QFETCH(QString, peer);
        QFETCH(bool, connected);
        QFETCH(bool, refused);
        if (connected)
            connectEngine();
        dlg->show();
        QString command = peer + QStringLiteral("::hi");
        dlg->fromRemote(command);
        QTest::mouseClick(w<QToolButton>("sendButton"), Qt::LeftButton);
        const QStringList out = sent();
        // Accepted rows end here; what follows applies to refusals only.
        if (!refused) {
            QCOMPARE(out, QStringList { peer + QStringLiteral("|hi") });
            QCOMPARE(dlg->sendIconName(), QStringLiteral(":/SipSendWait"));
            return;
        }
        // Nothing goes out, least of all to the current call's peer, and the refusal shows.
        QVERIFY2(out.isEmpty(), qPrintable(out.join(QLatin1Char(','))));
        QVERIFY(dlg->sendIconName() != QLatin1String(":/SipSendWait"));
        QVERIFY(!dlg->lastRefusal().isEmpty());
        // The box is still open after the click has returned, so the refusal must be shown without
        // waiting for the user.
        QVERIFY(visibleBox(dlg->lastRefusal()));
        QCOMPARE(reply()->text(), QStringLiteral("hi")); // kept for another try
        dlg->MessageSend(); // a stray answer records nothing that was not sent
        QCOMPARE(table()->rowCount(), 1);
    }

    void callRequest_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::newRow("plain") << QByteArray("studioa@192.0.2.9");
        // If this user were pasted in unescaped, it would close its string and add a key "P" to
        // the call request. The test allows the key "D" alone.
        QTest::newRow("quote and backslash") << QByteArray("a\",\"P\":\"rtp\\");
    }
    // The request is a signal with one JSON string, and its only content is the peer of the
    // current message.
    void callRequest()
    {
        QFETCH(QByteArray, user);
        QSignalSpy spy(dlg, &sipmessage::callAction);
        receive("call me", "", user);
        QTest::mouseClick(w<QPushButton>("call"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        const QJsonObject o = parse(spy.at(0).at(0).toString());
        QCOMPARE(o.keys(), QStringList { QStringLiteral("D") });
        QCOMPARE(o.value(QStringLiteral("D")).toString(), QString::fromUtf8(user));
    }

    // A new profile resets the labels and the destination but leaves the history; Clear empties
    // the history as well.
    void newProfileAndClear()
    {
        receive("one", "Studio A", "studioa");
        StationProfile other = station(34);
        std::strcpy(other.stationName, "Studio Z");
        dlg->NewProfile(&other, 0);
        QCOMPARE(text("lineSenderInfo"), QString());
        QCOMPARE(text("lineDisplayName"), QStringLiteral("Studio Z"));
        QCOMPARE(text("labelMessage"), QStringLiteral(" "));
        QCOMPARE(dlg->currentPeer(), QString());
        // No row may stay current, or the selection would point to a peer that is no longer the
        // destination.
        QCOMPARE(table()->currentItem(), nullptr);
        QCOMPARE(table()->rowCount(), 1);
        dlg->NewProfile(nullptr, 0); // nothing happens
        QCOMPARE(text("lineDisplayName"), QStringLiteral("Studio Z"));
        QTest::mouseClick(w<QPushButton>("clear"), Qt::LeftButton);
        QCOMPARE(table()->rowCount(), 0);
        QVERIFY(!dlg->hasMessages());
        // Clearing takes the name from the controller's profile, set in init(), and not from the
        // one last given to the dialog, "Studio Z".
        QCOMPARE(text("lineDisplayName"), QStringLiteral("Studio B")); // the controller's
    }

    // Codes given to acknowledge(): 1 requests the call, 2 clears the history, 0 hides the dialog,
    // and 5 stands for a code without a meaning.
    void managerCommands()
    {
        QSignalSpy calls(dlg, &sipmessage::callAction);
        connectEngine();
        receive("one", "Studio A", "studioa");
        dlg->acknowledge(1);
        QCOMPARE(calls.count(), 1);
        dlg->acknowledge(5); // unknown: nothing
        QCOMPARE(calls.count(), 1);
        QVERIFY(dlg->isVisible());
        // Takes the same format as fromRemote() but sends at once, with no click on the button.
        dlg->sendFromRemote(QStringLiteral("studioa::Back in 5"));
        QCOMPARE(sent(), QStringList { QStringLiteral("studioa|Back in 5") });
        dlg->acknowledge(2);
        QCOMPARE(table()->rowCount(), 0);
        dlg->acknowledge(0);
        QVERIFY(!dlg->isVisible());
    }

    // The main window's binding: the controller's signals reach the dialog and the call
    // request reaches the controller.
    void bindingToTheController()
    {
        QObject stations;
        // From here on the test uses the controller's signals in place of direct calls to the
        // dialog.
        bindSipMessage(dlg, ctl.get(), nullptr);
        SIPMessage m = message("bound", "Studio A", "studioa");
        // The signal carries the address of a local message. The row is checked straight after it,
        // so the dialog has to handle the signal before emit returns.
        emit ctl->sipMessageRecieved(&m);
        QCOMPARE(table()->rowCount(), 1);
        connectEngine();
        reply()->setText(QStringLiteral("ok"));
        QTest::mouseClick(w<QToolButton>("sendButton"), Qt::LeftButton);
        // Plays the engine's answer. Through the binding it has the effect of MessageSend(): the
        // row is added and the icon changes to done.
        emit ctl->sipMessageAnswered();
        QCOMPARE(table()->rowCount(), 2);
        QCOMPARE(dlg->sendIconName(), QStringLiteral(":/SipSendDone"));
        // The call request becomes the controller's call parameters: a call to the sender.
        ctl->Connect(false);
        QTest::mouseClick(w<QPushButton>("call"), Qt::LeftButton);
        // Polls, since the parameters need not be set when the click returns. The peer may appear
        // in the server field or in the call destination, and either is accepted.
        QTRY_VERIFY(QByteArray(ctl->stationProfile.server).contains("studioa")
            || ctl->callDestination.contains(QLatin1String("studioa")));
    }

    void closesUnderAManager()
    {
        // Set before the message arrives, because receiving is what starts the countdown to
        // closing.
        desktopHooks().managerAdopted = [] { return true; };
        QElapsedTimer t;
        t.start();
        receive("one", "Studio A", "studioa");
        QVERIFY(dlg->isVisible());
        // The limit is raised to 15 seconds because the default of 5 would run out before the
        // dialog closes.
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->isVisible(), 15000);
        // The lower bound makes sure that the message stays readable for at least 9 seconds. The
        // clock was started before the message came in.
        QVERIFY2(t.elapsed() >= 9000, qPrintable(QString::number(t.elapsed())));
    }

    void staysOpenWithoutAManager()
    {
        // Covers a hook that is set but answers no, whereas init() leaves the hook empty.
        desktopHooks().managerAdopted = [] { return false; };
        receive("one", "Studio A", "studioa");
        // Looks for a running close timer by its interval, which spares the test the full waiting
        // time. It relies on the timer being a child of the dialog.
        const QList<QTimer *> timers = dlg->findChildren<QTimer *>();
        for (QTimer *timer : timers)
            if (timer->interval() == sipmessage::kManagerCloseMs)
                QVERIFY(!timer->isActive());
        QVERIFY(dlg->isVisible());
    }

    void geometryUnderTheMainWindowAndStored()
    {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        const QRect main = mainWindow->geometry();
        // QRect::bottom() is top plus height less one. A window at 200, 100 with height 210 has
        // its bottom at 309, so the dialog goes to 200, 344.
        QCOMPARE(dlg->geometry().topLeft(), QPoint(main.left(), main.bottom() + 35));
        // Only the dialog's own width is compared, and it has to equal the main window's width
        // including the frame.
        QCOMPARE(dlg->width(), mainWindow->frameGeometry().width());
        dlg->setGeometry(50, 60, 300, 400);
        // Hiding is what writes the geometry to the settings, so the move has to come before it.
        dlg->hide();
        QCOMPARE(settings().value(QStringLiteral("Geometry/SipMessage")).toRect(),
            QRect(50, 60, 300, 400));
        dlg->show();
        // Once a geometry is stored it wins over the place under the main window.
        QCOMPARE(dlg->geometry(), QRect(50, 60, 300, 400));
    }
};

QTEST_MAIN(TstSipMessageDialog)
#include "tst_sipmessagedialog.moc"
