// The dialogs the main window hosts, its window events, the start-up continuation, the glue
// slots and the keyboard command dispatch, on one main window as the program builds it.
#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/audioio/chooseaudioio.h"
#include "app/controller/clivelib.h"
#include "app/editor/choosename.h"
#include "app/editor/edit.h"
#include "app/editor/upload/upload.h"
#include "app/live/callwarning.h"
#include "app/live/info.h"
#include "app/live/logviewer.h"
#include "app/live/studiowindow.h"
#include "app/main/about.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/main/remote.h"
#include "app/main/swupdate.h"
#include "app/player/answer.h"
#include "app/player/player.h"
#include "app/settings/settingsfile.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/phonebookio.h"
#include "app/stations/ui/addstation.h"
#include "app/stations/ui/choosestation.h"
#include "app/stations/ui/chooseurl.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/keycommands.h"
#include "foundation/ui/keycommandsdialog.h"
#include "tests/app/editor/editorfixture.h"
#include "tests/app/main/freshhome.h"
#include "tests/foundation/transfer/transferpeers.h"
#include "ui_about.h"
#include "ui_answer.h"
#include "ui_mainwindow.h"
#include "ui_player.h"
#include "ui_studiowindow.h"

namespace {

// The keys of the dispatch cases: F5 is the player's volume up and the live panel's Mic; F6 is
// only the live panel's Mic; F7 has no binding. Without audio the live panel's Mic shows a
// failure box, which tells that the command reached it.
constexpr int kPlayerAndLiveKey = Qt::Key_F5;
constexpr int kLiveOnlyKey = Qt::Key_F6;
constexpr int kUnboundKey = Qt::Key_F7;
// F8 is the player's volume up, the editor's Stop and the live panel's Mic.
constexpr int kPlayerEditorLiveKey = Qt::Key_F8;

// Answers the next modal message box with Ok and keeps its title and text; it stops looking
// when it goes.
struct BoxCatcher : QObject
{
    QString title, text;
    void arm()
    {
        QTimer::singleShot(20, this, [this] { poll(); });
    }
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            arm();
            return;
        }
        title = box->windowTitle();
        text = box->text();
        box->done(QMessageBox::Ok);
    }
};

} // namespace

// Receives the naming dialog's answer.
class NameReceiver : public QObject
{
    Q_OBJECT
public:
    QStringList answers;
public slots:
    void answer(const QString &name, const QString &pattern)
    {
        answers << name + QLatin1Char('|') + pattern;
    }
};

class TstMainWindowDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;

    StudioWindow *live() const { return m_window->livePanel(); }

    // Takes the focus from the live panel, so that a return of it shows.
    void dropFocus()
    {
        live()->clearFocus();
        QVERIFY(m_window->focusWidget() != live());
    }

    // A ShortcutOverride of the key, sent to the focus widget of window; whether it was taken.
    static bool shortcutOverride(QWidget *window, int key)
    {
        QKeyEvent event(QEvent::ShortcutOverride, key, Qt::NoModifier);
        event.ignore();
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    // Whether send made the live panel switch its Mic: without audio it says so in a box.
    static bool liveReached(const std::function<void()> &send)
    {
        BoxCatcher box;
        box.arm();
        send();
        QTest::qWait(100);
        return !box.title.isEmpty();
    }

    static bool activate(QWidget *w)
    {
        w->show();
        w->raise();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }

    // The window's close button: a close event marked as coming from the window system,
    // delivered directly (sending it through the application would clear the mark). Whether
    // the window accepted it.
    static bool closeButton(QWidget *w)
    {
        QCloseEvent e;
        QSpontaneKeyEvent::setSpontaneous(&e);
        static_cast<QObject *>(w)->event(&e);
        return e.isAccepted();
    }

    // Answers every modal box with answer until the guard goes; counts them.
    struct BoxAnswerer
    {
        int asked = 0;
        QMessageBox::StandardButton answer = QMessageBox::No;
        QObject guard;
        std::function<void()> poll;
        BoxAnswerer()
        {
            poll = [this] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    ++asked;
                    box->done(answer);
                }
                QTimer::singleShot(20, &guard, poll);
            };
            QTimer::singleShot(20, &guard, poll);
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        {
            QSettings pre(tk::settingsfile::defaultInstanceFile(), QSettings::IniFormat);
            pre.setValue(QStringLiteral("Options/LogDir"), m_dir.path());
            pre.setValue(QStringLiteral("Options/DefaultRecordingFolder"), m_dir.path());
            QList<KeyBinding> rows;
            rows.append(
                { kPlayerAndLiveKey, 0, qint32(KeyCmd::PlayVolumeUp), 0, qint32(KeyCmd::Mic) });
            rows.append({ kLiveOnlyKey, 0, 0, 0, qint32(KeyCmd::Mic) });
            rows.append({ kPlayerEditorLiveKey, 0, qint32(KeyCmd::PlayVolumeUp),
                qint32(KeyCmd::Stop), qint32(KeyCmd::Mic) });
            // The automatic update check at start asks a closed port on this machine; the
            // tests that need an answer serve one.
            pre.setValue(
                QLatin1String(swupdate::kServerKey), QStringLiteral("http://127.0.0.1:9/"));
            tk::saveKeyBindings(pre, rows);
        }
        commandline = { QByteArrayLiteral("TeskStudio") };
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(MainWindow::startupDone());
    }

    void cleanupTestCase()
    {
        m_window.reset();
        QVERIFY(MainWindow::instance() == nullptr);
    }

    // Before anything opened the upload dialog.
    void openFtpUpdateBeforeFirstOpenDoesNothing()
    {
        QVERIFY(m_window->uploadDialog() == nullptr);
        m_window->OpenFTP(QStringLiteral("/tmp/x.wav"), 1);
        QVERIFY(m_window->uploadDialog() == nullptr);
        m_window->OpenFTP(QStringLiteral("/tmp/x.wav"), 0);
        QVERIFY(m_window->uploadDialog() != nullptr);
        QVERIFY(m_window->uploadDialog()->isVisible());
        QMetaObject::invokeMethod(m_window->uploadDialog(), "hideme");
        QTRY_VERIFY(!m_window->uploadDialog()->isVisible());
    }

    void continuationRunsOnce()
    {
        QVERIFY(remote != nullptr);
        chooseaudioio *audio = m_window->audioDialog();
        QVERIFY(audio != nullptr);
        Remote *link = remote;
        m_window->hide();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTest::qWait(50);
        QCOMPARE(remote, link);
        QCOMPARE(m_window->audioDialog(), audio);
    }

    void hostedDialogs_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("deleted");
        for (const char *kept : { "chooser", "player", "answer", "logviewer", "addstation",
                 "asktocall", "keyeditor", "options", "audio" })
            QTest::newRow(kept) << QString::fromLatin1(kept) << false;
        QTest::newRow("editor") << QStringLiteral("editor") << true;
        QTest::newRow("url") << QStringLiteral("url") << true;
    }

    // Each dialog opens on its request; its hideme hides it (or deletes it) and the live panel
    // has the focus again. A kept dialog is the same object at the next request.
    void hostedDialogs()
    {
        QFETCH(QString, which);
        QFETCH(bool, deleted);
        MainWindow *w = m_window.get();
        auto open = [&]() -> QWidget * {
            if (which == QLatin1String("chooser")) {
                w->ChooseStations();
                return w->stationChooser();
            }
            if (which == QLatin1String("player")) {
                w->ShowPlayer();
                return w->player();
            }
            if (which == QLatin1String("answer")) {
                w->ShowAnswerMachine();
                return w->answerMachine();
            }
            if (which == QLatin1String("logviewer")) {
                // A first opening without connection logs tells so in a box.
                BoxCatcher noLogs;
                noLogs.arm();
                w->ShowLogViewer();
                return w->logViewer();
            }
            if (which == QLatin1String("addstation")) {
                w->AddStation();
                return w->stationEditor();
            }
            if (which == QLatin1String("asktocall")) {
                w->AskToCall(QStringLiteral("Studio A"), QString());
                return w->callConfirmation();
            }
            if (which == QLatin1String("keyeditor")) {
                w->ShowKeyboardEditor();
                return w->keyCommands();
            }
            if (which == QLatin1String("options")) {
                w->ShowOptions();
                return w->settingsDialog();
            }
            if (which == QLatin1String("audio")) {
                w->SelectAudioIO();
                return w->audioDialog();
            }
            if (which == QLatin1String("editor")) {
                w->AddEditor();
                return w->editor();
            }
            w->PhonebookFromInternet(QString());
            return w->urlDialog();
        };
        dropFocus();
        QPointer<QWidget> dialog = open();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(QMetaObject::invokeMethod(dialog, "hideme"));
        if (deleted)
            QTRY_VERIFY(dialog.isNull());
        else
            QTRY_VERIFY(!dialog->isVisible());
        QTRY_COMPARE(m_window->focusWidget(), static_cast<QWidget *>(live()));

        QPointer<QWidget> again = open();
        QVERIFY(again);
        QVERIFY(again->isVisible());
        if (!deleted)
            QCOMPARE(again.data(), dialog.data());
        QVERIFY(QMetaObject::invokeMethod(again, "hideme"));
        if (deleted)
            QTRY_VERIFY(again.isNull());
        else
            QTRY_VERIFY(!again->isVisible());
    }

    void activateMainWindowWaitsForTheEditor()
    {
        m_window->AddEditor();
        QPointer<Edit> editor = m_window->editor();
        QVERIFY(editor);
        QVERIFY(activate(editor));
        editor->lower();
        m_window->ActivateMainWindow();
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(editor.data()));
        // A second request only shows it again: the same editor.
        editor->hide();
        m_window->AddEditor();
        QCOMPARE(m_window->editor(), editor.data());
        QVERIFY(editor->isVisible());

        // The upload dialog opened from the editor returns to it.
        emit editor->OpenFTP(QStringLiteral("/tmp/x.wav"), 0);
        QVERIFY(activate(m_window->uploadDialog()));
        QMetaObject::invokeMethod(m_window->uploadDialog(), "hideme");
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(editor.data()));

        QMetaObject::invokeMethod(editor, "hideme");
        QTRY_VERIFY(editor.isNull());
        m_window->ActivateMainWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_window.get()));
    }

    void playerRequestReachesThePanel()
    {
        const QString tone = m_dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(edittest::makeWav(tone, 500, 0.25));
        m_window->ShowPlayer();
        emit m_window->player()->NewPlayFile(tone);
        QTRY_VERIFY(m_window->controller()->playFileName.contains(QStringLiteral("tone")));
        QMetaObject::invokeMethod(m_window->player(), "hideme");
        QTRY_VERIFY(!m_window->player()->isVisible());
    }

    void resizeChecksViewMaximized()
    {
        const int max = live()->maximumHeight();
        live()->setMaximumHeight(150);
        m_window->resize(240, 150);
        QTRY_COMPARE(m_window->height(), 150);
        QVERIFY(m_window->form()->actionView_Maximized->isChecked());
        m_window->resize(240, 120);
        QTRY_COMPARE(m_window->height(), 120);
        QVERIFY(!m_window->form()->actionView_Maximized->isChecked());
        live()->setMaximumHeight(max);
    }

    void geometryIsStored()
    {
        QSettings &s = tk::settingsfile::inisettings();
        const QString key = QStringLiteral("Geometry/MainWindow");
        s.remove(key);
        QMetaObject::invokeMethod(m_window->positionSaveTimer(), "timeout");
        QCOMPARE(s.value(key).toRect(), m_window->geometry());
        s.remove(key);
        m_window->hide();
        QCOMPARE(s.value(key).toRect(), m_window->geometry());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void chooseNameWithReceiverAnswersLater()
    {
        NameReceiver receiver;
        const bool result = m_window->ChooseName(&receiver, SLOT(answer(QString, QString)),
            QStringLiteral("Name"), QStringLiteral("Label"), QString(), QStringLiteral("take"),
            QStringLiteral("%d"));
        QVERIFY(!result);
        QVERIFY(m_window->nameDialog());
        QVERIFY(m_window->nameDialog()->isVisible());
        QVERIFY(receiver.answers.isEmpty());
        emit m_window->nameDialog()->newText(QStringLiteral("take2"), QStringLiteral("%d"));
        QVERIFY(receiver.answers.isEmpty()); // queued
        QTRY_COMPARE(receiver.answers, QStringList { QStringLiteral("take2|%d") });
        emit m_window->nameDialog()->hideme();
        QTRY_VERIFY(!m_window->nameDialog()->isVisible());
    }

    void chooseNameWithoutReceiverBlocks()
    {
        bool accepted = false;
        QTimer::singleShot(50, [this] {
            if (m_window->nameDialog())
                m_window->nameDialog()->accept();
        });
        accepted = m_window->ChooseName(nullptr, nullptr, QStringLiteral("Name"),
            QStringLiteral("Label"), QString(), QStringLiteral("take"), QString());
        QVERIFY(accepted);
        QTimer::singleShot(50, [this] {
            if (m_window->nameDialog())
                m_window->nameDialog()->reject();
        });
        accepted = m_window->ChooseName(nullptr, nullptr, QStringLiteral("Name"),
            QStringLiteral("Label"), QString(), QStringLiteral("take"), QString());
        QVERIFY(!accepted);
    }

    void phonebookLoadedBoxOnlyWhileOnScreen()
    {
        m_window->settingsDialog()->hide();
        {
            BoxCatcher none;
            none.arm();
            emit m_window->phonebooks()->PhonebookFromInternetOk();
            QTest::qWait(100);
            QVERIFY(none.title.isEmpty());
        }

        m_window->ShowOptions();
        BoxCatcher box;
        box.arm();
        emit m_window->phonebooks()->PhonebookFromInternetOk();
        QCOMPARE(box.title, QStringLiteral("Load PhoneBook"));
        QCOMPARE(box.text, QStringLiteral("Phone book loaded succesfully"));
        m_window->HideOptions();
    }

    // "From a URL" against a web server on loopback: the book loads, the success box comes
    // while the address dialog is on screen, and the dialog closes.
    void phonebookFromAUrl()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QFile::copy(
            qEnvironmentVariable("TK_TEST_DATA") + QStringLiteral("/stations/rfc4180_crlf.csv"),
            root.filePath(QStringLiteral("studios.csv"))));
        tk::test::WebServer web;
        QVERIFY(web.start(root.path()));
        const int before = m_window->phonebooks()->bookCount;
        m_window->form()->actionFrom_internet->trigger();
        QPointer<ChooseURL> dialog = m_window->urlDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("OK"));
        QVERIFY(edit && ok);
        edit->setText(web.url(QStringLiteral("/files/studios.csv")));
        BoxCatcher box;
        box.arm();
        ok->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 15000);
        QCOMPARE(m_window->phonebooks()->bookCount, before + 1);
        QCOMPARE(box.title, QStringLiteral("Load PhoneBook"));
        QVERIFY(m_window->urlDialog() == nullptr);
    }

    void recordingFolderErrorOpensTheRecordingTab()
    {
        Options *options = m_window->settingsDialog();
        options->hide();
        auto *tabs = options->findChild<QTabWidget *>();
        QVERIFY(tabs);
        tabs->setCurrentIndex(0);
        BoxCatcher box;
        box.arm();
        m_window->DefaultRecordingFolderError(QStringLiteral("/nowhere/rec"));
        QCOMPARE(box.title, QStringLiteral("Error"));
        QVERIFY(box.text.startsWith(
            QStringLiteral("A recording can not be created at this location:<br><b>/nowhere/rec")));
        QVERIFY(options->isVisible());
        QCOMPARE(tabs->currentIndex(), options->ixTabRecording());
        m_window->HideOptions();
    }

    void showInfoStoresItsState()
    {
        QSettings &s = tk::settingsfile::inisettings();
        m_window->ShowInfo(true);
        QVERIFY(m_window->infoWindow()->isVisible());
        QCOMPARE(s.value(QStringLiteral("Geometry/InfoWindowV")).toBool(), true);
        m_window->ShowInfo(false);
        QVERIFY(!m_window->infoWindow()->isVisible());
        QCOMPARE(s.value(QStringLiteral("Geometry/InfoWindowV")).toBool(), false);
    }

    // About opens the about box; its request to return hides it and the live panel has the
    // focus again.
    void aboutBoxReturnsToTheLivePanel()
    {
        about *box = m_window->aboutDialog();
        QVERIFY(box);
        QVERIFY(box->parent() == nullptr);
        QVERIFY(!box->isVisible());
        dropFocus();
        m_window->form()->actionAbout->trigger();
        QVERIFY(box->isVisible());
        QCOMPARE(box->form()->VersionNr->text(), QStringLiteral("TESK STUDIO V 6.4.1"));
        box->form()->Close->click();
        QVERIFY(!box->isVisible());
        QTRY_COMPARE(m_window->focusWidget(), static_cast<QWidget *>(live()));
        // The same box at the next request.
        m_window->ShowAboutWindow();
        QCOMPARE(m_window->aboutDialog(), box);
        QVERIFY(box->isVisible());
        emit box->SwitchToLive();
        QVERIFY(!box->isVisible());
    }

    // The settings' "Check for Update" reaches the update checker, which answers from a web
    // server on loopback. While its dialog is on screen a return to the main window raises it
    // instead; its hideme hides it and the live panel has the focus again.
    void updateDialogStaysInFront()
    {
        swupdate *update = m_window->updateChecker();
        QVERIFY(update);
        QVERIFY(update->parent() == nullptr);
        QVERIFY(!update->isVisible());
        QTemporaryDir root;
        QVERIFY(root.isValid());
        {
            QFile f(root.filePath(QStringLiteral("TeskStudio_MAC_version6.txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("version=\"6.4.2\"\ndownload=\"https://dl.teskstudio.net/t.dmg\"\n"
                    "history_6.4.2=\"- a fix\"\n");
        }
        tk::test::WebServer web;
        QVERIFY(web.start(root.path()));
        QSettings &s = tk::settingsfile::inisettings();
        s.setValue(QLatin1String(swupdate::kServerKey), web.url(QStringLiteral("/files/")));
        emit m_window->settingsDialog()->CheckForUpdates();
        QTRY_VERIFY_WITH_TIMEOUT(update->isVisible(), 15000);
        QVERIFY(activate(update));

        dropFocus();
        m_window->ActivateMe();
        QTest::qWait(50);
        QVERIFY(update->isVisible());
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(update));
        QVERIFY(m_window->focusWidget() != live());
        // A dialog closing meanwhile returns to the update dialog as well.
        m_window->ShowPlayer();
        QMetaObject::invokeMethod(m_window->player(), "hideme");
        QTRY_VERIFY(!m_window->player()->isVisible());
        QVERIFY(m_window->focusWidget() != live());

        QMetaObject::invokeMethod(update, "hideme");
        QTRY_VERIFY(!update->isVisible());
        QTRY_COMPARE(m_window->focusWidget(), static_cast<QWidget *>(live()));
        s.setValue(QLatin1String(swupdate::kServerKey), QStringLiteral("http://127.0.0.1:9/"));
    }

    // Every show of the main window, not only the first, gives the live panel the focus back.
    void everyShowReturnsToTheLivePanel()
    {
        QVERIFY(m_window->isVisible());
        m_window->hide();
        QTRY_VERIFY(!m_window->isVisible());
        dropFocus();
        QVERIFY(m_window->focusWidget() != live());
        m_window->show();
        QTRY_COMPARE(m_window->focusWidget(), static_cast<QWidget *>(live()));
    }

    // A call state of the controller reaches the answering machine: switched on, it goes off
    // when a call is placed.
    void callStateReachesTheAnsweringMachine()
    {
        m_window->ShowAnswerMachine();
        Answer *machine = m_window->answerMachine();
        QVERIFY(machine);
        QAbstractButton *connectButton = live()->form()->ConnectButton;
        QVERIFY(!connectButton->isChecked());
        {
            // Switching on asks the live panel to connect: its button shows it, and no
            // connection is started (that would send call states of its own).
            const QSignalBlocker quiet(connectButton);
            machine->form()->pushON->click();
            QVERIFY(machine->isOn());
            QVERIFY(connectButton->isChecked());
            connectButton->setChecked(false);
        }
        emit m_window->controller()->UpdateCall(QString(), 3);
        // Queued: not yet.
        QVERIFY(machine->isOn());
        QTRY_VERIFY(!machine->isOn());
        QVERIFY(!machine->form()->pushON->isChecked());
        QMetaObject::invokeMethod(machine, "hideme");
        QTRY_VERIFY(!machine->isVisible());
    }

    // The close button while a stream runs asks the live panel; No keeps the window and the
    // stream as they are, Yes lets it close.
    void closeButtonAsksWhileAStreamRuns()
    {
        QVERIFY(activate(m_window.get()));
        const int flags = live()->activityFlags();
        {
            // No stream: no question.
            live()->setActivityFlags(0);
            BoxAnswerer boxes;
            QVERIFY(closeButton(m_window.get()));
            QCOMPARE(boxes.asked, 0);
        }
        live()->setActivityFlags(8);
        const int state = m_window->controller()->connectState.load();
        BoxAnswerer boxes;
        QVERIFY(!closeButton(m_window.get()));
        QCOMPARE(boxes.asked, 1);
        QVERIFY(m_window->isVisible());
        QCOMPARE(live()->activityFlags(), 8);
        QCOMPARE(m_window->controller()->connectState.load(), state);
        boxes.answer = QMessageBox::Yes;
        QVERIFY(closeButton(m_window.get()));
        QCOMPARE(boxes.asked, 2);
        // A close the program asks for itself is not asked about.
        QCloseEvent own;
        static_cast<QObject *>(m_window.get())->event(&own);
        QVERIFY(own.isAccepted());
        QCOMPARE(boxes.asked, 2);
        live()->setActivityFlags(flags);
    }

    // --- key commands

    // A command the player takes is not offered to the editor. The editor refuses keys while a
    // text field of its own has the focus (it then ends the dispatch and the key goes on), which
    // shows whether it was asked.
    void keyTakenByThePlayerIsNotOfferedToTheEditor()
    {
        m_window->AddEditor();
        QPointer<Edit> editor = m_window->editor();
        QVERIFY(editor);
        auto *field = new QLineEdit(editor);
        field->show();
        QVERIFY(activate(editor));
        field->setFocus();
        QTRY_COMPARE(editor->focusWidget(), static_cast<QWidget *>(field));
        if (m_window->player())
            m_window->player()->hide();
        // Without the player the editor is asked, refuses, and nothing takes the key.
        bool taken = true;
        QVERIFY(!liveReached([&] { taken = shortcutOverride(editor, kPlayerEditorLiveKey); }));
        QVERIFY(!taken);

        m_window->ShowPlayer();
        Player *player = m_window->player();
        QVERIFY(activate(player));
        QSlider *level = player->form()->PlayLevel;
        // The focus moves into the player; the editor keeps its field as its own focus.
        level->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(level));
        QCOMPARE(editor->focusWidget(), static_cast<QWidget *>(field));
        level->setValue(level->maximum() / 2);
        const int before = level->value();
        QVERIFY(!liveReached([&] { taken = shortcutOverride(player, kPlayerEditorLiveKey); }));
        QVERIFY(taken);
        QCOMPARE(level->value(), before + 1);

        delete field;
        QMetaObject::invokeMethod(editor, "hideme");
        QTRY_VERIFY(editor.isNull());
    }

    void keyTakenByThePlayerIsNotOfferedFurther()
    {
        m_window->ShowPlayer();
        Player *player = m_window->player();
        QVERIFY(activate(player));
        QSlider *level = player->form()->PlayLevel;
        level->setValue(level->maximum() / 2);
        const int before = level->value();
        bool taken = false;
        QVERIFY(!liveReached([&] { taken = shortcutOverride(player, kPlayerAndLiveKey); }));
        QVERIFY(taken);
        QCOMPARE(level->value(), before + 1);
        // The live panel's command of a key the player has none for.
        QVERIFY(liveReached([&] { taken = shortcutOverride(player, kLiveOnlyKey); }));
        QVERIFY(taken);
        QCOMPARE(level->value(), before + 1);
    }

    void hiddenPlayerIsSkipped()
    {
        Player *player = m_window->player();
        QVERIFY(player);
        player->hide();
        QVERIFY(activate(m_window.get()));
        const int before = player->form()->PlayLevel->value();
        bool taken = false;
        QVERIFY(liveReached([&] { taken = shortcutOverride(m_window.get(), kPlayerAndLiveKey); }));
        QVERIFY(taken);
        QCOMPARE(player->form()->PlayLevel->value(), before);
    }

    void unboundKeyPassesOn()
    {
        QVERIFY(activate(m_window.get()));
        bool taken = true;
        QVERIFY(!liveReached([&] { taken = shortcutOverride(m_window.get(), kUnboundKey); }));
        QVERIFY(!taken);
        // A menu shortcut still fires: "O" opens the settings.
        m_window->settingsDialog()->hide();
        QVERIFY(activate(m_window.get()));
        live()->setFocus();
        QTest::keyClick(live(), Qt::Key_O);
        QTRY_VERIFY(m_window->settingsDialog()->isVisible());
        m_window->HideOptions();
    }

    void keyEditorTakesEveryKey()
    {
        KeyCommands *keys = m_window->keyCommands();
        QVERIFY(activate(keys));
        bool taken = false;
        QVERIFY(!liveReached([&] { taken = shortcutOverride(keys, kLiveOnlyKey); }));
        QVERIFY(taken);
        QVERIFY(shortcutOverride(keys, kUnboundKey));
        QMetaObject::invokeMethod(keys, "hideme");
        QTRY_VERIFY(!keys->isVisible());
    }

    void nothingWhileTheSettingsAreActive()
    {
        Options *options = m_window->settingsDialog();
        QVERIFY(activate(options));
        bool taken = true;
        QVERIFY(!liveReached([&] { taken = shortcutOverride(options, kLiveOnlyKey); }));
        QVERIFY(!taken);
        m_window->HideOptions();
    }

    // Last: it closes the window. With a stream on, Exit asks the live panel once; No keeps
    // the window open, Yes closes it without a second question.
    void exitAsksOnceWhileAStreamRuns()
    {
        QVERIFY(activate(m_window.get()));
        const int flags = live()->activityFlags();
        live()->setActivityFlags(8);
        int asked = 0;
        QString answer = QStringLiteral("no");
        std::function<void()> poll;
        QObject guard;
        poll = [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++asked;
                box->done(answer == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No);
            }
            QTimer::singleShot(20, &guard, poll);
        };
        QTimer::singleShot(20, &guard, poll);
        m_window->Exit();
        QCOMPARE(asked, 1);
        QVERIFY(m_window->isVisible());
        answer = QStringLiteral("yes");
        m_window->Exit();
        QCOMPARE(asked, 2);
        QVERIFY(!m_window->isVisible());
        live()->setActivityFlags(flags);
    }
};

int main(int argc, char *argv[])
{
    return tk::test::runInFreshHome<TstMainWindowDialogs>(argc, argv);
}
#include "tst_mainwindow_dialogs.moc"
