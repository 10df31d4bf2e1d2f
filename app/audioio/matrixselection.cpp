#include "app/audioio/matrixselection.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>

namespace {

QString tr_(const char *text)
{
    return QCoreApplication::translate("chooseaudioio", text);
}

// The theme's selection mark, or a drawn tick when the theme has none.
QPixmap selectedPixmap()
{
    QPixmap image(QStringLiteral("theme:Selected"));
    if (!image.isNull())
        return image.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap tick(24, 24);
    tick.fill(Qt::transparent);
    QPainter p(&tick);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2e, 0x9e, 0x4f), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({ QPointF(5, 13), QPointF(10, 18), QPointF(19, 6) }));
    return tick;
}

} // namespace

matrixSelection::matrixSelection(QWidget *parent)
    : QTableWidget(parent)
    , m_checked(selectedPixmap())
    , m_unchecked(1, 1)
{
    m_unchecked.fill(Qt::transparent);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRowCount(0);
    setColumnCount(0);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setIconSize(QSize(24, 24));
    setSelectionMode(QAbstractItemView::NoSelection);
    connect(this, &QTableWidget::cellPressed, this, &matrixSelection::check);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &matrixSelection::newselection);
}

QStringList matrixSelection::layoutTexts()
{
    return { QStringLiteral("Mono"), QStringLiteral("Stereo"), QStringLiteral("5.1"),
        QStringLiteral("7.1"), QStringLiteral("4-Channel"), QStringLiteral("6-Channel"),
        QStringLiteral("8-Channel") };
}

QStringList matrixSelection::columnsForLayout(const QString &layoutText)
{
    const auto numbers = [](int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i)
            l << QString::number(i);
        return l;
    };
    if (layoutText == QLatin1String("Mono"))
        return { tr_("Mono") };
    if (layoutText == QLatin1String("4-Channel"))
        return numbers(4);
    if (layoutText == QLatin1String("6-Channel"))
        return numbers(6);
    if (layoutText == QLatin1String("8-Channel"))
        return numbers(8);
    if (layoutText == QLatin1String("5.1"))
        return { tr_("L"), tr_("R"), tr_("C"), tr_("LFE"), tr_("SL"), tr_("SR") };
    if (layoutText == QLatin1String("7.1"))
        return { tr_("L"), tr_("R"), tr_("C"), tr_("LFE"), tr_("SLs"), tr_("SRs"), tr_("SLr"),
            tr_("SRr") };
    return { tr_("Left"), tr_("Right") };
}

bool matrixSelection::isChecked(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it != nullptr && it->isSelected();
}

int matrixSelection::checkedCount() const
{
    int n = 0;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            n += isChecked(r, c) ? 1 : 0;
    return n;
}

bool matrixSelection::isComplete() const
{
    // One checked cell per column, counted per column: two rows of one name checked in one
    // column must not make up for an empty column elsewhere.
    for (int c = 0; c < columnCount(); ++c) {
        int n = 0;
        for (int r = 0; r < rowCount(); ++r)
            n += isChecked(r, c) ? 1 : 0;
        if (n != 1)
            return false;
    }
    return true;
}

void matrixSelection::clearMatrix()
{
    clearContents();
    setRowCount(0);
}

void matrixSelection::setChecked(int row, int column, bool checked)
{
    QTableWidgetItem *it = item(row, column);
    if (it == nullptr)
        return;
    it->setSelected(checked);
    if (auto *label = qobject_cast<QLabel *>(cellWidget(row, column)))
        label->setPixmap(checked ? m_checked : m_unchecked);
}

void matrixSelection::setCell(int row, int column, bool checked)
{
    setItem(row, column, new QTableWidgetItem(0));
    auto *label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    setCellWidget(row, column, label);
    setChecked(row, column, checked);
}

void matrixSelection::InitAudioIO(
    const QStringList &AudioChannels, const tk::AudioIODevice &selected, int IorO)
{
    m_direction = IorO;
    clearContents();
    const QList<tk::AudioIOChannel> map = selected.channelMap;
    setRowCount(int(AudioChannels.size()));
    setVerticalHeaderLabels(AudioChannels);

    // A single cell is the only possible routing, whatever the names say (an NDI source's one
    // row joins both channel names, its map holds one of them).
    if (rowCount() == 1 && columnCount() == 1) {
        setCell(0, 0, true);
        return;
    }
    if (rowCount() == 2 && columnCount() == 2) {
        setCell(0, 0, true);
        setCell(1, 1, true);
        return;
    }
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            setCell(r, c, c < map.size() && map.at(c).name == AudioChannels.at(r));
}

void matrixSelection::check(int row, int column)
{
    if (item(row, column) == nullptr)
        return;
    if (isChecked(row, column)) {
        setChecked(row, column, false);
    } else {
        for (int r = 0; r < rowCount(); ++r)
            setChecked(r, column, r == row);
        if (m_direction == 1)
            for (int c = 0; c < columnCount(); ++c)
                setChecked(row, c, c == column);
    }
    clearFocus();
    emit newSelectionAccepted();
}

void matrixSelection::newselection(const QItemSelection &, const QItemSelection &)
{
    clearFocus();
}

QList<tk::AudioIOChannel> matrixSelection::channelMap(const QList<tk::AudioIODevice> &records) const
{
    const auto entryOf = [&records](int r) {
        const tk::AudioIODevice &record = records.at(r);
        return record.channelMap.isEmpty() ? tk::AudioIOChannel { r, QString() }
                                           : record.channelMap.first();
    };
    QList<tk::AudioIOChannel> map;
    if (records.isEmpty())
        return map;
    for (int j = 0; j < columnCount(); ++j)
        map.append(entryOf(j < records.size() ? j : 0));
    for (int r = 0; r < rowCount() && r < records.size(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (isChecked(r, c))
                map[c] = entryOf(r);
    return map;
}
