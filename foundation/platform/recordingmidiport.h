// A MIDI port that keeps what it is sent, for tests of the code that sends MIDI.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "foundation/platform/midiport.h"

// Records every send() as one packet. It can be made to refuse sends, to check how senders
// handle a port that fails part-way.
class RecordingMidiPort final : public MidiPort
{
public:
    bool isAvailable() const override { return true; }
    bool open(const QString &destination) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool send(const QByteArray &bytes) override;
    QString errorString() const override { return m_error; }

    // The destination of the last open().
    QString destination() const { return m_destination; }
    // Every packet accepted since construction, in order.
    const QList<QByteArray> &packets() const { return m_packets; }
    // All accepted bytes joined.
    QByteArray bytes() const;
    // Accepts this many more packets, then refuses every send; a negative count never refuses.
    void refuseAfter(int packets) { m_acceptLeft = packets; }

private:
    QString m_destination;
    QList<QByteArray> m_packets;
    QString m_error;
    int m_acceptLeft = -1;
    bool m_open = false;
};
