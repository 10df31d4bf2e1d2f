// The settings dialog's Network tab: the interface and UPnP summary, applying the interface and
// UPnP choice at once, and the reachability test of the Ember+ port.
#include <QTextEdit>

#include "app/settings/ui/settingsdialog.h"
#include "engine/signalling/upnpio.h"
#include "ui_settingsdialog.h"

namespace {

QString bold(const QString &value)
{
    return QStringLiteral("<b>%1</b>").arg(value.toHtmlEscaped());
}

} // namespace

void Options::updateUpnpInfo()
{
    Ui::Options &f = *m_form;
    UPnPio *upnp = m_host ? m_host->upnpObject() : nullptr;
    QString text
        = tr("<b>Network Info for %1</b>").arg(f.nic_combo_tk->currentText().toHtmlEscaped());
    if (!upnp) {
        text += QStringLiteral("<br><br>")
            + tr("local IPv4: %1").arg(bold(m_host ? m_host->localIpv4Text() : QString()))
            + QStringLiteral("<br>")
            + tr("local IPv6: %1").arg(bold(m_host ? m_host->localIpv6Text() : QString()))
            + QStringLiteral("<br><br>") + tr("For Network Info, enable UPNP");
        f.net_info->setHtml(text);
        return;
    }
    if (!upnp->lastError.isEmpty())
        text += QStringLiteral("<br>") + upnp->lastError.toHtmlEscaped();
    const bool gateways = !upnp->routers.isEmpty();
    text += QStringLiteral("<br><br>")
        + tr("UPnP capable: %1").arg(bold(gateways ? tr("yes") : tr("no")))
        + QStringLiteral("<br>");
    if (!upnp->hasGlobalIPv4)
        text += tr("local IPv4: %1").arg(bold(upnp->localIp())) + QStringLiteral("<br>");
    text += tr("Global IPv4: %1").arg(bold(upnp->globalWANip(false))) + QStringLiteral("<br>");
    text += (upnp->hasGlobalIPv6 ? tr("Global IPv6: %1") : tr("local IPv6: %1"))
                .arg(bold(upnp->globalWANip(true)))
        + QStringLiteral("<br>");
    QString community;
    if (!gateways)
        community = QStringLiteral("<b>%1</b>").arg(tr("unknown"));
    else if (UPnPio::isPrivate(upnp->lastWanip()))
        community = QStringLiteral("<b><span style=\"color:red;\">%1</span></b>").arg(tr("yes"));
    else
        community = QStringLiteral("<b>%1</b>").arg(tr("no"));
    text += tr("Network part of community router: %1").arg(community) + QStringLiteral("<br><br>");
    text += tr("Router Trace: %1").arg(bold(upnp->infoRouterPath()));
    f.net_info->setHtml(text);
    f.pushTestPort->setVisible(m_host->testWanIp());
}

void Options::on_pushTestPort_clicked()
{
    if (!m_form->pushTestPort->isVisible() || !m_host)
        return;
    const int port = m_form->emberport->text().toInt();
    if (port < 1000)
        return;
    UPnPio *upnp = m_host->upnpObject();
    if (!upnp)
        return;
    // One receiver at a time: whoever starts a test takes the result.
    QObject::disconnect(upnp, &UPnPio::portTestresult, nullptr, nullptr);
    m_host->connectPortTestResult(upnp);
    m_host->testServerPort(port, true);
}

void Options::on_nic_combo_tk_activated(int)
{
    Ui::Options &f = *m_form;
    f.net_info->clear();
    f.pushTestPort->hide();
    if (m_host)
        m_host->SetNIC(
            f.nic_combo_tk->currentIndex() >= 0 ? f.nic_combo_tk->currentData().toInt() : -1,
            f.UPNP->isChecked());
    const int network = f.tabWidget->indexOf(f.tab_network);
    on_tabWidget_currentChanged(network);
    if (m_host && !m_host->upnpObject())
        updateUpnpInfo();
}

void Options::on_UPNP_clicked(bool)
{
    on_nic_combo_tk_activated(m_form->nic_combo_tk->currentIndex());
}
