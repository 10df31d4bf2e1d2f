// The desktop Secret Service (through QtKeychain, never its plain-file fallback) holding the key
// that protects stored credentials.
#pragma once

#include <QByteArray>
#include <QString>

namespace tk {

// One secret of the Secret Service, named by service and key. Each call waits for its answer
// in a local event loop (at most timeoutMs); GUI thread only, with a QCoreApplication.
class SecretStore
{
public:
    enum class Status {
        Found,
        Missing,
        Unavailable, // no Secret Service on the session bus, locked, refused or timed out
    };

    SecretStore(const QString &service, const QString &key, int timeoutMs = 10000);

    Status read(QByteArray *secret, QString *error) const;
    bool write(const QByteArray &secret, QString *error) const;
    bool remove(QString *error) const;

    QString service() const { return m_service; }
    QString key() const { return m_key; }

private:
    QString m_service;
    QString m_key;
    int m_timeoutMs;
};

// A key store over one random 256-bit key kept as a SecretStore secret: a value is sealed with
// AES-256-GCM under that key and stored as kPrefix followed by its Base64 text. The key is read
// once per object, made and stored once when the service has none, and never stored again, so
// any number of values adds one item to the service. When the service cannot be reached the
// store says so once in the trace and answers "unavailable" (empty) for the rest of its life.
class SecretServiceKeyStore
{
public:
    static constexpr const char *kPrefix = "k1:";

    SecretServiceKeyStore(const QString &service, const QString &key, int timeoutMs = 10000);

    // The service holds (or now holds) the key.
    bool available();
    // kPrefix and the Base64 text of the sealed bytes; empty when unavailable.
    QByteArray protect(const QByteArray &plain);
    // The plain bytes of a value of this form; empty when it is not of this form, the service
    // is unavailable or has no key, or the value was sealed under another key.
    QByteArray unprotect(const QByteArray &stored);
    // Why the last call answered empty.
    QString lastError() const { return m_lastError; }

private:
    bool loadKey(bool create);

    SecretStore m_store;
    QByteArray m_key;
    bool m_unavailable = false;
    QString m_lastError;
};

} // namespace tk
