// The station chooser on fixture books: its form, the book tabs, the tree with its filter,
// sorting, icons and open book rows, removing and reloading, the in-call state and choosing.
// With "--screenshot <file.png>" it renders a chooser with tabs, icons and a sorted list.
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>

#include "chooserfixture.h"

using namespace tk::test;

namespace {

// Supplies the base station for every fixture here. Two results differ only in name and folder, so
// a test that needs a special case changes one field on the copy afterwards (encoder, protocol,
// locked, secureSeed) and can put a changed row down to that field.
StationProfile named(const QString &name, const QString &folder = QString())
{
    return station(name, QString(), 9, 32, folder);
}

// local.csv (two stations), a one-book file "one.csv" and a file with two Folder sub-books.
void loadThreeFiles(ChooserFixture &f)
{
    // File order fixes the book numbers the tests use. local.csv is book 0, URI.csv and
    // History.csv keep 1 and 2 even where no such file is written, and registered files follow
    // from 3. So one.csv is book 3, North of two.csv is book 4 and South is book 5.
    f.writeBook(QStringLiteral("local.csv"), { named("Local A"), named("Local B") });
    f.writeBook(QStringLiteral("one.csv"), { named("Radio"), named("BRA"), named("Test") });
    // Registering ties the file name to the address or path it came from. Removal and reload work
    // with that source and not with the file name, so it has to match what the tests pass or
    // expect later.
    f.registerBook(QStringLiteral("one.csv"), QStringLiteral("https://books.example/one.csv"));
    // The second argument is the folder, and stations with the same folder share one sub-book
    // whatever their place in the file. North therefore holds s1 at index 0 and s3 at index 1,
    // while South holds s2 at index 0.
    f.writeBook(QStringLiteral("two.csv"),
        { named("s1", "North"), named("s2", "South"), named("s3", "North") });
    f.registerBook(QStringLiteral("two.csv"), QStringLiteral("/lan/two.csv"));
    // Loading comes last because the store fills its books from the files and registrations made
    // above. Tabs and rows of a chooser already on screen still need InitPhoneBookList or
    // InitStationList afterwards.
    f.store->LoadAllPhonebooks();
}

} // namespace

// Drives a real chooser through its widgets, actions and signals and reads the outcome from the
// tree, the store, the settings and signal spies. Each test builds its own ChooserFixture, so no
// books or settings carry over. The usual order is to write the files, register the downloaded
// ones, load the store, show the chooser and pick a tab by file name; the tree then holds the rows
// of that tab's file. Rows carry their book and station numbers in Qt::UserRole, which ties them
// back to the store.
class TstChooseStation : public QObject
{
    Q_OBJECT

private slots:
    // Pins the static form first, then what exists only after the first show. The two halves
    // cannot be swapped, since the test also checks that tabs() is null until show() has run.
    void form()
    {
        ChooserFixture f;
        choosestation &c = *f.chooser;
        QCOMPARE(c.objectName(), QStringLiteral("choosestation"));
        QCOMPARE(c.windowTitle(), QStringLiteral("Select a station"));
        QCOMPARE(c.size(), QSize(394, 491));
        QVERIFY(c.isSizeGripEnabled());
        QVERIFY(c.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(c.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(c.windowFlags() & Qt::WindowMinimizeButtonHint));
        Ui::choosestation *ui = f.ui();
        // One row per widget with its object name, caption and accessible name. The caption is
        // compared for buttons only, so the empty text given for editFilter and StationList is a
        // filler and checks nothing.
        const struct
        {
            QWidget *w;
            const char *name;
            const char *text;
            const char *accessible;
        } rows[] = { { ui->AddNew, "AddNew", "New ...", "new" }, { ui->Edit, "Edit", "Edit", "" },
            { ui->Trashcan, "Trashcan", "Delete ...", "delete" }, { ui->Sort, "Sort", "Sort", "" },
            { ui->pushSearch, "pushSearch", "", "search" },
            { ui->editFilter, "editFilter", "", "search" },
            { ui->pushClear, "pushClear", "", "clear" },
            { ui->StationList, "StationList", "", "station list" },
            { ui->done, "done", "Done", "" } };
        for (const auto &r : rows) {
            QCOMPARE(r.w->objectName(), QString::fromLatin1(r.name));
            QCOMPARE(r.w->accessibleName(), QString::fromLatin1(r.accessible));
            // The cast gives null for the line edit and the tree, which have no text() of the
            // button kind, and the caption check is skipped for them.
            if (auto *b = qobject_cast<QAbstractButton *>(r.w))
                QCOMPARE(b->text(), QString::fromLatin1(r.text));
        }
        QCOMPARE(ui->pushSearch->size(), QSize(32, 32));
        QVERIFY(ui->pushSearch->styleSheet().contains(":/Search"));
        QVERIFY(ui->pushClear->styleSheet().contains(":/EditClear"));
        QVERIFY(!ui->done->autoDefault());
        QVERIFY(!ui->pushClear->autoDefault());
        QVERIFY(ui->StationList->alternatingRowColors());
        QCOMPARE(ui->StationList->iconSize(), QSize(24, 24));
        QVERIFY(ui->StationList->isAnimated());
        QCOMPARE(ui->StationList->header()->minimumSectionSize(), 50);
        QVERIFY(!ui->StationList->header()->isSortIndicatorShown());

        // Menus: attached to their buttons, in the order of the form.
        QCOMPARE(ui->AddNew->menu(), c.addMenu());
        QCOMPARE(ui->Trashcan->menu(), c.deleteMenu());
        // The separator counts as an action: index 3 is the separator and index 4 the reload
        // action, five in all. Adding a menu entry shifts these positions and needs the numbers
        // here changed too.
        QCOMPARE(c.addMenu()->actions().size(), 5);
        QVERIFY(c.addMenu()->actions()[3]->isSeparator());
        QCOMPARE(c.addMenu()->actions()[4], c.reloadAction());
        QCOMPARE(c.deleteMenu()->actions().size(), 3);
        QCOMPARE(c.deleteMenu()->actions()[2], c.removePhonebookAction());

        // The images the chooser draws on exist.
        for (const char *image : { "theme:AddressBook", "theme:Generic", "theme:URI",
                 "theme:History", ":/PinCoded", ":/Cross", ":/Logo", ":/Search", ":/EditClear" })
            QVERIFY2(!QIcon(QString::fromLatin1(image)).isNull(), image);

        // No tabs before the first show; then directly above the tree and before it in the
        // tab order, with the column titles and action texts.
        QVERIFY(!c.tabs());
        f.store->LoadAllPhonebooks();
        c.show();
        QVERIFY(c.tabs());
        // Adjacent positions in the layout: the tab bar's index plus one must be the tree's index,
        // so a widget inserted between the two fails here.
        QCOMPARE(ui->verticalLayout->indexOf(c.tabs()) + 1,
            ui->verticalLayout->indexOf(ui->StationList));
        // The cast gives both sides the type QWidget pointer, which QCOMPARE needs because it
        // compares two values of one type.
        QCOMPARE(c.tabs()->nextInFocusChain(), static_cast<QWidget *>(ui->StationList));
        QList<QWidget *> order;
        // The focus chain is a ring, so the walk may start anywhere; it starts at Done and stops
        // once nine widgets that accept Tab are collected. Labels and other widgets without
        // Qt::TabFocus are passed over.
        for (QWidget *w = ui->done; order.size() < 9; w = w->nextInFocusChain()) {
            // The tab bar's own scroll buttons are part of it.
            if ((w->focusPolicy() & Qt::TabFocus) && (w == c.tabs() || !c.tabs()->isAncestorOf(w)))
                order << w;
        }
        const QList<QWidget *> expected = { ui->done, c.tabs(), ui->StationList, ui->AddNew,
            ui->Edit, ui->Trashcan, ui->Sort, ui->editFilter, ui->pushClear };
        QCOMPARE(order, expected);
        QCOMPARE(ui->StationList->headerItem()->text(0), QStringLiteral("Name"));
        QCOMPARE(ui->StationList->headerItem()->text(2), QStringLiteral("Last used"));
        QCOMPARE(c.removeStationAction()->text(), QStringLiteral("Remove Station"));
        QCOMPARE(c.addFromUrlAction()->text(), QStringLiteral("Add phonebook from URL"));
    }

    // Follows the stored keys both ways: the chooser writes them when it is hidden, when Sort is
    // clicked and when a column is sorted, and a new chooser then reads them back.
    void geometryAndSortKeys()
    {
        ChooserFixture f;
        f.store->LoadAllPhonebooks();
        f.chooser->show();
        f.chooser->setGeometry(40, 60, 300, 400);
        // Hiding is the step that writes the geometry, so the settings are read only after it.
        // Only the size is compared, not the position.
        f.chooser->hide();
        const QRect stored = f.settings.value("Geometry/ChooseStation").toRect();
        QCOMPARE(stored.size(), QSize(300, 400));

        QVERIFY(!f.ui()->Sort->isChecked());
        f.chooser->show();
        f.ui()->Sort->click();
        QCOMPARE(f.settings.value("Stations/Sort").toInt(), 1);
        // Sorting through the tree has to reach the settings as well. Qt::DescendingOrder has the
        // value 1, which is what SortOrder must hold, and SortColumn becomes 2, the "Last used"
        // column.
        f.tree()->sortByColumn(2, Qt::DescendingOrder);
        QCOMPARE(f.settings.value("Stations/SortColumn").toInt(), 2);
        QCOMPARE(f.settings.value("Stations/SortOrder").toInt(), 1);
        f.chooser->hide();

        // A second chooser on the same settings starts sorted, at the stored place.
        phonebookIO::Cipher c;
        // Both lambdas refer to the fixture's cipher, so the fixture must outlive the second
        // chooser. It does, as locals are destroyed in reverse order and the chooser is declared
        // later.
        c.encrypt = [&](const QString &t) { return f.cipher.encrypt(t); };
        c.decrypt = [&](const QString &t) { return f.cipher.decrypt(t).text; };
        choosestation again(f.settings, c, f.controller.get());
        // Checked without showing the second chooser: the constructor alone has to take the sort
        // state from the settings, for the button as well as for sortOn.
        QVERIFY(again.form()->Sort->isChecked());
        QCOMPARE(again.sortOn, 1);
    }

    // Tabs follow the files in the store, but only when InitPhoneBookList runs. Before any file is
    // loaded there is a single tab and the bar stays invisible.
    void tabsBeforeAndAfterLoading()
    {
        ChooserFixture f;
        f.chooser->show();
        QCOMPARE(f.chooser->tabs()->count(), 1);
        QVERIFY(!f.chooser->tabs()->isVisible());

        loadThreeFiles(f);
        f.chooser->InitPhoneBookList(true);
        QVERIFY(f.chooser->tabs()->isVisible());
        // Tab captions are the file names without ".csv". History comes last although its book
        // number, 2, is lower than those of the downloaded files, so a tab's position says nothing
        // about its book number.
        QCOMPARE(f.tabTexts(), (QStringList { "local", "one", "two", "History" }));
        const int last = f.chooser->tabs()->count() - 1;
        // The tab's data keeps the full file name, and this is how a tab is tied to its file. The
        // last tab alone is checked for an icon, with the first as the counterexample.
        QCOMPARE(f.chooser->tabs()->tabData(last).toString(), QStringLiteral("History.csv"));
        QVERIFY(!f.chooser->tabs()->tabIcon(last).isNull());
        QVERIFY(f.chooser->tabs()->tabIcon(0).isNull());

        // Both downloaded files go at once: one tab per remaining file.
        f.store->RemovePhonebook(QStringLiteral("https://books.example/one.csv"));
        f.store->RemovePhonebook(QStringLiteral("/lan/two.csv"));
        f.chooser->InitPhoneBookList(true);
        QCOMPARE(f.tabTexts(), (QStringList { "local", "History" }));
    }

    // A file with one book shows its stations directly, while a file with several sub-books shows
    // a row for each book with the stations beneath it.
    void oneBookAtTopLevelTwoFoldersAsRows()
    {
        ChooserFixture f;
        loadThreeFiles(f);
        f.chooser->show();
        f.chooser->tabs()->setCurrentIndex(f.tabOf("one.csv"));
        // The single book is still a top-level item of the tree, hence a count of 1, while the
        // visible top texts are its three stations. Code that walks top-level items meets the book
        // here and not the stations.
        QCOMPARE(f.tree()->topLevelItemCount(), 1);
        QCOMPARE(f.visibleTopTexts(), (QStringList { "Radio", "BRA", "Test" }));

        f.chooser->tabs()->setCurrentIndex(f.tabOf("two.csv"));
        QCOMPARE(f.visibleTopTexts(), (QStringList { "North", "South" }));
        QCOMPARE(f.childTexts(f.tree()->topLevelItem(0)), (QStringList { "s1", "s3" }));
        // A book row carries just its number, and a station row carries the book number in the
        // upper 16 bits and its index in the lower 16. For s3 that is (4 << 16) | 1 = 262145: book
        // 4, index 1.
        QCOMPARE(f.tree()->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 4);
        QCOMPARE(f.tree()->topLevelItem(0)->child(1)->data(0, Qt::UserRole).toInt(), (4 << 16) | 1);
        QVERIFY(!f.tree()->topLevelItem(0)->icon(0).isNull());
    }

    // A file may have a tab and yet give the tree no rows. The station in known.csv must not
    // appear, neither as a row nor through a book row, although the file is registered and loaded
    // like the others.
    void knownBookHasTabButNoRows()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"), { named("Local A") });
        f.writeBook(QStringLiteral("known.csv"), { named("Hidden peer") });
        f.registerBook(QStringLiteral("known.csv"), QStringLiteral("/lan/known.csv"));
        f.store->LoadAllPhonebooks();
        f.chooser->show();
        const int tab = f.tabOf("known.csv");
        // tabOf gives -1 for a missing tab and 0 is the local one, so anything above 0 proves a
        // tab of its own.
        QVERIFY(tab > 0);
        f.chooser->tabs()->setCurrentIndex(tab);
        QCOMPARE(f.tree()->topLevelItemCount(), 0);
        QVERIFY(f.visibleTopTexts().isEmpty());
    }

    // The filter compares without regard to case and anywhere in the name: "ra" finds Radio and
    // BRA but not Test. Books A and B stay because they hold a match, and C drops out of the
    // visible rows.
    void filterKeepsMatchingBooksOpen()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"), { named("Local") });
        f.writeBook(QStringLiteral("f.csv"),
            { named("Radio", "A"), named("BRA", "B"), named("Test", "C") });
        f.registerBook(QStringLiteral("f.csv"), QStringLiteral("/lan/f.csv"));
        f.store->LoadAllPhonebooks();
        f.chooser->show();
        f.chooser->tabs()->setCurrentIndex(f.tabOf("f.csv"));
        QCOMPARE(f.tree()->topLevelItemCount(), 3);
        // Typed as key presses, so the rows change through the line edit's own signals and no
        // rebuild is called by the test.
        QTest::keyClicks(f.ui()->editFilter, "ra");
        QCOMPARE(f.visibleTopTexts(), (QStringList { "A", "B" }));
        for (int i = 0; i < 2; ++i)
            QVERIFY(f.tree()->topLevelItem(i)->isExpanded());
        // Opened for the filter only: the books remember no change.
        QVERIFY(!f.store->books[3]->expanded && !f.store->books[4]->expanded);
        // Clearing must empty the field and bring the third book back, with no further call from
        // the test.
        f.ui()->pushClear->click();
        QVERIFY(f.ui()->editFilter->text().isEmpty());
        QCOMPARE(f.tree()->topLevelItemCount(), 3);
    }

    // Columns and orders are the numbers kept in the settings: column 0 is the name, 2 the last
    // use, and order 0 is ascending, 1 descending. By name, "abc" comes before "ABD", which a
    // plain character comparison would turn round. Stations without a last use stay below the used
    // ones in both directions.
    void sortRules_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("name") << 0 << 0 << QStringList { "abc", "ABD", "never", "t1", "t2" };
        QTest::newRow("last used ascending")
            << 2 << 0 << QStringList { "t1", "t2", "abc", "ABD", "never" };
        QTest::newRow("last used descending")
            << 2 << 1 << QStringList { "t2", "t1", "abc", "ABD", "never" };
    }
    void sortRules()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"),
            { named("t2"), named("never"), named("ABD"), named("t1"), named("abc") });
        f.store->LoadAllPhonebooks();
        PhoneBook *local = f.store->books[0];
        // t1 before 1970 (a stamp read back in the wrong century) is still older than t2.
        const qint64 t1 = -1'000'000'000LL;
        const qint64 t2 = 1'700'000'000'000LL;
        for (int i = 0; i < local->count(); ++i)
            local->lastAccessMs[i] = 0;
        // lastAccessMs runs parallel to the stations of the book, so the index is looked up by
        // name and does not depend on the order in which the file was written.
        local->lastAccessMs[local->FindProfile("t1")] = t1;
        local->lastAccessMs[local->FindProfile("t2")] = t2;
        f.settings.setValue("Stations/SortColumn", column);
        f.settings.setValue("Stations/SortOrder", order);
        f.settings.setValue("Stations/Sort", 1);
        f.chooser->show();
        // The fixture's chooser was built before the settings were written and has already taken
        // its sort state, so the flag is set by hand. The rebuild below then applies it together
        // with the stored column and order.
        f.chooser->sortOn = 1;
        f.chooser->tabs()->setCurrentIndex(f.tabOf("local.csv"));
        f.chooser->InitStationList(true);
        QVERIFY(f.tree()->isSortingEnabled());
        QCOMPARE(f.tree()->sortColumn(), column);
        QStringList got = f.visibleTopTexts();
        // With column 2 the first two rows must match exactly, t1 and t2 in the order asked for.
        // The other three are sorted on both sides before comparing, which leaves only the check
        // that they are all there and come last.
        if (column == 2) {
            // Stations never used keep no particular order among themselves.
            QCOMPARE(got.mid(0, 2), expected.mid(0, 2));
            got = got.mid(2);
            got.sort();
            expected = expected.mid(2);
            expected.sort();
        }
        QCOMPARE(got, expected);
    }

    // Builds one station for each special case and looks the rows up by name. Column 0 carries the
    // station's picture, column 1 the mark for its state, and column 2 text in place of the last
    // use.
    void stationIcons()
    {
        ChooserFixture f;
        StationProfile bad = named("Broken");
        bad.encoder = 255;
        // This station is given a seed as well as an encoder that is not supported, so two marks
        // compete for column 1. The cross has to win over the one for a seed, and Seeded proves
        // the second mark on its own.
        tk::stations::setFieldText(bad.secureSeed, QStringLiteral("seed"));
        StationProfile seeded = named("Seeded");
        tk::stations::setFieldText(seeded.secureSeed, QStringLiteral("seed"));
        StationProfile room = named("Room");
        room.protocol = 47;
        StationProfile roomIcon = named("Room icon");
        roomIcon.protocol = 47;
        StationProfile hidden = named("Hidden");
        f.writeBook(QStringLiteral("local.csv"), { bad, seeded, room, roomIcon, hidden });
        f.store->LoadAllPhonebooks();
        // Set on the entry itself: the field is not part of every file format.
        tk::stations::setFieldText(
            f.store->books[0]->profile(3)->streamIcon, QStringLiteral("no-such-image"));
        // The flag is set after loading but before the tab is picked, because the rows take their
        // state from the entry while they are built. Indices 3 and 4 follow the order of the list
        // written above.
        f.store->books[0]->profile(4)->hidden = 1;
        f.chooser->show();
        f.chooser->tabs()->setCurrentIndex(f.tabOf("local.csv"));

        QTreeWidgetItem *broken = f.rowNamed("Broken");
        QVERIFY(broken);
        QCOMPARE(broken->text(2), QStringLiteral("Unsupported codec"));
        QVERIFY(samePicture(broken->icon(1), QIcon(":/Cross")));
        QVERIFY(samePicture(f.rowNamed("Seeded")->icon(1), QIcon(":/PinCoded")));
        QVERIFY(samePicture(f.rowNamed("Room")->icon(0), QIcon(":/Logo")));
        // Room and Room icon share protocol 47 and differ only in streamIcon. With the field empty
        // the logo is shown; with a name that leads to no image the row has no icon, and the logo
        // does not step in.
        QVERIFY(f.rowNamed("Room icon")->icon(0).isNull());
        // A hidden station still has a row, which rowNamed finds; it is merely not displayed. Its
        // index and the indices after it therefore stay in step with the book.
        QVERIFY(f.rowNamed("Hidden")->isHidden());
        QVERIFY(!f.rowNamed("Seeded")->isHidden());
    }

    // Calls InitStationList on a chooser that was never shown, so no tab narrows the list and each
    // book has a row with its own icon.
    void bookIcons()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("URI.csv"), { named("Linked") });
        loadThreeFiles(f);
        f.chooser->InitStationList(true); // no tabs yet: every book
        // Searches by the book number in the row's data, since row positions and book numbers
        // drift apart: History, book 2, has no row here, so there are five rows for numbers that
        // run up to 5.
        const auto iconOf = [&](int book) {
            for (int i = 0; i < f.tree()->topLevelItemCount(); ++i) {
                if (f.tree()->topLevelItem(i)->data(0, Qt::UserRole).toInt() == book)
                    return f.tree()->topLevelItem(i)->icon(0);
            }
            return QIcon();
        };
        QCOMPARE(f.tree()->topLevelItemCount(), 5);
        QVERIFY(samePicture(iconOf(0), QIcon("theme:Generic")));
        QVERIFY(samePicture(iconOf(1), QIcon("theme:URI")));
        QVERIFY(samePicture(iconOf(3), QIcon("theme:AddressBook")));
        // The suffix is added when the rows are built. The flag alone changes nothing on screen,
        // hence the second InitStationList.
        f.store->shared = true;
        f.chooser->InitStationList(true);
        QCOMPARE(f.tree()->topLevelItem(0)->text(0), QStringLiteral("local (shared)"));
    }

    // Goes through both confirmed removals with the answer No and the answer Yes, then the case
    // where nothing may be removed. The answer is set before each trigger, since the box opens
    // inside that call.
    void removeStationAndPhonebook()
    {
        ChooserFixture f;
        loadThreeFiles(f);
        f.chooser->show();
        f.chooser->tabs()->setCurrentIndex(f.tabOf("one.csv"));
        QVERIFY(f.chooser->removePhonebookAction()->isEnabled());

        // No: nothing changes.
        f.tree()->setCurrentItem(f.rowNamed("BRA"));
        // Brings the buttons and actions in line with the row just made current. Without it the
        // remove action could still be disabled from an earlier state, and triggering a disabled
        // action does nothing.
        f.chooser->setState(false);
        f.answerNextBox(QMessageBox::No);
        f.chooser->removeStationAction()->trigger();
        QCOMPARE(f.boxTitle, QStringLiteral("Delete Station"));
        QCOMPARE(f.boxText, QStringLiteral("Removing \"BRA\",\nAre you sure ?"));
        QCOMPARE(f.boxIcon, QMessageBox::Warning);
        QCOMPARE(f.visibleTopTexts(), (QStringList { "Radio", "BRA", "Test" }));

        // Yes: the station goes and the tree is rebuilt.
        f.tree()->setCurrentItem(f.rowNamed("BRA"));
        f.chooser->setState(false);
        f.answerNextBox(QMessageBox::Yes);
        f.chooser->removeStationAction()->trigger();
        QCOMPARE(f.visibleTopTexts(), (QStringList { "Radio", "Test" }));

        // The phonebook of the current tab.
        f.answerNextBox(QMessageBox::Yes);
        f.chooser->removePhonebookAction()->trigger();
        QCOMPARE(f.boxTitle, QStringLiteral("Delete Phonebook"));
        QCOMPARE(f.boxText, QStringLiteral("Removing \"one.csv\",\nAre you sure ?"));
        // Removing the phonebook takes away both its tab and the file in the store's folder; -1
        // means that no tab carries the name any more.
        QCOMPARE(f.tabOf("one.csv"), -1);
        QVERIFY(!QFile::exists(f.store->phonebookPath + "one.csv"));

        // Nothing on the first tab, and no box.
        f.chooser->tabs()->setCurrentIndex(0);
        QVERIFY(!f.chooser->removePhonebookAction()->isEnabled());
        const int books = f.store->bookCount;
        // Calls the slot directly, since the disabled action would not pass the call on. The slot
        // itself must leave the store alone on the first tab.
        f.chooser->on_RemovePhonebook();
        QCOMPARE(f.store->bookCount, books);
    }

    // The only station of local.csv is deleted and the box answered with Yes, and its row must
    // still be found afterwards. The tree has to show what the store holds, not what was asked of
    // it.
    void removeRefusedStationComesBack()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"), { named("Only") });
        f.store->LoadAllPhonebooks();
        f.chooser->show();
        f.chooser->tabs()->setCurrentIndex(0);
        f.tree()->setCurrentItem(f.rowNamed("Only"));
        f.answerNextBox(QMessageBox::Yes);
        f.chooser->on_Trashcan_clicked();
        QVERIFY(f.rowNamed("Only"));
    }

    // Separates two things: whether the reload action is enabled for a tab, and whether reloading
    // passes an address to the loader. URI.csv and api.csv are enabled but load nothing this way.
    void reloadRules()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("URI.csv"), { named("Linked") });
        f.writeBook(QStringLiteral("api.csv"), { named("Api") });
        f.registerBook(QStringLiteral("api.csv"), QStringLiteral("https://books.example/get.php"));
        loadThreeFiles(f);
        QStringList loaded;
        f.chooser->setPhonebookLoader([&](const QString &url) {
            loaded << url;
            return 0;
        });
        f.chooser->show();
        f.chooser->InitPhoneBookList(true);
        const struct
        {
            const char *file;
            bool enabled;
            // A null entry means that the loader must not be called. The two downloaded files
            // expect the exact source they were registered with, a web address for one.csv and a
            // path for two.csv.
            const char *loads;
        } cases[] = { { "local.csv", false, nullptr }, { "URI.csv", true, nullptr },
            { "History.csv", false, nullptr }, { "one.csv", true, "https://books.example/one.csv" },
            { "api.csv", true, nullptr }, { "two.csv", true, "/lan/two.csv" } };
        for (const auto &c : cases) {
            const int tab = f.tabOf(QString::fromLatin1(c.file));
            QVERIFY2(tab >= 0, c.file);
            f.chooser->tabs()->setCurrentIndex(tab);
            QCOMPARE(f.chooser->reloadAction()->isEnabled(), c.enabled);
            loaded.clear();
            // The slot is called even where the action is disabled, so local.csv and History.csv
            // also prove that the slot loads nothing by itself. The list is emptied before each
            // call to keep the cases apart.
            f.chooser->on_Reload_clicked();
            QCOMPARE(
                loaded, c.loads ? QStringList { QString::fromLatin1(c.loads) } : QStringList());
        }
    }

    void reloadThroughTheStore()
    {
        ChooserFixture f;
        QStringList boxes;
        f.store->setBoxPresenter([&](const QString &title, const QString &) { boxes << title; });
        f.writeBook(QStringLiteral("local.csv"), { named("Local A") });
        f.store->LoadAllPhonebooks();
        QTemporaryDir source;
        const QString path = source.filePath(QStringLiteral("lan.csv"));
        const auto writeSource = [&](const std::vector<StationProfile> &stations) {
            QFile out(path);
            // Truncate matters for the second call, as the new content must replace the old and
            // not follow it.
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(csvOf(stations));
        };
        writeSource({ named("Old one") });
        // AddPhonebookFrom returns zero when it succeeds, hence the negation.
        QVERIFY(!f.store->AddPhonebookFrom(path));
        f.chooser->show();
        f.chooser->tabs()->setCurrentIndex(f.tabOf("lan.csv"));
        QCOMPARE(f.visibleTopTexts(), QStringList { "Old one" });

        writeSource({ named("New one"), named("New two") });
        f.chooser->reloadAction()->trigger();
        // The tab is picked by name again after the reload, so the check does not rely on which
        // tab is current once the tabs have been rebuilt.
        f.chooser->tabs()->setCurrentIndex(f.tabOf("lan.csv"));
        QCOMPARE(f.visibleTopTexts(), (QStringList { "New one", "New two" }));
        QVERIFY(boxes.isEmpty());
    }

    // setState(true) turns the tree and the buttons off whatever is selected. setState(false) does
    // not simply turn all of them on again: it looks at the current row, and a locked station
    // keeps Edit and Remove Station disabled.
    void inCallState()
    {
        ChooserFixture f;
        StationProfile locked = named("Locked");
        locked.locked = 1;
        f.writeBook(QStringLiteral("local.csv"), { named("Free"), locked });
        f.store->LoadAllPhonebooks();
        f.chooser->show();
        f.chooser->tabs()->setCurrentIndex(0);
        f.tree()->setCurrentItem(f.rowNamed("Free"));
        f.chooser->setState(true);
        Ui::choosestation *ui = f.ui();
        QVERIFY(!ui->StationList->isEnabled() && !ui->Sort->isEnabled() && !ui->Edit->isEnabled()
            && !ui->AddNew->isEnabled() && !f.chooser->removeStationAction()->isEnabled());
        f.chooser->setState(false);
        QVERIFY(ui->StationList->isEnabled() && ui->Sort->isEnabled() && ui->Edit->isEnabled()
            && ui->AddNew->isEnabled() && f.chooser->removeStationAction()->isEnabled());
        f.tree()->setCurrentItem(f.rowNamed("Locked"));
        f.chooser->setState(false);
        QVERIFY(!ui->Edit->isEnabled() && !f.chooser->removeStationAction()->isEnabled());

        // A rebuild while the controller holds an engine comes up in the in-call state.
        f.chooser->setEngineSource([] { return true; });
        f.chooser->InitStationList(true);
        QVERIFY(!ui->StationList->isEnabled());
    }

    // Follows the ways out of the chooser with three signal spies whose counts add up through the
    // test: hideme for closing, EditStation for a station, PhonebookFromInternet for an address.
    void choosingAndEditing()
    {
        ChooserFixture f;
        StationProfile locked = named("Locked");
        locked.locked = 1;
        f.writeBook(QStringLiteral("local.csv"), { named("First"), named("Second"), locked });
        f.writeBook(QStringLiteral("web.csv"), { named("W1", "X"), named("W2", "Y") });
        f.registerBook(QStringLiteral("web.csv"), QStringLiteral("https://books.example/web.csv"));
        f.store->LoadAllPhonebooks();
        // Makes First the current station before the chooser appears, as the tree then opens with
        // that row current. Choosing Second later is therefore a real change.
        f.store->SetProfile(0, 0);
        f.chooser->show();
        QSignalSpy hide(f.chooser.get(), &choosestation::hideme);
        QSignalSpy edit(f.chooser.get(), &choosestation::EditStation);
        QSignalSpy internet(f.chooser.get(), &choosestation::PhonebookFromInternet);
        QCOMPARE(f.tree()->currentItem()->text(0), QStringLiteral("First"));

        // Done with another station current selects it, then hides.
        f.tree()->setCurrentItem(f.rowNamed("Second"));
        f.ui()->done->click();
        QCOMPARE(hide.size(), 1);
        QCOMPARE(f.store->currentIndex, 1);

        // Double-click on a station selects it and hides.
        emit f.tree()->itemDoubleClicked(f.rowNamed("First"), 0);
        QCOMPARE(hide.size(), 2);
        QCOMPARE(f.store->currentIndex, 0);

        // Edit: a free station, not a locked one.
        f.tree()->setCurrentItem(f.rowNamed("First"));
        // click() on a disabled button does nothing, so the button is enabled by hand to make sure
        // the slot runs. For Locked this proves that the slot refuses by itself and does not
        // depend on the button's state.
        f.ui()->Edit->setEnabled(true);
        f.ui()->Edit->click();
        QCOMPARE(edit.size(), 1);
        // Arguments 1 and 2 of EditStation are the book number and the station index, here 0 and 0
        // for First. Argument 0 is the pointer to the profile.
        QCOMPARE(edit[0][1].toInt(), 0);
        QCOMPARE(edit[0][2].toInt(), 0);
        f.tree()->setCurrentItem(f.rowNamed("Locked"));
        f.ui()->Edit->setEnabled(true);
        f.ui()->Edit->click();
        QCOMPARE(edit.size(), 1);

        // Book rows of a downloaded file: double-click does nothing, Done only hides, Edit
        // asks to load the book's address again.
        f.chooser->tabs()->setCurrentIndex(f.tabOf("web.csv"));
        QTreeWidgetItem *book = f.tree()->topLevelItem(0);
        emit f.tree()->itemDoubleClicked(book, 0);
        QCOMPARE(hide.size(), 2);
        f.tree()->setCurrentItem(book);
        f.ui()->done->click();
        QCOMPARE(hide.size(), 3);
        // A book row is no station, so Done must hide without touching the store: the current book
        // is still 0 and not the one that was highlighted.
        QCOMPARE(f.store->currentBook, 0);
        f.ui()->Edit->setEnabled(true);
        f.ui()->Edit->click();
        QCOMPARE(internet.size(), 1);
        QCOMPARE(internet[0][0].toString(), QStringLiteral("https://books.example/web.csv"));
        f.chooser->addFromUrlAction()->trigger();
        QCOMPARE(internet.size(), 2);
        // The same signal serves both uses: Edit on a downloaded book fills in its address, while
        // the menu action sends an empty one.
        QVERIFY(internet[1][0].toString().isEmpty());
    }

    // Sends real mouse events to the viewport, where item views receive them and to which
    // visualItemRect is relative. A single click selects the station and leaves the chooser open.
    void mouseDoubleClickChoosesAndHides()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"), { named("First"), named("Second") });
        f.store->LoadAllPhonebooks();
        f.store->SetProfile(0, 0);
        f.chooser->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.chooser.get()));
        QSignalSpy hide(f.chooser.get(), &choosestation::hideme);
        QSignalSpy clicks(f.tree(), &QTreeWidget::itemClicked);
        QWidget *viewport = f.tree()->viewport();
        const QPoint first = f.tree()->visualItemRect(f.rowNamed("First")).center();
        const QPoint second = f.tree()->visualItemRect(f.rowNamed("Second")).center();
        // The tree takes no clicks while its opening animation runs.
        QTRY_VERIFY((QTest::mouseClick(viewport, Qt::LeftButton, {}, first), clicks.size() > 0));
        QCOMPARE(f.store->currentIndex, 0);
        QCOMPARE(hide.size(), 0);
        // A double-click as the system delivers it: a click, then the second press.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, second);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, second);
        QCOMPARE(f.store->currentIndex, 1);
        // The click that comes ahead of the double-click must not hide the chooser as well, so
        // exactly one hideme is expected.
        QCOMPARE(hide.size(), 1);
    }

    // A click on a book row toggles it and notes the result in the book's expanded flag. The flag
    // lives in the store, so it survives rebuilding the rows.
    void bookRowsKeepOpenState()
    {
        ChooserFixture f;
        loadThreeFiles(f);
        f.chooser->show();
        f.chooser->tabs()->setCurrentIndex(f.tabOf("two.csv"));
        QTreeWidgetItem *north = f.tree()->topLevelItem(0);
        QVERIFY(!north->isExpanded());
        emit f.tree()->itemClicked(north, 0);
        QVERIFY(north->isExpanded());
        QVERIFY(!f.ui()->Edit->isEnabled());
        f.chooser->InitStationList(true);
        // Rows are fetched anew after the rebuild, and the earlier pointer is no longer used. Only
        // North was opened, so South must stay closed.
        QVERIFY(f.tree()->topLevelItem(0)->isExpanded());
        QVERIFY(!f.tree()->topLevelItem(1)->isExpanded());
        emit f.tree()->itemClicked(f.tree()->topLevelItem(0), 0);
        // Two.csv's first sub-book is book 4. The second click must clear its flag, or the row
        // would open again when the tabs are rebuilt below.
        QVERIFY(!f.store->books[4]->expanded);
        // Tabs rebuilt (back to the current station's file), then the file again.
        f.chooser->InitPhoneBookList(true);
        f.chooser->tabs()->setCurrentIndex(f.tabOf("two.csv"));
        QVERIFY(!f.tree()->topLevelItem(0)->isExpanded());
    }

    // The store talks to the chooser by signals, which the test emits itself. Requests are checked
    // against the store's contents before anything is passed on.
    void storeRequestsAndRowLookup()
    {
        ChooserFixture f;
        StationProfile locked = named("Locked");
        locked.locked = 1;
        f.writeBook(QStringLiteral("local.csv"), { named("Free"), locked });
        f.store->LoadAllPhonebooks();
        f.chooser->show();
        QSignalSpy edit(f.chooser.get(), &choosestation::EditStation);
        emit f.store->EditPhonebookEntry(0, 0);
        emit f.store->EditPhonebookEntry(0, 1);
        // Of the three requests only the first gets through: index 1 is locked and index 7 lies
        // beyond the two stations of the book. The count below is therefore 1.
        emit f.store->EditPhonebookEntry(0, 7);
        QCOMPARE(edit.size(), 1);
        QCOMPARE(edit[0][0].value<StationProfile *>(), f.store->books[0]->profile(0));

        QCOMPARE(f.chooser->getItem(0, 1), f.rowNamed("Locked"));
        // getItem answers null for an index past the end and for a book that does not exist, so
        // callers have to check the result before using it.
        QVERIFY(!f.chooser->getItem(0, 5));
        QVERIFY(!f.chooser->getItem(3, 0));
        f.chooser->SetSelection(0, 1);
        QVERIFY(f.rowNamed("Locked")->isSelected());

        // A store request rebuilds; a language change while shown clears the filter.
        QTest::keyClicks(f.ui()->editFilter, "Fr");
        QCOMPARE(f.visibleTopTexts(), QStringList { "Free" });
        // The rebuild must apply the text still in the filter field, otherwise Locked would come
        // back here. retranslate differs: it empties the field, and both rows return.
        emit f.store->InitStationList();
        QCOMPARE(f.visibleTopTexts(), QStringList { "Free" });
        f.chooser->retranslate();
        QVERIFY(f.ui()->editFilter->text().isEmpty());
        QCOMPARE(f.visibleTopTexts(), (QStringList { "Free", "Locked" }));
    }

    // UpdateLastUsed carries no station number, so the chooser applies it to the store's current
    // one, here index 1. The column shows the text, while its Qt::UserRole holds the milliseconds
    // from the book, so the number stays available apart from the displayed form.
    void lastUsedShownAtOnce()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"), { named("First"), named("Second") });
        f.store->LoadAllPhonebooks();
        f.store->SetProfile(0, 1);
        f.chooser->show();
        QString stamp = QStringLiteral("19/12/26 15:00");
        emit f.store->UpdateLastUsed(stamp);
        QCOMPARE(f.rowNamed("Second")->text(2), stamp);
        QCOMPARE(f.rowNamed("Second")->data(2, Qt::UserRole).toLongLong(),
            f.store->books[0]->lastAccessMs[1]);
    }
};

namespace {

// Returns the process exit code: 0 once the picture is saved, 1 if the window never appears or
// saving fails. The fixture mixes a seeded, an unsupported and a protocol 47 station to bring out
// the different icons.
int screenshot(const QString &file)
{
    ChooserFixture f;
    StationProfile seeded = named("Studio Berlin");
    tk::stations::setFieldText(seeded.secureSeed, QStringLiteral("seed"));
    StationProfile broken = named("Old codec line");
    broken.encoder = 255;
    StationProfile room = named("Morning room");
    room.protocol = 47;
    f.writeBook(QStringLiteral("local.csv"),
        { named("Radio One"), seeded, named("abc news"), broken, room, named("Zurich OB") });
    f.writeBook(
        QStringLiteral("regional.csv"), { named("North 1", "North"), named("South 1", "South") });
    f.registerBook(QStringLiteral("regional.csv"), QStringLiteral("https://books.example/r.csv"));
    f.store->LoadAllPhonebooks();
    PhoneBook *local = f.store->books[0];
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 3; ++i) {
        // The first three stations get today, yesterday and the day before; the last three keep no
        // date. setLastAccess takes the displayed text and the milliseconds together, so both are
        // made from the same moment.
        const QDateTime when = now.addDays(-i);
        local->setLastAccess(tk::stations::shownStamp(when), when.toMSecsSinceEpoch(), i);
    }
    f.settings.setValue("Stations/Sort", 1);
    f.settings.setValue("Stations/SortColumn", 0);
    f.store->SetProfile(0, 1);
    // The chooser already exists, so the settings above do not reach its sort state. Flag and
    // button are both set here, before show() builds the rows.
    f.chooser->sortOn = 1;
    f.chooser->form()->Sort->setChecked(true);
    f.chooser->show();
    if (!QTest::qWaitForWindowExposed(f.chooser.get()))
        return 1;
    f.chooser->resize(420, 420);
    // Past the tree's opening animation.
    QTest::qWait(800);
    return f.chooser->grab().save(file) ? 0 : 1;
}

} // namespace

// The application object has to exist before any widget, in either mode. Only exactly two
// arguments beginning with --screenshot select the picture; everything else goes to QtTest, which
// reads its own options from the command line.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--screenshot") == 0)
        return screenshot(QString::fromLocal8Bit(argv[2]));
    TstChooseStation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_choosestation.moc"
