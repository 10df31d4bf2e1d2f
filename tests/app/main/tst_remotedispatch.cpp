// The parameters a control system sets through the manager, as the main window applies them
// to the real controller, settings, phonebooks and live panel; frames go in through the manager
// link's decoder. The engine is a stand-in that records what it is told and reports a jitter
// setting of its own.
#include <QDir>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/controller/clivelib.h"
#include "app/controller/engineseam.h"
#include "app/controller/levels/metersource.h"
#include "app/live/studiowindow.h"
#include "app/main/link/remoteparameterframe.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/main/remote.h"
#include "app/settings/settingsfile.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/ui/callnoticedialog.h"
#include "foundation/ui/messagebox.h"
#include "tests/app/main/freshhome.h"
#include "tests/app/stations/storefixture.h"

namespace {

using Id = RemoteParameterId;

// Lives in the test class rather than in the engine, so the entries and the jitter value outlast
// each engine the controller makes and drops.
struct EngineLog
{
    QStringList calls; // "option 16=...", "gain l r", "hp l r", "decline"
    // Two numbers packed in one int: the shift binds tighter than the or, so the low 16 bits hold
    // 60 and the bits above them 200, together 13107260.
    int jitter = 60 | 200 << 16;
};

// Answers the jitter setting it was last given (starting with 60 ms | 200 ms range).
class DispatchEngine final : public EngineApi, public MeterSource
{
public:
    // Keeps a reference, so the log must outlive the engine.
    explicit DispatchEngine(EngineLog &log)
        : m_log(log)
    { }
    int init(initlive *) override { return 1; }
    int reInit() override { return 1; }
    int restartEncoder() override { return 1; }
    void restartDecoder() override { }
    // Notes each option in the order it arrives. A jitter value is also written back to the log,
    // so GetCurrentJitterBuffer() reports it from then on and a second change can build on the
    // first.
    void setOption(int option, int value) override
    {
        m_log.calls << QStringLiteral("option %1=%2").arg(option).arg(value);
        if (option == LIBOPT_JITTER)
            m_log.jitter = value;
    }
    void setProcessing(const InputEQ &, double, double, int) override { }
    void setCueLevel(double) override { }
    // QString::arg prints a double in its shortest form, so -100.0 is noted as "-100" and the
    // expected strings carry no decimals.
    void setInputGain(double l, double r) override
    {
        m_log.calls << QStringLiteral("gain %1 %2").arg(l).arg(r);
    }
    void setHpLevel(double l, double r) override
    {
        m_log.calls << QStringLiteral("hp %1 %2").arg(l).arg(r);
    }
    void setPlayLevel(double, double, int) override { }
    int receiveUdp(const unsigned char *, int) override { return 0; }
    RecordTap *audioIn(int *, int, bool) override { return nullptr; }
    int *audioOut(int *block, int) override { return block; }
    // Notes the rejection only; disconnectRejectsARingingCall() looks for this one entry.
    int callDecline() override
    {
        m_log.calls << QStringLiteral("decline");
        return 0;
    }

    void GetMicLevel(int *, int *) override { }
    void GetNetOutLevel(int *, int *) override { }
    void GetNetLevel(int *, int *) override { }
    void GetConnectionQuality(ConnectionQuality *, ConnectionQuality *) override { }
    int GetCurrentJitterBuffer() override { return m_log.jitter; }

private:
    EngineLog &m_log;
};

// The warnings of the run: the main window installs the program's own message handler (or Qt's
// default), so they are caught here rather than by the test library.
QStringList g_warnings;

// Keeps the warnings and drops every other message type, so a test can compare the whole list with
// what it expects.
void catchWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

// An incoming-call dialog as the live panel makes one.
class TestCallDialog : public CallNoticeDialog
{
public:
    // Drops the text, as the tests look only at which button the dialog reports.
    void setLabel(const QString &) override { }
};

} // namespace

// All tests share one main window and its controller, built in initTestCase(). Qt Test runs the
// private slots in the order they are declared and calls a slot once per row of its _data()
// partner. State set directly on the controller, such as connectState, kvrMode or a mute flag,
// therefore carries over, and the tests put it back at their end.
class TstRemoteDispatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> m_window;
    EngineLog m_engine;

    // Goes through the window each time, so it may be used only between the window's creation in
    // initTestCase() and its reset in cleanupTestCase().
    CLiveLib *ctl() const { return m_window->controller(); }
    QSettings &settings() { return tk::settingsfile::inisettings(); }

    // One frame through the manager link's decoder into the main window.
    void send(Id id, int value, const QByteArray &data = QByteArray())
    {
        // Encoding a real frame takes the bytes through both encoder and decoder. The tests check
        // results straight after send() without running the event loop, so they rely on the frame
        // being applied before this call returns.
        remote->platformReceive(RemoteParameterFrame(id, value, data).encode());
    }

    // Starts the controller on the recording engine. The factory has to be in place before
    // Startlivelib(), which is where the engine comes from.
    void startEngine()
    {
        ctl()->setEngineFactory([this] { return std::make_unique<DispatchEngine>(m_engine); });
        ctl()->Startlivelib(0);
        // Whatever the controller told the engine while starting is dropped, so a test sees only
        // what its own frames cause. The jitter value is not reset and carries over from an
        // earlier run.
        m_engine.calls.clear();
    }
    // Empties the call list as well, so a test must compare m_engine.calls before it calls this.
    void stopEngine()
    {
        ctl()->Stoplivelib();
        m_engine.calls.clear();
    }

private slots:
    // Runs once, before the first test. The order matters: the settings are written before the
    // window reads them, and the window is up before the link, which its live panel creates, can
    // be checked. The disconnect further down is verified because it returns false when no such
    // connection exists, and the panel would then still react to the codes.
    void initTestCase()
    {
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        {
            // A bus of our own: no manager of the machine, nor another test's hub, sees us.
            QSettings pre(tk::settingsfile::defaultInstanceFile(), QSettings::IniFormat);
            // bounded() gives 0 to 89999998, so the key lies between 10000000 and 99999998 and has
            // eight digits each time. The enclosing block ends before the window is built, and the
            // QSettings destructor writes the value to the file there.
            pre.setValue(QStringLiteral("System/BusKey"),
                QString::number(10000000 + QRandomGenerator::global()->bounded(89999999)));
        }
        // Only the program name, with no further arguments; set before the main window is
        // constructed.
        commandline = { QByteArrayLiteral("TeskStudio") };
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The first show of the live panel makes the manager link, with the settings' identity.
        QTRY_VERIFY(remote != nullptr);
        // The test has stored neither a name nor a port, so these are the values the program
        // supplies itself.
        QCOMPARE(remote->instanceName(), QStringLiteral("TESK STUDIO"));
        QCOMPARE(remote->emberPort(), 9000);
        ctl()->remotePauseMs = 0;
        // The codes are checked as the controller hands them on; what the live panel makes of
        // them is the panel's own business, and a real call is not wanted here.
        QVERIFY(QObject::disconnect(ctl(), SIGNAL(UpdateCall(QString, int)), m_window->livePanel(),
            SLOT(UpdateCall(QString, int))));
        // Installed after the window, whose own handler would otherwise replace this one.
        qInstallMessageHandler(catchWarnings);
    }

    // Qt Test calls this before every test and every data row, so a count of one warning means one
    // from that row.
    void init() { g_warnings.clear(); }

    void cleanupTestCase()
    {
        // A null handler brings back Qt's default one before the window is taken down.
        qInstallMessageHandler(nullptr);
        // The window is destroyed here and not with the test object: members go in reverse order
        // of declaration, so m_engine would be gone before m_window. It also lets the next line
        // check that the link goes with the window.
        m_window.reset();
        QCOMPARE(remote, nullptr);
    }

    // An empty "stored" column means that the name is refused and the earlier one stays.
    void name_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("stored");
        QTest::newRow("printable") << QByteArray("Studio B") << QStringLiteral("Studio B");
        QTest::newRow("UTF-8") << QString::fromUtf8("Ünterwelt").toUtf8()
                               << QString::fromUtf8("Ünterwelt");
        // The length is given because the constructor would otherwise stop at the zero byte: four
        // letters, the zero, then S, two bytes for ü, and d make 9.
        QTest::newRow("ends at zero") << QByteArray("Nord\0Süd", 9) << QStringLiteral("Nord");
        // The literal is split because a \x escape takes in every hex digit that follows, and B, a
        // and d are all hex digits.
        QTest::newRow("control first") << QByteArray("\x01"
                                                     "Bad")
                                       << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void name()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, stored);
        // Puts the same name into the stored settings, the dialog and the link, so that each row
        // starts alike whatever the row before it left behind.
        settings().setValue(QStringLiteral("Options/Ember/Name"), QStringLiteral("Before"));
        m_window->settingsDialog()->changeEmberName(QStringLiteral("Before"), 0);
        m_window->SetEmberOptions();
        send(Id::Name, 0, data);
        // A refused name must leave both the stored setting and the link's name at "Before".
        const QString expected = stored.isEmpty() ? QStringLiteral("Before") : stored;
        QCOMPARE(settings().value(QStringLiteral("Options/Ember/Name")).toString(), expected);
        QCOMPARE(remote->instanceName(), expected);
    }

    void group()
    {
        send(Id::Group, 12);
        QCOMPARE(settings().value(QStringLiteral("Options/Ember/GroupTag")).toInt(), 12);
        QCOMPARE(remote->groupTag(), 12);
        // 13 and -1 lie just outside the accepted 0 to 12. 0x10000 would turn into 0, a valid
        // group, if it were cut to 16 bits, and the comparison with 12 would show that.
        for (int outside : { 13, -1, 0x10000 }) {
            send(Id::Group, outside);
            QCOMPARE(settings().value(QStringLiteral("Options/Ember/GroupTag")).toInt(), 12);
            QCOMPARE(remote->groupTag(), 12);
        }
        // Zero is a valid group, and it leaves the link without the 12 for the tests that follow.
        send(Id::Group, 0);
        QCOMPARE(remote->groupTag(), 0);
    }

    // The same frame can lead to different codes: Register gives 15 in state 0, but 150 in states
    // 3 and 10. Disconnect gives 152 in both states listed here.
    void callCodes_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("disconnect streaming") << int(Id::Disconnect) << 0 << 10 << 152 << QString();
        QTest::newRow("disconnect idle") << int(Id::Disconnect) << 0 << 0 << 152 << QString();
        QTest::newRow("accept") << int(Id::Accept) << 0 << 4 << 22 << QString();
        QTest::newRow("register idle") << int(Id::Register) << 0 << 0 << 15 << QString();
        QTest::newRow("register registered") << int(Id::Register) << 0 << 3 << 150 << QString();
        QTest::newRow("register streaming") << int(Id::Register) << 0 << 10 << 150 << QString();
        QTest::newRow("record on") << int(Id::Record) << 1 << 10 << 151 << QStringLiteral("On");
        QTest::newRow("record off") << int(Id::Record) << 0 << 10 << 151 << QStringLiteral("Off");
        // 7 shows that a value other than 1 also counts as on.
        QTest::newRow("play on") << int(Id::Play) << 7 << 0 << 192 << QStringLiteral("On");
        QTest::newRow("play off") << int(Id::Play) << 0 << 0 << 192 << QStringLiteral("Off");
    }

    void callCodes()
    {
        QFETCH(int, id);
        QFETCH(int, value);
        QFETCH(int, state);
        QFETCH(int, code);
        QFETCH(QString, text);
        // The state is set by hand, so no call has to exist.
        ctl()->connectState = state;
        QSignalSpy spy(ctl(), &CLiveLib::UpdateCall);
        // The table carries the ids as plain int; they are turned back into the enum here.
        send(Id(quint32(id)), value);
        QCOMPARE(spy.count(), 1);
        // The signal carries the text first and the code second, hence index 1 for the code.
        QCOMPARE(spy.at(0).at(1).toInt(), code);
        QCOMPARE(spy.at(0).at(0).toString(), text);
        ctl()->connectState = 0;
    }

    // Disconnect while a call rings rejects it instead of going to the live panel.
    void disconnectRejectsARingingCall()
    {
        // The engine has to run, since the rejection is observed through its callDecline().
        startEngine();
        ctl()->connectState = 4;
        QSignalSpy spy(ctl(), &CLiveLib::UpdateCall);
        send(Id::Disconnect, 0);
        QCOMPARE(m_engine.calls, QStringList { QStringLiteral("decline") });
        // Rejecting takes the state from 4 to 3 within the same call.
        QCOMPARE(ctl()->connectState.load(), 3);
        // Other codes may be sent along the way; only 152, the ordinary disconnect code, must not
        // appear.
        for (const QList<QVariant> &call : spy)
            QVERIFY(call.at(1).toInt() != 152);
        ctl()->connectState = 0;
        stopEngine();
    }

    void connectHandsOnTheCallRequest()
    {
        QSignalSpy spy(ctl(), &CLiveLib::UpdateCall);
        // A request without data is ignored and emits nothing.
        send(Id::Connect, 0, QByteArray());
        QCOMPARE(spy.count(), 0);
        send(Id::Connect, 0, QByteArray(R"({"D":"127.0.0.1:5006","P":"rtp"})"));
        // The "D" entry arrives whole, port included, in the station profile.
        QCOMPARE(QByteArray(ctl()->stationProfile.server), QByteArray("127.0.0.1:5006"));
        QVERIFY(!spy.isEmpty());
        // The same code as Register sends in state 0. No call is started, as the panel was
        // disconnected from this signal in initTestCase().
        QCOMPARE(spy.first().at(1).toInt(), 15);
    }

    // A station is chosen by name from every book; a name no book holds changes nothing and
    // sends the manager a full record at once.
    void stationByName()
    {
        phonebookIO *books = m_window->phonebooks();
        QCOMPARE(books->LoadPhonebookFromData(
                     tk::test::csvOf({ tk::test::station(QStringLiteral("Studio A")),
                         tk::test::station(QStringLiteral("Studio Ü")) }),
                     QStringLiteral("remote.csv"), QStringLiteral("/srv/remote.csv")),
            2);
        // The name is matched as UTF-8, so a letter outside ASCII must find its station too.
        send(Id::Station, 0, QString::fromUtf8("Studio Ü").toUtf8());
        QCOMPARE(
            QString::fromUtf8(books->currentProfile.stationName), QString::fromUtf8("Studio Ü"));
        // Thirteen bytes: eight of name, the zero and "junk". The name ends at the zero, as it
        // does for the Name parameter.
        send(Id::Station, 0, QByteArray("Studio A\0junk", 13));
        QCOMPARE(QByteArray(books->currentProfile.stationName), QByteArray("Studio A"));

        // The record is built afresh: its status follows the state of now.
        ctl()->connectState = 9;
        QVERIFY(remote->record().number(StatusRecordField::signal) != 0);
        send(Id::Station, 0, QByteArray("Nowhere"));
        QCOMPARE(QByteArray(books->currentProfile.stationName), QByteArray("Studio A"));
        QCOMPARE(remote->record().number(StatusRecordField::signal), 0);
        ctl()->connectState = 0;
    }

    // With the engine running the new setting starts from the engine's; both it and the stored
    // one take it.
    void jitterWithEngine()
    {
        startEngine();
        // Set explicitly, because the log keeps the jitter value of earlier tests.
        m_engine.jitter = 60 | 200 << 16;
        send(Id::JitterBuffer, 120);
        // Only the low half changes, from 60 to 120, which gives 13107320; the 200 above it must
        // survive.
        const int expected = 120 | 200 << 16;
        QCOMPARE(m_engine.calls, QStringList { QStringLiteral("option 16=%1").arg(expected) });
        QCOMPARE(ctl()->engineRecord.jitterBuffer, expected);
        m_engine.calls.clear();
        // Changes the upper half only. The engine now reports 120 and 200, since setOption() wrote
        // them back, so the result is 120 and 300, or 19660920.
        send(Id::DynamicJitterBuffer, 300);
        QCOMPARE(
            m_engine.calls, QStringList { QStringLiteral("option 16=%1").arg(120 | 300 << 16) });
        QCOMPARE(ctl()->engineRecord.jitterBuffer, 120 | 300 << 16);
        stopEngine();
    }

    void jitterWithoutEngine()
    {
        // Holds only because each earlier test that started the engine also stopped it.
        QVERIFY(!ctl()->engine.load());
        // Without an engine the stored value is the starting point: 80 becomes 40 while the 500
        // stays, and then 500 becomes 9999 while the 40 stays.
        ctl()->engineRecord.jitterBuffer = 80 | 500 << 16;
        send(Id::JitterBuffer, 40);
        QCOMPARE(ctl()->engineRecord.jitterBuffer, 40 | 500 << 16);
        send(Id::DynamicJitterBuffer, 9999);
        QCOMPARE(ctl()->engineRecord.jitterBuffer, 40 | 9999 << 16);
    }

    // Values outside what the controller takes are refused, never wrapped into 16 or 15 bits.
    void outOfRangeRefused_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("value");
        QTest::newRow("latency -1") << int(Id::JitterBuffer) << -1;
        QTest::newRow("latency 10000") << int(Id::JitterBuffer) << 10000;
        // 65656 is 65536 + 120, so cutting it to 16 bits would give a believable 120.
        QTest::newRow("latency 65656") << int(Id::JitterBuffer) << 65656;
        // 40000 needs 16 bits; shifted up by 16 it would reach the sign bit of the packed int.
        QTest::newRow("range 40000") << int(Id::DynamicJitterBuffer) << 40000;
        QTest::newRow("range -5") << int(Id::DynamicJitterBuffer) << -5;
        QTest::newRow("input +60 dB") << int(Id::InputLevel) << 60;
        QTest::newRow("input -101 dB") << int(Id::InputLevel) << -101;
        QTest::newRow("output +21 dB") << int(Id::OutputLevel) << 21;
        QTest::newRow("output huge") << int(Id::OutputLevel) << 2147483647;
    }

    void outOfRangeRefused()
    {
        QFETCH(int, id);
        QFETCH(int, value);
        startEngine();
        // The values of the moment are remembered rather than fixed ones assumed, since earlier
        // tests leave their own behind.
        const int jitter = ctl()->engineRecord.jitterBuffer;
        const double gain = ctl()->inputGain;
        const double hp = ctl()->headphoneLevel;
        send(Id(quint32(id)), value);
        QCOMPARE(g_warnings.size(), 1);
        QVERIFY2(
            g_warnings.first().endsWith(QLatin1String(" refused")), qPrintable(g_warnings.first()));
        // A refused value must not reach the engine at all, nor alter what the controller has
        // stored.
        QCOMPARE(m_engine.calls, QStringList());
        QCOMPARE(ctl()->engineRecord.jitterBuffer, jitter);
        QCOMPARE(ctl()->inputGain, gain);
        QCOMPARE(ctl()->headphoneLevel, hp);
        stopEngine();
    }

    void levels()
    {
        startEngine();
        // While muted, the new gain of -6 is stored, but the engine is told -100 on both sides.
        ctl()->inputMute = true;
        send(Id::InputLevel, -6);
        QCOMPARE(ctl()->inputGain, -6.0);
        QCOMPARE(m_engine.calls, QStringList { QStringLiteral("gain -100 -100") });
        // The flag is set directly, so the engine hears of the unmuted gain only with the next
        // frame.
        ctl()->inputMute = false;
        m_engine.calls.clear();
        send(Id::InputLevel, 20);
        QCOMPARE(m_engine.calls, QStringList { QStringLiteral("gain 20 20") });
        m_engine.calls.clear();
        send(Id::OutputLevel, -10);
        QCOMPARE(ctl()->headphoneLevel, -10.0);
        QCOMPARE(m_engine.calls, QStringList { QStringLiteral("hp -10 -10") });
        m_engine.calls.clear();
        ctl()->headphoneMute = 1;
        send(Id::OutputLevel, -100);
        QCOMPARE(ctl()->headphoneLevel, -100.0);
        QCOMPARE(m_engine.calls, QStringList { QStringLiteral("hp -100 -100") });
        ctl()->headphoneMute = 0;
        stopEngine();
    }

    void routing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("flags"); // mask byte, packed byte
        // The mask in the upper byte tells a routing of 0 from no routing at all: on air gives
        // 257, monitoring gives 256, and a frame that is ignored leaves 0.
        QTest::newRow("studio on air") << 2 << 1 << (1 << 8 | 1);
        QTest::newRow("studio monitoring") << 2 << 0 << (1 << 8 | 0);
        // A value other than 0 or 1 sets neither byte, even in mode 2; in modes 0 and 1 the value
        // 1 is ignored as well.
        QTest::newRow("studio 2") << 2 << 2 << 0;
        QTest::newRow("not studio") << 0 << 1 << 0;
        QTest::newRow("zunodx") << 1 << 1 << 0;
    }

    void routing()
    {
        QFETCH(int, mode);
        QFETCH(int, value);
        QFETCH(int, flags);
        startEngine();
        // Clears what the previous row left, so any bit found below comes from this frame.
        std::memset(ctl()->engineRecord.remoteFlags, 0, sizeof ctl()->engineRecord.remoteFlags);
        ctl()->kvrMode = mode;
        send(Id::Routing, value);
        // Byte 0 goes into the upper half and byte 3 into the lower, to match the packed column.
        QCOMPARE(
            ctl()->engineRecord.remoteFlags[0] << 8 | ctl()->engineRecord.remoteFlags[3], flags);
        ctl()->kvrMode = 0;
        stopEngine();
    }

    void unsupported_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("warning");
        QTest::newRow("destination") << 0x20100 << QStringLiteral("20100");
        QTest::newRow("text message send") << 0x10800 << QStringLiteral("10800");
        QTest::newRow("restart") << 0x10700 << QStringLiteral("10700");
        // The top byte must show up in the warning; if it were dropped on the way, the text would
        // read 20400.
        QTest::newRow("top byte") << 0x1020400 << QStringLiteral("1020400");
    }

    void unsupported()
    {
        QFETCH(int, id);
        QFETCH(QString, warning);
        QSignalSpy spy(ctl(), &CLiveLib::UpdateCall);
        send(Id(quint32(id)), 1, QByteArray("x"));
        // Comparing the whole list also proves that there was exactly one warning, with the id in
        // hex and without a prefix.
        QCOMPARE(g_warnings,
            QStringList { QStringLiteral("Unsupported Ember parameter received ") + warning });
        QCOMPARE(spy.count(), 0);
    }

    // Only a box marked as answerable from afar is answered; a confirmation of the operator's
    // own stays open.
    void warningAcknowledge_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<int>("value");
        // 0 can stand for "still open" because it is QMessageBox::NoButton, which no real button
        // shares.
        QTest::addColumn<int>("result"); // 0: still open
        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        QTest::newRow("yes/no, 1") << yesNo << true << 1 << int(QMessageBox::Yes);
        QTest::newRow("yes/no, 0") << yesNo << true << 0 << int(QMessageBox::No);
        QTest::newRow("ok, 1") << int(QMessageBox::Ok) << true << 1 << int(QMessageBox::Ok);
        // Value 0 yields Cancel even though this box has no such button.
        QTest::newRow("ok, 0") << int(QMessageBox::Ok) << true << 0 << int(QMessageBox::Cancel);
        // Any value but 0 should count as yes, so 5 is answered with Ok.
        QTest::newRow("ok/cancel, 5")
            << int(QMessageBox::Ok | QMessageBox::Cancel) << true << 5 << int(QMessageBox::Ok);
        QTest::newRow("unmarked stays") << yesNo << false << 1 << 0;
    }

    void warningAcknowledge()
    {
        QFETCH(int, buttons);
        QFETCH(bool, marked);
        QFETCH(int, value);
        QFETCH(int, result);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Question"),
            QStringLiteral("This will stop the Application.\n\nProceed ?"),
            QMessageBox::StandardButtons(buttons));
        SetRemoteAnswerable(&box, marked);
        // show() with application modality, instead of exec(), keeps control in the test so that
        // it can send the frame while the box is open.
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        // Waits until Qt reports the box as the active modal widget, before the answer is sent.
        QTRY_COMPARE(QApplication::activeModalWidget(), &box);
        QSignalSpy finished(&box, &QDialog::finished);
        send(Id::WarningAcknowledge, value);
        if (result == 0) {
            QVERIFY(box.isVisible());
            QCOMPARE(finished.count(), 0);
            // The test closes the unmarked box itself and returns, as the checks below are for a
            // box that was answered.
            box.reject();
            return;
        }
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        QVERIFY(!box.isVisible());
    }

    // The first visible incoming-call dialog gets the button the value names, also with no box.
    void incomingCallDialog_data()
    {
        // 1 picks up and 2 ignores; 0 and the unlisted 3 both reject.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("button");
        QTest::newRow("1") << 1 << QStringLiteral("pickup");
        QTest::newRow("2") << 2 << QStringLiteral("ignore");
        QTest::newRow("0") << 0 << QStringLiteral("reject");
        QTest::newRow("3") << 3 << QStringLiteral("reject");
    }

    void incomingCallDialog()
    {
        QFETCH(int, value);
        QFETCH(QString, button);
        // Created first but not shown: a search that overlooked visibility could press its button,
        // which hiddenSpy would catch.
        TestCallDialog hidden;
        TestCallDialog dialog;
        dialog.show();
        QSignalSpy hiddenSpy(&hidden, &CallNoticeDialog::cwbutton);
        QSignalSpy spy(&dialog, &CallNoticeDialog::cwbutton);
        send(Id::WarningAcknowledge, value);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), button);
        QCOMPARE(hiddenSpy.count(), 0);
    }
};

// Hands back the result of the run as the exit code. The .moc include below is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
int main(int argc, char *argv[])
{
    return tk::test::runInFreshHome<TstRemoteDispatch>(argc, argv);
}
#include "tst_remotedispatch.moc"
