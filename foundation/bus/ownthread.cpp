// The thread a bus or link object may own.
#include "foundation/bus/ownthread.h"

namespace tk {

QThread *startOwnThread(QObject *object, QObject *parent, const QString &name,
    std::function<void()> started, std::function<void()> finished)
{
    auto *thread = new QThread;
    thread->setObjectName(name);
    // Only an object without parent can change threads; the parent still owns the object.
    object->setParent(nullptr);
    if (parent != nullptr) {
        QObject::connect(
            parent, &QObject::destroyed, object, [object] { delete object; }, Qt::DirectConnection);
    }
    object->moveToThread(thread);
    QObject::connect(thread, &QThread::started, object, std::move(started));
    // Emitted in the owned thread after its event loop has ended.
    QObject::connect(thread, &QThread::finished, object, std::move(finished), Qt::DirectConnection);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
    return thread;
}

void endOwnThread(QThread *thread, const std::function<void()> &shutDown)
{
    if (QThread::currentThread() == thread) {
        // Deleted from its own event loop: the thread deletes itself once it has ended.
        shutDown();
        thread->quit();
        return;
    }
    thread->quit();
    thread->wait(); // the finished handler ran in the owned thread as it ended
    delete thread;
}

} // namespace tk
