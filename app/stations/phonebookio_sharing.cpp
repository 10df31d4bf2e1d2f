// Sharing book 0 with the other instances that use the same phonebook folder.
#include "app/controller/clivelib.h"
#include "app/stations/phonebookio.h"
#include "foundation/bus/multicastsocketserver.h"

void phonebookIO::WatchPhoneBook(const QString &name)
{
    if (watchBus)
        return;
    watchBus = new MultiCastSocketServer(this, name, 0);
    connect(watchBus, &MultiCastSocketServer::dataFromServer, this,
        &phonebookIO::messageWatchPhoneBookPipe);
}

void phonebookIO::messageWatchPhoneBookPipe(QByteArray data, quint16 sender)
{
    if (!watchBus)
        return;
    const QString text = QString::fromLocal8Bit(data);
    const bool fromSelf = sender == watchBus->ownId();
    if (text.startsWith(QLatin1String("pingrequest"))) {
        if (!fromSelf)
            watchBus->broadcastData(QStringLiteral("SignalShared"));
    } else if (text.startsWith(QLatin1String("serverlost"))) {
        shared = false;
    } else if (text.startsWith(QLatin1String("SignalShared"))) {
        shared = true;
    } else if (text.startsWith(QLatin1String("CHANGED")) && !fromSelf) {
        qInfo() << "Reloading Phonebook on change from" << sender;
        ReloadPhonebook(0);
        emit InitStationList();
        if (!m_controller || m_controller->connectState.load() == 0)
            SetProfile(currentBook, currentIndex);
    }
}
