#include "app/main/programrun.h"

#include <QDebug>

#include "app/main/apposx.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/settings/settingsfile.h"
#include "foundation/crypto/cryptaes.h"

namespace tk::main {

int run(int argc, char *argv[], const std::function<void(MainWindow &)> &shown)
{
    commandline.clear();
    for (int i = 0; i < argc; ++i)
        commandline.append(QByteArray(argv[i]));
    // No message handler is installed yet: this line goes to the standard output of Qt.
    qInfo() << commandline;

    QApplication::setStyle(QStringLiteral("fusion"));
    AppOSX app(argc, argv);
    tk::settingsfile::applyApplicationNames();
    QCoreApplication::setOrganizationDomain(QStringLiteral("teskstudio.net"));
    // Before the main window: its constructor deciphers a cloaked address.
    initAesCloak();

    auto *window = new MainWindow();
    QObject::connect(&app, &AppOSX::newURL, window, &MainWindow::newURL);
    QObject::connect(&app, &AppOSX::newPhonebookURL, window, &MainWindow::NewPhonebookURL);
    QObject::connect(&app, &AppOSX::openDropFile, window, &MainWindow::openDropFile);
    window->show();
    if (shown)
        shown(*window);
    app.exec();
    delete window;
    return 0;
}

} // namespace tk::main
