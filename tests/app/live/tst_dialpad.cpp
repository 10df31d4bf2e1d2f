// The dial pad, its number entry and the history list: keys and their tones while a stream is
// live, selection, delete and undo, the number length, the history kept across a restart.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/live/dialpad.h"
#include "livefixture.h"
#include "ui_dailhistory.h"
#include "ui_dailpad.h"

using namespace livetest;

// The pad and its entry are children of window, so resetting window destroys both, and the pad
// stores its history on the way. makePad then builds a new pair from the settings, which is how
// the tests play a restart.
class TstDialPad : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    StationProfile profile {};
    std::unique_ptr<QWidget> window;
    // Owned by window, like input. Both pointers are stale after window.reset() until makePad sets
    // them again.
    DialPad *pad = nullptr;
    DialInput *input = nullptr;

    QLineEdit *edit() const { return input->lineEdit(); }
    // Taking the log empties it, and entries that are not tones are dropped with it. Each call
    // therefore returns just the tones since the last take.
    QStringList tones()
    {
        QStringList out;
        for (const QString &c : log.take())
            if (c.startsWith(QLatin1String("tone ")))
                out.append(c);
        return out;
    }
    void makePad()
    {
        window = std::make_unique<QWidget>();
        pad = new DialPad(window.get());
        input = new DialInput(window.get());
        // The pad types into this entry and reads the number from it, so the two are joined before
        // either is used.
        pad->setInput(input);
        window->show();
        pad->show();
        input->show();
        // The tests below look at keyboard focus, which needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QPushButton *key(const char *name) const
    {
        return pad->findChild<QPushButton *>(QLatin1String(name));
    }

private slots:
    void initTestCase() { QVERIFY(startProgram(dir)); }
    void init()
    {
        settings().clear();
        ctl = makeController(log);
        profile = station(34);
        ctl->NewProfile(&profile);
        makePad();
        // Drops what the setup itself recorded, so a test sees only its own entries.
        log.take();
    }
    void cleanup()
    {
        // The window goes while the controller still exists, because the keys of the pad reach the
        // controller for their tones.
        window.reset();
        ctl.reset();
    }

    void formOfThePad()
    {
        // The names and texts here are compared letter by letter in the spelling of the form, so a
        // change of spelling there has to be made here too.
        QCOMPARE(pad->objectName(), QStringLiteral("DailPad"));
        QCOMPARE(pad->windowTitle(), QStringLiteral("DailPad"));
        QCOMPARE(pad->accessibleName(), QStringLiteral("dailpad"));
        QCOMPARE(pad->lineWidth(), 0);
        QCOMPARE(key("buttonRecent")->toolTip(), QStringLiteral("Recent calls"));
        QCOMPARE(key("buttonUndo")->accessibleName(), QStringLiteral("undo"));
        QCOMPARE(key("buttonDelete")->toolTip(), QStringLiteral("Delete last"));
        QCOMPARE(key("buttonStar")->accessibleName(), QStringLiteral("hypfen"));
        QCOMPARE(key("buttonHekje")->accessibleName(), QStringLiteral("hashtag"));
        // Covers every push button of the pad. Without focus of their own the keys leave the
        // cursor and the selection in the entry, which replacing and deleting a selection rely on;
        // without auto-repeat a held key types once.
        for (QPushButton *b : pad->findChildren<QPushButton *>()) {
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QVERIFY(b->isFlat() && !b->isCheckable() && !b->autoRepeat());
        }
        QCOMPARE(input->objectName(), QStringLiteral("DailInput"));
        // The entry takes the focus from a click, but not from the Tab key.
        QCOMPARE(edit()->focusPolicy(), Qt::ClickFocus);
        QVERIFY(edit()->inputMethodHints() & Qt::ImhDialableCharactersOnly);
        QVERIFY(!input->clearButton()->icon().isNull());
        DialHistory *h = pad->historyFrame();
        QCOMPARE(h->form()->labelTitle->text(), QStringLiteral("Call history"));
        QVERIFY(h->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(h->windowModality(), Qt::ApplicationModal);
        QCOMPARE(h->form()->pushClear->text(), QStringLiteral("Clear"));
        QCOMPARE(h->form()->pushCancel->text(), QStringLiteral("Cancel"));
    }

    // The tone codes follow the order of the keys and not the digits: 1 to 9 match, then the star
    // is 10, zero is 11 and the hash is 12.
    void keys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        const char *names[] = { "button1", "button2", "button3", "button4", "button5", "button6",
            "button7", "button8", "button9", "buttonStar", "button0", "buttonHekje" };
        const char *texts[] = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#" };
        for (int i = 0; i < 12; ++i)
            QTest::newRow(texts[i]) << names[i] << texts[i] << i + 1;
    }
    void keys()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, code);
        edit()->clear();
        // Not live: the character only.
        QTest::mouseClick(key(name.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(edit()->text(), text);
        QCOMPARE(tones(), QStringList());
        // Streaming with the Mic on: the key's tone for 100 ms.
        QCOMPARE(ctl->Mic(true), QString());
        ctl->connectState = 10;
        log.take();
        QTest::mouseClick(key(name.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(edit()->text(), text + text);
        // For the zero key this reads "tone 11 100". The entry now holds the character twice, once
        // from each click.
        QCOMPARE(tones(), QStringList { QStringLiteral("tone %1 100").arg(code) });
        // The keys refuse the focus, so it has to be given to the entry by the click handling.
        QVERIFY(edit()->hasFocus());
        // Back to idle before the Mic goes off, so that the next row starts from there.
        ctl->connectState = 0;
        ctl->Mic(false);
    }

    // State 10 alone is not enough: one of Mic, play or server has to be on as well. State 9 gives
    // no tone even with the Mic on, and state 12 gives one with receive only.
    void toneOnlyWhileLive_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("play");
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("receiveOnly");
        QTest::addColumn<bool>("tone");
        QTest::newRow("connecting with mic") << 9 << true << false << false << false << false;
        QTest::newRow("streaming, nothing on") << 10 << false << false << false << false << false;
        QTest::newRow("streaming mic") << 10 << true << false << false << false << true;
        QTest::newRow("streaming play") << 10 << false << true << false << false << true;
        QTest::newRow("listening") << 10 << false << false << true << false << true;
        QTest::newRow("receive only") << 12 << false << false << false << true << true;
    }
    void toneOnlyWhileLive()
    {
        QFETCH(int, state);
        QFETCH(bool, mic);
        QFETCH(bool, play);
        QFETCH(bool, server);
        QFETCH(bool, receiveOnly);
        QFETCH(bool, tone);
        // An engine exists while the Mic is on; the flags are then set as the case asks.
        QCOMPARE(ctl->Mic(true), QString());
        QVERIFY(ctl->engine.load());
        // Overwrites what Mic(true) left behind. The engine stays, so a missing tone comes from
        // the flags and not from a missing engine.
        ctl->connectState = state;
        ctl->micOn = mic;
        ctl->playOn = play;
        ctl->serverMode = server;
        ctl->receiveOnly = receiveOnly;
        log.take();
        QTest::mouseClick(key("button5"), Qt::LeftButton);
        QCOMPARE(tones().size(), tone ? 1 : 0);
        // The character is typed in every case; only the tone depends on the state.
        QVERIFY(edit()->text().endsWith(QLatin1Char('5')));
        ctl->connectState = 0;
        // Set back to true so that Mic(false) finds the Mic on and really switches it off.
        ctl->micOn = true;
        ctl->playOn = false;
        ctl->serverMode = false;
        ctl->receiveOnly = false;
        ctl->Mic(false);
    }

    void selectionIsReplacedOrDeleted()
    {
        edit()->setText(QStringLiteral("123456"));
        edit()->setFocus();
        QVERIFY(edit()->hasFocus());
        // Starts at index 1 and takes three characters; the hash replaces them as one, giving
        // "1#56".
        edit()->setSelection(1, 3); // "234"
        QTest::mouseClick(key("buttonHekje"), Qt::LeftButton);
        QCOMPARE(edit()->text(), QStringLiteral("1#56"));
        // Covers "1#", so Delete removes both characters at once and leaves "56".
        edit()->setSelection(0, 2);
        QTest::mouseClick(key("buttonDelete"), Qt::LeftButton);
        QCOMPARE(edit()->text(), QStringLiteral("56"));
        // Without a selection Delete removes the character before the cursor.
        edit()->setCursorPosition(1);
        QTest::mouseClick(key("buttonDelete"), Qt::LeftButton);
        QCOMPARE(edit()->text(), QStringLiteral("6"));
        // The last Delete took the 5 and left the cursor at the start, so the 7 lands before the
        // 6.
        QTest::mouseClick(key("button7"), Qt::LeftButton);
        QCOMPARE(edit()->text(), QStringLiteral("76"));
        QTest::mouseClick(input->clearButton(), Qt::LeftButton);
        QVERIFY(edit()->text().isEmpty());
    }

    // The cut applies to the number handed out: 300 nines come back as 254 while the entry keeps
    // them all. A shorter address with letters passes unchanged.
    void numberIsCutTo254()
    {
        const QString longNumber(300, QLatin1Char('9'));
        edit()->setText(longNumber);
        QCOMPARE(pad->currentNr(), longNumber.left(254));
        QCOMPARE(edit()->text(), longNumber);
        edit()->setText(QStringLiteral("studio@example.org"));
        QCOMPARE(pad->currentNr(), QStringLiteral("studio@example.org"));
    }

    void historyAndUndo()
    {
        // Empty history: the entry starts empty and Undo keeps it so.
        QVERIFY(edit()->text().isEmpty());
        edit()->setText(QStringLiteral("42"));
        QTest::mouseClick(key("buttonUndo"), Qt::LeftButton);
        QVERIFY(edit()->text().isEmpty());
        // A number called again moves to the front instead of appearing twice: 100, then 200 and
        // 100, then 100 and 200.
        for (const char *n : { "100", "200", "100" }) {
            edit()->setText(QLatin1String(n));
            pad->called();
        }
        QCOMPARE(pad->callHistory(), QStringList({ "100", "200" }));
        edit()->setText(QStringLiteral("999"));
        // Undo overwrites what was typed with the newest call.
        QTest::mouseClick(key("buttonUndo"), Qt::LeftButton);
        QCOMPARE(edit()->text(), QStringLiteral("100"));
    }

    void historyKeptAcrossRestart()
    {
        for (const char *n : { "sip:one@host", "2002", "3003" }) {
            edit()->setText(QLatin1String(n));
            pad->called();
        }
        window.reset(); // the pad goes and stores its history
        // Stored with the newest first, the same order in which callHistory returns it.
        QCOMPARE(settings().value(QStringLiteral("Options/Dailhistory")).toStringList(),
            QStringList({ "3003", "2002", "sip:one@host" }));
        makePad();
        QCOMPARE(pad->callHistory(), QStringList({ "3003", "2002", "sip:one@host" }));
        // A new pad starts with the latest number already in its entry.
        QCOMPARE(edit()->text(), QStringLiteral("3003"));
    }

    void historyListPicksAndClears()
    {
        for (const char *n : { "111", "222" }) {
            edit()->setText(QLatin1String(n));
            pad->called();
        }
        DialHistory *h = pad->historyFrame();
        QListWidget *list = h->form()->listWidget;
        QTest::mouseClick(key("buttonRecent"), Qt::LeftButton);
        QVERIFY(h->isVisible());
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("222"));
        // Nothing is preselected when the list opens, so no entry counts as chosen before a click.
        QCOMPARE(list->currentRow(), -1);
        // Choosing an entry puts it into the entry and closes the list.
        QSignalSpy accepted(h, &DialHistory::accept);
        // List entries are not widgets, so the click goes to the viewport at the middle of the
        // entry's rectangle.
        const QRect r = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(edit()->text(), QStringLiteral("111"));
        QVERIFY(!h->isVisible());
        // An empty entry only closes it.
        QTest::mouseClick(key("buttonRecent"), Qt::LeftButton);
        // Added to the widget by hand, as row 2 after the two real entries; it does not become
        // part of the call history, which still counts two below.
        list->addItem(QString());
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QVERIFY(!h->isVisible());
        QCOMPARE(edit()->text(), QStringLiteral("111"));
        // Cancel closes without a change.
        QTest::mouseClick(key("buttonRecent"), Qt::LeftButton);
        QTest::mouseClick(h->form()->pushCancel, Qt::LeftButton);
        QVERIFY(!h->isVisible());
        QCOMPARE(pad->callHistory().size(), 2);
        // Clear empties the list at once; the setting follows when the pad goes.
        QTest::mouseClick(key("buttonRecent"), Qt::LeftButton);
        QTest::mouseClick(h->form()->pushClear, Qt::LeftButton);
        QCOMPARE(list->count(), 0);
        QVERIFY(!h->isVisible());
        QVERIFY(pad->callHistory().isEmpty());
        // Still null because init cleared the settings and no pad has been destroyed since.
        QVERIFY(settings().value(QStringLiteral("Options/Dailhistory")).isNull());
        window.reset();
        QCOMPARE(
            settings().value(QStringLiteral("Options/Dailhistory")).toStringList(), QStringList());
    }
};

QTEST_MAIN(TstDialPad)
#include "tst_dialpad.moc"
