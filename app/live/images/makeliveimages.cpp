// Draws the images of the live panel, the dial pad and the quality display into a folder at
// build time: makeliveimages <folder>. Every image is a PNG file without a name ending, in the
// sub-folders the panel's image names resolve to ("theme", "themepui", "classicpui").
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/ui/images/drawnimage.h"

namespace {

// The target folder, set by main before the first image is drawn; save puts it in front of each
// name.
QString g_out;
int g_failures = 0;

// A failed image is counted and the run goes on, so the remaining images are still written; main
// turns the count into the exit code.
void save(const QString &name, const QImage &img)
{
    if (!tk::drawn::savePng("makeliveimages", g_out + QLatin1Char('/') + name, img))
        ++g_failures;
}

using tk::drawn::draw;

// A round button face of 64 x 64: a ring in the state's colour around a dark disc.
void face(QPainter &p, const QColor &ring, const QColor &fill)
{
    // The light comes from the upper left: the gradient starts at (26, 22), not at the disc's
    // centre (32, 32). Its radius of 40 just reaches the far edge of the disc, 11.7 + 28 = 39.7
    // away, so the shading runs across the whole face.
    QRadialGradient g(QPointF(26, 22), 40);
    g.setColorAt(0, fill.lighter(135));
    g.setColorAt(1, fill.darker(160));
    // The pen is centred on the outline of radius 28, so the ring covers 25.5 to 30.5 and stays
    // inside the image's half width of 32.
    p.setPen(QPen(ring, 5));
    p.setBrush(g);
    p.drawEllipse(QRectF(4, 4, 56, 56));
}

// One look of a button: the suffix completes the image's file name, the three colours go to the
// ring, the disc and the symbol on it.
struct State
{
    const char *suffix;
    QColor ring;
    QColor fill;
    QColor symbol;
};

// Only the On look depends on the given colour; Off and Trying are the same for every button. The
// order is fixed, because transportButtons picks On and Trying by the indexes 1 and 2.
std::vector<State> states(const QColor &on)
{
    return {
        { "Off", QColor(150, 150, 150), QColor(60, 60, 64), QColor(200, 200, 200) },
        { "On", on, on.darker(170), QColor(255, 255, 255) },
        { "Trying", QColor(254, 211, 0), QColor(110, 90, 10), QColor(254, 230, 120) },
    };
}

void microphone(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(25, 14, 14, 24), 7, 7);
    p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. From
    // 200 over 140 degrees the arc runs through the bottom to 340 and leaves the top open as a
    // cradle. Its lowest point is y = 20 + 24 = 44, where the stem begins.
    p.drawArc(QRectF(19, 20, 26, 24), 200 * 16, 140 * 16);
    p.drawLine(QPointF(32, 44), QPointF(32, 50));
    p.drawLine(QPointF(25, 50), QPointF(39, 50));
}

void plug(QPainter &p, const QColor &c)
{
    // Two links of a chain: connected.
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    // Without this the links would be filled with the disc's gradient, which face leaves in the
    // painter.
    p.setBrush(Qt::NoBrush);
    // The links span x 14 to 36 and 28 to 50; they overlap by 8 and are centred together on 32.
    p.drawRoundedRect(QRectF(14, 25, 22, 14), 7, 7);
    p.drawRoundedRect(QRectF(28, 25, 22, 14), 7, 7);
}

// Points to the right and fills the given rectangle, with its tip halfway up the right edge. A
// triangle's centre of gravity lies a third of the way in, so the play button's rectangle from x
// 25 to 45 puts it at 31.7, close to the face's centre of 32.
void triangle(QPainter &p, const QRectF &r, const QColor &c)
{
    QPainterPath t;
    t.moveTo(r.left(), r.top());
    t.lineTo(r.right(), r.center().y());
    t.lineTo(r.left(), r.bottom());
    t.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(t);
}

void transportButtons()
{
    for (const State &s : states(QColor(230, 30, 30)))
        save(QStringLiteral("theme/RecordButton%1").arg(QLatin1String(s.suffix)),
            draw(64, 64, [&](QPainter &p) {
                face(p, s.ring, s.fill);
                p.setPen(Qt::NoPen);
                // The record dot has its own reds and ignores the symbol colour. On and Trying
                // share the brighter one, so only ring and disc tell them apart. The suffix is
                // compared as a string, since comparing the raw pointers would compare addresses.
                p.setBrush(QString::fromLatin1(s.suffix) == QLatin1String("Off")
                        ? QColor(200, 60, 60)
                        : QColor(255, 40, 40));
                p.drawEllipse(QRectF(21, 21, 22, 22));
            }));
    for (const State &s : states(QColor(40, 200, 70))) {
        save(QStringLiteral("theme/PlayButton%1").arg(QLatin1String(s.suffix)),
            draw(64, 64, [&](QPainter &p) {
                face(p, s.ring, s.fill);
                triangle(p, QRectF(25, 19, 20, 26), s.symbol);
            }));
    }
    // The stop images belong to the play button and reuse its On and Trying colours; there is no
    // Off form, and a square replaces the triangle.
    const State on = states(QColor(40, 200, 70))[1];
    const State trying = states(QColor(40, 200, 70))[2];
    save(QStringLiteral("theme/PlayButtonStop"), draw(64, 64, [&](QPainter &p) {
        face(p, on.ring, on.fill);
        p.setPen(Qt::NoPen);
        p.setBrush(on.symbol);
        p.drawRect(QRectF(22, 22, 20, 20));
    }));
    save(QStringLiteral("theme/PlayButtonStopTrying"), draw(64, 64, [&](QPainter &p) {
        face(p, trying.ring, trying.fill);
        p.setPen(Qt::NoPen);
        p.setBrush(trying.symbol);
        p.drawRect(QRectF(22, 22, 20, 20));
    }));
    for (const State &s : states(QColor(240, 40, 40)))
        save(QStringLiteral("theme/MicButton%1").arg(QLatin1String(s.suffix)),
            draw(64, 64, [&](QPainter &p) {
                face(p, s.ring, s.fill);
                microphone(p, s.symbol);
            }));
    for (const State &s : states(QColor(30, 120, 255)))
        save(QStringLiteral("theme/ConnectButton%1").arg(QLatin1String(s.suffix)),
            draw(64, 64, [&](QPainter &p) {
                face(p, s.ring, s.fill);
                plug(p, s.symbol);
            }));
    for (const char *suffix : { "Off", "On" }) {
        // This button has just two looks and no Trying, so it does without states() and derives
        // its colours from this flag.
        const bool lit = QLatin1String(suffix) == QLatin1String("On");
        save(QStringLiteral("theme/InfoButton%1").arg(QLatin1String(suffix)),
            draw(64, 64, [&](QPainter &p) {
                face(p, lit ? QColor(254, 211, 0) : QColor(150, 150, 150), QColor(60, 60, 64));
                const QColor c = lit ? QColor(254, 211, 0) : QColor(210, 210, 210);
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawEllipse(QRectF(28, 15, 8, 8));
                p.drawRoundedRect(QRectF(28, 27, 8, 22), 3, 3);
            }));
    }
    save(QStringLiteral("theme/Settings"), draw(40, 40, [](QPainter &p) {
        const QColor c(220, 220, 220);
        // With the origin at the centre, rotate turns each tooth about the middle of the wheel.
        // Eight turns of 45 degrees make a full circle.
        p.translate(20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-3.5, -17, 7, 8));
            p.rotate(45);
        }
        // The teeth reach from radius 17 in to 9 and the disc out to 12, so they overlap and no
        // gap shows between them.
        p.drawEllipse(QRectF(-12, -12, 24, 24));
        // Clear mode erases whatever the brush colour is, which cuts the hub hole out of the
        // wheel. It has to come after the disc and the teeth.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawEllipse(QRectF(-5, -5, 10, 10));
    }));
}

void leds()
{
    const std::pair<const char *, QColor> colours[] = {
        { "LEDGray", QColor(120, 120, 120) },
        { "LEDGreen", QColor(20, 220, 40) },
        { "LEDAmber", QColor(255, 170, 0) },
        { "LEDRed", QColor(240, 20, 20) },
    };
    for (const auto &c : colours)
        save(QLatin1String(c.first), draw(20, 20, [&](QPainter &p) {
            // The highlight sits up and left of the lamp's centre (10, 10). The gradient ends at
            // 11 while the far rim is about 13 away, so the lower right edge keeps the plain dark
            // colour.
            QRadialGradient g(QPointF(7, 7), 11);
            g.setColorAt(0, c.second.lighter(170));
            g.setColorAt(1, c.second.darker(130));
            p.setPen(QPen(QColor(20, 20, 20), 1));
            p.setBrush(g);
            p.drawEllipse(QRectF(1, 1, 18, 18));
        }));
}

void displays()
{
    // Small indicators beside the file lines, 50 x 26: lit or dim.
    for (bool lit : { true, false }) {
        // The lit image has the bare name and the dim one gets the suffix: DisplayPlay and
        // DisplayPlayOff. Both indicator colours turn to the same grey when dim.
        const QString off = lit ? QString() : QStringLiteral("Off");
        const QColor play = lit ? QColor(40, 220, 70) : QColor(90, 90, 90);
        const QColor rec = lit ? QColor(250, 30, 30) : QColor(90, 90, 90);
        save(QStringLiteral("DisplayPlay") + off,
            draw(50, 26, [&](QPainter &p) { triangle(p, QRectF(17, 3, 18, 20), play); }));
        save(QStringLiteral("DisplayPlaylist") + off, draw(50, 26, [&](QPainter &p) {
            triangle(p, QRectF(6, 3, 16, 20), play);
            p.setPen(QPen(play, 3));
            // The three bars are centred on y = 13, half the image height, level with the
            // triangle's tip.
            for (int y : { 6, 13, 20 })
                p.drawLine(QPointF(27, y), QPointF(46, y));
        }));
        save(QStringLiteral("DisplayRecord") + off, draw(50, 26, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(rec);
            p.drawEllipse(QRectF(15, 3, 20, 20));
        }));
    }
    for (bool orange : { true, false })
        save(orange ? QStringLiteral("WarnOrange") : QStringLiteral("WarnGrey"),
            draw(48, 48, [&](QPainter &p) {
                QPainterPath t;
                t.moveTo(24, 4);
                t.lineTo(45, 42);
                t.lineTo(3, 42);
                t.closeSubpath();
                p.setPen(QPen(QColor(30, 30, 30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(orange ? QColor(255, 150, 0) : QColor(140, 140, 140));
                p.drawPath(t);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(30, 30, 30));
                // Bar and dot form the exclamation mark; both are 5 wide from 21.5, so they sit on
                // the middle line x = 24.
                p.drawRoundedRect(QRectF(21.5, 15, 5, 16), 2, 2);
                p.drawEllipse(QRectF(21.5, 34, 5, 5));
            }));
}

void phone()
{
    save(QStringLiteral("themepui/BackToDialpadIcon"), draw(48, 48, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 230, 230));
        // Four rows of three dots, but the last row keeps only its middle one, as on a phone's key
        // pad: ten dots in all.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                if (r < 3 || c == 1)
                    p.drawEllipse(QRectF(9 + c * 11, 3 + r * 11, 8, 8));
    }));
    // One pair of images without a digit; the pressed look differs only in its darker gradient.
    for (bool pressed : { false, true })
        save(pressed ? QStringLiteral("themepui/ButtonPhonePressed")
                     : QStringLiteral("themepui/ButtonPhone"),
            draw(96, 96, [&](QPainter &p) {
                QLinearGradient g(0, 0, 0, 96);
                g.setColorAt(0, pressed ? QColor(150, 150, 140) : QColor(235, 235, 228));
                g.setColorAt(1, pressed ? QColor(110, 110, 100) : QColor(190, 190, 180));
                p.setPen(QPen(QColor(60, 60, 60), 2));
                p.setBrush(g);
                p.drawEllipse(QRectF(6, 6, 84, 84));
            }));
    const QColor ink(235, 235, 235);
    save(QStringLiteral("themepui/DialRecent"), draw(64, 64, [&](QPainter &p) {
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(10, 10, 44, 44));
        p.drawLine(QPointF(32, 32), QPointF(32, 17));
        p.drawLine(QPointF(32, 32), QPointF(43, 38));
    }));
    save(QStringLiteral("themepui/DialUndo"), draw(64, 64, [&](QPainter &p) {
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The arc starts at three o'clock and runs 200 degrees counter-clockwise over the top,
        // ending just below nine o'clock. The arrow head is laid over that left end and points
        // down, so the arrow reads as turning back.
        p.drawArc(QRectF(14, 16, 36, 34), 0, 200 * 16);
        QPainterPath head;
        head.moveTo(6, 30);
        head.lineTo(20, 30);
        head.lineTo(13, 42);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(head);
    }));
    save(QStringLiteral("themepui/DialDeleteBackward"), draw(64, 64, [&](QPainter &p) {
        QPainterPath k;
        k.moveTo(6, 32);
        k.lineTo(20, 16);
        k.lineTo(56, 16);
        k.lineTo(56, 48);
        k.lineTo(20, 48);
        k.closeSubpath();
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(k);
        p.drawLine(QPointF(28, 24), QPointF(44, 40));
        p.drawLine(QPointF(44, 24), QPointF(28, 40));
    }));
    save(QStringLiteral("themepui/DialPadBackground"), draw(180, 290, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 290);
        g.setColorAt(0, QColor(58, 49, 95));
        g.setColorAt(1, QColor(20, 20, 28));
        p.setPen(QPen(QColor(90, 90, 110), 2));
        p.setBrush(g);
        // The inset of 1 leaves room for the outer half of the 2 wide pen; otherwise the border
        // would be cut off at the image edge.
        p.drawRoundedRect(QRectF(1, 1, 178, 288), 10, 10);
    }));
    save(QStringLiteral("classicpui/ButtonClear"), draw(48, 48, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 90));
        p.drawEllipse(QRectF(6, 6, 36, 36));
        p.setPen(QPen(QColor(240, 240, 240), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 17), QPointF(31, 31));
        p.drawLine(QPointF(31, 17), QPointF(17, 31));
    }));
}

// Linear interpolation between (position, value) stops sorted by position.
double between(const std::vector<std::pair<double, double>> &stops, double x)
{
    // The list must not be empty. Positions at or before the first stop take its value, and those
    // past the last stop take the last one's, so nothing is extrapolated.
    if (x <= stops.front().first)
        return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
        if (x <= stops[i].first) {
            const auto &a = stops[i - 1];
            const auto &b = stops[i];
            // The earlier tests guarantee that x lies above a's position and not above b's, so the
            // divisor is positive. With stops (270, 52) and (330, 14), x = 300 gives 52 - 38 * 30
            // / 60 = 33.
            return a.second + (b.second - a.second) * (x - a.first) / (b.first - a.first);
        }
    return stops.back().second;
}

// The radial colour scale of the quality display: colour by distance from the centre as a
// fraction of the radius, transparent outside the inscribed circle.
void qualityScale()
{
    struct Stop
    {
        double at;
        int r, g, b;
    };
    static const Stop stops[] = { { 0, 9, 76, 1 }, { 0.25, 6, 116, 26 }, { 0.5, 1, 166, 57 },
        { 0.625, 0, 180, 66 }, { 0.75, 185, 249, 9 }, { 0.8125, 255, 251, 0 },
        { 0.875, 255, 174, 0 }, { 0.9375, 255, 65, 0 }, { 1.0, 255, 0, 0 } };
    // The colours are split into one list per channel because between interpolates a single
    // number. Filling them in table order keeps the positions sorted, as between needs.
    std::vector<std::pair<double, double>> r, g, b;
    for (const Stop &s : stops) {
        r.emplace_back(s.at, s.r);
        g.emplace_back(s.at, s.g);
        b.emplace_back(s.at, s.b);
    }
    QImage img(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Measured from the pixel's middle: the image's centre lies between pixels 127 and
            // 128, which get -0.5 and +0.5, so the disc is symmetric.
            const double dx = x + 0.5 - 128.0, dy = y + 0.5 - 128.0;
            const double f = std::sqrt(dx * dx + dy * dy) / 128.0;
            // The fraction is 1 at the middle of each side and about 1.41 in the corners, which
            // become transparent here.
            if (f > 1.0) {
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            // Halfway between the stops at 0.625 and 0.75, a fraction of 0.6875 gives red 92.5,
            // green 214.5 and blue 37.5, rounded to 93, 215 and 38.
            img.setPixel(x, y,
                qRgba(int(std::lround(between(r, f))), int(std::lround(between(g, f))),
                    int(std::lround(between(b, f))), 255));
        }
    save(QStringLiteral("qualityscale"), img);
}

// The sweep: black whose opacity depends only on the angle, clockwise from the top; clear
// outside the inscribed circle, so the dial's corners stay undarkened.
void progressMask()
{
    // Angle in degrees against opacity out of 255. The darkness fades clockwise from 204 to
    // nothing at 359, and the last stop holds it at 0 up to 360, so a sharp edge appears at the
    // top where the sweep starts again.
    const std::vector<std::pair<double, double>> alpha = { { 0, 204 }, { 90, 175 }, { 180, 120 },
        { 270, 52 }, { 330, 14 }, { 359, 0 }, { 360, 0 } };
    QImage img(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double dx = x + 0.5 - 128.0, dy = y + 0.5 - 128.0;
            // The same circle as in qualityScale, so both images cover exactly the same pixels
            // when laid over each other.
            if (std::sqrt(dx * dx + dy * dy) > 128.0) {
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            // Swapping the arguments and negating dy, which grows downwards in an image, puts 0 at
            // the top and counts clockwise: right is 90, bottom 180. The left side comes out as
            // -90, and the next step makes it 270.
            double deg = std::atan2(dx, -dy) * 180.0 / M_PI;
            if (deg < 0)
                deg += 360.0;
            img.setPixel(x, y, qRgba(0, 0, 0, int(std::lround(between(alpha, deg)))));
        }
    save(QStringLiteral("progressmask"), img);
}

} // namespace

// The log analyser's navigation buttons, 64 x 64: a magnifier with plus or minus and two
// arrow heads.
void logViewerButtons()
{
    const QColor ink(40, 70, 120);
    for (const bool in : { true, false }) {
        save(in ? QStringLiteral("EditZoomIn") : QStringLiteral("EditZoomOut"),
            draw(64, 64, [&](QPainter &p) {
                p.setPen(QPen(ink, 5));
                p.setBrush(QColor(230, 240, 255));
                p.drawEllipse(QRectF(8, 8, 34, 34));
                p.setPen(QPen(ink, 8, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(38, 38), QPointF(56, 56));
                p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
                // The horizontal stroke is the minus; zooming in adds the vertical one through the
                // same centre (25, 25) to make a plus.
                p.drawLine(QPointF(17, 25), QPointF(33, 25));
                if (in)
                    p.drawLine(QPointF(25, 17), QPointF(25, 33));
            }));
    }
    for (const bool next : { true, false }) {
        save(next ? QStringLiteral("EditNext") : QStringLiteral("EditPrevious"),
            draw(64, 64, [&](QPainter &p) {
                QPainterPath arrow;
                // The two arrows mirror each other about x = 32: 64 - 52 = 12 for the tip and 64 -
                // 16 = 48 for the back.
                const qreal tip = next ? 52 : 12, back = next ? 16 : 48;
                arrow.moveTo(back, 10);
                arrow.lineTo(tip, 32);
                arrow.lineTo(back, 54);
                arrow.closeSubpath();
                p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(QColor(80, 130, 200));
                p.drawPath(arrow);
            }));
    }
}

// The send button of the text message dialog: a paper plane in the colour of its state; the
// waiting one carries three dots, the answered one a tick.
void sipSend()
{
    struct Look
    {
        const char *name;
        QColor plane;
        int mark; // 0 none, 1 dots, 2 tick
    };
    const Look looks[] = {
        { "SipSendGrey", QColor(150, 150, 150), 0 },
        { "SipSendWhite", QColor(250, 250, 250), 0 },
        { "SipSendWait", QColor(255, 190, 40), 1 },
        { "SipSendDone", QColor(40, 200, 70), 2 },
    };
    for (const Look &l : looks)
        save(QLatin1String(l.name), draw(32, 32, [&](QPainter &p) {
            QPainterPath plane;
            plane.moveTo(3, 14);
            plane.lineTo(29, 3);
            plane.lineTo(20, 29);
            // This fourth corner lies inside the outline and makes the notch that turns the
            // triangle into a folded plane.
            plane.lineTo(15, 18);
            plane.closeSubpath();
            p.setPen(QPen(QColor(40, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(l.plane);
            p.drawPath(plane);
            p.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            if (l.mark == 1) {
                // A single point drawn with the round 2.5 wide pen comes out as a dot of that
                // size.
                for (int x : { 5, 11, 17 })
                    p.drawPoint(QPointF(x, 28));
            } else if (l.mark == 2) {
                p.drawLine(QPointF(3, 24), QPointF(7, 29));
                p.drawLine(QPointF(7, 29), QPointF(14, 20));
            }
        }));
}

// Returns 2 for a wrong call, 1 when at least one image could not be saved and 0 otherwise, so a
// build step can stop on failure. No application object is created; the drawings use shapes only,
// and drawing text with Qt would need one for its fonts.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeliveimages <folder>\n");
        return 2;
    }
    // Must precede the drawing calls, which all save below this folder. Among themselves those
    // calls are independent and may run in any order.
    g_out = QString::fromLocal8Bit(argv[1]);
    transportButtons();
    leds();
    displays();
    phone();
    qualityScale();
    progressMask();
    logViewerButtons();
    sipSend();
    return g_failures == 0 ? 0 : 1;
}
