// Tests of the manager link's text commands: recognition by their beginning, case-sensitive,
// and UTF-8 arguments.
#include <QtTest>

#include "app/main/link/instancepipecommand.h"

Q_DECLARE_METATYPE(InstancePipeCommand)

class TstInstancePipeCommand : public QObject
{
    Q_OBJECT

private slots:
    void recognise_data();
    void recognise();
    void utf8Arguments();
};

void TstInstancePipeCommand::recognise_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<InstancePipeCommand>("command");
    QTest::addColumn<QString>("argument");
    using C = InstancePipeCommand;
    QTest::newRow("ping") << QByteArray("pingrequest") << C::PingRequest << QString();
    QTest::newRow("lost") << QByteArray("serverlost") << C::ServerLost << QString();
    QTest::newRow("syncset") << QByteArray("syncset/a/b.tkup") << C::SyncSet
                             << QStringLiteral("/a/b.tkup");
    QTest::newRow("manager") << QByteArray("TKMANAGER") << C::Manager << QString();
    QTest::newRow("terminate") << QByteArray("TKTERMINATE") << C::Terminate << QString();
    QTest::newRow("path") << QByteArray("TKPATH/usr/bin/TeskStudio") << C::Path
                          << QStringLiteral("/usr/bin/TeskStudio");
    QTest::newRow("pid") << QByteArray("TKPID4711") << C::Pid << QStringLiteral("4711");
    QTest::newRow("case matters") << QByteArray("tkmanager") << C::None << QString();
    QTest::newRow("Syncset") << QByteArray("Syncset") << C::None << QString();
    QTest::newRow("frame") << QByteArray::fromHex("000204000000000000000000") << C::None
                           << QString();
    QTest::newRow("cut short") << QByteArray("TKMANAGE") << C::None << QString();
    QTest::newRow("empty") << QByteArray() << C::None << QString();
}

void TstInstancePipeCommand::recognise()
{
    QFETCH(QByteArray, payload);
    QFETCH(InstancePipeCommand, command);
    QFETCH(QString, argument);
    QCOMPARE(instancePipeCommandOf(payload), command);
    QCOMPARE(instancePipeArgument(command, payload), argument);
}

void TstInstancePipeCommand::utf8Arguments()
{
    const QString path = QString::fromUtf8("/home/ü/Studio É.tkup");
    const QByteArray message = instancePipeMessage(InstancePipeCommand::SyncSet, path);
    QCOMPARE(message, QByteArray("syncset") + path.toUtf8());
    QCOMPARE(instancePipeArgument(InstancePipeCommand::SyncSet, message), path);
    QCOMPARE(
        instancePipeMessage(InstancePipeCommand::Pid, QString::number(12)), QByteArray("TKPID12"));
    QCOMPARE(instancePipeArgument(InstancePipeCommand::Path, message), QString());
}

QTEST_APPLESS_MAIN(TstInstancePipeCommand)
#include "tst_instancepipecommand.moc"
