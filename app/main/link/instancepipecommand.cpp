// The text commands of the manager link.
#include "app/main/link/instancepipecommand.h"

#include <array>
#include <utility>

namespace {

// In the order a payload is tested.
constexpr std::array<std::pair<InstancePipeCommand, const char *>, 7> kCommands { {
    { InstancePipeCommand::PingRequest, "pingrequest" },
    { InstancePipeCommand::ServerLost, "serverlost" },
    { InstancePipeCommand::SyncSet, "syncset" },
    { InstancePipeCommand::Terminate, "TKTERMINATE" },
    { InstancePipeCommand::Manager, "TKMANAGER" },
    { InstancePipeCommand::Path, "TKPATH" },
    { InstancePipeCommand::Pid, "TKPID" },
} };

} // namespace

const char *instancePipeCommandText(InstancePipeCommand command)
{
    for (const auto &entry : kCommands) {
        if (entry.first == command)
            return entry.second;
    }
    return "";
}

InstancePipeCommand instancePipeCommandOf(const QByteArray &payload)
{
    for (const auto &entry : kCommands) {
        if (payload.startsWith(entry.second))
            return entry.first;
    }
    return InstancePipeCommand::None;
}

QByteArray instancePipeMessage(InstancePipeCommand command, const QString &argument)
{
    return QByteArray(instancePipeCommandText(command)) + argument.toUtf8();
}

QString instancePipeArgument(InstancePipeCommand command, const QByteArray &payload)
{
    const QByteArray text(instancePipeCommandText(command));
    if (command == InstancePipeCommand::None || !payload.startsWith(text))
        return {};
    return QString::fromUtf8(payload.mid(text.size()));
}
