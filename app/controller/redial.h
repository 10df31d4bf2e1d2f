// The redial count-down: counts the tries of one sequence and, after a short count-down,
// asks for the same call to be placed again. The texts it would show go to a view (a dialog in
// the program, a recorder in tests), so the count-down itself needs no widgets.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class Redial : public QObject
{
    Q_OBJECT

public:
    // What the count-down shows: visible, the failure text, the count-down and the tries text.
    struct View
    {
        bool visible = false;
        QString errorText;
        QString countText;
        QString triesText;
    };

    explicit Redial(QObject *parent = nullptr);

    void Init(int delay, int tries);
    // Starts the count-down for the next try; false when no try is left (the counts are then
    // restored for the next sequence).
    bool WaitNext(const QString &errorText, const QString &calledText);
    // A sequence is running while tries are used.
    bool running() const { return triesLeft != tries; }
    const View &view() const { return m_view; }
    bool ticking() const { return secondTimer.isActive(); }

    int delay = 5;
    int tries = 3;
    int secondsLeft = 0;
    int triesLeft = 3;

signals:
    void timeout();
    void viewChanged();

public slots:
    void sectimer();
    // "Redial now": the call is placed at once; the sequence goes on.
    void on_buttonBox_accepted();
    // Cancel, and also closing the count-down any other way: no call, all tries restored.
    void on_buttonBox_rejected();

private:
    QString countText() const;
    void hide();

    QTimer secondTimer;
    View m_view;
};
