// The program as a user starts it: each case runs the real entry point in a process of its own
// with a fresh home folder, looks at the window once it is shown, and ends it with Exit.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/live/studiowindow.h"
#include "app/main/mainwindow.h"
#include "app/main/programrun.h"
#include "app/settings/settingsfile.h"
#include "app/settings/ui/settingsdialog.h"

namespace {

constexpr const char *kChild = "--child";

// In the child: what the shown window holds, written as JSON to TK_CHILD_REPORT; a picture to
// TK_CHILD_SHOT when set; then Exit.
void reportAndExit(MainWindow &w)
{
    QTimer::singleShot(200, &w, [&w] {
        QJsonObject r;
        r["title"] = w.windowTitle();
        r["width"] = w.width();
        r["height"] = w.height();
        r["panelMaxHeight"] = w.livePanel() ? w.livePanel()->maximumHeight() : -1;
        auto *stack = qobject_cast<QStackedWidget *>(w.centralWidget());
        r["pages"] = stack ? stack->count() : -1;
        r["panelIsPage"] = stack && stack->currentWidget() == w.livePanel();
        r["settingsFile"] = tk::settingsfile::instanceFile();
        QSettings &s = tk::settingsfile::inisettings();
        r["mark"] = s.value("Test/mark").toString();
        s.beginGroup("Geometry");
        r["geometryKeys"] = QJsonArray::fromStringList(s.childKeys());
        s.endGroup();
        r["emberPort"] = w.emberPort();
        r["setupFile"] = w.hasSetupFile();
        auto *port = w.settingsDialog()->findChild<QLineEdit *>("emberport");
        r["emberFieldEnabled"] = port ? port->isEnabled() : true;
        r["lockChecked"] = w.findChild<QAction *>("actionLock_Window")->isChecked();
        QFile out(qEnvironmentVariable("TK_CHILD_REPORT"));
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(r).toJson());
        out.close();
        const QString shot = qEnvironmentVariable("TK_CHILD_SHOT");
        if (!shot.isEmpty())
            w.grab().save(shot);
        const QString drop = qEnvironmentVariable("TK_CHILD_DROP");
        if (drop.isEmpty()) {
            w.findChild<QAction *>("actionExit")->trigger();
            return;
        }
        // A dropped setup file; an instance that stays is ended after a while, and says so.
        w.openDropFile(QUrl::fromLocalFile(drop));
        QTimer::singleShot(1500, &w, [&w] {
            QFile mark(qEnvironmentVariable("TK_CHILD_REPORT") + ".stayed");
            if (mark.open(QIODevice::WriteOnly))
                mark.write("1");
            mark.close();
            w.findChild<QAction *>("actionExit")->trigger();
        });
    });
}

} // namespace

class TstProgramStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    QString dataFolder() const
    {
        return m_home->path() + QStringLiteral("/.local/share/VornhalAudio/tkm");
    }

    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs the program with arguments; its exit status and the report of its window.
    QJsonObject start(
        const QStringList &arguments, int *status, const QMap<QString, QString> &extra = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home->path());
        env.insert("XDG_DATA_HOME", m_home->path() + "/.local/share");
        env.insert("XDG_CONFIG_HOME", m_home->path() + "/.config");
        env.insert("XDG_RUNTIME_DIR", m_home->path() + "/run");
        QDir().mkpath(m_home->path() + "/run");
        QFile::setPermissions(m_home->path() + "/run",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString report = m_home->filePath("report.json");
        QFile::remove(report);
        QFile::remove(report + ".stayed");
        env.insert("TK_CHILD_REPORT", report);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), QStringList { kChild } + arguments);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        }
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QJsonDocument::fromJson(readFile(report)).object();
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
    }

    // A new user: the window with the live panel as its only page; Exit ends with status 0.
    void freshStart()
    {
        int status = -1;
        const QJsonObject r = start({}, &status);
        QCOMPARE(status, 0);
        QCOMPARE(r["title"].toString(), QStringLiteral("TESK STUDIO"));
        QCOMPARE(r["width"].toInt(), 240);
        // The form's 240 x 160, then the live panel's full height ("View Maximized").
        QVERIFY(r["panelMaxHeight"].toInt() > 160);
        QCOMPARE(r["height"].toInt(), r["panelMaxHeight"].toInt());
        QCOMPARE(r["pages"].toInt(), 1);
        QVERIFY(r["panelIsPage"].toBool());
        QCOMPARE(r["settingsFile"].toString(), dataFolder() + "/TESK STUDIO.tkup");
        QVERIFY(!r["setupFile"].toBool());
        QCOMPARE(r["emberPort"].toInt(), 0);
        QVERIFY(r["emberFieldEnabled"].toBool());
        QVERIFY(QFile::exists(dataFolder() + "/TESK STUDIO.tkup"));
    }

    void olderSettingsFileIsTakenOver()
    {
        QVERIFY(writeFile(dataFolder() + "/TeskStudio.tkup", "[Test]\nmark=older\n"));
        int status = -1;
        const QJsonObject r = start({}, &status);
        QCOMPARE(status, 0);
        QCOMPARE(r["mark"].toString(), QStringLiteral("older"));
        QVERIFY(!QFile::exists(dataFolder() + "/TeskStudio.tkup"));
        QCOMPARE(r["settingsFile"].toString(), dataFolder() + "/TESK STUDIO.tkup");
    }

    void bothSettingsFilesLeaveTheOlderAlone()
    {
        const QByteArray older("[Test]\nmark=older\n");
        QVERIFY(writeFile(dataFolder() + "/TeskStudio.tkup", older));
        QVERIFY(writeFile(dataFolder() + "/TESK STUDIO.tkup", "[Test]\nmark=new\n"));
        int status = -1;
        const QJsonObject r = start({}, &status);
        QCOMPARE(status, 0);
        QCOMPARE(r["mark"].toString(), QStringLiteral("new"));
        QCOMPARE(readFile(dataFolder() + "/TeskStudio.tkup"), older);
    }

    // The manager's way: a fixed Ember+ port and a setup file, which then names the window.
    void setupFileAndPortFromTheCommandLine()
    {
        const QString setup = m_home->filePath("Studio Nord.tkup");
        QVERIFY(writeFile(setup, "[Test]\nmark=setup\n"));
        int status = -1;
        const QJsonObject r
            = start({ "-emberport=9000", QString::fromLatin1(QUrl::toPercentEncoding(setup, "/")) },
                &status);
        QCOMPARE(status, 0);
        QCOMPARE(r["title"].toString(), QStringLiteral("Studio Nord"));
        QCOMPARE(r["mark"].toString(), QStringLiteral("setup"));
        QCOMPARE(r["settingsFile"].toString(), setup);
        QVERIFY(r["setupFile"].toBool());
        QCOMPARE(r["emberPort"].toInt(), 9000);
        QVERIFY(!r["emberFieldEnabled"].toBool());
        // The default file still takes over the older name, but is not used.
        QVERIFY(!QFile::exists(dataFolder() + "/TESK STUDIO.tkup"));
    }

    // A main-window place off every screen drops only that place.
    void placeOffTheScreensIsDropped()
    {
        QVERIFY(writeFile(dataFolder() + "/TESK STUDIO.tkup",
            "[Geometry]\nMainWindow=@Rect(30000 30000 240 160)\nInfoWindowV=@Rect(10 10 300 "
            "200)\nMainWindowLock=true\nShowQualityEye=true\n"));
        int status = -1;
        const QJsonObject r = start({}, &status);
        QCOMPARE(status, 0);
        QStringList keys;
        for (const QJsonValue &v : r["geometryKeys"].toArray())
            keys << v.toString();
        keys.sort();
        QCOMPARE(keys, QStringList({ "InfoWindowV", "MainWindowLock", "ShowQualityEye" }));
        QVERIFY(r["lockChecked"].toBool());
    }

    // A dropped setup file starts a second instance with it; an instance on the default
    // settings then hands over and quits, one with a setup file of its own stays.
    void droppedSetupFile_data()
    {
        QTest::addColumn<bool>("ownSetupFile");
        QTest::newRow("default settings: hands over") << false;
        QTest::newRow("own setup file: stays") << true;
    }
    void droppedSetupFile()
    {
        QFETCH(bool, ownSetupFile);
        const QString launched = m_home->filePath("launched.txt");
        const QString launcher = m_home->filePath("second-instance.sh");
        QVERIFY(writeFile(launcher,
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(launched).toUtf8()));
        QVERIFY(QFile::setPermissions(launcher, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString dropped = m_home->filePath("Studio Süd.TKUP");
        QVERIFY(writeFile(dropped, "[Test]\nmark=dropped\n"));
        QStringList args;
        if (ownSetupFile) {
            const QString own = m_home->filePath("own.tkup");
            QVERIFY(writeFile(own, "[Test]\nmark=own\n"));
            args << own;
        }
        int status = -1;
        const QJsonObject r = start(
            args, &status, { { "TK_CHILD_DROP", dropped }, { "TK_CHILD_ARGV0", launcher } });
        QCOMPARE(status, 0);
        QCOMPARE(r["setupFile"].toBool(), ownSetupFile);
        QTRY_VERIFY(QFile::exists(launched));
        QTRY_COMPARE(readFile(launched), QFileInfo(dropped).absoluteFilePath().toUtf8() + "\n");
        QCOMPARE(QFile::exists(m_home->filePath("report.json.stayed")), ownSetupFile);
    }

    // A place on the screen is taken.
    void placeOnTheScreenIsKept()
    {
        QVERIFY(writeFile(
            dataFolder() + "/TESK STUDIO.tkup", "[Geometry]\nMainWindow=@Rect(40 50 240 160)\n"));
        int status = -1;
        const QJsonObject r = start({}, &status);
        QCOMPARE(status, 0);
        QStringList keys;
        for (const QJsonValue &v : r["geometryKeys"].toArray())
            keys << v.toString();
        QVERIFY(keys.contains("MainWindow"));
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], kChild) == 0) {
        // The program's own arguments: its path, then what follows the marker.
        // TK_CHILD_ARGV0 stands in for the program path (what a second instance would run).
        QByteArray argv0 = qgetenv("TK_CHILD_ARGV0");
        std::vector<char *> args { argv0.isEmpty() ? argv[0] : argv0.data() };
        for (int i = 2; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        int count = int(args.size()) - 1;
        return tk::main::run(count, args.data(), reportAndExit);
    }
    QCoreApplication app(argc, argv);
    TstProgramStart test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_programstart.moc"
