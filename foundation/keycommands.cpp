// The keyboard command table: command numbers, key bindings, defaults, lookups, key texts and
// the saved form in the settings.
#include "foundation/keycommands.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QSettings>

namespace {

constexpr const char *kContext = "KeyCommands";

// Index = KeyCmd value.
constexpr const char *kCommandNames[tk::kKeyCmdCount] = {
    QT_TRANSLATE_NOOP("KeyCommands", "None"), QT_TRANSLATE_NOOP("KeyCommands", "Play"),
    QT_TRANSLATE_NOOP("KeyCommands", "Play/Pause"), QT_TRANSLATE_NOOP("KeyCommands", "Play/Stop"),
    QT_TRANSLATE_NOOP("KeyCommands", "Stop"), QT_TRANSLATE_NOOP("KeyCommands", "Mic"),
    QT_TRANSLATE_NOOP("KeyCommands", "Connect"), QT_TRANSLATE_NOOP("KeyCommands", "Record"),
    QT_TRANSLATE_NOOP("KeyCommands", "Mic Volume up"),
    QT_TRANSLATE_NOOP("KeyCommands", "Mic Volume down"),
    QT_TRANSLATE_NOOP("KeyCommands", "HP Volume up"),
    QT_TRANSLATE_NOOP("KeyCommands", "HP Volume down"),
    QT_TRANSLATE_NOOP("KeyCommands", "Play Volume up"),
    QT_TRANSLATE_NOOP("KeyCommands", "Play Volume down"),
    QT_TRANSLATE_NOOP("KeyCommands", "Previous"), QT_TRANSLATE_NOOP("KeyCommands", "Next"),
    QT_TRANSLATE_NOOP("KeyCommands", "Mic Mute"), QT_TRANSLATE_NOOP("KeyCommands", "Mic Cue"),
    QT_TRANSLATE_NOOP("KeyCommands", "Headphone Mute"),
    QT_TRANSLATE_NOOP("KeyCommands", "Recordings list"),
    "Ignore", // shown as it is in every language
};

struct NamedKey
{
    int key;
    const char *name;
};

constexpr NamedKey kKeyNames[] = {
    { Qt::Key_Space, QT_TRANSLATE_NOOP("KeyCommands", "Space-bar") },
    { Qt::Key_Escape, QT_TRANSLATE_NOOP("KeyCommands", "Esc") },
    { Qt::Key_Tab, QT_TRANSLATE_NOOP("KeyCommands", "Tab") },
    { Qt::Key_Return, QT_TRANSLATE_NOOP("KeyCommands", "Return") },
    { Qt::Key_Enter, QT_TRANSLATE_NOOP("KeyCommands", "Enter") },
    { Qt::Key_Insert, QT_TRANSLATE_NOOP("KeyCommands", "Insert") },
    { Qt::Key_Delete, QT_TRANSLATE_NOOP("KeyCommands", "Delete") },
    { Qt::Key_Home, QT_TRANSLATE_NOOP("KeyCommands", "Home") },
    { Qt::Key_End, QT_TRANSLATE_NOOP("KeyCommands", "End") },
    { Qt::Key_Left, QT_TRANSLATE_NOOP("KeyCommands", "Left") },
    { Qt::Key_Up, QT_TRANSLATE_NOOP("KeyCommands", "Up") },
    { Qt::Key_Right, QT_TRANSLATE_NOOP("KeyCommands", "Right") },
    { Qt::Key_Down, QT_TRANSLATE_NOOP("KeyCommands", "Down") },
    { Qt::Key_PageUp, QT_TRANSLATE_NOOP("KeyCommands", "Page up") },
    { Qt::Key_PageDown, QT_TRANSLATE_NOOP("KeyCommands", "Page down") },
    { Qt::Key_VolumeDown, QT_TRANSLATE_NOOP("KeyCommands", "Volume down") },
    { Qt::Key_VolumeUp, QT_TRANSLATE_NOOP("KeyCommands", "Volume up") },
    { Qt::Key_MediaPlay, QT_TRANSLATE_NOOP("KeyCommands", "Media play") },
    { Qt::Key_MediaStop, QT_TRANSLATE_NOOP("KeyCommands", "Media stop") },
    { Qt::Key_MediaPrevious, QT_TRANSLATE_NOOP("KeyCommands", "Media previous") },
    { Qt::Key_MediaNext, QT_TRANSLATE_NOOP("KeyCommands", "Media next") },
    { Qt::Key_MediaRecord, QT_TRANSLATE_NOOP("KeyCommands", "Media record") },
    { Qt::Key_MediaPause, QT_TRANSLATE_NOOP("KeyCommands", "Media pause") },
};

constexpr int kKeypad = Qt::KeypadModifier;

KeyBinding row(int key, int modifiers, KeyCmd player, KeyCmd editor, KeyCmd live)
{
    return KeyBinding { key, modifiers, static_cast<qint32>(player), static_cast<qint32>(editor),
        static_cast<qint32>(live) };
}

bool offers(const QList<KeyCmd> &column, qint32 command)
{
    return command != 0 && column.contains(static_cast<KeyCmd>(command));
}

const QString kSizeKey = QStringLiteral("KeyboardCommands/Size");
const QString kListKey = QStringLiteral("KeyboardCommands/List");

} // namespace

namespace tk {

QStringList keyCommandNames()
{
    QStringList names;
    names.reserve(kKeyCmdCount);
    for (int i = 0; i < kKeyCmdCount; ++i) {
        const auto cmd = static_cast<KeyCmd>(i);
        names.append(cmd == KeyCmd::Ignore
                ? QString::fromLatin1(kCommandNames[i])
                : QCoreApplication::translate(kContext, kCommandNames[i]));
    }
    return names;
}

const QList<KeyCmd> &playerKeyCommands()
{
    static const QList<KeyCmd> list { KeyCmd::None, KeyCmd::PlayPause, KeyCmd::Stop,
        KeyCmd::PlayVolumeUp, KeyCmd::PlayVolumeDown, KeyCmd::Previous, KeyCmd::Next };
    return list;
}

const QList<KeyCmd> &editorKeyCommands()
{
    static const QList<KeyCmd> list { KeyCmd::None, KeyCmd::Play, KeyCmd::PlayPause, KeyCmd::Stop };
    return list;
}

const QList<KeyCmd> &liveKeyCommands()
{
    static const QList<KeyCmd> list { KeyCmd::None, KeyCmd::PlayStop, KeyCmd::Mic, KeyCmd::Stop,
        KeyCmd::Connect, KeyCmd::Record };
    return list;
}

QList<KeyBinding> defaultKeyBindings()
{
    using K = KeyCmd;
    return {
        row(Qt::Key_MediaPlay, 0, K::PlayPause, K::PlayPause, K::None),
        row(Qt::Key_Delete, kKeypad, K::Stop, K::Stop, K::Stop),
        row(Qt::Key_Enter, kKeypad, K::PlayPause, K::PlayPause, K::PlayStop),
        row(Qt::Key_X, 0, K::None, K::None, K::PlayStop),
        row(Qt::Key_Insert, kKeypad, K::None, K::None, K::Mic),
        row(Qt::Key_C, 0, K::None, K::None, K::Connect),
        row(Qt::Key_R, 0, K::None, K::None, K::Record),
        row(Qt::Key_L, 0, K::None, K::None, K::RecordingsList),
        row(Qt::Key_Up, kKeypad, K::PlayVolumeUp, K::None, K::MicVolumeUp),
        row(Qt::Key_Down, kKeypad, K::PlayVolumeDown, K::None, K::MicVolumeDown),
        row(Qt::Key_Left, kKeypad, K::None, K::None, K::HpVolumeDown),
        row(Qt::Key_Right, kKeypad, K::None, K::None, K::HpVolumeUp),
        row(Qt::Key_MediaPrevious, 0, K::Previous, K::None, K::None),
        row(Qt::Key_MediaNext, 0, K::Next, K::None, K::None),
        row(Qt::Key_M, 0, K::None, K::None, K::MicMute),
        row(Qt::Key_H, 0, K::None, K::None, K::HeadphoneMute),
        row(Qt::Key_Q, 0, K::None, K::None, K::MicCue),
    };
}

void removeUnusableKeyBindings(QList<KeyBinding> &rows)
{
    rows.removeIf([](const KeyBinding &r) {
        return !(offers(liveKeyCommands(), r.live) || offers(editorKeyCommands(), r.editor)
            || offers(playerKeyCommands(), r.player));
    });
}

int findKeyBinding(const QList<KeyBinding> &rows, int key, int modifiers)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].key == key && rows[i].modifiers == modifiers)
            return i;
    }
    return -1;
}

QList<KeyCmd> lookupKeyCommands(const QList<KeyBinding> &rows, int key, int modifiers)
{
    const int i = findKeyBinding(rows, key, modifiers);
    if (i < 0)
        return { KeyCmd::None, KeyCmd::None, KeyCmd::None };
    const KeyBinding &r = rows[i];
    return { static_cast<KeyCmd>(r.player), static_cast<KeyCmd>(r.editor),
        static_cast<KeyCmd>(r.live) };
}

bool isBindableKey(int key)
{
    return key != Qt::Key_Escape && key != Qt::Key_Shift && key != Qt::Key_Control
        && key != Qt::Key_Alt;
}

QString keyText(int key, int modifiers)
{
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    if (modifiers & Qt::KeypadModifier)
        text += QStringLiteral("Keypad ");
    if (key == 0)
        return text;
    for (const NamedKey &named : kKeyNames) {
        if (named.key == key)
            return text + QCoreApplication::translate(kContext, named.name);
    }
    if (key > 0 && key < 256)
        return text + QString(QChar(key)).toUpper();
    // Function keys and the other special keys: the name Qt gives the code, without "Key_".
    const char *qtName = QMetaEnum::fromType<Qt::Key>().valueToKey(key);
    if (qtName) {
        QString name = QString::fromLatin1(qtName);
        if (name.startsWith(QLatin1String("Key_")))
            name.remove(0, 4);
        return text + name;
    }
    return text + QStringLiteral("Key 0x%1").arg(quint32(key), 0, 16);
}

QList<KeyBinding> loadKeyBindings(QSettings &settings)
{
    QList<KeyBinding> rows;
    if (settings.contains(kSizeKey)) {
        const int n = settings.beginReadArray(kListKey);
        for (int i = 0; i < n; ++i) {
            settings.setArrayIndex(i);
            KeyBinding r;
            r.editor = settings.value(QStringLiteral("editor")).toInt();
            r.player = settings.value(QStringLiteral("player")).toInt();
            r.live = settings.value(QStringLiteral("live")).toInt();
            r.key = settings.value(QStringLiteral("key")).toInt();
            r.modifiers = settings.value(QStringLiteral("modifiers")).toInt();
            rows.append(r);
        }
        settings.endArray();
    } else {
        rows = defaultKeyBindings();
    }
    removeUnusableKeyBindings(rows);
    return rows;
}

void saveKeyBindings(QSettings &settings, const QList<KeyBinding> &rows)
{
    settings.setValue(kSizeKey, rows.size());
    settings.remove(kListKey);
    settings.beginWriteArray(kListKey);
    int index = 0;
    for (const KeyBinding &r : rows) {
        if (r.key == 0)
            continue;
        settings.setArrayIndex(index++);
        settings.setValue(QStringLiteral("editor"), r.editor);
        settings.setValue(QStringLiteral("player"), r.player);
        settings.setValue(QStringLiteral("live"), r.live);
        settings.setValue(QStringLiteral("key"), r.key);
        settings.setValue(QStringLiteral("modifiers"), r.modifiers);
    }
    settings.endArray();
}

} // namespace tk
