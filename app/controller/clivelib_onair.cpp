// On-air and record control: the microphone switch (placing or taking the call), recording of
// both directions to WAVE/BWF files, the capacity check and the automatic recording.
#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QStorageInfo>
#include <QThread>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/controller/controllertext.h"
#include "engine/codecs/playrecord.h"
#include "engine/codecs/recordfile.h"
#include "foundation/filenames.h"

namespace {

constexpr int kMinimumStartSeconds = 1860; // 31 minutes
constexpr int kMinimumRunningSeconds = 960; // 16 minutes

using controllertext::trq;

} // namespace

// --- release step ----------------------------------------------------------------------------

void CLiveLib::releaseStep(bool keep)
{
    if (keep)
        return;
    if (isSipProtocol(engineRecord.protocol) || serverMode) {
        if (connectState == 0) {
            AudioOff();
            Stoplivelib();
        } else if (engine.load()) {
            Startlivelib(1);
        }
        return;
    }
    AudioOff();
    if (connectState == 0)
        Stoplivelib();
    else if (engine.load())
        Startlivelib(1);
}

// --- on air ------------------------------------------------------------------------------------

QString CLiveLib::Mic(bool on)
{
    const bool sip = isSipProtocol(engineRecord.protocol);
    // The station's compatibility mode as the engine start copied it.
    const bool comp3 = engineRecord.compatMode == 3;
    if (on) {
        if (comp3 && connectState != 0 && micOn) {
            inputMute = false;
            applyInputGain(inputGain);
            emit UpdateCall(QString(), 4);
            return QString();
        }
        if (micOn)
            return QString();
        if (sip) {
            callNotice(0, QString());
            if (engine.load() && connectState == 3) {
                engineRecord.codec = static_cast<int8_t>(stationProfile.encoder);
                engineRecord.channels = static_cast<int8_t>(stationProfile.mode);
                engineRecord.sampleRate = stationProfile.sampleRate;
                engineRecord.bitRate = stationProfile.bitRate;
            }
        }
        if (!engine.load()) {
            Startlivelib(0);
        } else if (!playOn) {
            if (connectState != 10)
                Startlivelib(2);
            if (!serverMode)
                Startlivelib(1);
        }
        QString message;
        if (!setAVOn(message, 0, 2))
            return message;
        micOn = true;
        if (recordOn)
            emit SendToRemote(-1);
        if (sip && connectState >= 3) {
            int code = -1;
            if (connectState == 3)
                code = SendInvite();
            else if (connectState == 4)
                code = TakeCall();
            if (code != 0)
                return GetLibConnectError(code, getConnectionName());
            return QString();
        }
        emit UpdateCall(QString(), 4);
        return QString();
    }

    if (comp3 && connectState != 0 && micOn) {
        inputMute = true;
        applyInputGain(inputGain);
        return QString();
    }
    if (sip && connectState >= 3) {
        if (EngineApi *e = engine.load())
            e->callOff();
        connectState = 3;
        callCountdownMs = 0;
        createRtpSockets(false);
        unsetCallUser();
        emit UpdateCall(QStringLiteral("Mic off"), 0);
        callNotice(0, QString());
    }
    micOn = false;
    releaseStep(playOn || recordOn);
    inputMute = false;
    applyInputGain(inputGain);
    if (recordOn)
        emit SendToRemote(-1);
    return QString();
}

// --- automatic recording -------------------------------------------------------------------------

void CLiveLib::TestAutoRecord()
{
    if (!autoRecordOn && stationProfile.autoRecord == 0)
        return;
    const bool wanted = serverMode ? (micOn || connectState == 10) : (micOn && connectState == 10);
    if (wanted && !recordOn) {
        if (recordCheck == -1)
            getRecordRemainTime(QString(), -1, -1, true);
        if (recordCheck == 0)
            emit UpdateCall(QString(), 301);
    } else if (!wanted && recordOn) {
        emit UpdateCall(QString(), 300);
    }
}

// --- recording -----------------------------------------------------------------------------------

int CLiveLib::recordSampleRate() const
{
    return engineRecord.sampleRate >= 44100 ? engineRecord.sampleRate : 48000;
}

int CLiveLib::recordBits() const
{
    // Only 16 and 24 bits are written; anything above 19 counts as 24.
    return settingInt("Options/RecordNrBits", 16) > 19 ? 24 : 16;
}

int CLiveLib::Record(bool on)
{
    qInfo() << "CLiveLib::Record:" << (on ? "true" : "false");
    if (on) {
        if (!recorder)
            return 1;
        if (recordOn)
            return 0;
        if (!engine.load())
            Startlivelib(0);
        int channels = settingInt("Options/RecordNrChannels", 0);
        if (recordMode == 4)
            channels = 2;
        else if (recordMode == 6)
            channels = engineRecord.inputChannels;
        if (channels <= 0)
            channels = engineRecord.channels;
        channels = qBound(1, channels, 8);
        const int bits = recordBits();
        getRecordRemainTime(recordFolder, channels, bits, true);
        if (recordCheck != 0)
            return 1;
        initplay start;
        start.channels = channels;
        start.sampleRate = recordSampleRate();
        start.bits = bits;
        videoRecording = stationProfile.videoResolution != 0;
        {
            QMutexLocker lock(&m_recordMutex);
            if (returnRecorder)
                returnRecorder->StartFile(&start);
            recorder->StartFile(&start);
        }
        setRecorders(recorder, returnRecorder, start.sampleRate);
        recordOn = true;
        if (EngineApi *e = engine.load())
            e->setOption(LIBOPT_RECORDING, 1);
        emit StartStopTimer(0, 100);
        emit UpdateCall(recordNameTemplateText(), 54);
        emit SendToRemote(-1);
        return 0;
    }

    if (!recordOn) {
        emit SendToRemote(-1);
        return 0;
    }
    if (EngineApi *e = engine.load())
        e->setOption(LIBOPT_RECORDING, 0);
    recordOn = false;
    recordCheck = 0;
    // No audio callback may still hold a recorder when it is stopped.
    setRecorders(nullptr, nullptr, 0);
    while (m_audioInFlight.load() != 0)
        QThread::yieldCurrentThread();
    releaseStep(micOn || playOn);
    emit StartStopTimer(1, 0);
    emit UpdateCall(recordNameTemplateText(), 55);
    int kept = 0;
    QString recorded;
    {
        QMutexLocker lock(&m_recordMutex);
        if (returnRecorder) {
            returnRecorder->StopFile();
            recorded = returnRecorder->FullFileName();
        }
        kept = recorder->StopFile();
        if (recorded.isEmpty())
            recorded = recorder->FullFileName();
    }
    if (kept) {
        if (!playOn && autoLoadRecording)
            SetPlayFile(recorded);
        ++recordNumber;
        SetRecordFile(recordFolder, recordName, recordNumber, recordTemplate);
    } else {
        m_recordedFrames = 0;
        m_recordMinutes = 0;
        m_recordSeconds = 0;
    }
    emit RecordFileIncremented(recordNumber);
    emit SendToRemote(-1);
    return 0;
}

QString CLiveLib::getRecordRemainTime(QString folder, int channels, int bits, bool check)
{
    if (folder.isEmpty())
        folder = recordFolder;
    const qint64 freeBytes
        = m_freeSpace ? m_freeSpace(folder) : QStorageInfo(folder).bytesAvailable();
    if (freeBytes < 0) {
        recordCheck = 0;
        return trq("no size info");
    }
    QString label;
    if (channels == -1) {
        label = trq("Free");
        channels = settingInt("Options/ReturnStreamRecording", recordMode) == 6
            ? engineRecord.inputChannels
            : settingInt("Options/RecordNrChannels", 0);
        if (channels == 0)
            channels = engineRecord.channels;
    } else {
        label = trq("Remaining");
        if (channels == 0)
            channels = engineRecord.channels;
        else if (channels == -2)
            channels = engineRecord.inputChannels;
    }
    if (bits == -1)
        bits = recordBits();
    bits = bits > 19 ? 24 : 16;
    qint64 seconds = freeBytes;
    if (channels > 1)
        seconds /= channels;
    seconds /= bits / 8;
    seconds /= recordSampleRate();
    const QString text
        = QStringLiteral("<html><head/><body><p><span style=\" color:%4;\">%1: %2h:%3m</span>"
                         "</p></body></html>")
              .arg(label)
              .arg(seconds / 3600)
              .arg((seconds % 3600) / 60)
              .arg(seconds < kMinimumStartSeconds ? QStringLiteral("red")
                                                  : QStringLiteral("#00b000"));
    if (recordCheck == -1)
        recordCheck = 0;
    if (check && seconds < kMinimumStartSeconds) {
        autoRecordOn = false;
        recordCheck = 1;
        emit UpdateCall(trq("The remaining recording capacity is 30 minutes or less. Recording is "
                            "not possible."),
            30);
    } else if (!check && seconds < kMinimumRunningSeconds) {
        recordCheck = 1;
        if (EngineApi *e = engine.load())
            e->startDtmfTone(1, 800);
        emit UpdateCall(QString(), 300);
    }
    return text;
}

bool CLiveLib::SetRecordFile(QString folder, QString name, int number, QString nameTemplate)
{
    if (recordOn)
        return false;
    m_recordedFrames = 0;
    m_recordMinutes = 0;
    m_recordSeconds = 0;
    if (nameTemplate.isEmpty()) {
        nameTemplate = QStringLiteral("%b_%n");
        number = -1;
    }
    if (nameTemplate.contains(QLatin1String("%d"))) {
        name = getConnectionName();
        number = -1;
    }
    // The name comes from stations, callers and settings: it must stay one file name inside
    // the folder.
    QString safeName = name;
    if (!sanitizeFileName(safeName))
        safeName = QStringLiteral("recording");
    QString safeTemplate = nameTemplate;
    safeTemplate.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    safeTemplate.replace(QLatin1String(".."), QLatin1String("."));
    const QString mainTemplate
        = recordMode == 5 ? safeTemplate + QStringLiteral(".out") : safeTemplate;
    auto fresh = std::make_unique<recordfile>(folder, safeName, number, mainTemplate);
    if (fresh->hasError()) {
        emit DefaultRecordingFolderError(folder);
        return true;
    }
    recordFolder = folder;
    recordName = name;
    recordTemplate = nameTemplate;
    recordNumber = fresh->recordNumber();
    {
        QMutexLocker lock(&m_recordMutex);
        delete recorder;
        delete returnRecorder;
        returnRecorder = nullptr;
        recorder = fresh.release();
        if (recordMode == 5) {
            auto in = std::make_unique<recordfile>(
                folder, safeName, recordNumber, safeTemplate + QStringLiteral(".in"));
            if (!in->hasError())
                returnRecorder = in.release();
        }
    }
    m_recordedFrames = 0;
    m_recordMinutes = 0;
    m_recordSeconds = 0;
    return false;
}

void CLiveLib::updateRecordFile(const QString &caller)
{
    if (recordName.isEmpty())
        return;
    const bool hasI = recordTemplate.contains(QLatin1String("%i"));
    const bool hasN = recordTemplate.contains(QLatin1String("%n"));
    if (!hasI && !hasN)
        return;
    if (hasN && !recordTemplate.contains(QLatin1String("%s")))
        recordNumber = -1;
    if (!caller.isEmpty() && hasI) {
        QString n = caller.section(QLatin1Char('@'), 0, 0);
        n.remove(QLatin1String(":0000"));
        n.replace(QLatin1Char('.'), QLatin1Char('-'));
        recordName = n;
    }
    SetRecordFile(recordFolder, recordName, recordNumber, recordTemplate);
    emit RecordFileIncremented(recordNumber);
}

void CLiveLib::setRecordFormat(int mode)
{
    if (mode == recordMode)
        return;
    recordMode = mode;
    if (EngineApi *e = engine.load())
        e->setOption(LIBOPT_RECORD_SOURCE, mode == 5 ? 0 : mode);
    if (!recordName.isEmpty())
        SetRecordFile(recordFolder, recordName, recordNumber, recordTemplate);
}

void CLiveLib::myrecordTimer()
{
    {
        QMutexLocker lock(&m_recordMutex);
        if (!recordOn)
            return;
        if (recorder)
            recorder->writeBuff();
        if (returnRecorder)
            returnRecorder->writeBuff();
    }
    if (m_recordCheckCounter++ >= 300) {
        m_recordCheckCounter = 0;
        // The check reads settings and writes the record state: it runs on the GUI thread.
        QMetaObject::invokeMethod(
            this, [this] { getRecordRemainTime(QString(), -1, -1, false); }, Qt::QueuedConnection);
    }
}

QString CLiveLib::recordNameTemplateText() const
{
    QString t = recordTemplate;
    t.replace(QLatin1String("%t"), QLatin1String("(..)"));
    t.replace(QLatin1String("%s"), QLatin1String("(..)"));
    t.replace(QLatin1String("%n"), QLatin1String("(%n)"));
    t.replace(QLatin1String("%n"),
        recordNumber < 100 ? QStringLiteral("%1").arg(recordNumber, 3, 10, QLatin1Char('0'))
                           : QString::number(recordNumber));
    t.replace(QLatin1String("%b"), recordName);
    t.replace(QLatin1String("%i"), recordName);
    t.replace(QLatin1String("%d"), getConnectionName());
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    t.replace(QLatin1Char('.'), QLatin1Char(' '));
    sanitizeFileName(t);
    return t;
}

QString CLiveLib::recordTimeText() const
{
    if (!recorder)
        return QStringLiteral("0:00");
    return QStringLiteral("%1:%2")
        .arg(recordMinutes())
        .arg(recordSeconds(), 2, 10, QLatin1Char('0'));
}

void CLiveLib::checkAutoPlayFile()
{
    const bool autoDest = engineRecord.destination
        && QString::fromUtf8(engineRecord.destination)
                .compare(QLatin1String("autoanswer"), Qt::CaseInsensitive)
            == 0;
    if ((autoAnswer || autoDest || serverMode) && autoPlayFile)
        emit UpdateCall(QString(), 191);
}

CLiveLib::RecorderOwner::~RecorderOwner()
{
    delete owner->recorder;
    owner->recorder = nullptr;
    delete owner->returnRecorder;
    owner->returnRecorder = nullptr;
}
