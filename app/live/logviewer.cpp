/*
 * Shows one day of call logging as a table whose rows share a horizontal time axis: text rows for
 * logged messages, graph rows for statistics and a last row with the clock times. A new day,
 * folder or row choice ends in a reload: the shared events and axis length are reset, then the
 * rows read their files into their own lists and into the static day and event maps. The combo
 * boxes, time field and scroll bar are set after the rows, because they depend on what the rows
 * found. Horizontal positions are milliseconds divided by the current milliseconds per pixel, so
 * zooming can repaint from memory. The static members are shared state, so clearing them has to be
 * followed by a forced reload of the rows.
 */
#include "app/live/logviewer.h"

#include <QApplication>
#include <QBitmap>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QToolTip>

#include "app/controller/clivelib.h"
#include "app/settings/settingsfile.h"
#include "foundation/ui/messagebox.h"
#include "foundation/ui/xplatform.h"
#include "ui_logviewer.h"

using tk::logfiles::dayLabel;
using tk::logfiles::kDayMs;

QString LogViewer::LogDir;
// Rebuilt from the "ZUD" file names by setLogDir and extended by the call-log rows while they
// read, so the list may grow during UpdateView.
QMap<QDate, QString> LogViewer::CallLogDays;
// Keyed by time of day, so two events with the same time share one entry. Call rows and graph rows
// both add to it.
QMap<QTime, QString> LogViewer::CallLogEntries;
// Length of the time axis in milliseconds. It is one day unless a graph runs past midnight, and it
// sets the width of the table column.
qint64 LogViewer::g_maxMS = kDayMs;
// Time in milliseconds at the left edge of the visible part. The row widgets are as wide as the
// whole axis, so text that must stay in sight is placed with it.
qint64 paintLogGraph::viewStartX = 0;
std::function<int(int)> paintLogGraph::s_range;

namespace {

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

// Sets the wait cursor for as long as it lives.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack; a copy would restore twice for one set and take away a
    // cursor that belongs to someone else.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// An unreadable file and an empty one both give empty bytes; ok is what tells them apart.
QByteArray readFile(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

int heightOfLabel(const QFontMetrics &fm, const QString &text)
{
    return fm.boundingRect(text).height();
}

void gridMark(QPainter &p, int x, int h)
{
    p.drawLine(x, 0, x, h);
    p.drawLine(x - 1, 0, x + 1, 0);
    p.drawLine(x - 1, h, x + 1, h);
    p.drawPoint(x, 1);
    p.drawPoint(x, h - 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Text rows

paintLogText::paintLogText(QWidget *parent)
    : QWidget(parent)
{ }

paintLogText::~paintLogText() = default;

// Stores the identity of the row and reads nothing. restart() has to follow, or the row goes on
// painting the entries of its former day.
void paintLogText::setRow(int id, const QString &title, const QDate &date)
{
    rowId = id;
    rowTitle = title;
    rowDate = date;
}

void paintLogText::init(
    int id, const QString &title, const QDate &date, qint64 msPerPixelValue, bool force)
{
    // Set before the early return, so that a mere change of zoom takes effect with a repaint and
    // no file is read again.
    setMsPerPixel(msPerPixelValue);
    if (!force && title == rowTitle && date == rowDate) {
        update();
        return;
    }
    setRow(id, title, date);
    restart();
}

void paintLogText::restart()
{
    // Read here and not while painting, so a new theme shows at the next restart of the row.
    themeStyle = settings().value(QStringLiteral("Options/ThemeStyle"), 1).toInt();
    loadLog();
    update();
}

void paintLogText::loadLog()
{
    // Row 1000 is the time axis; it is computed while painting and has no file.
    if (rowId == 1000) {
        logEntries.clear();
        return;
    }
    WaitCursor wait;
    logEntries.clear();
    const int loggingDays = settings().value(QStringLiteral("Options/LoggingDays"), 0).toInt();
    QDir dir(LogViewer::LogDir);
    QStringList files = dir.entryList(
        { tk::logfiles::callLogPattern(loggingDays, rowDate) }, QDir::Files, QDir::Name);
    // The pattern for the day found nothing, or names files by another scheme, so all logs are
    // tried. QDir::Time sorts newest first; reversed it gives the oldest first, so entries are
    // appended in the order the files were written.
    if (files.isEmpty())
        files = dir.entryList(
            { QStringLiteral("log*.csv") }, QDir::Files, QDir::Time | QDir::Reversed);
    // One reader serves all files of the row, so the entries of several files end up in one list.
    tk::logfiles::CallLogReader reader(
        rowId, rowDate, &logEntries, &LogViewer::CallLogDays, &LogViewer::CallLogEntries);
    for (const QString &name : files) {
        // Called for its side effect too: a file that is passed over because its name belongs to
        // another day still adds that day to the day list.
        if (!tk::logfiles::callLogFileWanted(name, loggingDays, rowDate, &LogViewer::CallLogDays))
            continue;
        bool ok = false;
        const QByteArray bytes = readFile(LogViewer::LogDir + QLatin1Char('/') + name, &ok);
        if (!ok)
            continue;
        // Clears the remembered message, so that the first line of this file is not compared with
        // the last line of the file before.
        reader.startFile();
        reader.readData(bytes);
    }
}

// Distance between two clock marks, growing with the zoom so that the labels keep apart. At 2000
// ms per pixel the step is 300000 ms, which is 150 pixels; at 60000 ms per pixel it is 3600000 ms,
// which is 60 pixels.
int paintLogText::gridCourseMS() const
{
    if (msPerPixel < 2000)
        return 60000;
    if (msPerPixel < 5000)
        return 300000;
    if (msPerPixel < 30000)
        return 600000;
    if (msPerPixel < 60000)
        return 1800000;
    return 3600000;
}

QString paintLogText::labelText(const QString &text) const
{
    if (msPerPixel <= 2000)
        return text;
    QString label;
    const int colon = int(text.indexOf(QLatin1Char(':')));
    if (colon >= 0)
        label = text.left(colon);
    else if (rowId == 1)
        label = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    else
        label = text.left(8);
    if (msPerPixel > 5000)
        label = label.left(2);
    return label;
}

void paintLogText::paintEvent(QPaintEvent *)
{
    // Guards the divisions below; a row may be painted before it has been given a scale.
    if (msPerPixel <= 0)
        return;
    QPainter p(this);
    const QFontMetrics fm = p.fontMetrics();
    // Must be set before labelBoxes() is called, which adds it to each x.
    xOrigin = fm.leading();
    const int h = height() - 1;
    const int labelHeight = heightOfLabel(fm, timeFormat());
    const QColor textColour = (themeStyle & 1) ? QColor(Qt::darkGray) : QColor(0x01, 0x9f, 0xc9);
    const QPen gridPen(QColor(0x88, 0x8c, 0xff));

    if (rowId == 1000) {
        if (LogViewer::g_maxMS <= 0)
            return;
        const qint64 step = gridCourseMS();
        for (qint64 t = 0; t < LogViewer::g_maxMS; t += step) {
            const int x = int(xOrigin + t / msPerPixel);
            p.setPen(gridPen);
            gridMark(p, x, h);
            p.setPen(textColour);
            // The axis may be longer than a day. At 90000000 ms the remainder is 3600000, so the
            // mark reads one o'clock again; without the remainder the QTime would be invalid and
            // the label empty.
            const QString label
                = QTime::fromMSecsSinceStartOfDay(int(t % kDayMs)).toString(timeFormat());
            p.drawText(x, (labelHeight + h) / 2, label);
        }
        return;
    }

    p.setPen(textColour);
    if (logEntries.isEmpty()) {
        // The widget spans the whole axis, so the message is put at the left visible edge; at x 0
        // it would be out of sight once the table is scrolled.
        p.drawText(int(paintLogGraph::viewStartX / msPerPixel), labelHeight,
            tr("Log not avaialable for this day"));
        return;
    }
    // The boxes have the same order and count as logEntries, so one index serves both.
    const QList<QRect> boxes = labelBoxes(fm);
    for (int i = 0; i < logEntries.size(); ++i) {
        const QRect &label = boxes.at(i);
        const int x = label.left();
        p.setPen(gridPen);
        p.drawLine(x, label.bottom(), x, h);
        p.drawLine(x, label.bottom(), x + 2, label.bottom() - 2);
        p.setPen(textColour);
        p.drawText(x, label.bottom(), labelText(logEntries.at(i).entryText));
    }
}

// Places one label per entry; the entries should come in time order. The variable stack is the
// area covered by the current run of overlapping labels. With labels 15 high, the first has its
// top at 0, an overlapping second at 14 and a third at 28. A label clear of the run starts a new
// run at the top.
QList<QRect> paintLogText::labelBoxes(const QFontMetrics &fm) const
{
    QList<QRect> boxes;
    QRect stack;
    for (const tk::logfiles::LogTextEntry &e : logEntries) {
        const QString text = labelText(e.entryText);
        const int x = int(xOrigin + e.timeMs / msPerPixel);
        const QRect box = fm.boundingRect(text);
        // Starts at the top, where each run begins too, so the intersection test below amounts to
        // asking whether the labels overlap horizontally.
        QRect label(x, 0, box.width(), box.height());
        // Labels that crowd one another step down a line; a full row starts at the top again.
        if (!stack.isEmpty() && label.intersects(stack)) {
            label.moveTop(stack.bottom());
            if (label.bottom() >= height()) {
                label.moveTop(0);
                stack = QRect();
            }
        } else if (!stack.isEmpty()) {
            stack = QRect();
        }
        boxes.append(label);
        stack = stack.united(label);
    }
    return boxes;
}

// ---------------------------------------------------------------------------------------------
// Graph rows

paintLogGraph::paintLogGraph(QWidget *parent)
    : QWidget(parent)
{ }

paintLogGraph::~paintLogGraph() = default;

void paintLogGraph::init(
    int id, const QString &title, const QDate &date, qint64 msPerPixelValue, bool force)
{
    // Fetched before restart(), which takes it as the starting scale of the graph.
    infoRange = rangeOf(id);
    rowId = id;
    msPerPixel = int(msPerPixelValue);
    // Same title and day: the samples in memory still hold, and the new scale needs just a
    // repaint. A forced call reads the files again, as they may have grown.
    if (!force && title == rowTitle && date == rowDate) {
        update();
        return;
    }
    rowTitle = title;
    rowDate = date;
    restart();
}

void paintLogGraph::restart()
{
    granularityMs = 0;
    // The scale starts at the nominal range, so small values are not blown up to full height;
    // larger samples raise it while reading.
    scaleMax = infoRange;
    themeStyle = settings().value(QStringLiteral("Options/ThemeStyle"), 1).toInt();
    loadLog();
    // Without tracking, Qt reports mouse moves only while a button is held, and the value tool tip
    // would not follow the pointer.
    setMouseTracking(true);
    setCursor(LogViewer::trackCursor());
    update();
}

void paintLogGraph::loadLog()
{
    WaitCursor wait;
    graphPoints.clear();
    // Files are found by the untranslated title, whatever the language of the row header.
    const QString folder = LogViewer::LogDir + QStringLiteral("/ZUD/");
    // The names begin with date and time, so sorting by name is sorting by time. The single reader
    // below depends on that order to join the files into one curve.
    const QStringList files = QDir(folder).entryList(
        { tk::logfiles::statisticsFilePattern(rowDate, rowId) }, QDir::Files, QDir::Name);
    tk::logfiles::StatisticsReader reader(
        &graphPoints, &LogViewer::CallLogEntries, tr("Begin transmission"));
    // Has to come before the first file; the reader raises this value and does not go below it.
    reader.setScaleMax(scaleMax);
    for (const QString &name : files) {
        bool ok = false;
        const QByteArray bytes = readFile(folder + name, &ok);
        if (!ok)
            continue;
        reader.startFile();
        reader.readData(bytes);
        // Overwritten by each file that could be read, so the time format set below follows the
        // last of them.
        granularityMs = reader.granularityMs();
    }
    scaleMax = reader.scaleMax();
    timeFormatText = timeFormat();
    // The axis is only ever lengthened here; resetForReload brings it back to one day. A last
    // sample half an hour after midnight has 86400000 + 1800000 = 88200000 ms and makes the axis
    // that long for all rows.
    if (!graphPoints.isEmpty() && graphPoints.last().timeMs > LogViewer::g_maxMS)
        LogViewer::g_maxMS = graphPoints.last().timeMs;
}

void paintLogGraph::paintEvent(QPaintEvent *)
{
    if (msPerPixel <= 0)
        return;
    QPainter p(this);
    const QFontMetrics fm = p.fontMetrics();
    const int h = height() - 1;
    const int labelHeight = heightOfLabel(fm, timeFormat());
    const QString labelFormat = infoRange > 0 ? QStringLiteral("Max=%1") : QStringLiteral("Sum=%1");
    // Left visible edge in widget pixels, so that the scale and the "no data" message scroll into
    // view with the table.
    const int start = int(viewStartX / msPerPixel);
    const bool light = themeStyle & 1;
    const QColor curve(0x01, 0x9f, 0xc9);
    const QColor grid(0x88, 0x8c, 0xff);
    QColor low(Qt::darkGreen), middle(255, 148, 0), high(Qt::red);
    if (light) {
        low = low.lighter(150);
        middle = middle.lighter(150);
        high = high.lighter(150);
    }

    p.setPen(QColor(Qt::darkGray));
    if (graphPoints.isEmpty()) {
        p.drawText(start, labelHeight, tr("ZUD not avaialable for this day"));
        return;
    }
    p.drawText(start, labelHeight, QStringLiteral("^%1").arg(scaleMax));

    // Two grid steps for the scale: at 1000 ms per pixel, marks every 10 s and stronger ones every
    // minute. They are drawn only where samples are, at the first sample past each step.
    const qint64 fine = msPerPixel < 5000 ? 10000 : msPerPixel < 60000 ? 60000 : 600000;
    const qint64 coarse = msPerPixel < 5000 ? 60000 : msPerPixel < 60000 ? 600000 : 3600000;
    QPen pen(curve);
    p.setPen(pen);
    int prevX = 0, prevY = 0;
    // Number of the grid step the previous sample fell in; a different number for the next sample
    // means that a grid line was crossed.
    qint64 fineNr = 0, coarseNr = 0;
    // Maximum or sum of the current run of samples, written out when the run ends.
    qint64 figure = 0;
    bool first = true;
    int x = 0;
    for (const tk::logfiles::GraphPoint &pt : graphPoints) {
        // Zero lies at the bottom, scaleMax at the top: with h 100 and scaleMax 200, a sample of
        // 50 gives y 75. The product is taken in 64 bits because a large sample times the height
        // may not fit an int. With no scale, one unit is one pixel.
        const int y
            = scaleMax > 0 ? int(h - qint64(pt.sampleValue) * h / scaleMax) : h - pt.sampleValue;
        x = int(xOrigin + pt.timeMs / msPerPixel);
        // The first sample takes itself as its predecessor, so it neither counts as a gap nor
        // draws a grid line.
        if (first) {
            prevX = x;
            fineNr = pt.timeMs / fine;
            coarseNr = pt.timeMs / coarse;
        }
        int lineStart = prevX;
        // More than 5 pixels without a sample ends a run: its figure is written at its last sample
        // and a new one begins. Starting the line at x keeps a slanted line from being drawn
        // across the gap.
        if (x > prevX + 5) {
            if (figure != 0)
                p.drawText(prevX, labelHeight, labelFormat.arg(figure));
            figure = 0;
            lineStart = x;
        } else if (pt.timeMs / fine != fineNr) {
            // Samples at 9 s and 11 s with a fine step of 10 s go from step 0 to 1, a dotted line;
            // samples at 59 s and 61 s also change the minute, a solid line.
            const bool newCoarse = pt.timeMs / coarse != coarseNr;
            p.setPen(QPen(grid, 1, newCoarse ? Qt::SolidLine : Qt::DotLine));
            p.drawLine(x, 0, x, h);
            p.setPen(QPen(grid));
            p.drawLine(x - 1, 0, x + 1, 0);
            p.drawLine(x - 1, h, x + 1, h);
            p.drawPoint(x, 1);
            p.drawPoint(x, h - 1);
            p.setPen(pen);
        }
        // Updated after a gap as well, so that the first samples of the new run are compared with
        // each other and not with the old run.
        fineNr = pt.timeMs / fine;
        coarseNr = pt.timeMs / coarse;
        // A statistic with a range shows a level, so the run's maximum counts. With range 100, a
        // sample of 101 is high, 51 is middle and 50 is low. Without a range the samples are
        // counts and are added up.
        if (infoRange > 0) {
            figure = qMax<qint64>(figure, pt.sampleValue);
            pen.setColor(pt.sampleValue > infoRange  ? high
                    : pt.sampleValue > infoRange / 2 ? middle
                                                     : low);
        } else {
            pen.setColor(pt.sampleValue > maxDelta() ? high : curve);
            figure += pt.sampleValue;
        }
        p.setPen(pen);
        if (first)
            p.drawPoint(x, y);
        else
            p.drawLine(lineStart, prevY, x, y);
        first = false;
        prevX = x;
        prevY = y;
    }
    // The last run has no gap after it, so its figure is written here.
    if (figure != 0)
        p.drawText(x, h, labelFormat.arg(figure));
}

// Turns the x position back into a time and looks for the two neighbouring samples around it.
// Samples of 3 and 8 give "8" anywhere between them, so a short peak is easier to hit. Before the
// first sample and from the last one on, the result is empty.
QString paintLogGraph::toolTipAt(int mouseX) const
{
    if (graphPoints.size() < 2)
        return QString();
    const qint64 t = qint64(double(msPerPixel) * double(mouseX - xOrigin));
    for (int i = 0; i + 1 < graphPoints.size(); ++i) {
        const tk::logfiles::GraphPoint &a = graphPoints.at(i);
        const tk::logfiles::GraphPoint &b = graphPoints.at(i + 1);
        if (a.timeMs <= t && b.timeMs > t)
            return QString::number(qMax(a.sampleValue, b.sampleValue));
    }
    return QString();
}

void paintLogGraph::mouseMoveEvent(QMouseEvent *event)
{
    const QString text = toolTipAt(int(event->position().x()));
    if (text.isEmpty())
        return;
    const QPoint at = event->globalPosition().toPoint() + QPoint(6, -48);
    QToolTip::showText(at, text, this, QRect());
}

// ---------------------------------------------------------------------------------------------
// Cells

logWidgetItem::logWidgetItem(int type)
    : QTableWidgetItem(QString(), type)
{
    // The item type decides which of the two widgets exists; the other pointer is the one callers
    // find null. The widget has no parent until addItem hands it to the table.
    if (type == QTableWidgetItem::UserType)
        graph = new paintLogGraph(nullptr);
    else if (type == QTableWidgetItem::UserType + 1)
        text = new paintLogText(nullptr);
    setFlags(Qt::NoItemFlags);
}

// The table owns the widget set as the cell widget.
logWidgetItem::~logWidgetItem() = default;

// ---------------------------------------------------------------------------------------------
// The window

QCursor &LogViewer::trackCursor()
{
    // Made on the first call and not at program start, since a QCursor needs the application
    // object. The constructor gives it its shape before rows copy it in restart().
    static QCursor cursor;
    return cursor;
}

LogViewer::LogViewer(QWidget *parent, CLiveLib *lib)
    : QDialog(parent)
    , ui(std::make_unique<Ui::LogViewer>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The function keeps the bare pointer, so lib has to be alive whenever a graph row asks for
    // its range.
    if (lib)
        paintLogGraph::setRangeSource([lib](int id) { return lib->getInfoRange(id); });

    // released comes from the user's click; setChecked in readSettings does not emit it, so
    // restoring the boxes starts no reload.
    for (QCheckBox *box : { ui->checkCallLog, ui->checkSIP, ui->checkDropped, ui->checkSequence,
             ui->checkUnderrun, ui->checkBuffer, ui->checkPeak })
        connect(box, &QCheckBox::released, this, &LogViewer::ReloadView);

    QScrollBar *bar = ui->logTable->horizontalScrollBar();
    bar->setTracking(true);
    connect(bar, &QScrollBar::valueChanged, this, &LogViewer::on_tableXchanged);

    // A small solid triangle pointing down, hot spot (6, 6).
    QImage bits(24, 24, QImage::Format_Mono);
    bits.setColor(0, qRgb(255, 255, 255));
    bits.setColor(1, qRgb(0, 0, 0));
    bits.fill(0);
    // Row 0 sets x 0 to 10, row 5 just x 5: the tip lies one pixel up and left of the hot spot.
    for (int row = 0; row <= 5; ++row)
        for (int x = row; x <= 10 - row; ++x)
            bits.setPixel(x, row, 1);
    QImage mask(24, 24, QImage::Format_Mono);
    mask.setColor(0, qRgb(255, 255, 255));
    mask.setColor(1, qRgb(0, 0, 0));
    mask.fill(0);
    trackCursor() = QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), 6, 6);

    readSettings();
}

LogViewer::~LogViewer()
{
    // Reads the check boxes and the window geometry, so it has to run while the widgets still
    // exist.
    saveSettings();
    // The widgets still signal while the dialog's base destroys them (scroll bar, calendar);
    // this part of the object is gone by then.
    for (QObject *child : findChildren<QObject *>())
        child->blockSignals(true);
}

// The index in the result is the table row. A row without a header gives -1, so that row numbers
// stay in step.
QList<int> LogViewer::rowIds() const
{
    QList<int> ids;
    for (int r = 0; r < ui->logTable->rowCount(); ++r) {
        const QTableWidgetItem *header = ui->logTable->verticalHeaderItem(r);
        ids.append(header ? header->data(Qt::UserRole).toInt() : -1);
    }
    return ids;
}

void LogViewer::readSettings()
{
    QSettings &s = settings();
    QRect geometry = s.value(QStringLiteral("Geometry/LogViewer"), this->geometry()).toRect();
    AdjustWindowPosition(this, &geometry);
    // The zoom table has eight entries; a stored level outside it is brought back inside.
    zoomLevel = qBound(0, s.value(QStringLiteral("LogViewer/Zoomlevel"), 7).toInt(), 7);
    ui->checkCallLog->setChecked(s.value(QStringLiteral("LogViewer/showCallLog"), true).toBool());
    ui->checkSIP->setChecked(s.value(QStringLiteral("LogViewer/showSIPLog"), true).toBool());
    ui->checkDropped->setChecked(s.value(QStringLiteral("LogViewer/showDropped"), true).toBool());
    ui->checkSequence->setChecked(s.value(QStringLiteral("LogViewer/showSequence"), true).toBool());
    ui->checkUnderrun->setChecked(s.value(QStringLiteral("LogViewer/showUnderrun"), true).toBool());
    ui->checkBuffer->setChecked(s.value(QStringLiteral("LogViewer/showBuffer"), true).toBool());
    ui->checkPeak->setChecked(s.value(QStringLiteral("LogViewer/showPeak"), true).toBool());
    {
        // Without the blocker the new date would start a reload before the log folder is known.
        const QSignalBlocker block(ui->calendarWidget);
        ui->calendarWidget->setSelectedDate(QDate::currentDate());
    }
    setLogDir(platform.WritableLocation(8, QString()));
}

void LogViewer::saveSettings()
{
    QSettings &s = settings();
    // The geometry of a maximized window is not stored; the last normal one stays in the settings
    // for the next start.
    if (windowState() != Qt::WindowMaximized)
        s.setValue(QStringLiteral("Geometry/LogViewer"), getWindowPosition(this));
    s.setValue(QStringLiteral("LogViewer/Zoomlevel"), zoomLevel);
    s.setValue(QStringLiteral("LogViewer/showCallLog"), ui->checkCallLog->isChecked());
    s.setValue(QStringLiteral("LogViewer/showSIPLog"), ui->checkSIP->isChecked());
    s.setValue(QStringLiteral("LogViewer/showDropped"), ui->checkDropped->isChecked());
    s.setValue(QStringLiteral("LogViewer/showSequence"), ui->checkSequence->isChecked());
    s.setValue(QStringLiteral("LogViewer/showUnderrun"), ui->checkUnderrun->isChecked());
    s.setValue(QStringLiteral("LogViewer/showBuffer"), ui->checkBuffer->isChecked());
    s.setValue(QStringLiteral("LogViewer/showPeak"), ui->checkPeak->isChecked());
}

void LogViewer::showNoDataBox(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, this);
    CenterBox(&box);
    box.exec();
}

// Sets the folder and rebuilds the day list from the "ZUD" names. It is also called with the
// current folder to look for new statistics files; then it does its work only if their number has
// changed. The message boxes are modal, so the call may wait for the user.
void LogViewer::setLogDir(const QString &folder)
{
    bool changed = false;
    if (folder != LogDir) {
        LogDir = folder;
        ui->logfilelocation->setText(LogDir);
        const QStringList logs
            = QDir(LogDir).entryList({ QStringLiteral("*.csv") }, QDir::Files, QDir::Name);
        if (logs.isEmpty()) {
            showNoDataBox(tr("No Call Log data available<br><br><b>For Connection Call Log Data, "
                             "switch on Logging in the Options window"));
            // The day list and the file count stay as they were; the "ZUD" folder is not looked
            // at.
            return;
        }
        changed = true;
    }
    const QStringList zud = QDir(LogDir + QStringLiteral("/ZUD"))
                                .entryList({ QStringLiteral("*.csv") }, QDir::Files, QDir::Name);
    if (!changed && int(zud.size()) == zudFileCount)
        return;
    if (!zud.isEmpty()) {
        CallLogDays.clear();
        QString last;
        for (const QString &name : zud) {
            const QString part = name.section(QLatin1Char('-'), 0, 0);
            // One day has many files, all with the same part before the first "-". Sorted by name
            // they are neighbours, so comparing with the last part is enough to parse each day
            // once.
            if (part == last)
                continue;
            last = part;
            // A name without a date names no day.
            const QDate day = tk::logfiles::statisticsFileDay(name);
            if (day.isValid())
                CallLogDays.insert(day, dayLabel(day));
        }
    } else {
        showNoDataBox(tr("No ZUD data available<br><br><b>For Connection Event Graphs Data, "
                         "switch on the desired graph loggin in the Info window"));
    }
    zudFileCount = int(zud.size());
}

// Has to be followed by UpdateView(). The events are gone after this, and it takes reloadPending
// to make unchanged rows read their files again and put them back.
void LogViewer::resetForReload()
{
    reloadPending = true;
    g_maxMS = kDayMs;
    CallLogEntries.clear();
}

void LogViewer::ReloadView()
{
    resetForReload();
    UpdateView();
}

// Brings everything in line with the selected day, the check boxes and the zoom. Rows that already
// show the right data are just repainted, unless a reload is pending.
void LogViewer::UpdateView()
{
    // Row changes re-size the column and may move the scroll bar; the time field keeps the
    // time at the left edge and puts the bar back below.
    sizingRows = true;
    if (ui->calendarWidget->selectedDate() != shownDate)
        selectComboDaysList(ui->calendarWidget->selectedDate());

    struct RowDef
    {
        int id;
        QCheckBox *box;
        const char *title;
    };
    // The titles are marked for translation here and translated at each use, so a change of
    // language reaches the row headers.
    const RowDef rows[] = {
        { 0, ui->checkCallLog, QT_TR_NOOP("Call Log") },
        { 1, ui->checkSIP, QT_TR_NOOP("SIP Responses") },
        { 7, ui->checkDropped, QT_TR_NOOP("Dropped packets") },
        { 8, ui->checkSequence, QT_TR_NOOP("Sequence errors") },
        { 9, ui->checkUnderrun, QT_TR_NOOP("Buffer underrun errors") },
        { 14, ui->checkBuffer, QT_TR_NOOP("Buffer status") },
        { 15, ui->checkPeak, QT_TR_NOOP("Peak jitter") },
    };
    for (const RowDef &r : rows) {
        if (r.box->isChecked()) {
            if (r.id < 2)
                ListView_AddItemText(r.id, tr(r.title));
            else
                ListView_AddItemGraph(r.id, tr(r.title));
        } else {
            ListView_RemoveItem(r.id);
        }
    }
    // Its id is larger than all others, so the axis sorts below the rows above; autoSizeGraphs
    // relies on it being last.
    ListView_AddItemText(1000, dayLabel(shownDate));

    // After the rows, whose readers have just added days and events to the maps.
    UpdateComboDaysList();
    UpdateComboEventsList();
    sizingRows = false;

    // Only a reload picks a new time; zooming keeps the one in the field.
    if (reloadPending) {
        const QDate today = QDate::currentDate();
        if (autoUpdateTimer && shownDate == today) {
            const QTime now = QTime::currentTime();
            const QTime start = ui->timeEdit->time();
            const qint64 span = qint64(ui->logTable->viewport()->width()) * msPerPixel();
            // The view moves only when the present is out of sight, and then puts it in the
            // middle. With 1000 pixels at 2000 ms the span is 2000 s, so the left edge is set 1000
            // s before now.
            if (now < start || now > start.addMSecs(int(span)))
                ui->timeEdit->setTime(now.addMSecs(-int(span / 2)));
        } else if (!CallLogEntries.isEmpty()) {
            ui->timeEdit->setTime(showLastEvent || shownDate == today ? CallLogEntries.lastKey()
                                                                      : CallLogEntries.firstKey());
        } else {
            ui->timeEdit->setTime(QTime::currentTime());
        }
        reloadPending = false;
        showLastEvent = false;
    }

    // Needed even when the time was not changed: after zooming, the same time lies at another
    // pixel, and the time field sends no signal for it.
    const QTime t = ui->timeEdit->time();
    showComboEventsList(t);
    ui->logTable->horizontalScrollBar()->setValue(
        int((t.isValid() ? t.msecsSinceStartOfDay() : 0) / msPerPixel()));

    // The timer fires once, so each update arms it anew, after the time that ten pixels stand for:
    // 20 s at 2000 ms per pixel. Past days no longer change and need no timer.
    if (autoUpdateTimer) {
        if (shownDate == QDate::currentDate())
            autoUpdateTimer->start(int(10 * msPerPixel()));
        else
            autoUpdateTimer->stop();
    }
}

// Returns the row count when the id has no row; callers test for that.
int LogViewer::ListView_GetItemL(int id) const
{
    const QList<int> ids = rowIds();
    const int at = int(ids.indexOf(id));
    return at < 0 ? int(ids.size()) : at;
}

// The row before which id is to be inserted, which keeps the rows sorted by id whatever order the
// boxes are ticked in. With rows 0, 7 and 1000, id 8 goes to row 2.
int LogViewer::ListView_GetNextL(int id) const
{
    const QList<int> ids = rowIds();
    for (int r = 0; r < ids.size(); ++r)
        if (ids.at(r) > id)
            return r;
    return int(ids.size());
}

void LogViewer::ListView_RemoveItem(int id)
{
    const int row = ListView_GetItemL(id);
    if (row < ui->logTable->rowCount()) {
        ui->logTable->removeRow(row);
        autoSizeGraphs();
    }
}

void LogViewer::ListView_AddItemText(int id, const QString &title)
{
    addItem(id, title, false);
}

void LogViewer::ListView_AddItemGraph(int id, const QString &title)
{
    addItem(id, title, true);
}

// Updates the row of id or creates it. An existing row reads its files again only if its title or
// day differs or a reload is pending.
void LogViewer::addItem(int id, const QString &title, bool graph)
{
    QTableWidget *table = ui->logTable;
    const QString header = title + QStringLiteral("   ");
    int row = ListView_GetItemL(id);
    if (row < table->rowCount()) {
        table->verticalHeaderItem(row)->setText(header);
        // The cast holds because the rows made below get a logWidgetItem in column 0.
        auto *cell = static_cast<logWidgetItem *>(table->item(row, 0));
        if (cell->text) {
            cell->text->setMsPerPixel(msPerPixel());
            if (!reloadPending && cell->text->title() == title && cell->text->date() == shownDate) {
                cell->text->update();
            } else {
                cell->text->setRow(id, title, shownDate);
                cell->text->restart();
            }
        } else if (cell->graph) {
            cell->graph->init(id, title, shownDate, msPerPixel(), reloadPending);
        }
    } else {
        row = ListView_GetNextL(id);
        table->insertRow(row);
        auto *headerItem = new QTableWidgetItem(header);
        // rowIds finds a row by this number; the header text changes with the language.
        headerItem->setData(Qt::UserRole, id);
        table->setVerticalHeaderItem(row, headerItem);
        auto *cell = new logWidgetItem(
            graph ? QTableWidgetItem::UserType : QTableWidgetItem::UserType + 1);
        cell->setData(Qt::UserRole, id);
        table->setItem(row, 0, cell);
        if (cell->text) {
            // From here the table owns the widget and deletes it when the row is removed.
            table->setCellWidget(row, 0, cell->text);
            cell->text->setMsPerPixel(msPerPixel());
            cell->text->setRow(id, title, shownDate);
            cell->text->restart();
        } else {
            table->setCellWidget(row, 0, cell->graph);
            // Forced, since a new graph has nothing loaded yet.
            cell->graph->init(id, title, shownDate, msPerPixel(), true);
        }
    }
    autoSizeGraphs();
}

void LogViewer::autoSizeGraphs()
{
    QTableWidget *table = ui->logTable;
    const int n = table->rowCount();
    if (n > 1) {
        // The rows share the visible height; the pixels left over by the division go to the
        // first rows, so that the stretched last section, the time axis, stays 30 high.
        const int avail = qMax(n - 1, table->viewport()->height() - 30);
        // With a viewport 403 high and four rows, 373 pixels are shared by three rows: 124 each
        // and one left over, so 125, 124, 124 and 30 for the axis. The lower bound of avail keeps
        // each row at least one pixel high.
        const int h = avail / (n - 1);
        const int extra = avail % (n - 1);
        for (int r = 0; r < n - 1; ++r)
            table->setRowHeight(r, h + (r < extra ? 1 : 0));
        table->setRowHeight(n - 1, 30);
    }
    const int width = int(g_maxMS / msPerPixel());
    table->setColumnWidth(0, width);
    QScrollBar *bar = table->horizontalScrollBar();
    // The full width, not the width less the viewport, so that even the end of the axis can be
    // scrolled to the left edge.
    bar->setMaximum(width);
    bar->setPageStep(1);
}

// Sets shownDate to date or, if that day has no data, to the nearest earlier day in the list. With
// days 3, 5 and 9, a choice of 7 shows 5. Before the first day, or with an empty list, shownDate
// stays as it is.
void LogViewer::selectComboDaysList(const QDate &date)
{
    // The first statistics file of today may have been written since the folder was last read.
    if (!CallLogDays.contains(date) && date == QDate::currentDate())
        setLogDir(LogDir);
    if (CallLogDays.contains(date)) {
        shownDate = date;
        return;
    }
    // The first listed day after date, or the end; the entry before it is the nearest earlier one.
    auto it = CallLogDays.lowerBound(date);
    if (it == CallLogDays.begin())
        return;
    --it;
    shownDate = it.key();
    {
        // The calendar follows the day really shown. Its signal would start a second reload from
        // inside this one.
        const QSignalBlocker block(ui->calendarWidget);
        ui->calendarWidget->setSelectedDate(shownDate);
    }
    showLastEvent = true;
}

// Refilling is harmless to the selection logic: the slot listens to activated, which comes from
// the user's choice and not from changes made in code.
void LogViewer::UpdateComboDaysList()
{
    ui->comboDays->clear();
    for (auto it = CallLogDays.cbegin(); it != CallLogDays.cend(); ++it)
        ui->comboDays->addItem(it.value(), it.key());
    ui->comboDays->setCurrentIndex(ui->comboDays->findText(dayLabel(shownDate)));
}

void LogViewer::UpdateComboEventsList()
{
    ui->comboEvents->clear();
    // Gives "hh:mm:ss - text". Both values go in with one arg call, so a "%1" inside an event text
    // is not replaced.
    for (auto it = CallLogEntries.cbegin(); it != CallLogEntries.cend(); ++it)
        ui->comboEvents->addItem(QStringLiteral("%2 - %1").arg(
                                     it.value(), it.key().toString(QStringLiteral("hh:mm:ss"))),
            it.key());
}

// Selects the last event at or before time: with three such events, index 2. Before the first
// event the first one is selected.
void LogViewer::showComboEventsList(const QTime &time)
{
    int i = 0;
    for (auto it = CallLogEntries.cbegin(); it != CallLogEntries.cend() && it.key() <= time; ++it)
        ++i;
    ui->comboEvents->setCurrentIndex(i < 2 ? 0 : i - 1);
}

// setupUi connects this slot by its name, so renaming it or the widget breaks the link.
void LogViewer::on_timeEdit_timeChanged(const QTime &time)
{
    ui->logTable->horizontalScrollBar()->setValue(
        int((time.isValid() ? time.msecsSinceStartOfDay() : 0) / msPerPixel()));
}

// Turns the bar position back into a time. At 2000 ms per pixel, ten o'clock and one second lies
// at pixel 18000, which stands for ten o'clock sharp, so the field is set to that.
void LogViewer::on_tableXchanged(int x)
{
    if (sizingRows)
        return;
    paintLogGraph::viewStartX = qint64(x) * msPerPixel();
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(paintLogGraph::viewStartX % kDayMs));
    if (paintLogGraph::viewStartX != ui->timeEdit->time().msecsSinceStartOfDay()) {
        // Without the blocker the time field would set the scroll bar again from within its own
        // signal.
        const QSignalBlocker block(ui->timeEdit);
        ui->timeEdit->setTime(t);
    }
    showComboEventsList(t);
}

void LogViewer::on_zoomIn_clicked()
{
    // The highest level is 7, the last entry of the zoom table.
    if (zoomLevel <= 6) {
        ++zoomLevel;
        UpdateView();
    }
}

void LogViewer::on_zoomOut_clicked()
{
    if (zoomLevel > 0) {
        --zoomLevel;
        UpdateView();
    }
}

// Goes back one event, and from the first event to the day before.
void LogViewer::on_Previous_clicked()
{
    const int e = ui->comboEvents->currentIndex();
    if (e > 0) {
        ui->comboEvents->setCurrentIndex(e - 1);
        ui->timeEdit->setTime(ui->comboEvents->itemData(e - 1).toTime());
        return;
    }
    const int d = ui->comboDays->currentIndex();
    if (d > 0) {
        ui->comboDays->setCurrentIndex(d - 1);
        // Set before the calendar, whose signal runs the whole reload at once and uses up the
        // flag: stepping back should land on the last event of the earlier day.
        showLastEvent = true;
        ui->calendarWidget->setSelectedDate(ui->comboDays->itemData(d - 1).toDate());
    }
}

// Goes on one event, and from the last one to the next listed day. The flag for the last event is
// not set, so a past day opens at its first event.
void LogViewer::on_Next_clicked()
{
    const int e = ui->comboEvents->currentIndex();
    if (e + 1 < ui->comboEvents->count()) {
        ui->comboEvents->setCurrentIndex(e + 1);
        ui->timeEdit->setTime(ui->comboEvents->itemData(e + 1).toTime());
        return;
    }
    const int d = ui->comboDays->currentIndex();
    if (d + 1 < ui->comboDays->count()) {
        ui->comboDays->setCurrentIndex(d + 1);
        ui->calendarWidget->setSelectedDate(ui->comboDays->itemData(d + 1).toDate());
    }
}

void LogViewer::on_comboEvents_activated(int index)
{
    ui->timeEdit->setTime(ui->comboEvents->itemData(index).toTime());
}

void LogViewer::on_comboDays_activated(int index)
{
    ui->calendarWidget->setSelectedDate(ui->comboDays->itemData(index).toDate());
}

void LogViewer::on_calendarWidget_selectionChanged()
{
    ReloadView();
}

void LogViewer::on_ChooseLocation_Log_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this,
        tr("Choose Log files location Directory to Analyze"), ui->logfilelocation->text(),
        QFileDialog::ShowDirsOnly);
    // An empty name means that the dialog was cancelled.
    if (folder.isEmpty() || folder == LogDir)
        return;
    setLogDir(folder);
    ReloadView();
}

void LogViewer::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    autoSizeGraphs();
}

void LogViewer::closeEvent(QCloseEvent *event)
{
    emit hideme();
    event->accept();
}

void LogViewer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Today's files may have grown while the window was hidden, so they are read again.
    if (shownDate == QDate::currentDate())
        resetForReload();
    UpdateView();
}

// The existence of the timer is what marks automatic updating for UpdateView. Turning it on takes
// effect only while the window is visible; in a hidden window the call removes a timer left from
// before.
void LogViewer::setAutoUpdate(bool on)
{
    if (on && isVisible()) {
        if (!autoUpdateTimer) {
            autoUpdateTimer = new QTimer(this);
            autoUpdateTimer->setSingleShot(true);
            connect(autoUpdateTimer, &QTimer::timeout, this, &LogViewer::ReloadView);
        }
        // The first reload comes after 5 s; later intervals are set by UpdateView. With another
        // day shown the timer waits idle until today is shown.
        if (shownDate == QDate::currentDate())
            autoUpdateTimer->start(5000);
    } else if (autoUpdateTimer) {
        autoUpdateTimer->stop();
        delete autoUpdateTimer;
        autoUpdateTimer = nullptr;
    }
}

void LogViewer::retranslate()
{
    ui->retranslateUi(this);
    // The translated titles now differ from those the rows hold, which makes the rows load again
    // under their new headers.
    UpdateView();
}
