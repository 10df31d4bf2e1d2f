// A controller stand-in holding a table of devices; records every choice handed to it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "app/audioio/audioiocontrol.h"

namespace tk::test {

struct TableDevice
{
    QString name;
    // One name per device channel; an empty name is a channel whose name cannot be read.
    QStringList channels;
    bool input = true;
    bool output = true;
    int minimumLatency = 0;
    QList<qint32> rates = { 44100, 48000 };
    QList<int> bufferSizes = { 64, 128, 256 };
};

class TableAudioIOControl : public AudioIOControl
{
public:
    QList<TableDevice> devices;
    // NDI sources: one record each, channels L and R.
    QStringList ndiSources;
    bool listReadable = true;

    QList<AudioIOChoice> applied;
    int deviceListCalls = 0;
    int ndiInitCalls = 0;
    int midiOpenCalls = 0;
    PartnerPreset preset;

    QList<AudioIODevice> availableDevices(
        int direction, const QString &driver, const QString &name) override;
    bool localDeviceNames(QStringList *names) override;
    void newAudioIO(const AudioIOChoice &choice) override { applied.append(choice); }
    void ndiAudioInit(bool) override { ++ndiInitCalls; }
    void midiOpen() override { ++midiOpenCalls; }
    PartnerPreset partnerPreset() const override { return preset; }

    void remove(const QString &name);
    // The standard table: 1, 2, 8 and 64 channels, named and unnamed channels, a partner
    // device, a device without readable channels and two long names sharing a long prefix.
    static TableAudioIOControl standard();
    static QString longName(char last);
};

} // namespace tk::test
