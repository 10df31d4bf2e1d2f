// A stand-in for the instance manager in the tests: it joins the bus "TKMANAGERQT" as the
// manager does (hosting its hub, payloads unscrambled), or as a further member, and is driven by
// command lines on standard input, reporting what it receives as lines on standard output.
//
//   tk_managerhub [--member] [--key digits]
//
// Commands: "send <dest> <text>" (the text as UTF-8), "frame <dest> <id hex> <value> [<text>]"
// (one parameter frame; the text, when given, is its data), "raw <dest> <hex>", "quit".
// Reports: "ready", "id <n>", "hub", "connected", "text <sender> <text>" (a text command),
// "record <sender> <field>=<value> ..." (a status record), "bytes <sender> <hex>" (anything
// else), "log <kind> <text>".
#include <QCoreApplication>
#include <QMutex>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include "app/main/link/instancepipecommand.h"
#include "app/main/link/instancestatusrecord.h"
#include "app/main/link/remoteparameterframe.h"
#include "foundation/bus/busframe.h"
#include "foundation/bus/multicastsocketserver.h"

namespace {

namespace F = StatusRecordField;

void report(const QByteArray &line)
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void logMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const char *kind = type == QtWarningMsg ? "warning" : type == QtInfoMsg ? "info" : "other";
    QString text = message;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    report("log " + QByteArray(kind) + ' ' + text.toUtf8());
}

// The fields the tests look at, one "name=value" each; texts end at the line's end only when
// they are the last field, so they come last and carry no blanks of their own.
QByteArray describe(const InstanceStatusRecord &r)
{
    QByteArray line = "size=" + QByteArray::number(r.size());
    const auto number = [&](const char *name, RecordNumber field) {
        line += ' ' + QByteArray(name) + '=' + QByteArray::number(r.number(field));
    };
    const auto text = [&](const char *name, RecordText field) {
        line += ' ' + QByteArray(name) + '=' + r.textBytes(field).toPercentEncoding();
    };
    number("marker", F::marker);
    number("signal", F::signal);
    number("port", F::emberPort);
    number("group", F::groupTag);
    number("major", F::versionMajor);
    number("minor", F::versionMinor);
    number("patch", F::versionPatch);
    number("window", F::windowId);
    number("jitter", F::jitterBuffer);
    number("play", F::playState);
    number("routing", F::routingState);
    number("input", F::inputLevelDb);
    text("name", F::instanceName);
    text("station", F::stationName);
    text("playtime", F::playTime);
    text("warning", F::warningText);
    return line;
}

void received(const QByteArray &data, quint16 sender)
{
    const QByteArray from = QByteArray::number(sender);
    if (instancePipeCommandOf(data) != InstancePipeCommand::None) {
        report("text " + from + ' ' + data);
        return;
    }
    if (data.size() == InstanceStatusRecord::kSize) {
        if (const auto record = InstanceStatusRecord::fromBytes(data)) {
            report("record " + from + ' ' + describe(*record));
            return;
        }
    }
    report("bytes " + from + ' ' + data.toHex());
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(logMessage);
    const QStringList args = app.arguments();
    int flags = MultiCastSocketServer::NoScrambling;
    QByteArray key = tk::busKey();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--member"))
            flags |= MultiCastSocketServer::MemberOnly;
        else if (args.at(i) == QLatin1String("--key") && i + 1 < args.size())
            key = args.at(++i).toLatin1();
    }

    auto bus = std::make_unique<MultiCastSocketServer>(
        nullptr, QStringLiteral("TKMANAGERQT"), flags, key);
    QObject::connect(bus.get(), &MultiCastSocketServer::dataFromServer, &app, received);
    QObject::connect(
        bus.get(), &MultiCastSocketServer::connectedToServer, &app, [] { report("connected"); });
    QObject::connect(bus.get(), &MultiCastSocketServer::idAssigned, &app,
        [](quint16 id) { report("id " + QByteArray::number(id)); });
    bool hosting = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (bus && bus->isHosting() && !hosting) {
            hosting = true;
            report("hub");
        }
    });
    poll.start(5);

    const auto command = [&](const QByteArray &line) {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray &verb = words.at(0);
        const quint16 to = words.size() > 1 ? words.at(1).toUShort() : 0;
        const auto send = [&](const QByteArray &message) {
            if (to == 0)
                bus->broadcastData(message);
            else
                bus->sendDataTo(to, message);
        };
        if (verb == "send") {
            send(restAfter(line, 2));
        } else if (verb == "frame" && words.size() > 3) {
            bool ok = false;
            const quint32 id = words.at(2).toUInt(&ok, 16);
            send(RemoteParameterFrame(id, words.at(3).toInt(), restAfter(line, 4)).encode());
        } else if (verb == "raw" && words.size() > 2) {
            send(QByteArray::fromHex(words.at(2)));
        } else if (verb == "quit") {
            poll.stop();
            bus.reset();
            QCoreApplication::quit();
        }
    };

    QByteArray input;
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            stdinNotifier.setEnabled(false);
            command("quit");
            return;
        }
        input.append(buffer, qsizetype(n));
        qsizetype end = 0;
        while ((end = input.indexOf('\n')) >= 0) {
            const QByteArray line = input.left(end);
            input.remove(0, end + 1);
            command(line);
        }
    });
    report("ready");
    return app.exec();
}
