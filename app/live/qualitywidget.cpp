/*
 * Draws recent samples as a round plot in which the angle is connected time, one turn per chosen
 * period, and the radius is the value. addValue keeps the highest sample of each bucket in
 * m_samples, newest first, and paintEvent turns that list into a mask through which the scale
 * image shows. init settles the period, from which setGrid derives the bucket length. Choosing
 * another period in the menu stores it and restarts the plot, since the old buckets do not suit
 * the new length.
 */
#include "app/live/qualitywidget.h"

#include <QActionGroup>
#include <QBitmap>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <cmath>

#include "app/controller/clivelib.h"
#include "app/settings/settingsfile.h"

namespace {

const QString kPeriodKey = QStringLiteral("Options/QualityPeriod");
const QColor kLineColour(136, 140, 255, 128);

// Guards both ways a period comes in, the stored setting and the menu, so setGrid and the
// divisions by m_period see listed values.
bool knownPeriod(int period)
{
    for (int p : QualityWidget::kPeriods)
        if (p == period)
            return true;
    return false;
}

} // namespace

QualityWidget::QualityWidget(QWidget *parent)
    : QWidget(parent)
    , m_labelFont(font())
{
    // pixelSize is -1 for a font set in points, which is then left alone; 15 pixels become 12.
    if (m_labelFont.pixelSize() > 0)
        m_labelFont.setPixelSize(m_labelFont.pixelSize() * 4 / 5);
    m_scale.load(QStringLiteral(":/qualityscale"));
    m_sweep.load(QStringLiteral(":/progressmask"));
}

void QualityWidget::init()
{
    bool ok = false;
    const int stored = tk::settingsfile::inisettings().value(kPeriodKey, m_period).toInt(&ok);
    // A period of 0 or an odd one would divide by zero or trim the history oddly.
    m_period = ok && knownPeriod(stored) ? stored : kDefaultPeriod;
    setGrid(m_period);
    createMenu();
}

// The bucket lengths split a turn into 300, 720, 360 and 720 steps, in the order of the cases.
void QualityWidget::setGrid(int period)
{
    switch (period) {
    case 60000:
        m_bucket = 200;
        m_label = tr("1 m");
        break;
    case 720000:
        m_bucket = 1000;
        m_label = tr("12 m");
        break;
    case 3600000:
        m_bucket = 10000;
        m_label = tr("1 h");
        break;
    case 43200000:
        m_bucket = 60000;
        m_label = tr("12 h");
        break;
    default:
        m_label.clear();
        break;
    }
}

void QualityWidget::createMenu()
{
    if (m_menu)
        return;
    m_menu = new QMenu(this);
    m_title = m_menu->addAction(QString());
    m_title->setEnabled(false);
    m_menu->addSeparator();
    auto *group = new QActionGroup(m_menu);
    group->setExclusive(true);
    // The order of kPeriods must match the texts retranslate assigns by index.
    for (int i = 0; i < 4; ++i) {
        QAction *a = m_menu->addAction(QString());
        a->setCheckable(true);
        a->setData(kPeriods[i]);
        a->setChecked(kPeriods[i] == m_period);
        group->addAction(a);
        m_periodActions[i] = a;
    }
    retranslate();
}

void QualityWidget::retranslate()
{
    if (!m_menu)
        return;
    m_title->setText(tr("Full Circle Period"));
    m_periodActions[0]->setText(tr("1 Minute"));
    m_periodActions[1]->setText(tr("12 Minutes"));
    m_periodActions[2]->setText(tr("1 Hour"));
    m_periodActions[3]->setText(tr("12 Hours"));
}

void QualityWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_menu)
        return;
    selectPeriod(m_menu->exec(mapToGlobal(event->position().toPoint())));
}

void QualityWidget::on_customContextMenuRequested(const QPoint &pos)
{
    if (m_menu)
        selectPeriod(m_menu->exec(mapToGlobal(pos)));
}

// A dismissed menu gives null, and an action without a listed period is ignored, so neither
// disturbs the running plot.
void QualityWidget::selectPeriod(QAction *action)
{
    if (!action)
        return;
    const int chosen = action->data().toInt();
    if (!knownPeriod(chosen))
        return;
    m_period = chosen;
    setGrid(m_period);
    tk::settingsfile::inisettings().setValue(kPeriodKey, m_period);
    restart();
}

// The argument has no effect: samples here are levels, so there is no counter value to carry over.
void QualityWidget::restart(bool)
{
    m_samples.clear();
    m_bucketEnd = 0;
    m_scaleMax = 0;
    update();
}

void QualityWidget::addValue(int value, int maximum)
{
    if (m_bucket == 0)
        return;
    m_scaleMax = qMax(m_scaleMax, maximum);
    const CLiveLib *ctl = ControlLiveLib.load();
    const qint64 t = ctl ? static_cast<qint64>(ctl->connectedTimeMs.load()) : 0;
    if (t < m_bucketEnd && !m_samples.isEmpty()) {
        m_samples.first().first = qMax(m_samples.first().first, value);
        m_scaleMax = qMax(m_scaleMax, m_samples.first().first);
    } else {
        if (isVisible())
            update();
        m_samples.prepend(qMakePair(value, t));
        m_bucketEnd = t + m_bucket;
        m_scaleMax = qMax(m_scaleMax, value);
    }
    // A call adds at most one sample, so removing one is enough: at 60000 / 200 = 300 entries the
    // list goes back to 299.
    if (m_samples.size() >= m_period / m_bucket)
        m_samples.removeLast();
}

void QualityWidget::paintEvent(QPaintEvent *)
{
    // Clearing the lowest bit makes the diameter even, so the radius is exact: a height of 120
    // gives d = 118, r = 59 and k = 14.
    const int d = (height() - 1) & ~1;
    if (d <= 0)
        return;
    const int r = d / 2;
    const int k = d / 8;
    const QPoint centre(r, r);

    QPainterPath plot;
    // Samples spanning more than one turn make the outline overlap itself; the winding rule keeps
    // such areas filled, where odd-even filling would leave holes.
    plot.setFillRule(Qt::WindingFill);
    plot.moveTo(centre);
    double newestAngle = 0.0;
    // The list is newest first, so it is walked backwards to run clockwise in time and to leave
    // the newest angle for the sweep.
    for (auto it = m_samples.crbegin(); it != m_samples.crend(); ++it) {
        const qint64 v = m_scaleMax != 0 ? qint64(it->first) * d / m_scaleMax : it->first;
        // Value 0 lies on the inner circle and the maximum on the rim. With d = 160, r = 80 and k
        // = 20, half the maximum gives v = 80 and a radius of 50.
        const qint64 radius = v * (r - k) / d + k;
        // Whole turns need no removal, as sine and cosine repeat. With a period of 60000, the time
        // 75000 is a turn and a quarter and points to three o'clock.
        const double a = double(it->second) * 2.0 * M_PI / m_period;
        plot.lineTo(r + std::trunc(std::sin(a) * double(radius)),
            r - std::trunc(std::cos(a) * double(radius)));
        newestAngle = a;
    }
    plot.lineTo(centre);

    QBitmap mask(d, d);
    mask.clear();
    {
        // This painter lives in its own block because it must have finished with the bitmap before
        // the mask becomes a region.
        QPainter m(&mask);
        m.setPen(Qt::color1);
        m.setBrush(Qt::color1);
        m.drawPath(plot);
        m.setPen(Qt::color0);
        m.setBrush(Qt::color0);
        m.drawEllipse(centre, k, k);
    }

    QPainter p(this);
    p.setClipRegion(QRegion(mask));
    p.drawImage(QRect(0, 0, d, d), m_scale);
    p.setClipping(false);

    // The origin moves to the centre so that the sweep image turns about it; the transform is
    // reset before the grid is drawn in widget coordinates.
    p.translate(centre);
    p.rotate(newestAngle * 180.0 / M_PI);
    p.drawImage(QRect(-r, -r, d, d), m_sweep);
    p.resetTransform();

    p.setPen(kLineColour);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(0, 0, d, d));
    // As value 0 sits at radius k, this ring marks about two thirds of the scale and the next one
    // about a third.
    p.drawEllipse(centre, 3 * k, 3 * k);
    p.drawEllipse(centre, d / 4, d / 4);
    p.drawEllipse(centre, k, k);
    // Twelve spokes, 30 degrees apart, divide the turn: 5 seconds each for a minute, an hour each
    // for 12 hours.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6.0;
        p.drawLine(QPointF(r + std::trunc(std::sin(a) * k), r - std::trunc(std::cos(a) * k)),
            QPointF(r + std::trunc(std::sin(a) * r), r - std::trunc(std::cos(a) * r)));
    }

    if (!m_label.isEmpty() && d > 100) {
        p.setFont(m_labelFont);
        QColor solid = kLineColour;
        // The lines are half transparent; the label uses the same colour opaque to stay readable.
        solid.setAlpha(255);
        p.setPen(solid);
        const QRect box = p.fontMetrics().boundingRect(m_label);
        const QRect place(
            width() - box.width(), height() - box.height(), box.width(), box.height());
        p.drawText(place, Qt::AlignRight | Qt::AlignTop, m_label);
    }
}
