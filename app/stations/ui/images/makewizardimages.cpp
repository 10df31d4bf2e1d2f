// Draws the images of the connection wizard into a folder at build time:
// makewizardimages <folder>. Every image is a PNG file without a name ending, in the sub-folder
// "Wizard". Option icons and summary pictures are drawn at the size the pages show them
// (150 x 150), the indicator marks at 32 x 32 and the logo at 48 x 48.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <functional>

namespace {

QString g_out;
int g_failures = 0;

const QColor kBlue(48, 51, 143); // the wizard's button colour
const QColor kLightBlue(189, 212, 255);
const QColor kGrey(161, 162, 163);
const QColor kDark(46, 52, 54);
const QColor kRed(170, 1, 2);

void save(const QString &name, int size, const std::function<void(QPainter &)> &paint)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Every drawing below is made on a 150 x 150 canvas.
    p.scale(size / 150.0, size / 150.0);
    paint(p);
    p.end();
    const QString path = g_out + QStringLiteral("/Wizard/") + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "makewizardimages: cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// A rack server of three units with green lights.
void server(QPainter &p, const QRectF &r)
{
    const qreal unit = r.height() / 3;
    for (int i = 0; i < 3; ++i) {
        const QRectF u(r.left(), r.top() + i * unit + 2, r.width(), unit - 4);
        p.setPen(QPen(kDark, 3));
        p.setBrush(QColor(211, 215, 207));
        p.drawRoundedRect(u, 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(78, 154, 6));
        p.drawEllipse(QPointF(u.right() - 12, u.center().y()), 4, 4);
        p.setBrush(kDark);
        p.drawRect(QRectF(u.left() + 10, u.center().y() - 2, u.width() * 0.45, 4));
    }
}

// A mobile telephone with a lit screen.
void phone(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kDark, 3));
    p.setBrush(kDark);
    p.drawRoundedRect(r, r.width() * 0.15, r.width() * 0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(kLightBlue);
    p.drawRect(
        r.adjusted(r.width() * 0.12, r.height() * 0.1, -r.width() * 0.12, -r.height() * 0.18));
    p.setBrush(kGrey);
    p.drawEllipse(QPointF(r.center().x(), r.bottom() - r.height() * 0.09), r.width() * 0.07,
        r.width() * 0.07);
}

// Radio waves leaving a point to the right (or to the left when toRight is false).
void waves(QPainter &p, const QPointF &at, bool toRight, const QColor &c)
{
    p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const qreal rad = 12.0 * i;
        const QRectF box(at.x() - rad, at.y() - rad, 2 * rad, 2 * rad);
        p.drawArc(box, (toRight ? -45 : 135) * 16, 90 * 16);
    }
}

// A globe with its meridian and parallels.
void globe(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(32, 74, 135), 4));
    p.setBrush(QColor(114, 159, 207));
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(r.width() * 0.3, 0, -r.width() * 0.3, 0));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    const qreal dy = r.height() * 0.25;
    p.drawLine(QPointF(r.left() + r.width() * 0.07, r.center().y() - dy),
        QPointF(r.right() - r.width() * 0.07, r.center().y() - dy));
    p.drawLine(QPointF(r.left() + r.width() * 0.07, r.center().y() + dy),
        QPointF(r.right() - r.width() * 0.07, r.center().y() + dy));
}

void arrow(QPainter &p, const QPointF &from, const QPointF &to, const QColor &c)
{
    p.setPen(QPen(c, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(16);
    a.setAngle(line.angle() + 30);
    QLineF b = line;
    b.setLength(16);
    b.setAngle(line.angle() - 30);
    p.drawLine(a);
    p.drawLine(b);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makewizardimages <folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);

    // The two sides: a server that receives and a client that streams.
    save(QStringLiteral("ServerSetup"), 150, [](QPainter &p) {
        server(p, QRectF(55, 30, 80, 90));
        arrow(p, QPointF(10, 50), QPointF(45, 65), kBlue);
        arrow(p, QPointF(10, 105), QPointF(45, 90), kBlue);
    });
    save(QStringLiteral("ClientSetup"), 150, [](QPainter &p) {
        phone(p, QRectF(30, 25, 55, 100));
        waves(p, QPointF(95, 75), true, kBlue);
    });
    // Indicators of the radio buttons and check boxes.
    save(QStringLiteral("Check"), 32, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(8, 8, 134, 134));
        p.setPen(QPen(Qt::white, 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(40, 78);
        tick.lineTo(65, 103);
        tick.lineTo(110, 50);
        p.drawPath(tick);
    });
    save(QStringLiteral("UnCheck"), 32, [](QPainter &p) {
        p.setPen(QPen(kGrey, 12));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(12, 12, 126, 126));
    });
    // The kinds of audio: a pair of notes, and a microphone.
    save(QStringLiteral("Music"), 150, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(25, 95, 34, 26));
        p.drawEllipse(QRectF(88, 83, 34, 26));
        p.drawRect(QRectF(51, 30, 8, 80));
        p.drawRect(QRectF(114, 18, 8, 80));
        QPainterPath beam;
        beam.moveTo(51, 30);
        beam.lineTo(122, 18);
        beam.lineTo(122, 36);
        beam.lineTo(51, 48);
        beam.closeSubpath();
        p.drawPath(beam);
    });
    save(QStringLiteral("Speech"), 150, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(55, 15, 40, 75), 20, 20);
        p.setPen(QPen(kBlue, 8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(40, 40, 70, 70), 180 * 16, 180 * 16);
        p.drawLine(QPointF(75, 110), QPointF(75, 130));
        p.drawLine(QPointF(55, 132), QPointF(95, 132));
    });
    // The kinds of clients: every product (computer, telephone and codec), or the light one.
    save(QStringLiteral("Live"), 150, [](QPainter &p) {
        p.setPen(QPen(kDark, 4));
        p.setBrush(kLightBlue);
        p.drawRoundedRect(QRectF(15, 25, 80, 55), 4, 4);
        p.setBrush(kDark);
        p.drawRect(QRectF(45, 80, 20, 12));
        p.drawRect(QRectF(30, 92, 50, 6));
        phone(p, QRectF(100, 55, 35, 65));
        p.setPen(QPen(kDark, 3));
        p.setBrush(QColor(211, 215, 207));
        p.drawRoundedRect(QRectF(15, 108, 75, 22), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(78, 119), 5, 5);
    });
    save(QStringLiteral("Lite"), 150, [](QPainter &p) {
        phone(p, QRectF(45, 20, 60, 110));
        p.setPen(QPen(QColor(78, 154, 6), 6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(60, 45, 30, 30), 30 * 16, 300 * 16);
    });
    // The summary pictures: this client, the clients, the internet between, the server.
    save(QStringLiteral("Client"), 150, [](QPainter &p) {
        phone(p, QRectF(35, 20, 60, 110));
        waves(p, QPointF(105, 75), true, kBlue);
    });
    save(QStringLiteral("Clients"), 150, [](QPainter &p) {
        phone(p, QRectF(10, 45, 38, 70));
        phone(p, QRectF(56, 25, 38, 70));
        phone(p, QRectF(102, 55, 38, 70));
    });
    save(QStringLiteral("Internet"), 150, [](QPainter &p) { globe(p, QRectF(20, 20, 110, 110)); });
    save(QStringLiteral("Server"), 150, [](QPainter &p) { server(p, QRectF(30, 25, 90, 100)); });
    save(QStringLiteral("Logo"), 48, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(10, 10, 130, 130), 26, 26);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(38, 38, 74, 18));
        p.drawRect(QRectF(66, 38, 18, 78));
    });
    return g_failures ? 1 : 0;
}
