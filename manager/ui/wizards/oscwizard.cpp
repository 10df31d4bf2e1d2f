// The OSC wizard's pages, their flow and what Finish applies.
#include "manager/ui/wizards/oscwizard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "manager/service/manager.h"
#include "manager/service/osc.h"
#include "manager/ui/wizards/managerlook.h"
#include "manager/ui/wizards/wizardpages.h"

// Lets the user set the port for incoming OSC and add, change or remove a target. The settings
// page leads to the change page for a new target, to the selection page, or straight to the
// conclusion. The target being edited travels in the static m_targetix, set by the nextId methods
// before the change page loads; typed values travel as wizard fields. The conclusion page tests
// the ports and empties invalid ones, and accept tests them again before applying them. A removal
// reaches the Manager at once, without waiting for Finish.
Manager *OscWizard::m_manager = nullptr;
// Written by the nextId methods of the settings and selection pages. The change page is reached
// through those two alone, so the value is current when that page loads its fields.
int OscWizard::m_targetix = -1;

using namespace tk::manager;

namespace {

const QString kWatermark = QStringLiteral(":/Wizard/Osc");

// Null when there is no Manager or it has no OSC object; callers either test the result or go
// through targetCount first.
const OSC *bridge()
{
    return OscWizard::m_manager ? OscWizard::m_manager->osc : nullptr;
}

// A missing OSC object counts as no targets, so an index that is below this count also proves that
// bridge() is not null.
int targetCount()
{
    return bridge() ? int(bridge()->hostAddresses.size()) : 0;
}

// The text is inserted as markup, so callers escape whatever the user typed before passing it in.
QString red(const QString &text)
{
    return QStringLiteral("<span style=\"color:red;\">%1</span>").arg(text);
}

} // namespace

OscWizard::OscWizard(QWidget *parent, Manager *manager)
    : QWizard(parent)
{
    // Set ahead of the pages' use of bridge(), which reads this static.
    m_manager = manager;
    applyWizardLook(this);
    setPage(Page_Intro, new OscIntroPage);
    setPage(Page_Settings, new OscSettingsPage);
    setPage(Page_Select, new SelectOscTargetPage);
    setPage(Page_Change, new ChangeOscTargetPage);
    setPage(Page_Conclusion, new OscConclusionPage);
    setStartId(Page_Intro);
    connect(this, &QWizard::helpRequested, this, &OscWizard::showHelp);
    setWindowTitle(tr("OSC settings"));
}

// The conversion flag covers empty text, letters and numbers too large for an int. For example
// "7770" gives 7770, while "999", "70000" and "abc" give 0.
uint OscWizard::portOf(const QString &text)
{
    bool number = false;
    const int value = text.toInt(&number, 10);
    return number && value >= 1000 && value <= 65535 ? uint(value) : 0u;
}

void OscWizard::showHelp()
{
    openHelp(QStringLiteral("osc"));
}

// Needs m_manager to be set. A receiving port of 0 means that receiving is off, which is also how
// the settings page reads it back. All fields are taken before restart(), which resets them, and
// the settings are written once the changes have been made.
void OscWizard::accept()
{
    // Ports outside 1000 ... 65535 were reported on the overview and their fields emptied; they
    // are never passed on, nor cut to 16 bits.
    m_manager->oscSetInPort(field(QStringLiteral("settings.receiving")).toBool()
            ? portOf(field(QStringLiteral("settings.inport")).toString())
            : 0u);
    // A blank masked address reads as "..." rather than as an empty string, so it is the
    // QHostAddress test that keeps it from being set as a target. This is the case when the change
    // page was skipped or its fields were emptied.
    QString address = field(QStringLiteral("server.ip")).toString();
    const uint port = portOf(field(QStringLiteral("server.port")).toString());
    if (!address.isEmpty() && !QHostAddress(address).isNull() && port != 0)
        m_manager->oscSetHost(m_targetix, address, port);
    restart();
    QDialog::accept();
    m_manager->settingsWriteTKMA();
}

OscIntroPage::OscIntroPage(QWidget *parent)
    : QWizardPage(parent)
{
    const char *c = "OscIntroPage";
    setUpPage(this, kWatermark, c, "Introduction", "The TESK STUDIO Manager OSC module");
    auto *grid = new QGridLayout(this);
    grid->addWidget(label(translated(c,
                        "Open Sound Control (OSC) is a protocol for networking sound "
                        "synthesizers, computers, and other multimedia devices for purposes such "
                        "as musical performance or show control. OSC's advantages include "
                        "interoperability, accuracy, flexibility and enhanced organization and "
                        "documentation.")),
        0, 0);
    grid->addWidget(label(translated(c,
                        "The TESK STUDIO Manager can be setup as an OSC receiver for TESK STUDIO "
                        "commands and values and/or as OSC sender for guarding TESK STUDIO "
                        "states")),
        1, 0);
    grid->addWidget(label(translated(c, "Press Cancel if you do not want to use OSC")), 4, 0);
}

int OscIntroPage::nextId() const
{
    return OscWizard::Page_Settings;
}

OscSettingsPage::OscSettingsPage(QWidget *parent)
    : QWizardPage(parent)
{
    const char *c = "OscSettingsPage";
    setUpPage(this, kWatermark, c, "Set OSC receiving port",
        "The port number that will handle incomming controll messages");
    m_receiving = new QCheckBox(translated(c, "Receiving Port:"));
    m_inPort = new QLineEdit(QStringLiteral("7770"));
    m_inPort->setAccessibleName(translated(c, "Receiving port number"));
    m_add = new QRadioButton(translated(c, "Add a OSC Target IP"));
    m_change = new QRadioButton(translated(c, "Change/Remove an OSC Target"));
    m_none = new QRadioButton(translated(c, "No Target change"));
    // The three choices belong together; nextId tests the first two and treats the third like no
    // choice at all.
    groupExclusively(this, { m_add, m_change, m_none });
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_receiving, 0, 0);
    grid->addWidget(m_inPort, 0, 1);
    grid->addWidget(helpLine(translated(c,
                        "The TESK STUDIO Manager can be setup as an OSC receiver for TESK STUDIO "
                        "commands on this port")),
        1, 0, 1, 2);
    grid->addWidget(label(translated(c,
                        "The TESK STUDIO Manager can also be setup as an OSC sender for guarding "
                        "TESK STUDIO states to OSC Targets:")),
        3, 0, 1, 2);
    grid->addWidget(m_add, 4, 0, 1, 2);
    grid->addWidget(m_change, 5, 0, 1, 2);
    grid->addWidget(m_none, 6, 0, 1, 2);
    registerField(QStringLiteral("settings.receiving"), m_receiving);
    registerField(QStringLiteral("settings.inport"), m_inPort);
    registerField(QStringLiteral("settings.doadd"), m_add);
    registerField(QStringLiteral("settings.dochange"), m_change);
}

// A port of 0 means off: the box is unticked and the number field keeps its text, at first 7770,
// ready for when the user ticks the box. A port of 9000 ticks the box and shows 9000.
void OscSettingsPage::initializePage()
{
    const OSC *osc = bridge();
    if (!osc)
        return; // the page keeps what it shows
    if (osc->inPort != 0)
        m_inPort->setText(QString::number(osc->inPort));
    m_receiving->setChecked(osc->inPort != 0);
}

// A ticked box needs some text; its range is left to the conclusion page. An unticked box lets an
// empty field pass, because accept then sends 0 without reading it.
bool OscSettingsPage::validatePage()
{
    return !(m_receiving->isChecked() && m_inPort->text().isEmpty());
}

int OscSettingsPage::nextId() const
{
    if (m_add->isChecked()) {
        // Marks a new target, and drops a row left from an earlier selection, which the change
        // page would otherwise load and accept would overwrite.
        OscWizard::m_targetix = -1;
        return OscWizard::Page_Change;
    }
    if (m_change->isChecked())
        return OscWizard::Page_Select;
    return OscWizard::Page_Conclusion;
}

SelectOscTargetPage::SelectOscTargetPage(QWidget *parent)
    : QWizardPage(parent)
{
    const char *c = "SelectOscTargetPage";
    setUpPage(this, kWatermark, c, "Select the OSC Target",
        "Change or Remove the selected OSC Target IP address and Port");
    m_table = oneColumnList(translated(c, "OSC Target"));
    m_remove = new QPushButton(QStringLiteral("Remove Target"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_table);
    box->addWidget(helpLine(translated(c, "Select the Target to Change or Remove...")));
    box->addWidget(m_remove);
    connect(m_remove, &QPushButton::clicked, this, &SelectOscTargetPage::removeTarget);
}

// Rows are inserted in the order of hostAddresses, so a row number is also the target's position
// in the Manager. hostPorts must be at least as long as hostAddresses, since both are read with
// the same index.
void SelectOscTargetPage::initializePage()
{
    // Starts from an empty table, or entering the page again would list the targets twice.
    m_table->setRowCount(0);
    if (const OSC *osc = bridge()) {
        for (qsizetype i = 0; i < osc->hostAddresses.size(); ++i) {
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            m_table->setItem(row, 0,
                new QTableWidgetItem(translated("SelectOscTargetPage", "%1 port: %2")
                                         .arg(osc->hostAddresses.at(i).toString())
                                         .arg(osc->hostPorts.at(i))));
        }
    }
    // Leaves no row current, so pressing Next without a choice goes to the conclusion page.
    m_table->setCurrentCell(-1, -1);
}

// Stores the row as well as choosing the page. The order matters: the change page's initializePage
// runs afterwards and looks up the target by this index.
int SelectOscTargetPage::nextId() const
{
    OscWizard::m_targetix = m_table->currentRow();
    return m_table->currentRow() >= 0 ? OscWizard::Page_Change : OscWizard::Page_Conclusion;
}

void SelectOscTargetPage::removeTarget()
{
    // Taken before the row is removed, since removal can move the current cell. The same number
    // then serves for the table and the Manager, which keeps their positions in step.
    const int row = m_table->currentRow();
    if (row >= 0) {
        m_table->removeRow(row);
        OscWizard::m_manager->oscRemoveHost(row);
    }
    m_table->setCurrentCell(-1, -1);
}

ChangeOscTargetPage::ChangeOscTargetPage(QWidget *parent)
    : QWizardPage(parent)
{
    const char *c = "ChangeOscTargetPage";
    setUpPage(this, kWatermark, c, "Add / Change an OSC Target",
        "Fill in the right IP Address and Port for this OSC Target");
    m_address = new QLineEdit;
    m_address->setAccessibleName(translated(c, "IP Address"));
    m_address->setInputMask(QStringLiteral("000.000.000.000;_"));
    m_port = new QLineEdit;
    m_port->setAccessibleName(translated(c, "Port number"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(label(translated(c, "IP Address:")), 0, 0);
    grid->addWidget(m_address, 1, 0);
    grid->addWidget(helpLine(translated(c, "In the IPv4 form eg. <i>192.168.0.100</i>")), 2, 0);
    grid->addWidget(label(translated(c, "Port:")), 4, 0);
    grid->addWidget(m_port, 5, 0);
    grid->addWidget(helpLine(translated(c, "Some number in the range of 1000 till 10000")), 6, 0);
    registerField(QStringLiteral("server.ip"), m_address);
    registerField(QStringLiteral("server.port"), m_port);
}

// The range test covers -1 for a new target and an index past the end of the list, and ensures
// that bridge() can be used in the branch that loads the address and port.
void ChangeOscTargetPage::initializePage()
{
    const int ix = OscWizard::m_targetix;
    if (ix >= 0 && ix < targetCount()) {
        m_address->setText(bridge()->hostAddresses.at(ix).toString());
        m_port->setText(QString::number(bridge()->hostPorts.at(ix)));
    } else {
        m_address->clear();
    }
}

bool ChangeOscTargetPage::validatePage()
{
    return !m_address->text().isEmpty() && !m_port->text().isEmpty();
}

int ChangeOscTargetPage::nextId() const
{
    return OscWizard::Page_Conclusion;
}

OscConclusionPage::OscConclusionPage(QWidget *parent)
    : QWizardPage(parent)
{
    setUpPage(this, kWatermark, "OscConclusionPage", "Overview", "The edited OSC Settings");
    m_text = addOverviewText(this, true);
}

// Works out the two lines from the fields as they stand on entry, with the same portOf that accept
// uses, so the number shown is the number applied: "07770" is shown as 7770.
void OscConclusionPage::initializePage()
{
    const char *c = "OscConclusionPage";
    QString first;
    const QString inPort = field(QStringLiteral("settings.inport")).toString();
    if (!field(QStringLiteral("settings.receiving")).toBool()) {
        first = translated(c, "- The Manager will not be set as OSC Receiver<br>");
    } else if (OscWizard::portOf(inPort) != 0) {
        first = translated(c, "- The Manager will Receive OSC on <b>%1</b>.<br>")
                    .arg(OscWizard::portOf(inPort));
    } else {
        // With "80" typed, portOf gives 0 and the line shows 80 in red. The typed text is escaped
        // because the label shows rich text.
        first = red(translated(c, "- Error: the Receiving port has an invalid value <b>%1</b>")
                        .arg(inPort.toHtmlEscaped()));
        // Once it is empty, Finish turns receiving off, and after going Back the settings page
        // asks for a port before it lets the user go on.
        setField(QStringLiteral("settings.inport"), QString());
    }
    QString second;
    const QString address = field(QStringLiteral("server.ip")).toString();
    const QString port = field(QStringLiteral("server.port")).toString();
    if (QHostAddress(address).isNull()) {
        second = translated(c, "- There are no new OSC Targets<br>");
    } else if (OscWizard::portOf(port) != 0) {
        // Each arg() fills the lowest placeholder left, so the address goes to %2 and the port to
        // %3 although there is no %1.
        second = translated(c, "- It will send OSC on Target IP <b>%2</b> on Port <b>%3</b>")
                     .arg(address)
                     .arg(OscWizard::portOf(port));
    } else {
        second = red(translated(c, "- Error: the Target port has an invalid value <b>%1</b>")
                         .arg(port.toHtmlEscaped()));
        // Without an address, accept leaves the targets alone. The message above was built from
        // copies, so emptying the fields does not change it.
        setField(QStringLiteral("server.ip"), QString());
        setField(QStringLiteral("server.port"), QString());
    }
    m_text->setText(first + QLatin1String("<br><br>") + second);
}

int OscConclusionPage::nextId() const
{
    return -1;
}
