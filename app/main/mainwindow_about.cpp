// The about box and the update checker as the main window hosts them: both are made by the
// constructor, without a parent, and return to the live panel when they close.
#include <QAction>
#include <QApplication>

#include "app/main/about.h"
#include "app/main/mainwindow.h"
#include "app/main/swupdate.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "ui_mainwindow.h"

void MainWindow::createAboutDialog()
{
    m_about = new about();
    connect(m_about, &about::SwitchToLive, this, &MainWindow::ShowLiveWindow);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::ShowAboutWindow);
}

void MainWindow::createUpdateChecker()
{
    m_swupdate = new swupdate(nullptr, m_options && m_options->model().autoCheckUpdates);
    connect(m_swupdate, &swupdate::hideme, this, &MainWindow::HideSWUpdate, Qt::QueuedConnection);
    connect(m_swupdate, &swupdate::quitmain, qApp, &QCoreApplication::quit);
    if (m_options)
        connect(m_options, &Options::CheckForUpdates, m_swupdate, &swupdate::CheckForUpdates);
}

void MainWindow::ShowAboutWindow()
{
    if (m_about)
        m_about->show();
}

void MainWindow::ShowLiveWindow()
{
    if (m_about)
        m_about->hide();
    ActivateMe();
}

void MainWindow::HideSWUpdate()
{
    if (m_swupdate)
        m_swupdate->hide();
    ActivateMe();
}
