// The window grid of several instances: each case runs two or three real instances (the
// program's entry point in processes of their own, offscreen, each with a home of its own and
// one bus key), drags their windows by placing the cursor and moving them, and reads where the
// windows went; a bus node of the test joins "WATCHPOS" to send grid messages and read the
// position messages.
#include <QAction>
#include <QCursor>
#include <QDataStream>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include "app/main/mainwindow.h"
#include "app/main/programrun.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/bus/multicastsocketserver.h"
#include "tests/foundation/bus/busnodeprocess.h"

namespace {

using tk::test::Node;

constexpr const char *kChild = "--grid-child";
constexpr int kWaitMs = 15000;
// Where a child keeps its cursor while the test does not drag its window: the bottom right
// corner of the screen, where no window of the tests goes.
QPoint parkedCursor()
{
    return QGuiApplication::primaryScreen()->geometry().bottomRight();
}

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// In the child: commands from standard input, one a line.
//   frame W H   the window's frame becomes W x H
//   drag X Y    the cursor goes over the window's new place and the window moves to X, Y
//   lock 0|1    the "Lock Window" entry, with the cursor parked
//   audio       shows the audio I/O dialog
//   shot PATH   a picture of the whole screen (tools/screenshot-production.sh)
//   state       reports "state id=… x=… y=… w=… h=… lock=… frameless=… grid=… stored=…"
//   quit        Exit
void serveCommands(MainWindow &w)
{
    QCursor::setPos(parkedCursor());
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &w);
    auto *buffer = new QByteArray;
    QObject::connect(&w, &QObject::destroyed, [buffer] { delete buffer; });
    QObject::connect(input, &QSocketNotifier::activated, &w, [&w, input, buffer] {
        char chunk[1024];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            input->setEnabled(false);
            w.findChild<QAction *>("actionExit")->trigger();
            return;
        }
        buffer->append(chunk, qsizetype(got));
        qsizetype end = 0;
        while ((end = buffer->indexOf('\n')) >= 0) {
            const QList<QByteArray> words = buffer->left(end).split(' ');
            buffer->remove(0, end + 1);
            const QByteArray &verb = words.at(0);
            const auto number = [&](int i) { return words.size() > i ? words.at(i).toInt() : 0; };
            QAction *lock = w.findChild<QAction *>("actionLock_Window");
            if (verb == "frame") {
                const QSize margins = w.frameGeometry().size() - w.geometry().size();
                w.setMinimumSize(1, 1);
                w.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                w.resize(number(1) - margins.width(), number(2) - margins.height());
            } else if (verb == "drag") {
                const QPoint to(number(1), number(2));
                QCursor::setPos(to + QPoint(10, 10));
                w.move(to);
                QCursor::setPos(parkedCursor());
            } else if (verb == "lock") {
                lock->setChecked(number(1) != 0);
            } else if (verb == "state") {
                const QRect f = w.frameGeometry();
                const int id = w.watchPositionBus() ? w.watchPositionBus()->ownId() : 0;
                say(QStringLiteral("state id=%1 x=%2 y=%3 w=%4 h=%5 lock=%6 frameless=%7 "
                                   "grid=%8 stored=%9")
                        .arg(id)
                        .arg(f.x())
                        .arg(f.y())
                        .arg(f.width())
                        .arg(f.height())
                        .arg(lock->isChecked() ? 1 : 0)
                        .arg(w.windowFlags().testFlag(Qt::FramelessWindowHint) ? 1 : 0)
                        .arg(w.settingsDialog()->model().autoGrid)
                        .arg(tk::settingsfile::inisettings()
                                    .value(QStringLiteral("Geometry/MainWindowLock"))
                                    .toBool()
                                ? 1
                                : 0)
                        .toLatin1());
            } else if (verb == "audio") {
                w.SelectAudioIO();
            } else if (verb == "shot" && words.size() > 1) {
                // The whole screen, once what was asked before has been drawn.
                const QString path = QString::fromLocal8Bit(words.at(1));
                QTimer::singleShot(800, &w, [path] {
                    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
                    say(QByteArray(ok ? "shot " : "noshot ") + path.toLocal8Bit());
                });
            } else if (verb == "quit") {
                w.findChild<QAction *>("actionExit")->trigger();
                return;
            }
        }
    });
    say("ready");
}

// One instance of the program in a process of its own.
class Instance
{
public:
    Instance(const QByteArray &key, int columns)
    {
        const QString data = m_home.path() + QStringLiteral("/.local/share/VornhalAudio/tkm");
        QDir().mkpath(data);
        {
            QSettings s(data + QStringLiteral("/TESK STUDIO.tkup"), QSettings::IniFormat);
            s.setValue(QStringLiteral("System/BusKey"), QString::fromLatin1(key));
            s.setValue(QStringLiteral("Options/AutoGrid"), columns);
            s.setValue(QStringLiteral("Options/LogDir"), m_home.path());
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_DATA_HOME", m_home.path() + "/.local/share");
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        env.insert("XDG_RUNTIME_DIR", m_home.path() + "/run");
        // Windows without frame margins: the offscreen platform keeps the margins a window had
        // before it turned frameless, which a window manager would not.
        const QString config = m_home.filePath(QStringLiteral("offscreen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({ "windowFrameMargins": false, "screens": [ { "name": "grid",
                "x": 0, "y": 0, "width": 1280, "height": 1024 } ] })");
        file.close();
        env.insert("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=") + config);
        QDir().mkpath(m_home.path() + "/run");
        QFile::setPermissions(m_home.path() + "/run",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_buffer += m_process.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = m_buffer.indexOf('\n')) >= 0) {
                const QString line = QString::fromLatin1(m_buffer.left(end));
                m_buffer.remove(0, end + 1);
                if (line.startsWith(QLatin1String("state ")))
                    m_state = parse(line);
                else if (line == QLatin1String("ready"))
                    m_ready = true;
            }
        });
        m_process.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kChild) });
    }
    ~Instance()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        command("quit");
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Instance(const Instance &) = delete;
    Instance &operator=(const Instance &) = delete;

    bool waitReady()
    {
        return QTest::qWaitFor([this] { return m_ready; }, kWaitMs);
    }
    void command(const QByteArray &line) { m_process.write(line + '\n'); }
    // Asks until the report satisfies ok; the last report either way.
    QMap<QString, int> waitState(const std::function<bool(const QMap<QString, int> &)> &ok)
    {
        (void)QTest::qWaitFor(
            [&] {
                m_state.clear();
                command("state");
                if (!QTest::qWaitFor([&] { return !m_state.isEmpty(); }, kWaitMs))
                    return false;
                return ok(m_state);
            },
            kWaitMs);
        return m_state;
    }
    QMap<QString, int> waitAt(int x, int y)
    {
        return waitState([&](const auto &s) { return s["x"] == x && s["y"] == y; });
    }
    // The id on the bus, once the hub gave one.
    int busId()
    {
        return waitState([](const auto &s) { return s["id"] != 0; })["id"];
    }
    bool quit()
    {
        command("quit");
        return m_process.waitForFinished(kWaitMs) && m_process.exitCode() == 0;
    }

private:
    static QMap<QString, int> parse(const QString &line)
    {
        QMap<QString, int> out;
        for (const QString &word : line.split(QLatin1Char(' ')).mid(1))
            out.insert(
                word.section(QLatin1Char('='), 0, 0), word.section(QLatin1Char('='), 1).toInt());
        return out;
    }

    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_buffer;
    QMap<QString, int> m_state;
    bool m_ready = false;
};

QByteArray randomBusKey()
{
    return QByteArray::number(10000000 + QRandomGenerator::global()->bounded(89999999));
}

QString text(const QMap<QString, int> &state)
{
    QStringList parts;
    for (auto it = state.begin(); it != state.end(); ++it)
        parts << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    return parts.join(QLatin1Char(' '));
}

// The node sends a line of text: bytes below 0x80 and no line end pass unchanged.
bool sendable(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c == '\n' || (c & 0x80) != 0)
            return false;
    }
    return true;
}

// A position message as the instances write it.
QByteArray positionMessage(qint32 left, qint32 top, qint32 right, qint32 bottom, bool lock)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << left << top << right << bottom << quint8(lock ? 1 : 0);
    return bytes;
}

} // namespace

class TstWindowGrid : public QObject
{
    Q_OBJECT

    QByteArray m_key;

    // Instances started one after the other, so that their member ids are 1, 2, 3 ….
    std::vector<std::unique_ptr<Instance>> start(int count, int columns)
    {
        std::vector<std::unique_ptr<Instance>> all;
        for (int i = 0; i < count; ++i) {
            all.push_back(std::make_unique<Instance>(m_key, columns));
            if (!all.back()->waitReady() || all.back()->busId() != i + 1) {
                all.clear();
                return all;
            }
        }
        for (auto &instance : all)
            instance->command("frame 240 160");
        for (auto &instance : all) {
            if (instance->waitState(
                    [](const auto &s) { return s["w"] == 240 && s["h"] == 160; })["w"]
                != 240)
                all.clear();
        }
        return all;
    }

    // The test's own member of the bus, joined after the instances.
    std::unique_ptr<Node> joinBus()
    {
        auto node = std::make_unique<Node>(QStringList { QStringLiteral("bus"),
            QStringLiteral("WATCHPOS"), QStringLiteral("--flags"), QStringLiteral("1"),
            QStringLiteral("--key"), QString::fromLatin1(m_key) });
        if (node->waitForPrefix(QStringLiteral("id ")).isEmpty())
            qWarning().noquote() << node->dump();
        return node;
    }

private slots:
    void init() { m_key = randomBusKey(); }

    // Two columns: dragging member 2 lines member 1 up to its left; dragging member 1 puts
    // member 2 to its right and member 3 below it.
    void dragSnapsTheOthers()
    {
        auto all = start(3, 2);
        QCOMPARE(all.size(), size_t(3));
        Instance &one = *all[0], &two = *all[1], &three = *all[2];

        two.command("drag 500 300");
        QMap<QString, int> s = one.waitAt(260, 300);
        QVERIFY2(s["x"] == 260 && s["y"] == 300, qPrintable(text(s)));
        s = three.waitAt(260, 460);
        QVERIFY2(s["x"] == 260 && s["y"] == 460, qPrintable(text(s)));
        QCOMPARE(two.waitAt(500, 300)["x"], 500);

        one.command("drag 100 120");
        s = two.waitAt(340, 120);
        QVERIFY2(s["x"] == 340 && s["y"] == 120, qPrintable(text(s)));
        s = three.waitAt(100, 280);
        QVERIFY2(s["x"] == 100 && s["y"] == 280, qPrintable(text(s)));
        QCOMPARE(one.waitAt(100, 120)["x"], 100);
        for (auto &instance : all)
            QVERIFY(instance->quit());
    }

    // Grid messages from another member: the 17-byte answer of member 1, and the column counts
    // that are and are not taken.
    void gridMessages()
    {
        auto all = start(2, 2);
        QCOMPARE(all.size(), size_t(2));
        Instance &one = *all[0], &two = *all[1];
        one.command("drag 40 60");
        QCOMPARE(two.waitAt(280, 60)["x"], 280);
        auto node = joinBus();

        // Member 1 answers a grid message with its place: left, top, right, bottom, lock.
        qsizetype at = node->mark();
        node->command(QStringLiteral("send 0 syncset2"));
        const QString answer = node->waitForPrefix(QStringLiteral("got 1 hex:"), at);
        QVERIFY2(!answer.isEmpty(), qPrintable(node->dump()));
        QCOMPARE(QByteArray::fromHex(answer.section(QLatin1Char(':'), 1).toLatin1()),
            positionMessage(40, 60, 279, 219, false));
        QVERIFY(node->lines().mid(at).filter(QStringLiteral("got 2 hex:")).isEmpty());

        // Each grid message is followed by a position message of the node (a frame of
        // 257 x 257 whose lock flag changes each time): once member 1 shows the new flag it has
        // handled both, and its place tells the columns it used.
        const int nodeId = node->waitForPrefix(QStringLiteral("id ")).section(' ', 1).toInt();
        QVERIFY(nodeId >= 3);
        struct Case
        {
            const char *message;
            int columns;
        };
        const Case cases[] = { { "syncset150", 2 }, { "syncset-1", 2 }, { "syncset3", 3 },
            { "syncset4294967296", 0 }, { "syncset2", 2 }, { "syncsetabc", 0 } };
        int i = 0;
        for (const Case &c : cases) {
            node->command(QStringLiteral("send 0 syncset2"));
            for (Instance *m : { &one, &two })
                QCOMPARE(m->waitState([](const auto &st) { return st["grid"] == 2; })["grid"], 2);
            const QPoint before(one.waitState([](const auto &) { return true; })["x"],
                one.waitState([](const auto &) { return true; })["y"]);
            const bool lock = ++i % 2 == 1;
            const int left = 600 + 4 * i, top = 300, size = 257;
            const QByteArray position
                = positionMessage(left, top, left + size - 1, top + size - 1, lock);
            QVERIFY(sendable(position));
            node->command(QStringLiteral("send 0 ") + QLatin1String(c.message));
            node->command(QStringLiteral("send 0 ") + QString::fromLatin1(position));
            const auto s = one.waitState([&](const auto &st) { return st["lock"] == int(lock); });
            QVERIFY2(s["lock"] == int(lock) && s["grid"] == c.columns,
                qPrintable(QLatin1String(c.message) + QLatin1Char(' ') + text(s)));
            QPoint expected = before;
            if (c.columns != 0) {
                const int own = 0, other = nodeId - 1, n = c.columns;
                expected = QPoint(
                    left + (own % n - other % n) * size, top + (own / n - other / n) * size);
            }
            QCOMPARE(QPoint(s["x"], s["y"]), expected);
            QCOMPARE(two.waitState([&](const auto &st) { return st["grid"] == c.columns; })["grid"],
                c.columns);
        }
        one.command("lock 0");
        two.command("lock 0");
        // With no grid nothing snaps any more.
        const auto still = one.waitState([](const auto &st) { return st["lock"] == 0; });
        two.command("drag 600 400");
        QCOMPARE(two.waitAt(600, 400)["x"], 600);
        QTest::qWait(500);
        const auto after = one.waitState([](const auto &) { return true; });
        QCOMPARE(QPoint(after["x"], after["y"]), QPoint(still["x"], still["y"]));
        QVERIFY(node->quit());
        for (auto &instance : all)
            QVERIFY(instance->quit());
    }

    // The lock state travels with the position: the others lock and lose their frame, and
    // unlock again; a rectangle narrower or lower than 1 moves nothing but still carries it.
    void lockFollows()
    {
        auto all = start(3, 2);
        QCOMPARE(all.size(), size_t(3));
        Instance &one = *all[0], &two = *all[1], &three = *all[2];
        one.command("lock 1");
        one.command("drag 100 100");
        for (Instance *i : { &two, &three }) {
            const auto s = i->waitState([](const auto &st) { return st["lock"] == 1; });
            QVERIFY2(
                s["lock"] == 1 && s["frameless"] == 1 && s["stored"] == 1, qPrintable(text(s)));
        }
        QCOMPARE(two.waitAt(340, 100)["x"], 340);
        QCOMPARE(three.waitAt(100, 260)["x"], 100);

        one.command("lock 0");
        one.command("drag 120 100");
        for (Instance *i : { &two, &three }) {
            const auto s = i->waitState([](const auto &st) { return st["lock"] == 0; });
            QVERIFY2(
                s["lock"] == 0 && s["frameless"] == 0 && s["stored"] == 0, qPrintable(text(s)));
        }

        // A frame of no width: the lock is taken, no one moves.
        const auto before = three.waitAt(120, 260);
        QCOMPARE(before["x"], 120);
        auto node = joinBus();
        QTest::qWait(300);
        const QByteArray flat = positionMessage(300, 100, 299, 259, true);
        QVERIFY(sendable(flat));
        node->command(QStringLiteral("send 0 ") + QString::fromLatin1(flat));
        for (Instance *i : { &one, &two, &three }) {
            const auto s = i->waitState([](const auto &st) { return st["lock"] == 1; });
            QVERIFY2(s["lock"] == 1, qPrintable(text(s)));
        }
        QCOMPARE(one.waitAt(120, 100)["x"], 120);
        QCOMPARE(two.waitAt(360, 100)["x"], 360);
        QCOMPARE(three.waitAt(120, 260)["x"], 120);
        QVERIFY(node->quit());
        for (auto &instance : all)
            QVERIFY(instance->quit());
    }

    // A window dragged partly off the top left and then locked comes back at 0.
    void lockedOffTheTopLeftComesBack()
    {
        auto all = start(1, 0);
        QCOMPARE(all.size(), size_t(1));
        Instance &one = *all[0];
        one.command("drag -50 -30");
        QCOMPARE(one.waitAt(-50, -30)["x"], -50);
        one.command("lock 1");
        const auto s = one.waitAt(0, 0);
        QVERIFY2(s["x"] == 0 && s["y"] == 0 && s["frameless"] == 1 && s["stored"] == 1,
            qPrintable(text(s)));
        one.command("drag 30 -40");
        QCOMPARE(one.waitAt(30, -40)["y"], -40);
        one.command("lock 0");
        const auto t = one.waitAt(30, 0);
        QVERIFY2(t["x"] == 30 && t["y"] == 0 && t["frameless"] == 0 && t["stored"] == 0,
            qPrintable(text(t)));
        QVERIFY(one.quit());
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], kChild) == 0) {
        std::vector<char *> args { argv[0], nullptr };
        return tk::main::run(1, args.data(), serveCommands);
    }
    QCoreApplication app(argc, argv);
    TstWindowGrid test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowgrid.moc"
