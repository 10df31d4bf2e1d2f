// Shared set-up of the live panel tests: a settings file of their own, the application font in
// pixels as the main window sets it, a controller over the stand-in engine, and colour reads
// from grabbed frames.
#pragma once

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <cstring>
#include <memory>

#include "app/controller/clivelib.h"
#include "app/live/studiowindow.h"
#include "app/settings/settingsfile.h"
#include "tests/app/controller/fakeengine.h"
#include "tests/app/controller/fakelivepanel.h"

namespace livetest {

// Makes a fresh settings file the run's settings; call once per test program.
inline bool useOwnSettings(QTemporaryDir &dir)
{
    QStandardPaths::setTestModeEnabled(true);
    tk::settingsfile::applyApplicationNames();
    const QString file = dir.filePath(QStringLiteral("studio.tkup"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.close();
    return tk::settingsfile::useInstanceFile(file).isEmpty();
}

inline QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

// The main window gives the application a 13 px font before it builds the panel.
inline void usePixelFont()
{
    QFont f = QApplication::font();
    f.setPixelSize(13);
    QApplication::setFont(f);
}

// The start of every panel test program: its own settings and the main window's font.
inline bool startProgram(QTemporaryDir &dir)
{
    if (!dir.isValid() || !useOwnSettings(dir))
        return false;
    usePixelFont();
    return true;
}

inline StationProfile station(int protocol)
{
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "Studio B");
    std::strcpy(s.server, "192.0.2.7:5004");
    s.protocol = static_cast<decltype(s.protocol)>(protocol);
    s.encoder = 10;
    s.mode = 2;
    s.sampleRate = 48000;
    s.bitRate = 1536000;
    return s;
}

// A controller over the given engine with no network interfaces, the passive audio backend
// (noted in backend when asked for) and the run's settings.
inline std::unique_ptr<CLiveLib> makeController(
    EngineFactory factory, PassiveBackend **backend = nullptr)
{
    auto ctl = std::make_unique<CLiveLib>(nullptr, std::move(factory));
    ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    auto b = std::make_unique<PassiveBackend>();
    if (backend)
        *backend = b.get();
    ctl->setAudioBackend(std::move(b));
    ctl->setSettings(&settings());
    return ctl;
}

inline std::unique_ptr<CLiveLib> makeController(FakeLog &log, PassiveBackend **backend = nullptr)
{
    return makeController(fakeFactory(log), backend);
}

// The panel in a 430 x 210 main window as the application places it, shown and exposed.
inline bool showPanel(std::unique_ptr<QWidget> &mainWindow, StudioWindow *&panel)
{
    mainWindow = std::make_unique<QWidget>();
    mainWindow->resize(430, 210);
    panel = new StudioWindow(mainWindow.get());
    panel->resize(430, 210);
    mainWindow->show();
    return QTest::qWaitForWindowExposed(mainWindow.get());
}

// A 16-bit stereo 48 kHz PCM WAVE file of frames frames.
inline bool writeWav(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const quint32 data = quint32(frames) * 4;
    auto u32 = [&f](quint32 v) { f.write(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&f](quint16 v) { f.write(reinterpret_cast<const char *>(&v), 2); };
    f.write("RIFF");
    u32(36 + data);
    f.write("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(48000);
    u32(48000 * 4);
    u16(4);
    u16(16);
    f.write("data");
    u32(data);
    f.write(QByteArray(int(data), '\x01'));
    return f.error() == QFile::NoError;
}

// The colour of a pixel of a widget's rendered frame.
inline QColor pixel(QWidget *w, int x, int y)
{
    return w->grab().toImage().pixelColor(x, y);
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace livetest
