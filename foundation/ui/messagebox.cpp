// Helpers every dialog uses: message-box preparation, auto-close, button icons, style-sheet
// edits, saved window geometry, the network proxy.
#include "foundation/ui/messagebox.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kAutoCloseMs = 3000;
// Set on a box once its auto-close is scheduled, so that a box that reaches both the manager and
// the history is rejected once (a second reject would emit finished() a second time).
constexpr const char *kAutoCloseProperty = "tkAutoCloseScheduled";
// Set on a box that may be mirrored to the manager and answered from there.
constexpr const char *kRemoteAnswerableProperty = "tkRemoteAnswerable";

void scheduleAutoCloseOnce(QMessageBox *box)
{
    if (box->property(kAutoCloseProperty).toBool())
        return;
    box->setProperty(kAutoCloseProperty, true);
    AutoCloseAfter(kAutoCloseMs, box);
}

QRect screenArea(QWidget *widget)
{
    const DesktopHooks &hooks = desktopHooks();
    const QRect area = hooks.mainScreenGeometry ? hooks.mainScreenGeometry() : QRect();
    if (!area.isNull())
        return area;
    QScreen *screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

DesktopHooks &desktopHooks()
{
    static DesktopHooks hooks;
    return hooks;
}

void CenterBox(QMessageBox *box)
{
    if (!box)
        return;
    const DesktopHooks &hooks = desktopHooks();

    if (box->buttons().isEmpty())
        box->addButton(QMessageBox::Ok);
    for (QAbstractButton *button : box->buttons())
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    if (hooks.managerAdopted && hooks.managerAdopted()) {
        if (hooks.managerWarning)
            hooks.managerWarning(box);
        if (box->buttons().size() == 1)
            scheduleAutoCloseOnce(box);
    }

    if ((box->textInteractionFlags() & Qt::TextSelectableByKeyboard) && hooks.messageHistory) {
        hooks.messageHistory(box);
        if (box->buttons().size() == 1)
            scheduleAutoCloseOnce(box);
    }

    const QRect main = hooks.mainWindowGeometry ? hooks.mainWindowGeometry() : QRect();
    const QRect screen = hooks.mainScreenGeometry ? hooks.mainScreenGeometry() : QRect();
    if (!main.isNull() && main.bottom() + box->height() + 4 < screen.bottom())
        box->move(main.left(), main.bottom() + 4);

    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
}

void SetRemoteAnswerable(QMessageBox *box, bool on)
{
    if (box)
        box->setProperty(kRemoteAnswerableProperty, on);
}

bool isRemoteAnswerable(const QMessageBox *box)
{
    return box && box->property(kRemoteAnswerableProperty).toBool();
}

void AutoCloseAfter(int ms, QMessageBox *box)
{
    if (!box)
        return;
    // The box is the timer's context: destroyed first, the timer never fires.
    QTimer::singleShot(ms, box, [box] { box->reject(); });
}

void SetPushButtonIcon(QPushButton *button, QIcon icon)
{
    if (!button)
        return;
    const DesktopHooks &hooks = desktopHooks();
    const double fontSize = hooks.fontSize ? double(hooks.fontSize()) : double(kDefaultFontSize);
    const int side = static_cast<int>(fontSize * 3 * 0.5);
    button->setText(QString());
    button->setIcon(icon);
    button->setIconSize(QSize(side, side));
}

void replacestylesheetpart(QWidget *widget, QString oldPart, QString newPart)
{
    if (!widget)
        return;
    QString sheet = widget->styleSheet();
    // QString::replace would put newPart between every two characters for an empty oldPart.
    if (!oldPart.isEmpty())
        sheet.replace(oldPart, newPart, Qt::CaseSensitive);
    widget->setStyleSheet(sheet);
}

QRect getWindowPosition(QWidget *widget)
{
    return widget ? widget->geometry() : QRect();
}

void AdjustWindowPosition(QWidget *widget, QRect *rect)
{
    if (!widget || !rect)
        return;
    QRect r = *rect;
    if (r.width() < 10)
        r.setRight(r.left() + 9);
    if (r.height() < 10)
        r.setBottom(r.top() + 9);

    const QRect area = screenArea(widget);
    if (!area.isNull() && !area.contains(r, true)) {
        int width = r.width();
        int height = r.height();
        if (width > area.width())
            width = area.width() / 2;
        if (height > area.height())
            height = area.height() / 2;
        const int left = (area.left() + area.right()) / 2 - (width - 1) / 2;
        const int top = (area.top() + area.bottom()) / 2 - (height - 1) / 2;
        r = QRect(left, top, width, height);
    }
    *rect = r;
    widget->setGeometry(r);
}

void AddNetWorkProxy(QNetworkAccessManager *manager)
{
    if (!manager)
        return;
    const QList<QNetworkProxy> &proxies = desktopHooks().startupProxies;
    if (proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy)
        return;
    manager->setProxy(proxies.first());
}
