// The main window's naming requests and dropped files: the live panel's record name through
// the one naming dialog, the menu's file requests, a modal password prompt, and a dropped
// sound file imported into the recordings as the play file.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/controller/clivelib.h"
#include "app/editor/choosename.h"
#include "app/live/studiowindow.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/player/importfile.h"
#include "app/settings/settingsfile.h"
#include "foundation/crypto/cryptaes.h"
#include "tests/app/main/freshhome.h"
#include "tests/support/testsupport.h"
#include "ui_choosename.h"
#include "ui_importfile.h"
#include "ui_mainwindow.h"
#include "ui_studiowindow.h"

// Drives one main window, built once and shared by the slots, through its naming dialog and its
// handling of dropped files. Qt Test runs the slots in the order of their declaration, so the
// window and its controller carry the record name and the play file from one slot to the next.
// Calls that open a modal dialog block, so the answer is armed first through onModal and runs
// inside the dialog's own event loop. Sound files, notes and recordings lie below one temporary
// folder.
class TstMainWindowFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so even without the reset in cleanupTestCase the window would go
    // before the folder it works in.
    std::unique_ptr<MainWindow> m_window;

    // Just a path: nothing in this class makes the folder. initTestCase names it in the settings
    // and then expects it to exist once the window is up.
    QString recordings() const { return m_dir.filePath(QStringLiteral("rec")); }
    // Runs act on the next modal dialog of type T once it is on screen.
    template <typename T> static void onModal(std::function<void(T *)> act)
    {
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            // The cast gives null while no modal dialog is up or another type is active; the timer
            // then tries again 10 ms later.
            if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
                // Stopped before act runs, since act may spin the event loop and a further tick
                // would run it twice. The timer is in the middle of its own signal, so it is
                // deleted later and not here.
                timer->stop();
                timer->deleteLater();
                act(d);
            }
        });
        timer->start();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        {
            // The inner scope matters: the destructor of QSettings writes the file, and the window
            // has to find both values when it is built.
            QSettings pre(tk::settingsfile::defaultInstanceFile(), QSettings::IniFormat);
            pre.setValue(QStringLiteral("Options/LogDir"), m_dir.path());
            pre.setValue(QStringLiteral("Options/DefaultRecordingFolder"), recordings());
        }
        commandline = { QByteArrayLiteral("TeskStudio") };
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(QFileInfo(recordings()).isDir());
    }
    void cleanupTestCase() { m_window.reset(); }

    void recordNameThroughTheNamingDialog()
    {
        StudioWindow *panel = m_window->livePanel();
        QTest::mouseClick(panel->form()->RecordFile, Qt::LeftButton);
        // The guarded pointer turns null when the dialog is deleted, which is how the replacement
        // is noticed further down.
        QPointer<choosename> first = m_window->nameDialog();
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(first.data()));
        QCOMPARE(first->windowTitle(), QStringLiteral("Choose file to record to..."));
        first->form()->name->setText(QStringLiteral("Late Show"));
        QTest::mouseClick(first->form()->OK, Qt::LeftButton);
        QTRY_COMPARE(m_window->controller()->recordName, QStringLiteral("Late Show"));
        QCOMPARE(m_window->controller()->recordFolder, recordings());
        QTRY_VERIFY(!first->isVisible());
        // The menu's request opens a new dialog in place of the old one.
        m_window->form()->actionChoose_file_for_recording->trigger();
        QVERIFY(!first);
        QVERIFY(m_window->nameDialog());
        // The new dialog starts with the name accepted before, not with an empty field.
        QCOMPARE(m_window->nameDialog()->form()->name->text(), QStringLiteral("Late Show"));
        QTest::mouseClick(m_window->nameDialog()->form()->Cancel, Qt::LeftButton);
        QTRY_VERIFY(!m_window->nameDialog()->isVisible());
    }

    void modalPasswordPrompt()
    {
        onModal<choosename>([](choosename *d) {
            d->form()->name->setText(QStringLiteral("s3cret"));
            QTest::mouseClick(d->form()->OK, Qt::LeftButton);
        });
        // The call returns after the dialog has closed, so onModal must come before it. True is
        // the result expected for OK.
        QVERIFY(m_window->ChooseName(nullptr, nullptr, QStringLiteral("Backup data"),
            QStringLiteral("Password"), QString(), QString(), QStringLiteral("pw")));
        QCOMPARE(m_window->nameDialog()->theText(), QStringLiteral("s3cret"));
        QCOMPARE(m_window->nameDialog()->form()->name->echoMode(), QLineEdit::Password);
    }

    void droppedSoundFileBecomesThePlayFile()
    {
        TK_REQUIRE_PROGRAM(sox, "sox", "sox");
        const QString take = m_dir.filePath(QStringLiteral("take.wav"));
        // With -n sox reads no input and synthesises half a second of a 440 Hz sine: 48 kHz,
        // stereo, 16 bit.
        const tk::test::ProgramRun run = tk::test::runProgram(sox,
            { QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                QStringLiteral("16"), take, QStringLiteral("synth"), QStringLiteral("0.5"),
                QStringLiteral("sine"), QStringLiteral("440") });
        QVERIFY(run.finished && run.exitCode == 0);
        // Stays false if no import dialog appears, so a silent import fails the test too.
        bool asked = false;
        onModal<ImportFile>([&asked](ImportFile *d) {
            asked = d->windowTitle() == QLatin1String("Audio file import");
            QTest::mouseClick(d->form()->pushButton_PLAYEDIT, Qt::LeftButton);
        });
        m_window->openDropFile(QUrl::fromLocalFile(take));
        QVERIFY(asked);
        const QString imported = recordings() + QStringLiteral("/take.wav");
        // The import has to be a byte for byte copy under the same file name.
        QCOMPARE(tk::test::readWholeFile(imported), tk::test::readWholeFile(take));
        QCOMPARE(m_window->controller()->playFileName, imported);
        // The panel shows the bare name: take.wav in the recordings folder becomes take.
        QCOMPARE(m_window->livePanel()->form()->PlayFile->text(), QStringLiteral("take"));
    }

    void droppedTextFileOffersNothing()
    {
        const QString notes = m_dir.filePath(QStringLiteral("notes.txt"));
        QFile f(notes);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("hello");
        f.close();
        // Compared with its own earlier value, so the slot works whether or not the sound file was
        // imported before.
        const QString before = m_window->controller()->playFileName;
        QString question;
        bool onlyCancel = false;
        onModal<ImportFile>([&](ImportFile *d) {
            question = d->form()->label->text();
            // Visibility is read while the dialog is open; once it has closed, isVisible() is
            // false for its buttons as well.
            onlyCancel = !d->form()->pushButton_PLAYEDIT->isVisible()
                && !d->form()->pushButton_STORY->isVisible() && d->form()->Cancel->isVisible();
            QTest::mouseClick(d->form()->Cancel, Qt::LeftButton);
        });
        m_window->openDropFile(QUrl::fromLocalFile(notes));
        QCOMPARE(question, QStringLiteral("File format is not supported"));
        QVERIFY(onlyCancel);
        QCOMPARE(m_window->controller()->playFileName, before);
    }
};

int main(int argc, char *argv[])
{
    return tk::test::runInFreshHome<TstMainWindowFiles>(argc, argv);
}
#include "tst_mainwindow_files.moc"
