#include "app/controller/midi/zunomidi.h"

#include "foundation/platform/midiport.h"

namespace {
constexpr unsigned char kSysexStart = 0xF0;
constexpr unsigned char kSysexEnd = 0xF7;
constexpr unsigned char kMaker[3] = { 0x00, 0x21, 0x4C };
constexpr int kShortestMessage = 17;
} // namespace

ZunoMidi::ZunoMidi(QObject *parent)
    : QObject(parent)
{ }

void ZunoMidi::reset()
{
    cueSwitch = false;
    cueLevel = 0;
    value = 0;
    inputLevel = 0;
    routing = 0;
    presetIndex = -1;
    firstSampleRate = 0;
    secondSampleRate = 0;
    deviceIndex = -1;
    deviceName.clear();
    presetName.clear();
}

QByteArray ZunoMidi::controlChange(int type) const
{
    int controller = 0;
    int data = 0;
    switch (type) {
    case CueSwitch:
        controller = 16;
        data = cueSwitch ? 127 : 0;
        break;
    case CueLevel:
        controller = 17;
        data = (cueLevel + 60) & 0x7F;
        break;
    case Value:
        controller = 18;
        data = value & 0x7F;
        break;
    case ResetAllControllers:
        controller = 121;
        data = 0;
        break;
    case InputLevel:
        controller = 19;
        data = (inputLevel + 70) & 0x7F;
        break;
    case Routing:
        controller = 20;
        data = routing & 0x7F;
        break;
    default:
        return QByteArray();
    }
    QByteArray bytes;
    bytes.append(char(0xB0));
    bytes.append(char(controller));
    bytes.append(char(data));
    return bytes;
}

std::array<unsigned char, 128> unpackSevenBitPayload(const unsigned char *payload, int size)
{
    std::array<unsigned char, 128> u {};
    unsigned bits = 0;
    int held = 0;
    size_t out = 0;
    for (int i = 0; i < size && out < u.size(); ++i) {
        bits = (bits << 7) | (payload[i] & 0x7Fu);
        held += 7;
        if (held >= 8) {
            held -= 8;
            u[out++] = static_cast<unsigned char>((bits >> held) & 0xFFu);
            bits &= (1u << held) - 1u;
        }
    }
    return u;
}

int zunoInputLevelDb(int code)
{
    double db = -70.0;
    if (code >= 90)
        db = (code - 90) * 0.2 - 18.0;
    else if (code >= 60)
        db = (code - 60) * 0.4 - 30.0;
    else if (code >= 1)
        db = 2.0 * code / 3.0 - 70.0;
    return int(float(db));
}

bool ZunoMidi::decodeSysex(const unsigned char *data, int size)
{
    if (!data || size < kShortestMessage || data[0] != kSysexStart || data[1] != kMaker[0]
        || data[2] != kMaker[1] || data[3] != kMaker[2])
        return false;
    // Payload: after the header, up to the byte before the last.
    const std::array<unsigned char, 128> u = unpackSevenBitPayload(data + 4, size - 5);
    auto at = [&u](int j) { return (j >= 0 && j < int(u.size())) ? int(u[size_t(j)]) : 0; };

    if (u[21] != 0) {
        int n = 0;
        while (n < 12 && u[size_t(21 + n)] != 0)
            ++n;
        presetName = QString::fromUtf8(reinterpret_cast<const char *>(u.data() + 21), n);
    } else {
        presetName = QStringLiteral("Preset %1").arg(int(u[0]) + 1);
    }
    const int k = u[1];
    firstSampleRate = at(k + 2);
    secondSampleRate = at(k + 3);
    presetIndex = u[0] & 0x0F;
    cueLevel = static_cast<signed char>(u[2]);
    cueSwitch = (u[4] & 0x40) != 0;
    inputLevel = zunoInputLevelDb(u[19]);
    value = u[3];
    emit presetChanged();
    return true;
}

bool zunoInterfaceChosen(bool on, const QString &inputName, const QString &outputName)
{
    if (!on)
        return false;
    const QString mark = QStringLiteral("ZUNO-D");
    if (!inputName.contains(mark) || !outputName.contains(mark))
        return false;
    auto afterParen = [](const QString &s) {
        const int p = int(s.indexOf(QLatin1Char('(')));
        return p < 0 ? QString() : s.mid(p + 1);
    };
    return afterParen(inputName) == afterParen(outputName);
}

int findZunoMidiDevice(const QList<MidiDeviceEntry> &devices, const QString &inputName)
{
    for (int i = 0; i < devices.size(); ++i) {
        const MidiDeviceEntry &d = devices.at(i);
        if (d.online && inputName.contains(d.name))
            return i;
    }
    return -1;
}

SysexAssembler::SysexAssembler(Handler handler, void *context)
    : m_handler(handler)
    , m_context(context)
{ }

void SysexAssembler::feed(const unsigned char *bytes, int size)
{
    for (int i = 0; i < size; ++i) {
        const unsigned char b = bytes[i];
        if (b == kSysexStart) {
            if (m_inMessage)
                ++m_dropped; // an unfinished message: the new start wins
            m_used = 0;
            m_inMessage = true;
            m_buffer[size_t(m_used++)] = b;
            continue;
        }
        if (!m_inMessage)
            continue; // nothing to collect until the next start
        if (m_used >= kCapacity) {
            // Longer than any message of the interface: drop it, wait for the next start.
            m_inMessage = false;
            m_used = 0;
            ++m_dropped;
            continue;
        }
        m_buffer[size_t(m_used++)] = b;
        if (b == kSysexEnd) {
            m_inMessage = false;
            if (m_handler)
                m_handler(m_context, m_buffer.data(), m_used);
            m_used = 0;
        }
    }
}

int zunoMidiOut(const ZunoMidi &state, MidiPort *port, int type)
{
    if (state.deviceIndex == -1 || !port)
        return type;
    const QByteArray bytes = state.controlChange(type);
    if (bytes.isEmpty() || !port->send(bytes))
        return type;
    return 0;
}
