// The SIP text message dialog: the received text shown large, the history of received and sent
// texts, quick replies, a reply line sent as a SIP MESSAGE, a call back to the sender, and the
// last received text mirrored to the manager link.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class CLiveLib;
class QTableWidgetItem;
class QTimer;
struct SIPMessage;
struct StationProfile;

namespace Ui {
class sipmessage;
}

// GUI thread only. The peer is the one destination of the dialog: the address of the last
// received message, of the history row chosen, or the one the manager gave; a reply always
// goes to the peer shown in "lineSenderInfo" and is recorded against it.
class sipmessage : public QDialog
{
    Q_OBJECT

public:
    // Item data of a history row.
    enum Role {
        TextRole = Qt::UserRole,
        PeerRole = Qt::UserRole + 1,
        NameRole = Qt::UserRole + 2,
        DirectionRole = Qt::UserRole + 3,
        TimeRole = Qt::UserRole + 4
    };
    // The longest address or text a SIPMessage field holds, in UTF-8 bytes without the NUL.
    static constexpr int kMaxFieldBytes = 1023;
    static constexpr int kManagerCloseMs = 10000;

    // parent: the main window, under which the dialog is first placed.
    explicit sipmessage(QWidget *parent);
    ~sipmessage() override;

    bool hasMessages() const;
    QString currentPeer() const { return m_peer; }
    // The resource name of the send button's icon (":/SipSendGrey" …).
    QString sendIconName() const { return m_sendIcon; }
    // The text of the last refusal box ("" when nothing was refused).
    QString lastRefusal() const { return m_lastRefusal; }
    // The manager-link text of a history item: compact JSON {"M","N","T","U"} ("N" left out
    // when the name is empty); the empty text for none.
    static QString managerText(const QTableWidgetItem *received);
    void SetEmberTextMessageReceived(QTableWidgetItem *received);

    // The manager link's commands: acknowledge 0 closes, 1 calls back, 2 clears; a text to send
    // is "peer::reply" (optionally "::name") and is sent at once.
    void acknowledge(int value);
    void sendFromRemote(QString text);

    void readSettings();
    void saveSettings();
    void retranslate();

signals:
    // A call request for the peer, as the JSON object {"D": peer}.
    void callAction(QString request);

public slots:
    void NewProfile(StationProfile *sp, int);
    void MessageReceived(SIPMessage *msg);
    // The peer answered the sent text: it goes into the history.
    void MessageSend();
    void fromRemote(QString &mess);
    void on_call_clicked();
    void on_clear_clicked();
    void on_close_clicked();
    void on_tableHistory_currentCellChanged(
        int currentRow, int currentColumn, int previousRow, int previousColumn);
    void on_button1_clicked();
    void on_button2_clicked();
    void on_button3_clicked();
    void on_lineEdit_textChanged(const QString &text);
    void on_sendButton_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTableWidgetItem *addEntry(
        bool received, const QString &text, const QString &peer, const QString &name);
    void setPeer(const QString &peer);
    void setSendIcon(const QString &name);
    void quickReply(const QString &text);
    void refuse(const QString &why);

    std::unique_ptr<Ui::sipmessage> ui;
    QString m_peer;
    QString m_sendIcon;
    QString m_lastRefusal;
    // The reply on its way, recorded when the peer answers.
    bool m_pending = false;
    QString m_pendingText, m_pendingPeer, m_pendingName;
    QTimer *m_managerClose = nullptr;
};

// Wires the dialog as the main window uses it: received and answered messages from the
// controller, station changes from the station chooser (an object with the signal
// NewProfile(StationProfile*,int); may be null) and the call request to the controller.
void bindSipMessage(sipmessage *dialog, CLiveLib *controller, QObject *stations);
