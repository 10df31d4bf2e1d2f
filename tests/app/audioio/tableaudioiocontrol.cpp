#include "tableaudioiocontrol.h"

namespace tk::test {

QList<AudioIODevice> TableAudioIOControl::availableDevices(
    int direction, const QString &driver, const QString &name)
{
    QList<AudioIODevice> out;
    if (driver.contains(QLatin1String("NDI"))) {
        for (const QString &source : ndiSources) {
            if (!name.isEmpty() && source != name)
                continue;
            AudioIODevice d;
            d.name = source;
            d.channelMap = { { 0, QStringLiteral("L") }, { 1, QStringLiteral("R") } };
            d.minimumLatency = 3;
            out.append(d);
        }
        if (name.isEmpty())
            ++deviceListCalls;
        return out;
    }
    if (name == systemDefaultDeviceName()) {
        AudioIODevice l, r;
        l.name = r.name = name;
        l.channelMap = { { 0, QStringLiteral("L") } };
        r.channelMap = { { 1, QStringLiteral("R") } };
        return { l, r };
    }
    if (name.isEmpty()) {
        ++deviceListCalls;
        out.append(AudioIODevice::systemDefault());
    }
    for (const TableDevice &t : devices) {
        if (!(direction == 0 ? t.input : t.output))
            continue;
        if (name.isEmpty()) {
            AudioIODevice d;
            d.name = t.name;
            d.sampleRates = t.rates;
            d.bufferSizes = t.bufferSizes;
            d.minimumLatency = t.minimumLatency;
            out.append(d);
            continue;
        }
        if (t.name != name)
            continue;
        for (int k = 0; k < t.channels.size(); ++k) {
            AudioIODevice d;
            d.name = t.name;
            d.sampleRates = t.rates;
            d.bufferSizes = t.bufferSizes;
            d.minimumLatency = t.minimumLatency;
            if (!t.channels.at(k).isEmpty())
                d.channelMap = { { k, t.channels.at(k) } };
            out.append(d);
        }
    }
    return out;
}

bool TableAudioIOControl::localDeviceNames(QStringList *names)
{
    if (!listReadable)
        return false;
    names->clear();
    for (const TableDevice &t : devices)
        names->append(t.name);
    return true;
}

void TableAudioIOControl::remove(const QString &name)
{
    for (int i = int(devices.size()) - 1; i >= 0; --i)
        if (devices.at(i).name == name)
            devices.removeAt(i);
}

QString TableAudioIOControl::longName(char last)
{
    return QStringLiteral("USB Multichannel Broadcast Interface with a very long product name "
                          "that goes past any fixed buffer, unit ")
        + QChar::fromLatin1(last);
}

TableAudioIOControl TableAudioIOControl::standard()
{
    TableAudioIOControl c;
    QStringList octo, big;
    for (int i = 1; i <= 8; ++i)
        octo << QString::number(i);
    // 64 channels: the first 32 named, the others unreadable.
    for (int i = 1; i <= 64; ++i)
        big << (i <= 32 ? QStringLiteral("Ch %1").arg(i) : QString());
    c.devices = {
        { QStringLiteral("Mono Mic"), { QStringLiteral("Mic") }, true, false },
        { QStringLiteral("Stereo Card"), { QStringLiteral("L"), QStringLiteral("R") } },
        { QStringLiteral("Octo Interface"), octo, true, true, 8 },
        { QStringLiteral("Big Router"), big },
        { QStringLiteral("OXEL One"), { QStringLiteral("L"), QStringLiteral("R") } },
        { QStringLiteral("Broken Device"), {} },
        { longName('A'), { QStringLiteral("L"), QStringLiteral("R") } },
    };
    c.ndiSources = { QStringLiteral("STUDIO (NDI Source A)") };
    return c;
}

} // namespace tk::test
