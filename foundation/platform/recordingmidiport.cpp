// A MIDI port that keeps what it is sent, for tests of the code that sends MIDI.
#include "foundation/platform/recordingmidiport.h"

bool RecordingMidiPort::open(const QString &destination)
{
    m_destination = destination;
    m_open = true;
    m_error.clear();
    return true;
}

void RecordingMidiPort::close()
{
    m_open = false;
}

bool RecordingMidiPort::send(const QByteArray &bytes)
{
    if (!m_open) {
        m_error = QStringLiteral("MIDI port is not open");
        return false;
    }
    if (m_acceptLeft == 0) {
        m_error = QStringLiteral("MIDI destination refused the bytes");
        return false;
    }
    if (m_acceptLeft > 0)
        --m_acceptLeft;
    m_packets.append(bytes);
    return true;
}

QByteArray RecordingMidiPort::bytes() const
{
    QByteArray all;
    for (const QByteArray &p : m_packets)
        all += p;
    return all;
}
