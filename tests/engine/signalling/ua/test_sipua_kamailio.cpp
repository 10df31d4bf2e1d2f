// Our user agent registers with kamailio on loopback (a registrar from our own config, digest
// authentication with qop auth), and un-registers.
#include <QtTest>
#include <mutex>

#include "engine/signalling/ua/useragent.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/engine/signalling/ua/uatestutil.h"
#include "tests/support/testsupport.h"

using namespace tk::sipua;
using tk::test::KamailioPeer;
using tk::test::waitForEvent;

namespace {

bool startAgent(UserAgent &ua, int &port)
{
    if (ua.init() != 0)
        return false;
    ua.lock();
    const int r = ua.listen(Transport::Udp, "127.0.0.1", 0, FamilyV4, false);
    port = ua.listeningPort(Transport::Udp, false);
    ua.unlock();
    return r == 0 && port > 0;
}

} // namespace

#define START_KAMAILIO(peer, realm, password)                                                      \
    do {                                                                                           \
        TK_REQUIRE_PROGRAM(kamailioPath, "kamailio", "kamailio");                                  \
        (void)kamailioPath;                                                                        \
        QString why;                                                                               \
        QVERIFY2(                                                                                  \
            (peer).start(QStringLiteral(realm), QStringLiteral(password), &why), qPrintable(why)); \
    } while (false)

class SipUaKamailio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registerWithDigestAndRemove();
    void wrongPasswordFails();
    void optionsAnswered();
    void keepAlivesToRegistrar();
};

void SipUaKamailio::initTestCase()
{
    // kamailio lives in /usr/sbin, which a test's PATH may lack.
    const QByteArray path = qgetenv("PATH");
    if (!path.contains("/usr/sbin"))
        qputenv("PATH", path + ":/usr/sbin:/sbin");
}

void SipUaKamailio::registerWithDigestAndRemove()
{
    KamailioPeer kam;
    START_KAMAILIO(kam, "kam.test", "k4m-secret");
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, port));
    ua.lock();
    QCOMPARE(ua.addAuthenticationInfo("alice", "alice", "k4m-secret", "kam.test", "127.0.0.1"), 0);
    osip_message_t *reg = nullptr;
    const int rid = ua.registerBuildInitial("<sip:alice@kam.test>",
        "sip:127.0.0.1:" + std::to_string(kam.port()), std::string(), 120, &reg);
    QVERIFY(rid > 0);
    QCOMPARE(ua.registerSend(rid, reg), 0);
    ua.unlock();
    std::vector<EventType> seen;
    EventPtr ok = waitForEvent(ua, EventType::RegistrationOk, &seen);
    QVERIFY2(ok, kam.diagnostics().constData());
    QCOMPARE(ok->rid, rid);
    // The registrar lists our Contact back.
    QVERIFY(osip_list_size(&ok->response->contacts) >= 1);
    QVERIFY(std::find(seen.begin(), seen.end(), EventType::RegistrationFailed) == seen.end());

    ua.lock();
    QCOMPARE(ua.registerBuild(rid, 0, &reg), 0);
    QCOMPARE(ua.registerSend(rid, reg), 0);
    ua.unlock();
    EventPtr removed = waitForEvent(ua, EventType::RegistrationOk);
    QVERIFY2(removed, kam.diagnostics().constData());
    // No binding is left.
    QCOMPARE(osip_list_size(&removed->response->contacts), 0);
}

void SipUaKamailio::wrongPasswordFails()
{
    KamailioPeer kam;
    START_KAMAILIO(kam, "kam.test", "k4m-secret");
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, port));
    ua.lock();
    ua.addAuthenticationInfo("alice", "alice", "not-it", "kam.test", "127.0.0.1");
    osip_message_t *reg = nullptr;
    const int rid = ua.registerBuildInitial("<sip:alice@kam.test>",
        "sip:127.0.0.1:" + std::to_string(kam.port()), std::string(), 120, &reg);
    QCOMPARE(ua.registerSend(rid, reg), 0);
    ua.unlock();
    EventPtr failed = waitForEvent(ua, EventType::RegistrationFailed);
    QVERIFY2(failed, kam.diagnostics().constData());
    QCOMPARE(failed->response->status_code, 401);
    // The stack gives up rather than answering the same challenge for ever.
    QVERIFY(!waitForEvent(ua, EventType::RegistrationOk, nullptr, 1500));
}

void SipUaKamailio::optionsAnswered()
{
    KamailioPeer kam;
    START_KAMAILIO(kam, "kam.test", "");
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, port));
    ua.lock();
    osip_message_t *m = nullptr;
    QCOMPARE(
        ua.messageBuildRequest(&m, "OPTIONS", "<sip:127.0.0.1:" + std::to_string(kam.port()) + '>',
            "<sip:alice@127.0.0.1:" + std::to_string(port) + '>', std::string()),
        0);
    QVERIFY(ua.messageSendRequest(m) > 0);
    ua.unlock();
    EventPtr answered = waitForEvent(ua, EventType::RequestAnswered);
    QVERIFY2(answered, kam.diagnostics().constData());
    QCOMPARE(answered->response->status_code, 200);
    // Without a password the registrar takes the REGISTER as it is.
    ua.lock();
    osip_message_t *reg = nullptr;
    const int rid = ua.registerBuildInitial("<sip:bob@kam.test>",
        "sip:127.0.0.1:" + std::to_string(kam.port()), std::string(), 60, &reg);
    QCOMPARE(ua.registerSend(rid, reg), 0);
    ua.unlock();
    QVERIFY2(waitForEvent(ua, EventType::RegistrationOk), kam.diagnostics().constData());
}

void SipUaKamailio::keepAlivesToRegistrar()
{
    KamailioPeer kam;
    START_KAMAILIO(kam, "kam.test", "");
    UserAgent ua;
    std::mutex mutex;
    int keepAlives = 0;
    const std::string registrar = "127.0.0.1";
    const int registrarPort = kam.port();
    ua.setSendObserver([&](const std::string &bytes, const std::string &to, int toPort) {
        if (bytes == "\r\n\r\n" && to == registrar && toPort == registrarPort) {
            std::lock_guard<std::mutex> g(mutex);
            ++keepAlives;
        }
    });
    int port = 0;
    QVERIFY(startAgent(ua, port));
    ua.lock();
    QCOMPARE(ua.setOption(Option::KeepAliveMs, 200), 0);
    osip_message_t *reg = nullptr;
    const int rid = ua.registerBuildInitial("<sip:carol@kam.test>",
        "sip:127.0.0.1:" + std::to_string(kam.port()), std::string(), 60, &reg);
    QCOMPARE(ua.registerSend(rid, reg), 0);
    ua.unlock();
    QVERIFY2(waitForEvent(ua, EventType::RegistrationOk), kam.diagnostics().constData());
    // Keep-alives go to the registrar while registered, and it takes them in its stride: the
    // un-registration that follows is answered as usual.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            std::lock_guard<std::mutex> g(mutex);
            return keepAlives >= 3;
        }(),
        15000);
    ua.lock();
    osip_message_t *un = nullptr;
    QCOMPARE(ua.registerBuild(rid, 0, &un), 0);
    QCOMPARE(ua.registerSend(rid, un), 0);
    ua.unlock();
    QVERIFY2(waitForEvent(ua, EventType::RegistrationOk), kam.diagnostics().constData());
    // None once no longer registered.
    QTest::qWait(100);
    int before = 0;
    {
        std::lock_guard<std::mutex> g(mutex);
        before = keepAlives;
    }
    QTest::qWait(1000);
    std::lock_guard<std::mutex> g(mutex);
    QCOMPARE(keepAlives, before);
}

QTEST_GUILESS_MAIN(SipUaKamailio)
#include "test_sipua_kamailio.moc"
