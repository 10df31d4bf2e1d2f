// Shared set-up of the answering machine tests: a stand-in for the live panel that keeps every
// request of the machine and passes play files to the controller, and the main window's
// connections of the machine to the panel and the controller.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>

#include "app/controller/clivelib.h"
#include "app/player/answer.h"

namespace answertest {

// Stands in for the live panel: the slots and signals the main window connects the machine
// to. A play file goes to the controller, as the panel's NewPlayName has it selected.
class PanelStandIn : public QObject
{
    Q_OBJECT

public:
    explicit PanelStandIn(CLiveLib *controller)
        : m_ctl(controller)
    { }

    QStringList calls; // "name <path>", "start <ms>", "stop", "mute <b>", "connect <b>", "mic <b>"
    QStringList names; // the play files asked for, in order

    // Only the requests of one kind, in order.
    QStringList requests(const QString &kind) const
    {
        QStringList out;
        for (const QString &c : calls)
            if (c == kind || c.startsWith(kind + QLatin1Char(' ')))
                out << c;
        return out;
    }

signals:
    void DisableEditWindow();
    void StopEditPlay();

public slots:
    void NewPlayName(const QString &name)
    {
        calls << QStringLiteral("name ") + name;
        names << name;
        if (m_ctl)
            m_ctl->SetPlayFile(name);
    }
    void StartPlay(qint64 ms) { calls << QStringLiteral("start %1").arg(ms); }
    void StopPlay() { calls << QStringLiteral("stop"); }
    void on_Mute(bool mute) { calls << QStringLiteral("mute %1").arg(mute); }
    void StartStopConnect(bool on) { calls << QStringLiteral("connect %1").arg(on); }
    void StartStopMic(bool on) { calls << QStringLiteral("mic %1").arg(on); }

private:
    CLiveLib *m_ctl;
};

// The main window's connections of the machine, by name as it makes them; the panel is any
// object with the live panel's slots and signals. False when one of them does not exist.
inline bool wire(Answer *answer, QObject *panel, CLiveLib *ctl)
{
    bool ok = true;
    ok &= bool(
        QObject::connect(answer, SIGNAL(NewPlayFile(QString)), panel, SLOT(NewPlayName(QString))));
    ok &= bool(QObject::connect(
        ctl, SIGNAL(NewPlayFileEditor(QString, int)), answer, SLOT(newfileselected(QString, int))));
    ok &= bool(QObject::connect(ctl, SIGNAL(redrawPlay()), answer, SLOT(redrawPlay())));
    ok &= bool(QObject::connect(ctl, SIGNAL(newPlayingSample(int)), answer,
        SLOT(newPlayingSample(int)), Qt::QueuedConnection));
    ok &= bool(
        QObject::connect(answer, SIGNAL(MessagerPlay(qint64)), panel, SLOT(StartPlay(qint64))));
    ok &= bool(QObject::connect(answer, SIGNAL(MessageStop()), panel, SLOT(StopPlay())));
    ok &= bool(QObject::connect(answer, SIGNAL(doMicmute(bool)), panel, SLOT(on_Mute(bool))));
    ok &= bool(QObject::connect(panel, SIGNAL(DisableEditWindow()), answer, SLOT(PlayerStarted())));
    ok &= bool(QObject::connect(panel, SIGNAL(StopEditPlay()), answer, SLOT(PlayerStopped())));
    ok &= bool(QObject::connect(answer, SIGNAL(doMic(bool)), panel, SLOT(StartStopMic(bool))));
    ok &= bool(
        QObject::connect(answer, SIGNAL(doConnect(bool)), panel, SLOT(StartStopConnect(bool))));
    ok &= bool(QObject::connect(ctl, SIGNAL(UpdateCall(QString, int)), answer,
        SLOT(UpdateCall(QString, int)), Qt::QueuedConnection));
    return ok;
}

// What the main window does each time it opens the machine.
inline void open(Answer *answer, CLiveLib *ctl)
{
    answer->saveState();
    answer->newfileselected(ctl->playFileName, ctl->playIndex);
    answer->show();
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace answertest
