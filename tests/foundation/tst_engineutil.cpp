// Tests of the engine utilities: string copy, CRC-32, byte swaps, Base64 and sleep.
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include <pthread.h>

#include "foundation/engineutil.h"

namespace {

// Gives a view of the array's own storage, not a copy, as the unsigned bytes the CRC functions
// take. The pointer is good only while the array lives unchanged. An empty QByteArray still gives
// a non-null pointer, so the empty rows test length 0, not a null buffer.
const unsigned char *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

// Installed for SIGUSR1, whose default action ends the process. An empty handler still interrupts
// a blocking call, which an ignored signal would not.
void noOpHandler(int) { }

// Lives outside any object because a Qt message handler is a plain function pointer and can carry
// no state. Atomic because Qt may call the handler from any thread.
std::atomic<int> g_messageCount { 0 };

// While installed it swallows messages: it counts them and prints nothing.
void countMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
    ++g_messageCount;
}

// Runs a Python script over input and gives its output lines: Python's zlib is the
// independent CRC-32. False when python3 could not run it.
bool runPython(const QByteArray &script, const QByteArray &input, QByteArrayList *lines)
{
    // Uses only the blocking waitFor calls of QProcess, which need no running event loop; this
    // test program has none. On failure *lines stays untouched.
    QProcess python;
    python.start(QStringLiteral("python3"), { QStringLiteral("-c"), QString::fromLatin1(script) });
    if (!python.waitForStarted(10000))
        return false;
    python.write(input);
    // Both the CRC script's read() and the end of the process depend on this end of input. Without
    // it the script would wait for more and the wait below would run into its 30 seconds.
    python.closeWriteChannel();
    // A missing zlib shows up here: the failed import makes Python exit with a code other than 0.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return false;
    *lines = python.readAllStandardOutput().split('\n');
    // Splitting leaves an empty item after the last newline, so 256 printed lines give 257 items.
    // Callers therefore compare the size with >= and not with ==.
    return true;
}

// Fails the test in CI, where python3 is installed, and skips it elsewhere when it is missing.
#define RUN_PYTHON(script, input, lines)                                                           \
    do {                                                                                           \
        if (!runPython(script, input, lines)) {                                                    \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                QFAIL("python3 with zlib is needed: install the package python3");                 \
            QSKIP("python3 with zlib is missing (package python3)");                               \
        }                                                                                          \
    } while (false)

} // namespace

// Qt Test runs the private slots as tests; a slot X with a partner X_data runs once per row that
// X_data adds. The buffer tests fill memory with 'G' beyond the size they pass, so a write past
// the end changes a guard byte. The tests on random input log their seed first, so that a failing
// input can be generated again.
class TstEngineUtil : public QObject
{
    Q_OBJECT

private slots:
    // The tested field has 8 bytes, one of them for the NUL, so 7 characters are the longest text
    // that fits. A longer text is refused as a whole and leaves an empty field; it is not cut to 7
    // characters.
    void safeStrCopy_data()
    {
        QTest::addColumn<QByteArray>("source");
        // A flag of its own is needed because constData() of a QByteArray is not null even for an
        // empty array.
        QTest::addColumn<bool>("nullSource");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("copied");
        QTest::newRow("7 characters fit a field of 8")
            << QByteArray("1234567") << false << QByteArray("1234567") << true;
        QTest::newRow("8 characters empty it")
            << QByteArray("12345678") << false << QByteArray() << false;
        QTest::newRow("far too long") << QByteArray(100, 'x') << false << QByteArray() << false;
        QTest::newRow("empty text") << QByteArray() << false << QByteArray() << true;
        QTest::newRow("null source empties") << QByteArray() << true << QByteArray() << true;
    }
    void safeStrCopy()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, nullSource);
        QFETCH(QByteArray, expected);
        QFETCH(bool, copied);
        char field[8 + 4];
        // With no NUL left in the field, a terminator found afterwards must come from the call.
        std::memset(field, 'G', sizeof field);
        QCOMPARE(SafeStrCopy(field, nullSource ? nullptr : source.constData(), 8), copied);
        // Reads up to the first NUL, so this checks the text and its terminator together.
        QCOMPARE(QByteArray(field), expected);
        // Nothing is written past the field.
        QCOMPARE(QByteArray(field + 8, 4), QByteArray("GGGG"));
    }

    void safeStrCopyNullDestination() { QVERIFY(!SafeStrCopy(nullptr, "x", 8)); }

    // The smallest sizes: one byte holds just the NUL, so the empty text succeeds and "a" fails.
    // Size 0 must fail and write nothing, not even a NUL.
    void safeStrCopyTinyFields_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("copied");
        QTest::newRow("empty text, one byte") << QByteArray("") << 1 << true;
        QTest::newRow("one character, one byte") << QByteArray("a") << 1 << false;
        QTest::newRow("one character, two bytes") << QByteArray("a") << 2 << true;
        QTest::newRow("no room at all") << QByteArray("") << 0 << false;
    }
    void safeStrCopyTinyFields()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, size);
        QFETCH(bool, copied);
        QByteArray field(size + 4, 'G');
        QCOMPARE(SafeStrCopy(field.data(), source.constData(), size_t(size)), copied);
        // With size 0 the array begins with guard bytes and holds no terminated text to compare;
        // the guard check below covers that row.
        if (size > 0)
            QCOMPARE(QByteArray(field.constData()), copied ? source : QByteArray());
        QCOMPARE(field.mid(size), QByteArray(4, 'G'));
    }

    void safeStrCopyTracesNothingOfARefusedText()
    {
        // Fields like these hold passwords: a refused one must not reach any log.
        g_messageCount = 0;
        // The handler is put back before the first QVERIFY. A failing check returns at once and
        // would otherwise leave the counter installed, hiding the output of later tests.
        const QtMessageHandler previous = qInstallMessageHandler(countMessage);
        char field[8];
        // The text has 15 characters for a field of 8, so the call takes the refusal path.
        const bool copied = SafeStrCopy(field, "secret-password", sizeof field);
        qInstallMessageHandler(previous);
        QVERIFY(!copied);
        QCOMPARE(g_messageCount.load(), 0);
    }

    // The empty input gives 0 because the start value 0xFFFFFFFF is inverted at the end. The 32
    // zeros give a value other than 0 for the same reason: from a register of 0, zero bytes would
    // change nothing.
    void crcKnownValues_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<uint>("expected");
        QTest::newRow("empty") << QByteArray() << 0u;
        QTest::newRow("check value") << QByteArray("123456789") << 0xCBF43926u;
        QTest::newRow("a") << QByteArray("a") << 0xE8B7BE43u;
        QTest::newRow("fox") << QByteArray("The quick brown fox jumps over the lazy dog")
                             << 0x414FA339u;
        QTest::newRow("zeros") << QByteArray(32, '\0') << 0x190A55ADu;
    }
    void crcKnownValues()
    {
        QFETCH(QByteArray, input);
        QFETCH(uint, expected);
        QCOMPARE(crc(bytes(input), int(input.size())), expected);
    }

    void crcTableEntries()
    {
        QCOMPARE(crc_table_entry(0), 0u);
        QCOMPARE(crc_table_entry(1), 0x77073096u);
        // Byte 128 has only its top bit set. Seven right shifts bring it to the lowest place and
        // the eighth replaces it by the polynomial, so this entry is the reflected CRC-32
        // polynomial itself.
        QCOMPARE(crc_table_entry(128), 0xEDB88320u);
        QCOMPARE(crc_table_entry(255), 0x2D02EF8Du);
    }

    void crcTableAgreesWithZlib()
    {
        // Entry n is the register after the byte n from 0: zlib's crc32 of that byte, started
        // from 0xFFFFFFFF, is its complement.
        QByteArrayList answers;
        // RUN_PYTHON is a macro because QFAIL and QSKIP return from the function they stand in;
        // inside a helper they would leave only the helper.
        RUN_PYTHON("import zlib\nfor n in range(256):\n"
                   "    print('%08x' % (zlib.crc32(bytes([n]), 0xFFFFFFFF) ^ 0xFFFFFFFF))\n",
            QByteArray(), &answers);
        QVERIFY(answers.size() >= 256);
        for (unsigned n = 0; n < 256; ++n) {
            const unsigned char byte = static_cast<unsigned char>(n);
            // number() drops leading zeros while the script prints eight digits, so entry 0 must
            // grow from "0" to "00000000" to match.
            QCOMPARE(
                QByteArray::number(crc_table_entry(n), 16).rightJustified(8, '0'), answers[int(n)]);
            // Shows that update_crc inverts neither the start nor the result: from register 0, one
            // byte gives exactly its table entry.
            QCOMPARE(update_crc(0, &byte, 1), static_cast<unsigned long>(crc_table_entry(n)));
        }
    }

    // The buffer takes the CRC with its highest byte first, whatever the host. The returned word
    // is those four bytes read in host order, so on a little-endian machine it is 0x2639F4CB, not
    // 0xCBF43926.
    void crcNetworkByteOrder()
    {
        unsigned char out[4] = {};
        const QByteArray digits("123456789");
        const uint32_t word = crc_nbo(out, bytes(digits), 9);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 4), QByteArray::fromHex("CBF43926"));
        uint32_t fromBytes;
        // Copying the bytes avoids the alignment and aliasing rules that reading through a cast
        // pointer would break.
        std::memcpy(&fromBytes, out, 4);
        QCOMPARE(word, fromBytes);
    }

    // update_crc carries a raw register, so the caller starts it with 0xFFFFFFFF and inverts it
    // once after the last part. The 252 bytes are split at 0, 13, 26 and so on up to 247, which
    // includes an empty first part.
    void crcContinuesOverSplitBuffers()
    {
        const QByteArray data = QByteArray("0123456789abcdefghijklmnopqrstuvwxyz").repeated(7);
        for (int split = 0; split <= data.size(); split += 13) {
            unsigned long reg = update_crc(0xFFFFFFFFul, bytes(data), split);
            reg = update_crc(reg, bytes(data) + split, int(data.size()) - split);
            QCOMPARE(uint32_t(reg ^ 0xFFFFFFFFul), crc(bytes(data), int(data.size())));
        }
        // Lengths of 0 and below must hand the register back unchanged.
        QCOMPARE(update_crc(0x12345678ul, bytes(data), 0), 0x12345678ul);
        QCOMPARE(update_crc(0x12345678ul, bytes(data), -5), 0x12345678ul);
    }

    void crcAgreesWithZlib()
    {
        // An independent implementation: Python's zlib over random buffers.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator rng(seed);
        QByteArrayList buffers;
        // Each buffer travels as one hex word per line, which keeps arbitrary bytes, newlines and
        // zeros included, out of the way of text input.
        QByteArray script = "import sys, zlib\nfor h in sys.stdin.read().split():\n"
                            "    print('%08x' % zlib.crc32(bytes.fromhex(h)))\n";
        QByteArray input;
        for (int i = 0; i < 50; ++i) {
            // Lengths run from 1 to 599. An empty buffer would be a blank line, which split()
            // drops, and the later answers would then belong to the wrong buffers.
            QByteArray b(int(rng.bounded(1, 600)), Qt::Uninitialized);
            for (char &c : b)
                c = char(rng.bounded(256));
            buffers.append(b);
            input += b.toHex() + '\n';
        }
        QByteArrayList answers;
        RUN_PYTHON(script, input, &answers);
        QVERIFY(answers.size() >= buffers.size());
        for (int i = 0; i < buffers.size(); ++i) {
            const int len = int(buffers[i].size());
            QCOMPARE(QByteArray::number(crc(bytes(buffers[i]), len), 16).rightJustified(8, '0'),
                answers[i]);
            unsigned char out[4];
            crc_nbo(out, bytes(buffers[i]), len);
            // The bytes from crc_nbo are already in printing order, so their hex text equals the
            // script's answer without any swap.
            QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 4).toHex(), answers[i]);
        }
    }

    void byteSwaps()
    {
        QCOMPARE(xchg32(0x11223344u), 0x44332211u);
        QCOMPARE(xchg32(0xFF000001u), 0x010000FFu);
        QCOMPARE(xchg16(0x1234u), 0x3412u);
        // Only the low 16 bits count: the upper half 0xABCD must not appear in the result.
        QCOMPARE(xchg16(0xABCD1234u), 0x3412u);
    }

    void byteSwapsAgreeWithQt()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator rng(seed);
        for (int i = 0; i < 1000; ++i) {
            const quint32 v = rng.generate();
            QCOMPARE(xchg32(v), qbswap(v));
            // qbswap takes its width from the argument type, so the cast to quint16 makes it swap
            // two bytes and not four.
            QCOMPARE(xchg16(v), uint(qbswap(quint16(v & 0xFFFFu))));
        }
    }

    // Decoding works on whole groups of four characters; the count leaves out the terminating NUL.
    // Padding does not end the text: "QQ==QUI=" gives 1 + 2 = 3 bytes. In "QU\nD", Q (16) and U
    // (20) give 0x41, the second byte is left out, and D (3) after a break counted as 0 gives
    // 0x03.
    void base64Table_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("three bytes") << QByteArray("QUJD") << QByteArray::fromHex("414243") << 3;
        QTest::newRow("one pad") << QByteArray("QUI=") << QByteArray::fromHex("4142") << 2;
        QTest::newRow("two pads") << QByteArray("QQ==") << QByteArray::fromHex("41") << 1;
        QTest::newRow("incomplete group ignored") << QByteArray("QUJ") << QByteArray() << 0;
        QTest::newRow("empty") << QByteArray() << QByteArray() << 0;
        QTest::newRow("tail after a group ignored")
            << QByteArray("QUJDRA") << QByteArray("ABC") << 3;
        QTest::newRow("padded groups one after another")
            << QByteArray("QQ==QUI=") << QByteArray("AAB") << 3;
        // The break takes the third place as padding; the fourth still yields its byte.
        QTest::newRow("line break counts as padding")
            << QByteArray("QU\nD") << QByteArray::fromHex("4103") << 2;
    }
    void base64Table()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QFETCH(int, count);
        char out[64];
        std::memset(out, 'G', sizeof out);
        QCOMPARE(base64_decode(text.constData(), out, sizeof out), count);
        // The terminator must follow the decoded bytes directly, also when there are none.
        QCOMPARE(out[count], '\0');
        QCOMPARE(QByteArray(out, count), expected);
    }

    void base64AgreesWithQt()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator rng(seed);
        for (int i = 0; i < 500; ++i) {
            QByteArray plain(int(rng.bounded(0, 200)), Qt::Uninitialized);
            for (char &c : plain)
                c = char(rng.bounded(256));
            const QByteArray text = plain.toBase64();
            // One byte more than the plain data, for the NUL: the smallest buffer that can
            // succeed.
            QByteArray out(plain.size() + 1, 'G');
            QCOMPARE(
                base64_decode(text.constData(), out.data(), size_t(out.size())), int(plain.size()));
            QCOMPARE(out.left(plain.size()), plain);
            QCOMPARE(out.at(plain.size()), '\0');
        }
    }

    void base64RandomTextsAtTheEdgeOfTheBuffer()
    {
        // The exact size succeeds, one byte less fails; neither writes past the buffer.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator rng(seed);
        for (int i = 0; i < 300; ++i) {
            QByteArray plain(int(rng.bounded(0, 100)), Qt::Uninitialized);
            for (char &c : plain)
                c = char(rng.bounded(256));
            const QByteArray text = plain.toBase64();
            // For plain data of n bytes, n + 1 must return n and n must return -1. Empty plain
            // data makes the second size 0, where not even a NUL may be written; hence the test
            // for size > 0 below.
            for (const qsizetype size : { plain.size() + 1, plain.size() }) {
                QByteArray buffer(size + 8, 'G');
                const int result = base64_decode(text.constData(), buffer.data(), size_t(size));
                QCOMPARE(result, size > plain.size() ? int(plain.size()) : -1);
                QCOMPARE(buffer.mid(size), QByteArray(8, 'G'));
                if (result >= 0)
                    QCOMPARE(buffer.left(result), plain);
                else if (size > 0)
                    QCOMPARE(buffer.at(0), '\0');
            }
        }
    }

    // A null text counts as an empty one: 0 bytes and a NUL. A null buffer of size 0 has no room
    // for that NUL, so it gives -1.
    void base64NullText()
    {
        char out[4] = { 'G', 'G', 'G', 'G' };
        QCOMPARE(base64_decode(nullptr, out, sizeof out), 0);
        QCOMPARE(out[0], '\0');
        QCOMPARE(base64_decode("QUJD", nullptr, 0), -1);
    }

    void base64NeverWritesPastTheBuffer_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("result");
        const QByteArray nine = QByteArray("123456789").toBase64(); // 12 characters, 9 bytes
        QTest::newRow("exact fit") << nine << 10 << 9;
        QTest::newRow("one byte short") << nine << 9 << -1;
        QTest::newRow("room for the NUL only") << nine << 1 << -1;
        // 4000 characters stand for 3000 bytes, far more than the 3 available, so a missing bounds
        // check would run well into the guard bytes.
        QTest::newRow("long text, tiny buffer") << QByteArray(4000, 'A') << 3 << -1;
        QTest::newRow("empty text, one byte") << QByteArray() << 1 << 0;
        QTest::newRow("no room at all") << nine << 0 << -1;
    }
    void base64NeverWritesPastTheBuffer()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, size);
        QFETCH(int, result);
        QByteArray buffer(size + 16, 'G');
        QCOMPARE(base64_decode(text.constData(), buffer.data(), size_t(size)), result);
        QCOMPARE(buffer.mid(size), QByteArray(16, 'G'));
        // A failed call must leave an empty string, not a piece of the decoded data, wherever
        // there is room for the NUL.
        if (result < 0 && size > 0)
            QCOMPARE(buffer.at(0), '\0');
    }

    void mysleepWaits_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("nothing") << 0;
        QTest::newRow("under a second") << 150;
        QTest::newRow("whole second") << 1000;
        QTest::newRow("seconds and a part") << 1500;
    }
    void mysleepWaits()
    {
        // A lower bound only: how much longer the system lets it sleep is not ours to judge.
        QFETCH(int, ms);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(mysleep(ms), 0);
        // Allows 1 ms less than asked: 1500 ms passes from 1499000000 ns on. The cast comes before
        // the multiplication because an int would overflow from 2148 ms on.
        QVERIFY2(timer.nsecsElapsed() >= qint64(ms) * 1000000 - 1000000,
            qPrintable(QStringLiteral("woke after %1 ms").arg(timer.elapsed())));
    }

    void mysleepNegativeIsNoWait() { QCOMPARE(mysleep(-5), 0); }

    void mysleepReturnsEarlyOnASignal()
    {
        struct sigaction action = {};
        struct sigaction previous = {};
        action.sa_handler = noOpHandler; // no SA_RESTART: the wait must end
        sigemptyset(&action.sa_mask);
        QCOMPARE(sigaction(SIGUSR1, &action, &previous), 0);

        // Must be taken here: inside the lambda pthread_self() would name the interrupting thread.
        const pthread_t sleeper = pthread_self();
        std::atomic<bool> done { false };
        std::thread interrupter([&] {
            // Signal until the sleep has ended, so a signal sent before it began is no problem.
            while (!done.load()) {
                // Aims at the sleeping thread itself; a signal sent to the process could be
                // delivered to another thread.
                pthread_kill(sleeper, SIGUSR1);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        // Undisturbed this would last a minute and return 0 like the finished waits above, so -1
        // marks an interrupted wait.
        const int result = mysleep(60000);
        done = true;
        // Join before the old action returns and before QCOMPARE: a late signal could otherwise
        // meet the default action and end the process, and destroying a thread that was not joined
        // calls std::terminate.
        interrupter.join();
        sigaction(SIGUSR1, &previous, nullptr);
        QCOMPARE(result, -1);
    }
};

// Creates no application object. The .moc file is included below because the class with Q_OBJECT
// is defined in this source file.
QTEST_APPLESS_MAIN(TstEngineUtil)
#include "tst_engineutil.moc"
