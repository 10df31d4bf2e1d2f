/*
 * Runs the notice for an incoming call and the confirmation asked before an outgoing one. The
 * notice reports the user's choice through cwbutton, whether it comes from a button or from
 * acknowledgeIncomingCall, and copies its texts to the controller whenever it is shown, hidden or
 * retranslated. bindIncomingCall joins the parts: call states go from the controller to the
 * platform object, dismissals go back, and a pickup raises the main window and starts the
 * microphone.
 */
#include "app/live/callwarning.h"

#include <QApplication>
#include <QHideEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

#include "app/controller/clivelib.h"
#include "app/live/studiowindow.h"
#include "foundation/ui/xplatform.h"
#include "ui_asktocall.h"
#include "ui_callwarning.h"

// --- incoming call ------------------------------------------------------------------------

callwarning::callwarning(QWidget *parent)
    : CallNoticeDialog(parent)
    , ui(std::make_unique<Ui::callwarning>())
{
    ui->setupUi(this);
    // Done before the dialog is shown, because setWindowFlags hides a visible window.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

callwarning::~callwarning() = default;

void callwarning::setLabel(const QString &text)
{
    ui->label->setText(text);
}

// Compares object names, which translation leaves alone; an unknown name hides nothing.
void callwarning::hideButton(const QString &name)
{
    for (QPushButton *b : { ui->pickup, ui->ignore, ui->reject })
        if (b->objectName() == name)
            b->hide();
}

void callwarning::retranslate()
{
    const QString label = ui->label->text();
    const QString title = windowTitle();
    ui->retranslateUi(this);
    // The label and title belong to the current call, not to the form.
    ui->label->setText(label);
    setWindowTitle(title);
    // Sent last, so the message joins the restored label and title with the newly translated
    // button texts.
    SetEmberWarningMessage();
}

// Ends each part with "::", as in "Title::Label::Pickup::Reject::Ignore::". While the dialog is
// hidden the text is empty and is still sent, replacing the previous message. setLabel sends
// nothing itself; showEvent picks up a label set beforehand.
void callwarning::SetEmberWarningMessage()
{
    QString text;
    if (isVisible()) {
        for (const QString &part : { windowTitle(), ui->label->text(), ui->pickup->text(),
                 ui->reject->text(), ui->ignore->text() })
            text += part + QLatin1String("::");
    }
    if (CLiveLib *ctl = ControlLiveLib.load())
        ctl->SetEmberWarningMessage(text);
}

void callwarning::on_pickup_clicked()
{
    emit cwbutton(QStringLiteral("pickup"));
}

void callwarning::on_ignore_clicked()
{
    emit cwbutton(QStringLiteral("ignore"));
}

void callwarning::on_reject_clicked()
{
    emit cwbutton(QStringLiteral("reject"));
}

void callwarning::showEvent(QShowEvent *event)
{
    CallNoticeDialog::showEvent(event);
    SetEmberWarningMessage();
}

void callwarning::hideEvent(QHideEvent *event)
{
    CallNoticeDialog::hideEvent(event);
    SetEmberWarningMessage();
}

// Answers the first visible notice and returns false when there is none. 1 picks up, 2 ignores and
// any other value, such as 0, rejects. The slots are called directly, so a button hidden by
// hideButton does not block its choice.
bool acknowledgeIncomingCall(int value)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        auto *dialog = qobject_cast<callwarning *>(w);
        if (!dialog || !dialog->isVisible())
            continue;
        if (value == 1)
            dialog->on_pickup_clicked();
        else if (value == 2)
            dialog->on_ignore_clicked();
        else
            dialog->on_reject_clicked();
        return true;
    }
    return false;
}

void bindIncomingCall(
    xplatform &platformObject, CLiveLib *controller, StudioWindow *panel, QWidget *mainWindow)
{
    platformObject.callDialogFactory = [] { return new callwarning; };
    if (controller) {
        // The callback holds a plain pointer, so the platform object must outlive its use by the
        // controller. The connection below ends by itself when either object is destroyed.
        xplatform *p = &platformObject;
        controller->setCallNotice([p](int state, const QString &caller, int protocol) {
            p->CallStatus(state, caller, protocol);
        });
        QObject::connect(&platformObject, &xplatform::Dismiss, controller, &CLiveLib::CallDismiss);
    }
    if (!panel)
        return;
    // Becomes null if the main window is destroyed before the queued handler runs; the microphone
    // is then started without raising a window.
    QPointer<QWidget> main(mainWindow);
    QObject::connect(
        &platformObject, &xplatform::Pickup, panel,
        [panel, main](QString) {
            if (main) {
                if (main->isMinimized())
                    main->showNormal();
                main->activateWindow();
                main->show();
            }
            panel->StartStopMic(true);
        },
        Qt::QueuedConnection);
}

// --- call confirmation --------------------------------------------------------------------

asktocall::asktocall(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::asktocall>())
{
    ui->setupUi(this);
}

asktocall::~asktocall() = default;

void asktocall::setLabel(const QString &text, const QString &buttonText)
{
    ui->label->setText(text);
    // An empty buttonText selects the translated default, so a caller need not supply one.
    ui->call->setText(buttonText.isEmpty() ? tr("Call") : buttonText);
}

void asktocall::retranslate()
{
    const QString label = ui->label->text();
    const QString title = windowTitle();
    ui->retranslateUi(this);
    ui->label->setText(label);
    setWindowTitle(title);
}

void asktocall::on_call_clicked()
{
    // Sent before Call, so directly connected receivers can hide the dialog before the call
    // begins.
    emit hideme();
    emit Call(true);
}

void asktocall::on_reject_clicked()
{
    // Call is not emitted with false; a refusal shows only as hideme without a Call after it.
    emit hideme();
}
