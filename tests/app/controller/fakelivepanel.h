// A headless stand-in for the live panel: it answers the controller's call-state codes the way
// the panel's buttons do (Connect, Mic, Record, Play), runs the status poll and the record
// tick, and records every code and every error box it would show.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "app/controller/audio/audiobackend.h"

class CLiveLib;

// A sound system that opens at once and never calls the entry points: the test calls them.
class PassiveBackend : public AudioBackend
{
public:
    bool isAvailable() override { return true; }
    QString stateText() const override { return QString(); }
    QList<AudioDeviceInfo> devices(int) override { return {}; }
    AudioDeviceInfo defaultDevice(int) override { return {}; }
    AudioOpenResult start(const AudioOpenRequest &r, AudioEntryPoints *) override
    {
        running = !failNext;
        AudioOpenResult out;
        out.code = failNext ? 1 : 0;
        out.inputRate = r.inputRate;
        out.outputRate = r.outputRate;
        out.bufferFrames = 256;
        return out;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    bool running = false;
    bool failNext = false;
};

class FakeLivePanel : public QObject
{
    Q_OBJECT

public:
    // With poll set, a 100 ms timer calls the controller's status poll while Connect is on.
    explicit FakeLivePanel(CLiveLib *controller, bool poll = true);

    // The four buttons as the user (or a command) sets them.
    void setConnect(bool on);
    void setMic(bool on);
    void setRecord(bool on);

    bool connectOn = false;
    bool micOn = false;
    bool recordOn = false;
    bool playOn = false;
    QString peerName;
    QStringList errors; // texts of the error boxes the panel would show
    QList<QPair<int, QString>> codes; // every call-state code received, in order

    int count(int code) const;
    bool seen(int code) const { return count(code) > 0; }
    QString lastText(int code) const;

public slots:
    void UpdateCall(const QString &text, int code);
    void StartStopTimer(int kind, int ms);

private:
    void fail(const QString &message, bool redial);

    CLiveLib *m_ctl;
    bool m_poll;
    QTimer m_status;
    QTimer m_record;
};
