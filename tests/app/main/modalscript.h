// Drives the modal dialogs a main-window operation opens, one after the other, and the answers
// the tests give to the password dialog and to message boxes.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <vector>

#include "app/editor/choosename.h"
#include "ui_choosename.h"

namespace tk::test {

// Acts on the program's modal dialogs in turn: each step waits for the next modal widget of its
// type and acts on it once; done() tells whether every step has run.
class ModalScript : public QObject
{
public:
    template <typename T> ModalScript &then(std::function<void(T *)> act)
    {
        m_steps.push_back([act](QWidget *w) {
            T *t = qobject_cast<T *>(w);
            if (t)
                act(t);
            return t != nullptr;
        });
        return *this;
    }
    void start()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(10);
    }
    bool done() const { return m_next >= int(m_steps.size()); }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == m_last || done())
            return;
        if (m_steps[size_t(m_next)](w)) {
            m_last = w;
            ++m_next;
        }
    }
    std::vector<std::function<bool(QWidget *)>> m_steps;
    int m_next = 0;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// The password dialog answered with a text.
inline std::function<void(choosename *)> typePassword(const QString &text, QString *title = nullptr)
{
    return [text, title](choosename *d) {
        if (title)
            *title = d->windowTitle();
        d->form()->name->setText(text);
        QTest::mouseClick(d->form()->OK, Qt::LeftButton);
    };
}

// A message box whose title and text are kept, answered with button.
inline std::function<void(QMessageBox *)> answerBox(
    QString *title, QString *text, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    return [title, text, button](QMessageBox *box) {
        *title = box->windowTitle();
        *text = box->text();
        QTimer::singleShot(0, box, [box, button] { box->done(button); });
    };
}

} // namespace tk::test
