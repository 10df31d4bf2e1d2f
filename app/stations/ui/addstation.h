// The station editor: one station's fields in a form, the codec lists built from the capability
// tables, the fields each protocol uses, and the reachability test of a listening port. It
// hands the finished station (or a room link) back by signal and never writes a file.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <memory>

#include "engine/codecs/codectables.h"
#include "engine/codecs/stationprofile.h"

class CLiveLib;
class QSettings;

namespace Ui {
class addstation;
}

class addstation : public QDialog
{
    Q_OBJECT

public:
    // controller: the engine controller whose redial option and port-mapping object the editor
    // uses (null: ControlLiveLib). settings: where the window geometry is kept under
    // "Geometry/EditStation" (null: the geometry is kept for this run only).
    explicit addstation(
        QWidget *parent = nullptr, CLiveLib *controller = nullptr, QSettings *settings = nullptr);
    ~addstation() override;

    // Opens a new station made from the template without its name, folder and seed.
    void ShowActionIsAdd(StationProfile *templ);
    // Opens the station at index of book for editing.
    void ShowActionIsEdit(StationProfile *station, int book, int index);

    // The working copy: the station as the controls stand after the last load or store.
    const StationProfile &station() const { return m_station; }
    int editMode() const { return isEdit; }

    // Loading (full: each time the dialog is shown; partial: after a protocol change) and
    // storing (run by OK).
    void update(bool full);
    void getFieldsData();

    // The format lists, each rebuilt from the capability tables.
    void ResetFormats();
    void ResetChannels();
    void ResetSamplerates();
    void ResetBitrates();
    void checkFollow(const EncoderCapabilities *row);
    void updateframes();
    // The controls each protocol shows, hides, enables and relabels.
    void EnableDisableProtocolFields();

    // The lists of the video section (hidden in every state).
    void ResetVideoResolutions();
    void ResetVideoBitrates();
    void ResetVideoFramerates();
    void ResetFullFrameInterval();

    // The text copy rule of the stored fields: ",", CR, LF and the three quote characters
    // removed; stored with its NUL when the UTF-8 form is shorter than limit, else emptied.
    static void copyFieldText(
        char *field, std::size_t fieldSize, const QString &text, std::size_t limit = 256);

signals:
    void AddLocalStation(StationProfile station, int book, int index);
    void addRoom(QString link);
    void hideme();

public slots:
    void testIsServer();

private slots:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_Name_textChanged(const QString &text);
    void on_Server_textChanged(const QString &text);
    void on_UseDefaultUser_stateChanged(int state);
    void on_checkUseDialPad_toggled(bool checked);
    void on_AnswerFormat_activated(int index);
    void on_frames_currentIndexChanged(int index);
    void on_checkVideoOn_stateChanged(int state);
    void on_Format_currentTextChanged(const QString &text);
    void on_channels_currentIndexChanged(int index);
    void on_Samplerate_currentTextChanged(const QString &text);
    void on_Bitrate_currentTextChanged(const QString &text);
    void on_Protocol_currentTextChanged(const QString &text);
    void on_pushTestPort_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    CLiveLib *controller() const;
    bool redialOption() const;
    void selectFormatOfCodec();
    void enableOk();
    void showCodecDetails(bool shown);

    std::unique_ptr<Ui::addstation> ui;
    CLiveLib *m_controller = nullptr;
    QSettings *m_settings = nullptr;
    StationProfile m_station {};
    int isEdit = 0;
    int stationIndex = -1;
    int bookIndex = 0;
    QRect savedGeometry;
    bool defaultUser = false;
};
