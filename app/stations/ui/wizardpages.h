// The pages of the connection wizard. Each keeps only pointers to its child widgets (owned
// through Qt parenting) besides the wizard fields it registers; the wizard reads the answers
// back by field name.
#pragma once

#include <QPointer>
#include <QString>
#include <QWizardPage>

class ConnectionWizard;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Page 0: which side to set up.
class IntroPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit IntroPage(ConnectionWizard *owner);
    // 1 for a client; for a server 7 when the controller holds a UPnP object, else 6.
    int nextId() const override;

private:
    ConnectionWizard *m_owner;
    QRadioButton *m_server;
    QRadioButton *m_client;
};

// --- client path --------------------------------------------------------------------------------

// Page 1: where to stream to.
class RtpClientPageIpPort : public QWizardPage
{
    Q_OBJECT

public:
    explicit RtpClientPageIpPort(ConnectionWizard *owner);
    // Refuses, with a box, a destination that does not resolve or does not fit the station, and
    // a port that is not accepted; waits for the name resolution.
    bool validatePage() override;
    // Next waits for a destination.
    bool isComplete() const override;
    int nextId() const override;

private:
    ConnectionWizard *m_owner;
    QLineEdit *m_destination;
    QLineEdit *m_port;
};

// Page 2: music or speech.
class RtpClientPageCodec : public QWizardPage
{
    Q_OBJECT

public:
    explicit RtpClientPageCodec(QWidget *parent = nullptr);
    int nextId() const override;
};

// Pages 3 and 10: the audio input and output in use, and the button to the audio dialog. The
// page registers no field: it shows, and does not store, the audio set-up.
class WizardAudioIOPage : public QWizardPage
{
    Q_OBJECT

public:
    // Shows the controller's names; connects the button to the wizard's SelectAudio() exactly
    // once however often it runs.
    void initializePage() override;
    int nextId() const override { return m_next; }

protected:
    WizardAudioIOPage(
        ConnectionWizard *owner, const QString &title, const QString &watermark, int next);

private:
    ConnectionWizard *m_owner;
    int m_next;
    QLineEdit *m_input;
    QLineEdit *m_output;
    QPushButton *m_select;
};

class RtpClientPageAudioIO : public WizardAudioIOPage
{
    Q_OBJECT

public:
    explicit RtpClientPageAudioIO(ConnectionWizard *owner);
};

// Page 4: the station's name, proposed from the destination and port each time it is entered.
class RtpClientPageName : public QWizardPage
{
    Q_OBJECT

public:
    explicit RtpClientPageName(QWidget *parent = nullptr);
    void initializePage() override;
    // Refuses, with a box, a name that does not fit the station.
    bool validatePage() override;
    // Next waits for a name (any name, the first proposal too).
    bool isComplete() const override;
    int nextId() const override;

private:
    QLineEdit *m_name;
};

// Page 5: the summary before Finish.
class RtpClientConclusionPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit RtpClientConclusionPage(ConnectionWizard *owner);
    void initializePage() override;
    int nextId() const override { return -1; }

private:
    ConnectionWizard *m_owner;
    QLabel *m_station;
    QLabel *m_audio;
    QLabel *m_codec;
};

// --- server path --------------------------------------------------------------------------------

// Page 6: advice on UPnP, shown only while UPnP use is off.
class RtpServerCheckUPNP : public QWizardPage
{
    Q_OBJECT

public:
    explicit RtpServerCheckUPNP(ConnectionWizard *owner);
    void initializePage() override;
    int nextId() const override;

private:
    ConnectionWizard *m_owner;
    QPushButton *m_enable;
};

// Page 7: the receiving port and the video option; Next starts the reachability tests.
class RtpServerPagePort : public QWizardPage
{
    Q_OBJECT

public:
    explicit RtpServerPagePort(ConnectionWizard *owner);
    // Starts the search for the router while the user reads the page.
    void initializePage() override;
    // Refuses a port that is not accepted (also when the video port, port + 2, is not);
    // otherwise takes the test results for this page and starts a UDP test of the port, and
    // with video of port + 2. Accepted at once: the results come later.
    bool validatePage() override;
    // 9 with video (the codec page is skipped), else 8.
    int nextId() const override;

public slots:
    // A failed test asks the nearest router to forward the port, after the user agreed, when a
    // router is known, the interface has no public IPv4 address of its own and the router's WAN
    // address is public (always for IPv6).
    void slot_testServerPortResult(bool ipv6, int port, bool reachable);

private:
    ConnectionWizard *m_owner;
    QLineEdit *m_port;
    QCheckBox *m_video;
};

// Page 8: which clients connect, which gives the return codec.
class RtpServerPageCodec : public QWizardPage
{
    Q_OBJECT

public:
    explicit RtpServerPageCodec(QWidget *parent = nullptr);
    // Leaving the page backwards keeps the choice: the video path skips the page and still
    // reads it.
    void cleanupPage() override { }
    // Back to the first choice (a new run of the wizard).
    void resetChoice();
    int nextId() const override;

private:
    QRadioButton *m_live;
};

// Page 9: how the clients connect, which gives the extra jitter buffer.
class RtpServerPageJitter : public QWizardPage
{
    Q_OBJECT

public:
    explicit RtpServerPageJitter(QWidget *parent = nullptr);
    int nextId() const override;
};

class RtpServerPageAudioIO : public WizardAudioIOPage
{
    Q_OBJECT

public:
    explicit RtpServerPageAudioIO(ConnectionWizard *owner);
};

// Page 11: the station's name, proposed from the choices each time it is entered.
class RtpServerPageName : public QWizardPage
{
    Q_OBJECT

public:
    explicit RtpServerPageName(QWidget *parent = nullptr);
    void initializePage() override;
    bool validatePage() override;
    bool isComplete() const override;
    int nextId() const override;

private:
    QLineEdit *m_name;
};

// Page 12: the summary, with the address the clients must use and the reachability test.
class RtpServerConclusionPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit RtpServerConclusionPage(ConnectionWizard *owner);
    void initializePage() override;
    int nextId() const override { return -1; }

public slots:
    // Hands the test results to the controller, which shows them, and tests the port (and the
    // video port).
    void doReachableTest();

private:
    ConnectionWizard *m_owner;
    QLabel *m_clients;
    QLabel *m_station;
    QLineEdit *m_address;
    QPushButton *m_test;
    QLabel *m_audio;
    QLabel *m_codec;
    QLabel *m_advice;
};
