// Tests of the key command table: defaults, removal of unusable rows, lookups, key texts and the
// saved form in the settings.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "foundation/keycommands.h"
#include "tests/support/testsupport.h"

// Checks the key command table both in memory and through a QSettings round trip. A row pairs a
// key and its modifiers with three command numbers, one each for player, editor and live, where 0
// is None. Several checks are data driven: a slot ending in _data fills a table, and the slot it
// is named after runs once for each row and compares. Where a test needs bindings it builds its
// own, from the defaults, from literal rows or from INI text in a temporary directory, so no test
// depends on another having run.
Q_DECLARE_METATYPE(KeyBinding)

// Read by QCOMPARE for its failure messages.
char *toString(const KeyBinding &b)
{
    // The byte array made by toUtf8() dies at the end of the statement, so the text is copied to
    // the heap; Qt Test frees it with delete[]. Key and modifiers are printed in hex to match Qt's
    // constants: the keypad Up row reads {key 0x1000013, modifiers 0x20000000, player 12, editor
    // 0, live 8}.
    return qstrdup(QStringLiteral("{key 0x%1, modifiers 0x%2, player %3, editor %4, live %5}")
                       .arg(quint32(b.key), 0, 16)
                       .arg(quint32(b.modifiers), 0, 16)
                       .arg(b.player)
                       .arg(b.editor)
                       .arg(b.live)
                       .toUtf8()
                       .constData());
}

namespace {

// Held as an int because the "modifiers" test columns are declared as int, and a value streamed
// into a test row must have exactly its column's type.
constexpr int kKeypad = Qt::KeypadModifier;

KeyBinding binding(int key, int modifiers, int player, int editor, int live)
{
    return KeyBinding { key, modifiers, player, editor, live };
}

// Keeps the order of the rows, so comparing the result checks their sequence as well as which rows
// are left.
QList<int> keysOf(const QList<KeyBinding> &rows)
{
    QList<int> keys;
    for (const KeyBinding &r : rows)
        keys.append(r.key);
    return keys;
}

// Serves both the per-column command lists and a lookup result, whose three entries come in the
// order player, editor, live. A failed comparison then prints plain numbers.
QList<int> asInts(const QList<KeyCmd> &cmds)
{
    QList<int> out;
    for (KeyCmd c : cmds)
        out.append(static_cast<int>(c));
    return out;
}

} // namespace

class TstKeyCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the first test. Standard paths then point to test locations
    // instead of the user's own directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void defaultsLoseTheSixUnusableRows()
    {
        QList<KeyBinding> rows = tk::defaultKeyBindings();
        QCOMPARE(rows.size(), 17);
        tk::removeUnusableKeyBindings(rows);
        // Rows 8 (L), 11 (Left), 12 (Right), 15 (M), 16 (H) and 17 (Q) are gone.
        const QList<int> expected { Qt::Key_MediaPlay, Qt::Key_Delete, Qt::Key_Enter, Qt::Key_X,
            Qt::Key_Insert, Qt::Key_C, Qt::Key_R, Qt::Key_Up, Qt::Key_Down, Qt::Key_MediaPrevious,
            Qt::Key_MediaNext };
        // Seventeen defaults less six leaves eleven, in their former order.
        QCOMPARE(keysOf(rows), expected);
        // Keypad Up and Down stay for the player and keep their live numbers.
        QCOMPARE(rows[7], binding(Qt::Key_Up, kKeypad, 12, 0, 8));
        QCOMPARE(rows[8], binding(Qt::Key_Down, kKeypad, 13, 0, 9));
        QCOMPARE(rows[2], binding(Qt::Key_Enter, kKeypad, 2, 2, 3));
    }

    // A row is kept when at least one column holds a command other than 0 that this column's own
    // list contains. Number 3 is usable in the live column but not in the player column, 12 in the
    // player column but not in the editor column, and 19 in none of them.
    void removal_data()
    {
        QTest::addColumn<KeyBinding>("row");
        QTest::addColumn<bool>("kept");
        QTest::newRow("all none") << binding(Qt::Key_A, 0, 0, 0, 0) << false;
        QTest::newRow("live command the column offers") << binding(Qt::Key_A, 0, 0, 0, 6) << true;
        QTest::newRow("live command no column offers") << binding(Qt::Key_A, 0, 0, 0, 19) << false;
        QTest::newRow("editor Play") << binding(Qt::Key_A, 0, 0, 1, 0) << true;
        QTest::newRow("player Next") << binding(Qt::Key_A, 0, 15, 0, 0) << true;
        QTest::newRow("player given a live-only command")
            << binding(Qt::Key_A, 0, 3, 0, 0) << false;
        QTest::newRow("editor given a player-only command")
            << binding(Qt::Key_A, 0, 0, 12, 0) << false;
        // Command numbers run from 0 to 20, so 21 is the first one past the end; -4 and 99 check
        // that wild values are neither accepted nor used as an index.
        QTest::newRow("numbers outside every list") << binding(Qt::Key_A, 0, 99, -4, 21) << false;
        // Removal looks at the commands and not at the key. A row still waiting for its key
        // therefore stays in the table, and it is saving that leaves it out.
        QTest::newRow("no key but a usable command") << binding(0, 0, 2, 0, 0) << true;
        // Live command 3 saves the whole row, and the 99 is kept as it is rather than reset to 0.
        QTest::newRow("one usable column keeps the odd others")
            << binding(Qt::Key_A, 0, 99, 0, 3) << true;
    }

    void removal()
    {
        QFETCH(KeyBinding, row);
        QFETCH(bool, kept);
        QList<KeyBinding> rows { row };
        tk::removeUnusableKeyBindings(rows);
        QCOMPARE(rows.size(), kept ? 1 : 0);
        // A dropped row leaves an empty list, on which first() must not be called.
        if (kept)
            QCOMPARE(rows.first(), row); // all five values unchanged
    }

    void lookup_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("commands");
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << kKeypad << QList<int> { 2, 2, 3 };
        QTest::newRow("Enter without keypad") << int(Qt::Key_Enter) << 0 << QList<int> { 0, 0, 0 };
        QTest::newRow("X") << int(Qt::Key_X) << 0 << QList<int> { 0, 0, 3 };
        QTest::newRow("Shift+X does not match X")
            << int(Qt::Key_X) << int(Qt::ShiftModifier) << QList<int> { 0, 0, 0 };
        // Lookup returns the stored numbers without checking them against the column lists, so 8
        // comes back although the live column does not offer it.
        QTest::newRow("keypad Up keeps its live number")
            << int(Qt::Key_Up) << kKeypad << QList<int> { 12, 0, 8 };
        // No match gives None in all three columns, the same answer as a row with no commands
        // would give.
        QTest::newRow("unbound key") << int(Qt::Key_F5) << 0 << QList<int> { 0, 0, 0 };
        QTest::newRow("removed default row (L)") << int(Qt::Key_L) << 0 << QList<int> { 0, 0, 0 };
    }

    void lookup()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, commands);
        // Builds the table as a first start has it; without the removal the L case would still
        // find its default row.
        QList<KeyBinding> rows = tk::defaultKeyBindings();
        tk::removeUnusableKeyBindings(rows);
        QCOMPARE(asInts(tk::lookupKeyCommands(rows, key, modifiers)), commands);
    }

    void lookupComparesModifiersExactlyAndTakesTheFirstRow()
    {
        // Four rows for one key, told apart by modifiers or by position. The first two share
        // Shift, so a match on part of the modifiers could pick the wrong one; the last two are
        // equal in key and modifiers.
        const QList<KeyBinding> rows {
            binding(Qt::Key_P, Qt::ShiftModifier, 2, 0, 0),
            binding(Qt::Key_P, Qt::ShiftModifier | Qt::KeypadModifier, 4, 0, 0),
            binding(Qt::Key_P, 0, 15, 0, 0),
            binding(Qt::Key_P, 0, 14, 0, 0),
        };
        QCOMPARE(asInts(tk::lookupKeyCommands(rows, Qt::Key_P, Qt::ShiftModifier)),
            (QList<int> { 2, 0, 0 }));
        QCOMPARE(asInts(tk::lookupKeyCommands(rows, Qt::Key_P, 0)), (QList<int> { 15, 0, 0 }));
        // Ctrl+Shift contains the Shift of row 0 but is not equal to it, so nothing matches.
        QCOMPARE(
            asInts(tk::lookupKeyCommands(rows, Qt::Key_P, Qt::ShiftModifier | Qt::ControlModifier)),
            (QList<int> { 0, 0, 0 }));
        // Gives the row's index counted from 0, so 1 is the Shift+Keypad row.
        QCOMPARE(tk::findKeyBinding(rows, Qt::Key_P, Qt::ShiftModifier | Qt::KeypadModifier), 1);
    }

    void commandNamesAndColumns()
    {
        const QStringList names = tk::keyCommandNames();
        // Commands 0 to 20 make 21 names, each found at the index equal to its command number, as
        // 3 is for Play/Stop. Inserting a name in the middle would shift the numbers already
        // stored in settings.
        QCOMPARE(names.size(), 21);
        QCOMPARE(names.first(), QStringLiteral("None"));
        QCOMPARE(names[3], QStringLiteral("Play/Stop"));
        QCOMPARE(names[19], QStringLiteral("Recordings list"));
        QCOMPARE(names[20], QStringLiteral("Ignore"));
        QCOMPARE(asInts(tk::playerKeyCommands()), (QList<int> { 0, 2, 4, 12, 13, 14, 15 }));
        QCOMPARE(asInts(tk::editorKeyCommands()), (QList<int> { 0, 1, 2, 4 }));
        // The order of each list is part of the check: for live, 5 comes before 4.
        QCOMPARE(asInts(tk::liveKeyCommands()), (QList<int> { 0, 3, 5, 4, 6, 7 }));
    }

    void keyText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        // Int copies of the flags, since the column is an int and would not take the enum type.
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("letter") << int(Qt::Key_X) << 0 << "X";
        // Code 0x71 is a lower-case q; letters are shown as capitals whichever case the code has.
        QTest::newRow("lower-case code") << int('q') << 0 << "Q";
        QTest::newRow("Latin-1 letter") << 0xe4 << 0 << QStringLiteral("Ä");
        QTest::newRow("digit") << int(Qt::Key_7) << 0 << "7";
        QTest::newRow("space") << 32 << 0 << "Space-bar";
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "Esc";
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << kKeypad << "Keypad Enter";
        QTest::newRow("return") << int(Qt::Key_Return) << 0 << "Return";
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << "Page down";
        QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << 0 << "Volume up";
        QTest::newRow("media previous") << int(Qt::Key_MediaPrevious) << 0 << "Media previous";
        QTest::newRow("media pause") << int(Qt::Key_MediaPause) << 0 << "Media pause";
        // The flags are combined in another order than they are shown in: the text puts Ctrl
        // first, then Alt, then Keypad.
        QTest::newRow("all three shown modifiers in order")
            << int(Qt::Key_Delete) << (kKeypad | alt | ctrl) << "Ctrl+Alt+Keypad Delete";
        // Shift+A and A therefore read alike, although lookup treats them as two different
        // bindings.
        QTest::newRow("shift not shown") << int(Qt::Key_A) << shift << "A";
        QTest::newRow("alt") << int(Qt::Key_F) << alt << "Alt+F";
        QTest::newRow("function key by its Qt name") << int(Qt::Key_F1) << ctrl << "Ctrl+F1";
        QTest::newRow("other special key") << int(Qt::Key_Print) << 0 << "Print";
        // The hex number is written without its leading zero.
        QTest::newRow("code Qt does not know") << 0x01fffff0 << 0 << "Key 0x1fffff0";
        QTest::newRow("no key yet") << 0 << 0 << "";
    }

    void keyText()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QCOMPARE(tk::keyText(key, modifiers), text);
    }

    void bindableKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("bindable");
        // Escape and the bare modifier keys are refused as the key of a binding; Shift, Ctrl and
        // Alt take part through the modifiers value instead.
        QTest::newRow("escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("shift") << int(Qt::Key_Shift) << false;
        QTest::newRow("control") << int(Qt::Key_Control) << false;
        QTest::newRow("alt") << int(Qt::Key_Alt) << false;
        QTest::newRow("letter") << int(Qt::Key_X) << true;
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        QTest::newRow("media play") << int(Qt::Key_MediaPlay) << true;
    }

    void bindableKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, bindable);
        QCOMPARE(tk::isBindableKey(key), bindable);
    }

    // A first start (no settings) reads the eleven usable defaults; saving them gives exactly
    // the INI text kept beside the tests.
    void firstStartSavesTheElevenDefaults()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("instance.ini"));
        {
            // The inner block ends the life of the QSettings object, whose destructor writes
            // pending changes. Without it the file might not hold the saved rows when it is read
            // below.
            QSettings settings(path, QSettings::IniFormat);
            const QList<KeyBinding> rows = tk::loadKeyBindings(settings);
            // Loading applies the removal itself: 11 rows arrive here, not the 17 raw defaults.
            QCOMPARE(rows.size(), 11);
            tk::saveKeyBindings(settings, rows);
        }
        const QByteArray golden = tk::test::readWholeFile(
            qEnvironmentVariable("TK_TEST_DATA") + QStringLiteral("/keycommands/defaults.ini"));
        // Tells a missing or empty reference file apart from a real difference in the saved bytes.
        QVERIFY2(!golden.isEmpty(), "tests/data/keycommands/defaults.ini is missing");
        QCOMPARE(tk::test::readWholeFile(path), golden);
    }

    void saveCountsKeylessRowsButWritesOnlyRowsWithAKey()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        const QList<KeyBinding> rows {
            binding(Qt::Key_A, 0, 2, 0, 0),
            binding(0, 0, 4, 0, 0),
            binding(Qt::Key_B, Qt::ControlModifier, 0, 1, 7),
            binding(0, 0, 0, 0, 0),
        };
        tk::saveKeyBindings(settings, rows);
        // Size counts all four rows, the two without a key included, while the list below has two
        // entries.
        QCOMPARE(settings.value(QStringLiteral("KeyboardCommands/Size")).toInt(), 4);
        const int n = settings.beginReadArray(QStringLiteral("KeyboardCommands/List"));
        QCOMPARE(n, 2);
        // Array indexes count from 0, so 1 is the second entry. It is the B row, the third in the
        // table: the keyless row before it leaves no gap in the numbering.
        settings.setArrayIndex(1);
        QCOMPARE(settings.value(QStringLiteral("key")).toInt(), int(Qt::Key_B));
        QCOMPARE(settings.value(QStringLiteral("modifiers")).toInt(), int(Qt::ControlModifier));
        QCOMPARE(settings.value(QStringLiteral("editor")).toInt(), 1);
        QCOMPARE(settings.value(QStringLiteral("live")).toInt(), 7);
        // Has to come before loading, because an open array would prefix each key that the load
        // asks for.
        settings.endArray();
        // The load goes by the two list entries and not by the Size of 4, so the keyless rows do
        // not come back.
        QCOMPARE(tk::loadKeyBindings(settings), (QList<KeyBinding> { rows[0], rows[2] }));
    }

    void shorterSaveLeavesNoOldEntries()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        QList<KeyBinding> rows = tk::defaultKeyBindings();
        tk::removeUnusableKeyBindings(rows);
        tk::saveKeyBindings(settings, rows);
        // The first save wrote entries 1 to 11. This one writes a single entry, so 2 to 11 must be
        // cleared or they would remain in the settings.
        tk::saveKeyBindings(settings, { binding(Qt::Key_Z, 0, 0, 0, 5) });
        settings.beginGroup(QStringLiteral("KeyboardCommands/List"));
        QStringList keys = settings.allKeys();
        // Sorting makes the comparison independent of the order in which the keys are returned;
        // digits sort before letters, so "size" comes last.
        keys.sort();
        settings.endGroup();
        QCOMPARE(keys,
            (QStringList { "1/editor", "1/key", "1/live", "1/modifiers", "1/player", "size" }));
    }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QList<KeyBinding>>("rows");
        // Empty INI text means that no file is written at all. The lambda is called on the spot to
        // give the expected rows.
        QTest::newRow("no settings: defaults") << QByteArray() << [] {
            QList<KeyBinding> d = tk::defaultKeyBindings();
            tk::removeUnusableKeyBindings(d);
            return d;
        }();
        // A stored Size is enough to mark the settings as saved before, so a table the user
        // emptied stays empty and the defaults do not return.
        QTest::newRow("size without a list: empty table")
            << QByteArray("[KeyboardCommands]\nSize=3\n") << QList<KeyBinding> {};
        QTest::newRow("missing values read as 0") << QByteArray(
            "[KeyboardCommands]\nSize=1\nList\\size=1\nList\\1\\key=65\n"
            "List\\1\\live=6\n") << QList<KeyBinding> { binding(65, 0, 0, 0, 6) };
        // "two" does not convert and becomes 0; the editor command 2 is what keeps the row.
        QTest::newRow("values that are not numbers read as 0")
            << QByteArray("[KeyboardCommands]\nSize=1\nList\\size=1\nList\\1\\key=66\n"
                          "List\\1\\player=two\nList\\1\\editor=2\n")
            << QList<KeyBinding> { binding(66, 0, 0, 2, 0) };
        // Entry 1 has no command, and entry 2 has commands 3, 12 and 19, each outside the list of
        // its own column. Entry 3 stays: 67108864 is 0x04000000, the Ctrl modifier, and live
        // offers 7.
        QTest::newRow("entries with no usable command are dropped")
            << QByteArray("[KeyboardCommands]\nSize=3\nList\\size=3\n"
                          "List\\1\\key=67\nList\\1\\player=0\nList\\1\\editor=0\nList\\1\\live=0\n"
                          "List\\2\\key=68\nList\\2\\player=3\nList\\2\\editor=12\n"
                          "List\\2\\live=19\n"
                          "List\\3\\key=69\nList\\3\\modifiers=67108864\nList\\3\\live=7\n")
            << QList<KeyBinding> { binding(69, Qt::ControlModifier, 0, 0, 7) };
    }

    void loading()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QList<KeyBinding>, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        if (!ini.isEmpty()) {
            // The file object closes at the end of this block, so the text is on disk before
            // QSettings opens the path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(tk::loadKeyBindings(settings), rows);
    }
};

// Runs the tests under a QCoreApplication, with no display needed. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstKeyCommands)
#include "tst_keycommands.moc"
