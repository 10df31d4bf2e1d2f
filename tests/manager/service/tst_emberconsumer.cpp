// The Ember+ provider against an outside consumer: the npm package emberplus-connection run by
// Node.js (tests/manager/service/ember/consumer/consumer.js) browses, sets, invokes and watches
// the tree of a manager whose instance is the stand-in instance program (TK_FAKEINSTANCE).
// The consumer is installed by tools/install-deps.sh into TK_EMBER_CONSUMER (default
// /usr/local/lib/teskstudio-test/ember-consumer); without it, or without node, the tests skip,
// and fail in CI.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

#include "app/main/link/remoteparameterid.h"
#include "manager/service/emberserver.h"
#include "manager/service/processlauncher.h"
#include "tests/manager/service/managertestfixture.h"
#include "tests/support/testsupport.h"

using P = RemoteParameterId;

namespace {

// Read by start() for NODE_PATH and by init() to decide whether the tests can run, so both look in
// the same place. A variable that is set but empty counts as unset and gives the default folder.
QString consumerFolder()
{
    const QString env = qEnvironmentVariable("TK_EMBER_CONSUMER");
    return env.isEmpty() ? QStringLiteral("/usr/local/lib/teskstudio-test/ember-consumer") : env;
}

// One run of the consumer script; its output lines as they come.
class Consumer : public QObject
{
public:
    // Public because runConsumer() polls its state to see when the consumer has ended.
    QProcess process;
    // One object per output line, in the order printed. A line that is no JSON object is kept as
    // an empty object: it matches no op, but still shows up in errors() as {}.
    QList<QJsonObject> lines;

    // Returns at once; the output arrives through the two handlers while the caller runs the event
    // loop. The caller therefore has to wait with QTest::qWait or a QTRY macro, not by blocking.
    void start(const QString &node, quint16 port, const QJsonArray &steps)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Node.js also searches NODE_PATH for packages, so the script finds emberplus-connection
        // although it lies in another folder than the installed modules.
        env.insert(QStringLiteral("NODE_PATH"), consumerFolder() + QLatin1String("/node_modules"));
        process.setProcessEnvironment(env);
        connect(&process, &QProcess::readyReadStandardError, this,
            [this] { m_err += process.readAllStandardError(); });
        // A chunk can end in the middle of a line, so the rest stays in m_buffer until its newline
        // comes. For example {"op":"do followed by ne"} and a newline gives nothing after the
        // first chunk and one object after the second.
        connect(&process, &QProcess::readyReadStandardOutput, this, [this] {
            m_buffer += process.readAllStandardOutput();
            qsizetype nl;
            while ((nl = m_buffer.indexOf('\n')) >= 0) {
                const QByteArray line = m_buffer.left(nl);
                m_buffer.remove(0, nl + 1);
                lines << QJsonDocument::fromJson(line).object();
            }
        });
        // The steps travel as a single argument of compact JSON. QProcess starts the program
        // without a shell, so the quotes and spaces in it need no escaping.
        process.start(node,
            { qEnvironmentVariable("TK_EMBER_SCRIPT"), QStringLiteral("127.0.0.1"),
                QString::number(port),
                QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact)) });
    }
    // Ends a consumer that a failed check or a timeout left running. It has to happen in the
    // destructor body: process is declared before m_buffer and m_err and so destroyed after them,
    // while its output handlers write to both.
    ~Consumer() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Judged by the script's "done" line, not by the exit code: a consumer that ends early without
    // that line counts as not finished.
    bool finished() const { return has(QStringLiteral("done")); }
    bool has(const QString &op) const { return !all(op).isEmpty(); }
    QList<QJsonObject> all(const QString &op) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &o : lines) {
            if (o.value(QLatin1String("op")).toString() == op)
                found << o;
        }
        return found;
    }
    // Gives an empty object when there is no such line. Reading a value from it yields 0, false or
    // an empty string, so a check that expects one of those cannot tell an absent line from a real
    // answer.
    QJsonObject first(const QString &op) const
    {
        const QList<QJsonObject> found = all(op);
        return found.isEmpty() ? QJsonObject() : found.first();
    }
    // Everything the consumer wrote, for the message of a failed check.
    QString errors() const
    {
        QStringList e;
        for (const QJsonObject &o : lines)
            e << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        return e.join(QLatin1Char('\n')) + QString::fromUtf8(m_err);
    }

private:
    QByteArray m_buffer;
    QByteArray m_err;
};

// The building block of the other step functions. Without a path the key is left out altogether,
// as for "tree", "status" and "wait", which address no element.
QJsonObject step(const char *op, const char *path = nullptr)
{
    QJsonObject o { { QStringLiteral("op"), QLatin1String(op) } };
    if (path)
        o.insert(QStringLiteral("path"), QLatin1String(path));
    return o;
}

// The JSON type of value is kept on the way to the script: 5 arrives as a number, "Elsewhere" as a
// string.
QJsonObject setStep(const char *path, const QJsonValue &value)
{
    QJsonObject o = step("set", path);
    o.insert(QStringLiteral("value"), value);
    return o;
}

// args holds objects made by argument(), in the order of the function's parameters; an empty array
// invokes a function that takes none.
QJsonObject invokeStep(const char *path, const QJsonArray &args)
{
    QJsonObject o = step("invoke", path);
    o.insert(QStringLiteral("args"), args);
    return o;
}

// The type is named explicitly because a JSON number does not say whether an integer or a real is
// meant. The names are those the tree line shows for a function's arguments, such as STRING.
QJsonObject argument(const char *type, const QJsonValue &value)
{
    return { { QStringLiteral("type"), QLatin1String(type) }, { QStringLiteral("value"), value } };
}

// Holds the consumer's connection open for ms milliseconds between two steps, so that updates can
// arrive meanwhile.
QJsonObject waitStep(int ms)
{
    QJsonObject o = step("wait");
    o.insert(QStringLiteral("ms"), ms);
    return o;
}

} // namespace

// The manager and its provider live in this process and the consumer in another one. Each wait for
// an answer must therefore keep the event loop turning, or the provider could not reply. init()
// builds a new manager and instance for each test and cleanup() takes them down, so no test relies
// on what another one left behind.
class TstEmberConsumer : public QObject
{
    Q_OBJECT

private:
    tk::test::ManagerFixture m_fx;
    QString m_node;
    QString m_fake;
    // Set by startInstance(); record() looks the instance up by this id on each call instead of
    // keeping a pointer, so it also finds the record after a restart.
    uint m_id = 0;
    quint16 m_port = 0;

    Manager &manager() { return *m_fx.manager; }
    // Dereferences without a check, so it may be used only while the instance exists. Code that
    // runs when the instance may be gone asks manager().instance(m_id) first.
    TK_Instance &record() { return *manager().instance(m_id); }
    QByteArray fakeLog()
    {
        return tk::test::readWholeFile(record().setupPath + QLatin1String(".log"));
    }
    qint64 fakePid() { return record().process ? record().process->processId() : 0; }

    // A free loopback port for the provider; taken again when another program won the race.
    static quint16 freePort()
    {
        QTcpServer probe;
        // Port 0 lets the system choose. The probe gives the port up again on return, and this
        // opens the gap that the retries in startInstance() cover.
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // The stand-in instance with its provider listening on a free port, adopted and reporting.
    void startInstance(int inactivityTime = 10)
    {
        // A setup file (and so a log of the stand-in) of each test's own.
        const QString setup
            = m_fx.path(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1String(".tkup"));
        // Creates the file empty; the temporary QFile closes it again at the end of the statement.
        QFile(setup).open(QIODevice::WriteOnly);
        m_id = manager().instanceUIUD(setup);
        // The same id and setup file serve each attempt and only the port changes, so a failed
        // attempt has to be deleted before the next instanceCreate().
        for (int attempt = 0; attempt < 10; ++attempt) {
            m_port = freePort();
            manager().instanceCreate(
                m_id, m_fake, setup, m_port, inactivityTime, TK_Instance::kGuarded);
            if (record().ember->isListening())
                break;
            manager().instanceDelete(m_id, false);
        }
        // After ten failed attempts the last instance has been deleted too, so its existence is
        // tested before record() is used. A failed check here returns from startInstance() only;
        // init() calls it last, so nothing goes on without an instance.
        QVERIFY2(manager().instance(m_id) && record().ember->isListening(),
            "no free port for the provider");
        // One watchdog round is run by hand instead of waiting for a timer. The next line then
        // keeps the event loop running for up to 20 s until the record changes.
        manager().watchdogOnTimer();
        QTRY_VERIFY_WITH_TIMEOUT(record().signalCode == -1, 20000);
    }
    // Runs the steps to their end; true when the consumer got through all of them.
    bool runConsumer(Consumer &c, const QJsonArray &steps, int timeoutMs = 40000)
    {
        // Right after start() the process is starting, not NotRunning, so the loop below is
        // entered. A program that cannot be started falls back to NotRunning and ends the loop
        // early instead of using up the whole timeout.
        c.start(m_node, m_port, steps);
        QDeadlineTimer deadline(timeoutMs);
        while (c.process.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(20);
        // After a timeout the consumer may still be running; its destructor ends it. The result is
        // false unless its "done" line had already come.
        return c.finished();
    }
    // Finds an element by its dotted path in a "tree" line. An empty object means that the tree
    // has no such element, which browsesTheTree() uses to find the end of a list.
    static QJsonObject element(const QJsonObject &tree, const QString &path)
    {
        for (const QJsonValue &v : tree.value(QLatin1String("elements")).toArray()) {
            if (v.toObject().value(QLatin1String("path")).toString() == path)
                return v.toObject();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // Checked once for the whole run: when initTestCase() fails, Qt Test runs none of the test
        // functions. These two come from the build, so their absence is a failure and not a reason
        // to skip.
        m_fake = qEnvironmentVariable("TK_FAKEINSTANCE");
        QVERIFY2(QFileInfo(m_fake).isExecutable(), "TK_FAKEINSTANCE names no program");
        QVERIFY2(QFileInfo::exists(qEnvironmentVariable("TK_EMBER_SCRIPT")),
            "TK_EMBER_SCRIPT names no script");
    }
    void init()
    {
        TK_REQUIRE_PROGRAM(node, "node", "nodejs");
        m_node = node;
        if (!QFileInfo::exists(
                consumerFolder() + QLatin1String("/node_modules/emberplus-connection"))) {
            // In CI the package is expected to be installed; a skip there would let a broken
            // installation pass unnoticed.
            if (tk::test::inCi())
                QFAIL("the Ember+ consumer is missing: run tools/install-deps.sh");
            QSKIP("the Ember+ consumer is not installed (tools/install-deps.sh)");
        }
        m_fx.start();
        qputenv("TK_BUSKEY", m_fx.key);
        // Loopback only: the provider listens where the configured interface says.
        EmberServer::setNICaddress(QHostAddress(QHostAddress::LocalHost));
        // Comes last because the provider is expected to listen as soon as instanceCreate()
        // returns: the interface address has to be set by then.
        startInstance();
    }
    void cleanup()
    {
        // cleanup() also runs after init() has skipped or failed, possibly before m_fx.start();
        // then there is no manager to stop.
        if (m_fx.manager)
            m_fx.stop();
        // The address belongs to the class and not to one server, so it would otherwise stay on
        // loopback after the test.
        EmberServer::setNICaddress(QHostAddress(QHostAddress::Any));
    }

    void browsesTheTree()
    {
        Consumer c;
        QVERIFY2(runConsumer(c, { step("tree") }), qPrintable(c.errors()));
        QVERIFY2(c.all(QStringLiteral("error")).isEmpty(), qPrintable(c.errors()));
        const QJsonObject tree = c.first(QStringLiteral("tree"));
        QCOMPARE(element(tree, QStringLiteral("0")).value(QLatin1String("identifier")).toString(),
            QStringLiteral("root"));
        const QStringList nodes { "identity", "Commands", "Connection Info", "SIP and STUN Info",
            "Audio IO", "Recording", "Play", "Remote" };
        // The position in the list is the last number of the path: "Connection Info" at index 2
        // must be 0.2. Reordering the provider's nodes breaks this check, and with it the fixed
        // paths used by the other tests.
        for (int i = 0; i < nodes.size(); ++i) {
            const QJsonObject n = element(tree, QStringLiteral("0.%1").arg(i));
            QCOMPARE(n.value(QLatin1String("identifier")).toString(), nodes.at(i));
            QCOMPARE(n.value(QLatin1String("type")).toString(), QStringLiteral("NODE"));
        }
        // The eight nodes end at 0.7, so a ninth one would be found here.
        QVERIFY(element(tree, QStringLiteral("0.8")).isEmpty());
        QCOMPARE(element(tree, QStringLiteral("0.0.0")).value(QLatin1String("value")).toString(),
            QStringLiteral("Tesk Studio"));
        QCOMPARE(element(tree, QStringLiteral("0.0.1")).value(QLatin1String("value")).toString(),
            QStringLiteral("Vornhal Audio"));
        const QJsonObject group = element(tree, QStringLiteral("0.0.6"));
        QCOMPARE(group.value(QLatin1String("identifier")).toString(), QStringLiteral("group"));
        QCOMPARE(group.value(QLatin1String("parameterType")).toString(), QStringLiteral("INTEGER"));
        // The default of -1 makes an absent minimum fail; with plain toInt() it would read as 0
        // and pass.
        QCOMPARE(group.value(QLatin1String("minimum")).toInt(-1), 0);
        QCOMPARE(group.value(QLatin1String("maximum")).toInt(), 12);
        QCOMPARE(group.value(QLatin1String("access")).toString(), QStringLiteral("READ_WRITE"));
        const QJsonObject status = element(tree, QStringLiteral("0.2.0"));
        QCOMPARE(status.value(QLatin1String("parameterType")).toString(), QStringLiteral("ENUM"));
        // The names come as one string separated by newlines, so ten entries mean nine newlines.
        QCOMPARE(
            status.value(QLatin1String("enumeration")).toString().split(QLatin1Char('\n')).size(),
            10);
        QCOMPARE(status.value(QLatin1String("access")).toString(), QStringLiteral("READ"));
        int functions = 0;
        // Counts up to the first gap in the numbering: 0.1.0 to 0.1.9 exist and 0.1.10 does not,
        // which gives 10.
        for (int i = 0; !element(tree, QStringLiteral("0.1.%1").arg(i)).isEmpty(); ++i) {
            QCOMPARE(element(tree, QStringLiteral("0.1.%1").arg(i))
                         .value(QLatin1String("type"))
                         .toString(),
                QStringLiteral("FUNCTION"));
            ++functions;
        }
        QCOMPARE(functions, 10);
        const QJsonObject connect = element(tree, QStringLiteral("0.1.2"));
        QCOMPARE(connect.value(QLatin1String("identifier")).toString(), QStringLiteral("Connect"));
        const QJsonArray args = connect.value(QLatin1String("args")).toArray();
        QCOMPARE(args.size(), 1);
        QCOMPARE(args.at(0).toObject().value(QLatin1String("name")).toString(),
            QStringLiteral("ExtCon"));
        QCOMPARE(args.at(0).toObject().value(QLatin1String("type")).toString(),
            QStringLiteral("STRING"));
        // No arguments here, which is why restartRestartsTheInstance() invokes 0.1.7 with an empty
        // list.
        QVERIFY(element(tree, QStringLiteral("0.1.7"))
                    .value(QLatin1String("args"))
                    .toArray()
                    .isEmpty());
    }

    void setsAndInvocationsReachTheInstance()
    {
        Consumer c;
        const QJsonArray steps { setStep("0.0.6", 5),
            invokeStep("0.1.2", { argument("STRING", QStringLiteral("sip:studio@127.0.0.1")) }),
            invokeStep("0.1.5", { argument("BOOLEAN", true) }),
            // The stand-in instance keeps its station: the consumer sees what it reports.
            setStep("0.2.4", QStringLiteral("Elsewhere")) };
        QVERIFY2(runConsumer(c, steps), qPrintable(c.errors()));
        QVERIFY2(c.all(QStringLiteral("error")).isEmpty(), qPrintable(c.errors()));
        const QList<QJsonObject> sets = c.all(QStringLiteral("set"));
        QCOMPARE(sets.size(), 2);
        QCOMPARE(sets.at(0).value(QLatin1String("value")).toInt(), 5);
        // The answer is "Studio" and not the "Elsewhere" that was sent, while the log further down
        // shows that "Elsewhere" did reach the instance. The consumer is thus told the reported
        // value, not an echo of its own.
        QCOMPARE(sets.at(1).value(QLatin1String("value")).toString(), QStringLiteral("Studio"));
        const QList<QJsonObject> invokes = c.all(QStringLiteral("invoke"));
        QCOMPARE(invokes.size(), 2);
        for (const QJsonObject &i : invokes)
            QVERIFY(i.value(QLatin1String("success")).toBool());
        const QByteArray log = fakeLog();
        QVERIFY2(log.contains("frame 600 5 \n"), log.constData());
        QVERIFY2(log.contains("frame 10200 0 sip:studio@127.0.0.1\n"), log.constData());
        // The BOOLEAN true arrives as the number 1, with the text field left empty.
        QVERIFY2(log.contains("frame 10500 1 \n"), log.constData());
        QVERIFY2(log.contains("frame 20400 0 Elsewhere\n"), log.constData());
        QCOMPARE(record().group, 5);
    }

    void readOnlyAndOutOfRangeSetsAreIgnored()
    {
        // Has to be registered before the warning appears. It also works as a check: Qt Test fails
        // the function when an announced message never comes.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("onParameter is read only Status")));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("onParameter value out of range group")));
        Consumer c;
        // Status has READ access, and 13 is one above the group's maximum of 12. The "status" step
        // at the end shows whether the connection survived both refusals.
        const QJsonArray steps { setStep("0.2.0", 3), setStep("0.0.6", 13), step("status") };
        // The result is not checked, because both sets are expected to end as "error" lines; the
        // checks below judge the lines themselves.
        runConsumer(c, steps);
        // Neither is answered: no echo of a value that was not taken.
        QVERIFY2(c.all(QStringLiteral("set")).isEmpty(), qPrintable(c.errors()));
        QVERIFY2(c.all(QStringLiteral("error")).size() == 2, qPrintable(c.errors()));
        QVERIFY(c.first(QStringLiteral("status")).value(QLatin1String("connected")).toBool());
        const QByteArray log = fakeLog();
        // The refusal happens in the provider: neither value may get as far as the instance.
        QVERIFY2(!log.contains("frame 600 "), log.constData());
        QVERIFY2(!log.contains("frame 20000 "), log.constData());
    }

    void everyConsumerGetsWhatTheInstanceReports()
    {
        Consumer a;
        Consumer b;
        const QJsonArray steps { step("watch", "0.0.6"), waitStep(6000) };
        // Started directly and not through runConsumer(), which would wait for the first consumer
        // to end before the second could connect. The 6 s wait keeps both connected while the
        // group changes.
        a.start(m_node, m_port, steps);
        b.start(m_node, m_port, steps);
        // Both must be watching before the command is sent, or the update could pass a consumer
        // that does not listen yet.
        QTRY_VERIFY_WITH_TIMEOUT(
            a.has(QStringLiteral("watching")) && b.has(QStringLiteral("watching")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(record().ember->clientCount(), 2, 5000);
        // Counts the updates that carry 9, leaving aside other values that may be reported during
        // the test.
        const auto nines = [](const Consumer &c) {
            int n = 0;
            for (const QJsonObject &u : c.all(QStringLiteral("update")))
                n += u.value(QLatin1String("value")).toInt() == 9;
            return n;
        };
        // No 9 may have come before the command, or the wait below would prove nothing.
        QCOMPARE(nines(a) + nines(b), 0);
        QElapsedTimer sent;
        sent.start();
        // A command from elsewhere: the instance takes it and reports the new group.
        manager().instanceDataSend(m_id, int(P::Group), 9, {});
        QTRY_VERIFY_WITH_TIMEOUT(nines(a) > 0 && nines(b) > 0, 5000);
        // The wait above allows 5 s and this check only 1 s, so a late update fails with its
        // measured time instead of a bare timeout.
        QVERIFY2(sent.elapsed() < 1000, qPrintable(QString::number(sent.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(a.finished() && b.finished(), 20000);
    }

    void idleConnectionStaysUpAndLiveJitterComesEvery10s()
    {
        Consumer c;
        const QJsonArray steps { step("watch", "0.2.7"), waitStep(25000), step("status") };
        // The limit of 60 s leaves 35 s beside the 25 s wait for starting Node.js, connecting and
        // finding the element.
        QVERIFY2(runConsumer(c, steps, 60000), qPrintable(c.errors()));
        // The consumer may disconnect once its steps are through, so a disconnection counts
        // against the test only when it is stamped no later than the status line.
        QVERIFY(!c.has(QStringLiteral("disconnected"))
            || c.first(QStringLiteral("disconnected")).value(QLatin1String("t")).toInt()
                > c.first(QStringLiteral("status")).value(QLatin1String("t")).toInt());
        QVERIFY(c.first(QStringLiteral("status")).value(QLatin1String("connected")).toBool());
        const int from = c.first(QStringLiteral("watching")).value(QLatin1String("t")).toInt();
        QList<int> times;
        for (const QJsonObject &u : c.all(QStringLiteral("update"))) {
            if (u.value(QLatin1String("t")).toInt() >= from)
                times << u.value(QLatin1String("t")).toInt();
        }
        // 25 s after the watch began: pushes at least every 10 s.
        QVERIFY2(times.size() >= 2, qPrintable(QString::number(times.size())));
        // The start of the watch and the status line are added as end points, so silence before
        // the first update or after the last one counts as a gap too. With a watch at 1000,
        // updates at 9000 and 19000 and the status at 26000, the gaps are 8000, 10000 and 7000 ms,
        // and all pass.
        times.prepend(from);
        times.append(c.first(QStringLiteral("status")).value(QLatin1String("t")).toInt());
        // The 11500 ms are the 10 s period plus 1.5 s for timers and delivery.
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(times.at(i) - times.at(i - 1) <= 11500,
                qPrintable(QStringLiteral("%1 ms without Live jitter buffer")
                               .arg(times.at(i) - times.at(i - 1))));
    }

    void restartRestartsTheInstance()
    {
        const qint64 before = record().pid;
        QVERIFY(before != 0);
        Consumer c;
        QVERIFY2(runConsumer(c, { invokeStep("0.1.7", {}) }), qPrintable(c.errors()));
        QVERIFY(c.first(QStringLiteral("invoke")).value(QLatin1String("success")).toBool());
        // Restart is the manager's own: nothing goes to the instance, the watchdog restarts it.
        QVERIFY(!fakeLog().contains("frame 10700"));
        QDeadlineTimer deadline(30000);
        // The instance is tested before record() because it may be absent for a moment during the
        // restart, and a pid of 0 does not count as a new process. Each round runs the watchdog by
        // hand and then gives the event loop 200 ms.
        while (!deadline.hasExpired()
            && !(manager().instance(m_id) && record().pid != 0 && record().pid != before)) {
            manager().watchdogOnTimer();
            QTest::qWait(200);
        }
        // The loop can also end by its deadline, so the instance is checked again before record()
        // is used.
        QVERIFY(manager().instance(m_id));
        QVERIFY(record().pid != before);
        // A new pid alone is not enough: the old process must be gone as well, not left running
        // beside the new one.
        QVERIFY(!tk::proc::isAlive(before));
        // The new provider listens again on the instance's port.
        QVERIFY(record().ember->isListening());
    }
};

// A QCoreApplication is enough: the sockets, processes and timers need an event loop but no
// display.
QTEST_GUILESS_MAIN(TstEmberConsumer)
#include "tst_emberconsumer.moc"
