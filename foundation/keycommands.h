// The keyboard command table: command numbers, key bindings, defaults, lookups, key texts and
// the saved form in the settings. Headless; the editor dialog is in foundation/ui.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QSettings;

// Command numbers shared with the windows that carry them out (player, audio editor, live panel).
// The values are stored in the settings: never renumber.
enum class KeyCmd : qint32 {
    None = 0,
    Play = 1,
    PlayPause = 2,
    PlayStop = 3,
    Stop = 4,
    Mic = 5,
    Connect = 6,
    Record = 7,
    MicVolumeUp = 8,
    MicVolumeDown = 9,
    HpVolumeUp = 10,
    HpVolumeDown = 11,
    PlayVolumeUp = 12,
    PlayVolumeDown = 13,
    Previous = 14,
    Next = 15,
    MicMute = 16,
    MicCue = 17,
    HeadphoneMute = 18,
    RecordingsList = 19,
    Ignore = 20,
};

// One row of the table. Commands are kept as plain numbers: a row read from the settings may hold
// a number that no column offers, and it keeps that number until it is saved again.
struct KeyBinding
{
    qint32 key = 0; // Qt::Key code, letters as their upper-case code; 0 = no key yet
    qint32 modifiers = 0; // Qt::KeyboardModifiers bits of the key press, compared exactly
    qint32 player = 0; // KeyCmd for the player
    qint32 editor = 0; // KeyCmd for the audio editor
    qint32 live = 0; // KeyCmd for the live panel

    bool operator==(const KeyBinding &other) const
    {
        return key == other.key && modifiers == other.modifiers && player == other.player
            && editor == other.editor && live == other.live;
    }
    bool operator!=(const KeyBinding &other) const { return !(*this == other); }
};

namespace tk {

// The number of command names (KeyCmd 0 to 20).
inline constexpr int kKeyCmdCount = 21;

// The display names of KeyCmd 0 to 20 (index = value), translated in the context "KeyCommands"
// at the time of the call, except "Ignore".
QStringList keyCommandNames();

// The commands each column offers, in the order its choice box lists them.
const QList<KeyCmd> &playerKeyCommands();
const QList<KeyCmd> &editorKeyCommands();
const QList<KeyCmd> &liveKeyCommands();

// The 17 built-in rows, before unusable rows are removed.
QList<KeyBinding> defaultKeyBindings();

// Drops every row that has no non-zero command offered by its column (a row whose commands are
// all 0 or outside the column lists). Rows that stay keep all five values.
void removeUnusableKeyBindings(QList<KeyBinding> &rows);

// The index of the first row with exactly this key and these modifiers, or -1.
int findKeyBinding(const QList<KeyBinding> &rows, int key, int modifiers);

// The player, editor and live commands of the first row with exactly this key and these
// modifiers; (None, None, None) when no row matches. Always three entries.
QList<KeyCmd> lookupKeyCommands(const QList<KeyBinding> &rows, int key, int modifiers);

// Keys that cannot be bound on their own: Escape, Shift, Control and Alt.
bool isBindableKey(int key);

// "Ctrl+", "Alt+" and "Keypad " for those modifiers (no others are shown), then the key's name:
// the translated names of the special keys, the upper-case character of a code below 256, the
// name Qt gives any other key ("F1", "Print"), or "Key 0x…" for a code Qt does not know. Key 0
// (no key yet) has no name.
QString keyText(int key, int modifiers);

// Reads the table: the array "KeyboardCommands/List" when "KeyboardCommands/Size" exists (values
// that are missing or not numbers read as 0), the built-in rows otherwise; unusable rows are
// removed in both cases.
QList<KeyBinding> loadKeyBindings(QSettings &settings);

// Writes "KeyboardCommands/Size" = rows.size() (rows without a key counted) and the array
// "KeyboardCommands/List" with the rows that have a key, in order, numbered from 0. An earlier,
// longer array leaves no entries behind.
void saveKeyBindings(QSettings &settings, const QList<KeyBinding> &rows);

} // namespace tk
