// Tests of the file-name cleaner: removed characters, dots, control characters, reserved device
// names, the length limit, and that no cleaned name leaves its folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "foundation/filenames.h"

// Checks sanitizeFileName, which changes the name in place and returns whether anything usable is
// left; with false the name is empty. Two tables compare exact results, for the cleaning rules and
// for the limit of 200 UTF-8 bytes. A random test then creates real files under cleaned names and
// checks that each lands directly in its folder.
class TstFileNames : public QObject
{
    Q_OBJECT

private slots:
    void cleans_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("usable");

        // The result keeps two blanks before "live": runs of white space are joined before the
        // asterisk between them is removed, and not once more afterwards.
        QTest::newRow("outer blanks, colon, slash, lone asterisk, apostrophes")
            << QStringLiteral("  Show: news 2024/01/31 * 'live'  ")
            << QStringLiteral("Show news 20240131  live") << true;
        // Tabs and line breaks are control characters too, but count as white space here: they
        // become one blank instead of vanishing, which would join the words.
        QTest::newRow("inner white space runs")
            << QStringLiteral("a \t\n  b\r\nc") << QStringLiteral("a b c") << true;
        // Twelve removed characters stand between thirteen letters, so one that is wrongly kept
        // shows up at its place.
        QTest::newRow("every removed character") << QStringLiteral("a<b>c:d\"e/f\\g|h?i*j%k`l'm")
                                                 << QStringLiteral("abcdefghijklm") << true;
        QTest::newRow("unicode kept") << QStringLiteral("Morgenshow Übertragung ß")
                                      << QStringLiteral("Morgenshow Übertragung ß") << true;
        QTest::newRow("underscore and inner dots kept")
            << QStringLiteral("take_001.part.2") << QStringLiteral("take_001.part.2") << true;

        // Separators and dots.
        QTest::newRow("parent path")
            << QStringLiteral("../../etc/passwd") << QStringLiteral("etcpasswd") << true;
        QTest::newRow("windows parent path")
            << QStringLiteral("..\\..\\boot.ini") << QStringLiteral("boot.ini") << true;
        // Only the separators go; the folder names stay and merge into one harmless entry name.
        QTest::newRow("absolute path")
            << QStringLiteral("/tmp/x") << QStringLiteral("tmpx") << true;
        QTest::newRow("dot dot") << QStringLiteral("..") << QString() << false;
        QTest::newRow("dot") << QStringLiteral(".") << QString() << false;
        QTest::newRow("dots and blanks") << QStringLiteral(" . .. . ") << QString() << false;
        // The dots are at neither end until the asterisks are gone, so the ends must be trimmed
        // after the removal. Otherwise the result would be "..", the parent folder.
        QTest::newRow("dot dot between removed characters")
            << QStringLiteral("*..*") << QString() << false;
        QTest::newRow("hidden file")
            << QStringLiteral(".bashrc") << QStringLiteral("bashrc") << true;
        QTest::newRow("trailing dot and blank")
            << QStringLiteral("take. ") << QStringLiteral("take") << true;
        QTest::newRow("blank left at the end by a removal")
            << QStringLiteral("take *") << QStringLiteral("take") << true;

        // Control characters.
        QTest::newRow("C0 and DEL") << QString::fromUtf8("a\x01"
                                                         "b\x1b"
                                                         "c\x7f"
                                                         "d")
                                    << QStringLiteral("abcd") << true;
        // The length 5 is passed because the conversion would otherwise stop at the NUL and the
        // row would test just "ab".
        QTest::newRow("NUL inside")
            << QString::fromUtf8("ab\0cd", 5) << QStringLiteral("abcd") << true;
        // Built from a QChar because the single byte 0x9b is not valid UTF-8.
        QTest::newRow("C1 control")
            << QString(QStringLiteral("a") + QChar(0x9b) + "b") << QStringLiteral("ab") << true;
        QTest::newRow("only controls") << QString::fromUtf8("\x01\x02\x03") << QString() << false;

        // Device names reserved on Windows.
        QTest::newRow("CON") << QStringLiteral("CON") << QStringLiteral("_CON") << true;
        // The part before the dot decides, in any letter case; a leading underscore makes the name
        // usable and keeps the rest as it was.
        QTest::newRow("con with extension")
            << QStringLiteral("con.wav") << QStringLiteral("_con.wav") << true;
        QTest::newRow("Lpt1") << QStringLiteral("Lpt1") << QStringLiteral("_Lpt1") << true;
        // The blank before the dot is ignored when the name is compared with the reserved ones,
        // yet it stays in the result.
        QTest::newRow("nul before blank and dot")
            << QStringLiteral("nul .txt") << QStringLiteral("_nul .txt") << true;
        // The whole base name must match: a reserved name at its start, as here or in "CONSOLE",
        // changes nothing.
        QTest::newRow("COM10 is not reserved")
            << QStringLiteral("COM10") << QStringLiteral("COM10") << true;
        QTest::newRow("CONSOLE is not reserved")
            << QStringLiteral("CONSOLE") << QStringLiteral("CONSOLE") << true;

        // Nothing left.
        QTest::newRow("empty") << QString() << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << QString() << false;
        QTest::newRow("removed characters only") << QStringLiteral("/\\*?") << QString() << false;
    }
    void cleans()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(bool, usable);
        QString name = input;
        QCOMPARE(sanitizeFileName(name), usable);
        // Also checked for the unusable rows, which must end up empty and not half cleaned.
        QCOMPARE(name, expected);
    }

    void limitsTheLengthInUtf8Bytes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString e = QStringLiteral("é"); // 2 bytes
        const QString clef = QString::fromUcs4(U"\U0001D11E"); // 4 bytes, a surrogate pair
        QTest::newRow("200 ASCII kept") << QString(200, 'a') << QString(200, 'a');
        QTest::newRow("300 ASCII cut") << QString(300, 'a') << QString(200, 'a');
        // 199 + 2 bytes make 201, one too many, so the whole character goes and 199 bytes remain.
        QTest::newRow("two-byte character not split") << QString(199, 'a') + e << QString(199, 'a');
        QTest::newRow("two-byte characters") << e.repeated(150) << e.repeated(100);
        // 198 + 4 bytes make 202. Cutting between the two halves of the pair would leave an
        // invalid character, so both go.
        QTest::newRow("surrogate pairs not split") << QString(198, 'a') + clef << QString(198, 'a');
        QTest::newRow("four-byte characters") << clef.repeated(60) << clef.repeated(50);
        // The cut at 200 bytes leaves the dot as the last character. Dots at the end must
        // therefore be trimmed after the cut too, which gives 199.
        QTest::newRow("dot left at the cut")
            << QString(199, 'a') + QStringLiteral(".wav") << QString(199, 'a');
    }
    void limitsTheLengthInUtf8Bytes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString name = input;
        QVERIFY(sanitizeFileName(name));
        QCOMPARE(name, expected);
        // Counts encoded bytes; size() of the QString would count UTF-16 units, only 100 for the
        // row of two-byte characters.
        QVERIFY(name.toUtf8().size() <= 200);
    }

    // Random names of risky characters: every cleaned name is one entry of its folder.
    void neverLeavesItsFolder()
    {
        // The folder under test lies inside a root that belongs to this test alone, so a name that
        // climbs one level up leaves a trace there.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir base(root.path());
        QVERIFY(base.mkdir(QStringLiteral("inside")));
        QDir inside(base.filePath(QStringLiteral("inside")));
        // Resolved once, because the path of the temporary folder may itself contain symbolic
        // links.
        const QString canonicalInside = QFileInfo(inside.path()).canonicalFilePath();

        // Weighted towards trouble: these characters can form "../", drive-like names, hidden
        // files, "CON", and names with a NUL or a line break.
        const QList<QChar> alphabet { QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('.'),
            QLatin1Char(' '), QLatin1Char(':'), QLatin1Char('~'), QLatin1Char('a'),
            QLatin1Char('C'), QLatin1Char('O'), QLatin1Char('N'), QChar(0), QChar(0x0a),
            QChar(0x1f), QChar(0xe9), QChar(0x2028) };
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator rng(seed);
        for (int round = 0; round < 400; ++round) {
            QString name;
            // Lengths from 1 to 11, short enough that names made only of dots, blanks and
            // separators come up.
            const int length = int(rng.bounded(1, 12));
            for (int i = 0; i < length; ++i)
                name.append(alphabet.at(int(rng.bounded(alphabet.size()))));
            const QString original = name;
            if (!sanitizeFileName(name)) {
                QVERIFY2(name.isEmpty(), qPrintable(original));
                continue;
            }
            QVERIFY2(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
                    && !name.startsWith(QLatin1Char('.')) && !name.contains(QChar(0)),
                qPrintable(name));

            const QString path = inside.filePath(name);
            // Compares the paths as text, before any file exists; the canonical check below asks
            // the file system, which needs the file to be there.
            QCOMPARE(QFileInfo(path).absolutePath(), inside.absolutePath());
            QFile file(path);
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
            file.close();
            QCOMPARE(QFileInfo(path).canonicalPath(), canonicalInside);
            // The listing must show exactly this name, so the file system has neither split nor
            // shortened it.
            QVERIFY(inside.entryList(QDir::Files | QDir::Hidden).contains(name));
            // Removed each round, so that a file left by an earlier round cannot make a later
            // check pass.
            QVERIFY(QFile::remove(path));
        }
        // Nothing was created next to the folder.
        QCOMPARE(base.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("inside") });
    }
};

QTEST_APPLESS_MAIN(TstFileNames)
#include "tst_filenames.moc"
