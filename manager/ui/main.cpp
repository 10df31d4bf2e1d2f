// The manager program: a tray application with one window; a second start ends at once.
#include <QApplication>
#include <QStyleFactory>

#include "manager/ui/managerwindow.h"
#include "manager/ui/singlestart.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The lock stays held for the life of the process; the system frees it when the process
    // ends, also when it is killed.
    const auto lock = tk::manager::acquireSingleStart();
    if (!lock)
        return 0;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setOrganizationName(QStringLiteral("VornhalAudio"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vornhalaudio.example"));
    QCoreApplication::setApplicationName(QStringLiteral("TESK Studio Manager"));
    QCoreApplication::setApplicationVersion(QStringLiteral("6.4.6"));
    auto *window = new ManagerWindow();
    const int status = QApplication::exec();
    delete window;
    return status;
}
