// The settings handed on to the parts that keep their own copies, and the trace log.
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include "app/controller/clivelib.h"
#include "app/live/info.h"
#include "app/live/studiowindow.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/settings/apply/settingsapply.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/ui/choosestation.h"
#include "foundation/log/logfilename.h"
#include "foundation/log/tracelog.h"
#include "foundation/ui/xplatform.h"

void MainWindow::SetOptions()
{
    if (!m_options)
        return;
    const tk::SettingsModel &m = m_options->model();

    retranslate(QLocale::Language(m.languageSet6));
    nightMode(m.themeStyle);
    platform.setDefaultSound(m.sipRingtone ? m.sipRingtoneName : QString());
    // The controller's copies: quality display, recording format, identities, interface,
    // call forwarding, SIP and RTP defaults, answering and the partner interface.
    if (m_controller)
        tk::applySettingsToController(m, *m_controller);
    if (m_phonebooks) {
        m_phonebooks->setSipServer(m.defaultSipServer, m.defaultUser);
        m_phonebooks->setPresence(m.presence, m.stationsNrMax);
    }
    if (m_live) {
        m_live->SetDefaultRecordingFolder(m.defaultRecordingFolder);
        m_live->setButtonGuard(m.buttonGuard);
        m_live->setEnablePhoneUI(m.enablePhoneUi ? 1 : 0);
    }
    if (m_info)
        m_info->showCPUinfo(m.showCpuInfo);
    SetEmberOptions();
    SetProductionOptions();
}

void MainWindow::SetLogging()
{
    QSettings &s = tk::settingsfile::inisettings();
    const int level = qMax(0, s.value(QStringLiteral("Options/LoggingLevel"), 0).toInt());
    const int days = s.value(QStringLiteral("Options/LoggingDays"), 0).toInt();

    const QString folder = platform.WritableLocation(8, QString());
    QDir().mkpath(folder);

    qInstallMessageHandler(level >= 1 ? myMessageOutput : nullptr);

    const QDateTime now = tk::main::now();
    const QString file = tk::logFileForDay(folder, days, now.date());
    jInit(level, QFile::encodeName(file).constData());
    // Without a day count the one file starts empty at each start of the program, not when
    // the settings change later. With one, a file that still holds an earlier day (a weekday's
    // file of last week) starts empty, and today's lines are never lost to a restart or a
    // change of the settings; the dated files of a day count of 6 are never emptied.
    bool clear = false;
    if (days < 1) {
        clear = !isVisible();
    } else if (days != 6) {
        const QFileInfo info(file);
        clear = info.exists() && info.lastModified().date() < now.date();
    }
    if (clear && level >= 1)
        jClear();

    if (days >= 1) {
        if (!m_dayTimer) {
            m_dayTimer = new QTimer();
            m_dayTimer->setSingleShot(true);
            connect(m_dayTimer, &QTimer::timeout, this, &MainWindow::SetLogging);
        }
        m_dayTimer->start(tk::msUntilNextLogDay(now.time()));
    } else if (m_dayTimer) {
        m_dayTimer->stop();
    }

    TraceL(1, "|%s", "|Log|' csv value sperarator |'");
    TraceL(1, "|%s", "|Log| csv text delimiter ' ");
    TraceL(1, "|%s", qPrintable(QStringLiteral("|Log| Level Set to %1").arg(level)));
}
