// Tests of the settings dialog: the form, the controls filled from the settings file, OK writing
// each key, Cancel writing nothing, geometry, lists and re-texting.
// With TK_SETTINGS_SCREENSHOTS set to a folder, screenshots() saves one picture per page.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "app/settings/credentialcipher.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/ui/messagebox.h"

namespace {

// Given to the cipher that init() makes for each test, together with a key file in that test's own
// folder.
const QByteArray kInstallationId = QByteArrayLiteral("inst-dialog-41c2");

// Marks every text of the "Options" context, so a test can see what went through translation.
class MarkingTranslator : public QTranslator
{
public:
    // Returns a null string for other contexts and for empty texts, which makes Qt fall back to
    // the source text. In the "Options" context "Ok" becomes "<Ok>"; a text marked twice would
    // show as "<<Ok>>".
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "Options") != 0 || !sourceText || !*sourceText)
            return QString();
        return QStringLiteral("<") + QString::fromUtf8(sourceText) + QStringLiteral(">");
    }
    // The base class calls itself empty while no translation file is loaded, and installing an
    // empty translator reports failure and sends no language change event.
    bool isEmpty() const override { return false; }
};

// Builds the expected text and must use the same form as MarkingTranslator::translate.
QString marked(const char *text)
{
    return QStringLiteral("<") + QString::fromUtf8(text) + QStringLiteral(">");
}

// Stands in for the main program: the tests set the two flags to choose its answers and read the
// lists and the counter to see what the dialog asked for.
class FakeHost : public OptionsHost
{
public:
    bool portMapper = false;
    bool wanIp = false;
    int discoveries = 0;
    QList<int> channelsAsked;
    QList<int> bitsAsked;
    QList<std::pair<int, bool>> nics;

    bool hasPortMapper() const override { return portMapper; }
    bool testWanIp() override { return wanIp; }
    void discoverNetUpnp() override { ++discoveries; }
    QString getRecordRemainTime(const QString &, int channels, int bits) override
    {
        // Channels and bits are appended in step, so the last entries of both lists belong to the
        // same call. The fixed answer lets a test find it again in the label.
        channelsAsked.append(channels);
        bitsAsked.append(bits);
        return QStringLiteral("12 h left");
    }
    void SetNIC(int interfaceIndex, bool upnp) override { nics.append({ interfaceIndex, upnp }); }
};

// One change on a control: a check box or radio button takes a bool, a line edit a text, a
// combo box an index.
using Step = std::pair<const char *, QVariant>;

// Finds the control by object name and sets it by its type. The checks leave just this function
// when they fail, so a caller that must stop has to ask QTest::currentTestFailed() itself.
void applyStep(QWidget *root, const Step &step)
{
    QWidget *w = root->findChild<QWidget *>(QString::fromLatin1(step.first));
    QVERIFY2(w, step.first);
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        // Emits toggled but not clicked; tests that need the clicked signal press the button
        // instead.
        button->setChecked(step.second.toBool());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // An input mask still applies to text set this way, which the rows for the grid columns
        // rely on.
        edit->setText(step.second.toString());
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // A row naming an entry the list does not have fails here, instead of going on with a
        // choice that was not made.
        QVERIFY2(step.second.toInt() < combo->count(), step.first);
        combo->setCurrentIndex(step.second.toInt());
    } else {
        QFAIL(step.first);
    }
}

// What a control shows, in the form the tables give it.
QString state(QWidget *w)
{
    // Covers check boxes and radio buttons alike, as both derive from QAbstractButton.
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // An entry with data is reported by its data and one without by its position. The language
        // list therefore gives 94 for a language, while a list that stores its index gives 3 for
        // its fourth entry.
        const QVariant data = combo->currentData();
        return data.isValid() ? data.toString() : QString::number(combo->currentIndex());
    }
    return QStringLiteral("?");
}

} // namespace

// Lets a list of steps travel through a QVariant, as test columns and QFETCH need. The macro has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class TstSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, and init() and cleanup() around each test function and each of its
    // data rows. A slot ending in _data supplies the rows for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void formPagesInOrder();
    void formControls_data();
    void formControls();
    void showsStoredValues_data();
    void showsStoredValues();
    void okWritesKey_data();
    void okWritesKey();
    void okWritesProtectedKey_data();
    void okWritesProtectedKey();
    void cancelWritesNothing();
    void okSignals_data();
    void okSignals();
    void ringToneSurvivesOk_data();
    void ringToneSurvivesOk();
    void geometryKeptOnHide();
    void closeStoresGeometryWithoutHideme();
    void showTabConfigFrame();
    void identityList();
    void okWritesHeldKeys();
    void okLeavesTransferLoginUnwritten();
    void okRemovesMisspeltKey();
    void okWritesEveryCredentialProtected();
    void okRepeatedKeepsValues();
    void identitiesAddRenameRemove();
    void removingEveryIdentitySwitchesThemOff();
    void serversAddRenameRemoveWithStory();
    void olderLinesReadAndRewritten();
    void undecipherableLinesKeptAsStored();
    void dialogCipherForms();
    void fixedServersRewriteOnlyDefaultAndStory();
    void phonebookCredentials_data();
    void phonebookCredentials();
    void uploadCredentials();
    void loadNowWritesAndAnnounces();
    void ftpServersFixed();
    void ftpServerLinesRoundTrip();
    void tagColours_data();
    void tagColours();
    void colourButtonSetsGroupTag();
    void recordingModeDirectAsksMinusTwo();
    void tabChangeStartsDiscovery();
    void networkListSkipsLoopback();
    void suggestedGridWidth();
    void interfaceRule_data();
    void interfaceRule();
    void retranslateKeepsIndicesAndItems();
    void retranslateShortcutMessages_data();
    void retranslateShortcutMessages();
    void retranslateWithPageRemoved();
    void screenshots();

private:
    QString iniPath() const { return m_dir->filePath(QStringLiteral("TESK STUDIO.tkup")); }
    // Adds to the file and does not clear it: keys from an earlier call in the same test stay
    // unless they are named again. The sync makes the values visible to a QSettings opened
    // afterwards.
    void writeIni(const QVariantMap &values)
    {
        QSettings s(iniPath(), QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            s.setValue(it.key(), it.value());
        s.sync();
    }
    // A fresh dialog on the file, shown.
    Options &open(bool show = true)
    {
        // The old dialog must go before its settings object is replaced on the next line, because
        // it was built on a reference to that object.
        m_dialog.reset();
        m_settings = std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
        m_dialog = std::make_unique<Options>(*m_settings, *m_cipher, tk::SettingsLoadContext {});
        // The host arrives after construction, so calls recorded in it come from later steps such
        // as show, OK or Cancel.
        m_dialog->setHost(&m_host);
        if (show)
            m_dialog->show();
        // The reference holds until the next open() or cleanup(), which both destroy the dialog.
        return *m_dialog;
    }
    // Everything the file holds, as text.
    QMap<QString, QString> snapshot()
    {
        // Writes out what the dialog's own settings object may still hold, then reads through a
        // second object, so the result is what a new start would find.
        m_settings->sync();
        QSettings s(iniPath(), QSettings::IniFormat);
        QMap<QString, QString> all;
        for (const QString &key : s.allKeys())
            all.insert(key, s.value(key).toString());
        return all;
    }
    QString storedText(const QString &key)
    {
        // A missing key and an empty value both come back as an empty text. Tests that must tell
        // them apart use snapshot() and look for the key.
        m_settings->sync();
        return QSettings(iniPath(), QSettings::IniFormat).value(key).toString();
    }
    template <typename T> T *child(const char *name)
    {
        // Searches the whole tree below the dialog, so controls on other pages and inside frames
        // are found too. A wrong name or type gives a null pointer after the warning, and most
        // callers use the result directly.
        T *w = m_dialog->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no %s", name);
        return w;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<tk::CredentialCipher> m_cipher;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<Options> m_dialog;
    // One object serves the whole run and open() hands out its address, so init() resets its
    // contents and leaves the object in place.
    FakeHost m_host;
};

void TstSettingsDialog::initTestCase()
{
    // Sends the standard locations to test folders, so the run does not touch the user's own files
    // there.
    QStandardPaths::setTestModeEnabled(true);
}

void TstSettingsDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The key file lies in the test's temporary folder, so text encrypted in one test does not
    // depend on a key left by another.
    m_cipher = std::make_unique<tk::CredentialCipher>(
        m_dir->filePath(QStringLiteral("credentials.key")), kInstallationId);
    // Clears the recorded calls and sets both flags back to false, so counts start at zero in each
    // data row.
    m_host = FakeHost();
}

void TstSettingsDialog::cleanup()
{
    // The dialog goes first because it was built on the settings and the cipher; the folder goes
    // last because the settings may still write into it.
    m_dialog.reset();
    m_settings.reset();
    m_cipher.reset();
    m_dir.reset();
}

void TstSettingsDialog::formPagesInOrder()
{
    // Not shown: the form has to be complete after construction alone.
    Options &d = open(false);
    auto *tabs = child<QTabWidget>("tabWidget");
    QVERIFY(tabs);
    const QStringList pages { "tab_general", "tab_config", "tab_Recording", "tab_SIP", "tab_upload",
        "tab_network", "tab_instance" };
    const QStringList titles { "General", "Config", "Recording", "SIP", "Upload", "Network",
        "Instance" };
    QCOMPARE(tabs->count(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), pages.at(i));
        QCOMPARE(tabs->tabText(i), titles.at(i));
    }
    QCOMPARE(tabs->currentIndex(), 0);
    // These two positions are used as page numbers by showTab() and by the tab tests, so moving a
    // page means changing the list above and the numbers together.
    QCOMPARE(d.ixTabRecording(), 2);
    QCOMPARE(d.ixTabNetWork(), 5);
    QCOMPARE(d.windowTitle(), QStringLiteral("Options"));
    QCOMPARE(d.windowModality(), Qt::ApplicationModal);
    QVERIFY(d.isSizeGripEnabled());
    // The Return key presses no button.
    const auto buttons = d.findChildren<QPushButton *>();
    // Push buttons in a QDialog take the Return key unless autoDefault is turned off. The exact
    // count makes a new button fail here until somebody has looked at it.
    QCOMPARE(buttons.size(), 16);
    for (const QPushButton *b : buttons)
        QVERIFY2(!b->autoDefault(), qPrintable(b->objectName()));
    QCOMPARE(child<QPushButton>("OK")->text(), QStringLiteral("Ok"));
    // Shows the characters while the field is being edited and hides them afterwards.
    QCOMPARE(child<QLineEdit>("Password")->echoMode(), QLineEdit::PasswordEchoOnEdit);
    QCOMPARE(child<QLineEdit>("pbpassword")->echoMode(), QLineEdit::PasswordEchoOnEdit);
    // One required digit followed by an optional one: 7 and 12 fit, 100 does not.
    QCOMPARE(child<QLineEdit>("poscolumns")->inputMask(), QStringLiteral("90"));
    QCOMPARE(child<QLineEdit>("logfilelocation")->isReadOnly(), true);
    QCOMPARE(child<QAbstractButton>("radioTheme0")->iconSize(), QSize(240, 480));
}

void TstSettingsDialog::formControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("items");
    // Without a fifth argument items is -1, which tells the test not to count entries.
    auto row
        = [](const char *name, const char *cls, bool hidden, const char *text, int items = -1) {
              QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls) << hidden
                                  << QString::fromUtf8(text) << items;
          };
    row("frameThemes", "QFrame", true, "");
    row("radioLightTheme", "QRadioButton", false, "Light Theme");
    row("frameAccessibility", "QFrame", true, "");
    row("rt_clock", "QCheckBox", false, "Large Clock Display");
    row("micsliderlock", "QCheckBox", false, "Microphone Fader  lock");
    row("lock_frame", "QFrame", true, "");
    row("faderlevel_frame", "QFrame", true, "");
    row("mute_frame", "QFrame", true, "");
    row("frameZUNOCNTRL", "QFrame", true, "");
    row("frameSilence", "QFrame", false, "");
    // The settings file does not exist in this test, so the texts and numbers in these rows are
    // the defaults.
    row("editSilenceLevel", "QLineEdit", false, "80");
    row("frame_guestnotification", "QFrame", true, "");
    row("cpuinfo", "QCheckBox", true, "Show CPU usage in Info window");
    row("rtp_alarm", "QComboBox", false, "", 6);
    row("nic_frame", "QFrame", true, "");
    row("nic_info", "QTextEdit", false, "");
    row("callforwardframe", "QFrame", true, "");
    row("AutoCallForward", "QCheckBox", true, "Call forward automatically");
    row("LoggingLevel", "QComboBox", false, "", 4);
    row("LoggingDays", "QComboBox", false, "", 7);
    row("ChooseLocation_Log", "QPushButton", false, "Log files Base Location :");
    row("LanguageSet", "QComboBox", false, "", 8);
    row("pblabel", "QLabel", false, "Default Phonebook:");
    row("config_lastloaded", "QLabel", false, "Last loaded: Not yet loaded");
    row("comboRecord", "QComboBox", false, "", 6);
    row("checkAsStation", "QRadioButton", false, "as Station");
    row("editFadeType", "QComboBox", false, "", 3);
    row("label_Leave", "QLabel", false,
        "On leaving the Audio Editor, the changes will automatically be:");
    row("userLabel_2", "QLabel", false,
        "<html><head/><body><p>user<span style=\" color:#ff0000;\">*</span></p></body></html>");
    row("extra_id_displayname", "QLineEdit", true, "");
    row("extra_id_displaynamelabel", "QLabel", true, "displayname");
    row("ringtones", "QComboBox", false, "", 1);
    row("sip_answertimeout", "QComboBox", false, "", 7);
    row("rtp_timeout", "QComboBox", false, "", 6);
    row("sipplusgroup", "QFrame", true, "");
    row("checkSipPlus", "QCheckBox", true, "SIP+");
    row("presence", "QCheckBox", true, "Presence");
    row("sipmessages", "QCheckBox", true, "Messages");
    row("frameShortcuts", "QFrame", true, "");
    row("stationsNrMax", "QComboBox", false, "", 2);
    row("AFT_exportgroup", "QFrame", true, "");
    row("AFT", "QCheckBox", false, "VuroRevaroz");
    row("STORY_group", "QFrame", true, "");
    row("StoryDir", "QPushButton", false, "..");
    // Upload/FTP/On is off: the FTP fields are hidden.
    row("FTP_uploadurl_label", "QLabel", true,
        "<html><head/><body><p>URL<span style=\" color:#ff0000;\">*</span></p></body></html>");
    // No count is given, because the entries depend on the network interfaces of the machine.
    row("nic_combo_tk", "QComboBox", false, "");
    row("net_info", "QTextEdit", false, "");
    row("pushTestPort", "QPushButton", true, "Test Reachability");
    row("color13", "QToolButton", false, "");
    row("EmberTagColor", "QFrame", false, "");
    row("groupBoxMX", "QGroupBox", false, "");
    row("checkMXremote", "QCheckBox", false, "Connect to Remote MX on :");
    row("Cancel", "QPushButton", false, "Cancel");
}

void TstSettingsDialog::formControls()
{
    QFETCH(QString, name);
    QFETCH(QString, cls);
    QFETCH(bool, hidden);
    QFETCH(QString, text);
    QFETCH(int, items);
    // Shown before the checks, so anything the dialog hides or fills on show is already in place.
    open(true);
    QWidget *w = m_dialog->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    // The exact class is compared, so a control replaced by a subclass with its own meta object
    // would fail here.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), cls);
    // Hidden for good by the constructor (isHidden: its own flag, whatever the page shown).
    QCOMPARE(w->isHidden(), hidden);
    // Compares text for buttons, labels and line edits. Frames, combo boxes and text edits fall
    // through, so the empty text in their rows is not checked.
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        QCOMPARE(b->text(), text);
    else if (auto *l = qobject_cast<QLabel *>(w))
        QCOMPARE(l->text(), text);
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        QCOMPARE(e->text(), text);
    // A row with a count has to name a combo box, since the result of the cast is used without a
    // test.
    if (items >= 0)
        QCOMPARE(qobject_cast<QComboBox *>(w)->count(), items);
}

void TstSettingsDialog::showsStoredValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    auto row = [](const char *name, const char *key, const QVariant &stored, const char *control,
                   const char *shown) {
        QTest::newRow(name) << QString::fromLatin1(key) << stored << QString::fromLatin1(control)
                            << QString::fromUtf8(shown);
    };
    // The sign carries the switch and the amount the level: 12 shows 12 and on, -80 shows 80 and
    // off. Zero has no sign to carry it and counts as off.
    row("silence -80 field", "Options/SilenceDetectLevel", -80, "editSilenceLevel", "80");
    row("silence -80 off", "Options/SilenceDetectLevel", -80, "checkSilenceDetect", "false");
    row("silence 12 field", "Options/SilenceDetectLevel", 12, "editSilenceLevel", "12");
    row("silence 12 on", "Options/SilenceDetectLevel", 12, "checkSilenceDetect", "true");
    row("silence 0 field", "Options/SilenceDetectLevel", 0, "editSilenceLevel", "0");
    row("silence 0 off", "Options/SilenceDetectLevel", 0, "checkSilenceDetect", "false");
    // 19 and 20 are the two sides of the limit: from 20 the 24 bit button is chosen, below it the
    // 16 bit one.
    row("bits 20", "Options/RecordNrBits", 20, "check24bit", "true");
    row("bits 19", "Options/RecordNrBits", 19, "check16bit", "true");
    row("channels 1", "Options/RecordNrChannels", 1, "checkMono", "true");
    row("channels 2", "Options/RecordNrChannels", 2, "checkStereo", "true");
    // A count other than 1 or 2 falls back to the station's own setting.
    row("channels 7", "Options/RecordNrChannels", 7, "checkAsStation", "true");
    // Both -1 and a style number without a button show the system theme, so exactly one button is
    // chosen even for odd values in the file.
    row("theme style -1", "Options/ThemeStyle", -1, "radioSystemTheme", "true");
    row("theme style 5", "Options/ThemeStyle", 5, "radioSystemTheme", "true");
    row("theme style 0", "Options/ThemeStyle", 0, "radioLightTheme", "true");
    // Values below and above the known styles both end on the last button.
    row("display theme -2", "Options/DisplayTheme", -2, "radioTheme3", "true");
    row("display theme 7", "Options/DisplayTheme", 7, "radioTheme3", "true");
    row("display theme 2", "Options/DisplayTheme", 2, "radioTheme2", "true");
    row("mixer localhost", "Options/ProductionUrl", "localhost", "checkMXremote", "true");
    row("mixer localhost url", "Options/ProductionUrl", "localhost", "mxremoteurl", "localhost");
    row("mixer localhost not local", "Options/ProductionUrl", "localhost", "checkMXlocal", "false");
    row("mixer loopback", "Options/ProductionUrl", "127.0.0.1", "checkMXlocal", "true");
    row("mixer loopback not remote", "Options/ProductionUrl", "127.0.0.1", "checkMXremote",
        "false");
    row("recording mode 5", "Options/ReturnStreamRecording", 5, "comboRecord", "5");
    row("recording mode 6", "Options/ReturnStreamRecording", 6, "comboRecord", "6");
    // This value stands under the older key and ends up as 94; under Options/LanguageSet6 in the
    // next rows the number is taken as it is.
    row("language 42", "Options/LanguageSet", 42, "LanguageSet", "94");
    row("language 72", "Options/LanguageSet6", 72, "LanguageSet", "72");
    row("language system", "Options/LanguageSet6", 0, "LanguageSet", "0");
    row("answer 600", "Options/SipAnswerTimout", 600, "sip_answertimeout", "600");
    // 7 is no entry of the list, so the entry for 20 is chosen instead of leaving the box empty.
    row("answer 7 unlisted", "Options/SipAnswerTimout", 7, "sip_answertimeout", "20");
    row("stations 10", "Options/StationsNrMax", 10, "stationsNrMax", "10");
    row("stations 5", "Options/StationsNrMax", 5, "stationsNrMax", "5");
    row("editor 1", "Options/onLeavingEditor", 1, "checkEditorSave", "true");
    row("editor 0", "Options/onLeavingEditor", 0, "checkEditorCancel", "true");
    // Rows that test a default store some other key, which leaves the key of the control itself
    // unset.
    row("editor default", "Options/Unrelated", 0, "checkEditorAsk", "true");
    row("alarm 3", "Options/RtpTimeOutAlarm", 3, "rtp_alarm", "3");
    row("framing 4", "Options/RtpTimeOut", 4, "rtp_timeout", "4");
    row("logging 2", "Options/LoggingLevel", 2, "LoggingLevel", "2");
    // One number feeds two controls: the columns go into the field, and a number other than zero
    // also ticks the box.
    row("grid 7", "Options/AutoGrid", 7, "poscolumns", "7");
    row("grid 7 on", "Options/AutoGrid", 7, "checkAutoGrid", "true");
    row("ember port", "Options/Ember/Port", 9123, "emberport", "9123");
    row("ember name", "Options/Ember/Name", "Studio B", "embername", "Studio B");
    row("instance name default", "Options/Unrelated", 0, "embername", "TESK STUDIO");
    row("rtp port", "Options/RTPPort", "6100", "rtpportedit", "6100");
    row("ipv6", "Options/EnableIPV6", 1, "ipv6", "true");
    row("sip server", "Options/DefaultSipServer", "sip.radio.test", "sipserveredit",
        "sip.radio.test");
    row("quality default", "Options/Unrelated", 0, "connectionquality", "true");
    row("clock", "Options/ShowClock", true, "rt_clock", "true");
    row("clock default off", "Options/Unrelated", 0, "rt_clock", "false");
    row("ftp reporter", "Upload/FTP/Reporter", "Ann", "FTP_reporter", "Ann");
    row("ftp url", "Upload/FTP/URL", "ftp.radio.test", "FTP_uploadURL", "ftp.radio.test");
    row("ftp on", "Upload/FTP/On", true, "FTP", "true");
    row("story by ftp", "Upload/STORY/Output", 1, "STORY_FTP_on", "true");
    row("upnp", "Options/EnableUPNP", true, "UPNP", "true");
    row("extra ids", "Options/SIP/ExtraIDOn", true, "extra_id_on", "true");
    row("config loaded", "Options/ConfigLoaded", "2026-01-02", "config_lastloaded",
        "Last loaded: 2026-01-02");
    // Mic switches start off at every load, whatever the file holds.
    row("mic lock reset", "Options/MicSliderLock", true, "micsliderlock", "false");
}

void TstSettingsDialog::showsStoredValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    // The file holds this one key, so what the control shows comes from it or from a default.
    writeIni({ { key, stored } });
    open(true);
    QWidget *w = m_dialog->findChild<QWidget *>(control);
    QVERIFY2(w, qPrintable(control));
    // Labels are compared here because state() knows buttons, line edits and combo boxes and would
    // give "?" for a label.
    if (auto *label = qobject_cast<QLabel *>(w))
        QCOMPARE(label->text(), shown);
    else
        QCOMPARE(state(w), shown);
}

// The steps of a row run in the order given. That matters for radio buttons, where a first step
// moves the choice away so that the second one is a real change.
void TstSettingsDialog::okWritesKey_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    auto row = [](const char *name, const QList<Step> &steps, const char *key, const char *stored) {
        QTest::newRow(name) << steps << QString::fromLatin1(key) << QString::fromUtf8(stored);
    };
    row("light theme", { { "radioLightTheme", true } }, "Options/ThemeStyle", "0");
    row("system theme", { { "radioSystemTheme", true } }, "Options/ThemeStyle", "-1");
    row("gold style", { { "radioTheme2", true } }, "Options/DisplayTheme", "2");
    row("modern style", { { "radioTheme3", true } }, "Options/DisplayTheme", "3");
    row("no colour", { { "checkDiffColor", true } }, "Options/DifferentiateWithoutColor", "true");
    row("clock", { { "rt_clock", true } }, "Options/ShowClock", "true");
    row("fader lock", { { "micsliderlock", true } }, "Options/MicSliderLock", "true");
    row("fader level", { { "micFaderAsLevel", true } }, "Options/MicFaderAsLevel", "true");
    row("mute not cue", { { "MicMuteNotCue", true } }, "Options/MicMuteNotCue", "true");
    // The box decides the sign and the field the amount: on with 12 stores 12, off with 30 stores
    // -30. A minus typed by the user is dropped, so on with -40 stores 40.
    row("silence on 12", { { "checkSilenceDetect", true }, { "editSilenceLevel", "12" } },
        "Options/SilenceDetectLevel", "12");
    row("silence off 30", { { "checkSilenceDetect", false }, { "editSilenceLevel", "30" } },
        "Options/SilenceDetectLevel", "-30");
    row("silence minus typed", { { "checkSilenceDetect", true }, { "editSilenceLevel", "-40" } },
        "Options/SilenceDetectLevel", "40");
    // Text that is no number counts as 0.
    row("silence no number", { { "checkSilenceDetect", true }, { "editSilenceLevel", "abc" } },
        "Options/SilenceDetectLevel", "0");
    // The smallest 32-bit integer has no positive counterpart, as 2147483648 exceeds the maximum
    // by one, so simply dropping the sign would overflow. The stored level stops at 200.
    row("silence huge", { { "checkSilenceDetect", true }, { "editSilenceLevel", "-2147483648" } },
        "Options/SilenceDetectLevel", "200");
    row("button guard", { { "buttonguard", true } }, "Options/ButtonGuard", "true");
    row("quality off", { { "connectionquality", false } }, "Options/ShowConnectionQuality",
        "false");
    row("cpu info", { { "cpuinfo", true } }, "Options/ShowCPUinfo", "true");
    // The key has the opposite sense to the box: notification on means the bell is not muted, so
    // true on the form becomes false in the file.
    row("guest notification", { { "checkGuestNotification", true } }, "Buttons/MuteBell", "false");
    row("no guest notification", { { "checkGuestNotification", false } }, "Buttons/MuteBell",
        "true");
    row("alarm 3", { { "rtp_alarm", 3 } }, "Options/RtpTimeOutAlarm", "3");
    row("auto connect", { { "AutoConnectAtStartup", true } }, "Options/AutoConnectAtStartup",
        "true");
    row("call forward", { { "AutoCallForward", true } }, "Options/AutoCallForward", "true");
    row("forward number", { { "number", "0301234" } }, "Options/CFNumber", "0301234");
    row("forward number off", { { "numberoff", "0305678" } }, "Options/CFNumberOff", "0305678");
    row("logging level", { { "LoggingLevel", 2 } }, "Options/LoggingLevel", "2");
    row("logging days", { { "LoggingDays", 4 } }, "Options/LoggingDays", "4");
    // The list position is not what gets stored: position 2 gives 94, position 1 gives 0 and
    // position 7 gives 231.
    row("language german", { { "LanguageSet", 2 } }, "Options/LanguageSet6", "94");
    row("language system", { { "LanguageSet", 1 } }, "Options/LanguageSet6", "0");
    row("language portuguese", { { "LanguageSet", 7 } }, "Options/LanguageSet6", "231");
    row("updates off", { { "AutoUpdateCheck", false } }, "Options/AutoCheckUpdates", "false");
    row("phonebook reload", { { "AutoLoadPhonebook", true } }, "Options/pbAutoLoad", "true");
    // The list order differs from the stored modes. Positions 0 to 5 store 6, 0, 2, 1, 4 and 5, so
    // a new entry in the list must bring its own number along.
    row("recording IN", { { "comboRecord", 2 } }, "Options/ReturnStreamRecording", "2");
    row("recording direct", { { "comboRecord", 0 } }, "Options/ReturnStreamRecording", "6");
    row("recording files", { { "comboRecord", 5 } }, "Options/ReturnStreamRecording", "5");
    row("mono", { { "checkMono", true } }, "Options/RecordNrChannels", "1");
    row("stereo", { { "checkStereo", true } }, "Options/RecordNrChannels", "2");
    // Mono first, so choosing the station afterwards is a change even if it was the choice on
    // opening. The stored 0 stands for taking the station's channels.
    row("as station", { { "checkMono", true }, { "checkAsStation", true } },
        "Options/RecordNrChannels", "0");
    row("24 bit", { { "check24bit", true } }, "Options/RecordNrBits", "24");
    row("auto record", { { "autoRecord", true } }, "Options/AutoRecordOn", "true");
    row("auto load off", { { "autoloadrec", false } }, "Options/AutoLoadRecording", "false");
    row("auto play", { { "autoplayfile", true } }, "Options/AutoPlayFile", "true");
    row("fade dB log", { { "editFadeType", 2 } }, "Options/FadeType", "2");
    row("editor save", { { "checkEditorSave", true } }, "Options/onLeavingEditor", "1");
    row("editor cancel", { { "checkEditorCancel", true } }, "Options/onLeavingEditor", "0");
    row("sip server", { { "sipserveredit", "sip.radio.test" } }, "Options/DefaultSipServer",
        "sip.radio.test");
    row("display name", { { "sipdisplayname", "Studio 1" } }, "Options/SipDisplayname", "Studio 1");
    // Stored as 1 or 0, as is the IPv6 switch below, while most check boxes store true or false.
    // Readers of the file have to accept both.
    row("extra ids on", { { "extra_id_on", true } }, "Options/SIP/ExtraIDOn", "1");
    row("extra ids off", { { "extra_id_on", false } }, "Options/SIP/ExtraIDOn", "0");
    row("ring off", { { "ringtone", false } }, "Options/SipRingtone", "false");
    row("ipv6", { { "ipv6", true } }, "Options/EnableIPV6", "1");
    row("dial pad", { { "phoneUI", true } }, "Options/EnablePhoneUI", "true");
    row("auto answer", { { "autoanswer", true } }, "Options/AutoAnswer", "true");
    row("display names", { { "showDisplayName", true } }, "Options/ShowSipDisplayName", "true");
    // Times are stored in seconds: five minutes is 300, and the entry for answering indefinitely
    // is one day, 24 * 3600 = 86400.
    row("answer indefinitely", { { "sip_answertimeout", 6 } }, "Options/SipAnswerTimout", "86400");
    row("answer 5 minutes", { { "sip_answertimeout", 2 } }, "Options/SipAnswerTimout", "300");
    row("rtp port", { { "rtpportedit", "6000" } }, "Options/RTPPort", "6000");
    // An empty field does not store an empty port but the default 5004.
    row("rtp port empty", { { "rtpportedit", "" } }, "Options/RTPPort", "5004");
    row("framing 5", { { "rtp_timeout", 5 } }, "Options/RtpTimeOut", "5");
    row("stations 10", { { "stationsNrMax", 1 } }, "Options/StationsNrMax", "10");
    row("ftp on", { { "FTP", true } }, "Upload/FTP/On", "true");
    row("ftp url", { { "FTP_uploadURL", "ftp.radio.test" } }, "Upload/FTP/URL", "ftp.radio.test");
    row("ftp dir", { { "FTP_uploadDir", "/news" } }, "Upload/FTP/Directory", "/news");
    row("ftp reporter", { { "FTP_reporter", "Ann" } }, "Upload/FTP/Reporter", "Ann");
    row("ftp country", { { "FTP_country", "NL" } }, "Upload/FTP/Country", "NL");
    row("ftp organisation", { { "FTP_organisation", "Radio Oost" } }, "Upload/FTP/Organisation",
        "Radio Oost");
    row("story", { { "STORY_on", true } }, "Options/STORY", "true");
    row("story by ftp", { { "STORY_FTP_on", true } }, "Upload/STORY/Output", "1");
    row("story cloud", { { "STORY_Cloud_dest", "cloud-a" } }, "Upload/STORY/Cloud", "cloud-a");
    row("story author", { { "STORY_author", "Bo" } }, "Upload/STORY/Author", "Bo");
    row("story organisation", { { "STORY_organisation", "RO" } }, "Upload/STORY/Organisation",
        "RO");
    row("transfer author", { { "reporter", "Cy" } }, "Options/Reporter", "Cy");
    row("transfer id", { { "organisation", "id-9" } }, "Options/Organisation", "id-9");
    // The first entry means no particular interface and is stored as -1.
    row("network default", { { "nic_combo_tk", 0 } }, "Options/Nic", "-1");
    row("upnp", { { "UPNP", true } }, "Options/EnableUPNP", "true");
    row("instance name", { { "embername", "Studio 3" } }, "Options/Ember/Name", "Studio 3");
    // An emptied name falls back to the default name instead of being stored empty.
    row("instance name empty", { { "embername", "" } }, "Options/Ember/Name", "TESK STUDIO");
    row("name as title", { { "emberastitle", true } }, "Options/Ember/NameAsTitle", "true");
    row("name as tag", { { "emberastag", true } }, "Options/Ember/NameAsTag", "true");
    row("ember port", { { "emberport", "9100" } }, "Options/Ember/Port", "9100");
    // The highest port that fits in 16 bits, so it must still be accepted.
    row("ember port 65535", { { "emberport", "65535" } }, "Options/Ember/Port", "65535");
    // 0, 70000 and text that is no number are refused. The 9000 that okWritesKey() puts into the
    // file beforehand remains, which shows the old value being kept and not some default.
    row("ember port 0 kept", { { "emberport", "0" } }, "Options/Ember/Port", "9000");
    row("ember port 70000 kept", { { "emberport", "70000" } }, "Options/Ember/Port", "9000");
    row("ember port text kept", { { "emberport", "x1" } }, "Options/Ember/Port", "9000");
    // The box gates the number: ticked stores 12, not ticked stores 0 although 12 stands in the
    // field.
    row("grid 12", { { "checkAutoGrid", true }, { "poscolumns", "12" } }, "Options/AutoGrid", "12");
    row("grid off", { { "checkAutoGrid", false }, { "poscolumns", "12" } }, "Options/AutoGrid",
        "0");
    row("mixer local", { { "checkMXlocal", true } }, "Options/ProductionUrl", "127.0.0.1");
    row("mixer remote", { { "checkMXremote", true }, { "mxremoteurl", "10.0.0.9/mixer" } },
        "Options/ProductionUrl", "10.0.0.9/mixer");
    // With both boxes ticked the remote address wins over 127.0.0.1.
    row("mixer both",
        { { "checkMXlocal", true }, { "checkMXremote", true }, { "mxremoteurl", "mx.test" } },
        "Options/ProductionUrl", "mx.test");
    // No mixer is stored as an empty address; there is no separate switch for it in the file.
    row("mixer none", { { "checkMXlocal", false }, { "checkMXremote", false } },
        "Options/ProductionUrl", "");
    row("zuno", { { "ZunoDIntegration", true } }, "Options/ZunoDIntegration", "true");
    row("dark theme", { { "radioDarkTheme", true } }, "Options/ThemeStyle", "1");
    // The field's input mask takes at most two digits: 100 and -1 cannot be typed whole.
    row("grid 100 typed", { { "checkAutoGrid", true }, { "poscolumns", "100" } },
        "Options/AutoGrid", "10");
    // The mask drops the minus and keeps the digit, so 1 is stored.
    row("grid -1 typed", { { "checkAutoGrid", true }, { "poscolumns", "-1" } }, "Options/AutoGrid",
        "1");
    row("grid 99", { { "checkAutoGrid", true }, { "poscolumns", "99" } }, "Options/AutoGrid", "99");
    // The mask accepts no letters, so the field stays empty and counts as 0.
    row("grid no number", { { "checkAutoGrid", true }, { "poscolumns", "many" } },
        "Options/AutoGrid", "0");
    row("silence on 80", { { "checkSilenceDetect", true }, { "editSilenceLevel", "80" } },
        "Options/SilenceDetectLevel", "80");
    row("silence on -80", { { "checkSilenceDetect", true }, { "editSilenceLevel", "-80" } },
        "Options/SilenceDetectLevel", "80");
    row("silence off 80", { { "checkSilenceDetect", false }, { "editSilenceLevel", "80" } },
        "Options/SilenceDetectLevel", "-80");
    row("silence off -80", { { "checkSilenceDetect", false }, { "editSilenceLevel", "-80" } },
        "Options/SilenceDetectLevel", "-80");
    // The lowest port allowed, next to the refused 0.
    row("ember port 1", { { "emberport", "1" } }, "Options/Ember/Port", "1");
    row("16 bit", { { "check24bit", true }, { "check16bit", true } }, "Options/RecordNrBits", "16");
    row("editor ask", { { "checkEditorSave", true }, { "checkEditorAsk", true } },
        "Options/onLeavingEditor", "2");
    row("transfer on", { { "AFT", true } }, "Options/AFT", "true");
    row("log folder", { { "logfilelocation", "/srv/logs-7" } }, "Options/LogDir", "/srv/logs-7");
    row("stations 5", { { "stationsNrMax", 0 } }, "Options/StationsNrMax", "5");
    row("recording mix", { { "comboRecord", 3 } }, "Options/ReturnStreamRecording", "1");
    row("recording channels", { { "comboRecord", 4 } }, "Options/ReturnStreamRecording", "4");
    row("recording OUT", { { "comboRecord", 1 } }, "Options/ReturnStreamRecording", "0");
}

// Goes the whole way of a user: file, dialog, changes, OK, file again. The result is read back by
// a separate settings object and compared as text.
void TstSettingsDialog::okWritesKey()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    // Gives the rows with a refused port a stored value that is not the default. Rows about other
    // keys are not affected.
    writeIni({ { "Options/Ember/Port", 9000 } });
    open(true);
    for (const Step &step : steps) {
        applyStep(m_dialog.get(), step);
        // A failed check inside applyStep() returns from that function alone; without this test
        // the next steps would run and blur the first failure.
        if (QTest::currentTestFailed())
            return;
    }
    // Sends a real press and release to the button, so a disabled OK would leave the file
    // unchanged and the comparison below would fail.
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(storedText(key), stored);
}

void TstSettingsDialog::okWritesProtectedKey_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    auto row = [](const char *control, const char *key) {
        // The key names the row, as it says more in a failure than the control does.
        QTest::newRow(key) << QString::fromLatin1(control) << QString::fromLatin1(key);
    };
    row("User", "Options/eDefaultUser");
    row("Password", "Options/eDefaultPassword");
    row("pbuser", "Options/epbUser");
    row("pbpassword", "Options/epbPassword");
    row("pbURL", "Options/pbURL");
    row("FTP_uploadUser", "Upload/FTP/User");
    row("FTP_uploadPassword", "Upload/FTP/Password");
}

void TstSettingsDialog::okWritesProtectedKey()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    open(true);
    // Contains the control's name, so a value stored under the wrong key is noticed, and a letter
    // outside ASCII, so a loss in the text encoding is noticed too.
    const QString secret = QStringLiteral("s3cr\u00e9t-%1").arg(control);
    // The step keeps a bare pointer to the name. The temporary behind qPrintable lives until the
    // end of this statement, which is long enough for the call.
    applyStep(m_dialog.get(), { qPrintable(control), secret });
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    const QString stored = storedText(key);
    QVERIFY(!stored.isEmpty());
    // Looks for a readable part of the secret before decrypting, since a value stored in the clear
    // must fail here.
    QVERIFY2(!stored.contains(QStringLiteral("s3cr")), qPrintable(stored));
    QCOMPARE(m_dialog->decrypt(stored), secret);
}

void TstSettingsDialog::cancelWritesNothing()
{
    writeIni({ { "Options/SilenceDetectLevel", 12 }, { "Options/ProductionUrl", "mx.test" } });
    open(true);
    // Taken after opening, because loading alone may already write to the file; what is compared
    // is the effect of the edits and Cancel.
    const QMap<QString, QString> before = snapshot();
    QSignalSpy hideme(m_dialog.get(), &Options::hideme);
    QSignalSpy newOptions(m_dialog.get(), &Options::NewOptions);
    // A broad mix of controls from several pages, so an edit that wrote to the file at once,
    // without waiting for OK, would show up.
    const QList<Step> changes = { { "radioLightTheme", true }, { "rt_clock", true },
        { "checkSilenceDetect", false }, { "editSilenceLevel", "3" }, { "rtp_alarm", 4 },
        { "LanguageSet", 3 }, { "comboRecord", 2 }, { "check24bit", true }, { "User", "bob" },
        { "Password", "pw" }, { "sip_answertimeout", 5 }, { "rtpportedit", "7000" },
        { "FTP", true }, { "FTP_uploadURL", "ftp.x" }, { "embername", "Other" },
        { "emberport", "9999" }, { "checkMXlocal", true }, { "checkMXremote", false },
        { "stationsNrMax", 1 }, { "ringtone", false } };
    for (const Step &step : changes)
        applyStep(m_dialog.get(), step);
    QTest::mouseClick(child<QPushButton>("Cancel"), Qt::LeftButton);
    QCOMPARE(hideme.count(), 1);
    QCOMPARE(newOptions.count(), 0);
    // The controller gets the stored interface choice back.
    QCOMPARE(m_host.nics.size(), 1);
    // Neither key is in the file, so the defaults are handed back: -1 for no particular interface
    // and UPnP off.
    QCOMPARE(m_host.nics.at(0), std::make_pair(-1, false));
    // Hiding stores the window position, a permitted change. That key is therefore taken out of
    // both sides before they are compared.
    m_dialog->hide();
    QMap<QString, QString> after = snapshot();
    after.remove(QStringLiteral("Geometry/Options"));
    QMap<QString, QString> expected = before;
    expected.remove(QStringLiteral("Geometry/Options"));
    // Keys first, so one that was added or lost is caught; the loop then compares the values of
    // the expected ones.
    QCOMPARE(after.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    // Showing again discards the edits.
    m_dialog->show();
    QCOMPARE(child<QLineEdit>("editSilenceLevel")->text(), QStringLiteral("12"));
    QVERIFY(child<QCheckBox>("checkSilenceDetect")->isChecked());
    QCOMPARE(child<QLineEdit>("mxremoteurl")->text(), QStringLiteral("mx.test"));
    QVERIFY(child<QCheckBox>("ringtone")->isChecked());
}

void TstSettingsDialog::okSignals_data()
{
    QTest::addColumn<bool>("storedUpdates");
    QTest::addColumn<bool>("chosenUpdates");
    QTest::addColumn<int>("checks");
    // The search for updates starts when the switch goes from off to on. The other three
    // combinations of stored and chosen value must not start it.
    QTest::newRow("switched on") << false << true << 1;
    QTest::newRow("left on") << true << true << 0;
    QTest::newRow("left off") << false << false << 0;
    QTest::newRow("switched off") << true << false << 0;
}

void TstSettingsDialog::okSignals()
{
    QFETCH(bool, storedUpdates);
    QFETCH(bool, chosenUpdates);
    QFETCH(int, checks);
    writeIni({ { "Options/AutoCheckUpdates", storedUpdates } });
    open(true);
    QSignalSpy newOptions(m_dialog.get(), &Options::NewOptions);
    QSignalSpy hideme(m_dialog.get(), &Options::hideme);
    QSignalSpy updates(m_dialog.get(), &Options::CheckForUpdates);
    // The order of emission: CheckForUpdates, NewOptions, hideme.
    QStringList order;
    // These connections run directly when the signal is emitted, so the list records the true
    // order.
    connect(m_dialog.get(), &Options::CheckForUpdates, this, [&] { order << "updates"; });
    // A failed comparison leaves just this lambda, before the word is added to the list; the
    // checks on the order then fail as well.
    connect(m_dialog.get(), &Options::NewOptions, this, [&] {
        // The file already holds the new values when the main window applies them.
        QCOMPARE(QSettings(iniPath(), QSettings::IniFormat)
                     .value(QStringLiteral("Options/AutoCheckUpdates"))
                     .toBool(),
            chosenUpdates);
        order << "new";
    });
    connect(m_dialog.get(), &Options::hideme, this, [&] { order << "hide"; });
    child<QCheckBox>("AutoUpdateCheck")->setChecked(chosenUpdates);
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(updates.count(), checks);
    QCOMPARE(newOptions.count(), 1);
    QCOMPARE(hideme.count(), 1);
    QCOMPARE(order.last(), QStringLiteral("hide"));
    // Counted from the end, because the list has three entries when updates are checked and two
    // when they are not.
    QCOMPARE(order.at(order.size() - 2), QStringLiteral("new"));
}

void TstSettingsDialog::ringToneSurvivesOk_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("after");
    // An invalid value makes the test write no file at all, which is how a first start looks.
    QTest::newRow("no key") << QVariant() << QStringLiteral("qrc:/files/ringtone.wav");
    QTest::newRow("built-in") << QVariant(QStringLiteral("qrc:/files/ringtone.wav"))
                              << QStringLiteral("qrc:/files/ringtone.wav");
    QTest::newRow("own file") << QVariant(QStringLiteral("file:///srv/tones/bell.wav"))
                              << QStringLiteral("file:///srv/tones/bell.wav");
}

void TstSettingsDialog::ringToneSurvivesOk()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, after);
    if (stored.isValid())
        writeIni({ { "Options/SipRingtoneName", stored } });
    open(true);
    auto *tones = child<QComboBox>("ringtones");
    QVERIFY(tones->count() >= 1);
    // The built-in tone holds the first place whatever is stored; a tone of the user's own is
    // found by its data, not by its position.
    QCOMPARE(tones->itemData(0).toString(), QStringLiteral("qrc:/files/ringtone.wav"));
    QCOMPARE(tones->currentData().toString(), after);
    // Twice through show and OK: the tone must never turn into an empty name.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
        QCOMPARE(storedText(QStringLiteral("Options/SipRingtoneName")), after);
        // Hiding and showing loads the controls from the file again, so the second round starts
        // from what the first one stored.
        m_dialog->hide();
        m_dialog->show();
    }
    // Choosing the built-in tone in place of an own file stores it.
    tones->setCurrentIndex(0);
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(storedText(QStringLiteral("Options/SipRingtoneName")),
        QStringLiteral("qrc:/files/ringtone.wav"));
}

void TstSettingsDialog::geometryKeptOnHide()
{
    open(true);
    const QSize size = m_dialog->size();
    // The size stays as it was and just the position changes, to a place unlikely to be the
    // default.
    m_dialog->setGeometry(QRect(QPoint(31, 42), size));
    // Both sides use the same helper, so the comparison does not depend on how it measures the
    // window frame.
    const QRect placed = getWindowPosition(m_dialog.get());
    m_dialog->hide();
    QCOMPARE(QSettings(iniPath(), QSettings::IniFormat)
                 .value(QStringLiteral("Geometry/Options"))
                 .toRect(),
        placed);
    // The model must agree with the file, since a later OK in the same run writes from it.
    QCOMPARE(m_dialog->model().geometry, placed);
    QCOMPARE(placed.topLeft(), QPoint(31, 42));
    // The next dialog starts from it.
    open(false);
    // Read during construction: this dialog has not been shown yet.
    QCOMPARE(m_dialog->model().geometry, placed);
    // OK keeps the geometry too.
    m_dialog->show();
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(QSettings(iniPath(), QSettings::IniFormat)
                 .value(QStringLiteral("Geometry/Options"))
                 .toRect(),
        placed);
}

void TstSettingsDialog::closeStoresGeometryWithoutHideme()
{
    open(true);
    QSignalSpy hideme(m_dialog.get(), &Options::hideme);
    m_dialog->setGeometry(QRect(QPoint(33, 44), m_dialog->size()));
    const QRect placed = getWindowPosition(m_dialog.get());
    // True means that the dialog accepted the close event; a refused one would leave it open.
    QVERIFY(m_dialog->close());
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(hideme.count(), 0);
    // Reading goes through a second settings object, so pending changes of the first one are
    // written out before that.
    m_settings->sync();
    QCOMPARE(QSettings(iniPath(), QSettings::IniFormat)
                 .value(QStringLiteral("Geometry/Options"))
                 .toRect(),
        placed);
    // Close is no Cancel: the controller is not asked.
    QVERIFY(m_host.nics.isEmpty());
}

void TstSettingsDialog::showTabConfigFrame()
{
    for (const bool configOn : { false, true }) {
        writeIni({ { "Options/ConfigOn", configOn } });
        Options &d = open(false);
        // -1 opens no page; it just brings the configuration section in line with the file.
        d.showTab(-1);
        QCOMPARE(child<QFrame>("configframe")->isHidden(), !configOn);
        QCOMPARE(child<QTabWidget>("tabWidget")->currentIndex(), 0);
    }
    // A page index opens that page and leaves the section as it is.
    writeIni({ { "Options/ConfigOn", false } });
    Options &d = open(false);
    d.showTab(-1);
    QVERIFY(child<QFrame>("configframe")->isHidden());
    // Changes the file while the dialog is open. The next call names a valid page and must leave
    // the section hidden although the file now says on.
    writeIni({ { "Options/ConfigOn", true } });
    d.showTab(d.ixTabNetWork());
    QCOMPARE(child<QTabWidget>("tabWidget")->currentIndex(), 5);
    QVERIFY(child<QFrame>("configframe")->isHidden());
    // A page that does not exist acts like -1: page 5 stays open, but the section is read again
    // and appears.
    d.showTab(99);
    QCOMPARE(child<QTabWidget>("tabWidget")->currentIndex(), 5);
    QVERIFY(!child<QFrame>("configframe")->isHidden());
}

void TstSettingsDialog::identityList()
{
    // None stored: one row "new", nothing for the controller.
    open(true);
    auto *ids = child<QComboBox>("extra_ids");
    QCOMPARE(ids->count(), 1);
    QCOMPARE(ids->itemText(0), QStringLiteral("new"));
    // One line holds five fields separated by commas: name, server, display name, user and
    // password. The placeholder row has its name and four empty fields.
    QCOMPARE(ids->itemData(0).toString(), QStringLiteral("new,,,,"));
    QCOMPARE(child<QLineEdit>("extra_id_name")->text(), QStringLiteral("new"));
    // The form's single "new" row is no identity the controller could use.
    QVERIFY(m_dialog->model().controllerIdentities.isEmpty());

    // Two lines, extra identities off: two rows, still nothing for the controller.
    const QString a = QStringLiteral("desk,sip.a.test,Desk A,usera,pwa");
    const QString b = QStringLiteral("van,sip.b.test,Van,userb,pwb");
    // The count decides how many numbered lines are read, so it has to match the lines written
    // here.
    writeIni(
        { { "Options/SIP/NrExtraIdentities", 2 }, { "Options/SIP/Server0", m_cipher->encrypt(a) },
            { "Options/SIP/Server1", m_cipher->encrypt(b) }, { "Options/SIP/ExtraIDOn", false } });
    open(true);
    ids = child<QComboBox>("extra_ids");
    QCOMPARE(ids->count(), 2);
    QCOMPARE(ids->itemText(1), QStringLiteral("van"));
    QCOMPARE(child<QLineEdit>("extra_id_server")->text(), QStringLiteral("sip.a.test"));
    QCOMPARE(child<QLineEdit>("extra_id_User")->text(), QStringLiteral("usera"));
    // The list shows both rows although the switch is off, so nothing typed is lost; what goes to
    // the controller follows the switch.
    QVERIFY(m_dialog->model().controllerIdentities.isEmpty());
    QVERIFY(child<QFrame>("extra_ids_frame")->isHidden());

    // An edited field goes into its line when another row is chosen, and OK stores the lines.
    child<QLineEdit>("extra_id_Password")->setText(QStringLiteral("newpw"));
    // Leaving a row is what copies the fields into its line. Row 0 then carries newpw while the
    // fields already show row 1.
    ids->setCurrentIndex(1);
    QCOMPARE(child<QLineEdit>("extra_id_User")->text(), QStringLiteral("userb"));
    QCOMPARE(ids->itemData(0).toString(), QStringLiteral("desk,sip.a.test,Desk A,usera,newpw"));
    // Pressed with click(), which emits clicked as well as toggled, as a user's press would.
    child<QCheckBox>("extra_id_on")->click();
    QVERIFY(!child<QFrame>("extra_ids_frame")->isHidden());
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(storedText(QStringLiteral("Options/SIP/NrExtraIdentities")), QStringLiteral("2"));
    // Compared after decrypting, since the line is stored protected as a whole.
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/SIP/Server0"))),
        QStringLiteral("desk,sip.a.test,Desk A,usera,newpw"));
    QCOMPARE(m_dialog->model().controllerIdentities.size(), 2);
    // With the switch on, OK also fills the controller's list, in plain text and in the local
    // 8-bit encoding.
    QCOMPARE(m_dialog->model().controllerIdentities.at(1), b.toLocal8Bit());
}

void TstSettingsDialog::okWritesHeldKeys()
{
    // Keys without a control: written back as held.
    writeIni({ { "Options/XTalkCompensation", true }, { "Options/ScreenProxLock", false },
        { "Options/AutoDND", true }, { "Options/Ember/GroupTag", 7 },
        { "Options/TeskDisplayname", "Tesk Desk" },
        { "Options/eDefaultTeskUser", m_cipher->encrypt(QStringLiteral("tesk-user")) },
        { "Options/eDefaultTeskPassword", m_cipher->encrypt(QStringLiteral("tesk-pw")) } });
    open(true);
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(storedText(QStringLiteral("Options/XTalkCompensation")), QStringLiteral("true"));
    QCOMPARE(storedText(QStringLiteral("Options/ScreenProxLock")), QStringLiteral("false"));
    QCOMPARE(storedText(QStringLiteral("Options/AutoDND")), QStringLiteral("true"));
    QCOMPARE(storedText(QStringLiteral("Options/Ember/GroupTag")), QStringLiteral("7"));
    QCOMPARE(storedText(QStringLiteral("Options/TeskDisplayname")), QStringLiteral("Tesk Desk"));
    // The protected keys are compared through decrypt, so the test does not depend on the stored
    // form staying the same.
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/eDefaultTeskUser"))),
        QStringLiteral("tesk-user"));
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/eDefaultTeskPassword"))),
        QStringLiteral("tesk-pw"));
}

void TstSettingsDialog::okLeavesTransferLoginUnwritten()
{
    // Every start removes these keys, so OK does not write them; the login is held for the run.
    open(true);
    applyStep(m_dialog.get(), { "uploadURL", "ftp://transfer.test" });
    applyStep(m_dialog.get(), { "uploadUser", "t-user" });
    applyStep(m_dialog.get(), { "uploadPassword", "t-pw" });
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    // Looks for the keys themselves, because storedText() would give an empty text for a missing
    // key and for an empty one.
    const QMap<QString, QString> all = snapshot();
    for (const char *key : { "Upload/URL", "Upload/euser", "Upload/epassword" })
        QVERIFY2(!all.contains(QString::fromLatin1(key)), key);
    QString user;
    QString pw;
    // The login typed before OK is still answered from memory, although the file does not hold it.
    m_dialog->GetUploadCredentials(&user, &pw);
    QCOMPARE(user, QStringLiteral("t-user"));
    QCOMPARE(pw, QStringLiteral("t-pw"));
    // Passes when a null pointer for the user is tolerated; the call has no result to compare.
    m_dialog->GetUploadCredentials(nullptr, &pw);
}

void TstSettingsDialog::okRemovesMisspeltKey()
{
    writeIni({ { "Options/ZunoDIntergration", true } });
    open(true);
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    const QMap<QString, QString> all = snapshot();
    QVERIFY(!all.contains(QStringLiteral("Options/ZunoDIntergration")));
    // The correctly spelt key must be there after OK, so removing the old one does not lose the
    // switch altogether.
    QVERIFY(all.contains(QStringLiteral("Options/ZunoDIntegration")));
}

void TstSettingsDialog::okWritesEveryCredentialProtected()
{
    // Held credentials without a control come from the file.
    writeIni({ { "Options/pbFixedURL", m_cipher->encrypt(QStringLiteral("https://fixed.test/b")) },
        { "Options/pbFixedUser", m_cipher->encrypt(QStringLiteral("fixed-User-1")) },
        { "Options/pbFixedPassword", m_cipher->encrypt(QStringLiteral("fixed-Pw-2")) },
        { "Options/eDefaultTeskUser", m_cipher->encrypt(QStringLiteral("tesk-User-3")) },
        { "Options/eDefaultTeskPassword", m_cipher->encrypt(QStringLiteral("tesk-Pw-4")) } });
    open(true);
    // The numbers make each value unique, so a credential stored under the wrong key cannot pass
    // by chance.
    const QList<Step> typed = { { "User", "sip-User-5" }, { "Password", "sip-Pw-6" },
        { "pbURL", "https://book.test/pb-7" }, { "pbuser", "pb-User-8" },
        { "pbpassword", "pb-Pw-9" }, { "FTP_uploadUser", "ftp-User-10" },
        { "FTP_uploadPassword", "ftp-Pw-11" }, { "extra_id_server", "sip.id-12" },
        { "extra_id_User", "id-User-13" }, { "extra_id_Password", "id-Pw-14" } };
    for (const Step &step : typed)
        applyStep(m_dialog.get(), step);
    // The new server becomes the current one, so the two steps that follow fill its line and leave
    // the default server's fields alone.
    child<QPushButton>("newServer")->click();
    applyStep(m_dialog.get(), { "FTP_uploadURL", "ftp.extra-15" });
    applyStep(m_dialog.get(), { "FTP_uploadPassword", "extra-Pw-16" });
    // Going back to the default entry copies the typed fields into the new server's line, which
    // the Story list then offers at position 1.
    child<QComboBox>("servers")->setCurrentIndex(0);
    child<QComboBox>("STORY_FTP_dest")->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);

    const QMap<QString, QString> expected = { { "Options/eDefaultUser", "sip-User-5" },
        { "Options/eDefaultPassword", "sip-Pw-6" }, { "Options/eDefaultTeskUser", "tesk-User-3" },
        { "Options/eDefaultTeskPassword", "tesk-Pw-4" },
        { "Options/pbURL", "https://book.test/pb-7" }, { "Options/epbUser", "pb-User-8" },
        { "Options/epbPassword", "pb-Pw-9" }, { "Options/pbFixedURL", "https://fixed.test/b" },
        { "Options/pbFixedUser", "fixed-User-1" }, { "Options/pbFixedPassword", "fixed-Pw-2" },
        { "Upload/FTP/User", "ftp-User-10" }, { "Upload/FTP/Password", "ftp-Pw-11" },
        { "Options/SIP/Server0", "new,sip.id-12,,id-User-13,id-Pw-14" },
        { "Upload/FTP/Server0", "new,ftp.extra-15,,,extra-Pw-16" },
        { "Upload/STORY/FTPServer", "new,ftp.extra-15,,,extra-Pw-16" } };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString stored = storedText(it.key());
        // The prefix marks text produced by the cipher. It is checked before decrypting, so an
        // unprotected value is reported with its key.
        QVERIFY2(stored.startsWith(QLatin1String("g1:")), qPrintable(it.key()));
        QCOMPARE(m_dialog->decrypt(stored), it.value());
    }
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Reads the raw bytes, which also covers keys missing from the table above. The file is
    // current because storedText() has synced it.
    const QByteArray raw = file.readAll();
    // Parts shared by the typed values, such as "User-" and "Pw-", find many of them in one
    // search.
    for (const QByteArray &plain :
        { QByteArray("User-"), QByteArray("Pw-"), QByteArray("book.test"), QByteArray("fixed.test"),
            QByteArray("sip.id-12"), QByteArray("ftp.extra") })
        QVERIFY2(!raw.contains(plain), plain.constData());
}

void TstSettingsDialog::okRepeatedKeepsValues()
{
    open(true);
    // Typed into the placeholder row, which turns it into a line with the name "new" and this
    // password.
    applyStep(m_dialog.get(), { "extra_id_Password", "id-pw" });
    applyStep(m_dialog.get(), { "FTP_uploadUser", "ftp-user" });
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    // Pressed again without showing the dialog again: nothing is lost.
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    // An encryption done on the held values themselves would be applied twice by the second OK,
    // and this text would no longer come out.
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/SIP/Server0"))),
        QStringLiteral("new,,,,id-pw"));
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Upload/FTP/User"))),
        QStringLiteral("ftp-user"));
}

void TstSettingsDialog::identitiesAddRenameRemove()
{
    // Three lines, so that the one removed later has a neighbour on both sides.
    writeIni({ { "Options/SIP/NrExtraIdentities", 3 },
        { "Options/SIP/Server0", m_cipher->encrypt(QStringLiteral("a,sip.a,A,ua,pa")) },
        { "Options/SIP/Server1", m_cipher->encrypt(QStringLiteral("b,sip.b,B,ub,pb")) },
        { "Options/SIP/Server2", m_cipher->encrypt(QStringLiteral("c,sip.c,C,uc,pc")) } });
    open(true);
    auto *ids = child<QComboBox>("extra_ids");
    auto *name = child<QLineEdit>("extra_id_name");
    QCOMPARE(ids->count(), 3);
    child<QPushButton>("add_id")->click();
    QCOMPARE(ids->count(), 4);
    // A new identity goes to the end and is selected, with fresh fields behind it.
    QCOMPARE(ids->currentIndex(), 3);
    QCOMPARE(name->text(), QStringLiteral("new"));
    QCOMPARE(child<QLineEdit>("extra_id_server")->text(), QString());
    // Renaming shows in the list as it is typed.
    name->selectAll();
    // Typed key by key over the selected text, because setText() does not emit textEdited.
    QTest::keyClicks(name, QStringLiteral("van"));
    QCOMPARE(ids->itemText(3), QStringLiteral("van"));
    applyStep(m_dialog.get(), { "extra_id_server", "sip.van" });
    // Removing the identity being edited copies nothing into the one shown next.
    ids->setCurrentIndex(1);
    // Left unsaved on purpose: the removal has to drop this text together with its row.
    applyStep(m_dialog.get(), { "extra_id_server", "typed-into-b" });
    child<QPushButton>("remove_id")->click();
    QCOMPARE(ids->count(), 3);
    // Taken from whichever row the list chose after the removal; the test does not prescribe which
    // one that is.
    const QString shown = ids->itemData(ids->currentIndex()).toString();
    QVERIFY2(!shown.contains(QLatin1String("typed-into-b")), qPrintable(shown));
    // Section 1 is the server, the second of the five fields. Form and line must show the same
    // identity.
    QCOMPARE(child<QLineEdit>("extra_id_server")->text(), shown.section(QLatin1Char(','), 1, 1));
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    // Four rows less the removed one. The lines are numbered anew without a gap: c moves from 2 to
    // 1 and van from 3 to 2.
    QCOMPARE(storedText(QStringLiteral("Options/SIP/NrExtraIdentities")), QStringLiteral("3"));
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/SIP/Server0"))),
        QStringLiteral("a,sip.a,A,ua,pa"));
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/SIP/Server1"))),
        QStringLiteral("c,sip.c,C,uc,pc"));
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/SIP/Server2"))),
        QStringLiteral("van,sip.van,,,"));
    QVERIFY(!snapshot().contains(QStringLiteral("Options/SIP/Server3")));
}

void TstSettingsDialog::removingEveryIdentitySwitchesThemOff()
{
    writeIni({ { "Options/SIP/ExtraIDOn", true }, { "Options/SIP/NrExtraIdentities", 1 },
        { "Options/SIP/Server0", m_cipher->encrypt(QStringLiteral("a,sip.a,A,ua,pa")) } });
    open(true);
    QVERIFY(child<QCheckBox>("extra_id_on")->isChecked());
    child<QPushButton>("remove_id")->click();
    // The list may become empty; the placeholder row does not come back on its own.
    QCOMPARE(child<QComboBox>("extra_ids")->count(), 0);
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(storedText(QStringLiteral("Options/SIP/NrExtraIdentities")), QStringLiteral("0"));
    // The box was ticked when the last identity went, yet off is stored, so no start finds the
    // switch on with nothing behind it.
    QCOMPARE(storedText(QStringLiteral("Options/SIP/ExtraIDOn")), QStringLiteral("0"));
    // The numbered line has to be removed too, otherwise the old login would stay behind in the
    // file.
    QVERIFY(!snapshot().contains(QStringLiteral("Options/SIP/Server0")));
    QVERIFY(m_dialog->model().controllerIdentities.isEmpty());
}

void TstSettingsDialog::serversAddRenameRemoveWithStory()
{
    // The combo box starts with the default entry, so the stored Server0 appears at position 1.
    writeIni({ { "Upload/FTP/NrServers", 1 },
        { "Upload/FTP/Server0", m_cipher->encrypt(QStringLiteral("Arc,ftp.arc,/a,ua,pa")) } });
    open(true);
    auto *servers = child<QComboBox>("servers");
    auto *story = child<QComboBox>("STORY_FTP_dest");
    auto *name = child<QLineEdit>("FTPservername");
    // The default entry and Arc: the Story list offers the same destinations as the server list.
    QCOMPARE(story->count(), 2);
    QCOMPARE(story->itemText(1), QStringLiteral("Arc"));
    child<QPushButton>("newServer")->click();
    QCOMPARE(servers->count(), 3);
    QCOMPARE(servers->currentIndex(), 2);
    QCOMPARE(name->text(), QStringLiteral("new"));
    QVERIFY(name->isEnabled());
    QVERIFY(child<QPushButton>("removeServer")->isEnabled());
    // The new server can be chosen as destination at once, before it has a name of its own.
    QCOMPARE(story->count(), 3);
    // Renamed: the list as typed, the Story list when editing ends.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Live"));
    QCOMPARE(servers->itemText(2), QStringLiteral("Live"));
    applyStep(m_dialog.get(), { "FTP_uploadURL", "ftp.live" });
    // Return ends the editing, and that is the moment at which the Story list takes over name and
    // fields.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(story->itemText(2), QStringLiteral("Live"));
    // The address typed in another field is part of it, so the line was rebuilt from the whole
    // form.
    QCOMPARE(story->itemData(2).toString(), QStringLiteral("Live,ftp.live,,,"));
    story->setCurrentIndex(2);
    // Editing the chosen server keeps it chosen.
    servers->setCurrentIndex(2);
    // Changes the directory of the server that is the chosen destination. The Story entry gets a
    // new line, so a choice remembered by the old line would be lost.
    applyStep(m_dialog.get(), { "FTP_uploadDir", "/live" });
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(story->currentText(), QStringLiteral("Live"));
    QCOMPARE(story->currentData().toString(), QStringLiteral("Live,ftp.live,/live,,"));
    // Removing the server being edited copies nothing into the next one.
    servers->setCurrentIndex(1);
    // Typed and not saved; the text must vanish with Arc and not land in Live, which moves up to
    // position 1.
    applyStep(m_dialog.get(), { "FTP_uploadURL", "typed-into-arc" });
    child<QPushButton>("removeServer")->click();
    QCOMPARE(servers->count(), 2);
    QCOMPARE(servers->itemData(1).toString(), QStringLiteral("Live,ftp.live,/live,,"));
    QCOMPARE(child<QLineEdit>("FTP_uploadURL")->text(), QStringLiteral("ftp.live"));
    // The Story list follows, and keeps its choice.
    QCOMPARE(story->count(), 2);
    // Its position changed from 2 to 1, so the choice has to follow the server and not the number.
    QCOMPARE(story->currentText(), QStringLiteral("Live"));
    // The default entry cannot be removed.
    servers->setCurrentIndex(0);
    QVERIFY(!child<QPushButton>("removeServer")->isEnabled());
    QVERIFY(!name->isEnabled());
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    // The default entry is not counted: it has its own keys and is no numbered line.
    QCOMPARE(storedText(QStringLiteral("Upload/FTP/NrServers")), QStringLiteral("1"));
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Upload/FTP/Server0"))),
        QStringLiteral("Live,ftp.live,/live,,"));
    QVERIFY(!snapshot().contains(QStringLiteral("Upload/FTP/Server1")));
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Upload/STORY/FTPServer"))),
        QStringLiteral("Live,ftp.live,/live,,"));
    // Shown again: the Story choice comes back from the file.
    m_dialog->hide();
    // Showing loads from the file, where the choice is kept as a line and has to be matched with
    // the list again.
    m_dialog->show();
    QCOMPARE(child<QComboBox>("STORY_FTP_dest")->currentText(), QStringLiteral("Live"));
}

void TstSettingsDialog::olderLinesReadAndRewritten()
{
    // Lines of older files: plain, with only user and password protected singly.
    const QString older = QStringLiteral("a,sip.a,A,") + m_cipher->encrypt(QStringLiteral("ua"))
        + QLatin1Char(',') + m_cipher->encrypt(QStringLiteral("pa"));
    // Name, address and directory stand in the clear and the last two fields are encrypted one by
    // one, giving a line with four visible commas.
    const QString olderServer = QStringLiteral("Arc,ftp.arc,/d,")
        + m_cipher->encrypt(QStringLiteral("us")) + QLatin1Char(',')
        + m_cipher->encrypt(QStringLiteral("ps"));
    writeIni({ { "Options/SIP/NrExtraIdentities", 1 }, { "Options/SIP/Server0", older },
        { "Upload/FTP/NrServers", 1 }, { "Upload/FTP/Server0", olderServer } });
    open(true);
    QCOMPARE(
        child<QComboBox>("extra_ids")->itemData(0).toString(), QStringLiteral("a,sip.a,A,ua,pa"));
    // After loading, an older line looks exactly like a new one; nothing in the list tells which
    // form it had.
    QCOMPARE(child<QComboBox>("servers")->itemData(1).toString(),
        QStringLiteral("Arc,ftp.arc,/d,us,ps"));
    // Rewritten whole at once, before any OK.
    for (const char *key : { "Options/SIP/Server0", "Upload/FTP/Server0" }) {
        const QString now = storedText(QString::fromLatin1(key));
        // A line sealed as a whole starts with the prefix and shows no comma, while the older form
        // starts with a readable name.
        QVERIFY2(now.startsWith(QLatin1String("g1:")) && !now.contains(QLatin1Char(',')), key);
    }
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Upload/FTP/Server0"))),
        QStringLiteral("Arc,ftp.arc,/d,us,ps"));
}

void TstSettingsDialog::undecipherableLinesKeptAsStored()
{
    // Lines sealed under a key this run does not have.
    QTemporaryDir elsewhere;
    // Has its own key file and its own id, so the test's cipher cannot open what this one seals.
    tk::CredentialCipher other(elsewhere.filePath(QStringLiteral("credentials.key")), "x");
    const QString badId = other.encrypt(QStringLiteral("b,sip.b,B,ub,pb"));
    const QString badServer = other.encrypt(QStringLiteral("Bad,ftp.bad,/,u,p"));
    // The unreadable identity stands between two good ones and the unreadable server before a good
    // one, so keeping them is tested together with renumbering.
    writeIni({ { "Options/SIP/NrExtraIdentities", 3 },
        { "Options/SIP/Server0", m_cipher->encrypt(QStringLiteral("a,sip.a,A,ua,pa")) },
        { "Options/SIP/Server1", badId },
        { "Options/SIP/Server2", m_cipher->encrypt(QStringLiteral("c,sip.c,C,uc,pc")) },
        { "Upload/FTP/NrServers", 2 }, { "Upload/FTP/Server0", badServer },
        { "Upload/FTP/Server1", m_cipher->encrypt(QStringLiteral("Ok,ftp.ok,/,u2,p2")) } });
    open(true);
    auto *ids = child<QComboBox>("extra_ids");
    ids->setCurrentIndex(1);
    // The row is still listed, but it has no fields to show.
    QCOMPARE(child<QLineEdit>("extra_id_server")->text(), QString());
    applyStep(m_dialog.get(), { "extra_id_server", "typed" });
    ids->setCurrentIndex(0);
    // Leaving the row would normally copy the form into its line. Here the line stays empty, so
    // typed text cannot replace something that may be readable again under its own key.
    QCOMPARE(ids->itemData(1).toString(), QString());
    // The unreadable line moves up when the one before it goes.
    child<QPushButton>("remove_id")->click();
    auto *servers = child<QComboBox>("servers");
    // Position 1 is the unreadable server, since the default entry comes first.
    servers->setCurrentIndex(1);
    applyStep(m_dialog.get(), { "FTP_uploadURL", "typed" });
    servers->setCurrentIndex(2);
    // Nothing to choose as Story destination for the unreadable server.
    QCOMPARE(child<QComboBox>("STORY_FTP_dest")->count(), 2);
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(storedText(QStringLiteral("Options/SIP/NrExtraIdentities")), QStringLiteral("2"));
    // Compared as stored text: it has been moved from number 1 to number 0 but not encrypted
    // again.
    QCOMPARE(storedText(QStringLiteral("Options/SIP/Server0")), badId);
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/SIP/Server1"))),
        QStringLiteral("c,sip.c,C,uc,pc"));
    QCOMPARE(storedText(QStringLiteral("Upload/FTP/Server0")), badServer);
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Upload/FTP/Server1"))),
        QStringLiteral("Ok,ftp.ok,/,u2,p2"));
}

void TstSettingsDialog::dialogCipherForms()
{
    open(false);
    // The data holds a zero byte, so its length must be given: 5 + 1 + 6 = 12. Without it the
    // array would end after "bytes". The false asks for raw bytes on both ways.
    const QByteArray raw = m_dialog->encrypt(QByteArray("bytes\0inside", 12), false);
    QCOMPARE(m_dialog->decrypt(raw, false), QByteArray("bytes\0inside", 12));
    // With true the result is text and can go through a QString, as the settings file needs.
    const QByteArray text = m_dialog->encrypt(QByteArray("printable"), true);
    QCOMPARE(m_dialog->decrypt(QString::fromLatin1(text)), QStringLiteral("printable"));
    // Empty stays empty, so a field without a value is not stored as encrypted nothing.
    QVERIFY(m_dialog->encrypt(QString()).isEmpty());
    // Text that the cipher did not produce gives an empty result and is not passed through as if
    // it were a password.
    QVERIFY(m_dialog->decrypt(QStringLiteral("plain text")).isEmpty());
    const QString older = QStringLiteral("n,s,d,") + m_cipher->encrypt(QStringLiteral("u"))
        + QLatin1Char(',') + m_cipher->encrypt(QStringLiteral("p")) + QStringLiteral(",extra");
    // Five fields are kept and a sixth is dropped.
    QCOMPARE(m_dialog->decryptCSV(older), QStringLiteral("n,s,d,u,p"));
    QCOMPARE(m_dialog->decryptCSV(m_cipher->encrypt(QStringLiteral("a,b,c,d,e"))),
        QStringLiteral("a,b,c,d,e"));
    // Two fields make no valid line, so the result is empty and not partly filled.
    QCOMPARE(m_dialog->decryptCSV(QStringLiteral("too,few")), QString());
}

void TstSettingsDialog::fixedServersRewriteOnlyDefaultAndStory()
{
    // Kept as encrypted text for an exact comparison after OK.
    const QString line = m_cipher->encrypt(QStringLiteral("b,ftp.b,/,u,p"));
    writeIni({ { "Upload/FTP/ServersFixed", true }, { "Upload/FTP/NrServers", 1 },
        { "Upload/FTP/Server0", line } });
    open(true);
    // With a fixed list the default server is the one left to edit, so these steps reach its keys.
    applyStep(m_dialog.get(), { "FTP_uploadURL", "ftp.default" });
    applyStep(m_dialog.get(), { "FTP_uploadPassword", "dpw" });
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    // Equal to the original text, so the line was not even decrypted and sealed again.
    QCOMPARE(storedText(QStringLiteral("Upload/FTP/Server0")), line);
    QCOMPARE(storedText(QStringLiteral("Upload/FTP/NrServers")), QStringLiteral("1"));
    QCOMPARE(storedText(QStringLiteral("Upload/FTP/URL")), QStringLiteral("ftp.default"));
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Upload/FTP/Password"))),
        QStringLiteral("dpw"));
    // "Default" as Story destination: an empty value.
    const QMap<QString, QString> all = snapshot();
    // The key has to be present and empty; storedText() could not tell that from a missing key.
    QVERIFY(all.contains(QStringLiteral("Upload/STORY/FTPServer")));
    QCOMPARE(all.value(QStringLiteral("Upload/STORY/FTPServer")), QString());
}

void TstSettingsDialog::phonebookCredentials_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pw");
    // Without an address the login of the default phonebook is given.
    QTest::newRow("empty url") << QString() << "pb-user"
                               << "pb-pw";
    QTest::newRow("default url") << "https://pb.test/b.csv"
                                 << "pb-user"
                                 << "pb-pw";
    QTest::newRow("fixed url") << "sftp://fixed.test/b.csv"
                               << "fx-user"
                               << "fx-pw";
    // The keep values are what the test passes in; finding them again means that an unknown
    // address left both answers untouched.
    QTest::newRow("other url") << "https://other.test/b.csv"
                               << "keep-u"
                               << "keep-p";
    // Differs from the default address in two capitals and still gets no login, so addresses are
    // compared exactly.
    QTest::newRow("default url other case") << "https://PB.test/b.csv"
                                            << "keep-u"
                                            << "keep-p";
}

void TstSettingsDialog::phonebookCredentials()
{
    QFETCH(QString, url);
    QFETCH(QString, user);
    QFETCH(QString, pw);
    // Both phonebooks are stored with different logins, so a mix-up between them would show.
    writeIni({ { "Options/pbURL", m_cipher->encrypt(QStringLiteral("https://pb.test/b.csv")) },
        { "Options/epbUser", m_cipher->encrypt(QStringLiteral("pb-user")) },
        { "Options/epbPassword", m_cipher->encrypt(QStringLiteral("pb-pw")) },
        { "Options/pbFixedURL", m_cipher->encrypt(QStringLiteral("sftp://fixed.test/b.csv")) },
        { "Options/pbFixedUser", m_cipher->encrypt(QStringLiteral("fx-user")) },
        { "Options/pbFixedPassword", m_cipher->encrypt(QStringLiteral("fx-pw")) } });
    // The login is available without showing the dialog, as a download at start needs it.
    open(false);
    QString u = QStringLiteral("keep-u");
    QString p = QStringLiteral("keep-p");
    m_dialog->GetPhonebookCredentials(url, &u, &p);
    QCOMPARE(u, user);
    QCOMPARE(p, pw);
    // Without both answers nothing is given.
    QString only = QStringLiteral("keep-u");
    // The address may match, but with one pointer null the other answer stays as it was.
    m_dialog->GetPhonebookCredentials(url, &only, nullptr);
    QCOMPARE(only, QStringLiteral("keep-u"));
}

void TstSettingsDialog::uploadCredentials()
{
    writeIni({ { "Upload/FTP/User", m_cipher->encrypt(QStringLiteral("def-user")) },
        { "Upload/FTP/Password", m_cipher->encrypt(QStringLiteral("def-pw")) } });
    open(false);
    QString user;
    QString pw;
    // Empty texts ask for the default server's login.
    m_dialog->GetFTPUploadCredentials(&user, &pw);
    QCOMPARE(user, QStringLiteral("def-user"));
    QCOMPARE(pw, QStringLiteral("def-pw"));
    // Given values are protected texts: deciphered.
    user = m_cipher->encrypt(QStringLiteral("own-user"));
    pw = m_cipher->encrypt(QStringLiteral("own-pw"));
    m_dialog->GetFTPUploadCredentials(&user, &pw);
    QCOMPARE(user, QStringLiteral("own-user"));
    QCOMPARE(pw, QStringLiteral("own-pw"));
    // Emptied first: a text left in it would be taken as an encrypted password and not as a
    // request for the default.
    pw.clear();
    m_dialog->GetFTPUploadCredentials(nullptr, &pw);
    QCOMPARE(pw, QStringLiteral("def-pw"));
}

void TstSettingsDialog::loadNowWritesAndAnnounces()
{
    open(true);
    QSignalSpy urls(m_dialog.get(), &Options::NewPbURL);
    QSignalSpy newOptions(m_dialog.get(), &Options::NewOptions);
    applyStep(m_dialog.get(), { "pbURL", "https://pb.test/now.csv" });
    applyStep(m_dialog.get(), { "pbuser", "now-user" });
    applyStep(m_dialog.get(), { "pbpassword", "now-pw" });
    // Writes the three phonebook keys and announces the address without a full OK. NewOptions
    // stays silent, so the other settings are not applied.
    child<QPushButton>("LoadPhonebook")->click();
    QCOMPARE(urls.count(), 1);
    // The signal carries the address in plain text, while the file holds it encrypted.
    QCOMPARE(urls.at(0).at(0).toString(), QStringLiteral("https://pb.test/now.csv"));
    QCOMPARE(newOptions.count(), 0);
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/pbURL"))),
        QStringLiteral("https://pb.test/now.csv"));
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/epbUser"))),
        QStringLiteral("now-user"));
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Options/epbPassword"))),
        QStringLiteral("now-pw"));
    // The downloads then get that login for the address.
    QString url = QStringLiteral("https://pb.test/now.csv");
    QString u;
    QString p;
    // The address now equals the stored default one, which is what makes the login match.
    m_dialog->GetPhonebookCredentials(url, &u, &p);
    QCOMPARE(u, QStringLiteral("now-user"));
    QCOMPARE(p, QStringLiteral("now-pw"));
}

void TstSettingsDialog::ftpServersFixed()
{
    writeIni({ { "Upload/FTP/ServersFixed", true }, { "Upload/FTP/NrServers", 1 },
        { "Upload/FTP/Server0", m_cipher->encrypt(QStringLiteral("b,ftp.b,/,u,p")) } });
    open(true);
    auto *servers = child<QComboBox>("servers");
    // The stored line is not listed when the list is fixed; just the default entry remains.
    QCOMPARE(servers->count(), 1);
    QCOMPARE(servers->itemText(0), QStringLiteral("Default"));
    // The FTP fields are hidden while the switch is off, so it has to be on before the next two
    // loops can tell them apart.
    child<QCheckBox>("FTP")->setChecked(true);
    // Controls for choosing, adding and removing servers stay hidden even with FTP on, while the
    // fields in the second loop appear. isHidden() reads the control's own flag, so the current
    // page does not matter.
    for (const char *name : { "servers", "newServer", "removeServer", "STORY_FTP_dest" })
        QVERIFY2(m_dialog->findChild<QWidget *>(QString::fromLatin1(name))->isHidden(), name);
    for (const char *name : { "FTP_uploadURL", "FTP_uploadUser", "FTPservername", "FTP_country" })
        QVERIFY2(!m_dialog->findChild<QWidget *>(QString::fromLatin1(name))->isHidden(), name);
    // A fixed list is not rewritten by OK.
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(storedText(QStringLiteral("Upload/FTP/NrServers")), QStringLiteral("1"));

    // Not fixed: switching FTP on shows the list controls too.
    writeIni({ { "Upload/FTP/ServersFixed", false } });
    // Just the flag was changed above; the count and the server line from before are still in the
    // file.
    open(true);
    child<QCheckBox>("FTP")->setChecked(true);
    QVERIFY(!child<QComboBox>("servers")->isHidden());
    QVERIFY(!child<QPushButton>("newServer")->isHidden());
    child<QCheckBox>("FTP")->setChecked(false);
    QVERIFY(child<QComboBox>("servers")->isHidden());
    QVERIFY(child<QLineEdit>("FTP_uploadURL")->isHidden());
}

void TstSettingsDialog::ftpServerLinesRoundTrip()
{
    writeIni({ { "Upload/FTP/URL", "ftp.default" }, { "Upload/FTP/NrServers", 1 },
        { "Upload/FTP/Server0", m_cipher->encrypt(QStringLiteral("Archive,ftp.b,/arc,ub,pb")) } });
    open(true);
    auto *servers = child<QComboBox>("servers");
    QCOMPARE(servers->count(), 2);
    QCOMPARE(child<QLineEdit>("FTPservername")->text(), QStringLiteral("Default"));
    // The default entry is part of the program: it has no editable name and cannot be removed.
    QVERIFY(!child<QLineEdit>("FTPservername")->isEnabled());
    QVERIFY(!child<QPushButton>("removeServer")->isEnabled());
    QCOMPARE(child<QLineEdit>("FTP_uploadURL")->text(), QStringLiteral("ftp.default"));
    servers->setCurrentIndex(1);
    QVERIFY(child<QPushButton>("removeServer")->isEnabled());
    QCOMPARE(child<QLineEdit>("FTP_uploadDir")->text(), QStringLiteral("/arc"));
    QCOMPARE(child<QLineEdit>("FTP_uploadPassword")->text(), QStringLiteral("pb"));
    QCOMPARE(child<QComboBox>("STORY_FTP_dest")->count(), 2);
    // Edited without leaving the row, so OK itself has to copy the form into the line.
    child<QLineEdit>("FTP_uploadUser")->setText(QStringLiteral("ub2"));
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(m_dialog->decrypt(storedText(QStringLiteral("Upload/FTP/Server0"))),
        QStringLiteral("Archive,ftp.b,/arc,ub2,pb"));
    // The form showed another server on OK; its address must not be written into the keys of the
    // default one.
    QCOMPARE(storedText(QStringLiteral("Upload/FTP/URL")), QStringLiteral("ftp.default"));
}

void TstSettingsDialog::tagColours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("colour");
    QTest::newRow("0") << 0 << "#646464";
    QTest::newRow("1") << 1 << "#f4a506";
    QTest::newRow("3") << 3 << "yellow";
    QTest::newRow("12") << 12 << "green";
    // The colours run from 0 to 12. A number on either side gives the same grey as 0.
    QTest::newRow("13") << 13 << "#646464";
    QTest::newRow("-1") << -1 << "#646464";
}

void TstSettingsDialog::tagColours()
{
    QFETCH(int, index);
    QFETCH(QString, colour);
    // The static form takes the number; the form without an argument, used below, takes the one
    // held by the dialog.
    QCOMPARE(Options::EmberTagColor(index), colour);
    writeIni({ { "Options/Ember/GroupTag", index } });
    open(true);
    QCOMPARE(m_dialog->EmberTagColor(), colour);
    QCOMPARE(child<QFrame>("EmberTagColor")->styleSheet(),
        QStringLiteral("QFrame{background-color: %1}").arg(colour));
}

void TstSettingsDialog::colourButtonSetsGroupTag()
{
    open(true);
    // Opens the page that holds the button, so the click meets a visible control.
    child<QTabWidget>("tabWidget")->setCurrentIndex(6);
    QTest::mouseClick(child<QToolButton>("color5"), Qt::LeftButton);
    // The buttons are numbered from 1 and the tags from 0, so color5 sets tag 4.
    QCOMPARE(m_dialog->model().emberGroupTag, 4);
    QCOMPARE(child<QFrame>("EmberTagColor")->styleSheet(),
        QStringLiteral("QFrame{background-color: salmon}"));
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    // The click changed just the model; the file follows with OK.
    QCOMPARE(storedText(QStringLiteral("Options/Ember/GroupTag")), QStringLiteral("4"));
}

void TstSettingsDialog::recordingModeDirectAsksMinusTwo()
{
    writeIni({ { "Options/ReturnStreamRecording", 6 }, { "Options/RecordNrChannels", 2 },
        { "Options/RecordNrBits", 24 } });
    open(true);
    QVERIFY(!m_host.channelsAsked.isEmpty());
    // In direct mode the host is asked with -2, although the file holds 2 channels; the bits go
    // through unchanged.
    QCOMPARE(m_host.channelsAsked.last(), -2);
    QCOMPARE(m_host.bitsAsked.last(), 24);
    QCOMPARE(child<QLabel>("labelRecRemain")->text(), QStringLiteral("12 h left"));
    // Direct input hides the channel choice; another mode shows it and passes the channels.
    QVERIFY(child<QFrame>("groupChannels")->isHidden());
    // Position 1 stores mode 0, an ordinary mode in which the channel choice counts again.
    child<QComboBox>("comboRecord")->setCurrentIndex(1);
    QVERIFY(!child<QFrame>("groupChannels")->isHidden());
    QTest::mouseClick(child<QRadioButton>("checkMono"), Qt::LeftButton);
    QCOMPARE(m_host.channelsAsked.last(), 1);
    // Separate channels: stereo is forced.
    child<QComboBox>("comboRecord")->setCurrentIndex(4);
    // Mono was chosen just before, so the change to stereo can come from the mode alone, and the
    // remaining time is asked for again with 2.
    QVERIFY(child<QRadioButton>("checkStereo")->isChecked());
    QCOMPARE(m_host.channelsAsked.last(), 2);
}

void TstSettingsDialog::tabChangeStartsDiscovery()
{
    m_host.portMapper = true;
    open(true);
    auto *tabs = child<QTabWidget>("tabWidget");
    // The recording page does not need the network, so no search starts even though a port mapper
    // exists.
    tabs->setCurrentIndex(2);
    QCOMPARE(m_host.discoveries, 0);
    tabs->setCurrentIndex(5);
    QCOMPARE(m_host.discoveries, 1);
    // The last two pages both start a search, and again on a new visit, as long as no outside
    // address is known.
    tabs->setCurrentIndex(6);
    QCOMPARE(m_host.discoveries, 2);
    // Once the outside address is known, a further search has no purpose.
    m_host.wanIp = true;
    tabs->setCurrentIndex(5);
    QCOMPARE(m_host.discoveries, 2);
    m_host.wanIp = false;
    // With the address unknown again, the missing port mapper alone has to prevent the search.
    m_host.portMapper = false;
    tabs->setCurrentIndex(6);
    QCOMPARE(m_host.discoveries, 2);
}

void TstSettingsDialog::networkListSkipsLoopback()
{
    open(true);
    auto *list = child<QComboBox>("nic_combo_tk");
    QVERIFY(list->count() >= 1);
    QCOMPARE(list->itemText(0), QStringLiteral("Default"));
    // The data is the interface index. As -1 is no index of a real interface, it can stand for the
    // default.
    QCOMPARE(list->itemData(0).toInt(), -1);
    QCOMPARE(list->currentIndex(), 0);
    for (int i = 1; i < list->count(); ++i) {
        // Looks the interface up again by the stored index, so the test works with whatever the
        // machine has, even if that is nothing but the default entry.
        const QNetworkInterface nic
            = QNetworkInterface::interfaceFromIndex(list->itemData(i).toInt());
        QVERIFY(!nic.flags().testFlag(QNetworkInterface::IsLoopBack));
        QVERIFY(nic.flags().testFlag(QNetworkInterface::IsUp));
        QVERIFY(list->itemText(i).endsWith(QStringLiteral(" : ") + nic.humanReadableName()));
    }
    // A stored interface that does not exist shows "Default"; OK stores -1.
    writeIni({ { "Options/Nic", 987654 } });
    open(true);
    // The stored number is replaced on the next OK, so an interface that has gone does not stay in
    // the file.
    QCOMPARE(child<QComboBox>("nic_combo_tk")->currentIndex(), 0);
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(storedText(QStringLiteral("Options/Nic")), QStringLiteral("-1"));
}

void TstSettingsDialog::suggestedGridWidth()
{
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    // Keeps the third of the width used below well above zero.
    QVERIFY(screenWidth >= 300);
    QWidget mainWindow;
    mainWindow.resize(screenWidth / 3, 200);
    // Made here because open() gives the dialog no parent, and the suggestion needs the width of
    // the main window.
    m_settings = std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
    {
        // Has a parent and still lives on the stack. That works because it is destroyed at the end
        // of the block, before the window that would otherwise delete it.
        Options d(*m_settings, *m_cipher, tk::SettingsLoadContext {}, &mainWindow);
        auto *columns = d.findChild<QLineEdit *>(QStringLiteral("poscolumns"));
        // Both divisions drop the remainder: a screen of 1920 gives a window of 640 and the
        // suggestion 3.
        QCOMPARE(columns->text().toInt(), screenWidth / (screenWidth / 3));
        d.show();
        // No stored grid: the suggestion stays, snapping stays off.
        QCOMPARE(columns->text().toInt(), screenWidth / (screenWidth / 3));
        QVERIFY(!d.findChild<QCheckBox *>(QStringLiteral("checkAutoGrid"))->isChecked());
        // The base log folder is shown and exists.
        const QString logs = d.findChild<QLineEdit *>(QStringLiteral("logfilelocation"))->text();
        QVERIFY(!logs.isEmpty());
        // The dialog must have created the folder itself, as the test does not.
        QVERIFY(QFileInfo(logs).isDir());
    }
    // A main window that has no width yet gives no suggestion (and no division by zero).
    mainWindow.resize(0, 0);
    QCOMPARE(mainWindow.width(), 0);
    // Declared after the window and so destroyed before it, as the parent relation requires.
    Options d(*m_settings, *m_cipher, tk::SettingsLoadContext {}, &mainWindow);
    QVERIFY(d.findChild<QLineEdit *>(QStringLiteral("poscolumns"))->text().isEmpty());
}

void TstSettingsDialog::interfaceRule_data()
{
    using F = QNetworkInterface::InterfaceFlag;
    using E = QNetworkAddressEntry::DnsEligibilityStatus;
    QTest::addColumn<int>("flags");
    // Addresses and eligibility are parallel lists: entry i of one belongs to entry i of the
    // other.
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QList<int>>("eligibility");
    QTest::addColumn<bool>("listed");
    // An interface has to be up and running; the next rows take one of the two flags away at a
    // time.
    const int upRunning = F::IsUp | F::IsRunning;
    QTest::newRow("ipv4") << upRunning << QStringList { "192.168.1.5" }
                          << QList<int> { E::DnsEligibilityUnknown } << true;
    QTest::newRow("down") << int(F::IsRunning) << QStringList { "192.168.1.5" }
                          << QList<int> { E::DnsEligibilityUnknown } << false;
    QTest::newRow("not running") << int(F::IsUp) << QStringList { "192.168.1.5" }
                                 << QList<int> { E::DnsEligibilityUnknown } << false;
    // Carries a usable-looking address and both flags, so the loopback flag alone decides.
    QTest::newRow("loopback") << (upRunning | F::IsLoopBack) << QStringList { "127.0.0.1" }
                              << QList<int> { E::DnsEligibilityUnknown } << false;
    QTest::newRow("no address") << upRunning << QStringList {} << QList<int> {} << false;
    QTest::newRow("link-local only")
        << upRunning << QStringList { "fe80::1" } << QList<int> { E::DnsIneligible } << false;
    // The same kind of address written in capitals, which must not make a difference.
    QTest::newRow("link-local upper case")
        << upRunning << QStringList { "FE80::2" } << QList<int> { E::DnsIneligible } << false;
    QTest::newRow("ipv6 ineligible")
        << upRunning << QStringList { "2001:db8::7" } << QList<int> { E::DnsIneligible } << true;
    // Differs from the row before just in the eligibility, and that turns the answer round: the
    // ineligible IPv6 address is listed, the eligible one is not.
    QTest::newRow("ipv6 eligible")
        << upRunning << QStringList { "2001:db8::7" } << QList<int> { E::DnsEligible } << false;
    // One address that qualifies is enough, even behind one that does not.
    QTest::newRow("link-local then ipv4")
        << upRunning << QStringList { "fe80::1", "10.0.0.2" }
        << QList<int> { E::DnsIneligible, E::DnsEligibilityUnknown } << true;
}

void TstSettingsDialog::interfaceRule()
{
    QFETCH(int, flags);
    QFETCH(QStringList, addresses);
    QFETCH(QList<int>, eligibility);
    QFETCH(bool, listed);
    QList<QNetworkAddressEntry> entries;
    for (int i = 0; i < addresses.size(); ++i) {
        QNetworkAddressEntry entry;
        entry.setIp(QHostAddress(addresses.at(i)));
        // The column holds plain integers, so the value is turned back into the enumeration here.
        entry.setDnsEligibility(QNetworkAddressEntry::DnsEligibilityStatus(eligibility.at(i)));
        entries.append(entry);
    }
    // A static function that takes flags and entries, so the rule is tested without depending on
    // the machine's interfaces.
    QCOMPARE(Options::listsInterface(QNetworkInterface::InterfaceFlags(flags), entries), listed);
}

void TstSettingsDialog::retranslateKeepsIndicesAndItems()
{
    // An index other than the first, since refilling a combo box would otherwise fall back to 0
    // unnoticed.
    writeIni({ { "Options/RtpTimeOutAlarm", 3 } });
    open(true);
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    m_dialog->retranslate();
    // Called twice, because a list that is appended to and not replaced shows its doubled entries
    // at the latest now.
    m_dialog->retranslate();
    QCoreApplication::removeTranslator(&translator);

    auto *alarm = child<QComboBox>("rtp_alarm");
    QCOMPARE(alarm->currentIndex(), 3);
    QCOMPARE(alarm->currentText(), marked("at 3 seconds"));
    auto *stations = child<QComboBox>("stationsNrMax");
    QCOMPARE(stations->count(), 2);
    QCOMPARE(stations->itemText(0), marked("Last 5 Connected"));
    // The data has to survive the new texts, as it is what OK stores for this list.
    QCOMPARE(stations->itemData(0).toInt(), 5);
    QCOMPARE(stations->itemData(1).toInt(), 10);
    QCOMPARE(m_dialog->windowTitle(), marked("Options"));
    QCOMPARE(child<QTabWidget>("tabWidget")->tabText(3), marked("SIP"));
    QCOMPARE(child<QCheckBox>("rt_clock")->text(), marked("Large Clock Display"));
    QCOMPARE(child<QLineEdit>("poscolumns")->placeholderText(), marked("Max Number of columns"));
    QCOMPARE(child<QToolButton>("color2")->toolTip(), marked("orange"));
    QCOMPARE(child<QComboBox>("LoggingDays")->itemText(6), marked("Indefinitly"));
    // Set without translation.
    QCOMPARE(child<QCheckBox>("AFT")->text(), QStringLiteral("VuroRevaroz"));
    // OK still stores the index.
    QTest::mouseClick(child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(storedText(QStringLiteral("Options/RtpTimeOutAlarm")), QStringLiteral("3"));
}

void TstSettingsDialog::retranslateShortcutMessages_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // A message is compared with the built-in texts of its own place. "Help" belongs to the third
    // place, as the next row shows, so in the second it counts as the user's own text.
    QTest::newRow("mixed") << QStringList { "Hold On", "Help", "my own" }
                           << QStringList { marked("Hold On"), "Help", "my own" };
    QTest::newRow("first set") << QStringList { "Goal!", "Call Me",
        "Help" } << QStringList { marked("Goal!"), marked("Call Me"), marked("Help") };
    // Each place has two built-in texts: "Goal!" or "Hold On", "Call Me" or "Call Us", "Help" or
    // "To Busy".
    QTest::newRow("second set") << QStringList { "Hold On", "Call Us",
        "To Busy" } << QStringList { marked("Hold On"), marked("Call Us"), marked("To Busy") };
    // Compared exactly, so a message that the user retyped in another case is left alone.
    QTest::newRow("case differs") << QStringList { "goal!", "call me", "HELP" }
                                  << QStringList { "goal!", "call me", "HELP" };
    QTest::newRow("empty") << QStringList {} << QStringList {};
    // Lists shorter than three entries must not be read past their end, nor filled up.
    QTest::newRow("one entry") << QStringList { "Goal!" } << QStringList { marked("Goal!") };
    QTest::newRow("two entries") << QStringList { "x", "Call Us" }
                                 << QStringList { "x", marked("Call Us") };
}

void TstSettingsDialog::retranslateShortcutMessages()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    Options &d = open(false);
    // Put straight into the dialog, which leaves the settings file out of this test.
    d.shortcutMessages = before;
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    d.retranslate();
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(d.shortcutMessages, after);
}

void TstSettingsDialog::retranslateWithPageRemoved()
{
    open(false);
    auto *tabs = child<QTabWidget>("tabWidget");
    // Takes the page out of the tab bar without deleting it, so its controls still exist when the
    // texts are set.
    tabs->removeTab(tabs->indexOf(child<QWidget>("tab_config")));
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    m_dialog->retranslate();
    QCoreApplication::removeTranslator(&translator);
    // From the second title on, the positions have moved by one. Titles assigned by number would
    // put "Config" on the recording page.
    const QStringList titles { "General", "Recording", "SIP", "Upload", "Network", "Instance" };
    QCOMPARE(tabs->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        QCOMPARE(tabs->tabText(i), marked(qPrintable(titles.at(i))));
}

void TstSettingsDialog::screenshots()
{
    // Not a check: pictures for review (tools/screenshot-settingsdialog.sh runs this under Xvfb).
    const QString folder = qEnvironmentVariable("TK_SETTINGS_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("set TK_SETTINGS_SCREENSHOTS to a folder to take screenshots");
    QVERIFY(QDir().mkpath(folder));
    // Switches on sections that are hidden by default and fills some fields, so the pictures show
    // more of the form.
    writeIni({ { "Geometry/Options", QRect(40, 40, 560, 760) }, { "Options/SIP/ExtraIDOn", true },
        { "Upload/FTP/On", true }, { "Options/DefaultSipServer", "sip.radio.test" },
        { "Options/ProductionUrl", "10.0.0.9/mixer" }, { "Options/Ember/GroupTag", 8 } });
    open(true);
    auto *tabs = child<QTabWidget>("tabWidget");
    // Waits up to ten seconds for the window system, as the window may not be drawn yet when
    // show() returns.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get(), 10000));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // Lets the page change be laid out and painted; the short wait after it leaves time for
        // late updates before the picture is taken.
        QCoreApplication::processEvents();
        QTest::qWait(100);
        // Gives names such as settingsdialog-0-tab_general.png, which sort in the order of the
        // pages.
        const QString path = QDir(folder).filePath(
            QStringLiteral("settingsdialog-%1-%2.png").arg(i).arg(tabs->widget(i)->objectName()));
        QVERIFY(m_dialog->grab().save(path));
        qInfo("screenshot written to %s", qPrintable(path));
    }
}

// Supplies main() with an application object, which the widgets need. The include below brings in
// the meta-object code for the test class, as the class is declared in this source file and not in
// a header.
QTEST_MAIN(TstSettingsDialog)
#include "tst_settingsdialog.moc"
