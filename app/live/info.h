// The connection statistics window: a small frameless table under (or above) the main window
// with what the controller reports about the connection, its five statistics drawn as graphs
// (paintWidget) that keep being fed while the window is hidden.
#pragma once

#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTableWidgetItem>
#include <functional>
#include <memory>

#include "app/live/paintwidget.h"

class QAction;
class QActionGroup;
class QMenu;
class QTimer;

namespace Ui {
class Info;
}

// The item of a row's second column; of type 1000 it carries the row's graph.
class graphWidgetItem : public QTableWidgetItem
{
public:
    static constexpr int GraphType = QTableWidgetItem::UserType;

    graphWidgetItem(const QString &text, int type);
    ~graphWidgetItem() override;
    graphWidgetItem(const graphWidgetItem &) = delete;
    graphWidgetItem &operator=(const graphWidgetItem &) = delete;

    // One update of the row: a text row shows the text; a graph row is fed while the
    // connection is live and restarts at the start of each live period.
    void setText(const QString &text, int range);

    paintWidget *graph() const { return graphWidget; }
    bool wasLive() const { return live; }

private:
    QPointer<paintWidget> graphWidget;
    bool live = false;
};

class Info : public QDialog
{
    Q_OBJECT

public:
    // The feeding interval in ms and the "Real Time" graph period.
    static constexpr int update_MS = 200;
    // Shared by all graphs: their menu (made by the first Info), the table font and the cursor.
    static QMenu *menuGraph;
    static QFont &usedFont();
    static QCursor &trackCursor();

    // Where the row texts and graph ranges come from; the controller's getInfoText and
    // getInfoRange unless replaced.
    static void setInfoSource(std::function<QString(int)> text, std::function<int(int)> range);

    explicit Info(QWidget *parent = nullptr);
    ~Info() override;
    Info(const Info &) = delete;
    Info &operator=(const Info &) = delete;

    void retranslate(bool rebuild);
    void readSettings();
    void changeFont(const QFont &font);
    void showCPUinfo(bool on);
    void moveInfo(QRect screen);
    void autoSizeInfo();

    int ListView_GetItemL(int id) const;
    void ListView_AddItemText(int id, int column, const QString &text);
    void ListView_AddItemGraph(int id, int column, const QString &text);
    void ListView_RemoveItem(int id);

    Ui::Info *form() const { return ui.get(); }
    QAction *chooseFontAction() const { return fontAction; }
    QAction *logAnalyzerAction() const { return analyzerAction; }
    QTimer *saveTimer() const { return settingsTimer; }
    int rowHeight() const;
    int extraWidth() const { return extra; }
    bool cpuInfoShown() const { return cpuInfo; }
    // The second-column item of the row of an id; null when the id has no row.
    graphWidgetItem *rowItem(int id) const;

signals:
    void showLogViewer();

public slots:
    void updateInfo();
    void selectFont(bool checked = false);
    void onInfoTableCellClicked(int row, int column);
    void saveSettings();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setRowHeight(int height);
    static int fontPixels(const QFont &font);

    std::unique_ptr<Ui::Info> ui;
    QAction *fontAction = nullptr;
    QAction *analyzerAction = nullptr;
    QTimer *settingsTimer = nullptr;
    int extra = -1;
    int pendingResizes = 0;
    bool cpuInfo = false;
};
