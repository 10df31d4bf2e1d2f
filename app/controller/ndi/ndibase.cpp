#include "app/controller/ndi/ndibase.h"

#include <QByteArray>
#include <QDebug>
#include <QSysInfo>
#include <algorithm>
#include <cstring>

#include <dlfcn.h>

namespace {

// Text for a double-quoted XML attribute value: the five markup characters as entities, tab and
// line breaks as character references, and the control characters XML does not allow dropped.
QString xmlAttributeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        case '\t':
        case '\n':
        case '\r':
            // As references, so that a reader's whitespace normalisation keeps them.
            out += QStringLiteral("&#%1;").arg(c.unicode());
            break;
        default:
            if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                out += c;
            break;
        }
    }
    return out;
}

// Copies text into a fixed field when it fits with its terminating zero; empties it otherwise.
template <size_t N> void setField(char (&field)[N], const QByteArray &text)
{
    std::memset(field, 0, N);
    if (size_t(text.size()) < N)
        std::memcpy(field, text.constData(), size_t(text.size()));
}

} // namespace

NDIbase::NDIbase(int flags)
    : m_flags(flags)
    , m_receiveBuffer(kBufferSamples, 0)
    , m_silence(kBufferSamples, 0)
{
    m_unavailable = QStringLiteral("NDI runtime not loaded");
}

NDIbase::~NDIbase()
{
    StopReceive();
    if (m_table && m_sender)
        m_table->sendDestroy(m_sender);
    m_sender = nullptr;
    if (m_table && m_finder && m_table->findDestroy)
        m_table->findDestroy(m_finder);
    m_finder = nullptr;
    m_table = nullptr;
    if (m_library)
        dlclose(m_library);
}

void NDIbase::loadDLL(bool load)
{
    if (!load || m_library)
        return;
    const QByteArray dir = qgetenv("NDI_RUNTIME_DIR_V5");
    if (dir.isEmpty()) {
        m_unavailable = QStringLiteral("NDI unavailable: NDI_RUNTIME_DIR_V5 is not set");
        return;
    }
    const QByteArray path = dir + "/libndi.so.5";
    void *library = dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        m_unavailable
            = QStringLiteral("NDI unavailable: no runtime at ") + QString::fromLocal8Bit(path);
        return;
    }
    auto load5 = reinterpret_cast<ndirt::LoadFunction>(dlsym(library, "NDIlib_v4_load"));
    if (!load5) {
        dlclose(library);
        m_unavailable = QStringLiteral("NDI unavailable: the runtime offers no entry table");
        return;
    }
    const ndirt::Table *table = load5();
    if (!table || !table->initialize || !table->initialize()) {
        qWarning().noquote() << "Cannot run NDI.";
        dlclose(library);
        m_unavailable = QStringLiteral("NDI unavailable: Cannot run NDI.");
        return;
    }
    m_library = library;
    m_table = table;
    m_unavailable.clear();
    const ndirt::FindSettings settings;
    m_finder = m_table->findCreate(&settings);
    findSources(0);
}

int NDIbase::findSources(int timeoutMs)
{
    if (!m_table || !m_finder)
        return 0;
    if (timeoutMs != 0)
        m_table->findWaitForSources(m_finder, uint32_t(timeoutMs));
    uint32_t count = 0;
    m_sources = m_table->findGetCurrentSources(m_finder, &count);
    m_sourceCount = m_sources ? int(count) : 0;
    if (!m_sources)
        return 0;
    if (m_baseName.isEmpty())
        m_baseName = QSysInfo::machineHostName().toUpper();
    return m_sourceCount;
}

QString NDIbase::sourceName(int index) const
{
    if (index < 0 || index >= m_sourceCount || !m_sources[index].name)
        return QString();
    return QString::fromUtf8(m_sources[index].name);
}

QString NDIbase::NDI_name(const QString &name) const
{
    if (name.contains(QStringLiteral(" (")))
        return name;
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() >= 2)
        return QStringLiteral("%1 (%2)").arg(parts.at(0), parts.at(1));
    if (name.startsWith(m_baseName))
        return name;
    return QStringLiteral("%1 (%2)").arg(m_baseName, name);
}

void NDIbase::setMetaData(const QString &product, const QString &version, const QString &senderName,
    const QString &session)
{
    // The session text comes from the settings and the instance manager: escaped, it can add
    // neither attributes nor elements to what every receiver reads.
    const QString text
        = QStringLiteral("<ndi_product long_name=\"%1\" short_name=\"%1\" "
                         "manufacturer=\"VornhalAudio\" version=\"%2\" "
                         "session=\"%3\" />")
              .arg(xmlAttributeText(product), xmlAttributeText(version), xmlAttributeText(session));
    setField(m_metadata, text.toUtf8());
    setField(m_senderName, senderName.toUtf8());
}

void NDIbase::StartSend(int mode)
{
    if (!m_table)
        return;
    if ((mode & 3) != (m_sendState & 3) && m_sender) {
        m_table->sendDestroy(m_sender);
        m_sender = nullptr;
        m_sendState &= ~3;
    }
    if (m_sender)
        return;
    m_sendState |= mode;
    ndirt::SendSettings settings;
    settings.name = m_senderName;
    settings.clockVideo = (mode & 2) != 0;
    settings.clockAudio = (mode & 1) != 0;
    m_sender = m_table->sendCreate(&settings);
    if (m_sender) {
        ndirt::MetadataFrame meta;
        meta.length = 0;
        meta.timecode = ndirt::kSynthesizeTimecode;
        meta.data = m_metadata;
        m_table->sendAddConnectionMetadata(m_sender, &meta);
    }
}

void NDIbase::StopSend(int mode)
{
    if (!m_table || !m_sender)
        return;
    if ((m_sendState & ~mode) != 0)
        return; // still needed by another user
    m_table->sendDestroy(m_sender);
    m_sender = nullptr;
    m_sendState &= ~3;
}

void NDIbase::sendAudio(int channels, int frames, int *data, qint64, unsigned rate)
{
    if (!m_sender)
        return;
    m_sendFrame.sampleRate = int(rate);
    m_sendFrame.channels = channels;
    m_sendFrame.samples = frames;
    m_sendFrame.timecode = ndirt::kSynthesizeTimecode;
    m_sendFrame.referenceLevel = 0;
    m_sendFrame.data = data;
    m_table->sendAudioInt32(m_sender, &m_sendFrame);
}

void NDIbase::StartReceive(int index)
{
    if (index < 0 || !m_table || index >= m_sourceCount || m_receiver)
        return;
    ndirt::RecvSettings settings;
    settings.source = m_sources[index];
    settings.colorFormat = 1;
    settings.bandwidth = 100;
    settings.allowVideoFields = true;
    settings.name = m_senderName;
    m_receiver = m_table->recvCreate(&settings);
}

void NDIbase::StopReceive()
{
    if (m_table && m_receiver)
        m_table->recvDestroy(m_receiver);
    m_receiver = nullptr;
}

int NDIbase::receiveAudio(int *channels, int **data, qint64 *timecode, int *rate)
{
    if (m_receiver) {
        ndirt::AudioFrame frame;
        const int type = m_table->recvCapture(m_receiver, nullptr, &frame, nullptr, 120);
        if (type == ndirt::FrameAudio) {
            const bool fits = frame.channels > 0 && frame.samples >= 0
                && qint64(frame.samples) * frame.channels <= kBufferSamples;
            if (fits && frame.sampleRate > 0) {
                m_receiveFrame.data = m_receiveBuffer.data();
                m_table->audioToInt32(&frame, &m_receiveFrame);
                m_table->recvFreeAudio(m_receiver, &frame);
                *channels = m_receiveFrame.channels;
                *rate = m_receiveFrame.sampleRate;
                *timecode = m_receiveFrame.timecode;
                *data = m_receiveFrame.data;
                return m_receiveFrame.samples;
            }
            // Longer than the receive buffer: it cannot be converted into it. Its length as
            // silence, as far as the buffer reaches.
            const int ch = frame.channels > 0 ? frame.channels : m_receiveFrame.channels;
            const int samples = ch > 0 ? std::min(frame.samples, kBufferSamples / ch) : 0;
            m_table->recvFreeAudio(m_receiver, &frame);
            if (ch > 0 && samples > 0 && frame.sampleRate > 0) {
                m_receiveFrame.channels = ch;
                m_receiveFrame.sampleRate = frame.sampleRate;
                m_receiveFrame.samples = samples;
                m_receiveFrame.timecode = 0;
                *channels = ch;
                *rate = frame.sampleRate;
                *timecode = 0;
                *data = m_silence.data();
                return samples;
            }
        }
    }
    // Nothing within the time-out (or a frame that is not audio): 120 ms of silence.
    const int ch = m_receiveFrame.channels > 0 ? m_receiveFrame.channels : 2;
    const int r = m_receiveFrame.sampleRate > 0 ? m_receiveFrame.sampleRate : 48000;
    int samples = int(qint64(r) * 120 / 1000);
    samples = std::min(samples, kBufferSamples / ch);
    m_receiveFrame.samples = samples;
    *channels = ch;
    *rate = r;
    *timecode = 0;
    *data = m_silence.data();
    return samples;
}
