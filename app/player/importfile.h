// The import dialog for a file dropped on the main window or opened by the system: a sound
// file can be brought into the recordings (copied, or decoded into a new recording); with the
// story option on, any file can be handed on for FT.
#pragma once

#include <QDialog>
#include <QFileInfo>
#include <QFont>
#include <QRect>
#include <QString>
#include <memory>

class QLabel;

namespace Ui {
class ImportFile;
}

class ImportFile : public QDialog
{
    Q_OBJECT

public:
    // Result codes of askOptions.
    enum Choice { Cancelled = 0, ToRecordings = 1, ForFT = 2, Notes = 3, WebView = 4 };

    explicit ImportFile(QWidget *parent = nullptr);
    ~ImportFile() override;
    ImportFile(const ImportFile &) = delete;
    ImportFile &operator=(const ImportFile &) = delete;

    // Prepares the dialog for the file at path and runs it modally; text is the recordings
    // folder. Returns the choice; resultPath() then holds its outcome.
    int askOptions(const QString &path, const QString &text, bool showStory, bool, bool);
    // Carries out a choice and ends the dialog with it.
    void handleImport(int choice);
    // The imported file (1), the file itself (2), empty after Cancel or a failed import.
    QString resultPath() const { return m_resultPath; }
    bool isAudio() const { return m_isAudio; }
    void retranslate();
    Ui::ImportFile *form() const { return ui.get(); }

private slots:
    void on_pushButton_PLAYEDIT_clicked();
    void on_pushButton_STORY_clicked();
    void on_Cancel_clicked();
    void on_pushButton_Notes_clicked();
    void on_pushButton_WebView_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Shrinks the label's font (given in pixels) until its text fits, never below 7 px.
    void AutoSizeFont(QLabel *label);
    void showChoices();

    std::unique_ptr<Ui::ImportFile> ui;
    QRect m_geometry;
    bool m_isAudio = false;
    QFileInfo m_file;
    QString m_resultPath;
    // The sheet AutoSizeFont set on the file-name label and the font it shrank.
    QString m_sizedSheet;
    QFont m_sizedFrom;
};
