// The naming dialog: the lists preset from a template, the example name on a fixed clock and
// station, the cleaned answer, modal use for passwords and the stored geometry.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cstring>
#include <memory>

#include "app/controller/clivelib.h"
#include "app/editor/choosename.h"
#include "tests/app/live/livefixture.h"
#include "ui_choosename.h"

// Checks the naming dialog from its template argument through to the answer it signals. A dialog
// made with a template presets three lists, the lists yield the pattern and the example name, and
// OK sends the cleaned text and the pattern through newText. Used without showExec the dialog
// never hides itself but emits hideme for its owner; under showExec it closes and returns whether
// OK was chosen. The tests share one controller, whose station name appears in the example, and
// init resets the stored geometry and the style flag they also share.
class TstChooseName : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<CLiveLib> ctl;
    FakeLog log;

    // Makes a dialog without a parent, owned by the caller. The mode is a name template, "pw" for
    // a password, or empty for a plain text.
    static std::unique_ptr<choosename> dialog(const QString &mode, const QString &text = {})
    {
        return std::make_unique<choosename>(nullptr, QStringLiteral("Choose file to record to..."),
            QStringLiteral("Project Name"), text, mode);
    }
    // Gives the stamp 260304-050607: year, month and day, then the time, two digits each. It is
    // static so that its address can be passed to setClock.
    static QDateTime fixedClock() { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); }

private slots:
    // A failed check here makes QtTest skip all the tests, which rely on the settings and the
    // controller.
    void initTestCase()
    {
        QVERIFY(livetest::startProgram(dir));
        ctl = livetest::makeController(log);
        std::strcpy(ctl->stationProfile.stationName, "Studio B");
    }
    // QtTest calls this before each test and each data row. Hiding a dialog stores its geometry
    // and passwordShownOnlyWhileHeld turns the dark style on, so without the reset one test would
    // affect the next.
    void init()
    {
        livetest::settings().remove(QStringLiteral("Geometry/ChooseName"));
        isDarkStyle = false;
    }

    // A row holds the template, whether the pattern area is visible, the three list entries and
    // the pattern reported back. The lists stand for the part before the name, the name itself and
    // the part after it.
    void presets_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("patternArea");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("pattern");
        // Here %b is the name, so nothing comes before it and the counter %n lands in the end
        // list.
        QTest::newRow("%b_%n") << "%b_%n" << true << "None"
                               << "Use Project Name"
                               << "File Counter"
                               << "%b_%n";
        // With three pieces each list gets one: %n before, %d as the name, %s after.
        QTest::newRow("%n_%d_%s") << "%n_%d_%s" << true << "File Counter"
                                  << "Use Station Name"
                                  << "DateTime stamp"
                                  << "%n_%d_%s";
        QTest::newRow("%d") << "%d" << true << "None"
                            << "Use Station Name"
                            << "None"
                            << "%d";
        QTest::newRow("%s_%b") << "%s_%b" << true << "DateTime stamp"
                               << "Use Project Name"
                               << "None"
                               << "%s_%b";
        QTest::newRow("%i alone") << "%i" << true << "None"
                                  << "Use Caller Id"
                                  << "None"
                                  << "%i";
        // Four pieces: nothing is taken from them, and the lists make their own template.
        QTest::newRow("four pieces") << "%n_%d_%s_%n" << true << "None"
                                     << "Use Project Name"
                                     << "None"
                                     << "%b";
        // The pattern area is hidden and the pattern is "%b_%n" although the end list reads None,
        // so the lists alone do not explain it. With the same entries the four-piece row gives
        // "%b".
        QTest::newRow("pw") << "pw" << false << "None"
                            << "Use Project Name"
                            << "None"
                            << "%b_%n";
        // Same outcome as "pw" in the lists, but the text is shown in clear and there is no button
        // to reveal it.
        QTest::newRow("plain") << "" << false << "None"
                               << "Use Project Name"
                               << "None"
                               << "%b_%n";
    }
    void presets()
    {
        QFETCH(QString, mode);
        QFETCH(bool, patternArea);
        QFETCH(QString, begin);
        QFETCH(QString, name);
        QFETCH(QString, end);
        QFETCH(QString, pattern);
        auto d = dialog(mode, QStringLiteral("Morning"));
        d->show();
        // A child widget counts as visible only once its window is shown, so the isVisible checks
        // below need this.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        Ui::choosename *f = d->form();
        QCOMPARE(f->frameFormat->isVisible(), patternArea);
        QCOMPARE(f->comboBegin->currentText(), begin);
        QCOMPARE(f->comboName->currentText(), name);
        QCOMPARE(f->comboEnd->currentText(), end);
        QCOMPARE(d->pattern(), pattern);
        QCOMPARE(d->windowTitle(), QStringLiteral("Choose file to record to..."));
        QCOMPARE(f->labelName->text(), QStringLiteral("Project Name"));
        QCOMPARE(f->name->echoMode(),
            mode == QLatin1String("pw") ? QLineEdit::Password : QLineEdit::Normal);
        QCOMPARE(f->buttonShowPW->isVisible(), mode == QLatin1String("pw"));

        QSignalSpy answers(d.get(), &choosename::newText);
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.at(0).at(0).toString(), QStringLiteral("Morning"));
        // The pattern travels with the name as the second argument, even for passwords and plain
        // texts.
        QCOMPARE(answers.at(0).at(1).toString(), pattern);
    }

    // Follows the example through changes of the lists. From "%n_%d_%s" the first text is the
    // counter 001, the station name and the fixed stamp, joined by spaces where the template has
    // underscores.
    void exampleFollowsTheLists()
    {
        auto d = dialog(QStringLiteral("%n_%d_%s"), QStringLiteral("News"));
        d->setClock(&fixedClock);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        Ui::choosename *f = d->form();
        QCOMPARE(f->example->text(), QStringLiteral("001 Studio B 260304-050607"));
        QVERIFY(f->example->font().bold());
        // Entry 0 is the project name, so "Studio B" gives way to the typed "News" and %d to %b.
        f->comboName->setCurrentIndex(0);
        QCOMPARE(f->example->text(), QStringLiteral("001 News 260304-050607"));
        QCOMPARE(d->pattern(), QStringLiteral("%n_%b_%s"));
        // Entry 0 of the begin list is None and entry 1 of the end list is the counter, which
        // moves 001 behind the name and drops the stamp.
        f->comboBegin->setCurrentIndex(0);
        f->comboEnd->setCurrentIndex(1);
        QCOMPARE(f->example->text(), QStringLiteral("News 001"));
        QCOMPARE(d->pattern(), QStringLiteral("%b_%n"));
        // Typing alone leaves the example as it was; dots and characters a file name cannot
        // hold do not reach it.
        f->name->setText(QStringLiteral("a.b/c"));
        QCOMPARE(f->example->text(), QStringLiteral("News 001"));
        // Choosing the entry that is already current signals no change, so the list goes to
        // another entry and back to make the example pick up the typed text. In "a.b/c" the dot
        // becomes a space and the slash disappears: "a bc".
        f->comboName->setCurrentIndex(2);
        f->comboName->setCurrentIndex(0);
        QCOMPARE(f->example->text(), QStringLiteral("a bc 001"));
        f->comboName->setCurrentIndex(2);
        // No caller is known here, so the entry's own words stand in for the caller's name.
        QCOMPARE(f->example->text(), QStringLiteral("Caller Id 001"));
    }

    void answerIsCleaned_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer"); // empty: no answer
        // Forbidden characters are removed, not replaced: "a/b:c" becomes "abc".
        QTest::newRow("slash and colon") << "a/b:c"
                                         << "abc";
        QTest::newRow("plain") << "Evening News"
                               << "Evening News";
        QTest::newRow("parent folder") << ".."
                                       << "";
        QTest::newRow("only forbidden") << "/:*?"
                                        << "";
    }
    void answerIsCleaned()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        auto d = dialog(QStringLiteral("%b_%n"), QStringLiteral("x"));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QSignalSpy answers(d.get(), &choosename::newText);
        QSignalSpy hides(d.get(), &choosename::hideme);
        d->form()->name->setText(typed);
        QTest::mouseClick(d->form()->OK, Qt::LeftButton);
        // When nothing usable is left, OK signals neither an answer nor a wish to be hidden, and
        // the dialog stays open for another try.
        if (answer.isEmpty()) {
            QCOMPARE(answers.size(), 0);
            QCOMPARE(hides.size(), 0);
            QVERIFY(d->isVisible());
            return;
        }
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.at(0).at(0).toString(), answer);
        QCOMPARE(answers.at(0).at(1).toString(), QStringLiteral("%b_%n"));
        QCOMPARE(hides.size(), 1);
        // The typed text stays as it was for the modal readers.
        QCOMPARE(d->theText(), typed);
    }

    void emptyNameDisablesOk()
    {
        auto d = dialog(QString());
        // Opened empty, OK starts enabled.
        QVERIFY(d->form()->OK->isEnabled());
        // The field must hold text first: clearing an empty field changes nothing, so no signal
        // would reach the code that disables OK.
        d->form()->name->setText(QStringLiteral("a"));
        QVERIFY(d->form()->OK->isEnabled());
        d->form()->name->clear();
        QVERIFY(!d->form()->OK->isEnabled());
    }

    void cancelAndCloseAskToBeHidden()
    {
        auto d = dialog(QStringLiteral("%b_%n"), QStringLiteral("x"));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QSignalSpy answers(d.get(), &choosename::newText);
        QSignalSpy hides(d.get(), &choosename::hideme);
        QTest::mouseClick(d->form()->Cancel, Qt::LeftButton);
        // Nothing is connected to hideme in this test, so Cancel leaves the window open and the
        // close below still has something to act on.
        QCOMPARE(hides.size(), 1);
        // Closing by the title bar is refused: the owner hides it.
        QVERIFY(!d->close());
        QVERIFY(d->isVisible());
        QCOMPARE(hides.size(), 2);
        QCOMPARE(answers.size(), 0);
    }

    void modalUse_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("action"); // ok, cancel, close
        QTest::addColumn<bool>("accepted");
        QTest::newRow("close") << "secret"
                               << "close" << false;
        QTest::newRow("cancel") << "secret"
                                << "cancel" << false;
        // The slash must survive: a password is read through theText, which returns it as typed,
        // while a name sent by newText would lose the character.
        QTest::newRow("ok") << "se/cret"
                            << "ok" << true;
        // Accepted because OK starts enabled and is disabled only by a change of the text.
        QTest::newRow("ok with empty password") << ""
                                                << "ok" << true;
    }
    void modalUse()
    {
        QFETCH(QString, initial);
        QFETCH(QString, action);
        QFETCH(bool, accepted);
        auto d = std::make_unique<choosename>(nullptr, QStringLiteral("Restore data"),
            QStringLiteral("Password"), initial, QStringLiteral("pw"));
        choosename *raw = d.get();
        bool seenModal = false;
        // showExec blocks until the dialog is answered, so the action is queued first and runs
        // inside its event loop. Passing raw as context drops the call if the dialog is gone by
        // then.
        QTimer::singleShot(0, raw, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(raw));
            // Recorded during the run, while the dialog is being shown modally, and checked after
            // showExec has returned.
            seenModal = raw->isModal() || raw->windowModality() != Qt::NonModal;
            if (action == QLatin1String("close"))
                raw->close();
            else
                QTest::mouseClick(
                    action == QLatin1String("ok") ? raw->form()->OK : raw->form()->Cancel,
                    Qt::LeftButton);
        });
        QCOMPARE(d->showExec(), accepted);
        QVERIFY(seenModal);
        QVERIFY(!d->isVisible());
        // The text stays readable after the dialog has closed, and it is the same after Cancel as
        // after OK, so only showExec's result tells the two apart.
        QCOMPARE(d->theText(), initial);
    }

    void passwordShownOnlyWhileHeld()
    {
        // Set before the dialog is built, because the icon is chosen from this flag.
        isDarkStyle = true;
        auto d = dialog(QStringLiteral("pw"), QStringLiteral("s3cret"));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        Ui::choosename *f = d->form();
        QVERIFY(!f->buttonShowPW->icon().isNull());
        QVERIFY(f->name->inputMethodHints() & Qt::ImhNoAutoUppercase);
        QVERIFY(f->name->inputMethodHints() & Qt::ImhNoPredictiveText);
        QCOMPARE(f->name->echoMode(), QLineEdit::Password);
        // Press and release are sent separately, since a full click would end with the password
        // hidden again and never show the state in between.
        QTest::mousePress(f->buttonShowPW, Qt::LeftButton);
        QCOMPARE(f->name->echoMode(), QLineEdit::Normal);
        QTest::mouseRelease(f->buttonShowPW, Qt::LeftButton);
        QCOMPARE(f->name->echoMode(), QLineEdit::Password);
        // The theme picks the eye: light on dark, dark on light.
        const QImage onDark = f->buttonShowPW->icon().pixmap(32).toImage();
        isDarkStyle = false;
        // A second dialog is built to get the icon for the light style; the first one's picture
        // has already been taken.
        auto light = dialog(QStringLiteral("pw"));
        const QImage onLight = light->form()->buttonShowPW->icon().pixmap(32).toImage();
        QVERIFY(!onLight.isNull());
        QVERIFY(onDark != onLight);
        // Compares brightness at the middle of the 32-pixel icon, where the eye is drawn.
        QVERIFY(qGray(onDark.pixel(16, 16)) > qGray(onLight.pixel(16, 16)));
    }

    void geometryIsKept()
    {
        livetest::settings().setValue(
            QStringLiteral("Geometry/ChooseName"), QRect(100, 5, 400, 360));
        auto d = dialog(QStringLiteral("%b_%n"));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // The stored top of 5 is raised to 20, while the left edge of 100 is kept as it was.
        QCOMPARE(d->geometry().top(), 20);
        QCOMPARE(d->geometry().left(), 100);
        const QRect moved(120, 140, 410, 370);
        d->setGeometry(moved);
        // The window system may apply the move later, so the comparison is repeated until it holds
        // or times out. Hiding too early could store the old position.
        QTRY_COMPARE(d->geometry(), moved);
        // Hiding is what writes the geometry, so the setting is read only after it.
        d->hide();
        QCOMPARE(livetest::settings().value(QStringLiteral("Geometry/ChooseName")).toRect(), moved);
    }
};

// Supplies a main that creates the application object before running the tests, which the widgets
// need.
QTEST_MAIN(TstChooseName)
#include "tst_choosename.moc"
