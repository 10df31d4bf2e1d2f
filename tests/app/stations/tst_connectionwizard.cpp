// The connection wizard offscreen: the page graph, the look, the fields that gate Next, the
// stations Finish builds and hands to the store, the checks of the client pages, the audio
// pages, the help, and the server pages' port tests and port mapping with a real port-mapping
// object against the test gateway on loopback. With "--screenshot <folder>" it renders the
// introduction, the client destination page and the server summary into that folder instead.
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>
#include <cstring>
#include <memory>

#include "app/stations/phonebookio.h"
#include "app/stations/stationtext.h"
#include "app/stations/ui/wizardlinks.h"
#include "foundation/ui/wizardlook.h"
#include "storefixture.h"
#include "wizardfixture.h"

using tk::stations::fieldText;
using wizardtest::BoxAnswerer;
using wizardtest::WizardRig;

// Drives the real wizard through its widgets and checks what comes out: pages visited, message
// boxes, signals, stored stations and mapping requests. A test sets up a rig and opens it, fills
// an Answers value and lets walk() carry it from the introduction to a summary. Handover keeps the
// stations and signals that Finish emits, while a BoxAnswerer holds the titles and texts of
// message boxes so that they can be compared. Port tests run asynchronously, so those tests press
// Next first, then wait on a signal spy, and process events before they look at what the page did
// with the result. Tests don't share a rig, so page state does not pass from one to another.
Q_DECLARE_METATYPE(StationProfile)

namespace {

using Id = ConnectionWizard::PageId;

// Records the URLs the wizard asks the desktop to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Both schemes are routed here so that a help link ends up in the urls list instead of a real
    // browser. Qt finds the handler by its name "open", which is why open() has to be a slot and
    // the class needs Q_OBJECT.
    UrlRecorder()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    // The handlers are registered for the whole process and point at this object. They must be
    // taken off before it dies, or a later openUrl() would call into a destroyed recorder.
    ~UrlRecorder() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    // Holds the URLs in the order of opening and grows until the test clears it, so a test that
    // looks at one page has to empty it first.
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

// Takes the low 16 bits of the jitter word, with an unsigned cast so that a negative word masks
// cleanly. A word of 0x000000FA gives 250, the value expected for a mobile client; the upper half
// is compared separately in finishBuildsStation().
int extraJitter(const StationProfile &p)
{
    return static_cast<int>(static_cast<std::uint32_t>(p.jitterWord) & 0xFFFFu);
}

// The answers of one run through the wizard.
struct Answers
{
    bool client = true;
    QString destination = QStringLiteral("192.0.2.7");
    QString port = QStringLiteral("5020");
    bool speech = false;
    bool video = false;
    bool lite = false;
    bool mobile = false;
};

// Walks the path of the answers from page 0 to the summary; false (with the page id in
// stuck) when a page did not let the wizard on.
bool walk(WizardRig &rig, const Answers &a, int *stuck = nullptr)
{
    // Notes the page the wizard stands on before returning false, so "return fail()" and "||
    // fail()" both report where the run ended. The pointer is optional because most callers only
    // need the yes or no.
    auto fail = [&] {
        if (stuck)
            *stuck = rig.wizard->currentId();
        return false;
    };
    // The choice is made through the radio button and before Next, because it decides the page
    // after the introduction: 1 for a client, 6 or 7 for a server.
    rig.c<QRadioButton>(a.client ? "client" : "server")->setChecked(true);
    if (!rig.next())
        return fail();
    // The client branch starts on page 1. The destination has to be filled before Next, as that
    // page keeps the button disabled while it is empty.
    if (a.client) {
        rig.c<QLineEdit>("destination")->setText(a.destination);
        rig.c<QLineEdit>("port")->setText(a.port);
        if (!rig.next())
            return fail();
        rig.c<QRadioButton>(a.speech ? "speech" : "music")->setChecked(true);
        // Three steps lead from the music or speech page to the summary: 2 to 3 (audio), 3 to 4
        // (name), 4 to 5. The proposed name is accepted as it stands.
        for (int i = 0; i < 3; ++i) {
            if (!rig.next())
                return fail();
        }
        // Having made all the steps is not enough: a changed page graph could let every Next pass
        // and still end elsewhere, so the final page is checked as well.
        return rig.wizard->currentId() == Id::Page_ClientConclusion || fail();
    }
    // Page 6 is on the path only when the controller has no UPnP object. With one, the wizard
    // already stands on page 7 here and an extra Next would leave the port page too early.
    if (rig.wizard->currentId() == Id::Page_ServerCheckUPNP && !rig.next())
        return fail();
    rig.c<QLineEdit>("serverPort")->setText(a.port);
    if (a.video && a.lite) {
        // The codec page lies off the video path: choose on it first, then go back.
        if (!rig.next())
            return fail();
        // This page is reached because the video box is still unchecked; once it is checked, Next
        // goes from page 7 straight to 9. The detour therefore works only on a run where video was
        // not chosen before, and it visits 7, 8, 7, 9.
        rig.c<QRadioButton>("lite")->setChecked(true);
        rig.back();
    }
    rig.c<QCheckBox>("video")->setChecked(a.video);
    if (!rig.next())
        return fail();
    // Without video the codec page follows the port page and the choice is made here. With video
    // the wizard is already on page 9 and this block is skipped, so a lite choice from the detour
    // above stays as it was.
    if (rig.wizard->currentId() == Id::Page_ServerCodec) {
        rig.c<QRadioButton>(a.lite ? "lite" : "live")->setChecked(true);
        if (!rig.next())
            return fail();
    }
    rig.c<QRadioButton>(a.mobile ? "mobile" : "wired")->setChecked(true);
    // Three steps lead from the wired or mobile page to the summary: 9 to 10 (audio), 10 to 11
    // (name), 11 to 12.
    for (int i = 0; i < 3; ++i) {
        if (!rig.next())
            return fail();
    }
    return rig.wizard->currentId() == Id::Page_ServerConclusion || fail();
}

// What Finish handed over, in order: "add <name>" and "connect".
struct Handover
{
    // Must be built before Finish is pressed. The lambdas capture this without a context object,
    // so the connections last as long as the wizard: the Handover must not be moved or copied, and
    // has to exist whenever the wizard can still emit.
    explicit Handover(ConnectionWizard *w)
    {
        QObject::connect(
            w, &ConnectionWizard::AddLocalStation, [this](StationProfile np, int book, int index) {
                // The profile is kept whole for the field checks, while the event text holds only
                // the book and index arguments: book 0 with index -1 becomes "add 0 -1".
                stations << np;
                events << QStringLiteral("add %1 %2").arg(book).arg(index);
            });
        QObject::connect(w, &ConnectionWizard::ConnectNewStation,
            [this] { events << QStringLiteral("connect"); });
    }
    QList<StationProfile> stations;
    // One list takes both signals, which preserves their relative order. Two separate spies could
    // show that both were emitted but not that the station was added before the connection was
    // asked for.
    QStringList events;
};

} // namespace

// QtTest runs the private slots as tests in the order of declaration and calls a test once for
// every row of the slot with the same name plus "_data". A helper declared among these slots would
// be run as a test too.
class TstConnectionWizard : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests. Registering the type at run time lets Qt copy a
    // StationProfile held as a signal argument, which queued connections and signal spies depend
    // on.
    void initTestCase() { qRegisterMetaType<StationProfile>(); }

    // --- the wizard object -------------------------------------------------------------------

    void pageGraph_data()
    {
        // The expected ids show two independent rules on the server path: page 6 appears only
        // without UPnP, and page 8 only without video. Neither touches the client path, so UPnP
        // with a client gives the same 0 to 5 as without.
        QTest::addColumn<bool>("client");
        QTest::addColumn<bool>("upnp");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("client") << true << false << false << QList<int> { 0, 1, 2, 3, 4, 5 };
        QTest::newRow("client with UPnP")
            << true << true << false << QList<int> { 0, 1, 2, 3, 4, 5 };
        QTest::newRow("server") << false << false << false
                                << QList<int> { 0, 6, 7, 8, 9, 10, 11, 12 };
        QTest::newRow("server, video")
            << false << false << true << QList<int> { 0, 6, 7, 9, 10, 11, 12 };
        QTest::newRow("server, UPnP")
            << false << true << false << QList<int> { 0, 7, 8, 9, 10, 11, 12 };
        QTest::newRow("server, UPnP, video")
            << false << true << true << QList<int> { 0, 7, 9, 10, 11, 12 };
    }

    void pageGraph()
    {
        QFETCH(bool, client);
        QFETCH(bool, upnp);
        QFETCH(bool, video);
        QFETCH(QList<int>, ids);
        // The first argument decides whether the controller has a UPnP object, which the next line
        // confirms. The second stays false because the page order needs no gateway.
        WizardRig rig(upnp, false);
        QCOMPARE(rig.controller->upnp != nullptr, upnp);
        BoxAnswerer boxes;
        QVERIFY(rig.open());
        // The list starts with the current page because the signal is connected after open(), so
        // the arrival on page 0 has already been announced and would not be recorded.
        QList<int> visited { rig.wizard->currentId() };
        QObject::connect(
            rig.wizard.get(), &QWizard::currentIdChanged, [&visited](int id) { visited << id; });
        // Lite stays false on purpose of the comparison below: video together with lite makes
        // walk() go back from the codec page, and those extra visits would show up in the list.
        Answers a;
        a.client = client;
        a.video = video;
        QVERIFY(walk(rig, a));
        // Compares the exact sequence, so a page shown twice or in another order fails even when
        // the right pages were visited.
        QCOMPARE(visited, ids);
        QVERIFY(rig.button(QWizard::FinishButton)->isVisible());
        QVERIFY(boxes.texts.isEmpty());
    }

    // Works on the wizard before it is opened: titles, pixmaps and style are set by construction,
    // so no page has to be current. Texts and style strings are compared literally, which means a
    // deliberate change of wording or colour has to be made here too.
    void look()
    {
        WizardRig rig;
        ConnectionWizard &w = *rig.wizard;
        QCOMPARE(w.windowTitle(), QStringLiteral("Connection Wizard"));
        QCOMPARE(w.wizardStyle(), QWizard::ModernStyle);
        QVERIFY(w.testOption(QWizard::HaveHelpButton));
        QVERIFY(w.testOption(QWizard::CancelButtonOnLeft));
        QCOMPARE(w.startId(), 0);
        QCOMPARE(w.pageIds(), (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }));
        QCOMPARE(w.pixmap(QWizard::LogoPixmap).size(), QSize(48, 48));
        QCOMPARE(logoSize, QSize(48, 48));
        QCOMPARE(pixmapSize, QSize(150, 150));
        QCOMPARE(helplinesStyle,
            QStringLiteral("QLabel{color: black; font-family: Arial; font-size: 12px;}"));
        const QString sheet = w.styleSheet();
        QVERIFY(sheet.startsWith(QStringLiteral("QDialog{background-color: rgba(230, 230, 230);}"
                                                "QWidget { color: black; }")));
        QVERIFY(sheet.contains(
            QStringLiteral("QRadioButton::indicator::checked {image: url(:/Wizard/Check);}")));
        QVERIFY(
            sheet.contains(QStringLiteral("QPushButton::enabled{background-color: #30338f;}"
                                          "QPushButton::disabled{background-color: #a1a2a3;}")));
        QVERIFY(sheet.endsWith(QStringLiteral("QLineEdit{ padding: 0.5em; }")));

        // The images made at build time, at the sizes the pages use.
        const struct
        {
            const char *name;
            int size;
        } images[] = { { ":/Wizard/ClientSetup", 150 }, { ":/Wizard/ServerSetup", 150 },
            { ":/Wizard/Check", 32 }, { ":/Wizard/UnCheck", 32 }, { ":/Wizard/Music", 150 },
            { ":/Wizard/Speech", 150 }, { ":/Wizard/Live", 150 }, { ":/Wizard/Lite", 150 },
            { ":/Wizard/Client", 150 }, { ":/Wizard/Clients", 150 }, { ":/Wizard/Internet", 150 },
            { ":/Wizard/Server", 150 } };
        // A resource that was not built into the program loads as a null image without any error.
        // The null check with the name comes first, as a wrong size alone would not tell which
        // picture is at fault.
        for (const auto &image : images) {
            const QImage img(QString::fromLatin1(image.name));
            QVERIFY2(!img.isNull(), image.name);
            QCOMPARE(img.size(), QSize(image.size, image.size));
        }

        // Titles, subtitles and watermarks.
        QCOMPARE(w.page(0)->title(), QStringLiteral("Introduction"));
        QVERIFY(w.page(0)->pixmap(QWizard::WatermarkPixmap).isNull());
        // Ids 1 to 5 belong to the client and 6 to 12 to the server, and title and watermark
        // follow from that split. A page inserted in the middle shifts the boundary and the fixed
        // id list above.
        for (int id = 1; id <= 12; ++id) {
            const bool client = id <= 5;
            QCOMPARE(w.page(id)->title(),
                client ? QStringLiteral("RTP streaming Client setup")
                       : QStringLiteral("RTP streaming Server setup"));
            QVERIFY(!w.page(id)->subTitle().isEmpty());
            const QImage mark = w.page(id)->pixmap(QWizard::WatermarkPixmap).toImage();
            const QImage want(client ? QStringLiteral(":/Wizard/ClientSetup")
                                     : QStringLiteral(":/Wizard/ServerSetup"));
            // Equality of two QImages takes the pixel format into account, and a trip through a
            // pixmap can change it. Converting to the format of the resource first leaves only the
            // picture itself to be compared.
            QCOMPARE(mark.convertToFormat(want.format()), want);
            QCOMPARE(w.page(id)->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        }
        QCOMPARE(w.page(1)->subTitle(),
            QStringLiteral("Connects to another TESK STUDIO or Audio over IP codec devices.<br>You "
                           "will need the internet address and port number of that station."));
        QCOMPARE(w.page(7)->subTitle(),
            QStringLiteral("Handles incoming connections from all mobile TESK products"));

        // Help lines, option icons, accessible names.
        for (QLabel *l : w.findChildren<QLabel *>(QStringLiteral("helpline"))) {
            QCOMPARE(l->styleSheet(), helplinesStyle);
            QCOMPARE(l->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        }
        // The loop above would pass without checking anything if no label carried the object name
        // "helpline". This lower bound makes sure there was something to look at.
        QVERIFY(w.findChildren<QLabel *>(QStringLiteral("helpline")).size() >= 10);
        for (const char *name : { "server", "client", "music", "speech", "live", "lite" }) {
            auto *b = w.findChild<QRadioButton *>(QString::fromLatin1(name));
            // The pointer is tested before the icon, and a failed check leaves the function, so
            // the icon size below is read only from a button that was found.
            QVERIFY2(b && !b->icon().isNull(), name);
            QCOMPARE(b->iconSize(), QSize(150, 150));
        }
        QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("mobile"))->icon().isNull());
        // The page id is given explicitly because the wizard has not been opened and has no
        // current page to search.
        QCOMPARE(rig.onPage<QLineEdit>(1, "destination")->accessibleName(),
            QStringLiteral("Destination Address:"));
        QCOMPARE(rig.onPage<QLineEdit>(7, "serverPort")->accessibleName(),
            QStringLiteral("Receiving Port:"));
        QCOMPARE(
            rig.onPage<QLineEdit>(12, "address")->accessibleName(), QStringLiteral("connect to:"));
        QCOMPARE(
            rig.onPage<QLineEdit>(12, "address")->toolTip(), QStringLiteral("Rightclick to copy"));
    }

    void initialFields()
    {
        WizardRig rig;
        QVERIFY(rig.open());
        ConnectionWizard &w = *rig.wizard;
        const QList<QPair<QString, QVariant>> fields { { "rtp_as.server", true },
            { "rtp_as.client", false }, { "rtpclient.destination", QString() },
            { "rtpclient.port", QStringLiteral("5020") }, { "rtpclient.music", true },
            { "rtpclient.speech", false }, { "rtpclient.name", QStringLiteral("Station 5020") },
            { "rtpserver.port", QStringLiteral("5020") }, { "rtpserver.video", false },
            { "rtpserver.live", true }, { "rtpserver.lite", false }, { "rtpserver.wired", true },
            { "rtpserver.mobile", false }, { "rtpserver.name", QStringLiteral("Station 5020") } };
        for (const auto &f : fields)
            QCOMPARE(w.field(f.first), f.second);
    }

    // Checks the state of the Next button rather than a refused step: the destination and the
    // station name have to be non-empty, and the button must follow every edit, including a name
    // that is cleared again.
    void mandatoryFieldsGateNext()
    {
        WizardRig rig;
        QVERIFY(rig.open());
        rig.c<QRadioButton>("client")->setChecked(true);
        QVERIFY(rig.next());
        // QWizard uses one Next button for its pages, so the pointer fetched on page 1 is still
        // the right one on the name page.
        QAbstractButton *next = rig.button(QWizard::NextButton);
        QVERIFY(!next->isEnabled());
        rig.c<QLineEdit>("destination")->setText(QStringLiteral("192.0.2.7"));
        QVERIFY(next->isEnabled());
        // Three steps from page 1 to page 4. The name page opens with a proposal, which is why the
        // name has to be cleared before the button can be seen to switch off.
        QVERIFY(rig.next() && rig.next() && rig.next());
        QCOMPARE(rig.wizard->currentId(), int(Id::Page_ClientName));
        rig.c<QLineEdit>("name")->clear();
        QVERIFY(!next->isEnabled());
        rig.c<QLineEdit>("name")->setText(QStringLiteral("x"));
        QVERIFY(next->isEnabled());
    }

    // --- Finish ------------------------------------------------------------------------------

    void finishBuildsStation_data()
    {
        // The server column shows how destination and port are joined: a port typed into the
        // destination wins over the port field, otherwise the field is appended, and a server has
        // only ":5020". The name keeps the destination as typed and appends the field, so
        // "localhost:6000" is called "localhost:6000 at 5020" although it connects to 6000.
        QTest::addColumn<bool>("client");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("speech");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("lite");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QList<int>>("values"); // protocol, codec, bit rate, channels, jitter
        QTest::newRow("host:6000 keeps its port")
            << true << "localhost:6000" << false << false << false << false
            << "localhost:6000 at 5020"
            << "localhost:6000" << QList<int> { 32, 25, 192000, 2, 100 };
        QTest::newRow("host alone gets the port")
            << true << "localhost" << false << false << false << false << "localhost at 5020"
            << "localhost:5020" << QList<int> { 32, 25, 192000, 2, 100 };
        // Compared with the music rows, speech changes codec, bit rate and channel count (3,
        // 48000, 1 instead of 25, 192000, 2) but leaves protocol and jitter alone.
        QTest::newRow("speech") << true << "192.0.2.7" << true << false << false << false
                                << "192.0.2.7 at 5020"
                                << "192.0.2.7:5020" << QList<int> { 32, 3, 48000, 1, 100 };
        // An address without brackets ends in ":7", which must not be taken for a port. The whole
        // text is the host here, so it gets brackets before ":5020" is appended.
        QTest::newRow("IPv6 without brackets")
            << true << "2001:db8::7" << false << false << false << false << "2001:db8::7 at 5020"
            << "[2001:db8::7]:5020" << QList<int> { 32, 25, 192000, 2, 100 };
        QTest::newRow("IPv6 in brackets without port")
            << true << "[2001:db8::7]" << false << false << false << false
            << "[2001:db8::7] at 5020"
            << "[2001:db8::7]:5020" << QList<int> { 32, 25, 192000, 2, 100 };
        QTest::newRow("IPv6 in brackets with port")
            << true << "[2001:db8::7]:6000" << false << false << false << false
            << "[2001:db8::7]:6000 at 5020"
            << "[2001:db8::7]:6000" << QList<int> { 32, 25, 192000, 2, 100 };
        QTest::newRow("server") << false << "" << false << false << false << false
                                << "Server at 5020"
                                << ":5020" << QList<int> { 32, 25, 56000, 1, 100 };
        // This row and the next differ only in video, and the values differ only in protocol: 40
        // with video, 32 without. Codec 9 at 64000 comes from lite and the jitter of 250 from
        // mobile, so the choices act independently.
        QTest::newRow("server, video, lite, mobile")
            << false << "" << false << true << true << true << "Video Server at 5020, Lite, 3G"
            << ":5020" << QList<int> { 40, 9, 64000, 1, 250 };
        QTest::newRow("server, lite, mobile")
            << false << "" << false << false << true << true << "Server at 5020, Lite, 3G"
            << ":5020" << QList<int> { 32, 9, 64000, 1, 250 };
    }

    void finishBuildsStation()
    {
        QFETCH(bool, client);
        QFETCH(QString, destination);
        QFETCH(bool, speech);
        QFETCH(bool, video);
        QFETCH(bool, lite);
        QFETCH(bool, mobile);
        QFETCH(QString, name);
        QFETCH(QString, server);
        QFETCH(QList<int>, values);
        WizardRig rig;
        BoxAnswerer boxes;
        // Connected before the wizard is opened, so that a station handed over too early would
        // appear in the events as well.
        Handover handed(rig.wizard.get());
        QVERIFY(rig.open());
        Answers a;
        a.client = client;
        a.destination = destination;
        a.speech = speech;
        a.video = video;
        a.lite = lite;
        a.mobile = mobile;
        int stuck = -1;
        // A refused step is reported with the page id and the texts of the message boxes, since
        // the row name alone would not tell which check said no.
        QVERIFY2(walk(rig, a, &stuck),
            qPrintable(QStringLiteral("stuck on page %1: %2")
                           .arg(stuck)
                           .arg(boxes.texts.join(QLatin1Char('|')))));
        QVERIFY(rig.finish());
        // Comparing the whole list proves three things at once: one station, one connection
        // request, and the station first. The station goes to book 0 with index -1. It also
        // guarantees that the list of stations read below is not empty.
        QCOMPARE(handed.events, (QStringList { "add 0 -1", "connect" }));
        QVERIFY(!rig.wizard->isVisible());
        const StationProfile &p = handed.stations.first();
        QCOMPARE(fieldText(p.stationName), name);
        QCOMPARE(fieldText(p.server), server);
        QCOMPARE(p.protocol, values.at(0));
        QCOMPARE(int(p.encoder), values.at(1));
        QCOMPARE(p.bitRate, values.at(2));
        QCOMPARE(int(p.mode), values.at(3));
        // The sample rate is 48000 in every row, whatever the codec, so it has no column of its
        // own.
        QCOMPARE(p.sampleRate, 48000);
        QCOMPARE(extraJitter(p), values.at(4));
        QCOMPARE(p.jitterWord >> 16, 0); // no dynamic jitter buffer
        // Every other byte stays zero.
        StationProfile expected {};
        // Name and server go through setFieldText() from the expected texts, while the plain
        // numbers are copied from the result because they were compared above. What is left at
        // zero in this profile is then exactly what the wizard must not have touched.
        tk::stations::setFieldText(expected.stationName, name);
        tk::stations::setFieldText(expected.server, server);
        expected.protocol = p.protocol;
        expected.encoder = p.encoder;
        expected.bitRate = p.bitRate;
        expected.mode = p.mode;
        expected.sampleRate = p.sampleRate;
        expected.jitterWord = p.jitterWord;
        // Compares the raw bytes of the whole struct, so anything behind the end of a text or in
        // an unlisted field counts. When the wizard begins to fill another field, that field has
        // to be set in the expected profile too.
        QCOMPARE(std::memcmp(&expected, &p, sizeof p), 0);
        QVERIFY(boxes.texts.isEmpty());
    }

    // The codec page lies off the video path, yet a choice made there must still count. On Back,
    // Qt's default page cleanup restores the fields of the page being left, so keeping "lite" is
    // something the wizard has to ensure itself.
    void liteSurvivesTheVideoPath()
    {
        WizardRig rig;
        Handover handed(rig.wizard.get());
        QVERIFY(rig.open());
        QVERIFY(rig.next() && rig.next()); // server, through the UPnP page
        QCOMPARE(rig.wizard->currentId(), int(Id::Page_ServerPort));
        QVERIFY(rig.next());
        QCOMPARE(rig.wizard->currentId(), int(Id::Page_ServerCodec));
        rig.c<QRadioButton>("lite")->setChecked(true);
        rig.back();
        rig.c<QCheckBox>("video")->setChecked(true);
        QVERIFY(rig.next());
        // With video checked, Next from the port page goes to 9 and not to the codec page just
        // left, so nothing on the rest of the path sets lite again.
        QCOMPARE(rig.wizard->currentId(), int(Id::Page_ServerJitter));
        QVERIFY(rig.next() && rig.next());
        // The proposal already includes the earlier codec choice; ", 3G" is absent because wired
        // is still selected.
        QCOMPARE(rig.c<QLineEdit>("name")->text(), QStringLiteral("Video Server at 5020, Lite"));
        QVERIFY(rig.next() && rig.finish());
        QCOMPARE(handed.stations.size(), 1);
        QCOMPARE(handed.stations.first().protocol, 40);
        QCOMPARE(int(handed.stations.first().encoder), 9);
        QCOMPARE(handed.stations.first().bitRate, 64000);

        // A new run starts from the first choices again.
        QVERIFY(rig.open());
        // The same wizard object is opened a second time, so these values show that opening resets
        // the choices. Otherwise lite and video of the last station would slip into the next one.
        QCOMPARE(rig.wizard->field(QStringLiteral("rtpserver.lite")).toBool(), false);
        QCOMPARE(rig.wizard->field(QStringLiteral("rtpserver.live")).toBool(), true);
        QCOMPARE(rig.wizard->field(QStringLiteral("rtpserver.video")).toBool(), false);
    }

    // Fixes when a typed name is kept and when it is replaced. Coming back from the summary leaves
    // the field alone, but entering the page again with Next builds the proposal anew and drops
    // "Mine", so that the name fits a destination or port changed on an earlier page.
    void namePageProposals()
    {
        WizardRig rig;
        QVERIFY(rig.open());
        Answers a;
        a.destination = QStringLiteral("192.0.2.9");
        a.port = QStringLiteral("6010");
        QVERIFY(walk(rig, a));
        rig.back();
        QCOMPARE(rig.c<QLineEdit>("name")->text(), QStringLiteral("192.0.2.9 at 6010"));
        rig.c<QLineEdit>("name")->setText(QStringLiteral("Mine"));
        QVERIFY(rig.next());
        rig.back();
        QCOMPARE(rig.c<QLineEdit>("name")->text(), QStringLiteral("Mine")); // typed name kept
        rig.back();
        QVERIFY(rig.next());
        QCOMPARE(rig.c<QLineEdit>("name")->text(), QStringLiteral("192.0.2.9 at 6010"));
    }

    void clientSummary()
    {
        WizardRig rig;
        QVERIFY(rig.open());
        Answers a;
        a.speech = true;
        QVERIFY(walk(rig, a));
        QCOMPARE(rig.c<QLabel>("stationLabel")->text(),
            QStringLiteral("Station <b>192.0.2.7 at 5020</b><br>with Address <b>192.0.2.7</b><br>"
                           "using port <b>5020</b>"));
        QVERIFY(rig.c<QLabel>("codecLabel")
                    ->text()
                    .contains(QStringLiteral("<b>for speech AAC-HE</b>")));
    }

    // With a real store: the station is stored and current before the connection is asked for.
    void finishStoresThenConnects()
    {
        // The fixture is declared before the wizard and so destroyed after it, which keeps the
        // store and the controller alive as long as the wizard is connected to them.
        tk::test::StoreFixture f;
        f.store->LoadAllPhonebooks();
        ConnectionWizard wizard(nullptr, f.controller.get());
        // Sender and receiver live in one thread, so the store runs inside the wizard's emit. That
        // is what lets the station be stored and current by the time the wizard goes on to ask for
        // the connection.
        QObject::connect(&wizard, &ConnectionWizard::AddLocalStation, f.store.get(),
            &phonebookIO::AddLocalStation);
        QObject::connect(f.store.get(), &phonebookIO::StationNotAdded, &wizard,
            &ConnectionWizard::StationNotAdded);
        QString currentAtConnect;
        // Reads the current station at the very moment of the signal. Looking only after Finish
        // would also pass if the store caught up later than the connection request.
        QObject::connect(&wizard, &ConnectionWizard::ConnectNewStation,
            [&] { currentAtConnect = fieldText(f.controller->stationProfile.stationName); });
        const int before = f.store->books[0]->count();
        wizard.restart();
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        wizard.findChild<QRadioButton *>(QStringLiteral("client"))->setChecked(true);
        wizard.next();
        wizard.currentPage()
            ->findChild<QLineEdit *>(QStringLiteral("destination"))
            ->setText(QStringLiteral("192.0.2.8:6000"));
        // Four steps from page 1 to the client summary: 2, 3, 4, 5. The music choice and the
        // proposed name are left as they are.
        for (int i = 0; i < 4; ++i)
            wizard.next();
        QCOMPARE(wizard.currentId(), int(Id::Page_ClientConclusion));
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(currentAtConnect, QStringLiteral("192.0.2.8:6000 at 5020"));
        QCOMPARE(f.store->books[0]->count(), before + 1);
        QCOMPARE(f.store->currentBook, 0);
        // The new station is appended, so its index equals the number of entries there were
        // before: with 3 entries it becomes index 3 and the count 4.
        QCOMPARE(f.store->currentIndex, before);
        QVERIFY(!wizard.isVisible());
    }

    // A full local book: the wizard says so, connects nothing and stays open.
    void fullBookConnectsNothing()
    {
        tk::test::StoreFixture f;
        std::vector<StationProfile> many;
        // Fills the book to exactly its limit and loads it from the file as the program would, so
        // that one more station has no room.
        for (int i = 0; i < PhoneBook::kMaxEntries; ++i)
            many.push_back(tk::test::station(QStringLiteral("s%1").arg(i)));
        f.writeBook(QStringLiteral("local.csv"), many);
        f.store->LoadAllPhonebooks();
        // Selects an entry away from both ends, so the checks below can tell an untouched
        // selection from one reset to the first entry or moved to the last.
        f.store->NewSelection(0, 10);
        ConnectionWizard wizard(nullptr, f.controller.get());
        QObject::connect(&wizard, &ConnectionWizard::AddLocalStation, f.store.get(),
            &phonebookIO::AddLocalStation);
        // The refusal comes back through this connection while the wizard is still inside its own
        // emit, which is how Finish can learn of it before deciding whether to connect and close.
        QObject::connect(f.store.get(), &phonebookIO::StationNotAdded, &wizard,
            &ConnectionWizard::StationNotAdded);
        QSignalSpy connects(&wizard, &ConnectionWizard::ConnectNewStation);
        BoxAnswerer boxes;
        wizard.restart();
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        // Server is preselected, so seven plain steps lead from 0 over 6, 7, 8, 9, 10 and 11 to
        // 12.
        for (int i = 0; i < 7; ++i)
            wizard.next(); // the server path, through the UPnP page
        QCOMPARE(wizard.currentId(), int(Id::Page_ServerConclusion));
        // Announces a warning that the store is expected to log. QtTest also fails the test if the
        // message does not arrive, so this line checks the refusal and does more than silence it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Phonebook full"));
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(connects.count(), 0);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.first().contains(QStringLiteral("phone book is full")));
        QVERIFY(wizard.isVisible());
        // A refused station must leave no trace: the book is still at its limit, entry 10 is still
        // selected and the controller still holds "s10".
        QCOMPARE(f.store->books[0]->count(), PhoneBook::kMaxEntries);
        QCOMPARE(f.store->currentIndex, 10);
        QCOMPARE(fieldText(f.controller->stationProfile.stationName), QStringLiteral("s10"));

        // Room again: the next Finish stores and connects.
        QVERIFY(f.store->RemovePhonebookEntry(0, 0));
        // Finish is pressed again on the same summary page, without walking the wizard a second
        // time. The answers have to survive the refusal for this to store the station.
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(connects.count(), 1);
        QVERIFY(!wizard.isVisible());
        QCOMPARE(
            fieldText(f.controller->stationProfile.stationName), QStringLiteral("Server at 5020"));
    }

    // --- client checks -----------------------------------------------------------------------

    void destinationChecks_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString badPort = QStringLiteral("The Destination Port is not correct");
        const QString badAddress = QStringLiteral("The Destination Address is not correct");
        QTest::newRow("port 1000") << "192.0.2.7"
                                   << "1000" << badPort;
        QTest::newRow("port 1001") << "192.0.2.7"
                                   << "1001" << QString();
        QTest::newRow("port 5020x") << "192.0.2.7"
                                    << "5020x" << badPort;
        QTest::newRow("port empty") << "192.0.2.7"
                                    << "" << badPort;
        QTest::newRow("port 65535") << "192.0.2.7"
                                    << "65535" << QString();
        QTest::newRow("port 65536") << "192.0.2.7"
                                    << "65536" << badPort;
        // Too large for a 32-bit integer, so a conversion that wrapped around instead of failing
        // could turn it into a port in range.
        QTest::newRow("port beyond 32 bits") << "192.0.2.7"
                                             << "99999999999" << badPort;
        QTest::newRow("port in destination 70000") << "192.0.2.7:70000"
                                                   << "5020" << badPort;
        QTest::newRow("port in destination kept") << "192.0.2.7:999"
                                                  << "5020" << QString();
        QTest::newRow("field checked with destination port") << "192.0.2.7:6000"
                                                             << "1000" << badPort;
        QTest::newRow("dotted address") << "192.0.2.7"
                                        << "5020" << QString();
        QTest::newRow("name that resolves") << "localhost"
                                            << "5020" << QString();
        // The top-level name "invalid" is reserved and does not resolve, which makes this row
        // independent of real host names.
        QTest::newRow("name that does not resolve") << "host.invalid"
                                                    << "5020" << badAddress;
        QTest::newRow("IPv6 without brackets") << "2001:db8::7"
                                               << "5020" << QString();
        QTest::newRow("bad IPv6 in brackets") << "[2001:db8::zz]:5020"
                                              << "5020" << badAddress;
        // The destination alone would fit into 1023 bytes, but with ":5020" it has 1020 + 5 =
        // 1025. The limit therefore applies to the joined text, not to what was typed.
        QTest::newRow("too long") << QString(1020, QLatin1Char('a')) << "5020"
                                  << "The Destination Address is too long, at most 1023 bytes fit";
    }

    void destinationChecks()
    {
        QFETCH(QString, destination);
        QFETCH(QString, port);
        QFETCH(QString, message);
        WizardRig rig;
        BoxAnswerer boxes;
        QVERIFY(rig.open());
        rig.c<QRadioButton>("client")->setChecked(true);
        QVERIFY(rig.next());
        rig.c<QLineEdit>("destination")->setText(destination);
        rig.c<QLineEdit>("port")->setText(port);
        if (destination == QLatin1String("host.invalid"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no ip from host"));
        // Only the row with the malformed IPv6 address starts with a bracket, so the warning is
        // expected there alone. A valid bracketed address added to the rows would need this
        // condition narrowed, because an announced message that does not come is a failure.
        if (destination.startsWith(QLatin1Char('[')))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no ip from host"));
        const bool moved = rig.next();
        // An empty message column stands for an accepted page, so the same column decides whether
        // the wizard must have moved on and which text it must have shown.
        QCOMPARE(moved, message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(boxes.texts.isEmpty());
            return;
        }
        QCOMPARE(rig.wizard->currentId(), int(Id::Page_ClientIpPort));
        QCOMPARE(boxes.titles, QStringList { QStringLiteral("Wizard Help") });
        QCOMPARE(boxes.texts, QStringList { message });
    }

    // Next is disabled while the destination is empty, so this case cannot be reached by a click.
    // Calling validatePage() directly shows that the page refuses on its own and doesn't depend on
    // the button.
    void emptyDestinationIsABadAddress()
    {
        WizardRig rig;
        BoxAnswerer boxes;
        QVERIFY(rig.open());
        rig.c<QRadioButton>("client")->setChecked(true);
        QVERIFY(rig.next());
        QVERIFY(!rig.wizard->currentPage()->validatePage());
        QCOMPARE(
            boxes.texts, QStringList { QStringLiteral("The Destination Address is not correct") });
    }

    void nameLength_data()
    {
        QTest::addColumn<bool>("client");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        const QString e = QString(QChar(0xe9)); // two bytes in UTF-8
        QTest::newRow("client 255 bytes") << true << QString(255, QLatin1Char('n')) << true;
        QTest::newRow("client 256 bytes") << true << QString(256, QLatin1Char('n')) << false;
        // The limit counts UTF-8 bytes: 128 letters of two bytes make 256, one too many, although
        // the text is only half as long as the accepted row of 255 letters.
        QTest::newRow("client 128 two-byte letters") << true << e.repeated(128) << false;
        QTest::newRow("server 255 bytes") << false << QString(255, QLatin1Char('n')) << true;
        QTest::newRow("server 256 bytes") << false << QString(256, QLatin1Char('n')) << false;
    }

    void nameLength()
    {
        QFETCH(bool, client);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        WizardRig rig;
        BoxAnswerer boxes;
        Handover handed(rig.wizard.get());
        QVERIFY(rig.open());
        Answers a;
        a.client = client;
        QVERIFY(walk(rig, a));
        // walk() ends on the summary, so one step back reaches the name page of either path (4 or
        // 11). Replacing the name only here keeps the proposal from overwriting it.
        rig.back();
        rig.c<QLineEdit>("name")->setText(name);
        QCOMPARE(rig.next(), accepted);
        if (!accepted) {
            QCOMPARE(boxes.texts,
                QStringList {
                    QStringLiteral("The Station name is too long, at most 255 bytes fit") });
            return;
        }
        QVERIFY(rig.finish());
        QCOMPARE(fieldText(handed.stations.value(0).stationName), name);
    }

    // --- audio pages -------------------------------------------------------------------------

    void audioPages_data()
    {
        QTest::addColumn<bool>("client");
        QTest::newRow("client, page 3") << true;
        QTest::newRow("server, page 10") << false;
    }

    void audioPages()
    {
        QFETCH(bool, client);
        WizardRig rig;
        // Builds a device whose channels are numbered from 0 in list order with the given labels.
        // The pages show this as the name, a colon and the labels, so "Desk In" with L and R reads
        // "Desk In: L, R".
        auto device = [](const QString &name, const QStringList &channels) {
            TeskAudioDevice d;
            d.name = name;
            for (int i = 0; i < channels.size(); ++i)
                d.channelMap.append({ i, channels.at(i) });
            return d;
        };
        rig.controller->NewAudioIO(QStringLiteral("Local"),
            device(QStringLiteral("Desk In"), { "L", "R" }),
            device(QStringLiteral("Desk Out"), { "1" }), 0, 0, 7);
        QSignalSpy select(rig.wizard.get(), &ConnectionWizard::SelectAudio);
        QVERIFY(rig.open());
        rig.c<QRadioButton>(client ? "client" : "server")->setChecked(true);
        const int audioId = client ? Id::Page_ClientAudioIO : Id::Page_ServerAudioIO;
        // The client path passes the destination page, whose Next stays disabled while the field
        // is empty. Setting the wizard field in advance lets the loop below run through without
        // stopping there.
        if (client)
            rig.wizard->setField(
                QStringLiteral("rtpclient.destination"), QStringLiteral("192.0.2.7"));
        // Steps on until the audio page of the chosen path. A refused step makes QVERIFY leave the
        // test, so the loop cannot run forever.
        while (rig.wizard->currentId() != audioId)
            QVERIFY(rig.next());
        QCOMPARE(rig.c<QLineEdit>("audioInput")->text(), QStringLiteral("Desk In: L, R"));
        QCOMPARE(rig.c<QLineEdit>("audioOutput")->text(), QStringLiteral("Desk Out: 1"));
        QVERIFY(rig.c<QLineEdit>("audioInput")->isReadOnly());

        // The audio dialog closed with another choice: the page follows, and its button stays
        // connected once however often the page was refreshed.
        rig.controller->NewAudioIO(QStringLiteral("Local"), device(QStringLiteral("Mic"), { "L" }),
            device(QStringLiteral("Phones"), { "L", "R" }), 0, 0, 7);
        rig.wizard->AudioIOSelected();
        rig.wizard->AudioIOSelected();
        QCOMPARE(rig.c<QLineEdit>("audioInput")->text(), QStringLiteral("Mic: L"));
        QCOMPARE(rig.c<QLineEdit>("audioOutput")->text(), QStringLiteral("Phones: L, R"));
        rig.c<QPushButton>("selectAudio")->click();
        // The page was refreshed twice above. If a refresh connected the button again, this one
        // click would give several signals and open the audio dialog more than once.
        QCOMPARE(select.count(), 1);

        // Hidden, or on another page: nothing changes.
        rig.controller->NewAudioIO(QStringLiteral("Local"),
            device(QStringLiteral("Other"), { "L" }), device(QStringLiteral("Other"), { "L" }), 0,
            0, 7);
        // The controller already has the new device, but a hidden wizard must not take it over.
        // The field still showing "Mic: L" proves that the call was ignored and not merely late.
        rig.wizard->hide();
        rig.wizard->AudioIOSelected();
        QCOMPARE(rig.c<QLineEdit>("audioInput")->text(), QStringLiteral("Mic: L"));
        rig.wizard->show();
        // Now the wizard is visible but stands on the name page, so the call must leave the audio
        // page alone. Qt initializes a page on Next and not on Back, which is why the old text is
        // still there after returning.
        QVERIFY(rig.next());
        rig.wizard->AudioIOSelected();
        rig.back(); // going back does not refresh the page either
        QCOMPARE(rig.wizard->currentId(), audioId);
        QCOMPARE(rig.c<QLineEdit>("audioInput")->text(), QStringLiteral("Mic: L"));

        // The summary shows the names in use.
        QVERIFY(rig.next() && rig.next());
        // The summary is entered with Next and reads the devices from the controller, so it shows
        // "Other: L" even though the audio page still displays the earlier choice.
        QVERIFY(rig.c<QLabel>("audioLabel")->text().contains(QStringLiteral("<b>Other: L</b>")));
    }

    // --- help ----------------------------------------------------------------------------------

    void helpPerPage()
    {
        UrlRecorder recorder;
        WizardRig rig;
        BoxAnswerer boxes;
        namespace links = tk::stations::wizardlinks;
        // Before the wizard has a current page.
        emit rig.wizard->helpRequested();
        QCOMPARE(boxes.texts,
            QStringList { QStringLiteral("This help is likely not to be of any help.") });
        QCOMPARE(boxes.titles, QStringList { QStringLiteral("Connection Wizard Help") });

        QVERIFY(rig.open());
        // Pages 5 and 12 have no entry because their help is a message box and not a link; the
        // lambda below handles them before it looks into this map.
        QMap<int, QString> expected { { 0, links::kIntroduction }, { 1, links::kGeneral },
            { 2, links::kGeneral }, { 3, links::kAudioIO }, { 4, links::kGeneral },
            { 6, links::kUpnpArticle }, { 7, links::kGeneral }, { 8, links::kGeneral },
            { 9, links::kGeneral }, { 10, links::kAudioIO }, { 11, links::kGeneral } };
        // Clears both recorders first, so that a page is judged by its own click. A failed
        // comparison inside a lambda returns only from the lambda: the test is marked as failed,
        // but the walk through the pages goes on.
        const auto check = [&] {
            const int id = rig.wizard->currentId();
            recorder.urls.clear();
            boxes.clear();
            rig.button(QWizard::HelpButton)->click();
            if (id == 5 || id == 12) {
                QCOMPARE(boxes.texts.size(), 1);
                QVERIFY(boxes.texts.first().startsWith(QStringLiteral("Conclusion page.<br>")));
                QVERIFY(recorder.urls.isEmpty());
                return;
            }
            QCOMPARE(recorder.urls, QList<QUrl> { QUrl(expected.value(id)) });
            QVERIFY(boxes.texts.isEmpty());
        };
        check(); // page 0, server chosen
        QVERIFY(rig.next());
        // The default rig has no UPnP object, so this loop covers page 6 as well. The summary ends
        // the loop and gets its own check afterwards, since there is no Next from there.
        while (rig.wizard->currentId() != Id::Page_ServerConclusion) {
            check();
            QVERIFY(rig.next());
        }
        check();
        // Opening again returns to the introduction with server preselected, so the client has to
        // be chosen anew. Its destination is set through the field so that the loop can pass page
        // 1.
        rig.open();
        rig.c<QRadioButton>("client")->setChecked(true);
        rig.wizard->setField(QStringLiteral("rtpclient.destination"), QStringLiteral("192.0.2.7"));
        QVERIFY(rig.next());
        while (rig.wizard->currentId() != Id::Page_ClientConclusion) {
            check();
            QVERIFY(rig.next());
        }
        check();
    }

    // Enters the page twice before clicking. A button connected anew on every entry would emit the
    // signal twice, so the count of one shows that the connection is made once.
    void upnpPageButton()
    {
        WizardRig rig;
        QSignalSpy network(rig.wizard.get(), &ConnectionWizard::SelectNetwork);
        QVERIFY(rig.open());
        QVERIFY(rig.next());
        QCOMPARE(rig.wizard->currentId(), int(Id::Page_ServerCheckUPNP));
        rig.back();
        QVERIFY(rig.next()); // entered twice
        rig.c<QPushButton>("enableUpnp")->click();
        QCOMPARE(network.count(), 1);
    }

    // --- server pages: port tests and port mapping ------------------------------------------

    void serverPortChecks_data()
    {
        // Video also uses the port two above the receiving port, and both have to be valid: 65533
        // + 2 = 65535 is accepted, while 65534 + 2 = 65536 is refused. Without video the limits
        // are 1001 and 65535, as for a client.
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1000") << "1000" << false << false;
        QTest::newRow("1001") << "1001" << false << true;
        QTest::newRow("not a number") << "50x" << false << false;
        QTest::newRow("65535") << "65535" << false << true;
        QTest::newRow("65536") << "65536" << false << false;
        QTest::newRow("65533 with video") << "65533" << true << true;
        QTest::newRow("65534 with video") << "65534" << true << false;
    }

    void serverPortChecks()
    {
        QFETCH(QString, port);
        QFETCH(bool, video);
        QFETCH(bool, accepted);
        // With a UPnP object page 6 is left out and a single Next reaches the port page. No
        // gateway is needed, since only the check of the number matters here.
        WizardRig rig(true, false);
        BoxAnswerer boxes;
        QVERIFY(rig.open());
        QVERIFY(rig.next());
        QCOMPARE(rig.wizard->currentId(), int(Id::Page_ServerPort));
        rig.c<QLineEdit>("serverPort")->setText(port);
        rig.c<QCheckBox>("video")->setChecked(video);
        QSignalSpy results(rig.io(), &UPnPio::portTestresult);
        QCOMPARE(rig.next(), accepted);
        if (accepted) {
            QVERIFY(boxes.texts.isEmpty());
            return;
        }
        QCOMPARE(boxes.titles, QStringList { QStringLiteral("Wizard Help") });
        QCOMPARE(boxes.texts, QStringList { QStringLiteral("The Receiving Port is not correct") });
        QCOMPARE(results.count(), 0); // no test started
    }

    void nextStartsTests_data()
    {
        QTest::addColumn<bool>("video");
        QTest::newRow("audio") << false;
        QTest::newRow("audio and video") << true;
    }

    void nextStartsTests()
    {
        QFETCH(bool, video);
        const int port = wizardtest::freeUdpPort();
        // The page refuses ports up to 1000, so a lower one would stop the wizard before any test
        // was started. This also catches a search for a free port that returned nothing usable.
        QVERIFY(port > 1000);
        WizardRig rig(true, false);
        BoxAnswerer boxes;
        // Yes is prepared although no question is expected: if the page did ask, the answer would
        // lead to a mapping and the last check of this test would notice it.
        boxes.answer(QMessageBox::Yes);
        QVERIFY(rig.io());
        QVERIFY(rig.open());
        QVERIFY(rig.next());
        rig.c<QLineEdit>("serverPort")->setText(QString::number(port));
        rig.c<QCheckBox>("video")->setChecked(video);
        // A public address that never answers: each test waits for its window, then fails.
        rig.io()->publicAddress = QHostAddress(QStringLiteral("127.0.0.2"));
        // Other receivers (the settings' network test) lose the results.
        QObject other;
        connect(rig.io(), &UPnPio::portTestresult, &other, [] {});
        // At least the receiver added here and the controller's own are connected. Without this
        // starting point, the count of one after Next would not prove that any were removed.
        QVERIFY(rig.io()->portTestReceivers() >= 2);
        QCOMPARE(rig.io()->pendingTestCount(), 0);
        QVERIFY(rig.next());
        QCOMPARE(
            rig.wizard->currentId(), int(video ? Id::Page_ServerJitter : Id::Page_ServerCodec));
        // Counted right after Next, while the tests are still waiting for an answer: one for the
        // audio port, and a second one for port + 2 with video.
        QCOMPARE(rig.io()->pendingTestCount(), video ? 2 : 1);
        QCOMPARE(rig.io()->portTestReceivers(), 1); // the page's
        // The spy is created after the receivers were counted because it is a receiver itself.
        // Connected before Next, it would also have been taken off with the others.
        QSignalSpy results(rig.io(), &UPnPio::portTestresult);
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), video ? 2 : 1, 15000);
        // A set is used because the two results may arrive in either order; the second argument of
        // the signal is the port.
        QSet<int> ports;
        for (const QList<QVariant> &r : results)
            ports << r.at(1).toInt();
        QCOMPARE(ports, video ? (QSet<int> { port, port + 2 }) : QSet<int> { port });
        // The page receives the result through a queued connection, so its reaction comes only
        // after the events are processed. Checking the boxes and mappings earlier would pass
        // without the page having done anything.
        QCoreApplication::processEvents();
        QVERIFY(rig.notices.isEmpty()); // the controller's receiver was taken off
        // No router is known: nothing to ask, nothing mapped.
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(rig.io()->ownForwards().isEmpty());
    }

    void failedTestMapping_data()
    {
        QTest::addColumn<QString>("wan");
        QTest::addColumn<bool>("interfacePublic");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("mapped");
        // 127.0.0.2 counts as a public address and never answers the test sent to it.
        QTest::newRow("public WAN, yes") << "127.0.0.2" << false << true << true << true;
        QTest::newRow("public WAN, no") << "127.0.0.2" << false << false << true << false;
        QTest::newRow("router behind another router")
            << "10.1.2.3" << false << true << false << false;
        QTest::newRow("public address on the interface")
            << "127.0.0.2" << true << true << false << false;
    }

    void failedTestMapping()
    {
        QFETCH(QString, wan);
        QFETCH(bool, interfacePublic);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        QFETCH(bool, mapped);
        const quint16 port = wizardtest::freeUdpPort();
        QVERIFY(port > 1000);
        WizardRig rig(true, true);
        QVERIFY(rig.igd.isValid());
        // Has to be set before the port page is entered, because entering it starts the search
        // that asks the gateway for this address.
        rig.igd.wanAddress = wan;
        BoxAnswerer boxes;
        boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        QVERIFY(rig.open());
        QVERIFY(rig.next());
        QCOMPARE(rig.wizard->currentId(), int(Id::Page_ServerPort));
        QVERIFY(rig.gatewayKnown(wan)); // the page started the search
        // Overrides the flag once the gateway is known and before Next, so the decision about the
        // mapping uses the value of this row and not the network of the computer running the test.
        rig.io()->hasGlobalIPv4 = interfacePublic;
        // Behind a private router WAN address the test goes to this never answering one.
        rig.io()->publicAddress = QHostAddress(QStringLiteral("127.0.0.2"));
        rig.c<QLineEdit>("serverPort")->setText(QString::number(port));
        QVERIFY(rig.next());
        QCOMPARE(rig.io()->pendingTestCount(), 1);
        // Created after Next, which takes other receivers off the signal. The test is still
        // pending at this point, as just checked, so the result cannot have been missed.
        QSignalSpy results(rig.io(), &UPnPio::portTestresult);
        QTRY_VERIFY_WITH_TIMEOUT(results.count() == 1, 15000);
        QCOMPARE(results.first().at(0).toBool(), false);
        QCOMPARE(results.first().at(1).toInt(), int(port));
        // The third argument tells whether the port was reached: false here, true in
        // reachablePortNeedsNothing().
        QCOMPARE(results.first().at(2).toBool(), false);
        QCoreApplication::processEvents(); // the page's queued receiver
        QCOMPARE(!boxes.texts.isEmpty(), asked);
        if (asked) {
            QCOMPARE(boxes.titles, QStringList { QStringLiteral("Port Forwarding") });
            QVERIFY(boxes.texts.first().contains(QStringLiteral("UDP port %1").arg(port)));
        }
        const QList<UPnPForward> own = rig.io()->ownForwards();
        QCOMPARE(own.size(), mapped ? 1 : 0);
        // The gateway records a request as service type, "#" and action name, so this text must
        // match character for character. It is defined before the branch because both outcomes
        // look for it.
        const QString add
            = QStringLiteral("urn:schemas-upnp-org:service:WANIPConnection:1#AddPortMapping");
        if (!mapped) {
            QVERIFY(!rig.igd.actions.contains(add));
            return;
        }
        QCOMPARE(own.first().externalPort, QString::number(port));
        QCOMPARE(own.first().protocol, QStringLiteral("UDP"));
        QVERIFY(own.first().leaseDuration.toInt() > 0); // never a permanent mapping
        // The forward is listed locally as soon as the user agrees, but the request travels to the
        // gateway over the network, so its arrival has to be waited for.
        QTRY_VERIFY_WITH_TIMEOUT(rig.igd.actions.contains(add), 15000);
        QVERIFY(rig.notices.isEmpty()); // the page shows no result of its own
    }

    // The opposite of the failed test: the packet finds its way back, so a router with a mapping
    // to offer is present, yet nothing may be asked or mapped. Yes is prepared so that an unwanted
    // question would leave a forward behind.
    void reachablePortNeedsNothing()
    {
        const quint16 port = wizardtest::freeUdpPort();
        QVERIFY(port > 1000);
        WizardRig rig(true, true);
        rig.igd.wanAddress = QStringLiteral("127.0.0.1"); // the test comes back to the port
        BoxAnswerer boxes;
        boxes.answer(QMessageBox::Yes);
        QVERIFY(rig.open());
        QVERIFY(rig.next());
        QVERIFY(rig.gatewayKnown(QStringLiteral("127.0.0.1")));
        rig.c<QLineEdit>("serverPort")->setText(QString::number(port));
        QVERIFY(rig.next());
        QSignalSpy results(rig.io(), &UPnPio::portTestresult);
        QTRY_VERIFY_WITH_TIMEOUT(results.count() == 1, 15000);
        QCOMPARE(results.first().at(2).toBool(), true);
        QCoreApplication::processEvents();
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(rig.io()->ownForwards().isEmpty());
    }

    // --- server summary ----------------------------------------------------------------------

    void summaryAddress_data()
    {
        // The address is the best one known plus the port, and an IPv6 address gets brackets.
        // Without a UPnP object a placeholder host stands in and the button is hidden; with one
        // but no address found, only ":5020" remains. Video names both ports on the button, 5020
        // and 5020 + 2 = 5022.
        QTest::addColumn<bool>("upnp");
        QTest::addColumn<QString>("wan"); // the router's WAN address; empty: no router
        QTest::addColumn<QString>("ipv6"); // a public IPv6 address on the interface
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("button"); // empty: hidden
        QTest::newRow("no UPnP") << false << ""
                                 << "" << false << "your.global.internet.address:5020"
                                 << "";
        QTest::newRow("nothing known") << true << ""
                                       << "" << false << ":5020"
                                       << "Test Reachable";
        QTest::newRow("router with public WAN") << true << "127.0.0.2"
                                                << "" << false << "127.0.0.2:5020"
                                                << "Test Reachable";
        QTest::newRow("IPv6 only") << true << ""
                                   << "2001:db8::5" << false << "[2001:db8::5]:5020"
                                   << "Test Reachable";
        QTest::newRow("video") << true << ""
                               << "" << true << ":5020"
                               << "Test Reachable on 5020(a) and 5022(v)";
    }

    void summaryAddress()
    {
        QFETCH(bool, upnp);
        QFETCH(QString, wan);
        QFETCH(QString, ipv6);
        QFETCH(bool, video);
        QFETCH(QString, address);
        QFETCH(QString, button);
        WizardRig rig(upnp, !wan.isEmpty());
        rig.igd.wanAddress = wan;
        QVERIFY(rig.open());
        // Visits the port page once in advance, because entering it starts the search for the
        // router. The wizard then goes back to the introduction, where walk() has to begin.
        if (upnp) {
            rig.c<QRadioButton>("server")->setChecked(true);
            QVERIFY(rig.next());
            if (!wan.isEmpty())
                QVERIFY(rig.gatewayKnown(wan));
            // Puts a public IPv6 address on the interface by hand, so that the row does not depend
            // on the computer's network. The list and the flag are set together, since the list
            // supplies the address and the flag says that there is a global one.
            if (!ipv6.isEmpty()) {
                QNetworkAddressEntry e;
                e.setIp(QHostAddress(ipv6));
                e.setPrefixLength(64);
                rig.io()->addresses.append(e);
                rig.io()->hasGlobalIPv6 = true;
            }
            rig.back();
        }
        Answers a;
        a.client = false;
        a.video = video;
        QVERIFY(walk(rig, a));
        QCOMPARE(rig.c<QLineEdit>("address")->text(), address);
        QVERIFY(rig.c<QLineEdit>("address")->isReadOnly());
        auto *test = rig.c<QPushButton>("testReachable");
        // isHidden() tells whether the button itself was hidden, regardless of the state of its
        // parents, which is the decision the page makes.
        QCOMPARE(!test->isHidden(), !button.isEmpty());
        const QString advice = rig.c<QLabel>("adviceLabel")->text();
        if (button.isEmpty()) {
            // Without UPnP the advice has to send the user to instructions, hence two links and
            // the "How To" text. The other rows get a single sentence about copying the address.
            QCOMPARE(advice.count(QStringLiteral("<a href=")), 2);
            QVERIFY(advice.contains(QStringLiteral("How To")));
            return;
        }
        QCOMPARE(test->text(), button);
        QCOMPARE(advice,
            QStringLiteral(
                "- You can copy your Station Address above to distribute to your clients"));
    }

    // Looks at the same summary twice with another codec, to show that its texts and picture are
    // built again on each entry and do not stay at the first choice.
    void summaryTexts()
    {
        WizardRig rig;
        QVERIFY(rig.open());
        Answers a;
        a.client = false;
        a.lite = true;
        QVERIFY(walk(rig, a));
        QCOMPARE(rig.c<QLabel>("stationLabel")->text(),
            QStringLiteral("this Station <b>Server at 5020, Lite</b><br>on Address:"));
        QVERIFY(rig.c<QLabel>("codecLabel")
                    ->text()
                    .contains(QStringLiteral("<b>G722</b> for TESK LIVE Lite")));
        const QImage clients = rig.c<QLabel>("clientsPicture")->pixmap().toImage();
        const QImage want = QImage(QStringLiteral(":/Wizard/Clients"));
        QCOMPARE(clients.convertToFormat(want.format()), want);
        // Four steps back from 12 over 11, 10 and 9 to the codec page 8. Four steps forward after
        // the change enter the summary again, which is what refreshes it.
        rig.back();
        rig.back();
        rig.back();
        rig.back();
        QCOMPARE(rig.wizard->currentId(), int(Id::Page_ServerCodec));
        rig.c<QRadioButton>("live")->setChecked(true);
        QVERIFY(rig.next() && rig.next() && rig.next() && rig.next());
        QVERIFY(rig.c<QLabel>("codecLabel")
                    ->text()
                    .contains(QStringLiteral("the most commonly used <b>AAC-LC</b>")));
        const QImage live = rig.c<QLabel>("clientsPicture")->pixmap().toImage();
        const QImage wantLive = QImage(QStringLiteral(":/Wizard/Live"));
        QCOMPARE(live.convertToFormat(wantLive.format()), wantLive);
    }

    void testReachableHandsResultsToController_data()
    {
        QTest::addColumn<bool>("video");
        QTest::newRow("audio") << false;
        QTest::newRow("audio and video") << true;
    }

    void testReachableHandsResultsToController()
    {
        QFETCH(bool, video);
        WizardRig rig(true, false);
        QVERIFY(rig.open());
        Answers a;
        a.client = false;
        a.video = video;
        a.port = QStringLiteral("6030");
        // Passing the port page already starts port tests and leaves that page as the only
        // receiver of their results. The summary button has to undo this.
        QVERIFY(walk(rig, a));
        QCoreApplication::processEvents(); // the results of the port page's tests
        QObject other;
        connect(rig.io(), &UPnPio::portTestresult, &other, [] {});
        // An exact count: the page's receiver and the one just added, with the controller's gone
        // since the port page. That makes the drop to one after the click meaningful.
        QCOMPARE(rig.io()->portTestReceivers(), 2); // the port page and another one
        // Drops earlier notices, so that the sizes and positions compared below belong to the
        // click alone.
        rig.notices.clear();
        rig.c<QPushButton>("testReachable")->click();
        // Still one receiver, but now it is the controller's: the notices that follow come from
        // the controller, while the port page would have kept the results to itself.
        QCOMPARE(rig.io()->portTestReceivers(), 1);
        // The controller tells the user each result.
        QTRY_COMPARE(rig.notices.size(), video ? 2 : 1);
        // The port typed was 6030, so the notices name 6030 for audio first and 6030 + 2 = 6032
        // for video second.
        QVERIFY(rig.notices.at(0).contains(QStringLiteral("Port 6030 is not reachable")));
        if (video)
            QVERIFY(rig.notices.at(1).contains(QStringLiteral("Port 6032 is not reachable")));
    }
};

namespace {

// Returns the exit code of the program: 0 when all the pictures were written, 1 when a wizard did
// not open, a walk got stuck or a file could not be saved. The folder must exist already, because
// saving a pixmap does not create it.
int screenshots(const QString &folder)
{
    int failed = 0;
    // Enlarges the wizard to at least 760 by 560 and gives the event loop 100 ms to lay out and
    // paint before grabbing. A file that cannot be saved is only counted, so the remaining
    // pictures are still made.
    auto shoot = [&](WizardRig &rig, const char *file) {
        rig.wizard->resize(rig.wizard->sizeHint().expandedTo(QSize(760, 560)));
        QTest::qWait(100);
        if (!rig.wizard->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(file)))
            ++failed;
    };
    {
        // The block destroys this rig before the next one is opened, so the two wizards are not on
        // the screen together.
        WizardRig rig;
        if (!rig.open())
            return 1;
        shoot(rig, "wizard-intro.png");
        rig.c<QRadioButton>("client")->setChecked(true);
        rig.next();
        // The host name is only typed for the picture. Next is not pressed afterwards, so the page
        // does not try to resolve it.
        rig.c<QLineEdit>("destination")->setText(QStringLiteral("studio.example.com"));
        shoot(rig, "wizard-client.png");
    }
    {
        WizardRig rig;
        if (!rig.open())
            return 1;
        // The default rig has no UPnP object, so the summary is drawn with the placeholder address
        // and the links, and looks the same on any network.
        Answers a;
        a.client = false;
        if (!walk(rig, a))
            return 1;
        shoot(rig, "wizard-server.png");
    }
    return failed ? 1 : 0;
}

} // namespace

// The application object has to exist before the first widget, in both modes. Only the exact form
// with three arguments makes pictures; anything else goes to QtTest, which reads its own options
// from the same command line.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--screenshot") == 0)
        return screenshots(QString::fromLocal8Bit(argv[2]));
    TstConnectionWizard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connectionwizard.moc"
