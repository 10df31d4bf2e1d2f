// The instance's end of the manager link: it joins the bus "TKMANAGERQT", adopts the member that
// announces itself as the manager, keeps the status record up to date and sends it, and turns
// the manager's parameter frames into a signal for the main window.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "app/main/link/instancestatusrecord.h"

class MultiCastSocketServer;
class QTimer;

// Everything runs in the GUI thread: the bus member has no thread of its own, and the controller
// is read through ControlLiveLib (a record without a controller carries the identity only).
//
// Sends: every change of a watched value (SendRemoteMsg with -2) sends the record only when it
// changed; every other code builds it in full. Each send restarts the 888 ms tick, which sends a
// full record with -3, so a manager hears from the instance at least every 888 ms once adopted.
// A record always goes out, also without a station in use (its name slot is then empty): the
// manager waits for the first record of an instance it started.
class Remote : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 888;

    // name: the Ember+ name; windowId: the main window's native id (the record has its low 32
    // bits). Joins the bus at once (as a member only; it retries every second while no manager
    // hosts the hub) and sets the manager hooks of the message boxes.
    Remote(const QString &name, unsigned long long windowId);
    ~Remote() override;
    Remote(const Remote &) = delete;
    Remote &operator=(const Remote &) = delete;

    // The identity the records carry. The same port again changes only name and tag (they go
    // with the next record); a new port first sends a record with 2 under the old port, then
    // one with -100 under the new one; the very first call sends only the one with -100.
    void setIdentity(const QString &name, int emberPort, int groupTag);

    // -2: a differential send (a full one before any record exists); any other code: a full
    // record, carrying the code itself for 2 and -100 and the computed status otherwise.
    void SendRemoteMsg(int code);
    // The status code a full record would carry now.
    int GetSignal() const;
    // The SIP status of the record; its text (UTF-8, at most 255 bytes and a zero, empty when
    // there is none) goes into text, a buffer of 256 bytes.
    int NACIPStatus(char *text) const;
    // Sends the record to the adopted manager (nothing without one); code 2 waits until the
    // bytes have left, so that the record is out before the instance goes on closing. The flag
    // has no effect.
    void platformSend(int code, bool flag = false);
    // One parameter frame from the manager or the producer: remoteReceived when its length
    // field matches its data, silently dropped otherwise.
    void platformReceive(const QByteArray &frame);
    // Creates the tick timer on first use and (re)starts it with 888 ms; it repeats.
    void managerPipeTickStart();

    // The adopted manager's member id, 0 while there is none.
    quint16 managerId() const { return m_managerId; }
    // This instance's member id on the bus, 0 until the hub assigned one.
    quint16 busId() const;
    QString instanceName() const { return m_name; }
    int emberPort() const { return m_emberPort; }
    int groupTag() const { return m_groupTag; }
    // The record as last built or sent.
    const InstanceStatusRecord &record() const { return m_record; }
    MultiCastSocketServer *bus() const { return m_bus; }
    // Null until the first adoption.
    QTimer *tickTimer() const { return m_tick; }
    // The tick's interval from the next (re)start on, 888 ms unless changed: tests lengthen it
    // to drive the ticks themselves.
    void setTickInterval(int ms) { m_tickMs = ms; }

signals:
    void remoteReceived(int teskpar, int value, QByteArray vdata);

private slots:
    void managerPipeMessageRecieve(QByteArray data, quint16 sender);
    void managerPipeTickHandle();

private:
    void managerPipeInit();
    void buildFullRecord(int signalCode);
    bool updateChangedValues();
    void sendText(quint16 to, const QByteArray &message);

    QString m_name;
    int m_groupTag = 0;
    int m_emberPort = 0;
    unsigned long long m_windowId = 0;
    InstanceStatusRecord m_record;
    bool m_recordBuilt = false;
    MultiCastSocketServer *m_bus = nullptr;
    quint16 m_managerId = 0;
    QTimer *m_tick = nullptr;
    int m_tickMs = kTickMs;
};

// The manager link of the program, made by the main window at the first show of the live panel;
// null before.
extern Remote *remote;
