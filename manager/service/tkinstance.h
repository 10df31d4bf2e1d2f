// The manager's record of one instance: what to start, and the last value passed on for each
// parameter of its status.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstring>

class EmberServer;
class MacProcess;

// Texts are NUL-terminated UTF-8 in fixed arrays; setText cuts a longer text at the last whole
// character that fits, so a cut never leaves half a character behind.
template <size_t N> void setText(char (&slot)[N], const QByteArray &text)
{
    static_assert(N > 0, "a text slot holds at least its NUL");
    qsizetype len = qMin<qsizetype>(text.size(), qsizetype(N) - 1);
    if (len < text.size()) {
        // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
        while (len > 0 && (uchar(text.at(len)) & 0xC0) == 0x80)
            --len;
    }
    std::memcpy(slot, text.constData(), size_t(len));
    slot[len] = '\0';
}

template <size_t N> QString slotText(const char (&slot)[N])
{
    return QString::fromUtf8(slot, qsizetype(qstrnlen(slot, N)));
}

struct TK_Instance
{
    // Flags.
    static constexpr int kGuarded = 0x01; // started and guarded by the manager
    static constexpr int kConfigured = 0x04; // program path fixed by the configuration file
    static constexpr int kMissing = 0x10; // setup file or program missing when read

    QString exePath; // program to start
    QString setupPath; // the instance's setup file, as configured or announced
    qint64 pid = 0; // process id the instance reported, 0 until then
    MacProcess *process = nullptr; // launcher, null until a start is first queued
    EmberServer *ember = nullptr; // the instance's Ember+ provider, owned
    quint16 busClient = 0; // bus member number of the instance's connection
    quint16 instanceNr = 0; // dense number 0 ... n-1
    int inactivityTime = 0; // watchdog time in seconds, 0 = not guarded
    int flags = 0;
    int watchdogCount = -1; // seconds since the last status record; -1 before the first

    // The last value passed on per parameter; resetCache gives the values that make the next
    // status record pass on everything.
    char name[64] = {};
    int group = 0;
    int recordState = 0;
    char recordFile[64] = {};
    char recordTime[16] = {};
    int signalCode = 0;
    int status = 0;
    char lastConnectedTo[64] = {};
    char sipUri[64] = {};
    int sipStatus = 0;
    int jitterWord = 0;
    int liveJitter = 0;
    int recordWord213 = 0;
    char destination[256] = {};
    char version[64] = {};
    char formatIn[128] = {};
    char formatOut[128] = {};
    char audioDriver[64] = {};
    char audioInput[128] = {};
    char audioOutput[128] = {};
    char station[64] = {};
    int emberPort = 0; // TCP port of the instance's Ember+ provider, 0 = none
    int liveVu[2] = {};
    char warningMessage[128] = {};
    char connectionTime[64] = {};
    int counters[6] = {};
    quint8 micVu[9] = {};
    quint8 netVu[9] = {};
    int remoteRouting = 0;
    int playState = 0;
    char playFile[64] = {};
    char playTime[16] = {};
    char stationRouting[5] = {};
    char sipResponse[64] = {};
    int inputGain = 0;
    int headphoneLevel = 0;
    int qualityIn = 0;
    char textMessage[128] = {};

    // Resets the passed-on values: name "start: <base name of the setup file>", texts " ",
    // station "connecting..", numbers -1, levels -200, meters 0xFF, signal -4; status,
    // sipResponse, textMessage, emberPort and recordWord213 stay.
    void resetCache();
};
