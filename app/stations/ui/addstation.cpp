#include "app/stations/ui/addstation.h"

#include <QComboBox>
#include <QSettings>
#include <QShowEvent>
#include <QSize>
#include <QUrl>
#include <QUrlQuery>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/stations/stationtext.h"
#include "foundation/ui/messagebox.h"
#include "ui_addstation.h"

using tk::stations::fieldText;

namespace {

constexpr int kEdition = kMainEdition;
const QString kWaitForCall = QStringLiteral("waitforcall");
const QString kDefaultUser = QStringLiteral("Default user");

bool isSip(int protocol)
{
    return protocol == Protocol::Sip || protocol == Protocol::AvSip || protocol == Protocol::ScSip;
}

int toInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

int extraJitter(const StationProfile &p)
{
    return static_cast<int>(static_cast<std::uint32_t>(p.jitterWord) & 0xFFFFu);
}

int dynamicJitter(const StationProfile &p)
{
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(p.jitterWord) >> 16);
}

void setJitter(StationProfile &p, int extra, int dynamic)
{
    const std::uint32_t w = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(dynamic)) << 16)
        | static_cast<std::uint16_t>(extra);
    p.jitterWord = static_cast<std::int32_t>(w);
}

QString removeChars(QString text, const QString &chars)
{
    for (const QChar c : chars)
        text.remove(c);
    return text;
}

// A codec id with a capability row that can be offered (0 to 34).
bool hasRow(int codec)
{
    return codec >= 0 && codec < kCodecCount;
}

// The nearest-entry rule of the video lists: the first entry below the half-way point to the
// next entry, else the last one.
int nearestEntry(const QList<int> &values, int value)
{
    for (int i = 0; i + 1 < values.size(); ++i) {
        if (value < (values.at(i) + values.at(i + 1)) / 2)
            return i;
    }
    return values.size() - 1;
}

} // namespace

addstation::addstation(QWidget *parent, CLiveLib *controller, QSettings *settings)
    : QDialog(parent)
    , ui(std::make_unique<Ui::addstation>())
    , m_controller(controller)
    , m_settings(settings)
{
    ui->setupUi(this);
    savedGeometry = geometry();
    if (m_settings)
        savedGeometry
            = m_settings->value(QStringLiteral("Geometry/EditStation"), savedGeometry).toRect();

    m_station = StationProfile {};
    tk::stations::setFieldText(m_station.stationName, QStringLiteral("Untitled"));
    m_station.protocol = Protocol::Rtp;
    m_station.mode = 1;
    m_station.sampleRate = 48000;
    m_station.bitRate = 64000;
    setJitter(m_station, 100, 0);
    m_station.clearMode = 0;

    ui->AnswerFormat->addItem(tr("Force format"));
    ui->AnswerFormat->addItem(tr("Follow caller"));
    ui->AnswerFormat->setCurrentIndex(0);

    ResetFormats();
    ResetChannels();
    ResetSamplerates();
    ResetBitrates();

    ui->checkVideoOn->hide();
    for (QWidget *w : std::initializer_list<QWidget *> { ui->labelVideoResolution,
             ui->videoResolution, ui->labelFramerate, ui->videoFramerate, ui->labelVideoBitrate,
             ui->videoBitrate, ui->labelFullFrame, ui->videoFullframe })
        w->hide();
    if (!redialOption())
        ui->Redial->hide();
    if (CLiveLib *ctl = this->controller())
        connect(ctl, &CLiveLib::updateUpnpUi, this, &addstation::testIsServer);
}

addstation::~addstation() = default;

CLiveLib *addstation::controller() const
{
    return m_controller ? m_controller : ControlLiveLib.load();
}

bool addstation::redialOption() const
{
    const CLiveLib *ctl = controller();
    return ctl && ctl->redialEnabled;
}

void addstation::ShowActionIsAdd(StationProfile *templ)
{
    setWindowTitle(tr("Add a station"));
    isEdit = 0;
    stationIndex = -1;
    bookIndex = 0;
    if (templ)
        m_station = *templ;
    std::memset(m_station.stationName, 0, sizeof m_station.stationName);
    std::memset(m_station.folder, 0, sizeof m_station.folder);
    std::memset(m_station.secureSeed, 0, sizeof m_station.secureSeed);
    m_station.locked = 0;
    m_station.videoResolution = 0;
    m_station.videoBitRate = 2000;
    m_station.videoFFInterval = 500;
    m_station.videoFrameRate = 0;
    ui->Name->setFocus();
}

void addstation::ShowActionIsEdit(StationProfile *station, int book, int index)
{
    setWindowTitle(tr("Edit station"));
    isEdit = 1;
    bookIndex = book;
    stationIndex = index;
    if (station)
        m_station = *station;
}

// --- loading and storing ----------------------------------------------------------------------

void addstation::selectFormatOfCodec()
{
    const int i
        = ui->Format->findText(CLiveLib::codecLongName(m_station.encoder), Qt::MatchExactly);
    if (i >= 0)
        ui->Format->setCurrentIndex(i);
}

void addstation::update(bool full)
{
    if (full) {
        ResetFormats();
        // No usable codec (the top bit set) and the ids without a capability row (35 to 127)
        // open as G722 mono.
        if (!hasRow(m_station.encoder)) {
            m_station.encoder = Codec::G722;
            m_station.mode = 1;
            m_station.sampleRate = 48000;
            m_station.bitRate = 64000;
        }
        const EncoderCapabilities *row = GetEncoderCapabilities(m_station.encoder, kEdition);
        checkFollow(row);
        on_Format_currentTextChanged(CLiveLib::codecLongName(m_station.encoder));
        selectFormatOfCodec();

        ui->checkUseDialPad->setChecked(m_station.dialPad != 0);
        ui->Redial->setChecked(m_station.redial != 0);

        ui->Name->setText(fieldText(m_station.stationName));
        ui->Server->setText(
            m_station.protocol == Protocol::Rooms ? QString() : fieldText(m_station.server));
        ui->Stun->setText(fieldText(m_station.stunServer));
        ui->Title->setText(fieldText(m_station.streamTitle, 256));
        ui->Description->setText(fieldText(m_station.description));
        ui->Mount->setText(fieldText(m_station.mount));
        ui->Password->setText(fieldText(m_station.password));
        ui->User->setText(fieldText(m_station.user));

        ui->AnswerFormat->setCurrentIndex(m_station.answerMode == 0 ? 0 : 1);

        defaultUser = fieldText(m_station.user).compare(kDefaultUser, Qt::CaseInsensitive) == 0;
        ui->UseDefaultUser->setChecked(defaultUser);

        ui->Jitterbuffer->setText(QString::number(extraJitter(m_station)));
        ui->dynjitterbuffer->setText(QString::number(dynamicJitter(m_station)));

        {
            const QSignalBlocker block(ui->Protocol);
            ui->Protocol->clear();
            for (const ProtocolEntry *e = GetProtocols(kEdition); e->id != -1; ++e) {
                if (e->id == Protocol::AvSip || e->id == Protocol::AvRtp
                    || e->id == Protocol::ScAvRtp)
                    continue;
                ui->Protocol->addItem(QString::fromUtf8(e->name), e->id);
            }
            int i = ui->Protocol->findData(m_station.protocol);
            if (i < 0) {
                // A protocol the list does not offer keeps its own entry, so the list shows
                // what the station carries.
                QString name = QString::fromUtf8(GetProtocolName(m_station.protocol));
                if (name.isEmpty())
                    name = tr("Protocol %1").arg(m_station.protocol);
                ui->Protocol->addItem(name, m_station.protocol);
                i = ui->Protocol->count() - 1;
            }
            ui->Protocol->setCurrentIndex(i);
        }

        ui->pushtotalk->setChecked(m_station.pushToTalk != 0);
    } else if (m_station.protocol == Protocol::Rooms) {
        ui->Server->clear();
    }
    updateframes();
    EnableDisableProtocolFields();
    ui->frames->setCurrentIndex(
        m_station.frames >= 1 && m_station.frames <= 4 ? m_station.frames - 1 : 0);
    ui->autorecord->setChecked(m_station.autoRecord != 0);
}

void addstation::copyFieldText(
    char *field, std::size_t fieldSize, const QString &text, std::size_t limit)
{
    const QByteArray u = removeChars(text, QStringLiteral(",\r\n\"`'")).toUtf8();
    std::memset(field, 0, fieldSize);
    if (static_cast<std::size_t>(u.size()) < limit
        && static_cast<std::size_t>(u.size()) < fieldSize)
        std::memcpy(field, u.constData(), static_cast<std::size_t>(u.size()));
}

void addstation::getFieldsData()
{
    StationProfile &p = m_station;
    if (isSip(p.protocol) && ui->Server->text().startsWith(QLatin1Char(':')))
        ui->Server->setText(removeChars(ui->Server->text(), QStringLiteral(":")));

    copyFieldText(p.stationName, sizeof p.stationName, ui->Name->text());
    copyFieldText(p.server, sizeof p.server, ui->Server->text());
    copyFieldText(p.stunServer, sizeof p.stunServer, ui->Stun->text());

    auto shownText
        = [](const QWidget *w, const QString &text) { return w->isHidden() ? QString() : text; };
    copyFieldText(p.streamTitle, sizeof p.streamTitle, shownText(ui->Title, ui->Title->text()));
    copyFieldText(
        p.description, sizeof p.description, shownText(ui->Description, ui->Description->text()));
    copyFieldText(p.mount, sizeof p.mount, shownText(ui->Mount, ui->Mount->text()));

    if (ui->User->isHidden()) {
        std::memset(p.user, 0, sizeof p.user);
        std::memset(p.password, 0, sizeof p.password);
    } else if (defaultUser) {
        tk::stations::setFieldText(p.user, kDefaultUser);
        std::memset(p.password, 0, sizeof p.password);
    } else {
        copyFieldText(p.user, sizeof p.user, ui->User->text());
        const QByteArray pw = removeChars(ui->Password->text(), QStringLiteral(",\r\n")).toUtf8();
        std::memset(p.password, 0, sizeof p.password);
        if (pw.size() < 256)
            std::memcpy(p.password, pw.constData(), static_cast<std::size_t>(pw.size()));
    }

    const int extra = toInt(ui->Jitterbuffer->text());
    if (extra >= 0 && extra <= 9999)
        setJitter(p, extra, 0);
    const int dynamic = toInt(ui->dynjitterbuffer->text());
    if (dynamic >= 0 && dynamic <= 9999)
        setJitter(p, extraJitter(p), dynamic);

    p.dialPad = ui->checkUseDialPad->isChecked() && !ui->checkUseDialPad->isHidden() ? 1 : 0;
    p.redial = ui->Redial->isChecked() && !ui->Redial->isHidden() ? 1 : 0;

    p.bitRate = toInt(ui->Bitrate->currentText());
    p.sampleRate = toInt(ui->Samplerate->currentText());

    p.answerMode = ui->AnswerFormat->isHidden() || ui->AnswerFormat->currentIndex() == 1 ? 255 : 0;

    p.autoRecord = ui->autorecord->isChecked() ? 1 : 0;
    p.frames = static_cast<std::uint8_t>(ui->frames->currentIndex() + 1);
    p.pushToTalk = ui->pushtotalk->isChecked() && !ui->pushtotalk->isHidden() ? 1 : 0;
}

void addstation::enableOk()
{
    ui->OK->setEnabled(!ui->Name->text().isEmpty() && !ui->Server->text().isEmpty());
}

void addstation::on_OK_clicked()
{
    ui->label_protocol->setFocus();
    if (!ui->Name->text().isEmpty() && !ui->Server->text().isEmpty()) {
        getFieldsData();
        if (m_station.protocol == Protocol::Rooms)
            emit addRoom(fieldText(m_station.server));
        else
            emit AddLocalStation(m_station, bookIndex, isEdit == 1 ? stationIndex : -1);
    }
    emit hideme();
}

void addstation::on_Cancel_clicked()
{
    emit hideme();
}

void addstation::on_Name_textChanged(const QString &)
{
    enableOk();
}

void addstation::on_Server_textChanged(const QString &text)
{
    enableOk();
    testIsServer();
    if (m_station.protocol == Protocol::Rooms)
        ui->Name->setText(QUrlQuery(QUrl(text)).queryItemValue(QStringLiteral("rn")));
}

void addstation::on_UseDefaultUser_stateChanged(int state)
{
    const QString text = ui->UseDefaultUser->text() + QLatin1Char(' ') + ui->label_user->text();
    if (state == Qt::Checked) {
        ui->User->setText(text);
        defaultUser = true;
    } else {
        defaultUser = false;
        if (ui->User->text() == text)
            ui->User->clear();
        setFocus();
    }
    EnableDisableProtocolFields();
}

void addstation::on_checkUseDialPad_toggled(bool checked)
{
    ui->Server->setText(checked ? kWaitForCall : fieldText(m_station.server));
    EnableDisableProtocolFields();
}

void addstation::on_AnswerFormat_activated(int)
{
    raise();
}

void addstation::on_frames_currentIndexChanged(int index)
{
    m_station.frames = static_cast<std::uint8_t>(index + 1);
    raise();
}

void addstation::showEvent(QShowEvent *event)
{
    enableOk();
    update(true);
    AdjustWindowPosition(this, &savedGeometry);
    raise();
    testIsServer();
    QDialog::showEvent(event);
}

void addstation::hideEvent(QHideEvent *event)
{
    savedGeometry = getWindowPosition(this);
    if (m_settings)
        m_settings->setValue(QStringLiteral("Geometry/EditStation"), savedGeometry);
    QDialog::hideEvent(event);
}

// --- video section ----------------------------------------------------------------------------

void addstation::on_checkVideoOn_stateChanged(int state)
{
    if (state != 0 && m_station.videoResolution == 0) {
        m_station.videoResolution = (1 << 16) | 1;
        ResetVideoResolutions();
    }
    for (QWidget *w : std::initializer_list<QWidget *> { ui->labelVideoResolution,
             ui->videoResolution, ui->labelVideoBitrate, ui->videoBitrate, ui->labelFullFrame,
             ui->videoFullframe, ui->labelFramerate, ui->videoFramerate })
        w->setVisible(state != 0);
}

void addstation::ResetVideoResolutions()
{
    const int width = (static_cast<std::uint32_t>(m_station.videoResolution) >> 16) & 0xFFFF;
    {
        const QSignalBlocker block(ui->checkVideoOn);
        ui->checkVideoOn->setChecked(width != 0);
    }
    ui->videoResolution->clear();
    QVariant input(QSize(640, 480));
    if (m_settings)
        input = m_settings->value(QStringLiteral("Video/InputResolution"), input);
    const QSize size = input.toSize();
    if (input.canConvert<QSize>() && size.width() >= 0 && size.height() >= 0)
        ui->videoResolution->addItem(
            tr("Default (%1x%2)").arg(size.width()).arg(size.height()), QSize(1, 1));
    else
        ui->videoResolution->addItem(tr("Default"), QSize(1, 1));
    const struct
    {
        const char *text;
        int w, h;
    } fixed[] = { { " 320 x 240   4:3", 320, 240 }, { " 640 x 480   4:3", 640, 480 },
        { " 720 x 480   3:2", 720, 480 }, { " 800 x 600   4:3", 800, 600 },
        { " 960 x 720   4:3", 960, 720 }, { "1024 x 576  16:9", 1024, 576 },
        { "1280 x 720  16:9", 1280, 720 }, { "1920 x 1080 16:9", 1920, 1080 } };
    QList<int> widths { 1 };
    for (const auto &f : fixed) {
        ui->videoResolution->addItem(QString::fromLatin1(f.text), QSize(f.w, f.h));
        widths.append(f.w);
    }
    ui->videoResolution->setCurrentIndex(
        width == 0 ? widths.size() - 1 : nearestEntry(widths, width));
}

void addstation::ResetVideoBitrates()
{
    ui->videoBitrate->clear();
    QList<int> values;
    for (int v : { 256, 512, 1000, 2000, 4000 }) {
        ui->videoBitrate->addItem(tr("%1 Kb").arg(v, 4), v);
        values.append(v);
    }
    ui->videoBitrate->setCurrentIndex(nearestEntry(values, m_station.videoBitRate));
}

void addstation::ResetVideoFramerates()
{
    ui->videoFramerate->clear();
    const int input = m_settings
        ? m_settings->value(QStringLiteral("Video/InputFramerate"), 15000).toInt()
        : 15000;
    if (input != 0)
        ui->videoFramerate->addItem(
            tr("Default (%1)").arg(QString::number((input + 0.0005) / 1000.0, 'g', 6)), 0);
    else
        ui->videoFramerate->addItem(tr("Default"), 0);
    QList<int> values { 0 };
    for (int v : { 15, 20, 24, 30 }) {
        ui->videoFramerate->addItem(tr("%1 fps").arg(v), v * 1000);
        values.append(v * 1000);
    }
    ui->videoFramerate->setCurrentIndex(nearestEntry(values, m_station.videoFrameRate));
}

void addstation::ResetFullFrameInterval()
{
    ui->videoFullframe->clear();
    ui->videoFullframe->addItem(tr("Default"), 0);
    QList<int> values { 0 };
    for (int v = 100; v <= 1000; v += 100) {
        ui->videoFullframe->addItem(tr("%1 ms").arg(v, 4), v);
        values.append(v);
    }
    ui->videoFullframe->setCurrentIndex(nearestEntry(values, m_station.videoFFInterval));
}
