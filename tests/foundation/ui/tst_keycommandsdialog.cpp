// Tests of the keyboard command editor: the matrix, key capture through the main window's
// shortcut-override route, the buttons, showing and hiding, the wheel guard and translation.
// With TK_KEYEDITOR_SCREENSHOT set to a path, screenshot() also saves a picture of the dialog.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include <QtTest/qtestspontaneevent.h>

#include "foundation/ui/keycommandsdialog.h"
#include "tests/foundation/ui/fakedesktop.h"

namespace {

// Held as a plain int because the test data columns and rowOfKey() take modifiers as ints;
// lookupWhileTheEditorIsNotActive() turns it back into Qt::KeyboardModifiers.
constexpr int kKeypad = Qt::KeypadModifier;

// What the main window does with the editor: its application-wide filter hands every
// shortcut-override event to KeyPress() and consumes it when the answer is empty.
class MainWindowFilter : public QObject
{
public:
    // Keeps only a reference, so the tests declare the filter after the dialog: it is then
    // destroyed first and no late event reaches a dead editor.
    explicit MainWindowFilter(KeyCommands &editor)
        : m_editor(editor)
    {
        // On the application object a filter sees events before the widget they are meant for,
        // whichever widget that is. Here that lets the editor take a key before any shortcut does.
        qApp->installEventFilter(this);
    }
    ~MainWindowFilter() override { qApp->removeEventFilter(this); }

    // One entry per shortcut-override event, in order of arrival. An empty entry means the editor
    // took the key for itself; a lookup gives a list of command numbers, even for a key that is
    // not bound.
    QList<QList<KeyCmd>> results;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const QList<KeyCmd> r = m_editor.KeyPress(static_cast<QKeyEvent *>(event));
            results.append(r);
            if (r.isEmpty())
                return true;
        }
        // Reached for other event types and for keys that were only looked up. The base class
        // returns false, so the event travels on to its target.
        return QObject::eventFilter(watched, event);
    }

private:
    KeyCommands &m_editor;
};

// Marks every translated text, so a test can tell translated texts from fixed ones.
class MarkingTranslator : public QTranslator
{
public:
    // Ignores context, comment and plural count, so "Add" becomes "~Add" wherever it is used. A
    // text without the mark was not looked up while this translator was installed.
    QString translate(
        const char *, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        return QStringLiteral("~") + QString::fromUtf8(sourceText);
    }
    // A QTranslator that has loaded no file counts as empty, and installTranslator() announces no
    // language change for an empty one. The override makes this one count as filled.
    bool isEmpty() const override { return false; }
};

// Turns command values into plain numbers so that a KeyPress() answer can be compared with the int
// lists in the test data.
QList<int> asInts(const QList<KeyCmd> &cmds)
{
    QList<int> out;
    for (KeyCmd c : cmds)
        out.append(static_cast<int>(c));
    return out;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, so a table or geometry saved
// by one test is never seen by the next. Tests that need a saved state make it themselves through
// m_settings.
class TstKeyCommandsDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<tk::test::FakeDesktop> m_desktop;

    // Valid only between init() and cleanup(), while m_dir exists.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("instance.ini")); }

    // The table is found by its object name, as are the buttons in child() and press(), so
    // renaming a widget in the form breaks these tests even if nothing else changes.
    static QTableWidget *matrix(KeyCommands &dlg)
    {
        return dlg.findChild<QTableWidget *>(QStringLiteral("matrix"));
    }
    // Looks for the class as well as the name: a button that changed from QToolButton to
    // QPushButton would not be found here, though press() would still find it.
    template <typename T> static T *child(KeyCommands &dlg, const char *name)
    {
        T *w = dlg.findChild<T *>(QString::fromLatin1(name));
        Q_ASSERT(w);
        return w;
    }
    // The key column holds label widgets, not table items, so the text has to be read through
    // cellWidget(). The marker text keeps a missing label apart from an empty one, which is what a
    // freshly added row shows.
    static QString keyCell(KeyCommands &dlg, int row)
    {
        auto *label = qobject_cast<QLabel *>(matrix(dlg)->cellWidget(row, 0));
        return label ? label->text() : QStringLiteral("<no label>");
    }
    // Columns 1, 2 and 3 are the player, editor and live choices. Column 0 gives null, since its
    // widget is a label and the cast fails.
    static QComboBox *choice(KeyCommands &dlg, int row, int column)
    {
        return qobject_cast<QComboBox *>(matrix(dlg)->cellWidget(row, column));
    }
    // Searches for a plain QWidget because the form mixes tool buttons (Add, Reset, Default,
    // Delete) with push buttons (Ok, Cancel). A real mouse click is sent, so the button's own
    // signal route is tested too.
    static void press(KeyCommands &dlg, const char *button)
    {
        QWidget *w = dlg.findChild<QWidget *>(QString::fromLatin1(button));
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // Shows the dialog as the main window does and makes it the active window.
    static bool showActive(KeyCommands &dlg)
    {
        dlg.show();
        dlg.activateWindow();
        // KeyPress() captures keys only while the editor is active and looks them up otherwise, so
        // capture tests must wait for activation. The result is false when the window does not
        // become active in time.
        return QTest::qWaitForWindowActive(&dlg);
    }
    // Finds a binding by key and modifiers instead of a fixed position. The result serves both as
    // table index and as matrix row, since the two run in step.
    static int rowOfKey(KeyCommands &dlg, int key, int modifiers)
    {
        return tk::findKeyBinding(dlg.table(), key, modifiers);
    }

private slots:
    // Makes QStandardPaths return test locations, so a run does not touch the user's own files
    // there.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
        m_desktop = std::make_unique<tk::test::FakeDesktop>();
        // Fixes the screen so that the centring results in showingRestoresTheSavedGeometry_data()
        // hold on every machine. The rectangle's right is 1919 and its bottom 1079, not 1920 and
        // 1080.
        m_desktop->mainScreen = QRect(0, 0, 1920, 1080);
    }

    void cleanup()
    {
        // Reverse order of init(). QSettings may still write pending changes when it is destroyed,
        // so it has to go before the directory that holds its file.
        m_desktop.reset();
        m_settings.reset();
        m_dir.reset();
    }

    void formAsBuilt()
    {
        KeyCommands dlg(*m_settings);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Keyboard Command Editor"));
        QVERIFY(dlg.isModal());
        // Checked before the dialog is shown, so this is the built-in size and not a restored
        // geometry.
        QCOMPARE(dlg.size(), QSize(545, 492));
        QCOMPARE(child<QToolButton>(dlg, "Add")->text(), QStringLiteral("Add"));
        QCOMPARE(child<QToolButton>(dlg, "Reset")->text(), QStringLiteral("Reset"));
        QCOMPARE(child<QToolButton>(dlg, "Default")->text(), QStringLiteral("Default"));
        QCOMPARE(child<QToolButton>(dlg, "Delete")->text(), QStringLiteral("Delete"));
        auto *ok = child<QPushButton>(dlg, "Ok");
        auto *cancel = child<QPushButton>(dlg, "Cancel");
        QCOMPARE(ok->text(), QStringLiteral("Save"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them. Enter has to stay free as a key that can be bound.
        QVERIFY(!ok->isDefault() && !ok->autoDefault());
        QVERIFY(!cancel->isDefault() && !cancel->autoDefault());
        QTableWidget *m = matrix(dlg);
        QCOMPARE(m->columnCount(), 4);
        QStringList headers;
        for (int c = 0; c < 4; ++c)
            headers.append(m->horizontalHeaderItem(c)->text());
        QCOMPARE(headers, (QStringList { "Key", "Player", "Editor", "Live Window" }));
        QVERIFY(!m->verticalHeader()->isVisible());
        // Without focus these widgets cannot draw the keyboard away when clicked or reached with
        // Tab, and a choice box leaves the wheel to the table; see
        // wheelScrollsTheTableNotTheChoice().
        for (QWidget *w : std::initializer_list<QWidget *> { m, ok, cancel,
                 child<QToolButton>(dlg, "Add"), choice(dlg, 0, 1), choice(dlg, 0, 3) })
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
        auto *label = qobject_cast<QLabel *>(m->cellWidget(0, 0));
        QVERIFY(label);
        QCOMPARE(label->toolTip(), QStringLiteral("Type in key. Combine with Ctrl or Alt."));
        QCOMPARE(label->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(label->styleSheet(),
            QStringLiteral("QLabel { color: white; background-color: rgba(0,0,0,100); }"));
        // Each column lists its own commands, in order.
        QStringList live;
        for (int i = 0; i < choice(dlg, 0, 3)->count(); ++i)
            live.append(choice(dlg, 0, 3)->itemText(i));
        QCOMPARE(live, (QStringList { "None", "Play/Stop", "Mic", "Stop", "Connect", "Record" }));
        // The counts include the "None" entry: the player list's 7 entries are "None" and six
        // commands.
        QCOMPARE(choice(dlg, 0, 1)->count(), 7);
        QCOMPARE(choice(dlg, 0, 2)->count(), 4);
    }

    void firstStartShowsTheElevenDefaults()
    {
        KeyCommands dlg(*m_settings);
        QCOMPARE(dlg.table().size(), 11);
        QTableWidget *m = matrix(dlg);
        QCOMPARE(m->rowCount(), 11);
        QCOMPARE(keyCell(dlg, 0), QStringLiteral("Media play"));
        QCOMPARE(keyCell(dlg, 2), QStringLiteral("Keypad Enter"));
        QCOMPARE(keyCell(dlg, 3), QStringLiteral("X"));
        // This row holds command numbers 2, 2 and 3, the ones
        // lookupWhileTheEditorIsNotActive_data() expects for keypad Enter: 2 shows as "Play/Pause"
        // and 3 as "Play/Stop".
        QCOMPARE(choice(dlg, 2, 1)->currentText(), QStringLiteral("Play/Pause"));
        QCOMPARE(choice(dlg, 2, 2)->currentText(), QStringLiteral("Play/Pause"));
        QCOMPARE(choice(dlg, 2, 3)->currentText(), QStringLiteral("Play/Stop"));
        // Keypad Up and Down: their live numbers (8, 9) are not offered, so "None" shows.
        QCOMPARE(keyCell(dlg, 7), QStringLiteral("Keypad Up"));
        QCOMPARE(choice(dlg, 7, 1)->currentText(), QStringLiteral("Play Volume up"));
        QCOMPARE(choice(dlg, 7, 3)->currentText(), QStringLiteral("None"));
        QCOMPARE(choice(dlg, 8, 3)->currentText(), QStringLiteral("None"));
    }

    void saveWritesElevenEntriesAndStoresNoneAsZero()
    {
        KeyCommands dlg(*m_settings);
        QSignalSpy hideme(&dlg, &KeyCommands::hideme);
        // The test plays the owner of the dialog here: one press of Ok then saves and hides, and
        // the checks at the end see the table after both steps.
        connect(&dlg, &KeyCommands::hideme, &dlg, &QWidget::hide);
        QVERIFY(showActive(dlg));
        // Before saving, the table still holds live number 8, although the box can only show
        // "None". Saving takes what the box shows, so the number becomes 0 both in the file and in
        // the table.
        QCOMPARE(dlg.table()[7].live, 8);
        press(dlg, "Ok");
        QCOMPARE(hideme.count(), 1);
        QVERIFY(!dlg.isVisible());
        m_settings->sync();
        // "Size" and the array's own length are stored separately. They agree here because every
        // row has a key; saveCountsButDropsRowsWithoutAKey() shows them differ.
        QCOMPARE(m_settings->value(QStringLiteral("KeyboardCommands/Size")).toInt(), 11);
        QCOMPARE(m_settings->beginReadArray(QStringLiteral("KeyboardCommands/List")), 11);
        // Entry 7 is keypad Up. Its player command, 12, is on offer as "Play Volume up" and
        // survives the save, while its live command does not.
        m_settings->setArrayIndex(7);
        QCOMPARE(m_settings->value(QStringLiteral("key")).toInt(), int(Qt::Key_Up));
        QCOMPARE(m_settings->value(QStringLiteral("player")).toInt(), 12);
        QCOMPARE(m_settings->value(QStringLiteral("live")).toInt(), 0);
        m_settings->endArray();
        QCOMPARE(dlg.table()[7].live, 0);
        QCOMPARE(dlg.table()[8].live, 0);
    }

    void savedEditsAreReadByTheNextEditor()
    {
        {
            // The inner scope destroys the first editor before the next one is built, so the
            // settings are the only way the edits can pass between them.
            KeyCommands dlg(*m_settings);
            QVERIFY(showActive(dlg));
            const int x = rowOfKey(dlg, Qt::Key_X, 0);
            // A list position is not a command number. Position 5 of the live list is stored as 7,
            // and position 2 of the player list, set next, as 4; hence the binding { X, 0, 4, 0, 7
            // } below.
            choice(dlg, x, 3)->setCurrentIndex(5); // "Record"
            choice(dlg, x, 1)->setCurrentIndex(2); // "Stop"
            press(dlg, "Ok");
            QCOMPARE(dlg.table()[x], (KeyBinding { Qt::Key_X, 0, 4, 0, 7 }));
        }
        KeyCommands next(*m_settings);
        const int x = rowOfKey(next, Qt::Key_X, 0);
        QCOMPARE(next.table()[x], (KeyBinding { Qt::Key_X, 0, 4, 0, 7 }));
        QCOMPARE(choice(next, x, 3)->currentText(), QStringLiteral("Record"));
    }

    void captureStoresAKeyOnANewRow()
    {
        KeyCommands dlg(*m_settings);
        MainWindowFilter filter(dlg);
        QVERIFY(showActive(dlg));
        press(dlg, "Add");
        QTableWidget *m = matrix(dlg);
        // The eleven defaults fill rows 0 to 10, so the added row gets index 11.
        const int row = 11;
        QCOMPARE(m->rowCount(), 12);
        // Add also makes the new row's key cell current, so the next key typed goes there without
        // a click.
        QCOMPARE(m->currentRow(), row);
        QCOMPARE(m->currentColumn(), 0);
        QCOMPARE(dlg.table()[row], KeyBinding {});

        // Keys that cannot be bound alone change nothing; Escape does not close the dialog.
        for (Qt::Key key : { Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Escape })
            QTest::keyClick(&dlg, key);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.table()[row], KeyBinding {});
        QCOMPARE(keyCell(dlg, row), QString());

        QTest::keyClick(&dlg, Qt::Key_Z);
        QCOMPARE(dlg.table()[row].key, int(Qt::Key_Z));
        QCOMPARE(dlg.table()[row].modifiers, 0);
        QCOMPARE(keyCell(dlg, row), QStringLiteral("Z"));
        // Typing again on the same row replaces its key, with modifiers.
        QTest::keyClick(&dlg, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(dlg.table()[row].key, int(Qt::Key_E));
        QCOMPARE(dlg.table()[row].modifiers, int(Qt::ControlModifier | Qt::AltModifier));
        QCOMPARE(keyCell(dlg, row), QStringLiteral("Ctrl+Alt+E"));
        // In capture mode every answer is empty (the key press is consumed).
        QVERIFY(!filter.results.isEmpty());
        for (const QList<KeyCmd> &r : filter.results)
            QVERIFY(r.isEmpty());
    }

    void captureOfABoundKeySelectsItsRow()
    {
        KeyCommands dlg(*m_settings);
        MainWindowFilter filter(dlg);
        QVERIFY(showActive(dlg));
        press(dlg, "Add");
        // Taken after Add, so it includes the empty row 11. The comparison after the key press
        // shows that X was neither stored there a second time nor moved from row 3.
        const QList<KeyBinding> before = dlg.table();
        QTest::keyClick(&dlg, Qt::Key_X); // row 3 holds X
        QCOMPARE(dlg.table(), before);
        QTableWidget *m = matrix(dlg);
        QCOMPARE(m->currentRow(), 3);
        QVERIFY(m->selectionModel()->isRowSelected(3, QModelIndex()));
        QVERIFY(!m->selectionModel()->isRowSelected(11, QModelIndex()));
        // The same key with Shift is another binding.
        press(dlg, "Add");
        QTest::keyClick(&dlg, Qt::Key_X, Qt::ShiftModifier);
        // Row 11 is still waiting without a key, so the second Add made row 12.
        QCOMPARE(dlg.table()[12].key, int(Qt::Key_X));
        QCOMPARE(dlg.table()[12].modifiers, int(Qt::ShiftModifier));
        QCOMPARE(keyCell(dlg, 12), QStringLiteral("X")); // Shift is not shown
    }

    void captureNeedsTheKeyCellCurrent()
    {
        KeyCommands dlg(*m_settings);
        MainWindowFilter filter(dlg);
        QVERIFY(showActive(dlg));
        const QList<KeyBinding> before = dlg.table();
        QTableWidget *m = matrix(dlg);
        // Column 2 is the editor's command column. With it current, a typed key has no key cell to
        // go to and the table must stay as it was.
        m->setCurrentCell(4, 2); // a command column
        QTest::keyClick(&dlg, Qt::Key_J);
        QCOMPARE(dlg.table(), before);
        // A click on a key cell makes it current; then the key goes there.
        QTest::mouseClick(m->cellWidget(4, 0), Qt::LeftButton);
        QCOMPARE(m->currentRow(), 4);
        QCOMPARE(m->currentColumn(), 0);
        // J works here because no default row holds it; a bound key would select its own row
        // instead, as captureOfABoundKeySelectsItsRow() shows. Row 4 already had a key, which J
        // replaces.
        QTest::keyClick(&dlg, Qt::Key_J);
        QCOMPARE(dlg.table()[4].key, int(Qt::Key_J));
        QCOMPARE(keyCell(dlg, 4), QStringLiteral("J"));
    }

    void lookupWhileTheEditorIsNotActive_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("commands");
        // The expected numbers are in the order player, editor, live.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << kKeypad << QList<int> { 2, 2, 3 };
        // The key code is the same as in the row above, but without the keypad flag it matches
        // nothing. No match gives three zeros and not an empty list, since an empty answer tells
        // the main window to consume the key.
        QTest::newRow("Enter") << int(Qt::Key_Enter) << 0 << QList<int> { 0, 0, 0 };
        QTest::newRow("Shift+R") << int(Qt::Key_R) << int(Qt::ShiftModifier)
                                 << QList<int> { 0, 0, 0 };
        QTest::newRow("R") << int(Qt::Key_R) << 0 << QList<int> { 0, 0, 7 };
    }

    void lookupWhileTheEditorIsNotActive()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, commands);
        KeyCommands dlg(*m_settings);
        // The event goes straight to KeyPress() and the dialog is never shown. It is therefore not
        // the active window, which selects lookup over capture.
        QKeyEvent event(QEvent::ShortcutOverride, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(asInts(dlg.KeyPress(&event)), commands);
    }

    void activeEditorCapturesInsteadOfLookingUp()
    {
        KeyCommands dlg(*m_settings);
        QVERIFY(showActive(dlg));
        // The same key and modifier give 2, 2, 3 while the editor is not active, so an empty
        // answer here can only come from capture.
        QKeyEvent event(QEvent::ShortcutOverride, Qt::Key_Enter, Qt::KeypadModifier);
        // Clears the flag first, so that the check below passes only if KeyPress() itself accepts
        // the event.
        event.ignore();
        QVERIFY(dlg.KeyPress(&event).isEmpty());
        QVERIFY(event.isAccepted());
    }

    // A plain QDialog rejects on Escape and presses its default button on Enter. Here both, like
    // Return and Space, must be swallowed with no signal and the dialog left open.
    void keyPressesNeverTriggerTheDialog()
    {
        KeyCommands dlg(*m_settings);
        QSignalSpy hideme(&dlg, &KeyCommands::hideme);
        QSignalSpy rejected(&dlg, &QDialog::rejected);
        QVERIFY(showActive(dlg));
        // Straight to the dialog, as when no filter takes them first.
        for (Qt::Key key : { Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space }) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            // A new key event starts out accepted; without this call the check after sendEvent()
            // would prove nothing.
            event.ignore();
            QApplication::sendEvent(&dlg, &event);
            QVERIFY(event.isAccepted());
        }
        QVERIFY(dlg.isVisible());
        QCOMPARE(hideme.count(), 0);
        QCOMPARE(rejected.count(), 0);
    }

    void cancelDropsEditsAndWritesNothing()
    {
        KeyCommands dlg(*m_settings);
        QSignalSpy hideme(&dlg, &KeyCommands::hideme);
        QVERIFY(showActive(dlg));
        // The table as it was before any edit. Cancel must return to it and take the added row out
        // of the matrix as well.
        const QList<KeyBinding> committed = dlg.table();
        MainWindowFilter filter(dlg);
        press(dlg, "Add");
        QTest::keyClick(&dlg, Qt::Key_K);
        press(dlg, "Cancel");
        QCOMPARE(hideme.count(), 1);
        QCOMPARE(dlg.table(), committed);
        QCOMPARE(matrix(dlg)->rowCount(), 11);
        m_settings->sync();
        // The table in use came from the built-in defaults, and cancelling must not write those
        // either, so the key stays absent.
        QVERIFY(!m_settings->contains(QStringLiteral("KeyboardCommands/Size")));
    }

    void resetDefaultAndDelete()
    {
        KeyCommands dlg(*m_settings);
        QVERIFY(showActive(dlg));
        const QList<KeyBinding> committed = dlg.table();
        QTableWidget *m = matrix(dlg);

        // Delete rows 0 and 2 (selected together).
        m->selectionModel()->select(
            m->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Rows 0 and 2 are not neighbours on purpose: once row 0 is gone, old row 2 sits at index
        // 1. The checks below would catch a wrong shift, as old rows 1 and 3 must end up first and
        // second.
        m->selectionModel()->select(
            m->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        press(dlg, "Delete");
        QCOMPARE(dlg.table().size(), 9);
        QCOMPARE(m->rowCount(), 9);
        QCOMPARE(dlg.table().first(), committed[1]);
        QCOMPARE(dlg.table()[1], committed[3]);
        QCOMPARE(keyCell(dlg, 0), QStringLiteral("Keypad Delete"));

        // Reset goes back to the committed table. Nothing was saved in this test, so that table is
        // the default one.
        press(dlg, "Reset");
        QCOMPARE(dlg.table(), committed);
        QCOMPARE(m->rowCount(), 11);

        press(dlg, "Add");
        press(dlg, "Add");
        // Two empty rows on top of the eleven show that Default replaces the whole table instead
        // of adding missing rows to it.
        QCOMPARE(m->rowCount(), 13);
        press(dlg, "Default");
        QCOMPARE(dlg.table().size(), 11);
        QCOMPARE(m->rowCount(), 11);
        QCOMPARE(keyCell(dlg, 10), QStringLiteral("Media next"));
    }

    void saveCountsButDropsRowsWithoutAKey()
    {
        KeyCommands dlg(*m_settings);
        QVERIFY(showActive(dlg));
        press(dlg, "Add");
        choice(dlg, 11, 1)->setCurrentIndex(1); // a command, but no key
        press(dlg, "Ok");
        m_settings->sync();
        // "Size" counts all rows of the matrix, 11 + 1 = 12, while the list receives only those
        // with a key, 11. After the save the row without a key is gone from table and matrix too.
        QCOMPARE(m_settings->value(QStringLiteral("KeyboardCommands/Size")).toInt(), 12);
        QCOMPARE(m_settings->beginReadArray(QStringLiteral("KeyboardCommands/List")), 11);
        m_settings->endArray();
        QCOMPARE(dlg.table().size(), 11);
        QCOMPARE(matrix(dlg)->rowCount(), 11);
    }

    void hidingDropsEditsAndStoresTheGeometry()
    {
        KeyCommands dlg(*m_settings);
        QVERIFY(showActive(dlg));
        const QList<KeyBinding> committed = dlg.table();
        press(dlg, "Add");
        QCOMPARE(dlg.table().size(), 12);
        // Hidden directly, with no button pressed: unsaved edits are dropped here too, while the
        // geometry is stored even though no table is written.
        dlg.hide();
        QCOMPARE(dlg.table(), committed);
        m_settings->sync();
        QCOMPARE(
            m_settings->value(QStringLiteral("Geometry/KeyboardEditor")).toRect(), dlg.geometry());
        QVERIFY(!m_settings->contains(QStringLiteral("KeyboardCommands/Size")));
    }

    void showingRestoresTheSavedGeometry_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("inside the screen")
            << QRect(100, 120, 600, 500) << QRect(100, 120, 600, 500);
        // left = 959 - (600 - 1) / 2 = 660; top = 539 - 249 = 290.
        QTest::newRow("off the screen: centred")
            << QRect(3000, 120, 600, 500) << QRect(660, 290, 600, 500);
    }

    void showingRestoresTheSavedGeometry()
    {
        QFETCH(QRect, saved);
        QFETCH(QRect, shown);
        // Written before the dialog is built, as if left by an earlier session.
        m_settings->setValue(QStringLiteral("Geometry/KeyboardEditor"), saved);
        KeyCommands dlg(*m_settings);
        QVERIFY(showActive(dlg));
        // Retries for a while because the window system may apply the geometry some time after the
        // window becomes active.
        QTRY_COMPARE(dlg.geometry(), shown);
        const auto *ok = child<QPushButton>(dlg, "Ok");
        QVERIFY(!ok->isDown());
    }

    // Wheel events over a choice box scroll the table unless the box has the focus.
    void wheelScrollsTheTableNotTheChoice()
    {
        KeyCommands dlg(*m_settings);
        QVERIFY(showActive(dlg));
        // 20 rows on top of the 11 defaults make the table taller than its view; otherwise the bar
        // would have no range to scroll.
        for (int i = 0; i < 20; ++i)
            press(dlg, "Add");
        QTableWidget *m = matrix(dlg);
        QScrollBar *bar = m->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(0);
        const int row = 1;
        QComboBox *box = choice(dlg, row, 1);
        const int index = box->currentIndex();

        const QPointF centre = QPointF(box->rect().center());
        // An angle of -120 is one wheel notch downwards, which would move an unguarded combo box
        // on by an entry.
        QWheelEvent down(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // As from the window system, so that Qt passes an unaccepted wheel on to the parents.
        QSpontaneKeyEvent::setSpontaneous(&down);
        QApplication::instance()->notify(box, &down);
        QCOMPARE(box->currentIndex(), index);
        QVERIFY(bar->value() > 0);

        // With the focus, the box takes the wheel.
        box->setFocusPolicy(Qt::StrongFocus);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // A new event, since the first one already carries the accepted state from its own
        // delivery.
        QWheelEvent again(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&again);
        QApplication::instance()->notify(box, &again);
        QVERIFY(box->currentIndex() != index);
    }

    void retranslateTranslatesTheFormButNotTheHeaders()
    {
        KeyCommands dlg(*m_settings);
        MarkingTranslator translator;
        // Installed only after the dialog was built, so its texts start out unmarked. A text with
        // the mark must have been set again since then, and one without it kept its first wording.
        QCoreApplication::installTranslator(&translator);
        dlg.retranslate();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("~Keyboard Command Editor"));
        QCOMPARE(child<QPushButton>(dlg, "Ok")->text(), QStringLiteral("~Save"));
        QCOMPARE(child<QToolButton>(dlg, "Add")->text(), QStringLiteral("~Add"));
        QCOMPARE(matrix(dlg)->horizontalHeaderItem(3)->text(), QStringLiteral("Live Window"));
        auto *label = qobject_cast<QLabel *>(matrix(dlg)->cellWidget(0, 0));
        QCOMPARE(label->toolTip(), QStringLiteral("~Type in key. Combine with Ctrl or Alt."));
        // The command names keep the language they were made in.
        QCOMPARE(choice(dlg, 0, 1)->itemText(0), QStringLiteral("None"));
    }

    void commandNamesAreTranslatedExceptIgnore()
    {
        MarkingTranslator translator;
        // Installed before the dialog is built, the reverse of the test above: command and key
        // names are translated while the choices and labels are being made.
        QCoreApplication::installTranslator(&translator);
        KeyCommands dlg(*m_settings);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(choice(dlg, 0, 1)->itemText(1), QStringLiteral("~Play/Pause"));
        QCOMPARE(keyCell(dlg, 0), QStringLiteral("~Media play"));
        QCOMPARE(tk::keyCommandNames().last(), QStringLiteral("Ignore"));
    }

    // Saves a picture of the dialog with the default table when TK_KEYEDITOR_SCREENSHOT names
    // a file (tools/screenshot-keyeditor.sh runs this under Xvfb).
    void screenshot()
    {
        const QString path = qEnvironmentVariable("TK_KEYEDITOR_SCREENSHOT");
        // Ordinary runs leave the variable unset and skip this, so no picture is written by
        // accident.
        if (path.isEmpty())
            QSKIP("set TK_KEYEDITOR_SCREENSHOT to a file name to take a screenshot");
        KeyCommands dlg(*m_settings);
        QVERIFY(showActive(dlg));
        // An active window is not necessarily drawn yet; exposure and the short wait below give it
        // time to paint before the grab.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        matrix(dlg)->setCurrentCell(3, 0);
        QTest::qWait(300);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(dlg.grab().save(path, "PNG"));
        qInfo("screenshot written to %s", qPrintable(path));
    }
};

// Creates the QApplication that widgets need and runs the private slots. The generated .moc file
// has to follow because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstKeyCommandsDialog)
#include "tst_keycommandsdialog.moc"
