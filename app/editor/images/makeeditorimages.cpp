// Draws the editor's images into a folder at build time: the transport marks (rewind, fast
// forward, previous, next, kicks, set start and end), the zoom buttons and the green face of
// the kick buttons. Play, stop and the other button faces are the player's.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cstdio>
#include <functional>

#include "foundation/ui/images/drawnimage.h"

namespace {

QString g_out;
int g_failures = 0;

using tk::drawn::draw;

void save(const QString &name, const QImage &img)
{
    if (!tk::drawn::savePng("makeeditorimages", g_out + QLatin1Char('/') + name, img))
        ++g_failures;
}

// A triangle pointing right (dir 1) or left (dir -1) with its tip at x.
void triangle(QPainter &p, double x, double dir, double half = 14)
{
    QPolygonF t;
    t << QPointF(x, 32) << QPointF(x - dir * 1.6 * half, 32 - half)
      << QPointF(x - dir * 1.6 * half, 32 + half);
    p.drawPolygon(t);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: makeeditorimages <folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    const QColor ink(235, 235, 235);
    const auto mark = [&](const std::function<void(QPainter &)> &paint) {
        return draw(64, 64, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            paint(p);
        });
    };
    save(QStringLiteral("EditRew"), mark([](QPainter &p) {
        triangle(p, 10, -1);
        triangle(p, 32, -1);
    }));
    save(QStringLiteral("EditFFwd"), mark([](QPainter &p) {
        triangle(p, 54, 1);
        triangle(p, 32, 1);
    }));
    save(QStringLiteral("EditPrevious"), mark([](QPainter &p) {
        p.drawRect(QRectF(12, 18, 5, 28));
        triangle(p, 18, -1);
    }));
    save(QStringLiteral("EditNext"), mark([](QPainter &p) {
        p.drawRect(QRectF(47, 18, 5, 28));
        triangle(p, 46, 1);
    }));
    save(QStringLiteral("EditKickBack"), mark([](QPainter &p) { triangle(p, 20, -1, 10); }));
    save(QStringLiteral("EditKickFwd"), mark([](QPainter &p) { triangle(p, 44, 1, 10); }));
    // A bracket opening the selection and one closing it.
    const auto bracket = [&](bool start) {
        return mark([start](QPainter &p) {
            const double x = start ? 18 : 41;
            p.drawRect(QRectF(x, 12, 5, 40));
            p.drawRect(QRectF(start ? x : x - 9, 12, 14, 5));
            p.drawRect(QRectF(start ? x : x - 9, 47, 14, 5));
        });
    };
    save(QStringLiteral("EditSetStart"), bracket(true));
    save(QStringLiteral("EditSetEnd"), bracket(false));
    // A magnifier with a plus or a minus.
    const auto magnifier = [&](bool more) {
        return draw(64, 64, [more](QPainter &p) {
            p.setPen(QPen(QColor(70, 70, 70), 5));
            p.setBrush(QColor(235, 242, 255));
            p.drawEllipse(QRectF(10, 10, 30, 30));
            p.drawLine(QPointF(36, 36), QPointF(54, 54));
            p.setPen(QPen(QColor(40, 90, 180), 4));
            p.drawLine(QPointF(17, 25), QPointF(33, 25));
            if (more)
                p.drawLine(QPointF(25, 17), QPointF(25, 33));
        });
    };
    save(QStringLiteral("EditZoomIn"), magnifier(true));
    save(QStringLiteral("EditZoomOut"), magnifier(false));
    // The face of the kick buttons: the player's plate in green.
    save(QStringLiteral("pushbuttongreen"), draw(48, 32, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 32);
        g.setColorAt(0, QColor(70, 160, 80));
        g.setColorAt(1, QColor(30, 100, 45));
        p.setPen(QPen(QColor(20, 70, 30), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 1, 46, 30), 5, 5);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.drawLine(QPointF(6, 3), QPointF(42, 3));
    }));
    return g_failures == 0 ? 0 : 1;
}
