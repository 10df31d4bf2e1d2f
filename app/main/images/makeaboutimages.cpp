// Draws the about dialog's images into a folder at build time: makeaboutimages <folder>. Each
// is a PNG file without a name ending: "About" (the dialog's 600 x 600 background), "LogoVHA"
// (the maker's logo) and "ButtonAbout" (the product logo on its button).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cstdio>
#include <functional>

#include "foundation/ui/images/drawnimage.h"

namespace {

QString g_out;
int g_failures = 0;

void save(const QString &name, const QImage &img)
{
    if (!tk::drawn::savePng("makeaboutimages", g_out + QLatin1Char('/') + name, img))
        ++g_failures;
}

using tk::drawn::draw;

QFont font(int pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A dark blue field with a lighter band, where the dialog's white texts stand.
void background()
{
    save(QStringLiteral("About"), draw(600, 600, [](QPainter &p) {
        QLinearGradient g(0, 0, 600, 600);
        g.setColorAt(0, QColor(18, 32, 58));
        g.setColorAt(1, QColor(6, 10, 22));
        p.fillRect(0, 0, 600, 600, g);
        QRadialGradient glow(QPointF(420, 180), 360);
        glow.setColorAt(0, QColor(60, 110, 190, 120));
        glow.setColorAt(1, QColor(60, 110, 190, 0));
        p.fillRect(0, 0, 600, 600, glow);
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        for (int y = 520; y < 600; y += 8)
            p.drawLine(0, y, 600, y - 40);
    }));
}

// The maker's logo: a wave in a ring and the name.
void makerLogo()
{
    save(QStringLiteral("LogoVHA"), draw(320, 120, [](QPainter &p) {
        p.setPen(QPen(QColor(240, 240, 245), 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(10, 10, 100, 100));
        QPainterPath wave;
        wave.moveTo(25, 60);
        wave.cubicTo(45, 20, 55, 100, 75, 60);
        wave.cubicTo(85, 40, 90, 50, 95, 60);
        p.setPen(QPen(QColor(254, 211, 0), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(wave);
        p.setPen(QColor(240, 240, 245));
        p.setFont(font(34, true));
        p.drawText(
            QRectF(125, 14, 195, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VORNHAL"));
        p.setFont(font(30, false));
        p.drawText(
            QRectF(125, 60, 195, 46), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("AUDIO"));
    }));
}

// The product logo: a microphone grille in a rounded square over the product name.
void productLogo()
{
    save(QStringLiteral("ButtonAbout"), draw(300, 394, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 260);
        g.setColorAt(0, QColor(230, 60, 50));
        g.setColorAt(1, QColor(140, 20, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(40, 20, 220, 220), 40, 40);
        p.setBrush(QColor(250, 250, 250));
        p.drawRoundedRect(QRectF(115, 50, 70, 110), 35, 35);
        p.setPen(QPen(QColor(250, 250, 250), 10, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(95, 80, 110, 110), 200 * 16, 140 * 16);
        p.drawLine(QPointF(150, 190), QPointF(150, 215));
        p.setPen(QColor(250, 250, 250));
        p.setFont(font(54, true));
        p.drawText(QRectF(0, 255, 300, 70), Qt::AlignCenter, QStringLiteral("TESK"));
        p.setFont(font(40, false));
        p.drawText(QRectF(0, 320, 300, 60), Qt::AlignCenter, QStringLiteral("STUDIO"));
    }));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeaboutimages <folder>\n");
        return 2;
    }
    // Text needs the font database, which needs an application.
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    g_out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_out);
    background();
    makerLogo();
    productLogo();
    return g_failures == 0 ? 0 : 1;
}
