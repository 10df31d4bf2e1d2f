// The building blocks of the manager's wizard pages.
#include "manager/ui/wizards/wizardpages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

#include "foundation/ui/wizardlook.h"

namespace tk::manager {

namespace {

    const char *const kHelpSite = "https://www.teskstudio.com/";

} // namespace

QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

QLabel *label(const QString &text)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

QLabel *helpLine(const QString &text)
{
    auto *l = new QLabel(text);
    l->setStyleSheet(helplinesStyle);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

void setUpPage(QWizardPage *page, const QString &watermark, const char *context, const char *title,
    const char *subtitle)
{
    page->setTitle(translated(context, title));
    page->setSubTitle(translated(context, subtitle));
    const QPixmap picture(watermark);
    if (!picture.isNull())
        page->setPixmap(QWizard::WatermarkPixmap,
            picture.scaled(pixmapSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void groupExclusively(QObject *owner, std::initializer_list<QAbstractButton *> buttons)
{
    auto *group = new QButtonGroup(owner);
    group->setExclusive(true);
    for (QAbstractButton *b : buttons)
        group->addButton(b);
}

QTableWidget *oneColumnList(const QString &header)
{
    auto *table = new QTableWidget(0, 1);
    table->setHorizontalHeaderLabels({ header });
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    return table;
}

QLabel *addOverviewText(QWizardPage *page, bool fixedHeight)
{
    auto *text = new QLabel;
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    if (fixedHeight)
        text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *box = new QVBoxLayout(page);
    box->addWidget(text);
    return text;
}

void openHelp(const QString &topic)
{
    QDesktopServices::openUrl(QUrl(QLatin1String(kHelpSite) + QLatin1String("?s=") + topic));
}

} // namespace tk::manager
