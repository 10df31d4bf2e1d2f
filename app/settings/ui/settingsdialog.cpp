// The settings dialog: form set-up, filling the controls from the model and writing them back.
#include "app/settings/ui/settingsdialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLocale>
#include <QNetworkInterface>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/settings/settingkeys.h"
#include "foundation/ui/messagebox.h"
#include "foundation/ui/xplatform.h"
#include "ui_settingsdialog.h"

namespace keys = tk::keys;

namespace {

// The program's base font size; the theme buttons are sized from it.
constexpr int kFontSize = 40;
constexpr int kColourButtons = 13;
const char *const kBuiltInRingTone = "qrc:/files/ringtone.wav";
const char *const kLocalMixer = "127.0.0.1";

// Recording modes in list order: text and the stored value.
struct RecordingMode
{
    const char *text;
    int value;
};
const RecordingMode kRecordingModes[] = {
    { QT_TRANSLATE_NOOP("Options", "Audio input direct"), 6 },
    { QT_TRANSLATE_NOOP("Options", "OUT stream"), 0 },
    { QT_TRANSLATE_NOOP("Options", "IN stream"), 2 },
    { QT_TRANSLATE_NOOP("Options", "OUT and IN stream Mix"), 1 },
    { QT_TRANSLATE_NOOP("Options", "OUT and IN stream as separate channels"), 4 },
    { QT_TRANSLATE_NOOP("Options", "OUT and IN stream as separate files"), 5 },
};
constexpr int kAudioInputDirect = 6;
constexpr int kSeparateChannels = 4;

struct AnswerTimeout
{
    const char *text;
    int seconds;
};
const AnswerTimeout kAnswerTimeouts[] = {
    { QT_TRANSLATE_NOOP("Options", "20 seconds"), 20 },
    { QT_TRANSLATE_NOOP("Options", "1 Minute"), 60 },
    { QT_TRANSLATE_NOOP("Options", "5 Minutes"), 300 },
    { QT_TRANSLATE_NOOP("Options", "10 Minutes"), 600 },
    { QT_TRANSLATE_NOOP("Options", "15 Minutes"), 900 },
    { QT_TRANSLATE_NOOP("Options", "30 Minutes"), 1800 },
    { QT_TRANSLATE_NOOP("Options", "Indefinitely"), 86400 },
};

// The two sets of default shortcut messages; a message equal to the default of its position is
// re-translated after a language change, any other is the user's and stays.
const char *const kShortcutDefaults[2][3] = {
    { QT_TRANSLATE_NOOP("Options", "Goal!"), QT_TRANSLATE_NOOP("Options", "Call Me"),
        QT_TRANSLATE_NOOP("Options", "Help") },
    { QT_TRANSLATE_NOOP("Options", "Hold On"), QT_TRANSLATE_NOOP("Options", "Call Us"),
        QT_TRANSLATE_NOOP("Options", "To Busy") },
};

QString trOptions(const char *text)
{
    return QCoreApplication::translate("Options", text);
}

QString interfaceTypeLabel(QNetworkInterface::InterfaceType type)
{
    switch (type) {
    case QNetworkInterface::Virtual:
        return QStringLiteral("Virtual");
    case QNetworkInterface::Ethernet:
        return QStringLiteral("LAN");
    case QNetworkInterface::Ppp:
        return trOptions("PPP");
    case QNetworkInterface::Wifi:
        return trOptions("WIFI");
    case QNetworkInterface::Ieee80216:
        return QStringLiteral("WiMAX");
    case QNetworkInterface::Ieee1394:
        return QStringLiteral("FireWire");
    default:
        return QString();
    }
}

// The native name of a language, cut before its first blank, first letter upper-cased.
QString languageName(QLocale::Language language)
{
    QString name = QLocale(language).nativeLanguageName().section(QLatin1Char(' '), 0, 0);
    if (!name.isEmpty()) {
        name[0] = name.at(0).toUpper();
    }
    return name;
}

// The five comma-separated fields of a list line; fewer fields are padded with empty ones.
QStringList lineFields(const QString &line)
{
    QStringList fields = line.split(QLatin1Char(','));
    while (fields.size() < 5) {
        fields.append(QString());
    }
    return fields;
}

using Widgets = std::initializer_list<QWidget *>;

// Item role of list lines that do not decipher in this run: their stored text, kept as stored.
constexpr int kKeptRole = Qt::UserRole + 1;

bool isKept(const QComboBox *list, int row)
{
    return row >= 0 && row < list->count() && !list->itemData(row, kKeptRole).toString().isEmpty();
}

} // namespace

Options::Options(QSettings &settings, tk::CredentialCipher &cipher,
    const tk::SettingsLoadContext &context, QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::Options>())
    , m_settings(settings)
    , m_cipher(cipher)
    , m_model(cipher)
{
    Ui::Options &f = *m_form;
    f.setupUi(this);
    f.tabWidget->setCurrentIndex(0);

    m_model.load(settings, context);
    // The server lines too are rewritten in the current form when older, so that the key file
    // can go once the key store protects every value.
    m_model.loadFtpServers(settings);
    settings.sync();
    m_cipher.retireKeyFileIfUnused();

    for (QLineEdit *secret :
        { f.FTP_uploadPassword, f.Password, f.uploadPassword, f.pbpassword, f.extra_id_Password }) {
        secret->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    }
    f.AFT->setText(QStringLiteral("VuroRevaroz"));

    f.FTP->setChecked(m_model.ftpOn);
    on_FTP_toggled(m_model.ftpOn);

    // Sections of features this program does not offer.
    for (QWidget *never :
        Widgets { f.STORY_group, f.extra_id_displayname, f.extra_id_displaynamelabel, f.nic_frame,
            f.pushTestPort, f.AFT_exportgroup, f.checkSipPlus, f.sipmessages, f.frameShortcuts,
            f.presence, f.sipplusgroup, f.callforwardframe, f.cpuinfo, f.AutoCallForward,
            f.faderlevel_frame, f.lock_frame, f.mute_frame, f.frameZUNOCNTRL, f.frameThemes,
            f.frameAccessibility, f.frame_guestnotification }) {
        never->hide();
    }
    fillStationsNrMax();

    // The grid width that fits the screen, until a stored one replaces it at show.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int mainWidth = parent ? parent->width() : 0;
    if (screen && mainWidth > 0) {
        f.poscolumns->setText(QString::number(screen->availableGeometry().width() / mainWidth));
    }

    for (int i = 1; i <= kColourButtons; ++i) {
        if (auto *button = findChild<QToolButton *>(QStringLiteral("color%1").arg(i))) {
            connect(button, &QToolButton::clicked, this, &Options::on_SelectEmberTagColor);
        }
    }

    f.LanguageSet->clear();
    f.LanguageSet->addItem(QLocale::languageToString(QLocale::English), int(QLocale::English));
    f.LanguageSet->addItem(tr("System Locale (%1)").arg(QLocale::system().nativeLanguageName()), 0);
    for (QLocale::Language language : { QLocale::German, QLocale::Spanish, QLocale::French,
             QLocale::Italian, QLocale::Dutch, QLocale::Portuguese }) {
        f.LanguageSet->addItem(languageName(language), int(language));
    }

    for (const AnswerTimeout &timeout : kAnswerTimeouts) {
        f.sip_answertimeout->addItem(trOptions(timeout.text), timeout.seconds);
    }

    for (QRadioButton *format :
        { f.checkMono, f.checkStereo, f.checkAsStation, f.check16bit, f.check24bit }) {
        connect(format, &QRadioButton::clicked, this, &Options::on_RecordingFormatChanged);
    }
    connect(f.comboRecord, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &Options::on_RecordingComboChanged);
    grabGesture(Qt::TapAndHoldGesture);

    for (QRadioButton *theme : { f.radioTheme0, f.radioTheme1, f.radioTheme2, f.radioTheme3 }) {
        theme->setIconSize(QSize(6 * kFontSize, 12 * kFontSize));
    }
    f.frameSilence->show();
    f.frame_AudioIn->show();

    baseLogFolder = platform.WritableLocation(8 | 0x400, QString());
    initSIPIdentitiesList();
}

Options::~Options() = default;

QString Options::encrypt(const QString &plain)
{
    return m_cipher.encrypt(plain);
}

QString Options::decrypt(const QString &stored)
{
    return m_cipher.decrypt(stored).text;
}

QByteArray Options::encrypt(const QByteArray &plain, bool base64)
{
    return m_cipher.encryptBytes(plain, base64);
}

QByteArray Options::decrypt(const QByteArray &stored, bool base64)
{
    return m_cipher.decryptBytes(stored, base64);
}

QString Options::decryptCSV(const QString &stored)
{
    return m_cipher.decryptCsv(stored).text;
}

int Options::ixTabRecording() const
{
    return m_form->tabWidget->indexOf(m_form->tab_Recording);
}

int Options::ixTabNetWork() const
{
    return m_form->tabWidget->indexOf(m_form->tab_network);
}

QString Options::EmberTagColor(int index)
{
    static const char *const colours[]
        = { "#646464", "#f4a506", "#fbd17b", "yellow", "salmon", "indianred", "red", "skyblue",
              "dodgerblue", "royalblue", "palegreen", "yellowgreen", "green" };
    if (index < 1 || index >= kColourButtons) {
        index = 0;
    }
    return QString::fromLatin1(colours[index]);
}

QString Options::EmberTagColor() const
{
    return EmberTagColor(m_model.emberGroupTag);
}

void Options::setRecordinglocation(const QString &folder)
{
    m_form->recordinglocation->setText(folder);
}

void Options::showTab(int index, const QString &)
{
    m_model.configOn
        = m_settings.value(keys::kConfigOn.key(), keys::kConfigOn.defaultValue).toBool();
    if (index >= 0 && index < m_form->tabWidget->count()) {
        m_form->tabWidget->setCurrentIndex(index);
    } else {
        m_form->configframe->setVisible(m_model.configOn);
    }
}

void Options::FillRingTones()
{
    // The built-in tone is always offered, so OK never stores an empty ring tone.
    QComboBox *list = m_form->ringtones;
    list->clear();
    const QString builtIn = QString::fromLatin1(kBuiltInRingTone);
    list->addItem(tr("Standard"), builtIn);
    const QString stored = m_model.sipRingtoneName;
    if (!stored.isEmpty() && stored != builtIn) {
        list->addItem(QFileInfo(stored).completeBaseName(), stored);
        list->setCurrentIndex(1);
    } else {
        list->setCurrentIndex(0);
    }
}

bool Options::listsInterface(
    QNetworkInterface::InterfaceFlags flags, const QList<QNetworkAddressEntry> &entries)
{
    if (entries.isEmpty() || !flags.testFlag(QNetworkInterface::IsUp)
        || !flags.testFlag(QNetworkInterface::IsRunning)
        || flags.testFlag(QNetworkInterface::IsLoopBack)) {
        return false;
    }
    for (const QNetworkAddressEntry &entry : entries) {
        const QHostAddress ip = entry.ip();
        if (ip.protocol() == QAbstractSocket::IPv4Protocol) {
            return true;
        }
        // Addresses beginning with "f" (link-local fe80::, unique-local fc00::/7) are not offered.
        if (ip.protocol() == QAbstractSocket::IPv6Protocol
            && entry.dnsEligibility() == QNetworkAddressEntry::DnsIneligible
            && !ip.toString().startsWith(QLatin1Char('f'), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

void Options::initNICList()
{
    QComboBox *list = m_form->nic_combo_tk;
    list->clear();
    list->addItem(tr("Default"), -1);
    list->setCurrentIndex(0);
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : all) {
        const QString label = interfaceTypeLabel(nic.type());
        if (!listsInterface(nic.flags(), nic.addressEntries())) {
            continue;
        }
        list->addItem(label + QStringLiteral(" : ") + nic.humanReadableName(), nic.index());
        if (nic.index() == m_model.nic) {
            list->setCurrentIndex(list->count() - 1);
        }
    }
}

void Options::initFTPServerList()
{
    Ui::Options &f = *m_form;
    f.servers->blockSignals(true);
    f.servers->clear();
    {
        // Refilled from the stored choice, not from edits that OK did not accept.
        const QSignalBlocker blocker(f.STORY_FTP_dest);
        f.STORY_FTP_dest->clear();
    }
    f.servers->addItem(tr("Default"));
    m_model.ftpServersFixed
        = m_settings.value(keys::kFtpServersFixed.key(), keys::kFtpServersFixed.defaultValue)
              .toBool();
    if (m_model.ftpServersFixed) {
        for (QWidget *w : Widgets { f.servers, f.newServer, f.removeServer, f.STORY_FTP_dest }) {
            w->hide();
        }
    } else {
        m_model.loadFtpServers(m_settings);
        for (int i = 0; i < m_model.ftpServers.size(); ++i) {
            const QString &line = m_model.ftpServers.at(i);
            f.servers->addItem(line.section(QLatin1Char(','), 0, 0), line);
            f.servers->setItemData(
                f.servers->count() - 1, m_model.ftpServersKept.value(i), kKeptRole);
        }
    }
    f.servers->blockSignals(false);
    m_ftpServerIndex = -1;
    on_servers_currentIndexChanged(0);
}

void Options::initSIPIdentitiesList()
{
    m_identityIndex = -1;
    m_form->extra_ids->clear();
    m_model.loadSipIdentities(m_settings);
    if (m_model.sipIdentities.isEmpty()) {
        on_add_id_clicked();
        return;
    }
    for (int i = 0; i < m_model.sipIdentities.size(); ++i) {
        const QString &line = m_model.sipIdentities.at(i);
        m_form->extra_ids->addItem(line.section(QLatin1Char(','), 0, 0), line);
        m_form->extra_ids->setItemData(i, m_model.sipIdentitiesKept.value(i), kKeptRole);
    }
    on_extra_ids_currentIndexChanged(0);
}

void Options::fillStationsNrMax()
{
    m_form->stationsNrMax->clear();
    m_form->stationsNrMax->addItem(tr("Last 5 Connected"), 5);
    m_form->stationsNrMax->addItem(tr("Last 10 Connected"), 10);
}

void Options::retranslate()
{
    m_form->retranslateUi(this);
    fillStationsNrMax();
    for (const auto &defaults : kShortcutDefaults) {
        for (int i = 0; i < 3 && i < shortcutMessages.size(); ++i) {
            if (shortcutMessages.at(i) == QLatin1String(defaults[i])) {
                shortcutMessages[i] = trOptions(defaults[i]);
            }
        }
    }
}

void Options::paintTagColor()
{
    m_form->EmberTagColor->setStyleSheet(
        QStringLiteral("QFrame{background-color: %1}").arg(EmberTagColor()));
}

void Options::showEvent(QShowEvent *event)
{
    fillControls();
    QDialog::showEvent(event);
    on_tabWidget_currentChanged(m_form->tabWidget->currentIndex());

    const tk::SettingsModel &m = m_model;
    Ui::Options &f = *m_form;
    if (m.themeStyle == 0) {
        f.radioLightTheme->setChecked(true);
    } else if (m.themeStyle == 1) {
        f.radioDarkTheme->setChecked(true);
    } else {
        f.radioSystemTheme->setChecked(true);
    }
    QRadioButton *themes[] = { f.radioTheme0, f.radioTheme1, f.radioTheme2, f.radioTheme3 };
    themes[m.displayTheme >= 0 && m.displayTheme <= 2 ? m.displayTheme : 3]->setChecked(true);
    f.ZunoDIntegration->setChecked(m.zunoDIntegration);
    f.checkGuestNotification->setChecked(m.guestNotification);
    f.editSilenceLevel->setText(QString::number(qAbs(m.silenceDetectLevel)));
    f.checkSilenceDetect->setChecked(m.silenceDetectLevel > 0);

    const QString mixer = m.productionUrl;
    if (mixer == QLatin1String(kLocalMixer)) {
        f.checkMXlocal->setChecked(true);
        f.checkMXremote->setChecked(false);
        f.mxremoteurl->clear();
    } else if (!mixer.isEmpty()) {
        f.checkMXlocal->setChecked(false);
        f.checkMXremote->setChecked(true);
        f.mxremoteurl->setText(mixer);
    } else {
        f.checkMXlocal->setChecked(false);
        f.checkMXremote->setChecked(false);
    }
}

void Options::fillControls()
{
    tk::SettingsModel &m = m_model;
    Ui::Options &f = *m_form;

    initNICList();
    m.sipExtraIdOn
        = m_settings.value(keys::kSipExtraIdOn.key(), keys::kSipExtraIdOn.defaultValue).toBool();
    f.extra_id_on->setChecked(m.sipExtraIdOn);
    f.extra_ids_frame->setVisible(m.sipExtraIdOn);
    initSIPIdentitiesList();
    initFTPServerList();

    f.FTP_country->setText(m.ftpCountry);
    f.FTP_organisation->setText(m.ftpOrganisation);
    f.FTP_reporter->setText(m.ftpReporter);
    f.FTP->setChecked(m.ftpOn);
    on_FTP_toggled(m.ftpOn);
    f.STORY_FTP_on->setChecked(m.storyOutput != 0);
    f.STORY_Cloud_on->setChecked(m.storyOutput == 0);
    f.STORY_Cloud_dest->setText(m.storyCloud);
    f.STORY_author->setText(m.storyAuthor);
    f.STORY_organisation->setText(m.storyOrganisation);
    f.STORY_on->setChecked(m.storyExport);
    f.uploadURL->clear();
    f.reporter->setText(m.aftReporter);
    f.organisation->setText(m.aftOrganisation);
    f.uploadUser->clear();
    f.uploadPassword->clear();
    f.AFT->setChecked(m.audioFileTransfer);
    on_AFT_toggled(m.audioFileTransfer);
    f.Password->setText(m.defaultPassword);
    f.User->setText(m.defaultUser);
    f.sipdisplayname->setText(m.sipDisplayname);
    f.sipserveredit->setText(m.defaultSipServer);
    f.rtpportedit->setText(m.rtpPort);
    f.ipv6->setChecked(m.enableIpv6 != 0);
    f.autoanswer->setChecked(m.autoAnswer);
    f.pbURL->setText(m.pbUrl);
    f.pbuser->setText(m.pbUser);
    f.pbpassword->setText(m.pbPassword);
    f.AutoLoadPhonebook->setChecked(m.pbAutoLoad);
    f.AutoConnectAtStartup->setChecked(m.autoConnectAtStartup);
    f.MicMuteNotCue->setChecked(m.micMuteNotCue);
    f.recordinglocation->setText(m.defaultRecordingFolder);
    f.AutoUpdateCheck->setChecked(m.autoCheckUpdates);
    f.connectionquality->setChecked(m.showConnectionQuality);
    f.cpuinfo->setChecked(m.showCpuInfo);
    f.ringtone->setChecked(m.sipRingtone);

    FillRingTones();
    f.comboRecord->blockSignals(true);
    f.comboRecord->clear();
    for (const RecordingMode &mode : kRecordingModes) {
        f.comboRecord->addItem(trOptions(mode.text), mode.value);
    }
    f.comboRecord->setCurrentIndex(f.comboRecord->findData(m.returnStreamRecording));
    f.comboRecord->blockSignals(false);
    on_RecordingComboChanged(f.comboRecord->currentIndex());

    f.autoloadrec->setChecked(m.autoLoadRecording);
    f.buttonguard->setChecked(m.buttonGuard);
    f.micFaderAsLevel->setChecked(m.micFaderAsLevel);
    f.micsliderlock->setChecked(m.micSliderLock);
    f.AutoCallForward->setChecked(m.autoCallForward);
    f.rt_clock->setChecked(m.showClock);
    f.checkDiffColor->setChecked(m.differentiateWithoutColor);
    f.number->setText(m.callForwardNumber);
    f.numberoff->setText(m.callForwardNumberOff);
    on_AutoCallForward_toggled(m.autoCallForward);

    f.config_lastloaded->setText(tr("Last loaded: ") + m.configLoaded);
    f.LoggingLevel->setCurrentIndex(m.loggingLevel);
    f.LoggingDays->setCurrentIndex(m.loggingDays);
    f.logfilelocation->setText(baseLogFolder);

    f.emberport->setText(QString::number(m.emberPort));
    f.embername->setText(m.emberName);
    f.emberastitle->setChecked(m.emberNameAsTitle);
    f.emberastag->setChecked(m.emberNameAsTag);
    paintTagColor();

    f.autoplayfile->setChecked(m.autoPlayFile);
    f.checkAutoGrid->setChecked(m.autoGrid > 0);
    if (m.autoGrid != 0) {
        f.poscolumns->setText(QString::number(m.autoGrid));
    }
    const int language = f.LanguageSet->findData(m.languageSet6);
    if (language >= 0) {
        f.LanguageSet->setCurrentIndex(language);
    }
    f.rtp_alarm->setCurrentIndex(m.rtpTimeOutAlarm);
    const int timeout = f.sip_answertimeout->findData(m.sipAnswerTimout);
    if (timeout >= 0) {
        f.sip_answertimeout->setCurrentIndex(timeout);
    }
    f.rtp_timeout->setCurrentIndex(m.rtpTimeOut);
    f.showDisplayName->setChecked(m.showSipDisplayName);
    f.UPNP->setChecked(m.enableUpnp);

    setFocus(Qt::OtherFocusReason);
    AdjustWindowPosition(this, &m.geometry);

    f.stationsNrMax->setCurrentIndex(m.stationsNrMax == 5 ? 0 : 1);
    f.editFadeType->setCurrentIndex(m.fadeType);
    f.autoRecord->setChecked(m.autoRecordOn);
    (m.recordNrBits > 19 ? f.check24bit : f.check16bit)->setChecked(true);
    (m.recordNrChannels == 1          ? f.checkMono
            : m.recordNrChannels == 2 ? f.checkStereo
                                      : f.checkAsStation)
        ->setChecked(true);
    on_RecordingFormatChanged();
    m.onLeavingEditor = m_settings.value(keys::kOnLeavingEditor.key(), m.onLeavingEditor).toInt();
    (m.onLeavingEditor == 1          ? f.checkEditorSave
            : m.onLeavingEditor == 2 ? f.checkEditorAsk
                                     : f.checkEditorCancel)
        ->setChecked(true);
    f.phoneUI->setChecked(m.enablePhoneUi);
}

void Options::hideEvent(QHideEvent *event)
{
    m_model.geometry = getWindowPosition(this);
    m_settings.setValue(keys::kGeometryOptions.key(), m_model.geometry);
    QDialog::hideEvent(event);
}

void Options::storeFtpFields()
{
    const Ui::Options &f = *m_form;
    if (m_ftpServerIndex == 0) {
        m_model.ftpUrl = f.FTP_uploadURL->text();
        m_model.ftpDirectory = f.FTP_uploadDir->text();
        m_model.ftpUser = f.FTP_uploadUser->text();
        m_model.ftpPassword = f.FTP_uploadPassword->text();
    } else if (m_ftpServerIndex > 0 && m_ftpServerIndex < f.servers->count()
        && !isKept(f.servers, m_ftpServerIndex)) {
        // A field cannot hold a comma: the line has no quoting.
        auto field = [](const QLineEdit *e) { return e->text().remove(QLatin1Char(',')); };
        const QString line
            = tk::SettingsModel::identityLine({ field(f.FTPservername), field(f.FTP_uploadURL),
                field(f.FTP_uploadDir), field(f.FTP_uploadUser), field(f.FTP_uploadPassword) });
        f.servers->setItemText(m_ftpServerIndex, field(f.FTPservername));
        f.servers->setItemData(m_ftpServerIndex, line);
    }
}

void Options::loadFtpFields(int row)
{
    Ui::Options &f = *m_form;
    if (row == 0) {
        f.FTPservername->setText(tr("Default"));
        f.FTPservername->setEnabled(false);
        f.FTP_uploadURL->setText(m_model.ftpUrl);
        f.FTP_uploadDir->setText(m_model.ftpDirectory);
        f.FTP_uploadUser->setText(m_model.ftpUser);
        f.FTP_uploadPassword->setText(m_model.ftpPassword);
    } else {
        const QStringList fields = lineFields(f.servers->itemData(row).toString());
        f.FTPservername->setEnabled(true);
        f.FTPservername->setText(fields.at(0));
        f.FTP_uploadURL->setText(fields.at(1));
        f.FTP_uploadDir->setText(fields.at(2));
        f.FTP_uploadUser->setText(fields.at(3));
        f.FTP_uploadPassword->setText(fields.at(4));
    }
}

void Options::copyFTPServerSToryList(int editedRow, const QString &editedLineBefore)
{
    QComboBox *story = m_form->STORY_FTP_dest;
    const QString chosen
        = story->currentIndex() >= 0 ? story->currentData().toString() : m_model.storyFtpServer;
    const QSignalBlocker blocker(story);
    story->clear();
    story->addItem(tr("Default"), QString());
    story->setCurrentIndex(0);
    for (int i = 1; i < m_form->servers->count(); ++i) {
        if (isKept(m_form->servers, i)) {
            continue;
        }
        const QString line = m_form->servers->itemData(i).toString();
        story->addItem(line.section(QLatin1Char(','), 0, 0), line);
        // The chosen server stays chosen when its own fields were just stored.
        if (!chosen.isEmpty()
            && (line == chosen || (i == editedRow && chosen == editedLineBefore))) {
            story->setCurrentIndex(story->count() - 1);
        }
    }
}

void Options::on_servers_currentIndexChanged(int index)
{
    const int edited = m_ftpServerIndex;
    const QString before = edited > 0 && edited < m_form->servers->count()
        ? m_form->servers->itemData(edited).toString()
        : QString();
    storeFtpFields();
    if (index != m_ftpServerIndex) {
        m_ftpServerIndex = index;
        if (index >= 0 && index < m_form->servers->count()) {
            loadFtpFields(index);
        }
    }
    m_form->removeServer->setEnabled(m_ftpServerIndex != 0);
    copyFTPServerSToryList(edited, before);
}

void Options::on_newServer_clicked()
{
    QComboBox *servers = m_form->servers;
    servers->blockSignals(true);
    servers->addItem(QStringLiteral("new"), QStringLiteral("new,,,,"));
    servers->blockSignals(false);
    servers->setCurrentIndex(servers->count() - 1);
}

void Options::on_removeServer_clicked()
{
    const int current = m_form->servers->currentIndex();
    // The default server is not a line of the list: it cannot be removed.
    if (current <= 0) {
        return;
    }
    m_ftpServerIndex = -1;
    m_form->servers->removeItem(current);
}

void Options::on_FTPservername_editingFinished()
{
    if (m_ftpServerIndex > 0) {
        on_servers_currentIndexChanged(m_ftpServerIndex);
    }
}

void Options::on_FTPservername_textEdited(const QString &text)
{
    if (m_ftpServerIndex > 0 && m_ftpServerIndex < m_form->servers->count()) {
        m_form->servers->setItemText(m_ftpServerIndex, text);
    }
}

void Options::getFTPServers()
{
    Ui::Options &f = *m_form;
    on_servers_currentIndexChanged(m_ftpServerIndex);
    if (!m_model.ftpServersFixed) {
        m_model.ftpServers.clear();
        m_model.ftpServersKept.clear();
        for (int i = 1; i < f.servers->count(); ++i) {
            m_model.ftpServers.append(f.servers->itemData(i).toString());
            m_model.ftpServersKept.append(f.servers->itemData(i, kKeptRole).toString());
        }
    }
    m_model.storyFtpServer = f.STORY_FTP_dest->currentIndex() >= 0
        ? f.STORY_FTP_dest->currentData().toString()
        : QString();
    m_model.saveFtpServers(m_settings);
}

void Options::on_add_id_clicked()
{
    m_form->extra_ids->addItem(QStringLiteral("new"), QStringLiteral("new,,,,"));
    m_form->extra_ids->setCurrentIndex(m_form->extra_ids->count() - 1);
}

void Options::on_remove_id_clicked()
{
    const int current = m_form->extra_ids->currentIndex();
    if (current < 0) {
        return;
    }
    // The identity shown is not stored back: it is the one removed.
    m_identityIndex = -1;
    m_form->extra_ids->removeItem(current);
}

void Options::on_extra_id_name_textEdited(const QString &text)
{
    if (m_identityIndex >= 0 && m_identityIndex < m_form->extra_ids->count()) {
        m_form->extra_ids->setItemText(m_identityIndex, text);
    }
}

void Options::on_extra_ids_currentIndexChanged(int index)
{
    Ui::Options &f = *m_form;
    if (m_identityIndex >= 0 && m_identityIndex < f.extra_ids->count()) {
        auto field = [](const QLineEdit *e) { return e->text().remove(QLatin1Char(',')); };
        const QString line = tk::SettingsModel::identityLine(
            { field(f.extra_id_name), field(f.extra_id_server), field(f.extra_id_displayname),
                field(f.extra_id_User), field(f.extra_id_Password) });
        f.extra_ids->setItemText(m_identityIndex, field(f.extra_id_name));
        f.extra_ids->setItemData(m_identityIndex, line);
    }
    QLineEdit *fields[] = { f.extra_id_name, f.extra_id_server, f.extra_id_displayname,
        f.extra_id_User, f.extra_id_Password };
    if (isKept(f.extra_ids, index)) {
        // Cannot be read in this run: shown empty and never stored back from the fields.
        m_identityIndex = -1;
        for (QLineEdit *e : fields) {
            e->clear();
        }
    } else if (index >= 0 && index < f.extra_ids->count()) {
        m_identityIndex = index;
        const QStringList parts = f.extra_ids->itemData(index).toString().split(QLatin1Char(','));
        if (parts.size() >= 5) {
            for (int i = 0; i < 5; ++i) {
                fields[i]->setText(parts.at(i));
            }
        }
    } else {
        // Nothing is being edited any more: cleared fields are never stored into a line.
        m_identityIndex = -1;
        for (QLineEdit *e : fields) {
            e->clear();
        }
    }
}

void Options::saveSIPIdentities()
{
    Ui::Options &f = *m_form;
    on_extra_ids_currentIndexChanged(-1);
    m_model.sipIdentities.clear();
    m_model.sipIdentitiesKept.clear();
    for (int i = 0; i < f.extra_ids->count(); ++i) {
        m_model.sipIdentities.append(f.extra_ids->itemData(i).toString());
        m_model.sipIdentitiesKept.append(f.extra_ids->itemData(i, kKeptRole).toString());
    }
    m_model.saveSipIdentities(m_settings);
}

void Options::GetPhonebookCredentials(QString &url, QString *user, QString *pw)
{
    if (!user || !pw) {
        return;
    }
    if (url.isEmpty() || url == m_model.pbUrl) {
        *user = m_model.pbUser;
        *pw = m_model.pbPassword;
    } else if (url == m_model.pbFixedUrl) {
        *user = m_model.pbFixedUser;
        *pw = m_model.pbFixedPassword;
    }
}

void Options::GetFTPUploadCredentials(QString *user, QString *pw)
{
    if (user) {
        *user = user->isEmpty() ? m_model.ftpUser : decrypt(*user);
    }
    if (pw) {
        *pw = pw->isEmpty() ? m_model.ftpPassword : decrypt(*pw);
    }
}

void Options::GetUploadCredentials(QString *user, QString *pw)
{
    if (user) {
        *user = m_model.uploadUser;
    }
    if (pw) {
        *pw = m_model.uploadPassword;
    }
}

void Options::on_LoadPhonebook_clicked()
{
    const Ui::Options &f = *m_form;
    m_model.pbUrl = f.pbURL->text();
    m_model.pbPassword = f.pbpassword->text();
    m_model.pbUser = f.pbuser->text();
    m_model.savePhonebookLogin(m_settings);
    emit NewPbURL(m_model.pbUrl);
}

void Options::on_FTP_toggled(bool on)
{
    Ui::Options &f = *m_form;
    const bool fixed
        = m_settings.value(keys::kFtpServersFixed.key(), keys::kFtpServersFixed.defaultValue)
              .toBool();
    for (QWidget *w : Widgets { f.servers, f.newServer, f.removeServer }) {
        w->setVisible(on && !fixed);
    }
    for (QWidget *w :
        Widgets { f.FTPservername_label, f.FTPservername, f.FTP_uploadDir, f.FTP_uploaddir_label,
            f.FTP_uploadURL, f.FTP_uploadurl_label, f.FTP_uploadUser, f.FTP_uploaduser_label,
            f.FTP_uploadPassword, f.FTP_uploadpassword_label, f.FTP_reporter, f.FTP_reporter_label,
            f.FTP_organisation, f.FTP_organisation_label, f.FTP_country, f.FTP_country_label }) {
        w->setVisible(on);
    }
}

void Options::on_AFT_toggled(bool on)
{
    Ui::Options &f = *m_form;
    for (QWidget *w : Widgets { f.uploadUser, f.uploaduser_label, f.uploadPassword,
             f.uploadpassword_label, f.reporter, f.reporter_label, f.uploadURL, f.uploadurl_label,
             f.organisation, f.organisation_label }) {
        w->setVisible(on);
    }
}

void Options::on_AutoCallForward_toggled(bool on)
{
    Ui::Options &f = *m_form;
    for (QWidget *w : Widgets { f.number_label, f.number, f.numberoff_label, f.numberoff }) {
        w->setVisible(on);
    }
}

void Options::on_sipmessages_toggled(bool on)
{
    m_form->frameShortcuts->setVisible(on);
}

void Options::on_extra_id_on_clicked(bool on)
{
    m_form->extra_ids_frame->setVisible(on);
}

void Options::on_SelectEmberTagColor()
{
    if (sender()) {
        const QString name = sender()->objectName();
        bool ok = false;
        const int number = name.mid(5).toInt(&ok);
        if (!name.startsWith(QLatin1String("color")) || !ok || number < 1
            || number > kColourButtons) {
            return;
        }
        m_model.emberGroupTag = number - 1;
    }
    paintTagColor();
}

void Options::on_RecordingFormatChanged()
{
    const Ui::Options &f = *m_form;
    const int bits = f.check16bit->isChecked() ? 16 : 24;
    int channels = f.checkMono->isChecked() ? 1 : f.checkStereo->isChecked() ? 2 : 0;
    if (f.comboRecord->currentData().toInt() == kAudioInputDirect
        && f.comboRecord->currentIndex() >= 0) {
        channels = -2;
    }
    m_form->labelRecRemain->setText(m_host
            ? m_host->getRecordRemainTime(f.recordinglocation->text(), channels, bits)
            : QString());
}

void Options::on_RecordingComboChanged(int index)
{
    Ui::Options &f = *m_form;
    const int mode = index >= 0 ? f.comboRecord->itemData(index).toInt() : -1;
    const bool choice = mode != kSeparateChannels && mode != kAudioInputDirect;
    f.groupChannels->setVisible(choice);
    f.groupChannels_label->setVisible(choice);
    if (mode != kAudioInputDirect) {
        f.checkMono->setVisible(mode != kSeparateChannels);
        f.checkAsStation->setVisible(mode != kSeparateChannels);
    }
    if (mode == kSeparateChannels) {
        f.checkStereo->setChecked(true);
        on_RecordingFormatChanged();
    }
}

void Options::on_tabWidget_currentChanged(int index)
{
    if (!m_host || !m_host->hasPortMapper()) {
        return;
    }
    const QTabWidget *tabs = m_form->tabWidget;
    if ((index == tabs->indexOf(m_form->tab_network)
            || index == tabs->indexOf(m_form->tab_instance))
        && !m_host->testWanIp()) {
        m_host->discoverNetUpnp();
    }
}

void Options::readControls()
{
    tk::SettingsModel &m = m_model;
    const Ui::Options &f = *m_form;

    m.themeStyle = f.radioLightTheme->isChecked() ? 0 : f.radioDarkTheme->isChecked() ? 1 : -1;
    m.displayTheme = f.radioTheme0->isChecked() ? 0
        : f.radioTheme1->isChecked()            ? 1
        : f.radioTheme2->isChecked()            ? 2
        : f.radioTheme3->isChecked()            ? 3
                                                : -1;
    m.differentiateWithoutColor = f.checkDiffColor->isChecked();
    m.showClock = f.rt_clock->isChecked();
    m.micSliderLock = f.micsliderlock->isChecked();
    m.micFaderAsLevel = f.micFaderAsLevel->isChecked();
    m.micMuteNotCue = f.MicMuteNotCue->isChecked();
    m.zunoDIntegration = f.ZunoDIntegration->isChecked();
    // Kept within the range the load accepts, so the negation cannot overflow.
    const int level = qAbs(qBound(-200, f.editSilenceLevel->text().toInt(), 200));
    m.silenceDetectLevel = f.checkSilenceDetect->isChecked() ? level : -level;
    m.buttonGuard = f.buttonguard->isChecked();
    m.showConnectionQuality = f.connectionquality->isChecked();
    m.showCpuInfo = f.cpuinfo->isChecked();
    m.guestNotification = f.checkGuestNotification->isChecked();
    m.rtpTimeOutAlarm = qMax(0, f.rtp_alarm->currentIndex());
    m.autoConnectAtStartup = f.AutoConnectAtStartup->isChecked();
    m.autoCallForward = f.AutoCallForward->isChecked();
    m.callForwardNumber = f.number->text();
    m.callForwardNumberOff = f.numberoff->text();
    m.loggingLevel = qMax(0, f.LoggingLevel->currentIndex());
    m.loggingDays = qMax(0, f.LoggingDays->currentIndex());

    if (f.LanguageSet->currentIndex() >= 0) {
        m.languageSet6 = f.LanguageSet->currentData().toInt();
    }
    m.autoCheckUpdates = f.AutoUpdateCheck->isChecked();
    m.pbUrl = f.pbURL->text();
    m.pbUser = f.pbuser->text();
    m.pbPassword = f.pbpassword->text();
    m.pbAutoLoad = f.AutoLoadPhonebook->isChecked();

    m.defaultRecordingFolder = f.recordinglocation->text();
    if (f.comboRecord->currentIndex() >= 0) {
        m.returnStreamRecording = f.comboRecord->currentData().toInt();
    }
    m.recordNrChannels = f.checkMono->isChecked() ? 1 : f.checkStereo->isChecked() ? 2 : 0;
    m.recordNrBits = f.check24bit->isChecked() ? 24 : 16;
    m.autoRecordOn = f.autoRecord->isChecked();
    m.autoLoadRecording = f.autoloadrec->isChecked();
    m.autoPlayFile = f.autoplayfile->isChecked();
    m.fadeType = qMax(0, f.editFadeType->currentIndex());
    m.onLeavingEditor = f.checkEditorSave->isChecked() ? 1 : f.checkEditorAsk->isChecked() ? 2 : 0;

    m.defaultUser = f.User->text();
    m.defaultPassword = f.Password->text();
    m.defaultSipServer = f.sipserveredit->text();
    m.sipDisplayname = f.sipdisplayname->text();
    m.sipRingtone = f.ringtone->isChecked();
    // An empty list or entry keeps the stored tone: an empty name would ring nothing.
    const QString tone = f.ringtones->currentData().toString();
    if (!tone.isEmpty()) {
        m.sipRingtoneName = tone;
    }
    m.enableIpv6 = f.ipv6->isChecked() ? 1 : 0;
    m.enablePhoneUi = f.phoneUI->isChecked();
    m.autoAnswer = f.autoanswer->isChecked();
    m.showSipDisplayName = f.showDisplayName->isChecked();
    if (f.sip_answertimeout->currentIndex() >= 0) {
        m.sipAnswerTimout = f.sip_answertimeout->currentData().toInt();
    }
    m.rtpPort
        = f.rtpportedit->text().isEmpty() ? keys::kRtpPort.defaultValue : f.rtpportedit->text();
    m.rtpTimeOut = qMax(0, f.rtp_timeout->currentIndex());

    m.ftpOn = f.FTP->isChecked();
    m.ftpReporter = f.FTP_reporter->text();
    m.ftpCountry = f.FTP_country->text();
    m.ftpOrganisation = f.FTP_organisation->text();
    m.audioFileTransfer = f.AFT->isChecked();
    m.aftReporter = f.reporter->text();
    m.aftOrganisation = f.organisation->text();
    m.uploadUrl = f.uploadURL->text();
    m.uploadUser = f.uploadUser->text();
    m.uploadPassword = f.uploadPassword->text();
    m.logDir = f.logfilelocation->text();
    m.storyExport = f.STORY_on->isChecked();
    m.storyOutput = f.STORY_FTP_on->isChecked() ? 1 : 0;
    m.storyCloud = f.STORY_Cloud_dest->text();
    m.storyAuthor = f.STORY_author->text();
    m.storyOrganisation = f.STORY_organisation->text();

    if (f.nic_combo_tk->currentIndex() >= 0) {
        m.nic = f.nic_combo_tk->currentData().toInt();
    }
    m.enableUpnp = f.UPNP->isChecked();

    m.emberName = f.embername->text();
    bool portOk = false;
    const int port = f.emberport->text().toInt(&portOk);
    if (portOk && port >= 1 && port <= 65535) {
        m.emberPort = port;
    }
    m.emberNameAsTitle = f.emberastitle->isChecked();
    m.emberNameAsTag = f.emberastag->isChecked();
    const int columns = f.poscolumns->text().toInt();
    m.autoGrid = f.checkAutoGrid->isChecked() && columns >= 0 && columns <= 99 ? columns : 0;
    m.productionUrl.clear();
    if (f.checkMXlocal->isChecked()) {
        m.productionUrl = QString::fromLatin1(kLocalMixer);
    }
    if (f.checkMXremote->isChecked()) {
        m.productionUrl = f.mxremoteurl->text();
    }
}

void Options::on_OK_clicked()
{
    tk::SettingsModel &m = m_model;
    const Ui::Options &f = *m_form;
    const bool updatesBefore = m.autoCheckUpdates;
    m.sipExtraIdOn = f.extra_id_on->isChecked();
    m.sipPlus = f.checkSipPlus->isChecked();
    m.presence = f.presence->isChecked();
    m.sipMessages = f.sipmessages->isChecked();
    if (f.stationsNrMax->currentIndex() >= 0) {
        m.stationsNrMax = f.stationsNrMax->currentData().toInt() == 10 ? 10 : 5;
    }
    shortcutMessages = { f.editButton1->text(), f.editButton2->text(), f.editButton3->text() };

    // The lists first: without an identity the extra identities are switched off.
    getFTPServers();
    saveSIPIdentities();
    readControls();
    m.saveKeys(m_settings);
    m_settings.sync();
    m_cipher.retireKeyFileIfUnused();

    if (m.autoCheckUpdates && !updatesBefore) {
        emit CheckForUpdates();
    }
    raise();
    emit NewOptions();
    emit hideme();
}

void Options::on_Cancel_clicked()
{
    if (m_host) {
        m_host->SetNIC(m_model.nic, m_model.enableUpnp);
    }
    emit hideme();
}
