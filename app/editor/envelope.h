// The editor's waveform view: the level envelope of the shown file (or of every item of a
// playlist), the selection the editing operations act on and the position line, at the zoom and
// scroll position the editor's scroll bar and zoom buttons set. One point is 20 ms of audio
// (rate / 50 frames). The selection is written into the first part of the shown record.
#pragma once

#include <QFrame>
#include <QList>
#include <QModelIndexList>
#include <QPainterPath>
#include <QPoint>
#include <cstdint>
#include <vector>

#include "engine/codecs/filetopublish.h"

class QTimer;

// A level byte (linear, 255 = full scale) in tenths of a dB: 255 -> 0, 128 -> -59, 0 -> -380.
// An index above 255 reads 255, one below 0 reads 0.
int GetdB(int index);

class Envelope : public QFrame
{
    Q_OBJECT

public:
    explicit Envelope(QWidget *parent = nullptr);
    ~Envelope() override;
    Envelope(const Envelope &) = delete;
    Envelope &operator=(const Envelope &) = delete;

    // Shows item index of the list (the first item when index is past the end), or every item
    // when index is negative. The list must stay valid until the next call; a null list or a
    // count of 0 shows nothing.
    void SetFile(FileToPublish *list, int count, int index);
    // Moves the position by points, dragging a selection bound that sits on it.
    void KickTime(int points);
    // Jumps to the next (d > 0) or previous (d < 0) selection bound, or to the start (d = 0).
    void MoveToChg(int direction);
    void SetCurrentTime(int ms);
    // The playback position: repaints only the strip between the old and the new line.
    void NewCurrentTime(int ms);
    void setDisplayStart(int point);
    void setZoom(int direction);
    void FileSelectionChanged(const QModelIndexList &indexes);
    int PointtoTime(QPoint position) const;
    int TimetoPoint(int point) const;

    // State the editor reads and, for its own selection buttons, writes.
    int currentPoint() const { return m_current; }
    int count() const { return m_count; }
    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selEnd; }
    void setSelection(int start, int end);
    FileToPublish *shownFile() const { return m_file; }
    int shownFiles() const { return m_shownFiles; }
    int visiblePoints() const { return m_visible; }
    int firstVisiblePoint() const { return m_first; }
    bool clipWarning() const { return m_clip; }
    double gain() const { return m_gain; }
    const std::vector<std::uint16_t> &points() const { return m_points; }
    const QList<int> &selectedRows() const { return m_selectedRows; }
    // Frames per point of a record (rate / 50); 0 for a rate below 50.
    static int framesPerPoint(const FileToPublish &file);
    static int pointsOf(const FileToPublish &file);

public slots:
    // Previews a level change inside the selection; returns whether it would clip.
    bool SetLevel(double dB);

signals:
    void Clicked(qint64 ms);
    void NewTime();
    void NewLength(qint64 ms);
    void NewZoomDisplay(int x, int totalw, int displayw);

protected:
    void paintEvent(QPaintEvent *event) override;

protected slots:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int drawWidth() const { return width() - 12; }
    int drawHeight() const { return height() - 12; }
    int levelY(int level, int h) const;
    void keepInView(int point);
    void selectWholeFile();
    void writePartStart();
    void writePartEnd();
    int shownFilePoints() const;

    bool m_clip = false;
    double m_gain = 1.0;
    QPainterPath m_path;
    std::vector<std::uint16_t> m_points;
    std::vector<int> m_fileStarts;
    int m_count = 0;
    QPoint m_pressPos;
    int m_current = 0;
    int m_selStart = 0;
    int m_selEnd = 0;
    FileToPublish *m_file = nullptr;
    int m_shownFiles = 0;
    int m_firstIndex = 0; // list index of the first shown file
    int m_visible = 0;
    int m_first = 0;
    QList<int> m_selectedRows;
    QTimer *m_repaintTimer = nullptr;
    bool m_dragPending = false;
};
