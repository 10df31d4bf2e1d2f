// The segmented level meter of the live panel: bars of the sent channels (top) and received
// channels (bottom), a dB scale between them, peak and overload marks and a five-step
// connection-quality indicator at the right end of each bar area.
#pragma once

#include <QBrush>
#include <QFont>
#include <QRect>
#include <QWidget>

#include "app/controller/levels/metersource.h"

class QTimer;

class LevelMeter : public QWidget
{
    Q_OBJECT

public:
    explicit LevelMeter(QWidget *parent = nullptr);

    // Where each tick reads the levels and figures and leaves the values; null reads as "no
    // engine". The source must outlive the meter or be reset first (GUI thread).
    void setSource(LevelMeterSource *source) { m_source = source; }

    // true: clears the stored figures and ticks every 30 ms; false: stops and ticks once.
    void Start(bool on);
    // Receive channel count, then send channel count (-1 = no engine, 0 = side not in use).
    void SetChannels(int receive, int send);

    // Read-outs of the last tick, for the owner and for tests.
    int sendQualityStep() const { return sendQuality; }
    int receiveQualityStep() const { return recvQuality; }
    int sendBarOf(int channel) const { return sendBar[channel]; }
    int receiveBarOf(int channel) const { return recvBar[channel]; }
    int pendingFullRepaints() const { return fullRepaints; }
    bool isRunning() const;

    // Segment positions of the scale labels.
    static const int pt[8];

public slots:
    void myTimer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutFor(int width, int height);
    void rebuildRects();
    void drawQuality(QPainter &p, int y, int step);
    void drawBars(QPainter &p, int y, const QRect (*rects)[80], int channels, const int *bar,
        const int *peakBar, const int *overload);

    LevelMeterSource *m_source = nullptr;

    int qualityX = 0;
    int recvChannels = 2;
    int recvHold[kLevelChannels] = {};
    int recvBar[kLevelChannels] = {};
    int recvPeakBar[kLevelChannels] = {};
    int recvQuality = -1;
    QRect recvRects[kLevelChannels][80];
    int recvChannelHeight = 0;
    int sendChannels = 2;
    int sendHold[kLevelChannels] = {};
    int sendBar[kLevelChannels] = {};
    int sendPeakBar[kLevelChannels] = {};
    int sendOverload[kLevelChannels] = {};
    int sendQuality = -1;
    QRect sendRects[kLevelChannels][80];
    int sendChannelHeight = 0;
    int areaHeight = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    QTimer *timer = nullptr;
    QFont font;
    int pitch = 0;
    int segmentWidth = 0;
    int qualitySegments = 5;
    int fullRepaints = 0;
    int bandHeight = 0;
    int fontSize = 0;
    int sendY = 0;
    int recvY = 0;
    ConnectionQuality peerFigures {};
    ConnectionQuality localFigures {};
    QBrush litBrush, redBrush, orangeBrush, greenBrush, trackBrush, trackOddBrush, qualityBrush,
        textBrush;
};
