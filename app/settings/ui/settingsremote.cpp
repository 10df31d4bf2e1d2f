// The settings dialog's remote configuration: the configuration document, the global-data
// document and the SIP account text, each applied to the model, the file and the controls.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QSettings>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <cmath>
#include <limits>

#include "app/settings/settingkeys.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/log/tracelog.h"
#include "foundation/ui/xplatform.h"
#include "ui_settingsdialog.h"

namespace keys = tk::keys;

namespace {

// The text is put into the markup as it stands, so a caller holding outside text must escape it
// first, as updateWithJSON does with msg.
QString redSpan(const QString &text)
{
    return QStringLiteral("<span style=\"color:#ff2222;\">%1</span>").arg(text);
}

// An explicit JSON null counts as present. A text member sent as null therefore overwrites its
// setting with an empty string, while a missing member leaves the setting alone.
bool present(const QJsonObject &o, const char *key)
{
    return !o.value(QLatin1String(key)).isUndefined();
}

// A value that is not a string gives an empty text, not its digits, which is why sip_rtp_port is
// read by its own code.
QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// A switch given as a JSON boolean or as a number (non-zero = on); other types are off.
bool switchOn(const QJsonValue &v)
{
    return v.isBool() ? v.toBool() : v.toDouble() != 0.0;
}

// A path that climbs out of the folder it is joined to.
bool climbs(const QString &relative)
{
    // Whole path parts are compared: "a/../b" climbs, but "a..b" is an ordinary name and passes.
    const QStringList parts = QDir::fromNativeSeparators(relative).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

} // namespace

void Options::on_update_config_clicked()
{
    m_form->config_lastloaded->setText(tr("Loading..."));
    QThread::msleep(50);
    // Lets the label repaint before reloadConfig is emitted, since a directly connected receiver
    // holds this thread until it returns. Other waiting events, clicks included, are handled here
    // too.
    QCoreApplication::processEvents();
    emit reloadConfig();
}

// Has three outcomes: an empty value clears target, a value that deciphers replaces it, and a
// failure leaves it untouched and adds key to m_remoteErrors. updateWithJSON calls it just for
// members that are present, so a missing credential is not cleared.
void Options::takeEnciphered(const QJsonValue &value, const char *key, QString &target)
{
    // A value of another JSON type also becomes empty here and so clears the credential.
    const QByteArray hex = value.toString().toLatin1();
    if (hex.isEmpty()) {
        target.clear();
        return;
    }
    // Without a cipher the result is empty, which the next test treats like a failed decryption.
    // An enciphered empty text counts as a failure as well, so a credential is cleared by sending
    // the member empty.
    const QByteArray plain
        = m_model.remoteConfigCipher ? m_model.remoteConfigCipher->decrypt(hex) : QByteArray();
    if (plain.isEmpty()) {
        // The working credential stays; the value itself is never traced.
        TraceL(1, "remote configuration: %s does not decipher, the previous value is kept", key);
        m_remoteErrors.append(QString::fromLatin1(key));
        return;
    }
    target = QString::fromUtf8(plain);
}

// Works section by section: members that are present change the model, then the section is written
// to the settings from the model, whether or not its members came. A partial document thus leaves
// the other values as they were and still stores a complete set.
void Options::updateWithJSON(const QJsonObject &config)
{
    tk::SettingsModel &m = m_model;
    Ui::Options &f = *m_form;
    QSettings &s = m_settings;

    if (config.isEmpty()) {
        f.config_lastloaded->setText(
            redSpan(tr("Error: Please contact your support. Your config could not be loaded.")));
        return;
    }
    // A document with msg is treated as a message alone: its other members are ignored, even when
    // they hold valid settings.
    if (present(config, "msg")) {
        // Outside text: shown as it is, never as markup.
        f.config_lastloaded->setText(redSpan(text(config, "msg").toHtmlEscaped()));
        return;
    }
    // Must come before the other sections, because a document that switches the remote
    // configuration off is applied no further than this. Without remote_on the stored switch stays
    // as it is and the rest is still applied.
    if (present(config, "remote_on")) {
        m.configOn = switchOn(config.value(QLatin1String("remote_on")));
        f.configframe->setVisible(m.configOn);
        s.setValue(keys::kConfigOn.key(), m.configOn);
        if (!m.configOn) {
            return;
        }
    }
    // The list covers one run: takeEnciphered and the recording folder check add to it, and the
    // status label shows it at the end.
    m_remoteErrors.clear();

    if (present(config, "sip_srv"))
        m.defaultSipServer = text(config, "sip_srv");
    if (present(config, "sip_uri"))
        m.defaultUser = text(config, "sip_uri");
    if (present(config, "sip_pw"))
        takeEnciphered(config.value(QLatin1String("sip_pw")), "sip_pw", m.defaultPassword);
    if (present(config, "sip_name"))
        m.sipDisplayname = text(config, "sip_name");
    if (present(config, "sip_rtp_port")) {
        // The number 5004 and the string "5004" both give "5004". A number with a fraction gives
        // "0", and a boolean or null gives an empty text.
        const QJsonValue port = config.value(QLatin1String("sip_rtp_port"));
        m.rtpPort = port.isDouble() ? QString::number(port.toInteger()) : port.toString();
    }
    if (present(config, "sip_autoanswer"))
        m.autoAnswer = switchOn(config.value(QLatin1String("sip_autoanswer")));
    if (present(config, "sip_ringtone"))
        m.sipRingtone = switchOn(config.value(QLatin1String("sip_ringtone")));
    // Set from the model and not from the document, so a password that was refused shows its
    // previous value again.
    f.Password->setText(m.defaultPassword);
    f.User->setText(m.defaultUser);
    f.sipserveredit->setText(m.defaultSipServer);
    f.rtpportedit->setText(m.rtpPort);
    f.autoanswer->setChecked(m.autoAnswer);
    f.ringtone->setChecked(m.sipRingtone);
    m.writeProtected(s, keys::kDefaultUser.key(), m.defaultUser);
    m.writeProtected(s, keys::kDefaultPassword.key(), m.defaultPassword);
    s.setValue(keys::kDefaultSipServer.key(), m.defaultSipServer);
    s.setValue(keys::kRtpPort.key(), m.rtpPort);
    s.setValue(keys::kAutoAnswer.key(), m.autoAnswer);
    s.setValue(keys::kSipRingtone.key(), m.sipRingtone);

    if (present(config, "pb_url"))
        m.pbUrl = text(config, "pb_url");
    if (present(config, "pb_user"))
        m.pbUser = text(config, "pb_user");
    if (present(config, "pb_pw"))
        takeEnciphered(config.value(QLatin1String("pb_pw")), "pb_pw", m.pbPassword);
    f.pbURL->setText(m.pbUrl);
    f.pbuser->setText(m.pbUser);
    f.pbpassword->setText(m.pbPassword);
    m.savePhonebookLogin(s);

    if (present(config, "pb_fixed_url"))
        m.pbFixedUrl = text(config, "pb_fixed_url");
    if (present(config, "pb_fixed_user"))
        m.pbFixedUser = text(config, "pb_fixed_user");
    if (present(config, "pb_fixed_pw"))
        takeEnciphered(
            config.value(QLatin1String("pb_fixed_pw")), "pb_fixed_pw", m.pbFixedPassword);
    if (present(config, "pb_fixed_autoload"))
        m.pbFixedAutoLoad = config.value(QLatin1String("pb_fixed_autoload")).toBool();
    m.writeProtected(s, keys::kPbFixedUrl.key(), m.pbFixedUrl);
    m.writeProtected(s, keys::kPbFixedUser.key(), m.pbFixedUser);
    m.writeProtected(s, keys::kPbFixedPassword.key(), m.pbFixedPassword);
    s.setValue(keys::kPbFixedAutoLoad.key(), m.pbFixedAutoLoad);

    // An empty or missing location skips the whole block, so the folder in use cannot be cleared
    // from here.
    const QString location = text(config, "opt_rec_location");
    if (!location.isEmpty()) {
        // Starts from the current folder, so a branch that refuses the location or finds nothing
        // usable ends by storing the old value again.
        QString folder = m.defaultRecordingFolder;
        if (location.startsWith(QLatin1Char('/'))) {
            // An absolute location is not tested for ".." but has it resolved: "/rec/a/../b"
            // becomes "/rec/b".
            const QString absolute = QFileInfo(location).absoluteFilePath();
            if (!absolute.isEmpty())
                folder = QDir::cleanPath(absolute);
        } else if (climbs(location)) {
            // A remote document may name a folder below the home or music folder, not beside it.
            TraceL(1, "remote configuration: recording folder with \"..\" ignored");
            // This branch has to precede the "~" one; otherwise "~/../x" would be joined to the
            // home folder and lead out of it.
            m_remoteErrors.append(QStringLiteral("opt_rec_location"));
        } else if (location.startsWith(QLatin1Char('~'))) {
            // "~/Rec/day" leaves "Rec/day", which is placed below the home folder. "~/" alone
            // leaves nothing and keeps the current folder.
            QString rest = location;
            rest.remove(QStringLiteral("~/"));
            if (!rest.isEmpty())
                folder = platform.newFilePath(QDir::homePath(), rest);
        } else {
            folder = platform.WritableLocation(4, location);
        }
        m.defaultRecordingFolder = folder;
        f.recordinglocation->setText(folder);
        s.setValue(keys::kDefaultRecordingFolder.key(), folder);
    }

    if (present(config, "opt_disp_jitter")) {
        m.showConnectionQuality = switchOn(config.value(QLatin1String("opt_disp_jitter")));
        f.connectionquality->setChecked(m.showConnectionQuality);
    }
    s.setValue(keys::kShowConnectionQuality.key(), m.showConnectionQuality);
    if (present(config, "opt_rec_returnstream")) {
        const int mode = config.value(QLatin1String("opt_rec_returnstream")).toInt();
        // findData gives -1 for a mode the combo box does not offer. Model and control then both
        // keep the previous mode, so the two cannot disagree.
        const int row = f.comboRecord->findData(mode);
        if (row >= 0) {
            m.returnStreamRecording = mode;
            f.comboRecord->setCurrentIndex(row);
        }
    }
    s.setValue(keys::kReturnStreamRecording.key(), m.returnStreamRecording);
    if (present(config, "opt_rec_nrbits"))
        m.recordNrBits = config.value(QLatin1String("opt_rec_nrbits")).toInt();
    s.setValue(keys::kRecordNrBits.key(), m.recordNrBits);
    if (present(config, "opt_discon_warning"))
        m.buttonGuard = switchOn(config.value(QLatin1String("opt_discon_warning")));
    s.setValue(keys::kButtonGuard.key(), m.buttonGuard);
    if (present(config, "opt_autoload_rec"))
        m.autoLoadRecording = switchOn(config.value(QLatin1String("opt_autoload_rec")));
    s.setValue(keys::kAutoLoadRecording.key(), m.autoLoadRecording);
    // Loading and playing automatically exclude each other; the click slots of the two check boxes
    // keep the same rule.
    if (m.autoLoadRecording)
        m.autoPlayFile = false;

    if (present(config, "ftp_server")) {
        m.ftpUrl = text(config, "ftp_server");
        // The FTP switch follows the address: an empty ftp_server turns it off, and a document
        // without the member leaves it unchanged.
        m.ftpOn = !m.ftpUrl.isEmpty();
    }
    if (present(config, "ftp_user"))
        m.ftpUser = text(config, "ftp_user");
    if (present(config, "ftp_dir"))
        m.ftpDirectory = text(config, "ftp_dir");
    if (present(config, "ftp_pw"))
        takeEnciphered(config.value(QLatin1String("ftp_pw")), "ftp_pw", m.ftpPassword);
    if (present(config, "ftp_reporter"))
        m.ftpReporter = text(config, "ftp_reporter");
    if (present(config, "ftp_countrycode"))
        m.ftpCountry = text(config, "ftp_countrycode");
    if (present(config, "ftp_organisation"))
        m.ftpOrganisation = text(config, "ftp_organisation");
    s.setValue(keys::kFtpOn.key(), m.ftpOn);
    s.setValue(keys::kFtpUrl.key(), m.ftpUrl);
    s.setValue(keys::kFtpDirectory.key(), m.ftpDirectory);
    m.writeProtected(s, keys::kFtpPassword.key(), m.ftpPassword);
    m.writeProtected(s, keys::kFtpUser.key(), m.ftpUser);
    s.setValue(keys::kFtpOrganisation.key(), m.ftpOrganisation);
    s.setValue(keys::kFtpCountry.key(), m.ftpCountry);
    s.setValue(keys::kFtpReporter.key(), m.ftpReporter);

    m.configLoaded = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    QString shown = tr("Last loaded: ") + m.configLoaded;
    if (!m_remoteErrors.isEmpty()) {
        shown += QStringLiteral("<br>")
            + redSpan(tr("Not applied, previous values kept: %1")
                          .arg(m_remoteErrors.join(QStringLiteral(", "))));
    }
    s.setValue(keys::kConfigLoaded.key(), m.configLoaded);
    // Written out before NewOptions is emitted, so a receiver that reads the settings finds the
    // complete new set.
    s.sync();

    // Several settings above, the FTP ones among them, change the model without setting a control
    // here, so a visible dialog has to be refilled.
    if (isVisible())
        fillControls();
    // Comes after fillControls so that the list of refused members stands, whatever the refill
    // puts into this label.
    f.config_lastloaded->setText(shown);
    emit NewOptions();
}

// Applies a smaller document with its own member names: SIP server and user, FTP login data and a
// record length. Passwords are left alone. As in updateWithJSON, a missing member keeps its model
// value, which is then stored again; the record length is the exception.
void Options::updateWithJSON_GlobalData(const QJsonObject &obj)
{
    tk::SettingsModel &m = m_model;
    QSettings &s = m_settings;
    if (obj.isEmpty())
        return;

    // toObject gives an empty object for a missing member or one of another type, so the current
    // values then remain.
    const QJsonObject sip = obj.value(QLatin1String("SIP")).toObject();
    if (!sip.isEmpty()) {
        if (present(sip, "Server"))
            m.defaultSipServer = text(sip, "Server");
        if (present(sip, "User"))
            m.defaultUser = text(sip, "User");
    }
    m_form->User->setText(m.defaultUser);
    m_form->sipserveredit->setText(m.defaultSipServer);
    m.writeProtected(s, keys::kDefaultUser.key(), m.defaultUser);
    s.setValue(keys::kDefaultSipServer.key(), m.defaultSipServer);

    const QJsonArray ftp = obj.value(QLatin1String("FTP")).toArray();
    // The elements write to the same three fields, so the last one that has a member wins, field
    // by field. With {Server a, Username u} followed by {Server b}, the result is server b with
    // user u.
    for (const QJsonValue &element : ftp) {
        const QJsonObject server = element.toObject();
        if (present(server, "Server"))
            m.ftpUrl = text(server, "Server");
        if (present(server, "Username"))
            m.ftpUser = text(server, "Username");
        if (present(server, "Path"))
            m.ftpDirectory = text(server, "Path");
    }
    m.writeProtected(s, keys::kFtpUser.key(), m.ftpUser);
    s.setValue(keys::kFtpDirectory.key(), m.ftpDirectory);
    s.setValue(keys::kFtpUrl.key(), m.ftpUrl);

    // This default is stored whenever recordLength is missing or unusable, so such a document
    // resets an earlier length to 20.
    int length = 20;
    const QJsonValue lengthValue = obj.value(QLatin1String("recordLength"));
    if (lengthValue.isDouble()) {
        const double d = lengthValue.toDouble();
        // Accepts whole numbers in the range of int: 30 is taken, 30.5 leaves 20. The range has to
        // be tested before the cast, because converting a double that does not fit is undefined
        // behaviour.
        if (std::floor(d) == d && d >= std::numeric_limits<int>::min()
            && d <= std::numeric_limits<int>::max()) {
            length = static_cast<int>(d);
        }
    }
    s.setValue(QStringLiteral("Options/recordLength"), length);
    s.sync();

    if (isVisible()) {
        initSIPIdentitiesList();
        initFTPServerList();
    }
    emit NewOptions();
}

void Options::setDefaultSIPfromURI(const QString &uri)
{
    if (!uri.contains(QLatin1String("sip_creds")))
        return;
    QString text = uri;
    if (!text.contains(QLatin1String(":/"))) {
        // The slashes go behind the first colon, or to the front when there is none.
        const int colon = text.indexOf(QLatin1Char(':'));
        text.insert(colon < 0 ? 0 : colon + 1, QStringLiteral("//"));
    } else if (!text.contains(QLatin1String("://"))) {
        text.replace(QLatin1String(":/"), QLatin1String("://"));
    }
    const QUrlQuery query(QUrl(text, QUrl::TolerantMode));
    // Empty parts are kept so that the count shows the number of "@" signs: exactly one gives two
    // parts.
    const QStringList parts
        = query.queryItemValue(QStringLiteral("user")).split(QLatin1Char('@'), Qt::KeepEmptyParts);
    const QString pw = query.queryItemValue(QStringLiteral("pw"));
    text.fill(QLatin1Char(' '));
    // Tested before the first assignment, so an incomplete link leaves the previous user, server
    // and password together.
    if (parts.size() != 2 || pw.isEmpty())
        return;
    tk::SettingsModel &m = m_model;
    m.defaultUser = parts.at(0);
    m.defaultSipServer = parts.at(1);
    m.defaultPassword = pw;
    m.writeProtected(m_settings, keys::kDefaultUser.key(), m.defaultUser);
    m.writeProtected(m_settings, keys::kDefaultPassword.key(), m.defaultPassword);
    m_settings.setValue(keys::kDefaultSipServer.key(), m.defaultSipServer);
    m_settings.sync();
    emit NewOptions();
}
