// Draws the images of the station chooser into a folder at build time:
// makestationimages <folder>. Every image is a PNG file without a name ending; the book images
// lie in the sub-folder "theme" that the "theme:" names resolve to.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <functional>

namespace {

// Paints each icon with a small lambda and writes it as a PNG, one save() call per image. main()
// has to fill g_out first, because save() builds the path of every image from it. save() owns the
// canvas and the file handling, while the lambdas only draw, in pixel coordinates of a 48 x 48
// square. A failed write is counted in g_failures and the remaining images are still tried; the
// exit status reports the failure at the end.
QString g_out;
int g_failures = 0;

void save(const QString &name, const std::function<void(QPainter &)> &paint)
{
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and no icon paints its whole square.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    // The painter must let go of the image before it is saved.
    p.end();
    const QString path = g_out + QLatin1Char('/') + name;
    // Creates the output folder and, for a name such as "theme/URI", the sub-folder too. A folder
    // that cannot be made shows up as a failed save below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The format is named because the path has no ending to derive it from.
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "makestationimages: cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// A closed book with a spine in colour c.
void book(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c.darker(150), 2));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(10, 5, 30, 38), 3, 3);
    p.setBrush(c.darker(130));
    p.drawRect(QRectF(10, 5, 6, 38));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(21, 14), QPointF(35, 14));
    p.drawLine(QPointF(21, 20), QPointF(35, 20));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makestationimages <folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);

    save(QStringLiteral("theme/AddressBook"), [](QPainter &p) { book(p, QColor(52, 101, 164)); });
    save(QStringLiteral("theme/Generic"), [](QPainter &p) {
        book(p, QColor(78, 154, 6));
        // book() leaves its white pen set, which would outline the dot.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(252, 233, 79));
        p.drawEllipse(QRectF(28, 28, 16, 16));
    });
    save(QStringLiteral("theme/URI"), [](QPainter &p) {
        p.setPen(QPen(QColor(32, 74, 135), 3));
        p.setBrush(QColor(114, 159, 207));
        p.drawEllipse(QRectF(6, 6, 36, 36));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(16, 6, 16, 36));
        p.drawLine(QPointF(6, 24), QPointF(42, 24));
    });
    save(QStringLiteral("theme/History"), [](QPainter &p) {
        p.setPen(QPen(QColor(85, 87, 83), 3));
        p.setBrush(QColor(238, 238, 236));
        p.drawEllipse(QRectF(6, 6, 36, 36));
        p.drawLine(QPointF(24, 24), QPointF(24, 12));
        p.drawLine(QPointF(24, 24), QPointF(33, 29));
    });
    save(QStringLiteral("PinCoded"), [](QPainter &p) {
        p.setPen(QPen(QColor(143, 89, 2), 4));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree: this is the upper half of the ellipse,
        // from (34, 17) over the top to (14, 17), where the two legs continue downwards.
        p.drawArc(QRectF(14, 6, 20, 22), 0, 180 * 16);
        p.drawLine(QPointF(14, 17), QPointF(14, 22));
        p.drawLine(QPointF(34, 17), QPointF(34, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(237, 212, 0));
        // Drawn after the legs to cover their ends at y = 22.
        p.drawRoundedRect(QRectF(9, 21, 30, 22), 3, 3);
        p.setBrush(QColor(46, 52, 54));
        p.drawEllipse(QRectF(21, 27, 6, 6));
    });
    save(QStringLiteral("Cross"), [](QPainter &p) {
        p.setPen(QPen(QColor(204, 0, 0), 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(37, 37));
        p.drawLine(QPointF(37, 11), QPointF(11, 37));
    });
    save(QStringLiteral("Logo"), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(117, 80, 123));
        p.drawRoundedRect(QRectF(4, 4, 40, 40), 8, 8);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(12, 12, 24, 6));
        p.drawRect(QRectF(21, 12, 6, 26));
    });
    save(QStringLiteral("Search"), [](QPainter &p) {
        p.setPen(QPen(QColor(46, 52, 54), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 8, 22, 22));
        p.setPen(QPen(QColor(46, 52, 54), 6, Qt::SolidLine, Qt::RoundCap));
        // The rim's outer edge is 13 pixels from the lens centre (19, 19), so the handle starts
        // right at it.
        p.drawLine(QPointF(28, 28), QPointF(40, 40));
    });
    save(QStringLiteral("EditClear"), [](QPainter &p) {
        QPainterPath tag;
        tag.moveTo(4, 24);
        tag.lineTo(16, 10);
        tag.lineTo(44, 10);
        tag.lineTo(44, 38);
        tag.lineTo(16, 38);
        tag.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(136, 138, 133));
        p.drawPath(tag);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 17), QPointF(36, 31));
        p.drawLine(QPointF(36, 17), QPointF(22, 31));
    });
    // 1 means that at least one image is missing; 2 is kept for wrong arguments.
    return g_failures ? 1 : 0;
}
