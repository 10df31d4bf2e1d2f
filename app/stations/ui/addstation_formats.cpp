// The station editor's format lists and protocol rules, and the reachability test of a
// listening port.
#include <QComboBox>
#include <QUdpSocket>
#include <algorithm>

#include "app/controller/clivelib.h"
#include "app/stations/stationtext.h"
#include "app/stations/ui/addstation.h"
#include "ui_addstation.h"

namespace {

// Shared by the capability lookups below, so the format, channel and sample-rate lists and the
// protocol rules judge a codec by the same table.
constexpr int kEdition = kMainEdition;

// Text that is not a whole decimal number counts as 0, so an empty list entry gives 0 and "48000"
// gives 48000. Callers therefore see 0 as "nothing selected".
int toInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

bool isSip(int protocol)
{
    return protocol == Protocol::Sip || protocol == Protocol::AvSip || protocol == Protocol::ScSip;
}

// The first channel entry of a row has three meanings here: 0 means the codec is not offered, a
// negative value means it follows the caller, and a positive value starts the list of channel
// counts. A missing row does not count as following.
bool followsCaller(const EncoderCapabilities *row)
{
    return row && row->channels[0] < 0;
}

// Six channels read "5.1" for a codec whose name ends in "-SURR" and "6-Channel" for the others. A
// count without a label gives an empty string, which ResetChannels takes as "leave it out"; this
// also drops the negative entry of a codec that follows the caller.
QString channelText(const EncoderCapabilities *row, int count)
{
    const bool surround = QByteArray(row->name).endsWith("-SURR");
    switch (count) {
    case 1:
        return QStringLiteral("Mono");
    case 2:
        return QStringLiteral("Stereo");
    case 4:
        return QStringLiteral("4-Channel");
    case 6:
        return surround ? QStringLiteral("5.1") : QStringLiteral("6-Channel");
    case 8:
        return surround ? QStringLiteral("7.1") : QStringLiteral("8-Channel");
    default:
        return QString();
    }
}

} // namespace

// The list is disabled while it is rebuilt because on_Format_currentTextChanged returns at once
// for a disabled list. Without that, clearing and filling would pick a codec and overwrite the
// station's encoder.
void addstation::ResetFormats()
{
    ui->Format->setEnabled(false);
    ui->Format->clear();
    QStringList names;
    for (int id = 0; id < kCodecCount; ++id) {
        const EncoderCapabilities *row = GetEncoderCapabilities(id, kEdition);
        if (row && row->channels[0] != 0)
            names.append(CLiveLib::codecLongName(id));
    }
    // Only names go into the list, not codec ids, so the sorting is free to reorder them;
    // on_Format_currentTextChanged finds the id again by comparing long names. Two codecs must
    // therefore not share a long name.
    std::stable_sort(names.begin(), names.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ui->Format->addItems(names);
    ui->Format->setEnabled(true);
}

// Offers the channel counts that have at least one bit rate at the station's present sample rate.
// The station's encoder and sample rate must be set before the call. If its channel count is not
// offered, m_station.mode changes too.
void addstation::ResetChannels()
{
    ui->channels->setEnabled(false);
    ui->channels->clear();
    const EncoderCapabilities *row = GetEncoderCapabilities(m_station.encoder, kEdition);
    checkFollow(row);
    int current = -1;
    for (int i = 0; i < 32 && row->channels[i] != 0; ++i) {
        const int c = row->channels[i];
        if (GetEncoderBitrates(nullptr, m_station.encoder, c, m_station.sampleRate) < 1)
            continue;
        const QString text = channelText(row, c);
        if (text.isEmpty())
            continue;
        // The count travels as item data, since the label cannot be turned back into a number;
        // on_channels_currentIndexChanged reads it from there.
        ui->channels->addItem(text, c);
        if (c == m_station.mode && current < 0)
            current = ui->channels->count() - 1;
    }
    // A station with 6 channels moved to a codec that offers 1 and 2 ends with mode 1 and the
    // first entry selected. With an empty list, as for a codec that follows the caller, mode
    // becomes 0 and the index -1.
    if (current < 0) {
        m_station.mode = static_cast<std::uint8_t>(
            ui->channels->count() > 0 ? ui->channels->itemData(0).toInt() : 0);
        current = ui->channels->count() > 0 ? 0 : -1;
    }
    // Selected while the list is still disabled: the rebuild's own selection is no choice.
    ui->channels->setCurrentIndex(current);
    ui->channels->setEnabled(true);
}

// The counterpart of ResetChannels: it keeps the rates that have a bit rate at the station's
// channel count. It relies on m_station.mode, so after a codec change it must run after
// ResetChannels.
void addstation::ResetSamplerates()
{
    ui->Samplerate->setEnabled(false);
    ui->Samplerate->clear();
    const EncoderCapabilities *row = GetEncoderCapabilities(m_station.encoder, kEdition);
    checkFollow(row);
    int current = -1;
    for (int i = 0; i < 32 && row->sampleRates[i] != 0; ++i) {
        const int r = row->sampleRates[i];
        if (GetEncoderBitrates(nullptr, m_station.encoder, m_station.mode, r) < 1)
            continue;
        ui->Samplerate->addItem(QString::asprintf("%d", r));
        if (r == m_station.sampleRate && current < 0)
            current = ui->Samplerate->count() - 1;
    }
    // Still disabled at this point, so restoring the station's own rate does not run the
    // sample-rate handler.
    if (current >= 0)
        ui->Samplerate->setCurrentIndex(current);
    ui->Samplerate->setEnabled(true);
    if (current < 0 && ui->Samplerate->count() > 0) {
        // The station's rate is not offered: 48000 when it is, else the first offered rate,
        // so that the station is never stored with a rate of 0.
        int i = ui->Samplerate->findText(QStringLiteral("48000"));
        if (i < 0)
            i = 0;
        // The list is enabled again here, so a real change of entry runs
        // on_Samplerate_currentTextChanged, which rebuilds the channels and bit rates for the new
        // rate.
        ui->Samplerate->setCurrentIndex(i);
        // Stored by hand as well: when entry 0 is already current, selecting it sends no signal
        // and the handler would not set the rate.
        m_station.sampleRate = toInt(ui->Samplerate->itemText(i));
    } else if (current < 0) {
        m_station.sampleRate = 48000;
    }
}

// Last step of the chain, since the bit rates depend on codec, channel count and sample rate
// together. Unlike the other lists this one stays enabled, and its handler is meant to run while
// it fills.
void addstation::ResetBitrates()
{
    // Kept before the list is touched: the first added entry becomes current, and its handler
    // writes that rate into m_station.bitRate.
    const int remembered = m_station.bitRate;
    {
        // Emptying the list is no choice: the handler runs once the new entries are there, so
        // the protocol rules never change the codec half-way through the rebuild.
        const QSignalBlocker block(ui->Bitrate);
        ui->Bitrate->clear();
    }
    m_station.sampleRate = toInt(ui->Samplerate->currentText());
    int rates[kMaxEncoderBitrates] = {};
    const int n
        = GetEncoderBitrates(rates, m_station.encoder, m_station.mode, m_station.sampleRate);
    if (n <= 0) {
        // The clearing above was silent, so the handler is called by hand to set the bit rate to 0
        // and to refresh the frames list and the protocol rules.
        on_Bitrate_currentTextChanged(QString());
        return;
    }
    int current = -1;
    for (int i = 0; i < n; ++i) {
        ui->Bitrate->addItem(QString::asprintf("%d", rates[i]));
        if (rates[i] == remembered && current < 0)
            current = i;
    }
    // A rate that is no longer offered is replaced by the middle of the list: with 5 rates that is
    // index 2, the third entry.
    ui->Bitrate->setCurrentIndex(current >= 0 ? current : n / 2);
}

// Hides the numeric choices for a codec that follows the caller and shows them for the others.
// EnableDisableProtocolFields may later hide some of them again for the protocol.
void addstation::checkFollow(const EncoderCapabilities *row)
{
    if (!row)
        return;
    const bool shown = !followsCaller(row);
    for (QWidget *w : std::initializer_list<QWidget *> { ui->label_samplerate, ui->label_bitrate,
             ui->channels, ui->Bitrate, ui->Samplerate, ui->frames, ui->label_frames })
        w->setVisible(shown);
}

// Builds the four choices of frames per packet, each with its total rate (Rb) and packets per
// second (p/s). MP2 at 48000 Hz gives 48000 / 1152 = 41 frames a second. At 128000 bit/s one frame
// per packet then reads 128000 + 384 * 41 = 143744, and two read 128000 + 192 * 41 = 135872 with
// 20 packets.
void addstation::updateframes()
{
    const int rate = toInt(ui->Bitrate->currentText());
    int perSecond = 10;
    bool framed = true;
    switch (m_station.encoder) {
    case Codec::MP2:
        perSecond = m_station.sampleRate / 1152;
        break;
    case Codec::AacLdOld:
    case Codec::Aac:
        perSecond = m_station.sampleRate / 1024;
        break;
    case Codec::AacHe:
    case Codec::AacHeV2:
    case Codec::HqSbr:
        perSecond = m_station.sampleRate / 2048;
        break;
    default:
        // The list is still filled for these codecs, with the default of 10 per second, but it
        // stays hidden.
        framed = false;
        break;
    }
    ui->frames->setVisible(framed);
    ui->label_frames->setVisible(framed);

    // Emptying and filling the list moves its current index, so the station's value is read first
    // and put back at the end.
    const int remembered = m_station.frames;
    ui->frames->clear();
    ui->frames->addItem(QString::asprintf("1 Rb=%d p/s=%d", rate + 384 * perSecond, perSecond));
    ui->frames->addItem(QString::asprintf("2 Rb=%d p/s=%d", rate + 192 * perSecond, perSecond / 2));
    ui->frames->addItem(QString::asprintf("3 Rb=%d p/s=%d", rate + 128 * perSecond, perSecond / 3));
    ui->frames->addItem(QString::asprintf("4 Rb=%d p/s=%d", rate + 96 * perSecond, perSecond / 4));
    // The station's frames per packet survive the rebuild, so a bit-rate change does not
    // reset them.
    ui->frames->setCurrentIndex(remembered >= 1 && remembered <= 4 ? remembered - 1 : 0);
    m_station.frames = static_cast<std::uint8_t>(remembered);
}

// The order of the three rebuilds matters: channels, then sample rates, then bit rates, each
// narrowing its list by what the step before has settled in m_station.
void addstation::on_Format_currentTextChanged(const QString &text)
{
    if (!ui->Format->isEnabled())
        return;
    for (int id = 0; id < kCodecCount; ++id) {
        if (CLiveLib::codecLongName(id) == text) {
            m_station.encoder = static_cast<std::uint8_t>(id);
            ResetChannels();
            ResetSamplerates();
            ResetBitrates();
            break;
        }
    }
    updateframes();
    EnableDisableProtocolFields();
    raise();
}

// The channel list itself is not rebuilt here, only the two lists that depend on it. Index -1 has
// no item data and gives a mode of 0.
void addstation::on_channels_currentIndexChanged(int index)
{
    if (!ui->channels->isEnabled())
        return;
    m_station.mode = static_cast<std::uint8_t>(ui->channels->itemData(index).toInt());
    ResetSamplerates();
    ResetBitrates();
}

void addstation::on_Samplerate_currentTextChanged(const QString &text)
{
    if (!ui->Samplerate->isEnabled())
        return;
    m_station.sampleRate = toInt(text);
    // Below 32000 Hz, MP2 is brought back to mono: choosing 24000 on a stereo station sets mode 1
    // before the lists are rebuilt.
    if (m_station.sampleRate <= 31999 && m_station.encoder == Codec::MP2) {
        {
            // Without the blocker the channel handler would rebuild the sample-rate list from
            // inside that list's own change signal. It is also why mode is set by hand below.
            const QSignalBlocker block(ui->channels);
            ui->channels->setCurrentIndex(0);
        }
        m_station.mode = 1;
    }
    ResetChannels();
    ResetBitrates();
    updateframes();
    EnableDisableProtocolFields();
    raise();
}

// Has no check for a disabled list, unlike the other handlers, because ResetBitrates counts on it
// running for each change and also calls it directly. updateframes comes before the protocol
// rules, which may hide the frames list that it has just shown.
void addstation::on_Bitrate_currentTextChanged(const QString &text)
{
    m_station.bitRate = toInt(text);
    updateframes();
    EnableDisableProtocolFields();
    raise();
}

// --- protocol rules ---------------------------------------------------------------------------

void addstation::showCodecDetails(bool shown)
{
    for (QWidget *w : std::initializer_list<QWidget *> { ui->label_samplerate, ui->Samplerate,
             ui->label_bitrate, ui->Bitrate, ui->channels, ui->frames, ui->label_frames })
        w->setVisible(shown);
}

// Applies one row of rules per protocol to the form. It also edits the working copy, since some
// protocols need a codec and the multicast receiver has none. A protocol without a row leaves the
// visibility of the ruled fields as it was.
void addstation::EnableDisableProtocolFields()
{
    const int protocol = m_station.protocol;
    ui->User->setEnabled(true);
    ui->checkVideoOn->hide();
    ui->Redial->hide();
    ui->ClearMode->hide();
    ui->checkUseDialPad->setVisible(isSip(protocol));
    // With the dial pad in use on a SIP protocol, the destination cannot be typed here.
    ui->Server->setEnabled(!(isSip(protocol) && ui->checkUseDialPad->isChecked()));
    ui->Name->setEnabled(true);

    struct Rule
    {
        // The rows below are filled by position, so a new flag or another order means changing
        // each of them.
        bool fixUp, jitter, format, title, stun, password, user, mount, description;
    };
    Rule rule {};
    bool known = true;
    switch (protocol) {
    case Protocol::Rtp:
    case Protocol::ScRtp:
    case Protocol::AvRtp:
    case Protocol::ScAvRtp:
    case Protocol::WebTcp:
    case Protocol::WebClient:
        rule = { true, true, true, false, false, false, false, false, false };
        break;
    case Protocol::Sip:
    case Protocol::AvSip:
    case Protocol::ScSip:
        rule = { true, true, true, false, true, true, true, false, false };
        break;
    case Protocol::RtpMulticastSource:
    case Protocol::SrtTransmitter:
    case Protocol::SrtReceiver:
        rule = { true, false, true, false, false, false, false, false, false };
        break;
    case Protocol::RtpMulticastReceiver:
        rule = { false, true, false, false, false, false, false, false, false };
        break;
    case Protocol::Icecast:
        rule = { true, true, true, true, false, true, true, true, true };
        break;
    case Protocol::Shoutcast:
        rule = { true, true, true, true, false, true, false, true, true };
        break;
    case Protocol::Rooms:
        rule = {};
        break;
    default:
        known = false;
        break;
    }

    if (known) {
        // Undoes the multicast receiver's NoEncoding when the user moves on to a protocol that
        // sends: the station gets AAC-LC at 64000 bit/s and 48000 Hz instead of staying without a
        // codec.
        if (rule.fixUp && m_station.encoder == Codec::NoEncoding) {
            m_station.encoder = Codec::AacLc;
            // No encoding has no channel count; AAC-LC takes mono or stereo.
            if (m_station.mode != 1 && m_station.mode != 2)
                m_station.mode = 1;
            m_station.bitRate = 64000;
            m_station.sampleRate = 48000;
            showCodecDetails(true);
            // Only the frame-based codecs have a frames choice.
            ui->frames->hide();
            ui->label_frames->hide();
        }
        for (QWidget *w : std::initializer_list<QWidget *> { ui->label_jitterbuffer,
                 ui->Jitterbuffer, ui->label_dynjitterbuffer, ui->dynjitterbuffer })
            w->setVisible(rule.jitter);
        ui->label_format->setVisible(rule.format);
        ui->Format->setVisible(rule.format);
        // A codec that follows the caller has no channel choice, whatever the protocol.
        ui->channels->setVisible(
            rule.format && !followsCaller(GetEncoderCapabilities(m_station.encoder, kEdition)));
        ui->label_title->setVisible(rule.title);
        ui->Title->setVisible(rule.title);
        ui->label_stun->setVisible(rule.stun);
        ui->Stun->setVisible(rule.stun);
        ui->label_password->setVisible(rule.password);
        ui->Password->setVisible(rule.password);
        ui->label_user->setVisible(rule.user);
        ui->User->setVisible(rule.user);
        ui->UseDefaultUser->setVisible(rule.user);
        ui->label_mount->setVisible(rule.mount);
        ui->Mount->setVisible(rule.mount);
        ui->label_description->setVisible(rule.description);
        ui->Description->setVisible(rule.description);
        ui->label_answerformat->hide();
        ui->AnswerFormat->hide();
        if (isSip(protocol) && redialOption())
            ui->Redial->show();
        if (protocol == Protocol::RtpMulticastReceiver) {
            // A receiver does not encode, so the codec choice is dropped from the working copy and
            // its controls are hidden.
            m_station.encoder = Codec::NoEncoding;
            showCodecDetails(false);
        }
        if (protocol == Protocol::Rooms) {
            showCodecDetails(false);
            ui->Name->setEnabled(false);
            if (ui->Name->text().isEmpty())
                ui->Name->setText(tr("Fill in the room link"));
        }
    }

    // isHidden tells whether the field itself was hidden. isVisible would also be false while the
    // dialog is not yet shown. This has to follow the rules above, which show the password again.
    if (!ui->User->isHidden() && defaultUser) {
        ui->User->setEnabled(false);
        ui->Password->hide();
        ui->label_password->hide();
    }
    ui->pushtotalk->hide();
    if (protocol == Protocol::RtpMulticastReceiver || protocol == Protocol::SrtReceiver)
        ui->labelServer->setText(tr("source"));
    else if (protocol == Protocol::Rooms)
        ui->labelServer->setText(tr("Room link"));
    else
        ui->labelServer->setText(tr("destination"));
}

// The rules run first because they may replace NoEncoding by a real codec, and the format list and
// the three lists after it are built for the codec in m_station.
void addstation::on_Protocol_currentTextChanged(const QString &)
{
    m_station.protocol = ui->Protocol->currentData().toInt();
    EnableDisableProtocolFields();
    ResetFormats();
    selectFormatOfCodec();
    ResetChannels();
    ResetSamplerates();
    ResetBitrates();
    update(false);
    raise();
}

// --- port test --------------------------------------------------------------------------------

namespace {

// The port of a destination ":port" (0 when the rest is not a 32-bit number).
long long listenPort(const QString &server)
{
    bool ok = false;
    const int v = server.mid(1).toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

// Decides whether the port test is offered. The destination must start with a colon, the protocol
// must be one of those listed, and the port must be at least 1000: ":9000" qualifies, while ":80"
// and "host:9000" do not.
void addstation::testIsServer()
{
    CLiveLib *ctl = controller();
    if (!ctl || !ctl->upnp) {
        ui->pushTestPort->hide();
        return;
    }
    const QString server = ui->Server->text();
    const int protocol = ui->Protocol->currentData().toInt();
    const bool listening = server.startsWith(QLatin1Char(':')) && ui->Protocol->currentIndex() >= 0
        && (protocol == Protocol::Rtp || protocol == Protocol::ScRtp || protocol == Protocol::AvRtp
            || protocol == Protocol::ScAvRtp || protocol == Protocol::RtpMulticastReceiver
            || protocol == Protocol::RtpMulticastSource || protocol == Protocol::Rooms)
        && listenPort(server) >= 1000;
    ui->pushTestPort->setVisible(listening);
    if (!listening)
        return;
    // While the outside address is not known the button is shown but disabled, and a discovery is
    // started.
    const bool known = ctl->testWanIp();
    if (!known)
        ctl->discoverNetUpnp();
    ui->pushTestPort->setEnabled(known);
}

void addstation::on_pushTestPort_clicked()
{
    if (ui->pushTestPort->isHidden())
        return;
    const long long port = listenPort(ui->Server->text());
    CLiveLib *ctl = controller();
    // Checked again at the click, because the destination may have been edited since testIsServer
    // last ran.
    if (port < 1000 || !ctl || !ctl->upnp)
        return;
    // The signal has one receiver at a time: whoever starts a test takes it over.
    disconnect(ctl->upnp, &UPnPio::portTestresult, nullptr, nullptr);
    // Queued, so the controller's slot runs later from its event loop and not inside the code that
    // sends the result.
    connect(ctl->upnp, SIGNAL(portTestresult(bool, int, bool)), ctl,
        SLOT(slot_testServerPortResult(bool, int, bool)), Qt::QueuedConnection);
    ctl->testServerPort(static_cast<int>(port), false);
}
