// Shared steps of the editor's screenshot programs: a picture of a widget once its events have
// run, speech-like recordings to open, and a check line per step.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/filepublish.h"

namespace editorshots {

// Writes folder/editor-<name>.png of w after its pending events have run.
inline bool save(QWidget *w, const QString &folder, const char *name)
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    const QString path
        = folder + QStringLiteral("/editor-") + QLatin1String(name) + QStringLiteral(".png");
    const bool ok = w->grab().save(path);
    qInfo("%s %s", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// A recording that looks like speech: bursts of a few tones under a slowly moving envelope.
inline bool recording(const QString &path, int seconds, double seed)
{
    renderfile::PcmWaveWriter writer;
    if (!writer.Open(path.toLocal8Bit().toStdString(), 2, 48000, 16, true))
        return false;
    std::vector<std::int32_t> block(2 * 4800);
    for (int b = 0; b < seconds * 10; ++b) {
        for (int i = 0; i < 4800; ++i) {
            const double t = (b * 4800 + i) / 48000.0;
            const double syllable = std::pow(std::abs(std::sin(t * 2.7 + seed)), 3.0);
            const double phrase = 0.35 + 0.65 * std::abs(std::sin(t * 0.45 + seed * 2));
            const double v = syllable * phrase
                * (0.6 * std::sin(2 * M_PI * 180 * t) + 0.3 * std::sin(2 * M_PI * 410 * t));
            block[size_t(2 * i)] = block[size_t(2 * i + 1)]
                = static_cast<std::int32_t>(v * 2147418112.0 * 0.95);
        }
        if (!writer.Write(block.data(), 4800))
            return false;
    }
    return writer.Finish();
}

inline bool check(bool ok, const char *what)
{
    qInfo("%s: %s", ok ? "ok" : "FAILED", what);
    return ok;
}

} // namespace editorshots
