// The keyboard command editor ("Keyboard Command Editor") and the key-press lookup the main
// window routes its shortcut-override events through.
#pragma once

#include <QDialog>
#include <QList>
#include <QRect>
#include <QStringList>
#include <memory>

#include "foundation/keycommands.h"

class QKeyEvent;
class QSettings;

namespace Ui {
class KeyCommands;
}

// Withholds wheel events from a watched widget that has no keyboard focus, so the wheel scrolls
// the table around it instead of changing a choice. Everything else passes.
class MouseWheelWidgetAdjustmentGuard : public QObject
{
    Q_OBJECT

public:
    explicit MouseWheelWidgetAdjustmentGuard(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The one key-command table of the program and its editor. The main window makes one, hidden,
// for the whole run, connects hideme() to hiding it, and passes key presses to KeyPress().
// GUI thread only.
class KeyCommands : public QDialog
{
    Q_OBJECT

public:
    // settings: the instance settings, read for the table and the geometry now and written on
    // Save and on hiding; it must outlive the dialog.
    explicit KeyCommands(QSettings &settings, QWidget *parent = nullptr);
    ~KeyCommands() override;

    // While this dialog is the active window (capture mode): accepts the event and, when a row's
    // key cell is current and the key can be bound, stores the key and its modifiers in that row,
    // or, when another row has them already, selects that row; returns an empty list.
    // Otherwise (lookup mode): the player, editor and live commands of the first row with exactly
    // this key and these modifiers, (None, None, None) when none has them.
    QList<KeyCmd> KeyPress(QKeyEvent *event);
    // Replaces the table by the built-in rows, less the unusable ones (the matrix is not refilled).
    void setDefaults();
    // Sets the form's texts again after a change of language; the command names stay in the
    // language they were made in.
    void retranslate();
    // The text shown for a key with modifiers.
    static QString GetKeyText(int key, int modifiers);

    // The table in use (and being edited while the dialog is shown).
    const QList<KeyBinding> &table() const { return m_table; }

signals:
    // Save or Cancel was pressed: the dialog wants to be hidden.
    void hideme();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Takes every key press so that no key triggers a button or closes the dialog.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_Ok_pressed();
    void on_Cancel_pressed();
    void on_Add_pressed();
    void on_Reset_pressed();
    void on_Default_pressed();
    void on_Delete_pressed();

private:
    void loadTable();
    void fillMatrix();
    void addMatrixRow(int row);
    void captureKey(QKeyEvent *event);

    QStringList m_commandNames;
    QRect m_savedGeometry;
    QList<KeyBinding> m_table;
    QList<KeyBinding> m_committed;
    QList<KeyCmd> m_playerList;
    QList<KeyCmd> m_editorList;
    QList<KeyCmd> m_liveList;
    std::unique_ptr<Ui::KeyCommands> m_form;
    QSettings &m_settings;
    MouseWheelWidgetAdjustmentGuard *m_wheelGuard = nullptr;
};
