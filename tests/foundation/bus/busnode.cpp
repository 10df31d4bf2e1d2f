// A bus or link node for the tests: one MultiCastSocketServer or LinkSocketServer driven by
// command lines on standard input, reporting what happens as lines on standard output.
//
//   tk_busnode bus <name> [--flags n] [--key digits]
//   tk_busnode link <host> [--flags n] [--key digits] [--port p] [--listen address]
//                          [--allow address]...
//
// Commands: "send <dest> <text>", "big <dest> <bytes>" (a message of that many letters),
// "burst <dest> <count> <prefix>" (count messages "<prefix><i>"), "ping", "rename <name>",
// "host [<host>]", "leave", "quit". End of input quits as well.
// Reports: "ready", "id <n>" (an id was assigned), "hub" / "nohub" (bus: hosting the hub or
// not), "serving <port>" / "notserving" (link), "connected", "got <sender> <text>" (a received
// message; "hex:<digits>" for one that is not printable), "log <kind> <text>" (Qt messages).
#include <QCoreApplication>
#include <QHostAddress>
#include <QMutex>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include "foundation/bus/busframe.h"
#include "foundation/bus/linksocketserver.h"
#include "foundation/bus/multicastsocketserver.h"

namespace {

QMutex g_outputMutex;

void report(const QByteArray &line)
{
    QMutexLocker locker(&g_outputMutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void logMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const char *kind = "debug";
    switch (type) {
    case QtInfoMsg:
        kind = "info";
        break;
    case QtWarningMsg:
        kind = "warning";
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        kind = "critical";
        break;
    case QtDebugMsg:
        break;
    }
    QString text = message;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    report("log " + QByteArray(kind) + ' ' + text.toLocal8Bit());
}

QByteArray printable(const QByteArray &data)
{
    for (const char c : data) {
        if (c < 0x20 || c > 0x7e)
            return "hex:" + data.toHex();
    }
    return data;
}

QByteArray letters(int n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// The part of line after the first count words (and the blank after them).
QByteArray restAfter(const QByteArray &line, int count)
{
    qsizetype pos = 0;
    for (int i = 0; i < count; ++i) {
        pos = line.indexOf(' ', pos);
        if (pos < 0)
            return QByteArray();
        ++pos;
    }
    return line.mid(pos);
}

struct Options
{
    QString mode;
    QString target; // bus name or link host
    int flags = 0;
    QByteArray key = tk::busKey();
    LinkSettings link;
};

bool parseOptions(const QStringList &args, Options &options)
{
    if (args.size() < 3)
        return false;
    options.mode = args.at(1);
    options.target = args.at(2);
    for (int i = 3; i + 1 < args.size(); i += 2) {
        const QString &option = args.at(i);
        const QString &value = args.at(i + 1);
        if (option == QLatin1String("--flags"))
            options.flags = value.toInt();
        else if (option == QLatin1String("--key"))
            options.key = value.toLatin1();
        else if (option == QLatin1String("--port"))
            options.link.port = value.toUShort();
        else if (option == QLatin1String("--listen"))
            options.link.listenAddress = QHostAddress(value);
        else if (option == QLatin1String("--allow"))
            options.link.allowedPeers.append(QHostAddress(value));
        else
            return false;
    }
    return options.mode == QLatin1String("bus") || options.mode == QLatin1String("link");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(logMessage);
    Options options;
    if (!parseOptions(app.arguments(), options)) {
        std::fprintf(stderr, "usage: tk_busnode bus|link <name-or-host> [options]\n");
        return 2;
    }

    std::unique_ptr<MultiCastSocketServer> bus;
    std::unique_ptr<LinkSocketServer> link;
    const auto onData = [](const QByteArray &data, quint16 sender) {
        report("got " + QByteArray::number(sender) + ' ' + printable(data));
    };
    const auto onConnected = [] { report("connected"); };
    const auto onId = [](quint16 id) { report("id " + QByteArray::number(id)); };
    if (options.mode == QLatin1String("bus")) {
        bus = std::make_unique<MultiCastSocketServer>(
            nullptr, options.target, options.flags, options.key);
        QObject::connect(bus.get(), &MultiCastSocketServer::dataFromServer, &app, onData);
        QObject::connect(bus.get(), &MultiCastSocketServer::connectedToServer, &app, onConnected);
        QObject::connect(bus.get(), &MultiCastSocketServer::idAssigned, &app, onId);
    } else {
        link = std::make_unique<LinkSocketServer>(
            nullptr, options.target, options.flags, options.link, options.key);
        QObject::connect(link.get(), &LinkSocketServer::dataFromServer, &app, onData);
        QObject::connect(link.get(), &LinkSocketServer::connectedToServer, &app, onConnected);
        QObject::connect(link.get(), &LinkSocketServer::idAssigned, &app, onId);
    }

    // Hosting and serving have no signals: they are polled.
    bool lastHosting = false;
    quint16 lastPort = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (bus && bus->isHosting() != lastHosting) {
            lastHosting = bus->isHosting();
            report(lastHosting ? "hub" : "nohub");
        }
        if (link && link->serverPort() != lastPort) {
            lastPort = link->serverPort();
            report(lastPort != 0 ? "serving " + QByteArray::number(lastPort) : "notserving");
        }
    });
    poll.start(5);

    const auto quit = [&] {
        poll.stop();
        bus.reset();
        link.reset();
        QCoreApplication::quit();
    };
    const auto command = [&](const QByteArray &line) {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray &verb = words.at(0);
        const auto destination = [&] { return words.size() > 1 ? words.at(1).toUShort() : 0; };
        const auto send = [&](quint16 to, const QByteArray &message) {
            if (bus && to == 0)
                bus->broadcastData(message);
            else if (bus)
                bus->sendDataTo(to, message);
            else if (link)
                link->sendDataTo(to, message);
        };
        if (verb == "send") {
            send(destination(), restAfter(line, 2));
        } else if (verb == "big" && words.size() > 2) {
            send(destination(), letters(words.at(2).toInt()));
        } else if (verb == "burst" && words.size() > 3) {
            for (int i = 0, n = words.at(2).toInt(); i < n; ++i)
                send(destination(), words.at(3) + QByteArray::number(i));
        } else if (verb == "ping") {
            if (bus)
                bus->ping();
            else if (link)
                link->ping();
        } else if (verb == "rename" && bus) {
            bus->setPipeName(QString::fromLocal8Bit(restAfter(line, 1)));
        } else if (verb == "host" && link) {
            link->setHost(QString::fromLocal8Bit(restAfter(line, 1)));
        } else if (verb == "leave") {
            if (bus)
                bus->leaveServer();
            else if (link)
                link->leaveServer();
        } else if (verb == "quit") {
            quit();
        } else {
            report("unknown " + line);
        }
    };

    // Standard input: lines are handled as they arrive; its end quits.
    QByteArray input;
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            stdinNotifier.setEnabled(false);
            quit();
            return;
        }
        input.append(chunk, qsizetype(got));
        qsizetype end = 0;
        while ((end = input.indexOf('\n')) >= 0) {
            const QByteArray line = input.left(end);
            input.remove(0, end + 1);
            command(line);
            if (!bus && !link)
                return;
        }
    });

    report("ready");
    const int result = app.exec();
    poll.stop();
    bus.reset();
    link.reset();
    return result;
}
