// An NDI audio thread that ends on its own is reported to the controller; a normal stop is not.
// Runs over the stand-in runtime built with the tests, which can end its sending thread.
#include <QSignalSpy>
#include <QtTest>
#include <cstring>

#include "app/controller/audio/nullaudiobackend.h"
#include "app/controller/clivelib.h"
#include "app/controller/ndi/ndiaudiobackend.h"
#include "fakeengine.h"
#include "fakendicontrol.h"

namespace {

// The controller's log lines that say the report arrived.
QAtomicInt g_finishedLines;
QtMessageHandler g_previous = nullptr;
void countFinished(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text == QLatin1String("NDIAudioFinished"))
        g_finishedLines.fetchAndAddRelaxed(1);
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

class TstCLiveLibNdiStop : public QObject
{
    Q_OBJECT

private:
    FakeLog log;

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("NDI_RUNTIME_DIR_V5"),
            "the stand-in runtime's folder is not set");
        g_previous = qInstallMessageHandler(&countFinished);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void threadThatEndsOnItsOwnIsReported()
    {
        CLiveLib ctl(nullptr, fakeFactory(log));
        ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl.setAudioBackend(std::make_unique<NullAudioBackend>());
        ctl.setNdiBackendFactory([] { return std::make_unique<NdiAudioBackend>(); });
        ctl.NewAudioIO(QStringLiteral("NDI"), named(QStringLiteral("FAKEHOST (Tone)")),
            named(QString()), 0, 0, -10);
        ctl.Startlivelib(0);
        QVERIFY(ctl.ndiBackend());
        QSignalSpy stopped(ctl.ndiBackend(), &AudioBackend::stoppedUnexpectedly);
        auto endSending = fakeControl<void (*)()>("fakendi_end_send_thread");
        auto sent = fakeControl<long (*)()>("fakendi_sent_samples");
        QVERIFY(endSending && sent);

        // A normal stop: no report.
        g_finishedLines = 0;
        QCOMPARE(ctl.AudioOn(), 0);
        long before = sent();
        QTRY_VERIFY_WITH_TIMEOUT(sent() > before, 15000);
        ctl.AudioOff();
        QTest::qWait(300);
        QCOMPARE(stopped.count(), 0);
        QCOMPARE(g_finishedLines.loadRelaxed(), 0);

        // The runtime ends the sending thread: the controller hears of it.
        QCOMPARE(ctl.AudioOn(), 0);
        before = sent();
        QTRY_VERIFY_WITH_TIMEOUT(sent() > before, 15000);
        endSending();
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(g_finishedLines.loadRelaxed(), 1, 15000);
        // The stop after it is a normal one again.
        ctl.AudioOff();
        QTest::qWait(300);
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(g_finishedLines.loadRelaxed(), 1);
    }

    void finishedCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("none") << QString() << 1;
        QTest::newRow("input") << "NDIaudio::initCaptureDevice: Unable to find input device: X"
                               << 5;
        QTest::newRow("output") << "NDIaudio::initRenderDevice: Unable to find output device" << 6;
        QTest::newRow("other") << "No NDI sources" << 1;
    }
    void finishedCodes()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        CLiveLib ctl(nullptr, fakeFactory(log));
        // Without a back end every report gives 1.
        QCOMPARE(ctl.NDIAudioFinished(text), 1);
        ctl.setNdiBackendFactory([] { return std::make_unique<NdiAudioBackend>(); });
        QVERIFY(ctl.ndiBackend());
        QCOMPARE(ctl.NDIAudioFinished(text), code);
    }
};

QTEST_GUILESS_MAIN(TstCLiveLibNdiStop)
#include "tst_clivelib_ndistop.moc"
