/*
 * Shows the phone books as tabs and their stations as a tree, and turns clicks into selections,
 * removals and requests to other windows. The store holds the books and the current station; the
 * tree is only a picture of them, thrown away and rebuilt by InitStationList. Each row carries its
 * book and station number, and the handlers use these to reach the store. InitPhoneBookList builds
 * the tabs first, and a change of tab rebuilds the tree. Each rebuild ends in setState, which
 * decides what may be used during a call.
 */
#include "app/stations/ui/choosestation.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QShowEvent>
#include <QTabBar>

#include "app/controller/clivelib.h"
#include "app/stations/stationtext.h"
#include "engine/codecs/initlive.h"
#include "engine/signalling/sipmessage.h"
#include "foundation/ui/messagebox.h"
#include "ui_choosestation.h"

using tk::stations::fieldText;

namespace {

constexpr int kRoomsProtocol = 47;
// Compared with a tab's full file name to keep the history from being reloaded.
const QString kHistoryFile = QStringLiteral("History.csv");

} // namespace

// Sorts names without regard to case and the last column by its stored time, not by its text.
// Times of 0 mean never used and come last in both directions. Any other column reports no
// difference, so its rows are not reordered by it.
bool myTreeWidgetItem::operator<(const QTreeWidgetItem &other) const
{
    const QTreeWidget *tree = treeWidget();
    const int column = tree ? tree->sortColumn() : 0;
    if (column == 0)
        return text(0).toUpper() < other.text(0).toUpper();
    if (column == 2) {
        // The time in milliseconds that InitStationList puts into the row; the visible text is a
        // formatted date that would not sort by time.
        const qint64 t = data(2, Qt::UserRole).toLongLong();
        const qint64 u = other.data(2, Qt::UserRole).toLongLong();
        const bool ascending = !tree || tree->header()->sortIndicatorOrder() == Qt::AscendingOrder;
        if (ascending) {
            // Two unused stations compare as false both ways, which the sort needs to treat them
            // as equal.
            if (t == 0)
                return false;
            if (u == 0)
                return true;
            return t < u;
        }
        // Descending order shows the greater times first. Never used is the smallest, also
        // below a stamp before 1970, so that it comes last here too.
        if (u == 0)
            return false;
        if (t == 0)
            return true;
        // Qt swaps the two items for a descending sort, so the plain comparison already puts the
        // later time first. The same swap is why the two zero tests above are the reverse of the
        // ascending ones.
        return t < u;
    }
    return false;
}

// Builds the store and its connections before the form, then the two drop-down menus. The tabs do
// not exist yet; InitPhoneBookList creates them at its first run, so methods that use bookTabs
// must allow for null.
choosestation::choosestation(
    QSettings &settings, const phonebookIO::Cipher &cipher, CLiveLib *controller, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    reloadTheme(0);
    m_seedIcon = QIcon(QStringLiteral(":/PinCoded"));
    m_crossIcon = QIcon(QStringLiteral(":/Cross"));
    store = new phonebookIO(settings, cipher, controller, this);
    // The store asks for a rebuild without saying how, so columns are fitted to the new content
    // here.
    connect(store, &phonebookIO::InitStationList, this, [this] { InitStationList(true); });
    connect(store, &phonebookIO::InitPhoneBookList, this, &choosestation::InitPhoneBookList);
    connect(store, &phonebookIO::EditPhonebookEntry, this, &choosestation::EditPhonebookEntry);
    connect(store, &phonebookIO::UpdateLastUsed, this, &choosestation::UpdateLastUsed);
    // Loading, engine and connection state are reached through function members, which setState,
    // inCallNow and on_Reload_clicked call. The controller is fetched from the store at each call,
    // and a missing one reads as no engine and state 0.
    m_loader = [this](const QString &url) { return store->AddPhonebookFrom(url) ? 1 : 0; };
    m_hasEngine = [this] {
        const CLiveLib *c = store->controller();
        return c && c->currentEngine() != nullptr;
    };
    m_connectState = [this] {
        const CLiveLib *c = store->controller();
        return c ? c->connectState.load() : 0;
    };

    ui = new Ui::choosestation;
    ui->setupUi(this);
    setWindowFlags(windowType() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    // The two points are corners that belong to the rectangle, so the default window is 481 wide
    // and 581 high.
    savedGeometry = m_settings
                        .value(QStringLiteral("Geometry/ChooseStation"),
                            QRect(QPoint(0, 20), QPoint(480, 600)))
                        .toRect();
    // Moves the window without resizing it: a stored top of -5 becomes 20 and the height stays the
    // same.
    if (savedGeometry.top() < 20)
        savedGeometry.moveTop(20);

    m_addMenu = new QMenu(this);
    m_addStation = new QAction(this);
    m_addFromFile = new QAction(this);
    m_addFromUrl = new QAction(this);
    m_reload = new QAction(this);
    connect(m_addStation, &QAction::triggered, this, [this] { on_AddNew_clicked(); });
    connect(m_addFromFile, &QAction::triggered, this, [this] { on_AddFromFile_action(); });
    connect(m_addFromUrl, &QAction::triggered, this, [this] { on_AddFromUrl_action(); });
    connect(m_reload, &QAction::triggered, this, [this] { on_Reload_clicked(); });
    m_addMenu->addAction(m_addStation);
    m_addMenu->addAction(m_addFromFile);
    m_addMenu->addAction(m_addFromUrl);
    m_addMenu->addSeparator();
    m_addMenu->addAction(m_reload);
    m_addMenu->setFont(QApplication::font());
    ui->AddNew->setMenu(m_addMenu);

    m_deleteMenu = new QMenu(this);
    m_removeStation = new QAction(this);
    m_removePhonebook = new QAction(this);
    connect(m_removeStation, &QAction::triggered, this, [this] { on_Trashcan_clicked(); });
    connect(m_removePhonebook, &QAction::triggered, this, [this] { on_RemovePhonebook(); });
    m_deleteMenu->addAction(m_removeStation);
    m_deleteMenu->addSeparator();
    m_deleteMenu->addAction(m_removePhonebook);
    m_deleteMenu->setFont(QApplication::font());
    ui->Trashcan->setMenu(m_deleteMenu);

    sortOn = m_settings.value(QStringLiteral("Stations/Sort"), 0).toInt();
    // Connected by hand because the header is not a named widget of the form. It stores the column
    // and direction that InitStationList reads back at the next rebuild.
    connect(ui->StationList->header(), &QHeaderView::sortIndicatorChanged, this,
        &choosestation::on_sortIndicatorChanged);
    // Setting the check mark from code does not send clicked, so this does not run on_Sort_clicked
    // or rebuild the list.
    ui->Sort->setChecked(sortOn != 0);
}

choosestation::~choosestation()
{
    delete ui;
}

void choosestation::reloadTheme(int)
{
    m_bookIcon = QIcon(QStringLiteral("theme:AddressBook"));
    m_localIcon = QIcon(QStringLiteral("theme:Generic"));
    m_uriIcon = QIcon(QStringLiteral("theme:URI"));
}

void choosestation::applyActionTexts()
{
    m_removeStation->setText(tr("Remove Station"));
    m_removePhonebook->setText(tr("Remove Phonebook"));
    m_addStation->setText(tr("Add Station"));
    m_addFromFile->setText(tr("Add phonebook from file"));
    m_addFromUrl->setText(tr("Add phonebook from URL"));
    m_reload->setText(tr("Reload"));
}

// Brings the window to its starting state at each show and after a language change. The filter is
// emptied before the books are loaded, so the rebuild that follows shows all names.
void choosestation::showSteps()
{
    ui->StationList->setHeaderLabels({ tr("Name"), QString(), tr("Last used") });
    // The saved rectangle belongs to a normal window, so a maximized state is dropped before it is
    // applied.
    setWindowState(Qt::WindowNoState);
    AdjustWindowPosition(this, &savedGeometry);
    applyActionTexts();
    // Clearing from code sends textChanged but not textEdited, so the filter handler does not add
    // a second rebuild.
    ui->editFilter->clear();
    InitPhoneBookList(true);
    if (bookTabs)
        bookTabs->setFocus();
    activateWindow();
}

void choosestation::showEvent(QShowEvent *event)
{
    showSteps();
    QDialog::showEvent(event);
}

// While maximized, the last normal rectangle is kept and stored, so the next show does not open a
// normal window at full-screen size.
void choosestation::hideEvent(QHideEvent *event)
{
    if (!isMaximized())
        savedGeometry = getWindowPosition(this);
    m_settings.setValue(QStringLiteral("Geometry/ChooseStation"), savedGeometry);
    QDialog::hideEvent(event);
}

void choosestation::retranslate()
{
    // Resets the form's own texts. The column headers and menu entries are set in code, so a
    // visible window also needs showSteps; a hidden one gets them at its next show.
    ui->retranslateUi(this);
    if (isVisible())
        showSteps();
}

// Makes one tab per distinct file name and reuses the tabs already there. Books that share a file
// share a tab, and InitStationList then lists them together. The tab data holds the full file
// name, the key by which the other methods find the book.
void choosestation::InitPhoneBookList(bool forceStationreload)
{
    if (!bookTabs) {
        bookTabs = new QTabBar(this);
        bookTabs->setObjectName(QStringLiteral("bookTabs"));
        bookTabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        bookTabs->setFocusPolicy(Qt::TabFocus);
        const int at = ui->verticalLayout->indexOf(ui->StationList);
        ui->verticalLayout->insertWidget(at, bookTabs);
        QWidget::setTabOrder(ui->done, bookTabs);
        QWidget::setTabOrder(bookTabs, ui->StationList);
        // Connected before the first tab is added, so that adding it already runs InitStationList
        // while the tab has no data yet.
        connect(bookTabs, &QTabBar::currentChanged, this, [this](int ix) { on_tabBarChanged(ix); });
    }
    // Remembered to find out at the end whether a change of tab has already rebuilt the list.
    const int before = bookTabs->currentIndex();

    QStringList files;
    for (int b = 0; b < store->bookCount; ++b) {
        const PhoneBook *book = store->books[b];
        // Empty books get no tab, except book 2, the history, which keeps its tab without entries.
        if (!book || (b != 2 && book->count() == 0) || files.contains(book->fileName))
            continue;
        files << book->fileName;
    }
    const PhoneBook *history = store->book(2);
    if (store->bookCount > 2 && history) {
        const qsizetype at = files.indexOf(history->fileName);
        // Moves the history to the end: four files with the history at position 2 end up with it
        // at position 3, and the last file moves up one place.
        if (at >= 0)
            files.move(at, files.size() - 1);
    }
    const PhoneBook *current = store->book(store->currentBook);
    for (int j = 0; j < files.size(); ++j) {
        const QString &name = files[j];
        // The label is the part before the first dot, so "Work.csv" reads "Work", while the data
        // keeps the whole name.
        const QString text = name.section(QLatin1Char('.'), 0, 0);
        if (bookTabs->count() > j)
            bookTabs->setTabText(j, text);
        else
            bookTabs->addTab(text);
        bookTabs->setTabData(j, name);
        if (history && name == history->fileName) {
            bookTabs->setTabIcon(j, QIcon(QStringLiteral("theme:History")));
            bookTabs->setTabText(j, tr("History"));
        } else {
            bookTabs->setTabIcon(j, QIcon());
        }
        // Selecting another tab runs on_tabBarChanged at once, which is why the tab's data must be
        // set before this line.
        if (store->currentBook >= 0 && current && name == current->fileName)
            bookTabs->setCurrentIndex(j);
    }
    while (bookTabs->count() > files.size()) {
        const int last = bookTabs->count() - 1;
        // Moves away from a tab before it is removed, so the list goes to the first book and not
        // to a neighbour chosen by the tab bar.
        if (bookTabs->currentIndex() == last)
            bookTabs->setCurrentIndex(0);
        bookTabs->removeTab(last);
    }
    bookTabs->setVisible(bookTabs->count() >= 2);
    // If the current tab changed, its signal has rebuilt the list already. An unchanged index may
    // still stand for another file, so a forced reload is needed just in that case.
    if (forceStationreload && bookTabs->currentIndex() == before)
        InitStationList(true);
}

// Rebuilds the whole tree from the store for the current tab and filter, which makes all earlier
// row pointers invalid. With colmautosize the name column is fitted to the content; without it the
// user's width is kept, so typing in the filter does not make the column jump.
void choosestation::InitStationList(bool colmautosize)
{
    QTreeWidget *tree = ui->StationList;
    const int width0 = tree->columnWidth(0);

    bool haveFile = false;
    QString file;
    if (bookTabs) {
        const int ix = bookTabs->currentIndex();
        if (ix >= 0)
            file = bookTabs->tabData(ix).toString();
        if (file.isEmpty()) {
            // Used when a tab has no data, as happens while the first one is being added. The
            // current book's file then stands in, and without a current book the rows are not
            // limited to one file.
            if (const PhoneBook *cur = store->book(store->currentBook)) {
                file = cur->fileName;
                haveFile = true;
            }
        } else {
            haveFile = true;
        }
        // The first tab can be neither removed nor reloaded, and the history can be removed but
        // not reloaded.
        m_removePhonebook->setEnabled(ix >= 1);
        m_reload->setEnabled(ix >= 1 && file != kHistoryFile);
    }

    tree->clear();
    // Sorting stays off while rows are added; otherwise the tree would reorder itself during the
    // fill. It is switched on again at the end if wanted.
    tree->setSortingEnabled(false);
    const QString filter = ui->editFilter->text();
    QTreeWidgetItem *currentRow = nullptr;
    for (int b = 0; b < store->bookCount; ++b) {
        PhoneBook *book = store->books[b];
        if (!book || book->count() == 0 || book->known)
            continue;
        if (haveFile && book->fileName != file)
            continue;
        QString title = book->title;
        if (b == 0 && store->shared)
            title += QStringLiteral(" (shared)");
        auto *bookRow = new QTreeWidgetItem(tree, QStringList { title, QString(), QString() });
        // A book row stores the bare book number, while a station row packs two numbers. Code that
        // reads this role must first ask isBookRow which of the two it has.
        bookRow->setData(0, kAddressRole, b);
        if (b == 0)
            bookRow->setIcon(0, m_localIcon);
        else if (book->url.compare(QLatin1String("URI.csv"), Qt::CaseInsensitive) == 0)
            bookRow->setIcon(0, m_uriIcon);
        else
            bookRow->setIcon(0, m_bookIcon);
        if (book->expanded)
            bookRow->setExpanded(true);

        int rows = 0;
        for (int i = 0; i < book->count(); ++i) {
            const StationProfile *p = book->profile(i);
            const QString name = fieldText(p->stationName);
            if (!name.contains(filter, Qt::CaseInsensitive))
                continue;
            ++rows;
            auto *row = new myTreeWidgetItem(
                bookRow, QStringList { name, QString(), book->lastAccessText[i] });
            // Book in the upper part, station in the lower 16 bits: book 2, station 5 gives
            // 131077, and 131077 >> 16 is 2 while 131077 & 0xffff is 5. An index must stay below
            // 65536 or it would run into the book number.
            row->setData(0, kAddressRole, (b << 16) | i);
            row->setData(2, Qt::UserRole, book->lastAccessMs[i]);
            const QString icon = fieldText(p->streamIcon);
            if (!icon.isEmpty())
                row->setIcon(0, PhoneBook::getIcon(icon));
            else if (p->protocol == kRoomsProtocol)
                row->setIcon(0, QIcon(QStringLiteral(":/Logo")));
            if (!fieldText(p->secureSeed).isEmpty())
                row->setIcon(1, m_seedIcon);
            // This replaces the last-used text and the seed icon set just before, so it has to
            // come after them. The sort time in the row's data is left as it is.
            if (p->encoder >= 128) {
                row->setText(2, tr("Unsupported codec"));
                row->setIcon(1, m_crossIcon);
            }
            row->setHidden(p->hidden != 0);
            // Marks the store's current station and opens its book, and records the book as
            // expanded so that the next rebuild keeps it open.
            if (b == store->currentBook && i == store->currentIndex) {
                row->setSelected(true);
                tree->setCurrentItem(row);
                currentRow = row;
                bookRow->setExpanded(true);
                book->expanded = true;
            }
        }
        if (!filter.isEmpty()) {
            if (rows > 0) {
                // With signals blocked, on_StationList_itemExpanded does not run and the book's
                // own expanded flag is kept. Books opened only by a filter therefore fall back to
                // their earlier state when the filter is cleared.
                const bool blocked = tree->blockSignals(true);
                bookRow->setExpanded(true);
                tree->blockSignals(blocked);
            } else {
                // A book without matches has no station rows, so currentRow cannot point into what
                // is deleted here.
                delete bookRow;
            }
        }
    }
    if (tree->topLevelItemCount() <= 1)
        tree->setRootIndex(tree->model()->index(0, 0));
    else
        tree->setRootIndex(QModelIndex());

    if (colmautosize)
        tree->resizeColumnToContents(0);
    else
        tree->setColumnWidth(0, width0);
    tree->resizeColumnToContents(1);
    tree->resizeColumnToContents(2);
    if (sortOn != 0) {
        // The indicator is set first because switching sorting on sorts by the indicator's column
        // and order. Without stored values this is the name column, ascending.
        const int column = m_settings.value(QStringLiteral("Stations/SortColumn"), 0).toInt();
        const auto order = static_cast<Qt::SortOrder>(
            m_settings.value(QStringLiteral("Stations/SortOrder"), 0).toInt());
        tree->header()->setSortIndicator(column, order);
        tree->setSortingEnabled(true);
    }
    // Done after sorting, since the row's final place is not known earlier.
    if (currentRow)
        tree->scrollToItem(currentRow);
    setState(inCallNow());
}

bool choosestation::inCallNow() const
{
    return m_hasEngine && m_hasEngine();
}

// Turns a row into its station by unpacking the address and checking it against the store, as the
// entry may be gone since the tree was built. Returns null for a book row or a missing entry and
// then leaves book and index untouched, so callers can keep their own start values.
StationProfile *choosestation::stationOf(const QTreeWidgetItem *item, int *book, int *index) const
{
    if (!item || isBookRow(item))
        return nullptr;
    const int address = item->data(0, kAddressRole).toInt();
    const int b = address >> 16;
    const int i = address & 0xffff;
    const PhoneBook *pb = store->book(b);
    if (!pb || !pb->hasEntry(i))
        return nullptr;
    if (book)
        *book = b;
    if (index)
        *index = i;
    return pb->profile(i);
}

void choosestation::on_Sort_clicked(bool checked)
{
    sortOn = checked ? 1 : 0;
    m_settings.setValue(QStringLiteral("Stations/Sort"), sortOn);
    InitStationList(false);
}

void choosestation::on_sortIndicatorChanged(int, Qt::SortOrder)
{
    m_settings.setValue(QStringLiteral("Stations/SortColumn"), ui->StationList->sortColumn());
    m_settings.setValue(QStringLiteral("Stations/SortOrder"),
        static_cast<int>(ui->StationList->header()->sortIndicatorOrder()));
}

void choosestation::on_editFilter_textEdited(const QString &)
{
    InitStationList(false);
}

void choosestation::on_pushClear_clicked()
{
    if (ui->editFilter->text().isEmpty())
        return;
    ui->editFilter->clear();
    InitStationList(false);
    ui->editFilter->setFocus();
}

void choosestation::on_tabBarChanged(int)
{
    InitStationList(true);
}

// A station row becomes the store's selection; a book row is opened or closed instead. Disabled
// rows, as setState makes them during a call, are ignored.
void choosestation::on_StationList_itemClicked(QTreeWidgetItem *item, int)
{
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    if (!isBookRow(item)) {
        int b = 0;
        int i = 0;
        if (stationOf(item, &b, &i))
            store->NewSelection(b, i);
        setState(inCallNow());
        return;
    }
    const int b = item->data(0, kAddressRole).toInt();
    ui->Edit->setEnabled(false);
    if (PhoneBook *book = store->book(b)) {
        // The flag is changed before the row, so the expanded or collapsed handler that follows
        // writes the same value again.
        book->expanded = !book->expanded;
        item->setExpanded(book->expanded);
    }
    // For a book row the same menu entry removes the whole book, and book 0 is kept out of that.
    m_removeStation->setEnabled(b != 0);
}

void choosestation::on_StationList_itemActivated(QTreeWidgetItem *item, int column)
{
    on_StationList_itemClicked(item, column);
}

void choosestation::on_StationList_itemDoubleClicked(QTreeWidgetItem *item, int column)
{
    // Book rows are left out, so a double click on one does not close the window.
    if (!item || !(item->flags() & Qt::ItemIsEnabled) || item->childCount() > 0 || isBookRow(item))
        return;
    on_StationList_itemClicked(item, column);
    emit hideme();
}

void choosestation::on_done_clicked()
{
    QTreeWidgetItem *item = ui->StationList->currentItem();
    int b = -1;
    int i = -1;
    // Takes the marked row over only if it differs from the store's current station, so closing
    // the window does not select the same station again. A disabled list, as during most calls,
    // changes nothing either.
    if (item && ui->StationList->isEnabled() && stationOf(item, &b, &i)
        && (b != store->currentBook || i != store->currentIndex))
        on_StationList_itemClicked(item, 0);
    emit hideme();
}

// Also runs when code expands a row, unless signals are blocked. The book number is checked
// against the table because it comes from row data.
void choosestation::on_StationList_itemExpanded(QTreeWidgetItem *item)
{
    ui->StationList->resizeColumnToContents(0);
    ui->StationList->resizeColumnToContents(1);
    const int n = item->data(0, kAddressRole).toInt();
    if (isBookRow(item) && n >= 0 && n < store->bookCount && store->books[n])
        store->books[n]->expanded = true;
}

void choosestation::on_StationList_itemCollapsed(QTreeWidgetItem *item)
{
    ui->StationList->resizeColumnToContents(0);
    ui->StationList->resizeColumnToContents(1);
    const int n = item->data(0, kAddressRole).toInt();
    if (isBookRow(item) && n >= 0 && n < store->bookCount && store->books[n])
        store->books[n]->expanded = false;
}

void choosestation::on_StationList_currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *) { }

// Stations that are locked are not offered for editing. A book row leads to the address it was
// loaded from, but only if that starts with "http".
void choosestation::on_Edit_clicked()
{
    QTreeWidgetItem *item = ui->StationList->currentItem();
    if (!item)
        return;
    if (!isBookRow(item)) {
        int b = 0;
        int i = 0;
        StationProfile *p = stationOf(item, &b, &i);
        if (p && p->locked == 0)
            emit EditStation(p, b, i);
        return;
    }
    const PhoneBook *book = store->book(item->data(0, kAddressRole).toInt());
    if (book && book->url.startsWith(QLatin1String("http")))
        emit PhonebookFromInternet(book->url);
}

// Runs a modal box and returns the button pressed. Callers compare with Yes, so closing the box
// counts as a refusal.
int choosestation::askRemoval(const QString &title, const QString &name)
{
    QMessageBox box(QMessageBox::Warning, title, tr("Removing \"%1\",\nAre you sure ?").arg(name),
        QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("removeBox"));
    CenterBox(&box);
    return box.exec();
}

void choosestation::on_Trashcan_clicked()
{
    QTreeWidgetItem *item = ui->StationList->currentItem();
    if (!item)
        return;
    const bool bookRow = isBookRow(item);
    // For a book row this is the book number itself, for a station row the packed pair, hence the
    // two uses below.
    const int address = item->data(0, kAddressRole).toInt();
    if (askRemoval(tr("Delete Station"), item->text(0)) != QMessageBox::Yes)
        return;
    // The box ran its own event loop: the row may be gone, only its numbers are used.
    if (!bookRow) {
        store->RemovePhonebookEntry(address >> 16, address & 0xffff);
        InitStationList(true);
    } else {
        store->RemovePhonebook(address);
        InitPhoneBookList(false);
    }
}

// Removes the book behind the current tab. Only its file name is carried across the question, as
// book numbers may shift meanwhile.
void choosestation::on_RemovePhonebook()
{
    if (!bookTabs)
        return;
    const QString file = bookTabs->tabData(bookTabs->currentIndex()).toString();
    int found = -1;
    for (int b = 0; b < store->bookCount; ++b) {
        if (store->books[b] && store->books[b]->fileName == file) {
            found = b;
            break;
        }
    }
    // Covers both a file that is not found and book 0, the local stations, which cannot be removed
    // this way. The second search starts at 1 for the same reason.
    if (found <= 0)
        return;
    if (askRemoval(tr("Delete Phonebook"), file) != QMessageBox::Yes)
        return;
    // Look the book up again: the table may have changed while the box was open.
    for (int b = 1; b < store->bookCount; ++b) {
        if (store->books[b] && store->books[b]->fileName == file) {
            store->RemovePhonebook(b);
            break;
        }
    }
    InitPhoneBookList(true);
}

void choosestation::on_Reload_clicked()
{
    if (!bookTabs)
        return;
    const QString file = bookTabs->tabData(bookTabs->currentIndex()).toString();
    for (int b = 0; b < store->bookCount; ++b) {
        const PhoneBook *book = store->books[b];
        if (!book || book->fileName != file)
            continue;
        // The first three books are not reloaded, nor is a book without an address or one whose
        // address ends in ".php".
        if (b <= 2 || book->url.isEmpty() || book->url.endsWith(QLatin1String(".php")))
            return;
        if (m_loader)
            m_loader(book->url);
        return;
    }
}

void choosestation::on_AddNew_clicked()
{
    emit AddNewStation();
}

void choosestation::on_AddFromFile_action()
{
    emit AddFromFile();
}

void choosestation::on_AddFromUrl_action()
{
    emit PhonebookFromInternet(QString());
}

// The rules without presence: a call locks the list, sorting, adding, editing and removing.
// Outside a call, editing and removing also need a current row that testlock does not refuse.
void choosestation::applyPlainState(bool inCall)
{
    ui->StationList->setEnabled(!inCall);
    ui->Sort->setEnabled(!inCall);
    const bool editable = !inCall && ui->StationList->currentItem() && !testlock();
    ui->Edit->setEnabled(editable);
    m_removeStation->setEnabled(editable);
    ui->AddNew->setEnabled(!inCall);
}

// Chooses what can be used, depending on the call and on presence. With presence on and a SIP
// station current, a call in progress may still leave the list open for other SIP stations; in the
// other cases applyPlainState decides alone.
void choosestation::setState(bool inCall)
{
    if (!store->presenceOn || !isSipProtocol(store->currentProfile.protocol)) {
        applyPlainState(inCall);
        return;
    }
    QTreeWidget *tree = ui->StationList;
    auto eachStationRow = [&](const std::function<void(QTreeWidgetItem *, int, int)> &f) {
        for (int t = 0; t < tree->topLevelItemCount(); ++t) {
            QTreeWidgetItem *top = tree->topLevelItem(t);
            for (int c = 0; c < top->childCount(); ++c) {
                const int address = top->child(c)->data(0, kAddressRole).toInt();
                f(top->child(c), address >> 16, address & 0xffff);
            }
        }
    };
    if (inCall && m_connectState() != 10) {
        applyPlainState(true);
        // The plain rules have just disabled the whole list; it is opened again so that single
        // rows can be switched on or off.
        tree->setEnabled(true);
        eachStationRow([this](QTreeWidgetItem *row, int b, int i) {
            const PhoneBook *book = store->book(b);
            // A row stays usable if its entry still exists, its protocol is SIP and a presence
            // value is known for it.
            const bool usable = book && book->hasEntry(i)
                && isSipProtocol(book->profile(i)->protocol)
                && book->presence[i] != PhoneBook::kNoPresence;
            row->setDisabled(!usable);
        });
        return;
    }
    applyPlainState(inCall);
    if (inCall)
        return;
    // Takes back the row-by-row disabling from a call, which enabling the list as a whole does not
    // undo.
    eachStationRow([](QTreeWidgetItem *row, int, int) { row->setDisabled(false); });
    for (int b = 0; b < store->bookCount; ++b) {
        PhoneBook *book = store->books[b];
        for (int i = 0; book && i < book->count(); ++i) {
            // After a call the known states start again from 0; negative values are left alone, so
            // a station without presence does not gain one.
            if (isSipProtocol(book->profile(i)->protocol) && book->presence[i] >= 0)
                book->presence[i] = 0;
        }
    }
}

// True means the current row must not be edited: a book row, a missing entry or a locked station.
// No current row gives false, so applyPlainState tests for that separately.
bool choosestation::testlock() const
{
    QTreeWidgetItem *item = ui->StationList->currentItem();
    if (!item)
        return false;
    if (isBookRow(item))
        return true;
    const StationProfile *p = stationOf(item);
    return !p || p->locked != 0;
}

// Searches the rows of the present tree by packed address. A station on another tab or removed by
// the filter has no row and gives null, which callers must expect.
QTreeWidgetItem *choosestation::getItem(int book, int index) const
{
    const int address = (book << 16) | index;
    QTreeWidget *tree = ui->StationList;
    for (int t = 0; t < tree->topLevelItemCount(); ++t) {
        QTreeWidgetItem *top = tree->topLevelItem(t);
        for (int c = 0; c < top->childCount(); ++c) {
            if (top->child(c)->data(0, kAddressRole).toInt() == address)
                return top->child(c);
        }
    }
    return nullptr;
}

void choosestation::UpdateLastUsed(QString &time)
{
    if (QTreeWidgetItem *row = getItem(store->currentBook, store->currentIndex))
        row->setText(2, time);
}

void choosestation::EditPhonebookEntry(int pb, int i)
{
    PhoneBook *book = store->book(pb);
    if (!book || !book->hasEntry(i) || book->profile(i)->locked != 0)
        return;
    emit EditStation(book->profile(i), pb, i);
}

void choosestation::getSubscriptionNames(QStringList *slp)
{
    store->getSubscriptionsList(slp);
}

// Passes each reported state to all books, since the same address may be stored in several.
// Entries without an address are skipped, and nothing happens while presence is off.
void choosestation::displayPresence(presence *ps, int n)
{
    const QString reg = store->registeredServer();
    if (n <= 0 || !ps || !store->presenceOn)
        return;
    for (int k = 0; k < n; ++k) {
        if (!ps[k].address)
            continue;
        const QString address = QString::fromUtf8(ps[k].address);
        const int status = ps[k].remoteStatus;
        for (int b = 0; b < store->bookCount; ++b) {
            if (!store->books[b])
                continue;
            const QList<int> matches
                = store->books[b]->setPresenceFromSIPDestination(address, reg, status);
            for (int i : matches) {
                // The live window follows only the current station, so a match elsewhere stays in
                // its book.
                if (b == store->currentBook && i == store->currentIndex)
                    emit setPresenceLiveWindow(status);
            }
        }
    }
}

// Brings buttons, tab and row in line after the store's selection has changed.
void choosestation::NewProfile(StationProfile *sp, int)
{
    if (!sp)
        return;
    ui->Edit->setEnabled(sp->locked == 0);
    m_removeStation->setEnabled(sp->locked == 0);
    // Must come before the row search: signals are left on, so a change of tab rebuilds the tree,
    // and only then does the new station have a row.
    setPbChooserToSelected(false);
    QTreeWidgetItem *row = getItem(store->currentBook, store->currentIndex);
    if (row && row != ui->StationList->currentItem())
        ui->StationList->setCurrentItem(row);
}

// Selects the tab of the current book's file. With block set the change is silent and the tree is
// not rebuilt, so the caller has to do that if it needs it.
void choosestation::setPbChooserToSelected(bool block)
{
    if (!bookTabs)
        return;
    // The earlier state is kept, so signals that were already blocked by someone else stay blocked
    // afterwards.
    const bool wasBlocked = block ? bookTabs->blockSignals(true) : bookTabs->signalsBlocked();
    if (const PhoneBook *cur = store->book(store->currentBook)) {
        for (int t = 0; t < bookTabs->count(); ++t) {
            if (bookTabs->isTabVisible(t) && bookTabs->tabData(t).toString() == cur->fileName) {
                bookTabs->setCurrentIndex(t);
                break;
            }
        }
    }
    if (block)
        bookTabs->blockSignals(wasBlocked);
}

// Only highlights the row; the store's current station does not change, and a station without a
// row is ignored.
void choosestation::SetSelection(int book, int index)
{
    if (QTreeWidgetItem *row = getItem(book, index))
        row->setSelected(true);
}

void choosestation::on_DefaultButton_clicked()
{
    QTreeWidgetItem *item = ui->StationList->currentItem();
    if (!item)
        return;
    // On a book row with stations the default button opens or closes the book; on other rows it
    // acts like the done button and closes the window.
    if (item->childCount() > 0) {
        if (PhoneBook *book = store->book(item->data(0, kAddressRole).toInt())) {
            book->expanded = !book->expanded;
            item->setExpanded(book->expanded);
        }
        return;
    }
    on_done_clicked();
}
