// Tests of the parameter frame: its exact bytes, the length check and frames written by
// QDataStream the way the manager writes them.
#include <QDataStream>
#include <QtTest>

#include "app/main/link/remoteparameterframe.h"

namespace {

// A frame as the manager's writer builds it, with the length field given separately.
QByteArray managerFrame(qint32 id, qint32 value, qint32 length, const QByteArray &data)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_6);
    out << id << value << length << data;
    return bytes;
}

} // namespace

class TstRemoteParameterFrame : public QObject
{
    Q_OBJECT

private slots:
    void stationFrameBytes();
    void ids();
    void decode_data();
    void decode();
    void roundTrip();
};

void TstRemoteParameterFrame::stationFrameBytes()
{
    const RemoteParameterFrame frame(RemoteParameterId::Station, 0, QByteArray("Studio A"));
    QCOMPARE(
        frame.encode(), QByteArray::fromHex("0002040000000000000000080000000853747564696F2041"));
}

void TstRemoteParameterFrame::ids()
{
    QCOMPARE(remoteParameterId(0, 2, 4), quint32(RemoteParameterId::Station));
    QCOMPARE(remoteParameterId(0, 0, 5), quint32(RemoteParameterId::Name));
    QCOMPARE(remoteParameterId(0, 2, 10), quint32(RemoteParameterId::ConnectionTime));
    QCOMPARE(remoteParameterId(0, 7, 1), quint32(RemoteParameterId::StationRouting));
    QCOMPARE(remoteParameterId(1, 2, 3, 4), 0x01020304u);
}

void TstRemoteParameterFrame::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<quint32>("id");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("station") << managerFrame(0x20400, 0, 8, "Studio A") << true << 0x20400u << 0
                             << QByteArray("Studio A");
    QTest::newRow("negative value")
        << managerFrame(0x40300, -6, 0, QByteArray("")) << true << 0x40300u << -6 << QByteArray();
    QTest::newRow("null array reads as empty") << QByteArray::fromHex("00010500000000010000000"
                                                                      "0ffffffff")
                                               << true << 0x10500u << 1 << QByteArray();
    QTest::newRow("length 5, 4 bytes")
        << managerFrame(0x500, 0, 5, "abcd") << false << 0u << 0 << QByteArray();
    QTest::newRow("length 3, 4 bytes")
        << managerFrame(0x500, 0, 3, "abcd") << false << 0u << 0 << QByteArray();
    QTest::newRow("null array, length 1") << QByteArray::fromHex("0000050000000000000000"
                                                                 "01ffffffff")
                                          << false << 0u << 0 << QByteArray();
    QTest::newRow("data cut short")
        << managerFrame(0x500, 0, 4, "abcd").left(18) << false << 0u << 0 << QByteArray();
    QTest::newRow("header only") << QByteArray::fromHex("000005000000000000000000") << false << 0u
                                 << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << 0u << 0 << QByteArray();
    QTest::newRow("huge count") << QByteArray::fromHex("00000500000000007fffffff7fffffff41")
                                << false << 0u << 0 << QByteArray();
    QTest::newRow("trailing bytes ignored") << managerFrame(0x600, 12, 0, QByteArray("")) + "zz"
                                            << true << 0x600u << 12 << QByteArray();
}

void TstRemoteParameterFrame::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(quint32, id);
    QFETCH(qint32, value);
    QFETCH(QByteArray, data);
    const auto frame = RemoteParameterFrame::decode(bytes);
    QCOMPARE(frame.has_value(), accepted);
    if (!accepted)
        return;
    QCOMPARE(frame->id, id);
    QCOMPARE(frame->value, value);
    QCOMPARE(frame->data, data);
}

void TstRemoteParameterFrame::roundTrip()
{
    const RemoteParameterFrame frame(
        0x10200u, -2147483647 - 1, QString::fromUtf8("sip:ü@x").toUtf8());
    const auto back = RemoteParameterFrame::decode(frame.encode());
    QVERIFY(back);
    QCOMPARE(back->id, frame.id);
    QCOMPARE(back->value, frame.value);
    QCOMPARE(back->data, frame.data);
    QCOMPARE(frame.encode(), managerFrame(0x10200, frame.value, frame.data.size(), frame.data));
}

QTEST_APPLESS_MAIN(TstRemoteParameterFrame)
#include "tst_remoteparameterframe.moc"
