// The update check: fetches the update information file, keeps what it says under the settings
// group "Update check" and shows this dialog when it names a version newer than the running one
// that the user has not chosen to skip. Download opens the (https) download address and ends
// the program; Skip this version remembers the version; Cancel only hides.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <memory>

class QNetworkAccessManager;

namespace Ui {
class swupdate;
}

class swupdate : public QDialog
{
    Q_OBJECT

public:
    // The settings key of the update server's base address (the file name is appended to it).
    static constexpr const char *kServerKey = "Update check/server";
    // The base address: the setting, else TK_UPDATE_SERVER from the environment (test rigs,
    // studios without outside access), else the program's own server.
    static QString baseAddress();

    // With automatic, the last stored answer is shown when it still applies and a new check is
    // made when the last one is two days or more ago (or nothing usable is stored).
    explicit swupdate(QWidget *parent = nullptr, bool automatic = true);
    ~swupdate() override;
    swupdate(const swupdate &) = delete;
    swupdate &operator=(const swupdate &) = delete;

    // Sets the form's texts again in the current language.
    void retranslate();

    Ui::swupdate *form() const { return ui.get(); }
    QNetworkAccessManager *network() const { return m_network; }
    // True from a request until its reply has been handled.
    bool requestPending() const { return m_pending != nullptr; }
    // The box of the last answer to a check the user asked for (up to date, or the error);
    // null when none is on screen.
    QMessageBox *notice() const { return m_notice; }
    // An automatic check whose reply takes longer than this is only stored (999 ms; tests make
    // it longer on slow machines).
    void setPromptWithinMs(int ms) { m_promptWithinMs = ms; }

public slots:
    // The user's request ("Check for Update" in the settings): always answered, by this dialog
    // when a newer version exists, else by a box saying it is up to date or what went wrong.
    void CheckForUpdates();
    // Shows the dialog when the stored version is newer than the running one and not the
    // skipped one; true when shown.
    bool TestAndShow();
    void replyFinished(QNetworkReply *reply);
    void sslErrors(QNetworkReply *reply, const QList<QSslError> &errors);
    int compareversion(QString newv, QString oldv);
    void on_Download_clicked();
    void on_Skip_clicked();
    void on_Cancel_clicked();

signals:
    void hideme();
    // The download was opened: the program ends so that the new version can be installed.
    void quitmain();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void request(bool asked);
    void present();
    // The message above the history, in the current language.
    void setMessage();
    void showNotice(QMessageBox::Icon icon, const QString &text);
    void store();

    std::unique_ptr<Ui::swupdate> ui;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_pending;
    bool m_asked = false;
    QElapsedTimer requestTime;
    int m_promptWithinMs = 999;
    QPointer<QMessageBox> m_notice;

    QString lastVersion;
    QString lastDownload;
    QString lastHistory;
    QString lastInstructions;
    QString skipVersion;
    QString currentVersion;
};
