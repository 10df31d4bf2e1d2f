// The station chooser: one tab per phonebook file above a tree of its books and stations,
// filtered by a search text and optionally sorted by name or by last use. It owns the
// phonebook store; adding, editing and loading go out as signals to the main window.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QRect>
#include <QStringList>
#include <QTreeWidgetItem>
#include <functional>

#include "app/stations/phonebookio.h"

class CLiveLib;
class QAction;
class QMenu;
class QSettings;
class QTabBar;
struct presence;

namespace Ui {
class choosestation;
}

// A station row: sorts by upper-case name (column 0) or by its last-used time (column 2, user
// data), never-used stations last in both orders.
class myTreeWidgetItem : public QTreeWidgetItem
{
public:
    myTreeWidgetItem(QTreeWidgetItem *parent, const QStringList &texts)
        : QTreeWidgetItem(parent, texts)
    { }
    bool operator<(const QTreeWidgetItem &other) const override;
};

class choosestation : public QDialog
{
    Q_OBJECT

public:
    // Column 0 of each row holds its address: the book number for a book row, (book << 16) |
    // index for a station row.
    static constexpr int kAddressRole = Qt::UserRole;

    // settings: the instance settings (geometry, sort keys; the store's settings too); the
    // store is made with cipher and controller (null: ControlLiveLib) as the chooser's child.
    choosestation(QSettings &settings, const phonebookIO::Cipher &cipher,
        CLiveLib *controller = nullptr, QWidget *parent = nullptr);
    ~choosestation() override;

    phonebookIO *store = nullptr;

    void retranslate();
    // True when the current row may not be edited or removed (a book row, a locked station).
    bool testlock() const;
    QTreeWidgetItem *getItem(int book, int index) const;
    void reloadTheme(int);
    void setPbChooserToSelected(bool block);
    void SetSelection(int book, int index);

    // Loads a phonebook address again for Reload; by default the store's AddPhonebookFrom.
    void setPhonebookLoader(std::function<int(const QString &)> loader)
    {
        m_loader = std::move(loader);
    }
    // Whether the controller holds an engine, and its connect state (10: streaming); by
    // default read from the store's controller.
    void setEngineSource(std::function<bool()> source) { m_hasEngine = std::move(source); }
    void setConnectStateSource(std::function<int()> source) { m_connectState = std::move(source); }

    Ui::choosestation *form() const { return ui; }
    QTabBar *tabs() const { return bookTabs; }
    QMenu *addMenu() const { return m_addMenu; }
    QMenu *deleteMenu() const { return m_deleteMenu; }
    QAction *removeStationAction() const { return m_removeStation; }
    QAction *removePhonebookAction() const { return m_removePhonebook; }
    QAction *addStationAction() const { return m_addStation; }
    QAction *addFromFileAction() const { return m_addFromFile; }
    QAction *addFromUrlAction() const { return m_addFromUrl; }
    QAction *reloadAction() const { return m_reload; }
    int sortOn = 0;

    // Connected explicitly (actions, menus, header, tabs).
    void on_AddNew_clicked();
    void on_AddFromFile_action();
    void on_AddFromUrl_action();
    void on_Reload_clicked();
    void on_Trashcan_clicked();
    void on_RemovePhonebook();
    void on_sortIndicatorChanged(int column, Qt::SortOrder order);
    void on_tabBarChanged(int ix);
    void on_DefaultButton_clicked();

signals:
    void AddNewStation();
    void AddFromFile();
    void EditStation(StationProfile *profile, int book, int index);
    void PhonebookFromInternet(QString url);
    void setPresenceLiveWindow(int state);
    void hideme();

public slots:
    void InitPhoneBookList(bool forceStationreload);
    void InitStationList(bool colmautosize = true);
    void setState(bool inCall);
    void UpdateLastUsed(QString &time);
    void EditPhonebookEntry(int pb, int i);
    void getSubscriptionNames(QStringList *slp);
    void displayPresence(presence *ps, int n);
    void NewProfile(StationProfile *sp, int);

private slots:
    void on_Edit_clicked();
    void on_Sort_clicked(bool checked);
    void on_editFilter_textEdited(const QString &text);
    void on_pushClear_clicked();
    void on_done_clicked();
    void on_StationList_itemClicked(QTreeWidgetItem *item, int column);
    void on_StationList_itemActivated(QTreeWidgetItem *item, int column);
    void on_StationList_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_StationList_itemExpanded(QTreeWidgetItem *item);
    void on_StationList_itemCollapsed(QTreeWidgetItem *item);
    void on_StationList_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showSteps();
    void applyActionTexts();
    bool inCallNow() const;
    // The station of a station row; null for a book row or a stale row.
    StationProfile *stationOf(
        const QTreeWidgetItem *item, int *book = nullptr, int *index = nullptr) const;
    static bool isBookRow(const QTreeWidgetItem *item) { return item && !item->parent(); }
    int askRemoval(const QString &title, const QString &name);
    void applyPlainState(bool inCall);

    Ui::choosestation *ui = nullptr;
    QSettings &m_settings;
    QIcon m_bookIcon;
    QIcon m_localIcon;
    QIcon m_uriIcon;
    QIcon m_seedIcon;
    QIcon m_crossIcon;
    QRect savedGeometry;
    QTabBar *bookTabs = nullptr;
    QMenu *m_deleteMenu = nullptr;
    QMenu *m_addMenu = nullptr;
    QAction *m_removeStation = nullptr;
    QAction *m_removePhonebook = nullptr;
    QAction *m_addStation = nullptr;
    QAction *m_addFromFile = nullptr;
    QAction *m_addFromUrl = nullptr;
    QAction *m_reload = nullptr;
    std::function<int(const QString &)> m_loader;
    std::function<bool()> m_hasEngine;
    std::function<int()> m_connectState;
};
