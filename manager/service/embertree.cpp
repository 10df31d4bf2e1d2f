// The provider's fixed tree: every node, parameter and function with its texts, value, access
// and RemoteParameterId, and the operations that build, search and free it.
#include "manager/service/emberserver.h"

using namespace tk::ember;

namespace {

using Node = EmberServer::__SampleNode;

void text(Node *node, const char *identifier, const char *description, int id, int access,
    const char *value)
{
    Node *e = EmberServer::createParameter(node, identifier, description, id);
    e->fields = kFieldIdentifier | kFieldDescription | kFieldValue | kFieldAccess;
    e->contents.access = access;
    e->contents.value = GlowValue::ofString(value);
}

void number(Node *node, const char *identifier, const char *description, int id, int access)
{
    Node *e = EmberServer::createParameter(node, identifier, description, id);
    e->fields = kFieldIdentifier | kFieldDescription | kFieldValue | kFieldAccess;
    e->contents.access = access;
    e->contents.value = GlowValue::ofInteger(0);
}

void enumeration(Node *node, const char *identifier, const char *description, int id, int access,
    const char *entries)
{
    number(node, identifier, description, id, access);
    Node *e = node->children.back().get();
    e->fields |= kFieldEnumeration;
    e->contents.enumeration = entries;
}

void octets(Node *node, const char *identifier, const char *description, int id, int count)
{
    Node *e = EmberServer::createParameter(node, identifier, description, id);
    e->fields = kFieldIdentifier | kFieldDescription | kFieldValue | kFieldAccess;
    e->contents.access = kAccessRead;
    e->contents.value = GlowValue::ofOctets(QByteArray(count, '\0'));
}

void group(Node *node, const char *identifier, const char *description, int id)
{
    Node *e = EmberServer::createParameter(node, identifier, description, id);
    e->fields = kFieldIdentifier | kFieldDescription | kFieldValue | kFieldMinimum | kFieldMaximum
        | kFieldAccess;
    e->contents.access = kAccessReadWrite;
    e->contents.value = GlowValue::ofInteger(1);
    e->contents.minimum = GlowValue::ofInteger(0);
    e->contents.maximum = GlowValue::ofInteger(12);
}

void function(Node *node, const char *identifier, const char *description, int id)
{
    EmberServer::createFunction(node, identifier, description, id);
}

void function(Node *node, const char *identifier, const char *description, int id,
    const char *argument, ValueType type)
{
    Node *e = EmberServer::createFunction(node, identifier, description, id);
    e->fields = kFieldAll;
    e->contents.arguments.append({ type, QByteArray(argument) });
}

Node *create(Node *parent, int kind, const char *identifier, const char *description, int id)
{
    if (!parent || parent->childCount() >= 255)
        return nullptr;
    auto element = std::make_unique<Node>();
    element->kind = kind;
    if (identifier)
        element->contents.identifier = QByteArray(identifier);
    if (description)
        element->contents.description = QByteArray(description);
    element->fields = description ? (kFieldIdentifier | kFieldDescription) : kFieldIdentifier;
    element->id = id;
    Node *raw = element.get();
    parent->children.push_back(std::move(element));
    return raw;
}

} // namespace

void EmberServer::sampleNode_init(__SampleNode *element, __SampleNode *parent)
{
    if (!element)
        return;
    *element = __SampleNode();
    (void)parent; // appending happens in create, which owns the new element
}

void EmberServer::sampleNode_free(__SampleNode *element)
{
    if (!element)
        return;
    // Children first, depth first; then the element's own contents.
    for (auto &child : element->children)
        sampleNode_free(child.get());
    element->children.clear();
    *element = __SampleNode();
}

EmberServer::__SampleNode *EmberServer::createNode(
    __SampleNode *parent, const char *identifier, const char *description)
{
    return create(parent, kNode, identifier, description, -1);
}

EmberServer::__SampleNode *EmberServer::createParameter(
    __SampleNode *parent, const char *identifier, const char *description, int id)
{
    return create(parent, kParameter, identifier, description, id);
}

EmberServer::__SampleNode *EmberServer::createFunction(
    __SampleNode *parent, const char *identifier, const char *description, int id)
{
    return create(parent, kFunction, identifier, description, id);
}

EmberServer::__SampleNode *EmberServer::findNode(__SampleNode *start, const int *path, int &length)
{
    __SampleNode *at = start;
    int used = 0;
    for (; path && used < length && at; ++used) {
        __SampleNode *next = at->child(path[used]);
        if (!next)
            break;
        at = next;
    }
    length = length > 0 ? used : 0;
    return at;
}

EmberServer::__SampleNode *EmberServer::elementAt(
    __SampleNode *container, const tk::ember::GlowPath &path)
{
    __SampleNode *at = container;
    for (const int number : path) {
        at = at ? at->child(number) : nullptr;
        if (!at)
            return nullptr;
    }
    return at;
}

void EmberServer::buildTree(__SampleNode *container)
{
    sampleNode_free(container);
    Node *node = nullptr;
    __SampleNode *root = createNode(container, "root", "root");
    node = createNode(root, "identity", "Unit features & software versions");
    text(node, "product", "Product Name", 0x0, kAccessRead, "Tesk Studio");
    text(node, "company", "Manufacturer", 0x100, kAccessRead, "Vornhal Audio");
    text(node, "serial", "Serial Number", 0x200, kAccessRead, "NA");
    text(node, "version", "Software Version", 0x300, kAccessRead, "..");
    text(node, "features", "Unit features", 0x400, kAccessRead, "NA");
    text(node, "name", "Instance name", 0x500, kAccessReadWrite, "..");
    // "group": 1 to start with, 0 to 12, every field.
    group(node, "group", "group tag number", 0x600);
    node = createNode(root, "Commands", "Commands For TK");
    function(node, "Disconnect", "Disconnect", 0x10000);
    function(node, "Accept", "Accept incoming call", 0x10100);
    function(node, "Connect", "Connect / Call", 0x10200, "ExtCon", ValueType::String);
    function(node, "Register", "SIP:Register, RTP:Await Connection", 0x10300);
    function(node, "WarningAcknowledge",
        "WarningAcknowledgement of Warning Dialog, false=Reject, true=Accept", 0x10400, "Result",
        ValueType::Integer);
    function(node, "Record", "Start/Stop recording, false=Stop, true=Start", 0x10500, "Start",
        ValueType::Boolean);
    function(node, "Play", "Start/Stop file playing, false=Stop, true=Start", 0x10600, "Start",
        ValueType::Boolean);
    function(node, "Restart", "Restart Tesk Studio", 0x10700);
    function(node, "Text Message Send", "Send a Text Message Json Formated", 0x10800, "Message",
        ValueType::String);
    function(node, "Text Message Receive Acknowledge",
        "Acknowledgement of Text Message Receive Dialog, 0=Close, 1=Call, 2=Clear", 0x10900,
        "Result", ValueType::Integer);
    node = createNode(root, "Connection Info", "Info about current connection");
    enumeration(node, "Status", "Connection status", 0x20000, kAccessRead,
        "Not Ready\nStand By\nRejected (na)\nCalling\nConnected (na)\nSynchronized\nAudio OK "
        "(na)\nIncoming Call Waiting\nUDP Warning\nUDP Error");
    text(node, "Destination", "Destination", 0x20100, kAccessRead, "..");
    text(node, "Incoming format", "Format of incoming stream", 0x20200, kAccessRead, "..");
    text(node, "Outgoing format", "Format of outgoing stream", 0x20300, kAccessRead, "..");
    text(node, "Station", "Name of the station chosen", 0x20400, kAccessReadWrite, "..");
    number(node, "Jitter buffer", "Nr of milliseconds of the static jitter buffer", 0x20500,
        kAccessReadWrite);
    number(node, "Dynamic jitter buffer", "Nr of milliseconds of the dynamic jitter buffer",
        0x20600, kAccessReadWrite);
    number(node, "Live jitter buffer", "Current jitter buffer used (static+ evt dynamic)", 0x20700,
        kAccessRead);
    octets(node, "Live Vu values",
        "for simple display[mdVuI, pVuI, mdVuO, pVuO, pJitI, pJitO] = 0..60 overload = 80 ",
        0x20800, 6);
    text(node, "WarningMessage",
        "Information that has to be acknowledged, string list sperated with ::", 0x20900,
        kAccessRead, "..");
    text(node, "Connection Time", "Connection time counter", 0x20a00, kAccessRead, "..");
    number(node, "Dropped packets", "info", 0x20b00, kAccessRead);
    number(node, "Sequence errors", "info", 0x20c00, kAccessRead);
    number(node, "Buffer underrun", "info", 0x20d00, kAccessRead);
    number(node, "Buffer status", "info", 0x20e00, kAccessRead);
    number(node, "Peak jitter IN", "info", 0x20f00, kAccessRead);
    number(node, "Peak jitter OUT", "info", 0x21000, kAccessRead);
    octets(node, "Mic Vu", "[ channels valid, l,r,.. = 0..60  = -60 .. 0 dB, overload = 80 ",
        0x21100, 9);
    octets(node, "Net Vu", "[ channels valid, l,r,.. = 0..60 = -60 .. 0 dB", 0x21200, 9);
    number(node, "Quality IN", "in %", 0x21300, kAccessRead);
    text(node, "Text Message Received",
        "Json Formated info, has to be acknowledged with 0(close),1(call),2(clear)", 0x21400,
        kAccessRead, "..");
    node = createNode(root, "SIP and STUN Info", "Info about the SIP and STUN registration");
    enumeration(node, "SIP Status", "SIP status", 0x30000, kAccessRead,
        "Offline\nRegistering\nCalling\nIncoming call\nCall in progress\nRegistered");
    text(node, "SIP URI", "Own SIP URI", 0x30100, kAccessRead, "..");
    text(node, "SIP Response", "Status String", 0x30200, kAccessRead, "..");
    text(node, "External IP", "External IP Address", 0x30300, kAccessRead, "NA");
    node = createNode(root, "Audio IO", "Info about the Audio inputs and outputs");
    text(node, "Input", "Name of input", 0x40000, kAccessRead, "..");
    text(node, "Output", "Name of output", 0x40100, kAccessRead, "..");
    text(node, "Driver", "Type of audio driver used", 0x40200, kAccessRead, "..");
    number(node, "Input Level", "Adjust volume of audio input in dB", 0x40300, kAccessReadWrite);
    number(node, "Output Level", "Adjust volume of audio output in dB", 0x40400, kAccessReadWrite);
    node = createNode(root, "Recording", "Info about recording");
    enumeration(node, "State", "Info about recording state", 0x50000, kAccessRead,
        "Stop\nPause\nRecording");
    text(node, "File name", "File name of recording", 0x50100, kAccessRead, "..");
    text(node, "Time", "Recording time", 0x50200, kAccessRead, "..");
    node = createNode(root, "Play", "Info about file playing");
    enumeration(
        node, "Play State", "Info about file playing state", 0x60000, kAccessRead, "Stop\nPlaying");
    text(node, "Played File", "File name playing", 0x60100, kAccessRead, "..");
    text(node, "Play Time", "Playing time", 0x60200, kAccessRead, "..");
    node = createNode(
        root, "Remote", "Remote parameters send with the stream to or from a connected Tesk");
    enumeration(node, "ZUNO-DX routing", "State and Set", 0x70000, kAccessReadWrite,
        "Monitoring\nOn Air\nUnused");
    text(node, "Station routing", "Selected station unique id", 0x70100, kAccessRead, "..");
}
