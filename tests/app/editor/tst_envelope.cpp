// The waveform view: the dB table, points and selection from a record, the mouse selection
// rules, kicks, jumps, zoom and scroll limits, the level preview, what is drawn, and views and
// records that must not divide by zero.
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include "app/editor/envelope.h"

namespace {

// A 48 kHz mono record of frames frames whose level bytes are given (one per 256 frames),
// with one part from start to end (no part when end is 0).
FileToPublish record(std::int64_t frames, std::vector<std::uint8_t> levels = {},
    std::int64_t start = 0, std::int64_t end = 0, std::uint32_t rate = 48000)
{
    FileToPublish f;
    f.totalFrames = frames;
    f.sampleRate = rate;
    f.channels = 1;
    f.levels = std::move(levels);
    if (end > 0) {
        FilePart p;
        p.start = start;
        p.end = end;
        f.parts.push_back(p);
    }
    return f;
}

// A view whose drawing area is 100 x 100 pixels: with 100 points one pixel is one point and
// point p sits at widget x = p + 6.
std::unique_ptr<Envelope> view()
{
    auto v = std::make_unique<Envelope>();
    v->resize(112, 112);
    return v;
}

void moveTo(QWidget *w, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
        buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

QPoint atPoint(int p)
{
    return QPoint(p + 6, 50);
}

} // namespace

class TestEnvelope : public QObject
{
    Q_OBJECT

private slots:
    void dbTable_data();
    void dbTable();
    void pointsFromRecord();
    void storedPartSelects();
    void listShowsItems();
    void dragRules_data();
    void dragRules();
    void smallMovesAreIgnored();
    void kickLimits();
    void jumpsBetweenBounds();
    void zoomLimits();
    void scrollRepaintsLater();
    void playbackPosition();
    void levelPreview_data();
    void levelPreview();
    void drawsTheEnvelope();
    void selectedRowIsVisible();
    void noDivisionByZero();
};

void TestEnvelope::dbTable_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("tenths");
    QTest::newRow("full scale") << 255 << 0;
    QTest::newRow("250") << 250 << -1;
    QTest::newRow("128") << 128 << -59;
    QTest::newRow("64") << 64 << -120;
    QTest::newRow("8") << 8 << -300;
    QTest::newRow("7") << 7 << -310;
    QTest::newRow("0") << 0 << -380;
    QTest::newRow("above the table") << 300 << 0;
    QTest::newRow("below the table") << -5 << -380;
}

void TestEnvelope::dbTable()
{
    QFETCH(int, level);
    QFETCH(int, tenths);
    QCOMPARE(GetdB(level), tenths);
}

void TestEnvelope::pointsFromRecord()
{
    // 96000 frames: 100 points of 960 frames. 375 level bytes spread over them: point j takes
    // the largest byte of [375 (j-1) / 100, 375 j / 100).
    std::vector<std::uint8_t> levels(375, 10);
    levels[4] = 200; // in point 2 (bytes 3..6)
    levels[374] = 90; // the last point
    FileToPublish f = record(96000, levels);
    auto v = view();
    v->SetFile(&f, 1, 0);
    QCOMPARE(v->count(), 100);
    QCOMPARE(int(v->points().size()), 100);
    QCOMPARE(int(v->points()[0]), 10);
    QCOMPARE(int(v->points()[1]), 200);
    QCOMPARE(int(v->points()[99]), 90);
    // Without parts the record gets one over its whole points.
    QCOMPARE(int(f.parts.size()), 1);
    QCOMPARE(f.parts[0].start, 0);
    QCOMPARE(f.parts[0].end, 96000);
    QCOMPARE(v->selectionStart(), 0);
    QCOMPARE(v->selectionEnd(), 100);
    // A position of 1999 ms is point 99.
    v->SetCurrentTime(1999);
    QCOMPARE(v->currentPoint(), 99);
    // No level bytes: silence.
    FileToPublish silent = record(96000);
    v->SetFile(&silent, 1, 0);
    QCOMPARE(v->count(), 100);
    QCOMPARE(int(*std::max_element(v->points().begin(), v->points().end())), 0);
}

void TestEnvelope::storedPartSelects()
{
    FileToPublish f = record(96000, {}, 24000, 72000);
    auto v = view();
    QSignalSpy length(v.get(), &Envelope::NewLength);
    QSignalSpy zoom(v.get(), &Envelope::NewZoomDisplay);
    v->SetFile(&f, 1, 0);
    QCOMPARE(v->selectionStart(), 25);
    QCOMPARE(v->selectionEnd(), 75);
    QCOMPARE(length.count(), 1);
    QCOMPARE(length.at(0).at(0).toLongLong(), -1000);
    QCOMPARE(zoom.count(), 1);
    QCOMPARE(zoom.at(0), (QVariantList { 0, 100, 100 }));
    QCOMPARE(v->visiblePoints(), 100);
    QCOMPARE(v->firstVisiblePoint(), 0);
}

void TestEnvelope::listShowsItems()
{
    FileToPublish list[2] = { record(96000, {}, 0, 48000), record(48000) };
    auto v = view();
    v->SetFile(list, 2, -1);
    QCOMPARE(v->shownFiles(), 2);
    QCOMPARE(v->count(), 150);
    QCOMPARE(v->selectionStart(), 0);
    QCOMPARE(v->selectionEnd(), 150);
    // An index beyond the list shows the first item.
    v->SetFile(list, 2, 7);
    QCOMPARE(v->shownFiles(), 1);
    QCOMPARE(v->shownFile(), &list[0]);
    QCOMPARE(v->count(), 100);
    QCOMPARE(v->selectionEnd(), 50);
    v->SetFile(list, 2, 1);
    QCOMPARE(v->shownFile(), &list[1]);
    QCOMPARE(v->count(), 50);
}

void TestEnvelope::dragRules_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("released");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<qint64>("partStart");
    QTest::addColumn<qint64>("partEnd");
    // The stored selection before each drag is 40..60.
    QTest::newRow("forward") << 30 << 80 << 30 << 80 << qint64(28800) << qint64(76800);
    QTest::newRow("after the selection end")
        << 65 << 70 << 65 << 70 << qint64(62400) << qint64(67200);
    QTest::newRow("backward before the start") << 50 << 35 << 0 << 35 << qint64(0) << qint64(33600);
    QTest::newRow("start in the last 0.5 s") << 90 << 50 << 0 << 50 << qint64(0) << qint64(48000);
    QTest::newRow("end in the first 25 points")
        << 50 << 20 << 0 << 100 << qint64(0) << qint64(96000);
    QTest::newRow("end in the margin") << 50 << -4 << 0 << 100 << qint64(0) << qint64(96000);
}

void TestEnvelope::dragRules()
{
    QFETCH(int, pressed);
    QFETCH(int, released);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(qint64, partStart);
    QFETCH(qint64, partEnd);
    FileToPublish f = record(96000, {}, 40 * 960, 60 * 960);
    auto v = view();
    v->SetFile(&f, 1, 0);
    QSignalSpy clicked(v.get(), &Envelope::Clicked);
    QSignalSpy length(v.get(), &Envelope::NewLength);
    QTest::mousePress(v.get(), Qt::LeftButton, Qt::NoModifier, atPoint(pressed));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toLongLong(), qint64(pressed) * 20);
    QCOMPARE(v->currentPoint(), pressed);
    // Two steps, as a real drag arrives.
    moveTo(v.get(), atPoint((pressed + released) / 2));
    moveTo(v.get(), atPoint(released));
    QTest::mouseRelease(v.get(), Qt::LeftButton, Qt::NoModifier, atPoint(released));
    QCOMPARE(v->selectionStart(), start);
    QCOMPARE(v->selectionEnd(), end);
    QCOMPARE(f.parts[0].start, partStart);
    QCOMPARE(f.parts[0].end, partEnd);
    QVERIFY(!length.isEmpty());
    QCOMPARE(length.last().at(0).toLongLong(), qint64(end - start) * 20);
}

void TestEnvelope::smallMovesAreIgnored()
{
    FileToPublish f = record(96000, {}, 40 * 960, 60 * 960);
    auto v = view();
    v->SetFile(&f, 1, 0);
    QSignalSpy length(v.get(), &Envelope::NewLength);
    QTest::mousePress(v.get(), Qt::LeftButton, Qt::NoModifier, atPoint(30));
    moveTo(v.get(), atPoint(30) + QPoint(2, 2));
    moveTo(v.get(), atPoint(30) + QPoint(-2, 0));
    QCOMPARE(length.count(), 0);
    QCOMPARE(v->currentPoint(), 30);
    QCOMPARE(v->selectionStart(), 40);
    QCOMPARE(v->selectionEnd(), 60);
    QCOMPARE(f.parts[0].start, 40 * 960);
    // A move with another button, or with none, does not select either.
    moveTo(v.get(), atPoint(70), Qt::RightButton);
    moveTo(v.get(), atPoint(70), Qt::NoButton);
    QCOMPARE(v->selectionEnd(), 60);
    // The third pixel does.
    moveTo(v.get(), atPoint(33));
    QCOMPARE(v->selectionStart(), 30);
    QCOMPARE(v->selectionEnd(), 33);
}

void TestEnvelope::kickLimits()
{
    FileToPublish f = record(96000, {}, 0, 96000);
    auto v = view();
    v->SetFile(&f, 1, 0);
    QSignalSpy time(v.get(), &Envelope::NewTime);
    // The cursor sits on the selection start: the start moves with it, never below 0.
    v->KickTime(-1);
    QCOMPARE(v->currentPoint(), 0);
    QCOMPARE(v->selectionStart(), 0);
    v->KickTime(5);
    QCOMPARE(v->currentPoint(), 5);
    QCOMPARE(v->selectionStart(), 5);
    QCOMPARE(f.parts[0].start, 5 * 960);
    // To the end: the start passes the end, which follows.
    v->KickTime(500);
    QCOMPARE(v->currentPoint(), 100);
    QCOMPARE(v->selectionStart(), 100);
    QCOMPARE(v->selectionEnd(), 100);
    v->KickTime(1);
    QCOMPARE(v->currentPoint(), 100);
    // Away from both bounds only the cursor moves.
    v->setSelection(20, 40);
    v->SetCurrentTime(1000);
    v->KickTime(-3);
    QCOMPARE(v->currentPoint(), 47);
    QCOMPARE(v->selectionStart(), 20);
    QCOMPARE(v->selectionEnd(), 40);
    const int before = time.count();
    v->KickTime(0);
    QCOMPARE(time.count(), before + 1);
    QCOMPARE(v->currentPoint(), 47);
}

void TestEnvelope::jumpsBetweenBounds()
{
    FileToPublish f = record(96000, {}, 25 * 960, 75 * 960);
    auto v = view();
    v->SetFile(&f, 1, 0);
    QList<int> forward, back;
    for (int i = 0; i < 4; ++i) {
        v->MoveToChg(1);
        forward << v->currentPoint();
    }
    for (int i = 0; i < 4; ++i) {
        v->MoveToChg(-1);
        back << v->currentPoint();
    }
    QCOMPARE(forward, (QList<int> { 25, 75, 100, 100 }));
    QCOMPARE(back, (QList<int> { 75, 25, 0, 0 }));
    v->SetCurrentTime(1800);
    v->MoveToChg(0);
    QCOMPARE(v->currentPoint(), 25);
}

void TestEnvelope::zoomLimits()
{
    FileToPublish f = record(96000);
    auto v = view();
    v->SetFile(&f, 1, 0);
    QSignalSpy zoom(v.get(), &Envelope::NewZoomDisplay);
    // Out of the whole file keeps the whole file.
    v->setZoom(0);
    QCOMPARE(v->visiblePoints(), 100);
    QCOMPARE(v->firstVisiblePoint(), 0);
    // In: halved until the view spans W / 4 points or fewer.
    v->SetCurrentTime(1600); // point 80
    QList<int> spans;
    for (int i = 0; i < 4; ++i) {
        v->setZoom(1);
        spans << v->visiblePoints();
    }
    QCOMPARE(spans, (QList<int> { 50, 25, 25, 25 }));
    // The cursor stays in view and the view inside the file.
    QVERIFY(v->firstVisiblePoint() <= 80 && 80 <= v->firstVisiblePoint() + v->visiblePoints());
    QVERIFY(v->firstVisiblePoint() + v->visiblePoints() <= v->count());
    QVERIFY(!zoom.isEmpty());
    QCOMPARE(zoom.last().at(0).toInt(), v->firstVisiblePoint());
    QCOMPARE(zoom.last().at(1).toInt(), 100);
    QCOMPARE(zoom.last().at(2).toInt(), 25);
    v->setZoom(0);
    v->setZoom(0);
    v->setZoom(0);
    QCOMPARE(v->visiblePoints(), 100);
    QCOMPARE(v->firstVisiblePoint(), 0);
    // Nothing to zoom without points.
    FileToPublish empty = record(0);
    v->SetFile(&empty, 1, 0);
    v->setZoom(1);
    QCOMPARE(v->visiblePoints(), 0);
}

void TestEnvelope::scrollRepaintsLater()
{
    FileToPublish f = record(96000);
    auto v = view();
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    v->SetFile(&f, 1, 0);
    v->setZoom(1);
    v->setDisplayStart(30);
    QCOMPARE(v->firstVisiblePoint(), 30);
    // Half the view spans 25 points from the new first one.
    QCOMPARE(v->PointtoTime(QPoint(6 + 50, 10)), 30 + 25);
    QCOMPARE(v->TimetoPoint(55), 50);
    QCOMPARE(v->TimetoPoint(29), 0);
    QCOMPARE(v->TimetoPoint(81), 100);
}

void TestEnvelope::playbackPosition()
{
    FileToPublish f = record(96000);
    auto v = view();
    v->SetFile(&f, 1, 0);
    v->NewCurrentTime(5000);
    QCOMPARE(v->currentPoint(), 100);
    v->NewCurrentTime(-40);
    QCOMPARE(v->currentPoint(), 0);
    v->NewCurrentTime(1010);
    QCOMPARE(v->currentPoint(), 50);
}

void TestEnvelope::levelPreview_data()
{
    QTest::addColumn<double>("dB");
    QTest::addColumn<bool>("clips");
    QTest::newRow("+2 dB lifts 200 to 251") << 2.0 << true;
    QTest::newRow("+1.5 dB lifts 200 to 237") << 1.5 << false;
    QTest::newRow("-6 dB") << -6.0 << false;
    QTest::newRow("0 dB") << 0.0 << false;
}

void TestEnvelope::levelPreview()
{
    QFETCH(double, dB);
    QFETCH(bool, clips);
    // 200 inside the selection (points 25..74), 250 outside it.
    std::vector<std::uint8_t> levels(375, 250);
    for (int b = 93; b < 281; ++b)
        levels[size_t(b)] = 200;
    FileToPublish f = record(96000, levels, 25 * 960, 75 * 960);
    auto v = view();
    v->SetFile(&f, 1, 0);
    QCOMPARE(v->SetLevel(dB), clips);
    QCOMPARE(v->clipWarning(), clips);
    // 0 dB clears the warning without a test.
    QCOMPARE(v->SetLevel(0), false);
    QCOMPARE(v->gain(), 1.0);
}

void TestEnvelope::drawsTheEnvelope()
{
    // Full scale in the first half, silence in the second; selection the whole file.
    std::vector<std::uint8_t> levels(375, 0);
    std::fill(levels.begin(), levels.begin() + 187, 255);
    FileToPublish f = record(96000, levels);
    auto v = view();
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    v->SetFile(&f, 1, 0);
    v->SetCurrentTime(0);
    QImage plain = v->grab().toImage();
    const QColor topLeft = plain.pixelColor(6 + 20, 6 + 3);
    const QColor topRight = plain.pixelColor(6 + 80, 6 + 3);
    const QColor bottomLeft = plain.pixelColor(6 + 20, 6 + 97);
    // The curve is dark where the file is loud, the background shows where it is silent.
    QVERIFY2(topLeft.lightness() < 110, qPrintable(topLeft.name()));
    QVERIFY2(topRight.lightness() > 140, qPrintable(topRight.name()));
    QVERIFY2(bottomLeft.lightness() < 110, qPrintable(bottomLeft.name()));
    // The position line at point 0.
    const QColor line = plain.pixelColor(6, 6 + 50);
    QVERIFY2(line.red() > 180 && line.green() < 120, qPrintable(line.name()));

    // A clipping preview tints the selection red.
    QVERIFY(v->SetLevel(3));
    const QColor tinted = v->grab().toImage().pixelColor(6 + 80, 6 + 3);
    QVERIFY2(tinted.red() - tinted.green() > topRight.red() - topRight.green() + 10,
        qPrintable(tinted.name() + QLatin1Char(' ') + topRight.name()));
    // Outside the selection nothing is tinted.
    v->SetLevel(0);
    v->setSelection(0, 10);
    QVERIFY(v->SetLevel(3));
    const QColor outside = v->grab().toImage().pixelColor(6 + 80, 6 + 3);
    QVERIFY2(outside.red() - outside.green() < tinted.red() - tinted.green(),
        qPrintable(outside.name()));
}

void TestEnvelope::selectedRowIsVisible()
{
    FileToPublish list[3] = { record(48000), record(48000), record(48000) };
    auto v = view();
    v->resize(162, 112); // 150 points over 150 pixels
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    v->SetFile(list, 3, -1);
    auto shade = [&](int file) { return v->grab().toImage().pixelColor(6 + file * 50 + 25, 20); };
    const QColor a = shade(0), b = shade(1), c = shade(2);
    QVERIFY2(a != b, qPrintable(a.name() + QLatin1Char(' ') + b.name()));
    QCOMPARE(a, c);
    QStandardItemModel rows(3, 1);
    v->FileSelectionChanged({ rows.index(1, 0) });
    QCOMPARE(v->selectedRows(), QList<int> { 1 });
    const QColor selected = shade(1);
    QVERIFY2(selected != a && selected != b, qPrintable(selected.name()));
}

void TestEnvelope::noDivisionByZero()
{
    // A view narrower than its margins, a rate below 50, a broken rate and an empty file.
    FileToPublish slow = record(1000, { 100, 100 }, 0, 0, 40);
    FileToPublish broken = record(96000, { 100 }, 0, 0, 0);
    FileToPublish empty = record(0);
    FileToPublish normal = record(96000, std::vector<std::uint8_t>(375, 120));
    for (FileToPublish *f : { &slow, &broken, &empty, &normal }) {
        for (QSize size : { QSize(10, 40), QSize(12, 12), QSize(112, 112) }) {
            auto v = std::make_unique<Envelope>();
            v->resize(size);
            v->show();
            QVERIFY(QTest::qWaitForWindowExposed(v.get()));
            v->SetFile(f, 1, 0);
            QTest::mousePress(v.get(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 5));
            moveTo(v.get(), QPoint(30, 5));
            moveTo(v.get(), QPoint(3, 5));
            v->KickTime(3);
            v->MoveToChg(1);
            v->setZoom(1);
            v->setZoom(0);
            v->SetCurrentTime(700);
            v->NewCurrentTime(900);
            v->SetLevel(6);
            v->PointtoTime(QPoint(9, 9));
            v->TimetoPoint(5);
            QVERIFY(!v->grab().isNull());
            QVERIFY(v->currentPoint() >= 0 && v->currentPoint() <= v->count());
            QVERIFY(v->selectionStart() >= 0 && v->selectionEnd() <= v->count());
        }
    }
    FileToPublish one = record(96000);
    Envelope v;
    v.SetFile(&one, 0, 0);
    QCOMPARE(v.count(), 0);
    QVERIFY(v.shownFile() == nullptr);
    v.SetFile(nullptr, 3, -1);
    QCOMPARE(v.count(), 0);
}

QTEST_MAIN(TestEnvelope)
#include "tst_envelope.moc"
