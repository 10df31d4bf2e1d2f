// Draws the manager's images into a folder at build time: makemanagerimages <folder>. Every
// image is a PNG file without a name ending: "logo" and "teskstudio" (the program's marks, 64 x
// 64), the wizards' side pictures "Wizard/Server", "Wizard/Snmp", "Wizard/Osc", "Wizard/Filter"
// at the size the pages show them (150 x 150) and the indicator marks "Wizard/Check" and
// "Wizard/UnCheck" (32 x 32).
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <functional>

namespace {

QString g_out;
int g_failures = 0;

const QColor kBlue(48, 51, 143); // the wizards' button colour
const QColor kLightBlue(189, 212, 255);
const QColor kGrey(161, 162, 163);
const QColor kDark(46, 52, 54);
const QColor kRed(170, 1, 2);
const QColor kGreen(78, 154, 6);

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
    const QString path = g_out + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "makemanagerimages: cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// Three stacked rack units with a light each; lit lights are green.
void rack(QPainter &p, const QRectF &r, int lit)
{
    const qreal unit = r.height() / 3;
    for (int i = 0; i < 3; ++i) {
        const QRectF u(r.left(), r.top() + i * unit + 2, r.width(), unit - 4);
        p.setPen(QPen(kDark, 3));
        p.setBrush(QColor(211, 215, 207));
        p.drawRoundedRect(u, 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(i < lit ? kGreen : kGrey);
        p.drawEllipse(QPointF(u.right() - 12, u.center().y()), 4, 4);
        p.setBrush(kDark);
        p.drawRect(QRectF(u.left() + 10, u.center().y() - 2, u.width() * 0.45, 4));
    }
}

// The program's mark: a blue disc with a white sound wave.
void mark(QPainter &p, const QColor &wave)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(6, 6, 138, 138));
    p.setPen(QPen(wave, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(25, 75);
    path.lineTo(45, 75);
    path.lineTo(58, 40);
    path.lineTo(75, 110);
    path.lineTo(92, 30);
    path.lineTo(105, 75);
    path.lineTo(125, 75);
    p.drawPath(path);
}

void label(QPainter &p, const QRectF &r, const QString &text, const QColor &c)
{
    QFont f = p.font();
    f.setPixelSize(int(r.height() * 0.6));
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makemanagerimages <folder>\n");
        return 2;
    }
    // The labels are drawn with the system's fonts.
    QGuiApplication app(argc, argv);
    g_out = QString::fromLocal8Bit(argv[1]);

    save(QStringLiteral("logo"), 64, [](QPainter &p) { mark(p, Qt::white); });
    save(QStringLiteral("teskstudio"), 64, [](QPainter &p) { mark(p, kLightBlue); });
    save(QStringLiteral("Wizard/Server"), 150,
        [](QPainter &p) { rack(p, QRectF(35, 25, 80, 100), 3); });
    save(QStringLiteral("Wizard/Snmp"), 150, [](QPainter &p) {
        rack(p, QRectF(35, 40, 80, 90), 1);
        label(p, QRectF(0, 0, 150, 40), QStringLiteral("SNMP"), kBlue);
    });
    save(QStringLiteral("Wizard/Osc"), 150, [](QPainter &p) {
        rack(p, QRectF(35, 40, 80, 90), 2);
        label(p, QRectF(0, 0, 150, 40), QStringLiteral("OSC"), kBlue);
    });
    save(QStringLiteral("Wizard/Filter"), 150, [](QPainter &p) {
        p.setPen(QPen(kDark, 4));
        p.setBrush(kLightBlue);
        QPainterPath funnel;
        funnel.moveTo(20, 30);
        funnel.lineTo(130, 30);
        funnel.lineTo(85, 85);
        funnel.lineTo(85, 125);
        funnel.lineTo(65, 135);
        funnel.lineTo(65, 85);
        funnel.closeSubpath();
        p.drawPath(funnel);
        p.setPen(QPen(kRed, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(100, 100), QPointF(135, 135));
        p.drawLine(QPointF(135, 100), QPointF(100, 135));
    });
    save(QStringLiteral("Wizard/Check"), 32, [](QPainter &p) {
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
    save(QStringLiteral("Wizard/UnCheck"), 32, [](QPainter &p) {
        p.setPen(QPen(kGrey, 12));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(12, 12, 126, 126));
    });
    return g_failures == 0 ? 0 : 1;
}
