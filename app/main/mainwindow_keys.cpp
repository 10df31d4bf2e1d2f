// Keyboard commands, program-wide: while one of the command windows is active, a key's commands
// are offered to the player, the audio editor and the live panel, in that order, until one
// takes it. The key-command editor records bindings while it is active.
#include <QApplication>
#include <QDebug>
#include <QKeyEvent>

#include "app/editor/edit.h"
#include "app/live/studiowindow.h"
#include "app/main/mainwindow.h"
#include "app/player/player.h"
#include "foundation/ui/keycommandsdialog.h"

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_keyCommands || event->type() != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    const bool commandWindowActive = m_keyCommands->isActiveWindow()
        || (m_live && m_live->isActiveWindow()) || (m_editor && m_editor->isActiveWindow())
        || (m_player && m_player->isActiveWindow());
    if (!commandWindowActive)
        return QMainWindow::eventFilter(watched, event);

    auto *key = static_cast<QKeyEvent *>(event);
    qWarning().noquote() << "eventFilter shortcutoverride key" << key->key() << key->timestamp();
    const QList<KeyCmd> commands = m_keyCommands->KeyPress(key);
    if (commands.isEmpty()) {
        // The key-command editor took the key for a binding.
        event->accept();
        return true;
    }
    if (commands.size() != 3)
        return QMainWindow::eventFilter(watched, event);

    auto handled = [event] {
        event->accept();
        return true;
    };
    if (m_player && !m_player->isHidden()) {
        const int r = m_player->KeyCmdEvent(commands.at(0), key);
        if (r == -1)
            return QMainWindow::eventFilter(watched, event);
        if (r != 0)
            return handled();
    }
    if (m_editor) {
        const int r = m_editor->KeyCmdEvent(commands.at(1), key);
        if (r == -1)
            return QMainWindow::eventFilter(watched, event);
        if (r != 0)
            return handled();
    }
    if (m_live) {
        const int r = m_live->KeyCmdEvent(commands.at(2), key);
        if (r != -1 && r != 0)
            return handled();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowKeyboardEditor()
{
    if (!m_keyCommands)
        return;
    m_keyCommands->show();
    m_keyCommands->raise();
    m_keyCommands->activateWindow();
}

void MainWindow::HideKeyboardEditor()
{
    if (m_keyCommands)
        m_keyCommands->hide();
    ActivateMe();
}

void MainWindow::on_actionShow_keyboard_editor_triggered()
{
    ShowKeyboardEditor();
}
