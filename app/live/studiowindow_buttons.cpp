// The live panel's four latching buttons and what drives them: the toggle handlers that switch
// the controller, the Button Guard question, the start and stop slots, keyboard commands, the
// close question, input mute and pre-listen.
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

#include "app/controller/clivelib.h"
#include "app/controller/midi/zunomidi.h"
#include "app/controller/ui/levelmeter.h"
#include "app/live/dialpad.h"
#include "app/live/studiowindow.h"
#include "app/settings/settingsfile.h"
#include "foundation/ui/messagebox.h"
#include "foundation/ui/xplatform.h"
#include "ui_studiowindow.h"

namespace {

const QLatin1String kSilentOff("SilentOff");

// A critical box without buttons whose text is marked for the message history.
void showFailure(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::NoButton, nullptr);
    box.setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    CenterBox(&box);
    box.exec();
}

} // namespace

void StudioWindow::pause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
    QCoreApplication::processEvents();
}

void StudioWindow::setMicLook(const char *look)
{
    ui->MicButton->setStyleSheet(QStringLiteral("QPushButton{border-image: url(theme:%1%2);}")
                                     .arg(QLatin1String("MicButton"), QLatin1String(look)));
}

void StudioWindow::setLook(QPushButton *button, const char *image)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(theme:%1);}").arg(QLatin1String(image)));
}

void StudioWindow::uncheckRefused(QPushButton *button)
{
    // The controller has refused already: the off-handler must not ask whether to stop.
    const bool guard = buttonGuard;
    buttonGuard = false;
    button->setChecked(false);
    buttonGuard = guard;
}

bool StudioWindow::testButtonGuard(unsigned button)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return true;
    const bool live = ctl->connectState.load() >= 10
        && (ctl->micOn || ctl->playOn || ctl->serverMode || ctl->receiveOnly);
    if (!live || !buttonGuard || (button == FlagMic && micGuardExempt))
        return true;
    QMessageBox box(QMessageBox::Question, tr("Button Guard"),
        tr("This will stop the Live Stream.\n\nDisconnect ?"), QMessageBox::Yes | QMessageBox::No,
        nullptr);
    CenterBox(&box);
    return box.exec() == QMessageBox::Yes;
}

// --- Mic and Connect ----------------------------------------------------------------------

void StudioWindow::on_MicButton_toggled(bool on)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!on) {
        if (!testButtonGuard(FlagMic)) {
            const QSignalBlocker block(ui->MicButton);
            ui->MicButton->setChecked(true);
            return;
        }
        setMicLook("Trying");
        pause(40);
        if (ctl)
            ctl->Mic(false);
        setMicLook("Off");
        buttonFlags &= ~FlagMic;
        CheckDisplayIndicators();
        if (!ctl || ctl->connectState.load() != 10)
            DrawLED(-1);
        ui->ConnectionInfo->setText(ctl ? ctl->getConnectionInfo() : QString());
        return;
    }
    setMicLook("Trying");
    pause(40);
    if (ctl && m_dialPad && m_dialPad->isVisible())
        ctl->setCallUser(m_dialPad->currentNr(), true);
    const QString error = ctl ? ctl->Mic(true) : QString(kSilentOff);
    if (error.isEmpty()) {
        buttonFlags |= FlagMic;
    } else {
        pause(100);
        uncheckRefused(ui->MicButton);
        if (error != kSilentOff)
            showFailure(tr("Mic error"), error);
    }
    CheckDisplayIndicators();
}

void StudioWindow::on_ConnectButton_toggled(bool on)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!on) {
        if (!testButtonGuard(FlagConnect)) {
            const QSignalBlocker block(ui->ConnectButton);
            ui->ConnectButton->setChecked(true);
            return;
        }
        setLook(ui->ConnectButton, "ConnectButtonTrying");
        pause(40);
        if (ctl)
            ctl->Connect(false);
        statusTimer->stop();
        setLook(ui->ConnectButton, "ConnectButtonOff");
        buttonFlags &= ~FlagConnect;
        CheckDisplayIndicators();
        DrawLED(-1);
        if (ctl)
            UpdateStationName(ctl->getConnectionName());
        if (ctl && (ctl->serverMode || ctl->receiveOnly))
            ui->MicButton->setChecked(false);
        ui->MicButton->show();
        return;
    }
    setLook(ui->ConnectButton, "ConnectButtonTrying");
    pause(40);
    if (ctl)
        ctl->InitTimer(100);
    statusTimer->start(100);
    if (ctl && m_dialPad && m_dialPad->isVisible())
        ctl->ensureSIPServer(true);
    const QString error = ctl ? ctl->Connect(true) : QString(kSilentOff);
    if (!error.isEmpty()) {
        pause(100);
        uncheckRefused(ui->ConnectButton);
        if (error != kSilentOff)
            showFailure(tr("Connect error"), error);
    } else {
        emit UpdateLastUsed();
        buttonFlags |= FlagConnect;
        if (ctl->serverMode) {
            ui->MicButton->setChecked(false);
            ui->MicButton->hide();
        }
    }
    CheckDisplayIndicators();
}

// --- Play and Record ----------------------------------------------------------------------

void StudioWindow::on_PlayButton_toggled(bool on)
{
    if (!on) {
        playOff();
        return;
    }
    if (buttonFlags & FlagPlay) {
        // Play-out started elsewhere: this press stops it.
        ui->PlayButton->setChecked(false);
    } else {
        setLook(ui->PlayButton, "PlayButtonTrying");
        pause(40);
        StartPlay(-1);
        // A refused start has reported its stop already.
        if (buttonFlags & FlagPlay)
            emit DisableEditWindow();
    }
    CheckDisplayIndicators();
}

void StudioWindow::playOff()
{
    setLook(ui->PlayButton, "PlayButtonStopTrying");
    pause(40);
    if (CLiveLib *ctl = ControlLiveLib.load())
        ctl->Play(-2, false);
    setLook(ui->PlayButton, "PlayButtonOff");
    buttonFlags &= ~FlagPlay;
    CheckDisplayIndicators();
    emit StopEditPlay();
}

void StudioWindow::StartPlay(qint64 ms)
{
    startPlayAt(ms, false);
}

void StudioWindow::StartEditPlay(qint64 ms)
{
    startPlayAt(ms, true);
}

void StudioWindow::startPlayAt(qint64 ms, bool edit)
{
    CLiveLib *ctl = ControlLiveLib.load();
    const int result = ctl ? ctl->Play(static_cast<int>(ms), edit) : 1;
    if (result != 0) {
        // The player, the editor and the answering machine must leave their playing state:
        // the off-handler tells them, and without it the stop report goes out here.
        if (ui->PlayButton->isChecked())
            ui->PlayButton->setChecked(false);
        else
            emit StopEditPlay();
    } else {
        setLook(ui->PlayButton, "PlayButtonStop");
        buttonFlags |= FlagPlay;
    }
    CheckDisplayIndicators();
}

void StudioWindow::StopPlay()
{
    if (ui->PlayButton->isChecked())
        ui->PlayButton->setChecked(false);
    else
        playOff();
}

void StudioWindow::on_RecordButton_toggled(bool on)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (on) {
        setLook(ui->RecordButton, "RecordButtonTrying");
        if (ctl)
            ctl->updateRecordFile(peerName);
        pause(250);
        const int result = ctl ? ctl->Record(true) : 1;
        if (result != 0) {
            ui->RecordButton->setChecked(false);
        } else {
            setLook(ui->RecordButton, "RecordButtonOn");
            buttonFlags |= FlagRecord;
        }
        CheckDisplayIndicators();
        return;
    }
    if (ctl)
        ctl->Record(false);
    setLook(ui->RecordButton, "RecordButtonOff");
    buttonFlags &= ~FlagRecord;
    CheckDisplayIndicators();
    if (ctl)
        ctl->updateRecordFile(
            tk::settingsfile::inisettings()
                .value(QStringLiteral("Files/Record"), QStringLiteral("Recording"))
                .toString());
}

void StudioWindow::redrawPlay()
{
    CLiveLib *ctl = ControlLiveLib.load();
    ui->playcounter->setText(ctl ? ctl->playTimeText() : QString());
}

void StudioWindow::redrawRecord()
{
    CLiveLib *ctl = ControlLiveLib.load();
    ui->recordcounter->setText(ctl ? ctl->recordTimeText() : QStringLiteral("0:00"));
}

// --- slots of other windows ---------------------------------------------------------------

void StudioWindow::StartStopMic(bool on)
{
    ui->MicButton->setChecked(on);
}

void StudioWindow::StartStopConnect(bool on)
{
    ui->ConnectButton->setChecked(on);
}

void StudioWindow::StartStopMicConnect(bool on)
{
    ui->ConnectButton->setChecked(on);
    ui->MicButton->setChecked(on);
}

void StudioWindow::AutoConnectOnStart()
{
    ui->ConnectButton->setChecked(true);
    CLiveLib *ctl = ControlLiveLib.load();
    if ((buttonFlags & FlagConnect) && ctl && !ctl->serverMode && !ctl->receiveOnly)
        ui->MicButton->setChecked(true);
}

bool StudioWindow::on_MicAndCue(bool on)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return false;
    if (on)
        ui->ConnectButton->blockSignals(true);
    // Keep the headphones quiet while the microphone and the cue switch.
    ctl->setHeadphoneLevel(ctl->headphoneLevel, 1);
    pause(50);
    ui->MicButton->setChecked(on);
    ui->ConnectButton->blockSignals(false);
    if (!on || (buttonFlags & FlagMic))
        ctl->setCueOn(on);
    ctl->setHeadphoneLevel(ctl->headphoneLevel, 0);
    return ctl->isCueOn() == on;
}

void StudioWindow::on_Mute(bool mute)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return;
    ctl->inputMute = mute;
    EngineApi *engine = ctl->engine.load();
    if (ctl->zunoAttached()) {
        // The partner interface applies the gain; the engine only mutes.
        ctl->zunoMidi->inputLevel = static_cast<int>(ctl->inputGain);
        ctl->MidiOut(ZunoMidi::InputLevel);
        if (engine)
            engine->setInputGain(mute ? -100.0 : 0.0, mute ? -100.0 : 0.0);
    } else if (engine) {
        const double gain = mute ? -100.0 : ctl->inputGain;
        engine->setInputGain(gain, gain);
    }
}

void StudioWindow::on_Cue(bool on)
{
    if (CLiveLib *ctl = ControlLiveLib.load())
        ctl->setCueOn(on);
}

void StudioWindow::StartLevelMeter(bool on)
{
    ui->_LevelMeter->Start(on);
}

void StudioWindow::RequestAccess()
{
    platform.RequestMicAccess();
}

void StudioWindow::StartStopLibTimer(int ms)
{
    if (ms <= 0) {
        statusTimer->stop();
        return;
    }
    if (CLiveLib *ctl = ControlLiveLib.load())
        ctl->InitTimer(ms);
    statusTimer->start(ms);
}

// --- keys and closing ---------------------------------------------------------------------

int StudioWindow::KeyCmdEvent(KeyCmd command, QKeyEvent *)
{
    switch (command) {
    case KeyCmd::PlayStop:
        if (!ui->PlayButton->isHidden())
            ui->PlayButton->toggle();
        return 1;
    case KeyCmd::Stop:
        if ((buttonFlags & FlagPlay) && !ui->PlayButton->isHidden())
            ui->PlayButton->toggle();
        return 1;
    case KeyCmd::Mic:
        ui->MicButton->toggle();
        return 1;
    case KeyCmd::Connect:
        if (!ui->ConnectButton->isHidden())
            ui->ConnectButton->toggle();
        return 1;
    case KeyCmd::Record:
        if (!ui->RecordButton->isHidden())
            ui->RecordButton->toggle();
        return 1;
    default:
        return 0;
    }
}

bool StudioWindow::askClose()
{
    if (buttonFlags == 0)
        return true;
    QMessageBox box(QMessageBox::Question, QString(),
        tr("This will stop the Application.\n\nProceed ?"), QMessageBox::Yes | QMessageBox::No,
        nullptr);
    CenterBox(&box);
    return box.exec() == QMessageBox::Yes;
}
