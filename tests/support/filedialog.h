// Answers a file dialog the program opened, as a user typing the path into its name field and
// pressing Open would. QFileDialog::selectFile leaves the name field alone once that field has
// the keyboard focus, and the dialog then accepts nothing and stays open; whether the focus has
// arrived depends on timing, so the field is filled here directly.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>

namespace tk::test {

// True when the dialog took path and closed. A dialog that refuses the answer is rejected, so
// the operation that opened it returns instead of waiting for a user.
inline bool answerFileDialog(QFileDialog *dialog, const QString &path)
{
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    else
        dialog->selectFile(path);
    static_cast<QDialog *>(dialog)->accept();
    if (!dialog->isVisible())
        return true;
    static_cast<QDialog *>(dialog)->reject();
    return false;
}

} // namespace tk::test
