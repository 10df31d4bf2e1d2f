/*
 * Keeps a history of SIP texts and sends replies to one current peer. A received message is added
 * to the table and made the current row; the row change fills in the peer, name and large text, so
 * a new message and a click on an old row take the same path. A reply is checked, handed to the
 * engine and held as pending, and it enters the history when the controller reports the answer.
 * Each history item carries the plain values in its data roles, while the label laid over it is
 * for display.
 */
#include "app/live/sipmessage.h"

#include <QHideEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QShowEvent>
#include <QTableWidgetItem>
#include <QTime>
#include <QTimer>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/controller/engineseam.h"
#include "app/settings/settingsfile.h"
#include "engine/codecs/stationprofile.h"
#include "engine/signalling/sipmessage.h"
#include "foundation/ui/messagebox.h"
#include "ui_sipmessage.h"

namespace {

const QString kGeometryKey = QStringLiteral("Geometry/SipMessage");

// In both templates %1 is the time, %2 the name or address, %3 the text and %4 the direction word;
// the two differ in alignment and in the order of the small line.
const QString kReceivedRow = QStringLiteral(
    "<html><head/><body><div align=\"left\"><span style=\" font-size:8pt;\">%1 %4 %2</span><br>"
    "<span style=\" font-weight:700;\">%3</span></div></body></html>");
const QString kSentRow = QStringLiteral(
    "<html><head/><body><div align=\"right\"><span style=\" font-size:8pt;\">%4 %2 %1</span><br>"
    "<span style=\" font-weight:700;\">%3</span></div></body></html>");

// A NUL-terminated UTF-8 field of a fixed record, read no further than the record.
template <size_t N> QString field(const char (&text)[N])
{
    return QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, N)));
}

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

} // namespace

sipmessage::sipmessage(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::sipmessage>())
{
    // The form's setupUi also connects the on_object_signal slots by name, so they have no connect
    // call here. A renamed slot still compiles but loses its signal at run time.
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setSendIcon(QStringLiteral(":/SipSendGrey"));
    ui->controls->setStyleSheet(
        QStringLiteral("QWidget#controls { background-color: rgba(255,255,255,80); }"));
    m_managerClose = new QTimer(this);
    m_managerClose->setSingleShot(true);
    m_managerClose->setTimerType(Qt::CoarseTimer);
    m_managerClose->setInterval(kManagerCloseMs);
    connect(m_managerClose, &QTimer::timeout, this, &QDialog::close);
}

// Defined here because the header only declares Ui::sipmessage, and unique_ptr needs the complete
// type to delete it.
sipmessage::~sipmessage() = default;

bool sipmessage::hasMessages() const
{
    return ui->tableHistory->rowCount() > 0;
}

// A send takes its address from m_peer while a call back reads the line, so the two are set
// together here.
void sipmessage::setPeer(const QString &peer)
{
    m_peer = peer;
    ui->lineSenderInfo->setText(peer);
}

// The icon shows the state of the reply: grey for nothing to send, white for text ready, wait for
// sent, done for answered. The name is kept because a QIcon does not give it back.
void sipmessage::setSendIcon(const QString &name)
{
    m_sendIcon = name;
    ui->sendButton->setIcon(QIcon(name));
}

// --- history ------------------------------------------------------------------------------

QTableWidgetItem *sipmessage::addEntry(
    bool received, const QString &text, const QString &peer, const QString &name)
{
    const int row = ui->tableHistory->rowCount();
    ui->tableHistory->insertRow(row);
    const QString direction = received ? tr("From") : tr("To");
    // Hours run from 0 to 23 without a leading zero, for example 9:05 or 14:30.
    const QString time = QTime::currentTime().toString(QStringLiteral("h:mm"));
    // The table takes ownership of both the item and the label. The item keeps the unescaped
    // values, which the reply, the call back and the manager text need later.
    auto *item = new QTableWidgetItem;
    item->setData(TextRole, text);
    item->setData(PeerRole, peer);
    item->setData(NameRole, name);
    item->setData(DirectionRole, direction);
    item->setData(TimeRole, time);
    ui->tableHistory->setItem(row, 0, item);
    // Names and texts come from the peer: they are shown as written, never as markup.
    const QString shown = name.isEmpty() ? peer : name;
    auto *label = new QLabel;
    label->setTextFormat(Qt::RichText);
    // The four-argument form of arg replaces all the places in one pass, so a "%1" inside a
    // received text stays as it is.
    label->setText((received ? kReceivedRow : kSentRow)
                       .arg(time, shown.toHtmlEscaped(), text.toHtmlEscaped(), direction));
    ui->tableHistory->setCellWidget(row, 0, label);
    return item;
}

void sipmessage::MessageReceived(SIPMessage *msg)
{
    if (msg) {
        const QString peer = field(msg->user);
        setPeer(peer);
        QTableWidgetItem *item = addEntry(true, field(msg->text), peer, field(msg->name));
        // Making the row current runs on_tableHistory_currentCellChanged, which fills in the
        // display name and the large text from the item.
        ui->tableHistory->setCurrentItem(item);
        ui->tableHistory->scrollToItem(item);
        SetEmberTextMessageReceived(item);
        showNormal();
        // Each message starts the ten seconds again, so the dialog closes that long after the last
        // one. Without the hook, or when it answers false, the dialog stays open.
        if (desktopHooks().managerAdopted && desktopHooks().managerAdopted())
            m_managerClose->start();
    }
    // Choosing the row turned the send icon grey; this brings back white when a half-written reply
    // is still in the line. For a null message it is the only step.
    on_lineEdit_textChanged(ui->lineEdit->text());
}

void sipmessage::MessageSend()
{
    QString text = ui->lineEdit->text();
    QString peer = m_peer;
    QString name = ui->lineDisplayName->text();
    if (m_pending) {
        // The answer is for what was sent, to whom it was sent.
        text = m_pendingText;
        peer = m_pendingPeer;
        name = m_pendingName;
        // The copy is used once. Without one, the entry is made from the fields as they stand, and
        // an empty line adds no row.
        m_pending = false;
    }
    if (!text.isEmpty()) {
        QTableWidgetItem *item = addEntry(false, text, peer, name);
        ui->tableHistory->scrollToItem(item);
    }
    // Clearing the line can emit textChanged, which sets the grey icon, so the done icon has to be
    // set afterwards.
    ui->lineEdit->clear();
    setSendIcon(QStringLiteral(":/SipSendDone"));
}

QString sipmessage::managerText(const QTableWidgetItem *received)
{
    if (!received)
        return QString();
    QJsonObject o;
    o.insert(QStringLiteral("M"), received->data(TextRole).toString());
    QString name = received->data(NameRole).toString();
    // Quotes are dropped before the test for empty, so a name made of quotes alone leaves "N" out.
    // A text "Hi" from "Ann" at 14:05 with peer "100" gives
    // {"M":"Hi","N":"Ann","T":"14:05","U":"100"}.
    name.remove(QLatin1Char('"'));
    if (!name.isEmpty())
        o.insert(QStringLiteral("N"), name);
    o.insert(QStringLiteral("T"), received->data(TimeRole).toString());
    o.insert(QStringLiteral("U"), received->data(PeerRole).toString());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void sipmessage::SetEmberTextMessageReceived(QTableWidgetItem *received)
{
    if (CLiveLib *ctl = ControlLiveLib.load())
        ctl->SetEmberTextMessageReceived(managerText(received));
}

void sipmessage::on_tableHistory_currentCellChanged(int currentRow, int, int, int)
{
    // The row is -1 when nothing is current, as after NewProfile drops the selection; the fields
    // set there must then stay untouched.
    if (currentRow < 0)
        return;
    const QTableWidgetItem *item = ui->tableHistory->item(currentRow, 0);
    // A row can stand without an item, as between clearContents and setRowCount in
    // on_clear_clicked.
    if (!item)
        return;
    // The chosen row's peer is where a reply goes.
    setPeer(item->data(PeerRole).toString());
    ui->lineDisplayName->setText(item->data(NameRole).toString());
    ui->labelMessage->setText(item->data(TextRole).toString());
    setSendIcon(QStringLiteral(":/SipSendGrey"));
}

// --- station, remote and buttons ----------------------------------------------------------

void sipmessage::NewProfile(StationProfile *sp, int)
{
    if (!sp)
        return;
    // The last sender has no meaning for a new station. With the peer empty, a reply goes to the
    // peer of the current call.
    setPeer(QString());
    ui->lineDisplayName->setText(field(sp->stationName));
    ui->labelMessage->setText(QStringLiteral(" "));
    ui->tableHistory->setCurrentItem(nullptr);
}

void sipmessage::fromRemote(QString &mess)
{
    // "100::Hello" sets the peer to 100 and the reply to Hello; "100::Hello::Ann" sets the name as
    // well. Empty parts are kept so that each value holds its place, and with four or more parts
    // the name is left alone.
    const QStringList parts = mess.split(QStringLiteral("::"), Qt::KeepEmptyParts);
    if (!parts.isEmpty())
        setPeer(parts.at(0));
    if (parts.size() >= 2)
        ui->lineEdit->setText(parts.at(1));
    if (parts.size() == 3)
        ui->lineDisplayName->setText(parts.at(2));
}

void sipmessage::acknowledge(int value)
{
    switch (value) {
    case 0:
        on_close_clicked();
        break;
    case 1:
        on_call_clicked();
        break;
    case 2:
        on_clear_clicked();
        break;
    default:
        break;
    }
}

void sipmessage::sendFromRemote(QString text)
{
    fromRemote(text);
    on_sendButton_clicked();
}

void sipmessage::on_call_clicked()
{
    QJsonObject o;
    o.insert(QStringLiteral("D"), ui->lineSenderInfo->text());
    emit callAction(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void sipmessage::on_clear_clicked()
{
    ui->tableHistory->clearContents();
    ui->tableHistory->setRowCount(0);
    // Drops the held copy, so an answer arriving later is recorded from the fields as they are at
    // that time.
    m_pending = false;
    // Loading the station again empties the peer and puts the station's name back; without a
    // controller both keep their values.
    if (CLiveLib *ctl = ControlLiveLib.load())
        NewProfile(&ctl->stationProfile, 0);
}

void sipmessage::on_close_clicked()
{
    close();
}

void sipmessage::quickReply(const QString &text)
{
    ui->lineEdit->setText(text);
    ui->lineEdit->setFocus();
    // Set explicitly because setText emits no textChanged when the line already holds the same
    // words.
    setSendIcon(QStringLiteral(":/SipSendWhite"));
}

void sipmessage::on_button1_clicked()
{
    quickReply(ui->button1->text());
}

void sipmessage::on_button2_clicked()
{
    quickReply(ui->button2->text());
}

void sipmessage::on_button3_clicked()
{
    quickReply(ui->button3->text());
}

void sipmessage::on_lineEdit_textChanged(const QString &text)
{
    setSendIcon(
        text.isEmpty() ? QStringLiteral(":/SipSendGrey") : QStringLiteral(":/SipSendWhite"));
}

void sipmessage::refuse(const QString &why)
{
    m_lastRefusal = why;
    auto *box = new QMessageBox(QMessageBox::Warning, tr("SIP Message"), why);
    // The box is not modal and deletes itself when closed, so refuse returns at once, also for a
    // text sent by the manager link.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Marked for the panel's message history, which also closes it after a while.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    CenterBox(box);
    box->show();
}

void sipmessage::on_sendButton_clicked()
{
    const QString reply = ui->lineEdit->text();
    if (reply.isEmpty())
        return;
    // The limit counts UTF-8 bytes, not characters: 511 letters of two bytes make 1022 and pass,
    // 512 make 1024 and are refused.
    const QByteArray text = reply.toUtf8();
    const QByteArray address = m_peer.toUtf8();
    // An address cut to nothing would go to the peer of the current call: refuse instead.
    if (address.size() > kMaxFieldBytes) {
        refuse(tr("The address is too long. The message was not sent."));
        return;
    }
    if (text.size() > kMaxFieldBytes) {
        refuse(tr("The text is too long. The message was not sent."));
        return;
    }
    CLiveLib *ctl = ControlLiveLib.load();
    EngineApi *engine = ctl ? ctl->engine.load() : nullptr;
    if (!engine || ctl->connectState.load() == 0) {
        refuse(tr("There is no connection. The message was not sent."));
        return;
    }
    SIPMessage m;
    // The zeroed record supplies the NUL after each copied field, since at most 1023 bytes are
    // copied. It also leaves the name field empty.
    std::memset(&m, 0, sizeof m);
    std::memcpy(m.text, text.constData(), static_cast<size_t>(text.size()));
    std::memcpy(m.user, address.constData(), static_cast<size_t>(address.size()));
    // On failure the reply stays in the line and nothing becomes pending, so it can be sent again.
    if (engine->sendSipMessage(&m) < 0) {
        refuse(tr("The message could not be sent."));
        return;
    }
    // Copies are kept because a message arriving before the answer can change the peer and the
    // name. There is one place for them: another send replaces the earlier copy.
    m_pending = true;
    m_pendingText = reply;
    m_pendingPeer = m_peer;
    m_pendingName = ui->lineDisplayName->text();
    setSendIcon(QStringLiteral(":/SipSendWait"));
}

// --- geometry and language ----------------------------------------------------------------

void sipmessage::readSettings()
{
    QRect rect;
    // A stored place wins. Otherwise the dialog goes below the main window at its full frame
    // width: a client area with left 100 and bottom 699 gives the position 100, 734.
    const QVariant stored = settings().value(kGeometryKey);
    if (stored.isValid()) {
        rect = stored.toRect();
    } else if (QWidget *main = parentWidget()) {
        const QRect client = main->geometry();
        rect = QRect(client.left(), client.bottom() + 35, main->frameGeometry().width(), height());
    } else {
        rect = geometry();
    }
    AdjustWindowPosition(this, &rect);
}

void sipmessage::saveSettings()
{
    settings().setValue(kGeometryKey, getWindowPosition(this));
}

void sipmessage::showEvent(QShowEvent *event)
{
    readSettings();
    QDialog::showEvent(event);
}

void sipmessage::hideEvent(QHideEvent *event)
{
    // The empty text takes the last message off the manager link once the dialog is gone.
    SetEmberTextMessageReceived(nullptr);
    saveSettings();
    // A countdown left running would close the dialog after the user had opened it again.
    m_managerClose->stop();
    QDialog::hideEvent(event);
}

void sipmessage::retranslate()
{
    // retranslateUi can put the form's own texts back into these fields, so the live values are
    // saved around it. History rows keep the direction word of the language they were added in.
    const QString peer = ui->lineSenderInfo->text();
    const QString name = ui->lineDisplayName->text();
    const QString message = ui->labelMessage->text();
    const QString reply = ui->lineEdit->text();
    ui->retranslateUi(this);
    ui->lineSenderInfo->setText(peer);
    ui->lineDisplayName->setText(name);
    ui->labelMessage->setText(message);
    ui->lineEdit->setText(reply);
}

void bindSipMessage(sipmessage *dialog, CLiveLib *controller, QObject *stations)
{
    if (!dialog || !controller)
        return;
    QObject::connect(
        controller, &CLiveLib::sipMessageRecieved, dialog, &sipmessage::MessageReceived);
    QObject::connect(controller, &CLiveLib::sipMessageAnswered, dialog, &sipmessage::MessageSend);
    QObject::connect(dialog, &sipmessage::callAction, controller, [controller](QString request) {
        controller->SetCallParametersFromRemote(request.toUtf8().constData());
    });
    // The chooser is known here only as a QObject, so the connection goes by signature text, which
    // is checked at run time.
    if (stations)
        QObject::connect(stations, SIGNAL(NewProfile(StationProfile *, int)), dialog,
            SLOT(NewProfile(StationProfile *, int)));
}
