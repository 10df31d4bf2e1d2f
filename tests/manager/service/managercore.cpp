// A manager core as its own program for the tests: runs a Manager on the INI file given as its
// argument until the application quits; writes "doubleDetect" when the core reports a second
// run, and at the end "queue <n>" with the starts still queued.
#include <QCoreApplication>
#include <QSettings>
#include <cstdio>

#include "manager/service/manager.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TESK Studio Manager"));
    if (app.arguments().size() < 2)
        return 2;
    QSettings ini(app.arguments().at(1), QSettings::IniFormat);
    iniSettings = &ini;
    int queued = 0;
    {
        Manager manager;
        QObject::connect(&manager, &Manager::doubleDetect, &app, [] {
            std::puts("doubleDetect");
            std::fflush(stdout);
        });
        app.exec();
        queued = int(manager.startQueue.size());
    }
    iniSettings = nullptr;
    std::printf("queue %d\n", queued);
    return 0;
}
