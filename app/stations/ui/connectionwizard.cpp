/*
 * Guides the user through setting up an RTP client or server station, then passes the finished
 * profile on by signal. The pages register their inputs as wizard fields, and those fields are the
 * shared state: nothing is built until accept() reads them and calls clientStation() or
 * serverStation(). handOver() then emits AddLocalStation, and a refusal has to come back through
 * StationNotAdded() while that signal is still being delivered. Only an unrefused station is
 * followed by ConnectNewStation and the closing of the wizard; otherwise the wizard stays open
 * with its entries. The static helpers for ports, addresses and field lengths keep no state.
 */
#include "app/stations/ui/connectionwizard.h"

#include <QDesktopServices>
#include <QFile>
#include <QHostAddress>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/controller/clivelib.h"
#include "app/stations/stationtext.h"
#include "app/stations/ui/wizardlinks.h"
#include "app/stations/ui/wizardpages.h"
#include "app/stations/ui/wizardparts.h"
#include "engine/codecs/codectables.h"
#include "foundation/ui/messagebox.h"
#include "foundation/ui/wizardlook.h"

namespace links = tk::stations::wizardlinks;
using namespace tk::stations::wizard;

namespace {

// Set on the wizard itself, so it also reaches the pages and any message box whose parent lies
// inside the wizard. Of rules that match equally well the later one wins, so the order of the
// button states matters: pressed comes last and overrides enabled and checked.
const QString kStyleSheet = QStringLiteral("QDialog{background-color: rgba(230, 230, 230);}"
                                           "QWidget { color: black; }"
                                           "QLineEdit{ background-color: white; "
                                           "border-bottom-color: #30338f;}"
                                           "QCheckBox::indicator { border: none; "
                                           "background-color: transparent; }"
                                           "QRadioButton::indicator { border: none; "
                                           "background-color: transparent; }"
                                           "QRadioButton{color:#4d4e9d; }"
                                           "QRadioButton::checked { background-color: #bdd4ff; }"
                                           "QRadioButton::unchecked { background-color: "
                                           "transparent;}"
                                           "QRadioButton::indicator{width: 32px;height: 32px;}"
                                           "QRadioButton::indicator::checked "
                                           "{image: url(:/Wizard/Check);}"
                                           "QRadioButton::indicator::unchecked "
                                           "{image: url(:/Wizard/UnCheck);}"
                                           "QCheckBox::indicator{width: 32px;height: 32px;}"
                                           "QCheckBox::indicator::checked "
                                           "{image: url(:/Wizard/Check);}"
                                           "QCheckBox::indicator::unchecked "
                                           "{image: url(:/Wizard/UnCheck);}"
                                           "QPushButton{border-image: none; border: none; "
                                           "color: white; font: bold 13px \"Neo Sans\"; "
                                           "padding: 0.5em 1em;}"
                                           "QPushButton::enabled{background-color: #30338f;}"
                                           "QPushButton::disabled{background-color: #a1a2a3;}"
                                           "QPushButton::checked{background-color: #aa0102;}"
                                           "QPushButton::pressed{background-color: #bb6d06;}"
                                           "QLineEdit{ padding: 0.5em; }");

// The program's icon when the program has one, else the wizard's own.
QPixmap logo()
{
    const QString name = QFile::exists(QStringLiteral(":/linuxicon"))
        ? QStringLiteral(":/linuxicon")
        : QStringLiteral(":/Wizard/Logo");
    // The picture is forced to exactly logoSize, even if that distorts it.
    return QPixmap(name).scaled(logoSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Stores a jitter time in the low 16 bits of the word and leaves the high 16 bits zero: 250
// becomes 0x000000FA. The unsigned step matters, as a negative value would otherwise fill the high
// half with ones.
void setJitter(StationProfile &p, int extraMs)
{
    p.jitterWord = static_cast<std::int32_t>(static_cast<std::uint16_t>(extraMs));
}

} // namespace

// --- the wizard --------------------------------------------------------------------------------

ConnectionWizard::ConnectionWizard(QWidget *parent, CLiveLib *controller)
    : QWizard(parent)
    , m_controller(controller)
{
    setWizardStyle(QWizard::ModernStyle);
    setWindowTitle(tr("Connection Wizard"));
    setPixmap(QWizard::LogoPixmap, logo());
    setStyleSheet(kStyleSheet);

    // setPage hands each page to the wizard, which deletes it. The ids also carry the order: a
    // page that doesn't override nextId() is followed by the next higher id, so renumbering the
    // enum changes the path.
    setPage(Page_Intro, new IntroPage(this));
    setPage(Page_ClientIpPort, new RtpClientPageIpPort(this));
    setPage(Page_ClientCodec, new RtpClientPageCodec(this));
    setPage(Page_ClientAudioIO, new RtpClientPageAudioIO(this));
    setPage(Page_ClientName, new RtpClientPageName(this));
    setPage(Page_ClientConclusion, new RtpClientConclusionPage(this));
    setPage(Page_ServerCheckUPNP, new RtpServerCheckUPNP(this));
    setPage(Page_ServerPort, new RtpServerPagePort(this));
    setPage(Page_ServerCodec, new RtpServerPageCodec(this));
    setPage(Page_ServerJitter, new RtpServerPageJitter(this));
    setPage(Page_ServerAudioIO, new RtpServerPageAudioIO(this));
    setPage(Page_ServerName, new RtpServerPageName(this));
    setPage(Page_ServerConclusion, new RtpServerConclusionPage(this));
    setStartId(Page_Intro);
    setOption(QWizard::HaveHelpButton, true);
    setOption(QWizard::CancelButtonOnLeft, true);
    connect(this, &QWizard::helpRequested, this, &ConnectionWizard::showHelp);
    // A new run (restart) starts from the first choices, also on the codec page, which keeps
    // its choice when it is left backwards.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        // Id -1 means that no page is current, which QWizard reports while it resets for a
        // restart. Ordinary page changes carry a real id and leave the codec choice alone.
        if (auto *codec = static_cast<RtpServerPageCodec *>(page(Page_ServerCodec));
            id == -1 && codec)
            codec->resetChoice();
    });
}

ConnectionWizard::~ConnectionWizard() = default;

CLiveLib *ConnectionWizard::controller() const
{
    // Looked up on each call, so a wizard built without its own controller follows the global one
    // when that changes. The result can be null, and callers must check it.
    return m_controller ? m_controller : ControlLiveLib.load();
}

// Null both when there is no controller and when the controller has no UPnP object; callers can't
// tell the two apart.
UPnPio *ConnectionWizard::upnp() const
{
    const CLiveLib *ctl = controller();
    return ctl ? ctl->upnp : nullptr;
}

// Empty text, stray letters and numbers too large for an int all give 0, which portAccepted()
// refuses, so the two can be chained without a separate error check.
int ConnectionWizard::portNumber(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

// Accepts 1001 to 65535; 1000 itself is refused.
bool ConnectionWizard::portAccepted(int port)
{
    return port > 1000 && port <= 65535;
}

// Joins destination and port into the text of the server field. With port 5004, "studio" becomes
// "studio:5004", while "studio:6000" already has a port and is kept, so the port argument is then
// ignored. IPv6 literals get square brackets to set their colons apart from the port's.
QString ConnectionWizard::clientServerText(const QString &destination, const QString &port)
{
    // The IPv6 test has to come before the plain search for a colon, which would take the
    // literal's own colons for a port and return it without one.
    const QHostAddress literal(destination);
    if (!destination.startsWith(QLatin1Char('['))
        && literal.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("[%1]:%2").arg(destination, port);
    // "[address]" alone carries no port either.
    if (destination.startsWith(QLatin1Char('[')) && destination.endsWith(QLatin1Char(']')))
        return destination + QLatin1Char(':') + port;
    // What still has a colon here, such as a host with a port or a bracketed literal with one,
    // counts as complete.
    if (!destination.contains(QLatin1Char(':')))
        return destination + QLatin1Char(':') + port;
    return destination;
}

// Counts UTF-8 bytes rather than characters, so an umlaut takes two. The comparison is strict to
// leave one byte of the field for the terminating zero.
bool ConnectionWizard::nameFits(const QString &name)
{
    return static_cast<std::size_t>(name.toUtf8().size()) < sizeof StationProfile::stationName;
}

// Pass the text as it will be stored, that is the result of clientServerText(): brackets and port
// take up room too, and a destination that fits alone may not fit with them.
bool ConnectionWizard::serverFits(const QString &server)
{
    return static_cast<std::size_t>(server.toUtf8().size()) < sizeof StationProfile::server;
}

StationProfile ConnectionWizard::clientStation(
    const QString &name, const QString &destination, const QString &port, bool speech)
{
    // The braces zero every field, so whatever isn't set below goes out as zero, not as leftover
    // memory.
    StationProfile p {};
    tk::stations::setFieldText(p.stationName, name);
    tk::stations::setFieldText(p.server, clientServerText(destination, port));
    p.protocol = Protocol::Rtp;
    // Codec, bit rate and mode change together with the speech choice: AacHe at 48000 with mode 1
    // for speech, AacLc at 192000 with mode 2 otherwise. Change them as a set.
    p.encoder = speech ? Codec::AacHe : Codec::AacLc;
    p.bitRate = speech ? 48000 : 192000;
    p.mode = speech ? 1 : 2;
    p.sampleRate = 48000;
    setJitter(p, 100);
    return p;
}

StationProfile ConnectionWizard::serverStation(
    const QString &name, const QString &port, bool video, bool lite, bool mobile)
{
    StationProfile p {};
    tk::stations::setFieldText(p.stationName, name);
    // A server has no destination, so the field holds only a colon and the port: "5004" is stored
    // as ":5004".
    tk::stations::setFieldText(p.server, QLatin1Char(':') + port);
    p.protocol = video ? Protocol::AvRtp : Protocol::Rtp;
    // G.722 has a fixed place at 64 kbit/s here, so the lite choice must switch codec and bit rate
    // together.
    p.encoder = lite ? Codec::G722 : Codec::AacLc;
    p.bitRate = lite ? 64000 : 56000;
    p.mode = 1;
    p.sampleRate = 48000;
    // Packets over mobile networks arrive less evenly, so that choice gets 250 instead of 100.
    setJitter(p, mobile ? 250 : 100);
    return p;
}

// Blocks in a nested event loop until the user answers, so other events, including signals to this
// wizard, can be handled before it returns.
void ConnectionWizard::informationBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("wizardBox"));
    CenterBox(&box);
    box.exec();
}

// True only for an explicit Yes. No is the default button, so pressing Enter at once declines, and
// closing the box with Escape counts as No.
bool ConnectionWizard::questionBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("wizardQuestion"));
    box.setDefaultButton(QMessageBox::No);
    CenterBox(&box);
    return box.exec() == QMessageBox::Yes;
}

// Refreshes the audio page by running its initializePage() again while it is on screen. Other
// pages need nothing, because QWizard initialises a page when the user reaches it with Next.
void ConnectionWizard::AudioIOSelected()
{
    if (!isVisible())
        return;
    const int id = currentId();
    if (id != Page_ClientAudioIO && id != Page_ServerAudioIO)
        return;
    if (QWizardPage *page = currentPage())
        page->initializePage();
}

void ConnectionWizard::StationNotAdded(int book, int, bool full)
{
    // Counts only a refusal that arrives during handOver()'s own emission and concerns book 0, the
    // book it adds to. Refusals of stations added elsewhere are ignored. The connection must be
    // direct: a queued call would arrive after m_handingOver is cleared and be lost.
    if (!m_handingOver || book != 0)
        return;
    m_refused = true;
    m_refusedFull = full;
}

void ConnectionWizard::showHelp()
{
    const auto open = [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); };
    const QString title = tr("Connection Wizard Help");
    switch (currentId()) {
    case Page_Intro:
        open(links::kIntroduction);
        break;
    case Page_ClientAudioIO:
    case Page_ServerAudioIO:
        open(links::kAudioIO);
        break;
    case Page_ServerCheckUPNP:
        open(links::kUpnpArticle);
        break;
    case Page_ClientConclusion:
    case Page_ServerConclusion:
        informationBox(this, title,
            tr("Conclusion page.<br>You can change any settings by selecting the back "
               "button.<br>On pressing finish the new Station is created, added to the phone "
               "book and automatically connected for testing.<br>"));
        break;
    case Page_ClientIpPort:
    case Page_ClientCodec:
    case Page_ClientName:
    case Page_ServerPort:
    case Page_ServerCodec:
    case Page_ServerJitter:
    case Page_ServerName:
        open(links::kGeneral);
        break;
    default:
        // Each page of the wizard has a case above, so this is reached only with no current page
        // or with a page added later without a help entry.
        informationBox(this, title, tr("This help is likely not to be of any help."));
        break;
    }
}

// Offers the profile to the local phonebook and asks for a connection if nobody refused. Silence
// counts as success, since only StationNotAdded() reports a failure. False tells accept() to stop.
bool ConnectionWizard::handOver(const StationProfile &np)
{
    // Cleared on every attempt, so that a refusal from an earlier press of Finish doesn't spoil
    // the next one.
    m_refused = false;
    m_refusedFull = false;
    m_handingOver = true;
    // A slot may delete the wizard during the emission. The guarded pointer then turns null, and
    // the function must return before it touches another member.
    QPointer<ConnectionWizard> self(this);
    emit AddLocalStation(np, 0, -1);
    if (!self)
        return false;
    m_handingOver = false;
    if (m_refused) {
        // Connecting now would connect whichever other station is current.
        informationBox(this, tr("Connection Wizard"),
            m_refusedFull ? tr("The local phone book is full, the new Station was not added "
                               "and nothing is connected.<br>Remove a Station from the local "
                               "phone book and press Finish again.")
                          : tr("The new Station could not be added to the local phone book, "
                               "nothing is connected."));
        return false;
    }
    // The signal names no station, so it may only follow a successful add.
    emit ConnectNewStation();
    return true;
}

// Runs on Finish. A failed handover returns without calling the base class, which keeps the wizard
// open so that the user can go back, correct the entries or try again.
void ConnectionWizard::accept()
{
    if (field(QStringLiteral("rtp_as.client")).toBool()) {
        const StationProfile np = clientStation(field(QStringLiteral("rtpclient.name")).toString(),
            field(QStringLiteral("rtpclient.destination")).toString(),
            field(QStringLiteral("rtpclient.port")).toString(),
            field(QStringLiteral("rtpclient.speech")).toBool());
        if (!handOver(np))
            return;
    }
    if (field(QStringLiteral("rtp_as.server")).toBool()) {
        const StationProfile np = serverStation(field(QStringLiteral("rtpserver.name")).toString(),
            field(QStringLiteral("rtpserver.port")).toString(),
            field(QStringLiteral("rtpserver.video")).toBool(),
            field(QStringLiteral("rtpserver.lite")).toBool(),
            field(QStringLiteral("rtpserver.mobile")).toBool());
        if (!handOver(np))
            return;
    }
    // Closes the dialog with the accepted result; reached only when no handover failed.
    QWizard::accept();
}

// --- page 0 ------------------------------------------------------------------------------------

IntroPage::IntroPage(ConnectionWizard *owner)
    : QWizardPage(owner)
    , m_owner(owner)
{
    setUpPage(this, tr("Introduction"),
        tr("This wizard will help you to setup a connection with <i>TESK STUDIO</i>.<br>It "
           "supports the most common usage, for more advanced setups press <u>H</u>elp"),
        QString());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(tr("What kind of Station do you want to setup ?<br>"), this));
    m_server
        = option(tr("RTP receiving server:\n\nHandles incoming connections from all TESK products"),
            kServerWatermark, this);
    m_server->setObjectName(QStringLiteral("server"));
    // Checked during construction, so that QWizard takes it as the field's initial value and
    // returns to the server choice on a restart.
    m_server->setChecked(true);
    m_client = option(
        tr("RTP streaming client:\n\nConnects to another TESK STUDIO or Audio over IP codec"),
        kClientWatermark, this);
    m_client->setObjectName(QStringLiteral("client"));
    layout->addWidget(m_server);
    layout->addWidget(m_client);
    layout->addWidget(helpLine(
        tr("RTP is a point to point audio stream connection where a Client always connects to "
           "a Server, this way only the Server's internet Address<br> needs to be fixed and "
           "known. Servers are mostly setup in a Studio Environment whereas Clients are mostly "
           "apps on mobiles."),
        this));
    // Fields are shared by the whole wizard and found by name: accept() reads these two to pick
    // the kind of station, so a renamed field must be renamed there as well.
    registerField(QStringLiteral("rtp_as.server"), m_server);
    registerField(QStringLiteral("rtp_as.client"), m_client);
}

// QWizard may ask for the next page more than once, also just to update its buttons, so this must
// only read state.
int IntroPage::nextId() const
{
    if (m_client->isChecked())
        return ConnectionWizard::Page_ClientIpPort;
    // With a UPnP object at hand the check page has nothing to do and is skipped. The answer is
    // worked out afresh on each call, so it follows a controller that appears while the page is
    // open.
    return m_owner->upnp() ? ConnectionWizard::Page_ServerPort
                           : ConnectionWizard::Page_ServerCheckUPNP;
}
