// The message mirror for the instance manager fed with real message boxes: the mirror text for
// several button sets, the one connection to the box's finished(), and the clear when it closes.
#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include "app/controller/clivelib.h"

class TstEmberMirror : public QObject
{
    Q_OBJECT

private slots:
    void mirrorsTheBox_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("mirror");
        QTest::newRow("Yes and No")
            << int(QMessageBox::Yes | QMessageBox::No) << "Warning::Line is down::Yes::No::";
        QTest::newRow("Ok") << int(QMessageBox::Ok) << "Warning::Line is down::Ok::";
        QTest::newRow("Ok and Cancel")
            << int(QMessageBox::Ok | QMessageBox::Cancel) << "Warning::Line is down::Ok::Cancel::";
        // The order is fixed whatever the box shows first.
        QTest::newRow("all four") << int(QMessageBox::No | QMessageBox::Cancel | QMessageBox::Yes
            | QMessageBox::Ok) << "Warning::Line is down::Ok::Cancel::Yes::No::";
        QTest::newRow("none of the four")
            << int(QMessageBox::Retry | QMessageBox::Abort) << "Warning::Line is down::";
        QTest::newRow("no buttons") << int(QMessageBox::NoButton) << "Warning::Line is down::";
    }

    void mirrorsTheBox()
    {
        QFETCH(int, buttons);
        CLiveLib ctl;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("Line is down"), QMessageBox::StandardButtons(buttons));
        QSignalSpy remote(&ctl, &CLiveLib::SendToRemote);
        ctl.SetEmberWarningMessage(&box);
        QTEST(ctl.getEmberWarningMessage(), "mirror");
        QCOMPARE(remote.count(QList<QVariant> { -2 }), 1);
    }

    void clearedOnceWhenTheBoxCloses()
    {
        CLiveLib ctl;
        QMessageBox box(QMessageBox::Question, QStringLiteral("T"), QStringLiteral("Q"),
            QMessageBox::Yes | QMessageBox::No);
        // Handed in twice (placed twice): still one connection.
        ctl.SetEmberWarningMessage(&box);
        ctl.SetEmberWarningMessage(&box);
        QCOMPARE(ctl.getEmberWarningMessage(), QStringLiteral("T::Q::Yes::No::"));
        QSignalSpy remote(&ctl, &CLiveLib::SendToRemote);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
        QTRY_VERIFY(!box.isVisible());
        QVERIFY(ctl.getEmberWarningMessage().isEmpty());
        QCOMPARE(remote.count(QList<QVariant> { -2 }), 1);

        // A box that is no longer mirrored still clears the mirror once when it finishes again.
        ctl.SetEmberWarningMessage(QStringLiteral("Incoming call"));
        remote.clear();
        box.done(QMessageBox::Yes);
        QVERIFY(ctl.getEmberWarningMessage().isEmpty());
        QCOMPARE(remote.size(), 1);
    }

    void nullBoxStoresEmpty()
    {
        CLiveLib ctl;
        ctl.SetEmberWarningMessage(QStringLiteral("old"));
        ctl.SetEmberWarningMessage(static_cast<QMessageBox *>(nullptr));
        QVERIFY(ctl.getEmberWarningMessage().isEmpty());
    }

    void controllerOutlivedByTheBox()
    {
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("T"), QStringLiteral("Q"), QMessageBox::Ok);
        {
            CLiveLib ctl;
            ctl.SetEmberWarningMessage(&box);
        }
        box.done(0); // the connection went with the controller
        QVERIFY(!box.isVisible());
    }
};

QTEST_MAIN(TstEmberMirror)
#include "tst_embermirror.moc"
