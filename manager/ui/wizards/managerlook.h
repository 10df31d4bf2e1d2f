// The look the manager's four wizards share: their style sheet, logo and options. The help-line
// style and the picture sizes are the ones of the instance's wizard (foundation/ui/wizardlook.h).
#pragma once

#include <QPixmap>
#include <QString>
#include <QWizard>

#include "foundation/ui/wizardlook.h"

namespace tk::manager {

inline const QString kWizardStyleSheet = QStringLiteral(
    "QWidget{ font: 15px \"Arial\";}"
    "QLabel{color: #4d4e9d; font-family:\"Neo Sans\";}"
    "QDialog{background-color: rgba(230, 230, 230);}"
    "QRadioButton{color:#4d4e9d; }"
    "QRadioButton::checked { background-color: #bdd4ff; }"
    "QRadioButton::unchecked { background-color: transparent;}"
    "QRadioButton::indicator{width: 32px;height: 32px;}"
    "QRadioButton::indicator::checked {image: url(:/Wizard/Check);}"
    "QRadioButton::indicator::unchecked {image: url(:/Wizard/UnCheck);}"
    "QCheckBox{color:#4d4e9d; }"
    "QCheckBox::indicator{width: 32px;height: 32px;}"
    "QCheckBox::indicator::checked {image: url(:/Wizard/Check);}"
    "QCheckBox::indicator::unchecked {image: url(:/Wizard/UnCheck);}"
    "QPushButton {border-image: none; border: none; color: white; font: bold 13px; "
    "font-family:\"Neo Sans\"; padding: 0.5em 1em; }"
    "QPushButton::enabled{background-color: #30338f;}"
    "QPushButton::disabled{background-color: #a1a2a3;}"
    "QPushButton::checked{background-color: #aa0102;}"
    "QPushButton::pressed{background-color: #bb6d06;}"
    "QLineEdit{ padding: 0.5em; }");

// Modern style, the shared style sheet, the logo ":/teskstudio" at logoSize, a help button and
// Cancel on the left.
inline void applyWizardLook(QWizard *wizard, Qt::AspectRatioMode aspect = Qt::IgnoreAspectRatio,
    Qt::TransformationMode mode = Qt::FastTransformation)
{
    wizard->setWizardStyle(QWizard::ModernStyle);
    wizard->setStyleSheet(kWizardStyleSheet);
    wizard->setPixmap(QWizard::LogoPixmap,
        QPixmap(QStringLiteral(":/teskstudio")).scaled(logoSize, aspect, mode));
    wizard->setOption(QWizard::HaveHelpButton, true);
    wizard->setOption(QWizard::CancelButtonOnLeft, true);
}

} // namespace tk::manager
