// The live panel around the call: a station becoming current, the phone button with the
// floating dial pad, the clock, the instance tag, the quality display, the message history and
// the small buttons that hand work to the main window.
#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/live/dialpad.h"
#include "app/live/qualitywidget.h"
#include "app/live/studiowindow.h"
#include "engine/codecs/stationprofile.h"
#include "ui_studiowindow.h"

namespace {

// Protocols that only receive: no microphone and no outgoing level.
bool receiveOnlyProtocol(int protocol)
{
    return protocol == 35 || protocol == 43;
}

bool sipProtocol(int protocol)
{
    return protocol == 34 || protocol == 39 || protocol == 44;
}

// Protocols without a return stream: no incoming level.
bool withoutIncomingLevel(int protocol)
{
    return protocol == 0 || protocol == 2 || protocol == 36 || protocol == 42;
}

constexpr int kPanelWidth = 240;
constexpr int kMinPanelHeight = 86;
constexpr int kMaxPanelHeight = 160;
// Five ticks in a second, so the label, which shows whole seconds, lags the real time by about a
// fifth of a second at most.
constexpr int kClockIntervalMs = 200;
// The grey the tag gets when its colour cannot be read.
const char kTagFallbackColour[] = "#646464";

} // namespace

// --- station ------------------------------------------------------------------------------

void StudioWindow::NewProfile(StationProfile *profile, int)
{
    if (!profile)
        return;
    CLiveLib *ctl = ControlLiveLib.load();
    micGuardExempt = profile->compMode == 3;
    // The name sits in an array of fixed size that may be full to its last byte, so strnlen()
    // stops at the array's end when there is no terminating zero.
    stationName = QString::fromUtf8(profile->stationName,
        static_cast<qsizetype>(strnlen(profile->stationName, sizeof profile->stationName)));
    // Without a controller the name and the connection info on the panel stay as they were; the
    // buttons below still follow the profile.
    if (ctl) {
        UpdateStationName(ctl->getConnectionName());
        ui->ConnectionInfo->setText(ctl->getConnectionInfo());
    }
    UpdatePlayRecFile();

    const int protocol = profile->protocol;
    if (receiveOnlyProtocol(protocol)) {
        // Unchecked before it is hidden, so the button cannot stay on out of the user's sight. The
        // next station with a microphone shows it again, still off.
        ui->MicButton->setChecked(false);
        ui->MicButton->hide();
    } else {
        ui->MicButton->show();
    }
    ui->pushPhoneUI->setEnabled(sipProtocol(protocol));
    stationDialpad = profile->dialPad != 0;
    checkPhoneUI();

    // The level labels follow the controller's copy of the station.
    const StationProfile &current = ctl ? ctl->stationProfile : *profile;
    // An encoder of 33 hides the outgoing label; 32 and -1 do not. Without the signed cast, "no
    // codec" would count as 255 and hide it.
    const int codec = static_cast<signed char>(current.encoder); // 255, no codec, is -1
    ui->VulabelOut->setHidden(codec > 32 || receiveOnlyProtocol(current.protocol));
    ui->VulabelIn->setHidden(withoutIncomingLevel(current.protocol));
}

void StudioWindow::on_Station_clicked()
{
    if (buttonFlags == 0)
        emit ChooseStations();
}

void StudioWindow::on_Settings_clicked()
{
    // The rectangle is in this window's coordinates, not the screen's.
    emit SettingsClicked(QRect(ui->Settings->mapTo(this, QPoint(0, 0)), ui->Settings->size()));
}

void StudioWindow::on_Info_toggled(bool on)
{
    emit Info_CLicked(on);
}

// --- phone button -------------------------------------------------------------------------

void StudioWindow::on_pushPhoneUI_clicked()
{
    // When clicked() arrives, a checkable button has already changed its state, so isChecked() is
    // what the user asked for.
    showPhoneUI(ui->pushPhoneUI->isChecked());
}

void StudioWindow::showPhoneUI(bool on)
{
    // Needed for callers other than the button itself. setChecked() does not emit clicked(), so
    // on_pushPhoneUI_clicked() is not entered again.
    ui->pushPhoneUI->setChecked(on);
    if (on) {
        ShowDailPad();
        // Opening the pad also presses Connect if it is up; closing the pad leaves Connect as it
        // is.
        if (!ui->ConnectButton->isChecked())
            ui->ConnectButton->setChecked(true);
        return;
    }
    if (m_dialInput)
        m_dialInput->hide();
    if (m_dialPad)
        m_dialPad->hide();
}

// --- clock, tag and size ------------------------------------------------------------------

void StudioWindow::setShowClock(bool on)
{
    if (on) {
        // A running clock is replaced, so at most one timer drives the label.
        delete clockTimer;
        clockTimer = new QTimer(this);
        connect(clockTimer, &QTimer::timeout, this, &StudioWindow::showTime);
        clockTimer->start(kClockIntervalMs);
        // Shown at once, as the first tick comes one interval later.
        showTime();
    } else {
        delete clockTimer;
    }
    // Visibility is set before the sizes, because calcMinMaxHeight() counts the clock only while
    // it is not hidden. The tag follows the same order.
    ui->rt_clock->setVisible(on);
    calcMinMaxHeight();
}

QTimer *StudioWindow::clockTimerForTest() const
{
    return clockTimer;
}

void StudioWindow::showTime()
{
    ui->rt_clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

void StudioWindow::calcMinMaxHeight()
{
    int maximum = kMaxPanelHeight;
    // isHidden() tells whether the clock itself was hidden, so the sum is right even before the
    // panel is on screen. The clock raises the maximum only, the tag both limits: a clock of 20
    // and a tag of 18 give 160 + 20 + 18 = 198 and 86 + 18 = 104.
    if (!ui->rt_clock->isHidden())
        maximum += ui->rt_clock->height();
    int minimum = kMinPanelHeight;
    if (!ui->EmberTag->isHidden()) {
        maximum += ui->EmberTag->height();
        minimum += ui->EmberTag->height();
    }
    setMaximumHeight(maximum);
    setMinimumHeight(minimum);
    // The panel's width with the quality display depends on the heights just set, so it is worked
    // out again. setShowQualityEye() does not call back here, so there is no loop.
    if (!ui->qualityEye->isHidden())
        setShowQualityEye(true);
}

void StudioWindow::setShowEmberTag(bool show, QString text, QString colour)
{
    ui->EmberTag->setText(text);
    // The colour may come from the manager: only a colour that parses reaches the style sheet,
    // and then only in its own "#rrggbb" spelling.
    const QColor parsed(QColor::isValidColorName(colour)
            ? QColor(colour)
            : QColor(QLatin1String(kTagFallbackColour)));
    // value() is the largest of red, green and blue. The fallback grey has 100 and gets light
    // text; "#ff0000" has 255 and gets dark text.
    const QString textColour
        = parsed.value() >= 201 ? QStringLiteral("#222222") : QStringLiteral("#eeeeee");
    ui->EmberTag->setStyleSheet(
        QStringLiteral("QLabel{                 color: %1;                 background-color: %2;   "
                       "              font-size: 14px;font-weight: bold;}")
            .arg(textColour, parsed.name()));
    ui->EmberTag->setVisible(show);
    calcMinMaxHeight();
}

void StudioWindow::setShowQualityEye(bool show)
{
    int minimum = kPanelWidth;
    int maximum = kPanelWidth;
    if (show) {
        // The panel grows by a square as high as itself without the tag. With a tag of 18 and
        // heights of 104 to 178, the width runs from 240 + 104 - 18 = 326 to 240 + 178 - 18 = 400.
        const int tag = ui->EmberTag->isHidden() ? 0 : ui->EmberTag->height();
        minimum = kPanelWidth + minimumHeight() - tag;
        maximum = kPanelWidth + maximumHeight() - tag;
        ui->qualityEye->init();
    }
    setMinimumWidth(minimum);
    setMaximumWidth(maximum);
    // The two are equal just when the display is hidden and wanted or shown and not wanted, so
    // setVisible() runs only on a change.
    if (ui->qualityEye->isHidden() == show)
        ui->qualityEye->setVisible(show);
}

void StudioWindow::updateQualityEye()
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl || ctl->connectState.load() < 10) {
        // Cleared here so that the next active stretch counts as new and restarts the display.
        qualityActive = false;
        return;
    }
    const bool live = ctl->micOn.load() || ctl->playOn.load() || ctl->serverMode.load()
        || ctl->receiveOnly.load();
    // Only the step from idle to active restarts the display; later updates add to the same run.
    if (live && !qualityActive)
        ui->qualityEye->restart();
    qualityActive = live;
    if (!live)
        return;
    const int bucket = ui->qualityEye->bucketLength();
    // A qualitySource that is set takes the place of the controller's figure, for the same bucket
    // length.
    const double percent = qualitySource ? qualitySource(bucket) : ctl->qualityPercent(bucket);
    // Percent turns into tenths, cut to a whole number: 97.56 gives 975, and anything above 100 is
    // held at 1000.
    ui->qualityEye->addValue(static_cast<int>(10.0 * qMin(percent, 100.0)), 1000);
}

// --- message history ----------------------------------------------------------------------

void StudioWindow::addMessageHistory(QMessageBox *box)
{
    if (!box)
        return;
    // Line breaks become spaces, because the tooltip gives each message one line.
    QString text = box->text();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Both values go into one arg() call, so a "%1" inside the message text is not taken for a
    // placeholder.
    messageHistory.append(QStringLiteral("%1 : %2").arg(
        QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat), text));
    // The oldest messages go first.
    while (messageHistory.size() > kMessageHistorySize)
        messageHistory.removeFirst();
    ui->MessageWarning->setToolTip(messageHistory.join(QLatin1Char('\n')));
    ui->MessageWarning->setStyleSheet(QStringLiteral("QPushButton{image: url(:/WarnOrange);} "));
    ui->MessageWarning->show();
    // A box that is added twice is still connected once.
    connect(box, &QMessageBox::buttonClicked, this, &StudioWindow::on_MessageDialogButton,
        Qt::UniqueConnection);
}

void StudioWindow::on_MessageWarning_clicked()
{
    // The tooltip text is the whole history, so the click shows it without waiting for the mouse
    // to rest. The icon turns grey but stays visible.
    QToolTip::showText(
        ui->MessageWarning->mapToGlobal(QPoint(24, 24)), ui->MessageWarning->toolTip());
    ui->MessageWarning->setStyleSheet(QStringLiteral("QPushButton{image: url(:/WarnGrey);} "));
}

void StudioWindow::on_MessageDialogButton(QAbstractButton *)
{
    ui->MessageWarning->setStyleSheet(QStringLiteral("QPushButton{image: url(:/WarnGrey);} "));
}
