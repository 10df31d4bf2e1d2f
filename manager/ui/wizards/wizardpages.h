// The building blocks of the SNMP, OSC and filter wizards' pages: their header with a watermark,
// word-wrapped labels and help lines, exclusive choices, one-column lists, the overview text,
// and the help site.
#pragma once

#include <QString>
#include <initializer_list>

class QAbstractButton;
class QLabel;
class QObject;
class QTableWidget;
class QWizardPage;

namespace tk::manager {

// A text of the translation context.
QString translated(const char *context, const char *text);

// A word-wrapped label of fixed height.
QLabel *label(const QString &text);

// An explanatory help line under a question.
QLabel *helpLine(const QString &text);

// Title and subtitle translated in context, the watermark picture (when the resource has it)
// scaled to the wizards' picture size, and the page growing with the wizard.
void setUpPage(QWizardPage *page, const QString &watermark, const char *context, const char *title,
    const char *subtitle);

// The buttons as one exclusive group owned by owner.
void groupExclusively(QObject *owner, std::initializer_list<QAbstractButton *> buttons);

// A read-only list of one column under header, chosen one whole row at a time.
QTableWidget *oneColumnList(const QString &header);

// The rich-text label of an overview page, the page's one widget; of fixed height where asked.
QLabel *addOverviewText(QWizardPage *page, bool fixedHeight);

// Opens the help site on the topic of a wizard.
void openHelp(const QString &topic);

} // namespace tk::manager
