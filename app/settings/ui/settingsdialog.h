// The settings dialog of an instance: the settings model shown on a form of seven pages.
#pragma once

#include <QDialog>
#include <QList>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/settings/credentialcipher.h"
#include "app/settings/settingsmodel.h"

class MessageScrambler;
class UPnPio;
class QJsonObject;
class QJsonValue;
class QSettings;

namespace Ui {
class Options;
}

// What the dialog asks of the engine controller. The main window passes its controller in; a
// dialog without one shows no remaining recording time and starts no discovery.
class OptionsHost
{
public:
    virtual ~OptionsHost() = default;
    // The controller has a UPnP port-mapping object.
    virtual bool hasPortMapper() const = 0;
    // A public address is known.
    virtual bool testWanIp() = 0;
    // Starts UPnP discovery; the answer arrives later.
    virtual void discoverNetUpnp() = 0;
    // The recording time left in folder for the format (channels −2 = audio input direct,
    // 0 = as the station sends), as the label shows it.
    virtual QString getRecordRemainTime(const QString &folder, int channels, int bits) = 0;
    // Applies the network interface (−1 = default) and the UPnP choice.
    virtual void SetNIC(int interfaceIndex, bool upnp) = 0;
    // Hands a chosen recording folder to the controller (CLiveLib::SetRecordFile), which checks
    // that a recording can be made there. A host without recording leaves it.
    virtual void SetRecordFile(
        const QString &folder, const QString &name, int number, const QString &pattern)
    {
        Q_UNUSED(folder);
        Q_UNUSED(name);
        Q_UNUSED(number);
        Q_UNUSED(pattern);
    }
    // The controller's UPnP object for the chosen interface; null while UPnP is not in use.
    virtual UPnPio *upnpObject() { return nullptr; }
    // The controller's local address texts.
    virtual QString localIpv4Text() { return QString(); }
    virtual QString localIpv6Text() { return QString(); }
    // Connects the UPnP object's portTestresult, queued, to the controller's result slot
    // (CLiveLib::slot_testServerPortResult), then starts the test of port
    // (CLiveLib::testServerPort).
    virtual void connectPortTestResult(UPnPio *upnp) { Q_UNUSED(upnp); }
    virtual void testServerPort(int port, bool tcp)
    {
        Q_UNUSED(port);
        Q_UNUSED(tcp);
    }
};

// One modal dialog per instance, made once by the main window and kept until it goes; GUI thread
// only. The constructor loads the model from settings (which must outlive the dialog); each show
// refills the controls from the model, OK writes them back, Cancel writes nothing.
class Options : public QDialog
{
    Q_OBJECT

public:
    // cipher protects the stored credentials and must outlive the dialog.
    Options(QSettings &settings, tk::CredentialCipher &cipher,
        const tk::SettingsLoadContext &context, QWidget *parent = nullptr);
    ~Options() override;

    tk::SettingsModel &model() { return m_model; }
    const tk::SettingsModel &model() const { return m_model; }
    // Not owned; null detaches.
    void setHost(OptionsHost *host) { m_host = host; }

    // Protected text form of a credential (empty for empty text) and its inverse (empty when
    // the value does not decipher).
    QString encrypt(const QString &plain);
    QString decrypt(const QString &stored);
    // Byte forms (see tk::CredentialCipher::encryptBytes).
    QByteArray encrypt(const QByteArray &plain, bool base64);
    QByteArray decrypt(const QByteArray &stored, bool base64);
    // The plain line of a stored identity or server line, whole or in the older form with
    // fields 4 and 5 protected singly; empty when it does not decipher.
    QString decryptCSV(const QString &stored);

    // Opens on page index (0 … 6) when it exists; otherwise keeps the page and shows the
    // remote-configuration section only while "Options/ConfigOn" is set. The text is not used.
    void showTab(int index, const QString &unused = QString());
    int ixTabRecording() const;
    int ixTabNetWork() const;

    // Colour name of the group tag of the model; indices outside 1 … 12 give "#646464".
    QString EmberTagColor() const;
    static QString EmberTagColor(int index);

    void setRecordinglocation(const QString &folder);
    // The ring tones offered: the built-in tone, and the stored one when it is another.
    void FillRingTones();
    void initNICList();
    // An interface is offered when it is up, running and not loopback, and has an IPv4
    // address or an IPv6 address that is DNS-ineligible and does not begin with "f".
    static bool listsInterface(
        QNetworkInterface::InterfaceFlags flags, const QList<QNetworkAddressEntry> &entries);
    void initFTPServerList();
    void initSIPIdentitiesList();

    // Not slots, so that the by-name connection of the form does not look for widgets of these
    // names; the constructor connects them.
    // A colour button: the group tag becomes the button's number minus 1.
    void on_SelectEmberTagColor();
    // Recomputes the remaining recording time.
    void on_RecordingFormatChanged();
    // Shows or hides the channel choice for the recording mode at index.
    void on_RecordingComboChanged(int index);

    // Stores the two lists (OK does, before the other keys).
    void getFTPServers();
    void saveSIPIdentities();
    // Rebuilds the Story destination list from the servers, keeping the chosen line; also when
    // that line is the one of server editedRow just stored (it was editedLineBefore).
    void copyFTPServerSToryList(int editedRow = -1, const QString &editedLineBefore = QString());

    // Re-texts the form in the current language; user-typed shortcut messages stay.
    void retranslate();

    // From the main window: the instance name and tag colour set over the manager link, a fixed
    // Ember+ port from the command line (the field is disabled), the grid column count of
    // another instance (negative counts are ignored). Each writes its keys at once.
    void changeEmberName(const QString &name, int tag);
    void setFixedEmberPort(int port);
    void setFixedAutoGrid(int columns);
    // The text of the recording folder field (not the held folder).
    QString recordinglocation() const;
    // The global-data document: default SIP server and user, default upload server, a recording
    // length. Written at once and announced with NewOptions.
    void updateWithJSON_GlobalData(const QJsonObject &obj);
    // The default SIP account from a "sip_creds" text with the query items "user" (user@server)
    // and "pw". The text carries a password and is never logged.
    void setDefaultSIPfromURI(const QString &uri);

    // A machine-independent copy of source for a backup archive: credentials deciphered and
    // the home folder as "%userprofile%", sealed as a whole under a key derived from password
    // (see tk::backupseal). The installation id is left out. False for an empty password, an
    // empty source or a failed write.
    bool BackupSettings(QSettings *source, const QString &backupFile, const QString &password);
    // Turns a backup copy into target: a sealed copy is opened and checked before target
    // changes (false for another password or a damaged file); older copies (credentials
    // scrambled with the password, or plain) are taken as they are. Afterwards target holds
    // exactly the backup's keys, credentials protected for this installation, and its own
    // "System/id".
    bool RestoreSettings(const QString &backupFile, QSettings *target, const QString &password);
    // "TeskStudio-Backup-<ISO date>.zip".
    static QString defaultBackupName();

    // The three shortcut messages, in the order of their fields.
    QStringList shortcutMessages;
    // The base log folder shown on the General page.
    QString baseLogFolder;

signals:
    void NewOptions();
    void SetXTalkCompensation(bool on);
    void CheckForUpdates();
    void reloadConfig();
    void signalBackupData(QString folder);
    void signalRestoreData(QString folder);
    void NewPbURL(QString url);
    void hideme();

public slots:
    // The Network tab's summary of the interface and what UPnP found; every value from the
    // controller, the interfaces or a router is escaped.
    void updateUpnpInfo();
    // Answered before the emitting call returns (direct connections). The default phonebook's
    // login for an empty url or its address, the fixed phonebook's for its address; other urls
    // leave user and pw as they are. Nothing without both pointers.
    void GetPhonebookCredentials(QString &url, QString *user, QString *pw);
    // A given user or password (protected text) deciphered; an empty one becomes the default
    // upload server's.
    void GetFTPUploadCredentials(QString *user, QString *pw);
    // The held login of the audio file transfer destination.
    void GetUploadCredentials(QString *user, QString *pw);
    // A remote configuration document: applied to the model, the controls and the file, then
    // announced with NewOptions. An empty document or one with "msg" changes nothing.
    void updateWithJSON(const QJsonObject &config);

private slots:
    void on_OK_clicked();
    void on_LoadPhonebook_clicked();
    void on_newServer_clicked();
    void on_removeServer_clicked();
    void on_FTPservername_editingFinished();
    void on_FTPservername_textEdited(const QString &text);
    void on_remove_id_clicked();
    void on_extra_id_name_textEdited(const QString &text);
    void on_Cancel_clicked();
    void on_AutoCallForward_toggled(bool on);
    void on_AFT_toggled(bool on);
    void on_FTP_toggled(bool on);
    void on_sipmessages_toggled(bool on);
    void on_servers_currentIndexChanged(int index);
    void on_extra_id_on_clicked(bool on);
    void on_add_id_clicked();
    void on_extra_ids_currentIndexChanged(int index);
    void on_tabWidget_currentChanged(int index);
    void on_update_config_clicked();
    void on_pushTestPort_clicked();
    void on_nic_combo_tk_activated(int index);
    void on_UPNP_clicked(bool checked);
    void on_BackupData_clicked();
    void on_RestoreData_clicked();
    void doBackupData(const QString &file);
    void doRestoreData(const QString &file);
    void NewDefaultFolder(const QString &folder);
    void on_ChooseLocation_Log_clicked();
    void on_ChooseLocation_clicked();
    void on_StoryDir_clicked();
    void on_presence_toggled(bool on);
    void on_checkSipPlus_toggled(bool on);
    void on_STORY_on_toggled(bool on);
    void on_autoloadrec_clicked(bool checked);
    void on_autoplayfile_clicked(bool checked);
    void on_checkMXlocal_clicked();
    void on_checkMXremote_clicked();
    void on_playRingTone_clicked();
    void on_gotoLog_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fillControls();
    void readControls();
    void storeFtpFields();
    void loadFtpFields(int row);
    void fillStationsNrMax();
    void paintTagColor();
    // A folder chosen in a folder dialog starting at start; empty when cancelled.
    QString chooseFolder(const QString &title, const QString &start);
    // An AES-enciphered document value into target: an empty text clears it; one that does not
    // decipher keeps it and is named in m_remoteErrors.
    void takeEnciphered(const QJsonValue &value, const char *key, QString &target);
    QStringList m_remoteErrors;
    // A value of an older backup, scrambled with the password: true and text replaced by the
    // plain text when it unscrambles to text beginning with a printable byte.
    static bool unscrambleLegacy(MessageScrambler &scrambler, QString &text);

    std::unique_ptr<Ui::Options> m_form;
    QSettings &m_settings;
    tk::CredentialCipher &m_cipher;
    tk::SettingsModel m_model;
    OptionsHost *m_host = nullptr;
    // Row of the identity or FTP server whose fields are on the form; −1 = none.
    int m_identityIndex = -1;
    int m_ftpServerIndex = -1;
};
