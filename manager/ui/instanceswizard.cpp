/*
 * Leads the user through the manager's paths, the choice of an instance, its settings and an
 * overview, then hands the result to the manager. The pages share two static members of the
 * wizard, the manager and the id of the instance being edited, and pass the typed values on as
 * wizard fields. Page 0 applies its values as soon as it is validated, while an instance's
 * settings wait in the fields until accept() creates, updates or replaces the instance and saves
 * the configuration. Editing an instance directly starts at the settings page, and that different
 * start id also locks the path inputs there.
 */
#include "manager/ui/instanceswizard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "manager/service/manager.h"
#include "manager/ui/configurationfile.h"
#include "manager/ui/wizards/managerlook.h"

// Static so that the pages reach it without a pointer of their own; each new wizard overwrites it.
Manager *InstancesWizard::m_manager = nullptr;
// Id of the instance being edited, 0 while a new one is added. InstancesPage, ChangeInstancePage
// and EditInstance set it; the settings page and accept() read it.
uint InstancesWizard::m_esnr = 0;

namespace tk::manager {

// The name test is case-sensitive and looks at the start of the file name: TeskStudio-6 passes if
// it is an executable file, teskstudio does not.
bool isTeskStudioProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable()
        && info.fileName().startsWith(QLatin1String("TeskStudio"));
}

// Accepts decimal ports from 1000 to 65535 that no other instance has: "999" and "abc" are
// Invalid. The instance with the same setup path is passed over, so it can keep its own port: with
// a.tkup on 9000, asking for 9000 gives Ok for a.tkup and Taken for b.tkup. Without a manager just
// the number is checked.
EmberPortCheck checkEmberPort(
    const Manager *manager, const QString &portText, const QString &setupPath)
{
    bool ok = false;
    const int port = portText.toInt(&ok, 10);
    if (!ok || port < 1000 || port > 65535)
        return EmberPortCheck::Invalid;
    if (manager) {
        for (const TK_Instance &other : manager->instances) {
            if (other.emberPort == port && other.setupPath != setupPath)
                return EmberPortCheck::Taken;
        }
    }
    return EmberPortCheck::Ok;
}

} // namespace tk::manager

using namespace tk::manager;

namespace {

const QString kProgramFilter = QStringLiteral("TeskStudio program (TeskStudio*)");

QLabel *helpLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(helplinesStyle);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

void preparePage(QWizardPage *page)
{
    page->setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":/Wizard/Server")));
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void wizardHelp(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QCoreApplication::translate("InstancesWizard", "Wizard Help"),
        text, QMessageBox::Ok);
}

QString red(const QString &text)
{
    return QStringLiteral("<span style=\"color:red;\">%1</span>").arg(text);
}

} // namespace

// --- the wizard --------------------------------------------------------------------------------

InstancesWizard::InstancesWizard(QWidget *parent, Manager *manager)
    : QWizard(parent)
{
    // Has to come before the pages are made, as the constructor of InstancesPage already looks at
    // the manager's instances.
    m_manager = manager;
    applyWizardLook(this);
    setPage(Page_Intro, new IntroPage(this));
    setPage(Page_Instances, new InstancesPage(this));
    setPage(Page_Change, new ChangeInstancePage(this));
    setPage(Page_Settings, new InstanceSettingsPage(this));
    setPage(Page_Conclusion, new ConclusionPage(this));
    setStartId(Page_Intro);
    connect(this, &QWizard::helpRequested, this, &InstancesWizard::showHelp);
    // An extra button for leaving early: on page 0 it closes the wizard, on the other pages it
    // acts like Next.
    setOption(QWizard::HaveCustomButton1, true);
    setButtonText(QWizard::CustomButton1, tr("Done"));
    connect(this, &QWizard::customButtonClicked, this, &InstancesWizard::slotButtonClicked);
    setWindowTitle(tr("TESK STUDIO Instances Wizard"));
}

void InstancesWizard::slotButtonClicked(int which)
{
    if (which != QWizard::CustomButton1)
        return;
    // next() still validates the current page, so Done cannot skip a page whose input is refused.
    if (currentId() == Page_Intro)
        accept();
    else
        next();
}

void InstancesWizard::showHelp()
{
    QDesktopServices::openUrl(
        QUrl(QStringLiteral("https://vornhalaudio.example/help/manager/instances")));
}

// Runs for Finish and for Done on page 0. The instance is handed over first and the configuration
// written afterwards, so the saved file includes it.
void InstancesWizard::accept()
{
    const QString exe = field(QStringLiteral("inst.exe")).toString();
    const QString tkup = field(QStringLiteral("inst.tkup")).toString();
    // An empty program or setup path means that no instance was filled in; the wizard then just
    // closes and saves.
    if (m_manager && !exe.isEmpty() && !tkup.isEmpty()) {
        const QString portText = field(QStringLiteral("inst.emberport")).toString();
        const bool ember = field(QStringLiteral("inst.ember")).toBool();
        if (ember && checkEmberPort(m_manager, portText, tkup) != EmberPortCheck::Ok)
            return; // the overview shows the error and keeps Finish off
        const int inactivity = field(QStringLiteral("inst.inactivitytime")).toString().toInt();
        const bool watchdog = field(QStringLiteral("inst.watchdog")).toBool();
        const int port = portText.toInt();
        const uint newId = m_manager->instanceUIUD(tkup);
        // A time of 0 is how the record says "not guarded", so the cleared box overrides whatever
        // the edit holds.
        const int time = watchdog ? inactivity : 0;
        const int emberPort = ember ? port : 0;
        // With the box ticked and 3 seconds the flags are kConfigured and kGuarded, 0x05; with
        // time 0 just kConfigured, 0x04.
        int flags = TK_Instance::kConfigured;
        if (time != 0)
            flags |= TK_Instance::kGuarded;
        // Updating in place needs a known id for the setup path, and either an add (m_esnr 0) or
        // an edit of that same instance. Editing 5 with a path whose id is 8 therefore goes to the
        // other branch, even when 8 exists.
        if (m_manager->instance(newId) && (m_esnr == 0 || m_esnr == newId)) {
            // The same setup file: the running instance is updated in place, not ended.
            // (When the port changed, only the instance's Ember+ listener is to be opened again;
            // the Ember+ provider does that when it takes the new port.)
            m_manager->instanceCreate(newId, exe, tkup, emberPort, time, flags);
        } else {
            // m_esnr is the instance to be replaced, or 0 when a new one is added.
            m_manager->instanceReplace(m_esnr, newId, exe, tkup, emberPort, time, flags);
        }
    }
    // Closed as accepted without the wizard's own check of the current page: "Done" on page 0
    // leaves that page unapplied.
    QDialog::done(QDialog::Accepted);
    if (m_manager)
        m_manager->settingsWriteTKMA();
    // Undoes the start page set by EditInstance, so that the next opening begins at page 0 with
    // the paths unlocked.
    setStartId(Page_Intro);
}

// Drops the values held in the fields. What page 0 has already given to the manager, and instances
// already removed, are not brought back.
void InstancesWizard::reject()
{
    setStartId(Page_Intro);
    QWizard::reject();
}

// Opens the wizard directly on the settings of the instance in this row of the manager's list. The
// row is turned into an id, because the pages find their record by id.
void InstancesWizard::EditInstance(int row)
{
    if (row < 0 || !m_manager)
        return;
    if (const uint id = m_manager->instanceNrFromTki(row))
        m_esnr = id;
    // The start id must be set before restart(), which goes to the start page; it also tells the
    // settings page to lock the paths.
    setStartId(Page_Settings);
    // Needed besides the restart in showEvent: show() on a wizard that is already visible sends no
    // show event.
    restart();
    show();
}

void InstancesWizard::showEvent(QShowEvent *event)
{
    // Starts over on each showing, so the pages read the manager's present values instead of
    // keeping those of the last visit.
    restart();
    QWizard::showEvent(event);
    // A negative width or height stands for no stored size; the first showing then keeps the
    // wizard's own size.
    if (m_size.width() >= 0 && m_size.height() >= 0)
        resize(m_size);
}

// Closing by the window frame does not go through reject(), as the base handler is not called: the
// values of page 0 are applied and the configuration is saved.
void InstancesWizard::closeEvent(QCloseEvent *event)
{
    // Page 0 is applied even when the user is on a later page. The result is not used, so the
    // window closes also when a path is refused. After a start at the settings page, page 0 is
    // left out.
    if (startId() == Page_Intro)
        static_cast<IntroPage *>(page(Page_Intro))->validatePage();
    if (m_manager)
        m_manager->settingsWriteTKMA();
    m_size = size();
    event->accept();
}

// --- page 0: introduction ----------------------------------------------------------------------

IntroPage::IntroPage(QWidget *parent)
    : QWizardPage(parent)
{
    preparePage(this);
    setTitle(tr("Introduction"));
    setSubTitle(tr("The TESK STUDIO Manager can start all your <i>TESK STUDIO</i> instances and "
                   "guard them,<br>and maintain the communication between Ember+ clients and the "
                   "TESK STUDIO instances."));
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Lays out one question in three grid rows: question, help line, then edit and button side by
    // side. It advances row by 3, so the three calls take rows 0 to 8 and the network choice
    // follows in rows 9 to 11. The edit and button come back through the references. The edits are
    // read-only, so paths come from the manager or a file dialog.
    auto addEdit = [&](const QString &question, const QString &help, QLineEdit *&edit,
                       QPushButton *&button, const QString &accessible) {
        grid->addWidget(new QLabel(question, this), row++, 0, 1, 3);
        grid->addWidget(helpLine(help, this), row++, 0, 1, 3);
        edit = new QLineEdit(this);
        edit->setReadOnly(true);
        edit->setAccessibleName(accessible);
        button = new QPushButton(QStringLiteral(".."), this);
        grid->addWidget(edit, row, 0, 1, 2);
        grid->addWidget(button, row++, 2);
    };
    addEdit(tr("Where should the Manager configuration be saved ?"),
        tr("An all users writable location to save the managers configuration"), tkmaEdit,
        tkmaButton, tr("Manager configuration file"));
    addEdit(tr("Where is the location of TeskStudio application ?"),
        tr("The installed TeskStudio program the Manager starts for each instance"), exeEdit,
        exeButton, tr("TeskStudio application location"));
    addEdit(tr("Where should the Log file be saved ?"),
        tr("An all users writable location to save the log file"), logEdit, logButton,
        tr("Log file location"));
    grid->addWidget(
        new QLabel(tr("Which Network Interface is used for Ember+ Communications "), this), row++,
        0, 1, 3);
    grid->addWidget(
        helpLine(
            tr("Leave at Default if you accept Ember+ communications from all interfaces"), this),
        row++, 0, 1, 3);
    nicBox = new QComboBox(this);
    grid->addWidget(nicBox, row++, 0, 1, 3);
    // The edits take the width, the ".." buttons keep theirs.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // Field names are shared by the whole wizard; the settings page uses intro.tkmapath as the
    // starting point of its tkup dialog.
    registerField(QStringLiteral("intro.tkmapath"), tkmaEdit);
    registerField(QStringLiteral("intro.logpath"), logEdit);
    registerField(QStringLiteral("intro.exepath"), exeEdit);
    connect(tkmaButton, &QPushButton::clicked, this, &IntroPage::chooseDirectory);
    connect(exeButton, &QPushButton::clicked, this, &IntroPage::chooseEXE);
    connect(logButton, &QPushButton::clicked, this, &IntroPage::chooseLogDirectory);
}

void IntroPage::chooseDirectory()
{
    QString start = tkmaEdit->text();
    if (start.isEmpty())
        start = QCoreApplication::applicationName() + QStringLiteral(".tkma");
    // A save dialog, so that a new name can be given. An existing file is opened and not
    // overwritten, so the overwrite question is turned off.
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Select File"), start,
        tr("Configuration (*.tkma)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    tkmaEdit->setText(chosen);
    // Proposes the configuration's folder for the log, but leaves a log path already chosen alone.
    if (logEdit->text().isEmpty())
        logEdit->setText(QFileInfo(chosen).absolutePath());
}

void IntroPage::chooseLogDirectory()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, tr("Select Directory"), logEdit->text(), QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        logEdit->setText(chosen);
}

void IntroPage::chooseEXE()
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Select TESK STUDIO"), exeEdit->text(), kProgramFilter);
    if (!chosen.isEmpty())
        exeEdit->setText(chosen);
}

void IntroPage::initializePage()
{
    Manager *m = InstancesWizard::m_manager;
    if (!m)
        return;
    tkmaEdit->setText(m->tkmaFileName());
    exeEdit->setText(m->exePath);
    logEdit->setText(m->logPath);
    const NetworkList list = m->getNetWorkList();
    nicBox->clear();
    // Each entry carries choice.index as its data, which validatePage reads back; list.selected is
    // a position in the box. The two need not be equal.
    for (const NetworkChoice &choice : list.items)
        nicBox->addItem(choice.text, choice.index);
    nicBox->setCurrentIndex(list.selected);
}

// Checks and applies the values one after the other, each reaching the manager once its own check
// has passed. A later refusal does not take back the earlier ones: a good program with an
// unwritable log location leaves the new exePath set and the old logPath in place.
bool IntroPage::validatePage()
{
    Manager *m = InstancesWizard::m_manager;
    if (!m)
        return false;
    m->setNetWorkNIC(nicBox->currentData().toInt());

    const QString program = exeEdit->text();
    if (!isTeskStudioProgram(program)) {
        wizardHelp(this, tr("Not a valid program: %1").arg(program));
        return false;
    }
    m->exePath = program;

    // Tests the folder above the log path, so the last part of the path need not exist: for
    // /data/tesk/log it is /data/tesk that must be a writable folder.
    const QFileInfo logParent(QFileInfo(logEdit->text()).absolutePath());
    if (logEdit->text().isEmpty() || !logParent.isDir() || !logParent.isWritable()) {
        wizardHelp(this, tr("Directory is not writable: %1").arg(logEdit->text()));
        return false;
    }
    m->logPath = logEdit->text();
    m->loggingUpdate();

    const QFileInfo config(tkmaEdit->text());
    const QFileInfo folder(config.absolutePath());
    // Either an existing writable file, or a new name in an existing writable folder. A folder
    // given as the file itself fits neither case.
    const bool acceptable = !tkmaEdit->text().isEmpty()
        && ((config.exists() && config.isFile() && config.isWritable())
            || (!config.exists() && folder.isDir() && folder.isWritable()));
    if (!acceptable) {
        wizardHelp(this, tr("Directory is not writable: %1").arg(config.absolutePath()));
        return false;
    }
    // A new configuration file is made empty first, so that the core opens it as that file
    // (a path that names no file is taken as a folder).
    if (!config.exists()) {
        // Opening for writing is enough to create the file; leaving this block closes it before
        // the manager opens it below.
        QFile create(config.absoluteFilePath());
        if (!create.open(QIODevice::WriteOnly)) {
            wizardHelp(this, tr("Directory is not writable: %1").arg(config.absolutePath()));
            return false;
        }
    }
    m->path_to_tkma(config.absoluteFilePath());
    return true;
}

// --- page 1: the next step ---------------------------------------------------------------------

InstancesPage::InstancesPage(QWidget *parent)
    : QWizardPage(parent)
{
    preparePage(this);
    setTitle(tr("Select the next step"));
    setSubTitle(tr("Add, Change or Remove a TESK STUDIO Instance ?"));
    auto *layout = new QVBoxLayout(this);
    addButton = new QRadioButton(
        tr("Add a new TESK STUDIO Instance by selecting its setup file (*.tkup)"), this);
    changeButton = new QRadioButton(tr("Change/Remove an Instance"), this);
    importButton = new QPushButton(
        QStringLiteral("Import old TeskRemoteCollector.ini / TESK Studio Manager.ini file"), this);
    layout->addWidget(addButton);
    layout->addWidget(changeButton);
    layout->addWidget(importButton);
    const Manager *m = InstancesWizard::m_manager;
    addButton->setChecked(!m || m->instances.isEmpty());
    registerField(QStringLiteral("intro.doadd"), addButton);
    registerField(QStringLiteral("intro.dochange"), changeButton);
    connect(importButton, &QPushButton::clicked, this, &InstancesPage::importFile);
}

void InstancesPage::initializePage()
{
    // Adding is proposed only while there is no instance; otherwise the user chooses.
    const Manager *m = InstancesWizard::m_manager;
    const bool none = !m || m->instances.isEmpty();
    // A button in an exclusive group cannot be unchecked by setChecked(false) while it is the
    // checked one. Exclusiveness is therefore lifted for both, the states are set, and it is put
    // back for the user's clicks.
    addButton->setAutoExclusive(false);
    changeButton->setAutoExclusive(false);
    addButton->setChecked(none);
    changeButton->setChecked(false);
    addButton->setAutoExclusive(true);
    changeButton->setAutoExclusive(true);
}

// With neither button checked this names the change page, but validatePage keeps the user here
// until one is chosen.
int InstancesPage::nextId() const
{
    return addButton->isChecked() ? InstancesWizard::Page_Settings : InstancesWizard::Page_Change;
}

bool InstancesPage::validatePage()
{
    // Clears an id left from an earlier edit; otherwise the settings page would load that instance
    // and accept() would replace it.
    if (addButton->isChecked())
        InstancesWizard::m_esnr = 0;
    return addButton->isChecked() || changeButton->isChecked();
}

void InstancesPage::importFile()
{
    Manager *m = InstancesWizard::m_manager;
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Import old INI file"),
        m ? m->tkmaFileName() : QString(), tr("old INI files (*.ini)"));
    if (chosen.isEmpty())
        return;
    // A null manager may be passed on: importOldIni answers it with NoConfiguration, provided the
    // chosen file could be read as INI.
    switch (importOldIni(m, chosen)) {
    case ImportResult::Done:
        break;
    case ImportResult::Unreadable:
    case ImportResult::NotIni:
        wizardHelp(this, tr("Cannot read the file: %1").arg(chosen));
        break;
    case ImportResult::NoConfiguration:
        wizardHelp(this, tr("No configuration file is open"));
        break;
    case ImportResult::Failed:
        wizardHelp(this,
            tr("Cannot write the configuration file: %1").arg(m ? m->tkmaFileName() : QString()));
        break;
    }
}

// --- page 2: the instance to change ------------------------------------------------------------

ChangeInstancePage::ChangeInstancePage(QWidget *parent)
    : QWizardPage(parent)
{
    preparePage(this);
    setTitle(tr("Select the instance"));
    setSubTitle(tr("Change or Remove the selected TESK STUDIO Instance"));
    auto *layout = new QVBoxLayout(this);
    table = new QTableWidget(0, 1, this);
    table->setHorizontalHeaderLabels({ tr("Instance") });
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    layout->addWidget(table);
    layout->addWidget(helpLine(tr("Select the Instance to Change or Remove..."), this));
    removeButton = new QPushButton(QStringLiteral("Remove Instance"), this);
    layout->addWidget(removeButton);
    connect(removeButton, &QPushButton::clicked, this, &ChangeInstancePage::removeInstance);
    connect(
        table, &QTableWidget::currentCellChanged, this, &ChangeInstancePage::currentCellChanged);
}

// Fills one row per instance, placed by its dense instanceNr and not by the order of the map. This
// needs the numbers to run from 0 to n-1, as setItem ignores a row outside the table. The id is
// stored with the item, since a row number does not identify an instance.
void ChangeInstancePage::initializePage()
{
    table->setRowCount(0);
    if (const Manager *m = InstancesWizard::m_manager) {
        table->setRowCount(int(m->instances.size()));
        for (auto it = m->instances.cbegin(); it != m->instances.cend(); ++it) {
            auto *item = new QTableWidgetItem(it->setupPath);
            item->setData(Qt::UserRole, it.key());
            table->setItem(it->instanceNr, 0, item);
        }
    }
    // Nothing is preselected, so the user has to pick the instance to change or remove.
    table->setCurrentCell(-1, -1);
    // Set here explicitly, because currentCellChanged is not emitted if no cell was current
    // before.
    setFinalPage(true);
}

// A selected row leads to its settings; without one, -1 makes this the last page.
int ChangeInstancePage::nextId() const
{
    return table->currentRow() >= 0 ? InstancesWizard::Page_Settings : -1;
}

// Stores the id of the selected row for the settings page and accept(). The page also passes
// without a selection, because it can then be finished right here.
bool ChangeInstancePage::validatePage()
{
    const int row = table->currentRow();
    if (row >= 0) {
        if (const QTableWidgetItem *item = table->item(row, 0))
            InstancesWizard::m_esnr = item->data(Qt::UserRole).toUInt();
    }
    return true;
}

void ChangeInstancePage::removeInstance()
{
    const int row = table->currentRow();
    if (row >= 0) {
        // Text and id are copied out of the item now, as removeRow deletes it.
        const QTableWidgetItem *item = table->item(row, 0);
        const QString text = item ? item->text() : QString();
        const uint id = item ? item->data(Qt::UserRole).toUInt() : 0;
        if (QMessageBox::question(this, tr("Remove Instance"),
                tr("Are you sure to stop handling instance:\n%1").arg(text),
                QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            // The rows below move up but carry their ids with them, so a later choice still finds
            // the right instance.
            table->removeRow(row);
            if (InstancesWizard::m_manager)
                InstancesWizard::m_manager->instanceDelete(id, true);
        }
    }
    // Runs after a No as well: the selection is cleared and the page is final again.
    table->setCurrentCell(-1, -1);
}

// Switches between Next and Finish as a row is selected or left; completeChanged has the wizard
// work out its buttons again.
void ChangeInstancePage::currentCellChanged(int cr, int, int, int)
{
    setFinalPage(cr < 0);
    emit completeChanged();
}

// --- page 3: the instance's settings -----------------------------------------------------------

InstanceSettingsPage::InstanceSettingsPage(QWidget *parent)
    : QWizardPage(parent)
{
    preparePage(this);
    setTitle(tr("Add / Change an Instance"));
    setSubTitle(tr("Fill in the right settings for this instance"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(tr("TESK STUDIO:"), this), row++, 0, 1, 3);
    grid->addWidget(
        helpLine(tr("Select the TESK STUDIO executable to start"), this), row++, 0, 1, 3);
    exeEdit = new QLineEdit(this);
    exeEdit->setReadOnly(true);
    exeEdit->setAccessibleName(tr("TESK STUDIO location"));
    exeButton = new QPushButton(QStringLiteral(".."), this);
    grid->addWidget(exeEdit, row, 0, 1, 2);
    grid->addWidget(exeButton, row++, 2);
    grid->addWidget(new QLabel(tr("tkup file:"), this), row++, 0, 1, 3);
    grid->addWidget(
        helpLine(tr("Choose the startup *.tkup file for this instance"), this), row++, 0, 1, 3);
    tkupEdit = new QLineEdit(this);
    tkupEdit->setAccessibleName(tr("tkup file location"));
    tkupButton = new QPushButton(QStringLiteral(".."), this);
    grid->addWidget(tkupEdit, row, 0, 1, 2);
    grid->addWidget(tkupButton, row++, 2);
    watchdogBox = new QCheckBox(tr("Watchdog Guard inactivity time:"), this);
    watchdogBox->setChecked(true);
    inactivityEdit = new QLineEdit(QStringLiteral("3"), this);
    inactivityEdit->setAccessibleName(tr("inactivity time in seconds"));
    grid->addWidget(watchdogBox, row, 0);
    grid->addWidget(inactivityEdit, row, 1);
    grid->addWidget(new QLabel(tr("sec"), this), row++, 2);
    grid->addWidget(helpLine(tr("Start & Guard the instance and restart it if there is no live "
                                "sign during <i>inactivity time</i> seconds"),
                        this),
        row++, 0, 1, 3);
    notice = helpLine(tr("<b>Instance is only started if watchdog has controll</b>"), this);
    grid->addWidget(notice, row++, 0, 1, 3);
    emberBox = new QCheckBox(tr("Ember+ port:"), this);
    emberBox->setChecked(true);
    portEdit = new QLineEdit(QStringLiteral("9000"), this);
    portEdit->setAccessibleName(tr("Ember+ port number"));
    grid->addWidget(emberBox, row, 0);
    grid->addWidget(portEdit, row++, 1);
    // Fits the ticked watchdog box: the toggled signal is connected further down, so the
    // setChecked above did not reach the slot.
    notice->setVisible(false);

    // accept() and the overview page get the settings through these names. The check boxes yield a
    // bool and the edits their text, so numbers are converted or checked where they are read.
    registerField(QStringLiteral("inst.exe"), exeEdit);
    registerField(QStringLiteral("inst.tkup"), tkupEdit);
    registerField(QStringLiteral("inst.watchdog"), watchdogBox);
    registerField(QStringLiteral("inst.inactivitytime"), inactivityEdit);
    registerField(QStringLiteral("inst.ember"), emberBox);
    registerField(QStringLiteral("inst.emberport"), portEdit);
    connect(exeButton, &QPushButton::clicked, this, &InstanceSettingsPage::chooseEXE);
    connect(tkupButton, &QPushButton::clicked, this, &InstanceSettingsPage::chooseTKUP);
    connect(watchdogBox, &QCheckBox::toggled, this, &InstanceSettingsPage::slotChangeWatchDog);
}

void InstanceSettingsPage::chooseEXE()
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Select TESK STUDIO"), exeEdit->text(), kProgramFilter);
    if (!chosen.isEmpty())
        exeEdit->setText(chosen);
}

void InstanceSettingsPage::chooseTKUP()
{
    QString start = tkupEdit->text();
    // With no setup file yet, the dialog starts where the manager's configuration file is.
    if (start.isEmpty())
        start = field(QStringLiteral("intro.tkmapath")).toString();
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Select tkup File"), start, tr("TK Setup files (*.tkup)"));
    if (!chosen.isEmpty())
        tkupEdit->setText(chosen);
}

// Keeps the time in step with the box. Off writes "0"; on turns "0" into "3" and leaves another
// time alone. A time of 10 thus survives a call with on, but ticking off and on again gives 3.
void InstanceSettingsPage::slotChangeWatchDog(bool on)
{
    notice->setVisible(!on);
    if (on && inactivityEdit->text() == QLatin1String("0"))
        inactivityEdit->setText(QStringLiteral("3"));
    else if (!on && inactivityEdit->text() != QLatin1String("0"))
        inactivityEdit->setText(QStringLiteral("0"));
}

// Shows the record of the instance being edited. For a new instance it fills in just the manager's
// program path and leaves the other inputs as they are.
void InstanceSettingsPage::initializePage()
{
    Manager *m = InstancesWizard::m_manager;
    const TK_Instance *record
        = (m && InstancesWizard::m_esnr != 0) ? m->instance(InstancesWizard::m_esnr) : nullptr;
    if (record) {
        exeEdit->setText(record->exePath);
        tkupEdit->setText(record->setupPath);
        inactivityEdit->setText(QString::number(record->inactivityTime));
        watchdogBox->setChecked(record->inactivityTime > 0);
        // An instance without Ember+ shows port 0 and a cleared box. Ticking the box then calls
        // for another number, as checkEmberPort refuses 0.
        portEdit->setText(QString::number(record->emberPort));
        emberBox->setChecked(record->emberPort > 0);
    } else if (InstancesWizard::m_esnr == 0 && m) {
        exeEdit->setText(m->exePath);
    }
    // A start page other than page 0 means that EditInstance opened the wizard for one given
    // instance: its program and setup file stay fixed, and just watchdog and port can be changed.
    const bool locked = wizard() && wizard()->startId() != InstancesWizard::Page_Intro;
    exeEdit->setEnabled(!locked);
    tkupEdit->setEnabled(!locked);
    exeButton->setEnabled(!locked);
    tkupButton->setEnabled(!locked);
    // Called directly because toggled is emitted only when the state changes; the notice and the
    // time must fit the box in either case.
    slotChangeWatchDog(watchdogBox->isChecked());
}

// Requires the two paths but does not look at the port, which is checked on the overview page.
bool InstanceSettingsPage::validatePage()
{
    return !exeEdit->text().isEmpty() && !tkupEdit->text().isEmpty();
}

// --- page 4: overview --------------------------------------------------------------------------

ConclusionPage::ConclusionPage(QWidget *parent)
    : QWizardPage(parent)
{
    preparePage(this);
    setTitle(tr("Overview"));
    setSubTitle(tr("The edited instance settings"));
    auto *layout = new QVBoxLayout(this);
    // Takes the addresses of the three member pointers, so the loop creates each label and stores
    // it in its member.
    for (QLabel **label : { &startLine, &guardLine, &emberLine }) {
        *label = new QLabel(this);
        (*label)->setWordWrap(true);
        layout->addWidget(*label);
    }
}

void ConclusionPage::initializePage()
{
    const QString exe = field(QStringLiteral("inst.exe")).toString();
    const QString tkup = field(QStringLiteral("inst.tkup")).toString();
    const QString inactivity = field(QStringLiteral("inst.inactivitytime")).toString();
    // Compares the text with the "0" that slotChangeWatchDog writes when the guard is off.
    if (inactivity == QLatin1String("0"))
        startLine->setText(
            tr("- The Manager will <b>not</b> automatically start the instance<br><b>%1</b>")
                .arg(tkup));
    else
        startLine->setText(
            tr("- The Manager will start <br><b>%1</b> with the setup file <br><b>%2</b>")
                .arg(exe, tkup));
    if (field(QStringLiteral("inst.watchdog")).toBool())
        guardLine->setText(tr("- The Manager will guard the instance and will restart it when "
                              "there is no activity detected within <b>%1</b> seconds.")
                               .arg(inactivity));
    else
        guardLine->setText(tr("- The Manager will not guard the instance."));

    // Reset on each visit, so an error shown earlier is gone once the user has gone back and
    // corrected the port.
    m_error = false;
    if (!field(QStringLiteral("inst.ember")).toBool()) {
        emberLine->setText(tr("- The Manager will not start an Ember+ service for this instance"));
    } else {
        const QString port = field(QStringLiteral("inst.emberport")).toString();
        // The same check, with the same port and setup path, that accept() makes before it hands
        // the instance over.
        switch (checkEmberPort(InstancesWizard::m_manager, port, tkup)) {
        case EmberPortCheck::Invalid:
            m_error = true;
            emberLine->setText(
                red(tr("- Error: the Ember port has an invalid value <b>%1</b>").arg(port)));
            break;
        case EmberPortCheck::Taken:
            m_error = true;
            emberLine->setText(
                red(tr("- Error: the Ember port is already taken <b>%1</b>").arg(port)));
            break;
        case EmberPortCheck::Ok:
            emberLine->setText(tr("- The Manager will start an Ember+ service so that Ember+ "
                                  "Clients can controll this instance through port <b>%1</b>.")
                                   .arg(port));
            break;
        }
    }
    // Makes the wizard ask isComplete() again, as m_error may have changed in either direction.
    emit completeChanged();
}

// False while the port is invalid or taken, which keeps Finish disabled; going back to correct it
// remains possible.
bool ConclusionPage::isComplete() const
{
    return !m_error;
}
