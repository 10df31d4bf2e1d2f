// The round quality display: periods, buckets and sample limits, merging within a bucket, the
// stored period (a stored value outside the four periods gives 12 minutes), and what the
// painted frame shows along a ray and in the label corner.
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "app/live/qualitywidget.h"
#include "livefixture.h"

using namespace livetest;

namespace {

// A pixel of the colour scale: green, yellow or red, little blue.
bool scaleColoured(const QColor &c)
{
    // Blue has to lie well under the stronger of red and green, so white, grey and blue pixels
    // fail. The darkest green at the centre of the scale, about 76, still passes while blue stays
    // below 16.
    return c.alpha() > 200 && c.blue() < 80 && qMax(c.red(), c.green()) - c.blue() > 60;
}

// Looks an entry up by the period in its data, not by its text. The title and the separator are
// passed over because they are not checkable. Call it only after the widget has its menu, and
// expect null for an unknown period.
QAction *entryFor(QualityWidget &w, int period)
{
    for (QAction *a : w.menu()->actions())
        if (a->isCheckable() && a->data().toInt() == period)
            return a;
    return nullptr;
}

} // namespace

// The tests share one controller, whose connected time serves as the clock for each widget. A
// widget is made anew in each test and has to call init() before its period and menu are used.
class TstQualityWidget : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    FakeLog log;
    // Declared after the log, so it is destroyed first even if cleanupTestCase() does not run.
    std::unique_ptr<CLiveLib> ctl;

    // Sets the time that the next addValue() stamps on its sample. The cast means that a negative
    // time would turn into a huge one.
    void at(qint64 ms) { ctl->connectedTimeMs = quint64(ms); }

private slots:
    // The program environment has to be up before the controller is made. If it fails, QVERIFY
    // leaves this function early and Qt Test runs none of the tests.
    void initTestCase()
    {
        QVERIFY(startProgram(dir));
        ctl = makeController(log);
    }
    // Qt Test calls this before each data row as well, so a period stored by one row cannot become
    // the starting period of the next.
    void init() { settings().clear(); }
    void cleanupTestCase() { ctl.reset(); }

    void imagesAreMadeByTheirRules()
    {
        const QImage scale(QStringLiteral(":/qualityscale"));
        const QImage sweep(QStringLiteral(":/progressmask"));
        QCOMPARE(scale.size(), QSize(256, 256));
        QCOMPARE(sweep.size(), QSize(256, 256));
        // Colour by distance from the centre, transparent outside the circle.
        QCOMPARE(scale.pixelColor(0, 0).alpha(), 0);
        const QColor centre = scale.pixelColor(128, 128);
        QVERIFY(qAbs(centre.green() - 76) < 6 && centre.red() < 15);
        // 64 pixels out is half of the 128 pixel radius. The rim is sampled at 254, 126 pixels
        // out, which is still inside the circle.
        const QColor half = scale.pixelColor(128 + 64, 128);
        QVERIFY(qAbs(half.green() - 166) < 6 && half.red() < 6);
        const QColor rim = scale.pixelColor(254, 128);
        QVERIFY(rim.red() > 250 && rim.green() < 30);
        // Opacity by angle only, clockwise from the top.
        QVERIFY(qAbs(sweep.pixelColor(128, 10).alpha() - 204) <= 3);
        // Image y grows downwards, so the samples run right, bottom, left. The opacity falls along
        // the way: 204 at the top, then 175, 120 and 52.
        QVERIFY(qAbs(sweep.pixelColor(246, 128).alpha() - 175) <= 3);
        QVERIFY(qAbs(sweep.pixelColor(128, 246).alpha() - 120) <= 3);
        QVERIFY(qAbs(sweep.pixelColor(10, 128).alpha() - 52) <= 3);
        // Two points on the same ray, 108 and 28 pixels from the centre, must match exactly, which
        // shows that the radius plays no part.
        QCOMPARE(sweep.pixelColor(128, 20).alpha(), sweep.pixelColor(128, 100).alpha());
        // QColor::rgb() sets the top byte to full opacity, so it is masked off before the colour
        // is compared with black.
        QCOMPARE(sweep.pixelColor(200, 200).rgb() & 0xffffff, 0u);
        QCOMPARE(sweep.pixelColor(2, 2).alpha(), 0);
    }

    // Period and bucket are in milliseconds. They divide into 300, 720, 360 and 720 buckets for a
    // whole turn.
    void periods_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("bucket");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("entry");
        QTest::newRow("1 minute") << 60000 << 200 << "1 m"
                                  << "1 Minute";
        QTest::newRow("12 minutes") << 720000 << 1000 << "12 m"
                                    << "12 Minutes";
        QTest::newRow("1 hour") << 3600000 << 10000 << "1 h"
                                << "1 Hour";
        QTest::newRow("12 hours") << 43200000 << 60000 << "12 h"
                                  << "12 Hours";
    }
    // Follows one period through the menu entry, the setting, the sample limit and a second widget
    // that knows it only from the settings.
    void periods()
    {
        QFETCH(int, period);
        QFETCH(int, bucket);
        QFETCH(QString, label);
        QFETCH(QString, entry);
        QualityWidget w;
        w.init();
        QAction *a = entryFor(w, period);
        QVERIFY(a);
        QCOMPARE(a->text(), entry);
        w.selectPeriod(a);
        QCOMPARE(w.period(), period);
        QCOMPARE(w.bucketLength(), bucket);
        QCOMPARE(w.periodLabel(), label);
        QCOMPARE(settings().value(QStringLiteral("Options/QualityPeriod")).toInt(), period);
        // Never a whole turn of samples: one bucket fewer is kept.
        for (int i = 0; i < period / bucket + 5; ++i) {
            // Each pass lands in a bucket of its own, so nothing merges. For 1 minute that is 305
            // values at 0 to 60800 ms, of which 299 are kept.
            at(qint64(i) * bucket);
            w.addValue(i % 1000, 1000);
        }
        QCOMPARE(w.samples().size(), period / bucket - 1);
        // The newest sample is at the front. For 1 minute it is number 304, stamped 304 * 200 =
        // 60800.
        QCOMPARE(w.samples().first().second, qint64(period / bucket + 4) * bucket);
        // Read back at the next start.
        QualityWidget again;
        again.init();
        QCOMPARE(again.period(), period);
        QVERIFY(entryFor(again, period)->isChecked());
    }

    void menuEntries()
    {
        QualityWidget w;
        w.init();
        const QList<QAction *> actions = w.menu()->actions();
        // The title, a separator and the four periods.
        QCOMPARE(actions.size(), 6);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Full Circle Period"));
        QVERIFY(!actions.at(0)->isEnabled());
        QVERIFY(actions.at(1)->isSeparator());
        QVERIFY(entryFor(w, 720000)->isChecked());
        w.createMenu(); // built once
        QCOMPARE(w.menu()->actions().size(), 6);
    }

    void periodMenuOnLeftClick()
    {
        QualityWidget w;
        w.init();
        w.resize(180, 180);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        at(0);
        // One sample is put in beforehand, so that a history wrongly restarted by the dismissed
        // menu would show.
        w.addValue(300, 1000);
        // Closing the menu without a choice changes nothing.
        QTimer::singleShot(200, &w, [&w] { QTest::keyClick(w.menu(), Qt::Key_Escape); });
        // The click does not return until the menu has closed, so the key press has to be queued
        // on a timer before it. Without the timer the test would hang here.
        QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(90, 90));
        QCOMPARE(w.period(), 720000);
        QCOMPARE(w.samples().size(), 1);
        // 12 minutes is in force only as the default. Dismissing the menu must not write it to the
        // settings.
        QVERIFY(settings().value(QStringLiteral("Options/QualityPeriod")).isNull());
        // A choice sets and stores the period and starts the history again.
        QTimer::singleShot(200, &w, [&w] {
            // Highlights the entry first, because Return triggers whichever action is active.
            w.menu()->setActiveAction(entryFor(w, 3600000));
            QTest::keyClick(w.menu(), Qt::Key_Return);
        });
        QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(90, 90));
        QCOMPARE(w.period(), 3600000);
        QCOMPARE(w.bucketLength(), 10000);
        QVERIFY(w.samples().isEmpty());
        QCOMPARE(settings().value(QStringLiteral("Options/QualityPeriod")).toInt(), 3600000);
        QVERIFY(entryFor(w, 3600000)->isChecked());
        // The right button opens nothing.
        QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(90, 90));
        QVERIFY(!w.menu()->isVisible());
    }

    void storedPeriodOutsideTheFour_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("zero") << QVariant(0);
        QTest::newRow("negative") << QVariant(-60000);
        QTest::newRow("odd") << QVariant(12345);
        // A text that is no number converts to 0, so this row ends up like the zero row.
        QTest::newRow("text") << QVariant(QStringLiteral("soon"));
    }
    void storedPeriodOutsideTheFour()
    {
        QFETCH(QVariant, stored);
        // Has to be stored before init(), which is where the widget reads it.
        settings().setValue(QStringLiteral("Options/QualityPeriod"), stored);
        QualityWidget w;
        w.init();
        QCOMPARE(w.period(), 720000);
        QCOMPARE(w.bucketLength(), 1000);
        QCOMPARE(w.periodLabel(), QStringLiteral("12 m"));
        QVERIFY(entryFor(w, 720000)->isChecked());
        at(0);
        w.addValue(10, 1000);
        w.resize(120, 120);
        QVERIFY(!w.grab().isNull()); // paints without dividing by zero
    }

    void valuesMergeWithinABucket()
    {
        QualityWidget w;
        w.init(); // 12 minutes, 1000 ms buckets
        at(5000);
        w.addValue(100, 1000);
        at(5600);
        w.addValue(400, 1000);
        at(5900);
        w.addValue(200, 1000);
        QCOMPARE(w.samples().size(), 1);
        // The three values fall between 5000 and 5999 and become one sample, which keeps the
        // largest value, 400, and the time 5000.
        QCOMPARE(w.samples().first(), qMakePair(400, qint64(5000)));
        at(6000);
        w.addValue(50, 1000);
        QCOMPARE(w.samples().size(), 2);
        QCOMPARE(w.samples().first(), qMakePair(50, qint64(6000)));
        // A counter that went back (a new connection without restart) merges until the old
        // bucket end is passed.
        at(200);
        w.addValue(700, 1000);
        // Time 200 lies before the end of the bucket opened at 6000, so 700 replaces the 50 there
        // and no third sample appears.
        QCOMPARE(w.samples().size(), 2);
        QCOMPARE(w.samples().first().first, 700);
        // The scale follows the largest maximum and newest value.
        QCOMPARE(w.scaleMaximum(), 1000);
        // A value above its own maximum raises the scale too, here from 1000 to 1500.
        w.addValue(1500, 0);
        QCOMPARE(w.scaleMaximum(), 1500);
        w.restart();
        QVERIFY(w.samples().isEmpty());
        QCOMPARE(w.scaleMaximum(), 0);
        // Closing the menu without a choice changes nothing.
        at(0);
        w.addValue(10, 1000);
        // A null action stands for a menu closed without a choice.
        w.selectPeriod(nullptr);
        QCOMPARE(w.samples().size(), 1);
        QCOMPARE(w.period(), 720000);
    }

    void plotRadiusAlongARay_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("0 on the inner circle") << 0;
        QTest::newRow("half") << 500;
        QTest::newRow("maximum on the outer circle") << 1000;
    }
    void plotRadiusAlongARay()
    {
        QFETCH(int, value);
        QualityWidget w;
        settings().setValue(QStringLiteral("Options/QualityPeriod"), 60000);
        w.init();
        w.resize(181, 181); // D = 180, R = 90, k = 22
        // A quarter turn of equal samples: a wedge from the top to the right.
        for (int t = 0; t <= 15000; t += 200) {
            // 15000 of 60000 ms is a quarter of the turn. The 200 ms step fills each bucket once,
            // which leaves no gaps in the wedge.
            at(t);
            w.addValue(value, 1000);
        }
        const int d = 180, r = 90, k = 22;
        // Integer steps, left to right. For 500: 500 * 180 / 1000 = 90, 90 * 68 / 180 = 34, plus
        // 22 gives 56. For 0 it is 22 and for 1000 it is 90.
        const int outer = value * d / 1000 * (r - k) / d + k;
        const QImage img = w.grab().toImage();
        const double a = M_PI / 4; // the middle of the wedge
        auto onRay = [&](int radius) {
            // The angle runs clockwise from the top, so the sine gives x, and the cosine is
            // subtracted because y grows downwards.
            return img.pixelColor(r + int(std::sin(a) * radius), r - int(std::cos(a) * radius));
        };
        // Circles at radius 45 and 66 cross the wedge. Pixels within 2 of them may have the
        // circle's colour and are left out of the first loop.
        const int circles[] = { d / 4, 3 * k };
        auto nearCircle = [&](int radius) {
            for (int c : circles)
                if (qAbs(radius - c) <= 2)
                    return true;
            return false;
        };
        // The margins keep clear of blended edge pixels. For 500 this checks 25 to 53, and for 0
        // it checks nothing.
        for (int radius = k + 3; radius < outer - 2; ++radius)
            if (!nearCircle(radius))
                QVERIFY2(scaleColoured(onRay(radius)),
                    qPrintable(QStringLiteral("%1: %2").arg(radius).arg(onRay(radius).name())));
        // Beyond the plot no scale colour may show. For 0 this covers 25 to 87, and for 1000 it is
        // empty.
        for (int radius = qMax(outer + 3, k + 3); radius < r - 2; ++radius)
            QVERIFY2(!scaleColoured(onRay(radius)),
                qPrintable(QStringLiteral("%1: %2").arg(radius).arg(onRay(radius).name())));
    }

    void labelOnlyAbove100Pixels_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("label");
        QTest::newRow("102 px") << 102 << false;
        QTest::newRow("103 px") << 103 << true;
        QTest::newRow("180 px") << 180 << true;
    }
    void labelOnlyAbove100Pixels()
    {
        QFETCH(int, side);
        QFETCH(bool, label);
        QualityWidget w;
        w.init();
        w.resize(side, side);
        const QImage img = w.grab().toImage();
        int opaqueLine = 0;
        // Searches the bottom right corner, 40 by 16 pixels, for nearly opaque light blue. No
        // samples were added, so no plot can supply such pixels.
        for (int y = side - 16; y < side; ++y)
            for (int x = side - 40; x < side; ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() > 200 && c.blue() > 200 && c.red() < 170 && c.green() < 175)
                    ++opaqueLine;
            }
        QCOMPARE(opaqueLine > 0, label);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TstQualityWidget)
#include "tst_qualitywidget.moc"
