// The segmented level meter.
#include "app/controller/ui/levelmeter.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStaticText>
#include <QTimer>
#include <algorithm>

#include "app/controller/levels/levelmeasurement.h"

namespace {

constexpr int kSegments = 60;
constexpr int kRectPositions = 62;
constexpr int kTickMs = 30;

const char *const kScaleLabels[8] = { "-40", "-25", "-20", "-15", "-10", "-6", "-3", " 0" };

// Quality step 0 to 5 from a jitter figure: a quarter of the target buffering per step.
int qualityStep(int value, int stepSize, int full)
{
    if (value < 0)
        return 0;
    if (value < full)
        return value / stepSize + 1;
    return 5;
}

int clampCount(int n)
{
    if (n == -1)
        return 2; // no engine: two silent channels
    return std::clamp(n, 0, kLevelChannels);
}

} // namespace

const int LevelMeter::pt[8] = { 4, 15, 24, 32, 40, 47, 53, 58 };

LevelMeter::LevelMeter(QWidget *parent)
    : QWidget(parent)
    , redBrush(QColor(232, 52, 35))
    , orangeBrush(QColor(255, 148, 0))
    , greenBrush(QColor(20, 216, 20))
{
    font.setFamily(QStringLiteral("Arial"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool LevelMeter::isRunning() const
{
    return timer && timer->isActive();
}

void LevelMeter::Start(bool on)
{
    if (on) {
        peerFigures = {};
        localFigures = {};
        if (!timer) {
            timer = new QTimer(this);
            timer->setTimerType(Qt::PreciseTimer);
            connect(timer, &QTimer::timeout, this, &LevelMeter::myTimer);
        }
        timer->start(kTickMs);
        return;
    }
    if (timer)
        timer->stop();
    myTimer();
}

void LevelMeter::SetChannels(int receive, int send)
{
    auto side = [this](int n, int &shown) {
        n = clampCount(n);
        if (n == 0) {
            shown = 0;
            return;
        }
        if (n != shown) {
            fullRepaints = 4;
            shown = n;
        }
    };
    side(receive, recvChannels);
    side(send, sendChannels);
    rebuildRects();
}

void LevelMeter::rebuildRects()
{
    auto build = [this](QRect(*rects)[80], int channels, int &channelHeight) {
        if (channels <= 0)
            return;
        channelHeight = areaHeight / channels;
        for (int c = 0; c < channels; ++c) {
            const int top = c * channelHeight;
            for (int s = 0; s < kRectPositions; ++s) {
                rects[c][s] = QRect(QPoint(pitch * s, top),
                    QPoint(pitch * s + segmentWidth - 1, top + channelHeight - 1));
            }
        }
    };
    build(recvRects, recvChannels, recvChannelHeight);
    build(sendRects, sendChannels, sendChannelHeight);
}

void LevelMeter::myTimer()
{
    level send {};
    level receive {};
    if (m_source) {
        m_source->GetLevels(&send, &receive);
    } else {
        send.channels = -1;
        receive.channels = -1;
        std::fill(std::begin(send.vu), std::end(send.vu), kMeterUnitFloor);
        std::fill(std::begin(send.peak), std::end(send.peak), kMeterUnitFloor);
        receive = send;
    }
    SetChannels(receive.channels, send.channels);
    if (m_source) {
        m_source->GetConnectionQuality(&peerFigures, &localFigures);
    } else {
        peerFigures.jitter = -1;
        localFigures.jitter = -1;
    }
    sendQuality = qualityStep(peerFigures.jitter, 250, 1250);
    recvQuality = qualityStep(localFigures.jitter, 25, 125);

    for (int i = 0; i < sendChannels; ++i) {
        const bool overload = (send.peak[i] & kOverloadBit) != 0;
        const int peakUnit = send.peak[i] & 0xffff;
        sendBar[i] = LevelMeasurement::meterBar(send.vu[i]);
        sendPeakBar[i] = LevelMeasurement::meterBar(peakUnit);
        sendOverload[i] = overload ? 1 : 0;
        sendHold[i] = overload ? 80 : std::max(sendHold[i], sendBar[i]);
    }
    for (int i = 0; i < recvChannels; ++i) {
        recvBar[i] = LevelMeasurement::meterBar(receive.vu[i]);
        recvPeakBar[i] = LevelMeasurement::meterBar(receive.peak[i]);
        recvHold[i] = std::max(recvHold[i], recvBar[i]);
    }

    if (fullRepaints != 0) {
        repaint();
    } else {
        repaint(0, sendY, width(), areaHeight);
        if (recvY != sendY)
            repaint(0, recvY, width(), areaHeight);
    }

    int receiveValue = 0;
    if (recvChannels > 0) {
        int sum = 0;
        for (int i = 0; i < recvChannels; ++i)
            sum += recvPeakBar[i];
        receiveValue = sum / recvChannels;
    }
    int sendValue = 0;
    if (sendChannels > 0) {
        int sum = 0;
        for (int i = 0; i < sendChannels; ++i)
            sum += sendOverload[i] ? 80 : sendPeakBar[i];
        sendValue = sum / sendChannels;
    }
    if (m_source) {
        m_source->SetEmberVu(receiveValue, sendValue, recvQuality * 16, sendQuality * 16);
        m_source->SetEmberVuExt(recvChannels, recvHold, sendChannels, sendHold);
    }
}

void LevelMeter::layoutFor(int w, int h)
{
    bandHeight = std::min(((h + 20) / 20) & ~1, 254);
    const bool both = recvChannels > 0 && sendChannels > 0;
    int a = (both ? h / 3 : h / 2) & ~7;
    fontSize = h - 2 * (a + bandHeight);
    const bool showQuality = m_source ? m_source->showConnectionQuality() : true;
    qualitySegments = showQuality ? 5 : 0;
    pitch = w / (kSegments + qualitySegments);
    segmentWidth = pitch - bandHeight / 2;
    qualityX = w - pitch * qualitySegments;

    const QPalette &pal = palette();
    litBrush = QBrush(pal.color(QPalette::Current, QPalette::HighlightedText));
    const QColor track = pal.color(QPalette::Current, QPalette::Highlight);
    trackBrush = QBrush(track);
    trackOddBrush = QBrush(track.darker(125));
    qualityBrush = QBrush(track.darker(150));
    textBrush = QBrush(pal.color(QPalette::Current, QPalette::Text));

    if (w != lastWidth || h != lastHeight) {
        lastWidth = w;
        lastHeight = h;
        // Two channels per side until the next tick brings the real counts.
        if (recvChannels != 2 || sendChannels != 2)
            fullRepaints = 4;
        recvChannels = 2;
        sendChannels = 2;
        a = (h / 3) & ~7;
        fontSize = h - 2 * (a + bandHeight);
        font.setPixelSize(std::max(fontSize, 1));
        areaHeight = a;
        rebuildRects();
    } else if (a != areaHeight) {
        // One area or two: the channel rows follow the height the areas have now.
        areaHeight = a;
        rebuildRects();
    }
    if (recvChannels > 0 && sendChannels > 0) {
        sendY = 0;
        recvY = h - areaHeight;
    } else {
        sendY = (h - areaHeight) / 2 + bandHeight;
        recvY = sendY;
    }
    if (fullRepaints > 0)
        --fullRepaints;
}

void LevelMeter::drawQuality(QPainter &p, int y, int q)
{
    if (q <= 0 || qualitySegments == 0)
        return;
    const int a = areaHeight;
    const int w = pitch * qualitySegments - bandHeight / 2;
    const int h = a / 5;
    p.save();
    p.translate(qualityX, y);
    p.setBrush(qualityBrush);
    p.drawRect(QRect(0, 0, w, a));
    const int green = std::min(q, 2) * h;
    p.setBrush(greenBrush);
    p.drawRect(QRect(0, a - green, w, green));
    if (q >= 3) {
        const int top = std::min(q, 4);
        p.setBrush(orangeBrush);
        p.drawRect(QRect(0, a - top * h, w, (top - 2) * h));
    }
    if (q == 5) {
        p.setBrush(redBrush);
        p.drawRect(QRect(0, 0, w, a - 4 * h));
    }
    p.restore();
}

void LevelMeter::drawBars(QPainter &p, int y, const QRect (*rects)[80], int channels,
    const int *bar, const int *peakBar, const int *overload)
{
    p.save();
    p.translate(0, y);
    for (int i = 0; i < channels; ++i) {
        const QRect *r = rects[i];
        const int lit = std::clamp(bar[i], 0, kSegments);
        p.setBrush(channels >= 3 && (i & 1) ? trackOddBrush : trackBrush);
        if (lit < kSegments)
            p.drawRects(r + lit, kSegments - lit);
        p.setBrush(litBrush);
        if (lit > 0)
            p.drawRects(r, lit);
        const int peak = std::clamp(peakBar[i], 0, kSegments);
        if (peak >= 2) {
            if (overload && overload[i])
                p.setBrush(redBrush);
            else if (overload && peak == kSegments)
                p.setBrush(orangeBrush);
            else
                p.setBrush(litBrush);
            p.drawRects(r + peak - 2, 2);
        }
    }
    p.restore();
}

void LevelMeter::paintEvent(QPaintEvent *event)
{
    const int w = width();
    const int h = height();
    layoutFor(w, h);

    QPainter p(this);
    p.setPen(Qt::NoPen);
    if (pitch <= 0) {
        // Too narrow for one pixel per segment: a plain area says "no room" honestly.
        p.fillRect(rect(), qualityBrush);
        return;
    }
    const QRect region = event->rect();
    const int a = areaHeight;
    const bool twoAreas = recvChannels > 0 && sendChannels > 0;

    if (twoAreas && region.top() < h - a && region.bottom() >= a) {
        p.setFont(font);
        p.setPen(QPen(textBrush.color()));
        p.setBrush(textBrush);
        const int fontHeight = QFontMetrics(font).height();
        for (int k = 0; k < 8; ++k) {
            const QStaticText text(QString::fromLatin1(kScaleLabels[k]));
            const int textWidth = int(text.size().width());
            const int x = pitch * pt[k] - textWidth / 2 + segmentWidth / 2;
            p.drawStaticText(x, h / 2 - fontHeight / 2, text);
        }
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 8; ++k) {
            const int x = pitch * pt[k] + segmentWidth;
            p.drawRect(QRect(x, a + sendY, bandHeight / 2, bandHeight));
            p.drawRect(QRect(x, recvY - bandHeight, bandHeight / 2, bandHeight));
        }
    }
    if (sendChannels > 0 && region.top() < sendY + a) {
        drawQuality(p, sendY, sendQuality);
        drawBars(p, sendY, sendRects, sendChannels, sendBar, sendPeakBar, sendOverload);
    }
    if (recvChannels > 0 && region.bottom() >= recvY) {
        drawQuality(p, recvY, recvQuality);
        drawBars(p, recvY, recvRects, recvChannels, recvBar, recvPeakBar, nullptr);
    }
}
