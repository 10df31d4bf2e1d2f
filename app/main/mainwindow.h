// The instance program's one top-level window: it builds the engine controller, the settings,
// the live panel and the station chooser, wires them together and hosts every other dialog.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <memory>

class CLiveLib;
class Options;
class StudioWindow;
class Info;
class choosestation;
class phonebookIO;
class KeyCommands;
class QShortcut;
class QStackedWidget;
class QTimer;
class ControllerOptionsHost;
class choosename;
class QFileInfo;

namespace Ui {
class MainWindow;
}

namespace tk {
class CredentialCipher;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The start-up sequence of the instance: one main window per process.
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // The main window once its construction has begun; null before and after.
    static MainWindow *instance();

    // The available geometry of the screen that holds the main window.
    static QRect m_mainscreen_geometry;

    // Copies the settings model's values into the controller, the phonebooks and the live panel.
    void SetOptions();

    // The Ember+ port from the command line (0: none) and whether the command line named the
    // settings file of this run.
    int emberPort() const { return m_emberPort; }
    bool hasSetupFile() const { return m_setupFile; }

    Ui::MainWindow *form() const { return ui.get(); }
    choosename *nameDialog() const;
    CLiveLib *controller() const { return m_controller; }
    Options *settingsDialog() const { return m_options; }
    StudioWindow *livePanel() const { return m_live; }
    choosestation *stationChooser() const { return m_chooseStation; }
    phonebookIO *phonebooks() const { return m_phonebooks; }
    Info *infoWindow() const { return m_info; }
    QTimer *infoTimer() const { return m_infoTimer; }
    QTimer *dayTimer() const { return m_dayTimer; }

public slots:
    void newURL(QString url);
    void NewPhonebookURL(QString url);
    void openDropFile(QUrl url);
    // The options pass ('o') or the link pass (any other filter) over the program arguments.
    bool CheckCommandLine(QList<QByteArray> args, char filter);
    bool CheckCommandLine(QList<QByteArray> args) { return CheckCommandLine(args, 0); }
    void SetLogging();
    void Exit();
    void NewOptions();
    void HideOptions();
    void ShowOptions();
    // --- begin naming and file import
    // The naming dialog for a request of the live panel, the editor or the window itself: at
    // most one at a time. With a receiver and member the answer (name, template) goes to it
    // queued and false is returned; otherwise the dialog runs modally and its result comes
    // back (the text is then read from nameDialog()).
    bool ChooseName(const QObject *receiver, const char *member, const QString &title,
        const QString &label, const QString &comment, const QString &name, const QString &format);
    void ActivateMainWindow();
    // --- end naming and file import

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setupForm();
    void restoreGeometryOrDrop();
    void connectParts();
    // --- begin naming and file import
    void connectFileParts();
    void hideNameDialog();
    // The import dialog for a dropped or opened file; an import becomes the play file.
    void importFile(const QFileInfo &info);
    QPointer<choosename> m_nameDialog;
    // --- end naming and file import

    std::unique_ptr<Ui::MainWindow> ui;
    CLiveLib *m_controller = nullptr;
    std::unique_ptr<tk::CredentialCipher> m_cipher;
    std::unique_ptr<ControllerOptionsHost> m_optionsHost;
    Options *m_options = nullptr;
    StudioWindow *m_live = nullptr;
    choosestation *m_chooseStation = nullptr;
    phonebookIO *m_phonebooks = nullptr;
    Info *m_info = nullptr;
    QTimer *m_infoTimer = nullptr;
    QStackedWidget *m_stack = nullptr;
    KeyCommands *m_keyCommands = nullptr;
    QList<QShortcut *> m_arrowKeys;
    QTimer *m_positionSaveTimer = nullptr;
    QTimer *m_dayTimer = nullptr;

    int m_emberPort = 0;
    bool m_setupFile = false;
    QString m_title;
    QRect m_geometry;
    QPalette m_palette;
    bool m_closingByExit = false;
};
