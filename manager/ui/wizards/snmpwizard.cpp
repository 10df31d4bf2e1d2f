// The SNMP wizard's pages, their flow and what Finish applies.
#include "manager/ui/wizards/snmpwizard.h"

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
#include "manager/service/snmp.h"
#include "manager/ui/wizards/managerlook.h"
#include "manager/ui/wizards/wizardpages.h"

// Sets up SNMP for the Manager: the ports for requests and traps, the two communities and the
// servers that receive traps. The settings page leads to the server pages if traps are ticked,
// otherwise to the conclusion; from there the user adds a server, picks one to change or remove,
// or leaves them as they are. The static m_serverix carries the chosen position to the change page
// and to accept, and wizard fields carry the typed values. Finish applies the fields in accept,
// while removing a server acts on the Manager at once.
Manager *SnmpWizard::m_manager = nullptr;
// The server that accept hands to snmpSetHost; -1 stands for a new one. It is set by the nextId
// methods of the two pages that lead to the change page.
int SnmpWizard::m_serverix = -1;

using namespace tk::manager;

namespace {

const QString kWatermark = QStringLiteral(":/Wizard/Snmp");

// Null when there is no Manager or it has no SNMP object, so code that reads the host list has to
// allow for that.
const SNMP *agent()
{
    return SnmpWizard::m_manager ? SnmpWizard::m_manager->snmp : nullptr;
}

// Gives 0 without an agent, so a position below this count is proof that agent() is not null.
int serverCount()
{
    return agent() ? int(agent()->hostAddresses.size()) : 0;
}

// A ticked function's port text: empty, or a number outside 1 ... 65535, is refused.
bool portTextAcceptable(const QString &text)
{
    if (text.isEmpty())
        return false;
    bool number = false;
    // Read as 64 bits so that a number too large for an int, such as 3000000000, is still
    // recognised as a number and refused by the range test.
    const qlonglong value = text.toLongLong(&number);
    return !number || (value >= 1 && value <= 65535);
}

} // namespace

SnmpWizard::SnmpWizard(QWidget *parent, Manager *manager)
    : QWizard(parent)
{
    // Must come before the pages are made: the constructor of SnmpWhatPage calls serverCount(),
    // which reads this static to decide whether "Add" starts out chosen.
    m_manager = manager;
    applyWizardLook(this);
    setPage(Page_Intro, new SnmpIntroPage);
    setPage(Page_Settings, new SnmpSettingsPage);
    setPage(Page_What, new SnmpWhatPage);
    setPage(Page_Select, new SelectSnmpServerPage);
    setPage(Page_Change, new ChangeSnmpServerPage);
    setPage(Page_Conclusion, new SnmpConclusionPage);
    setStartId(Page_Intro);
    connect(this, &QWizard::helpRequested, this, &SnmpWizard::showHelp);
    setWindowTitle(tr("SNMP settings"));
}

// Gives 0 for text that is not a decimal number or is outside the range, so the result can go
// straight to the Manager, where 0 means off. For example "161" gives 161, and "0" and "65536"
// give 0.
uint SnmpWizard::portOf(const QString &text)
{
    bool number = false;
    const int value = text.toInt(&number, 10);
    return number && value >= 1 && value <= 65535 ? uint(value) : 0u;
}

void SnmpWizard::showHelp()
{
    openHelp(QStringLiteral("snmp"));
}

// Needs m_manager to be set. Every field is read before restart(), because restarting puts the
// fields of the visited pages back to earlier values. The settings are written at the end, after
// all changes have been handed over.
void SnmpWizard::accept()
{
    // Passed on whether or not a port is ticked. The UTF-8 bytes match the fromUtf8 with which the
    // settings page loads them, so letters outside ASCII survive the round trip.
    m_manager->snmpSetCommunities(field(QStringLiteral("port.community")).toString().toUtf8(),
        field(QStringLiteral("port.writecommunity")).toString().toUtf8());
    // An unticked box gives 0 whatever the number field still holds, and the settings page shows a
    // port of 0 as an unticked box.
    m_manager->snmpSetListenPort(field(QStringLiteral("port.dolisten")).toBool()
            ? portOf(field(QStringLiteral("port.listenport")).toString())
            : 0u);
    m_manager->snmpSetTrapPort(field(QStringLiteral("port.dosend")).toBool()
            ? portOf(field(QStringLiteral("port.trapport")).toString())
            : 0u);
    // Holds no usable address when the change page was not visited; the QHostAddress test then
    // leaves the servers as they are.
    QString address = field(QStringLiteral("server.ip")).toString();
    if (!address.isEmpty() && !QHostAddress(address).isNull())
        m_manager->snmpSetHost(m_serverix, address);
    restart();
    QDialog::accept();
    m_manager->settingsWriteTKMA();
}

SnmpIntroPage::SnmpIntroPage(QWidget *parent)
    : QWizardPage(parent)
{
    setUpPage(
        this, kWatermark, "SnmpIntroPage", "Introduction", "The TESK STUDIO Manager SNMP module");
    auto *grid = new QGridLayout(this);
    grid->addWidget(label(translated("SnmpIntroPage",
                        "The TESK STUDIO Manager can be setup as an SNMP Master Agent treating all "
                        "TESK STUDIO instances as SNMP Agents.")),
        0, 0);
    grid->addWidget(label(translated("SnmpIntroPage",
                        "It can send Traps to SNMP Server IP's (port 162), and/or handle the "
                        "incomming GET/SET requests (port 161)")),
        1, 0);
    grid->addWidget(
        label(translated("SnmpIntroPage", "Press Cancel if you do not want to use SNMP")), 4, 0);
}

int SnmpIntroPage::nextId() const
{
    return SnmpWizard::Page_Settings;
}

SnmpSettingsPage::SnmpSettingsPage(QWidget *parent)
    : QWizardPage(parent)
{
    const char *c = "SnmpSettingsPage";
    setUpPage(this, kWatermark, c, "Set SNMP ports", "The TESK STUDIO Manager SNMP module");
    m_doSend = new QCheckBox(translated(c, "Send TRAPS messages on port:"));
    m_trapPort = new QLineEdit(QStringLiteral("162"));
    m_trapPort->setAccessibleName(translated(c, "Send Port number"));
    m_doListen = new QCheckBox(translated(c, "Receive GET/SET commands on port:"));
    m_listenPort = new QLineEdit(QStringLiteral("161"));
    m_listenPort->setAccessibleName(translated(c, "Receive Port number"));
    m_community = new QLineEdit;
    m_community->setAccessibleName(translated(c, "Read community"));
    m_writeCommunity = new QLineEdit;
    m_writeCommunity->setAccessibleName(translated(c, "Write community"));
    // Shows placeholder characters instead of the typed text, unlike the read community above.
    m_writeCommunity->setEchoMode(QLineEdit::Password);
    // Starts empty and is filled by validatePage when it refuses a port number.
    m_error = helpLine(QString());
    auto *grid = new QGridLayout(this);
    grid->addWidget(
        label(translated(c, "For sending SNMP Traps, and/or handle the GET/SET requests")), 0, 0, 1,
        2);
    grid->addWidget(helpLine(translated(c, "Please choose one or both:")), 1, 0, 1, 2);
    grid->addWidget(m_doSend, 2, 0);
    grid->addWidget(m_trapPort, 2, 1);
    grid->addWidget(
        helpLine(translated(c, "This is normally 162, change only if needed")), 4, 0, 1, 2);
    grid->addWidget(m_doListen, 5, 0);
    grid->addWidget(m_listenPort, 5, 1);
    grid->addWidget(
        helpLine(translated(
            c, "This is normally 161 but some PC's have reserved this for there own SNMP deamon")),
        6, 0, 1, 2);
    grid->addWidget(label(translated(c, "Read community:")), 7, 0);
    grid->addWidget(m_community, 7, 1);
    grid->addWidget(label(translated(c, "Write community:")), 8, 0);
    grid->addWidget(m_writeCommunity, 8, 1);
    grid->addWidget(
        helpLine(translated(c, "Without a write community SET requests are refused")), 9, 0, 1, 2);
    grid->addWidget(m_error, 10, 0, 1, 2);
    // These names are the link to accept, to this page's nextId and to the conclusion page;
    // renaming one means changing it there too.
    registerField(QStringLiteral("port.dolisten"), m_doListen);
    registerField(QStringLiteral("port.listenport"), m_listenPort);
    registerField(QStringLiteral("port.dosend"), m_doSend);
    registerField(QStringLiteral("port.trapport"), m_trapPort);
    registerField(QStringLiteral("port.community"), m_community);
    registerField(QStringLiteral("port.writecommunity"), m_writeCommunity);
}

// Loads the Manager's state when the page is entered with Next; coming Back from a later page
// keeps what the user typed.
void SnmpSettingsPage::initializePage()
{
    const uint listen = SnmpWizard::m_manager->snmpListenPort();
    m_doListen->setChecked(listen != 0);
    // With listening off the Manager reports 0, and the field offers 161 instead, so ticking the
    // box is enough to use the usual port. The trap port does the same with 162.
    m_listenPort->setText(listen != 0 ? QString::number(listen) : QStringLiteral("161"));
    const uint trap = SnmpWizard::m_manager->snmpTrapPort();
    m_doSend->setChecked(trap != 0);
    m_trapPort->setText(trap != 0 ? QString::number(trap) : QStringLiteral("162"));
    m_community->setText(QString::fromUtf8(SnmpWizard::m_manager->snmpCommunity));
    m_writeCommunity->setText(QString::fromUtf8(SnmpWizard::m_manager->snmpWriteCommunity));
    // Removes a message left from an earlier visit to the page.
    m_error->clear();
}

// Only the port of a ticked function is tested, since accept sends 0 for the other one. An empty
// port holds the page without a message; a number such as 70000 holds it and shows the allowed
// range.
bool SnmpSettingsPage::validatePage()
{
    if ((m_doListen->isChecked() && m_listenPort->text().isEmpty())
        || (m_doSend->isChecked() && m_trapPort->text().isEmpty()))
        return false;
    if ((m_doListen->isChecked() && !portTextAcceptable(m_listenPort->text()))
        || (m_doSend->isChecked() && !portTextAcceptable(m_trapPort->text()))) {
        m_error->setText(translated("SnmpSettingsPage", "A port is a number from 1 to 65535"));
        return false;
    }
    return true;
}

int SnmpSettingsPage::nextId() const
{
    // The server pages deal with receivers of traps, so they are skipped when no traps are sent.
    // The tick is read through its field, which gives the current state of the box.
    return field(QStringLiteral("port.dosend")).toBool() ? SnmpWizard::Page_What
                                                         : SnmpWizard::Page_Conclusion;
}

SnmpWhatPage::SnmpWhatPage(QWidget *parent)
    : QWizardPage(parent)
{
    const char *c = "SnmpWhatPage";
    setUpPage(this, kWatermark, c, "SNMP Server IP", "For receiving SNMP trap messages");
    m_add = new QRadioButton(translated(c, "Add a SNMP Server IP"));
    m_change = new QRadioButton(translated(c, "Change/Remove an SNMP Server"));
    m_none = new QRadioButton(translated(c, "No Server change"));
    groupExclusively(this, { m_add, m_change, m_none });
    auto *grid = new QGridLayout(this);
    grid->addWidget(
        label(translated(c,
            "TESK STUDIO Manager does not support broadcast auto detection, but you can "
            "add SNMP Server IP addresses that will receive SNMP traps")),
        0, 0);
    grid->addWidget(m_add, 2, 0);
    grid->addWidget(m_change, 3, 0);
    grid->addWidget(m_none, 4, 0);
    // Made once: with servers configured nothing is chosen, otherwise "Add".
    m_add->setChecked(serverCount() == 0);
    registerField(QStringLiteral("intro.doadd"), m_add);
    registerField(QStringLiteral("intro.dochange"), m_change);
}

// With no choice made, which is how the page starts when servers are configured, this goes to the
// conclusion just as "No Server change" does.
int SnmpWhatPage::nextId() const
{
    if (m_add->isChecked()) {
        // Clears a position left from an earlier selection; otherwise the change page would load
        // that server and accept would replace it instead of adding one.
        SnmpWizard::m_serverix = -1;
        return SnmpWizard::Page_Change;
    }
    if (m_change->isChecked())
        return SnmpWizard::Page_Select;
    return SnmpWizard::Page_Conclusion;
}

SelectSnmpServerPage::SelectSnmpServerPage(QWidget *parent)
    : QWizardPage(parent)
{
    const char *c = "SelectSnmpServerPage";
    setUpPage(this, kWatermark, c, "Select the SNMP Server",
        "Change or Remove the selected SNMP Server IP address");
    m_table = oneColumnList(translated(c, "SNMP Server"));
    m_remove = new QPushButton(QStringLiteral("Remove Server"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_table);
    box->addWidget(helpLine(translated(c, "Select the Server to Change or Remove...")));
    box->addWidget(m_remove);
    connect(m_remove, &QPushButton::clicked, this, &SelectSnmpServerPage::removeServer);
    // Keeps the Finish button in step with the selection while the user clicks through the list.
    connect(m_table, &QTableWidget::currentCellChanged, this,
        &SelectSnmpServerPage::currentCellChanged);
}

// Rows follow the order of hostAddresses, so a row number is also the server's position in the
// Manager. The table is emptied first, or a second visit would list the servers twice.
void SelectSnmpServerPage::initializePage()
{
    m_table->setRowCount(0);
    if (const SNMP *snmp = agent()) {
        for (const QHostAddress &host : snmp->hostAddresses) {
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            m_table->setItem(row, 0, new QTableWidgetItem(host.toString()));
        }
    }
    m_table->setCurrentCell(-1, -1);
    // Set directly because the signal is not sent when the current cell was already -1.
    setFinalPage(m_table->currentRow() < 0);
}

int SelectSnmpServerPage::nextId() const
{
    // Stored here so that the change page, whose initializePage runs after this, loads the
    // selected server. Without a selection it becomes -1 and the change page is skipped.
    SnmpWizard::m_serverix = m_table->currentRow();
    return m_table->currentRow() >= 0 ? SnmpWizard::Page_Change : SnmpWizard::Page_Conclusion;
}

// Takes the server out of the table and the Manager with the same row number, which keeps the
// remaining positions equal. The row is read first, because removing it can move the current cell.
void SelectSnmpServerPage::removeServer()
{
    const int row = m_table->currentRow();
    if (row >= 0) {
        m_table->removeRow(row);
        SnmpWizard::m_manager->snmpRemoveHost(row);
    }
    m_table->setCurrentCell(-1, -1);
    // Removing a row may have made a neighbour current and so switched Finish off; with the
    // selection cleared, the page can end the wizard again.
    setFinalPage(true);
}

void SelectSnmpServerPage::currentCellChanged(int currentRow, int, int, int)
{
    // A selected row is about to be edited, so the user has to go on to the change page; with
    // nothing selected the wizard may be finished from here.
    setFinalPage(currentRow < 0);
}

ChangeSnmpServerPage::ChangeSnmpServerPage(QWidget *parent)
    : QWizardPage(parent)
{
    const char *c = "ChangeSnmpServerPage";
    setUpPage(this, kWatermark, c, "Add / Change an SNMP Server",
        "Fill in the right IP Address for this SNMP Server");
    m_address = new QLineEdit;
    m_address->setAccessibleName(translated(c, "IP Address"));
    m_address->setInputMask(QStringLiteral("000.000.000.000;_"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(label(translated(c, "IP Address:")), 0, 0);
    grid->addWidget(m_address, 1, 0);
    grid->addWidget(helpLine(translated(c, "In the IPv4 form eg. <i>192.168.0.100</i>")), 2, 0);
    registerField(QStringLiteral("server.ip"), m_address);
}

void ChangeSnmpServerPage::initializePage()
{
    const int ix = SnmpWizard::m_serverix;
    // Covers both -1 for a new server and a position that is no longer in the list, and makes the
    // use of agent() in the next line valid.
    if (ix >= 0 && ix < serverCount())
        m_address->setText(agent()->hostAddresses.at(ix).toString());
    else
        m_address->clear();
}

bool ChangeSnmpServerPage::validatePage()
{
    return !m_address->text().isEmpty();
}

int ChangeSnmpServerPage::nextId() const
{
    return SnmpWizard::Page_Conclusion;
}

SnmpConclusionPage::SnmpConclusionPage(QWidget *parent)
    : QWizardPage(parent)
{
    setUpPage(this, kWatermark, "SnmpConclusionPage", "Overview", "The SNMP Settings");
    m_text = addOverviewText(this, false);
}

// Runs on entry, so the text follows changes made after going Back. The first line describes
// requests and the second traps, each decided by the tick on the settings page.
void SnmpConclusionPage::initializePage()
{
    const char *c = "SnmpConclusionPage";
    QString first;
    if (field(QStringLiteral("port.dolisten")).toBool())
        first = translated(
            c, "- The Manager will receive SNMP GET/SET requests from any IP on port <b>%1</b>")
                    .arg(field(QStringLiteral("port.listenport")).toString());
    else
        first = translated(c, "- The Manager will <b>not</b> receive SNMP GET/SET requests");
    const QString address = field(QStringLiteral("server.ip")).toString();
    const QString trapPort = field(QStringLiteral("port.trapport")).toString();
    QString second;
    // The order of the cases matters. A newly typed address is named even if other servers exist;
    // without one, the servers already configured are mentioned, and without those the text says
    // that no traps are sent. With traps ticked, no new address and two servers set, the third
    // case applies.
    if (!field(QStringLiteral("port.dosend")).toBool())
        second = translated(c, "- The Manager will <b>not</b> Send SNMP traps.");
    else if (!QHostAddress(address).isNull())
        second
            = translated(c, "- The Manager will now Send SNMP traps to <b>%1</b> on port <b>%2</b>")
                  .arg(address, trapPort);
    else if (serverCount() > 0)
        second = translated(
            c, "- The Manager will Send SNMP traps to the set IP servers on port <b>%1</b>")
                     .arg(trapPort);
    else
        second = translated(c, "- The Manager will <b>not</b> Send SNMP traps.");
    m_text->setText(first + QLatin1String("<br><br>") + second);
}

// Ends the wizard: with no next page, QWizard shows Finish, which leads to accept.
int SnmpConclusionPage::nextId() const
{
    return -1;
}
