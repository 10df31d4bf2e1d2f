// The platform services object: sounds, writable folders, media permissions, the incoming-call
// notice, MIDI output, appearance queries and the key store, behind one object.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class CallNoticeDialog;
class MidiPort;
class QSettings;
class QSoundEffect;

// Exactly one instance exists, the global `platform`, for the whole process. All operations run
// on the GUI thread. The incoming-call dialog and the sound player are made on first use, owned
// by the platform object, and released before the application object goes away.
class xplatform : public QObject
{
    Q_OBJECT

public:
    enum class MediaKind { Audio, Video };
    enum class MediaAccess { NotDetermined, Restricted, Authorised, Denied };

    // The largest number of bytes handed to the MIDI port at once; longer messages go in
    // several packets.
    static constexpr int kMidiPacketBytes = 50;

    xplatform();
    ~xplatform() override;

    // --- Hooks, set by the main window at start-up ---
    // Makes the live panel's incoming-call dialog (without a parent; the platform object owns
    // it). Without it an incoming call rings but shows no dialog (a warning says so).
    std::function<CallNoticeDialog *()> callDialogFactory;
    // The permission state of a capture device; asks for access itself when the state is not
    // yet determined or restricted. Without it access counts as granted (this platform has no
    // per-application media permissions).
    std::function<MediaAccess(MediaKind)> mediaAccess;
    // The instance settings (read and written for "Options/LogDir"; the base name of its file
    // names the instance's log folder) and the folder of the settings file. Not owned.
    void setInstanceSettings(QSettings *inisettings, const QString &inipath);
    // The controller's open MIDI port, or null while MIDI control is closed. Not owned.
    void setMidiPort(MidiPort *port) { m_midiPort = port; }
    // The sound an empty name stands for (the ring of the incoming-call notice); empty by default,
    // which leaves the notice silent.
    void setDefaultSound(const QString &name) { m_defaultSound = name; }
    QString defaultSound() const { return m_defaultSound; }

    // --- Services ---
    // play: plays the named sound (an empty name: the default sound), looping endlessly when
    // loop is set, else once. A name is a file path, a resource path (":/…") or a URL.
    // Not play: stops the sound player if there is one.
    void xPlaySound(bool play, bool loop, QString name);
    // The logged-in user's full name (the login name when the account has none).
    QString GetDeviceName();
    // folder joined with name by one "/", made absolute and clean when absolute, without a
    // trailing "/"; the folder is created with its parents. The path is returned even when it
    // cannot be created.
    QString newFilePath(QString folder, QString name);
    // newFilePath of the folder of a kind (low 8 bits): 16 temporary, 8 log folder (the
    // instance's own sub-folder unless bit 0x400 is set), 4 Music, any other the instance
    // settings folder (empty, with a critical message, before it is set).
    QString WritableLocation(int kind, QString subPath);
    // Microphone and camera permission; only a denied permission shows a message box.
    void RequestMicAccess();
    void RequestCameraAccess();
    // The incoming-call notice: state 1 rings (dialog and looping default sound) unless it is
    // ringing already, in which case it ends; state 2 does nothing; any other state ends it.
    // The third argument is not used.
    void CallStatus(int state, QString caller, int);
    // Sends length bytes to the open MIDI port, in packets of at most kMidiPacketBytes. True
    // when every byte went out; false (and a warning) when there is no open port or a packet
    // failed; the packets before the failing one have gone out. The first argument is not used.
    bool sendMidiData(int, const unsigned char *bytes, int length);
    // Dark when the window colour of the application palette is dark.
    bool systemInDarkMode();
    QString systemAccentColor();
    bool systemColorDiffentiate();
    bool systemColorHighcontrast();
    float systemDefaultFontSize();
    // Always empty here: there is no key store, so callers use their own protection.
    QByteArray encryptKeyStore(QByteArray plain);
    // The key store's decryption of a blob; empty when it cannot be decrypted.
    QByteArray decryptKeyStore(QByteArray blob);
    // Offered by other platforms; nothing here.
    void VolumeUpDown(int);
    void CallForward(QString);
    void share(QString, QString);
    void setDoNotDisturb(bool);

    // --- State, for the callers' checks ---
    bool isRinging() const;
    CallNoticeDialog *callDialog() const;
    QSoundEffect *soundPlayer() const;

    // Stops the sound and deletes the dialog and the sound player. Runs by itself when the
    // application object is destroyed; they are made again on next use.
    void releaseWidgets();

signals:
    void Open();
    void Dismiss();
    void Pickup(QString);

public slots:
    // A button of the incoming-call dialog: stops the sound, "pickup" emits Pickup(""),
    // "reject" emits Dismiss(), others nothing; the dialog closes in every case. The ringing
    // state stays: the controller ends the notice with CallStatus(0, …).
    void notificationselected(QString button);

private:
    void showAccessDenied(MediaKind kind);
    void watchApplicationEnd();

    QString m_defaultSound;
    QPointer<CallNoticeDialog> m_callDialog;
    QPointer<QSoundEffect> m_sound;
    QPointer<QSettings> m_settings;
    QString m_iniPath;
    MidiPort *m_midiPort = nullptr;
};

extern xplatform platform;
