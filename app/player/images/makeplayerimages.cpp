// Draws the player's images into a folder at build time: the row menu button, the audio and
// video file icons, the transport buttons and pointers, the faces of the control panel's push
// buttons and, in the sub-folder "theme" that the "theme:" names resolve to, the fader's groove
// and knob.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

#include "foundation/ui/images/drawnimage.h"

namespace {

QString g_out;
int g_failures = 0;

using tk::drawn::draw;

void save(const QString &name, const QImage &img)
{
    if (!tk::drawn::savePng("makeplayerimages", g_out + QLatin1Char('/') + name, img))
        ++g_failures;
}

// A sheet of paper with a folded corner, the common face of the file icons.
void sheet(QPainter &p, const QColor &fill)
{
    QPainterPath page;
    page.moveTo(10, 4);
    page.lineTo(40, 4);
    page.lineTo(54, 18);
    page.lineTo(54, 60);
    page.lineTo(10, 60);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(fill);
    p.drawPath(page);
    p.drawLine(QPointF(40, 4), QPointF(40, 18));
    p.drawLine(QPointF(40, 18), QPointF(54, 18));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: makeplayerimages <folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);

    // Three bars: the menu of a row.
    save(QStringLiteral("Menu"), draw(48, 48, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 80, 80));
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(8, 10 + i * 12, 32, 5), 2, 2);
    }));
    save(QStringLiteral("mime_audio"), draw(64, 64, [](QPainter &p) {
        sheet(p, QColor(235, 242, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 180));
        p.drawEllipse(QRectF(18, 42, 10, 8));
        p.drawEllipse(QRectF(34, 38, 10, 8));
        p.setPen(QPen(QColor(40, 90, 180), 3));
        p.drawLine(QPointF(27, 46), QPointF(27, 26));
        p.drawLine(QPointF(43, 42), QPointF(43, 22));
        p.drawLine(QPointF(27, 26), QPointF(43, 22));
    }));
    save(QStringLiteral("mime_video"), draw(64, 64, [](QPainter &p) {
        sheet(p, QColor(255, 244, 230));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 90, 30));
        p.drawRoundedRect(QRectF(16, 28, 22, 18), 3, 3);
        QPolygonF lens;
        lens << QPointF(38, 37) << QPointF(48, 30) << QPointF(48, 44);
        p.drawPolygon(lens);
    }));
    const QColor ink(70, 70, 70);
    save(QStringLiteral("Plus"), draw(32, 32, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(14, 6, 4, 20));
        p.drawRect(QRectF(6, 14, 20, 4));
    }));
    save(QStringLiteral("Minus"), draw(32, 32, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(6, 14, 20, 4));
    }));
    const QColor light(245, 245, 245);
    save(QStringLiteral("EditPlay"), draw(64, 64, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 160, 70));
        QPolygonF t;
        t << QPointF(20, 14) << QPointF(50, 32) << QPointF(20, 50);
        p.drawPolygon(t);
    }));
    save(QStringLiteral("EditPause"), draw(64, 64, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 150, 20));
        p.drawRect(QRectF(18, 14, 10, 36));
        p.drawRect(QRectF(36, 14, 10, 36));
    }));
    save(QStringLiteral("EditStop"), draw(64, 64, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(16, 16, 32, 32));
    }));
    // Pointers: a small arrow with a play or a stop mark, hot spot at the top left.
    const auto pointer = [&](bool stop) {
        return draw(32, 32, [&](QPainter &p) {
            QPolygonF arrow;
            arrow << QPointF(1, 1) << QPointF(1, 20) << QPointF(6, 15) << QPointF(10, 23)
                  << QPointF(13, 22) << QPointF(9, 14) << QPointF(16, 14);
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(Qt::black);
            p.drawPolygon(arrow);
            p.setPen(QPen(light, 1));
            p.setBrush(stop ? QColor(200, 40, 40) : QColor(40, 160, 70));
            if (stop) {
                p.drawRect(QRectF(18, 18, 12, 12));
            } else {
                QPolygonF t;
                t << QPointF(18, 16) << QPointF(31, 24) << QPointF(18, 31);
                p.drawPolygon(t);
            }
        });
    };
    save(QStringLiteral("PlayPointer"), pointer(false));
    save(QStringLiteral("StopPointer"), pointer(true));
    save(QStringLiteral("sliderValueUp"), draw(50, 28, [&](QPainter &p) {
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.setBrush(QColor(255, 255, 225));
        p.drawRoundedRect(QRectF(1, 1, 48, 22), 4, 4);
        QPolygonF tip;
        tip << QPointF(20, 23) << QPointF(25, 27) << QPointF(30, 23);
        p.drawPolygon(tip);
    }));
    // Push-button faces, drawn as border images: a rounded plate with a lighter top edge, so
    // that 6 pixels at each side stay corners and edges when the face is stretched.
    const auto face = [&](const QColor &top, const QColor &bottom, const QColor &edge) {
        return draw(48, 32, [&](QPainter &p) {
            QLinearGradient g(0, 0, 0, 32);
            g.setColorAt(0, top);
            g.setColorAt(1, bottom);
            p.setPen(QPen(edge, 1.5));
            p.setBrush(g);
            p.drawRoundedRect(QRectF(1, 1, 46, 30), 5, 5);
            p.setPen(QPen(QColor(255, 255, 255, 90), 1));
            p.drawLine(QPointF(6, 3), QPointF(42, 3));
        });
    };
    save(QStringLiteral("pushbuttongray"),
        face(QColor(128, 128, 128), QColor(78, 78, 78), QColor(50, 50, 50)));
    save(QStringLiteral("pushbuttonoffgray"),
        face(QColor(170, 170, 170), QColor(140, 140, 140), QColor(120, 120, 120)));
    save(QStringLiteral("pushbuttonsel"),
        face(QColor(80, 160, 230), QColor(30, 100, 180), QColor(20, 60, 120)));
    save(QStringLiteral("pushbuttonselh"),
        face(QColor(30, 100, 180), QColor(20, 70, 140), QColor(10, 40, 90)));
    // The fader: a dark slot (stretched along the slider) and a cap with a centre line.
    save(QStringLiteral("theme/SliderGroove"), draw(12, 64, [&](QPainter &p) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(70, 70, 70));
        p.drawRoundedRect(QRectF(2.5, 0.5, 7, 63), 3, 3);
        p.setPen(QPen(QColor(20, 20, 20), 2));
        p.drawLine(QPointF(6, 4), QPointF(6, 60));
    }));
    save(QStringLiteral("theme/SliderKnob"), draw(24, 36, [&](QPainter &p) {
        QLinearGradient g(0, 0, 0, 36);
        g.setColorAt(0, QColor(235, 235, 235));
        g.setColorAt(0.5, QColor(170, 170, 170));
        g.setColorAt(1, QColor(225, 225, 225));
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, 23, 35), 3, 3);
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.drawLine(QPointF(3, 18), QPointF(21, 18));
    }));
    return g_failures == 0 ? 0 : 1;
}
