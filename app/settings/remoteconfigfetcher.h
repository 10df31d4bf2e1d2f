// Fetches the remote configuration document from the configuration service.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QSettings;

namespace tk {

// The service address is the setting kServiceSetting; there is none built in. Only https
// addresses are fetched, with the certificate and the host name verified; a redirect to a less
// safe address is not followed. Every answer ends in one updateWithJSON: the document's
// top-level object, or an empty object when the address is missing or not https, the request
// fails or the answer is not a JSON object. GUI thread.
class RemoteConfigFetcher : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kServiceSetting = "Options/ConfigServiceURL";
    // Longest document taken.
    static constexpr qint64 kMaxDocumentBytes = 1 << 20;

    // settings must outlive the fetcher.
    explicit RemoteConfigFetcher(QSettings &settings, QObject *parent = nullptr);
    ~RemoteConfigFetcher() override;

    // Certificates trusted besides the system's (a deployment's own CA).
    void addCaCertificates(const QList<QSslCertificate> &certificates);
    // Milliseconds a request may take; 0 = no limit.
    void setTimeout(int ms) { m_timeoutMs = ms; }

signals:
    void updateWithJSON(QJsonObject config);

public slots:
    void reloadConfig();

private:
    void finished(QNetworkReply *reply);

    QSettings &m_settings;
    QNetworkAccessManager *m_network;
    QList<QSslCertificate> m_extraCa;
    int m_timeoutMs = 20000;
};

} // namespace tk
