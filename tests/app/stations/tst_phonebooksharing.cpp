// Two and three instances on one phonebook folder, each a real process (phonebookpeer) with
// its own store and controller, meeting on the change bus of their local.csv.
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "storefixture.h"

namespace {

// One running peer and the last state it printed.
class Peer
{
public:
    Peer(const QString &iniPath)
    {
        m_process.setProgram(QStringLiteral(PHONEBOOKPEER));
        m_process.setArguments({ iniPath });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
                if (line == QLatin1String("ready"))
                    ready = true;
                if (!line.startsWith(QLatin1String("state ")))
                    continue;
                history << line;
                state.clear();
                for (const QString &kv : line.mid(6).split(QLatin1Char(' ')))
                    state.insert(
                        kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
            }
        });
        m_process.start();
    }
    ~Peer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool started() { return m_process.waitForStarted(10000); }
    void send(const QString &line) { m_process.write((line + QLatin1Char('\n')).toLocal8Bit()); }
    QString operator[](const QString &key) const { return state.value(key); }
    bool quit()
    {
        send(QStringLiteral("quit"));
        return m_process.waitForFinished(10000) && m_process.exitCode() == 0;
    }

    bool ready = false;
    QMap<QString, QString> state;
    QStringList history;

private:
    QProcess m_process;
};

constexpr int kWaitMs = 15000;

} // namespace

class TstPhonebookSharing : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString ini(const QString &name) const { return m_dir.filePath(name + ".tkup"); }

    // A first (it hosts the bus), then B, both loaded and on the bus.
    void startTwo(std::unique_ptr<Peer> &a, std::unique_ptr<Peer> &b)
    {
        a = std::make_unique<Peer>(ini("A"));
        QVERIFY(a->started());
        QTRY_VERIFY_WITH_TIMEOUT(a->ready && (*a)["hosting"] == "1", kWaitMs);
        QCOMPARE((*a)["shared"], QStringLiteral("0"));
        b = std::make_unique<Peer>(ini("B"));
        QVERIFY(b->started());
        QTRY_VERIFY_WITH_TIMEOUT(b->ready, kWaitMs);
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
    }

    void bothEndShared()
    {
        std::unique_ptr<Peer> a, b;
        startTwo(a, b);
        QTRY_COMPARE_WITH_TIMEOUT((*a)["shared"], QStringLiteral("1"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT((*b)["shared"], QStringLiteral("1"), kWaitMs);
        QCOMPARE((*b)["hosting"], QStringLiteral("0"));
    }

    void otherFoldersMeetOnOtherBuses()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        Peer a(ini("A"));
        QVERIFY(a.started());
        QTRY_VERIFY_WITH_TIMEOUT(a.ready && a["hosting"] == "1", kWaitMs);
        Peer b(elsewhere.filePath("B.tkup"));
        QVERIFY(b.started());
        // Each hosts a bus of its own; a change in one folder is not seen in the other.
        QTRY_VERIFY_WITH_TIMEOUT(b.ready && b["hosting"] == "1", kWaitMs);
        a.send("add OnlyHere");
        QTRY_COMPARE_WITH_TIMEOUT(a["last"], QStringLiteral("OnlyHere"), kWaitMs);
        QCOMPARE(a["shared"], QStringLiteral("0"));
        QCOMPARE(b["shared"], QStringLiteral("0"));
        QCOMPARE(b["count"], QStringLiteral("6"));
        QCOMPARE(b["reloads"], QStringLiteral("0"));
    }

    void changesReachTheIdleInstance()
    {
        std::unique_ptr<Peer> a, b;
        startTwo(a, b);
        QTRY_COMPARE_WITH_TIMEOUT((*b)["shared"], QStringLiteral("1"), kWaitMs);
        b->send("select 2");
        QTRY_COMPARE_WITH_TIMEOUT((*b)["current"], QStringLiteral("0/2"), kWaitMs);

        a->send("add Newcomer");
        QTRY_COMPARE_WITH_TIMEOUT((*b)["count"], QStringLiteral("7"), kWaitMs);
        QCOMPARE((*b)["last"], QStringLiteral("Newcomer"));
        QCOMPARE((*b)["reloads"], QStringLiteral("1"));
        QCOMPARE((*b)["current"], QStringLiteral("0/2"));

        // Idle, B applies the changed station to its controller at once.
        a->send("bitrate 2 32000");
        QTRY_COMPARE_WITH_TIMEOUT((*b)["sentrate"], QStringLiteral("32000"), kWaitMs);
        QCOMPARE((*b)["bookrate"], QStringLiteral("32000"));

        // Connected, B takes the new book but keeps the station in use.
        b->send("connected 1");
        a->send("bitrate 2 48000");
        QTRY_COMPARE_WITH_TIMEOUT((*b)["bookrate"], QStringLiteral("48000"), kWaitMs);
        QCOMPARE((*b)["sentrate"], QStringLiteral("32000"));
        QCOMPARE((*b)["reloads"], QStringLiteral("3"));

        // A wrote three times and never reloaded its own change; B's changes reach A.
        QCOMPARE((*a)["reloads"], QStringLiteral("0"));
        b->send("add FromB");
        QTRY_COMPARE_WITH_TIMEOUT((*a)["last"], QStringLiteral("FromB"), kWaitMs);
        QCOMPARE((*a)["reloads"], QStringLiteral("1"));
        QCOMPARE((*b)["reloads"], QStringLiteral("3"));
        QVERIFY(a->quit());
        QVERIFY(b->quit());
    }

    void hubLeavesAndTwoRemain()
    {
        std::unique_ptr<Peer> a, b;
        startTwo(a, b);
        auto c = std::make_unique<Peer>(ini("C"));
        QVERIFY(c->started());
        QTRY_VERIFY_WITH_TIMEOUT(c->ready && (*c)["shared"] == "1", kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT((*b)["shared"], QStringLiteral("1"), kWaitMs);
        b->history.clear();
        c->history.clear();

        QVERIFY(a->quit());
        for (Peer *p : { b.get(), c.get() }) {
            QTRY_VERIFY_WITH_TIMEOUT(
                p->history.filter(QStringLiteral("shared=0")).size() > 0, kWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT((*p)["shared"], QStringLiteral("1"), kWaitMs);
        }
        // One of them hosts the bus now, and changes still go across.
        QTRY_VERIFY_WITH_TIMEOUT((*b)["hosting"] == "1" || (*c)["hosting"] == "1", kWaitMs);
        b->send("add AfterHub");
        QTRY_COMPARE_WITH_TIMEOUT((*c)["last"], QStringLiteral("AfterHub"), kWaitMs);
    }
};

QTEST_GUILESS_MAIN(TstPhonebookSharing)
#include "tst_phonebooksharing.moc"
