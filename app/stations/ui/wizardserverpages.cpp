// The server path of the connection wizard (pages 6 to 12): advice on UPnP, the receiving port
// with its reachability tests and port mapping, the kind of clients and network, the name and
// the summary.
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/controller/clivelib.h"
#include "app/stations/ui/connectionwizard.h"
#include "app/stations/ui/wizardlinks.h"
#include "app/stations/ui/wizardpages.h"
#include "app/stations/ui/wizardparts.h"
#include "engine/signalling/upnpio.h"

namespace links = tk::stations::wizardlinks;
using namespace tk::stations::wizard;

namespace {

// A link in the look of the advice label.
QString anchor(const QString &url, const QString &text)
{
    // Both parts are HTML-escaped, so an ampersand or angle bracket in the address or the text
    // cannot break the tag around it.
    return QStringLiteral("<a href=\"%1\"><span style=\"text-decoration: underline; "
                          "color:#7faaff;\">%2</span></a>")
        .arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

// Whoever starts a port test takes the result signal: every other receiver is taken off.
void takeTestResults(UPnPio *io, QObject *receiver, const char *slot)
{
    // With null for receiver and slot this drops each connection to the signal, whoever made it.
    // Page 7 and the summary both start tests on the same object; without this step a test from
    // the summary would also reach page 7 and bring up its forwarding question, and passing page 7
    // twice would deliver each result twice.
    QObject::disconnect(io, &UPnPio::portTestresult, nullptr, nullptr);
    // The slot comes as SLOT() text, which lets one helper serve a page and the controller; the
    // price is that a wrong signature shows up only at run time. Queued delivery runs the slot
    // from the receiver's event loop and not inside the emit, which matters because page 7's slot
    // opens a modal question.
    QObject::connect(
        io, SIGNAL(portTestresult(bool, int, bool)), receiver, slot, Qt::QueuedConnection);
}

// Starts the UDP test of the port, and of the video port (port + 2) with video.
void testPorts(CLiveLib *ctl, int port, bool video)
{
    ctl->testServerPort(port, false);
    // Both ports report through the same signal, one result per port, so the receiver tells them
    // apart by the port argument: 5020 with video gives one result for 5020 and one for 5022. The
    // range of port + 2 is not checked here; page 7 has refused unfit values before either caller
    // gets this far.
    if (video)
        ctl->testServerPort(port + 2, false);
}

} // namespace

// --- page 6 ------------------------------------------------------------------------------------

RtpServerCheckUPNP::RtpServerCheckUPNP(ConnectionWizard *owner)
    : QWizardPage(owner)
    , m_owner(owner)
{
    setUpPage(this, kServerTitle, tr("Universal Plug and Play (UPnP) Check"), kServerWatermark);
    auto *grid = new QGridLayout(this);
    grid->addWidget(label(tr("The wizard can help you better if it can communicate with your "
                             "router.<br>This is done with UPNP, but permission has to be set "
                             "manually :"),
                        this),
        0, 0, 1, 2);
    m_enable = new QPushButton(tr("Enable UPNP usage in Options"), this);
    m_enable->setObjectName(QStringLiteral("enableUpnp"));
    grid->addWidget(m_enable, 1, 0);
    grid->addWidget(helpLine(tr("If you choose not to use UPNP <br>you need at some point add a "
                                "port-forwarding rule in your router yourself"),
                        this),
        2, 0, 1, 2);
}

void RtpServerCheckUPNP::initializePage()
{
    // The wizard calls initializePage each time the page is entered with Next. Taking the old
    // connection off first keeps it at one; otherwise a second visit would make one click call
    // SelectNetwork twice.
    disconnect(m_enable, &QPushButton::clicked, m_owner, &ConnectionWizard::SelectNetwork);
    connect(m_enable, &QPushButton::clicked, m_owner, &ConnectionWizard::SelectNetwork);
}

int RtpServerCheckUPNP::nextId() const
{
    // The next page does not depend on whether the user enabled UPnP: this page advises and blocks
    // nothing.
    return ConnectionWizard::Page_ServerPort;
}

// --- page 7 ------------------------------------------------------------------------------------

RtpServerPagePort::RtpServerPagePort(ConnectionWizard *owner)
    : QWizardPage(owner)
    , m_owner(owner)
{
    setUpPage(this, kServerTitle, tr("Handles incoming connections from all mobile TESK products"),
        kServerWatermark);
    auto *grid = new QGridLayout(this);
    QLabel *portLabel = label(tr("Receiving Port:"), this);
    m_port = lineEdit(QStringLiteral("5020"), portLabel, this);
    m_port->setObjectName(QStringLiteral("serverPort"));
    grid->addWidget(portLabel, 0, 0);
    grid->addWidget(m_port, 0, 1);
    grid->addWidget(helpLine(tr("Internet data Port number to receive the audio stream, like "
                                "5020<br><i>TESK STUDIO</i> will monitor this port for incoming "
                                "connections"),
                        this),
        1, 0, 1, 2);
    QLabel *videoLabel = label(tr("Receiving Video:"), this);
    m_video = new QCheckBox(this);
    m_video->setObjectName(QStringLiteral("video"));
    m_video->setAccessibleName(videoLabel->text());
    grid->addWidget(videoLabel, 2, 0);
    grid->addWidget(m_video, 2, 1);
    grid->addWidget(helpLine(tr("Enable for also receiving the video stream on a fixed second "
                                "port ( audio port +2 )"),
                        this),
        3, 0, 1, 2);
    // Later pages read these by name: the port as the text typed, the video box as a bool. The
    // name page and the summary depend on both, so a renamed field must be changed there too.
    registerField(QStringLiteral("rtpserver.port"), m_port);
    registerField(QStringLiteral("rtpserver.video"), m_video);
}

void RtpServerPagePort::initializePage()
{
    // Nothing waits for the search here. The router list is first needed when a port test has
    // failed, in slot_testServerPortResult. Without a controller the page simply works without a
    // search.
    if (CLiveLib *ctl = m_owner->controller())
        ctl->discoverNetUpnp();
}

bool RtpServerPagePort::validatePage()
{
    const int port = ConnectionWizard::portNumber(m_port->text());
    // Port numbers end at 65535, so 65534 can do for audio alone but not with video, which would
    // need 65536.
    const bool video = m_video->isChecked();
    // With video the stream's second port must be a real port as well.
    if (!ConnectionWizard::portAccepted(port)
        || (video && !ConnectionWizard::portAccepted(port + 2))) {
        ConnectionWizard::informationBox(
            this, tr("Wizard Help"), tr("The Receiving Port is not correct"));
        return false;
    }
    CLiveLib *ctl = m_owner->controller();
    UPnPio *io = m_owner->upnp();
    // The tests are an extra: without a controller or a UPnP object the page is still accepted,
    // just untested.
    if (!ctl || !io)
        return true;
    // The receiver is connected before the tests start, so that no result can be emitted while
    // nobody listens.
    takeTestResults(io, this, SLOT(slot_testServerPortResult(bool, int, bool)));
    testPorts(ctl, port, video);
    // Next does not depend on the outcome. The results arrive through the slot below, perhaps when
    // the user is already on a later page.
    return true;
}

int RtpServerPagePort::nextId() const
{
    // Skipping the codec page does not clear its fields: the name page and the summary still read
    // rtpserver.lite, so with video they see the choice that page last held.
    return m_video->isChecked() ? ConnectionWizard::Page_ServerJitter
                                : ConnectionWizard::Page_ServerCodec;
}

// Runs once for each tested port, so with video the user can be asked twice, for example for 5020
// and then for 5022. A reachable port needs nothing and ends here.
void RtpServerPagePort::slot_testServerPortResult(bool ipv6, int port, bool reachable)
{
    if (reachable)
        return;
    // QPointer turns null by itself when the object is deleted, which a plain pointer would not
    // show after the question box below has returned.
    QPointer<UPnPio> io(m_owner->upnp());
    if (!io)
        return;
    // A router behind another router's NAT has a private WAN address: a mapping on it does
    // not reach the internet.
    const bool wanPublic = ipv6 || !UPnPio::isPrivate(io->lastWanip());
    // Asking the router makes sense only if there is one to ask and a mapping on it would help.
    // These checks come before the question, so the user is not asked for consent to something
    // that would not be done.
    if (io->routers.isEmpty() || io->hasGlobalIPv4 || !wanPublic)
        return;
    // A mapping opens the router to the internet: only with the user's consent.
    const bool agreed = ConnectionWizard::questionBox(this, tr("Port Forwarding"),
        tr("Port %1 cannot be reached from the internet.<br>Shall the router be asked to "
           "forward UDP port %1 to this computer while TESK STUDIO runs ?")
            .arg(port));
    // The question ran its own event loop: the object may have been replaced meanwhile.
    if (agreed && io && io == m_owner->upnp())
        io->setPortForward(port, false);
}

// --- page 8 ------------------------------------------------------------------------------------

RtpServerPageCodec::RtpServerPageCodec(QWidget *parent)
    : QWizardPage(parent)
{
    setUpPage(this, kServerTitle, tr("Determine the return stream audio codec"), kServerWatermark);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(tr("Which Clients will be connecting to this Server ?<br>"), this));
    QRadioButton *live = option(tr("All TESK products\n\ncapable of high quality codecs"),
        QStringLiteral(":/Wizard/Live"), this);
    live->setObjectName(QStringLiteral("live"));
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // exactly one of live and lite is set, and the page needs no check of its own before Next.
    live->setChecked(true);
    // Kept as a member only for resetChoice(); the other widgets are reached through their fields
    // or the Qt parent.
    m_live = live;
    QRadioButton *lite
        = option(tr("TESK LIVE Lite\n\nor TESK Orbit BASE"), QStringLiteral(":/Wizard/Lite"), this);
    lite->setObjectName(QStringLiteral("lite"));
    layout->addWidget(live);
    layout->addWidget(lite);
    layout->addWidget(helpLine(tr("The Lite versions can only receive a low quality codec"), this));
    registerField(QStringLiteral("rtpserver.live"), live);
    registerField(QStringLiteral("rtpserver.lite"), lite);
}

void RtpServerPageCodec::resetChoice()
{
    // Checking this button unchecks the Lite one, so both fields change together. The call is
    // needed because cleanupPage() is empty here: neither Back nor a restart of the wizard puts
    // the choice back.
    m_live->setChecked(true);
}

int RtpServerPageCodec::nextId() const
{
    return ConnectionWizard::Page_ServerJitter;
}

// --- page 9 ------------------------------------------------------------------------------------

RtpServerPageJitter::RtpServerPageJitter(QWidget *parent)
    : QWizardPage(parent)
{
    setUpPage(this, kServerTitle, tr("Minimizing drop outs"), kServerWatermark);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(tr("How do most Clients Connect to this Server ?<br>"), this));
    QRadioButton *wired
        = option(tr("Through Wired line or High Speed mobile 5G Internet"), QString(), this);
    wired->setObjectName(QStringLiteral("wired"));
    // Preselected for the same reason as on the codec page: one of the two is always set, and Next
    // is possible at once.
    wired->setChecked(true);
    QRadioButton *mobile = option(tr("Through Mobile Internet (3G/4G/LTE)"), QString(), this);
    mobile->setObjectName(QStringLiteral("mobile"));
    layout->addWidget(wired);
    layout->addWidget(mobile);
    layout->addWidget(helpLine(tr("On Mobile internet the audio data is not send in an evenly "
                                  "distributed speed.<br>TESK STUDIO can compensate this by "
                                  "increasing the Jitterbuffer."),
        this));
    // This page keeps QWizardPage's own cleanupPage(), which puts the fields back to the values
    // they had when the page was entered. The codec page differs in this.
    registerField(QStringLiteral("rtpserver.wired"), wired);
    registerField(QStringLiteral("rtpserver.mobile"), mobile);
}

int RtpServerPageJitter::nextId() const
{
    return ConnectionWizard::Page_ServerAudioIO;
}

// --- page 11 -----------------------------------------------------------------------------------

RtpServerPageName::RtpServerPageName(QWidget *parent)
    : QWizardPage(parent)
{
    setUpPage(this, kServerTitle, tr("What is the name of the station ?"), kServerWatermark);
    auto *grid = new QGridLayout(this);
    QLabel *nameLabel = label(tr("Station name:"), this);
    // The user does not see this text: initializePage() replaces it on entry. It does become the
    // field's initial value when the field is registered below.
    m_name = lineEdit(QStringLiteral("Station 5020"), nameLabel, this);
    m_name->setObjectName(QStringLiteral("name"));
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(
        helpLine(tr("Simple name you call this setup so you can find it in the phone book"), this),
        1, 0, 1, 2);
    // The asterisk marks the field as mandatory and is not part of its name, so other pages read
    // rtpserver.name. It also makes the page check isComplete() again as the text changes, which
    // is what switches the Next button on and off.
    registerField(QStringLiteral("rtpserver.name*"), m_name);
}

void RtpServerPageName::initializePage()
{
    // Port 5020 with video, Lite clients and mobile internet gives "Video Server at 5020, Lite,
    // 3G"; without any of these it is "Server at 5020".
    QString name
        = tr("%1Server at %2")
              .arg(field(QStringLiteral("rtpserver.video")).toBool() ? QStringLiteral("Video ")
                                                                     : QString(),
                  field(QStringLiteral("rtpserver.port")).toString());
    if (field(QStringLiteral("rtpserver.lite")).toBool())
        name += QStringLiteral(", Lite");
    if (field(QStringLiteral("rtpserver.mobile")).toBool())
        name += QStringLiteral(", 3G");
    // Replaces whatever the user typed on an earlier visit, so that the name follows changes made
    // to the port or the options after going back.
    m_name->setText(name);
}

bool RtpServerPageName::validatePage()
{
    if (ConnectionWizard::nameFits(m_name->text()))
        return true;
    // The limit shown is one less than the size of the profile's field, which leaves room for the
    // terminating zero: a field of 32 bytes would show 31.
    ConnectionWizard::informationBox(this, tr("Wizard Help"),
        tr("The Station name is too long, at most %1 bytes fit")
            .arg(sizeof StationProfile::stationName - 1));
    return false;
}

bool RtpServerPageName::isComplete() const
{
    // Replaces the base check for mandatory fields, which asks for a value different from the
    // initial one. Here any text that is not empty will do, so an accepted proposal counts as an
    // answer.
    return !m_name->text().isEmpty();
}

int RtpServerPageName::nextId() const
{
    return ConnectionWizard::Page_ServerConclusion;
}

// --- page 12 -----------------------------------------------------------------------------------

RtpServerConclusionPage::RtpServerConclusionPage(ConnectionWizard *owner)
    : QWizardPage(owner)
    , m_owner(owner)
{
    setUpPage(this, kServerTitle, tr("All set to receive Connections"), kServerWatermark);
    auto *grid = new QGridLayout(this);
    m_clients = new QLabel(this);
    m_clients->setObjectName(QStringLiteral("clientsPicture"));
    m_clients->setPixmap(picture(QStringLiteral(":/Wizard/Clients")));
    auto *internet = new QLabel(this);
    internet->setPixmap(picture(QStringLiteral(":/Wizard/Internet")));
    auto *server = new QLabel(this);
    server->setPixmap(picture(QStringLiteral(":/Wizard/Server")));
    grid->addWidget(m_clients, 0, 0);
    grid->addWidget(internet, 0, 1);
    grid->addWidget(server, 0, 2);

    QLabel *any = label(tr("Any RTP Client can now"), this);
    QLabel *to = label(tr("connect to:"), this);
    m_station = label(QString(), this);
    m_station->setObjectName(QStringLiteral("stationLabel"));
    grid->addWidget(any, 1, 0);
    grid->addWidget(to, 1, 1);
    grid->addWidget(m_station, 1, 2);

    m_address = lineEdit(QString(), to, this);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setReadOnly(true);
    m_address->setToolTip(tr("Rightclick to copy"));
    grid->addWidget(m_address, 2, 2);

    m_test = new QPushButton(tr("Test Reachable"), this);
    m_test->setObjectName(QStringLiteral("testReachable"));
    m_test->setToolTip(tr("Testing if TESK STUDIO is reachable from outside on this data port"));
    // Connected in the constructor, which runs once, so entering the page again adds no second
    // connection.
    connect(m_test, &QPushButton::clicked, this, &RtpServerConclusionPage::doReachableTest);
    grid->addWidget(m_test, 3, 2);

    m_audio = label(QString(), this);
    m_audio->setObjectName(QStringLiteral("audioLabel"));
    m_codec = label(QString(), this);
    m_codec->setObjectName(QStringLiteral("codecLabel"));
    m_advice = label(QString(), this);
    m_advice->setObjectName(QStringLiteral("adviceLabel"));
    // Lets the label open the links in the user's browser itself; otherwise a click would only
    // emit linkActivated.
    m_advice->setOpenExternalLinks(true);
    // The station and device names have no fixed length; wrapping keeps a long one from widening
    // the whole wizard.
    for (QLabel *l : { any, to, m_station, m_audio, m_codec, m_advice })
        l->setWordWrap(true);
    // Each of the three texts spans three rows and all columns: rows 4 to 6, 7 to 9 and 10 to 12.
    // A new row has to go below these or shift them.
    grid->addWidget(m_audio, 4, 0, 3, 3);
    grid->addWidget(m_codec, 7, 0, 3, 3);
    grid->addWidget(m_advice, 10, 0, 3, 3);
}

// Builds each text anew from the fields at every entry, because the user can go back, change an
// answer and return. The UPnP object and the controller may both be absent, and the page must
// still give a usable summary.
void RtpServerConclusionPage::initializePage()
{
    UPnPio *io = m_owner->upnp();
    const QString port = field(QStringLiteral("rtpserver.port")).toString();
    const bool video = field(QStringLiteral("rtpserver.video")).toBool();
    const bool lite = field(QStringLiteral("rtpserver.lite")).toBool();

    // Placeholder that stays in the address line when there is no UPnP object to ask.
    QString address = tr("your.global.internet.address");
    if (io) {
        address = io->globalWANip(false);
        // IPv6 is used only when no IPv4 address is known. It goes in square brackets because it
        // contains colons itself, and the port is appended after another colon.
        if (address.isEmpty() && io->hasGlobalIPv6) {
            const QString v6 = io->globalWANip(true);
            if (!v6.isEmpty())
                address = QStringLiteral("[%1]").arg(v6);
        }
    }
    // The label shows rich text, so the name is escaped: a typed "A<B" appears as written and is
    // not taken for a tag.
    m_station->setText(
        tr("this Station <b>%1</b><br>on Address:")
            .arg(field(QStringLiteral("rtpserver.name")).toString().toHtmlEscaped()));
    // The arguments go to the markers in ascending order, whatever the lowest number is: %2 takes
    // the address and %3 the port.
    m_address->setText(tr("%2:%3").arg(address, port));

    const CLiveLib *ctl = m_owner->controller();
    const QString input = ctl ? ctl->GetAudioInputName(true) : QString();
    const QString output = ctl ? ctl->GetAudioOutputName(true) : QString();
    // The markers stand in the reverse order of the arguments: %1, the input, comes second in the
    // sentence. Filling both in one arg() call also means that a "%1" or "%2" within a device name
    // is left alone.
    m_audio->setText(tr("- Received Audio can be heard on <b>%2</b> and the audio from <b>%1</b> "
                        "will be streamed out")
                         .arg(input.toHtmlEscaped(), output.toHtmlEscaped()));
    const QString codec
        = lite ? tr("<b>G722</b> for TESK LIVE Lite") : tr("the most commonly used <b>AAC-LC</b>");
    m_codec->setText(tr("- The return stream audio Codec is set to %1, you can always choose a "
                        "different codec at the Station's setting, just click on the Stations "
                        "name and press Edit in the Stationlist dialog")
                         .arg(codec));
    m_clients->setPixmap(
        picture(lite ? QStringLiteral(":/Wizard/Clients") : QStringLiteral(":/Wizard/Live")));
    // Text for the case without a UPnP object, where the user must find the address and forward
    // the port by hand. It is replaced below when the object exists.
    m_advice->setText(
        tr("- You have to inquire your global ip address to distribute to your clients: ")
        + anchor(links::kAddressService, links::kAddressServiceName)
        + tr("<br>and portforward the port in your router: ")
        + anchor(links::kPortForwarding, tr("How To")));

    // Without the UPnP object doReachableTest() returns at once, so the button would do nothing
    // and is hidden.
    m_test->setVisible(io != nullptr);
    if (io) {
        QString text = tr("Test Reachable");
        if (video) {
            const int number = ConnectionWizard::portNumber(port);
            text += tr(" on %1(a) and %2(v)").arg(number).arg(number + 2);
        }
        // The text starts afresh each time, so the port numbers disappear again when video was
        // switched off after an earlier visit. With video and port 5020 it reads "Test Reachable
        // on 5020(a) and 5022(v)".
        m_test->setText(text);
        m_advice->setText(tr("- You can copy your Station Address above to distribute to your "
                             "clients"));
    }
}

void RtpServerConclusionPage::doReachableTest()
{
    CLiveLib *ctl = m_owner->controller();
    UPnPio *io = m_owner->upnp();
    if (!ctl || !io)
        return;
    // Takes the results away from page 7, so a failed test started here brings up no forwarding
    // question from that page. Passing page 7 again takes them back. The controller's slot must
    // keep the same name and signature as the text given here.
    takeTestResults(io, ctl, SLOT(slot_testServerPortResult(bool, int, bool)));
    testPorts(ctl, ConnectionWizard::portNumber(field(QStringLiteral("rtpserver.port")).toString()),
        field(QStringLiteral("rtpserver.video")).toBool());
}
