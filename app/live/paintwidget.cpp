/*
 * Gathers the samples of one statistic into time buckets, paints them one pixel per bucket and
 * writes them as lines of a CSV file. addValue drives it: it extends the newest entry of
 * historyItems or prepends a new one, then hands that bucket to addLogValue, which begins a file
 * when none is open. Bucket times are the controller's connected time; the wall clock serves file
 * names, the day change and the origin of the times written. clearLog ends a file and lets
 * fileSurvives decide whether it stays. init has to run before any setting is stored, because the
 * settings keys are built from the name it fixes.
 */
#include "app/live/paintwidget.h"

#include <QAction>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QSettings>
#include <QToolTip>
#include <QUrl>
#include <limits>
#include <utility>

#include "app/controller/clivelib.h"
#include "app/live/info.h"
#include "app/settings/settingsfile.h"
#include "foundation/log/fileloginthread.h"
#include "foundation/ui/xplatform.h"

namespace {

// Connected time can exceed a day, while a QTime wraps at 24 hours, so times are reduced modulo
// this before they are added to one.
constexpr qint64 kDayMs = 86400000;

// One clock serves all graphs; the function-local static is constructed on first use, so it does
// not depend on the initialisation order of other statics.
std::function<QDateTime()> &clockSource()
{
    static std::function<QDateTime()> clock;
    return clock;
}

std::function<bool(const QUrl &)> &fileOpener()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

// Without a controller the time stays 0, so after the first sample the later ones all join the
// same bucket.
qint64 connectedTime()
{
    const CLiveLib *ctl = ControlLiveLib.load();
    return ctl ? static_cast<qint64>(ctl->connectedTimeMs.load()) : 0;
}

// Saturates at the limits of int, so a very large sum or coordinate cannot wrap to the opposite
// sign.
int clampToInt(qint64 v)
{
    return int(qBound(
        qint64(std::numeric_limits<int>::min()), v, qint64(std::numeric_limits<int>::max())));
}

} // namespace

paintWidget::paintWidget(QWidget *parent)
    : QWidget(parent)
    , logWriter(new FileLogInThread("InfoFileLogInThread"))
{ }

paintWidget::~paintWidget()
{
    // The file has to be closed while the writer still exists, since clearLog uses its mutex and
    // its file name.
    clearLog();
    delete logWriter;
}

void paintWidget::setClock(std::function<QDateTime()> clock)
{
    clockSource() = std::move(clock);
}

QDateTime paintWidget::currentDateTime()
{
    const auto &clock = clockSource();
    return clock ? clock() : QDateTime::currentDateTime();
}

void paintWidget::setFileOpener(std::function<bool(const QUrl &)> opener)
{
    fileOpener() = std::move(opener);
}

// Built from the first name given to init, so a change of language still finds the stored period.
QString paintWidget::gridKey() const
{
    return QStringLiteral("Options/InfoWindow-%1-Grid").arg(settingsNameText);
}

QString paintWidget::logKey() const
{
    return QStringLiteral("Options/InfoWindow-%1-Log").arg(settingsNameText);
}

void paintWidget::init(const QString &name)
{
    // The dashed form goes into settings keys and possibly file names: "Dropped packets" becomes
    // "Dropped-packets".
    QString dashed = name;
    dashed.replace(QLatin1Char(' '), QLatin1Char('-'));
    if (settingsNameText.isEmpty()) {
        settingsNameText = dashed;
        displayNameText = dashed;
        periodMs = settings().value(gridKey(), periodMs).toInt();
        // 0 means off and is kept; anything else below a second, such as 500 or a negative number,
        // is replaced by the basic update period.
        if (periodMs != 0 && periodMs < 1000)
            periodMs = Info::update_MS;
        logModeValue = settings().value(logKey(), logModeValue).toInt();
        applyCursor();
        return;
    }
    // A new name is a new language: the statistics files carry the file key, so the graph
    // and its file go on.
    displayNameText = dashed;
}

void paintWidget::applyCursor()
{
    if (periodMs != 0) {
        // With tracking on, move events arrive without a pressed button, which the tool tip relies
        // on.
        setMouseTracking(true);
        setCursor(Info::trackCursor());
    } else {
        unsetCursor();
        setMouseTracking(false);
    }
}

void paintWidget::restart(bool keepLast)
{
    // Must come before the resets below: fileSurvives judges the file by maxValue and rangeValue,
    // and zeroed figures would make it lose a file worth keeping.
    clearLog();
    historyItems.clear();
    nextBucketEnd = 0;
    if (!keepLast)
        lastRaw = 0;
    maxValue = 0;
    rangeValue = 0;
    themeStyle = settings().value(QStringLiteral("Options/ThemeStyle"), 1).toInt();
    applyCursor();
    update();
}

// A range other than 0 marks a level, and the bucket keeps its highest sample. Range 0 marks a
// running counter, and the bucket adds up absolute changes: with lastRaw 100, the samples 103 and
// 101 give 3 + 2 = 5.
void paintWidget::addValue(int value, int range)
{
    if (periodMs == 0)
        return;
    rangeValue = range;
    if (range > maxValue)
        maxValue = range;
    const qint64 now = connectedTime();
    if (now < nextBucketEnd && !historyItems.isEmpty()) {
        history_item &bucket = historyItems.first();
        if (range != 0) {
            bucket.value = qMax(bucket.value, value);
        } else {
            // The difference of two ints may not fit an int, so it is taken in 64 bits and clamped
            // afterwards.
            bucket.value = clampToInt(qint64(bucket.value) + qAbs(qint64(value) - lastRaw));
            lastRaw = value;
        }
        maxValue = qMax(maxValue, bucket.value);
        addLogValue(bucket, false);
    } else {
        // A repaint is requested per bucket rather than per sample. update() merely schedules it,
        // so the bucket prepended below is already there when painting happens.
        if (isVisible())
            update();
        history_item bucket;
        bucket.time = now;
        if (range != 0) {
            bucket.value = value;
        } else {
            bucket.value = clampToInt(qAbs(qint64(value) - lastRaw));
            lastRaw = value;
        }
        historyItems.prepend(bucket);
        // The end counts from this sample, not from a multiple of the period: with a period of
        // 1000 a sample at 1230 opens a bucket that takes samples up to 2229. A gap in the samples
        // leaves no empty buckets.
        nextBucketEnd = now + periodMs;
        // The maximum does not fall when the bucket holding the peak is trimmed; restart resets
        // it. It is both the drawing scale and the figure fileSurvives tests.
        maxValue = qMax(maxValue, bucket.value);
        addLogValue(bucket, true);
    }
    // Below the width in pixels, but the newest bucket always stays: a sample within its
    // time must find it.
    const int limit = qMax(width(), 2);
    while (historyItems.size() >= limit)
        historyItems.removeLast();
    updateValueToolTip(nullptr);
}

int paintWidget::state() const
{
    if (periodMs == 0)
        return 0;
    return logModeValue == -1 ? 1 : 2;
}

int paintWidget::maxDelta() const
{
    switch (periodMs) {
    case 1000:
        return 2;
    case 10000:
        return 6;
    case 60000:
        return 30;
    default:
        return 1;
    }
}

int paintWidget::gridFineMS() const
{
    switch (periodMs) {
    case 60000:
        return 600000;
    case 10000:
        return 60000;
    default:
        return 10000;
    }
}

// Each value is a multiple of the one gridFineMS gives for the same period. paintEvent needs that,
// as it looks for a coarse line only where a fine one is crossed.
int paintWidget::gridCourseMS() const
{
    switch (periodMs) {
    case 60000:
        return 3600000;
    case 10000:
        return 600000;
    default:
        return 60000;
    }
}

// The format must tell neighbouring buckets apart, so periods below a second need milliseconds
// while one of a minute does without seconds.
QString paintWidget::timeFormat() const
{
    switch (periodMs) {
    case 1000:
    case 10000:
        return QStringLiteral("hh:mm:ss");
    case 60000:
        return QStringLiteral("hh:mm");
    default:
        return QStringLiteral("hh:mm:ss.zzz");
    }
}

QString paintWidget::logFileName() const
{
    return logWriter->fileName();
}

// Called for each sample, not just for each new bucket, so the last line of the file follows the
// bucket while it grows.
void paintWidget::addLogValue(const history_item &item, bool newBucket)
{
    if (logModeValue == -1)
        return;
    const QDateTime now = currentDateTime();
    bool begin = logWriter->fileName().isEmpty();
    if (!begin && logFileDay.isValid() && now.date() > logFileDay) {
        // A new day: the day's file is closed as any other and the new one named by the date.
        clearLog();
        begin = true;
    }
    if (begin) {
        const QString folder = platform.WritableLocation(8, QStringLiteral("ZUD"));
        const QString key = fileKey.isEmpty() ? displayNameText : fileKey;
        const QString name = QStringLiteral("%1/%2-%3.csv")
                                 .arg(folder, now.toString(QStringLiteral("yyyyMMdd-hhmmss")), key);
        logTimeFormat = timeFormat();
        logFileDay = now.date();
        // A file of the same name is continued: its header is written only once.
        const bool empty = QFileInfo(name).size() == 0;
        // The writer opens an appending mode for reading and writing at the end, so that the
        // current bucket's value can be rewritten in place.
        logFileOpened = logWriter->openLog(name, QIODevice::WriteOnly | QIODevice::Append);
        if (!logFileOpened)
            return;
        if (empty)
            logWriter->writeText(rangeValue != 0 ? QStringLiteral("\"Time\",\"Maximum\"\n")
                                                 : QStringLiteral("\"Time\",\"Delta\"\n"),
                false);
        // The origin is the time of day at connected time 0, so adding a bucket's time gives
        // wall-clock time. At 10:00:05 with a bucket time of 5000 it is 10:00:00, and a bucket at
        // 65000 is later written as 10:01:05.
        logTimeOrigin = now.time().addMSecs(-int(item.time % kDayMs));
        // Logging can start in the middle of a bucket; its line still needs a time in front of the
        // value.
        newBucket = true;
    }
    if (!logFileOpened)
        return;
    // The time is written once per bucket; later samples of that bucket replace just the value
    // behind it.
    if (newBucket)
        logWriter->writeText(logTimeOrigin.addMSecs(int(item.time % kDayMs)).toString(logTimeFormat)
                + QLatin1Char(','),
            false);
    // The current bucket's line is the file's last; the writer cuts what a shorter value
    // leaves behind.
    logWriter->writeText(QString::number(item.value) + QLatin1Char('\n'), true);
}

bool paintWidget::fileSurvives() const
{
    if (!logFileOpened)
        return true;
    if (logModeValue == -2)
        return true;
    if (logModeValue == -3) {
        // The comparison is strict because addValue raises maxValue to the range itself, so
        // reaching it proves nothing about the samples. For a counter with a period of 10000 the
        // threshold is 6: a largest bucket of 6 drops the file, 7 keeps it.
        const int threshold = rangeValue != 0 ? rangeValue : maxDelta();
        return maxValue > threshold;
    }
    return false;
}

void paintWidget::clearLog()
{
    {
        // Reading the name, judging the file and closing it form one step under the writer's
        // mutex.
        QMutexLocker lock(&logWriter->mutex());
        const QString name = logWriter->fileName();
        logWriter->closeLog(name.isEmpty() || fileSurvives());
    }
    logFileOpened = false;
    logFileDay = QDate();
}

// A mouse move passes its position, which is remembered; addValue passes null to refresh the
// figure at that position while the mouse rests.
void paintWidget::updateValueToolTip(QPointF *pos)
{
    if (pos) {
        toolTipPos = *pos;
    } else {
        if (!QToolTip::isVisible())
            return;
        // QToolTip::isVisible answers for the whole application, so the tip may belong to another
        // widget unless the mouse is over this graph.
        const QPoint mouse = mapFromGlobal(QCursor::pos());
        if (mouse.x() < margin || mouse.x() >= width() || mouse.y() < 0 || mouse.y() >= height())
            return;
    }
    // One pixel is one bucket: with a margin of 20, x = 23 shows index 3. The sign is tested
    // before truncation, since -0.5 would become index 0.
    const int index = int(toolTipPos.x() - margin);
    if (toolTipPos.x() - margin < 0 || index >= historyItems.size())
        return;
    const QPoint at = mapToGlobal(toolTipPos).toPoint() + QPoint(6, -48);
    // Qt leaves a tip in place when its text is unchanged; the blank text in between makes it
    // follow the mouse across equal values.
    QToolTip::showText(at, QStringLiteral("  "), this, QRect(), 1000);
    QToolTip::showText(at, QString::number(historyItems.at(index).value), this, QRect(), 1000);
}

// The menu is shared through Info, so its state has to be set for this graph before each showing.
// Checkable entries carry a log mode if negative, otherwise a period in ms.
void paintWidget::prepareMenu()
{
    QMenu *menu = Info::menuGraph;
    if (!menu)
        return;
    const auto actions = menu->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        const int entry = a->data().toInt();
        if (a->isCheckable()) {
            if (entry < 0) {
                a->setChecked(entry == logModeValue);
                a->setEnabled(periodMs != 0);
            } else {
                a->setChecked(entry == periodMs);
            }
        } else if (entry == -4) {
            a->setEnabled(periodMs != 0 && logModeValue != -1);
        }
    }
}

void paintWidget::on_customContextMenuRequested(const QPoint &pos)
{
    if (!Info::menuGraph)
        return;
    prepareMenu();
    menuChosen(Info::menuGraph->exec(mapToGlobal(pos)));
}

void paintWidget::menuChosen(QAction *action)
{
    if (!action || !action->data().isValid())
        return;
    const int entry = action->data().toInt();
    if (!action->isCheckable()) {
        if (entry != -4)
            return;
        QMutexLocker lock(&logWriter->mutex());
        const QString name = logWriter->fileName();
        if (name.isEmpty())
            return;
        // Flushed first so that the program opening the file finds the latest values.
        logWriter->flushLog();
        const QUrl url = QUrl::fromLocalFile(name);
        const auto &opener = fileOpener();
        if (opener)
            opener(url);
        else
            QDesktopServices::openUrl(url);
        return;
    }
    if (entry < 0) {
        // "Log Off" closes the file by the rule of the mode that was writing it.
        if (entry == -1)
            clearLog();
        // Switching between -2 and -3 leaves the file open; the mode in force when it is closed
        // decides its fate.
        logModeValue = entry;
        settings().setValue(logKey(), logModeValue);
        return;
    }
    // Choosing the current period again must not wipe the history.
    if (entry == periodMs)
        return;
    periodMs = entry;
    restart(true);
    settings().setValue(gridKey(), periodMs);
}

void paintWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    margin = 4 * QFontMetrics(Info::usedFont()).averageCharWidth();
}

void paintWidget::mouseMoveEvent(QMouseEvent *event)
{
    QPointF pos = event->position();
    updateValueToolTip(&pos);
}

void paintWidget::paintEvent(QPaintEvent *)
{
    const int h = height() - 1;
    const QColor normal(QStringLiteral("#019fc9"));
    QColor low(Qt::darkGreen);
    QColor high(255, 148, 0);
    QColor alarm(Qt::red);
    const QColor grid(QStringLiteral("#888cff"));
    if (themeStyle % 2 != 0) {
        low = low.lighter(150);
        high = high.lighter(150);
        alarm = alarm.lighter(150);
    }

    QPainter p(this);
    const int fine = gridFineMS();
    const int course = gridCourseMS();
    for (int i = 1; i < historyItems.size(); ++i) {
        const qint64 t = historyItems.at(i).time;
        const qint64 previous = historyItems.at(i - 1).time;
        // Integer division numbers the grid intervals; a line belongs where the number changes.
        // With 10000, the times 20100 and 19100 fall into intervals 2 and 1. Lines thus move along
        // with the buckets.
        if (t / fine == previous / fine)
            continue;
        const int x = margin + i;
        QPen pen(grid);
        pen.setStyle(t / course != previous / course ? Qt::SolidLine : Qt::DotLine);
        p.setPen(pen);
        p.drawLine(x, 0, x, h);
        p.setPen(QPen(grid));
        p.drawLine(x - 1, 0, x + 1, 0);
        p.drawPoint(x, 1);
        p.drawPoint(x, h - 1);
        p.drawLine(x - 1, h, x + 1, h);
    }

    int previousY = 0;
    for (int i = 0; i < historyItems.size(); ++i) {
        const int value = historyItems.at(i).value;
        // With h = 50 and a maximum of 200, a value of 50 gives 12 and is drawn 12 pixels above
        // the bottom. A maximum of 0 would divide by zero, so the value is then used unscaled.
        const qint64 y = maxValue != 0 ? qint64(value) * h / maxValue : value;
        const int pointY = clampToInt(h - y);
        QColor colour;
        if (rangeValue != 0)
            colour = value > rangeValue ? alarm : (value > rangeValue / 2 ? high : low);
        else
            colour = value > maxDelta() ? alarm : normal;
        p.setPen(QPen(colour));
        const int x = margin + i;
        if (i == 0)
            p.drawPoint(x, pointY);
        else
            p.drawLine(x - 1, previousY, x, pointY);
        previousY = pointY;
    }

    if (maxValue != 0) {
        const QString text = QStringLiteral("^ %1").arg(maxValue);
        const QSize size = p.fontMetrics().size(Qt::TextSingleLine, text);
        p.setPen(QPen(Qt::darkGray));
        p.drawText(
            QRect(QPoint(width() - size.width(), 0), size), Qt::AlignRight | Qt::AlignTop, text);
    }
}
