// Pictures of the incoming-call and call-confirmation dialogs, the text message dialog with its
// history, and the panel of a dial-pad station with the pad beside it, for review:
// calldialogs_screenshots <folder> writes calldialogs-*.png there
// (tools/screenshot-calldialogs.sh).
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/live/callwarning.h"
#include "app/live/dialpad.h"
#include "app/live/sipmessage.h"
#include "app/live/studiowindow.h"
#include "app/settings/settingsfile.h"
#include "engine/signalling/sipmessage.h"
#include "ui_studiowindow.h"

namespace {

bool save(const QPixmap &picture, const QString &folder, const char *name)
{
    const QString path
        = folder + QStringLiteral("/calldialogs-") + QLatin1String(name) + QStringLiteral(".png");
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

SIPMessage message(const char *text, const char *name, const char *user)
{
    SIPMessage m;
    std::memset(&m, 0, sizeof m);
    std::strncpy(m.text, text, sizeof m.text - 1);
    std::strncpy(m.name, name, sizeof m.name - 1);
    std::strncpy(m.user, user, sizeof m.user - 1);
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qCritical("usage: calldialogs_screenshots <folder>");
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
    station.dialPad = 1;
    controller.NewProfile(&station);

    bool ok = true;
    {
        callwarning incoming;
        incoming.setWindowTitle(QStringLiteral("TESK STUDIO"));
        incoming.setLabel(QStringLiteral("Incoming call from:\nstudio2 <b>(Newsroom)</b>"));
        incoming.show();
        if (!QTest::qWaitForWindowExposed(&incoming))
            return 1;
        ok = save(&incoming, folder, "incoming") && ok;
    }
    {
        asktocall ask;
        ask.setWindowTitle(QStringLiteral("Tesk Studio"));
        ask.setLabel(QStringLiteral("Added to station list:\nStudio C Sports desk"), QString());
        ask.show();
        if (!QTest::qWaitForWindowExposed(&ask))
            return 1;
        ok = save(&ask, folder, "asktocall") && ok;
    }

    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Tesk Studio"));
    mainWindow.setGeometry(40, 40, 240, 186);
    auto *panel = new StudioWindow(&mainWindow);
    panel->setGeometry(0, 0, 240, 186);
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow))
        return 1;
    panel->setShowEmberTag(true, QStringLiteral("Studio 1"), QStringLiteral("yellow"));
    panel->setShowClock(false);
    panel->NewProfile(&station, 0);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Connect error"),
        QStringLiteral("Busy: studio-c@sip.example.org"));
    panel->addMessageHistory(&box);

    {
        sipmessage chat(&mainWindow);
        SIPMessage first = message("Ready in 2 minutes?", "Studio C", "studio-c");
        chat.MessageReceived(&first);
        QString reply = QStringLiteral("studio-c::Yes, on air at 7:00");
        chat.fromRemote(reply);
        chat.MessageSend();
        SIPMessage second = message("Line check <b>OK</b> \u2713", "Studio C", "studio-c");
        chat.MessageReceived(&second);
        chat.move(300, 40);
        if (!QTest::qWaitForWindowExposed(&chat))
            return 1;
        ok = save(&chat, folder, "sipmessage") && ok;
    }

    // The dial-pad station: Connect on opens the pad beside the window.
    panel->moveDailPad(QRect(0, 0, 1280, 1024));
    panel->setActivityFlags(StudioWindow::FlagConnect);
    {
        const QSignalBlocker block(panel->form()->ConnectButton);
        panel->form()->ConnectButton->setChecked(true);
    }
    panel->checkPhoneUI();
    DialPad *pad = panel->dialPad();
    if (!pad)
        return 1;
    panel->dialInput()->lineEdit()->setText(QStringLiteral("+41 44 555 01 23"));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QPixmap a = mainWindow.grab();
    const QPixmap b = pad->grab();
    QPixmap both(a.width() + b.width() + 4, qMax(a.height(), b.height()));
    both.fill(QColor(60, 60, 60));
    {
        QPainter p(&both);
        p.drawPixmap(0, 0, a);
        p.drawPixmap(a.width() + 4, 0, b);
    }
    ok = save(both, folder, "panel-dialpad") && ok;
    panel->setActivityFlags(0);
    return ok ? 0 : 1;
}
