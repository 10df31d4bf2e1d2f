/*
 * Drives a frameless dialog whose footer and version line are written by retranslate(), which the
 * constructor, the product logo and Close call. The flag m_details chooses the version text. Since
 * that text may be wider than its label, each show, and each retranslate(true) on a visible box,
 * fits the font again through showEvent(). The clicks on the maker's logo are counted for the
 * whole run, not for one box, and the text they put into the footer lasts until the next
 * retranslate().
 */
#include "app/main/about.h"

#include <QDate>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSysInfo>

#include "app/main/buildinfo.h"
#include "app/main/programglobals.h"
#include "ui_about.h"

namespace {

// The maker's logo clicks of the run; every fifth shows the system information.
int g_makerLogoClicks = 0;

constexpr const char *kLogoStyle = "QPushButton{ border-image: url(product:ButtonAbout); "
                                   "min-width: 6em; min-height: 8em; "
                                   "background-color:transparent; }";

} // namespace

about::about(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::about>())
{
    ui->setupUi(this);
    // The update buttons of the form have no action in this program.
    ui->widget->hide();
    // Without a frame. Qt drops the frameless hint while any title-bar hint stays set, so those
    // go first.
    const Qt::WindowFlags titleBar = Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint;
    setWindowFlags((windowFlags() & ~titleBar) | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    // No reshow is needed here: the first showEvent() fits the version line.
    retranslate(false);
}

about::~about() = default;

void about::retranslate(bool reshow)
{
    // This writes the form's own texts, so it has to come before the footer and the version line,
    // which it would otherwise overwrite.
    ui->retranslateUi(this);
    ui->Footer->setText(tr("&copy; 2009-%1 Vornhal Audio. All rights reserved.")
                            .arg(tk::main::now().date().year()));
    if (!m_details) {
        ui->VersionNr->setText(tr("TESK STUDIO V %1").arg(QLatin1String(tk::main::kVersion)));
    } else {
        const QString id = tk::main::buildIdentification();
        // An identification with an "M" or a colon stands by itself, followed by the build date;
        // any other is put behind "Build".
        if (id.contains(QLatin1Char('M')) || id.contains(QLatin1Char(':')))
            ui->VersionNr->setText(QStringLiteral("%1 %2").arg(id, tk::main::buildDate()));
        else
            ui->VersionNr->setText(tr("TESK STUDIO Build %1").arg(id));
    }
    // A box already on screen gets no show event of its own for a new text. The null event is fine
    // because showEvent() does not read it.
    if (reshow && isVisible())
        showEvent(nullptr);
}

void about::showEvent(QShowEvent *event)
{
    Q_UNUSED(event);
    ui->TeskLogo->setStyleSheet(QLatin1String(kLogoStyle));
    fitVersionLine();
}

void about::fitVersionLine()
{
    QLabel *line = ui->VersionNr;
    // Measured in the form's own font, so that a line that fits again gets it back.
    line->setStyleSheet(QString());
    // Makes Qt apply the cleared style now; otherwise font() could still report the earlier size.
    line->ensurePolished();
    const QFont font = line->font();
    const int width = QFontMetrics(font).horizontalAdvance(line->text());
    // A font set in points reports no pixel size: take the one it is drawn at.
    const int pixels = QFontInfo(font).pixelSize();
    const int fitted = fittedPixelSize(line->width(), width, pixels);
    if (fitted > 0)
        line->setStyleSheet(QStringLiteral("font: %1px; min-height: 1.0em;").arg(fitted));
}

int about::fittedPixelSize(int labelWidth, int textWidth, int pixelSize)
{
    // A text that fits needs no change, and the test also keeps the division below away from zero.
    if (textWidth <= labelWidth || textWidth <= 0 || labelWidth <= 0)
        return 0;
    // The ratio is kept in 256ths to stay with whole numbers. Label 200, text 250 and 20 pixels
    // give 51200 / 250 = 204, then 4080 >> 8 = 15, and the result is 14.
    const int factor = (labelWidth * 256) / textWidth;
    const int p = (factor * pixelSize) >> 8;
    // A result below one pixel becomes 0, which the caller takes as "leave the font alone".
    if (p > pixelSize || p - 1 <= 0)
        return 0;
    return p - 1;
}

void about::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
}

void about::keyReleaseEvent(QKeyEvent *event)
{
    event->ignore();
}

void about::on_TeskLogo_clicked()
{
    m_details = !m_details;
    retranslate(true);
}

QString about::osText(const QOperatingSystemVersion &os, const QString &kernelVersion)
{
    int major = os.majorVersion();
    int minor = os.minorVersion();
    int micro = os.microVersion();
    // A negative major number means that Qt does not know the version. A kernel version
    // "6.8.0-41-generic" then gives 6, 8 and 0; with "5.15" the last group is empty and toInt()
    // makes it 0.
    if (major < 0) {
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"))
                  .match(kernelVersion);
        major = m.hasMatch() ? m.captured(1).toInt() : 0;
        minor = m.captured(2).toInt();
        micro = m.captured(3).toInt();
    }
    // Minor and micro can be unknown, that is negative, even when the major number is known.
    return QStringLiteral("OS %1.%2.%3").arg(major).arg(qMax(minor, 0)).arg(qMax(micro, 0));
}

void about::on_VHALogo_clicked()
{
    const QString os = osText(QOperatingSystemVersion::current(), QSysInfo::kernelVersion());
    ++g_makerLogoClicks;
    if (g_makerLogoClicks % 5 == 0) {
        ui->Footer->setText(QStringLiteral("%1 Dpi/%2 Dpi - Qt %3-%4r %5")
                                .arg(physicalDpiX())
                                .arg(logicalDpiX())
                                .arg(QLatin1String(qVersion()))
                                .arg(64)
                                .arg(os));
    }
}

void about::on_Close_clicked()
{
    // Back to the plain version line before leaving, so the box does not open with the build
    // identification next time.
    if (m_details) {
        m_details = false;
        retranslate(true);
    }
    emit SwitchToLive();
}
