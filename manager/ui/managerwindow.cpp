/*
 * Builds the manager's main window and links the Manager object to what the user sees. Status
 * signals from the manager arrive in the info slots, which fill the table, the status bar and the
 * tray, while menu, tray and table actions go the other way, into the manager or a wizard. The
 * actions are kept in one list and found again by their translated text, so the menus, the tray
 * and the saved settings share the same objects and check marks. The constructor must run its
 * steps in order, because the later ones use the table, actions and tray made by the earlier ones.
 * The window's layout is read once at construction and written once, from the destructor.
 */
#include "manager/ui/managerwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "manager/service/manager.h"
#include "manager/ui/about.h"
#include "manager/ui/configurationfile.h"
#include "manager/ui/instanceswizard.h"
#include "manager/ui/wizards/filterwizard.h"
#include "manager/ui/wizards/oscwizard.h"
#include "manager/ui/wizards/snmpwizard.h"

namespace tk::manager {

// Example: with an area of 1920 x 1040 at 0,0, a stored 538 x 304 window at 2000,100 lies outside.
// The centre becomes 959,519, so the window opens at 691,368 with its size unchanged.
QRect fitWindowRect(QRect stored, const QRect &area)
{
    // The second argument asks for a strict fit: a rectangle that shares an edge with the area
    // does not count as inside and is centred too.
    if (area.contains(stored, true))
        return stored;
    if (stored.width() > area.width())
        stored.setWidth(area.width() / 2);
    // The sums are made in 64 bits because two large int coordinates could overflow before the
    // division brings them back into range.
    const qint64 cx = (qint64(area.left()) + area.right()) / 2;
    const qint64 cy = (qint64(area.top()) + area.bottom()) / 2;
    stored.moveCenter(QPoint(int(cx), int(cy)));
    return stored;
}

// Only the first "-tkma" counts: if its path is refused, a later one is not tried. On false the
// settings are left untouched, so a path stored earlier stays in force.
bool storeTkmaArgument(const QStringList &arguments, QSettings &settings)
{
    // The search starts at 1 to skip the program name. No match gives -1, which the next test
    // catches together with a "-tkma" that has nothing after it.
    const int at = arguments.indexOf(QStringLiteral("-tkma"), 1);
    if (at < 1 || at + 1 >= arguments.size())
        return false;
    const QString path = arguments.at(at + 1);
    const QFileInfo info(path);
    // The suffix is the text after the last dot and is compared with case: "show.v2.tkma" passes,
    // "show.TKMA" does not. A directory fails isFile() whatever its name.
    if (path.isEmpty() || !info.isFile() || info.suffix() != QLatin1String("tkma"))
        return false;
    settings.setValue(QStringLiteral("Path_To_TKMA"), path);
    return true;
}

} // namespace tk::manager

using namespace tk::manager;

namespace {

// The name must be set before the window is made and must not change afterwards: it is part of the
// text by which the "Open" action is looked up.
QString appName()
{
    return QCoreApplication::applicationName();
}

} // namespace

ManagerWindow::ManagerWindow(QWidget *parent, const QStringList &arguments)
    : QMainWindow(parent)
{
    // The format has to be set before the next line, because a QSettings made without arguments
    // takes the default format, and the organisation and application names, at that moment.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    iniSettings = new QSettings();
    // Done before the manager is made, so a path given on the command line is already in the
    // settings when its constructor runs.
    storeTkmaArgument(
        arguments.isEmpty() ? QCoreApplication::arguments() : arguments, *iniSettings);
    m_manager = new Manager(this);
    m_quitting = false;

    buildForm();
    m_about = new About(this);
    m_instancesWizard = new InstancesWizard(this, m_manager);

    // The direct connection runs the slot inside the emit, so the sender goes on only after the
    // user has closed the message box.
    connect(m_manager, &Manager::doubleDetect, this, &ManagerWindow::onDoubleDetect,
        Qt::DirectConnection);
    connect(m_manager, &Manager::StatusMessage, this, &ManagerWindow::infoShowMessage);
    connect(m_manager, &Manager::StatusRemove, this, &ManagerWindow::infoRemove);
    connect(m_manager, &Manager::StatusUpdate, this, &ManagerWindow::infoUpdate);
    connect(m_manager, &Manager::EditInstance, this, &ManagerWindow::slotCellDoubleClicked);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &ManagerWindow::slotCellDoubleClicked);

    // The actions need the manager and the instances wizard as receivers, the menus and the tray
    // need the actions, and settingsReadINI needs both the table and the actions. The refresh
    // comes last because infoUpdate writes to the tray icon.
    actionsCreate();
    menuCreate();
    trayIconCreate();
    settingsReadINI();
    infoShowMessage(tr("Tesk Studio Manager Started"));
    coreRefresh();
}

ManagerWindow::~ManagerWindow()
{
    exit();
}

bool ManagerWindow::hasTray() const
{
    // Asked afresh on each call, so the answer follows a tray host that comes or goes while the
    // program runs.
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void ManagerWindow::buildForm()
{
    resize(538, 304);
    setWindowIcon(QIcon(QStringLiteral(":/logo")));
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto *layout = new QVBoxLayout(central);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_table = new QTableWidget(0, 4, central);
    m_table->setObjectName(QStringLiteral("tableIntances"));
    m_table->setHorizontalHeaderLabels(
        { tr("Instance"), tr("Clients"), tr("Send Status"), tr("Receive Status") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setDragDropOverwriteMode(false);
    // Nothing is highlighted, but a click still moves the current cell, and that is what the
    // context menu handlers read through currentRow().
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The last column takes the width that is left, so only the widths of the first three are
    // saved and restored.
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Until the user sets a width, an instance's name and port fit on one line.
    m_table->setColumnWidth(0,
        m_table->fontMetrics().horizontalAdvance(QStringLiteral("Studio 10 , port: 65535")) + 16);
    m_table->setAccessibleName(tr("List of Instances"));
    layout->addWidget(m_table);
    setCentralWidget(central);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setToolTip(tr("Status information"));
    m_statusBar->setAccessibleName(tr("Status information"));
    setStatusBar(m_statusBar);
}

// A linear search for the exact translated text; the first match wins and no match gives null.
// Most callers use the result without a test, so a label changed in actionsCreate must be changed
// in each lookup as well.
QAction *ManagerWindow::action(const QString &text) const
{
    for (QAction *a : m_actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

void ManagerWindow::actionsCreate()
{
    // Each action is owned by the window and appended to m_actions, without which action() could
    // not find it. An empty shortcut or tip is left unset; Qt then derives the tooltip from the
    // action's text.
    auto make = [this](const QString &text, const QString &shortcut, const QString &tip) {
        auto *a = new QAction(text, this);
        if (!shortcut.isEmpty())
            a->setShortcut(QKeySequence(shortcut));
        if (!tip.isEmpty())
            a->setToolTip(tip);
        m_actions.append(a);
        return a;
    };
    QAction *open = make(tr("Open ") + appName(), tr("Ctrl+O"), tr("Open the Main Window"));
    connect(open, &QAction::triggered, this, &ManagerWindow::windowShow);
    QAction *hide = make(tr("Hide Window"), tr("Ctrl+H"), tr("Hide the Main Window"));
    hide->setCheckable(true);
    // Hiding goes through close(), so closeEvent decides whether the window disappears or, without
    // a tray host, is minimised.
    connect(hide, &QAction::triggered, this, &QWidget::close);
    QAction *edit
        = make(tr("Edit Instances ..."), tr("Ctrl+E"), tr("Add,Change or Remove an Instance"));
    connect(edit, &QAction::triggered, m_instancesWizard, &QWidget::show);
    connect(make(tr("Feedback Filter"), tr("Ctrl+X"), tr("Set feedback excluding filter")),
        &QAction::triggered, this, &ManagerWindow::showFilterWizard);
    connect(make(tr("OSC configuration ..."), tr("Ctrl+O"), tr("OSC settings")),
        &QAction::triggered, this, &ManagerWindow::showOscWizard);
    connect(make(tr("SNMP configuration ..."), tr("Ctrl+S"), tr("SNMP settings")),
        &QAction::triggered, this, &ManagerWindow::showSnmpWizard);
    connect(make(tr("Export configuration"), QString(), tr("Save settings to file")),
        &QAction::triggered, this, &ManagerWindow::slotTKMAexport);
    connect(make(tr("About ..."), QString(), tr("Show program info")), &QAction::triggered, this,
        &ManagerWindow::slotAbout);
    QAction *log = make(tr("Log to File"), tr("Ctrl+L"), tr("Set logging on/off"));
    log->setCheckable(true);
    connect(log, &QAction::triggered, m_manager, &Manager::loggingSet);
    connect(make(tr("Open Log File Location"), tr("Ctrl+F"), tr("To show the log file(s)")),
        &QAction::triggered, m_manager, &Manager::loggingOpenLoc);
    connect(make(tr("Quit"), tr("Ctrl+Q"), tr("Stop the program")), &QAction::triggered, this,
        &ManagerWindow::lm_quit);
    connect(make(tr("Restart Instance"), QString(), QString()), &QAction::triggered, this,
        &ManagerWindow::onActionRestart);
    connect(make(tr("Edit Instance"), QString(), QString()), &QAction::triggered, this,
        &ManagerWindow::onActionEdit);
    connect(make(tr("Remove Instance"), QString(), QString()), &QAction::triggered, this,
        &ManagerWindow::onActionRemove);
}

void ManagerWindow::menuCreate()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(action(tr("Hide Window")));
    file->addSeparator();
    file->addAction(action(tr("Edit Instances ...")));
    file->addAction(action(tr("OSC configuration ...")));
    file->addAction(action(tr("SNMP configuration ...")));
    file->addAction(action(tr("Feedback Filter")));
    file->addAction(action(tr("Export configuration")));
    file->addSeparator();
    file->addAction(action(tr("Log to File")));
    file->addAction(action(tr("Open Log File Location")));
    file->addSeparator();
    file->addAction(action(tr("Quit")));
    QMenu *about = menuBar()->addMenu(tr("&About"));
    about->addAction(action(tr("About ...")));

    // With this policy Qt builds the table's context menu from the actions added to the table
    // itself, in the order they are added here.
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_table->addAction(action(tr("Edit Instance")));
    m_table->addAction(action(tr("Restart Instance")));
    m_table->addAction(action(tr("Remove Instance")));
}

void ManagerWindow::trayIconCreate()
{
    // The menu is a child of the window because setContextMenu does not take ownership of it.
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(action(tr("Open ") + appName()));
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(action(tr("Edit Instances ...")));
    m_trayMenu->addAction(action(tr("OSC configuration ...")));
    m_trayMenu->addAction(action(tr("SNMP configuration ...")));
    m_trayMenu->addAction(action(tr("Export configuration")));
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(action(tr("Log to File")));
    m_trayMenu->addAction(action(tr("Open Log File Location")));
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(action(tr("Quit")));

    // The icon object is made even without a tray host, since infoSetTrayInfo and trayMessage use
    // m_tray without a null test. Its picture is the window icon, which buildForm has set by now.
    m_tray = new QSystemTrayIcon(this);
    m_tray->setIcon(windowIcon());
    m_tray->setToolTip(appName());
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::messageClicked, this, &ManagerWindow::windowShow);
    if (hasTray())
        m_tray->setVisible(true);
}

void ManagerWindow::settingsReadINI()
{
    QSettings &s = *iniSettings;
    // On a first start there is no stored position, and the size from buildForm stands.
    if (s.contains(QStringLiteral("Pos/x"))) {
        const int x = s.value(QStringLiteral("Pos/x")).toInt();
        const int y = s.value(QStringLiteral("Pos/y")).toInt();
        const int w = s.value(QStringLiteral("Pos/w")).toInt();
        const int h = s.value(QStringLiteral("Pos/h")).toInt();
        QRect rect(x, y, w, h);
        // The fit is measured on the primary screen without its task bars, so a window last left
        // on another screen comes back centred on the primary one.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            rect = fitWindowRect(rect, screen->availableGeometry());
        setGeometry(rect);
    }
    const char *widths[]
        = { "Pos/NameColumnWidth", "Pos/ClientColumnWidth", "Pos/SendColumnWidth" };
    for (int c = 0; c < 3; ++c) {
        const QString key = QLatin1String(widths[c]);
        if (s.contains(key))
            m_table->setColumnWidth(c, s.value(key).toInt());
    }
    // setChecked does not send triggered, so restoring the mark does not call loggingSet. A level
    // other than 0 shows as checked.
    action(tr("Log to File"))->setChecked(s.value(QStringLiteral("LoggingLevel"), 0).toInt() != 0);
    // The show is queued and runs once the event loop is active, after the constructor has
    // finished. It also clears the "Hide Window" mark, so a start without a tray host leaves
    // "HideWindow" false at the next save.
    const bool hidden = s.value(QStringLiteral("HideWindow"), false).toBool();
    action(tr("Hide Window"))->setChecked(hidden);
    // Without a tray host a hidden window could not be reached again: it is shown anyway.
    if (!hidden || !hasTray())
        QTimer::singleShot(0, this, &ManagerWindow::windowShow);
    // While the configuration file, the program path or the log path is not set, the instances
    // wizard opens by itself. Sending the action's signal takes the same route as a click in the
    // menu. The test of tkmaSettings stands first, so a null pointer ends the check there.
    if (!m_manager->tkmaSettings || m_manager->tkmaFileName().isEmpty()
        || m_manager->exePath.isEmpty() || m_manager->logPath.isEmpty())
        emit action(tr("Edit Instances ..."))->triggered(true);
}

// Needs the actions and the table alive, so it must run before the window's children are
// destroyed; exit() calls it from the destructor body, where they still exist.
void ManagerWindow::settingsWriteINI()
{
    QSettings &s = *iniSettings;
    s.setValue(QStringLiteral("HideWindow"), action(tr("Hide Window"))->isChecked());
    // geometry() leaves out the window frame, as setGeometry() does on reading; mixing in a frame
    // position would shift the window a little at every start.
    const QRect g = geometry();
    s.setValue(QStringLiteral("Pos/x"), g.left());
    s.setValue(QStringLiteral("Pos/y"), g.top());
    s.setValue(QStringLiteral("Pos/w"), g.width());
    s.setValue(QStringLiteral("Pos/h"), g.height());
    s.setValue(QStringLiteral("Pos/NameColumnWidth"), m_table->columnWidth(0));
    s.setValue(QStringLiteral("Pos/ClientColumnWidth"), m_table->columnWidth(1));
    s.setValue(QStringLiteral("Pos/SendColumnWidth"), m_table->columnWidth(2));
}

void ManagerWindow::windowShow()
{
    // showNormal also brings back a minimised window, the state closeEvent uses when there is no
    // tray host.
    showNormal();
    action(tr("Hide Window"))->setChecked(false);
}

void ManagerWindow::slotAbout()
{
    m_about->exec();
}

void ManagerWindow::slotTKMAexport()
{
    // Both statics keep their values between calls: the folder of the open configuration is used
    // for the first dialog of a run only, and later dialogs start from what the previous one
    // returned.
    static QString start;
    static bool first = true;
    const QString open = m_manager->tkmaFileName();
    if (first) {
        first = false;
        const QFileInfo info(open);
        // Example: with /shows/main.tkma open, the dialog first proposes
        // /shows/configuration.tkma.
        start = !info.baseName().isEmpty()
            ? info.absolutePath() + QStringLiteral("/configuration.tkma")
            : info.absoluteFilePath();
    }
    start = QFileDialog::getSaveFileName(
        this, tr("Choose Destination for Configuration file"), start, tr("settings (*.tkma)"));
    if (start.isEmpty())
        return;
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok);
    switch (exportConfiguration(m_manager, start)) {
    case ExportResult::Done:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(tr("Done"));
        box.setText(tr("Configuration file succesfully exported"));
        break;
    case ExportResult::SameFile:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(tr("Done"));
        box.setText(tr("This is the open configuration file; it stays as it is"));
        break;
    case ExportResult::NoConfiguration:
    case ExportResult::Failed:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(tr("Error"));
        box.setText(tr("Cannot save the file, maybe this file allready exists?"));
        break;
    }
    box.exec();
}

void ManagerWindow::onActionEdit(bool)
{
    // currentRow() is -1 while no cell is current, for example in an empty table.
    const int row = m_table->currentRow();
    if (row >= 0)
        m_instancesWizard->EditInstance(row);
}

void ManagerWindow::onActionRestart(bool)
{
    const int row = m_table->currentRow();
    if (row < 0 || !m_manager)
        return;
    // The table row is translated into the manager's own instance number; 0 means that the row has
    // no instance, and nothing is restarted.
    if (const uint id = m_manager->instanceNrFromTki(row))
        coreRestart(id);
}

void ManagerWindow::onActionRemove(bool)
{
    const int row = m_table->currentRow();
    if (row < 0 || !m_manager)
        return;
    const uint id = m_manager->instanceNrFromTki(row);
    // The record serves only to build the question's text. The message box runs its own event
    // loop, in which the instances may change, so the steps after it go by id and not by this
    // pointer.
    const TK_Instance *record = id ? m_manager->instance(id) : nullptr;
    if (!record)
        return;
    if (QMessageBox::question(this, tr("Remove Instance"),
            tr("Are you sure to stop handling instance:\n%1").arg(record->setupPath),
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The configuration is written after the delete, so that it is saved without the instance. The
    // table is not touched here: its row goes when the manager sends StatusRemove, which leads to
    // infoRemove.
    m_manager->instanceDelete(id, true);
    m_manager->settingsWriteTKMA();
}

// Serves both a double click in the table and the manager's EditInstance signal; the second
// argument is ignored.
void ManagerWindow::slotCellDoubleClicked(int row, int)
{
    if (row >= 0)
        m_instancesWizard->EditInstance(row);
}

// A balloon is asked for one second, the status bar text stays for five. The icon's own visibility
// is tested too, because it is switched on only at start and only if a tray host was there.
void ManagerWindow::trayMessage(const QString &text)
{
    if (hasTray() && m_tray->isVisible())
        m_tray->showMessage(appName(), text, windowIcon(), 1000);
    else
        m_statusBar->showMessage(text, 5000);
}

void ManagerWindow::infoShowMessage(const QString &mess)
{
    // A minimised window still counts as visible for Qt, so its messages go to the status bar and
    // not to the tray.
    if (isVisible())
        m_statusBar->showMessage(mess, 5000);
    else
        trayMessage(mess);
}

void ManagerWindow::infoRemove(int row)
{
    // The rows below move up by one, so later row numbers from the manager have to count without
    // the removed row.
    m_table->removeRow(row);
    infoSetTrayInfo();
}

// The text holds up to five fields parted by ":;". Field 0 goes into the tooltips, field 1 into
// column 0, and fields 2 to 4 into columns 1 to 3. Example: "a:;b:;:;d" puts b in column 0, leaves
// column 1 empty, puts d in column 2 and clears column 3.
void ManagerWindow::infoUpdate(int row, const QString &messlist)
{
    if (row < 0)
        return;
    // Empty parts must be kept, or each field after an empty one would slide into the wrong
    // column. Fields missing at the end read as empty text.
    const QStringList fields = messlist.split(QStringLiteral(":;"), Qt::KeepEmptyParts);
    auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    // The table grows to reach the row: an update for row 3 in an empty table makes four rows, and
    // the other three have no items until their own updates come.
    if (row >= m_table->rowCount())
        m_table->setRowCount(row + 1);
    // Cells of a new row are null until an item is set, so items are made on the first update and
    // only get new text afterwards.
    if (!m_table->item(row, 0)) {
        m_table->setItem(row, 0, new QTableWidgetItem());
        auto *header = new QTableWidgetItem();
        header->setToolTip(field(0));
        m_table->setVerticalHeaderItem(row, header);
    }
    // Indexed by column; the first entry is a filler, as column 0 gets its tooltip separately on
    // every update.
    const QString tips[] = { QString(),
        tr("E+(number of ember+ clients)") + tr(", O(osc address)") + tr(", S(snmp agent id)"),
        tr("Station setting"), tr("Receiving state or settings") };
    for (int c = 1; c < 4; ++c) {
        if (!m_table->item(row, c)) {
            auto *item = new QTableWidgetItem();
            item->setToolTip(tips[c]);
            m_table->setItem(row, c, item);
        }
    }
    if (QTableWidgetItem *header = m_table->verticalHeaderItem(row))
        header->setText(QString::number(row));
    m_table->item(row, 0)->setText(field(1));
    m_table->item(row, 0)->setToolTip(tr("Instance name, ember+ port number (%1)").arg(field(0)));
    for (int c = 1; c < 4; ++c)
        m_table->item(row, c)->setText(field(c + 1));
    infoSetTrayInfo();
    // An empty address leaves the window title as it is.
    const QString address = m_manager ? m_manager->nicAddress.toString() : QString();
    if (!address.isEmpty())
        setWindowTitle(tr("%1 at %2").arg(appName(), address));
}

void ManagerWindow::infoSetTrayInfo()
{
    // Counts table rows, so it has to be called after the row count has changed. It needs m_tray,
    // which exists from trayIconCreate on.
    m_tray->setToolTip(tr("%1 : %2 Instances").arg(appName()).arg(m_table->rowCount()));
}

void ManagerWindow::onDoubleDetect()
{
    QMessageBox::critical(this, tr("Application Error"),
        tr("There is already a Manager running\nProbably under another User\nThis program will "
           "quit"),
        QMessageBox::Ok);
}

void ManagerWindow::lm_quit()
{
    // Set before quitting, so that a close event arriving from then on is accepted without a
    // message; without a tray host it would otherwise be ignored and the window minimised.
    m_quitting = true;
    QCoreApplication::quit();
}

void ManagerWindow::closeEvent(QCloseEvent *event)
{
    // A close is spontaneous when it comes from the window system, such as the title bar button.
    // The "Hide Window" action calls close() itself and so gets no explanation.
    if (event->spontaneous() && !m_quitting) {
        QMessageBox::information(this, tr("Hiding Window"),
            tr("The Application keeps Running in the background<br>Acces through the Taskbar "
               "icon"),
            QMessageBox::Ok);
        trayMessage(tr("Click on the Tray icon for re-opening the Application"));
    }
    if (!hasTray() && !m_quitting) {
        // Nothing would bring a hidden window back: it is minimised instead.
        event->ignore();
        showMinimized();
        return;
    }
    QMainWindow::closeEvent(event);
}

void ManagerWindow::exit()
{
    // The manager goes first, while the table and the tray still exist for any signal it sends on
    // its way out. Deleting it here also takes it off the window's list of children, so it is not
    // deleted twice.
    delete m_manager;
    m_manager = nullptr;
    qInfo() << "Quiting Manager Window";
    // Deleting the QSettings object writes out what is still pending, so the layout must be stored
    // before it. The null pointer then keeps a second call from writing again.
    if (iniSettings) {
        settingsWriteINI();
        delete iniSettings;
        iniSettings = nullptr;
    }
}

// --- calls into the manager link and the instance processes ------------------------------------
// The manager end of the link (the status lines of every instance) and the launching of the
// instance processes belong to the core; the window reaches them only here.

void ManagerWindow::coreRefresh()
{
    // A full refresh: one status line per instance (StatusUpdate) fills the table.
    if (m_manager)
        m_manager->windowUpdate();
}

void ManagerWindow::coreRestart(uint id)
{
    // Ends and starts the instance's process again.
    if (m_manager)
        m_manager->instanceRestart(id);
}

void ManagerWindow::showSnmpWizard()
{
    // Made once and kept: its pages edit the live manager.
    if (!m_snmpWizard)
        m_snmpWizard = new SnmpWizard(this, m_manager);
    // show() alone does nothing for a wizard that is already open behind another window; raise()
    // and activateWindow() bring it to the front and give it the focus.
    m_snmpWizard->show();
    m_snmpWizard->raise();
    m_snmpWizard->activateWindow();
}

void ManagerWindow::showOscWizard()
{
    // Made at the first request and reused afterwards, so a second request returns to the same
    // wizard. As a child of the window it is destroyed with it.
    if (!m_oscWizard)
        m_oscWizard = new OscWizard(this, m_manager);
    m_oscWizard->show();
    m_oscWizard->raise();
    m_oscWizard->activateWindow();
}

void ManagerWindow::showFilterWizard()
{
    if (!m_filterWizard)
        m_filterWizard = new FilterWizard(this, m_manager);
    m_filterWizard->show();
    m_filterWizard->raise();
    m_filterWizard->activateWindow();
}
