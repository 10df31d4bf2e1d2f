// Building blocks the connection wizard's pages share: the labels, help lines, option buttons
// and line edits in the wizard's look.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSizePolicy>
#include <QString>
#include <QWizard>
#include <QWizardPage>

#include "foundation/ui/wizardlook.h"

namespace tk::stations::wizard {

inline const QString kClientTitle = QStringLiteral("RTP streaming Client setup");
inline const QString kServerTitle = QStringLiteral("RTP streaming Server setup");
inline const QString kClientWatermark = QStringLiteral(":/Wizard/ClientSetup");
inline const QString kServerWatermark = QStringLiteral(":/Wizard/ServerSetup");

// The page's title, subtitle, watermark (none when empty) and size policy.
inline void setUpPage(
    QWizardPage *page, const QString &title, const QString &subTitle, const QString &watermark)
{
    page->setTitle(title);
    page->setSubTitle(subTitle);
    if (!watermark.isEmpty())
        page->setPixmap(QWizard::WatermarkPixmap, QPixmap(watermark));
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

inline QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

// An explanatory help line.
inline QLabel *helpLine(const QString &text, QWidget *parent)
{
    QLabel *l = label(text, parent);
    l->setObjectName(QStringLiteral("helpline"));
    l->setStyleSheet(helplinesStyle);
    return l;
}

// A line edit named after its label, for the screen readers.
inline QLineEdit *lineEdit(const QString &text, const QLabel *caption, QWidget *parent)
{
    auto *e = new QLineEdit(text, parent);
    e->setAccessibleName(caption->text());
    return e;
}

// An option button, with its icon at the wizard's picture size when it has one.
inline QRadioButton *option(const QString &text, const QString &icon, QWidget *parent)
{
    auto *b = new QRadioButton(text, parent);
    if (!icon.isEmpty()) {
        b->setIcon(QIcon(icon));
        b->setIconSize(pixmapSize);
    }
    return b;
}

// A summary picture at the wizard's picture size (the aspect ratio is not kept).
inline QPixmap picture(const QString &name)
{
    return QPixmap(name).scaled(pixmapSize, Qt::IgnoreAspectRatio);
}

} // namespace tk::stations::wizard
