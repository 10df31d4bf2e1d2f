#include "app/main/swupdate.h"

#include <QDate>
#include <QDebug>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QUrl>

#include "app/main/programglobals.h"
#include "app/main/update/updateinfo.h"
#include "app/settings/settingsfile.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/transfer/filetransfer.h"
#include "foundation/ui/messagebox.h"
#include "ui_swupdate.h"

namespace {

// The program's own update server, cloaked.
constexpr const char *kUpdateBaseCloaked
    = "E1D3A14FA9F3994330B0CE71BBFC10B9CC112C5D94F86B75D3435BAE"
      "9C80EF5817981A36C3531AEF625134D95F761658";

const QString kLast = QStringLiteral("Update check/last");
const QString kLastVersion = QStringLiteral("Update check/lastversion");
const QString kLastDownload = QStringLiteral("Update check/lastdownload");
const QString kLastHistory = QStringLiteral("Update check/lasthistory");
const QString kLastInstructions = QStringLiteral("Update check/lastinstructions");
const QString kSkipVersion = QStringLiteral("Update check/skipversion");

QDate today()
{
    return tk::main::now().date();
}

} // namespace

QString swupdate::baseAddress()
{
    const QString stored
        = tk::settingsfile::inisettings().value(QLatin1String(kServerKey)).toString();
    if (!stored.isEmpty())
        return stored;
    // A test rig or a studio without outside access names its own server here.
    const QString rig = qEnvironmentVariable("TK_UPDATE_SERVER");
    if (!rig.isEmpty())
        return rig;
    return QString::fromUtf8(uncloak(QByteArray(kUpdateBaseCloaked)));
}

swupdate::swupdate(QWidget *parent, bool automatic)
    : QDialog(parent)
    , ui(std::make_unique<Ui::swupdate>())
    , currentVersion(QString::fromLatin1(tk::main::kVersion))
{
    ui->setupUi(this);
    m_network = new QNetworkAccessManager(this);
    AddNetWorkProxy(m_network);
    connect(m_network, &QNetworkAccessManager::finished, this, &swupdate::replyFinished);
    connect(m_network, &QNetworkAccessManager::sslErrors, this, &swupdate::sslErrors);

    QSettings &s = tk::settingsfile::inisettings();
    lastVersion = s.value(kLastVersion).toString();
    lastDownload = s.value(kLastDownload).toString();
    lastHistory = s.value(kLastHistory).toString();
    lastInstructions = s.value(kLastInstructions).toString();
    skipVersion = s.value(kSkipVersion).toString();

    QDate last = s.value(kLast).toDate();
    if (!last.isValid()) {
        last = today();
        s.setValue(kLast, last);
    }
    qint64 days = last.daysTo(today());
    // A stored answer of another major version (also none at all) says nothing about this one.
    if (lastVersion.left(1) != currentVersion.left(1)) {
        lastVersion.clear();
        days = -1;
    }
    if (automatic) {
        TestAndShow();
        if (days != 0 && days != 1)
            request(false);
    }
}

swupdate::~swupdate()
{
    // A pending reply goes with the network manager; its end must not reach a dialog that is
    // going away.
    m_network->disconnect(this);
    if (m_pending)
        m_pending->abort();
    delete m_notice;
}

void swupdate::retranslate()
{
    ui->retranslateUi(this);
    if (isVisible())
        setMessage();
}

void swupdate::CheckForUpdates()
{
    request(true);
}

void swupdate::request(bool asked)
{
    tk::settingsfile::inisettings().setValue(kLast, today());
    requestTime.start();
    m_asked = asked;
    if (m_pending) {
        QNetworkReply *old = m_pending;
        m_pending = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    QNetworkRequest req(QUrl(baseAddress() + QLatin1String(tk::update::kFileName)));
    req.setHeader(QNetworkRequest::UserAgentHeader, tk::WebUserAgent);
    m_pending = m_network->get(req);
    QNetworkReply *reply = m_pending;
    // A reply larger than any update file is given up rather than held in memory.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > tk::update::kMaxFileBytes)
            reply->abort();
    });
}

void swupdate::replyFinished(QNetworkReply *reply)
{
    if (reply != m_pending) {
        // An aborted earlier request.
        reply->deleteLater();
        return;
    }
    m_pending = nullptr;
    reply->deleteLater();
    const bool asked = m_asked;
    m_asked = false;
    if (reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << "Update check failed:" << reply->errorString();
        if (asked)
            showNotice(QMessageBox::Warning,
                tr("The check for a new version failed:\n%1").arg(reply->errorString()));
        return;
    }
    const QByteArray body = reply->read(tk::update::kMaxFileBytes + 1);
    const tk::update::UpdateFile file = tk::update::parseUpdateFile(body, currentVersion);
    if (file.version)
        lastVersion = *file.version;
    if (file.download)
        lastDownload = *file.download;
    lastInstructions
        = file.instructions.value_or(QString::fromLatin1(tk::update::kDefaultInstructions));
    lastHistory = file.history;
    store();

    if (asked) {
        // The user asked: the answer comes however long it took, and a skipped version is
        // offered again.
        if (compareversion(lastVersion, currentVersion) > 0)
            present();
        else
            showNotice(QMessageBox::Information,
                tr("%1 %2 is the newest version.")
                    .arg(QStringLiteral("TESK STUDIO"), currentVersion));
        return;
    }
    if (requestTime.elapsed() <= m_promptWithinMs)
        TestAndShow();
}

void swupdate::store()
{
    QSettings &s = tk::settingsfile::inisettings();
    s.setValue(kLastVersion, lastVersion);
    s.setValue(kLastDownload, lastDownload);
    s.setValue(kLastHistory, lastHistory);
    s.setValue(kLastInstructions, lastInstructions);
}

void swupdate::sslErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    Q_UNUSED(reply);
    // Not ignored: the request ends with an error.
    for (const QSslError &e : errors)
        qWarning().noquote() << "SSLError:" << e.errorString();
}

int swupdate::compareversion(QString newv, QString oldv)
{
    return tk::update::compareVersions(newv, oldv);
}

bool swupdate::TestAndShow()
{
    if (compareversion(lastVersion, skipVersion) == 0
        || compareversion(lastVersion, currentVersion) <= 0)
        return false;
    present();
    return true;
}

void swupdate::present()
{
    setMessage();
    ui->historyText->setPlainText(lastHistory);
    show();
}

void swupdate::setMessage()
{
    const QString product = QStringLiteral("TESK STUDIO");
    if (!lastInstructions.isEmpty())
        ui->label->setText(tr("A newer version of %1 is available: %2\n%3\nVersion history since "
                              "your version %4:")
                               .arg(product, lastVersion, lastInstructions, currentVersion));
    else
        ui->label->setText(
            tr("A newer version of %1 is available: %2\nVersion history since your version %3:")
                .arg(product, lastVersion, currentVersion));
}

void swupdate::showEvent(QShowEvent *event)
{
    ui->Download->setVisible(!lastDownload.isEmpty());
    QDialog::showEvent(event);
}

void swupdate::showNotice(QMessageBox::Icon icon, const QString &text)
{
    delete m_notice;
    m_notice = new QMessageBox(icon, tr("Update"), text, QMessageBox::Ok);
    m_notice->setAttribute(Qt::WA_DeleteOnClose);
    CenterBox(m_notice);
    m_notice->show();
}

void swupdate::on_Download_clicked()
{
    const QUrl url(lastDownload);
    if (!tk::update::isAllowedDownload(url)) {
        // The address comes from the server's file: only a secure web address is handed to the
        // desktop, never a file, another program's scheme or this program's own links.
        qWarning().noquote() << "Update download refused, not an https address:" << lastDownload;
        showNotice(QMessageBox::Warning,
            tr("The download address is not a secure web address and is not opened:\n%1")
                .arg(lastDownload));
        return;
    }
    QDesktopServices::openUrl(url);
    emit quitmain();
}

void swupdate::on_Skip_clicked()
{
    skipVersion = lastVersion;
    tk::settingsfile::inisettings().setValue(kSkipVersion, skipVersion);
    emit hideme();
}

void swupdate::on_Cancel_clicked()
{
    emit hideme();
}
