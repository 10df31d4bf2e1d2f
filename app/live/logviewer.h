// The "Log Analyzer" window: one day of the instance's connection history on a common time
// axis, with text rows of the call log and SIP answers, graph rows of the connection
// statistics and a time-axis row, a day list, an event list, zoom and automatic updating.
#pragma once

#include <QCursor>
#include <QDate>
#include <QDialog>
#include <QFontMetrics>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QTableWidgetItem>
#include <QTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

#include "app/live/logfiles.h"

class CLiveLib;
class QTimer;

namespace Ui {
class LogViewer;
}

// Row widget of the call-log, SIP-answer and time-axis rows (ids 0, 1 and 1000).
class paintLogText : public QWidget
{
    Q_OBJECT

public:
    explicit paintLogText(QWidget *parent = nullptr);
    ~paintLogText() override;

    void init(int id, const QString &title, const QDate &date, qint64 msPerPixelValue, bool force);
    void restart();
    void loadLog();
    int gridCourseMS() const;
    static QString timeFormat() { return QStringLiteral(" hh:mm"); }

    void setMsPerPixel(qint64 v) { msPerPixel = int(v); }
    void setRow(int id, const QString &title, const QDate &date);
    const QString &title() const { return rowTitle; }
    const QDate &date() const { return rowDate; }
    const QList<tk::logfiles::LogTextEntry> &entries() const { return logEntries; }
    // The label drawn for a message at the current scale.
    QString labelText(const QString &text) const;
    // Where each entry's label goes, one rectangle per entry; msPerPixel must be above 0.
    QList<QRect> labelBoxes(const QFontMetrics &fm) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rowId = 0;
    int xOrigin = 0;
    int msPerPixel = 0;
    int themeStyle = 1;
    QString rowTitle;
    QDate rowDate;
    QList<tk::logfiles::LogTextEntry> logEntries;
};

// Row widget of a connection statistic (ids 7, 8, 9, 14 and 15).
class paintLogGraph : public QWidget
{
    Q_OBJECT

public:
    explicit paintLogGraph(QWidget *parent = nullptr);
    ~paintLogGraph() override;

    // Where the statistics' ranges come from (the controller's getInfoRange); without a
    // source every statistic counts (range 0).
    static void setRangeSource(std::function<int(int)> source) { s_range = std::move(source); }
    static int rangeOf(int id) { return s_range ? s_range(id) : 0; }

    void init(int id, const QString &title, const QDate &date, qint64 msPerPixelValue, bool force);
    void restart();
    void loadLog();
    QString timeFormat() const { return tk::logfiles::statisticsTimeFormat(granularityMs); }
    int maxDelta() const { return granularityMs == 60000 ? 30 : 1; }

    // Time of day in ms at the left edge of the visible part of the rows.
    static qint64 viewStartX;

    int range() const { return infoRange; }
    int scaleTop() const { return scaleMax; }
    int granularity() const { return granularityMs; }
    const QList<tk::logfiles::GraphPoint> &points() const { return graphPoints; }
    // The figure the tool tip shows for a mouse x; empty where it shows none.
    QString toolTipAt(int mouseX) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    static std::function<int(int)> s_range;

    int rowId = 0;
    int xOrigin = 0;
    int scaleMax = 0;
    int infoRange = 0;
    int granularityMs = 0;
    int msPerPixel = 0;
    int themeStyle = 1;
    QString rowTitle;
    QString timeFormatText;
    QDate rowDate;
    QList<tk::logfiles::GraphPoint> graphPoints;
};

// The single cell of a row: type 1000 makes a graph widget, 1001 a text widget.
class logWidgetItem : public QTableWidgetItem
{
public:
    explicit logWidgetItem(int type);
    ~logWidgetItem() override;

    paintLogGraph *graph = nullptr;
    paintLogText *text = nullptr;
};

class LogViewer : public QDialog
{
    Q_OBJECT

public:
    // lib answers the statistics' ranges; it may be null.
    explicit LogViewer(QWidget *parent, CLiveLib *lib = nullptr);
    ~LogViewer() override;

    void setAutoUpdate(bool on);
    void retranslate();
    void setLogDir(const QString &folder);

    // Shared with the row widgets.
    static QString LogDir;
    static QMap<QDate, QString> CallLogDays;
    static QMap<QTime, QString> CallLogEntries;
    static qint64 g_maxMS;
    static QCursor &trackCursor();

    // Milliseconds per pixel of each zoom level.
    static constexpr qint64 zoomMsPerPixel[8] = { 60000, 30000, 10000, 5000, 2000, 1000, 500, 200 };

    Ui::LogViewer *form() const { return ui.get(); }
    qint64 msPerPixel() const { return zoomMsPerPixel[zoomLevel]; }
    int zoom() const { return zoomLevel; }
    const QDate &date() const { return shownDate; }
    QTimer *updateTimer() const { return autoUpdateTimer; }
    // Row ids in table order.
    QList<int> rowIds() const;

signals:
    void hideme();

public slots:
    void ReloadView();
    void UpdateView();
    void on_zoomIn_clicked();
    void on_zoomOut_clicked();
    void on_calendarWidget_selectionChanged();
    void on_tableXchanged(int x);
    void on_timeEdit_timeChanged(const QTime &time);
    void on_Previous_clicked();
    void on_Next_clicked();
    void on_comboDays_activated(int index);
    void on_comboEvents_activated(int index);
    void on_ChooseLocation_Log_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int ListView_GetItemL(int id) const;
    int ListView_GetNextL(int id) const;
    void ListView_RemoveItem(int id);
    void ListView_AddItemText(int id, const QString &title);
    void ListView_AddItemGraph(int id, const QString &title);
    void addItem(int id, const QString &title, bool graph);
    void selectComboDaysList(const QDate &date);
    void UpdateComboDaysList();
    void UpdateComboEventsList();
    void showComboEventsList(const QTime &time);
    void autoSizeGraphs();
    void readSettings();
    void saveSettings();
    void resetForReload();
    void showNoDataBox(const QString &text);

    std::unique_ptr<Ui::LogViewer> ui;
    QDate shownDate;
    bool reloadPending = true;
    bool showLastEvent = false;
    int zoomLevel = 7;
    QTimer *autoUpdateTimer = nullptr;
    int zudFileCount = 0;
    bool sizingRows = false;
};
