/*
 * Reduces the level bytes of one file, or of a whole list laid end to end, to one peak per point
 * and draws them as a filled curve. SetFile builds the points, the file boundaries and the first
 * selection; the mouse, kick, zoom and playback methods then change position, selection or view
 * and repaint. Position and selection are absolute point numbers from 0 to m_count, and
 * TimetoPoint and PointtoTime turn points into pixels and back through m_first and m_visible.
 * Dragging writes the new bounds straight into the caller's record, so the list must not be freed
 * or moved while it is shown.
 */
#include "app/editor/envelope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Background of the shown files: two alternating shades and one for the rows the user selected
// together, each one visible against the other two and under the curve.
const QColor kFileShadeA(158, 152, 128);
const QColor kFileShadeB(136, 131, 108);
const QColor kFileShadeSelected(201, 186, 118);
const QColor kCurve(78, 76, 63);
const QColor kPositionLine(232, 52, 35);

// A level byte times the gain, as a table index.
int scaled(int level, double gain)
{
    // The test is written as "not below 255" so that a huge product, or one that is not a number,
    // ends at 255 instead of reaching the cast, which is undefined for values an int can't hold.
    const double v = level * gain;
    if (!(v < 255.0))
        return 255;
    return v > 0 ? static_cast<int>(v) : 0;
}

} // namespace

int GetdB(int index)
{
    static int table[256];
    static bool filled = false;
    if (!filled) {
        // The lowest eight entries are set by hand: the logarithm has no value at 0 and would give
        // -481 at 1, far under the floor of -380. The steps of 10 meet the formula at 8, which
        // gives -300.
        static const int low[8] = { -380, -370, -360, -350, -340, -330, -320, -310 };
        for (int k = 0; k < 8; ++k)
            table[k] = low[k];
        for (int k = 8; k < 256; ++k)
            table[k] = static_cast<int>(200.0 * std::log10(k / 255.0));
        filled = true;
    }
    return table[std::clamp(index, 0, 255)];
}

Envelope::Envelope(QWidget *parent)
    : QFrame(parent)
    , m_repaintTimer(new QTimer(this))
{
    m_repaintTimer->setSingleShot(true);
    // repaint has several overloads, so qOverload<> picks the one without arguments to match the
    // timer's signal.
    connect(m_repaintTimer, &QTimer::timeout, this, qOverload<>(&QWidget::repaint));
}

Envelope::~Envelope() = default;

int Envelope::framesPerPoint(const FileToPublish &file)
{
    return static_cast<int>(file.sampleRate / 50);
}

int Envelope::pointsOf(const FileToPublish &file)
{
    // A tail shorter than one point is dropped: 1000 frames at 44100 Hz are 1 point of 882 frames.
    // The cap keeps the result within an int.
    const int fpp = framesPerPoint(file);
    if (fpp <= 0 || file.totalFrames <= 0)
        return 0;
    return static_cast<int>(std::min<std::int64_t>(file.totalFrames / fpp, 1 << 30));
}

void Envelope::SetFile(FileToPublish *list, int count, int index)
{
    // The state that belongs to the previous file goes first, gain preview and half-started drag
    // included, so nothing of it is applied to the new points.
    m_selectedRows.clear();
    m_current = 0;
    m_gain = 1.0;
    m_clip = false;
    m_dragPending = false;

    if (list == nullptr || count <= 0) {
        m_file = nullptr;
        m_shownFiles = 0;
        m_firstIndex = 0;
    } else if (index >= 0) {
        m_firstIndex = index < count ? index : 0;
        m_file = list + m_firstIndex;
        m_shownFiles = 1;
    } else {
        m_firstIndex = 0;
        m_file = list;
        m_shownFiles = count;
    }

    m_points.clear();
    // Holds one entry more than there are files: file f covers the points from entry f up to entry
    // f + 1. Files of 100 and 50 points give 0, 100, 150. Painting relies on that last entry.
    m_fileStarts.assign(1, 0);
    m_selStart = 0;
    m_selEnd = 0;
    m_count = 0;
    for (int f = 0; f < m_shownFiles; ++f) {
        m_count += pointsOf(m_file[f]);
        m_fileStarts.push_back(m_count);
    }

    if (m_count > 0) {
        m_points.assign(static_cast<size_t>(m_count), 0);
        for (int f = 0; f < m_shownFiles; ++f) {
            FileToPublish &file = m_file[f];
            const int m = pointsOf(file);
            // A record without parts gets one here, in the caller's list, because the selection
            // code writes to parts[0]. Its end is a whole number of points, so it can lie slightly
            // before totalFrames.
            if (file.parts.empty()) {
                FilePart part;
                part.start = 0;
                part.end = static_cast<std::int64_t>(m) * framesPerPoint(file);
                file.parts.push_back(part);
            }
            const std::int64_t g = static_cast<std::int64_t>(file.levels.size());
            // Spreads g level bytes over m points without gaps or overlap and keeps the highest of
            // each range. With g = 10 and m = 4 the ranges are 0-2, 2-5, 5-7 and 7-10, the end
            // excluded. With fewer bytes than points some ranges are empty and their points stay
            // 0.
            for (int j = 1; j <= m; ++j) {
                const std::int64_t from = g * (j - 1) / m;
                const std::int64_t to = g * j / m;
                std::uint16_t v = 0;
                for (std::int64_t b = from; b < to; ++b)
                    v = std::max<std::uint16_t>(v, file.levels[static_cast<size_t>(b)]);
                m_points[static_cast<size_t>(m_fileStarts[static_cast<size_t>(f)] + j - 1)] = v;
            }
        }
    }

    if (m_shownFiles == 1 && !m_file->parts.empty()) {
        const int fpp = framesPerPoint(*m_file);
        if (fpp > 0) {
            // The stored part may reach past the file, so both bounds are clamped to the points
            // that exist.
            m_selStart = static_cast<int>(
                std::clamp<std::int64_t>(m_file->parts[0].start / fpp, 0, m_count));
            m_selEnd = static_cast<int>(
                std::clamp<std::int64_t>(m_file->parts[0].end / fpp, 0, m_count));
        }
    } else if (m_shownFiles > 1) {
        m_selStart = 0;
        m_selEnd = m_count;
    }
    // The length goes out negated here, while drags and kicks send it as a positive number; a
    // receiver has to cope with both signs.
    emit NewLength(-static_cast<qint64>(m_selEnd - m_selStart) * 20);

    m_visible = m_count;
    m_first = 0;
    emit NewZoomDisplay(0, m_count, m_count);
    repaint();
}

int Envelope::shownFilePoints() const
{
    return m_file ? pointsOf(*m_file) : 0;
}

void Envelope::setSelection(int start, int end)
{
    // Changes the view's bounds and leaves the record's part as it is.
    m_selStart = std::clamp(start, 0, m_count);
    m_selEnd = std::clamp(end, 0, m_count);
    update();
}

void Envelope::writePartStart()
{
    if (m_file && !m_file->parts.empty())
        m_file->parts[0].start = static_cast<std::int64_t>(m_selStart) * framesPerPoint(*m_file);
}

void Envelope::writePartEnd()
{
    if (m_file && !m_file->parts.empty())
        m_file->parts[0].end = static_cast<std::int64_t>(m_selEnd) * framesPerPoint(*m_file);
}

void Envelope::selectWholeFile()
{
    m_selStart = 0;
    m_selEnd = shownFilePoints();
    if (m_file && !m_file->parts.empty()) {
        // The end is written in frames from the record, not as points times frames per point, so
        // the tail shorter than a point stays in the part.
        m_file->parts[0].start = 0;
        m_file->parts[0].end = m_file->totalFrames;
    }
}

int Envelope::PointtoTime(QPoint position) const
{
    const int w = drawWidth();
    if (m_file == nullptr || position.x() < 7 || w <= 0)
        return 0;
    // The drawing starts 6 pixels inside the widget. With 1000 points shown from 500 on over 100
    // pixels, x = 56 is pixel 50 and gives point 1000. The product is taken in 64 bits because it
    // can exceed an int in long files.
    const std::int64_t p = m_first + static_cast<std::int64_t>(position.x() - 6) * m_visible / w;
    return static_cast<int>(std::clamp<std::int64_t>(p, 0, m_count));
}

int Envelope::TimetoPoint(int point) const
{
    const int w = std::max(drawWidth(), 0);
    // Points left of the view give 0 and points right of it give the full width, so callers get a
    // pixel they can draw at. The result doesn't include the 6 pixel margin.
    if (point < m_first || m_visible <= 0)
        return 0;
    if (point > m_first + m_visible)
        return w;
    return static_cast<int>(static_cast<std::int64_t>(point - m_first) * w / m_visible);
}

int Envelope::levelY(int level, int h) const
{
    // Maps 0 dB to the top and -380 to the bottom: level 128 at a height of 190 gives -59 * 190 /
    // -380 = 29.
    return GetdB(level) * h / -380;
}

void Envelope::keepInView(int c)
{
    int ds = m_first;
    const int dw = m_visible;
    // A point left of the view is centred; one right of it is put a quarter of the way in, which
    // leaves room for the position to run on. With 100 of 1000 points shown from 200, point 400
    // moves the start to 375. The last test stops the view at the end of the points; m_visible is
    // never above m_count, so the start can't turn negative there.
    if (c < ds)
        ds = c - dw / 2;
    if (c > ds + dw) {
        ds = c - dw / 4;
        if (ds < 0)
            ds = 0;
    } else if (ds < 0) {
        ds = 0;
    }
    if (ds + dw > m_count)
        ds = m_count - dw;
    m_first = ds;
    emit NewZoomDisplay(m_first, m_count, m_visible);
}

void Envelope::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    m_current = PointtoTime(m_pressPos);
    emit Clicked(static_cast<qint64>(m_current) * 20);
    repaint();
    // The press moves just the position. The selection stays as it is until the mouse has moved 3
    // pixels.
    m_dragPending = true;
}

void Envelope::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (m_dragPending) {
        const QPoint moved = pos - m_pressPos;
        if (std::abs(moved.x()) < 3 && std::abs(moved.y()) < 3)
            return;
        if (m_file) {
            m_selStart = m_current;
            const int fp = shownFilePoints();
            // A drag that begins in the last 25 points, half a second, takes its start from 0
            // instead of from the press. In a file of 1000 points, pressing at 980 and dragging to
            // 990 selects 0 to 990.
            if (m_current > fp - 25) {
                m_selStart = 0;
                m_selEnd = fp;
                if (!m_file->parts.empty())
                    m_file->parts[0].end = m_file->totalFrames;
            } else if (m_current >= m_selEnd) {
                m_selEnd = fp;
                if (!m_file->parts.empty())
                    m_file->parts[0].end = m_file->totalFrames;
            }
            repaint();
            writePartStart();
            emit NewLength(static_cast<qint64>(m_selEnd - m_selStart) * 20);
        }
        m_dragPending = false;
    }
    if (m_file == nullptr) {
        m_current = 0;
        return;
    }
    bool whole = pos.x() < 7;
    if (!whole) {
        const int p = PointtoTime(pos);
        m_current = p;
        m_selEnd = p;
        // Dragging back to or past the start selects from the beginning of the file: a press at
        // 300 dragged to 200 gives 0 to 200. Reaching the first 24 points, or the left margin,
        // selects the whole file instead.
        if (p > 24 && m_selStart >= p) {
            m_selStart = 0;
            writePartStart();
        }
        whole = p <= 24;
    }
    if (whole)
        selectWholeFile();
    repaint();
    // selectWholeFile has already written the exact last frame; writing the end again from points
    // would cut off the tail.
    if (!whole)
        writePartEnd();
    emit NewLength(static_cast<qint64>(m_selEnd - m_selStart) * 20);
}

void Envelope::KickTime(int n)
{
    if (n == 0) {
        emit NewTime();
        return;
    }
    const int next = std::clamp(m_current + n, 0, m_count);
    const bool oneFile = m_shownFiles == 1;
    // The bound under the position moves with it and pushes the other one along when they meet:
    // with 100 to 110 selected and the position at 100, a kick of 20 leaves both at 120. If both
    // bounds sit on the position, the start is the one that moves. m_current must still hold the
    // old position in these tests.
    if (m_current == m_selStart) {
        m_selStart = next;
        if (m_selEnd < m_selStart)
            m_selEnd = m_selStart;
        // With several files shown the points run across the whole list, so they are not written
        // to a single record.
        if (oneFile) {
            writePartStart();
            writePartEnd();
        }
        emit NewLength(static_cast<qint64>(m_selEnd - m_selStart) * 20);
    } else if (m_current == m_selEnd) {
        m_selEnd = next;
        if (m_selStart > m_selEnd)
            m_selStart = m_selEnd;
        if (oneFile) {
            writePartStart();
            writePartEnd();
        }
        emit NewLength(static_cast<qint64>(m_selEnd - m_selStart) * 20);
    }
    m_current = next;
    emit NewTime();
    repaint();
}

void Envelope::MoveToChg(int d)
{
    int target;
    // The stops are 0, selection start, selection end and m_count. The comparisons are strict so
    // that a position already on a bound goes on to the next stop.
    if (d > 0)
        target = m_current < m_selStart ? m_selStart : m_current < m_selEnd ? m_selEnd : m_count;
    else if (d < 0)
        target = m_selEnd < m_current ? m_selEnd : m_selStart < m_current ? m_selStart : 0;
    else
        target = m_selStart;
    m_current = target;
    keepInView(m_current);
    emit NewTime();
    repaint();
}

void Envelope::SetCurrentTime(int ms)
{
    const int point = std::min(std::max(ms, 0) / 20, m_count);
    if (point == m_current)
        return;
    m_current = point;
    // A hidden view just takes the new position; scrolling and repainting are left out.
    if (!isVisible())
        return;
    if (point >= m_first && point < m_first + m_visible) {
        repaint();
        return;
    }
    keepInView(point);
    repaint();
}

void Envelope::NewCurrentTime(int ms)
{
    const int point = std::clamp(ms / 20, 0, m_count);
    if (point == m_current)
        return;
    // The old pixel has to be read before m_current changes.
    const int oldX = TimetoPoint(m_current);
    m_current = point;
    if (!isVisible())
        return;
    if (point >= m_first && point < m_first + m_visible) {
        const int newX = TimetoPoint(point);
        const int left = std::min(oldX, newX);
        // The line is drawn at pixel + 6, so the strip starts one pixel before the left line and
        // ends on the right one: 40 to 42 repaints 45 to 48. The extra pixel also covers a line
        // held back at the right edge by paintEvent.
        update(left + 5, 0, std::abs(newX - oldX) + 2, height());
        return;
    }
    keepInView(point);
    repaint();
}

void Envelope::setDisplayStart(int point)
{
    m_first = point;
    // A running timer is not restarted, so a stream of scroll steps shares repaints 20 ms apart
    // instead of pushing them off until it stops.
    if (!m_repaintTimer->isActive())
        m_repaintTimer->start(20);
}

void Envelope::setZoom(int z)
{
    const int w = drawWidth();
    if (m_count == 0 || w <= 0)
        return;
    if (z > 0 && m_visible <= w / 4)
        return;
    const int x = TimetoPoint(m_current);
    int visible = z > 0 ? m_visible / 2 : m_visible * 2;
    visible = std::max(visible, w / 8);
    if (visible <= 0)
        visible = 1;
    // Chooses the new start so that the position stays at the same pixel. With a width of 100,
    // 1000 points shown from 0 and the position at 600, x is 60; zooming in to 500 points gives p
    // = 300 and a start of 300, where 600 is again at pixel 60.
    const std::int64_t p
        = std::min<std::int64_t>(m_first + static_cast<std::int64_t>(x) * visible / w, m_count);
    m_visible = visible;
    m_first = std::max(0, static_cast<int>(m_first + m_current - p));
    if (m_first + m_visible > m_count) {
        m_first = m_count - m_visible;
        if (m_first < 0) {
            m_first = 0;
            m_visible = m_count;
        }
    }
    keepInView(m_current);
    repaint();
}

bool Envelope::SetLevel(double dB)
{
    if (dB == 0.0) {
        m_gain = 1.0;
        m_clip = false;
    } else {
        // The gain affects the drawing and this check; m_points keeps the measured levels. The
        // warning comes from a scaled byte of 250 up: at +6 dB a level of 126 becomes 251 and
        // warns, while 125 becomes 249 and doesn't.
        m_gain = std::pow(10.0, dB / 20.0);
        m_clip = false;
        const int end = std::min(m_selEnd, m_count);
        for (int i = std::max(m_selStart, 0); i < end; ++i) {
            if (GetdB(scaled(m_points[static_cast<size_t>(i)], m_gain)) >= -1) {
                m_clip = true;
                break;
            }
        }
    }
    repaint();
    return m_clip;
}

void Envelope::FileSelectionChanged(const QModelIndexList &indexes)
{
    m_selectedRows.clear();
    for (const QModelIndex &index : indexes)
        m_selectedRows.append(index.row());
    repaint();
}

void Envelope::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const int w = drawWidth();
    const int h = drawHeight();
    if (m_visible <= 0 || m_count <= 0 || w <= 0 || h <= 0)
        return;
    QPainter painter(this);
    painter.translate(6, 6);
    painter.setClipRect(0, 0, w, h);

    // 1. One background per shown file.
    for (int f = 0; f < m_shownFiles; ++f) {
        const std::int64_t start = m_fileStarts[static_cast<size_t>(f)];
        const std::int64_t points = m_fileStarts[static_cast<size_t>(f) + 1] - start;
        // x can be negative or beyond the width for files outside the view; the clip rectangle
        // cuts them off.
        const int x = static_cast<int>((start - m_first) * w / m_visible);
        const int width = static_cast<int>(points * w / m_visible);
        const QColor &shade = m_selectedRows.contains(m_firstIndex + f) ? kFileShadeSelected
            : (f % 2) == 0                                              ? kFileShadeA
                                                                        : kFileShadeB;
        painter.fillRect(x, 0, width, h, shade);
    }

    // 2. The level curve.
    auto levelAt = [this](int absolute) {
        // setDisplayStart takes its value unchecked, so points outside the range are drawn as
        // silence instead of being read.
        return absolute >= 0 && absolute < m_count ? m_points[static_cast<size_t>(absolute)] : 0;
    };
    auto yOf = [this, h](int level, bool inside) {
        if (!inside)
            return levelY(level, h);
        return std::min(GetdB(scaled(level, m_gain)), 0) * h / -380;
    };
    m_path = QPainterPath();
    // With more points than pixels, a column shows the peak of its points, so short peaks stay
    // visible at any zoom. With 1000 points over 100 pixels, column 1 covers points 1 to 9 and
    // column 2 covers 10 to 19. The last point of a column decides whether the gain applies to it.
    if (m_visible > w && width() >= 13) {
        int prevEnd = 0;
        for (int j = 0; j < w; ++j) {
            const int hStart = prevEnd;
            const int e = std::max(
                hStart + 1, static_cast<int>(static_cast<std::int64_t>(m_visible) * j / w));
            int level = 0;
            for (int k = hStart; k < e; ++k)
                level = std::max(level, levelAt(m_first + k));
            const bool inside = m_first + e - 1 >= m_selStart && m_first + e < m_selEnd;
            const int y = yOf(level, inside);
            if (j == 0)
                m_path.moveTo(0, y);
            else
                m_path.lineTo(j, y);
            prevEnd = e;
        }
    } else {
        for (int i = 0; i < m_visible; ++i) {
            const int absolute = m_first + i;
            const bool inside = absolute > m_selStart && absolute < m_selEnd;
            const int x = static_cast<int>(static_cast<std::int64_t>(w) * i / m_visible);
            const int y = yOf(levelAt(absolute), inside);
            if (i == 0)
                m_path.moveTo(0, y);
            else
                m_path.lineTo(x, y);
        }
    }
    // Closing the outline along the bottom edge turns the line into a filled area.
    m_path.lineTo(w, h);
    m_path.lineTo(0, h);
    m_path.closeSubpath();
    painter.setPen(kCurve);
    painter.setBrush(kCurve);
    painter.drawPath(m_path);

    // 3. The selection.
    const int x1 = TimetoPoint(m_selStart);
    const int x2 = TimetoPoint(m_selEnd);
    const QColor overlay = m_clip ? QColor(255, 0, 0, 40) : QColor(255, 255, 255, 40);
    // An empty selection still gets one pixel, so its place can be seen.
    painter.fillRect(x1, 0, std::max(x2 - x1, 1), h, overlay);

    // 4. The position line.
    const int x = std::min(TimetoPoint(m_current), w - 1);
    if (x >= 0) {
        painter.setPen(kPositionLine);
        painter.drawLine(x, 0, x, h);
    }
}
