// NDI audio over a stand-in runtime built with the tests (loaded from NDI_RUNTIME_DIR_V5).
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <dlfcn.h>

#include "app/controller/ndi/ndiaudio.h"
#include "app/controller/ndi/ndibase.h"
#include "tests/support/audiocheck.h"

namespace {

// Keeps the first channel of what is captured and plays a constant into the sender.
class RecordingEntry : public AudioEntryPoints
{
public:
    // Size is in bytes: 3840 bytes are 960 four-byte samples, or 480 frames of two interleaved
    // channels.
    int audioInputBuffer(int *buff, int size, qint64) override
    {
        const int channels = 2;
        const int frames = size / 4 / channels;
        const size_t have = kept.load();
        // Never more than the room left. Once the vector is full n is 0, so recording stops while
        // the counters below go on.
        const size_t n = std::min(size_t(frames), left.size() - have);
        for (size_t j = 0; j < n; ++j)
            left[have + j] = buff[j * channels];
        // Stored after the samples are written, so a test that reads this count finds that many
        // finished samples in left.
        kept.store(have + n);
        // Stored before the call is counted, so a test that waits for a number of inputs then
        // reads a size at least that recent.
        lastInputBytes.store(size);
        inputs.fetch_add(1);
        return size;
    }
    int audioOutputBuffer(int *buff, int size) override
    {
        // Fills every channel with one value that the sending test can recognise at the far end.
        for (int i = 0; i < size / 4; ++i)
            buff[i] = 12345;
        outputs.fetch_add(1);
        return size;
    }
    // One second at 48 kHz. The size is fixed from the start, so the recording never reallocates
    // while a test reads it.
    std::vector<int> left = std::vector<int>(48000);
    // Atomic, because the test polls these values while the audio threads are still calling the
    // entry points.
    std::atomic<size_t> kept { 0 };
    std::atomic<int> lastInputBytes { 0 };
    std::atomic<int> inputs { 0 };
    std::atomic<int> outputs { 0 };
};

template <typename F> F fakeControl(const char *name)
{
    const QByteArray path = qgetenv("NDI_RUNTIME_DIR_V5") + "/libndi.so.5";
    void *handle = dlopen(path.constData(), RTLD_LAZY | RTLD_NOLOAD);
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

} // namespace

class TestNdiAudio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void withoutRuntimeNdiIsUnavailable();
    void fullNames_data();
    void fullNames();
    void metadataLimits();
    void metadataEscapesAttributes_data();
    void metadataEscapesAttributes();
    void failureCodes_data();
    void failureCodes();
    void findsSourcesAndOffersOneOutput();
    void senderStateFollowsItsUsers();
    void periodFromLatency_data();
    void periodFromLatency();
    void sendsAndReceivesThroughTheThreads();
    void silentSourceIsReportedMissing();
    void longFramesNeverOverrunTheBuffers();

private:
    // Keeps the folder given at the start, because one test changes the environment variable and
    // has to put it back.
    QByteArray m_runtimeDir;
};

void TestNdiAudio::initTestCase()
{
    m_runtimeDir = qgetenv("NDI_RUNTIME_DIR_V5");
    QVERIFY2(!m_runtimeDir.isEmpty(), "NDI_RUNTIME_DIR_V5 must name the stand-in runtime's folder");
}

void TestNdiAudio::withoutRuntimeNdiIsUnavailable()
{
    // Each case builds a new NDIbase in its own block after the environment is changed, as the
    // variable has to be in place before loadDLL looks for the runtime.
    qunsetenv("NDI_RUNTIME_DIR_V5");
    {
        NDIbase base;
        base.loadDLL(true);
        QVERIFY(!base.isAvailable());
        QVERIFY(base.unavailableText().startsWith(QStringLiteral("NDI unavailable")));
        // Without a runtime the search finds nothing instead of failing.
        QCOMPARE(base.findSources(0), 0);
        RecordingEntry entry;
        NDIaudio audio(&base, &entry);
        QVERIFY(!audio.Init(QStringLiteral("Studio"), QString(), -10));
        // Only the fixed beginning is compared; ndiFailureCode recognises this text and turns it
        // into 5.
        QVERIFY(audio.errorText().startsWith(
            QStringLiteral("NDIaudio::initCaptureDevice: Unable to find input device: ")));
        QCOMPARE(ndiFailureCode(audio.errorText()), 5);
        // Starting after a failed Init is refused, and no thread is left running.
        QVERIFY(!audio.StartAudio());
        QVERIFY(!audio.isRunning());
    }
    // A folder without the runtime; the working folder is never searched.
    QTemporaryDir empty;
    // Here the variable is set but its folder is empty, which has a text of its own.
    qputenv("NDI_RUNTIME_DIR_V5", QFile::encodeName(empty.path()));
    {
        NDIbase base;
        base.loadDLL(true);
        QVERIFY(!base.isAvailable());
        QVERIFY(base.unavailableText().contains(QStringLiteral("no runtime")));
    }
    // A runtime that refuses to run.
    qputenv("NDI_RUNTIME_DIR_V5", m_runtimeDir);
    // The runtime folder is back in place at this point, so the library loads and only its start
    // is refused.
    qputenv("FAKENDI_REFUSE", "1");
    {
        NDIbase base;
        // Must come before loadDLL. An expected message that never arrives also fails the test, so
        // this checks the warning as well.
        QTest::ignoreMessage(QtWarningMsg, "Cannot run NDI.");
        base.loadDLL(true);
        QVERIFY(!base.isAvailable());
    }
    // Left set, this would make NDI unavailable in all the tests that follow.
    qunsetenv("FAKENDI_REFUSE");
}

void TestNdiAudio::fullNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("full");
    // A bare name gets the base name as its host: "Studio" becomes "MAC-1 (Studio)".
    QTest::newRow("plain") << "Studio"
                           << "MAC-1 (Studio)";
    QTest::newRow("already full") << "MAC-1 (Studio)"
                                  << "MAC-1 (Studio)";
    // The first part is the host and the second the source; a third part is dropped.
    QTest::newRow("slashes") << "ONE/TWO/THREE"
                             << "ONE (TWO)";
    // A name that already begins with the base name is left alone, even without brackets.
    QTest::newRow("host first") << "MAC-1 Feed"
                                << "MAC-1 Feed";
    // An empty host stays empty and is not replaced by the base name, hence the leading space.
    QTest::newRow("empty part") << "/Feed"
                                << " (Feed)";
}

void TestNdiAudio::fullNames()
{
    NDIbase base;
    base.setBaseName(QStringLiteral("MAC-1"));
    QFETCH(QString, name);
    QTEST(base.NDI_name(name), "full");
}

void TestNdiAudio::metadataLimits()
{
    NDIbase base;
    base.setMetaData(QStringLiteral("Tesk"), QStringLiteral("1.2"), QStringLiteral("Studio"),
        QStringLiteral("s1"));
    // The product name fills both the long and the short name.
    QCOMPARE(base.productMetadata(),
        QByteArray(
            "<ndi_product long_name=\"Tesk\" short_name=\"Tesk\" manufacturer=\"VornhalAudio\" "
            "version=\"1.2\" session=\"s1\" />"));
    QCOMPARE(base.senderName(), QByteArray("Studio"));
    // The text above has 105 bytes, so 103 remain without the session. A session of 255 - 103 =
    // 152 letters then brings the metadata to exactly 255 bytes.
    const int fixed = int(base.productMetadata().size()) - 2; // without the session's "s1"
    base.setMetaData(QStringLiteral("Tesk"), QStringLiteral("1.2"), QString(63, QLatin1Char('n')),
        QString(255 - fixed, QLatin1Char('s')));
    QCOMPARE(base.productMetadata().size(), 255);
    QCOMPARE(base.senderName().size(), 63);
    // Both values are now one over their limit: 64 letters in the name and 256 bytes of metadata.
    // Each is left empty instead of being cut, since cut XML would not parse.
    base.setMetaData(QStringLiteral("Tesk"), QStringLiteral("1.2"), QString(64, QLatin1Char('n')),
        QString(256 - fixed, QLatin1Char('s')));
    QVERIFY(base.productMetadata().isEmpty());
    QVERIFY(base.senderName().isEmpty());
}

// Each row holds characters that have a meaning in XML, or lie outside ASCII, and must come back
// unchanged from a parser.
void TestNdiAudio::metadataEscapesAttributes_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("session");
    QTest::newRow("plain") << "Tesk"
                           << "1.2"
                           << "Studio A";
    QTest::newRow("quote ends the attribute") << "Tesk"
                                              << "1.2"
                                              << "x\" evil=\"1";
    QTest::newRow("element in the name") << "Tesk<b>"
                                         << "1"
                                         << "</ndi_product><x/>";
    QTest::newRow("ampersand and apostrophe") << "R&D's"
                                              << "2&3"
                                              << "Tom & Jerry's";
    // An XML parser turns plain line breaks and tabs in an attribute into spaces, so they survive
    // only when written as character references.
    QTest::newRow("line breaks and tab") << "Tesk"
                                         << "1"
                                         << "a\nb\tc\rd";
    QTest::newRow("non-ASCII") << "Tesk"
                               << "1" << QStringLiteral("Stüdio \u00e9\u4e2d");
}

void TestNdiAudio::metadataEscapesAttributes()
{
    QFETCH(QString, product);
    QFETCH(QString, version);
    QFETCH(QString, session);
    NDIbase base;
    base.setMetaData(product, version, QStringLiteral("Studio"), session);
    const QByteArray xml = base.productMetadata();
    QVERIFY(!xml.isEmpty());
    // Reading the text back with a real parser tests the meaning, whichever form of escaping was
    // used.
    QXmlStreamReader reader(xml);
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.name(), QLatin1String("ndi_product"));
    // Exactly the five attributes, each with the value given.
    const QXmlStreamAttributes attributes = reader.attributes();
    // A quote that ended its value early would add an attribute or break the parse.
    QCOMPARE(attributes.size(), 5);
    QCOMPARE(attributes.value(QLatin1String("long_name")).toString(), product);
    QCOMPARE(attributes.value(QLatin1String("short_name")).toString(), product);
    QCOMPARE(
        attributes.value(QLatin1String("manufacturer")).toString(), QStringLiteral("VornhalAudio"));
    QCOMPARE(attributes.value(QLatin1String("version")).toString(), version);
    QCOMPARE(attributes.value(QLatin1String("session")).toString(), session);
    reader.skipCurrentElement();
    // Reads on to the end so that stray text after the element is found too. The loop also ends on
    // a parse error, which the last check reports.
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

// Only the texts for a missing input or output device have their own codes, 5 and 6; an empty text
// and all the others here give 1.
void TestNdiAudio::failureCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("empty") << QString() << 1;
    QTest::newRow("input") << "NDIaudio::initCaptureDevice: Unable to find input device: X" << 5;
    QTest::newRow("output") << "NDIaudio::initRenderDevice: Unable to find output device" << 6;
    QTest::newRow("other") << "NDIaudioCaptureThread::run: Capture Buffer handling UnderrunError"
                           << 1;
}

void TestNdiAudio::failureCodes()
{
    QFETCH(QString, text);
    QTEST(ndiFailureCode(text), "code");
}

void TestNdiAudio::findsSourcesAndOffersOneOutput()
{
    NDIbase base;
    base.setBaseName(QStringLiteral("MAC-1"));
    base.setMetaData(QStringLiteral("Tesk"), QStringLiteral("1"), QStringLiteral("Studio"), {});
    base.loadDLL(true);
    QVERIFY2(base.isAvailable(), qPrintable(base.unavailableText()));
    QCOMPARE(base.findSources(50), 2);
    RecordingEntry entry;
    NDIaudio audio(&base, &entry);
    audio.enumDeviceInfo();
    QVERIFY(audio.errorText().isEmpty());
    // The first argument picks the direction, 0 for inputs and 1 for outputs. An empty name lists
    // them all, a full name only its match.
    const QList<TeskAudioDevice> inputs = audio.availableDevices(0, QString());
    QCOMPARE(inputs.size(), 2);
    QCOMPARE(inputs.at(0).name, QStringLiteral("FAKEHOST (Tone)"));
    QCOMPARE(inputs.at(1).minimumLatency, 3);
    QCOMPARE(audio.availableDevices(0, QStringLiteral("FAKEHOST (Silent)")).size(), 1);
    const QList<TeskAudioDevice> outputs = audio.availableDevices(1, QString());
    QCOMPARE(outputs.size(), 1);
    // The only output is the program's own sender, named from the base name and the sender name
    // set above.
    QCOMPARE(outputs.first().name, QStringLiteral("MAC-1 (Studio)"));
    QCOMPARE(outputs.first().channelMap, TeskAudioDevice(true).channelMap);
}

void TestNdiAudio::senderStateFollowsItsUsers()
{
    auto senders = fakeControl<int (*)()>("fakendi_senders");
    auto metadata = fakeControl<const char *(*)()>("fakendi_metadata");
    NDIbase base;
    base.setMetaData(QStringLiteral("Tesk"), QStringLiteral("1"), QStringLiteral("Studio"), {});
    base.loadDLL(true);
    QVERIFY(base.isAvailable());
    // Looked up again after loadDLL, because before it the runtime may not be in the process and
    // both pointers may be null.
    senders = fakeControl<int (*)()>("fakendi_senders");
    metadata = fakeControl<const char *(*)()>("fakendi_metadata");
    QVERIFY(senders && metadata);
    // The runtime counts senders for the whole process, so only the difference from here on
    // matters.
    const int before = senders();
    // 5 is bits 0 and 2, two users of one sender: the count of senders rises by one, not two.
    base.StartSend(5);
    QCOMPARE(base.sendStarted(), 5);
    QCOMPARE(senders(), before + 1);
    QCOMPARE(QByteArray(metadata()), base.productMetadata());
    base.StopSend(1); // bit 2 still asks for the sender
    QVERIFY(base.hasSender());
    base.StopSend(5);
    QVERIFY(!base.hasSender());
    QCOMPARE(senders(), before);
    // The flags still read 4 although the sender is gone, so hasSender and not sendStarted tells
    // whether one exists.
    QCOMPARE(base.sendStarted(), 4);
}

void TestNdiAudio::periodFromLatency_data()
{
    QTest::addColumn<int>("latency");
    QTest::addColumn<int>("period");
    // The default choice of -10 means a period of 10 ms. From the rows below, 2 and 5 are used as
    // given, while 1 falls back to 10.
    QTest::newRow("default choice") << -10 << 10;
    QTest::newRow("5") << 5 << 5;
    QTest::newRow("1") << 1 << 10;
    QTest::newRow("2") << 2 << 2;
}

void TestNdiAudio::periodFromLatency()
{
    NDIbase base;
    base.loadDLL(true);
    RecordingEntry entry;
    NDIaudio audio(&base, &entry);
    QFETCH(int, latency);
    // The period is fixed by Init already; no audio has to be started.
    QVERIFY(audio.Init(QStringLiteral("FAKEHOST (Tone)"), QString(), latency));
    QTEST(audio.period(), "period");
}

void TestNdiAudio::sendsAndReceivesThroughTheThreads()
{
    NDIbase base;
    base.setMetaData(QStringLiteral("Tesk"), QStringLiteral("1"), QStringLiteral("Studio"), {});
    base.loadDLL(true);
    // These lookups work only after loadDLL has brought the runtime in.
    auto sent = fakeControl<long (*)()>("fakendi_sent_samples");
    auto lastSent = fakeControl<int (*)()>("fakendi_last_sent_first");
    auto receivers = fakeControl<int (*)()>("fakendi_receivers");
    QVERIFY(sent && lastSent && receivers);
    RecordingEntry entry;
    NDIaudio audio(&base, &entry);
    QSignalSpy finished(&audio, &NDIaudio::finishedThread);
    // The form with a slash is turned into the full name "FAKEHOST (Tone)" before the source is
    // looked for.
    QVERIFY(audio.Init(QStringLiteral("FAKEHOST/Tone"), QString(), -10));
    const long sentBefore = sent();
    QVERIFY(audio.StartAudio());
    QVERIFY(audio.isRunning());
    QCOMPARE(receivers(), 1);

    // Waits until a whole second of input has been recorded, so the fit below reads a vector that
    // no longer changes.
    QTRY_VERIFY_WITH_TIMEOUT(entry.kept.load() >= entry.left.size(), 20000);
    // 10 ms at 48 kHz are 480 frames; with two channels of four bytes that makes 3840 bytes.
    QCOMPARE(entry.lastInputBytes.load(), 480 * 2 * 4);
    std::vector<double> y(entry.left.begin(), entry.left.end());
    const tk::test::ToneFit fit = tk::test::fitTone(y, 1000.0, 48000.0, 4800);
    // The tone has to arrive at half of the 32-bit full scale, within a tenth, which catches a
    // wrong scaling from the runtime's sample format.
    QVERIFY2(fit.amplitude > 0.45 * 2147483647.0 && fit.amplitude < 0.55 * 2147483647.0,
        qPrintable(QString::number(fit.amplitude)));
    // A lost, repeated or swapped block would break the phase of the tone and push this ratio
    // down.
    QVERIFY2(fit.snrDb > 60, qPrintable(QString::number(fit.snrDb)));
    QVERIFY(!audio.inputMissing());

    // Play-out: periods of 10 ms (480 frames) from the entry point reach the sender.
    QTRY_VERIFY_WITH_TIMEOUT(sent() - sentBefore >= 4800, 20000);
    // The constant from audioOutputBuffer comes back exactly, so converting it for the sender and
    // back loses nothing.
    QCOMPARE(lastSent(), 12345);

    audio.StopAudio();
    QVERIFY(!audio.isRunning());
    QVERIFY(audio.errorText().isEmpty());
    // Stopping gives back both the receiver and the sender, although base itself lives on.
    QCOMPARE(receivers(), 0);
    QVERIFY(!base.hasSender());
    // Delivers signals still queued from the audio threads. Without it the next check could pass
    // only because they had not arrived yet.
    QCoreApplication::processEvents();
    // A stop that was asked for is not announced as a finished thread.
    QCOMPARE(finished.count(), 0);
}

void TestNdiAudio::silentSourceIsReportedMissing()
{
    NDIbase base;
    base.loadDLL(true);
    RecordingEntry entry;
    NDIaudio audio(&base, &entry);
    QVERIFY(audio.Init(QStringLiteral("FAKEHOST (Silent)"), QString(), -10));
    // Both messages have to appear during the test, the second one too, although the source stays
    // silent throughout.
    QTest::ignoreMessage(QtWarningMsg, "Audio input Missing Data");
    QTest::ignoreMessage(QtWarningMsg, "Audio input Data restored");
    QVERIFY(audio.StartAudio());
    QTRY_VERIFY_WITH_TIMEOUT(audio.inputMissing(), 20000);
    // 120 ms of silence per block stands in for the missing input.
    QCOMPARE(entry.lastInputBytes.load(), 5760 * 2 * 4);
    // 120 ms at 48 kHz are the 5760 frames checked above. The threads may still be recording here;
    // the loop reads the count anew each time and sees only samples already stored.
    for (size_t i = 0; i < entry.kept.load(); ++i)
        QCOMPARE(entry.left[i], 0);
    audio.StopAudio();
    // Stopping clears the flag, so it does not outlast the run.
    QVERIFY(!audio.inputMissing());
}

void TestNdiAudio::longFramesNeverOverrunTheBuffers()
{
    NDIbase base;
    base.loadDLL(true);
    auto setFrame = fakeControl<void (*)(int)>("fakendi_set_frame_samples");
    QVERIFY(setFrame);
    // 100000 frames of two channels: more than the 131072-sample receive buffer.
    setFrame(100000);
    RecordingEntry entry;
    NDIaudio audio(&base, &entry);
    QVERIFY(audio.Init(QStringLiteral("FAKEHOST (Tone)"), QString(), -10));
    // Set up before StartAudio, since the first oversized frame can bring the warning at once.
    QTest::ignoreMessage(QtWarningMsg, "Audio input Missing Data");
    QTest::ignoreMessage(QtWarningMsg, "Audio input Data restored");
    QVERIFY(audio.StartAudio());
    // Two calls show that capture goes on after the first oversized frame.
    QTRY_VERIFY_WITH_TIMEOUT(entry.inputs.load() >= 2, 20000);
    // The block is capped at what the buffer holds: 131072 samples over two channels are 65536
    // frames, not the 100000 sent.
    QCOMPARE(entry.lastInputBytes.load(), 65536 * 2 * 4);
    // An oversized frame counts as missing input, even though a block was still handed on.
    QVERIFY(audio.inputMissing());
    // Back to frames of 10 ms while capture is running: the flag has to clear and the block size
    // return to 3840 bytes without a restart.
    setFrame(480);
    QTRY_VERIFY_WITH_TIMEOUT(!audio.inputMissing(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(entry.lastInputBytes.load(), 480 * 2 * 4, 20000);
    audio.StopAudio();
}

QTEST_GUILESS_MAIN(TestNdiAudio)
#include "tst_ndiaudio.moc"
