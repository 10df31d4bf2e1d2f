// The text commands of the manager link. On the bus they are UTF-8 bytes whatever the locale,
// recognised case-sensitively by their beginning.
#pragma once

#include <QByteArray>
#include <QString>

enum class InstancePipeCommand {
    None, // not a command: from the adopted manager, a parameter frame
    PingRequest, // "pingrequest": a member joined (the bus itself); instances answer SyncSet
    ServerLost, // "serverlost": the hub is gone (the bus itself, local)
    SyncSet, // "syncset" + the instance's settings path, broadcast by each instance
    Manager, // "TKMANAGER": the sender is the instance's manager
    Path, // "TKPATH" + the instance's program path, to its manager
    Pid, // "TKPID" + the process id in decimal, to its manager
    Terminate, // "TKTERMINATE": the instance quits
};

// The command's text ("" for None).
const char *instancePipeCommandText(InstancePipeCommand command);

// The command a payload begins with, or None. "TKMANAGER" and "TKTERMINATE" are told apart by
// their whole texts, so no prefix of one is taken for the other.
InstancePipeCommand instancePipeCommandOf(const QByteArray &payload);

// The payload of a command with an argument: its text followed by the argument as UTF-8.
QByteArray instancePipeMessage(InstancePipeCommand command, const QString &argument = {});

// The argument after the command's text, read as UTF-8 (empty when the payload does not begin
// with the command).
QString instancePipeArgument(InstancePipeCommand command, const QByteArray &payload);
