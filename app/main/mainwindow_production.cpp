// The main window's end of the production link: a producer (a production mixer outside the
// program) claims the instance with "MASTER", the instance hangs up, takes its audio from and
// gives it to NDI sources named after itself, answers the producer's state queries and applies
// its parameter frames, and lets go when the link, the setting or the name goes.
#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include "app/audioio/audioiodevice.h"
#include "app/audioio/chooseaudioio.h"
#include "app/controller/clivelib.h"
#include "app/controller/ndi/ndiaudiobackend.h"
#include "app/controller/ndi/ndibase.h"
#include "app/main/mainwindow.h"
#include "app/main/remote.h"
#include "app/settings/settingkeys.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/bus/busframe.h"
#include "foundation/bus/linksocketserver.h"
#include "foundation/bus/multicastsocketserver.h"
#include "ui_mainwindow.h"

namespace keys = tk::keys;

namespace {

// The CallStates the live panel carries out: the on-air microphone off, the connection off.
constexpr int kCallMicOff = 23;
constexpr int kCallConnectOff = 21;

// The longest wait for the audio to stop, or for the input to leave the producer's mix.
constexpr qint64 kSwitchWaitMs = 4999;
constexpr int kReloadAudioDelayMs = 500;
constexpr int kProducerLatencyMs = 5;

const QString kServerHost = QStringLiteral("ServeR");

// Spins the event loop (no user input) while busy() holds, for at most kSwitchWaitMs.
template <typename Busy> void waitWhile(Busy busy)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (busy() && elapsed.elapsed() <= kSwitchWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(2);
    }
}

// The NDI name of an instance name: "<HOST> (<name>)" with the upper-cased host name, as the
// NDI layer names this machine's sources.
QString ndiNameOf(const QString &name)
{
    static NDIbase names;
    static const bool named = (names.setBaseName(QSysInfo::machineHostName().toUpper()), true);
    Q_UNUSED(named);
    return names.NDI_name(name);
}

// The stereo default device record under another name.
tk::AudioIODevice ndiDevice(const QString &name)
{
    tk::AudioIODevice device = tk::AudioIODevice::systemDefault();
    device.name = name;
    return device;
}

// Addresses in a setting: a list, or one text with entries separated by commas or blanks.
QStringList addressEntries(const QVariant &value)
{
    QStringList entries;
    const QStringList parts = value.toStringList();
    for (const QString &part : parts)
        entries += part.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    return entries;
}

} // namespace

bool MainWindow::readProductionLinkSettings(LinkSettings *link, QString *config) const
{
    QSettings &s = tk::settingsfile::inisettings();
    bool usable = true;
    const QString listen = s.value(keys::kProductionListen.key()).toString().trimmed();
    if (!listen.isEmpty()) {
        const QHostAddress address(listen);
        if (address.isNull()) {
            qWarning().noquote() << "Production link: the listen address" << listen
                                 << "is no address; the link does not serve";
            usable = false;
        } else {
            link->listenAddress = address;
        }
    }
    const QStringList peers = addressEntries(s.value(keys::kProductionPeers.key()));
    for (const QString &peer : peers) {
        const QHostAddress address(peer);
        if (address.isNull())
            qWarning().noquote() << "Production link: the producer address" << peer
                                 << "is no address and is left out";
        else
            link->allowedPeers.append(address);
    }
    // Producers were named but none can be recognised: nobody is let in rather than everybody.
    if (!peers.isEmpty() && link->allowedPeers.isEmpty())
        usable = false;
    QStringList parts { link->listenAddress.toString() };
    for (const QHostAddress &peer : std::as_const(link->allowedPeers))
        parts += peer.toString();
    *config = parts.join(QLatin1Char(' '));
    return usable;
}

QString MainWindow::instanceEmberName() const
{
    if (m_options)
        return m_options->model().emberName;
    return tk::settingsfile::inisettings().value(keys::kEmberName.key()).toString();
}

void MainWindow::SetProductionOptions()
{
    QSettings &s = tk::settingsfile::inisettings();
    QString host = s.value(keys::kProductionUrl.key()).toString();
    LinkSettings linkSettings;
    QString config;
    const bool usable = readProductionLinkSettings(&linkSettings, &config);
    // As the server the link listens only where the settings say and lets in only the producers
    // they name; a setting that cannot be read keeps the link from serving at all.
    if (host == kServerHost && !usable)
        host.clear();
    m_productionHost = host;

    if (m_productionPipe && config != m_productionLinkConfig) {
        // Where the server listens and whom it lets in are fixed for a link: a new one is made.
        if (m_prodMasterId != -1) {
            SwitchAudioToProdMixer(false, instanceEmberName());
            m_prodMasterId = -1;
        }
        delete m_productionPipe;
        m_productionPipe = nullptr;
    }
    // Production switched off: the producer hears it while the link still reaches him.
    if (m_prodMasterId != -1 && host.isEmpty()) {
        SwitchAudioToProdMixer(false, instanceEmberName());
        m_prodMasterId = -1;
    }
    if (m_productionPipe) {
        m_productionPipe->setHost(host);
    } else {
        m_productionPipe = new LinkSocketServer(this, host, LinkSocketServer::OwnThread,
            linkSettings, tk::busKey(&tk::settingsfile::inisettings()));
        m_productionLinkConfig = config;
        connect(m_productionPipe, &LinkSocketServer::dataFromServer, this,
            &MainWindow::messageProductionPipe);
    }

    if (m_prodMasterId != -1)
        return;
    if (!host.isEmpty())
        m_productionPipe->ping();
}

void MainWindow::messageProductionPipe(QByteArray bytes, quint16 sender)
{
    if (!m_productionPipe || m_productionHost.isEmpty())
        return;
    const QString text = QString::fromLocal8Bit(bytes);
    if (text.startsWith(QLatin1String("pingrequest")))
        return;
    // The link lost its server, or (as the server) the producer's connection went: producer
    // mode ends. Without a producer nothing changes: a live call stays up.
    const bool lost = text.startsWith(QLatin1String("serverlost"))
        || (text.startsWith(QLatin1String("clientlost")) && sender == quint16(m_prodMasterId));
    if (lost) {
        if (m_prodMasterId == -1)
            return;
        m_prodMasterId = -1;
        SwitchAudioToProdMixer(false, instanceEmberName());
        return;
    }
    if (text.startsWith(QLatin1String("MASTER"))) {
        QString name = text;
        name.remove(QStringLiteral("MASTER"));
        if (!name.isEmpty())
            m_prodMasterName = name;
        m_prodMasterId = qint16(sender);
        if (!SwitchAudioToProdMixer(true, instanceEmberName()))
            m_prodMasterId = -1;
        return;
    }
    if (text.contains(QLatin1String("syncset")))
        return;
    if (!remote || m_prodMasterId == -1 || sender != quint16(m_prodMasterId))
        return;
    if (text.contains(QLatin1String("STATE"))) {
        int code = remote->GetSignal();
        CLiveLib *ctl = m_controller;
        if (code == 0 && ctl) {
            const QString destination = ctl->engineRecord.destination
                ? QString::fromUtf8(ctl->engineRecord.destination)
                : QString();
            if (ctl->serverMode.load()
                || destination.compare(QLatin1String("waitforcall"), Qt::CaseInsensitive) == 0)
                code = -4;
        }
        m_productionPipe->sendDataTo(
            quint16(m_prodMasterId), QStringLiteral("STATE%1").arg(code).toLatin1());
        return;
    }
    remote->platformReceive(bytes);
}

bool MainWindow::SwitchAudioToProdMixer(bool on, QString name)
{
    CLiveLib *ctl = m_controller;
    if (ctl) {
        if (ctl->micOn.load())
            emit ctl->UpdateCall(QString(), kCallMicOff);
        if (ctl->connectState.load() != 0)
            emit ctl->UpdateCall(QString(), kCallConnectOff);
        waitWhile([ctl] { return ctl->AudioIsOn(); });
    }
    const QString ndiName = ndiNameOf(name);

    if (on && m_audioIO) {
        tk::AudioIODevice input = ndiDevice(QStringLiteral("MIX - ") + name);
        tk::AudioIODevice output = ndiDevice(name);
        if (!m_prodMasterName.isEmpty()) {
            input.name
                = QStringLiteral("%1 (%2)").arg(m_prodMasterName, QStringLiteral("MIX - ") + name);
            output.name = QStringLiteral("%1 (%2)").arg(m_prodMasterName, name);
        }
        qInfo().noquote() << "Producer mode: set audio to" << input.name << "/" << output.name;
        m_audioIO->ForceAudioIO(QStringLiteral("NDI"), input, output, 0, 0, kProducerLatencyMs);
        ui->actionSelect_audio_I_O->setEnabled(false);
        const quint16 managerId = remote ? remote->busId() : 0;
        sendToProducer(
            QStringLiteral("syncset") + QStringLiteral("ADD%1ORDER%2").arg(ndiName).arg(managerId));
        return true;
    }

    sendToProducer(QStringLiteral("syncset") + QStringLiteral("SUB%1").arg(ndiName));
    QTimer::singleShot(
        kReloadAudioDelayMs, Qt::PreciseTimer, this, &MainWindow::ReloadAudioFromIniSettings);
    ui->actionSelect_audio_I_O->setEnabled(true);
    return !on;
}

void MainWindow::sendToProducer(const QString &text)
{
    if (m_productionPipe && m_prodMasterId != -1)
        m_productionPipe->sendDataTo(quint16(m_prodMasterId), text);
}

void MainWindow::testProdNewInstanceName()
{
    if (m_prodMasterId == -1 || !m_controller)
        return;
    auto *ndi = dynamic_cast<NdiAudioBackend *>(m_controller->ndiBackend());
    if (!ndi)
        return;
    const QString published = QString::fromUtf8(ndi->base().senderName());
    // Nothing published yet: there is no earlier name the producer knows.
    if (published.isEmpty() || published == instanceEmberName())
        return;
    SwitchAudioToProdMixer(false, published);
    CLiveLib *ctl = m_controller;
    // The producer's mix input, with or without the producer's name before it.
    waitWhile([ctl] { return ctl->audioInputDevice().name.contains(QLatin1String("MIX - ")); });
    m_prodMasterId = -1;
}

void MainWindow::ReloadAudioFromIniSettings()
{
    if (m_audioIO)
        m_audioIO->ReloadFromIniSettings();
}

void MainWindow::endProductionAndGrid()
{
    // The link's thread ends before the window it reports to goes.
    delete m_productionPipe;
    m_productionPipe = nullptr;
    delete m_watchPositionPipe;
    m_watchPositionPipe = nullptr;
}
