// The Secret Service through QtKeychain's jobs, each waited for in a local event loop.
#include "foundation/platform/secretstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include <qt6keychain/keychain.h>

#include "foundation/crypto/aesgcm.h"
#include "foundation/log/tracelog.h"

namespace tk {

namespace {

    // Runs job to its end or until timeoutMs; false on time-out (the job is then abandoned to
    // its own end and deletes itself).
    bool runJob(QKeychain::Job *job, int timeoutMs)
    {
        job->setInsecureFallback(false);
        // The caller reads the error and the data after the job has finished, so the job must
        // outlive its signal. When this function returns true, the caller has to delete it.
        job->setAutoDelete(false);
        QEventLoop loop;
        bool finished = false;
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        // With the loop as context, a timer that is still pending when the loop is destroyed does
        // nothing.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        job->start();
        // A job may finish inside start(). Its quit() would then come before exec() and have no
        // effect, and the loop would run on until the time-out.
        if (!finished) {
            loop.exec();
        }
        if (!finished) {
            // The handler refers to locals of this call, so a late answer must not reach it. The
            // job has no owner from here on and therefore deletes itself.
            QObject::disconnect(job, nullptr, &loop, nullptr);
            job->setAutoDelete(true);
        }
        return finished;
    }

} // namespace

SecretStore::SecretStore(const QString &service, const QString &key, int timeoutMs)
    : m_service(service)
    , m_key(key)
    , m_timeoutMs(timeoutMs)
{ }

// The secret is cleared first, so it holds bytes only with Found; error is written for the other
// two results.
SecretStore::Status SecretStore::read(QByteArray *secret, QString *error) const
{
    secret->clear();
    if (!QCoreApplication::instance()) {
        *error = QStringLiteral("no application object to wait in");
        return Status::Unavailable;
    }
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(m_key);
    if (!runJob(job, m_timeoutMs)) {
        *error = QStringLiteral("the Secret Service did not answer in time");
        return Status::Unavailable;
    }
    // Ownership starts only after runJob() succeeds; a timed-out job deletes itself, and owning it
    // here would delete it twice.
    std::unique_ptr<QKeychain::ReadPasswordJob> owned(job);
    if (job->error() == QKeychain::NoError) {
        *secret = job->binaryData();
        return Status::Found;
    }
    *error = job->errorString();
    // The distinction matters to loadKey(), which makes a new key only for Missing. A locked or
    // failing service must not look like an absent entry, or an existing key could be replaced.
    return job->error() == QKeychain::EntryNotFound ? Status::Missing : Status::Unavailable;
}

// False after a time-out does not prove that nothing was stored, since the abandoned job runs on
// and may still complete.
bool SecretStore::write(const QByteArray &secret, QString *error) const
{
    if (!QCoreApplication::instance()) {
        *error = QStringLiteral("no application object to wait in");
        return false;
    }
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(m_key);
    job->setBinaryData(secret);
    if (!runJob(job, m_timeoutMs)) {
        *error = QStringLiteral("the Secret Service did not answer in time");
        return false;
    }
    std::unique_ptr<QKeychain::WritePasswordJob> owned(job);
    if (job->error() != QKeychain::NoError) {
        *error = job->errorString();
        return false;
    }
    return true;
}

bool SecretStore::remove(QString *error) const
{
    if (!QCoreApplication::instance()) {
        *error = QStringLiteral("no application object to wait in");
        return false;
    }
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(m_key);
    if (!runJob(job, m_timeoutMs)) {
        *error = QStringLiteral("the Secret Service did not answer in time");
        return false;
    }
    std::unique_ptr<QKeychain::DeletePasswordJob> owned(job);
    // An entry that is already absent counts as removed, so the call can be repeated.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        *error = job->errorString();
        return false;
    }
    return true;
}

SecretServiceKeyStore::SecretServiceKeyStore(
    const QString &service, const QString &key, int timeoutMs)
    : m_store(service, key, timeoutMs)
{ }

// The other methods get the key through here. It answers from m_key or the m_unavailable flag when
// it can, and asks the service otherwise; create says whether a missing key may be made.
bool SecretServiceKeyStore::loadKey(bool create)
{
    if (m_key.size() == aesgcm::kKeyBytes) {
        return true;
    }
    // One failure settles the matter for this object, which spares later calls another wait of up
    // to the time-out. m_lastError still holds the first reason.
    if (m_unavailable) {
        return false;
    }
    QByteArray secret;
    QString error;
    const SecretStore::Status status = m_store.read(&secret, &error);
    if (status == SecretStore::Status::Found) {
        if (secret.size() != aesgcm::kKeyBytes) {
            // Someone else's item under our name: never overwritten, the values it reads stay.
            m_lastError = QStringLiteral("the Secret Service item %1 does not hold a key")
                              .arg(m_store.key());
            TraceL(1, "credential key store: %s", qPrintable(m_lastError));
            m_unavailable = true;
            return false;
        }
        m_key = secret;
        return true;
    }
    if (status == SecretStore::Status::Unavailable) {
        m_lastError = QStringLiteral("no Secret Service: %1").arg(error);
        TraceL(1, "credential key store: %s", qPrintable(m_lastError));
        m_unavailable = true;
        return false;
    }
    // m_unavailable stays false here, so a later protect() or available() can still make the key.
    if (!create) {
        m_lastError = QStringLiteral("the Secret Service has no item %1").arg(m_store.key());
        return false;
    }
    const QByteArray fresh = aesgcm::randomKey();
    if (fresh.isEmpty() || !m_store.write(fresh, &error)) {
        m_lastError
            = QStringLiteral("the credential key cannot be stored in the Secret Service: %1")
                  .arg(error);
        TraceL(1, "credential key store: %s", qPrintable(m_lastError));
        m_unavailable = true;
        return false;
    }
    TraceL(
        1, "credential key store: key made in the Secret Service as %s", qPrintable(m_store.key()));
    // Adopted only after the write succeeded; otherwise values could be sealed under a key that is
    // lost with this object.
    m_key = fresh;
    return true;
}

bool SecretServiceKeyStore::available()
{
    // More than a query: it makes and stores the key when the service has none.
    return loadKey(true);
}

QByteArray SecretServiceKeyStore::protect(const QByteArray &plain)
{
    if (!loadKey(true)) {
        return QByteArray();
    }
    const QByteArray sealed = aesgcm::seal(m_key, plain);
    if (sealed.isEmpty()) {
        m_lastError = QStringLiteral("AES-GCM encryption failed");
        return QByteArray();
    }
    return QByteArray(kPrefix) + sealed.toBase64();
}

QByteArray SecretServiceKeyStore::unprotect(const QByteArray &stored)
{
    if (!stored.startsWith(kPrefix)) {
        return QByteArray();
    }
    // No key is made here, because a fresh one could not open a value sealed earlier.
    if (!loadKey(false)) {
        return QByteArray();
    }
    // Skips the three characters of "k1:" and decodes strictly: an illegal character fails the
    // decoding instead of being ignored.
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.mid(int(qstrlen(kPrefix))), QByteArray::AbortOnBase64DecodingErrors);
    const std::optional<QByteArray> plain
        = decoded ? aesgcm::open(m_key, decoded.decoded) : std::nullopt;
    // Malformed Base64 and a failed AES-GCM open both end here with the same message.
    if (!plain) {
        m_lastError = QStringLiteral("the value was not sealed under the Secret Service's key");
        return QByteArray();
    }
    return *plain;
}

} // namespace tk
