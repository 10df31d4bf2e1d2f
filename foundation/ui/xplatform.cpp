// The platform services object: sounds, writable folders, media permissions, the incoming-call
// notice, MIDI output, appearance queries and the key store.
#include "foundation/ui/xplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <QSettings>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "foundation/platform/keystore.h"
#include "foundation/platform/midiport.h"
#include "foundation/ui/callnoticedialog.h"
#include "foundation/ui/messagebox.h"

xplatform platform;

namespace {

// Whether the incoming-call notice is showing; one for the process.
bool g_ringing = false;

const QString kLogDirKey = QStringLiteral("Options/LogDir");

QUrl soundUrl(const QString &name)
{
    if (name.isEmpty())
        return QUrl();
    if (name.startsWith(QLatin1String(":/")))
        return QUrl(QLatin1String("qrc") + name);
    const QUrl url(name);
    // One-letter schemes would be drive letters elsewhere; here every path without a scheme is
    // a local file.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(name);
}

void releaseAtApplicationEnd()
{
    platform.releaseWidgets();
}

} // namespace

xplatform::xplatform() = default;

xplatform::~xplatform()
{
    releaseWidgets();
}

void xplatform::setInstanceSettings(QSettings *inisettings, const QString &inipath)
{
    m_settings = inisettings;
    m_iniPath = inipath;
}

void xplatform::watchApplicationEnd()
{
    // Widgets must go before the application object: its destructor runs the post routines
    // first. A static object's destructor would come too late.
    static bool registered = false;
    if (!registered) {
        qAddPostRoutine(releaseAtApplicationEnd);
        registered = true;
    }
}

void xplatform::releaseWidgets()
{
    if (m_sound) {
        m_sound->stop();
        delete m_sound;
    }
    delete m_callDialog;
}

void xplatform::xPlaySound(bool play, bool loop, QString name)
{
    if (!play) {
        if (m_sound)
            m_sound->stop();
        return;
    }
    if (name.isEmpty())
        name = m_defaultSound;
    if (!m_sound) {
        watchApplicationEnd();
        m_sound = new QSoundEffect;
    }
    m_sound->setSource(soundUrl(name));
    m_sound->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    m_sound->play();
}

QString xplatform::GetDeviceName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry {};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        // The full name is the first comma-separated field of the comment field.
        const QString fullName = QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "")
                                     .section(QLatin1Char(','), 0, 0)
                                     .trimmed();
        if (!fullName.isEmpty())
            return fullName;
        return QString::fromLocal8Bit(found->pw_name);
    }
    return qEnvironmentVariable("USER");
}

QString xplatform::newFilePath(QString folder, QString name)
{
    QString result = folder;
    if (!name.isEmpty()) {
        if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        result += name;
    }
    if (!result.isEmpty()) {
        if (QDir::isAbsolutePath(result))
            result = QFileInfo(result).absoluteFilePath();
        // The root folder keeps its "/": without it the path would become relative.
        if (result.size() > 1 && result.endsWith(QLatin1Char('/')))
            result.chop(1);
        QDir().mkpath(result);
    }
    return result;
}

QString xplatform::WritableLocation(int kind, QString subPath)
{
    QString folder;
    switch (kind & 0xff) {
    case 16:
        folder = QDir::tempPath();
        break;
    case 8: {
        folder = m_settings ? m_settings->value(kLogDirKey).toString() : QString();
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                + QLatin1String("/TeskStudio-Logs");
            if (m_settings)
                m_settings->setValue(kLogDirKey, folder);
        }
        // One folder per instance: the settings file's name without its last suffix.
        if (!(kind & 0x400) && m_settings)
            folder += QLatin1Char('/') + QFileInfo(m_settings->fileName()).completeBaseName();
        break;
    }
    case 4:
        folder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        break;
    default:
        if (m_iniPath.isEmpty())
            qCritical("inipath not set yet !");
        folder = m_iniPath;
        break;
    }
    return newFilePath(folder, subPath);
}

void xplatform::RequestMicAccess()
{
    const MediaAccess access
        = mediaAccess ? mediaAccess(MediaKind::Audio) : MediaAccess::Authorised;
    if (access == MediaAccess::Denied)
        showAccessDenied(MediaKind::Audio);
}

void xplatform::RequestCameraAccess()
{
    const MediaAccess access
        = mediaAccess ? mediaAccess(MediaKind::Video) : MediaAccess::Authorised;
    if (access == MediaAccess::Denied)
        showAccessDenied(MediaKind::Video);
}

void xplatform::showAccessDenied(MediaKind kind)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    if (kind == MediaKind::Audio) {
        box.setWindowTitle(tr("Audio input access needed"));
        box.setText(tr("Here's an important message of TESK:\nAccess to your audio input has "
                       "previously been denied.\n\nPlease go to your Mac's System Preferences / "
                       "Security&Privacy / Privacy . There you must allow the use of the "
                       "Microphone for this app."));
    } else {
        box.setWindowTitle(tr("Camera input access needed"));
        box.setText(tr("Here's an important message of TESK:\nAccess to your camera has "
                       "previously been denied.\n\nPlease go to your Mac's System Preferences / "
                       "Security&Privacy / Privacy . There you must allow the use of the Camera "
                       "for this app."));
    }
    CenterBox(&box);
    box.exec();
}

void xplatform::CallStatus(int state, QString caller, int)
{
    if (state == 2)
        return;
    if (state == 1 && !g_ringing) {
        g_ringing = true;
        if (!m_callDialog) {
            if (callDialogFactory) {
                watchApplicationEnd();
                m_callDialog = callDialogFactory();
            }
            if (m_callDialog)
                connect(m_callDialog, &CallNoticeDialog::cwbutton, this,
                    &xplatform::notificationselected);
            else
                qWarning(
                    "Incoming call from %s: no incoming-call dialog to show", qPrintable(caller));
        }
        if (m_callDialog) {
            m_callDialog->setWindowTitle(QStringLiteral("TESK STUDIO"));
            m_callDialog->setLabel(tr("Incoming call from:\n") + caller);
            m_callDialog->showNormal();
            m_callDialog->activateWindow();
            m_callDialog->raise();
        }
        xPlaySound(true, true, QString());
        return;
    }
    g_ringing = false;
    if (m_callDialog)
        m_callDialog->close();
    if (m_sound)
        m_sound->stop();
}

void xplatform::notificationselected(QString button)
{
    if (m_sound)
        m_sound->stop();
    if (button == QLatin1String("pickup"))
        emit Pickup(QString());
    else if (button == QLatin1String("reject"))
        emit Dismiss();
    if (m_callDialog)
        m_callDialog->close();
}

bool xplatform::sendMidiData(int, const unsigned char *bytes, int length)
{
    if (length <= 0)
        return length == 0;
    if (!bytes) {
        qWarning("MIDI: no bytes given for a message of %d bytes", length);
        return false;
    }
    if (!m_midiPort || !m_midiPort->isOpen()) {
        qWarning("MIDI: no open MIDI port; a message of %d bytes was not sent", length);
        return false;
    }
    for (int offset = 0; offset < length; offset += kMidiPacketBytes) {
        const int n = std::min(kMidiPacketBytes, length - offset);
        const QByteArray packet(reinterpret_cast<const char *>(bytes) + offset, n);
        if (!m_midiPort->send(packet)) {
            qWarning("MIDI: a message of %d bytes failed after %d bytes: %s", length, offset,
                qPrintable(m_midiPort->errorString()));
            return false;
        }
    }
    return true;
}

bool xplatform::systemInDarkMode()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QString xplatform::systemAccentColor()
{
    return QStringLiteral("#0078d7");
}

bool xplatform::systemColorDiffentiate()
{
    return false;
}

bool xplatform::systemColorHighcontrast()
{
    return false;
}

float xplatform::systemDefaultFontSize()
{
    return 12.5f;
}

QByteArray xplatform::encryptKeyStore(QByteArray)
{
    return QByteArray();
}

QByteArray xplatform::decryptKeyStore(QByteArray blob)
{
    return keystore().doDecryption(blob);
}

void xplatform::VolumeUpDown(int) { }

void xplatform::CallForward(QString) { }

void xplatform::share(QString, QString) { }

void xplatform::setDoNotDisturb(bool) { }

bool xplatform::isRinging() const
{
    return g_ringing;
}

CallNoticeDialog *xplatform::callDialog() const
{
    return m_callDialog;
}

QSoundEffect *xplatform::soundPlayer() const
{
    return m_sound;
}
