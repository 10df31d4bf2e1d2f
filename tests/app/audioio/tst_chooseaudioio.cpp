#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include <QtTest/qtestspontaneevent.h>

#include "app/audioio/chooseaudioio.h"
#include "app/audioio/matrixselection.h"
#include "tableaudioiocontrol.h"

using tk::AudioIOChannel;
using tk::AudioIOChoice;
using tk::AudioIODevice;
using tk::test::TableAudioIOControl;

namespace {

constexpr int kWait = 15000;

QList<AudioIOChannel> storedMap(QSettings &s, const QString &array)
{
    QList<AudioIOChannel> map;
    const int n = s.beginReadArray(array);
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        map.append({ s.value("Chn").toInt(), s.value("Name").toString() });
    }
    s.endArray();
    return map;
}

void writeMap(QSettings &s, const QString &array, const QList<AudioIOChannel> &map)
{
    s.beginWriteArray(array, int(map.size()));
    for (int i = 0; i < map.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue("Chn", map.at(i).deviceChannel);
        s.setValue("Name", map.at(i).name);
    }
    s.endArray();
}

// Closes the first critical message box that appears and keeps its text.
class BoxCatcher : public QObject
{
public:
    BoxCatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (box != nullptr && box->isVisible()) {
                    texts << box->text();
                    titles << box->windowTitle();
                    box->done(0);
                }
            }
        });
        m_timer.start(20);
    }
    QStringList texts, titles;

private:
    QTimer m_timer;
};

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class tst_ChooseAudioIO : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutAudioKeysDefaultsAreRoutedAndStored();
    void primaryDeviceNamesAreIgnored();
    void latencyReadAndStored_data();
    void latencyReadAndStored();
    void chooseDevicesLayoutsAndRoute();
    void eightChannelsAfterTwoReenablesLayout();
    void oneChannelDeviceForcesMono();
    void ndiSourceIsForcedMono();
    void deviceWithoutChannelsKeepsOkDisabled();
    void storedRoutingShownAgain();
    void deviceGoneWhileShownIsUnlistedAfterOneRefresh();
    void storedDeviceAbsentAtStart();
    void deviceGoneWhileHiddenIsReported_data();
    void deviceGoneWhileHiddenIsReported();
    void cancelAfterMonitorTestRestoresChoice();
    void monitorRefusedStaysOff();
    void monitorEndsOnMatrixPress();
    void closeButtonActsAsCancel();
    void forcedChoiceIsNotStored();
    void forcedChoiceWithoutStoredDevicesReturnsToTheDefaults();
    void partnerFrameFollowsInputName_data();
    void partnerFrameFollowsInputName();
    void partnerAppMissingOpensWebPage();
    void presetLabel_data();
    void presetLabel();
    void geometryStoredWhenHidden();
    void retranslateWhileShownRefillsAndRefreshes();

private:
    QTreeWidget *list(const char *name) { return m_dialog->findChild<QTreeWidget *>(name); }
    matrixSelection *matrix(const char *name)
    {
        return m_dialog->findChild<matrixSelection *>(name);
    }
    QComboBox *combo(const char *name) { return m_dialog->findChild<QComboBox *>(name); }
    QPushButton *button(const char *name) { return m_dialog->findChild<QPushButton *>(name); }
    QWidget *widget(const char *name) { return m_dialog->findChild<QWidget *>(name); }
    QRadioButton *radio(const char *name) { return m_dialog->findChild<QRadioButton *>(name); }

    void makeDialog();
    bool showAndRefresh();
    bool waitForRefresh(int callsBefore);
    bool select(QTreeWidget *l, const QString &name);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
    TableAudioIOControl m_control;
    std::unique_ptr<chooseaudioio> m_dialog;
};

void tst_ChooseAudioIO::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings
        = std::make_unique<QSettings>(m_dir->filePath("instance.tkup"), QSettings::IniFormat);
    m_control = TableAudioIOControl::standard();
}

void tst_ChooseAudioIO::cleanup()
{
    m_dialog.reset();
    m_settings.reset();
    m_dir.reset();
}

void tst_ChooseAudioIO::makeDialog()
{
    m_dialog = std::make_unique<chooseaudioio>(&m_control, m_settings.get());
    connect(m_dialog.get(), &chooseaudioio::hideme, m_dialog.get(), &QWidget::hide);
}

bool tst_ChooseAudioIO::waitForRefresh(int callsBefore)
{
    // One refresh lists inputs and outputs.
    return QTest::qWaitFor([&] { return m_control.deviceListCalls >= callsBefore + 2; }, kWait);
}

bool tst_ChooseAudioIO::showAndRefresh()
{
    const int before = m_control.deviceListCalls;
    m_dialog->show();
    return waitForRefresh(before);
}

bool tst_ChooseAudioIO::select(QTreeWidget *l, const QString &name)
{
    const QList<QTreeWidgetItem *> found = l->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    l->setCurrentItem(found.first());
    return true;
}

void tst_ChooseAudioIO::withoutAudioKeysDefaultsAreRoutedAndStored()
{
    makeDialog();
    QCOMPARE(m_control.applied.size(), 1);
    const AudioIOChoice first = m_control.applied.first();
    QCOMPARE(first.driver, QString("MacOS"));
    QCOMPARE(first.input, AudioIODevice::systemDefault());
    QCOMPARE(first.output, AudioIODevice::systemDefault());
    QCOMPARE(first.latency, -10);

    QVERIFY(showAndRefresh());
    QCOMPARE(combo("asio")->currentData().toString(), QString("Local"));
    QVERIFY(!widget("asioframe")->isHidden());
    QCOMPARE(list("inputdevices")->currentItem()->text(0), QString("System default"));
    QCOMPARE(list("outputdevices")->currentItem()->text(0), QString("System default"));
    for (const char *name : { "UseInputsModes", "UseOutputsModes" }) {
        QCOMPARE(combo(name)->currentIndex(), 1);
        QVERIFY(!combo(name)->isEnabled());
        QVERIFY(combo(name)->isHidden());
    }
    QVERIFY(matrix("InputMatrix")->isHidden());
    QVERIFY(matrix("OutputMatrix")->isHidden());
    QVERIFY(matrix("InputMatrix")->isChecked(0, 0) && matrix("InputMatrix")->isChecked(1, 1));
    QVERIFY(!widget("MonoInputframe")->isHidden());
    QVERIFY(!widget("MonoOutputframe")->isHidden());
    QVERIFY(widget("frameLatency")->isHidden());
    QVERIFY(widget("zuno_frame")->isHidden());
    QVERIFY(button("OK")->isEnabled());

    QSignalSpy hidden(m_dialog.get(), &chooseaudioio::hideme);
    QTest::mouseClick(button("OK"), Qt::LeftButton);
    QCOMPARE(hidden.count(), 1);
    QVERIFY(!m_dialog->isVisible());
    m_settings->sync();
    QCOMPARE(m_settings->value("Audio/Interface").toString(), QString("Local"));
    QCOMPARE(m_settings->value("Audio/Input").toString(), QString("System default"));
    QCOMPARE(m_settings->value("Audio/UseInputsMode").toInt(), 1);
    QCOMPARE(m_settings->value("Audio/WasapiLatency").toInt(), -10);
    const QList<AudioIOChannel> lr { { 0, "L" }, { 1, "R" } };
    QCOMPARE(storedMap(*m_settings, "Audio/InputMChns"), lr);
    QCOMPARE(storedMap(*m_settings, "Audio/OutputMChns"), lr);
    QCOMPARE(m_control.applied.last().driver, QString("Local"));
    QCOMPARE(m_control.applied.last().input.channelMap, lr);
}

void tst_ChooseAudioIO::primaryDeviceNamesAreIgnored()
{
    m_settings->setValue("Audio/Input", "Primary Sound Capture Driver");
    m_settings->setValue("Audio/Output", "Stereo Card");
    m_settings->setValue("Audio/InputChn1", 4);
    m_settings->setValue("Audio/OutputChn2Name", "x");
    makeDialog();
    QCOMPARE(m_dialog->currentChoice().input.name, QString("System default"));
    QCOMPARE(m_dialog->currentChoice().output.name, QString("Stereo Card"));
    QCOMPARE(m_control.applied.last().output.name, QString("Stereo Card"));
    m_dialog->SaveToIniSettings();
    QVERIFY(!m_settings->contains("Audio/InputChn1"));
    QVERIFY(!m_settings->contains("Audio/OutputChn2Name"));
}

void tst_ChooseAudioIO::latencyReadAndStored_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("read");
    QTest::addColumn<bool>("byDefault");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("written");
    QTest::newRow("25 is read as 10") << "Stereo Card" << 25 << 10 << false << "10" << 10;
    QTest::newRow("-10 is the default") << "Stereo Card" << -10 << -10 << true << "10" << -10;
    QTest::newRow("5 custom") << "Stereo Card" << 5 << 5 << false << "5" << 5;
    QTest::newRow("5 raised to the device minimum")
        << "Octo Interface" << 5 << 5 << false << "8" << 8;
    QTest::newRow("unreadable is 0") << "Stereo Card" << 0 << 0 << true << "0" << 0;
}

void tst_ChooseAudioIO::latencyReadAndStored()
{
    QFETCH(QString, output);
    QFETCH(int, stored);
    QFETCH(int, read);
    QFETCH(bool, byDefault);
    QFETCH(QString, field);
    QFETCH(int, written);
    if (QByteArray(QTest::currentDataTag()) == "unreadable is 0")
        m_settings->setValue("Audio/WasapiLatency", "fast");
    else
        m_settings->setValue("Audio/WasapiLatency", stored);
    m_settings->setValue("Audio/Output", output);
    if (output == "Octo Interface")
        writeMap(*m_settings, "Audio/OutputMChns", { { 0, "1" }, { 1, "2" } });
    makeDialog();
    QCOMPARE(m_dialog->currentChoice().latency, read);
    QVERIFY(showAndRefresh());
    QCOMPARE(radio("radioButtonDefault")->isChecked(), byDefault);
    QCOMPARE(radio("radioButtonCustom")->isChecked(), !byDefault);
    QCOMPARE(m_dialog->findChild<QLineEdit *>("valueLatency")->text(), field);
    QVERIFY(button("OK")->isEnabled());
    QTest::mouseClick(button("OK"), Qt::LeftButton);
    QCOMPARE(m_settings->value("Audio/WasapiLatency").toInt(), written);
    QCOMPARE(m_control.applied.last().latency, written);
}

void tst_ChooseAudioIO::chooseDevicesLayoutsAndRoute()
{
    makeDialog();
    QVERIFY(showAndRefresh());
    // Input: eight channels, four-channel layout on the upper half.
    QVERIFY(select(list("inputdevices"), "Octo Interface"));
    QComboBox *inLayout = combo("UseInputsModes");
    QVERIFY(!inLayout->isHidden());
    QVERIFY(inLayout->isEnabled());
    QCOMPARE(inLayout->currentIndex(), 1);
    QVERIFY(widget("MonoInputframe")->isVisible());
    inLayout->setCurrentIndex(4);
    QMetaObject::invokeMethod(inLayout, "activated", Q_ARG(int, 4));
    matrixSelection *in = matrix("InputMatrix");
    QCOMPARE(in->rowCount(), 8);
    QCOMPARE(in->columnCount(), 4);
    QVERIFY(!widget("MonoInputframe")->isVisible());
    for (int c = 0; c < 4; ++c) {
        in->check(4 + c, c);
        QCOMPARE(button("OK")->isEnabled(), c == 3);
    }
    // Output: 64 channels, half of them unnamed, stereo.
    QVERIFY(select(list("outputdevices"), "Big Router"));
    matrixSelection *out = matrix("OutputMatrix");
    QCOMPARE(out->rowCount(), 64);
    QCOMPARE(out->columnCount(), 2);
    QCOMPARE(out->verticalHeaderItem(40)->text(), QString());
    QVERIFY(!widget("MonoOutputframe")->isVisible());
    QVERIFY(!button("OK")->isEnabled());
    out->check(10, 0);
    out->check(40, 1);
    QVERIFY(button("OK")->isEnabled());
    radio("right_out")->setChecked(true);
    radio("sine_1kHz")->setChecked(true);

    QTest::mouseClick(button("OK"), Qt::LeftButton);
    const QList<AudioIOChannel> inMap { { 4, "5" }, { 5, "6" }, { 6, "7" }, { 7, "8" } };
    const QList<AudioIOChannel> outMap { { 10, "Ch 11" }, { 40, QString() } };
    QCOMPARE(m_settings->value("Audio/Input").toString(), QString("Octo Interface"));
    QCOMPARE(m_settings->value("Audio/Output").toString(), QString("Big Router"));
    QCOMPARE(m_settings->value("Audio/UseInputsMode").toInt(), 4);
    QCOMPARE(m_settings->value("Audio/UseOutputsMode").toInt(), 1);
    QCOMPARE(storedMap(*m_settings, "Audio/InputMChns"), inMap);
    QCOMPARE(storedMap(*m_settings, "Audio/OutputMChns"), outMap);
    // The matrix is shown, so a mono stream plays on both channels.
    QCOMPARE(m_settings->value("Audio/MonoOutput").toInt(), 0);
    QCOMPARE(m_settings->value("Audio/GeneratorType").toInt(), 2);
    const AudioIOChoice applied = m_control.applied.last();
    QCOMPARE(applied.input.name, QString("Octo Interface"));
    QCOMPARE(applied.input.channelMap, inMap);
    QCOMPARE(applied.output.channelMap, outMap);
    QCOMPARE(applied.generatorType, 2);
    QCOMPARE(applied.monoOutput, 0);

    // A fresh dialog reads the same choice back.
    TableAudioIOControl other = TableAudioIOControl::standard();
    chooseaudioio again(&other, m_settings.get());
    const AudioIOChoice read = other.applied.last();
    QCOMPARE(read.driver, applied.driver);
    QCOMPARE(read.input.name, applied.input.name);
    QCOMPARE(read.input.channelMap, applied.input.channelMap);
    QCOMPARE(read.output.name, applied.output.name);
    QCOMPARE(read.output.channelMap, applied.output.channelMap);
    QCOMPARE(read.generatorType, applied.generatorType);
    QCOMPARE(read.latency, applied.latency);
    QCOMPARE(read.monoInput, applied.monoInput);
}

void tst_ChooseAudioIO::eightChannelsAfterTwoReenablesLayout()
{
    makeDialog();
    QVERIFY(showAndRefresh());
    QVERIFY(select(list("inputdevices"), "Stereo Card"));
    QVERIFY(!combo("UseInputsModes")->isEnabled());
    QVERIFY(combo("UseInputsModes")->isHidden());
    QCOMPARE(m_dialog->currentChoice().input.channelMap,
        (QList<AudioIOChannel> { { 0, "L" }, { 1, "R" } }));
    QVERIFY(select(list("inputdevices"), "Octo Interface"));
    QVERIFY(combo("UseInputsModes")->isEnabled());
    QVERIFY(!combo("UseInputsModes")->isHidden());
    QVERIFY(!matrix("InputMatrix")->isHidden());
    QCOMPARE(combo("UseInputsModes")->currentIndex(), 1);
    // Names "L" / "R" match no row "1".."8".
    QCOMPARE(matrix("InputMatrix")->checkedCount(), 0);
    QVERIFY(!button("OK")->isEnabled());
}

void tst_ChooseAudioIO::oneChannelDeviceForcesMono()
{
    makeDialog();
    QVERIFY(showAndRefresh());
    QVERIFY(select(list("inputdevices"), "Mono Mic"));
    QCOMPARE(combo("UseInputsModes")->currentIndex(), 0);
    QVERIFY(!combo("UseInputsModes")->isEnabled());
    QVERIFY(combo("UseInputsModes")->isHidden());
    QVERIFY(matrix("InputMatrix")->isHidden());
    QVERIFY(matrix("InputMatrix")->isChecked(0, 0));
    QVERIFY(widget("MonoInputframe")->isHidden());
    QCOMPARE(m_dialog->currentChoice().input.channelMap, (QList<AudioIOChannel> { { 0, "Mic" } }));
    // Not offered for play-out.
    QVERIFY(list("outputdevices")->findItems("Mono Mic", Qt::MatchExactly).isEmpty());
    QVERIFY(button("OK")->isEnabled());
    QTest::mouseClick(button("OK"), Qt::LeftButton);
    QCOMPARE(m_settings->value("Audio/UseInputsMode").toInt(), 0);
    QCOMPARE(storedMap(*m_settings, "Audio/InputMChns"), (QList<AudioIOChannel> { { 0, "Mic" } }));
}

void tst_ChooseAudioIO::ndiSourceIsForcedMono()
{
    makeDialog();
    QVERIFY(showAndRefresh());
    const int before = m_control.deviceListCalls;
    combo("asio")->setCurrentIndex(1);
    QVERIFY(waitForRefresh(before));
    QVERIFY(m_control.ndiInitCalls >= 1);
    const QString source = "STUDIO (NDI Source A)";
    QVERIFY(select(list("inputdevices"), source));
    QCOMPARE(matrix("InputMatrix")->rowCount(), 1);
    QCOMPARE(matrix("InputMatrix")->verticalHeaderItem(0)->text(), QString("L, R"));
    QCOMPARE(combo("UseInputsModes")->currentIndex(), 0);
    QCOMPARE(m_dialog->currentChoice().input.channelMap, (QList<AudioIOChannel> { { 0, "L" } }));
    QVERIFY(select(list("outputdevices"), source));
    QVERIFY(button("OK")->isEnabled());
    QTest::mouseClick(button("OK"), Qt::LeftButton);
    QCOMPARE(m_settings->value("Audio/Interface").toString(), QString("NDI"));
    QCOMPARE(m_control.applied.last().driver, QString("NDI"));
    QCOMPARE(m_control.applied.last().output.minimumLatency, 3);
}

void tst_ChooseAudioIO::deviceWithoutChannelsKeepsOkDisabled()
{
    makeDialog();
    QVERIFY(showAndRefresh());
    QVERIFY(select(list("inputdevices"), "Broken Device"));
    QCOMPARE(matrix("InputMatrix")->rowCount(), 0);
    QCOMPARE(matrix("InputMatrix")->columnCount(), 2);
    QVERIFY(!button("OK")->isEnabled());
    QVERIFY(!button("checkCue")->isEnabled());
}

void tst_ChooseAudioIO::storedRoutingShownAgain()
{
    m_settings->setValue("Audio/Input", "Octo Interface");
    m_settings->setValue("Audio/UseInputsMode", 1);
    writeMap(*m_settings, "Audio/InputMChns", { { 2, "3" }, { 3, "4" } });
    makeDialog();
    QVERIFY(showAndRefresh());
    QCOMPARE(list("inputdevices")->currentItem()->text(0), QString("Octo Interface"));
    matrixSelection *in = matrix("InputMatrix");
    QVERIFY(in->isChecked(2, 0));
    QVERIFY(in->isChecked(3, 1));
    QVERIFY(button("OK")->isEnabled());
    QTest::mouseClick(button("OK"), Qt::LeftButton);
    QCOMPARE(storedMap(*m_settings, "Audio/InputMChns"),
        (QList<AudioIOChannel> { { 2, "3" }, { 3, "4" } }));
}

void tst_ChooseAudioIO::deviceGoneWhileShownIsUnlistedAfterOneRefresh()
{
    m_settings->setValue("Audio/Input", "Octo Interface");
    makeDialog();
    QVERIFY(showAndRefresh());
    QVERIFY(!combo("UseInputsModes")->isHidden());
    m_control.remove("Octo Interface");
    const int before = m_control.deviceListCalls;
    const int midi = m_control.midiOpenCalls;
    for (int i = 0; i < 10; ++i)
        m_dialog->DeviceChanged(nullptr, QString(), 0);
    QCOMPARE(m_control.midiOpenCalls, midi + 10);
    QCOMPARE(m_control.deviceListCalls, before);
    QVERIFY(waitForRefresh(before));
    QVERIFY(list("inputdevices")->findItems("Octo Interface", Qt::MatchExactly).isEmpty());
    QVERIFY(list("inputdevices")->currentItem() == nullptr);
    QVERIFY(combo("UseInputsModes")->isHidden());
    QVERIFY(matrix("InputMatrix")->isHidden());
    // The burst gave one refresh, and no other is pending.
    QTest::qWait(1200);
    QCOMPARE(m_control.deviceListCalls, before + 2);
    // The matrix keeps the columns of its last layout without rows: not routed.
    QVERIFY(!button("OK")->isEnabled());
}

void tst_ChooseAudioIO::storedDeviceAbsentAtStart()
{
    m_settings->setValue("Audio/Input", "Gone Device");
    makeDialog();
    QVERIFY(showAndRefresh());
    QVERIFY(list("inputdevices")->currentItem() == nullptr);
    QVERIFY(combo("UseInputsModes")->isHidden());
    QVERIFY(matrix("InputMatrix")->isHidden());
    QCOMPARE(matrix("InputMatrix")->columnCount(), 0);
    // A matrix never set up has no columns: OK keeps the stored name with an empty map.
    QVERIFY(button("OK")->isEnabled());
    QTest::mouseClick(button("OK"), Qt::LeftButton);
    QCOMPARE(m_settings->value("Audio/Input").toString(), QString("Gone Device"));
    QVERIFY(storedMap(*m_settings, "Audio/InputMChns").isEmpty());
    QVERIFY(m_control.applied.last().input.channelMap.isEmpty());
}

void tst_ChooseAudioIO::deviceGoneWhileHiddenIsReported_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("message");
    const QString in = "Your currently selected audio input is not present: ";
    const QString out = "\nYour currently selected audio output is not present: ";
    QTest::newRow("both present") << "Octo Interface"
                                  << "Stereo Card" << QStringList() << "";
    QTest::newRow("input gone") << "Octo Interface"
                                << "Stereo Card" << QStringList { "Octo Interface" }
                                << in + "Octo Interface";
    QTest::newRow("both gone") << "Octo Interface"
                               << "Stereo Card" << QStringList { "Octo Interface", "Stereo Card" }
                               << in + "Octo Interface" + out + "Stereo Card";
    QTest::newRow("default never reported")
        << "System default"
        << "System default" << QStringList { "Stereo Card" } << "";
    const QString longA = TableAudioIOControl::longName('A');
    const QString longB = TableAudioIOControl::longName('B');
    QTest::newRow("long name present") << longA << longA << QStringList() << "";
    QTest::newRow("long name sharing a long beginning")
        << longB << "Stereo Card" << QStringList() << in + longB;
}

void tst_ChooseAudioIO::deviceGoneWhileHiddenIsReported()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QStringList, removed);
    QFETCH(QString, message);
    m_settings->setValue("Audio/Input", input);
    m_settings->setValue("Audio/Output", output);
    makeDialog();
    for (const QString &name : removed)
        m_control.remove(name);
    const int applied = int(m_control.applied.size());
    BoxCatcher catcher;
    m_dialog->DeviceChanged(nullptr, QString(), 0);
    if (message.isEmpty()) {
        QVERIFY(catcher.texts.isEmpty());
    } else {
        QCOMPARE(catcher.texts, QStringList { message });
        QCOMPARE(catcher.titles, QStringList { "Error" });
    }
    QCOMPARE(m_control.applied.size(), applied);
    QCOMPARE(m_settings->value("Audio/Input").toString(), input);

    // An unreadable device list reports nothing.
    m_control.listReadable = false;
    m_control.devices.clear();
    m_dialog->DeviceChanged(nullptr, QString(), 0);
    QCOMPARE(catcher.texts.size(), message.isEmpty() ? 0 : 1);
}

void tst_ChooseAudioIO::cancelAfterMonitorTestRestoresChoice()
{
    m_settings->setValue("Audio/GeneratorType", 1);
    makeDialog();
    QList<bool> cues;
    connect(m_dialog.get(), &chooseaudioio::live_cue, this, [&cues](bool on) {
        cues << on;
        return true;
    });
    const AudioIOChoice before = m_dialog->currentChoice();
    QVERIFY(showAndRefresh());
    QVERIFY(select(list("inputdevices"), "Stereo Card"));
    radio("sine_off")->setChecked(true);
    QPushButton *cue = button("checkCue");
    QVERIFY(cue->isEnabled());
    QTest::mouseClick(cue, Qt::LeftButton);
    QCOMPARE(cues, QList<bool> { true });
    QVERIFY(cue->isChecked());
    QVERIFY(!button("OK")->isEnabled());
    QVERIFY(!button("Cancel")->isEnabled());
    // The test runs with the new choice, stored and applied.
    QCOMPARE(m_settings->value("Audio/Input").toString(), QString("Stereo Card"));
    QCOMPARE(m_control.applied.last().input.name, QString("Stereo Card"));
    QCOMPARE(m_control.applied.last().generatorType, 0);

    QTest::mouseClick(cue, Qt::LeftButton);
    QCOMPARE(cues, (QList<bool> { true, false }));
    QVERIFY(button("Cancel")->isEnabled());
    QVERIFY(button("OK")->isEnabled());
    QTest::mouseClick(button("Cancel"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_control.applied.last(), before);
    QCOMPARE(m_settings->value("Audio/Input").toString(), QString("System default"));
    QCOMPARE(m_settings->value("Audio/GeneratorType").toInt(), 1);
}

void tst_ChooseAudioIO::monitorRefusedStaysOff()
{
    makeDialog();
    QList<bool> cues;
    connect(m_dialog.get(), &chooseaudioio::live_cue, this, [&cues](bool on) {
        cues << on;
        return false;
    });
    QVERIFY(showAndRefresh());
    QTest::mouseClick(button("checkCue"), Qt::LeftButton);
    QCOMPARE(cues, QList<bool> { true });
    QVERIFY(!button("checkCue")->isChecked());
    QVERIFY(button("Cancel")->isEnabled());
    QVERIFY(button("OK")->isEnabled());
}

void tst_ChooseAudioIO::monitorEndsOnMatrixPress()
{
    makeDialog();
    QList<bool> cues;
    connect(m_dialog.get(), &chooseaudioio::live_cue, this, [&cues](bool on) {
        cues << on;
        return true;
    });
    m_settings->setValue("Audio/Output", "Octo Interface");
    writeMap(*m_settings, "Audio/OutputMChns", { { 0, "1" }, { 1, "2" } });
    m_dialog->ReloadFromIniSettings();
    QVERIFY(showAndRefresh());
    QVERIFY(button("OK")->isEnabled());
    QTest::mouseClick(button("checkCue"), Qt::LeftButton);
    QVERIFY(button("checkCue")->isChecked());
    matrix("OutputMatrix")->check(5, 0);
    QVERIFY(!button("checkCue")->isChecked());
    QCOMPARE(cues, (QList<bool> { true, false }));
    QVERIFY(button("OK")->isEnabled());
    QVERIFY(button("Cancel")->isEnabled());
}

void tst_ChooseAudioIO::closeButtonActsAsCancel()
{
    makeDialog();
    const AudioIOChoice before = m_dialog->currentChoice();
    QVERIFY(showAndRefresh());
    QVERIFY(select(list("inputdevices"), "Stereo Card"));
    QSignalSpy hidden(m_dialog.get(), &chooseaudioio::hideme);
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    static_cast<QObject *>(m_dialog.get())->event(&close);
    QVERIFY(!close.isAccepted());
    QCOMPARE(hidden.count(), 1);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_control.applied.last(), before);
    QCOMPARE(m_settings->value("Audio/Input").toString(), QString("System default"));
}

void tst_ChooseAudioIO::forcedChoiceIsNotStored()
{
    m_settings->setValue("Audio/Input", "Stereo Card");
    m_settings->sync();
    makeDialog();
    const AudioIOChoice stored = m_control.applied.last();
    const QStringList keysBefore = m_settings->allKeys();
    AudioIODevice ndi;
    ndi.name = "STUDIO (NDI Source A)";
    ndi.channelMap = { { 0, "L" }, { 1, "R" } };
    m_dialog->ForceAudioIO("NDI", ndi, ndi, 0, 0, 20);
    QCOMPARE(m_control.applied.last().driver, QString("NDI"));
    QCOMPARE(m_control.applied.last().input, ndi);
    QCOMPARE(m_control.applied.last().latency, 20);
    m_settings->sync();
    QCOMPARE(m_settings->allKeys(), keysBefore);
    QCOMPARE(m_settings->value("Audio/Input").toString(), QString("Stereo Card"));
    m_dialog->ReloadFromIniSettings();
    QCOMPARE(m_control.applied.last().driver, stored.driver);
    QCOMPARE(m_control.applied.last().input.name, QString("Stereo Card"));
    QCOMPARE(m_control.applied.last().latency, -10);
    QCOMPARE(m_settings->allKeys(), keysBefore);
}

// A fresh setup stores no devices: after a forced choice the reload goes back to the default
// devices and channels, not to the forced ones.
void tst_ChooseAudioIO::forcedChoiceWithoutStoredDevicesReturnsToTheDefaults()
{
    makeDialog();
    QVERIFY(!m_settings->contains("Audio/Input"));
    QVERIFY(!m_settings->contains("Audio/Output"));
    const AudioIOChoice before = m_control.applied.last();
    AudioIODevice ndi;
    ndi.name = "studio-b (MIX - Studio 7)";
    ndi.channelMap = { { 0, "L" }, { 1, "R" } };
    m_dialog->ForceAudioIO("NDI", ndi, ndi, 0, 0, 5);
    QCOMPARE(m_control.applied.last().input, ndi);
    m_dialog->ReloadFromIniSettings();
    QCOMPARE(m_control.applied.last(), before);
    QVERIFY(m_control.applied.last().input.name != ndi.name);
}

void tst_ChooseAudioIO::partnerFrameFollowsInputName_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("shown");
    QTest::newRow("partner in capitals") << "OXEL One" << true;
    QTest::newRow("other device") << "Stereo Card" << false;
}

void tst_ChooseAudioIO::partnerFrameFollowsInputName()
{
    QFETCH(QString, device);
    QFETCH(bool, shown);
    makeDialog();
    QVERIFY(showAndRefresh());
    QVERIFY(select(list("inputdevices"), device));
    QCOMPARE(!widget("oxel_frame")->isHidden(), shown);
    QVERIFY(widget("zuno_frame")->isHidden());
    QVERIFY(chooseaudioio::mentionsPartner("my 0XEL box"));
    QVERIFY(!chooseaudioio::mentionsPartner("Oxford"));
}

void tst_ChooseAudioIO::partnerAppMissingOpensWebPage()
{
    QStandardPaths::setTestModeEnabled(true);
    UrlCatcher urls;
    QDesktopServices::setUrlHandler("tkpartner", &urls, "open");
    m_settings->setValue("System/OxelWebPage", "tkpartner://oxel/support");
    makeDialog();
    QVERIFY(showAndRefresh());
    QVERIFY(select(list("inputdevices"), "OXEL One"));
    QTest::mouseClick(button("pushButtonOXEL"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(urls.urls.size(), 1, kWait);
    QCOMPARE(urls.urls.first(), QUrl("tkpartner://oxel/support"));
    QTest::qWait(200);
    QCOMPARE(urls.urls.size(), 1);
    QDesktopServices::unsetUrlHandler("tkpartner");
}

void tst_ChooseAudioIO::presetLabel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("text");
    QTest::newRow("48 and 44") << "Preset 5" << 48 << 44 << "Preset 5 - 48/44.1 kHz";
    QTest::newRow("44 and 48") << "Preset 5" << 44 << 48 << "Preset 5 - 44.1/48 kHz";
    QTest::newRow("no name") << "" << 48 << 48 << "";
}

void tst_ChooseAudioIO::presetLabel()
{
    QFETCH(QString, name);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, text);
    m_control.preset = { name, first, second };
    makeDialog();
    m_dialog->presetChanged();
    QCOMPARE(m_dialog->findChild<QLabel *>("ZUNOpreset")->text(), text);
}

void tst_ChooseAudioIO::geometryStoredWhenHidden()
{
    makeDialog();
    QVERIFY(showAndRefresh());
    m_dialog->resize(1000, 700);
    const QRect shown = m_dialog->geometry();
    m_dialog->hide();
    const QRect stored = m_settings->value("Geometry/ChooseAudioIO").toRect();
    QCOMPARE(stored, shown);
    QCOMPARE(stored.size(), QSize(1000, 700));
}

void tst_ChooseAudioIO::retranslateWhileShownRefillsAndRefreshes()
{
    makeDialog();
    QVERIFY(showAndRefresh());
    QVERIFY(select(list("inputdevices"), "Octo Interface"));
    combo("UseInputsModes")->setCurrentIndex(6);
    const int before = m_control.deviceListCalls;
    m_dialog->retranslate();
    QCOMPARE(m_dialog->windowTitle(), QString("Select audio I/O"));
    QCOMPARE(button("OK")->text(), QString("Ok"));
    QCOMPARE(combo("asio")->count(), 2);
    QCOMPARE(combo("UseInputsModes")->count(), 7);
    // The stored layout (none: index 0), not the unapplied one.
    QCOMPARE(combo("UseInputsModes")->currentIndex(), 0);
    QVERIFY(waitForRefresh(before));
    QCOMPARE(list("inputdevices")->currentItem()->text(0), QString("System default"));
}

QTEST_MAIN(tst_ChooseAudioIO)
#include "tst_chooseaudioio.moc"
