#include <QSignalSpy>
#include <QTest>

#include "app/audioio/matrixselection.h"

using tk::AudioIOChannel;
using tk::AudioIODevice;

namespace {

QStringList numbers(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QString::number(i);
    return l;
}

// One channel record per name, as the device list gives them.
QList<AudioIODevice> records(const QStringList &names)
{
    QList<AudioIODevice> out;
    for (int k = 0; k < names.size(); ++k) {
        AudioIODevice d;
        d.name = QStringLiteral("dev");
        if (!names.at(k).isEmpty())
            d.channelMap = { { k, names.at(k) } };
        out.append(d);
    }
    return out;
}

AudioIODevice withMap(const QList<AudioIOChannel> &map)
{
    AudioIODevice d;
    d.channelMap = map;
    return d;
}

void build(matrixSelection &m, const QStringList &rows, int columns, const AudioIODevice &dev,
    int direction)
{
    m.setColumnCount(columns);
    m.InitAudioIO(rows, dev, direction);
}

} // namespace

class tst_MatrixSelection : public QObject
{
    Q_OBJECT
private slots:
    void layoutColumns_data();
    void layoutColumns();
    void oneByOneIsChecked();
    void twoByTwoHasOnlyTheDiagonal();
    void storedMapShowsAndRoundTrips();
    void pressRules_data();
    void pressRules();
    void mousePressReachesTheCell();
    void pressingCheckedCellLeavesColumnEmpty();
    void duplicateNamesDoNotMakeRoutingComplete();
    void mapDefaultsForUncheckedColumns();
    void recordsWithoutNameAreNotReadPastTheirEnd();
};

void tst_MatrixSelection::layoutColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("Mono") << "Mono" << QStringList { "Mono" };
    QTest::newRow("Stereo") << "Stereo" << QStringList { "Left", "Right" };
    QTest::newRow("5.1") << "5.1" << QStringList { "L", "R", "C", "LFE", "SL", "SR" };
    QTest::newRow("7.1") << "7.1"
                         << QStringList { "L", "R", "C", "LFE", "SLs", "SRs", "SLr", "SRr" };
    QTest::newRow("4-Channel") << "4-Channel" << numbers(4);
    QTest::newRow("6-Channel") << "6-Channel" << numbers(6);
    QTest::newRow("8-Channel") << "8-Channel" << numbers(8);
    QTest::newRow("unknown text") << "5.1 Surround" << QStringList { "Left", "Right" };
    QTest::newRow("empty") << "" << QStringList { "Left", "Right" };
}

void tst_MatrixSelection::layoutColumns()
{
    QFETCH(QString, text);
    QFETCH(QStringList, columns);
    QCOMPARE(matrixSelection::columnsForLayout(text), columns);
    QCOMPARE(matrixSelection::layoutTexts().size(), 7);
}

void tst_MatrixSelection::oneByOneIsChecked()
{
    // An NDI source: one row that joins both channel names, the map holds only "L"; the single
    // cell must still count as routed.
    matrixSelection m;
    build(m, { "L, R" }, 1, withMap({ { 0, "L" } }), 0);
    QVERIFY(m.isChecked(0, 0));
    QVERIFY(m.isComplete());
    QCOMPARE(m.channelMap(records({ "L" })), (QList<AudioIOChannel> { { 0, "L" } }));
}

void tst_MatrixSelection::twoByTwoHasOnlyTheDiagonal()
{
    matrixSelection m;
    // The map would check the anti-diagonal; a two by two table ignores it.
    build(m, { "L", "R" }, 2, withMap({ { 1, "R" }, { 0, "L" } }), 1);
    QVERIFY(m.isChecked(0, 0));
    QVERIFY(m.isChecked(1, 1));
    QVERIFY(m.item(0, 1) == nullptr);
    QVERIFY(m.item(1, 0) == nullptr);
    QSignalSpy accepted(&m, &matrixSelection::newSelectionAccepted);
    m.check(0, 1);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(!m.isChecked(0, 1));
    QVERIFY(m.isComplete());
    QCOMPARE(
        m.channelMap(records({ "L", "R" })), (QList<AudioIOChannel> { { 0, "L" }, { 1, "R" } }));
}

void tst_MatrixSelection::storedMapShowsAndRoundTrips()
{
    matrixSelection m;
    const QList<AudioIOChannel> stored { { 2, "3" }, { 3, "4" } };
    build(m, numbers(8), 2, withMap(stored), 0);
    QCOMPARE(m.checkedCount(), 2);
    QVERIFY(m.isChecked(2, 0));
    QVERIFY(m.isChecked(3, 1));
    QVERIFY(m.isComplete());
    QCOMPARE(m.channelMap(records(numbers(8))), stored);
}

void tst_MatrixSelection::pressRules_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("firstStaysChecked");
    QTest::newRow("input feeds several stream channels") << 0 << true;
    QTest::newRow("output receives one stream channel") << 1 << false;
}

void tst_MatrixSelection::pressRules()
{
    QFETCH(int, direction);
    QFETCH(bool, firstStaysChecked);
    matrixSelection m;
    build(m, numbers(8), 2, withMap({ { 0, "1" }, { 1, "2" } }), direction);
    QVERIFY(m.isChecked(0, 0));
    QSignalSpy accepted(&m, &matrixSelection::newSelectionAccepted);
    m.check(3, 0);
    // The column's old routing moves to the pressed row.
    QVERIFY(!m.isChecked(0, 0));
    QVERIFY(m.isChecked(3, 0));
    m.check(3, 1);
    QVERIFY(!m.isChecked(1, 1));
    QVERIFY(m.isChecked(3, 1));
    QCOMPARE(m.isChecked(3, 0), firstStaysChecked);
    QCOMPARE(accepted.count(), 2);
    QCOMPARE(m.isComplete(), firstStaysChecked);
}

void tst_MatrixSelection::mousePressReachesTheCell()
{
    matrixSelection m;
    m.resize(400, 300);
    build(m, numbers(4), 2, withMap({}), 1);
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QSignalSpy accepted(&m, &matrixSelection::newSelectionAccepted);
    const QRect cell = m.visualItemRect(m.item(2, 1));
    QTest::mousePress(m.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(m.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(accepted.count(), 1);
    QVERIFY(m.isChecked(2, 1));
}

void tst_MatrixSelection::pressingCheckedCellLeavesColumnEmpty()
{
    matrixSelection m;
    build(m, numbers(8), 2, withMap({ { 0, "1" }, { 1, "2" } }), 0);
    QVERIFY(m.isComplete());
    m.check(1, 1);
    QVERIFY(!m.isChecked(1, 1));
    QCOMPARE(m.checkedCount(), 1);
    QVERIFY(!m.isComplete());
}

void tst_MatrixSelection::duplicateNamesDoNotMakeRoutingComplete()
{
    // Two rows of one name are both checked in the column of that name, the other column is
    // empty: as many checked cells as columns, but not routed.
    matrixSelection m;
    build(m, { "A", "A", "B", "C" }, 2, withMap({ { 0, "A" }, { 7, "X" } }), 0);
    QVERIFY(m.isChecked(0, 0));
    QVERIFY(m.isChecked(1, 0));
    QCOMPARE(m.checkedCount(), m.columnCount());
    QVERIFY(!m.isComplete());
    m.check(2, 0);
    int inColumn = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        inColumn += m.isChecked(r, 0) ? 1 : 0;
    QCOMPARE(inColumn, 1);
    m.check(3, 1);
    QVERIFY(m.isComplete());
}

void tst_MatrixSelection::mapDefaultsForUncheckedColumns()
{
    // Four stream channels on a three-channel device, nothing checked: channel j by index,
    // then the first channel.
    matrixSelection m;
    build(m, { "a", "b", "c" }, 4, withMap({}), 0);
    QCOMPARE(m.checkedCount(), 0);
    QVERIFY(!m.isComplete());
    const QList<AudioIODevice> recs = records({ "a", "b", "c" });
    QCOMPARE(m.channelMap(recs),
        (QList<AudioIOChannel> { { 0, "a" }, { 1, "b" }, { 2, "c" }, { 0, "a" } }));
    m.check(1, 3);
    QCOMPARE(m.channelMap(recs),
        (QList<AudioIOChannel> { { 0, "a" }, { 1, "b" }, { 2, "c" }, { 1, "b" } }));
    QVERIFY(m.channelMap({}).isEmpty());
}

void tst_MatrixSelection::recordsWithoutNameAreNotReadPastTheirEnd()
{
    matrixSelection m;
    build(m, { "Ch 1", "", "" }, 2, withMap({}), 1);
    m.check(2, 0);
    m.check(0, 1);
    QVERIFY(m.isComplete());
    QCOMPARE(m.channelMap(records({ "Ch 1", "", "" })),
        (QList<AudioIOChannel> { { 2, QString() }, { 0, "Ch 1" } }));
}

QTEST_MAIN(tst_MatrixSelection)
#include "tst_matrixselection.moc"
