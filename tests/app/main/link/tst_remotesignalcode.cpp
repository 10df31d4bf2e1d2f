// Tests of the record's status code and SIP status from the controller's state.
#include <QtTest>

#include "app/main/link/remotesignalcode.h"

// Table-driven checks of three pure functions: state, protocol, on-air flag and receive value
// become a RemoteSignalCode; state and peer become a SIP status with its text; and a byte string
// is shortened at a UTF-8 character boundary. Qt Test runs each _data slot first and then the slot
// of the same name once per row, so a row carries both the input and the expected result. The
// slots share no state and can run in any order. The metatype declarations let the two enums serve
// as column types.
Q_DECLARE_METATYPE(RemoteSignalCode)
Q_DECLARE_METATYPE(RemoteSipStatus)

class TstRemoteSignalCode : public QObject
{
    Q_OBJECT

private slots:
    void signalCode_data();
    void signalCode();
    void sipStatus_data();
    void sipStatus();
    void sipTextLimit();
    void utf8Prefix_data();
    void utf8Prefix();
};

void TstRemoteSignalCode::signalCode_data()
{
    // Each row streams its values in this column order. State, protocol and receive are all int,
    // so a swapped pair would compile and quietly test another case.
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<bool>("onAir");
    QTest::addColumn<int>("receive");
    QTest::addColumn<RemoteSignalCode>("code");
    using C = RemoteSignalCode;
    const int rtp = 1; // a protocol that sends and receives
    // On air is true here, yet the result is Idle: outside state 10 the flag does not lift the
    // code.
    QTest::newRow("state 11") << 11 << rtp << true << 0 << C::Idle;
    QTest::newRow("state 0") << 0 << rtp << false << 0 << C::Idle;
    QTest::newRow("starting") << 1 << rtp << false << 0 << C::Waiting;
    QTest::newRow("registering") << 2 << rtp << false << 0 << C::Waiting;
    QTest::newRow("registered") << 3 << rtp << false << 0 << C::Waiting;
    QTest::newRow("listening") << 9 << rtp << false << 0 << C::Waiting;
    QTest::newRow("ringing") << 4 << rtp << false << 0 << C::Calling;
    QTest::newRow("placed") << 5 << rtp << false << 0 << C::Calling;
    // States 6 to 8 lie between the calling states and listening, but give Idle like a negative
    // number does.
    QTest::newRow("state 6") << 6 << rtp << false << 0 << C::Idle;
    QTest::newRow("state 7") << 7 << rtp << false << 0 << C::Idle;
    QTest::newRow("state 8") << 8 << rtp << false << 0 << C::Idle;
    QTest::newRow("negative state") << -3 << rtp << false << 0 << C::Idle;
    for (int p : { 0, 2, 36, 42 }) {
        // Receive value 4 would be NoInput for rtp, as in the time-out row; a send-only protocol
        // ignores it and follows the on-air flag alone.
        QTest::addRow("send-only %d on air", p) << 10 << p << true << 4 << C::Connected;
        QTest::addRow("send-only %d off air", p) << 10 << p << false << 0 << C::Waiting;
    }
    QTest::newRow("receiving") << 10 << rtp << false << 0 << C::Connected;
    // Receive value 1 counts as missing input only while on air; the next row, off air, merely
    // waits.
    QTest::newRow("no input on air") << 10 << rtp << true << 1 << C::NoInput;
    QTest::newRow("no input off air") << 10 << rtp << false << 1 << C::Waiting;
    QTest::newRow("dropped") << 10 << rtp << false << 2 << C::Connected;
    QTest::newRow("drops over 1 s") << 10 << rtp << false << 3 << C::NoInput;
    QTest::newRow("time-out") << 10 << rtp << false << 4 << C::NoInput;
    QTest::newRow("wrong source") << 10 << rtp << true << 5 << C::Waiting;
    QTest::newRow("drops over 0.5 s") << 10 << 34 << false << 6 << C::DropoutWarning;
    QTest::newRow("receive 7") << 10 << rtp << true << 7 << C::Waiting;
    // 8 | 6 is 14, and its low three bits are 6, so the result matches the row for 6. Higher bits
    // must not change the code.
    QTest::newRow("only low bits") << 10 << rtp << false << (8 | 6) << C::DropoutWarning;
}

void TstRemoteSignalCode::signalCode()
{
    QFETCH(int, state);
    QFETCH(int, protocol);
    QFETCH(bool, onAir);
    QFETCH(int, receive);
    QFETCH(RemoteSignalCode, code);
    // The braces fill the argument's members by position, so this order has to follow their
    // declaration.
    QCOMPARE(remoteSignalCodeFor({ state, protocol, onAir, receive }), code);
}

void TstRemoteSignalCode::sipStatus_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<RemoteSipStatus>("status");
    QTest::addColumn<QByteArray>("text");
    using S = RemoteSipStatus;
    // Only states 4, 5 and 10 name the peer; the other rows expect an empty text. States 1 and 9
    // are Offline here although the signal code calls them Waiting.
    QTest::newRow("idle") << 0 << S::Offline << QByteArray();
    QTest::newRow("starting") << 1 << S::Offline << QByteArray();
    QTest::newRow("registering") << 2 << S::Registering << QByteArray();
    QTest::newRow("registered") << 3 << S::Registered << QByteArray();
    QTest::newRow("incoming") << 4 << S::IncomingCall << QByteArray("SIP incoming call: bob@x");
    QTest::newRow("calling") << 5 << S::Calling << QByteArray("SIP calling: bob@x");
    QTest::newRow("listening") << 9 << S::Offline << QByteArray();
    QTest::newRow("streaming") << 10 << S::CallInProgress << QByteArray("SIP streaming to: bob@x");
    QTest::newRow("state 11") << 11 << S::Offline << QByteArray();
}

void TstRemoteSignalCode::sipStatus()
{
    QFETCH(int, state);
    QFETCH(RemoteSipStatus, status);
    QFETCH(QByteArray, text);
    // The explicit length 10 keeps the zero byte and "junk" in the peer. The expected texts stop
    // at bob@x, so the peer has to be read only up to the first zero byte.
    const RemoteSipStatusReport report = remoteSipStatusFor(state, QByteArray("bob@x\0junk", 10));
    QCOMPARE(report.status, status);
    QCOMPARE(report.text, text);
}

void TstRemoteSignalCode::sipTextLimit()
{
    // "SIP calling: " is 13 bytes; 120 two-byte characters make 253 bytes: the character that
    // would end past byte 255 is left out whole.
    const QByteArray peer = QString(130, QChar(0xe4)).toUtf8();
    // The peer has 130 characters of two bytes, so the uncut text would be 13 + 260 = 273 bytes.
    // With 121 characters it is exactly 255, and one more would end at 257.
    const RemoteSipStatusReport report = remoteSipStatusFor(5, peer);
    QCOMPARE(report.text.size(), 13 + 2 * 121);
    QVERIFY(report.text.size() <= 255);
    QVERIFY(report.text.isValidUtf8());
    QVERIFY(report.text.startsWith("SIP calling: "));
}

void TstRemoteSignalCode::utf8Prefix_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QByteArray>("prefix");
    const QByteArray euro = QString(QChar(0x20ac)).toUtf8(); // 3 bytes
    QTest::newRow("fits") << QByteArray("abc") << 3 << QByteArray("abc");
    QTest::newRow("ascii cut") << QByteArray("abcd") << 3 << QByteArray("abc");
    // The text is 1 + 3 bytes, so a limit of 3 falls inside the euro sign and the cut moves back
    // to byte 1. In the next row the limit of 4 falls right behind the sign, which stays.
    QTest::newRow("inside euro") << QByteArray("a") + euro << 3 << QByteArray("a");
    QTest::newRow("after euro") << QByteArray("a") + euro + "b" << 4 << QByteArray("a") + euro;
    QTest::newRow("zero") << QByteArray("abc") << 0 << QByteArray();
    QByteArray four = QByteArray::fromHex("f09f8e99"); // U+1F399
    // Three of the character's four bytes would fit within the limit, but it is dropped whole.
    QTest::newRow("four-byte") << QByteArray("x") + four << 4 << QByteArray("x");
}

void TstRemoteSignalCode::utf8Prefix()
{
    QFETCH(QByteArray, text);
    QFETCH(int, max);
    QFETCH(QByteArray, prefix);
    // The leading :: is needed because the test slot of the same name hides the global function
    // inside the class.
    QCOMPARE(::utf8Prefix(text, max), prefix);
}

QTEST_APPLESS_MAIN(TstRemoteSignalCode)
#include "tst_remotesignalcode.moc"
