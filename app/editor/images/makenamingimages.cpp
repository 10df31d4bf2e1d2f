// Draws the naming dialog's images into a folder at build time: the eye of the button that
// shows a password while held, light for the dark theme and dark for the light one.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

QImage eye(const QColor &ink)
{
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath lids;
    lids.moveTo(4, 24);
    lids.quadTo(24, 4, 44, 24);
    lids.quadTo(24, 44, 4, 24);
    p.setPen(QPen(ink, 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lids);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(24, 24), 7.5, 7.5);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: makenamingimages <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    int failures = 0;
    const auto save = [&](const char *name, const QImage &img) {
        const QString path = out + QLatin1Char('/') + QLatin1String(name);
        if (!img.save(path, "PNG")) {
            std::fprintf(stderr, "makenamingimages: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    };
    save("ShowPWlight", eye(QColor(225, 225, 225)));
    save("ShowPWdark", eye(QColor(50, 50, 50)));
    return failures == 0 ? 0 : 1;
}
