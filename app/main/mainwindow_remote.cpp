// The main window's side of the manager link: creating it at the first show of the live panel,
// handing it the identity, and applying the parameters that a control system sets through the
// manager (or the producer of the production link passes on).
#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>

#include "app/audioio/backend/controlleraudioio.h"
#include "app/controller/clivelib.h"
#include "app/controller/levels/metersource.h"
#include "app/live/studiowindow.h"
#include "app/main/link/remoteparameterid.h"
#include "app/main/mainwindow.h"
#include "app/main/remote.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/phonebookio.h"
#include "foundation/ui/callnoticedialog.h"
#include "foundation/ui/messagebox.h"
#include "ui_mainwindow.h"

namespace {

// What a control system may set. Levels in dB (-100 is off); jitter-buffer latency and automatic
// range in ms, as the station editor takes them. Values outside are refused, not cut to fit.
constexpr int kRemoteMinLevelDb = -100;
constexpr int kRemoteMaxLevelDb = 20;
constexpr int kRemoteMaxJitterMs = 9999;

// The CallState codes the live panel handles like its buttons.
constexpr int kCallConnectOn = 15;
constexpr int kCallAccept = 22;
constexpr int kCallConnectOffReload = 150;
constexpr int kCallRecord = 151;
constexpr int kCallDisconnect = 152;
constexpr int kCallPlay = 192;

constexpr int kRinging = 4;

// The jitter setting in force: the running engine's, else the one stored for the next start.
quint32 jitterSetting(CLiveLib &ctl)
{
    if (auto *meters = dynamic_cast<MeterSource *>(ctl.engine.load()))
        return quint32(meters->GetCurrentJitterBuffer());
    return quint32(ctl.engineRecord.jitterBuffer);
}

void applyJitterSetting(CLiveLib &ctl, quint32 setting)
{
    if (EngineApi *engine = ctl.engine.load())
        engine->setOption(LIBOPT_JITTER, int(setting));
    ctl.engineRecord.jitterBuffer = int32_t(setting);
}

bool levelAccepted(int value)
{
    return value >= kRemoteMinLevelDb && value <= kRemoteMaxLevelDb;
}

// Answers the waiting message box as the operator would: a non-zero value with Yes (Ok when the
// box has no Yes), zero with No (Cancel when it has no No). Only boxes marked as answerable from
// afar are answered; confirmations of the operator's own actions stay with the operator.
void acknowledgeBox(int value)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !isRemoteAnswerable(box))
        return;
    QMessageBox::StandardButton answer;
    if (value != 0)
        answer = box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    else
        answer = box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
    box->done(answer);
}

// Presses a button of the first visible incoming-call dialog: 1 pick up, 2 ignore, else reject.
void answerIncomingCall(int value)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        auto *dialog = qobject_cast<CallNoticeDialog *>(w);
        if (!dialog || !dialog->isVisible())
            continue;
        const char *button = value == 1 ? "pickup" : value == 2 ? "ignore" : "reject";
        emit dialog->cwbutton(QString::fromLatin1(button));
        return;
    }
}

// A text parameter: UTF-8 up to its first zero byte.
QString zeroEndedText(const QByteArray &data)
{
    const qsizetype zero = data.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? data : data.left(zero));
}

} // namespace

void MainWindow::showEvent(QShowEvent *event)
{
    Q_UNUSED(event)
    // Every show brings the window forward (or the update dialog while it is visible).
    ActivateMe();
    if (m_livePanelShown || !m_live || !m_stack || m_stack->currentWidget() != m_live)
        return;
    m_livePanelShown = true;
    // The continuation runs once, after the live panel's first show has completed.
    QTimer::singleShot(0, this, &MainWindow::Activated);
}

bool MainWindow::checkInstancesAndPlugins()
{
    // NDI as an audio choice; without a runtime it stays unavailable and start-up goes on.
    if (m_controller)
        tk::useNdiRuntime(*m_controller);
    if (!remote && m_options) {
        remote = new Remote(m_options->model().emberName, static_cast<unsigned long long>(winId()));
        connect(m_controller, &CLiveLib::SendToRemote, this,
            qOverload<int>(&MainWindow::SendToRemote), Qt::QueuedConnection);
        connect(m_live, &StudioWindow::SendToRemote, this, qOverload<>(&MainWindow::SendToRemote),
            Qt::QueuedConnection);
        connect(remote, &Remote::remoteReceived, this, &MainWindow::remoteReceived);
    }
    SetEmberOptions();
    return true;
}

void MainWindow::SendToRemote(int status)
{
    if (remote)
        remote->SendRemoteMsg(status);
}

void MainWindow::SendToRemote()
{
    SendToRemote(-3);
}

void MainWindow::remoteReceived(int teskpar, int value, QByteArray vdata)
{
    CLiveLib *ctl = m_controller;
    if (!ctl || !m_options)
        return;
    const tk::SettingsModel &model = m_options->model();
    switch (RemoteParameterId(quint32(teskpar))) {
    case RemoteParameterId::Name: {
        const QString name = zeroEndedText(vdata);
        if (name.isEmpty() || !name.at(0).isPrint())
            return;
        m_options->changeEmberName(name, model.emberGroupTag);
        qInfo("Ember+ set name");
        SetEmberOptions();
        return;
    }
    case RemoteParameterId::Group:
        if (quint32(value) <= 12)
            m_options->changeEmberName(model.emberName, value);
        SetEmberOptions();
        return;
    case RemoteParameterId::Disconnect:
        if (ctl->connectState.load() == kRinging)
            ctl->CallDismiss();
        else
            emit ctl->UpdateCall(QString(), kCallDisconnect);
        return;
    case RemoteParameterId::Accept:
        emit ctl->UpdateCall(QString(), kCallAccept);
        return;
    case RemoteParameterId::Connect: {
        const qsizetype zero = vdata.indexOf('\0');
        const QByteArray request = zero < 0 ? vdata : vdata.left(zero);
        if (request.isEmpty())
            return;
        ctl->SetCallParametersFromRemote(request.constData());
        qInfo("Ember+ Connect");
        return;
    }
    case RemoteParameterId::Register:
        emit ctl->UpdateCall(
            QString(), ctl->connectState.load() == 0 ? kCallConnectOn : kCallConnectOffReload);
        return;
    case RemoteParameterId::WarningAcknowledge:
        acknowledgeBox(value);
        answerIncomingCall(value);
        return;
    case RemoteParameterId::Record:
        emit ctl->UpdateCall(
            value != 0 ? QStringLiteral("On") : QStringLiteral("Off"), kCallRecord);
        return;
    case RemoteParameterId::Play:
        emit ctl->UpdateCall(value != 0 ? QStringLiteral("On") : QStringLiteral("Off"), kCallPlay);
        return;
    case RemoteParameterId::Station:
        if (m_phonebooks && m_phonebooks->selectProfilebyName(zeroEndedText(vdata), -1, false) < 0
            && remote)
            remote->SendRemoteMsg(-3);
        return;
    case RemoteParameterId::JitterBuffer:
        if (value < 0 || value > kRemoteMaxJitterMs) {
            qWarning("Ember+ jitter buffer %d ms refused", value);
            return;
        }
        applyJitterSetting(*ctl, (jitterSetting(*ctl) & 0xFFFF0000u) | quint32(value));
        return;
    case RemoteParameterId::DynamicJitterBuffer:
        if (value < 0 || value > kRemoteMaxJitterMs) {
            qWarning("Ember+ dynamic jitter buffer %d ms refused", value);
            return;
        }
        applyJitterSetting(*ctl, quint32(value) << 16 | (jitterSetting(*ctl) & 0xFFFFu));
        return;
    case RemoteParameterId::InputLevel:
        if (!levelAccepted(value)) {
            qWarning("Ember+ input level %d dB refused", value);
            return;
        }
        // Stores the level; the partner interface or the engine applies it, muted while the
        // live panel's input mute is on.
        ctl->applyInputGain(double(value));
        return;
    case RemoteParameterId::OutputLevel:
        if (!levelAccepted(value)) {
            qWarning("Ember+ output level %d dB refused", value);
            return;
        }
        ctl->setHeadphoneLevel(double(value), ctl->headphoneMute);
        return;
    case RemoteParameterId::Routing:
        if ((value == 0 || value == 1) && ctl->testKVRoption(2))
            ctl->SendRemoteRTPFlag(CLiveLib::RF_ROUTING_REQUEST, value);
        return;
    default:
        break;
    }
    qWarning("Unsupported Ember parameter received %x", unsigned(teskpar));
}
