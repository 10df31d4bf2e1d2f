// Draws the player's images into a folder at build time: the row menu button and the audio and
// video file icons.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

QString g_out;
int g_failures = 0;

QImage draw(int w, int h, const std::function<void(QPainter &)> &paint)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return img;
}

void save(const QString &name, const QImage &img)
{
    const QString path = g_out + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "makeplayerimages: cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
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
    return g_failures == 0 ? 0 : 1;
}
