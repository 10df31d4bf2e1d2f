// The connection wizard: a few questions on two short paths of pages that set up one new RTP
// station, a client that streams to a fixed server or a server that waits for clients on a
// port of this machine, hand it to the phonebook store and connect it for a test. Every answer
// lives in a registered field of its page; the pages are in wizardpages.h.
#pragma once

#include <QString>
#include <QWizard>

#include "engine/codecs/stationprofile.h"

class CLiveLib;
class UPnPio;

class ConnectionWizard : public QWizard
{
    Q_OBJECT

public:
    // The page ids; the client path is 1 to 5, the server path 6 to 12.
    enum PageId {
        Page_Intro = 0,
        Page_ClientIpPort = 1,
        Page_ClientCodec = 2,
        Page_ClientAudioIO = 3,
        Page_ClientName = 4,
        Page_ClientConclusion = 5,
        Page_ServerCheckUPNP = 6,
        Page_ServerPort = 7,
        Page_ServerCodec = 8,
        Page_ServerJitter = 9,
        Page_ServerAudioIO = 10,
        Page_ServerName = 11,
        Page_ServerConclusion = 12,
    };

    // controller: the engine controller whose audio names, name resolution and port-mapping
    // object the pages use (null: ControlLiveLib).
    explicit ConnectionWizard(QWidget *parent = nullptr, CLiveLib *controller = nullptr);
    ~ConnectionWizard() override;

    CLiveLib *controller() const;
    // The controller's port-mapping object; null while UPnP use is off.
    UPnPio *upnp() const;

    // --- the answers' rules, shared by the pages and Finish
    // A port text as a decimal number; a text that is no number, or lies outside the 32-bit
    // signed range, counts as 0.
    static int portNumber(const QString &text);
    // Ports the wizard accepts: above 1000 and a real UDP port (at most 65535).
    static bool portAccepted(int port);
    // The "Server" text of a client station: the destination as typed when it carries its own
    // port, else the destination followed by ":" and the port. An IPv6 address typed without
    // brackets is put in brackets ("[address]:port"), as every reader of the field expects.
    static QString clientServerText(const QString &destination, const QString &port);
    // True when the texts fit their fields of the record with their NUL (UTF-8).
    static bool nameFits(const QString &name);
    static bool serverFits(const QString &server);
    // The stations Finish builds.
    static StationProfile clientStation(
        const QString &name, const QString &destination, const QString &port, bool speech);
    static StationProfile serverStation(
        const QString &name, const QString &port, bool video, bool lite, bool mobile);

    // An information box with an OK button (modal, placed like every box of the program).
    static void informationBox(QWidget *parent, const QString &title, const QString &text);
    // A question with Yes and No; true on Yes.
    static bool questionBox(QWidget *parent, const QString &title, const QString &text);

signals:
    // Finish: the new station for the end (index -1) of book 0, the local phonebook; then the
    // request to connect it. Both go to receivers in the GUI thread directly, in this order.
    void AddLocalStation(StationProfile np, int book, int index);
    void ConnectNewStation();
    // The "Select audio I/O..." button of an audio page.
    void SelectAudio();
    // The "Enable UPNP usage in Options" button of the UPnP page.
    void SelectNetwork();

public slots:
    // The audio input/output dialog has closed: the audio page on show (3 or 10) shows the
    // names now in use. Nothing while the wizard is hidden or on another page.
    void AudioIOSelected();
    // The store's answer to an AddLocalStation it refused (a full book, or no such book). While
    // Finish hands a station over, the wizard then tells the user and connects nothing.
    void StationNotAdded(int book, int index, bool full);

private slots:
    void showHelp();
    // Finish: builds and hands over the station, then closes the wizard.
    void accept() override;

private:
    // False when the store refused the station (the user has been told).
    bool handOver(const StationProfile &np);

    CLiveLib *m_controller = nullptr;
    bool m_handingOver = false;
    bool m_refused = false;
    bool m_refusedFull = false;
};
