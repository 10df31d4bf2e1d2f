// The add-phonebook-from-URL dialog: its form and stored place, and how OK, Cancel and the
// answer of the load close it; the test stands in for the main window, which deletes the
// dialog on hideme. With "--screenshot <file.png>" it renders the dialog with an address.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/stations/ui/chooseurl.h"
#include "ui_chooseurl.h"

// Runs the dialog against a settings file that is made anew for each test. The dialog reports with
// two signals, NewURL to ask for a load and hideme to ask for its end, and hears the result
// through ready(). The tests play the owner's part, including deleting the dialog.
class TstChooseUrl : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Valid only between init() and cleanup(), which QtTest calls around each test function.
    QSettings *m_settings = nullptr;

private slots:
    // The folder outlives the single test, so the old file is removed first; a geometry stored by
    // one test would otherwise change the size that form() expects.
    void init()
    {
        QFile::remove(m_dir.filePath("settings.ini"));
        m_settings = new QSettings(m_dir.filePath("settings.ini"), QSettings::IniFormat);
    }
    void cleanup()
    {
        delete m_settings;
        m_settings = nullptr;
    }

    void form()
    {
        ChooseURL d(*m_settings);
        QCOMPARE(d.objectName(), QStringLiteral("ChooseURL"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Add phonebook from a URL"));
        QCOMPARE(d.size(), QSize(508, 131));
        QVERIFY(d.isSizeGripEnabled());
        Ui::ChooseURL *ui = d.form();
        QCOMPARE(ui->lineEdit->accessibleName(), QStringLiteral("url"));
        QVERIFY(ui->lineEdit->inputMethodHints() & Qt::ImhUrlCharactersOnly);
        QVERIFY(ui->lineEdit->inputMask().isEmpty());
        QVERIFY(ui->lineEdit->text().isEmpty());
        QCOMPARE(ui->OK->text(), QStringLiteral("Ok"));
        QCOMPARE(ui->Cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(!ui->OK->autoDefault() && !ui->Cancel->autoDefault());
        QCOMPARE(ui->frame->frameShadow(), QFrame::Raised);
        QCOMPARE(ui->frame->midLineWidth(), 1);
        d.init(QStringLiteral("https://books.example/a.csv"));
        QCOMPARE(ui->lineEdit->text(), QStringLiteral("https://books.example/a.csv"));
    }

    // With no address there is nothing to wait for, so OK asks to be hidden at once and sends no
    // NewURL.
    void emptyAddressLoadsNothing()
    {
        ChooseURL d(*m_settings);
        QSignalSpy url(&d, &ChooseURL::NewURL);
        QSignalSpy hide(&d, &ChooseURL::hideme);
        d.form()->OK->click();
        QCOMPARE(url.size(), 0);
        QCOMPARE(hide.size(), 1);
    }

    void loadAnswerDecides()
    {
        // The owner's side: a queued load that answers later, deleting on hideme.
        QPointer<ChooseURL> d = new ChooseURL(*m_settings);
        int result = 1;
        QStringList loads;
        connect(
            d, &ChooseURL::NewURL, this,
            [&](const QString &u) {
                loads << u;
                // The result is copied when the load starts, so changing the variable afterwards
                // affects only later loads.
                QTimer::singleShot(0, this, [&, r = result] {
                    if (d)
                        d->ready(r);
                });
            },
            Qt::QueuedConnection);
        // Queued, so the deletion happens from the event loop and not while the dialog is still
        // inside the code that emitted hideme.
        connect(
            d, &ChooseURL::hideme, this, [&] { delete d; }, Qt::QueuedConnection);

        d->init(QStringLiteral("https://books.example/missing.csv"));
        d->form()->OK->click();
        QVERIFY(d->loadPending());
        QVERIFY(!d->form()->OK->isEnabled());
        d->form()->OK->click(); // a second OK while loading starts nothing
        QTRY_COMPARE(loads.size(), 1);
        QTRY_VERIFY(!d->loadPending());
        // Gives a queued hideme time to arrive. Without the wait, a dialog that closes on failure
        // could still look alive in the next check.
        QTest::qWait(20);
        // The load failed: still there, with the address, ready for another try.
        QVERIFY(d);
        QCOMPARE(d->form()->lineEdit->text(), QStringLiteral("https://books.example/missing.csv"));
        QVERIFY(d->form()->OK->isEnabled());

        // Zero means that the load succeeded, and only then may the dialog close. Two loads in
        // total confirm that the extra OK clicked during the first one was ignored.
        result = 0;
        d->form()->OK->click();
        QTRY_VERIFY(!d);
        QCOMPARE(loads.size(), 2);
    }

    // Cancel during a load is remembered and takes effect with the answer. Even the failure code
    // 1, which otherwise keeps the dialog open, then leads to hideme. Without a load running,
    // Cancel hides at once.
    void cancelWhileLoadingWaitsForTheAnswer()
    {
        QPointer<ChooseURL> d = new ChooseURL(*m_settings);
        QSignalSpy hide(d.data(), &ChooseURL::hideme);
        d->init(QStringLiteral("https://books.example/slow.csv"));
        d->form()->OK->click();
        d->form()->Cancel->click();
        QCOMPARE(hide.size(), 0); // the answer is still to come
        d->ready(1);
        QCOMPARE(hide.size(), 1);
        delete d;

        ChooseURL idle(*m_settings);
        QSignalSpy idleHide(&idle, &ChooseURL::hideme);
        idle.form()->Cancel->click();
        QCOMPARE(idleHide.size(), 1);
    }

    // close() stores the geometry and the next dialog takes it up. The position is compared with
    // the stored value and not with 60, 80, so a window system that moves the window does not fail
    // the test.
    void closeStoresGeometry()
    {
        {
            ChooseURL d(*m_settings);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.setGeometry(60, 80, 500, 140);
            d.close();
            QVERIFY(!d.isVisible());
        }
        const QRect stored = m_settings->value("Geometry/ChooseURL").toRect();
        QCOMPARE(stored.size(), QSize(500, 140));
        ChooseURL again(*m_settings);
        again.init(QStringLiteral("https://books.example/a.csv"));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.geometry().size(), QSize(500, 140));
        QCOMPARE(again.geometry().topLeft(), stored.topLeft());
        QTest::qWait(20);
        // The address is filled in before showing, and the short wait lets pending events run,
        // since a selection might be made only after the window is up.
        QVERIFY(!again.form()->lineEdit->hasSelectedText());

        // A stored place above the screen's top edge comes down to 20.
        m_settings->setValue("Geometry/ChooseURL", QRect(10, 2, 500, 140));
        ChooseURL high(*m_settings);
        high.show();
        QVERIFY(QTest::qWaitForWindowExposed(&high));
        QVERIFY(high.geometry().top() >= 20);
    }
};

namespace {

// Returns 0 when the picture is saved and 1 when the window does not appear or the file cannot be
// written, which main() hands on as the exit code.
int screenshot(const QString &file)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    ChooseURL d(settings);
    d.init(QStringLiteral("https://books.example.org/phonebooks/regional.csv"));
    d.show();
    if (!QTest::qWaitForWindowExposed(&d))
        return 1;
    QTest::qWait(100);
    return d.grab().save(file) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--screenshot") == 0)
        return screenshot(QString::fromLocal8Bit(argv[2]));
    TstChooseUrl test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chooseurl.moc"
