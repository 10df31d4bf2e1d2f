// The answering machine's sequencer: switching on and off, the operations that serve a caller,
// the rule that chains them, the reaction to call states, and what it takes from the
// controller before it runs and puts back afterwards.
#include <QDebug>
#include <QFileInfo>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "app/controller/clivelib.h"
#include "app/player/answer.h"
#include "app/player/playerwidget.h"
#include "ui_answer.h"

namespace {

CLiveLib *controller()
{
    return ControlLiveLib.load();
}

} // namespace

bool Answer::streamIsLive() const
{
    const CLiveLib *ctl = controller();
    return ctl && ctl->connectState >= 10
        && (ctl->micOn || ctl->playOn || ctl->serverMode || ctl->receiveOnly);
}

void Answer::applyRoutingMode(int mode)
{
    if (CLiveLib *ctl = controller())
        ctl->setPlayLevel(ctl->playLevel, mode);
}

void Answer::raiseRecordSwitch(const QString &text)
{
    if (CLiveLib *ctl = controller())
        emit ctl->UpdateCall(text, 151);
}

void Answer::restorePlayFile()
{
    if (!m_savedPlayFile.isEmpty() && QFileInfo(m_savedPlayFile).isFile()) {
        emit NewPlayFile(m_savedPlayFile);
        return;
    }
    m_ui->GreetingsTable->setCurrentItem(nullptr);
    m_ui->MessageTable->setCurrentItem(nullptr);
}

void Answer::restoreRecordSettings()
{
    m_restoreRecordPending = false;
    CLiveLib *ctl = controller();
    if (!ctl)
        return;
    // The format first, while the recorder is still the machine's own.
    ctl->setRecordFormat(m_savedRecordFormat);
    if (!m_savedRecordFolder.isEmpty())
        ctl->SetRecordFile(
            m_savedRecordFolder, m_savedRecordName, m_savedRecordNumber, m_savedRecordTemplate);
    emit ctl->RecordFileIncremented(m_savedRecordNumber);
}

QTableWidgetItem *Answer::greetingRow(Greeting which) const
{
    QTableWidget *table = m_ui->GreetingsTable;
    const QString name = greetingFileName(which);
    for (int i = 0; i < table->rowCount(); ++i) {
        QTableWidgetItem *item = table->item(i, 0);
        if (item && item->type() == QTableWidgetItem::UserType)
            if (playerWidget *row = static_cast<playerWidgetItem *>(item)->widget())
                if (QFileInfo(row->filePath()).fileName() == name)
                    return item;
    }
    return nullptr;
}

void Answer::selectOrNext(Greeting which)
{
    QTableWidget *table = m_ui->GreetingsTable;
    QTableWidgetItem *item = greetingRow(which);
    if (!item) {
        // Without the greeting nothing is loaded and the sequence waits for the far end or
        // the switch.
        qWarning() << "AM: greeting missing:" << greetingFileName(which);
        table->setCurrentItem(nullptr);
        return;
    }
    if (table->currentItem() == item) {
        doNext();
        return;
    }
    const QString path = static_cast<playerWidgetItem *>(item)->widget()->filePath();
    const bool loaded = path == m_loadedFile;
    table->setCurrentItem(item);
    // A greeting that is the play file already is not loaded again, so no report comes back.
    if (loaded)
        doNext();
}

void Answer::doOperation(modulOperations operation, int delayMs)
{
    m_pendingOperation = operation;
    if (delayMs == 0)
        onNextOpTimer();
    else
        m_nextOpTimer->start(delayMs);
}

void Answer::on_pushON_clicked(bool checked)
{
    if (checked && m_machineState < 2)
        doOperation(OP_SET_ON, 0);
    else if (!checked && m_machineState >= 2)
        doOperation(OP_SET_OFF, 0);
}

void Answer::onRecordTimer()
{
    if (m_machineState == 8)
        doOperation(OP_STOP_RECORDING, 100);
    else
        doOperation(OP_CANCEL, 0);
}

void Answer::onNextOpTimer()
{
    m_nextOpTimer->stop();
    CLiveLib *ctl = controller();
    const modulOperations operation = m_pendingOperation;
    switch (operation) {
    case OP_SET_ON:
        qInfo() << "AM: Set On";
        restorePlayFile();
        {
            const QSignalBlocker block(m_ui->pushON);
            m_ui->pushON->setChecked(true);
        }
        m_machineState = 2;
        if (!streamIsLive())
            emit doConnect(true);
        emit doMicmute(true);
        applyRoutingMode(1);
        break;
    case OP_SET_OFF:
        qInfo() << "AM: Set Off";
        {
            const QSignalBlocker block(m_ui->pushON);
            m_ui->pushON->setChecked(false);
        }
        if (m_machineState >= 3)
            doOperation(OP_CANCEL, 0);
        m_machineState = 1;
        emit doMicmute(false);
        applyRoutingMode(m_savedPlayHpMode);
        break;
    case OP_SELECT_GREET:
        qInfo() << "AM: Select Greet";
        m_machineState = 3;
        selectOrNext(StartGreeting);
        break;
    case OP_PLAY_GREET:
        qInfo() << "AM: Play Greetings";
        m_machineState = 4;
        PlayCurrent(PM_TOGGLE);
        break;
    case OP_SELECT_BEEP:
        qInfo() << "AM: Select Beep";
        m_machineState = m_machineState == 4 ? 5 : 10;
        selectOrNext(Beep);
        break;
    case OP_PLAY_BEEP:
        qInfo() << "AM: Play Beep";
        m_machineState = m_machineState == 5 ? 6 : 11;
        PlayCurrent(PM_TOGGLE);
        break;
    case OP_SELECT_GOODBYE:
        qInfo() << "AM: Select Goodbye";
        m_machineState = 12;
        selectOrNext(EndGreeting);
        break;
    case OP_PLAY_GOODBYE:
        qInfo() << "AM: Play Goodbye";
        m_machineState = 13;
        PlayCurrent(PM_TOGGLE);
        break;
    case OP_START_RECORDING:
        qInfo() << "AM: Start Recording";
        m_machineState = 7;
        if (ctl) {
            // The record file first: a change of format makes the recorder anew for the current
            // file, which must not be one in the user's own folder. The recorder takes the far
            // end's audio alone.
            ctl->SetRecordFile(
                m_messagesFolder, QStringLiteral("Message"), 1, QStringLiteral("%t %b"));
            ctl->setRecordFormat(2);
        }
        raiseRecordSwitch(QStringLiteral("On"));
        m_machineState = 8;
        m_recordTimer->start(m_maxTime * 1000);
        break;
    case OP_STOP_RECORDING:
        qInfo() << "AM: Stop Recording";
        m_machineState = 9;
        raiseRecordSwitch(QStringLiteral("Off"));
        m_recordTimer->stop();
        doOperation(OP_SELECT_BEEP, 500);
        break;
    case OP_DISCONNECT:
        qInfo() << "AM: Disconnect Caller";
        m_machineState = 14;
        // The caller has heard the end message: the call ends here, and the machine waits for
        // the next one.
        if (ctl && (ctl->micOn || ctl->connectState >= 10))
            emit doMic(false);
        m_pendingOperation = OP_ARMED;
        onNextOpTimer();
        break;
    case OP_ARMED:
        m_machineState = 2;
        if (!m_lastMessageFile.isEmpty())
            emit NewPlayFile(m_lastMessageFile);
        break;
    case OP_CANCEL:
        qInfo() << "AM: Cancel";
        m_recordTimer->stop();
        if (m_playing) {
            PlayCurrent(PM_PLAYSTOP);
            m_playPosition = -1;
            redrawPlay();
        } else if (ctl && ctl->recordOn) {
            raiseRecordSwitch(QStringLiteral("Off"));
        }
        if (m_machineState >= 3)
            m_machineState = 2;
        m_pendingOperation = OP_NONE;
        restorePlayFile();
        break;
    case OP_RESTORE:
        qInfo() << "AM: restoring state";
        m_machineState = 1;
        m_pendingOperation = OP_NONE;
        restorePlayFile();
        applyRoutingMode(m_savedPlayHpMode);
        // The live panel stops a recording only when it takes the "Off" in turn; the record
        // settings (and the play file the controller may load from the recording) come back
        // once it has.
        if (ctl && ctl->recordOn)
            m_restoreRecordPending = true;
        else
            restoreRecordSettings();
        break;
    default:
        break;
    }
}

void Answer::doNext()
{
    switch (m_machineState) {
    case 3:
        doOperation(OP_PLAY_GREET, 0);
        break;
    case 4:
        m_ui->GreetingsTable->setCurrentItem(nullptr);
        doOperation(OP_SELECT_BEEP, 0);
        break;
    case 5:
    case 10:
        doOperation(OP_PLAY_BEEP, 0);
        break;
    case 6:
        m_ui->GreetingsTable->setCurrentItem(nullptr);
        doOperation(OP_START_RECORDING, 1000);
        break;
    case 9:
        m_lastMessageFile = m_loadedFile;
        break;
    case 11:
        m_ui->GreetingsTable->setCurrentItem(nullptr);
        doOperation(OP_SELECT_GOODBYE, 0);
        break;
    case 12:
        doOperation(OP_PLAY_GOODBYE, 0);
        break;
    case 13:
        m_ui->GreetingsTable->setCurrentItem(nullptr);
        doOperation(OP_DISCONNECT, 2000);
        break;
    default:
        break;
    }
}

void Answer::UpdateCall(const QString &, int code)
{
    switch (code) {
    case 0:
    case 101:
        qInfo() << "Disconnected";
        if (isOn())
            doOperation(OP_CANCEL, 0);
        break;
    case 3:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
    case 16:
    case 17:
    case 18:
    case 181:
    case 182:
        if (isOn())
            doOperation(OP_SET_OFF, 0);
        break;
    case 51: {
        const CLiveLib *ctl = controller();
        if (isOn() && (!ctl || ctl->connectState != 3))
            doOperation(OP_SET_OFF, 0);
        break;
    }
    case 52:
        // The far end's stream arrives again after a gap while a caller is served: the
        // sequence goes on where it is.
        if (m_machineState == 2)
            doOperation(m_maxTime != 0 ? OP_SELECT_GREET : OP_SELECT_GOODBYE, 1500);
        break;
    case 55:
        if (m_restoreRecordPending) {
            restorePlayFile();
            restoreRecordSettings();
        }
        if (m_machineState <= 1) {
            clearCurrentFile();
            on_currentMessageItemChanged(m_ui->GreetingsTable->currentItem(), nullptr);
        }
        break;
    default:
        break;
    }
}
