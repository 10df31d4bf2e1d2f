// Draws the answering machine's images and makes its three standard greetings at build time:
// the revert and import tool icons, the record and on/off switch icons, in "theme" the faces of
// the two switches (off, trying, on), and in "files" the start greeting, the beep and the end
// message as 16-bit stereo 48 kHz PCM WAVE files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "foundation/ui/images/drawnimage.h"
#include "foundation/ui/sounds/wavebytes.h"

namespace {

QString g_out;
int g_failures = 0;

using tk::drawn::draw;

QString target(const QString &name)
{
    const QString path = g_out + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

void save(const QString &name, const QImage &img)
{
    if (!tk::drawn::savePng("makeanswerfiles", target(name), img))
        ++g_failures;
}

// One tone of a greeting: frequency in Hz (0 is silence) and length in ms.
struct Tone
{
    double hz;
    int ms;
};

// The tones one after the other, each with 10 ms fades so no tone clicks, at -12 dBFS.
void saveWave(const QString &name, const std::vector<Tone> &tones)
{
    constexpr int kRate = 48000;
    std::vector<qint16> samples;
    for (const Tone &t : tones) {
        const int frames = kRate * t.ms / 1000;
        const int fade = kRate / 100;
        for (int i = 0; i < frames; ++i) {
            double gain = 0.25;
            if (i < fade)
                gain *= double(i) / fade;
            else if (frames - i < fade)
                gain *= double(frames - i) / fade;
            const double v = t.hz > 0 ? gain * std::sin(2 * M_PI * t.hz * i / kRate) : 0.0;
            const auto s = static_cast<qint16>(std::lround(v * 32767.0));
            samples.push_back(s);
            samples.push_back(s);
        }
    }
    const QByteArray out = tk::sounds::stereoWave16(samples, kRate);
    QFile f(target(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) {
        std::fprintf(stderr, "makeanswerfiles: cannot write %s\n", qPrintable(f.fileName()));
        ++g_failures;
    }
}

// A round switch face: a ring with a lit centre of the given colour.
QImage switchFace(const QColor &centre)
{
    return draw(64, 64, [&](QPainter &p) {
        QRadialGradient body(QPointF(32, 26), 30);
        body.setColorAt(0, QColor(120, 120, 120));
        body.setColorAt(1, QColor(50, 50, 50));
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.setBrush(body);
        p.drawEllipse(QRectF(4, 4, 56, 56));
        QRadialGradient light(QPointF(30, 28), 16);
        light.setColorAt(0, centre.lighter(150));
        light.setColorAt(1, centre);
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawEllipse(QRectF(18, 18, 28, 28));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: makeanswerfiles <folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);

    const QColor ink(70, 70, 70);
    // A circular arrow: back to the standard greetings.
    save(QStringLiteral("Reload"), draw(32, 32, [&](QPainter &p) {
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        QPolygonF head;
        head << QPointF(19, 2) << QPointF(27, 8) << QPointF(18, 12);
        p.drawPolygon(head);
    }));
    // An arrow into a tray: a file comes in.
    save(QStringLiteral("Import"), draw(32, 32, [&](QPainter &p) {
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 4), QPointF(16, 18));
        p.drawLine(QPointF(6, 20), QPointF(6, 27));
        p.drawLine(QPointF(6, 27), QPointF(26, 27));
        p.drawLine(QPointF(26, 27), QPointF(26, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        QPolygonF head;
        head << QPointF(9, 14) << QPointF(23, 14) << QPointF(16, 22);
        p.drawPolygon(head);
    }));
    save(QStringLiteral("RecordButton"), draw(32, 32, [](QPainter &p) {
        p.setPen(QPen(QColor(250, 250, 250), 2));
        p.setBrush(QColor(210, 30, 30));
        p.drawEllipse(QRectF(6, 6, 20, 20));
    }));
    save(QStringLiteral("OnOffButton"), draw(32, 32, [](QPainter &p) {
        p.setPen(QPen(QColor(250, 250, 250), 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 7, 20, 20), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 4), QPointF(16, 15));
    }));
    save(QStringLiteral("theme/ButtonOff"), switchFace(QColor(90, 90, 90)));
    save(QStringLiteral("theme/ButtonTrying"), switchFace(QColor(220, 150, 30)));
    save(QStringLiteral("theme/ButtonOn"), switchFace(QColor(40, 190, 70)));

    // The greetings: a rising chime, one beep and a falling chime.
    saveWave(QStringLiteral("files/greetings.wav"),
        { { 523.25, 300 }, { 659.25, 300 }, { 783.99, 500 }, { 0, 200 } });
    saveWave(QStringLiteral("files/beep.wav"), { { 1000.0, 400 } });
    saveWave(QStringLiteral("files/goodbye.wav"),
        { { 783.99, 300 }, { 659.25, 300 }, { 523.25, 500 }, { 0, 200 } });
    return g_failures == 0 ? 0 : 1;
}
