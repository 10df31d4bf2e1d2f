// The live panel's reaction to the controller's call-state codes and status texts: the station
// and connection lines, the button looks, the error boxes with the redial hand-off, the
// commands that switch the buttons, and the connection-log lines.
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "app/controller/clivelib.h"
#include "app/live/dialpad.h"
#include "app/live/studiowindow.h"
#include "foundation/log/tracelog.h"
#include "foundation/ui/messagebox.h"
#include "ui_studiowindow.h"

int StudioWindow::incomingBlink = 0;

namespace {

QString connectionInfo(CLiveLib *ctl)
{
    return ctl ? ctl->getConnectionInfo() : QString();
}

// The sentence a refused call adds to "Tried to call ".
const char *refusalSentence(int code)
{
    switch (code) {
    case 9:
        return QT_TRANSLATE_NOOP("StudioWindow", "\nBut that user is not online.");
    case 10:
        return QT_TRANSLATE_NOOP("StudioWindow", "\nBut that user cancelled the call.");
    case 11:
        return QT_TRANSLATE_NOOP("StudioWindow", "\nBut that user is busy.");
    case 12:
        return QT_TRANSLATE_NOOP("StudioWindow", "\nBut that user refused the requested format.");
    default:
        return QT_TRANSLATE_NOOP("StudioWindow", "\nBut that user does not seem to exist.");
    }
}

} // namespace

QString StudioWindow::connectionLogText(const QString &text)
{
    // A connection-log line is "time|Call| kind : text": a '|' would start a field of its own
    // and a line break a line of its own in the log viewer.
    QString out = text;
    for (QChar &c : out) {
        if (c == QLatin1Char('|'))
            c = QLatin1Char('/');
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return out;
}

void StudioWindow::logConnection(const QString &kind, const QString &text)
{
    jLogConnection(connectionLogText(kind), connectionLogText(text));
}

void StudioWindow::emitLiveActive()
{
    if (CLiveLib *ctl = ControlLiveLib.load())
        emit ctl->LiveActive(ctl->engine.load() != nullptr);
}

void StudioWindow::showIdle(bool closed)
{
    CLiveLib *ctl = ControlLiveLib.load();
    peerName.clear();
    if (ctl)
        UpdateStationName(ctl->getConnectionName());
    ui->ConnectionInfo->setText(connectionInfo(ctl));
    if (ui->PlayButton->isChecked())
        ui->PlayButton->setChecked(false);
    if (ui->MicButton->isChecked())
        ui->MicButton->setChecked(false);
    emit SendToRemote();
    if (closed && ctl)
        ctl->redialWaitNext(tr("Connection closed"));
    emitLiveActive();
}

void StudioWindow::failCall(
    QMessageBox *box, const QString &message, int icon, bool redial, bool log)
{
    CLiveLib *ctl = ControlLiveLib.load();
    // With tries left the redial count-down takes over: nothing to show, nothing to log.
    if (redial && ctl && ctl->redialWaitNext(message))
        return;
    if (icon != QMessageBox::NoIcon)
        box->setIcon(static_cast<QMessageBox::Icon>(icon));
    box->setText(message);
    CenterBox(box);
    if (log)
        logConnection(tr("Cancelled"), box->text());
    box->exec();
}

void StudioWindow::UpdateStatusLabel(const QStringList &texts)
{
    QStringList list = texts;
    if (!list.isEmpty() && list.last() == QLatin1String("MA")) {
        list.removeLast();
        UpdateCall(QStringLiteral("MA"), 25);
    } else {
        UpdateCall(QStringLiteral("MA"), 26);
    }
    if (list.size() >= 5) {
        ui->status_out->setText(list.at(0));
        ui->status_label->setText(list.at(2));
        ui->status_in->setText(list.at(4));
    } else if (list.size() == 1) {
        ui->status_label->setText(list.at(0));
    } else {
        ui->status_out->clear();
        ui->status_label->clear();
        ui->status_in->clear();
    }
}

void StudioWindow::UpdateCall(const QString &text, int code)
{
    // Buttons this code switches off must not ask the guard question; a code handled inside a
    // box of an outer one saves and restores in turn.
    const bool guard = buttonGuard;
    buttonGuard = false;
    CLiveLib *ctl = ControlLiveLib.load();

    // The error box, made on first use.
    std::unique_ptr<QMessageBox> errorBox;
    auto box = [&errorBox]() {
        if (!errorBox) {
            errorBox = std::make_unique<QMessageBox>(QMessageBox::Critical, tr("Connect error"),
                QString(), QMessageBox::NoButton, nullptr);
            errorBox->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
        }
        return errorBox.get();
    };

    QString t = text;
    t.remove(QStringLiteral("sip:"));
    if (t.contains(QLatin1Char('@')))
        t = t.left(t.indexOf(QLatin1Char('@')));

    switch (code) {
    case 0:
        showIdle(false);
        break;
    case 1: {
        if (!t.isEmpty())
            peerName = t;
        QString label = tr("Incoming call from: ") + peerName;
        if (incomingBlink++ == 1) {
            label = peerName;
            incomingBlink = 0;
        }
        UpdateStationName(label);
        break;
    }
    case 2:
        setLook(ui->ConnectButton, "ConnectButtonOn");
        ui->ConnectionInfo->setText(connectionInfo(ctl));
        logConnection(tr("Connecting"), connectionInfo(ctl));
        break;
    case 3:
        ui->ConnectButton->setChecked(false);
        failCall(box(), tr("Wrong user name or password."), QMessageBox::NoIcon, false, true);
        break;
    case 4:
        setMicLook("On");
        if (!t.isEmpty()) {
            peerName = t;
            UpdateStationName(t);
        }
        break;
    case 5:
        setMicLook("On");
        setLook(ui->ConnectButton, "ConnectButtonOn");
        if (!t.isEmpty()) {
            peerName = t;
            UpdateStationName(t);
            if (ctl)
                ctl->remotePartyText = t;
        }
        if (m_dialPad && m_dialPad->isVisible())
            m_dialPad->called();
        break;
    case 6:
        ui->MicButton->setChecked(false);
        failCall(box(), tr("No answer"), QMessageBox::NoIcon, true, true);
        break;
    case 7:
        if (!t.isEmpty()) {
            peerName = t;
            UpdateStationName(tr("Calling: ") + t);
        }
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
        ui->MicButton->setChecked(false);
        failCall(box(), tr("Tried to call ") + t + tr(refusalSentence(code)), QMessageBox::Warning,
            true, true);
        break;
    case 15:
        ui->ConnectButton->setChecked(true);
        break;
    case 16:
        ui->MicButton->setChecked(false);
        failCall(box(), tr("Call refused by SIP server.\nMaybe you're not registered ?"),
            QMessageBox::Warning, true, true);
        break;
    case 17:
        ui->MicButton->setChecked(false);
        failCall(box(), tr("Malformed response received."), QMessageBox::Warning, true, true);
        break;
    case 18:
        ui->ConnectButton->setChecked(false);
        failCall(box(), tr("SIP Server down."), QMessageBox::Warning, false, true);
        break;
    case 19:
        peerName = t;
        UpdateStationName(t);
        ui->MicButton->setChecked(true);
        if (ctl)
            ctl->checkAutoPlayFile();
        logConnection(tr("Answering Call"), peerName);
        break;
    case 20: {
        ui->MicButton->setChecked(false);
        const QString message = tr("Time out.\nNo input stream anymore.");
        // Logged also when the redial takes over.
        logConnection(tr("Cancelled"), message);
        failCall(box(), message, QMessageBox::Warning, true, false);
        break;
    }
    case 21:
        ui->ConnectButton->setChecked(false);
        break;
    case 22:
        ui->MicButton->setChecked(true);
        break;
    case 23:
        ui->MicButton->setChecked(false);
        break;
    case 25:
        setMicLook("Trying");
        if (ctl && ctl->serverMode && t == QLatin1String("MA"))
            ui->MicButton->show();
        break;
    case 26:
        setMicLook(ctl && ctl->micOn ? "On" : "Off");
        if (ctl && ctl->serverMode && (buttonFlags & FlagConnect) && t == QLatin1String("MA"))
            ui->MicButton->hide();
        break;
    case 30:
        ui->RecordButton->setChecked(false);
        if (!t.isEmpty()) {
            QMessageBox *b = box();
            b->setWindowTitle(tr("Stop"));
            b->setText(t);
            CenterBox(b);
            b->exec();
        }
        break;
    case 50:
        logConnection(tr("Set Sending UDP"), ctl ? ctl->getInfoText(2) : QString());
        break;
    case 51:
        logConnection(tr("Disconnected"), peerName.isEmpty() ? connectionInfo(ctl) : peerName);
        break;
    case 52:
        logConnection(tr("Receiving UDP"), ctl ? ctl->getInfoText(3) : QString());
        break;
    case 53:
        logConnection(tr("Message"), tr("Incoming call from: ") + t);
        break;
    case 54:
        logConnection(tr("Recording ON"), t);
        break;
    case 55:
        logConnection(tr("Recording OFF"), t);
        break;
    case 56:
        logConnection(tr("Play ON"), t);
        break;
    case 57:
        logConnection(tr("Play OFF"), t);
        break;
    case 101:
        showIdle(true);
        break;
    case 150:
        // A stop command may ask the guard question.
        buttonGuard = guard;
        ui->ConnectButton->setChecked(false);
        if (!ui->ConnectButton->isChecked())
            ui->MicButton->setChecked(false);
        emit reLoadProfile();
        break;
    case 151:
        ui->RecordButton->setChecked(t.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0);
        break;
    case 152:
        buttonGuard = guard;
        if (ctl && ctl->serverMode)
            ui->ConnectButton->setChecked(false);
        else
            ui->MicButton->setChecked(false);
        break;
    case 181:
        ui->ConnectButton->setChecked(false);
        failCall(box(), tr("SIP Server not known,"), QMessageBox::Critical, false, true);
        break;
    case 182:
        ui->ConnectButton->setChecked(false);
        failCall(box(), tr("Can not register.\nMaybe username or password wrong ?"),
            QMessageBox::Critical, false, true);
        break;
    case 191:
        if ((buttonFlags & FlagConnect) && (buttonFlags & FlagMic))
            ui->PlayButton->setChecked(true);
        break;
    case 192:
        ui->PlayButton->setChecked(t.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0);
        break;
    case 201:
        ui->ConnectionInfo->setText(connectionInfo(ctl));
        logConnection(tr("Connecting"), connectionInfo(ctl));
        break;
    case 202:
        ui->ConnectionInfo->setText(connectionInfo(ctl));
        logConnection(tr("Connected to"), peerName.isEmpty() ? connectionInfo(ctl) : peerName);
        logConnection(tr("Receiving UDP"), ctl ? ctl->getInfoText(3) : QString());
        emitLiveActive();
        break;
    case 300:
        ui->RecordButton->setChecked(false);
        break;
    case 301:
        ui->RecordButton->setChecked(true);
        break;
    default:
        break;
    }
    errorBox.reset();
    buttonGuard = guard;
}
