// The upload dialog: renders a recording, or the items of a playlist joined into one file, to
// HE-AAC, MPEG Layer II (optionally in a Broadcast Wave file) or 16-bit PCM WAVE at 48000 Hz in
// a private temporary folder, and sends it by FTP, FTPS/FTPES or SFTP to a server of the list.
// GUI thread only; the transfer runs on a thread of the transfer layer.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QRect>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

#include "app/editor/upload/uploadtarget.h"
#include "engine/codecs/filetopublish.h"
#include "engine/core/filepublish.h"

class QTemporaryDir;
class QTimer;

namespace tk {
class CredentialCipher;
class FileTransfer;
}

namespace Ui {
class Upload;
}

class Upload : public QDialog
{
    Q_OBJECT

public:
    explicit Upload(QWidget *parent = nullptr);
    ~Upload() override;

    // Deciphers the stored server lines; without one no stored server can be used. Must outlive
    // the dialog.
    void setCredentialCipher(tk::CredentialCipher *cipher) { m_cipher = cipher; }
    // The OpenSSH known-hosts file SFTP host keys are checked against (default
    // ~/.ssh/known_hosts) and a CA file (PEM) trusted beside the system's store (default none).
    void setKnownHostsFile(const QString &path) { m_knownHosts = path; }
    void setCaFile(const QString &path) { m_caFile = path; }

    void retranslate();
    void getFields();
    // Renders the render list with the codec into the temporary folder; true when the whole
    // file was written (it is then temporaryFile()).
    bool convertAudioFile(int codec);

    Ui::Upload *form() const { return m_ui; }
    // 0 idle, 1 rendering, 2 transferring.
    int busy() const { return m_busy; }
    QString temporaryFile() const { return m_tempFile.fileName(); }
    QString temporaryFolder() const;
    const QString &remoteFileName() const { return m_remoteName; }
    const QUrl &transferUrl() const { return m_target.url; }
    const std::vector<FileToPublish> &renderList() const { return m_files; }
    int codec() const { return m_codec; }

signals:
    // The receiver fills both before the emit returns (a direct connection).
    void GetUploadCredentials(QString *user, QString *pw);
    void hideme();

public slots:
    void init(const QString &path);
    void ckupdate();
    void finished();
    void dataTransferProgress(qint64 done, qint64 total);

    void on_Send_clicked();
    void on_Stop_clicked();
    void on_Exit_clicked();
    void on_server_activated(int index);
    void on_codec_activated(int index);
    void on_bwf_toggled(bool checked);

public:
    // Connected to the bit-rate list's textActivated by hand (not a slot: the list has no
    // activated signal with a text in Qt 6).
    void on_bitrate_activated(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildServerList();
    // The server line of a list entry (id -1: the default server), credentials included; the
    // caller wipes it after use. ok false when a stored line does not decipher.
    QString serverLine(int id, bool *ok);
    void connectAndSend(const tk::upload::ServerEntry &server);
    void updateSendButton();
    void setStatus(const QString &text);
    void removeRender();
    void clearRenderList();

    Ui::Upload *m_ui;
    initpublish m_request;
    std::vector<FileToPublish> m_files;
    int m_probeChannels = 0; // the render's channel count as the probe found it
    QString m_name;
    QString m_serverUrl;
    QString m_reporter;
    QString m_country;
    QString m_organisation;
    QString m_description;
    // The texts the render request points at while a render runs.
    QByteArray m_reporterBytes;
    QByteArray m_descriptionBytes;
    QByteArray m_countryBytes;
    QByteArray m_organisationBytes;
    int m_codec = 3;
    int m_bitrate = 64000;
    bool m_bwf = false;
    QFile m_tempFile;
    QString m_tempFolder;
    std::unique_ptr<QTemporaryDir> m_renderDir;
    tk::upload::UploadTarget m_target;
    QString m_remoteName;
    int m_busy = 0;
    QRect m_geometry;
    tk::FileTransfer *m_transfer = nullptr;
    QTimer *m_poll = nullptr;
    bool m_stopped = false; // the last render ended by Stop
    bool m_sending = false; // a transfer runs and the first byte has not left yet
    tk::CredentialCipher *m_cipher = nullptr;
    QString m_knownHosts;
    QString m_caFile;
};
