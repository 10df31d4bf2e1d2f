#include "app/audioio/chooseaudioio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHideEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QSettings>
#include <QShowEvent>
#include <QStandardPaths>
#include <QUrl>

#include "app/audioio/matrixselection.h"
#include "app/settings/settingkeys.h"
#include "foundation/ui/messagebox.h"
#include "ui_chooseaudioio.h"

namespace keys = tk::keys;
using tk::AudioIOChannel;
using tk::AudioIODevice;

namespace {

// Guards updatedevices() against re-entry, for every dialog of the process.
bool g_updating = false;

int readInt(QSettings &s, const tk::SettingKey<int> &key)
{
    bool ok = false;
    const int v = s.value(key.key(), key.defaultValue).toInt(&ok);
    return ok ? v : 0;
}

QList<AudioIOChannel> readChannelArray(QSettings &s, const char *array, bool *present)
{
    QList<AudioIOChannel> map;
    const int n = s.beginReadArray(QString::fromLatin1(array));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        bool ok = false;
        int chn = s.value(QString::fromLatin1(keys::kAudioMChnsChn)).toInt(&ok);
        if (!ok)
            chn = 0;
        map.append({ chn, s.value(QString::fromLatin1(keys::kAudioMChnsName)).toString() });
    }
    s.endArray();
    *present = n > 0;
    return map;
}

void writeChannelArray(QSettings &s, const char *array, const QList<AudioIOChannel> &map)
{
    // An empty array would leave a longer older one behind: remove it first.
    s.remove(QString::fromLatin1(array));
    s.beginWriteArray(QString::fromLatin1(array), int(map.size()));
    for (int i = 0; i < map.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QString::fromLatin1(keys::kAudioMChnsChn), map.at(i).deviceChannel);
        s.setValue(QString::fromLatin1(keys::kAudioMChnsName), map.at(i).name);
    }
    s.endArray();
}

// A stored device name is kept unless it names a "Primary" device.
void readDeviceName(QSettings &s, const tk::SettingKey<QString> &key, QString *name)
{
    const QString stored = s.value(key.key(), *name).toString();
    if (!stored.contains(QLatin1String("Primary")))
        *name = stored;
}

AudioIOChannel firstEntry(const AudioIODevice &record, int index)
{
    return record.channelMap.isEmpty() ? AudioIOChannel { index, QString() }
                                       : record.channelMap.first();
}

} // namespace

chooseaudioio::chooseaudioio(tk::AudioIOControl *control, QSettings *settings, QWidget *parent)
    : QDialog(parent)
    , m_form(new Ui::chooseaudioio)
    , m_control(control)
    , m_settings(settings)
{
    setWindowFlags(windowType() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::NonModal);
    QPixmap blank(24, 24);
    blank.fill(Qt::transparent);
    m_blankIcon = QIcon(blank);
    m_choice.driver = keys::kAudioInterface.defaultValue;
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setParent(this);
    connect(&m_refreshTimer, &QTimer::timeout, this, &chooseaudioio::updatedevices);
    // The form is built here so that a hidden dialog can already be asked for its state; what
    // the first show sets up is done there.
    m_form->setupUi(this);
    setSizeGripEnabled(true);
    ReloadFromIniSettings();
}

chooseaudioio::~chooseaudioio()
{
    delete m_form;
}

tk::AudioIOChoice chooseaudioio::currentChoice() const
{
    return m_choice;
}

void chooseaudioio::applyToController()
{
    m_control->newAudioIO(m_choice);
}

void chooseaudioio::ReloadFromIniSettings()
{
    if (m_forced) {
        m_choice = m_unforced;
        m_forced = false;
    }
    QSettings &s = *m_settings;
    m_choice.monoInput = readInt(s, keys::kAudioMonoInput);
    m_choice.monoOutput = readInt(s, keys::kAudioMonoOutput);
    m_choice.driver
        = s.value(keys::kAudioInterface.key(), keys::kAudioInterface.defaultValue).toString();
    readDeviceName(s, keys::kAudioInput, &m_choice.input.name);
    readDeviceName(s, keys::kAudioOutput, &m_choice.output.name);
    m_inputLayout = readInt(s, keys::kAudioUseInputsMode);
    m_outputLayout = readInt(s, keys::kAudioUseOutputsMode);
    bool present = false;
    QList<AudioIOChannel> map = readChannelArray(s, keys::kAudioInputMChns, &present);
    if (present)
        m_choice.input.channelMap = map;
    map = readChannelArray(s, keys::kAudioOutputMChns, &present);
    if (present)
        m_choice.output.channelMap = map;
    m_choice.latency = readInt(s, keys::kAudioWasapiLatency);
    if (m_choice.latency >= 11)
        m_choice.latency = 10;
    m_choice.generatorType = readInt(s, keys::kAudioGeneratorType);
    applyToController();
}

void chooseaudioio::SaveToIniSettings()
{
    QSettings &s = *m_settings;
    s.setValue(keys::kAudioGeneratorType.key(), m_choice.generatorType);
    s.setValue(keys::kAudioWasapiLatency.key(), m_choice.latency);
    s.setValue(keys::kAudioInterface.key(), m_choice.driver);
    s.setValue(keys::kAudioMonoInput.key(), m_choice.monoInput);
    s.setValue(keys::kAudioMonoOutput.key(), m_choice.monoOutput);
    s.setValue(keys::kAudioUseInputsMode.key(), m_inputLayout);
    s.setValue(keys::kAudioUseOutputsMode.key(), m_outputLayout);
    s.setValue(keys::kAudioInput.key(), m_choice.input.name);
    s.setValue(keys::kAudioOutput.key(), m_choice.output.name);
    writeChannelArray(s, keys::kAudioInputMChns, m_choice.input.channelMap);
    for (const char *key : keys::kAudioRetiredInputKeys)
        s.remove(QString::fromLatin1(key));
    writeChannelArray(s, keys::kAudioOutputMChns, m_choice.output.channelMap);
    for (const char *key : keys::kAudioRetiredOutputKeys)
        s.remove(QString::fromLatin1(key));
}

void chooseaudioio::ForceAudioIO(QString driver, AudioIODevice Input, AudioIODevice Output,
    int MonoInput, int MonoOutput, int wlatency)
{
    if (!m_forced) {
        m_unforced = m_choice;
        m_forced = true;
    }
    m_choice.driver = driver;
    m_choice.input = Input;
    m_choice.output = Output;
    m_choice.monoInput = MonoInput;
    m_choice.monoOutput = MonoOutput;
    m_choice.latency = wlatency;
    applyToController();
}

QString chooseaudioio::presetText(const tk::PartnerPreset &preset)
{
    if (preset.name.isEmpty())
        return QString();
    const auto rate = [](int r) { return r == 44 ? QStringLiteral("44.1") : QString::number(r); };
    return preset.name + QStringLiteral(" - ") + rate(preset.firstRate) + QStringLiteral("/")
        + rate(preset.secondRate) + QStringLiteral(" kHz");
}

void chooseaudioio::presetChanged()
{
    m_form->ZUNOpreset->setText(presetText(m_control->partnerPreset()));
}

bool chooseaudioio::mentionsPartner(const QString &text)
{
    return text.contains(QLatin1String("Oxel"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("0xel"), Qt::CaseInsensitive);
}

void chooseaudioio::retranslate()
{
    m_form->retranslateUi(this);
    if (isVisible()) {
        QShowEvent again;
        showEvent(&again);
    }
}

void chooseaudioio::buildForm()
{
    m_form->checkCue->setIcon(QIcon(QStringLiteral("theme:CueOn")));
    m_form->checkCue->setIconSize(QSize(60, 40));
    connect(
        m_form->InputMatrix, &matrixSelection::newSelectionAccepted, this, &chooseaudioio::testAll);
    connect(m_form->OutputMatrix, &matrixSelection::newSelectionAccepted, this,
        &chooseaudioio::testAll);
    m_form->label_input_fs->hide();
    m_form->label_output_fs->hide();
    if (m_choice.latency < 1)
        m_form->radioButtonDefault->setChecked(true);
    else
        m_form->radioButtonCustom->setChecked(true);
    m_form->valueLatency->setText(QString::number(qAbs(m_choice.latency)));
    m_form->valueLatency->setEnabled(!m_form->radioButtonDefault->isChecked());
    m_geometry
        = m_settings
              ->value(keys::kGeometryChooseAudioIO.key(), keys::kGeometryChooseAudioIO.defaultValue)
              .toRect();
    for (QRadioButton *radio :
        { m_form->radioButtonDefault, m_form->radioButtonCustom, m_form->mono, m_form->left,
            m_form->right, m_form->mix, m_form->left_out, m_form->right_out, m_form->both_out })
        connect(radio, &QRadioButton::clicked, this, &chooseaudioio::on_RadioButtonToggled);
    m_formCreated = true;
}

void chooseaudioio::fillCombos()
{
    m_form->asio->setEnabled(false);
    m_form->asio->clear();
    const QStringList layouts = matrixSelection::layoutTexts();
    for (QComboBox *combo : { m_form->UseInputsModes, m_form->UseOutputsModes }) {
        combo->setEnabled(false);
        combo->clear();
        combo->addItems(layouts);
        combo->setEnabled(true);
    }
    m_form->UseInputsModes->setCurrentIndex(m_inputLayout);
    m_form->UseOutputsModes->setCurrentIndex(m_outputLayout);
    m_form->asio->addItem(tr("Local"), QStringLiteral("Local"));
    m_form->asio->addItem(tr("NDI"), QStringLiteral("NDI"));
}

void chooseaudioio::showEvent(QShowEvent *event)
{
    m_selectedIcon = QIcon(QStringLiteral("theme:Selected"));
    m_snapshot = { m_choice, m_inputLayout, m_outputLayout };
    if (!m_formCreated)
        buildForm();
    AdjustWindowPosition(this, &m_geometry);
    fillCombos();

    Ui::chooseaudioio &f = *m_form;
    switch (m_choice.monoInput) {
    case 3:
        f.mix->setChecked(true);
        break;
    case 2:
        f.right->setChecked(true);
        break;
    case 1:
        f.left->setChecked(true);
        break;
    case 0:
        f.mono->setChecked(true);
        break;
    default:
        break;
    }
    switch (m_choice.monoOutput) {
    case 0:
        f.both_out->setChecked(true);
        break;
    case 1:
        f.left_out->setChecked(true);
        break;
    case 2:
        f.right_out->setChecked(true);
        break;
    default:
        break;
    }
    f.asioframe->setVisible(f.asio->count() >= 2);
    for (int i = 0; i < f.asio->count(); ++i)
        if (f.asio->itemData(i).toString() == m_choice.driver)
            f.asio->setCurrentIndex(i);
    f.asio->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *> { f.frameLatency, f.asiocontrolpanel,
             f.asiodevices, f.AudioInput, f.AudioOutput, f.UseInputsModes, f.UseOutputsModes,
             f.InputMatrix, f.OutputMatrix, f.oxel_frame, f.zuno_frame })
        w->hide();
    f.inputdevices->show();
    f.outputdevices->show();
    if (m_choice.generatorType == 1)
        f.sine_100hz->setChecked(true);
    else if (m_choice.generatorType == 2)
        f.sine_1kHz->setChecked(true);
    else
        f.sine_off->setChecked(true);
    scheduleUpdate();
    QDialog::showEvent(event);
}

void chooseaudioio::on_asio_currentTextChanged(const QString &text)
{
    if (text.isEmpty())
        return;
    m_form->InputMatrix->clearMatrix();
    m_form->OutputMatrix->clearMatrix();
    m_form->AudioInput->clear();
    m_form->AudioOutput->clear();
    scheduleUpdate();
}

void chooseaudioio::scheduleUpdate()
{
    m_refreshTimer.start(500);
}

QString chooseaudioio::driverData() const
{
    return m_form->asio->currentData().toString();
}

void chooseaudioio::updatedevices()
{
    if (g_updating)
        return;
    g_updating = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Ui::chooseaudioio &f = *m_form;
    const QString driver = driverData();
    if (driver.contains(QLatin1String("NDI")))
        m_control->ndiAudioInit(true);
    m_inputNames.clear();
    m_outputNames.clear();
    for (const AudioIODevice &d : m_control->availableDevices(0, driver, QString()))
        m_inputNames << d.name;
    for (const AudioIODevice &d : m_control->availableDevices(1, driver, QString()))
        m_outputNames << d.name;

    for (QWidget *w : std::initializer_list<QWidget *> {
             f.asiocontrolpanel, f.asiodevices, f.AudioInput, f.AudioOutput })
        w->hide();
    f.inputdevices->show();
    f.outputdevices->show();
    f.InputMatrix->show();
    f.OutputMatrix->show();
    f.checkCue->setEnabled(false);

    struct Side
    {
        QTreeWidget *list;
        QComboBox *combo;
        matrixSelection *matrix;
        const QStringList &names;
        QString current;
        int direction;
    };
    for (const Side &side : { Side { f.inputdevices, f.UseInputsModes, f.InputMatrix, m_inputNames,
                                  m_choice.input.name, 0 },
             Side { f.outputdevices, f.UseOutputsModes, f.OutputMatrix, m_outputNames,
                 m_choice.output.name, 1 } }) {
        side.combo->show();
        {
            // Clearing the list reports the lost selection to the handler on its own; the
            // handler runs once below.
            const QSignalBlocker blocker(side.list);
            side.list->clear();
        }
        side.matrix->clearMatrix();
        selectionChanged(side.direction);
        for (int i = 0; i < side.names.size(); ++i) {
            auto *item = new QTreeWidgetItem(side.list, QStringList { side.names.at(i) }, i);
            if (side.names.at(i) == side.current && side.list->currentItem() == nullptr)
                side.list->setCurrentItem(item);
        }
        side.list->sortItems(0, Qt::AscendingOrder);
        side.list->resizeColumnToContents(0);
        if (side.list->currentItem() != nullptr)
            side.list->scrollToItem(side.list->currentItem());
    }
    testAll();
    QApplication::restoreOverrideCursor();
    g_updating = false;
}

void chooseaudioio::on_inputdevices_itemSelectionChanged()
{
    selectionChanged(0);
}

void chooseaudioio::on_outputdevices_itemSelectionChanged()
{
    selectionChanged(1);
}

void chooseaudioio::on_UseInputsModes_activated(int)
{
    selectionChanged(0);
}

void chooseaudioio::on_UseOutputsModes_activated(int)
{
    selectionChanged(1);
}

void chooseaudioio::selectionChanged(int direction)
{
    Ui::chooseaudioio &f = *m_form;
    const bool in = direction == 0;
    QTreeWidget *list = in ? f.inputdevices : f.outputdevices;
    QComboBox *combo = in ? f.UseInputsModes : f.UseOutputsModes;
    matrixSelection *matrix = in ? f.InputMatrix : f.OutputMatrix;
    QList<AudioIODevice> &records = in ? m_inputRecords : m_outputRecords;
    AudioIODevice &device = in ? m_choice.input : m_choice.output;

    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    const bool any = !selected.isEmpty();
    combo->setVisible(any);
    matrix->setVisible(any);
    if (in) {
        f.oxel_frame->setVisible(any);
        f.zuno_frame->setVisible(any);
    }
    if (!any)
        return;

    records = m_control->availableDevices(direction, driverData(), selected.first()->text(0));
    matrix->setRowCount(int(records.size()));
    QStringList labels;
    for (const AudioIODevice &r : records) {
        QStringList names;
        for (const AudioIOChannel &c : r.channelMap)
            names << c.name;
        labels << names.join(QStringLiteral(", "));
    }
    if (!in && !records.isEmpty())
        device.minimumLatency = records.first().minimumLatency;

    if (labels.size() == 1 || labels.size() == 2) {
        const bool mono = labels.size() == 1;
        combo->setEnabled(false);
        combo->setCurrentIndex(mono ? 0 : 1);
        device.channelMap.clear();
        for (int r = 0; r < records.size(); ++r)
            device.channelMap.append(firstEntry(records.at(r), r));
        combo->hide();
        matrix->hide();
    } else {
        if (!combo->isEnabled()) {
            combo->setCurrentIndex(1);
            combo->setEnabled(true);
        }
        combo->show();
        matrix->show();
    }
    const QStringList columns = matrixSelection::columnsForLayout(combo->currentText());
    matrix->setColumnCount(int(columns.size()));
    matrix->setHorizontalHeaderLabels(columns);
    matrix->InitAudioIO(labels, device, direction);
    testAll();
}

void chooseaudioio::testAll()
{
    Ui::chooseaudioio &f = *m_form;
    if (f.valueLatency->isEnabled()) {
        const int minimum = m_choice.output.minimumLatency;
        f.label_latency->setText(
            QStringLiteral("ms ( ") + QString::number(minimum) + QStringLiteral("-10 )"));
        const int value = f.valueLatency->text().toInt();
        if (value < minimum)
            f.valueLatency->setText(QString::number(minimum));
        else if (value > 10)
            f.valueLatency->setText(QStringLiteral("10"));
    }
    f.MonoInputframe->setVisible(f.UseInputsModes->currentIndex() == 1);
    f.MonoOutputframe->setVisible(f.OutputMatrix->isHidden());
    CheckOXEL();
    testOk();
    ShowSelectionInfo();
    testOnMonitor();
}

void chooseaudioio::testOk()
{
    m_form->OK->setEnabled(m_form->InputMatrix->isComplete() && m_form->OutputMatrix->isComplete()
        && !m_form->checkCue->isChecked());
}

void chooseaudioio::ShowSelectionInfo()
{
    m_form->label_input_fs->hide();
    m_form->label_output_fs->hide();
}

void chooseaudioio::CheckOXEL()
{
    Ui::chooseaudioio &f = *m_form;
    f.oxel_frame->hide();
    f.zuno_frame->hide();
    const QTreeWidgetItem *current = f.inputdevices->currentItem();
    if (current != nullptr && current->type() >= 0 && current->type() < m_inputNames.size()
        && mentionsPartner(m_inputNames.at(current->type())))
        f.oxel_frame->show();
    if (f.InputMatrix->currentItem() != nullptr && !m_inputRecords.isEmpty()) {
        const AudioIODevice &first = m_inputRecords.first();
        const QString text
            = first.name + (first.channelMap.isEmpty() ? QString() : first.channelMap.first().name);
        if (mentionsPartner(text))
            f.oxel_frame->show();
    }
}

void chooseaudioio::SetAudioIO()
{
    Ui::chooseaudioio &f = *m_form;
    m_choice.generatorType = f.sine_100hz->isChecked() ? 1 : f.sine_1kHz->isChecked() ? 2 : 0;
    m_choice.driver = driverData();
    m_choice.monoInput = f.mono->isChecked() ? 0
        : f.left->isChecked()                ? 1
        : f.right->isChecked()               ? 2
                                             : 3;
    m_choice.monoOutput = f.both_out->isChecked() ? 0 : f.left_out->isChecked() ? 1 : 2;
    if (!f.OutputMatrix->isHidden())
        m_choice.monoOutput = 0;

    const QList<QTreeWidgetItem *> in = f.inputdevices->selectedItems();
    if (!in.isEmpty())
        m_choice.input.name = in.first()->text(0);
    m_choice.input.channelMap = f.InputMatrix->channelMap(m_inputRecords);
    m_inputLayout = f.UseInputsModes->currentIndex();
    const QList<QTreeWidgetItem *> out = f.outputdevices->selectedItems();
    if (!out.isEmpty())
        m_choice.output.name = out.first()->text(0);
    m_choice.output.channelMap = f.OutputMatrix->channelMap(m_outputRecords);
    m_outputLayout = f.UseOutputsModes->currentIndex();

    m_choice.latency = f.valueLatency->text().toInt();
    if (f.radioButtonDefault->isChecked())
        m_choice.latency = -m_choice.latency;
    SaveToIniSettings();
    applyToController();
}

void chooseaudioio::on_OK_clicked()
{
    SetAudioIO();
    emit hideme();
}

void chooseaudioio::on_Cancel_clicked()
{
    m_choice = m_snapshot.choice;
    m_inputLayout = m_snapshot.inputLayout;
    m_outputLayout = m_snapshot.outputLayout;
    SaveToIniSettings();
    applyToController();
    emit hideme();
}

void chooseaudioio::hideEvent(QHideEvent *event)
{
    m_geometry = getWindowPosition(this);
    m_settings->setValue(keys::kGeometryChooseAudioIO.key(), m_geometry);
    m_form->checkCue->setChecked(false);
    QDialog::hideEvent(event);
}

void chooseaudioio::closeEvent(QCloseEvent *event)
{
    if (!isVisible())
        return;
    if (event->spontaneous()) {
        on_Cancel_clicked();
        event->ignore();
        return;
    }
    event->accept();
}

void chooseaudioio::on_checkCue_toggled(bool checked)
{
    Ui::chooseaudioio &f = *m_form;
    if (checked) {
        SetAudioIO();
        if (emit live_cue(true)) {
            testOk();
            f.Cancel->setEnabled(false);
        } else {
            const QSignalBlocker blocker(f.checkCue);
            f.checkCue->setChecked(false);
        }
        return;
    }
    emit live_cue(false);
    testOk();
    f.Cancel->setEnabled(true);
}

void chooseaudioio::testOnMonitor()
{
    Ui::chooseaudioio &f = *m_form;
    if (f.checkCue->isChecked()) {
        if (!f.OK->isEnabled()) {
            f.checkCue->setChecked(false);
        } else {
            emit live_cue(false);
            testOk();
            f.Cancel->setEnabled(true);
            on_checkCue_toggled(true);
        }
    }
    f.checkCue->setEnabled(f.OK->isEnabled());
}

void chooseaudioio::on_valueLatency_editingFinished()
{
    testOnMonitor();
}

void chooseaudioio::on_RadioButtonToggled(bool checked)
{
    if (checked)
        testOnMonitor();
    const bool byDefault = m_form->radioButtonDefault->isChecked();
    m_form->valueLatency->setEnabled(!byDefault);
    if (byDefault)
        m_form->valueLatency->setText(QStringLiteral("10"));
}

void chooseaudioio::on_asiodevices_itemSelectionChanged()
{
    const QList<QTreeWidgetItem *> selected = m_form->asiodevices->selectedItems();
    if (selected.isEmpty())
        return;
    const QString name = selected.first()->text(0);
    for (QTreeWidget *list : { m_form->inputdevices, m_form->outputdevices })
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == name);
}

void chooseaudioio::DeviceChanged(wchar_t *, QString, uint)
{
    m_control->midiOpen();
    if (isVisible()) {
        scheduleUpdate();
        return;
    }
    QStringList names;
    if (!m_control->localDeviceNames(&names))
        return;
    qWarning("num devices=%d", int(names.size()));
    // Whole names are compared: a long name must neither match a different device sharing its
    // beginning nor miss itself.
    const auto present = [&names](const QString &name) {
        return name == tk::systemDefaultDeviceName() || names.contains(name);
    };
    QString message;
    if (!present(m_choice.input.name))
        message += tr("Your currently selected audio input is not present: ") + m_choice.input.name;
    if (!present(m_choice.output.name))
        message
            += tr("\nYour currently selected audio output is not present: ") + m_choice.output.name;
    if (message.isEmpty())
        return;
    QMessageBox box(
        QMessageBox::Critical, tr("Error"), message, QMessageBox::NoButton, parentWidget());
    CenterBox(&box);
    box.exec();
}

void chooseaudioio::startPartner(const QString &bundle, const QString &webPageKey)
{
    const QString path
        = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + bundle;
    const QUrl page(m_settings->value(webPageKey).toString());
    auto *process = new QProcess(this);
    auto *fallback = new QTimer(process);
    fallback->setSingleShot(true);
    auto openPage = [process, fallback, page]() {
        if (process->property("tkFallbackDone").toBool())
            return;
        process->setProperty("tkFallbackDone", true);
        fallback->stop();
        if (page.isValid() && !page.isEmpty())
            QDesktopServices::openUrl(page);
    };
    connect(process, &QProcess::started, fallback, &QTimer::stop);
    connect(process, &QProcess::errorOccurred, this, [process, openPage](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart && process->property("tkStarted").isNull()) {
            openPage();
            process->deleteLater();
        }
    });
    connect(process, &QProcess::started, this,
        [process]() { process->setProperty("tkStarted", true); });
    connect(fallback, &QTimer::timeout, this, openPage);
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    fallback->start(partnerStartTimeoutMs);
    process->start(path, { QStringLiteral("tesk") }, QIODevice::ReadWrite);
}

void chooseaudioio::on_pushButtonOXEL_clicked()
{
    startPartner(QStringLiteral("/Oxel Control.app"), keys::kOxelWebPage.key());
}

void chooseaudioio::on_pushButtonZUNOD_clicked()
{
    startPartner(QStringLiteral("/Zuno-D Control.app"), keys::kZunoWebPage.key());
}
