// A stand-in for an instance in the manager's tests: joins "TKMANAGERQT" as a member (key from
// TK_BUSKEY), announces the setup file given as its last argument (percent-encoded, as the
// manager passes it) and, once adopted, answers with "TKPATH", "TKPID" and a record with
// signal -100, then sends a record every 200 ms. A group frame (0x600) changes the group tag
// of the next record. "TKTERMINATE" sends a record with signal 2 and quits. Every argument and
// every frame received is written as a line to standard output and to the file "<setup
// file>.log" ("arg <text>", "text <text>", "frame <id hex> <value> <data>").
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "app/main/link/instancepipecommand.h"
#include "app/main/link/instancestatusrecord.h"
#include "app/main/link/remoteparameterframe.h"
#include "foundation/bus/busframe.h"
#include "foundation/bus/multicastsocketserver.h"

namespace F = StatusRecordField;

namespace {

QFile logFile;

void report(const QByteArray &line)
{
    if (logFile.isOpen()) {
        logFile.write(line + '\n');
        logFile.flush();
    }
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1) {
        logFile.setFileName(QUrl::fromPercentEncoding(args.last().toUtf8()) + ".log");
        logFile.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    for (int i = 1; i < args.size(); ++i)
        report("arg " + args.at(i).toUtf8());
    const QString setup = args.size() > 1 ? QUrl::fromPercentEncoding(args.last().toUtf8())
                                          : QStringLiteral("/tmp/fake.tkup");
    int port = 0;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("-emberport=")))
            port = arg.mid(11).toInt();
    }

    MultiCastSocketServer bus(nullptr, QStringLiteral("TKMANAGERQT"),
        MultiCastSocketServer::MemberOnly | MultiCastSocketServer::NoScrambling,
        qEnvironmentVariable("TK_BUSKEY").toLatin1());
    quint16 manager = 0;
    int group = 0;
    InstanceStatusRecord record;
    const auto send = [&](int signal) {
        if (manager == 0)
            return;
        record.writeConstants(6, 4, 1);
        record.setNumber(F::signal, signal);
        record.setNumber(F::emberPort, port);
        record.setNumber(F::groupTag, group);
        record.setText(F::instanceName, QByteArrayLiteral("Fake"));
        record.setText(F::stationName, QByteArrayLiteral("Studio"));
        bus.sendDataTo(manager, record.bytes());
    };
    const auto announce
        = [&] { bus.broadcastData(instancePipeMessage(InstancePipeCommand::SyncSet, setup)); };
    QObject::connect(&bus, &MultiCastSocketServer::idAssigned, &app, announce);
    QObject::connect(&bus, &MultiCastSocketServer::dataFromServer, &app,
        [&](const QByteArray &data, quint16 sender) {
            const InstancePipeCommand command = instancePipeCommandOf(data);
            if (command == InstancePipeCommand::PingRequest) {
                announce();
                return;
            }
            if (command == InstancePipeCommand::SyncSet)
                return;
            if (command != InstancePipeCommand::None) {
                report("text " + data);
                if (command == InstancePipeCommand::Manager) {
                    manager = sender;
                    bus.sendDataTo(manager,
                        instancePipeMessage(
                            InstancePipeCommand::Path, QCoreApplication::applicationFilePath()));
                    bus.sendDataTo(manager,
                        instancePipeMessage(InstancePipeCommand::Pid,
                            QString::number(QCoreApplication::applicationPid())));
                    send(-100);
                } else if (command == InstancePipeCommand::Terminate) {
                    send(2);
                    QTimer::singleShot(100, &app, &QCoreApplication::quit);
                }
                return;
            }
            if (sender != manager)
                return;
            if (const auto frame = RemoteParameterFrame::decode(data)) {
                report("frame " + QByteArray::number(frame->id, 16) + ' '
                    + QByteArray::number(frame->value) + ' ' + frame->data);
                if (frame->id == quint32(RemoteParameterId::Group))
                    group = frame->value;
            }
        });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &app, [&] { send(-1); });
    tick.start(200);
    return app.exec();
}
