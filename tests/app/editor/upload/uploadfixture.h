// Shared set-up of the upload tests: a settings file of their own, a credential cipher with a
// key file in the test folder, sound files written here and ffprobe's reading of a render.
#pragma once

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/settings/credentialcipher.h"
#include "app/settings/settingsfile.h"
#include "tests/support/testsupport.h"

namespace uploadtest {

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

inline std::unique_ptr<tk::CredentialCipher> makeCipher(const QTemporaryDir &dir)
{
    return std::make_unique<tk::CredentialCipher>(
        dir.filePath(QStringLiteral("credentials.key")), QByteArrayLiteral("upload-test"));
}

// A 16-bit PCM WAVE file of a 440 Hz tone; rate 0 writes a header that says 0 Hz.
inline bool writeWav(const QString &path, int frames, int channels = 2, int rate = 48000)
{
    QByteArray data;
    data.reserve(frames * channels * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = rate > 0 ? double(i) / rate : 0;
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * t));
        for (int c = 0; c < channels; ++c) {
            char b[2];
            qToLittleEndian(v, b);
            data.append(b, 2);
        }
    }
    QByteArray h;
    auto u32 = [&h](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        h.append(b, 4);
    };
    auto u16 = [&h](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        h.append(b, 2);
    };
    h.append("RIFF");
    u32(quint32(36 + data.size()));
    h.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(rate));
    u32(quint32(rate * channels * 2));
    u16(quint16(channels * 2));
    u16(16);
    h.append("data");
    u32(quint32(data.size()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(h + data) == h.size() + data.size();
}

// ffprobe's JSON of a file's first stream and its format; empty objects when it fails.
struct Probe
{
    QJsonObject stream;
    QJsonObject format;
};

inline Probe probe(const QString &path)
{
    const tk::test::ProgramRun run = tk::test::runProgram(QStringLiteral("ffprobe"),
        { "-v", "error", "-show_streams", "-show_format", "-of", "json", path });
    Probe p;
    if (!run.finished || run.exitCode != 0)
        return p;
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    p.stream = root.value(QStringLiteral("streams")).toArray().at(0).toObject();
    p.format = root.value(QStringLiteral("format")).toObject();
    return p;
}

} // namespace uploadtest
