// The remote configuration fetcher: one HTTPS GET per request.
#include "app/settings/remoteconfigfetcher.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include "foundation/log/tracelog.h"

namespace tk {

RemoteConfigFetcher::RemoteConfigFetcher(QSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_network(new QNetworkAccessManager(this))
{ }

RemoteConfigFetcher::~RemoteConfigFetcher() = default;

void RemoteConfigFetcher::addCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_extraCa.append(certificates);
}

void RemoteConfigFetcher::reloadConfig()
{
    const QUrl url(
        m_settings.value(QLatin1String(kServiceSetting)).toString().trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // The address may carry a login: only the reason is traced.
        TraceL(1, "remote configuration: no https service address set");
        emit updateWithJSON(QJsonObject());
        return;
    }
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_extraCa.isEmpty())
        tls.addCaCertificates(m_extraCa);
    request.setSslConfiguration(tls);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept", "application/json");
    if (m_timeoutMs > 0)
        request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxDocumentBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void RemoteConfigFetcher::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    QJsonObject config;
    const bool httpsStill = reply->url().scheme() == QLatin1String("https");
    if (reply->error() != QNetworkReply::NoError || !httpsStill) {
        TraceL(1, "remote configuration: request failed: %s",
            qPrintable(reply->errorString().left(200)));
    } else {
        const QByteArray body = reply->read(kMaxDocumentBytes + 1);
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (body.size() > kMaxDocumentBytes || error.error != QJsonParseError::NoError
            || !document.isObject()) {
            TraceL(1, "remote configuration: the answer is not a JSON object");
        } else {
            config = document.object();
        }
    }
    emit updateWithJSON(config);
}

} // namespace tk
