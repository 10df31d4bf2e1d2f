// Reset values of the instance record's passed-on parameters.
#include "manager/service/tkinstance.h"

#include <QFileInfo>

void TK_Instance::resetCache()
{
    setText(name, QStringLiteral("start: %1").arg(QFileInfo(setupPath).baseName()).toUtf8());
    const QByteArray blank(" ");
    setText(recordFile, blank);
    setText(lastConnectedTo, blank);
    setText(sipUri, blank);
    setText(version, blank);
    setText(audioDriver, blank);
    setText(connectionTime, blank);
    setText(playFile, blank);
    setText(recordTime, blank);
    setText(destination, blank);
    setText(formatIn, blank);
    setText(formatOut, blank);
    setText(audioInput, blank);
    setText(audioOutput, blank);
    setText(warningMessage, blank);
    setText(playTime, blank);
    setText(stationRouting, blank);
    setText(station, QByteArrayLiteral("connecting.."));
    group = recordState = sipStatus = jitterWord = liveJitter = -1;
    liveVu[0] = liveVu[1] = -1;
    for (int &c : counters)
        c = -1;
    remoteRouting = playState = qualityIn = -1;
    inputGain = headphoneLevel = -200;
    micVu[0] = 0xFF;
    netVu[0] = 0xFF;
    signalCode = -4;
}
