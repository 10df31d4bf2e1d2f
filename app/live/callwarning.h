// The incoming-call dialog (Pickup, Ignore, Reject) and the call-confirmation dialog offered
// after a station was added from a link; both only emit what the operator chose.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "foundation/ui/callnoticedialog.h"

class CLiveLib;
class StudioWindow;
class xplatform;

namespace Ui {
class callwarning;
class asktocall;
}

// Made once by the platform object (without a parent) and then only shown and hidden. While it
// is on screen its question is the instance's warning on the manager link.
class callwarning : public CallNoticeDialog
{
    Q_OBJECT

public:
    explicit callwarning(QWidget *parent = nullptr);
    ~callwarning() override;

    // The caller label; the text is shown as plain text, never as markup.
    void setLabel(const QString &text) override;
    // Hides the button whose object name is exactly name ("pickup", "ignore", "reject").
    void hideButton(const QString &name);
    void retranslate();
    // Publishes "title::label::pickup::reject::ignore::" while visible, the empty text when not.
    void SetEmberWarningMessage();

public slots:
    // Other parts press the buttons by calling these.
    void on_pickup_clicked();
    void on_ignore_clicked();
    void on_reject_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::callwarning> ui;
};

// The manager's acknowledge of an incoming call: on the first visible incoming-call dialog,
// 1 presses Pickup, 2 Ignore and any other value Reject. Returns false, pressing nothing, when
// no incoming-call dialog is visible. No other window is ever answered from here: a remote
// command must not decide the operator's open questions.
bool acknowledgeIncomingCall(int value);

// Wires the incoming call as the main window does at start-up: the controller's call notices go
// to the platform object, which makes this dialog on the first call, shows it and rings; Reject
// declines the call at the controller; Pickup (queued) brings the main window back and switches
// the panel's Mic on, which answers the call. mainWindow may be null.
void bindIncomingCall(
    xplatform &platformObject, CLiveLib *controller, StudioWindow *panel, QWidget *mainWindow);

class asktocall : public QDialog
{
    Q_OBJECT

public:
    explicit asktocall(QWidget *parent = nullptr);
    ~asktocall() override;

    // The question (plain text) and the text of the call button; an empty one reads "Call".
    void setLabel(const QString &text, const QString &buttonText);
    void retranslate();

signals:
    void Call(bool on);
    void hideme();

private slots:
    // hideme first, then Call(true): the dialog is gone before the panel starts connecting.
    void on_call_clicked();
    void on_reject_clicked();

private:
    std::unique_ptr<Ui::asktocall> ui;
};
