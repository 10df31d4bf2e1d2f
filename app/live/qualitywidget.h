// The round connection-quality display: quality samples stamped with the connection's running
// time drawn as a polar plot, one turn of the circle for a chosen period of connected time.
#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;

class QualityWidget : public QWidget
{
    Q_OBJECT

public:
    // The full-circle periods in ms; any other stored period is replaced by kDefaultPeriod.
    static constexpr int kPeriods[4] = { 60000, 720000, 3600000, 43200000 };
    static constexpr int kDefaultPeriod = 720000;

    explicit QualityWidget(QWidget *parent = nullptr);

    void init();
    void setGrid(int period);
    void createMenu();
    void retranslate();
    void restart(bool = true);
    void addValue(int value, int maximum);

    int period() const { return m_period; }
    int bucketLength() const { return m_bucket; }
    QString periodLabel() const { return m_label; }
    int scaleMaximum() const { return m_scaleMax; }
    // Newest first: value, connected time in ms when its bucket began.
    const QList<QPair<int, qint64>> &samples() const { return m_samples; }
    QMenu *menu() const { return m_menu; }

public slots:
    void selectPeriod(QAction *action);
    void on_customContextMenuRequested(const QPoint &pos);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_scaleMax = 0;
    qint64 m_bucketEnd = 0;
    int m_period = kDefaultPeriod;
    int m_bucket = 1000;
    QString m_label;
    QList<QPair<int, qint64>> m_samples;
    QFont m_labelFont;
    QImage m_scale;
    QImage m_sweep;
    QMenu *m_menu = nullptr;
    QAction *m_title = nullptr;
    QAction *m_periodActions[4] = {};
};
