// The audio device layer: what the controller needs of a sound system, independent of which one.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "app/controller/audio/teskaudiodevice.h"

// The two places audio enters and leaves the engine side. A back end calls them from its
// real-time thread: implementations must not lock, allocate or log. Blocks are interleaved 32-bit
// integer samples; sizes are in bytes.
class AudioEntryPoints
{
public:
    virtual ~AudioEntryPoints() = default;
    // A captured block; returns the bytes consumed.
    virtual int audioInputBuffer(int *buff, int size, qint64 timestampUs) = 0;
    // Fills a play-out block; returns the bytes filled.
    virtual int audioOutputBuffer(int *buff, int size) = 0;
    // The capture source changed its rate or channel count while running (called on the
    // capture thread before the first block of the new format; no lock, no allocation).
    virtual void audioInputFormatChanged(int rate, int channels)
    {
        (void)rate;
        (void)channels;
    }
};

// One device of one direction as the sound system reports it.
struct AudioDeviceInfo
{
    QString name;
    QStringList channels; // channel names, in device channel order
    int sampleRate = 0;
    int bufferFrames = 0;
};

struct AudioOpenRequest
{
    TeskAudioDevice input;
    TeskAudioDevice output;
    int inputRate = 48000;
    int outputRate = 48000;
    int wantedFrames = 256; // the period wanted; the device may run with its own
    int latencyMs = -10; // the stored latency choice; back ends without a period of their own
                         // use it (zero or negative: their default)
};

struct AudioOpenResult
{
    int code = 1; // 0 running, 1 failure, 5 input failure, 6 output failure
    int inputRate = 0; // the rates the devices really run at
    int outputRate = 0;
    int bufferFrames = 0;
    QString error;
};

// Directions: 0 capture, 1 play-out.
class AudioBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // True when the sound system can be reached now; tries again when it could not before.
    virtual bool isAvailable() = 0;
    // "no audio device" while the sound system cannot be reached, else empty.
    virtual QString stateText() const = 0;
    // The devices that have channels in the direction, without the default entry.
    virtual QList<AudioDeviceInfo> devices(int direction) = 0;
    // The default device of a direction (what "System default" opens); empty name when none.
    virtual AudioDeviceInfo defaultDevice(int direction) = 0;

    // Opens the input device for capture and the output device for play-out and runs them; the
    // entry points are called from the back end's real-time thread until stop(). A device name
    // that is not present opens the default device of its direction. Already running: code 0,
    // nothing changes.
    virtual AudioOpenResult start(const AudioOpenRequest &request, AudioEntryPoints *entry) = 0;
    // No entry point is called after it returns.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // The device or channel list for the audio I/O dialog: "System default" gives its two
    // channels; an empty name the default entry and then one record per device; any other name
    // one record per channel of the devices of that name.
    virtual QList<TeskAudioDevice> availableDevices(int direction, const QString &name);

    // Looks for the devices anew (a back end that keeps a source list refreshes it).
    virtual void rescan() { }
    // The capture source delivers no audio (a missing network source); false for devices that
    // always deliver.
    virtual bool inputMissing() const { return false; }
    // Adopts the stored choice before a start: the formats the devices will run with (rate 0
    // and channels 0 when the back end cannot tell before it runs). False with error set when
    // a chosen device is not present.
    virtual bool prepare(const AudioOpenRequest &request, int *inputRate, int *inputChannels,
        int *outputRate, int *outputChannels, QString *error)
    {
        (void)request;
        *inputRate = *inputChannels = *outputRate = *outputChannels = 0;
        error->clear();
        return true;
    }

signals:
    // The set of devices or their channels changed, or the sound system came or went. Emitted
    // from the sound system's notification thread.
    void devicesChanged();
    // The running back end stopped without a stop() (a thread of its own ended); errorText
    // says why when the back end knows. Emitted on the back end's thread; never by stop().
    void stoppedUnexpectedly(const QString &errorText);
};

// Text of the unavailable state.
QString noAudioDeviceText();

// Relays device-list changes to the GUI thread: DeviceChanged is emitted on the thread this
// object lives in, with a null pointer, an empty name and 0.
class AudioDeviceNotifications : public QObject
{
    Q_OBJECT
public:
    explicit AudioDeviceNotifications(AudioBackend *backend, QObject *parent = nullptr);

signals:
    void DeviceChanged(wchar_t *device, QString name, uint dwNewState);

private:
    void StateChanged();
};
