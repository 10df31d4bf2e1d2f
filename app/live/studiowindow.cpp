/*
 * Runs the live panel: it shows the state of connection, playing and recording, and drives the
 * ticks behind them. The controller asks for ticks through StartStopTimer and reports its state
 * through queued signals, which repaint the LED, background and labels on the GUI thread. The play
 * and record ticks have threads of their own, whose handlers call straight into the controller.
 * The bits in buttonFlags are the shared state that the LED, the indicators, the dial pad and
 * showEvent all consult. A recording folder has to be set before the stored play and record files
 * are loaded.
 */
#include "app/live/studiowindow.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include "app/controller/clivelib.h"
#include "app/live/dialpad.h"
#include "app/live/liveresources.h"
#include "app/live/qualitywidget.h"
#include "app/settings/settingsfile.h"
#include "foundation/log/tracelog.h"
#include "foundation/timerthread.h"
#include "ui_studiowindow.h"

namespace {

// How long the destructor waits for a tick thread to leave its handler.
constexpr unsigned long kTickStopWaitMs = 3000;

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

// For these protocols DrawLED goes by the panel's own buttons and ignores the state it is given.
// The value -1, used when there is no controller, is not among them.
bool sendOnlyProtocol(int protocol)
{
    return protocol == 0 || protocol == 2 || protocol == 36 || protocol == 42;
}

const QColor kLiveTop(0, 70, 200);
const QColor kAlarmTop(250, 0, 0);
const QColor kWarningTop(210, 130, 10);
const QColor kDarkBottom(20, 20, 20);

QString ledStyle(const char *image)
{
    return QStringLiteral("QPushButton{border-image: url(:/%1);}").arg(QLatin1String(image));
}

} // namespace

// Shrinks the font of a button whose text is wider than the button. Hidden buttons and empty texts
// are left alone, and the font is expected to have its size set in pixels.
void AutoSizeFont(QPushButton *button)
{
    if (!button || button->text().isEmpty() || button->isHidden())
        return;
    // An earlier reduction is removed first; otherwise the text would be measured in the reduced
    // font and could never grow back.
    if (!button->styleSheet().isEmpty())
        button->setStyleSheet(QString());
    const QFont font = button->font();
    const int advance = QFontMetrics(font).horizontalAdvance(button->text());
    const int width = button->width();
    if (advance <= width || advance <= 0)
        return;
    // Whole-number scaling in 256ths: a width of 100 for a text of 160 gives the ratio 160, a 20
    // px font becomes 12, and the style sets 11 to leave a little room.
    const int ratio = width * 256 / advance;
    const int size = (font.pixelSize() * ratio) >> 8;
    if (size <= font.pixelSize())
        button->setStyleSheet(
            QStringLiteral("QPushButton{font: normal %1px;}QPushButton:hover{font: normal %1px;}")
                .arg(size - 1));
}

// The parent is also kept as mainWindow, which owns the dial pad and anchors its position. It may
// be null; the panel then serves as the anchor.
StudioWindow::StudioWindow(QWidget *parent)
    : QWidget(parent)
    , mainWindow(parent)
    , ui(std::make_unique<Ui::StudioWindow>())
{
    tk::live::useBuiltInResources();
    ui->setupUi(this);
    ui->MicButton->setStyleSheet(QStringLiteral("QPushButton{border-image: url(theme:%1Off);}")
                                     .arg(QLatin1String("MicButton")));
    setupWindow();
    emit SendToRemote();
}

StudioWindow::~StudioWindow()
{
    if (CLiveLib *ctl = ControlLiveLib.load()) {
        // Switching off the microphone and the connection would otherwise signal back into a panel
        // that is being destroyed. The earlier blocking state is put back rather than simply
        // cleared. StartStopTimer is cut off too, which is why the threads are stopped directly
        // below.
        const bool blocked = ctl->blockSignals(true);
        ctl->Mic(false);
        ctl->Connect(false);
        ctl->blockSignals(blocked);
    }
    // A tick may be writing the recording: ask both threads to end and wait for the handler
    // to return instead of cutting it off.
    for (TimerThread *t : { playTimer, recordTimer }) {
        t->stop();
        if (!t->wait(kTickStopWaitMs))
            qWarning() << "tick thread" << t->objectName() << "did not end in time";
    }
    // The dial pad is a child of mainWindow, so it would not go with the panel. The dial input
    // lies inside BackGround and is deleted with the panel's widgets.
    delete m_dialPad;
    m_dialPad = nullptr;
    ui.reset();
}

void StudioWindow::setupWindow()
{
    ui->MicButton->setUpdatesEnabled(true);
    darkMode = true;
    buttonFlags = 0;
    recordFolder.clear();
    recordFormat = QStringLiteral("%b_%n");

    playTimer = new TimerThread(this);
    playTimer->setObjectName(QStringLiteral("playTimer"));
    recordTimer = new TimerThread(this);
    recordTimer->setObjectName(QStringLiteral("recordTimer"));

    CLiveLib *ctl = ControlLiveLib.load();
    // Direct connections run the tick handlers on the thread that emits the tick, so a busy GUI
    // does not delay them. Such handlers must not touch widgets.
    connect(
        playTimer, &TimerThread::timeout, this, &StudioWindow::myplayTimer, Qt::DirectConnection);
    if (ctl) {
        // The end of playing is reported when the thread itself has finished, and the controller
        // handles it in its own thread.
        connect(playTimer, &QThread::finished, ctl, &CLiveLib::myplayFileEnd, Qt::QueuedConnection);
        connect(recordTimer, &TimerThread::timeout, ctl, &CLiveLib::myrecordTimer,
            Qt::DirectConnection);
        // Direct, so that a stop takes effect before the controller's call returns. StartStopTimer
        // moves starts to the panel's thread by itself.
        connect(ctl, &CLiveLib::StartStopTimer, this, &StudioWindow::StartStopTimer,
            Qt::DirectConnection);
        // Queued, because the controller may emit from another thread and these slots change
        // widgets.
        connect(ctl, &CLiveLib::DrawLED, this, &StudioWindow::DrawLED, Qt::QueuedConnection);
        connect(ctl, &CLiveLib::UpdateStatusLabel, this, &StudioWindow::UpdateStatusLabel,
            Qt::QueuedConnection);
        connectFileReports(ctl);
    }

    ui->playcounter->setText(QString());
    ui->recordcounter->setText(QString());
    ui->qualityEye->hide();

    statusTimer = new QTimer(this);
    statusTimer->setTimerType(Qt::PreciseTimer);
    connect(statusTimer, &QTimer::timeout, this, &StudioWindow::clibTimer);

    ui->stationPresence->hide();
    enablePhoneUI = false;
    stationDialpad = false;
    m_dialPad = nullptr;
    m_dialInput = nullptr;
    ui->pushPhoneUI->hide();

    if (ctl) {
        // A missing or unreadable setting leaves ok false, and the controller's own value is used.
        // The result is written back to the controller, and also to the engine when there is one.
        bool ok = false;
        double level = settings().value(QStringLiteral("Buttons/PlayLevel")).toDouble(&ok);
        if (!ok)
            level = ctl->playLevel;
        int mode = settings().value(QStringLiteral("Buttons/playHpMode")).toInt(&ok);
        if (!ok)
            mode = ctl->playHpMode;
        ctl->playLevel = level;
        ctl->playHpMode = mode;
        if (EngineApi *e = ctl->engine.load())
            e->setPlayLevel(level, level, mode);
    }

    ui->MessageWarning->hide();
    // State 1 has no case of its own in DrawLED, so the panel starts with the grey LED and the
    // idle background.
    DrawLED(1);

    // The layout widens or narrows the text buttons when their neighbours change: fit again.
    for (QPushButton *b : { ui->Station, ui->PlayFile, ui->RecordFile })
        b->installEventFilter(this);
}

bool StudioWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        auto *button = qobject_cast<QPushButton *>(watched);
        // Only a change of width matters for the fit, so a resize in height alone is ignored. The
        // event is always passed on, so the button still handles it.
        if (button && static_cast<QResizeEvent *>(event)->oldSize().width() != button->width())
            AutoSizeFont(button);
    }
    return QWidget::eventFilter(watched, event);
}

// --- timers -------------------------------------------------------------------------------

void StudioWindow::StartStopTimer(int kind, int ms)
{
    // Kinds 0 and 1 start and stop the record tick, 2 and 3 the play tick. The interval ms is used
    // by the starts alone.
    qInfo() << "startstoptimer" << kind;
    // A thread is started from the panel's own thread only: the request may come from a tick
    // thread or the controller's audio thread. Stopping only clears the atomic interval.
    // A stop that arrives before the queued start cancels it.
    if ((kind == 0 || kind == 2) && QThread::currentThread() != thread()) {
        // Each request gets a number. If a start takes 5 and a stop raises the counter to 6 before
        // the queued call runs, the call finds 6 instead of 5 and starts nothing.
        std::atomic<int> &requests = kind == 0 ? m_recordRequests : m_playRequests;
        const int request = requests.fetch_add(1) + 1;
        // With the panel as context, the call runs on the panel's thread and is dropped if the
        // panel is destroyed first, so the captured members are still there when it runs.
        QMetaObject::invokeMethod(
            this,
            [this, kind, ms, request, &requests] {
                if (requests.load() == request)
                    startTick(kind == 0 ? recordTimer : playTimer, ms);
            },
            Qt::QueuedConnection);
        return;
    }
    switch (kind) {
    case 0:
        // A start made directly on the panel's thread also raises the counter; an older queued
        // start would otherwise run after it with its own interval.
        m_recordRequests.fetch_add(1);
        startTick(recordTimer, ms);
        break;
    case 1:
        m_recordRequests.fetch_add(1);
        // Clearing the interval does not wait for the thread, so a stop may come from the tick
        // handler itself.
        recordTimer->interval.store(0);
        break;
    case 2:
        m_playRequests.fetch_add(1);
        startTick(playTimer, ms);
        break;
    case 3:
        m_playRequests.fetch_add(1);
        playTimer->interval.store(0);
        break;
    default:
        break;
    }
}

void StudioWindow::startTick(TimerThread *timer, int ms)
{
    timer->start(ms, QThread::NormalPriority);
}

// Called on the play tick thread. When the controller answers false there is nothing more to play,
// and the zero interval ends the ticks; the thread's finished signal then leads to myplayFileEnd.
void StudioWindow::myplayTimer()
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (ctl && !ctl->myplayTimer())
        playTimer->interval.store(0);
}

void StudioWindow::clibTimer()
{
    if (CLiveLib *ctl = ControlLiveLib.load())
        ctl->ConnectionTimer();
}

// --- LED and background -------------------------------------------------------------------

void StudioWindow::showBackgroundColor(const QColor &top, const QColor &bottom)
{
    // The gradient runs from y 1 at the bottom to y 0 at the top, so stop 0 takes the bottom
    // colour and stop 1 the top. The selector names the frame so that its child widgets do not
    // take the style.
    ui->BackGround->setStyleSheet(
        QStringLiteral("QFrame#BackGround{ background-color: qlineargradient(spread:pad, "
                       "x1:0.489, y1:1, x2:0.5, y2:0, stop:0 %2, stop:1 %1); }")
            .arg(top.name(), bottom.name()));
}

void StudioWindow::setDarkMode(bool dark)
{
    darkMode = dark;
    showIdleBackground();
}

void StudioWindow::showIdleBackground()
{
    if (darkMode)
        showBackgroundColor(QColor(35, 20, 95), kDarkBottom);
    else
        showBackgroundColor(QColor(100, 100, 100), QColor(100, 100, 100));
}

void StudioWindow::DrawLED(int state)
{
    CLiveLib *ctl = ControlLiveLib.load();
    // On air means that both the connection and the microphone are switched on in the panel.
    const bool onAir = (buttonFlags & FlagConnect) && (buttonFlags & FlagMic);
    const int protocol = ctl ? ctl->stationProfile.protocol : -1;
    // Here the LED has two looks, green on air and grey otherwise. Without a controller the
    // protocol is -1 and the reported state decides.
    if (sendOnlyProtocol(protocol)) {
        if (onAir) {
            ui->_LED->setStyleSheet(ledStyle("LEDGreen"));
            showBackgroundColor(kLiveTop, kDarkBottom);
        } else {
            ui->_LED->setStyleSheet(ledStyle("LEDGray"));
            showIdleBackground();
        }
    } else {
        switch (state) {
        case 0:
            ui->_LED->setStyleSheet(ledStyle("LEDGreen"));
            showBackgroundColor(kLiveTop, kDarkBottom);
            if (ctl && ctl->testKVRoption(1))
                ctl->setZUNODXrouting(1);
            break;
        case 2:
            ui->_LED->setStyleSheet(ledStyle("LEDAmber"));
            showBackgroundColor(kLiveTop, kDarkBottom);
            break;
        case 3:
            ui->_LED->setStyleSheet(ledStyle("LEDRed"));
            showBackgroundColor(kAlarmTop, kDarkBottom);
            break;
        case 6:
            ui->_LED->setStyleSheet(ledStyle("LEDAmber"));
            showBackgroundColor(kWarningTop, kDarkBottom);
            break;
        default:
            ui->_LED->setStyleSheet(ledStyle("LEDGray"));
            // A state without a case means trouble if the panel is on air and has been connected
            // for more than 100 ms: at 5000 ms the background turns red, at 80 ms it stays idle.
            // Only the idle branch resets the remote RTP flags.
            if (onAir && ctl && ctl->connectedTimeMs.load() > 100) {
                showBackgroundColor(kAlarmTop, kDarkBottom);
            } else {
                showIdleBackground();
                if (ctl)
                    ctl->InitRemoteRTPFlags();
            }
            break;
        }
    }
    TraceL(0, nullptr);
}

// --- file lines and indicators ------------------------------------------------------------

void StudioWindow::UpdatePlayRecFile()
{
    CLiveLib *ctl = ControlLiveLib.load();
    // Nothing is loaded until SetDefaultRecordingFolder has supplied a folder.
    if (recordFolder.isEmpty() || !ctl)
        return;
    const QString play = settings().value(QStringLiteral("Files/Play"), QString()).toString();
    // SetPlayFile reports success with 0. A stored file that no longer exists leaves the shown
    // name and time as they are.
    if (!play.isEmpty() && QFileInfo::exists(play) && ctl->SetPlayFile(play) == 0) {
        UpdatePlayFileName(ctl->playFileDisplayName());
        ui->playcounter->setText(ctl->playTimeText());
    }
    QString name
        = settings().value(QStringLiteral("Files/Record"), QStringLiteral("Recording")).toString();
    // The default given to QSettings covers a missing key only; a key stored with an empty value
    // is caught here. The format below is treated the same way.
    if (name.isEmpty())
        name = QStringLiteral("Recording");
    recordFormat = settings().value(QStringLiteral("Files/RecordFormat"), recordFormat).toString();
    if (recordFormat.isEmpty())
        recordFormat = QStringLiteral("%b_%n");
    const int number = settings().value(QStringLiteral("Files/RecordNr"), -1).toInt();
    // The controller answers false when it took the set-up.
    if (!ctl->SetRecordFile(recordFolder, name, number, recordFormat)) {
        UpdateRecFileName(ctl->recordNameTemplateText());
        ui->recordcounter->setText(ctl->recordTimeText());
    }
}

// Brings the indicators in line with buttonFlags, so it has to run after those bits change.
void StudioWindow::CheckDisplayIndicators()
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (ctl)
        ui->ConnectionInfo->setText(ctl->getConnectionInfo());
    // A list counts from two entries; a single file keeps the plain play image.
    const bool list = ctl && ctl->playListCount >= 2;
    const bool play = buttonFlags & FlagPlay;
    const char *image = play ? (list ? "DisplayPlaylist" : "DisplayPlay")
                             : (list ? "DisplayPlaylistOff" : "DisplayPlayOff");
    ui->DisplayPlay->setStyleSheet(
        QStringLiteral("QPushButton{image: url(:/%1);}").arg(QLatin1String(image)));
    // The record light needs the microphone as well: FlagRecord alone leaves it off.
    const bool recording = (buttonFlags & FlagRecord) && (buttonFlags & FlagMic);
    ui->DisplayRecord->setStyleSheet(recording
            ? QStringLiteral("QPushButton{image: url(:/DisplayRecord);}")
            : QStringLiteral("QPushButton{image: url(:/DisplayRecordOff);}"));
    // The menu is available while playing, connection and microphone are all off; FlagRecord by
    // itself does not close it.
    emit EnableMenu((buttonFlags & (FlagPlay | FlagConnect | FlagMic)) == 0);
    checkPhoneUI();
}

void StudioWindow::UpdateStationName(const QString &name)
{
    ui->Station->setText(name);
    AutoSizeFont(ui->Station);
}

void StudioWindow::UpdateStationText(const QString &text)
{
    ui->ConnectionInfo->setText(text);
}

void StudioWindow::UpdatePlayFileName(const QString &name)
{
    // An empty name keeps the text already shown, but the font is fitted again all the same.
    if (!name.isEmpty())
        ui->PlayFile->setText(name);
    AutoSizeFont(ui->PlayFile);
}

void StudioWindow::UpdateRecFileName(const QString &text)
{
    if (text.isEmpty())
        return;
    ui->RecordFile->setText(text);
    AutoSizeFont(ui->RecordFile);
}

void StudioWindow::SetDefaultRecordingFolder(const QString &folder)
{
    if (folder == recordFolder)
        return;
    // Taken before the assignment, because an empty folder is what marks the first call.
    const bool first = recordFolder.isEmpty();
    recordFolder = folder;
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    CLiveLib *ctl = ControlLiveLib.load();
    // The first folder is just remembered; UpdatePlayRecFile passes it on later together with the
    // stored number.
    if (first || !ctl)
        return;
    const QString name
        = settings().value(QStringLiteral("Files/Record"), QStringLiteral("Recording")).toString();
    // With a changed folder the stored number no longer applies. The call passes -1, and the
    // number the controller then holds is saved for the next load.
    if (!ctl->SetRecordFile(folder, name, -1, recordFormat)) {
        UpdateRecFileName(ctl->recordNameTemplateText());
        settings().setValue(QStringLiteral("Files/RecordNr"), ctl->recordNumber);
    }
}

// --- phone interface ----------------------------------------------------------------------

void StudioWindow::setEnablePhoneUI(int on)
{
    enablePhoneUI = on != 0;
    checkPhoneUI();
}

void StudioWindow::setStationDialpad(bool on)
{
    stationDialpad = on;
    checkPhoneUI();
}

void StudioWindow::checkPhoneUI()
{
    // Either the general setting or the station can ask for the button, but a disabled button
    // stays hidden. The tests below use isHidden, which reflects this line even while the panel
    // itself is not on screen.
    ui->pushPhoneUI->setVisible((enablePhoneUI || stationDialpad) && ui->pushPhoneUI->isEnabled());
    const bool connected = buttonFlags & FlagConnect;
    // An open pad goes away when its button is hidden or the connection ends. The button is
    // unchecked too, so that the next connection can open the pad again.
    if (m_dialPad && m_dialPad->isVisible() && (ui->pushPhoneUI->isHidden() || !connected)) {
        ui->pushPhoneUI->setChecked(false);
        if (m_dialInput)
            m_dialInput->hide();
        m_dialPad->hide();
        return;
    }
    // A station with a dial pad opens it by itself once connected. The checked button keeps later
    // calls from opening it a second time.
    if (stationDialpad && !ui->pushPhoneUI->isHidden() && !ui->pushPhoneUI->isChecked()
        && connected) {
        ui->pushPhoneUI->setChecked(true);
        ShowDailPad();
        if (!ui->ConnectButton->isChecked())
            ui->ConnectButton->setChecked(true);
    }
}

void StudioWindow::ShowDailPad()
{
    // The pad is created on first use and kept. It accepts no focus, so the keyboard stays with
    // the input line while its keys are clicked.
    if (!m_dialPad) {
        m_dialPad = new DialPad(mainWindow);
        m_dialPad->setWindowFlags(
            Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    }
    // The area last given to moveDailPad is used; before any was given, the free area of the
    // screen that shows the anchor.
    QRect area = m_screenArea;
    if (area.isNull()) {
        const QWidget *anchor = mainWindow ? mainWindow : this;
        if (const QScreen *screen = anchor->screen())
            area = screen->availableGeometry();
    }
    moveDailPad(area);
    m_dialPad->show();
    // The input is laid over the Station button, inside the background frame, and handed to the
    // pad once.
    if (!m_dialInput) {
        m_dialInput = new DialInput(ui->BackGround);
        m_dialPad->setInput(m_dialInput);
    }
    // The sizes follow the Station button. A height of 40 gives f = 4: a border of 4 px, a radius
    // of 12, an input 56 high, moved 4 left and 8 up, so that it reaches 8 beyond the button above
    // and below.
    const int h = ui->Station->height();
    const int w = ui->Station->width();
    const int f = h / 10;
    m_dialInput->setStyleSheet(
        QStringLiteral("QFrame#DailInput{ border: %1px solid %3; border-radius: %2px; "
                       "background-color: %4; } QLineEdit{ color: %5; background-color: %4; }")
            .arg(f)
            .arg(3 * f)
            .arg(QStringLiteral("#3a315f"), QStringLiteral("#3a315f"), QStringLiteral("white")));
    m_dialInput->clearButton()->setIconSize(QSize(h, h));
    m_dialInput->resize(w, h + 4 * f);
    m_dialInput->move(ui->Station->pos() - QPoint(f, 2 * f));
    m_dialInput->raise();
    m_dialInput->show();
    m_dialInput->lineEdit()->setFocus();
}

void StudioWindow::moveDailPad(QRect screen)
{
    // Stored even while there is no pad, so that ShowDailPad can later place it on the right
    // screen.
    m_screenArea = screen;
    if (!m_dialPad)
        return;
    const QWidget *anchor = mainWindow ? mainWindow : this;
    const QRect frame = anchor->frameGeometry();
    const QRect geometry = anchor->geometry();
    const int height = frame.height();
    // The pad is as high as the window frame and keeps a 180 to 290 shape: a height of 580 gives a
    // width of 360.
    const int width = height * 180 / 290;
    int x = geometry.right() + 4;
    // The pad stands to the right of the window if it fits, otherwise to the left. With a width of
    // 360 and a screen ending at 1919, a window ending at 1500 needs 1864 and gets x 1504; one
    // ending at 1700 would need 2064, so x is its left edge less 364.
    if (geometry.right() + width + 4 > screen.right())
        x = geometry.left() - width - 4;
    m_dialPad->setStyleSheet(
        QStringLiteral("QFrame#DailPad{ border: 0; border-radius: %1px; border-image: "
                       "url(themepui:DialPadBackground); } QPushButton{background-color: none; "
                       "text-align: center; font: %2px;}")
            .arg(0)
            .arg(height / 12));
    m_dialPad->setGeometry(x, frame.top(), width, height);
    m_dialPad->move(x, frame.top());
}

// --- size, show and language --------------------------------------------------------------

void StudioWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    newsize(QRect());
}

// Fits everything that depends on the panel's size; the rectangle passed in is not used.
void StudioWindow::newsize(QRect)
{
    AutoSizeFont(ui->Station);
    AutoSizeFont(ui->PlayFile);
    AutoSizeFont(ui->RecordFile);
    // The quality display is square and leaves 240 px of width for the rest. A background of 800
    // by 200 gives 190; one only 200 wide gives a negative side, which is raised to 0 below.
    const int side = qMin(ui->BackGround->height(), ui->BackGround->width() - 240) - 10;
    ui->qualityEye->resize(qMax(side, 0), qMax(side, 0));
}

void StudioWindow::showEvent(QShowEvent *event)
{
    // The event is null when retranslate calls this just to fill in the texts again.
    if (event)
        QWidget::showEvent(event);
    // With any button active, the files and names in use must not be loaded anew, so showing the
    // panel again changes nothing.
    if (buttonFlags != 0)
        return;
    UpdatePlayRecFile();
    CheckDisplayIndicators();
    AutoSizeFont(ui->Station);
    AutoSizeFont(ui->PlayFile);
    AutoSizeFont(ui->RecordFile);
    ui->Info->setChecked(settings().value(QStringLiteral("Geometry/InfoWindowV"), false).toBool());
    if (CLiveLib *ctl = ControlLiveLib.load()) {
        // The name is set after the first fit, so the Station button has to be fitted once more.
        ui->Station->setText(ctl->getConnectionName());
        AutoSizeFont(ui->Station);
        ui->ConnectionInfo->setText(ctl->getConnectionInfo());
    }
    ui->pushPhoneUI->setStyleSheet(
        QStringLiteral("QPushButton{image: url(themepui:BackToDialpadIcon);} "));
}

void StudioWindow::retranslate()
{
    ui->retranslateUi(this);
    ui->qualityEye->retranslate();
    // retranslateUi can overwrite the station and file names with the form's texts, and showEvent
    // fills them in again while no button is active. A hidden panel gets them when it is next
    // shown.
    if (isVisible())
        showEvent(nullptr);
}
