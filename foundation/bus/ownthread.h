// The thread a bus or link object may own: moving the object in, and ending the thread with it.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <functional>
#include <utility>

namespace tk {

// Makes a thread named name, moves object into it and starts it. The parent (which may be null)
// still owns the object: it deletes the object when it is destroyed itself. started runs in the
// new thread once it runs; finished runs there after its event loop has ended. Call from the
// object's constructor, before anything else lives in it.
QThread *startOwnThread(QObject *object, QObject *parent, const QString &name,
    std::function<void()> started, std::function<void()> finished);

// Ends a thread made by startOwnThread from the owning object's destructor: from any other
// thread it quits the loop, waits for the end (finished has run) and frees the thread; from its
// own thread it runs shutDown now and lets the thread free itself once it has ended.
void endOwnThread(QThread *thread, const std::function<void()> &shutDown);

// Runs f in the thread object lives in; true when it was queued there from another thread, false
// when the caller already is in that thread and should run it itself.
template <typename F> bool queuedToObjectThread(QObject *object, F &&f)
{
    if (QThread::currentThread() == object->thread())
        return false;
    QMetaObject::invokeMethod(object, std::forward<F>(f), Qt::QueuedConnection);
    return true;
}

} // namespace tk
