// The level meter's tick, layout and painted pixels, offscreen. Run with
// "--screenshot <file.png>" it renders one sample meter into that file instead.
#include <QtTest>
#include <algorithm>

#include "app/controller/levels/metersource.h"
#include "app/controller/ui/levelmeter.h"

namespace {

const QColor kLit(254, 211, 0);
const QColor kTrack(128, 128, 128);
const QColor kText(255, 255, 255);
const QColor kRed(232, 52, 35);
const QColor kOrange(255, 148, 0);
const QColor kGreen(20, 216, 20);
const QColor kUnpainted(255, 0, 255);

// The controller side of the meter: levels and figures set by the test, hand-overs recorded.
class ScriptedSource : public LevelMeterSource
{
public:
    level send {};
    level receive {};
    ConnectionQuality peer {};
    ConnectionQuality local {};
    bool quality = true;
    int levelReads = 0;
    int emberCalls = 0;
    int vu[4] = {};
    std::vector<int> receiveHold, sendHold;

    ScriptedSource()
    {
        setSide(send, 2, 79, 79);
        setSide(receive, 2, 79, 79);
        peer.jitter = -1;
        local.jitter = -1;
    }
    static void setSide(level &r, int channels, int vuUnit, int peakUnit)
    {
        r.channels = channels;
        std::fill(std::begin(r.vu), std::end(r.vu), vuUnit);
        std::fill(std::begin(r.peak), std::end(r.peak), peakUnit);
    }
    bool GetLevels(level *s, level *r) override
    {
        ++levelReads;
        *s = send;
        *r = receive;
        return true;
    }
    void GetConnectionQuality(ConnectionQuality *p, ConnectionQuality *l) override
    {
        *p = peer;
        *l = local;
    }
    void SetEmberVu(int r, int s, int rq, int sq) override
    {
        vu[0] = r;
        vu[1] = s;
        vu[2] = rq;
        vu[3] = sq;
    }
    void SetEmberVuExt(int rc, int *rh, int sc, int *sh) override
    {
        receiveHold.assign(rh, rh + rc);
        sendHold.assign(sh, sh + sc);
        // The level store takes the holds every sixth call and starts them again.
        if (++emberCalls % 6 == 0) {
            std::fill(rh, rh + rc, 0);
            std::fill(sh, sh + sc, 0);
        }
    }
    bool showConnectionQuality() const override { return quality; }
};

void applyLivePanelPalette(QWidget &w)
{
    QPalette pal = w.palette();
    pal.setColor(QPalette::HighlightedText, kLit);
    pal.setColor(QPalette::Highlight, kTrack);
    pal.setColor(QPalette::Text, kText);
    w.setPalette(pal);
}

struct Meter
{
    ScriptedSource source;
    LevelMeter meter;
    explicit Meter(int w = 196, int h = 48)
    {
        applyLivePanelPalette(meter);
        meter.setSource(&source);
        meter.resize(w, h);
    }
    // One tick, then the picture as grab() paints it.
    QImage tick()
    {
        meter.myTimer();
        return meter.grab().toImage();
    }
    // What a whole paint leaves on a magenta sheet: shows which pixels are not painted.
    QImage onSheet()
    {
        QImage img(meter.size(), QImage::Format_RGB32);
        img.fill(kUnpainted);
        meter.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
        return img;
    }
};

// Colour of segment s (pitch 3, width 2) of a bar whose channel rows start at top.
QColor segment(const QImage &img, int s, int top, int rows)
{
    const QColor c = img.pixelColor(3 * s, top);
    // Every pixel of the segment has the same colour.
    for (int y = top; y < top + rows; ++y) {
        for (int x = 3 * s; x < 3 * s + 2; ++x) {
            if (img.pixelColor(x, y).rgb() != c.rgb())
                return QColor(1, 2, 3);
        }
    }
    return c;
}

QString describe(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

#define COMPARE_COLOUR(actual, expected)                                                           \
    QVERIFY2((actual).rgb() == (expected).rgb(),                                                   \
        qPrintable(describe(actual) + QStringLiteral(" != ") + describe(expected)))

// Counts whole-widget and partial paints.
class PaintCounter : public QObject
{
public:
    int whole = 0;
    int partial = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            auto *w = static_cast<QWidget *>(o);
            if (static_cast<QPaintEvent *>(e)->rect() == w->rect())
                ++whole;
            else
                ++partial;
        }
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(QColor)

class TestLevelMeterWidget : public QObject
{
    Q_OBJECT

private slots:
    void fullScaleAndPeakMarks();
    void barsAndPeakMarksByUnit_data();
    void barsAndPeakMarksByUnit();
    void qualityIndicator_data();
    void qualityIndicator();
    void scaleTicksBetweenAreas();
    void qualityDisplayOff();
    void sendOnlyShowsOneCentredArea();
    void noEngineShowsTwoSilentChannels();
    void oddChannelsDarkerFromThree();
    void moreThanEightChannelsAreClamped();
    void narrowWidgetDoesNotBreak();
    void emberHandOver();
    void wholeRepaintsAfterChannelAndSizeChange();
    void startAndStop();
    void coloursFromLivePanelStyleSheet();
};

void TestLevelMeterWidget::fullScaleAndPeakMarks()
{
    Meter m;
    ScriptedSource::setSide(m.source.send, 2, 0, 0);
    m.source.send.vu[1] = 79;
    m.source.send.peak[1] = 79;
    // Receive: no level, a held peak at -20 dBFS (bar 25): the mark covers segments 23, 24.
    ScriptedSource::setSide(m.source.receive, 2, 79, 40);
    const QImage img = m.tick();

    for (int s = 0; s < 58; ++s)
        COMPARE_COLOUR(segment(img, s, 0, 8), kLit);
    COMPARE_COLOUR(segment(img, 58, 0, 8), kOrange);
    COMPARE_COLOUR(segment(img, 59, 0, 8), kOrange);
    for (int s = 0; s < 60; ++s)
        COMPARE_COLOUR(segment(img, s, 8, 8), kTrack);
    for (int s = 0; s < 60; ++s) {
        const QColor want = (s == 23 || s == 24) ? kLit : kTrack;
        COMPARE_COLOUR(segment(img, s, 32, 8), want);
        COMPARE_COLOUR(segment(img, s, 40, 8), want);
    }

    // Overloaded input: the full-scale mark turns red.
    m.source.send.peak[0] = kOverloadBit;
    const QImage over = m.tick();
    COMPARE_COLOUR(segment(over, 57, 0, 8), kLit);
    COMPARE_COLOUR(segment(over, 58, 0, 8), kRed);
    COMPARE_COLOUR(segment(over, 59, 0, 8), kRed);
    // A received full-scale peak is never orange.
    ScriptedSource::setSide(m.source.receive, 2, 0, 0);
    const QImage rx = m.tick();
    COMPARE_COLOUR(segment(rx, 59, 32, 8), kLit);
}

void TestLevelMeterWidget::barsAndPeakMarksByUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("lit");
    // Level and peak at the same unit: lit segments, the last two of them the peak mark.
    QTest::newRow("-20 dBFS") << 40 << 25;
    QTest::newRow("-40 dBFS") << 64 << 4;
    QTest::newRow("unit 68") << 68 << 1;
    QTest::newRow("unit 69") << 69 << 0;
    QTest::newRow("unit 79") << 79 << 0;
}

void TestLevelMeterWidget::barsAndPeakMarksByUnit()
{
    QFETCH(int, unit);
    QFETCH(int, lit);
    Meter m;
    // Level dark, peak at the unit: only the mark shows, and only from bar 2 on.
    ScriptedSource::setSide(m.source.send, 2, 79, unit);
    QImage img = m.tick();
    for (int s = 0; s < 60; ++s) {
        const QColor want = (lit >= 2 && (s == lit - 1 || s == lit - 2)) ? kLit : kTrack;
        COMPARE_COLOUR(segment(img, s, 0, 8), want);
    }
    // Level at the unit: exactly that many lit segments.
    ScriptedSource::setSide(m.source.send, 2, unit, 79);
    img = m.tick();
    QCOMPARE(m.meter.sendBarOf(0), lit);
    for (int s = 0; s < 60; ++s)
        COMPARE_COLOUR(segment(img, s, 8, 8), s < lit ? kLit : kTrack);
}

void TestLevelMeterWidget::qualityIndicator_data()
{
    QTest::addColumn<int>("peerJitter");
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<QColor>>("rows"); // 16 rows from the top of the send area
    const QColor bg = kTrack.darker(150);
    auto rows = [](std::initializer_list<std::pair<int, QColor>> runs) {
        QList<QColor> out;
        for (const auto &r : runs)
            for (int i = 0; i < r.first; ++i)
                out.append(r.second);
        return out;
    };
    QTest::newRow("step 1") << 0 << 1 << rows({ { 13, bg }, { 3, kGreen } });
    QTest::newRow("step 2") << 250 << 2 << rows({ { 10, bg }, { 6, kGreen } });
    QTest::newRow("step 3") << 600 << 3 << rows({ { 7, bg }, { 3, kOrange }, { 6, kGreen } });
    QTest::newRow("step 4") << 800 << 4 << rows({ { 4, bg }, { 6, kOrange }, { 6, kGreen } });
    QTest::newRow("step 5") << 1000 << 5 << rows({ { 4, kRed }, { 6, kOrange }, { 6, kGreen } });
    QTest::newRow("beyond") << 5000 << 5 << rows({ { 4, kRed }, { 6, kOrange }, { 6, kGreen } });
}

void TestLevelMeterWidget::qualityIndicator()
{
    QFETCH(int, peerJitter);
    QFETCH(int, step);
    QFETCH(QList<QColor>, rows);
    Meter m;
    m.source.peer.jitter = peerJitter;
    // The receive side's figure is in percent: 100 % -> step 5.
    m.source.local.jitter = 125;
    const QImage img = m.tick();
    QCOMPARE(m.meter.sendQualityStep(), step);
    QCOMPARE(m.meter.receiveQualityStep(), 5);
    for (int y = 0; y < 16; ++y) {
        // Indicator columns 181 to 194.
        COMPARE_COLOUR(img.pixelColor(181, y), rows.at(y));
        COMPARE_COLOUR(img.pixelColor(194, y), rows.at(y));
    }
    COMPARE_COLOUR(img.pixelColor(181, 32), kRed);
    COMPARE_COLOUR(img.pixelColor(181, 36), kOrange);
    COMPARE_COLOUR(img.pixelColor(181, 47), kGreen);
    // The column right of the indicator (the gap) is not painted.
    const QImage sheet = m.onSheet();
    COMPARE_COLOUR(sheet.pixelColor(195, 10), kUnpainted);
}

void TestLevelMeterWidget::scaleTicksBetweenAreas()
{
    Meter m;
    m.tick();
    const QImage img = m.onSheet();
    for (int k = 0; k < 8; ++k) {
        // One pixel wide, two high, in the gap after the label's segment.
        const int x = 3 * LevelMeter::pt[k] + 2;
        for (int y : { 16, 17, 30, 31 })
            COMPARE_COLOUR(img.pixelColor(x, y), kText);
        COMPARE_COLOUR(img.pixelColor(x + 1, 16), kUnpainted);
    }
    // With dark bars and no quality figures, everything but the track colour (labels and
    // ticks) lies in the band between the two areas.
    int textPixels = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 196; ++x) {
            const QRgb c = img.pixel(x, y);
            if (c == kUnpainted.rgb() || c == kTrack.rgb())
                continue;
            QVERIFY2(y >= 16 && y < 32, qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            if (y >= 18 && y < 30)
                ++textPixels;
        }
    }
    QVERIFY2(textPixels > 40, qPrintable(QString::number(textPixels)));
}

void TestLevelMeterWidget::qualityDisplayOff()
{
    Meter m;
    m.source.quality = false;
    m.source.peer.jitter = 1250;
    ScriptedSource::setSide(m.source.send, 2, 0, 79);
    m.tick();
    const QImage img = m.onSheet();
    // 196 / 60 = pitch 3: the same 60 segments, and no indicator after them.
    COMPARE_COLOUR(segment(img, 59, 0, 8), kLit);
    for (int x = 180; x < 196; ++x)
        COMPARE_COLOUR(img.pixelColor(x, 5), kUnpainted);
}

void TestLevelMeterWidget::sendOnlyShowsOneCentredArea()
{
    Meter m;
    ScriptedSource::setSide(m.source.send, 2, 0, 79);
    ScriptedSource::setSide(m.source.receive, 0, 79, 79);
    m.source.peer.jitter = 1250;
    // The first paint at a new size lays out two channels per side; the next tick hides the
    // receive side.
    m.tick();
    m.tick();
    const QImage img = m.onSheet();
    // One area 24 rows high from row (48 - 24) / 2 + 2 = 14; two channels of 12 rows.
    COMPARE_COLOUR(segment(img, 0, 14, 12), kLit);
    COMPARE_COLOUR(segment(img, 59, 26, 12), kLit);
    COMPARE_COLOUR(img.pixelColor(0, 13), kUnpainted);
    COMPARE_COLOUR(img.pixelColor(0, 38), kUnpainted);
    // Its quality indicator fills the area's height.
    COMPARE_COLOUR(img.pixelColor(181, 14), kRed);
    COMPARE_COLOUR(img.pixelColor(181, 37), kGreen);
    // No scale ticks and nothing else outside the area.
    for (int y : { 0, 5, 12, 39, 44, 47 })
        for (int x = 0; x < 196; ++x)
            COMPARE_COLOUR(img.pixelColor(x, y), kUnpainted);
}

void TestLevelMeterWidget::noEngineShowsTwoSilentChannels()
{
    Meter m;
    m.source.send.channels = -1;
    m.source.receive.channels = -1;
    const QImage img = m.tick();
    QCOMPARE(m.meter.sendQualityStep(), 0);
    QCOMPARE(m.meter.receiveQualityStep(), 0);
    for (int top : { 0, 8, 32, 40 })
        for (int s = 0; s < 60; s += 7)
            COMPARE_COLOUR(segment(img, s, top, 8), kTrack);
    // No quality indicator is drawn.
    const QImage sheet = m.onSheet();
    COMPARE_COLOUR(sheet.pixelColor(185, 5), kUnpainted);
    COMPARE_COLOUR(sheet.pixelColor(185, 40), kUnpainted);

    // No source at all reads the same way.
    LevelMeter bare;
    applyLivePanelPalette(bare);
    bare.resize(196, 48);
    bare.myTimer();
    const QImage b = bare.grab().toImage();
    COMPARE_COLOUR(segment(b, 10, 40, 8), kTrack);
}

void TestLevelMeterWidget::oddChannelsDarkerFromThree()
{
    Meter m(196, 96);
    // 96 high: B = 5 -> 4, A = 32; send rows 0 to 31, four channels of 8 rows.
    ScriptedSource::setSide(m.source.send, 4, 79, 79);
    ScriptedSource::setSide(m.source.receive, 2, 79, 79);
    m.tick();
    const QImage img = m.tick();
    // Pitch 3, segment width 3 - 2 = 1.
    for (int c = 0; c < 4; ++c) {
        const QColor want = (c & 1) ? kTrack.darker(125) : kTrack;
        COMPARE_COLOUR(img.pixelColor(30, c * 8 + 3), want);
    }
    // Two channels: both in the track colour.
    COMPARE_COLOUR(img.pixelColor(30, 64 + 20), kTrack);
}

void TestLevelMeterWidget::moreThanEightChannelsAreClamped()
{
    Meter m;
    ScriptedSource::setSide(m.source.send, 12, 0, 0);
    ScriptedSource::setSide(m.source.receive, 9, 0, 0);
    m.tick();
    const QImage img = m.tick();
    // Eight channels of 2 rows each on both sides.
    COMPARE_COLOUR(img.pixelColor(0, 15), kLit);
    COMPARE_COLOUR(img.pixelColor(0, 47), kLit);
    QCOMPARE(int(m.source.sendHold.size()), 8);
    QCOMPARE(int(m.source.receiveHold.size()), 8);
}

void TestLevelMeterWidget::narrowWidgetDoesNotBreak()
{
    Meter m(40, 48);
    ScriptedSource::setSide(m.source.send, 2, 0, 0);
    const QImage img = m.tick();
    QCOMPARE(img.size(), QSize(40, 48));
    // The whole widget is painted, in one plain colour.
    const QImage sheet = m.onSheet();
    for (int x = 0; x < 40; x += 13)
        COMPARE_COLOUR(sheet.pixelColor(x, 20), kTrack.darker(150));
}

void TestLevelMeterWidget::emberHandOver()
{
    Meter m;
    ScriptedSource::setSide(m.source.send, 2, 40, 40); // bars 25
    m.source.send.peak[1] = kOverloadBit | 40;
    ScriptedSource::setSide(m.source.receive, 3, 79, 64); // peak bars 4
    m.source.receive.peak[2] = 40; // 25
    m.source.peer.jitter = 600; // step 3
    m.source.local.jitter = 30; // step 2
    m.tick();
    QCOMPARE(m.source.vu[0], (4 + 4 + 25) / 3);
    QCOMPARE(m.source.vu[1], (25 + 80) / 2);
    QCOMPARE(m.source.vu[2], 2 * 16);
    QCOMPARE(m.source.vu[3], 3 * 16);
    QCOMPARE(m.source.sendHold, (std::vector<int> { 25, 80 }));
    QCOMPARE(m.source.receiveHold, (std::vector<int> { 0, 0, 0 }));

    // Holds keep the highest bar until the store starts them again.
    ScriptedSource::setSide(m.source.send, 2, 0, 79); // bars 60, no overload
    m.tick();
    QCOMPARE(m.source.sendHold, (std::vector<int> { 60, 80 }));
    ScriptedSource::setSide(m.source.send, 2, 64, 79); // bars 4
    for (int i = 0; i < 3; ++i)
        m.tick();
    QCOMPARE(m.source.emberCalls, 5);
    QCOMPARE(m.source.sendHold, (std::vector<int> { 60, 80 }));
    m.tick(); // sixth: the store takes and clears them
    m.tick();
    QCOMPARE(m.source.sendHold, (std::vector<int> { 4, 4 }));

    // A side without channels hands 0 and no holds.
    ScriptedSource::setSide(m.source.receive, 0, 79, 79);
    m.tick();
    QCOMPARE(m.source.vu[0], 0);
    QVERIFY(m.source.receiveHold.empty());
}

void TestLevelMeterWidget::wholeRepaintsAfterChannelAndSizeChange()
{
    Meter m;
    PaintCounter paints;
    m.meter.installEventFilter(&paints);
    m.meter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m.meter));
    m.meter.myTimer();
    QCOMPARE(m.meter.pendingFullRepaints(), 0);

    // A change of channel count: the next four ticks paint the whole widget.
    ScriptedSource::setSide(m.source.send, 1, 79, 79);
    paints.whole = paints.partial = 0;
    for (int i = 0; i < 4; ++i)
        m.meter.myTimer();
    QCOMPARE(paints.whole, 4);
    QCOMPARE(paints.partial, 0);
    m.meter.myTimer();
    QCOMPARE(paints.whole, 4);
    QCOMPARE(paints.partial, 2); // the send and the receive area

    // A resize lays out two channels per side; the next tick brings back one and four
    // whole repaints follow.
    m.meter.resize(260, 60);
    QTRY_VERIFY_WITH_TIMEOUT(paints.whole >= 5, 10000);
    paints.whole = paints.partial = 0;
    for (int i = 0; i < 4; ++i)
        m.meter.myTimer();
    QCOMPARE(paints.whole, 4);
    m.meter.myTimer();
    QCOMPARE(paints.whole, 4);
    QVERIFY(paints.partial > 0);
    m.meter.removeEventFilter(&paints);
}

void TestLevelMeterWidget::startAndStop()
{
    Meter m;
    m.source.local.jitter = 50;
    m.meter.Start(false);
    QCOMPARE(m.source.levelReads, 1);
    QVERIFY(!m.meter.isRunning());
    m.meter.Start(true);
    QVERIFY(m.meter.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(m.source.levelReads >= 3, 15000);
    m.meter.Start(false);
    QVERIFY(!m.meter.isRunning());
    const int reads = m.source.levelReads;
    QTest::qWait(100);
    QCOMPARE(m.source.levelReads, reads);
}

void TestLevelMeterWidget::coloursFromLivePanelStyleSheet()
{
    // The live panel sets the colours by style sheet, not by palette.
    ScriptedSource source;
    ScriptedSource::setSide(source.send, 2, 40, 79);
    QWidget panel;
    panel.setStyleSheet(
        QStringLiteral("LevelMeter { color: white; selection-color: rgb(254, 211, 0); "
                       "selection-background-color: rgb(128, 128, 128); }"));
    LevelMeter meter(&panel);
    meter.setSource(&source);
    meter.resize(196, 48);
    meter.myTimer();
    meter.grab();
    meter.myTimer();
    const QImage img = meter.grab().toImage();
    COMPARE_COLOUR(segment(img, 24, 0, 8), kLit);
    COMPARE_COLOUR(segment(img, 25, 0, 8), kTrack);
    COMPARE_COLOUR(img.pixelColor(3 * LevelMeter::pt[0] + 2, 16), kText);
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--screenshot") == 0) {
        QApplication app(argc, argv);
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget { background: rgb(40, 40, 40); }"));
        window.resize(236, 88);
        ScriptedSource source;
        ScriptedSource::setSide(source.send, 2, 6, 0);
        source.send.vu[1] = 24;
        source.send.peak[1] = 12 | kOverloadBit;
        ScriptedSource::setSide(source.receive, 2, 40, 30);
        source.receive.vu[1] = 52;
        source.receive.peak[1] = 44;
        source.peer.jitter = 600;
        source.local.jitter = 10;
        LevelMeter meter(&window);
        meter.setObjectName(QStringLiteral("_LevelMeter"));
        meter.setStyleSheet(QStringLiteral("LevelMeter { color: white; selection-color: "
                                           "rgb(254, 211, 0); selection-background-color: "
                                           "rgb(128, 128, 128); }"));
        meter.setGeometry(20, 20, 196, 48);
        meter.setSource(&source);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        for (int i = 0; i < 6; ++i) {
            meter.myTimer();
            QTest::qWait(40);
        }
        return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    QApplication app(argc, argv);
    TestLevelMeterWidget t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_levelmeterwidget.moc"
