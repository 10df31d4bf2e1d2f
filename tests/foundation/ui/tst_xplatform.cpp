// Tests of the platform services object: writable folders and path joining, the incoming-call
// notice and its buttons, sounds, MIDI output in packets, appearance, permissions, key store.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPalette>
#include <QSettings>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "foundation/platform/recordingmidiport.h"
#include "foundation/ui/xplatform.h"
#include "tests/foundation/ui/fakedesktop.h"

namespace {

// A short silent WAVE file (8 kHz, mono, 16-bit, 0.1 s).
bool writeSilentWave(const QString &path)
{
    // 0.1 s at 8000 samples a second and 2 bytes a sample: 800 samples, 1600 bytes.
    const quint32 dataBytes = 1600;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, while every number in a RIFF file is
    // little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8
    // of data header make 36, so 1636 is written here and the whole file has 1644 bytes.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // In order: chunk length, PCM, one channel, sample rate, bytes per second (8000 * 2), bytes
    // per frame, bits per sample. Changing the rate or the sample width means changing the derived
    // values and dataBytes too.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    // The samples bypass the stream, whose position stays at byte 44. Anything sent through it
    // after this would overwrite them.
    wav.append(QByteArray(int(dataBytes), '\0'));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

// Closes the next modal box, keeping what it showed.
struct ModalBoxCatcher
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onTop = false;
    int seen = 0;

    // Call this before the code that opens the box: a modal box blocks its caller in a nested
    // event loop, and the timer ticks inside that loop. The lambda writes into this object, so it
    // has to outlive the wait.
    void arm()
    {
        auto *timer = new QTimer;
        timer->setInterval(20);
        // The timer is also the context object, so the connection goes away with it.
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
            // The cast gives null both when no modal widget is up and when it is something other
            // than a message box; either way the next tick looks again.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Everything is copied before reject(), because the box may be gone once its nested
            // loop has ended.
            ++seen;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
            // Ends the box's loop, so the blocked call under test returns. The timer is in the
            // middle of its own signal here, hence deleteLater() rather than delete.
            box->reject();
            timer->deleteLater();
        });
        timer->start();
        // Never left running: a box that does not come within 5 s fails the test that armed it.
        QTimer::singleShot(5000, timer, &QObject::deleteLater);
    }
};

} // namespace

// Runs the platform object through its public calls and compares returned paths, dialog state,
// emitted signals and logged warnings. All tests share that one object, so init() and cleanup()
// put it back to a known state around every test and every data row. A slot ending in _data
// supplies the rows for the slot of the same name. Fakes such as FakeCallWarning and
// RecordingMidiPort take the place of the real dialog and MIDI port, and tests read back what
// reached them.
class TstXPlatform : public QObject
{
    Q_OBJECT

private:
    // Stands in for the user's home; m_work becomes the current folder. Both are removed with the
    // test object.
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    // Number of dialogs the factory has made in the current test; init() sets it back to 0.
    int m_dialogsMade = 0;
    // Null when no dialog has been made yet, so tests check it before using it.
    tk::test::FakeCallWarning *dialog() const
    {
        return qobject_cast<tk::test::FakeCallWarning *>(platform.callDialog());
    }

private slots:
    // Runs once, before any test. If a check fails here, Qt Test runs none of the tests.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_work.isValid());
        // Documents and Music resolve under HOME: keep them out of the real home.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
        // Test mode redirects the config, data and cache locations but leaves Documents and Music
        // alone, which is why HOME has to be changed as well.
        QStandardPaths::setTestModeEnabled(true);
        // Rows with relative paths, such as "rel/d", create real folders under the current one.
        QVERIFY(QDir::setCurrent(m_work.path()));
    }

    void init()
    {
        // Has to be installed again for each test, since cleanup() removes it.
        platform.callDialogFactory = [this] {
            ++m_dialogsMade;
            return new tk::test::FakeCallWarning;
        };
        m_dialogsMade = 0;
    }

    // Ends any ringing first, while the dialog and player still exist, then drops the widgets. The
    // port and settings objects given to the platform are locals of the tests and already
    // destroyed by now, so their pointers must be cleared before the next test starts.
    void cleanup()
    {
        platform.CallStatus(0, QString(), 34);
        platform.releaseWidgets();
        platform.callDialogFactory = nullptr;
        platform.mediaAccess = nullptr;
        platform.setMidiPort(nullptr);
        platform.setDefaultSound(QString());
        platform.setInstanceSettings(nullptr, QString());
    }

    // --- Folders ---

    void newFilePath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result"); // "<tmp>" stands for a fresh absolute folder
        QTest::newRow("folder with slash and a name") << "<tmp>/a/b/"
                                                      << "c"
                                                      << "<tmp>/a/b/c";
        QTest::newRow("folder without slash, no name") << "<tmp>/a/b"
                                                       << ""
                                                       << "<tmp>/a/b";
        QTest::newRow("trailing slash dropped") << "<tmp>/a/b/"
                                                << ""
                                                << "<tmp>/a/b";
        QTest::newRow("name with sub-folders") << "<tmp>/a"
                                               << "x/y"
                                               << "<tmp>/a/x/y";
        // "a/.." cancels out and "." is dropped, which leaves b/c under the temporary folder.
        QTest::newRow("absolute path cleaned") << "<tmp>/a/../b/./c"
                                               << ""
                                               << "<tmp>/b/c";
        QTest::newRow("relative stays relative") << "rel/d"
                                                 << "e"
                                                 << "rel/d/e";
        // An empty folder must not put a slash in front: "/alone" would be at the root of the
        // disk.
        QTest::newRow("name alone") << ""
                                    << "alone"
                                    << "alone";
    }

    void newFilePath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, result);
        QTemporaryDir tmp;
        // The placeholder is filled in here because each row gets its own temporary folder, so no
        // row can find a folder left by another.
        folder.replace(QLatin1String("<tmp>"), tmp.path());
        result.replace(QLatin1String("<tmp>"), tmp.path());
        const QString path = platform.newFilePath(folder, name);
        QCOMPARE(path, result);
        // The call must create the folder with all its missing levels, not just build the string.
        QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
    }

    void newFilePathEdges()
    {
        // With nothing to join the result stays empty and does not become the current folder. The
        // root is the one path that keeps its trailing slash.
        QCOMPARE(platform.newFilePath(QString(), QString()), QString());
        QCOMPARE(platform.newFilePath(QStringLiteral("/"), QString()), QStringLiteral("/"));
        // A folder that cannot be made still gives its path.
        QTemporaryDir tmp;
        // A plain file where a parent folder is needed makes creating "plain/sub" fail.
        QFile file(tmp.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString blocked = tmp.filePath(QStringLiteral("plain/sub"));
        QCOMPARE(platform.newFilePath(blocked, QString()), blocked);
        QVERIFY(!QFileInfo(blocked).exists());
    }

    void logFolder_data()
    {
        QTest::addColumn<QString>("logDir"); // "<tmp>": a usable folder; "<blocked>": not makeable
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("result"); // "<docs>": HOME/Documents/TeskStudio-Logs
        QTest::addColumn<QString>("stored");
        // The X is the base name of the settings file X.ini, which kind 8 adds as a folder for
        // each instance. The stored column leaves it out, so the setting keeps the parent folder
        // and the name is not added twice on the next call.
        QTest::newRow("no log folder yet") << "" << 8 << "<docs>/X"
                                           << "<docs>";
        // 0x408 is 8 plus 0x400; the extra bit leaves out the instance folder.
        QTest::newRow("no log folder yet, shared folder") << "" << 0x408 << "<docs>"
                                                          << "<docs>";
        QTest::newRow("set and usable") << "<tmp>/logs" << 8 << "<tmp>/logs/X"
                                        << "<tmp>/logs";
        QTest::newRow("set and usable, shared folder") << "<tmp>/logs" << 0x408 << "<tmp>/logs"
                                                       << "<tmp>/logs";
        // A folder that cannot be made is replaced by the default one, and the setting is
        // overwritten to match.
        QTest::newRow("set but cannot be made") << "<blocked>" << 8 << "<docs>/X"
                                                << "<docs>";
        // 0x1208 is 0x1000 + 0x200 + 8. Bit 0x400 is not among them, so the instance folder stays.
        QTest::newRow("high bits other than 0x400 ignored") << "" << 0x1208 << "<docs>/X"
                                                            << "<docs>";
    }

    void logFolder()
    {
        QFETCH(QString, logDir);
        QFETCH(int, kind);
        QFETCH(QString, result);
        QFETCH(QString, stored);
        QTemporaryDir tmp;
        QFile plain(tmp.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString docs = m_home.path() + QStringLiteral("/Documents/TeskStudio-Logs");
        // Turns the placeholders into paths for this row. "<blocked>" lies below the plain file
        // made above, so it cannot be created.
        const auto expand = [&](QString s) {
            s.replace(QLatin1String("<tmp>"), tmp.path());
            s.replace(QLatin1String("<blocked>"), tmp.filePath(QStringLiteral("plain/logs")));
            s.replace(QLatin1String("<docs>"), docs);
            return s;
        };
        QSettings settings(tmp.filePath(QStringLiteral("X.ini")), QSettings::IniFormat);
        // For an empty column the key is left out altogether, as in a settings file where no log
        // folder was ever chosen.
        if (!logDir.isEmpty())
            settings.setValue(QStringLiteral("Options/LogDir"), expand(logDir));
        platform.setInstanceSettings(&settings, tmp.path());

        const QString path = platform.WritableLocation(kind, QString());
        QCOMPARE(path, expand(result));
        QVERIFY(QFileInfo(path).isDir());
        // Read only after the call, because WritableLocation() itself writes the chosen folder
        // back.
        QCOMPARE(settings.value(QStringLiteral("Options/LogDir")).toString(), expand(stored));
        // And with a sub-path.
        QCOMPARE(platform.WritableLocation(kind, QStringLiteral("day/7")),
            expand(result) + QStringLiteral("/day/7"));
    }

    // Only the last suffix is cut from the file name: "studio.b.ini" gives "studio.b". Cutting at
    // the first dot would give "studio", and instances differing only after that dot would share a
    // log folder.
    void instanceNameKeepsInnerDots()
    {
        QTemporaryDir tmp;
        QSettings settings(tmp.filePath(QStringLiteral("studio.b.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Options/LogDir"), tmp.filePath(QStringLiteral("logs")));
        platform.setInstanceSettings(&settings, tmp.path());
        QCOMPARE(
            platform.WritableLocation(8, QString()), tmp.filePath(QStringLiteral("logs/studio.b")));
    }

    void otherKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("folder");
        QTest::newRow("temporary") << 16 << QDir::tempPath();
        // 0x410 is 0x400 + 16: the bit that matters for log folders makes no difference here.
        QTest::newRow("temporary, high bits") << 0x410 << QDir::tempPath();
        QTest::newRow("music") << 4 << m_home.path() + QStringLiteral("/Music");
        QTest::newRow("settings folder (1)") << 1 << "<ini>";
        QTest::newRow("settings folder (2)") << 2 << "<ini>";
        // Kind 0 names no folder of its own and ends up in the settings folder, like 1 and 2.
        QTest::newRow("settings folder (0)") << 0 << "<ini>";
    }

    void otherKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, folder);
        QTemporaryDir ini;
        folder.replace(QLatin1String("<ini>"), ini.path());
        // These kinds need only the folder, so no settings object is given.
        platform.setInstanceSettings(nullptr, ini.path());
        QCOMPARE(platform.WritableLocation(kind, QStringLiteral("sub")),
            QDir::cleanPath(folder) + QStringLiteral("/sub"));
    }

    void settingsFolderBeforeItIsSet()
    {
        // Relies on cleanup() having cleared the folder set by earlier tests. ignoreMessage()
        // covers one message and fails the test if it does not come, so it stands before each
        // call.
        QTest::ignoreMessage(QtCriticalMsg, "inipath not set yet !");
        QCOMPARE(platform.WritableLocation(1, QString()), QString());
        QTest::ignoreMessage(QtCriticalMsg, "inipath not set yet !");
        QCOMPARE(
            platform.WritableLocation(2, QStringLiteral("relative")), QStringLiteral("relative"));
    }

    // --- Incoming-call notice ---

    void twoCallsShowTheDialogTwice()
    {
        for (const QString &caller :
            { QStringLiteral("sip:alice@studio"), QStringLiteral("Bob") }) {
            // State 1 starts a ring and state 0 ends it. Ending hides the dialog but keeps it for
            // the next call.
            platform.CallStatus(1, caller, 34);
            QVERIFY(platform.isRinging());
            QVERIFY(dialog());
            QVERIFY(dialog()->isVisible());
            QCOMPARE(dialog()->windowTitle(), QStringLiteral("TESK STUDIO"));
            QCOMPARE(dialog()->labels.last(), QStringLiteral("Incoming call from:\n") + caller);
            platform.CallStatus(0, QString(), 34);
            QVERIFY(!platform.isRinging());
            QVERIFY(!dialog()->isVisible());
        }
        QCOMPARE(dialog()->shows, 2);
        QCOMPARE(m_dialogsMade, 1); // made once, reused
    }

    // State 1 during a ring works like an end: B is never announced, and the list of labels still
    // holds A alone.
    void secondRingWithoutEndEndsTheNotice()
    {
        platform.CallStatus(1, QStringLiteral("A"), 34);
        QVERIFY(dialog()->isVisible());
        platform.CallStatus(1, QStringLiteral("B"), 34);
        QVERIFY(!platform.isRinging());
        QVERIFY(!dialog()->isVisible());
        QCOMPARE(dialog()->labels, QStringList { QStringLiteral("Incoming call from:\nA") });
    }

    void stateTwoChangesNothing()
    {
        platform.CallStatus(2, QStringLiteral("A"), 34);
        QVERIFY(!platform.isRinging());
        // No dialog may be made for state 2, not even a hidden one.
        QVERIFY(!platform.callDialog());
        platform.CallStatus(1, QStringLiteral("A"), 34);
        platform.CallStatus(2, QString(), 34);
        QVERIFY(platform.isRinging());
        QVERIFY(dialog()->isVisible());
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("pickups");
        QTest::addColumn<int>("dismisses");
        QTest::newRow("pickup") << "pickup" << 1 << 0;
        QTest::newRow("reject") << "reject" << 0 << 1;
        // Ignoring closes the notice without telling anyone, so both counts are 0.
        QTest::newRow("ignore") << "ignore" << 0 << 0;
    }

    void buttons()
    {
        QFETCH(QString, button);
        QFETCH(int, pickups);
        QFETCH(int, dismisses);
        // The spies must exist before the click, as they record only what is emitted after they
        // are made.
        QSignalSpy pickup(&platform, &xplatform::Pickup);
        QSignalSpy dismiss(&platform, &xplatform::Dismiss);
        QSignalSpy open(&platform, &xplatform::Open);
        platform.CallStatus(1, QStringLiteral("caller"), 34);
        // A simulated click needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(dialog()));
        QTest::mouseClick(dialog()->button(button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(pickup.count(), pickups);
        // Guarded because first() on an empty list is not allowed. The signal carries an empty
        // string, not the caller's name.
        if (pickups)
            QCOMPARE(pickup.first().first().toString(), QString());
        QCOMPARE(dismiss.count(), dismisses);
        QCOMPARE(open.count(), 0);
        QVERIFY(!dialog()->isVisible());
        // The controller ends the notice; until then it counts as ringing.
        QVERIFY(platform.isRinging());
    }

    void ringsWithoutADialogFactory()
    {
        // The ringing state must not depend on the dialog: without a factory the call is logged,
        // and starting and ending it still work.
        platform.callDialogFactory = nullptr;
        QTest::ignoreMessage(
            QtWarningMsg, "Incoming call from Carol: no incoming-call dialog to show");
        platform.CallStatus(1, QStringLiteral("Carol"), 34);
        QVERIFY(platform.isRinging());
        QVERIFY(!platform.callDialog());
        platform.CallStatus(0, QString(), 34);
        QVERIFY(!platform.isRinging());
    }

    // --- Sounds ---

    void stoppingBeforeAnySoundDoesNothing()
    {
        platform.xPlaySound(false, false, QStringLiteral("/no/such.wav"));
        // The player is made on the first sound played; a request to stop must not create it.
        QVERIFY(!platform.soundPlayer());
    }

    // Covers the three ways to name a sound: a file path becomes a file URL, a "qrc:" URL is kept,
    // and a ":/" resource path is turned into its "qrc:" form. The second flag chooses between one
    // pass and endless looping.
    void playsANamedSoundOnceOrLooping()
    {
        const QString wav = m_work.filePath(QStringLiteral("ring.wav"));
        QVERIFY(writeSilentWave(wav));
        platform.xPlaySound(true, false, wav);
        QSoundEffect *player = platform.soundPlayer();
        QVERIFY(player);
        QCOMPARE(player->source(), QUrl::fromLocalFile(wav));
        QCOMPARE(player->loopCount(), 1);
        platform.xPlaySound(true, true, QStringLiteral("qrc:/sounds/ring.wav"));
        QCOMPARE(platform.soundPlayer(), player); // one player, made once
        QCOMPARE(player->source(), QUrl(QStringLiteral("qrc:/sounds/ring.wav")));
        QCOMPARE(player->loopCount(), int(QSoundEffect::Infinite));
        platform.xPlaySound(true, false, QStringLiteral(":/sounds/ring.wav"));
        QCOMPARE(player->source(), QUrl(QStringLiteral("qrc:/sounds/ring.wav")));
        // Stopping needs no name; the current sound ends whatever it is.
        platform.xPlaySound(false, false, QString());
        QVERIFY(!player->isPlaying());
    }

    void ringUsesTheDefaultSoundLooping()
    {
        const QString wav = m_work.filePath(QStringLiteral("default.wav"));
        QVERIFY(writeSilentWave(wav));
        platform.setDefaultSound(wav);
        platform.CallStatus(1, QStringLiteral("caller"), 34);
        QSoundEffect *player = platform.soundPlayer();
        QVERIFY(player);
        QCOMPARE(player->source(), QUrl::fromLocalFile(wav));
        QCOMPARE(player->loopCount(), int(QSoundEffect::Infinite));
        platform.CallStatus(0, QString(), 34);
        QVERIFY(!player->isPlaying());
    }

    // The settings' built-in ring tone is compiled in and decodes: a missing resource would ring
    // silently.
    void builtInRingToneIsAPlayableWave()
    {
        QFile f(QStringLiteral(":/files/ringtone.wav"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray wav = f.readAll();
        // 44 bytes is a plain WAVE header, so a longer file has at least some sample data.
        QVERIFY(wav.size() > 44);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        // Reads a little-endian 16-bit value. The quint8 casts stop bytes from 0x80 up turning
        // negative where char is signed: 0x80 0xBB gives 0x80 + 0xBB00 = 48000.
        const auto u16
            = [&wav](int at) { return int(quint8(wav.at(at))) | int(quint8(wav.at(at + 1))) << 8; };
        QCOMPARE(u16(20), 1); // PCM
        QCOMPARE(u16(22), 2);
        // The rate is a 32-bit field, put together from its low and high halves.
        QCOMPARE(u16(24) | u16(26) << 16, 48000);
        // Not silence: somewhere a sample is well above the noise floor.
        int peak = 0;
        // Steps through 16-bit samples of both channels, starting right after the header. Testing
        // i + 1 keeps an odd last byte from being read past the end.
        for (int i = 44; i + 1 < wav.size(); i += 2)
            peak = std::max(peak, std::abs(int(qint16(u16(i)))));
        QVERIFY2(peak > 8000, qPrintable(QString::number(peak)));

        QSoundEffect effect;
        effect.setSource(QUrl(QStringLiteral("qrc:/files/ringtone.wav")));
        // Loading is asynchronous. Waiting for either outcome makes a broken file fail at once in
        // the next check instead of running into the timeout.
        QTRY_VERIFY(
            effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error);
        QCOMPARE(effect.status(), QSoundEffect::Ready);
    }

    // --- MIDI ---

    void midiInPackets_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("packets");
        // A packet holds at most 50 bytes and the last takes the rest, so 120 bytes go out as 50 +
        // 50 + 20. An exact multiple must not add an empty packet.
        QTest::newRow("control change") << 3 << QList<int> { 3 };
        QTest::newRow("exactly one packet") << 50 << QList<int> { 50 };
        QTest::newRow("one byte more") << 51 << QList<int> { 50, 1 };
        QTest::newRow("long SysEx") << 120 << QList<int> { 50, 50, 20 };
    }

    void midiInPackets()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, packets);
        QByteArray message(length, '\0');
        // Counting values show up a lost or swapped packet in the final comparison. They stay
        // below 0x80, as MIDI data bytes must; only the first byte, 0xf0, is a status byte that
        // opens a SysEx message.
        for (int i = 0; i < length; ++i)
            message[i] = char(i % 0x80);
        message[0] = char(0xf0);
        RecordingMidiPort port;
        QVERIFY(port.open(QStringLiteral("Partner:0")));
        platform.setMidiPort(&port);
        QVERIFY(platform.sendMidiData(
            0, reinterpret_cast<const unsigned char *>(message.constData()), length));
        QList<int> sizes;
        for (const QByteArray &p : port.packets())
            sizes.append(int(p.size()));
        QCOMPARE(sizes, packets);
        QCOMPARE(port.bytes(), message);
    }

    void midiFailuresAreReported()
    {
        const QByteArray message(120, '\x7f');
        const auto *bytes = reinterpret_cast<const unsigned char *>(message.constData());

        QTest::ignoreMessage(
            QtWarningMsg, "MIDI: no open MIDI port; a message of 120 bytes was not sent");
        QVERIFY(!platform.sendMidiData(0, bytes, 120));

        RecordingMidiPort port;
        // This port has not been opened, and that is reported just like having no port.
        platform.setMidiPort(&port);
        QTest::ignoreMessage(
            QtWarningMsg, "MIDI: no open MIDI port; a message of 120 bytes was not sent");
        QVERIFY(!platform.sendMidiData(0, bytes, 120));

        QVERIFY(port.open(QStringLiteral("Partner:0")));
        // The port takes one packet and refuses the second, so the warning counts 50 bytes as
        // sent.
        port.refuseAfter(1);
        QTest::ignoreMessage(QtWarningMsg,
            "MIDI: a message of 120 bytes failed after 50 bytes: MIDI destination refused the "
            "bytes");
        QVERIFY(!platform.sendMidiData(0, bytes, 120));
        QCOMPARE(port.packets().size(), 1);

        // An empty message succeeds even though the port is still refusing, since nothing is
        // handed to it.
        QVERIFY(platform.sendMidiData(0, bytes, 0)); // nothing to send
        QTest::ignoreMessage(QtWarningMsg, "MIDI: no bytes given for a message of 3 bytes");
        QVERIFY(!platform.sendMidiData(0, nullptr, 3));
    }

    // --- Appearance, permissions, key store ---

    void darkModeFollowsThePalette()
    {
        // The palette belongs to the whole application, so it is put back at the end for the tests
        // that follow.
        const QPalette original = QGuiApplication::palette();
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        QGuiApplication::setPalette(dark);
        // Both answers must come from the palette in force at the time of the call; a remembered
        // first answer would fail the light half.
        QVERIFY(platform.systemInDarkMode());
        QPalette light;
        light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
        QGuiApplication::setPalette(light);
        QVERIFY(!platform.systemInDarkMode());
        QGuiApplication::setPalette(original);
    }

    void deniedAccessShowsTheBox_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("device");
        QTest::newRow("microphone") << false << "Audio input access needed"
                                    << "audio input";
        QTest::newRow("camera") << true << "Camera input access needed"
                                << "camera";
    }

    void deniedAccessShowsTheBox()
    {
        QFETCH(bool, camera);
        QFETCH(QString, title);
        QFETCH(QString, device);
        QList<xplatform::MediaKind> asked;
        // Answers in place of the system and notes which device was asked about.
        platform.mediaAccess = [&](xplatform::MediaKind kind) {
            asked.append(kind);
            return xplatform::MediaAccess::Denied;
        };
        ModalBoxCatcher catcher;
        catcher.arm();
        if (camera)
            platform.RequestCameraAccess();
        else
            platform.RequestMicAccess();
        // The request returns only after its box is closed, so the catcher is already filled in
        // here.
        QCOMPARE(catcher.seen, 1);
        QCOMPARE(catcher.title, title);
        QVERIFY(catcher.text.startsWith(
            QStringLiteral("Here's an important message of TESK:\nAccess to your ") + device
            + QStringLiteral(" has previously been denied.\n\n")));
        QCOMPARE(catcher.icon, QMessageBox::Information);
        QVERIFY(catcher.onTop); // placed by CenterBox
        QCOMPARE(asked,
            QList<xplatform::MediaKind> {
                camera ? xplatform::MediaKind::Video : xplatform::MediaKind::Audio });
    }

    void grantedOrUndecidedAccessShowsNothing()
    {
        // Of the four answers only Denied brings up the box; Restricted stays silent as well.
        for (auto state : { xplatform::MediaAccess::Authorised,
                 xplatform::MediaAccess::NotDetermined, xplatform::MediaAccess::Restricted }) {
            int asked = 0;
            // The callback refers to variables of this loop round, so it must be replaced before
            // it is called again: by the next round, or by the nullptr after the loop.
            platform.mediaAccess = [&](xplatform::MediaKind) {
                ++asked;
                return state;
            };
            platform.RequestMicAccess();
            platform.RequestCameraAccess();
            QCOMPARE(asked, 2);
        }
        platform.mediaAccess = nullptr; // this platform: granted
        platform.RequestMicAccess();
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Both directions return an empty array here, so callers have to take an empty result as no
    // key store and not as stored data.
    void keyStoreIsUnavailable()
    {
        QVERIFY(platform.encryptKeyStore(QByteArray("secret")).isEmpty());
        QVERIFY(platform.decryptKeyStore(QByteArray("c2VjcmV0")).isEmpty());
    }

    // The value depends on the machine, so only its form is checked: not empty and without a
    // comma.
    void deviceNameIsTheUsersName()
    {
        const QString name = platform.GetDeviceName();
        QVERIFY(!name.isEmpty());
        QVERIFY(!name.contains(QLatin1Char(',')));
    }
};

// Creates the QApplication that the dialogs and palette need, then runs the slots in the order
// they are declared. The moc include follows because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TstXPlatform)
#include "tst_xplatform.moc"
