// The about box: version line and build identification, the maker logo's system information,
// the fit of a long version line, and the box as the main window hosts it.
#include <QKeyEvent>
#include <QLabel>
#include <QOperatingSystemVersion>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QtTest>

#include "app/main/about.h"
#include "app/main/buildinfo.h"
#include "ui_about.h"

class TstAbout : public QObject
{
    Q_OBJECT

    static QString versionLine(about &box) { return box.form()->VersionNr->text(); }
    static QString footer(about &box) { return box.form()->Footer->text(); }

private slots:
    void form()
    {
        about box;
        QCOMPARE(box.size(), QSize(600, 600));
        QCOMPARE(box.minimumSize(), QSize(600, 600));
        QCOMPARE(box.maximumSize(), QSize(600, 600));
        QCOMPARE(box.windowTitle(), QStringLiteral("About Info"));
        QCOMPARE(box.windowModality(), Qt::ApplicationModal);
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(box.windowFlags() & Qt::CustomizeWindowHint);
        QCOMPARE(box.form()->TeskLogo->accessibleName(), QStringLiteral("Product Logo"));
        QVERIFY(!box.form()->VHALogo->accessibleName().isEmpty());
        QCOMPARE(versionLine(box), QStringLiteral("TESK STUDIO V 6.4.1"));
        QVERIFY(footer(box).contains(QString::number(QDate::currentDate().year())));
        // The images the style sheets name are compiled in.
        for (const char *image : { ":/About", ":/LogoVHA", ":/ButtonAbout" })
            QVERIFY2(!QPixmap(QString::fromLatin1(image)).isNull(), image);
    }

    // The build gives its revision and the compiler's date.
    void buildIdentification()
    {
        const QString id = tk::main::buildIdentification();
        QVERIFY2(QRegularExpression(QStringLiteral("^(\\d+:[0-9a-f]{4,}M?|unknown)$"))
                     .match(id)
                     .hasMatch(),
            qPrintable(id));
        QCOMPARE(tk::main::buildDate(), QString::fromLatin1(__DATE__));
        QVERIFY(QDate::fromString(tk::main::buildDate().simplified(), QStringLiteral("MMM d yyyy"))
                    .isValid());
    }

    // One click on the product logo shows the build, a second returns; Close returns too and
    // asks to go back to the live panel.
    void productLogoTogglesTheBuild()
    {
        about box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QString id = tk::main::buildIdentification();
        const QString build = id.contains(QLatin1Char(':')) || id.contains(QLatin1Char('M'))
            ? id + QLatin1Char(' ') + tk::main::buildDate()
            : QStringLiteral("TESK STUDIO Build ") + id;
        QSignalSpy live(&box, &about::SwitchToLive);

        box.form()->TeskLogo->click();
        QVERIFY(box.details());
        QCOMPARE(versionLine(box), build);
        box.form()->TeskLogo->click();
        QCOMPARE(versionLine(box), QStringLiteral("TESK STUDIO V 6.4.1"));
        QCOMPARE(live.count(), 0);

        // The build stays through hiding and showing, until Close.
        box.form()->TeskLogo->click();
        box.hide();
        box.show();
        QCOMPARE(versionLine(box), build);
        box.form()->Close->click();
        QCOMPARE(live.count(), 1);
        QVERIFY(!box.details());
        QCOMPARE(versionLine(box), QStringLiteral("TESK STUDIO V 6.4.1"));
        // Close without the build shown only asks to return.
        box.form()->Close->click();
        QCOMPARE(live.count(), 2);
        QCOMPARE(versionLine(box), QStringLiteral("TESK STUDIO V 6.4.1"));
    }

    // The count lasts for the run: the fifth and the tenth click show the system, not the
    // others; a new box does not start the count again.
    void makerLogoEveryFifthClick()
    {
        const QString system = QStringLiteral("%1 Dpi/%2 Dpi - Qt %3-64r %4");
        int clicks = 0;
        {
            about box;
            const QString standard = footer(box);
            for (; clicks < 4; ++clicks) {
                box.form()->VHALogo->click();
                QCOMPARE(footer(box), standard);
            }
            box.form()->VHALogo->click();
            ++clicks;
            const QString expected = system.arg(box.physicalDpiX())
                                         .arg(box.logicalDpiX())
                                         .arg(QLatin1String(qVersion()))
                                         .arg(about::osText(QOperatingSystemVersion::current(),
                                             QSysInfo::kernelVersion()));
            QCOMPARE(footer(box), expected);
            QVERIFY(footer(box).contains(QStringLiteral("- Qt 6.")));
            box.retranslate(false);
            QCOMPARE(footer(box), standard);
            box.form()->VHALogo->click();
            ++clicks;
            QCOMPARE(footer(box), standard);
        }
        about second;
        const QString standard = footer(second);
        for (; clicks < 9; ++clicks) {
            second.form()->VHALogo->click();
            QCOMPARE(footer(second), standard);
        }
        second.form()->VHALogo->click();
        QVERIFY(footer(second).contains(QStringLiteral(" Dpi - Qt ")));
    }

    void osText_data()
    {
        QTest::addColumn<QString>("kernel");
        QTest::addColumn<QString>("text");
        QTest::newRow("debian") << "6.1.0-18-amd64"
                                << "OS 6.1.0";
        QTest::newRow("three numbers") << "5.15.153"
                                       << "OS 5.15.153";
        QTest::newRow("two numbers") << "5.10"
                                     << "OS 5.10.0";
        QTest::newRow("suffix on minor") << "6.8-rc1"
                                         << "OS 6.8.0";
        QTest::newRow("nothing") << ""
                                 << "OS 0.0.0";
        QTest::newRow("no number") << "unknown"
                                   << "OS 0.0.0";
    }
    void osText()
    {
        QFETCH(QString, kernel);
        QFETCH(QString, text);
        // Where the system reports its own numbers they count, whatever the kernel says.
        QCOMPARE(about::osText(
                     QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 14, 5, 0), kernel),
            QStringLiteral("OS 14.5.0"));
        QCOMPARE(
            about::osText(QOperatingSystemVersion(QOperatingSystemVersion::Unknown, -1), kernel),
            text);
    }

    void fittedPixelSize_data()
    {
        QTest::addColumn<int>("label");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("fitted");
        QTest::newRow("fits") << 400 << 300 << 27 << 0;
        QTest::newRow("exactly fits") << 400 << 400 << 27 << 0;
        // f = 400 * 256 / 800 = 128; p = 128 * 27 >> 8 = 13; one below: 12.
        QTest::newRow("twice as wide") << 400 << 800 << 27 << 12;
        // f = 255; p = 255 * 27 >> 8 = 26 → 25.
        QTest::newRow("a little wider") << 400 << 401 << 27 << 25;
        QTest::newRow("far too wide") << 10 << 5000 << 27 << 0;
    }
    void fittedPixelSize()
    {
        QFETCH(int, label);
        QFETCH(int, text);
        QFETCH(int, pixels);
        QFETCH(int, fitted);
        QCOMPARE(about::fittedPixelSize(label, text, pixels), fitted);
    }

    // A version line wider than its label is drawn in the smaller pixel font at the next show;
    // one that fits again gets the form's font back.
    void longVersionLineGetsASmallerFont()
    {
        about box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel *line = box.form()->VersionNr;
        QCOMPARE(line->styleSheet(), QString());
        const QString text = QStringLiteral("TESK STUDIO 6.4.1 with a version line far too long");
        line->setText(text);
        const int width = QFontMetrics(line->font()).horizontalAdvance(text);
        QVERIFY(width > line->width());
        const int expected
            = about::fittedPixelSize(line->width(), width, QFontInfo(line->font()).pixelSize());
        QVERIFY(expected > 0);
        box.hide();
        box.show();
        QCOMPARE(
            line->styleSheet(), QStringLiteral("font: %1px; min-height: 1.0em;").arg(expected));
        box.retranslate(true);
        QCOMPARE(line->styleSheet(), QString());
    }

    void keyReleasesGoOn()
    {
        about box;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
        release.accept();
        QCoreApplication::sendEvent(&box, &release);
        QVERIFY(!release.isAccepted());
    }
};

QTEST_MAIN(TstAbout)
#include "tst_about.moc"
