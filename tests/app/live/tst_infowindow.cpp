// The connection statistics window: its rows, the updates of text and graph rows (hidden, live
// and not live, texts that are no numbers), the restart at each live period, the placement
// beside the main window, the stored geometry and font, the actions, the CPU row, a change of
// language, and the graph menu opened from a cell.
#include <QAction>
#include <QFontDialog>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "app/live/info.h"
#include "app/live/logfiles.h"
#include "statsfixture.h"
#include "ui_info.h"

using namespace livetest;
using namespace statstest;

namespace {

// Looks an entry of the shared graph menu up by its data, so the tests need no translated texts.
// Separators and entries without data are passed over first, because an invalid QVariant converts
// to 0 and would otherwise match a search for 0. The result is null when no entry carries the
// number.
QAction *entry(int data)
{
    for (QAction *a : Info::menuGraph->actions())
        if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == data)
            return a;
    return nullptr;
}

// Runs action on the first visible top-level widget of type T once it shows.
template <typename T> void whenShown(QObject *context, std::function<void(T *)> action)
{
    // Polling is needed because the calls under test return only after their dialog or menu has
    // closed. The timer must therefore be started before such a call, and it then fires inside the
    // event loop of the dialog.
    auto *timer = new QTimer(context);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, context, [timer, action] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *t = qobject_cast<T *>(w);
            if (t && t->isVisible()) {
                // Stopped before action runs, since action may turn the event loop and a second
                // tick would run it again. The timer goes by deleteLater because the lambda being
                // executed belongs to its own connection.
                timer->stop();
                timer->deleteLater();
                action(t);
                return;
            }
        }
    });
    timer->start();
}

} // namespace

// Each test builds its own Info on the stack, while the controller and the temporary folder are
// shared by the whole run. The tests feed the window through texts, ranges and the controller's
// fields and step it with tick, so no result hangs on real time except those of the save timer and
// the dialogs.
class TstInfoWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    // Declared before ctl, which is made from it, so that it is destroyed after the controller.
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    // The folder useLogFolder gives back. init empties it before each test.
    QString zud;
    // Texts and ranges by statistics id, not by table row. The source set in init reads them at
    // each request, so a test changes a value by assigning it before the next tick. An id without
    // an entry gives an empty text or the range 0.
    QMap<int, QString> texts;
    QMap<int, int> ranges;
    // Wall-clock time at which the current live period starts. tick counts its milliseconds from
    // here.
    QDateTime origin = at(2026, 3, 2, 9, 30, 0);

    QTableWidget *table(Info &info) { return info.form()->InfoTable; }
    // State 10 together with the microphone counts as live, state 3 without it does not. The
    // window learns of the change only at the next tick.
    void live(bool on)
    {
        ctl->connectState = on ? 10 : 3;
        ctl->micOn = on;
    }
    // Moves the connection time and the wall clock together and then updates once. Both must be
    // set before updateInfo, because the rows are filled and the log lines are stamped during that
    // call. With the default origin, tick(info, 1500) is an update at 09:30:01.5.
    void tick(Info &info, qint64 ms)
    {
        ctl->connectedTimeMs = quint64(ms);
        seam().now = origin.addMSecs(ms);
        info.updateInfo();
    }
    // The menu is one for all graphs, so prepareMenu has to tie it to this graph before an entry
    // is chosen. The file is read only after the entry with data -4 has run, so that the samples
    // taken so far are in it.
    QByteArray flushed(paintWidget *g)
    {
        g->prepareMenu();
        g->menuChosen(entry(-4));
        return bytesOf(g->logFileName());
    }
    // Stores the choices a graph reads when its row is made, so it must be called before the Info
    // is constructed. The key takes the row's English name with dashes, as in Dropped-packets. The
    // period is in milliseconds, and 0 means off.
    void logGraph(const QString &dashed, int period, int mode)
    {
        settings().setValue(QStringLiteral("Options/InfoWindow-%1-Grid").arg(dashed), period);
        settings().setValue(QStringLiteral("Options/InfoWindow-%1-Log").arg(dashed), mode);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startProgram(dir));
        zud = useLogFolder(dir);
        ctl = makeController(log);
        // The window finds the controller through this global pointer, so the tests depend on
        // makeController having set it.
        QCOMPARE(ControlLiveLib.load(), ctl.get());
    }
    void init()
    {
        // Stored choices, sizes and fonts of an earlier test would change the defaults the next
        // one compares.
        settings().remove(QStringLiteral("Options"));
        settings().remove(QStringLiteral("Geometry"));
        settings().remove(QStringLiteral("Font"));
        // Has to follow the removal of the Options group, which takes this key with it.
        settings().setValue(QStringLiteral("Options/LogDir"), dir.filePath(QStringLiteral("logs")));
        // Every test starts at the same clock time, so files left by an earlier one could be mixed
        // up with its own.
        emptyFolder(zud);
        texts.clear();
        ranges.clear();
        // The source is static and outlives each window. It is set anew for each test because
        // textsComeFromTheController takes it away.
        Info::setInfoSource([this](int id) { return texts.value(id); },
            [this](int id) { return ranges.value(id); });
        live(false);
        ctl->connectedTimeMs = 0;
        // eachLivePeriodRestartsTheGraphs moves the origin, so it is put back here.
        origin = at(2026, 3, 2, 9, 30, 0);
    }
    void cleanupTestCase()
    {
        // The two functions hold a pointer to this object and must not stay behind in the static
        // source after it is gone.
        Info::setInfoSource({}, {});
        ctl.reset();
    }

    void rowsInTableOrder()
    {
        Info info;
        QTableWidget *t = table(info);
        // Pairs of row title and id in table order. The ids do not follow the rows: id 12 is in
        // row 6 and id 6 only in row 8, so code that needs a row must look it up by id.
        const QList<QPair<QString, int>> rows = {
            { "Audio Input", 0 },
            { "Outgoing Samplerate", 1 },
            { "Outgoing codec", 2 },
            { "Incoming codec", 3 },
            { "Incoming Samplerate", 4 },
            { "Audio Output", 5 },
            { "Connection time", 12 },
            { "Last connected to", 13 },
            { "Estimated FPS", 6 },
            { "Dropped packets", 7 },
            { "Sequence errors", 8 },
            { "Buffer underrun errors", 9 },
            { "Buffer status", 14 },
            { "Peak jitter", 15 },
        };
        QCOMPARE(t->rowCount(), rows.size());
        QCOMPARE(t->columnCount(), 2);
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("Type"));
        QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("Status"));
        for (int r = 0; r < rows.size(); ++r) {
            const int id = rows.at(r).second;
            // The last five rows, Dropped packets to Peak jitter, hold graphs. The nine before
            // them are plain text.
            const bool graph = r >= 9;
            QCOMPARE(t->item(r, 0)->text(), rows.at(r).first);
            QCOMPARE(t->item(r, 0)->data(Qt::UserRole).toInt(), id);
            QCOMPARE(t->item(r, 1)->data(Qt::UserRole).toInt(), id);
            QCOMPARE(t->item(r, 1)->text(), QStringLiteral("-"));
            // 1000 is QTableWidgetItem::UserType, the first type number free for own items, and 0
            // is the type of a plain item.
            QCOMPARE(t->item(r, 1)->type(), graph ? 1000 : 0);
            // The status column holds this item class in text rows too. Only a graph that is not
            // null tells the two kinds apart.
            auto *item = dynamic_cast<graphWidgetItem *>(t->item(r, 1));
            QVERIFY(item);
            QCOMPARE(item->graph() != nullptr, graph);
            QCOMPARE(t->cellWidget(r, 1), graph ? static_cast<QWidget *>(item->graph()) : nullptr);
            // The three check states stand for a graph that is off, on, or on with logging. See
            // checkStateFollowsTheGraph.
            QCOMPARE(bool(t->item(r, 1)->flags() & Qt::ItemIsUserTristate), graph);
            QCOMPARE(info.ListView_GetItemL(id), r);
            if (graph)
                QCOMPARE(item->graph()->settingsName(), tk::logfiles::statisticsFileKey(id));
        }
        // An id that is not in the table gives the row count, one past the last row, so a caller
        // has to compare before it uses the result as a row.
        QCOMPARE(info.ListView_GetItemL(99), rows.size());
        QVERIFY(info.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(info.windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QCOMPARE(info.size(), QSize(241, 285));
        // -1 means not measured yet. The first update of the shown window replaces it by the real
        // difference, 3 in geometryWrittenAfterResize.
        QCOMPARE(info.extraWidth(), -1);
        // The row height is seven quarters of the font's pixel size in whole numbers: 13 * 7 / 4
        // is 91 / 4, which gives 22.
        QCOMPARE(info.rowHeight(), 13 * 7 / 4);
        QCOMPARE(t->horizontalHeader()->defaultSectionSize(), 119);
        QVERIFY(!t->verticalHeader()->isVisible());
        // With this policy a right click lists the table's own actions, so their order below is
        // the order in that menu.
        QCOMPARE(t->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(
            t->actions(), QList<QAction *>({ info.chooseFontAction(), info.logAnalyzerAction() }));
        QCOMPARE(info.chooseFontAction()->text(), QStringLiteral("Choose Font"));
        QCOMPARE(info.logAnalyzerAction()->text(), QStringLiteral("Log Analyzer"));
        QStringList menu;
        for (QAction *a : Info::menuGraph->actions())
            menu << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(menu,
            QStringList({ "Connection Event Graph", "|", "Off", "Real Time", "per 1 s", "per 10 s",
                "per 60 s", "|", "Log Off", "Log On", "Log only Issues", "|", "Open Log File" }));
        // An empty table finds every id at row 0.
        t->setRowCount(0);
        QCOMPARE(info.ListView_GetItemL(7), 0);
    }

    // Hidden, the window keeps its text rows and feeds its graphs: the file grows.
    void hiddenWindowFeedsTheGraphs()
    {
        logGraph(QStringLiteral("Dropped-packets"), 1000, -2);
        Info info;
        texts[0] = QStringLiteral("Device A");
        texts[12] = QStringLiteral("0:01");
        live(true);
        paintWidget *g = info.rowItem(7)->graph();
        // Two updates fall into each second, with the counter at 0 and 2, then 4 and 6, then 8 and
        // 10. A period of 1000 ms therefore gives three points, not six.
        for (int i = 0; i < 6; ++i) {
            texts[7] = QString::number(i * 2);
            tick(info, qint64(i) * 500);
        }
        // The text rows stand still while the window is hidden, whereas the graph item below has
        // already followed to 10.
        QCOMPARE(table(info)->item(0, 1)->text(), QStringLiteral("-"));
        QCOMPARE(table(info)->item(6, 1)->text(), QStringLiteral("-"));
        QCOMPARE(info.rowItem(7)->text(), QStringLiteral("10"));
        QCOMPARE(g->history().size(), 3);
        const QByteArray first = flushed(g);
        // Each line holds the last counter of its second less the last one of the second before: 2
        // - 0, 6 - 2 and 10 - 6. The first second counts from 0.
        QCOMPARE(first, QByteArray("\"Time\",\"Delta\"\n09:30:00,2\n09:30:01,4\n09:30:02,4\n"));
        texts[7] = QStringLiteral("13");
        // The update at 3000 ms falls into a new second, which adds a line to the file.
        tick(info, 3000);
        QVERIFY(flushed(g).size() > first.size());
        QCOMPARE(info.rowItem(7)->checkState(), Qt::Checked);
        // Shown, the text rows follow.
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        tick(info, 3200);
        QCOMPARE(table(info)->item(0, 1)->text(), QStringLiteral("Device A"));
        QCOMPARE(table(info)->item(6, 1)->text(), QStringLiteral("0:01"));
    }

    void textsThatAreNoNumbersCountAsZero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("word") << "abc" << 0;
        // QString::toInt takes the whole text or nothing, so a leading number does not count.
        QTest::newRow("number and word") << "12abc" << 0;
        // Beyond the largest int, 2147483647, the conversion fails and gives 0 rather than a
        // cut-off number.
        QTest::newRow("beyond 32 bits") << "99999999999" << 0;
        QTest::newRow("negative") << "-12" << -12;
        QTest::newRow("number") << "77" << 77;
    }
    void textsThatAreNoNumbersCountAsZero()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        // Mode -1 turns the graph on without logging, which is enough for the history.
        logGraph(QStringLiteral("Buffer-status"), 1000, -1);
        Info info;
        live(true);
        texts[14] = text;
        ranges[14] = 100;
        tick(info, 0);
        const paintWidget *g = info.rowItem(14)->graph();
        QCOMPARE(g->history().size(), 1);
        QCOMPARE(g->history().first().value, value);
        // Only the graph's value falls back to 0. The cell keeps the text exactly as the source
        // gave it.
        QCOMPARE(info.rowItem(14)->text(), text);
        QCOMPARE(g->range(), 100);
    }

    // Each live period starts with an empty graph and a fresh file; between the periods the
    // graph rows keep the last live values.
    void eachLivePeriodRestartsTheGraphs()
    {
        logGraph(QStringLiteral("Peak-jitter"), 1000, -2);
        Info info;
        paintWidget *g = info.rowItem(15)->graph();
        ranges[15] = 80;
        texts[15] = QStringLiteral("12");
        // An update before the first live period leaves no trace: no point in the history and the
        // dash still in the cell.
        tick(info, 0);
        QVERIFY(g->history().isEmpty());
        QCOMPARE(info.rowItem(15)->text(), QStringLiteral("-"));
        live(true);
        for (int i = 0; i < 4; ++i) {
            texts[15] = QString::number(20 + i);
            tick(info, qint64(i) * 1000);
        }
        const QString firstFile = g->logFileName();
        QCOMPARE(g->history().size(), 4);
        live(false);
        // The first update after the end still takes the text, 5, but adds no point. The second
        // one finds the row no longer live and ignores the 6.
        texts[15] = QStringLiteral("5");
        tick(info, 4000);
        QCOMPARE(info.rowItem(15)->text(), QStringLiteral("5"));
        texts[15] = QStringLiteral("6");
        tick(info, 4200);
        QCOMPARE(info.rowItem(15)->text(), QStringLiteral("5"));
        QCOMPARE(g->history().size(), 4);
        QCOMPARE(g->logFileName(), firstFile);
        // The next live period.
        origin = at(2026, 3, 2, 9, 40, 0);
        live(true);
        texts[15] = QStringLiteral("30");
        tick(info, 0);
        QCOMPARE(g->history().size(), 1);
        QCOMPARE(g->history().first().value, 30);
        QVERIFY(g->logFileName() != firstFile);
        // Read without flushed, which would act on the new file. The start of the next period must
        // have written the old one out in full, with its fourth line.
        QCOMPARE(bytesOf(firstFile),
            QByteArray(
                "\"Time\",\"Maximum\"\n09:30:00,20\n09:30:01,21\n09:30:02,22\n09:30:03,23\n"));
        QCOMPARE(flushed(g), QByteArray("\"Time\",\"Maximum\"\n09:40:00,30\n"));
        // Receive-only and listening streams are live too; a state below 10 is not.
        for (auto flag : { &CLiveLib::playOn, &CLiveLib::serverMode, &CLiveLib::receiveOnly }) {
            // Ends the live period of the round before and clears the microphone, so that wasLive
            // can become true only through the flag under test.
            live(false);
            tick(info, 0);
            ctl->connectState = 10;
            (ctl.get()->*flag) = true;
            texts[15] = QStringLiteral("9");
            tick(info, 0);
            QVERIFY(info.rowItem(15)->wasLive());
            (ctl.get()->*flag) = false;
        }
        // The microphone alone is not enough, as 9 is just below the limit.
        live(true);
        ctl->connectState = 9;
        tick(info, 0);
        QVERIFY(!info.rowItem(15)->wasLive());
    }

    void checkStateFollowsTheGraph_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        // The period decides first. With 0 the graph is off whatever the log mode says.
        QTest::newRow("off") << 0 << -2 << int(Qt::Unchecked);
        QTest::newRow("on") << 1000 << -1 << int(Qt::PartiallyChecked);
        QTest::newRow("logging") << 10000 << -3 << int(Qt::Checked);
    }
    void checkStateFollowsTheGraph()
    {
        QFETCH(int, period);
        QFETCH(int, mode);
        QFETCH(int, state);
        logGraph(QStringLiteral("Sequence-errors"), period, mode);
        Info info;
        // The state must be right from the stored choices alone, before any update, and an update
        // that is not live must not change it.
        QCOMPARE(int(info.rowItem(8)->checkState()), state);
        tick(info, 0);
        QCOMPARE(int(info.rowItem(8)->checkState()), state);
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QString>("where");
        // QRect::bottom is top + height - 1, here 309, so the window goes to y 313. With its
        // height of 285 it ends well above the screen's lower edge.
        QTest::newRow("under") << QRect(100, 100, 430, 210) << "under";
        // Below, the window would start at 913 and need 1198 pixels of a 1024 pixel screen. Above,
        // it starts at 700 - 285 - 4 = 411 and ends at 695.
        QTest::newRow("above near the bottom") << QRect(100, 700, 430, 210) << "above";
        // From x 1150 a width of 241 would run past the right edge at 1279. The window is moved
        // left to 1279 - 241 = 1038.
        QTest::newRow("inside the right edge") << QRect(1150, 100, 430, 210) << "right";
    }
    void placement()
    {
        QFETCH(QRect, main);
        QFETCH(QString, where);
        // Handed in rather than asked of the system, so the result does not depend on the display
        // the test runs on.
        const QRect screen(0, 0, 1280, 1024);
        QWidget mainWindow;
        mainWindow.setGeometry(main);
        // Declared after its parent, so it is destroyed first. The other way round the parent
        // would delete an object that lives on the stack.
        Info info(&mainWindow);
        info.moveInfo(screen);
        const QSize s = info.size();
        if (where == QLatin1String("under")) {
            QCOMPARE(info.pos(), QPoint(main.left(), main.bottom() + 4));
        } else if (where == QLatin1String("above")) {
            QCOMPARE(info.pos(), QPoint(main.left(), main.top() - s.height() - 4));
            QVERIFY(info.geometry().bottom() < main.top());
        } else {
            QCOMPARE(info.pos(), QPoint(screen.right() - s.width(), main.bottom() + 4));
            QVERIFY(info.geometry().right() <= screen.right());
        }
    }

    // Geometry and font are written a second after the last resize, never while hidden.
    void geometryWrittenAfterResize()
    {
        Info info;
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        // The difference between window and columns is measured in this update and is needed for
        // the column width after the resize.
        tick(info, 0);
        QCOMPARE(info.extraWidth(), 241 - 2 * 119);
        info.resize(300, 400);
        // The resize event may arrive later through the event loop, hence the wait before the
        // timer is looked at.
        QTRY_VERIFY(info.saveTimer()->isActive());
        QCOMPARE(info.saveTimer()->interval(), 1000);
        QVERIFY(info.saveTimer()->isSingleShot());
        QVERIFY(!settings().contains(QStringLiteral("Geometry/InfoWindowC1")));
        QTRY_VERIFY_WITH_TIMEOUT(
            settings().contains(QStringLiteral("Geometry/InfoWindowC1")), 3000);
        QTableWidget *t = table(info);
        // The second column takes what the resize left over: 300 - 119 - 3 gives 178. The first
        // keeps its 119.
        QCOMPARE(t->columnWidth(1), 300 - 119 - info.extraWidth());
        // The 14 rows share the height below the header evenly, less 3 pixels, rounded down.
        QCOMPARE(info.rowHeight(), (t->height() - t->horizontalHeader()->height() - 3) / 14);
        QCOMPARE(settings().value(QStringLiteral("Geometry/InfoWindowC0")).toInt(), 119);
        QCOMPARE(
            settings().value(QStringLiteral("Geometry/InfoWindowC1")).toInt(), t->columnWidth(1));
        QCOMPARE(
            settings().value(QStringLiteral("Geometry/InfoWindowSz")).toInt(), info.rowHeight());
        QCOMPARE(settings().value(QStringLiteral("Font/InfoWindowV")).toString(),
            Info::usedFont().toString());
        // Hidden: nothing is written.
        info.hide();
        settings().remove(QStringLiteral("Geometry"));
        settings().remove(QStringLiteral("Font"));
        // Called directly, without the timer, so that it is saveSettings itself that refuses.
        info.saveSettings();
        QVERIFY(!settings().contains(QStringLiteral("Geometry/InfoWindowC1")));
        QVERIFY(!settings().contains(QStringLiteral("Font/InfoWindowV")));
    }

    // The stored font comes before the stored row height and column widths.
    void storedFontAndSizes_data()
    {
        QTest::addColumn<bool>("withRowHeight");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("stored row height") << true << 30;
        // Without a stored height it follows from the font: 20 * 7 / 4 gives 35.
        QTest::newRow("row height from the font") << false << 20 * 7 / 4;
    }
    void storedFontAndSizes()
    {
        QFETCH(bool, withRowHeight);
        QFETCH(int, rowHeight);
        QFont font = QApplication::font();
        font.setPixelSize(20);
        // All keys must be in place before the Info is made, since they are read while it is
        // constructed.
        settings().setValue(QStringLiteral("Font/InfoWindowV"), font.toString());
        settings().setValue(QStringLiteral("Geometry/InfoWindowC0"), 90);
        settings().setValue(QStringLiteral("Geometry/InfoWindowC1"), 140);
        if (withRowHeight)
            settings().setValue(QStringLiteral("Geometry/InfoWindowSz"), 30);
        Info info;
        QCOMPARE(Info::usedFont().pixelSize(), 20);
        QCOMPARE(table(info)->font().pixelSize(), 20);
        QCOMPARE(
            table(info)->styleSheet(), QStringLiteral("font-family:\"%1\";").arg(font.family()));
        QCOMPARE(info.rowHeight(), rowHeight);
        // Row 13 is the last one, so the height has reached the whole table and not just the first
        // row.
        QCOMPARE(table(info)->rowHeight(13), rowHeight);
        QCOMPARE(table(info)->columnWidth(0), 90);
        QCOMPARE(table(info)->columnWidth(1), 140);
        tick(info, 0);
        QCOMPARE(info.width(), 90 + 140 + info.extraWidth());
    }

    void chooseFontResizesAndStores()
    {
        Info info;
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        tick(info, 0);
        QFont chosen = QApplication::font();
        chosen.setPointSize(16);
        // Set up before the trigger, which comes back only when the dialog is closed.
        whenShown<QFontDialog>(this, [chosen](QFontDialog *d) {
            d->setCurrentFont(chosen);
            d->accept();
        });
        info.chooseFontAction()->trigger();
        // The font was chosen in points, and QFont::pixelSize gives -1 for such a font. QFontInfo
        // tells the pixels really used.
        const int pixels = QFontInfo(Info::usedFont()).pixelSize();
        QCOMPARE(Info::usedFont().pointSize(), 16);
        QVERIFY(pixels > 13);
        QCOMPARE(info.rowHeight(), pixels * 7 / 4);
        QTableWidget *t = table(info);
        // The reverse of the sum done after a resize: 14 rows, the header and 3 pixels. Because
        // both use the same numbers, the row height comes out unchanged when the resize event is
        // handled.
        QTRY_COMPARE(info.height(), 14 * info.rowHeight() + t->horizontalHeader()->height() + 3);
        // Its own resize keeps the font's row height.
        QTest::qWait(50);
        QCOMPARE(info.rowHeight(), pixels * 7 / 4);
        QTRY_VERIFY_WITH_TIMEOUT(settings().contains(QStringLiteral("Font/InfoWindowV")), 3000);
        QFont stored;
        QVERIFY(stored.fromString(settings().value(QStringLiteral("Font/InfoWindowV")).toString()));
        QCOMPARE(stored.pointSize(), 16);
        // Cancelled, nothing changes.
        whenShown<QFontDialog>(this, [](QFontDialog *d) { d->reject(); });
        info.selectFont();
        QCOMPARE(Info::usedFont().pointSize(), 16);
    }

    void logAnalyzerAction()
    {
        Info info;
        // The action only sends the signal. Showing the viewer is up to whoever is connected.
        QSignalSpy spy(&info, &Info::showLogViewer);
        info.logAnalyzerAction()->trigger();
        QCOMPARE(spy.count(), 1);
    }

    // With the option on, a CPU row comes last; the graphs and their files go on.
    void cpuRow()
    {
        logGraph(QStringLiteral("Dropped-packets"), 1000, -2);
        Info info;
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        live(true);
        texts[7] = QStringLiteral("1");
        texts[21] = QStringLiteral("12 %");
        tick(info, 0);
        paintWidget *g = info.rowItem(7)->graph();
        const QString file = g->logFileName();
        info.showCPUinfo(true);
        QVERIFY(info.cpuInfoShown());
        QTableWidget *t = table(info);
        QCOMPARE(t->rowCount(), 15);
        QCOMPARE(t->item(14, 0)->text(), QStringLiteral("CPU usage"));
        QCOMPARE(t->item(14, 0)->data(Qt::UserRole).toInt(), 21);
        QCOMPARE(t->cellWidget(14, 1), nullptr);
        // Still in the first second, so the history keeps its single point to the end of this
        // test.
        tick(info, 200);
        QCOMPARE(t->item(14, 1)->text(), QStringLiteral("12 %"));
        // The same pointer shows that the row was added beside the others and that the graphs were
        // not made anew, which would have begun a new file.
        QCOMPARE(info.rowItem(7)->graph(), g);
        QCOMPARE(g->logFileName(), file);
        // A repeated call must not add a second CPU row.
        info.showCPUinfo(true);
        QCOMPARE(t->rowCount(), 15);
        info.showCPUinfo(false);
        QCOMPARE(t->rowCount(), 14);
        QCOMPARE(info.rowItem(21), nullptr);
        QCOMPARE(info.rowItem(7)->graph(), g);
        QCOMPARE(g->logFileName(), file);
        QCOMPARE(g->history().size(), 1);
    }

    // A change of language renames the rows; graphs and files go on.
    void languageChangeRenamesInPlace()
    {
        logGraph(QStringLiteral("Dropped-packets"), 1000, -2);
        Info info;
        live(true);
        texts[7] = QStringLiteral("3");
        tick(info, 0);
        paintWidget *g = info.rowItem(7)->graph();
        const QString file = g->logFileName();
        // For an id already in the table these calls change the title in the first column and add
        // no row.
        info.ListView_AddItemGraph(7, 0, QStringLiteral("Paquetes perdidos"));
        info.ListView_AddItemText(0, 0, QStringLiteral("Entrada de audio"));
        QTableWidget *t = table(info);
        QCOMPARE(t->rowCount(), 14);
        QCOMPARE(t->item(9, 0)->text(), QStringLiteral("Paquetes perdidos"));
        QCOMPARE(t->item(0, 0)->text(), QStringLiteral("Entrada de audio"));
        QCOMPARE(info.rowItem(7)->graph(), g);
        QCOMPARE(g->logFileName(), file);
        texts[7] = QStringLiteral("5");
        tick(info, 1000);
        QCOMPARE(g->history().size(), 2);
        // The counter goes from 3 to 5, so the second line is 2. A graph made anew would have
        // counted from 0 again and written 5.
        QCOMPARE(flushed(g), QByteArray("\"Time\",\"Delta\"\n09:30:00,3\n09:30:01,2\n"));
        // Rebuilt, the same rows come back.
        info.retranslate(true);
        QCOMPARE(t->rowCount(), 14);
        QCOMPARE(t->item(9, 0)->text(), QStringLiteral("Dropped packets"));
        QVERIFY(info.rowItem(7)->graph());
    }

    // Without a source of its own the window asks the controller.
    void textsComeFromTheController()
    {
        // Two empty functions switch the source off. The next init sets it again.
        Info::setInfoSource({}, {});
        Info info;
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        ctl->connectedTimeMs = 65000;
        // Called without tick, since the controller's time alone decides the text of this row.
        info.updateInfo();
        const QString text = table(info)->item(6, 1)->text();
        QCOMPARE(text, ctl->getInfoText(12));
        // Without this check the comparison would also pass if both sides were empty.
        QVERIFY(!text.isEmpty() && text != QStringLiteral("-"));
    }

    // A click on a graph cell opens the graph's menu; other cells open nothing.
    void graphCellOpensTheMenu()
    {
        Info info;
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        const int row = info.ListView_GetItemL(8);
        info.onInfoTableCellClicked(row, 0);
        QVERIFY(!Info::menuGraph->isVisible());
        info.onInfoTableCellClicked(0, 1);
        QVERIFY(!Info::menuGraph->isVisible());
        // Waits for the popup and chooses its entry by keyboard, because the click handler returns
        // only once the menu is closed.
        whenShown<QMenu>(this, [](QMenu *menu) {
            menu->setActiveAction(entry(1000));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        info.onInfoTableCellClicked(row, 1);
        QCOMPARE(info.rowItem(8)->graph()->period(), 1000);
        // The choice goes to the same key that logGraph fills in advance, so it is in force for
        // the next window.
        QCOMPARE(
            settings().value(QStringLiteral("Options/InfoWindow-Sequence-errors-Grid")).toInt(),
            1000);
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included after the class,
// or the link fails.
QTEST_MAIN(TstInfoWindow)
#include "tst_infowindow.moc"
