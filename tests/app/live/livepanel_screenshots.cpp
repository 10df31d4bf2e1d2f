// Pictures of the live panel, the dial pad with its history and the quality display, for
// review: livepanel_screenshots <folder> writes livepanel-*.png there
// (tools/screenshot-livepanel.sh).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/live/dialpad.h"
#include "app/live/qualitywidget.h"
#include "app/live/studiowindow.h"
#include "app/settings/settingsfile.h"
#include "ui_studiowindow.h"

namespace {

bool save(const QPixmap &picture, const QString &folder, const char *name)
{
    const QString path
        = folder + QStringLiteral("/livepanel-") + QLatin1String(name) + QStringLiteral(".png");
    const bool ok = picture.save(path);
    qInfo("%s %s", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

bool save(QWidget *w, const QString &folder, const char *name)
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return save(w->grab(), folder, name);
}

// Two windows side by side on a neutral ground.
QPixmap beside(QWidget *left, QWidget *right)
{
    const QPixmap a = left->grab();
    const QPixmap b = right->grab();
    QPixmap out(a.width() + b.width() + 12, qMax(a.height(), b.height()));
    out.fill(QColor(60, 60, 60));
    QPainter p(&out);
    p.drawPixmap(0, 0, a);
    p.drawPixmap(a.width() + 12, 0, b);
    return out;
}

void look(Ui::StudioWindow *ui, const char *connect, const char *mic)
{
    ui->ConnectButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(theme:ConnectButton%1);}")
            .arg(QLatin1String(connect)));
    ui->MicButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(theme:MicButton%1);}")
            .arg(QLatin1String(mic)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qCritical("usage: livepanel_screenshots <folder>");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QStandardPaths::setTestModeEnabled(true);
    tk::settingsfile::applyApplicationNames();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("studio.tkup"));
    {
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
    }
    if (!tk::settingsfile::useInstanceFile(ini).isEmpty())
        return 1;
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(13);
    QApplication::setFont(font);

    CLiveLib controller;
    controller.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    StationProfile station;
    std::memset(&station, 0, sizeof(station));
    std::strcpy(station.stationName, "Studio B Newsroom");
    std::strcpy(station.server, "studio-b@sip.example.org");
    station.protocol = 34;
    station.encoder = 10;
    controller.NewProfile(&station);

    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Tesk Studio"));
    auto *panel = new StudioWindow(&mainWindow);
    Ui::StudioWindow *ui = panel->form();
    // The instance tag, the clock and the quality display are off until the settings turn
    // them on; without the clock the panel is at most 160 px high.
    ui->EmberTag->hide();
    ui->rt_clock->hide();
    mainWindow.setFixedSize(240, 160);
    panel->setGeometry(0, 0, 240, 160);
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow))
        return 1;
    panel->UpdateStationName(QStringLiteral("Studio B Newsroom"));
    panel->UpdateStationText(QStringLiteral("SIP: registered Ok"));
    panel->UpdatePlayFileName(QStringLiteral("Morning jingle package"));
    panel->UpdateRecFileName(QStringLiteral("Interview_(012)"));
    ui->playcounter->setText(QStringLiteral("2:41"));
    ui->recordcounter->setText(QStringLiteral("0:00"));
    panel->CheckDisplayIndicators();
    bool ok = save(&mainWindow, folder, "idle");

    // The Mic button as the call-state display draws it: off while connected, trying while
    // the call is placed, on once the far end answered (the station line names the peer).
    auto update = [panel](const QString &text, int code) {
        QMetaObject::invokeMethod(panel, "UpdateCall", Q_ARG(QString, text), Q_ARG(int, code));
    };
    panel->setActivityFlags(StudioWindow::FlagConnect);
    update(QString(), 2);
    panel->UpdateStationText(QStringLiteral("SIP: registered Ok"));
    update(QStringLiteral("MA"), 26);
    ok = save(&mainWindow, folder, "mic-off") && ok;
    update(QStringLiteral("sip:studio-c@sip.example.org"), 7);
    update(QStringLiteral("MA"), 25);
    ok = save(&mainWindow, folder, "mic-trying") && ok;
    update(QStringLiteral("sip:studio-c@sip.example.org"), 5);
    ok = save(&mainWindow, folder, "mic-on") && ok;

    // On air: Connect and Mic on, audio arriving, the quality display beside the controls.
    panel->setActivityFlags(StudioWindow::FlagConnect | StudioWindow::FlagMic
        | StudioWindow::FlagRecord | StudioWindow::FlagPlay);
    look(ui, "On", "On");
    ui->RecordButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(theme:RecordButtonOn);}"));
    ui->PlayButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(theme:PlayButtonStop);}"));
    ui->recordcounter->setText(QStringLiteral("4:07"));
    ui->status_out->setText(QStringLiteral("O"));
    ui->status_label->setText(QStringLiteral("S"));
    ui->status_in->setText(QStringLiteral("I"));
    QMetaObject::invokeMethod(panel, "DrawLED", Q_ARG(int, 0));
    panel->CheckDisplayIndicators();
    // The panel's height limit with the clock shown; the display is a square of that height.
    const int height = 160 + ui->rt_clock->sizeHint().height();
    mainWindow.setFixedSize(240 + height, height);
    panel->setMaximumSize(240 + height, height);
    panel->setGeometry(0, 0, 240 + height, height);
    ui->qualityEye->init();
    ui->qualityEye->show();
    ui->rt_clock->show();
    panel->newsize(QRect());
    for (int t = 0; t < 600000; t += 1000) {
        controller.connectedTimeMs = quint64(t);
        const int trouble = (t > 200000 && t < 260000) ? 700 : (t > 420000 && t < 440000 ? 350 : 0);
        ui->qualityEye->addValue(trouble + (t / 1000) % 7 * 10, 1000);
    }
    ok = save(&mainWindow, folder, "live") && ok;
    ui->qualityEye->hide();
    ui->rt_clock->hide();
    mainWindow.setFixedSize(240, 160);
    panel->setGeometry(0, 0, 240, 160);

    controller.connectedTimeMs = 5000;
    QMetaObject::invokeMethod(panel, "DrawLED", Q_ARG(int, 3));
    ok = save(&mainWindow, folder, "alarm") && ok;
    QMetaObject::invokeMethod(panel, "DrawLED", Q_ARG(int, 6));
    ok = save(&mainWindow, folder, "warning") && ok;

    // The phone interface of a SIP station: the pad beside the window, the number entry over
    // the station line.
    panel->setActivityFlags(StudioWindow::FlagConnect);
    look(ui, "On", "Off");
    ui->RecordButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(theme:RecordButtonOff);}"));
    ui->PlayButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(theme:PlayButtonOff);}"));
    ui->recordcounter->setText(QStringLiteral("0:00"));
    for (QLabel *l : { ui->status_out, ui->status_label, ui->status_in })
        l->clear();
    QMetaObject::invokeMethod(panel, "DrawLED", Q_ARG(int, 1));
    panel->CheckDisplayIndicators();
    // With the clock the window is tall enough for the pad's five rows of keys.
    ui->rt_clock->show();
    mainWindow.setFixedSize(240, height);
    panel->setGeometry(0, 0, 240, height);
    {
        // Connect is on already: the pad must not start a connection of its own.
        const QSignalBlocker block(ui->ConnectButton);
        ui->ConnectButton->setChecked(true);
    }
    panel->setStationDialpad(true);
    DialPad *pad = panel->dialPad();
    if (!pad)
        return 1;
    panel->dialInput()->lineEdit()->setText(QStringLiteral("studio-c@sip.example.org"));
    pad->called();
    panel->dialInput()->lineEdit()->setText(QStringLiteral("+41 44 555 01 23"));
    pad->called();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ok = save(beside(&mainWindow, pad), folder, "dialpad") && ok;
    QMetaObject::invokeMethod(pad, "on_buttonRecent_clicked");
    ok = save(pad->historyFrame(), folder, "history") && ok;
    pad->historyFrame()->hide();

    // On the panel's idle background, as it appears beside the controls.
    QWidget ground;
    ground.setFixedSize(200, 200);
    ground.setStyleSheet(QStringLiteral("background-color: #23145f;"));
    auto *eye = new QualityWidget(&ground);
    QualityWidget &quality = *eye;
    quality.init();
    quality.setGeometry(10, 10, 180, 180);
    for (int t = 0; t < 720000; t += 1000) {
        controller.connectedTimeMs = quint64(t);
        const double wave = std::sin(t / 40000.0) * 0.5 + 0.5;
        ui->qualityEye->addValue(0, 1000);
        quality.addValue(int(wave * wave * 600) + ((t / 1000) % 97 == 0 ? 900 : 0), 1000);
    }
    ground.show();
    ok = save(&ground, folder, "quality") && ok;
    return ok ? 0 : 1;
}
