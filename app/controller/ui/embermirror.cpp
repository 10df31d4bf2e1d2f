// The message-box form of the controller's message mirror. It lives with the widgets so that the
// controller library itself needs no widget module.
#include <QMessageBox>
#include <QPushButton>

#include "app/controller/clivelib.h"

void CLiveLib::SetEmberWarningMessage(QMessageBox *box)
{
    if (!box) {
        SetEmberWarningMessage(QString());
        return;
    }
    const QLatin1String separator("::");
    QString text = box->windowTitle() + separator + box->text() + separator;
    if (box->button(QMessageBox::Ok))
        text += QLatin1String("Ok::");
    if (box->button(QMessageBox::Cancel))
        text += QLatin1String("Cancel::");
    if (box->button(QMessageBox::Yes))
        text += QLatin1String("Yes::");
    if (box->button(QMessageBox::No))
        text += QLatin1String("No::");
    // A box handed in again keeps one connection: the mirror is cleared once when it closes.
    QObject::disconnect(box, &QDialog::finished, this, &CLiveLib::clearEmberWarningMessage);
    connect(box, &QDialog::finished, this, &CLiveLib::clearEmberWarningMessage);
    SetEmberWarningMessage(text);
}
