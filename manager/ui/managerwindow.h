// The manager's tray window: one table row per instance with the status the core sends, the
// menus and the tray icon through which every function is reached, and the wizards.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QStringList>

class About;
class InstancesWizard;
class FilterWizard;
class OscWizard;
class SnmpWizard;
class Manager;
class QAction;
class QMenu;
class QSettings;
class QStatusBar;
class QSystemTrayIcon;
class QTableWidget;

namespace tk::manager {

// Where a stored window rectangle is shown on the available area: unchanged when it lies fully
// inside; otherwise halved in width when wider than the area, and centred (height kept).
QRect fitWindowRect(QRect stored, const QRect &area);

// Stores the path that follows the first "-tkma" (after the program name) under "Path_To_TKMA"
// when it names an existing file whose suffix is exactly "tkma"; true when stored.
bool storeTkmaArgument(const QStringList &arguments, QSettings &settings);

} // namespace tk::manager

class ManagerWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ManagerWindow(QWidget *parent = nullptr, const QStringList &arguments = QStringList());
    ~ManagerWindow() override;

    // True when the desktop has a tray host; without one, the window stays reachable: it is
    // shown at start even when "HideWindow" is set, closing it minimises it, and the texts the
    // tray balloons would show go to the status bar.
    bool hasTray() const;

    Manager *manager() const { return m_manager; }
    QTableWidget *table() const { return m_table; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    QMenu *trayMenu() const { return m_trayMenu; }
    InstancesWizard *instancesWizard() const { return m_instancesWizard; }
    About *about() const { return m_about; }
    QAction *action(const QString &text) const;

public slots:
    void showSnmpWizard();
    void showOscWizard();
    void showFilterWizard();
    void windowShow();
    void slotAbout();
    void slotTKMAexport();
    void onActionEdit(bool checked = false);
    void onActionRestart(bool checked = false);
    void onActionRemove(bool checked = false);
    void slotCellDoubleClicked(int row, int column);
    void infoShowMessage(const QString &mess);
    void infoRemove(int row);
    void infoUpdate(int row, const QString &messlist);
    void onDoubleDetect();
    void lm_quit();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void actionsCreate();
    void menuCreate();
    void trayIconCreate();
    void settingsReadINI();
    void settingsWriteINI();
    void infoSetTrayInfo();
    void trayMessage(const QString &text);
    void exit();
    // The calls into the manager link and the instance processes.
    void coreRefresh();
    void coreRestart(uint id);

    QTableWidget *m_table = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QList<QAction *> m_actions;
    Manager *m_manager = nullptr;
    About *m_about = nullptr;
    InstancesWizard *m_instancesWizard = nullptr;
    SnmpWizard *m_snmpWizard = nullptr;
    OscWizard *m_oscWizard = nullptr;
    FilterWizard *m_filterWizard = nullptr;
    bool m_quitting = false;
};
