// The client path of the connection wizard (pages 1 to 5) and the audio page family (3, 10).
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/controller/clivelib.h"
#include "app/stations/ui/connectionwizard.h"
#include "app/stations/ui/wizardpages.h"
#include "app/stations/ui/wizardparts.h"

using namespace tk::stations::wizard;

namespace {

// Asks for the destination, the audio quality, the audio devices and a name, then sums the answers
// up before the station is built. Pages do not call each other: a page registers its widgets as
// wizard fields, and later pages read them with field() in initializePage(), when the earlier
// answers are known. validatePage() holds the user on a page with a message box titled by this
// function, while isComplete() does only the cheap test for empty text. Audio device names are not
// fields; they are read from the controller, which may be null.
QString wizardHelpTitle()
{
    return QObject::tr("Wizard Help");
}

} // namespace

// --- page 1 ------------------------------------------------------------------------------------

RtpClientPageIpPort::RtpClientPageIpPort(ConnectionWizard *owner)
    : QWizardPage(owner)
    , m_owner(owner)
{
    setUpPage(this, kClientTitle,
        tr("Connects to another TESK STUDIO or Audio over IP codec devices.<br>You will need "
           "the internet address and port number of that station."),
        kClientWatermark);
    auto *grid = new QGridLayout(this);
    QLabel *destinationLabel = label(tr("Destination Address:"), this);
    m_destination = lineEdit(QString(), destinationLabel, this);
    m_destination->setObjectName(QStringLiteral("destination"));
    grid->addWidget(destinationLabel, 0, 0);
    grid->addWidget(m_destination, 0, 1);
    // The sample address is added outside tr(), so translations cannot change it.
    grid->addWidget(helpLine(tr("Global Internet IP address or URL of the Station you want to "
                                "connect to<br>like ")
                            + QStringLiteral("203.0.113.25 or studio.example.com"),
                        this),
        1, 0, 1, 2);
    QLabel *portLabel = label(tr("Destination Port:"), this);
    m_port = lineEdit(QStringLiteral("5020"), portLabel, this);
    m_port->setObjectName(QStringLiteral("port"));
    grid->addWidget(portLabel, 2, 0);
    grid->addWidget(m_port, 2, 1);
    grid->addWidget(helpLine(tr("Internet data Port number of that Station to stream the audio "
                                "to<br>like 5020"),
                        this),
        3, 0, 1, 2);
    // The star makes the field mandatory, and that is what lets QWizard ask isComplete() again as
    // the text changes. Without it the Next button would not follow the typing.
    registerField(QStringLiteral("rtpclient.destination*"), m_destination);
    // Not mandatory, as it starts with a usable value. If the user empties it, portNumber() gives
    // 0 and validatePage() refuses the page.
    registerField(QStringLiteral("rtpclient.port"), m_port);
}

// Goes from cheap to costly: empty text, length, name resolution, and last the ports, one of which
// is known only after resolving. The first failed check shows its message and keeps the wizard on
// this page.
bool RtpClientPageIpPort::validatePage()
{
    const QString destination = m_destination->text();
    const QString addressMessage = tr("The Destination Address is not correct");
    const QString portMessage = tr("The Destination Port is not correct");
    if (destination.isEmpty()) {
        ConnectionWizard::informationBox(this, wizardHelpTitle(), addressMessage);
        return false;
    }
    // The checks work on the joined text, not on the bare destination: "studio.example.com" with
    // "5020" becomes "studio.example.com:5020", while a destination with its own port stays as
    // typed.
    const QString server = ConnectionWizard::clientServerText(destination, m_port->text());
    // The port and any added brackets take up bytes too, so the joined text is measured. Doing it
    // before the lookup spares the user a wait for a text that could not be stored.
    if (!ConnectionWizard::serverFits(server)) {
        ConnectionWizard::informationBox(this, wizardHelpTitle(),
            tr("The Destination Address is too long, at most %1 bytes fit")
                .arg(sizeof StationProfile::server - 1));
        return false;
    }
    // Resolved as the connection will resolve it, so an IPv6 address typed without brackets
    // passes too. The name resolution blocks the wizard until it ends.
    CLiveLib *ctl = m_owner->controller();
    // Without a controller nothing is looked up, and a default-constructed result goes through the
    // same checks.
    const CLiveLib::RTPDestinationAddress address
        = ctl ? ctl->GetIPAndPort(server) : CLiveLib::RTPDestinationAddress();
    // One address family is enough; a host with only IPv6 passes.
    if (address.address.isNull() && address.address6.isNull()) {
        ConnectionWizard::informationBox(this, wizardHelpTitle(), addressMessage);
        return false;
    }
    // A port written into the destination must be a real one as well.
    if (!ConnectionWizard::portAccepted(ConnectionWizard::portNumber(m_port->text()))
        || address.port <= 0 || address.port > 65535) {
        ConnectionWizard::informationBox(this, wizardHelpTitle(), portMessage);
        return false;
    }
    return true;
}

// Runs while the user types, so it must stay cheap; the blocking lookup belongs in validatePage().
bool RtpClientPageIpPort::isComplete() const
{
    return !m_destination->text().isEmpty();
}

int RtpClientPageIpPort::nextId() const
{
    return ConnectionWizard::Page_ClientCodec;
}

// --- page 2 ------------------------------------------------------------------------------------

RtpClientPageCodec::RtpClientPageCodec(QWidget *parent)
    : QWizardPage(parent)
{
    setUpPage(this, kClientTitle, tr("Audio quality selection"), kClientWatermark);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(tr("What kind of Audio do you want to send ?<br>"), this));
    QRadioButton *music = option(
        tr("Music\n\nSending high quality stereo audio"), QStringLiteral(":/Wizard/Music"), this);
    music->setObjectName(QStringLiteral("music"));
    // Radio buttons in one parent exclude each other, so with one ticked from the start there is
    // always an answer and neither field needs to be mandatory.
    music->setChecked(true);
    QRadioButton *speech = option(
        tr("Speech\n\nSending lower quality mono audio"), QStringLiteral(":/Wizard/Speech"), this);
    speech->setObjectName(QStringLiteral("speech"));
    layout->addWidget(music);
    layout->addWidget(speech);
    layout->addWidget(helpLine(QString(), this));
    registerField(QStringLiteral("rtpclient.music"), music);
    registerField(QStringLiteral("rtpclient.speech"), speech);
}

// Both answers lead to the same page; the choice matters only where the fields are read later.
int RtpClientPageCodec::nextId() const
{
    return ConnectionWizard::Page_ClientAudioIO;
}

// --- pages 3 and 10 ----------------------------------------------------------------------------

WizardAudioIOPage::WizardAudioIOPage(
    ConnectionWizard *owner, const QString &title, const QString &watermark, int next)
    : QWizardPage(owner)
    , m_owner(owner)
    , m_next(next)
{
    setUpPage(this, title, tr("Select the Audio Input and Audio Output to use.."), watermark);
    auto *grid = new QGridLayout(this);
    QLabel *inputLabel = label(tr("Audio input is set to:"), this);
    m_input = lineEdit(QString(), inputLabel, this);
    m_input->setObjectName(QStringLiteral("audioInput"));
    // Both lines only display names; a change goes through the dialog behind the button.
    m_input->setReadOnly(true);
    QLabel *outputLabel = label(tr("Audio output is set to:"), this);
    m_output = lineEdit(QString(), outputLabel, this);
    m_output->setObjectName(QStringLiteral("audioOutput"));
    m_output->setReadOnly(true);
    // Used for the button and inside the help line, so the two agree in every translation.
    const QString buttonText = tr("Select audio I/O...");
    m_select = new QPushButton(buttonText, this);
    m_select->setObjectName(QStringLiteral("selectAudio"));
    // Keeps the button at its natural width although its cell spans both columns.
    m_select->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    grid->addWidget(inputLabel, 0, 0);
    grid->addWidget(m_input, 0, 1);
    grid->addWidget(outputLabel, 1, 0);
    grid->addWidget(m_output, 1, 1);
    grid->addWidget(
        helpLine(tr("You can Set or Test the audio in the <i>%1</i> Dialog").arg(buttonText), this),
        2, 0, 1, 2);
    grid->addWidget(m_select, 3, 0, 1, 2);
}

void WizardAudioIOPage::initializePage()
{
    const CLiveLib *ctl = m_owner->controller();
    // Read on entry rather than in the constructor, as the devices can change while the wizard
    // exists.
    m_input->setText(ctl ? ctl->GetAudioInputName(true) : QString());
    m_output->setText(ctl ? ctl->GetAudioOutputName(true) : QString());
    // This method can run more than once, for example after Back and Next. A second connection
    // would emit SelectAudio twice for one click, so the old one is removed first; on the first
    // run there is none and the call does nothing.
    disconnect(m_select, &QPushButton::clicked, m_owner, &ConnectionWizard::SelectAudio);
    connect(m_select, &QPushButton::clicked, m_owner, &ConnectionWizard::SelectAudio);
}

RtpClientPageAudioIO::RtpClientPageAudioIO(ConnectionWizard *owner)
    : WizardAudioIOPage(owner, kClientTitle, kClientWatermark, ConnectionWizard::Page_ClientName)
{ }

RtpServerPageAudioIO::RtpServerPageAudioIO(ConnectionWizard *owner)
    : WizardAudioIOPage(owner, kServerTitle, kServerWatermark, ConnectionWizard::Page_ServerName)
{ }

// --- page 4 ------------------------------------------------------------------------------------

RtpClientPageName::RtpClientPageName(QWidget *parent)
    : QWizardPage(parent)
{
    setUpPage(this, kClientTitle, tr("What is the name of the station ?"), kClientWatermark);
    auto *grid = new QGridLayout(this);
    QLabel *nameLabel = label(tr("Station name:"), this);
    m_name = lineEdit(QStringLiteral("Station 5020"), nameLabel, this);
    m_name->setObjectName(QStringLiteral("name"));
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(
        helpLine(
            tr("Simple name you call that station so you can find it in the phone book"), this),
        1, 0, 1, 2);
    // The base class counts a mandatory field as unfilled while it still has its initial value.
    // The isComplete() below replaces that rule, so any text that is not empty will do.
    registerField(QStringLiteral("rtpclient.name*"), m_name);
}

// Proposes a name from page 1, such as "studio.example.com at 5020", replacing the constructor's
// text and any name typed before. A long destination can make the proposal too long, which
// validatePage() catches.
void RtpClientPageName::initializePage()
{
    m_name->setText(field(QStringLiteral("rtpclient.destination")).toString()
        + QStringLiteral(" at ") + field(QStringLiteral("rtpclient.port")).toString());
}

bool RtpClientPageName::validatePage()
{
    // The limit is in UTF-8 bytes, not characters: an umlaut takes two, so a length limit on the
    // line edit could not replace this.
    if (ConnectionWizard::nameFits(m_name->text()))
        return true;
    ConnectionWizard::informationBox(this, wizardHelpTitle(),
        tr("The Station name is too long, at most %1 bytes fit")
            .arg(sizeof StationProfile::stationName - 1));
    return false;
}

bool RtpClientPageName::isComplete() const
{
    return !m_name->text().isEmpty();
}

int RtpClientPageName::nextId() const
{
    return ConnectionWizard::Page_ClientConclusion;
}

// --- page 5 ------------------------------------------------------------------------------------

RtpClientConclusionPage::RtpClientConclusionPage(ConnectionWizard *owner)
    : QWizardPage(owner)
    , m_owner(owner)
{
    setUpPage(this, kClientTitle,
        tr("All set to connect to another TESK STUDIO or Audio over IP codec"), kClientWatermark);
    auto *grid = new QGridLayout(this);
    int column = 0;
    // The pictures fill columns 0 to 2 of the top row, and the three labels of row 1 form one
    // sentence beneath them.
    for (const char *name : { ":/Wizard/Client", ":/Wizard/Internet", ":/Wizard/Server" }) {
        auto *pic = new QLabel(this);
        pic->setPixmap(picture(QString::fromLatin1(name)));
        grid->addWidget(pic, 0, column++);
    }
    QLabel *all = label(tr("This RTP client is all set to"), this);
    QLabel *to = label(tr("connect to:"), this);
    m_station = label(QString(), this);
    m_station->setObjectName(QStringLiteral("stationLabel"));
    m_audio = label(QString(), this);
    m_audio->setObjectName(QStringLiteral("audioLabel"));
    m_codec = label(QString(), this);
    m_codec->setObjectName(QStringLiteral("codecLabel"));
    for (QLabel *l : { all, to, m_station, m_audio, m_codec })
        l->setWordWrap(true);
    grid->addWidget(all, 1, 0);
    grid->addWidget(to, 1, 1);
    grid->addWidget(m_station, 1, 2);
    grid->addWidget(m_audio, 2, 0, 1, 3);
    grid->addWidget(m_codec, 3, 0, 1, 3);
}

void RtpClientConclusionPage::initializePage()
{
    const CLiveLib *ctl = m_owner->controller();
    const QString input = ctl ? ctl->GetAudioInputName(true) : QString();
    const QString output = ctl ? ctl->GetAudioOutputName(true) : QString();
    // Names are escaped because the text is markup: a "<" in a device name would otherwise start a
    // tag. Passing both to one arg() call matters too, since chained calls would replace a "%2"
    // that occurs inside the first name.
    m_audio->setText(tr("- Audio from <b>%1</b> will be streamed out and the return audio will "
                        "be heard on <b>%2</b>")
                         .arg(input.toHtmlEscaped(), output.toHtmlEscaped()));
    m_station->setText(
        tr("Station <b>%1</b><br>with Address <b>%2</b><br>using port <b>%3</b>")
            .arg(field(QStringLiteral("rtpclient.name")).toString().toHtmlEscaped(),
                field(QStringLiteral("rtpclient.destination")).toString().toHtmlEscaped(),
                field(QStringLiteral("rtpclient.port")).toString().toHtmlEscaped()));
    // Only the speech field is asked; music is the other case.
    const QString codec = field(QStringLiteral("rtpclient.speech")).toBool()
        ? tr("for speech AAC-HE")
        : tr("for music AAC-LC");
    m_codec->setText(tr("- The Codec is set to the most commonly used <b>%1</b>, you can always "
                        "choose a different codec at the Station's setting, just click on the "
                        "Stations name and press Edit in the Stationlist dialog")
                         .arg(codec));
}
