// Helpers every dialog uses: message-box preparation, auto-close, button icons, style-sheet
// edits, saved window geometry, the network proxy; and the hooks through which they reach the
// main window, the live panel and the manager link.
#pragma once

#include <QIcon>
#include <QList>
#include <QNetworkProxy>
#include <QRect>
#include <QString>
#include <functional>

class QMessageBox;
class QNetworkAccessManager;
class QPushButton;
class QWidget;

// What the helpers need from the windows above them. The main window fills these at start-up
// (and the live panel and the manager link when they come and go); an empty hook means "not
// there". GUI thread only.
struct DesktopHooks
{
    // The main window's geometry (client area); a null rectangle, or no hook, while there is
    // no main window.
    std::function<QRect()> mainWindowGeometry;
    // The available geometry of the screen that holds the main window; null until the main
    // window has first been moved.
    std::function<QRect()> mainScreenGeometry;
    // The program-wide font size in pixels; 13 when there is no hook.
    std::function<float()> fontSize;
    // True while the manager link exists and a manager has adopted this instance (its peer id
    // is not 0).
    std::function<bool()> managerAdopted;
    // Passes a box's title, text and buttons to the manager (and clears them when it finishes).
    // The manager link passes on only boxes marked with SetRemoteAnswerable.
    std::function<void(QMessageBox *)> managerWarning;
    // Records a box in the live panel's warning history. Set only while the live panel exists.
    std::function<void(QMessageBox *)> messageHistory;
    // The system's proxies for the program's web requests, queried once at start-up.
    QList<QNetworkProxy> startupProxies;
};

// The one set of hooks of the process.
DesktopHooks &desktopHooks();

// The font size used when no hook gives one.
inline constexpr float kDefaultFontSize = 13.0f;

// Prepares a message box before exec() or show(), after its texts and buttons are set:
// 1. a box without buttons gets Ok;
// 2. every button expands in both directions;
// 3. when a manager has adopted the instance, the box goes to the manager hook, and a box with
//    one button rejects itself after 3000 ms;
// 4. when the box's text-interaction flags include Qt::TextSelectableByKeyboard (the callers'
//    mark for the warning history) and the live panel exists, the box goes to the history hook,
//    and a box with one button rejects itself after 3000 ms (one timer, even when both 3 and 4
//    apply);
// 5. when the box, at its current height, fits 4 pixels under the main window on the main
//    screen, it is moved there, aligned with the main window's left edge; otherwise Qt places it;
// 6. the box stays above all other windows.
// A null box is ignored.
void CenterBox(QMessageBox *box);

// Marks a box as one a control system may see and answer through the manager link (a notice or
// a question whose answer is harmless from afar). Boxes are unmarked by default: their texts stay
// on this machine and only the operator answers them.
void SetRemoteAnswerable(QMessageBox *box, bool on = true);
bool isRemoteAnswerable(const QMessageBox *box);

// Rejects the box after ms milliseconds (a single-shot timer on the GUI thread); nothing happens
// when the box is destroyed first.
void AutoCloseAfter(int ms, QMessageBox *box);

// Clears the button's text, sets the icon and makes the icon a square of trunc(fontSize × 1.5)
// pixels (19 at the font size 13).
void SetPushButtonIcon(QPushButton *button, QIcon icon);

// Replaces every occurrence of oldPart (case-sensitive) in the widget's style sheet by newPart
// and sets the result. An empty oldPart matches nothing, so the sheet stays as it is.
void replacestylesheetpart(QWidget *widget, QString oldPart, QString newPart);

// The widget's geometry (client area, without the window frame), as dialogs store it under the
// settings group "Geometry" when hidden.
QRect getWindowPosition(QWidget *widget);

// Corrects a saved geometry in place and applies it to the widget:
// 1. a width or height under 10 pixels becomes 10 (same top-left);
// 2. when the main screen area does not strictly contain it (touching edges count as outside),
//    a width or height larger than the area's becomes half the area's, and the rectangle is
//    centred on the area. Before the main window has reported its screen, the available area of
//    the widget's own screen (or the primary screen) stands in; with no screen at all this step
//    is skipped.
// 3. the rectangle becomes the widget's geometry.
// A null widget or rect does nothing.
void AdjustWindowPosition(QWidget *widget, QRect *rect);

// Sets the first start-up proxy on the manager, unless there is none or it is a "no proxy".
void AddNetWorkProxy(QNetworkAccessManager *manager);
