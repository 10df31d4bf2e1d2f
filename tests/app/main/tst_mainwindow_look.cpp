// The look and the language of the whole program: the six compiled-in translations reaching the
// window and every dialog, the fall-back to English, the light, dark and system looks.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include "app/audioio/chooseaudioio.h"
#include "app/editor/choosename.h"
#include "app/editor/edit.h"
#include "app/live/info.h"
#include "app/live/logviewer.h"
#include "app/live/studiowindow.h"
#include "app/main/about.h"
#include "app/main/look.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/main/swupdate.h"
#include "app/player/answer.h"
#include "app/player/player.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/ui/choosestation.h"
#include "app/stations/ui/connectionwizard.h"
#include "foundation/ui/keycommandsdialog.h"
#include "ui_mainwindow.h"

namespace {

// Answers every modal message box with Ok and keeps the last one's title and text, until
// stopped.
struct BoxCatcher : QObject
{
    QString title, text;
    int boxes = 0;
    QTimer timer;
    // The timer keeps firing inside the nested event loop of a modal box, so a call that blocks in
    // such a box gets its answer from here. The catcher has to exist before that call is made, and
    // it stops when it goes out of scope, because the timer is its member.
    BoxCatcher()
    {
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A tick with no modal widget, or with a modal widget that is not a message box, does
            // nothing, so other modal dialogs stay open.
            if (!box)
                return;
            ++boxes;
            title = box->windowTitle();
            text = box->text();
            // Closing the box ends its event loop and hides it, so the next tick no longer finds
            // it and it is counted once. Title and text are read before this, while the box is
            // certain to exist.
            box->done(QMessageBox::Ok);
        });
        timer.start();
    }
};

// A Qt message handler is a plain function with no context pointer, so what it collects has to
// live outside the test class.
QStringList g_messages;

// Stands in for the message handler during styleSheetResources. Warnings are kept in order of
// arrival; messages of other types are dropped, not passed on.
void keepMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_messages.append(text);
}

// Reads a resource independently of the window's loadStyleSheet, to have something to compare
// with. If the resource cannot be opened, the result is a marker with its name, such as "<missing
// :/baseDesktop>", so the comparison fails and shows which one was absent instead of matching an
// empty sheet.
QString resourceText(const char *name)
{
    QFile f(QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(QLatin1String(name));
    return QString::fromLatin1(f.readAll());
}

// The sheet of the system look as the program must set it, with the two colours filled in.
QString expectedSystemSheet(const char *selection, const char *accent)
{
    // The result is compared character by character with the application's sheet, so spaces and
    // the order of the rules count. %1 is the text colour of a selection and %2 its background,
    // and each is filled in wherever it occurs: "white" and "#0078d7" give "selection-color:
    // white; selection-background-color: #0078d7" and the same pair again in the selected item's
    // rule.
    return QStringLiteral(
        "QWidget { font-family:\"Neo Sans\"; selection-color: %1; selection-background-color: %2;}"
        "QAbstractItemView::item { min-height: 1.2em; padding: 0.1em; }QDialog QAbstractButton{ "
        "min-height: 1.2em;  min-width: 1.2em; }QCheckBox { spacing: 0.3em;}QRadioButton { "
        "spacing: 0.3em;}QAbstractItemView::item:selected { outline: none; color: %1; "
        "background-color: %2; }QAbstractButton[autoRepeatDelay=\"0\"] { border: none; "
        "}QSlider::handle:vertical:disabled {image:none;}")
        .arg(QLatin1String(selection), QLatin1String(accent));
}

// One language's texts in the window and its dialogs.
struct Texts
{
    // The order of these members is the order of the brace lists in english(), german() and the
    // rows of languages_data(). A member added or moved here must be added or moved in all of
    // them, or the texts after it are compared with the wrong widget.
    QString options, tools, settings, chooser, audio, infoAnalyzer, editorAccept, player, answer,
        logViewer, keyEditor, panelSettings, wizard, wizardIntro, aboutUpdate, updateSkip;
};

} // namespace

// Needed to carry a Texts through QTest::addColumn and QFETCH, which store values in a QVariant.
// The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Texts)

class TstMainWindowLook : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // One window serves all tests: made in initTestCase, destroyed in cleanupTestCase. A test that
    // changes language, look or palette therefore leaves its state to the next one.
    std::unique_ptr<MainWindow> m_window;
    // The application's palette before the window exists. Tests compare with it, and the system
    // look tests put it back.
    QPalette m_startPalette;

    // Reads the texts as the widgets show them now. Call makeDialogs() first: the pointers to the
    // dialogs it creates are used here without a check. The children are found by object name,
    // which translation does not change.
    Texts currentTexts()
    {
        MainWindow *w = m_window.get();
        Texts t;
        t.options = w->form()->actionOptions->text();
        t.tools = w->form()->menuTools->title();
        t.settings = w->settingsDialog()->windowTitle();
        t.chooser = w->stationChooser()->windowTitle();
        t.audio = w->audioDialog()->windowTitle();
        t.infoAnalyzer = w->infoWindow()->logAnalyzerAction()->text();
        t.editorAccept = w->editor()->acceptAction()->text();
        t.player = w->player()->windowTitle();
        t.answer = w->answerMachine()->windowTitle();
        t.logViewer = w->logViewer()->windowTitle();
        t.keyEditor = w->keyCommands()->windowTitle();
        t.panelSettings
            = w->livePanel()->findChild<QWidget *>(QStringLiteral("Settings"))->toolTip();
        t.wizard = w->connectionWizard()->windowTitle();
        ConnectionWizard *wizard = w->connectionWizard();
        // The title of the page the wizard opens with, so a text inside the wizard is checked as
        // well as its window title.
        t.wizardIntro = wizard->page(wizard->startId())->title();
        t.aboutUpdate
            = w->aboutDialog()->findChild<QPushButton *>(QStringLiteral("checkUpdate"))->text();
        t.updateSkip = w->updateChecker()->findChild<QPushButton *>(QStringLiteral("Skip"))->text();
        return t;
    }

    // Every dialog the window hosts and that carries its own texts, opened once and hidden.
    void makeDialogs()
    {
        // Can be called at the start of any test. Five of the dialogs are opened just when they do
        // not exist yet; the keyboard editor and the wizard are asked for each time, the wizard
        // because a language change drops it.
        MainWindow *w = m_window.get();
        BoxCatcher boxes; // the log viewer says when there is nothing to show yet
        if (!w->player())
            w->ShowPlayer();
        if (!w->answerMachine())
            w->ShowAnswerMachine();
        if (!w->logViewer())
            w->ShowLogViewer();
        if (!w->audioDialog())
            w->SelectAudioIO();
        if (!w->editor())
            w->AddEditor();
        w->ShowKeyboardEditor();
        w->on_actionConnection_Wizard_triggered();
        // Hidden, not closed or deleted, so the objects survive and a later language change has to
        // reach them while they are out of sight.
        for (QWidget *d :
            std::initializer_list<QWidget *> { w->player(), w->answerMachine(), w->logViewer(),
                w->audioDialog(), w->editor(), w->keyCommands(), w->connectionWizard() })
            d->hide();
    }

    // A failed check normally returns from this helper alone: the test is marked as failed, but
    // its caller goes on with the next statement. The same holds for switchTo().
    void compareTexts(const Texts &is, const Texts &expected)
    {
        QCOMPARE(is.options, expected.options);
        QCOMPARE(is.tools, expected.tools);
        // The instance name may stand before the dialogs' own titles.
        QVERIFY2(is.settings.endsWith(expected.settings), qPrintable(is.settings));
        QVERIFY2(is.chooser.endsWith(expected.chooser), qPrintable(is.chooser));
        QCOMPARE(is.audio, expected.audio);
        QCOMPARE(is.infoAnalyzer, expected.infoAnalyzer);
        QCOMPARE(is.editorAccept, expected.editorAccept);
        QCOMPARE(is.player, expected.player);
        QCOMPARE(is.answer, expected.answer);
        QCOMPARE(is.logViewer, expected.logViewer);
        QCOMPARE(is.keyEditor, expected.keyEditor);
        QCOMPARE(is.panelSettings, expected.panelSettings);
        QCOMPARE(is.wizard, expected.wizard);
        QCOMPARE(is.wizardIntro, expected.wizardIntro);
        QCOMPARE(is.aboutUpdate, expected.aboutUpdate);
        QCOMPARE(is.updateSkip, expected.updateSkip);
    }

    // The untranslated texts, used both as the state before a change and as the state after going
    // back or falling back.
    static Texts english()
    {
        return { "Options...", "Tools", "Options", "Select a station", "Select audio I/O",
            "Log Analyzer", "Accept", "Sound File Player", "Answering Machine", "Log Analyzer",
            "Keyboard Command Editor", "Settings Menu", "Connection Wizard", "Introduction",
            "Check for Update", "Skip this version" };
    }
    // Kept apart from the rows of languages_data() because the fall-back and system language tests
    // compare with it too.
    static Texts german()
    {
        return { "Optionen...", "Werkzeuge", "Optionen", "Station wählen", "Audio-E/A wählen",
            "Protokollanalyse", "Übernehmen", "Audiodatei-Player", "Anrufbeantworter",
            "Protokollanalyse", "Tastenbefehl-Editor", "Menü Einstellungen", "Verbindungsassistent",
            "Einführung", "Nach Updates suchen", "Diese Version überspringen" };
    }

    // Changes the language and checks what every language change must leave behind.
    void switchTo(QLocale::Language language)
    {
        // A QPointer becomes null when its object is destroyed. It shows that the old wizard is
        // really deleted, which the window's own pointer cannot tell, as that is already null
        // while the wizard may still exist.
        QPointer<ConnectionWizard> oldWizard = m_window->connectionWizard();
        // A wizard must exist on entry, so makeDialogs() comes first. The function ends with a
        // new, hidden wizard, which is why calls can follow each other directly.
        QVERIFY(oldWizard);
        m_window->retranslate(language);
        // The wizard is dropped and goes; the next use builds a new one.
        QVERIFY(m_window->connectionWizard() == nullptr);
        // The deletion may need a turn of the event loop, so this processes events and retries
        // until the pointer is null or the time runs out.
        QTRY_VERIFY(oldWizard.isNull());
        m_window->on_actionConnection_Wizard_triggered();
        QVERIFY(m_window->connectionWizard());
        m_window->connectionWizard()->hide();
        // The title is the instance's, and shortcuts stay single letters.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("TESK STUDIO"));
        QCOMPARE(m_window->form()->actionOptions->shortcut(), QKeySequence(Qt::Key_O));
        QCOMPARE(m_window->form()->actionSelect_a_station->shortcut(), QKeySequence(Qt::Key_S));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        {
            // The inner block destroys this QSettings, which writes the values to the file, before
            // the window is built below. Both folders point to the temporary directory, so logs
            // and recordings do not land in the user's own folders.
            QSettings pre(tk::settingsfile::defaultInstanceFile(), QSettings::IniFormat);
            pre.setValue(QStringLiteral("Options/LogDir"), m_dir.path());
            pre.setValue(QStringLiteral("Options/DefaultRecordingFolder"), m_dir.path());
        }
        commandline = { QByteArrayLiteral("TeskStudio") };
        m_startPalette = QGuiApplication::palette();
        // -2 is the value before any look was applied. It differs from the themes used here, -1
        // for the system, 0 for light and 1 for dark, so the first look is not mistaken for one
        // already set.
        QCOMPARE(tk::main::currentTheme, -2);
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase()
    {
        // Destroys the window while the QApplication still exists, as widgets require, and then
        // checks that the global instance pointer was cleared with it.
        m_window.reset();
        QVERIFY(MainWindow::instance() == nullptr);
    }

    // The settings' defaults: English, which loads nothing, and the dark look.
    void startsEnglishAndDark()
    {
        // Test functions run in the order of their declaration, so in a full run this one sees the
        // window as initTestCase left it. A test placed before it must not change language or
        // look.
        QCOMPARE(m_window->language(), QLocale::English);
        QVERIFY(m_window->translator() == nullptr);
        QCOMPARE(tk::main::currentTheme, 1);
        QCOMPARE(qApp->styleSheet(),
            resourceText(":/baseDesktop") + resourceText(":/darkStyleTeskStudio"));
        QVERIFY(isDarkStyle);
        QVERIFY(m_window->livePanel()->isDarkMode());
        QCOMPARE(QGuiApplication::palette(), m_startPalette);
    }

    // Nothing loaded and English chosen: the form is not even set again.
    void englishWhenNothingLoadedDoesNothing()
    {
        QAction *options = m_window->form()->actionOptions;
        // Setting the form's texts again would overwrite this marker. Finding it unchanged
        // afterwards shows that retranslate() returned without touching the form.
        options->setText(QStringLiteral("marker"));
        BoxCatcher boxes;
        m_window->retranslate(QLocale::English);
        // Lets queued events and the box catcher's timer run, so a delayed change would be seen by
        // the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(options->text(), QStringLiteral("marker"));
        QVERIFY(m_window->translator() == nullptr);
        QCOMPARE(boxes.boxes, 0);
        // The window is shared, and later tests expect the English text here, so the marker has to
        // go.
        options->setText(QStringLiteral("Options..."));
    }

    void languages_data()
    {
        // The language travels as an int and is cast back to QLocale::Language in the test.
        QTest::addColumn<int>("language");
        QTest::addColumn<Texts>("texts");
        QTest::newRow("de") << int(QLocale::German) << german();
        QTest::newRow("es") << int(QLocale::Spanish)
                            << Texts { "Opciones...", "Herramientas", "Opciones",
                                   "Seleccionar una estación", "Seleccionar E/S de audio",
                                   "Analizador de registros", "Aplicar",
                                   "Reproductor de archivos de sonido", "Contestador automático",
                                   "Analizador de registros", "Editor de comandos de teclado",
                                   "Menú de ajustes", "Asistente de conexión", "Introducción",
                                   "Buscar actualizaciones", "Omitir esta versión" };
        // Three texts, "Options...", "Options" and "Introduction", are the same in French and
        // English. For this language it is the other texts that show the change.
        QTest::newRow("fr") << int(QLocale::French)
                            << Texts { "Options...", "Outils", "Options", "Choisir une station",
                                   "Choisir les E/S audio", "Analyseur de journaux", "Appliquer",
                                   "Lecteur de fichiers son", "Répondeur", "Analyseur de journaux",
                                   "Éditeur des commandes clavier", "Menu des réglages",
                                   "Assistant de connexion", "Introduction",
                                   "Rechercher une mise à jour", "Ignorer cette version" };
        QTest::newRow("it") << int(QLocale::Italian)
                            << Texts { "Opzioni...", "Strumenti", "Opzioni", "Scegli una stazione",
                                   "Scegli I/O audio", "Analizzatore dei registri", "Applica",
                                   "Lettore di file audio", "Segreteria telefonica",
                                   "Analizzatore dei registri", "Editor dei comandi da tastiera",
                                   "Menu impostazioni", "Procedura guidata di connessione",
                                   "Introduzione", "Cerca aggiornamenti", "Salta questa versione" };
        QTest::newRow("nl") << int(QLocale::Dutch)
                            << Texts { "Opties...", "Extra", "Opties", "Station kiezen",
                                   "Audio-I/O kiezen", "Logboekanalyse", "Toepassen",
                                   "Geluidsbestandspeler", "Antwoordapparaat", "Logboekanalyse",
                                   "Editor voor toetsenbordopdrachten", "Menu Instellingen",
                                   "Verbindingsassistent", "Inleiding", "Op updates controleren",
                                   "Deze versie overslaan" };
        QTest::newRow("pt") << int(QLocale::Portuguese)
                            << Texts { "Opções...", "Ferramentas", "Opções",
                                   "Selecionar uma estação", "Selecionar E/S de áudio",
                                   "Analisador de registros", "Aplicar",
                                   "Reprodutor de arquivos de som", "Secretária eletrônica",
                                   "Analisador de registros", "Editor de comandos de teclado",
                                   "Menu de configurações", "Assistente de conexão", "Introdução",
                                   "Procurar atualização", "Pular esta versão" };
    }
    // Each language reaches the window's actions and menus and every dialog; the wizard comes
    // back built in it.
    void languages()
    {
        QFETCH(int, language);
        QFETCH(Texts, texts);
        // Each row starts from English, which the previous row restored. Checking that first makes
        // sure the texts found after the switch come from the switch.
        makeDialogs();
        compareTexts(currentTexts(), english());
        switchTo(QLocale::Language(language));
        QCOMPARE(m_window->language(), QLocale::Language(language));
        QVERIFY(m_window->translator());
        compareTexts(currentTexts(), texts);
        // The translator is the application's: texts made later are translated too.
        QCOMPARE(QCoreApplication::translate("MainWindow", "Tools"), texts.tools);
        // The way back is part of the test: the translator must be gone and the dialogs that
        // already exist must show English again. It also prepares the next row.
        switchTo(QLocale::English);
        QVERIFY(m_window->translator() == nullptr);
        compareTexts(currentTexts(), english());
    }

    // A language the user chose that has no translation: a box says so, and English stays,
    // also after another language was in use.
    void missingTranslationFallsBackToEnglish()
    {
        makeDialogs();
        // Starting from German makes the fall-back do real work: the German translator and texts
        // must be removed, which starting from English would not show.
        switchTo(QLocale::German);
        compareTexts(currentTexts(), german());
        // Must be made before the switch, or nobody answers the box. It comes after makeDialogs(),
        // whose own boxes are thus not in the count of exactly one.
        BoxCatcher boxes;
        switchTo(QLocale::Swedish);
        QCOMPARE(boxes.boxes, 1);
        QCOMPARE(boxes.title, QStringLiteral("Language"));
        QCOMPARE(boxes.text, QStringLiteral("Cannot find Swedish Translation Resource"));
        // After a failed choice the window reports the language in force, not the one asked for.
        QCOMPARE(m_window->language(), QLocale::English);
        QVERIFY(m_window->translator() == nullptr);
        compareTexts(currentTexts(), english());
    }

    // The system's language: German is loaded, one without a translation stays English without
    // a box. The test runs once under each (TK_SYSTEM_LANGUAGE names the one set for the run).
    void systemLanguage()
    {
        // The else branch below expects English without a translator, so apart from "de" the
        // variable should name a language that has no translation.
        const QString expected = qEnvironmentVariable("TK_SYSTEM_LANGUAGE");
        if (expected.isEmpty())
            QSKIP("run with LC_ALL and TK_SYSTEM_LANGUAGE set (see the CMake registration)");
        // Makes sure that the locale of the run really took effect: a name such as "de-DE" is cut
        // to "de" and must match the variable.
        QCOMPARE(QLocale::system().bcp47Name().left(2), expected);
        makeDialogs();
        BoxCatcher boxes;
        // AnyLanguage stands for the language of the system.
        switchTo(QLocale::AnyLanguage);
        QCoreApplication::processEvents();
        QCOMPARE(boxes.boxes, 0);
        if (expected == QLatin1String("de")) {
            // With a translation found, the window keeps reporting AnyLanguage, not German; the
            // choice to follow the system is preserved. In the other branch it reports English.
            QCOMPARE(m_window->language(), QLocale::AnyLanguage);
            QVERIFY(m_window->translator());
            compareTexts(currentTexts(), german());
            switchTo(QLocale::English);
            compareTexts(currentTexts(), english());
        } else {
            // English is now the language in force: choosing it again changes nothing.
            QCOMPARE(m_window->language(), QLocale::English);
            QVERIFY(m_window->translator() == nullptr);
            compareTexts(currentTexts(), english());
        }
    }

    // The settings' language and theme go through SetOptions.
    void settingsApplyLanguageAndTheme()
    {
        makeDialogs();
        // A reference to the dialog's own model: the values written here are the ones SetOptions()
        // applies, without showing the dialog or pressing its buttons.
        tk::SettingsModel &m = m_window->settingsDialog()->model();
        m.languageSet6 = int(QLocale::German);
        m.themeStyle = 0;
        m_window->SetOptions();
        QCOMPARE(m_window->language(), QLocale::German);
        QCOMPARE(m_window->form()->menuTools->title(), QStringLiteral("Werkzeuge"));
        QVERIFY(m_window->settingsDialog()->windowTitle().endsWith(QStringLiteral("Optionen")));
        QCOMPARE(tk::main::currentTheme, 0);
        QCOMPARE(qApp->styleSheet(),
            resourceText(":/baseDesktop") + resourceText(":/lightStyleTeskStudio"));
        QVERIFY(!isDarkStyle);
        // The second pass checks the way back and leaves the shared window English and dark, as it
        // was at the start.
        m.languageSet6 = int(QLocale::English);
        m.themeStyle = 1;
        m_window->SetOptions();
        QCOMPARE(m_window->language(), QLocale::English);
        QCOMPARE(m_window->form()->menuTools->title(), QStringLiteral("Tools"));
        QCOMPARE(tk::main::currentTheme, 1);
    }

    // The colour sheets reach the dialogs: background, text and input fields of each look.
    void fixedLooksColourTheDialogs_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("dialog");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("input");
        QTest::newRow("light") << 0 << QColor("#cecece") << QColor("#101010") << QColor(Qt::white);
        QTest::newRow("dark") << 1 << QColor("#4a445f") << QColor(Qt::white) << QColor(Qt::black);
    }
    void fixedLooksColourTheDialogs()
    {
        QFETCH(int, theme);
        QFETCH(QColor, dialog);
        QFETCH(QColor, text);
        QFETCH(QColor, input);
        // Setting the theme already in force is skipped, as sameThemeTwiceDoesTheWorkOnce shows.
        // Going to the opposite look first, 0 before 1 or 1 before 0, makes the next call really
        // apply the sheet.
        m_window->nightMode(theme == 0 ? 1 : 0);
        m_window->nightMode(theme);
        QCOMPARE(isDarkStyle, theme > 0);
        QCOMPARE(m_window->livePanel()->isDarkMode(), theme > 0);
        Options *options = m_window->settingsDialog();
        options->show();
        QVERIFY(QTest::qWaitForWindowExposed(options));
        auto *edit = options->findChild<QLineEdit *>();
        QVERIFY(edit);
        // The sheet's colours may reach the dialog's palette a little after it is shown, so the
        // first colour is retried; once it is right, the others are compared at once.
        QTRY_COMPARE(options->palette().color(QPalette::Window), dialog);
        QCOMPARE(options->palette().color(QPalette::WindowText), text);
        QCOMPARE(edit->palette().color(QPalette::Base), input);
        // The look's own grab of a corner: no child covers the top-left pixel of the frame.
        const QImage shot = options->grab().toImage();
        // The palette says which colour is meant; the grabbed picture shows that the background is
        // really painted with it.
        QCOMPARE(shot.pixelColor(1, 1), dialog);
        options->hide();
        // The palette of the application is not touched by a fixed look.
        QCOMPARE(QGuiApplication::palette(), m_startPalette);
    }

    void sameThemeTwiceDoesTheWorkOnce()
    {
        m_window->nightMode(0);
        const QString light
            = resourceText(":/baseDesktop") + resourceText(":/lightStyleTeskStudio");
        QCOMPARE(qApp->styleSheet(), light);
        // A foreign sheet planted behind the program's back. If the second call for the light look
        // did its work again, it would replace this one.
        qApp->setStyleSheet(QStringLiteral("QWidget {}"));
        m_window->nightMode(0);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget {}"));
        // A different theme is applied in full, which also removes the planted sheet before the
        // next test.
        m_window->nightMode(1);
        QCOMPARE(qApp->styleSheet(),
            resourceText(":/baseDesktop") + resourceText(":/darkStyleTeskStudio"));
    }

    void selectionTextByLuminance_data()
    {
        // The luminance is 0.2126 red + 0.7152 green + 0.0722 blue, each channel taken as a part
        // of 255. Above one half the text on the accent is black, otherwise white.
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("selection");
        QTest::newRow("red, 0.2126") << "#ff0000"
                                     << "white";
        QTest::newRow("yellow, 0.9278") << "#ffff00"
                                        << "black";
        // 0.2126 * 13 + 0.7152 * 163 + 0.0722 * 113 = 127.5 of 255: exactly one half.
        QTest::newRow("exactly 0.5") << "#0da371"
                                     << "white";
        // One step more blue than the row before: 0x72 is 114, which gives about 127.57 of 255,
        // just over one half, so the text turns black. The two rows together pin the limit and the
        // side that equality falls on.
        QTest::newRow("just above 0.5") << "#0da372"
                                        << "black";
        // 0.7152 * 120 + 0.0722 * 215 is about 101.3 of 255, or 0.40, hence white. The system look
        // tests expect this same pair in the sheet.
        QTest::newRow("the default accent") << "#0078d7"
                                            << "white";
        QTest::newRow("white") << "#ffffff"
                               << "black";
        QTest::newRow("black") << "#000000"
                               << "white";
    }
    void selectionTextByLuminance()
    {
        QFETCH(QString, accent);
        QFETCH(QString, selection);
        QCOMPARE(tk::main::selectionTextColour(QColor(accent)), selection);
    }

    // A light system: the palette of the start and the short sheet with the accent.
    void followSystemLight()
    {
        // The system look judges light or dark by the application's palette, so that has to be the
        // one of the start.
        QGuiApplication::setPalette(m_startPalette);
        // A precondition of the test: lightness runs from 0 to 255, and the desktop of the run
        // must have a light window colour. On a dark one the test stops here.
        QVERIFY(m_startPalette.color(QPalette::Window).lightness() >= 128);
        m_window->nightMode(-1);
        QCOMPARE(tk::main::currentTheme, -1);
        QCOMPARE(qApp->styleSheet(), expectedSystemSheet("white", "#0078d7"));
        QCOMPARE(QGuiApplication::palette(), m_startPalette);
        QVERIFY(!isDarkStyle);
        QVERIFY(!m_window->livePanel()->isDarkMode());
    }

    // A dark system (its window colour dark): the dark palette of the table is built; then the
    // light look keeps that palette and changes only the sheet.
    void followSystemDarkThenLight()
    {
        // Leaves the system look that the previous test ended with; otherwise nightMode(-1) below
        // would find its theme already set and do nothing.
        m_window->nightMode(0);
        QPalette system = m_startPalette;
        // Lightness 48, well below 128. The other colours stay those of the start, so the dark
        // values expected in the table must come from the program, as does the window colour
        // itself: #2a2a2e, not the #303030 given here.
        system.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        QGuiApplication::setPalette(system);
        m_window->nightMode(-1);
        QCOMPARE(qApp->styleSheet(), expectedSystemSheet("white", "#0078d7"));
        QVERIFY(isDarkStyle);
        QVERIFY(m_window->livePanel()->isDarkMode());
        // Kept as a copy, since it is compared again after the change to the light look.
        const QPalette p = QGuiApplication::palette();
        struct Row
        {
            QPalette::ColorRole role;
            const char *active, *inactive, *disabled;
        };
        const char *gray = "#a0a0a4"; // Qt::gray
        const Row rows[] = {
            { QPalette::WindowText, "#ffffff", "#cccccc", gray },
            { QPalette::Button, "#3d3d3f", "#3d3d3f", "#2a2a2e" },
            { QPalette::Light, "#3d3d3f", "#3d3d3f", "#2a2a2e" },
            { QPalette::Dark, "#050505", "#050505", "#2a2a2e" },
            { QPalette::Mid, "#101010", "#101010", "#2a2a2e" },
            { QPalette::Text, "#ffffff", "#cccccc", gray },
            { QPalette::BrightText, "#0078d7", "#0078d7", "#0078d7" },
            { QPalette::Base, "#000000", "#000000", "#101010" },
            { QPalette::Window, "#2a2a2e", "#2a2a2e", "#2a2a2e" },
            // Readable on the dark buttons, like the text.
            { QPalette::ButtonText, "#ffffff", "#cccccc", gray },
        };
        for (const Row &r : rows) {
            // The number of the colour role serves as the failure message, as the loop would
            // otherwise not tell which row was wrong.
            const QByteArray role = QByteArray::number(int(r.role));
            QVERIFY2(p.color(QPalette::Active, r.role) == QColor(r.active), role);
            QVERIFY2(p.color(QPalette::Inactive, r.role) == QColor(r.inactive), role);
            QVERIFY2(p.color(QPalette::Disabled, r.role) == QColor(r.disabled), role);
        }

        m_window->nightMode(0);
        QCOMPARE(QGuiApplication::palette(), p);
        QCOMPARE(qApp->styleSheet(),
            resourceText(":/baseDesktop") + resourceText(":/lightStyleTeskStudio"));
        QVERIFY(!isDarkStyle);
        // The light look does not undo the dark palette, so the test restores the one of the start
        // itself.
        QGuiApplication::setPalette(m_startPalette);
    }

    void styleSheetResources()
    {
        // The window's logging set-up has replaced the test library's message handler.
        g_messages.clear();
        // The handler is swapped just around the two calls and put back before the first check. A
        // failing check returns at once and would otherwise leave keepMessage installed,
        // swallowing later messages.
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        const QString missing = m_window->loadStyleSheet(QStringLiteral(":/noSuchSheet"));
        const QString none = m_window->loadStyleSheet(QString());
        qInstallMessageHandler(previous);
        QCOMPARE(missing, QString());
        QCOMPARE(none, QString());
        // Both calls return an empty string, but together they leave exactly one warning.
        QCOMPARE(g_messages, QStringList { QStringLiteral("Style sheet not found !!") });
        const QString base = m_window->loadStyleSheet(QStringLiteral(":/baseDesktop"));
        QVERIFY(base.contains(QStringLiteral("em")));
        QCOMPARE(base, resourceText(":/baseDesktop"));
    }
};

// Builds the QApplication the widgets need and runs the test's slots. The generated moc file is
// included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TstMainWindowLook)
#include "tst_mainwindow_look.moc"
