/*
 * Keeps a table of connection figures, one row per id, and feeds the graphs in some of its cells.
 * updateInfo takes each row's text and range from the replaceable sources or the controller and
 * hands them to graphWidgetItem::setText, which shows the text or adds a point to the graph. Rows
 * are found by the id stored under Qt::UserRole, not by position, so a row can come or go without
 * disturbing the others. The menu, font, cursor and extra width are shared by all Info windows.
 * Window size, row height and column widths depend on one another: autoSizeInfo derives the height
 * from the rows, and resizeEvent goes the other way.
 */
#include "app/live/info.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBitmap>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QResizeEvent>
#include <QSettings>
#include <QTimer>
#include <utility>

#include "app/controller/clivelib.h"
#include "app/live/logfiles.h"
#include "app/settings/settingsfile.h"
#include "ui_info.h"

// Set from the first Info's constructor until the last Info is destroyed, null otherwise.
QMenu *Info::menuGraph = nullptr;

namespace {

// The id, not the place in the table, is what the text and range sources are asked for; 12 and 13
// stand before 6, for instance. The graph flag decides whether retranslate makes a graph row or a
// text row.
struct InfoRow
{
    const char *name;
    int id;
    bool graph;
};

// The rows in table order.
const InfoRow kRows[] = {
    { QT_TRANSLATE_NOOP("Info", "Audio Input"), 0, false },
    { QT_TRANSLATE_NOOP("Info", "Outgoing Samplerate"), 1, false },
    { QT_TRANSLATE_NOOP("Info", "Outgoing codec"), 2, false },
    { QT_TRANSLATE_NOOP("Info", "Incoming codec"), 3, false },
    { QT_TRANSLATE_NOOP("Info", "Incoming Samplerate"), 4, false },
    { QT_TRANSLATE_NOOP("Info", "Audio Output"), 5, false },
    { QT_TRANSLATE_NOOP("Info", "Connection time"), 12, false },
    { QT_TRANSLATE_NOOP("Info", "Last connected to"), 13, false },
    { QT_TRANSLATE_NOOP("Info", "Estimated FPS"), 6, false },
    { QT_TRANSLATE_NOOP("Info", "Dropped packets"), 7, true },
    { QT_TRANSLATE_NOOP("Info", "Sequence errors"), 8, true },
    { QT_TRANSLATE_NOOP("Info", "Buffer underrun errors"), 9, true },
    { QT_TRANSLATE_NOOP("Info", "Buffer status"), 14, true },
    { QT_TRANSLATE_NOOP("Info", "Peak jitter"), 15, true },
};

// The controller's CPU usage text, shown as a last row when the option asks for it.
constexpr int kCpuId = 21;

// The menu entries of the graphs after the title, by their data.
struct MenuEntry
{
    const char *text;
    // Must differ between entries, because retranslateMenu finds an entry's text by this number.
    // Zero and above are periods in milliseconds, negative numbers are the log commands.
    int data;
    // Groups 1 and 2 are each exclusive and checkable, 0 is a plain command. Entries of one group
    // have to stay together, since every change of group draws a separator.
    int group;
};

const MenuEntry kMenuEntries[] = {
    { QT_TRANSLATE_NOOP("Info", "Off"), 0, 1 },
    { QT_TRANSLATE_NOOP("Info", "Real Time"), Info::update_MS, 1 },
    { QT_TRANSLATE_NOOP("Info", "per 1 s"), 1000, 1 },
    { QT_TRANSLATE_NOOP("Info", "per 10 s"), 10000, 1 },
    { QT_TRANSLATE_NOOP("Info", "per 60 s"), 60000, 1 },
    { QT_TRANSLATE_NOOP("Info", "Log Off"), -1, 2 },
    { QT_TRANSLATE_NOOP("Info", "Log On"), -2, 2 },
    { QT_TRANSLATE_NOOP("Info", "Log only Issues"), -3, 2 },
    { QT_TRANSLATE_NOOP("Info", "Open Log File"), -4, 0 },
};

const char *const kMenuTitle = QT_TRANSLATE_NOOP("Info", "Connection Event Graph");

// Measured once in the program's life: the window width beyond both columns.
int s_extraWidth = -1;
// Counts the living Info objects, so that the last one can release the shared menu and cursor.
int s_instances = 0;

// The static is built at the first call, so a source can be set before any Info exists. While the
// function is empty, updateInfo asks the controller.
std::function<QString(int)> &textSource()
{
    static std::function<QString(int)> source;
    return source;
}

std::function<int(int)> &rangeSource()
{
    static std::function<int(int)> source;
    return source;
}

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

// Makes the entries without text; retranslateMenu fills them in, so it has to run afterwards. The
// menu has no parent and is deleted by the last Info, and the two action groups go with it as its
// children.
void buildMenu()
{
    QMenu *menu = new QMenu();
    menu->setFont(QApplication::font());
    QAction *title = menu->addAction(QString());
    title->setEnabled(false);
    menu->addSeparator();
    auto *periods = new QActionGroup(menu);
    periods->setExclusive(true);
    auto *logs = new QActionGroup(menu);
    logs->setExclusive(true);
    // Starts at the group of the first entry, so that no second separator follows the title's. The
    // table then gives separators before "Log Off" (1 to 2) and before "Open Log File" (2 to 0).
    int group = 1;
    for (const MenuEntry &e : kMenuEntries) {
        if (e.group != group) {
            menu->addSeparator();
            group = e.group;
        }
        QAction *a = menu->addAction(QString());
        a->setData(e.data);
        if (e.group != 0) {
            a->setCheckable(true);
            (e.group == 1 ? periods : logs)->addAction(a);
        }
        // Zero is the "Off" period. The log group starts with no entry checked.
        if (e.data == 0)
            a->setChecked(true);
    }
    Info::menuGraph = menu;
}

void retranslateMenu()
{
    if (!Info::menuGraph)
        return;
    bool titleDone = false;
    const auto actions = Info::menuGraph->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        // The title is known by being first, as it carries no data: toInt() on its empty variant
        // gives 0 and would turn it into "Off".
        if (!titleDone) {
            a->setText(QCoreApplication::translate("Info", kMenuTitle));
            titleDone = true;
            continue;
        }
        for (const MenuEntry &e : kMenuEntries)
            if (a->data().toInt() == e.data)
                a->setText(QCoreApplication::translate("Info", e.text));
    }
}

} // namespace

graphWidgetItem::graphWidgetItem(const QString &text, int type)
    : QTableWidgetItem(text, type)
{
    // The graph starts without a parent and belongs to this item until ListView_AddItemGraph makes
    // it a cell widget.
    if (type == GraphType)
        graphWidget = new paintWidget();
}

// The QPointer turns null when the table destroys the graph first, so the graph is not deleted
// twice in either order of destruction.
graphWidgetItem::~graphWidgetItem()
{
    // Once it is a cell widget the table owns the graph.
    if (graphWidget && !graphWidget->parent())
        delete graphWidget.data();
}

// A text row ignores range and takes the text whether or not a connection is live. A graph row
// compares the new live state with the stored one: off to on restarts the graph, on adds a point
// at each call, on to off shows one last text, and after that the text stays as it is.
void graphWidgetItem::setText(const QString &text, int range)
{
    if (!graphWidget) {
        QTableWidgetItem::setText(text);
        return;
    }
    const CLiveLib *ctl = ControlLiveLib.load();
    const bool nowLive = ctl && ctl->connectState.load() >= 10
        && (ctl->micOn.load() || ctl->playOn.load() || ctl->serverMode.load()
            || ctl->receiveOnly.load());
    // Each live period starts with an empty graph and a fresh statistics file.
    if (nowLive && !live)
        graphWidget->restart(false);
    if (nowLive) {
        QTableWidgetItem::setText(text);
        // Text that is not a plain integer, such as "-", is added as 0, so the curve still gets
        // one point per update.
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        graphWidget->addValue(ok ? value : 0, range);
    } else if (live) {
        QTableWidgetItem::setText(text);
    }
    // Stored after the branches above, which need the previous state to see a live period begin or
    // end.
    live = nowLive;
    // The graph's state is cast straight to Qt::CheckState, so its numbers have to be those of
    // that enum.
    setCheckState(Qt::CheckState(graphWidget->state()));
}

// Built at the first call; a static at namespace scope would be built before main, ahead of the
// QApplication.
QFont &Info::usedFont()
{
    static QFont font;
    return font;
}

QCursor &Info::trackCursor()
{
    static QCursor cursor;
    return cursor;
}

// The two are tested separately in updateInfo, so one can be replaced alone, and an empty function
// brings the controller back.
void Info::setInfoSource(std::function<QString(int)> text, std::function<int(int)> range)
{
    textSource() = std::move(text);
    rangeSource() = std::move(range);
}

// pixelSize() is -1 for a font sized in points; QFontInfo then gives the pixel size of the font
// really used.
int Info::fontPixels(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

Info::Info(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Info>())
{
    ++s_instances;
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);

    fontAction = new QAction(this);
    connect(fontAction, &QAction::triggered, this, &Info::selectFont);
    analyzerAction = new QAction(this);
    connect(analyzerAction, &QAction::triggered, this, [this] { emit showLogViewer(); });
    ui->InfoTable->addAction(fontAction);
    ui->InfoTable->addAction(analyzerAction);
    ui->InfoTable->setContextMenuPolicy(Qt::ActionsContextMenu);

    settingsTimer = new QTimer(this);
    settingsTimer->setSingleShot(true);
    connect(settingsTimer, &QTimer::timeout, this, &Info::saveSettings);

    usedFont() = QApplication::font();
    ui->InfoTable->setFont(usedFont());
    // Rows are 7/4 of the font's pixel size: 12 pixels give 84 / 4 = 21.
    setRowHeight(fontPixels(usedFont()) * 7 / 4);
    connect(ui->InfoTable, &QTableWidget::cellClicked, this, &Info::onInfoTableCellClicked);

    if (!menuGraph)
        buildMenu();

    // A small triangle pointing down, hot spot (6, 6), drawn by inverting the screen.
    QImage bits(24, 24, QImage::Format_Mono);
    // QBitmap takes white as 0 and black as 1, so with these colours the set pixels arrive as set
    // bits.
    bits.setColor(0, qRgb(255, 255, 255));
    bits.setColor(1, qRgb(0, 0, 0));
    bits.fill(0);
    // Each row loses one pixel on both sides: row 0 covers x 0 to 10, row 5 just x 5.
    for (int row = 0; row <= 5; ++row)
        for (int x = row; x <= 10 - row; ++x)
            bits.setPixel(x, row, 1);
    QImage mask(24, 24, QImage::Format_Mono);
    mask.setColor(0, qRgb(255, 255, 255));
    mask.setColor(1, qRgb(0, 0, 0));
    mask.fill(0);
    trackCursor() = QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), 6, 6);

    // This creates the rows as well as the texts, so it comes before readSettings, which sets row
    // heights and updates the rows.
    retranslate(false);
    readSettings();
    // readSettings has run updateInfo, which set extra. With -1 resizeEvent leaves rows and
    // columns alone until the next updateInfo.
    extra = -1;
    pendingResizes = 0;
    cpuInfo = false;
}

Info::~Info()
{
    // Clearing the pointer lets a later Info build the menu again. The empty cursor drops the
    // bitmaps now instead of at static destruction after main.
    if (--s_instances == 0) {
        delete menuGraph;
        menuGraph = nullptr;
        trackCursor() = QCursor();
    }
}

// The header's default section size is the record of the row height; new rows, autoSizeInfo and
// saveSettings take it from here.
int Info::rowHeight() const
{
    return ui->InfoTable->verticalHeader()->defaultSectionSize();
}

void Info::setRowHeight(int height)
{
    // A window squeezed below its header height gives zero or less here, and the rows then keep
    // their height.
    if (height <= 0)
        return;
    QHeaderView *header = ui->InfoTable->verticalHeader();
    // The header does not go below its minimum section size, so that is lowered first.
    if (header->minimumSectionSize() > height)
        header->setMinimumSectionSize(height);
    header->setDefaultSectionSize(height);
    for (int row = 0; row < ui->InfoTable->rowCount(); ++row)
        ui->InfoTable->setRowHeight(row, height);
}

// Without rebuild, existing rows are found by id and renamed and missing ones are added, so values
// and graphs carry on. With rebuild every row is dropped first, and the new ones start at "-" with
// new graphs.
void Info::retranslate(bool rebuild)
{
    ui->InfoTable->setHorizontalHeaderLabels({ tr("Type"), tr("Status") });
    fontAction->setText(tr("Choose Font"));
    analyzerAction->setText(tr("Log Analyzer"));
    retranslateMenu();
    if (rebuild) {
        ui->InfoTable->clearContents();
        ui->InfoTable->setRowCount(0);
    }
    for (const InfoRow &row : kRows) {
        const QString name = tr(row.name);
        if (row.graph)
            ListView_AddItemGraph(row.id, 0, name);
        else
            ListView_AddItemText(row.id, 0, name);
    }
    // Comes after the fixed rows so that the CPU row is last; showCPUinfo relies on this to add
    // it.
    if (cpuInfo)
        ListView_AddItemText(kCpuId, 0, tr("CPU usage"));
}

void Info::readSettings()
{
    QSettings &s = settings();
    if (s.contains(QStringLiteral("Font/InfoWindowV"))) {
        QFont font;
        if (font.fromString(s.value(QStringLiteral("Font/InfoWindowV")).toString()))
            changeFont(font);
    }
    // Has to run before the stored widths are applied: the first call measures the extra width,
    // which is right only while window and columns still have the sizes of the form.
    updateInfo();
    QTableWidget *t = ui->InfoTable;
    t->setColumnWidth(
        0, s.value(QStringLiteral("Geometry/InfoWindowC0"), t->columnWidth(0)).toInt());
    t->setColumnWidth(
        1, s.value(QStringLiteral("Geometry/InfoWindowC1"), t->columnWidth(1)).toInt());
    // Comes last because changeFont above has set a height from the font, and the stored one takes
    // precedence.
    setRowHeight(s.value(QStringLiteral("Geometry/InfoWindowSz"), rowHeight()).toInt());
}

// Runs a second after the last resize event. For a hidden window nothing is written and the stored
// values stay.
void Info::saveSettings()
{
    if (!isVisible())
        return;
    QSettings &s = settings();
    s.setValue(QStringLiteral("Font/InfoWindowV"), usedFont().toString());
    s.setValue(QStringLiteral("Geometry/InfoWindowSz"), rowHeight());
    s.setValue(QStringLiteral("Geometry/InfoWindowC0"), ui->InfoTable->columnWidth(0));
    s.setValue(QStringLiteral("Geometry/InfoWindowC1"), ui->InfoTable->columnWidth(1));
}

void Info::changeFont(const QFont &font)
{
    usedFont() = font;
    // A family from a style sheet wins over setFont, so both are given the same one.
    ui->InfoTable->setStyleSheet(QStringLiteral("font-family:\"%1\";").arg(font.family()));
    ui->InfoTable->setFont(font);
    setRowHeight(fontPixels(font) * 7 / 4);
    autoSizeInfo();
}

void Info::selectFont(bool)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, ui->InfoTable->font(), nullptr, QString());
    if (ok)
        changeFont(font);
}

void Info::showCPUinfo(bool on)
{
    if (on == cpuInfo)
        return;
    cpuInfo = on;
    // Only the CPU row comes or goes: the graphs and their files go on.
    if (on)
        retranslate(false);
    else
        ListView_RemoveItem(kCpuId);
}

// Tries below the main window first. With a screen bottom of 1079, a frame bottom of 900 and a
// height of 200, 1100 is too far down, so the window goes above: a frame top of 500 gives 500 -
// 200 - 4 = 296. The check of the right edge follows for either side.
void Info::moveInfo(QRect screen)
{
    QWidget *main = parentWidget();
    if (!main)
        return;
    const QRect client = main->geometry();
    const QRect frame = main->frameGeometry();
    QPoint pos(client.left(), client.bottom() + 4);
    if (frame.bottom() + height() > screen.bottom())
        pos = QPoint(frame.left(), frame.top() - height() - 4);
    if (pos.x() + width() > screen.right())
        pos.setX(screen.right() - width());
    move(pos);
}

void Info::autoSizeInfo()
{
    // A hidden window gets its resize event when it is shown, not at each resize(), so the count
    // in pendingResizes would not match.
    if (!isVisible())
        return;
    QTableWidget *t = ui->InfoTable;
    // 14 rows of 21 under a header of 24 give 294 + 24 + 3 = 321. resizeEvent solves the same sum
    // for the row height, so the 3 must be equal in both.
    const QSize target(width(), t->rowCount() * rowHeight() + t->horizontalHeader()->height() + 3);
    // Only a resize that happens comes back as a resize event to count off.
    if (target == size())
        return;
    ++pendingResizes;
    resize(target);
}

// For an unknown id this returns the first row without a name item, or rowCount(): the place where
// the Add methods put the new row. Callers that need an existing row must compare the id again, as
// ListView_RemoveItem and rowItem do.
int Info::ListView_GetItemL(int id) const
{
    QTableWidget *t = ui->InfoTable;
    int row = 0;
    for (; row < t->rowCount(); ++row) {
        const QTableWidgetItem *item = t->item(row, 0);
        if (!item)
            break;
        if (item->data(Qt::UserRole).toInt() == id)
            break;
    }
    return row;
}

// An existing row just gets its name changed; its value stays. Callers pass column 0, because the
// lookup reads the id there and updateInfo expects the value in column 1.
void Info::ListView_AddItemText(int id, int column, const QString &text)
{
    QTableWidget *t = ui->InfoTable;
    const int row = ListView_GetItemL(id);
    if (QTableWidgetItem *item = t->item(row, column)) {
        item->setText(text);
    } else {
        if (t->rowCount() < row + 1) {
            t->setRowCount(row + 1);
            t->setRowHeight(row, rowHeight());
        }
        auto *name = new QTableWidgetItem(text);
        name->setData(Qt::UserRole, id);
        t->setItem(row, column, name);
        auto *value = new graphWidgetItem(QStringLiteral("-"), 0);
        value->setData(Qt::UserRole, id);
        t->setItem(row, column + 1, value);
    }
    autoSizeInfo();
}

void Info::ListView_AddItemGraph(int id, int column, const QString &text)
{
    QTableWidget *t = ui->InfoTable;
    const int row = ListView_GetItemL(id);
    if (QTableWidgetItem *item = t->item(row, column)) {
        item->setText(text);
        // The graph carries the title too, so a change of language has to reach it.
        if (auto *value = dynamic_cast<graphWidgetItem *>(t->item(row, column + 1)))
            if (value->graph())
                value->graph()->init(text);
    } else {
        if (t->rowCount() < row + 1) {
            t->setRowCount(row + 1);
            t->setRowHeight(row, rowHeight());
        }
        auto *name = new QTableWidgetItem(text);
        name->setData(Qt::UserRole, id);
        t->setItem(row, column, name);
        auto *value = new graphWidgetItem(QStringLiteral("-"), graphWidgetItem::GraphType);
        value->setData(Qt::UserRole, id);
        value->setFlags(value->flags() | Qt::ItemIsUserTristate);
        t->setItem(row, column + 1, value);
        paintWidget *graph = value->graph();
        // From here on the table is the graph's parent and destroys it; the item keeps a weak
        // pointer for feeding it.
        t->setCellWidget(row, column + 1, graph);
        // The key comes from the untranslated title, "Dropped-packets" for id 7, so file names do
        // not follow the language.
        graph->setFileKey(tk::logfiles::statisticsFileKey(id));
        graph->init(text);
        value->setCheckState(Qt::CheckState(graph->state()));
    }
    autoSizeInfo();
}

void Info::ListView_RemoveItem(int id)
{
    QTableWidget *t = ui->InfoTable;
    const int row = ListView_GetItemL(id);
    const QTableWidgetItem *item = t->item(row, 0);
    if (item && item->data(Qt::UserRole).toInt() == id)
        t->removeRow(row);
    autoSizeInfo();
}

graphWidgetItem *Info::rowItem(int id) const
{
    const int row = ListView_GetItemL(id);
    const QTableWidgetItem *name = ui->InfoTable->item(row, 0);
    if (!name || name->data(Qt::UserRole).toInt() != id)
        return nullptr;
    return dynamic_cast<graphWidgetItem *>(ui->InfoTable->item(row, 1));
}

// Fits the window to its columns, then refreshes the rows. The first part also runs without a
// controller; the sources are asked only when there is one.
void Info::updateInfo()
{
    QTableWidget *t = ui->InfoTable;
    // Measured once and kept for later windows too, whose columns may by then have other widths.
    if (s_extraWidth < 0)
        s_extraWidth = width() - t->columnWidth(0) - t->columnWidth(1);
    extra = s_extraWidth;
    const int wanted = t->columnWidth(0) + t->columnWidth(1) + extra;
    // The resize event that follows computes column 1 as width minus column 0 minus extra, which
    // is the width it already has.
    if (wanted != width())
        resize(wanted, height());

    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl || t->rowCount() == 0)
        return;
    const auto &text = textSource();
    const auto &range = rangeSource();
    for (int row = 0; row < t->rowCount(); ++row) {
        auto *item = dynamic_cast<graphWidgetItem *>(t->item(row, 1));
        // While the window is hidden, text rows are skipped but graph rows are still fed, so the
        // curves have no gap.
        if (!item || !(isVisible() || item->graph()))
            continue;
        const int id = item->data(Qt::UserRole).toInt();
        item->setText(
            text ? text(id) : ctl->getInfoText(id), range ? range(id) : ctl->getInfoRange(id));
    }
}

void Info::onInfoTableCellClicked(int row, int column)
{
    if (column != 1)
        return;
    auto *item = dynamic_cast<graphWidgetItem *>(ui->InfoTable->item(row, 1));
    // The graph's own menu handler expects a position in the graph's coordinates. Text rows have
    // no graph and ignore the click.
    if (item && item->graph())
        item->graph()->on_customContextMenuRequested(item->graph()->mapFromGlobal(QCursor::pos()));
}

void Info::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (extra == -1)
        return;
    QTableWidget *t = ui->InfoTable;
    // A resize from outside shares the height among the rows: (321 - 24 - 3) / 14 = 21. One
    // counted by autoSizeInfo is ticked off instead, as dividing again could round the row height
    // down.
    if (pendingResizes == 0 && t->rowCount() > 0)
        setRowHeight((t->height() - t->horizontalHeader()->height() - 3) / t->rowCount());
    else if (pendingResizes > 0)
        --pendingResizes;
    // Column 1 takes what is left: a width of 306 with column 0 at 120 and extra at 6 gives 180.
    const int column1 = width() - t->columnWidth(0) - extra;
    if (column1 != t->columnWidth(1))
        t->setColumnWidth(1, column1);
    // Each event restarts the single-shot timer, so dragging the border leads to one save at the
    // end.
    settingsTimer->start(1000);
}
