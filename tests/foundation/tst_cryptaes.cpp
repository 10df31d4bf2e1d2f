// Tests of cryptAES and the cloak: format, refusals, interoperation with openssl, settings key.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "foundation/crypto/cryptaes.h"
#include "tests/support/testsupport.h"

namespace {

const QString kKey = QStringLiteral("Tq7mZ2vR9xK4pW1nB6cH3jL8dF5sG0aY");
const QString kOtherKey = QStringLiteral("Mw5Ej2Ub8Xo1Ki7Rz4Nf0Cq3Vh6Ts9Ly");
// 32 characters, eight of them outside ASCII but inside Latin-1.
const QString kLatin1Key
    = QString::fromUtf16(u"Cl\u00e9-f\u00fcr-Sendeablauf-\u00c4\u00d6\u00dc-\u00e7\u00f1-2024x");
// The IV is 16 bytes, one AES block, written as the 32 hex digits that openssl expects. It has to
// equal the IV inside cryptAES: in CBC a different one would garble the first block, which holds
// the prefix and the first 8 bytes of text.
const QByteArray kIvHex = QByteArrayLiteral("quorbvelstyanmk.").toHex();

// Set in a child run of this executable: the path of an INI file, or "-" for no settings.
constexpr const char *kProbeVariable = "TK_CLOAK_PROBE";
// Parent and child are the same executable, so the child can encrypt this text and the parent can
// compare against it without passing it along.
const QByteArray kProbeText = QByteArrayLiteral("https://updates.invalid/teskstudio");

// True for empty text as well, so the callers also check the length or the decrypted text.
bool isUpperHex(const QByteArray &text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool isLowerHex(const QByteArray &text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Fills each byte with a value from 0 to 255. The generator is taken by reference and moves on, so
// successive calls differ while a fixed seed repeats the whole series.
QByteArray randomBytes(QRandomGenerator &random, int n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (char &b : bytes) {
        b = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

// 256 bytes from 0x00 to 0xFF, which catches code that stops at a zero byte or treats the text as
// characters.
QByteArray allByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.append(static_cast<char>(i));
    }
    return bytes;
}

// Runs "openssl enc" with AES-256-CBC under key and the format's IV over input; false when it
// does not end with exit code 0 (its error text goes to the test log; it never holds the key).
bool runOpenssl(const QString &openssl, bool decrypting, const QString &key,
    const QByteArray &input, QByteArray *output)
{
    // -K takes the key bytes themselves, so no password derivation is involved: 32 Latin-1
    // characters become 32 bytes and 64 hex digits. With -nosalt the data carries no salt header
    // and is pure cipher text in both directions.
    const tk::test::ProgramRun run = tk::test::runProgram(openssl,
        { QStringLiteral("enc"), decrypting ? QStringLiteral("-d") : QStringLiteral("-e"),
            QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
            QString::fromLatin1(key.toLatin1().toHex()), QStringLiteral("-iv"),
            QString::fromLatin1(kIvHex), QStringLiteral("-nosalt") },
        input);
    // On failure the output argument keeps its former value.
    if (!run.finished || run.exitCode != 0) {
        qWarning("openssl failed: %s", run.err.constData());
        return false;
    }
    *output = run.out;
    return true;
}

// Child side of the settings tests: one initAesCloak per process, so each case runs in its own
// run of this executable. Prints what the parent checks; never a key or a plain text.
QStringList *probeWarnings = nullptr;

// Qt's message handler is a plain function without a context argument, so it reaches the list
// through probeWarnings. Messages of other types are dropped.
void probeMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && probeWarnings != nullptr) {
        probeWarnings->append(message);
    }
}

// Installs the collecting handler, initialises the cloak from the given INI file or from none,
// then prints one name=value line for each fact the parent checks. It calls initAesCloak once in
// either branch.
int runCloakProbe(const QString &iniPath)
{
    QStringList warnings;
    probeWarnings = &warnings;
    qInstallMessageHandler(probeMessageHandler);

    QString configuredValue;
    if (iniPath == QLatin1String("-")) {
        initAesCloak(nullptr);
    } else {
        const QSettings settings(iniPath, QSettings::IniFormat);
        // Read separately from initAesCloak, to learn which text a warning must not reveal. A
        // value that QSettings parses as a list of several texts becomes an empty string here.
        configuredValue = settings.value(QLatin1String(kCloakKeySetting)).toString();
        initAesCloak(&settings);
    }
    // The handler goes before the local list does, so no later message can be written to a list
    // that no longer exists.
    qInstallMessageHandler(nullptr);

    bool namesSetting = false;
    bool showsValue = false;
    for (const QString &warning : warnings) {
        namesSetting = namesSetting || warning.contains(QLatin1String(kCloakKeySetting));
        // Every text contains the empty text, so without the length condition an empty or list
        // value would count as shown. Very short values could also turn up in a warning by chance.
        showsValue
            = showsValue || (configuredValue.size() >= 4 && warning.contains(configuredValue));
    }
    // The cipher is hex, so it holds neither a line break nor an equals sign that could upset the
    // parent's parsing. If the cloak had no key, the value would be empty and the parent's
    // comparison would fail.
    std::printf("warnings=%d\nnames-setting=%d\nshows-value=%d\ncipher=%s\n", int(warnings.size()),
        int(namesSetting), int(showsValue), cloak(kProbeText).constData());
    return 0;
}

} // namespace

// The openssl command is the real peer of the format; CI must have it.

class TestCryptAes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this first and then the other slots in the order of their declaration; a slot
    // ending in _data supplies the rows for the slot of the same name.
    void initTestCase();

    void unusableKeyGivesNothing_data();
    void unusableKeyGivesNothing();
    void roundTrip_data();
    void roundTrip();
    void cipherLength_data();
    void cipherLength();
    void sameTextTwiceDiffers();
    void anySeedDecryptsAnyOther();
    void hexCaseDoesNotMatter();
    void decryptRefuses_data();
    void decryptRefuses();
    void anotherKeyAlmostAlwaysRefused();
    void randomHexAlmostAlwaysRefused();

    void opensslDecryptsOurs_data();
    void opensslDecryptsOurs();
    void weDecryptOpenssls_data();
    void weDecryptOpenssls();
    void prefixIsZeroFilledGeneratorValue();

    void defaultCloakKeyIsUsable();
    // Needs a process in which initAesCloak has not run yet. A test declared before this one must
    // therefore not call it; the cases that need a fresh cloak start a child process instead.
    void cloakOnceFromSettings();
    void cloakKeyFromSettings_data();
    void cloakKeyFromSettings();
};

// The fixture keys themselves must be usable for the tests to mean anything.
void TestCryptAes::initTestCase()
{
    QCOMPARE(kKey.size(), 32);
    QCOMPARE(kOtherKey.size(), 32);
    QCOMPARE(kLatin1Key.size(), 32);
}

void TestCryptAes::unusableKeyGivesNothing_data()
{
    QTest::addColumn<QString>("key");

    QTest::newRow("empty") << QString();
    QTest::newRow("31 characters") << kKey.left(31);
    QTest::newRow("33 characters") << kKey + QLatin1Char('x');
    // The length is right, but U+20AC lies above U+00FF and has no Latin-1 byte, so a check of the
    // length alone would let this key through.
    QTest::newRow("32 characters, one not Latin-1") << kKey.left(31) + QChar(0x20AC);
    // 32 UTF-16 units, as 30 characters and one outside the basic plane.
    QTest::newRow("surrogate pair") << kKey.left(30) + QString::fromUtf16(u"\U0001F3B5");
}

void TestCryptAes::unusableKeyGivesNothing()
{
    QFETCH(QString, key);

    cryptAES good(kKey, 1);
    // Made with a usable key, so the empty result of decrypt below can be blamed on the bad key
    // and not on the input.
    const QByteArray cipher = good.encrypt("level check");
    cryptAES bad(key, 1);
    QVERIFY(!bad.isValid());
    QVERIFY(bad.encrypt("level check").isEmpty());
    QVERIFY(bad.decrypt(cipher).isEmpty());
}

void TestCryptAes::roundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("plain");

    QTest::newRow("1 byte") << kKey << QByteArray("a");
    // 8 prefix bytes and 7 of text make 15, leaving room for a single padding byte in the block.
    // With 8 bytes of text the block is full and a whole block of padding follows.
    QTest::newRow("7 bytes: prefix and text fill one block") << kKey << QByteArray("1234567");
    QTest::newRow("8 bytes") << kKey << QByteArray("12345678");
    QTest::newRow("password") << kKey << QByteArray("s3cr3t-SIP-p4ss");
    QTest::newRow("every byte value") << kKey << allByteValues();
    // The explicit size is needed because the constructor would otherwise stop at the first zero
    // byte and keep just the a.
    QTest::newRow("zero bytes inside") << kKey << QByteArray("a\0b\0\0c", 6);
    QTest::newRow("Latin-1 key") << kLatin1Key << QByteArray("studio 2");
}

void TestCryptAes::roundTrip()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, plain);

    cryptAES aes(key, 42);
    QVERIFY(aes.isValid());
    const QByteArray cipher = aes.encrypt(plain);
    QVERIFY(isUpperHex(cipher));
    QCOMPARE(aes.decrypt(cipher), plain);
}

void TestCryptAes::cipherLength_data()
{
    QTest::addColumn<int>("plainBytes");
    QTest::addColumn<int>("digits");

    // 8 prefix bytes, the text and 1 to 16 padding bytes, two digits each.
    QTest::newRow("0") << 0 << 32;
    QTest::newRow("6") << 6 << 32;
    QTest::newRow("7") << 7 << 32;
    QTest::newRow("8") << 8 << 64;
    // 8 + 23 = 31 bytes take one padding byte: 32 bytes, 64 digits. One byte more fills both
    // blocks, so 16 padding bytes follow: 48 bytes, 96 digits. For 100 it is 108 + 4 = 112 bytes,
    // 224 digits.
    QTest::newRow("23") << 23 << 64;
    QTest::newRow("24") << 24 << 96;
    QTest::newRow("100") << 100 << 224;
}

void TestCryptAes::cipherLength()
{
    QFETCH(int, plainBytes);
    QFETCH(int, digits);

    cryptAES aes(kKey, 3);
    const QByteArray cipher = aes.encrypt(QByteArray(plainBytes, 'p'));
    QCOMPARE(cipher.size(), digits);
    QVERIFY(isUpperHex(cipher));
    // Prefix and padding alone give back nothing.
    QCOMPARE(aes.decrypt(cipher), QByteArray(plainBytes, 'p'));
}

// The IV is fixed, so equal texts would give equal cipher texts if each encryption did not take a
// new prefix. CBC carries the difference in the first block into all later ones.
void TestCryptAes::sameTextTwiceDiffers()
{
    cryptAES aes(kKey, 7);
    const QByteArray first = aes.encrypt("codec password");
    const QByteArray second = aes.encrypt("codec password");
    QVERIFY(first != second);
    QCOMPARE(aes.decrypt(first), QByteArray("codec password"));
    QCOMPARE(aes.decrypt(second), QByteArray("codec password"));
}

// The seed affects the prefix alone, which decrypt throws away, so two programs need to share the
// key but not the seed.
void TestCryptAes::anySeedDecryptsAnyOther()
{
    cryptAES first(kKey, 1);
    cryptAES second(kKey, -987654);
    const QByteArray fromFirst = first.encrypt("from the tool");
    const QByteArray fromSecond = second.encrypt("from the program");
    QCOMPARE(second.decrypt(fromFirst), QByteArray("from the tool"));
    QCOMPARE(first.decrypt(fromSecond), QByteArray("from the program"));

    // The seed fixes the prefixes, so an equal seed repeats the cipher texts.
    cryptAES again(kKey, 1);
    // A fresh object is compared with the first encryption made by the other one; each encryption
    // moves the generator on, so a later one would not match.
    QCOMPARE(again.encrypt("from the tool"), fromFirst);
}

void TestCryptAes::hexCaseDoesNotMatter()
{
    cryptAES aes(kKey, 11);
    const QByteArray cipher = aes.encrypt("mixed case");
    QCOMPARE(aes.decrypt(cipher.toLower()), QByteArray("mixed case"));
    QByteArray mixed = cipher;
    // Lowers the letters at even positions and leaves those at odd positions in upper case.
    for (int i = 0; i < mixed.size(); i += 2) {
        if (mixed.at(i) >= 'A' && mixed.at(i) <= 'F') {
            mixed[i] = static_cast<char>(mixed.at(i) - 'A' + 'a');
        }
    }
    // Makes sure that the text really holds both cases; otherwise the last check would repeat an
    // earlier one. The fixed seed keeps this from depending on chance.
    QVERIFY(mixed != cipher && mixed != cipher.toLower());
    QCOMPARE(aes.decrypt(mixed), QByteArray("mixed case"));
}

void TestCryptAes::decryptRefuses_data()
{
    QTest::addColumn<QByteArray>("text");

    // A fixed seed keeps every row the same from run to run.
    cryptAES aes(kKey, 5);
    // 8 + 26 bytes: three blocks; the first block ends in 'h', which is no padding byte.
    const QByteArray valid = aes.encrypt("abcdefghijklmnopqrstuvwxyz");
    // The rows below cut and insert at fixed positions, which fit a text of three blocks: 34 bytes
    // and 14 of padding are 48 bytes, 96 digits.
    QCOMPARE(valid.size(), 96);
    cryptAES other(kOtherKey, 5);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("two letters") << QByteArray("ZZ");
    QTest::newRow("prose") << QByteArray("this is no cipher text at all!!!");
    QTest::newRow("32 non-hex letters") << QByteArray(32, 'G');
    QTest::newRow("odd length: last digit gone") << valid.chopped(1);
    QTest::newRow("odd length: digit added") << valid + '0';
    // 80 digits are 40 bytes, an even number of digits but no whole number of 16-byte blocks.
    QTest::newRow("half a block gone") << valid.chopped(16);
    // One whole block, so its length is acceptable. It decrypts to a last byte of 0x68, the h,
    // which is above 16 and cannot be a padding length.
    QTest::newRow("only the first block") << valid.left(32);
    QByteArray withG = valid;
    withG[40] = 'G';
    QTest::newRow("one digit G") << withG;
    QByteArray withSpaces = valid;
    // The length stays even at 98, so a test for an odd number of digits would not catch this.
    withSpaces.insert(32, "  ");
    QTest::newRow("two spaces inside") << withSpaces;
    // Skipping what is not a digit would leave the valid text: these must still be refused.
    QTest::newRow("32 spaces inside") << QByteArray(valid).insert(32, QByteArray(32, ' '));
    QTest::newRow("32 tabs and line breaks inside")
        << QByteArray(valid).insert(64, QByteArray("\t\n").repeated(16));
    QTest::newRow("0x in front") << "0x" + valid;
    QTest::newRow("line break after") << valid + "\r\n";
    // A wrong key can yield valid padding by chance, but key, seed and text are fixed here, so the
    // outcome is the same in each run.
    QTest::newRow("made under another key") << other.encrypt("abcdefghijklmnopqrstuvwxyz");
    // A well-formed cipher of an empty text. decrypt answers with an empty array as it does for a
    // refusal, so a caller cannot tell the two apart.
    QTest::newRow("prefix only") << aes.encrypt(QByteArray());
}

void TestCryptAes::decryptRefuses()
{
    QFETCH(QByteArray, text);

    cryptAES aes(kKey, 5);
    QCOMPARE(aes.decrypt(text), QByteArray());
}

// A wrong key leaves the padding valid now and then (a last byte of 0x01 about once in 256).
void TestCryptAes::anotherKeyAlmostAlwaysRefused()
{
    // The fixed seeds make the count below repeatable, so the test cannot fail now and then by bad
    // luck.
    QRandomGenerator random(2024);
    cryptAES right(kKey, 9);
    const cryptAES wrong(kOtherKey, 9);
    const int trials = 500;
    int decrypted = 0;
    for (int trial = 0; trial < trials; ++trial) {
        // The upper bound is exclusive, giving 1 to 59 bytes. The text is never empty, so an empty
        // result cannot be the right answer by accident.
        const QByteArray plain = randomBytes(random, int(random.bounded(1, 60)));
        const QByteArray result = wrong.decrypt(right.encrypt(plain));
        QVERIFY(result != plain);
        decrypted += result.isEmpty() ? 0 : 1;
    }
    // Allows at most 2 percent, 10 of 500, where a rate of one in 256 would give about 2.
    QVERIFY2(decrypted * 50 <= trials, qPrintable(QString::number(decrypted)));
}

void TestCryptAes::randomHexAlmostAlwaysRefused()
{
    QRandomGenerator random(77);
    const cryptAES aes(kKey, 9);
    const int trials = 1000;
    int decrypted = 0;
    for (int trial = 0; trial < trials; ++trial) {
        // 1 to 4 whole blocks in valid hex digits, 32 to 128 of them, so neither length nor digits
        // give a reason to refuse and the decrypted content has to.
        const QByteArray text = randomBytes(random, 16 * int(random.bounded(1, 5))).toHex();
        decrypted += aes.decrypt(text).isEmpty() ? 0 : 1;
    }
    // At most 20 of 1000 may pass, against about 4 expected from a chance padding of one byte.
    QVERIFY2(decrypted * 50 <= trials, qPrintable(QString::number(decrypted)));
}

void TestCryptAes::opensslDecryptsOurs_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("plain");

    // Works here although decrypt cannot show it: openssl returns the prefix too, so an empty text
    // still leaves 8 bytes to check.
    QTest::newRow("empty") << kKey << QByteArray();
    QTest::newRow("short text") << kKey << QByteArray("sip:studio@example.invalid");
    QTest::newRow("every byte value") << kKey << allByteValues();
    QTest::newRow("Latin-1 key") << kLatin1Key << QByteArray("key bytes are Latin-1");
}

void TestCryptAes::opensslDecryptsOurs()
{
    TK_REQUIRE_PROGRAM(openssl, "openssl", "openssl");
    QFETCH(QString, key);
    QFETCH(QByteArray, plain);

    cryptAES aes(key, 13);
    const QByteArray cipher = aes.encrypt(plain);
    QByteArray decrypted;
    // openssl reads raw bytes, so the hex digits are turned back into binary first.
    QVERIFY(runOpenssl(openssl, true, key, QByteArray::fromHex(cipher), &decrypted));
    // openssl has already removed the padding, which leaves the prefix and the text. The prefix
    // digits are lower case although the cipher text around them is upper case.
    QCOMPARE(decrypted.size(), 8 + plain.size());
    QVERIFY(isLowerHex(decrypted.left(8)));
    QCOMPARE(decrypted.mid(8), plain);
}

void TestCryptAes::weDecryptOpenssls_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("plain");

    QTest::newRow("one byte") << kKey << QByteArray("x");
    // 8 + 24 = 32 bytes fill two blocks, so openssl adds a third that is all padding, and decrypt
    // must remove it completely.
    QTest::newRow("two blocks exactly with padding block") << kKey << QByteArray(24, 'b');
    QTest::newRow("every byte value") << kKey << allByteValues();
    QTest::newRow("Latin-1 key") << kLatin1Key << QByteArray("made by the tool");
}

void TestCryptAes::weDecryptOpenssls()
{
    TK_REQUIRE_PROGRAM(openssl, "openssl", "openssl");
    QFETCH(QString, key);
    QFETCH(QByteArray, plain);

    QByteArray cipher;
    // A prefix written by hand takes the place of a generated one; decrypt must drop these 8 bytes
    // whatever they hold.
    QVERIFY(runOpenssl(openssl, false, key, "12345678" + plain, &cipher));
    // The seed does not matter here, since this object never encrypts.
    const cryptAES aes(key, 0);
    QCOMPARE(aes.decrypt(cipher.toHex().toUpper()), plain);
    QCOMPARE(aes.decrypt(cipher.toHex()), plain);
}

// The prefix is the generator's next value as 8 lower-case digits, zero-filled: pick a seed
// whose first value is below 0x10000000 so that the filling shows.
void TestCryptAes::prefixIsZeroFilledGeneratorValue()
{
    TK_REQUIRE_PROGRAM(openssl, "openssl", "openssl");
    int seed = 0;
    quint32 value = 0;
    // About one 32-bit value in 16 lies below the limit, so the search ends after a few seeds. It
    // relies on cryptAES seeding a QRandomGenerator with the same number and using its first value
    // for the first prefix.
    do {
        ++seed;
        value = QRandomGenerator(quint32(seed)).generate();
    } while (value >= 0x10000000u);

    cryptAES aes(kKey, seed);
    QByteArray decrypted;
    QVERIFY(runOpenssl(openssl, true, kKey, QByteArray::fromHex(aes.encrypt("zero")), &decrypted));
    // Width 8, base 16, filled with zeros: a value of 0xabc1234 becomes 0abc1234, followed by the
    // text.
    const QByteArray expected
        = QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toLatin1() + "zero";
    QCOMPARE(decrypted, expected);
}

void TestCryptAes::defaultCloakKeyIsUsable()
{
    const QString key = defaultCloakKey();
    QCOMPARE(key.size(), 32);
    // Printable ASCII without the space, so each character is a single byte in Latin-1 and UTF-8
    // alike.
    for (const QChar c : key) {
        QVERIFY(c.unicode() > 0x20 && c.unicode() < 0x7F);
    }
    // The key must not change between calls, or a cipher text made under one result could not be
    // read under the next.
    QCOMPARE(defaultCloakKey(), key);

    cryptAES aes(key, 17);
    QVERIFY(aes.isValid());
    QCOMPARE(aes.decrypt(aes.encrypt(kProbeText)), kProbeText);
}

// The only initAesCloak of this process: before it nothing works, after it the settings key is
// used, and a later call changes nothing.
void TestCryptAes::cloakOnceFromSettings()
{
    QVERIFY(cloakCrypt == nullptr);
    // An independent object with the key that the settings will name. It supplies a valid cipher
    // text for the check before initialisation and later shows which key the cloak took.
    cryptAES withOther(kOtherKey, 1);
    const QByteArray cipherUnderOther = withOther.encrypt(kProbeText);
    QVERIFY(cloak(kProbeText).isEmpty());
    QVERIFY(uncloak(cipherUnderOther).isEmpty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("cloak.ini")), QSettings::IniFormat);
    // The value need not reach the disk, because initAesCloak reads it through this same QSettings
    // object.
    settings.setValue(QLatin1String(kCloakKeySetting), kOtherKey);
    initAesCloak(&settings);
    QVERIFY(cloakCrypt != nullptr);

    const QByteArray cloaked = cloak(kProbeText);
    QCOMPARE(withOther.decrypt(cloaked), kProbeText);
    QCOMPARE(uncloak(cloaked), kProbeText);
    QCOMPARE(uncloak(cipherUnderOther), kProbeText);
    // Rules out that the built-in key was used in spite of the setting.
    QVERIFY(cryptAES(defaultCloakKey(), 1).decrypt(cloaked).isEmpty());

    const cryptAES *const first = cloakCrypt;
    QSettings unusable(dir.filePath(QStringLiteral("unusable.ini")), QSettings::IniFormat);
    unusable.setValue(QLatin1String(kCloakKeySetting), QStringLiteral("short"));
    // From here on any warning fails the test. The unusable setting would cause one if it were
    // examined, so the later calls must return before they look at it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    initAesCloak(&unusable);
    initAesCloak(nullptr);
    // The same address shows that the object was not replaced; the cast gives QCOMPARE two
    // operands of one type.
    QCOMPARE(static_cast<const cryptAES *>(cloakCrypt), first);
    QCOMPARE(withOther.decrypt(cloak(kProbeText)), kProbeText);
}

void TestCryptAes::cloakKeyFromSettings_data()
{
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("usedKey");
    QTest::addColumn<bool>("warns");

    const QString builtIn = defaultCloakKey();
    // The files are written as raw text and not through QSettings, so the rows also cover how an
    // INI file made by hand is parsed.
    const QByteArray prefix = "[System]\nCloakKey=";
    QTest::newRow("no settings") << false << QByteArray() << builtIn << false;
    QTest::newRow("setting absent")
        << true << QByteArray("[System]\nOther=1\n") << builtIn << false;
    QTest::newRow("other key") << true << prefix + kOtherKey.toLatin1() + '\n'
                               << kOtherKey << false;
    // The file is UTF-8, where each accented letter takes two bytes, but the key counts characters
    // and is still 32 long once read.
    QTest::newRow("Latin-1 key") << true << prefix + kLatin1Key.toUtf8() + '\n'
                                 << kLatin1Key << false;
    QTest::newRow("31 characters") << true << prefix + kOtherKey.left(31).toLatin1() + '\n'
                                   << builtIn << true;
    QTest::newRow("33 characters") << true << prefix + kOtherKey.toLatin1() + "z\n"
                                   << builtIn << true;
    // A setting that is present but empty draws a warning, unlike an absent one, which falls back
    // to the built-in key silently.
    QTest::newRow("empty value") << true << prefix + '\n' << builtIn << true;
    QTest::newRow("not Latin-1") << true
                                 << prefix + (kOtherKey.left(31) + QChar(0x20AC)).toUtf8() + '\n'
                                 << builtIn << true;
    // QSettings splits an unquoted value at the comma. The two parts have 16 characters each, 32
    // together, and still must not be joined into a key.
    QTest::newRow("list of texts") << true << prefix + "abcdefghijklmnop, qrstuvwxyz012345\n"
                                   << builtIn << true;
}

// Writes the row's INI file, runs this executable as a probe on it, parses the printed report and
// decrypts the reported cipher with the key that should have been used.
void TestCryptAes::cloakKeyFromSettings()
{
    QFETCH(bool, withSettings);
    QFETCH(QByteArray, ini);
    QFETCH(QString, usedKey);
    QFETCH(bool, warns);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString probeArgument = QStringLiteral("-");
    if (withSettings) {
        probeArgument = dir.filePath(QStringLiteral("settings.ini"));
        // The file object ends with this block, which flushes and closes the file before the child
        // opens it.
        QFile file(probeArgument);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(ini), ini.size());
    }

    QProcess child;
    // Starts from the parent's environment, so the child still finds what it needs to run, such as
    // library paths.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kProbeVariable), probeArgument);
    child.setProcessEnvironment(environment);
    // No arguments are passed; the variable alone sends the child into the probe.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    QMap<QByteArray, QByteArray> report;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const auto equals = line.indexOf('=');
        // Skips lines without a name, such as the empty piece after the last line break.
        if (equals > 0) {
            report.insert(line.left(equals), line.mid(equals + 1));
        }
    }
    QCOMPARE(report.value("warnings"), warns ? QByteArray("1") : QByteArray("0"));
    QCOMPARE(report.value("names-setting"), warns ? QByteArray("1") : QByteArray("0"));
    QCOMPARE(report.value("shows-value"), QByteArray("0"));
    // A cipher line that is missing or empty decrypts to nothing and fails here, so a probe that
    // printed no cipher cannot pass.
    QCOMPARE(cryptAES(usedKey, 1).decrypt(report.value("cipher")), kProbeText);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Must come before the tests start: a child that ran them would reach the settings test and
    // start children of its own without end.
    if (qEnvironmentVariableIsSet(kProbeVariable)) {
        return runCloakProbe(qEnvironmentVariable(kProbeVariable));
    }
    TestCryptAes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cryptaes.moc"
