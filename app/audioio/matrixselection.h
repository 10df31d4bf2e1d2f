// The routing table of one direction: rows are device channels, columns stream channels; a
// checked cell (r, c) means stream channel c is carried by device channel r.
#pragma once

#include <QItemSelection>
#include <QPixmap>
#include <QStringList>
#include <QTableWidget>

#include "app/audioio/audioiodevice.h"

class matrixSelection : public QTableWidget
{
    Q_OBJECT
public:
    explicit matrixSelection(QWidget *parent = nullptr);

    // Column labels of a layout combo text; an unknown text gives "Left", "Right".
    static QStringList columnsForLayout(const QString &layoutText);
    // The seven layout texts, by combo index.
    static QStringList layoutTexts();

    int direction() const { return m_direction; }
    bool isChecked(int row, int column) const;
    int checkedCount() const;
    // Every column holds exactly one checked cell (a table without columns is complete).
    bool isComplete() const;
    // The channel map for the checked cells: column j defaults to the first entry of record j
    // (record 0 past the end), then each checked cell (r, c) puts record r's entry in slot c.
    // A record without an entry stands for device channel r with an empty name.
    QList<tk::AudioIOChannel> channelMap(const QList<tk::AudioIODevice> &records) const;
    // Removes every cell and row (columns stay).
    void clearMatrix();

signals:
    void newSelectionAccepted();

public slots:
    void check(int row, int column);
    void newselection(const QItemSelection &selected, const QItemSelection &deselected);
    void InitAudioIO(const QStringList &AudioChannels, const tk::AudioIODevice &selected, int IorO);

private:
    void setCell(int row, int column, bool checked);
    void setChecked(int row, int column, bool checked);

    QPixmap m_checked;
    QPixmap m_unchecked;
    int m_direction = 0;
};
