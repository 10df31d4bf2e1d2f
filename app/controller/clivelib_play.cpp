// Play control: choosing the play file or playlist, play on and off, the play tick that feeds
// the engine's file player, the conversion of MPEG sound files to WAVE, and the play texts.
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstring>

#include "app/controller/clivelib.h"
#include "engine/codecs/playlist.h"
#include "engine/codecs/playrecord.h"
#include "engine/codecs/recordfile.h"
#include "engine/core/filepublish.h"
#include "engine/core/mpegfile.h"

namespace {

// Frames one entry plays: the sum of its parts, or the whole file without parts.
qint64 entryFrames(const FileToPublish &f)
{
    if (f.parts.empty())
        return f.totalFrames;
    qint64 frames = 0;
    for (const FilePart &p : f.parts)
        if (p.end > p.start)
            frames += p.end - p.start;
    return frames;
}

void copyPath(FileToPublish &f, const QString &path)
{
    const QByteArray bytes = path.toLocal8Bit();
    std::memset(f.path, 0, sizeof(f.path));
    if (bytes.size() < static_cast<int>(sizeof(f.path)))
        std::memcpy(f.path, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Counts one call in flight for the engine's quiescing, as the audio entries do.
class PlayInFlight
{
public:
    explicit PlayInFlight(std::atomic<int> &count)
        : m_count(count)
    {
        m_count.fetch_add(1);
    }
    ~PlayInFlight() { m_count.fetch_sub(1); }
    PlayInFlight(const PlayInFlight &) = delete;
    PlayInFlight &operator=(const PlayInFlight &) = delete;

private:
    std::atomic<int> &m_count;
};

} // namespace

// --- play file ---------------------------------------------------------------------------------

void CLiveLib::freePlayList()
{
    playList.clear();
    playListCount = 0;
    m_playTotal = 0;
}

void CLiveLib::recomputePlayLength()
{
    if (playListCount <= 0 || playList.empty()) {
        playLength = 0;
        playMinutes = 0;
        playSeconds = 0;
        return;
    }
    const bool perEntry = playListCount >= 2 && !playAsOneFile;
    if (perEntry && (playIndex < 0 || playIndex >= playListCount)) {
        playLength = 0;
        playMinutes = 0;
        playSeconds = 0;
        return;
    }
    const FileToPublish &entry = playList[static_cast<size_t>(perEntry ? playIndex : 0)];
    const qint64 frames = perEntry ? entryFrames(entry) : m_playTotal;
    playLength = static_cast<int>(std::clamp<qint64>(frames, 0, INT32_MAX));
    const int rate = entry.sampleRate > 0 ? static_cast<int>(entry.sampleRate) : 48000;
    const int s = playLength / rate + 1;
    playMinutes = s / 60;
    playSeconds = s % 60;
}

void CLiveLib::releasePlayList()
{
    // The stop report's receivers may let events run, and a start among them plays the list
    // again: stop until it stays stopped.
    for (int tries = 0; playOn && tries < 3; ++tries) {
        Play(-2, false);
        emit StopPlay();
    }
    EngineApi *e = engine.load();
    if (m_playerHoldsList && e) {
        // A play tick may still be inside the renderer, which reads the list's records.
        const bool busy = engineBusy.exchange(true);
        while (m_audioInFlight.load() != 0)
            QThread::yieldCurrentThread();
        e->playInit(initplay {});
        engineBusy = busy;
    }
    m_playerHoldsList = false;
}

int CLiveLib::SetPlayFile(QString name)
{
    // A reload while the list plays keeps it as it is: the engine is reading it.
    if (name.isEmpty() && playOn && QFileInfo(playFileName).isFile())
        return 0;
    playAsOneFile = false;
    std::vector<FileToPublish> entries;
    bool fromPlaylist = false;
    if (!name.isEmpty()) {
        playIndex = 0;
        if (!QFileInfo(name).isFile())
            return 1;
        qInfo() << "setPlayFile:" << name;
        releasePlayList();
        freePlayList();
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == QLatin1String("lpl")) {
            playlist list;
            if (list.LoadFile(name, false) > 0)
                entries = list.items();
            fromPlaylist = true;
        } else if (suffix == QLatin1String("wav") || suffix == QLatin1String("bwf")) {
            entries.resize(1);
            copyPath(entries[0], name);
        } else if (suffix == QLatin1String("mp3") || suffix == QLatin1String("mp2")
            || suffix == QLatin1String("mus")) {
            return 33;
        }
        if (entries.empty()) {
            // Nothing this player can read: forget the previous file too.
            clearPlayFile();
            return 1;
        }
        playFileName = name;
    } else if (playFileName.endsWith(QLatin1String(".lpl"), Qt::CaseInsensitive)
        && QFileInfo(playFileName).isFile()) {
        releasePlayList();
        playlist list;
        if (list.LoadFile(playFileName, false) > 0) {
            entries = list.items();
            fromPlaylist = true;
        }
        if (entries.empty())
            return 0; // the list on disk lost its entries: keep the one loaded before
    }

    if (playFileName.isEmpty() || !QFileInfo(playFileName).isFile()) {
        releasePlayList();
        clearPlayFile();
        return 1;
    }
    // The scan below writes into the records.
    releasePlayList();
    if (!entries.empty()) {
        if (!fromPlaylist)
            for (FileToPublish &e : entries) {
                e.parts.clear();
                e.levels.clear();
            }
        playList = std::move(entries);
        playListCount = static_cast<int>(playList.size());
    }
    if (playList.empty()) {
        clearPlayFile();
        return 1;
    }
    // Files with unsaved edits are read from the editor's working copies.
    for (FileToPublish &e : playList) {
        QString source = QString::fromLocal8Bit(e.path);
        source = playFileCopyOriginals.value(source, source);
        copyPath(e, playFileCopies.value(source, source));
    }

    // The renderer scans the files: lengths, rates, channel counts and their cue parts.
    initpublish scan;
    scan.outputKind = -1;
    scan.fileIndex = -1;
    scan.fileCount = playListCount;
    scan.files = playList.data();
    {
        filepublish reader(&scan);
    }
    m_playTotal = scan.totalFrames;
    if (m_playTotal <= 0 || scan.error != 0) {
        qWarning() << "file to play " << playFileName << "error " << scan.error;
        emit NewPlayFileEditor(QStringLiteral("nonexistentfile.wav"), 0);
        playFileName.clear();
        freePlayList();
        return scan.error != 0 ? scan.error : 1;
    }
    if (playIndex >= playListCount)
        playIndex = 0;
    recomputePlayLength();
    if (!name.isEmpty())
        emit NewPlayFileEditor(name, playIndex);
    return 0;
}

void CLiveLib::setPlayFileCopy(const QString &original, const QString &copy)
{
    if (copy.isEmpty()) {
        playFileCopies.remove(original);
        return;
    }
    playFileCopies.insert(original, copy);
    playFileCopyOriginals.insert(copy, original);
}

void CLiveLib::clearPlayFile()
{
    emit NewPlayFileEditor(QStringLiteral("nonextistentfile.wav"), 0);
    playFileName.clear();
    freePlayList();
}

void CLiveLib::NewPlaylistStart(int nr)
{
    if (nr >= 0 && nr < playListCount)
        playIndex = nr;
    qInfo() << "Startplayfilenr=" << playIndex;
    recomputePlayLength();
    emit PlayListFileNrUpdated(playIndex);
}

// --- play on and off ---------------------------------------------------------------------------

int CLiveLib::Play(int startMs, bool oneFileOnly)
{
    if (playListCount <= 0 || playList.empty())
        return 1;
    if (startMs == -2) {
        playOn = false;
        EngineApi *e = engine.load();
        if (!e)
            return 1;
        emit StartStopTimer(3, 0);
        e->playRun(false);
        recomputePlayLength();
        emit redrawPlay();
        releaseStep(micOn || recordOn);
        emit UpdateCall(playFileDisplayName(), 57);
        return 0;
    }
    if (!QFileInfo(playFileName).isFile()) {
        clearPlayFile();
        emit NewPlayName(QStringLiteral("nonexistentfile.wav"), 1);
        return 1;
    }
    if (playOn)
        emit StartStopTimer(3, 0);
    playEnded = false;
    playOneFileOnly = oneFileOnly;
    if (!engine.load())
        Startlivelib(0);
    EngineApi *e = engine.load();
    if (!e)
        return 1;

    int startFile = playIndex;
    if (playAsOneFile) {
        playIndex = 0;
        startFile = -1;
    }
    if (playIndex < 0 || playIndex >= playListCount)
        playIndex = 0;
    const FileToPublish &entry = playList[static_cast<size_t>(playIndex)];
    const int rate = entry.sampleRate > 0 ? static_cast<int>(entry.sampleRate) : 48000;

    initplay request;
    request.channels = engineRecord.channels;
    request.sampleRate = rate;
    request.bits = 0;
    request.fileCount = playListCount;
    request.files = playList.data();
    request.playIndex = 0;
    request.fileIndex = startFile;
    request.startMs = startMs;
    e->playInit(request);
    m_playerHoldsList = true;

    const initplay *status = e->playStatus();
    if (!status) {
        freePlayList();
        emit redrawPlay();
        return 1;
    }
    if (status->framesToPlay >= 1) {
        playLength = status->framesToPlay;
        const int s = playLength / rate + 1;
        playMinutes = s / 60;
        playSeconds = s % 60;
    } else {
        recomputePlayLength();
    }
    emit redrawPlay();

    qint64 start = 0;
    if (startMs == -1)
        start = entry.parts.empty() ? 0 : entry.parts.front().start;
    else if (startMs > 0)
        start = static_cast<qint64>(startMs) * rate / 1000;
    playStartSample[0] = playStartSample[1] = start;
    setPlayProgress(rate, start, playLength, start);

    QString message;
    if (!setAVOn(message, startMs >= 0 ? 1 : 0, 0))
        return 1;
    playOn = true;
    emit StartStopTimer(2, 50);
    e->playRun(true);
    emit UpdateCall(playFileDisplayName(), 56);
    return 0;
}

// --- play tick and end of file -----------------------------------------------------------------

int CLiveLib::myplayTimer()
{
    PlayInFlight guard(m_audioInFlight);
    EngineApi *e = engine.load();
    if (engineBusy || !e) {
        playEnded = false;
        return 1;
    }
    if (e->playCheck(false) == 0) {
        playEnded = true;
        return 0;
    }
    playEnded = false;
    return 1;
}

void CLiveLib::myplayFileEnd()
{
    EngineApi *e = engine.load();
    if (e && playEnded) {
        qInfo() << "end of file";
        e->playRun(false);
        emit StopPlay();
        if (playListCount >= 2 && !playAsOneFile && !playOneFileOnly) {
            playIndex = playIndex + 1 < playListCount ? playIndex + 1 : 0;
            recomputePlayLength();
            emit PlayListFileNrUpdated(playIndex);
        }
    }
    playEnded = false;
}

// --- conversion for the player -----------------------------------------------------------------

QString CLiveLib::ConvertFile(QString path)
{
    DecodeFile decoder(path.toUtf8().constData());
    if (decoder.isPcm()) {
        const QString target = recordFolder + QLatin1Char('/') + QFileInfo(path).fileName();
        const QFileInfo source(path);
        const QFileInfo dest(target);
        if (dest.exists() && dest.canonicalFilePath() == source.canonicalFilePath())
            return path;
        if (dest.exists()) {
            QString backup = target;
            const int dot = backup.lastIndexOf(QLatin1Char('.'));
            const QString stamp
                = QStringLiteral("_Backup_%1")
                      .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmmss")));
            backup.insert(dot > target.lastIndexOf(QLatin1Char('/')) ? dot : backup.size(), stamp);
            // The older file is removed only once its backup exists.
            if (!QFile::copy(target, backup) || !QFile::remove(target))
                return QString();
        }
        if (!QFile::copy(path, target))
            return QString();
        return target;
    }
    if (decoder.channels() > 0) {
        recordfile out(recordFolder, QFileInfo(path).completeBaseName(), -1, QStringLiteral("%b"));
        if (out.hasError())
            return QString();
        initplay format;
        format.channels = decoder.channels();
        format.sampleRate = decoder.sampleRate();
        format.bits = 16;
        if (!out.StartFile(&format))
            return QString();
        while (DecodeFile::Output *block = decoder.GetData()) {
            if (block->frames <= 0)
                break;
            // Whole ring slots at a time, so the writer never falls behind.
            int done = 0;
            while (done < block->frames) {
                const int frames = std::min(block->frames - done, 1024);
                out.newdata(block->samples + static_cast<qint64>(done) * format.channels, frames,
                    format.channels);
                out.writeBuff();
                done += frames;
            }
            emit convertProgress(decoder.Progress());
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // A file without one decodable frame leaves no recording behind.
        if (!out.StopFile())
            return QString();
        emit convertProgress(100); // the whole source has been read
        return out.FullFileName();
    }
    qWarning() << "convert: no audio in" << path;
    return QString();
}

// --- mixed mono and stereo ---------------------------------------------------------------------

int CLiveLib::CheckChannels(FileToPublish *list, int count)
{
    if (!list || count <= 0)
        return 0;
    const std::uint32_t first = list[0].channels;
    bool mixed = false;
    for (int i = 1; i < count; ++i)
        if (list[i].channels != first)
            mixed = true;
    if (!mixed)
        return static_cast<int>(first);
    const int answer = m_mixedChannelsQuestion ? m_mixedChannelsQuestion() : 0;
    return answer == 1 || answer == 2 ? answer : 0;
}

// --- display texts -----------------------------------------------------------------------------

QString CLiveLib::playFileDisplayName() const
{
    QString text = QFileInfo(playFileName).completeBaseName();
    if (playListCount >= 2 && !playAsOneFile && playIndex >= 0 && playIndex < playListCount
        && static_cast<size_t>(playIndex) < playList.size()) {
        const char32_t *title = playList[static_cast<size_t>(playIndex)].title;
        int n = 0;
        while (n < 255 && title[n] != 0)
            ++n;
        text += QLatin1Char('/') + QString::fromUcs4(title, n);
    }
    return text;
}

QString CLiveLib::playTimeText() const
{
    if (playListCount <= 0)
        return QString();
    return QString::asprintf("%d:%02d", playMinutes, playSeconds);
}
