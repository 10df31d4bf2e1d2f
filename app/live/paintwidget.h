// One connection statistic of the statistics window as a small scrolling graph: the samples
// fed every 200 ms gathered into buckets of a chosen period, drawn newest at the left with
// colours that mark trouble, the value under the mouse as a tool tip, and each bucket logged
// to a statistics file ("<log folder>/ZUD/yyyyMMdd-hhmmss-<name>.csv") that the log analyser
// reads back.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTime>
#include <QWidget>
#include <functional>

class FileLogInThread;
class QAction;
class QUrl;

// One bucket of a graph.
struct history_item
{
    // The bucket maximum (graphs with a range) or the sum of the counter's absolute changes.
    int value = 0;
    // The controller's connected time in ms at the bucket's first sample.
    qint64 time = 0;
};

class paintWidget : public QWidget
{
    Q_OBJECT

public:
    explicit paintWidget(QWidget *parent = nullptr);
    // Closes the statistics file as clearLog does, then ends the log writer.
    ~paintWidget() override;
    paintWidget(const paintWidget &) = delete;
    paintWidget &operator=(const paintWidget &) = delete;

    // Names the graph. The first name fixes the settings keys and reads the period and log
    // mode; a later, different name (a change of language) only renames the graph: it keeps
    // its buckets and its statistics file.
    void init(const QString &name);
    // The language-independent name the statistics files carry ("Dropped-packets"), so that
    // the log analyser finds them whatever the language; empty: the display name.
    void setFileKey(const QString &key) { fileKey = key; }
    // Closes the statistics file, empties the history; keepLast keeps the counter's last raw
    // value so that a counter goes on without a jump.
    void restart(bool keepLast);
    void addValue(int value, int range);

    // 0 off, 1 on without log, 2 on and logging.
    int state() const;
    // The alarm threshold of counter graphs for the period.
    int maxDelta() const;
    int gridFineMS() const;
    int gridCourseMS() const;
    // The time format of the statistics file for the current period.
    QString timeFormat() const;

    void addLogValue(const history_item &item, bool newBucket);
    void clearLog();
    void updateValueToolTip(QPointF *pos);

    // Before the menu is shown: checks and enables the entries for this graph.
    void prepareMenu();
    // What a chosen entry of the menu does; null does nothing.
    void menuChosen(QAction *action);

    // Where the wall clock comes from (file names and the times of day in the files).
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime currentDateTime();
    // How "Open Log File" opens the file; QDesktopServices::openUrl unless replaced.
    static void setFileOpener(std::function<bool(const QUrl &)> opener);

    int period() const { return periodMs; }
    int logMode() const { return logModeValue; }
    int maximum() const { return maxValue; }
    int range() const { return rangeValue; }
    int leftMargin() const { return margin; }
    int lastRawValue() const { return lastRaw; }
    const QString &settingsName() const { return settingsNameText; }
    const QString &displayName() const { return displayNameText; }
    // Newest first.
    const QList<history_item> &history() const { return historyItems; }
    // The statistics file being written; empty when none.
    QString logFileName() const;

public slots:
    void on_customContextMenuRequested(const QPoint &pos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QString gridKey() const;
    QString logKey() const;
    bool fileSurvives() const;
    void applyCursor();

    QString settingsNameText;
    QString displayNameText;
    QString fileKey;
    int margin = 20;
    int maxValue = 0;
    int rangeValue = 0;
    int lastRaw = 0;
    qint64 nextBucketEnd = 0;
    int periodMs = 0;
    int logModeValue = -1;
    int themeStyle = 1;
    QList<history_item> historyItems;
    FileLogInThread *logWriter = nullptr;
    QString logTimeFormat;
    QTime logTimeOrigin;
    // The day the current file was begun, and whether it was opened (a file that could not be
    // opened is not ours to delete).
    QDate logFileDay;
    bool logFileOpened = false;
    QPointF toolTipPos;
};
