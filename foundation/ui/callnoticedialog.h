// The incoming-call dialog as the platform object sees it; the live panel provides the real one.
#pragma once

#include <QDialog>
#include <QString>

// The live panel's incoming-call dialog derives from this, and the main window hands the platform
// object a factory for it (xplatform::callDialogFactory). The platform object sets the title and
// the label, shows, raises and closes it.
class CallNoticeDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    // The text of the dialog's caller label.
    virtual void setLabel(const QString &text) = 0;

signals:
    // A button was pressed: "pickup", "ignore" or "reject".
    void cwbutton(const QString &button);
};
