// The audio I/O dialog: driver, input and output device, channel layouts with their routing,
// mono channels, test tone and the microphone-to-headphones test. It owns the "Audio" settings
// and hands every choice it stores to the controller.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "app/audioio/audioiocontrol.h"
#include "app/audioio/audioiodevice.h"

class QProcess;
class QSettings;
class QTreeWidget;
class QTreeWidgetItem;
class matrixSelection;

namespace Ui {
class chooseaudioio;
}

class chooseaudioio : public QDialog
{
    Q_OBJECT
public:
    // control and settings belong to the caller and must outlive the dialog. Reads the stored
    // choice and hands it to the controller at once.
    chooseaudioio(tk::AudioIOControl *control, QSettings *settings, QWidget *parent = nullptr);
    ~chooseaudioio() override;

    // The choice the dialog holds (what it last stored, restored, forced or read).
    tk::AudioIOChoice currentChoice() const;
    int inputLayout() const { return m_inputLayout; }
    int outputLayout() const { return m_outputLayout; }
    bool formCreated() const { return m_formCreated; }

    // The Zuno-D preset label: name, " - " rate, "/" rate, " kHz" (44 shows as 44.1); empty
    // without a name.
    static QString presetText(const tk::PartnerPreset &preset);
    // The partner interface is named in the text ("Oxel" or "0xel", any case).
    static bool mentionsPartner(const QString &text);

    // How long a partner application may take to start before its web page is opened.
    int partnerStartTimeoutMs = 30000;

signals:
    // Switches the microphone-to-headphones monitor; true when it is now in that state.
    // Connect directly: the result is needed at once.
    bool live_cue(bool on);
    void hideme();

public slots:
    void ReloadFromIniSettings();
    void ForceAudioIO(QString driver, tk::AudioIODevice Input, tk::AudioIODevice Output,
        int MonoInput, int MonoOutput, int wlatency);
    void presetChanged();
    void retranslate();
    void SaveToIniSettings();
    void SetAudioIO();
    void testOk();
    void testOnMonitor();
    void ShowSelectionInfo();
    void CheckOXEL();
    void updatedevices();
    void scheduleUpdate();
    // A device was plugged in or removed (queued from the sound system's notification thread).
    void DeviceChanged(wchar_t *pwstrId, QString name, uint dwNewState);
    void testAll();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_asio_currentTextChanged(const QString &text);
    void on_pushButtonOXEL_clicked();
    void on_pushButtonZUNOD_clicked();
    void on_checkCue_toggled(bool checked);
    void on_valueLatency_editingFinished();
    void on_RadioButtonToggled(bool checked);
    void on_UseInputsModes_activated(int index);
    void on_UseOutputsModes_activated(int index);
    void on_inputdevices_itemSelectionChanged();
    void on_outputdevices_itemSelectionChanged();
    void on_InputMatrix_itemSelectionChanged() { }
    void on_OutputMatrix_itemSelectionChanged() { }
    void on_asiodevices_itemSelectionChanged();
    void on_asiocontrolpanel_clicked() { }

private:
    struct Snapshot
    {
        tk::AudioIOChoice choice;
        int inputLayout = 0;
        int outputLayout = 0;
    };

    void buildForm();
    void fillCombos();
    void selectionChanged(int direction);
    QString driverData() const;
    void startPartner(const QString &bundle, const QString &webPageKey);
    void applyToController();

    Ui::chooseaudioio *m_form;
    tk::AudioIOControl *m_control;
    QSettings *m_settings;
    QIcon m_selectedIcon;
    QIcon m_blankIcon;
    tk::AudioIOChoice m_choice;
    // The choice a forced one replaced; the next reload starts from it, so that what the
    // settings do not store comes back too.
    tk::AudioIOChoice m_unforced;
    bool m_forced = false;
    QRect m_geometry;
    QList<tk::AudioIODevice> m_inputRecords;
    QList<tk::AudioIODevice> m_outputRecords;
    int m_inputLayout = 0;
    int m_outputLayout = 0;
    bool m_formCreated = false;
    Snapshot m_snapshot;
    QStringList m_inputNames;
    QStringList m_outputNames;
    QTimer m_refreshTimer;
};
