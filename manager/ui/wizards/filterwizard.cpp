// The filter wizard's pages and what Finish applies.
#include "manager/ui/wizards/filterwizard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>

#include "app/main/link/remoteparameterid.h"
#include "manager/service/manager.h"
#include "manager/ui/wizards/managerlook.h"
#include "manager/ui/wizards/wizardpages.h"

// Lets the user choose which live connection parameters are held back and from which clients, then
// stores the choice in the Manager it was given. The table kBoxes feeds each step: the settings
// page makes a check box per entry, the conclusion page lists the ticked ones and accept collects
// their ids. The pages exchange values through wizard fields, named by fieldName, and reach the
// Manager through the static m_manager. The settings page loads the Manager's present state, and
// nothing is written back until Finish runs accept.
Manager *FilterWizard::m_manager = nullptr;

using namespace tk::manager;

namespace {

const QString kWatermark = QStringLiteral(":/Wizard/Filter");

// One parameter that can be held back. Both texts are untranslated literals that the pages pass to
// translated() with their own class name as context, so the contexts in the table must stay equal
// to those names.
struct FilterBox
{
    const char *field; // after "settings."
    const char *text;
    const char *item; // the overview's list item
    int row;
    int column;
    // Kept in Manager::filteredIds as a plain int, which is how the settings page finds it again.
    RemoteParameterId id;
};

// In the order of the page's grid: column 0 from the top, then column 1.
const FilterBox kBoxes[] = {
    { "EMBER_INFO_CONN_TIME", QT_TRANSLATE_NOOP("FilterSettingsPage", "Connection Time"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Connection Time</li>"), 0, 0,
        RemoteParameterId::ConnectionTime },
    { "EMBER_INFO_JITTER_IN", QT_TRANSLATE_NOOP("FilterSettingsPage", "Peak jitter IN"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Peak jitter IN</li>"), 1, 0,
        RemoteParameterId::PeakJitterIn },
    { "EMBER_INFO_JITTER_OUT", QT_TRANSLATE_NOOP("FilterSettingsPage", "Peak jitter OUT"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Peak jitter OUT</li>"), 2, 0,
        RemoteParameterId::PeakJitterOut },
    { "EMBER_INFO_MICVU", QT_TRANSLATE_NOOP("FilterSettingsPage", "Mic Vu"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Mic Vu</li>"), 3, 0,
        RemoteParameterId::MicVu },
    { "EMBER_INFO_NETVU", QT_TRANSLATE_NOOP("FilterSettingsPage", "Net Vu"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Net Vu</li>"), 4, 0,
        RemoteParameterId::NetVu },
    { "EMBER_INFO_QUALITY_IN", QT_TRANSLATE_NOOP("FilterSettingsPage", "Quality IN"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Quality IN</li>"), 5, 0,
        RemoteParameterId::QualityIn },
    { "EMBER_INFO_LIVEVU", QT_TRANSLATE_NOOP("FilterSettingsPage", "Live Vu values"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Live Vu values</li>"), 0, 1,
        RemoteParameterId::LiveVuValues },
    { "EMBER_INFO_DROPERROR", QT_TRANSLATE_NOOP("FilterSettingsPage", "Dropped packets"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Dropped packets</li>"), 1, 1,
        RemoteParameterId::DroppedPackets },
    { "EMBER_INFO_SEQERROR", QT_TRANSLATE_NOOP("FilterSettingsPage", "Sequence errors"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Sequence errors</li>"), 2, 1,
        RemoteParameterId::SequenceErrors },
    { "EMBER_INFO_BUFERROR", QT_TRANSLATE_NOOP("FilterSettingsPage", "Buffer underrun"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Buffer underrun</li>"), 3, 1,
        RemoteParameterId::BufferUnderrun },
    { "EMBER_INFO_BUFSTATUS", QT_TRANSLATE_NOOP("FilterSettingsPage", "Buffer status"),
        QT_TRANSLATE_NOOP("FilterConclusionPage", "<li>Buffer status</li>"), 4, 1,
        RemoteParameterId::BufferStatus },
};

// Registration and reading both build the name here, so they cannot drift apart:
// "EMBER_INFO_MICVU" becomes "settings.EMBER_INFO_MICVU". Reading a name that was not registered
// would give an empty QVariant, which counts as not ticked.
QString fieldName(const char *name)
{
    return QLatin1String("settings.") + QLatin1String(name);
}

} // namespace

FilterWizard::FilterWizard(QWidget *parent, Manager *manager)
    : QWizard(parent)
{
    // The pages get no Manager of their own, so this has to be set before the settings page is
    // entered.
    m_manager = manager;
    // Unlike the other wizards, the logo keeps its aspect ratio.
    applyWizardLook(this, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The wizard takes ownership of each page, and the fields a page registers become readable
    // from the other pages and from accept.
    setPage(Page_Intro, new FilterIntroPage);
    setPage(Page_Settings, new FilterSettingsPage);
    setPage(Page_Conclusion, new FilterConclusionPage);
    setStartId(Page_Intro);
    connect(this, &QWizard::helpRequested, this, &FilterWizard::showHelp);
    setWindowTitle(tr("Filter settings"));
}

void FilterWizard::showHelp()
{
    openHelp(QStringLiteral("Ember+ Connection Info"));
}

// Needs m_manager to be set. The fields are read before restart(), because restarting cleans up
// the visited pages and puts their fields back to earlier values. The settings are written last,
// when the Manager already holds the new flags and ids.
void FilterWizard::accept()
{
    m_manager->applyToEmber = field(QStringLiteral("settings.ApplyToEmber")).toBool();
    m_manager->applyToOsc = field(QStringLiteral("settings.ApplyToOsc")).toBool();
    QList<int> ids;
    for (const FilterBox &b : kBoxes) {
        if (field(fieldName(b.field)).toBool())
            ids.append(int(b.id));
    }
    // The ids were collected in grid order; sorting makes the stored list depend on the chosen set
    // alone, not on the layout of the table.
    std::sort(ids.begin(), ids.end());
    m_manager->filteredIds = ids;
    restart();
    QDialog::accept();
    m_manager->settingsWriteTKMA();
}

FilterIntroPage::FilterIntroPage(QWidget *parent)
    : QWizardPage(parent)
{
    const char *c = "FilterIntroPage";
    setUpPage(this, kWatermark, c, "Introduction", "Setting a feedback filter");
    auto *grid = new QGridLayout(this);
    grid->addWidget(label(translated(c,
                        "Live parameters sent during a connection are updated every 150 ms. If "
                        "your client does not need them, you can set a filter to avoid using "
                        "unnecessary resources.")),
        0, 0);
    grid->addWidget(
        label(translated(c, "Filters can be configured and applied to Ember+ and/or OSC clients.")),
        1, 0);
    grid->addWidget(
        label(translated(c, "Press Cancel if you do not want to change the Filter")), 4, 0);
}

int FilterIntroPage::nextId() const
{
    return FilterWizard::Page_Settings;
}

FilterSettingsPage::FilterSettingsPage(QWidget *parent)
    : QWizardPage(parent)
{
    const char *c = "FilterSettingsPage";
    setUpPage(this, kWatermark, c, "Set Feedback Filter", "Exclude the following parameters");
    auto *grid = new QGridLayout(this);
    // Builds the grid from the table. Adding a box to the page's layout also makes the page its
    // parent, so the pointers in m_boxes do not own anything.
    for (const FilterBox &b : kBoxes) {
        auto *box = new QCheckBox(translated(c, b.text));
        grid->addWidget(box, b.row, b.column);
        registerField(fieldName(b.field), box);
        // Appending in table order keeps m_boxes[i] paired with kBoxes[i], which initializePage
        // depends on.
        m_boxes.append(box);
    }
    // The table fills rows 0 to 5; this line and the two flags sit below it in rows 7 and 9, so
    // new entries must stay clear of those rows.
    grid->addWidget(helpLine(translated(c, "Apply this filter to")), 7, 0, 1, 2);
    m_ember = new QCheckBox(translated(c, "Apply to Ember+ clients"));
    m_osc = new QCheckBox(translated(c, "Apply to OSC clients"));
    grid->addWidget(m_ember, 9, 0);
    grid->addWidget(m_osc, 9, 1);
    registerField(QStringLiteral("settings.ApplyToEmber"), m_ember);
    registerField(QStringLiteral("settings.ApplyToOsc"), m_osc);
}

// QWizard runs this when the page is entered with Next, not on a return with Back. Ticks therefore
// survive coming back from the conclusion page, but are replaced by the Manager's state after a
// trip to the intro page.
void FilterSettingsPage::initializePage()
{
    const Manager *manager = FilterWizard::m_manager;
    m_ember->setChecked(manager->applyToEmber);
    m_osc->setChecked(manager->applyToOsc);
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setChecked(manager->filteredIds.contains(int(kBoxes[i].id)));
}

// Any combination of ticks may go on, including none, which gives an empty id list.
bool FilterSettingsPage::validatePage()
{
    return true;
}

int FilterSettingsPage::nextId() const
{
    return FilterWizard::Page_Conclusion;
}

FilterConclusionPage::FilterConclusionPage(QWidget *parent)
    : QWizardPage(parent)
{
    setUpPage(this, kWatermark, "FilterConclusionPage", "Overview", "The edited Filter Settings");
    m_text = addOverviewText(this, true);
}

// Rebuilt on entry from the current fields, so it shows what Finish would store. The case for both
// clients is tested first, since the test for Ember+ alone would also match it.
void FilterConclusionPage::initializePage()
{
    const char *c = "FilterConclusionPage";
    const bool ember = field(QStringLiteral("settings.ApplyToEmber")).toBool();
    const bool osc = field(QStringLiteral("settings.ApplyToOsc")).toBool();
    QString text;
    if (ember && osc)
        text = translated(c,
            "The following parameters will <b>not</b> be transmitted to both <b>Ember+</b> and "
            "<b>OSC</b> clients:");
    else if (ember)
        text = translated(
            c, "The following parameters will <b>not</b> be transmitted to <b>Ember</b>+ clients:");
    else
        text = translated(
            c, "The following parameters will <b>not</b> be transmitted to <b>OSC</b> clients:");
    text += QLatin1String("<br><ul>");
    // Items follow the table's order, not the sorted id order of accept. With Net Vu and Live Vu
    // values ticked, the untranslated list is "<ul><li>Net Vu</li><li>Live Vu values</li></ul>".
    for (const FilterBox &b : kBoxes) {
        if (field(fieldName(b.field)).toBool())
            text += translated(c, b.item);
    }
    text += QLatin1String("</ul>");
    m_text->setText(text);
}

// No page follows, which makes QWizard offer Finish here.
int FilterConclusionPage::nextId() const
{
    return -1;
}
