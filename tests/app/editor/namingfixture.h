// The main window's side of a naming request, as its ChooseName slot answers one: at most one
// naming dialog, its answer delivered queued to the requester's slot, or a modal run.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/editor/choosename.h"

namespace namingtest {

class NamingHost : public QObject
{
public:
    explicit NamingHost(QWidget *window)
        : m_window(window)
    { }
    ~NamingHost() override { delete dialog; }

    // Returns false after a request with a receiver (the dialog is shown), else the result of
    // the modal run.
    bool ChooseName(const QObject *receiver, const char *member, const QString &title,
        const QString &label, const QString &comment, const QString &name, const QString &format)
    {
        delete dialog;
        dialog = new choosename(m_window, title, label, name, format);
        dialog->SetComment(comment);
        ++requests;
        if (receiver && member) {
            choosename *d = dialog;
            connect(d, &choosename::hideme, d, &QWidget::hide, Qt::QueuedConnection);
            connect(d, SIGNAL(newText(QString, QString)), receiver, member, Qt::QueuedConnection);
            d->show();
            return false;
        }
        return dialog->showExec();
    }

    QPointer<choosename> dialog;
    int requests = 0;

private:
    QWidget *m_window;
};

} // namespace namingtest
