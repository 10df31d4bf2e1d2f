// The station editor offscreen: the form, loading and storing, the format lists read from the
// codec tables, the fields of each protocol, and the port test against the test gateway on
// loopback. With "--screenshot <folder>" it renders an RTP, a SIP, an Icecast and a rooms
// station into that folder instead.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

#include "app/controller/clivelib.h"
#include "app/stations/stationtext.h"
#include "app/stations/ui/addstation.h"
#include "engine/codecs/codectables.h"
#include "storefixture.h"
#include "tests/engine/signalling/fakeigd.h"

using tk::stations::fieldText;
using tk::stations::setFieldText;

// Opens stations in the addstation dialog, works its controls by object name and checks what the
// dialog hands on. The usual path: an Editor with its own controller opens a StationProfile
// through edit(), the test changes controls, and ok() returns the profile carried by
// AddLocalStation. Data tables compare single fields as text through fields(). The port tests run
// the same editor inside GatewayRig, where a fake gateway on loopback answers the discovery.
// Declaring the profile as a metatype lets QSignalSpy and QVariant carry it.
Q_DECLARE_METATYPE(StationProfile)

namespace {

// Finds a control by object name and type. A wrong name or a wrong type ends the whole run with
// qFatal(), so callers can use the result without a null check.
template <typename T> T *child(const QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// jitterWord packs two values: the extra jitter in the low 16 bits and the dynamic jitter in the
// high 16. With 3276900, which is 50 * 65536 + 100, the low half gives 100 and dynamicJitter()
// gives 50.
int extraJitter(const StationProfile &p)
{
    return static_cast<int>(static_cast<std::uint32_t>(p.jitterWord) & 0xFFFFu);
}

// Shifts as unsigned and then narrows to a signed 16-bit value, so a high half of 0xFFFF reads as
// -1 and not as 65535.
int dynamicJitter(const StationProfile &p)
{
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(p.jitterWord) >> 16);
}

// A station as the phonebook would hand it over.
StationProfile stationOf(int protocol, const QString &server, int encoder = Codec::G722)
{
    // What station() fills in is what the tables below fall back on: mono, 48000 Hz, 64000 bit/s
    // and a jitter word of 100. An edit that touches none of these stores "9 1 48000 64000" and
    // "100/0" for an RTP station with the default codec.
    StationProfile p = tk::test::station(QStringLiteral("Studio B"), server, encoder, protocol);
    return p;
}

// One editor with its own controller (no port mapping unless a test sets one up).
struct Editor
{
    explicit Editor(bool redial = false)
        : controller(std::make_unique<CLiveLib>())
    {
        // Set before the dialog is built, so the option already holds when a station is opened;
        // redialOptionFromSettings() covers the way through the settings.
        controller->redialEnabled = redial;
        dialog = std::make_unique<addstation>(nullptr, controller.get());
    }
    ~Editor()
    {
        dialog.reset();
        controller.reset();
    }
    // Opens the station for editing and shows the dialog, as the main window does.
    void edit(const StationProfile &p, int book = 0, int index = 0)
    {
        // ShowActionIsEdit() takes a pointer it could write through, so it gets a copy and the
        // caller can open the same station again. The copy ends with this call: the tests rely on
        // the dialog keeping its own data and not this pointer.
        StationProfile copy = p;
        dialog->hide();
        dialog->ShowActionIsEdit(&copy, book, index);
        dialog->show();
    }
    // Presses OK and returns the station handed on (a zero station when none was).
    StationProfile ok()
    {
        // The spy has to exist before the click, since it records only what is emitted afterwards.
        // A station can be refused or go out through addRoom instead; then nothing is recorded and
        // the zero station comes back.
        QSignalSpy added(dialog.get(), &addstation::AddLocalStation);
        child<QPushButton>(*dialog, "OK")->click();
        if (added.isEmpty())
            return StationProfile {};
        return added.first().at(0).value<StationProfile>();
    }
    template <typename T> T *c(const char *name) const { return child<T>(*dialog, name); }

    std::unique_ptr<CLiveLib> controller;
    std::unique_ptr<addstation> dialog;
};

// What a stored station holds in the fields the storing table checks.
const std::map<QString, std::function<QString(const StationProfile &)>> &fields()
{
    // One text form for every field lets a single QCOMPARE serve the whole table. The keys are the
    // words in the "field" column of storing_data(), and other tests use "codec" by itself. The
    // map is built once, and at() throws on a key that is not in it, so a new table word needs an
    // entry here.
    static const std::map<QString, std::function<QString(const StationProfile &)>> f {
        { "profile", [](const StationProfile &p) { return fieldText(p.stationName); } },
        { "server", [](const StationProfile &p) { return fieldText(p.server); } },
        { "stun", [](const StationProfile &p) { return fieldText(p.stunServer); } },
        { "title", [](const StationProfile &p) { return fieldText(p.streamTitle); } },
        { "description", [](const StationProfile &p) { return fieldText(p.description); } },
        { "mount", [](const StationProfile &p) { return fieldText(p.mount); } },
        { "user", [](const StationProfile &p) { return fieldText(p.user); } },
        { "password", [](const StationProfile &p) { return fieldText(p.password); } },
        { "jitter",
            [](const StationProfile &p) {
                return QStringLiteral("%1/%2").arg(extraJitter(p)).arg(dynamicJitter(p));
            } },
        { "pushtotalk", [](const StationProfile &p) { return QString::number(p.pushToTalk); } },
        { "answer", [](const StationProfile &p) { return QString::number(p.answerMode); } },
        { "redial", [](const StationProfile &p) { return QString::number(p.redial); } },
        { "dialpad", [](const StationProfile &p) { return QString::number(p.dialPad); } },
        { "codec",
            [](const StationProfile &p) {
                // Encoder, mode, sample rate and bit rate, separated by blanks: G722 mono reads "9
                // 1 48000 64000". Tests cut parts out with section(), so the order matters.
                return QStringLiteral("%1 %2 %3 %4")
                    .arg(p.encoder)
                    .arg(p.mode)
                    .arg(p.sampleRate)
                    .arg(p.bitRate);
            } },
    };
    return f;
}

// Sets a text field of a station by the names of the storing table.
void preset(StationProfile &p, const QString &field, const QString &value)
{
    // Covers the fields that the tables set before opening a station. The names match fields()
    // except "encoder", which sets one number of what "codec" prints. An unknown name stops the
    // run, so a misspelt row cannot pass without having set anything.
    if (field == QLatin1String("description"))
        setFieldText(p.description, value);
    else if (field == QLatin1String("user"))
        setFieldText(p.user, value);
    else if (field == QLatin1String("password"))
        setFieldText(p.password, value);
    else if (field == QLatin1String("stun"))
        setFieldText(p.stunServer, value);
    else if (field == QLatin1String("title"))
        setFieldText(p.streamTitle, value);
    else if (field == QLatin1String("mount"))
        setFieldText(p.mount, value);
    else if (field == QLatin1String("pushtotalk"))
        p.pushToTalk = value.toInt();
    else if (field == QLatin1String("answer"))
        p.answerMode = static_cast<std::uint8_t>(value.toInt());
    else if (field == QLatin1String("encoder"))
        p.encoder = static_cast<std::uint8_t>(value.toInt());
    else if (field == QLatin1String("redial"))
        p.redial = static_cast<std::uint8_t>(value.toInt());
    else
        qFatal("unknown preset %s", qPrintable(field));
}

// --- the port test against the test gateway ---------------------------------------------------

NetInterface loopbackNic()
{
    // An invented network card whose one address is 127.0.0.1. It is marked up, running and
    // ethernet so that it looks like a usable wired card to the controller.
    NetInterface n;
    n.index = 2;
    n.name = QStringLiteral("alpha");
    n.humanName = QStringLiteral("Alpha");
    n.up = n.running = true;
    n.ethernet = true;
    n.entries.append({ QHostAddress(QStringLiteral("127.0.0.1")), false });
    return n;
}

// The port-mapping object with its receivers counted.
class CountingUPnPio : public UPnPio
{
public:
    using UPnPio::UPnPio;
    // receivers() is protected in QObject, which is why a subclass is needed. SIGNAL() compares by
    // text, so the signature has to match the declaration of portTestresult exactly; otherwise the
    // count would be 0.
    int portTestReceivers() const { return receivers(SIGNAL(portTestresult(bool, int, bool))); }
};

// Joins an Editor to a fake gateway on loopback. The constructor only installs the sources and the
// factory; the port-mapping object comes into being when upnpOn() calls SetNIC(), and io() returns
// it.
struct GatewayRig
{
    GatewayRig()
        : igd(QHostAddress(QStringLiteral("127.0.0.1")))
    {
        editor.controller->setInterfaceSource([] { return QList<NetInterface> { loopbackNic() }; },
            [] { return QStringLiteral("127.0.0.1"); });
        // Runs later, when the controller creates its port-mapping object, so the bind address is
        // read at that moment and not while the rig is built. The prefix of 8 bits is the usual
        // one for 127.0.0.1.
        editor.controller->setUpnpFactory([this](QNetworkInterface &, QObject *parent) {
            QNetworkAddressEntry e;
            e.setIp(editor.controller->ipv4BindAddress);
            e.setPrefixLength(8);
            auto *io = new CountingUPnPio(QList<QNetworkAddressEntry> { e }, parent);
            io->setDiscoveryPort(igd.ssdpPort());
            io->setLookupUrl(QUrl(QStringLiteral("http://127.0.0.1:1/ip"))); // never the internet
            io->setPortTestWindow(45000);
            return io;
        });
        // Takes the controller's notices without showing a window itself; the port test ends in
        // such a notice.
        editor.controller->setNoticePresenter([](const NetworkNotice &) { return false; });
    }
    void upnpOn()
    {
        // The sources and the factory from the constructor must be in place before SetNIC(). A
        // test calls upnpOn() before edit(), because the dialog shows the port button only when
        // the controller has a port-mapping object.
        editor.controller->SetNIC(-1, true);
        editor.controller->setUpnpSearchAddress(QStringLiteral("127.0.0.1"));
    }
    // The downcast is valid because the factory above creates nothing but CountingUPnPio. While
    // the controller has no port-mapping object, the result is null.
    CountingUPnPio *io() const { return static_cast<CountingUPnPio *>(editor.controller->upnp); }

    // Declared before the editor, so the gateway is destroyed after it and still exists while the
    // controller and its port-mapping object are taken down.
    FakeIgd igd;
    Editor editor;
};

} // namespace

// Qt Test calls each private slot as one test, and a slot ending in _data fills the table for the
// slot of the same name. The tests build their own dialog and controller and share no state, so
// one can be run alone. New tests must stand under "private slots" to be found.
class TstAddStation : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the tests. Registration at run time lets signal arguments of this type be looked
    // up by name, which QSignalSpy needs to record them.
    void initTestCase() { qRegisterMetaType<StationProfile>(); }

    void form()
    {
        Editor e;
        addstation &d = *e.dialog;
        QCOMPARE(d.windowTitle(), QStringLiteral("Edit station"));
        auto *grid = d.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 18);
        QCOMPARE(grid->columnCount(), 5);
        struct Cell
        {
            const char *name;
            int row, column, span;
            const char *text; // label, check box or button text; else the accessible name
        };
        // Each entry gives object name, row, column, column span and text. { "Name", 0, 1, 4,
        // "name" } is row 0, columns 1 to 4. Combo boxes and line edits have no fixed text of
        // their own, so their accessible name is compared.
        const Cell cells[] = { { "label_10", 0, 0, 1, "name" }, { "Name", 0, 1, 4, "name" },
            { "label_protocol", 1, 0, 1, "protocol" }, { "Protocol", 1, 1, 1, "protocol" },
            { "checkUseDialPad", 1, 2, 2, "Use Dial Pad" }, { "Redial", 1, 4, 1, "Redial On" },
            { "labelServer", 2, 0, 1, "destination" }, { "Server", 2, 1, 4, "destination" },
            { "label_stun", 3, 0, 1, "stun" }, { "Stun", 3, 1, 4, "stun" },
            { "label_title", 4, 0, 1, "title" }, { "Title", 4, 1, 4, "title" },
            { "label_user", 5, 0, 1, "user" }, { "User", 5, 1, 3, "user" },
            { "UseDefaultUser", 5, 4, 1, "Default" }, { "label_password", 6, 0, 1, "password" },
            { "Password", 6, 1, 4, "password" }, { "label_mount", 7, 0, 1, "mount" },
            { "Mount", 7, 1, 4, "mount" }, { "label_answerformat", 8, 0, 1, "answer format" },
            { "AnswerFormat", 8, 1, 1, "answer format" },
            { "label_description", 9, 0, 1, "description" },
            { "Description", 9, 1, 4, "description" }, { "label_format", 10, 0, 1, "format" },
            { "Format", 10, 1, 1, "format" }, { "channels", 10, 2, 2, "Channels" },
            { "ClearMode", 10, 4, 1, "Clear Mode" },
            { "label_samplerate", 11, 0, 1, "sample rate" },
            { "Samplerate", 11, 1, 1, "sample rate" }, { "label_bitrate", 12, 0, 1, "bitrate" },
            { "Bitrate", 12, 1, 1, "bitrate" }, { "label_frames", 12, 2, 1, "frames" },
            { "frames", 12, 3, 2, "frames" },
            { "label_jitterbuffer", 13, 0, 1, "jitter\nbuffer(ms)" },
            { "Jitterbuffer", 13, 1, 1, "jitter buffer" },
            { "label_dynjitterbuffer", 13, 2, 1, "dynamic jitter\nbuffer(ms)" },
            { "dynjitterbuffer", 13, 3, 2, "dynamic jitter" },
            { "pushtotalk", 14, 1, 2, "Talk Back mode ( Push to Talk )" },
            { "autorecord", 14, 3, 2, "Auto Record on" }, { "checkVideoOn", 15, 0, 5, "VIDEO" },
            { "labelVideoResolution", 16, 0, 1, "resolution" },
            { "videoResolution", 16, 1, 1, "resolution" },
            { "labelFramerate", 16, 2, 1, "framerate" },
            { "videoFramerate", 16, 3, 2, "framerate" },
            { "labelVideoBitrate", 17, 0, 1, "bitrate" }, { "videoBitrate", 17, 1, 1, "bitrate" },
            { "labelFullFrame", 17, 2, 1, "full frame\ninterval" },
            { "videoFullframe", 17, 3, 2, "full frame\ninterval" } };
        for (const Cell &cell : cells) {
            QWidget *w = d.findChild<QWidget *>(QString::fromLatin1(cell.name));
            QVERIFY2(w, cell.name);
            // indexOf() finds a widget only when it sits directly in this grid, not in a nested
            // layout. The row span is fetched because getItemPosition() asks for it, but it is not
            // compared.
            const int i = grid->indexOf(w);
            QVERIFY2(i >= 0, cell.name);
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(QVector<int>({ row, column, columnSpan }),
                QVector<int>({ cell.row, cell.column, cell.span }));
            const QString text = QString::fromUtf8(cell.text);
            // QCheckBox and QPushButton both derive from QAbstractButton, so one cast covers them;
            // what is neither label nor button falls through to the accessible name.
            if (auto *l = qobject_cast<QLabel *>(w))
                QCOMPARE(l->text(), text);
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                QCOMPARE(b->text(), text);
            else
                QCOMPARE(w->accessibleName(), text);
        }
        QCOMPARE(e.c<QPushButton>("OK")->text(), QStringLiteral("Ok"));
        QCOMPARE(
            e.c<QPushButton>("pushTestPort")->text(), QStringLiteral("Port Reachability Test"));
        QCOMPARE(e.c<QPushButton>("Cancel")->text(), QStringLiteral("Cancel"));
        // In a QDialog an autoDefault button can be pressed by Enter from another control, so with
        // the flag on, Enter in a text field could store or cancel the station.
        QVERIFY(!e.c<QPushButton>("OK")->autoDefault());
        QVERIFY(!e.c<QPushButton>("Cancel")->autoDefault());
        QCOMPARE(e.c<QComboBox>("Format")->maxVisibleItems(), 20);
        QCOMPARE(e.c<QComboBox>("Bitrate")->maxVisibleItems(), 20);
        QVERIFY(!e.c<QComboBox>("Protocol")->hasFrame());
        // PasswordEchoOnEdit shows characters while they are typed and masks them once the field
        // is left.
        QCOMPARE(e.c<QLineEdit>("Password")->echoMode(), QLineEdit::PasswordEchoOnEdit);
        QCOMPARE(entries(e.c<QComboBox>("AnswerFormat")),
            QStringList({ "Force format", "Follow caller" }));

        // Input hints.
        const Qt::InputMethodHints plain = Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
        const Qt::InputMethodHints url = Qt::ImhUrlCharactersOnly | Qt::ImhEmailCharactersOnly;
        QVERIFY(e.c<QLineEdit>("Password")->inputMethodHints().testFlag(Qt::ImhSensitiveData));
        for (const char *name : { "Server", "Stun", "Title" })
            QCOMPARE(e.c<QLineEdit>(name)->inputMethodHints() & (plain | url), plain | url);
        for (const char *name : { "Password", "User" })
            QCOMPARE(e.c<QLineEdit>(name)->inputMethodHints() & plain, plain);
        for (const char *name : { "Jitterbuffer", "dynjitterbuffer" })
            QVERIFY(e.c<QLineEdit>(name)->inputMethodHints().testFlag(Qt::ImhPreferNumbers));

        // Tab order.
        const QStringList order = QString::fromLatin1(
            "Name Protocol checkUseDialPad Redial Server Stun Title User UseDefaultUser Password "
            "Mount AnswerFormat Description Format channels ClearMode Samplerate Bitrate frames "
            "Jitterbuffer dynjitterbuffer pushtotalk autorecord checkVideoOn videoResolution "
            "videoFramerate videoBitrate videoFullframe Cancel pushTestPort OK")
                                      .split(QLatin1Char(' '));
        // Compares neighbours only: each name must be followed by the next one in the list. The
        // step from "OK" back to the start is not checked.
        for (int i = 0; i + 1 < order.size(); ++i) {
            QWidget *w = d.findChild<QWidget *>(order.at(i))->nextInFocusChain();
            // The focus chain also holds widgets that take no focus by Tab, such as labels, so
            // they are skipped. Hidden controls do count, which lets the video section be part of
            // the order.
            while (!(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            QCOMPARE(w->objectName(), order.at(i + 1));
        }

        // The video section is there and stays hidden, also once a station is shown.
        e.edit(stationOf(Protocol::Rtp, QStringLiteral("host:5004")));
        // isHidden() tells whether the widget itself was hidden, whatever its window does, while
        // isVisible() is false for every child of a window that is not shown. That is why the
        // checks on controls use isHidden().
        for (const char *name :
            { "checkVideoOn", "labelVideoResolution", "videoResolution", "labelFramerate",
                "videoFramerate", "labelVideoBitrate", "videoBitrate", "labelFullFrame",
                "videoFullframe", "ClearMode", "pushtotalk", "AnswerFormat", "label_answerformat" })
            QVERIFY2(e.c<QWidget>(name)->isHidden(), name);
    }

    // The window geometry is kept under "Geometry/EditStation" when the dialog hides and read
    // back by the next dialog.
    void geometryKept()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("i.ini")), QSettings::IniFormat);
        CLiveLib controller;
        StationProfile p = stationOf(Protocol::Rtp, QStringLiteral("host:5004"));
        QRect kept;
        {
            // The inner block destroys the first dialog before the second is made, so the size can
            // reach the second one only through the settings.
            addstation dialog(nullptr, &controller, &settings);
            dialog.ShowActionIsEdit(&p, 0, 0);
            dialog.show();
            // Showing the dialog writes nothing yet; the key appears with hide().
            QVERIFY(!settings.contains(QStringLiteral("Geometry/EditStation")));
            dialog.resize(700, 520);
            dialog.hide();
            kept = settings.value(QStringLiteral("Geometry/EditStation")).toRect();
            QCOMPARE(kept.size(), QSize(700, 520));
        }
        addstation again(nullptr, &controller, &settings);
        again.ShowActionIsEdit(&p, 0, 0);
        again.show();
        // Only the size is compared, since the window system may move a window.
        QCOMPARE(again.size(), kept.size());
    }

    // The nearest entry is chosen and a tie goes up: 1500 lies half-way between 1000 and 2000 and
    // gives "2000 Kb", 1499 gives "1000 Kb". A value past the end of the list takes the end entry.
    // Frame rates are in thousandths, so 17500 is the middle between 15 and 20 fps.
    void videoLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("current");
        QTest::newRow("bit rate half-way up") << "videoBitrate" << 1500 << "2000 Kb";
        QTest::newRow("bit rate below half-way") << "videoBitrate" << 1499 << "1000 Kb";
        QTest::newRow("bit rate 0") << "videoBitrate" << 0 << " 256 Kb";
        QTest::newRow("bit rate huge") << "videoBitrate" << 100000 << "4000 Kb";
        QTest::newRow("frame rate 0") << "videoFramerate" << 0 << "Default (15)";
        QTest::newRow("frame rate 17500") << "videoFramerate" << 17500 << "20 fps";
        QTest::newRow("frame rate 17499") << "videoFramerate" << 17499 << "15 fps";
        QTest::newRow("full frame 0") << "videoFullframe" << 0 << "Default";
        QTest::newRow("full frame 949") << "videoFullframe" << 949 << " 900 ms";
        QTest::newRow("full frame 950") << "videoFullframe" << 950 << "1000 ms";
        // A width of 0 opens at 1920 x 1080, while width 1 stands for the default entry. Otherwise
        // the nearest width counts: 480 is half-way between 320 and 640 and goes up, 479 goes
        // down.
        QTest::newRow("width 0") << "videoResolution" << 0 << "1920 x 1080 16:9";
        QTest::newRow("width 480") << "videoResolution" << 480 << " 640 x 480   4:3";
        QTest::newRow("width 479") << "videoResolution" << 479 << " 320 x 240   4:3";
        QTest::newRow("width 1") << "videoResolution" << 1 << "Default (640x480)";
    }

    void videoLists()
    {
        QFETCH(QString, list);
        QFETCH(int, value);
        QFETCH(QString, current);
        Editor e;
        StationProfile p = stationOf(Protocol::Rtp, QStringLiteral("host:5004"));
        // One table value goes into all three fields, because a row looks at one list only and
        // what the others show does not matter.
        p.videoBitRate = p.videoFrameRate = p.videoFFInterval = value;
        // The resolution word holds the width in the high 16 bits and the height in the low 16.
        // The mask keeps the width inside its half: 479 becomes 479 * 65536 + 480, while 100000 is
        // cut to 34464.
        const quint32 width = static_cast<quint32>(value) & 0xFFFFu;
        p.videoResolution = static_cast<int>(width << 16 | 480u);
        e.edit(p);
        // The lists are refilled by direct calls after edit(), because they pick their entry from
        // the station that was opened.
        e.dialog->ResetVideoBitrates();
        e.dialog->ResetVideoFramerates();
        e.dialog->ResetFullFrameInterval();
        e.dialog->ResetVideoResolutions();
        QCOMPARE(e.c<QComboBox>(qPrintable(list))->currentText(), current);
        QCOMPARE(e.c<QCheckBox>("checkVideoOn")->isChecked(), width != 0);
        QVERIFY(e.c<QCheckBox>("checkVideoOn")->isHidden());
    }

    // Checking the (hidden) video box of a station without a resolution picks the first entry.
    void videoBoxGivesDefaultResolution()
    {
        Editor e;
        StationProfile p = stationOf(Protocol::Rtp, QStringLiteral("host:5004"));
        p.videoResolution = 0;
        e.edit(p);
        e.c<QCheckBox>("checkVideoOn")->setChecked(true);
        QCOMPARE(e.c<QComboBox>("videoResolution")->currentIndex(), 0);
        QCOMPARE(e.c<QComboBox>("videoResolution")->count(), 9);
        const StationProfile stored = e.ok();
        // The first entry is the default one, stored as width 1 and height 1: 1 * 65536 + 1 =
        // 65537. The videoLists() row "width 1" reads the same width back.
        QCOMPARE(stored.videoResolution, 1 << 16 | 1);
    }

    // A row opens a station of the given protocol with the "loaded" fields, types the "typed"
    // texts, presses OK and compares one field. The names in "loaded" are those of preset(), the
    // names in "typed" are object names of line edits. The protocol numbers are named in
    // protocolRules_data(): 32 RTP, 34 SIP, 44 SC-SIP, 0 Icecast, 2 SHOUTcast.
    void storing_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QStringList>("loaded"); // field=value of the station before opening
        QTest::addColumn<QStringList>("typed"); // control=text typed before OK
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Text fields take up to 255 bytes. Longer text is not cut: the field is stored empty, as
        // the rows with 256 bytes show.
        const QString a255(255, QLatin1Char('a'));
        const QString a256(256, QLatin1Char('a'));
        const QString e128(128, QChar(0xe9)); // 256 bytes in UTF-8
        // A station name loses the comma and three kinds of quote: the double, the single and the
        // backquote.
        QTest::newRow("name loses comma and quotes")
            << 32 << QStringList() << QStringList { "Name=Studio, \"B\" `one' two" } << "profile"
            << "Studio B one two";
        QTest::newRow("name of 255 bytes whole")
            << 32 << QStringList() << QStringList { "Name=" + a255 } << "profile" << a255;
        QTest::newRow("name of 256 bytes empty")
            << 32 << QStringList() << QStringList { "Name=" + a256 } << "profile"
            << "";
        QTest::newRow("name of 256 UTF-8 bytes empty")
            << 32 << QStringList() << QStringList { "Name=" + e128 } << "profile"
            << "";
        QTest::newRow("destination of 256 bytes empty")
            << 32 << QStringList() << QStringList { "Server=" + a256 } << "server"
            << "";
        // A password loses only the comma and keeps its quotes, unlike name and user.
        QTest::newRow("password keeps its quotes")
            << 34 << QStringList() << QStringList { "User=bob", "Password=pa,s\"s'w`d" }
            << "password"
            << "pas\"s'w`d";
        QTest::newRow("user loses quotes")
            << 34 << QStringList() << QStringList { "User=b'o\"b", "Password=x" } << "user"
            << "bob";
        QTest::newRow("Icecast description of 300 empty")
            << 0 << QStringList() << QStringList { "Description=" + QString(300, 'd') }
            << "description"
            << "";
        QTest::newRow("Icecast description of 255 whole")
            << 0 << QStringList() << QStringList { "Description=" + a255 } << "description" << a255;
        // The next rows load a value that the protocol has no visible field for. The hidden
        // control decides: the value is dropped on OK and does not stay in the station unseen.
        QTest::newRow("RTP description hidden stores empty")
            << 32 << QStringList { "description=from the file" } << QStringList() << "description"
            << "";
        QTest::newRow("RTP title hidden stores empty")
            << 32 << QStringList { "title=Morning" } << QStringList() << "title"
            << "";
        QTest::newRow("RTP mount hidden stores empty")
            << 32 << QStringList { "mount=/live" } << QStringList() << "mount"
            << "";
        QTest::newRow("Icecast mount stored")
            << 0 << QStringList { "mount=/live" } << QStringList() << "mount"
            << "/live";
        QTest::newRow("RTP user hidden stores empty")
            << 32 << QStringList { "user=bob", "password=pw" } << QStringList() << "user"
            << "";
        QTest::newRow("RTP password hidden stores empty")
            << 32 << QStringList { "user=bob", "password=pw" } << QStringList() << "password"
            << "";
        QTest::newRow("SHOUTcast has no user")
            << 2 << QStringList { "user=bob", "password=pw" } << QStringList() << "user"
            << "";
        // For SIP and SC-SIP a leading colon goes and the bare port stays. RTP keeps ":5004", the
        // form by which portButton_data() tells a listening station.
        QTest::newRow("SIP colon and port")
            << 34 << QStringList() << QStringList { "Server=:5060" } << "server"
            << "5060";
        QTest::newRow("SC-SIP colon and port")
            << 44 << QStringList() << QStringList { "Server=:5060" } << "server"
            << "5060";
        QTest::newRow("SIP host and port kept")
            << 34 << QStringList() << QStringList { "Server=pbx:5060" } << "server"
            << "pbx:5060";
        QTest::newRow("RTP colon kept")
            << 32 << QStringList() << QStringList { "Server=:5004" } << "server"
            << ":5004";
        // Each half of the jitter word is judged alone. 12000, 10000 and -1 lie outside the range
        // and leave the old half, which is 100 or 0 from station(); 9999 is still taken, and a
        // dynamic value that is no number ends as 0.
        QTest::newRow("jitter 12000 keeps the old value, dynamic stored")
            << 32 << QStringList() << QStringList { "Jitterbuffer=12000", "dynjitterbuffer=50" }
            << "jitter"
            << "100/50";
        QTest::newRow("jitter 80, dynamic not a number")
            << 32 << QStringList() << QStringList { "Jitterbuffer=80", "dynjitterbuffer=abc" }
            << "jitter"
            << "80/0";
        QTest::newRow("jitter 9999 and 0")
            << 32 << QStringList() << QStringList { "Jitterbuffer=9999", "dynjitterbuffer=0" }
            << "jitter"
            << "9999/0";
        QTest::newRow("jitter -1 kept, dynamic 10000 kept")
            << 32 << QStringList() << QStringList { "Jitterbuffer=-1", "dynjitterbuffer=10000" }
            << "jitter"
            << "100/0";
        // The comparison with "Default user" ignores case and stores the one spelling. Such a
        // station keeps no password, as the next row shows.
        QTest::newRow("Default user in capitals")
            << 34 << QStringList { "user=DEFAULT USER", "password=secret" } << QStringList()
            << "user"
            << "Default user";
        QTest::newRow("Default user has no password")
            << 34 << QStringList { "user=default user", "password=secret" } << QStringList()
            << "password"
            << "";
        // The next three values do not survive an edit: push to talk becomes 0, the answer mode
        // 255, and redial 0 because storing() leaves the redial option off and its box is hidden.
        QTest::newRow("push to talk always 0")
            << 32 << QStringList { "pushtotalk=1" } << QStringList() << "pushtotalk"
            << "0";
        QTest::newRow("answer mode always 255")
            << 34 << QStringList { "answer=0" } << QStringList() << "answer"
            << "255";
        QTest::newRow("redial hidden stores 0")
            << 34 << QStringList { "redial=1" } << QStringList() << "redial"
            << "0";
        // These encoder numbers open as G722 mono at 48000 Hz. Codec::NoEncoding is treated
        // otherwise: protocolRules() expects AAC-LC for it.
        QTest::newRow("no codec opens as G722 mono")
            << 32 << QStringList { "encoder=255" } << QStringList() << "codec"
            << "9 1 48000 64000";
        QTest::newRow("codec 35 as no codec")
            << 32 << QStringList { "encoder=35" } << QStringList() << "codec"
            << "9 1 48000 64000";
        QTest::newRow("codec 127 as no codec")
            << 32 << QStringList { "encoder=127" } << QStringList() << "codec"
            << "9 1 48000 64000";
        QTest::newRow("codec 128 as no codec")
            << 32 << QStringList { "encoder=128" } << QStringList() << "codec"
            << "9 1 48000 64000";
    }

    void storing()
    {
        QFETCH(int, protocol);
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, typed);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        Editor e;
        StationProfile p = stationOf(protocol, QStringLiteral("host:5004"));
        p.pushToTalk = 0;
        // section() splits at the first equals sign only, so a value may contain further ones.
        for (const QString &l : loaded)
            preset(p, l.section(QLatin1Char('='), 0, 0), l.section(QLatin1Char('='), 1));
        e.edit(p);
        for (const QString &t : typed) {
            auto *edit = e.c<QLineEdit>(qPrintable(t.section(QLatin1Char('='), 0, 0)));
            edit->setText(t.section(QLatin1Char('='), 1));
        }
        if (e.c<QLineEdit>("Name")->text().isEmpty() || e.c<QLineEdit>("Server")->text().isEmpty())
            e.c<QLineEdit>("Name")->setText(QStringLiteral("x")); // OK needs both
        // Own spies instead of ok(): a zero station also has empty fields, so the count is what
        // tells a stored empty value from no station at all.
        QSignalSpy added(e.dialog.get(), &addstation::AddLocalStation);
        QSignalSpy hidden(e.dialog.get(), &addstation::hideme);
        e.c<QPushButton>("OK")->click();
        QCOMPARE(hidden.count(), 1);
        // Without a destination nothing is handed on, and such a row can only expect an empty
        // text.
        if (e.c<QLineEdit>("Server")->text().isEmpty()) {
            QCOMPARE(added.count(), 0);
            QCOMPARE(expected, QString());
            return;
        }
        QCOMPARE(added.count(), 1);
        const StationProfile stored = added.first().at(0).value<StationProfile>();
        QCOMPARE(fields().at(field)(stored), expected);
        QCOMPARE(stored.protocol, protocol);
    }

    // The dial pad replaces the destination with "waitforcall" and locks the line. Unchecking
    // brings back the station's own destination and not what was typed in between, and OK with the
    // box checked stores "waitforcall" as the server.
    void dialPad()
    {
        Editor e;
        StationProfile p = stationOf(Protocol::Sip, QStringLiteral("studio@pbx.example"));
        e.edit(p);
        auto *pad = e.c<QCheckBox>("checkUseDialPad");
        auto *server = e.c<QLineEdit>("Server");
        QVERIFY(!pad->isHidden());
        server->setText(QStringLiteral("typed@elsewhere"));
        pad->setChecked(true);
        QCOMPARE(server->text(), QStringLiteral("waitforcall"));
        QVERIFY(!server->isEnabled());
        pad->setChecked(false);
        QCOMPARE(server->text(), QStringLiteral("studio@pbx.example"));
        QVERIFY(server->isEnabled());
        pad->setChecked(true);
        const StationProfile stored = e.ok();
        QCOMPARE(stored.dialPad, 1);
        QCOMPARE(fieldText(stored.server), QStringLiteral("waitforcall"));

        // Not a SIP protocol: the box is hidden and stores 0.
        StationProfile rtp = stationOf(Protocol::Rtp, QStringLiteral("host:5004"));
        // The same editor goes on after a SIP station that left the line locked, so the checks
        // below also show that opening a station unlocks it.
        rtp.dialPad = 1;
        e.edit(rtp);
        QVERIFY(pad->isHidden());
        QVERIFY(server->isEnabled());
        QCOMPARE(e.ok().dialPad, 0);
    }

    // Checking the box puts in the fixed name, locks the line and hides the password. Unchecking
    // clears the line; the name "bob" typed before does not return.
    void defaultUserBox()
    {
        Editor e;
        e.edit(stationOf(Protocol::Sip, QStringLiteral("pbx")));
        auto *box = e.c<QCheckBox>("UseDefaultUser");
        auto *user = e.c<QLineEdit>("User");
        user->setText(QStringLiteral("bob"));
        box->setChecked(true);
        QCOMPARE(user->text(), QStringLiteral("Default user"));
        QVERIFY(!user->isEnabled());
        QVERIFY(e.c<QLineEdit>("Password")->isHidden());
        QVERIFY(e.c<QLabel>("label_password")->isHidden());
        box->setChecked(false);
        QCOMPARE(user->text(), QString());
        QVERIFY(user->isEnabled());
        QVERIFY(!e.c<QLineEdit>("Password")->isHidden());
    }

    void cancelStoresNothing()
    {
        Editor e;
        const StationProfile p = stationOf(Protocol::Rtp, QStringLiteral("host:5004"));
        e.edit(p, 0, 4);
        QSignalSpy added(e.dialog.get(), &addstation::AddLocalStation);
        QSignalSpy rooms(e.dialog.get(), &addstation::addRoom);
        QSignalSpy hidden(e.dialog.get(), &addstation::hideme);
        e.c<QLineEdit>("Name")->setText(QStringLiteral("Changed"));
        e.c<QLineEdit>("Server")->setText(QStringLiteral("other:1"));
        e.c<QPushButton>("Cancel")->click();
        QCOMPARE(added.count(), 0);
        QCOMPARE(rooms.count(), 0);
        QCOMPARE(hidden.count(), 1);
        QVERIFY(e.dialog->isVisible()); // the owner hides it
        // edit() works on a copy, so p still holds the first values. What is tested is the dialog:
        // the texts typed before Cancel must not show again.
        e.edit(p, 0, 4);
        QCOMPARE(e.c<QLineEdit>("Name")->text(), QStringLiteral("Studio B"));
        QCOMPARE(e.c<QLineEdit>("Server")->text(), QStringLiteral("host:5004"));
    }

    // A new station inherits the connection data of the current one, here protocol, destination
    // and STUN server. Name, folder, seed, lock and video settings belong to the old station alone
    // and start fresh.
    void addStartsFromCurrentStation()
    {
        Editor e;
        StationProfile current = stationOf(Protocol::Sip, QStringLiteral("studio@pbx"));
        setFieldText(current.folder, QStringLiteral("Sport"));
        setFieldText(current.secureSeed, QStringLiteral("seed"));
        setFieldText(current.stunServer, QStringLiteral("stun.example:3478"));
        current.locked = 1;
        current.videoBitRate = 512;
        current.videoResolution = 320 << 16 | 240;
        e.dialog->ShowActionIsAdd(&current);
        e.dialog->show();
        QCOMPARE(e.dialog->windowTitle(), QStringLiteral("Add a station"));
        QCOMPARE(e.c<QLineEdit>("Name")->text(), QString());
        QCOMPARE(e.c<QLineEdit>("Server")->text(), QStringLiteral("studio@pbx"));
        QCOMPARE(e.c<QLineEdit>("Stun")->text(), QStringLiteral("stun.example:3478"));
        QCOMPARE(e.c<QComboBox>("Protocol")->currentText(), QStringLiteral("SIP"));
        QVERIFY(!e.c<QPushButton>("OK")->isEnabled());
        e.c<QLineEdit>("Name")->setText(QStringLiteral("New one"));
        QVERIFY(e.c<QPushButton>("OK")->isEnabled());
        QSignalSpy added(e.dialog.get(), &addstation::AddLocalStation);
        e.c<QPushButton>("OK")->click();
        QCOMPARE(added.count(), 1);
        const StationProfile stored = added.first().at(0).value<StationProfile>();
        // Book 0 and index -1 ask the receiver to append, where an edit passes the index of the
        // entry to replace.
        QCOMPARE(added.first().at(1).toInt(), 0);
        QCOMPARE(added.first().at(2).toInt(), -1);
        QCOMPARE(fieldText(stored.stationName), QStringLiteral("New one"));
        QCOMPARE(fieldText(stored.folder), QString());
        QCOMPARE(fieldText(stored.secureSeed), QString());
        QCOMPARE(stored.locked, 0);
        // A new station has no resolution, which leaves the video box unchecked, but its bit rate
        // of 2000 and full frame interval of 500 are already set.
        QCOMPARE(stored.videoResolution, 0);
        QCOMPARE(stored.videoBitRate, 2000);
        QCOMPARE(stored.videoFFInterval, 500);
        QCOMPARE(stored.videoFrameRate, 0);
        QCOMPARE(stored.protocol, Protocol::Sip);
    }

    // An edited station replaces its entry in the store's book.
    void editReplacesTheEntry()
    {
        tk::test::StoreFixture fx;
        fx.writeBook(QStringLiteral("local.csv"),
            { tk::test::station(QStringLiteral("One")), tk::test::station(QStringLiteral("Two")) });
        fx.store->LoadAllPhonebooks();
        QCOMPARE(fx.namesOf(0), QStringList({ "One", "Two" }));
        addstation dialog(nullptr, fx.controller.get());
        // The signal carries profile, book and index straight to the store, so the whole way from
        // OK to the book is covered.
        connect(
            &dialog, &addstation::AddLocalStation, fx.store.get(), &phonebookIO::AddLocalStation);
        // A copy, because AddLocalStation changes the book that the pointer leads into.
        StationProfile two = *fx.store->book(0)->profile(1);
        dialog.ShowActionIsEdit(&two, 0, 1);
        dialog.show();
        child<QLineEdit>(dialog, "Name")->setText(QStringLiteral("Two, renamed"));
        child<QPushButton>(dialog, "OK")->click();
        QCOMPARE(fx.namesOf(0), QStringList({ "One", "Two renamed" }));
    }

    // A rooms station has a link in place of a destination. The line opens empty even when the
    // station holds a link, the name cannot be typed but follows the link, and OK sends the link
    // through addRoom instead of AddLocalStation.
    void roomsStation()
    {
        Editor e;
        StationProfile p = stationOf(Protocol::Rooms, QStringLiteral("https://old.example/room"));
        // The name is cleared so that the line has to show its prompt for the link.
        std::memset(p.stationName, 0, sizeof p.stationName);
        e.edit(p);
        QCOMPARE(e.c<QLineEdit>("Server")->text(), QString());
        QCOMPARE(e.c<QLabel>("labelServer")->text(), QStringLiteral("Room link"));
        QCOMPARE(e.c<QLineEdit>("Name")->text(), QStringLiteral("Fill in the room link"));
        QVERIFY(!e.c<QLineEdit>("Name")->isEnabled());
        QCOMPARE(e.c<QComboBox>("Protocol")->currentData().toInt(), Protocol::Rooms);
        for (const char *name : { "Format", "Samplerate", "Bitrate", "channels", "frames",
                 "Jitterbuffer", "User", "Password", "Mount", "Title", "Stun" })
            QVERIFY2(e.c<QWidget>(name)->isHidden(), name);
        // The name comes from the rn parameter with percent codes decoded: "Morning%20Show"
        // becomes "Morning Show". The link itself goes out as typed.
        const QString link = QStringLiteral("https://rooms.example/join?id=7&rn=Morning%20Show");
        e.c<QLineEdit>("Server")->setText(link);
        QCOMPARE(e.c<QLineEdit>("Name")->text(), QStringLiteral("Morning Show"));
        QSignalSpy rooms(e.dialog.get(), &addstation::addRoom);
        QSignalSpy added(e.dialog.get(), &addstation::AddLocalStation);
        e.c<QPushButton>("OK")->click();
        QCOMPARE(added.count(), 0);
        QCOMPARE(rooms.count(), 1);
        QCOMPARE(rooms.first().at(0).toString(), link);
    }

    // --- format lists ---------------------------------------------------------------------

    void formatNames()
    {
        // No station is opened here: the list is complete as soon as the dialog exists. It is
        // sorted by name, so a newly offered codec belongs at its alphabetical place in the
        // expected list.
        Editor e;
        QCOMPARE(entries(e.c<QComboBox>("Format")),
            QStringList({ "AAC-ELD", "AAC-ELD Surround", "AAC-ELDV2", "AAC-HE", "AAC-HEv2",
                "AAC-LC", "AAC-LD", "AAC-LD Surround", "Follow caller", "G711-A", "G711-u", "G722",
                "Linear 16 bit", "Linear 16 bit Surround", "Linear 24 bit",
                "Linear 24 bit Surround", "MP2", "MP2 Dual Mono", "Opus Audio", "Opus Low delay",
                "Opus Voice", "XLDC", "XLDC Voice", "XLDC-24", "XLDC-24 Surround" }));
    }

    // Each row opens one codec with a mode, sample rate and bit rate and gives the entries the
    // three lists must offer. Empty "bitRates" and "stored" skip those two comparisons.
    void formatLists_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QStringList>("rates");
        QTest::addColumn<QStringList>("bitRates");
        QTest::addColumn<QString>("stored"); // encoder mode rate bit rate after OK
        // 100000 lies between the offered 96000 and 112000 and goes to the nearer one, 96000.
        QTest::newRow("MP2 48 kHz mono, 100000 not offered")
            << 0 << 1 << 48000 << 100000 << QStringList { "Mono", "Stereo" }
            << QStringList { "16000", "24000", "32000", "44100", "48000" }
            << QStringList { "48000", "56000", "64000", "80000", "96000", "112000", "128000",
                   "160000", "192000" }
            << "0 1 48000 96000";
        QTest::newRow("MP2 16 kHz: mono only")
            << 0 << 1 << 16000 << 64000 << QStringList { "Mono" }
            << QStringList { "16000", "24000", "32000", "44100", "48000" }
            << QStringList { "24000", "32000", "40000", "48000", "56000", "64000" }
            << "0 1 16000 64000";
        QTest::newRow("G722: one bit rate")
            << 9 << 1 << 48000 << 12345 << QStringList { "Mono" } << QStringList { "48000" }
            << QStringList { "64000" } << "9 1 48000 64000";
        QTest::newRow("G711-A: one bit rate")
            << 7 << 1 << 48000 << 1 << QStringList { "Mono" } << QStringList { "48000" }
            << QStringList { "64000" } << "7 1 48000 64000";
        // The single bit rate is the product of the choices: 6 channels * 48000 Hz * 24 bits =
        // 6912000, and it replaces the loaded 0. The next row works the same way with 8 channels
        // and gives 9216000.
        QTest::newRow("surround row: 5.1 and 7.1")
            << 24 << 6 << 48000 << 0 << QStringList { "5.1", "7.1" }
            << QStringList { "44100", "48000", "96000" } << QStringList { "6912000" }
            << "24 6 48000 6912000";
        QTest::newRow("plain row: 6-Channel and 8-Channel")
            << 23 << 8 << 48000 << 0
            << QStringList { "Mono", "Stereo", "4-Channel", "6-Channel", "8-Channel" }
            << QStringList { "44100", "48000" } << QStringList { "9216000" }
            << "23 8 48000 9216000";
        // Mono is not offered here, so the channel list opens at its first entry. In the row after
        // it the mode fits but 22050 Hz does not, and 48000 is taken.
        QTest::newRow("mode not offered: first entry")
            << 30 << 1 << 48000 << 64000 << QStringList { "Stereo" }
            << QStringList { "44100", "48000" } << QStringList() << "";
        QTest::newRow("rate not offered: 48000")
            << 25 << 2 << 22050 << 64000 << QStringList { "Mono", "Stereo" }
            << QStringList { "44100", "48000" } << QStringList() << "";
    }

    void formatLists()
    {
        QFETCH(int, codec);
        QFETCH(int, mode);
        QFETCH(int, rate);
        QFETCH(int, bitRate);
        QFETCH(QStringList, channels);
        QFETCH(QStringList, rates);
        QFETCH(QStringList, bitRates);
        QFETCH(QString, stored);
        Editor e;
        StationProfile p = stationOf(Protocol::Rtp, QStringLiteral("host:5004"), codec);
        p.mode = static_cast<std::uint8_t>(mode);
        p.sampleRate = rate;
        p.bitRate = bitRate;
        e.edit(p);
        QCOMPARE(e.c<QComboBox>("Format")->currentText(), CLiveLib::codecLongName(codec));
        QCOMPARE(entries(e.c<QComboBox>("channels")), channels);
        QCOMPARE(entries(e.c<QComboBox>("Samplerate")), rates);
        if (!bitRates.isEmpty())
            QCOMPARE(entries(e.c<QComboBox>("Bitrate")), bitRates);
        const StationProfile s = e.ok();
        QVERIFY(s.sampleRate > 0);
        QVERIFY(s.bitRate > 0);
        QVERIFY(s.mode > 0);
        // What is stored is what the lists show.
        QCOMPARE(QString::number(s.mode), e.c<QComboBox>("channels")->currentData().toString());
        QCOMPARE(QString::number(s.sampleRate), e.c<QComboBox>("Samplerate")->currentText());
        QCOMPARE(QString::number(s.bitRate), e.c<QComboBox>("Bitrate")->currentText());
        if (!stored.isEmpty())
            QCOMPARE(fields().at("codec")(s), stored);
        // The codec tables have the last word: the stored encoder, mode and rate must be a
        // combination for which they list a bit rate.
        int allowed[kMaxEncoderBitrates] = {};
        QVERIFY(GetEncoderBitrates(allowed, s.encoder, s.mode, s.sampleRate) > 0);
    }

    // MP2 below 32 kHz is mono only: stereo does not offer those rates, and choosing one from
    // mono leaves a channel list of mono alone.
    void mp2LowRatesMonoOnly()
    {
        Editor e;
        StationProfile p = stationOf(Protocol::Rtp, QStringLiteral("host:5004"), Codec::MP2);
        p.mode = 2;
        p.bitRate = 256000;
        e.edit(p);
        QCOMPARE(e.c<QComboBox>("channels")->currentText(), QStringLiteral("Stereo"));
        QCOMPARE(entries(e.c<QComboBox>("Samplerate")), QStringList({ "32000", "44100", "48000" }));
        e.c<QComboBox>("channels")->setCurrentText(QStringLiteral("Mono"));
        QCOMPARE(entries(e.c<QComboBox>("Samplerate")),
            QStringList({ "16000", "24000", "32000", "44100", "48000" }));
        // The choice works back on the other list: 24000 Hz leaves mono as the only channel entry.
        e.c<QComboBox>("Samplerate")->setCurrentText(QStringLiteral("24000"));
        QCOMPARE(entries(e.c<QComboBox>("channels")), QStringList({ "Mono" }));
        const StationProfile s = e.ok();
        // Only encoder, mode and rate are fixed here. The bit rate may be whichever one the dialog
        // picks, as long as the tables list it for mono at 24000 Hz.
        QCOMPARE(fields().at("codec")(s).section(' ', 0, 2), QStringLiteral("0 1 24000"));
        int allowed[kMaxEncoderBitrates] = {};
        const int n = GetEncoderBitrates(allowed, Codec::MP2, 1, 24000);
        QVERIFY(std::find(allowed, allowed + n, s.bitRate) != allowed + n);
    }

    // A station whose rate is not offered opens at 48000 when that is offered, else at the
    // first offered rate; every offered codec and channel count of the tables is tried, and
    // the stored rate is never 0.
    void rateFallbackNeverStoresZero()
    {
        Editor e;
        int without48k = 0;
        for (int codec = 0; codec < kCodecCount; ++codec) {
            const EncoderCapabilities *row = GetEncoderCapabilities(codec, kMainEdition);
            // Codecs whose first channel count is not positive offer no choice of channels and are
            // passed over.
            if (row->channels[0] <= 0)
                continue;
            // The lists in the tables end at the first 0 or after 32 entries, so both conditions
            // are needed.
            for (int c = 0; c < 32 && row->channels[c] != 0; ++c) {
                QStringList offered;
                for (int r = 0; r < 32 && row->sampleRates[r] != 0; ++r) {
                    // A null buffer asks for the count only. A rate belongs to the offer only if
                    // it has a bit rate for this channel count.
                    if (GetEncoderBitrates(nullptr, codec, row->channels[c], row->sampleRates[r])
                        > 0)
                        offered << QString::number(row->sampleRates[r]);
                }
                if (offered.isEmpty())
                    continue;
                StationProfile p = stationOf(Protocol::Rtp, QStringLiteral("host:5004"), codec);
                p.mode = static_cast<std::uint8_t>(row->channels[c]);
                p.sampleRate = 22050; // in no table
                e.edit(p);
                const QString expected = offered.contains(QStringLiteral("48000"))
                    ? QStringLiteral("48000")
                    : offered.first();
                without48k += expected != QLatin1String("48000");
                const QString where
                    = QStringLiteral("codec %1, %2 channels").arg(codec).arg(p.mode);
                // Codec and channel count are added to both sides so that a failure names the pair
                // it happened in.
                QCOMPARE(e.c<QComboBox>("Samplerate")->currentText() + ' ' + where,
                    expected + ' ' + where);
                QCOMPARE(QString::number(e.ok().sampleRate) + ' ' + where, expected + ' ' + where);
            }
        }
        qInfo("%d codec and channel pairs offer no 48000", without48k);
    }

    void framesEntries()
    {
        Editor e;
        // MP2 packs 1152 samples in a frame, so 48000 Hz gives 41 packets a second with one frame
        // each. The extra load is 41 * 384 = 15744 bit/s: 128000 becomes 143744. Two frames per
        // packet halve it to 7872 and give 135872 at 20 packets; three give 5248 and 133248.
        StationProfile p = stationOf(Protocol::Rtp, QStringLiteral("host:5004"), Codec::MP2);
        p.mode = 2;
        p.bitRate = 128000;
        p.frames = 3;
        e.edit(p);
        auto *frames = e.c<QComboBox>("frames");
        QVERIFY(!frames->isHidden());
        QCOMPARE(entries(frames),
            QStringList({ "1 Rb=143744 p/s=41", "2 Rb=135872 p/s=20", "3 Rb=133248 p/s=13",
                "4 Rb=131936 p/s=10" }));
        QCOMPARE(frames->currentIndex(), 2);
        // A bit-rate change keeps the station's frames per packet.
        e.c<QComboBox>("Bitrate")->setCurrentText(QStringLiteral("192000"));
        // The same extra load on the new bit rate: 192000 + 15744 = 207744.
        QCOMPARE(frames->itemText(0), QStringLiteral("1 Rb=207744 p/s=41"));
        QCOMPARE(frames->currentIndex(), 2);
        // Now a choice made in the list, 2 frames at index 1, must also outlast a bit-rate change.
        frames->setCurrentIndex(1);
        e.c<QComboBox>("Bitrate")->setCurrentText(QStringLiteral("160000"));
        const StationProfile s = e.ok();
        QCOMPARE(s.frames, 2);
        QCOMPARE(s.bitRate, 160000);

        // Codecs without frames hide the pair.
        e.edit(stationOf(Protocol::Rtp, QStringLiteral("host:5004"), Codec::G722));
        QVERIFY(frames->isHidden());
        QVERIFY(e.c<QLabel>("label_frames")->isHidden());
    }

    // With "Follow caller" there is nothing further to choose: the details are hidden, the channel
    // list is empty, and mode 0 and bit rate -1 are stored instead of values from the lists.
    void followCaller()
    {
        Editor e;
        e.edit(stationOf(Protocol::Rtp, QStringLiteral("host:5004"), Codec::FollowCaller));
        QCOMPARE(e.c<QComboBox>("Format")->currentText(), QStringLiteral("Follow caller"));
        for (const char *name : { "label_samplerate", "label_bitrate", "channels", "Bitrate",
                 "Samplerate", "frames", "label_frames" })
            QVERIFY2(e.c<QWidget>(name)->isHidden(), name);
        QVERIFY(!e.c<QComboBox>("Format")->isHidden());
        QCOMPARE(e.c<QComboBox>("channels")->count(), 0);
        const StationProfile s = e.ok();
        QCOMPARE(s.encoder, Codec::FollowCaller);
        QCOMPARE(s.mode, 0);
        QCOMPARE(s.bitRate, -1);

        // Picking a real codec brings the details back.
        e.c<QComboBox>("Format")->setCurrentText(QStringLiteral("AAC-LC"));
        for (const char *name :
            { "label_samplerate", "label_bitrate", "channels", "Bitrate", "Samplerate" })
            QVERIFY2(!e.c<QWidget>(name)->isHidden(), name);
    }

    // --- protocol rules -------------------------------------------------------------------

    void protocolRules_data()
    {
        // "shown" is a set of letters that stand for whole groups, so a row settles for each
        // grouped control whether it is shown. "fixUp" tells whether a station without encoding is
        // given AAC-LC on opening. The two rows with false are the ones that show no format.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("shown"); // groups shown; every other group is hidden
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("fixUp");
        // Groups: j jitter, f format, t title, s STUN, p password, u user, m mount,
        // d description, c codec details, k dial-pad box.
        QTest::newRow("32 RTP") << 32 << "jfc"
                                << "destination" << true;
        QTest::newRow("38 SC-RTP") << 38 << "jfc"
                                   << "destination" << true;
        QTest::newRow("40 A/V RTP") << 40 << "jfc"
                                    << "destination" << true;
        QTest::newRow("41 A/V SC-RTP") << 41 << "jfc"
                                       << "destination" << true;
        QTest::newRow("45") << 45 << "jfc"
                            << "destination" << true;
        QTest::newRow("46") << 46 << "jfc"
                            << "destination" << true;
        QTest::newRow("34 SIP") << 34 << "jfcspuk"
                                << "destination" << true;
        QTest::newRow("39 A/V SIP") << 39 << "jfcspuk"
                                    << "destination" << true;
        QTest::newRow("44 SC-SIP") << 44 << "jfcspuk"
                                   << "destination" << true;
        QTest::newRow("36 multicast source") << 36 << "fc"
                                             << "destination" << true;
        QTest::newRow("42 SRT transmitter") << 42 << "fc"
                                            << "destination" << true;
        QTest::newRow("43 SRT receiver") << 43 << "fc"
                                         << "source" << true;
        QTest::newRow("35 multicast receiver") << 35 << "j"
                                               << "source" << false;
        QTest::newRow("0 Icecast") << 0 << "jfctpumd"
                                   << "destination" << true;
        QTest::newRow("2 SHOUTcast") << 2 << "jfctpmd"
                                     << "destination" << true;
        QTest::newRow("47 rooms") << 47 << ""
                                  << "Room link" << false;
    }

    void protocolRules()
    {
        QFETCH(int, protocol);
        QFETCH(QString, shown);
        QFETCH(QString, label);
        QFETCH(bool, fixUp);
        // Redial is switched on, since the Redial box shares group k with the dial pad and would
        // stay hidden for SIP without the option.
        Editor e(true);
        StationProfile p = stationOf(protocol, QStringLiteral("host:5004"), Codec::NoEncoding);
        e.edit(p);
        const std::map<QChar, QStringList> groups {
            { 'j',
                { "label_jitterbuffer", "Jitterbuffer", "label_dynjitterbuffer",
                    "dynjitterbuffer" } },
            { 'f', { "label_format", "Format" } },
            { 't', { "label_title", "Title" } },
            { 's', { "label_stun", "Stun" } },
            { 'p', { "label_password", "Password" } },
            { 'u', { "label_user", "User", "UseDefaultUser" } },
            { 'm', { "label_mount", "Mount" } },
            { 'd', { "label_description", "Description" } },
            { 'c', { "label_samplerate", "Samplerate", "label_bitrate", "Bitrate", "channels" } },
            { 'k', { "checkUseDialPad", "Redial" } },
        };
        // Goes through every group and not only those shown, so a field that appears where it does
        // not belong fails as well. The control's name is in both strings to make the failure
        // readable.
        for (const auto &[key, names] : groups) {
            for (const QString &name : names) {
                QCOMPARE(QStringLiteral("%1 %2").arg(name).arg(
                             e.dialog->findChild<QWidget *>(name)->isHidden() ? "hidden" : "shown"),
                    QStringLiteral("%1 %2").arg(name).arg(
                        shown.contains(key) ? "shown" : "hidden"));
            }
        }
        for (const char *name : { "label_answerformat", "AnswerFormat", "pushtotalk", "ClearMode",
                 "checkVideoOn", "videoResolution", "frames" })
            QVERIFY2(e.c<QWidget>(name)->isHidden(), name);
        QCOMPARE(e.c<QLabel>("labelServer")->text(), label);
        QCOMPARE(e.c<QLineEdit>("Server")->isEnabled(), true);
        QCOMPARE(e.c<QLineEdit>("Name")->isEnabled(), protocol != Protocol::Rooms);
        QCOMPARE(e.c<QComboBox>("Protocol")->currentData().toInt(), protocol);

        // The fix-up: no encoding becomes AAC-LC at 64000 bit/s and 48000 Hz.
        const StationProfile &w = e.dialog->station();
        // station() gives the dialog's working data, so the fix-up is already visible before OK.
        if (fixUp) {
            QCOMPARE(fields().at("codec")(w).section(' ', 0, 0), QStringLiteral("25"));
            QCOMPARE(w.bitRate, 64000);
            QCOMPARE(w.sampleRate, 48000);
            QCOMPARE(e.c<QComboBox>("Format")->currentText(), QStringLiteral("AAC-LC"));
        } else if (protocol == Protocol::RtpMulticastReceiver) {
            QCOMPARE(int(w.encoder), Codec::NoEncoding);
        }
        if (protocol == Protocol::Rooms)
            return; // stored through addRoom
        e.c<QLineEdit>("Server")->setText(QStringLiteral("host:5004"));
        const StationProfile s = e.ok();
        QCOMPARE(s.protocol, protocol); // kept, whether the list offers it or not
        if (fixUp)
            QCOMPARE(fields().at("codec")(s), QStringLiteral("25 1 48000 64000"));
        else
            QCOMPARE(int(s.encoder), Codec::NoEncoding);
    }

    // An id the rules do not know keeps every group as it was, relabels nothing special.
    void unknownProtocolKeepsItsEntry()
    {
        Editor e;
        e.edit(stationOf(99, QStringLiteral("host:5004")));
        QCOMPARE(e.c<QComboBox>("Protocol")->currentData().toInt(), 99);
        QCOMPARE(e.c<QLabel>("labelServer")->text(), QStringLiteral("destination"));
        QCOMPARE(e.ok().protocol, 99);
    }

    // Protocols outside the fixed offer are still shown, by name where the dialog has one and
    // otherwise as "Protocol" with the number.
    void protocolList_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("shown");
        QTest::newRow("RTP") << 32 << "RTP";
        QTest::newRow("Icecast") << 0 << "Icecast";
        QTest::newRow("39 not offered") << 39 << "Protocol 39";
        QTest::newRow("40 not offered") << 40 << "Audio/Video via RTP";
        QTest::newRow("41 not offered") << 41 << "Audio/Video via SC-RTP";
        QTest::newRow("47 not offered") << 47 << "Protocol 47";
    }

    void protocolList()
    {
        QFETCH(int, protocol);
        QFETCH(QString, shown);
        Editor e;
        e.edit(stationOf(protocol, QStringLiteral("host:5004")));
        auto *list = e.c<QComboBox>("Protocol");
        // The fixed ten come first in this order. A station with another protocol adds its own
        // entry behind them, which makes 11, so its protocol can be shown without being changed.
        QStringList offered = entries(list).mid(0, 10);
        QCOMPARE(offered,
            QStringList({ "RTP", "SC-RTP", "SIP", "SC-SIP", "RTP over SRT transmitter",
                "RTP over SRT receiver", "RTP Multicast receiver", "RTP Multicast source",
                "SHOUTcast", "Icecast" }));
        QCOMPARE(list->currentText(), shown);
        QCOMPARE(list->count(), shown == QLatin1String("RTP") || protocol == 0 ? 10 : 11);
    }

    // Switching to the receiver drops the encoding at once, and the MP2 setting is lost with it.
    // Switching back therefore gives the AAC-LC defaults of the fix-up and not MP2.
    void multicastReceiverAndBack()
    {
        Editor e;
        e.edit(stationOf(Protocol::Rtp, QStringLiteral("239.1.2.3:5004"), Codec::MP2));
        auto *list = e.c<QComboBox>("Protocol");
        list->setCurrentIndex(list->findData(Protocol::RtpMulticastReceiver));
        QCOMPARE(e.dialog->station().protocol, Protocol::RtpMulticastReceiver);
        QCOMPARE(int(e.dialog->station().encoder), Codec::NoEncoding);
        QCOMPARE(e.c<QLabel>("labelServer")->text(), QStringLiteral("source"));
        for (const char *name : { "Format", "Samplerate", "Bitrate", "channels", "frames" })
            QVERIFY2(e.c<QWidget>(name)->isHidden(), name);
        QVERIFY(!e.c<QWidget>("Jitterbuffer")->isHidden());
        list->setCurrentIndex(list->findData(Protocol::Rtp));
        QCOMPARE(int(e.dialog->station().encoder), Codec::AacLc);
        QCOMPARE(e.c<QComboBox>("Format")->currentText(), QStringLiteral("AAC-LC"));
        QCOMPARE(e.c<QComboBox>("Bitrate")->currentText(), QStringLiteral("64000"));
        QCOMPARE(e.c<QComboBox>("Samplerate")->currentText(), QStringLiteral("48000"));
        QCOMPARE(e.c<QLabel>("labelServer")->text(), QStringLiteral("destination"));
        const StationProfile s = e.ok();
        QCOMPARE(fields().at("codec")(s).section(' ', 0, 0), QStringLiteral("25"));
        QCOMPARE(s.bitRate, 64000);
        QCOMPARE(s.sampleRate, 48000);
    }

    // The box needs both: a SIP protocol and the redial option of the controller. One of them
    // alone leaves it hidden.
    void redialBox_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("shown");
        QTest::newRow("SIP, redial on") << 34 << true << true;
        QTest::newRow("SC-SIP, redial on") << 44 << true << true;
        QTest::newRow("SIP, redial off") << 34 << false << false;
        QTest::newRow("RTP, redial on") << 32 << true << false;
        QTest::newRow("Icecast, redial on") << 0 << true << false;
    }

    void redialBox()
    {
        QFETCH(int, protocol);
        QFETCH(bool, option);
        QFETCH(bool, shown);
        Editor e(option);
        StationProfile p = stationOf(protocol, QStringLiteral("pbx"));
        p.redial = 1;
        e.edit(p);
        QCOMPARE(!e.c<QCheckBox>("Redial")->isHidden(), shown);
        // The box takes its tick from the station even while hidden, yet a hidden box stores 0.
        QCOMPARE(e.c<QCheckBox>("Redial")->isChecked(), true);
        QCOMPARE(e.ok().redial, shown ? 1 : 0);
    }

    // The controller's option comes from "Redial/Enabled".
    void redialOptionFromSettings()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("i.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Redial/Enabled"), 1);
        CLiveLib controller;
        // InitRedial() reads from the settings set here, so the order counts, and both come before
        // a station is opened.
        controller.setSettings(&settings);
        controller.InitRedial();
        addstation dialog(nullptr, &controller);
        StationProfile p = stationOf(Protocol::Sip, QStringLiteral("pbx"));
        dialog.ShowActionIsEdit(&p, 0, 0);
        dialog.show();
        QVERIFY(!child<QCheckBox>(dialog, "Redial")->isHidden());
    }

    // --- port test ------------------------------------------------------------------------

    void portButton_data()
    {
        // The button appears for RTP, SC-RTP and the two multicast protocols when the destination
        // is a colon and a port alone, from 1000 up: ":1000" shows it, ":999" does not. A host
        // name means that the station does not listen, and the SIP and SRT rows stay without the
        // button even with a port.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("shown");
        QTest::newRow("RTP :5004") << 32 << ":5004" << true;
        QTest::newRow("SC-RTP :5004") << 38 << ":5004" << true;
        QTest::newRow("multicast receiver :6000") << 35 << ":6000" << true;
        QTest::newRow("multicast source :6000") << 36 << ":6000" << true;
        QTest::newRow("RTP :1000") << 32 << ":1000" << true;
        QTest::newRow("RTP :999") << 32 << ":999" << false;
        QTest::newRow("RTP host:5004") << 32 << "host:5004" << false;
        QTest::newRow("RTP :abc") << 32 << ":abc" << false;
        QTest::newRow("SC-SIP :5060") << 44 << ":5060" << false;
        QTest::newRow("SIP :5060") << 34 << ":5060" << false;
        QTest::newRow("SRT receiver :5004") << 43 << ":5004" << false;
    }

    void portButton()
    {
        QFETCH(int, protocol);
        QFETCH(QString, server);
        QFETCH(bool, shown);
        GatewayRig rig;
        QVERIFY(rig.igd.isValid());
        rig.upnpOn();
        QVERIFY(rig.io());
        rig.io()->hasGlobalIPv4 = false; // the machine sits behind the gateway
        // No public address is known at this point, so opening the station has to start a
        // discovery.
        QVERIFY(!rig.editor.controller->testWanIp());
        rig.editor.edit(stationOf(protocol, server));
        auto *button = rig.editor.c<QPushButton>("pushTestPort");
        QCOMPARE(!button->isHidden(), shown);
        if (!shown) {
            QCOMPARE(rig.igd.searches, 0); // no discovery for a station that does not listen
            return;
        }
        // The public address is not known yet: the button waits for the discovery it started.
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 15000);
        QVERIFY(rig.igd.searches >= 1);
        QVERIFY(rig.editor.controller->testWanIp());
    }

    void noButtonWithoutUpnp()
    {
        Editor e;
        QVERIFY(!e.controller->upnp);
        e.edit(stationOf(Protocol::Rtp, QStringLiteral(":5004")));
        QVERIFY(e.c<QPushButton>("pushTestPort")->isHidden());
        // Changing the destination must not bring the button back when there is no port-mapping
        // object to test with.
        e.c<QLineEdit>("Server")->setText(QStringLiteral(":6000"));
        QVERIFY(e.c<QPushButton>("pushTestPort")->isHidden());
    }

    // Clicks the button and looks for a UDP socket of the port-mapping object on the station's
    // port. The port is found by a probe and freed again, and another process may take it in
    // between, so up to ten fresh rigs are tried.
    void clickStartsOneUdpTest()
    {
        std::unique_ptr<GatewayRig> rig;
        bool bound = false;
        quint16 port = 0;
        for (int attempt = 0; attempt < 10 && !bound; ++attempt) {
            rig.reset();
            rig = std::make_unique<GatewayRig>();
            QVERIFY(rig->igd.isValid());
            // The gateway reports loopback as the public address, so the port test stays on this
            // machine.
            rig->igd.wanAddress = QStringLiteral("127.0.0.1");
            rig->upnpOn();
            {
                // Port 0 lets the system pick a free one. The block ends the probe, which would
                // otherwise hold the port that the test needs.
                QUdpSocket probe;
                QVERIFY(probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
                port = probe.localPort();
            }
            // Below 1000 the button is not shown, as portButton_data() has it, so another port is
            // drawn.
            if (port < 1000)
                continue;
            rig->editor.edit(stationOf(Protocol::Rtp, QStringLiteral(":%1").arg(port)));
            auto *button = rig->editor.c<QPushButton>("pushTestPort");
            QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 15000);
            // Another dialog's receivers are taken off.
            QObject other;
            connect(rig->io(), &UPnPio::portTestresult, &other, [] {});
            connect(rig->io(), &UPnPio::portTestresult, &other, [] {});
            // Two receivers from here and one that is already connected. The click leaves one.
            QCOMPARE(rig->io()->portTestReceivers(), 3);
            button->click();
            QCOMPARE(rig->io()->portTestReceivers(), 1);
            for (const QUdpSocket *s : rig->io()->findChildren<QUdpSocket *>()) {
                bound = bound
                    || (s->state() == QAbstractSocket::BoundState && s->localPort() == port);
            }
        }
        QVERIFY2(bound, "no UDP test socket on the station's port");
        // The one receiver is the controller's: its result reaches the user as a notice.
        QSignalSpy result(rig->io(), &UPnPio::portTestresult);
        // The spy was connected after the click, so it neither counted among the receivers nor was
        // taken off with them. The event loop has not run since the click, so a result that
        // arrives through it is still to come.
        QTRY_VERIFY_WITH_TIMEOUT(result.count() == 1, 15000);
        QCOMPARE(result.first().at(1).toInt(), int(port));
    }
};

namespace {

// Renders one picture per entry and returns 0 only if all were written. A file that cannot be
// saved is counted and the rest still follow, while a window that never appears ends the run at
// once.
int screenshots(const QString &folder)
{
    struct Shot
    {
        const char *file;
        int protocol, codec, mode, rate, bitRate;
        const char *server;
    } shots[] = { { "stationeditor-rtp.png", 32, Codec::MP2, 2, 48000, 256000, ":5004" },
        { "stationeditor-sip.png", 34, Codec::G722, 1, 48000, 64000, "studio@pbx.example" },
        { "stationeditor-icecast.png", 0, Codec::AacHe, 2, 44100, 64000, "icecast.example:8000" },
        { "stationeditor-rooms.png", 47, Codec::G722, 1, 48000, 64000, "" } };
    int failed = 0;
    for (const Shot &shot : shots) {
        Editor e;
        StationProfile p = stationOf(shot.protocol, QString::fromLatin1(shot.server), shot.codec);
        p.mode = static_cast<std::uint8_t>(shot.mode);
        p.sampleRate = shot.rate;
        p.bitRate = shot.bitRate;
        p.frames = 2;
        // SIP and Icecast show fields that station() leaves empty, so they are filled with sample
        // texts for the picture.
        if (shot.protocol == Protocol::Sip) {
            setFieldText(p.user, QStringLiteral("studio-b"));
            setFieldText(p.password, QStringLiteral("secret"));
            setFieldText(p.stunServer, QStringLiteral("stun.example:3478"));
        }
        if (shot.protocol == Protocol::Icecast) {
            setFieldText(p.user, QStringLiteral("source"));
            setFieldText(p.password, QStringLiteral("hackme"));
            setFieldText(p.mount, QStringLiteral("/live"));
            setFieldText(p.streamTitle, QStringLiteral("Morning Show"));
            setFieldText(p.description, QStringLiteral("Studio B programme"));
        }
        if (shot.protocol == Protocol::Rooms)
            std::memset(p.stationName, 0, sizeof p.stationName);
        e.edit(p);
        if (!QTest::qWaitForWindowExposed(e.dialog.get()))
            return 1;
        e.dialog->adjustSize(); // the size a first opening without a stored geometry gets
        // Gives the event loop time to lay out and paint before the grab.
        QTest::qWait(100);
        if (!e.dialog->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(shot.file)))
            ++failed;
    }
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // QApplication has already removed the options it knows, such as -platform, from argc and
    // argv, so they may stand beside --screenshot. Anything but exactly this option and a folder
    // goes to Qt Test, which handles its own arguments.
    if (argc == 3 && qstrcmp(argv[1], "--screenshot") == 0)
        return screenshots(QString::fromLocal8Bit(argv[2]));
    TstAddStation test;
    // qExec() returns 0 when no test failed, so its value can serve as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_addstation.moc"
