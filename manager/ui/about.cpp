/*
 * Builds the dialog in its constructor as one row of logo, rich-text line and OK button, all owned
 * through Qt's parent links, so the destructor has nothing to delete.
 */
#include "manager/ui/about.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace {
// Filled into the %1 of the info text at the end of the constructor, so "v %1" is shown as "v
// 6.4.6".
const QString kVersion = QStringLiteral("6.4.6");
}

About::About(QWidget *parent)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("About"));
    resize(373, 150);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(20);

    logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(QPixmap(QStringLiteral(":/logo")));
    // The pixmap is scaled to the label, whose 48 x 48 limit and fixed size policy keep the logo
    // small whatever size the image has.
    logo->setScaledContents(true);
    logo->setMaximumSize(48, 48);
    logo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(logo, 0, Qt::AlignTop);

    info = new QLabel(this);
    info->setObjectName(QStringLiteral("info"));
    info->setTextFormat(Qt::RichText);
    info->setText(QStringLiteral("<p><span style=\" font-size:10pt;\">TESK Studio Manager v "
                                 "%1</span></p>"));
    info->setAlignment(Qt::AlignCenter);
    info->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(info);

    buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    buttonBox->setCenterButtons(false);
    buttonBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    layout->addWidget(buttonBox, 0, Qt::AlignTop);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);

    setWindowTitle(tr("About"));
    // CustomizeWindowHint switches off the default title bar hints, so the title and the close
    // button have to be asked for by name.
    setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    info->setText(info->text().arg(kVersion));
}

About::~About() = default;
