// The instances wizard: where the configuration file, the logs, the program and the network
// interface are chosen, and instances are added, changed or removed.
#pragma once

#include <QSize>
#include <QWizard>
#include <QWizardPage>

class Manager;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tk::manager {

// True when path names an executable TeskStudio program (a file whose name begins with
// "TeskStudio" and that may be run).
bool isTeskStudioProgram(const QString &path);

enum class EmberPortCheck {
    Ok,
    Invalid, // not a number from 1000 to 65535
    Taken, // another instance (another setup file) has it
};

// The Ember+ port text of the instance with the setup file setupPath, against the core's other
// instances.
EmberPortCheck checkEmberPort(
    const Manager *manager, const QString &portText, const QString &setupPath);

} // namespace tk::manager

class InstancesWizard : public QWizard
{
    Q_OBJECT

public:
    enum { Page_Intro, Page_Instances, Page_Change, Page_Settings, Page_Conclusion };

    InstancesWizard(QWidget *parent, Manager *manager);

    static Manager *m_manager;
    static uint m_esnr;

public slots:
    void slotButtonClicked(int which);
    void showHelp();
    void accept() override;
    void reject() override;
    void EditInstance(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QSize m_size { -1, -1 };
};

class IntroPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit IntroPage(QWidget *parent = nullptr);
    void initializePage() override;
    bool validatePage() override;

    QLineEdit *tkmaEdit = nullptr;
    QLineEdit *exeEdit = nullptr;
    QLineEdit *logEdit = nullptr;
    QComboBox *nicBox = nullptr;
    QPushButton *tkmaButton = nullptr;
    QPushButton *exeButton = nullptr;
    QPushButton *logButton = nullptr;

public slots:
    void chooseDirectory();
    void chooseLogDirectory();
    void chooseEXE();
};

class InstancesPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit InstancesPage(QWidget *parent = nullptr);
    void initializePage() override;
    int nextId() const override;
    bool validatePage() override;

    QRadioButton *addButton = nullptr;
    QRadioButton *changeButton = nullptr;
    QPushButton *importButton = nullptr;

public slots:
    void importFile();
};

class ChangeInstancePage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ChangeInstancePage(QWidget *parent = nullptr);
    void initializePage() override;
    int nextId() const override;
    bool validatePage() override;

    QTableWidget *table = nullptr;
    QPushButton *removeButton = nullptr;

public slots:
    void removeInstance();
    void currentCellChanged(int cr, int cc, int pr, int pc);
};

class InstanceSettingsPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit InstanceSettingsPage(QWidget *parent = nullptr);
    void initializePage() override;
    bool validatePage() override;

    QLineEdit *exeEdit = nullptr;
    QLineEdit *tkupEdit = nullptr;
    QPushButton *exeButton = nullptr;
    QPushButton *tkupButton = nullptr;
    QCheckBox *watchdogBox = nullptr;
    QLineEdit *inactivityEdit = nullptr;
    QLabel *notice = nullptr;
    QCheckBox *emberBox = nullptr;
    QLineEdit *portEdit = nullptr;

public slots:
    void chooseEXE();
    void chooseTKUP();
    void slotChangeWatchDog(bool on);
};

class ConclusionPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ConclusionPage(QWidget *parent = nullptr);
    void initializePage() override;
    // Finish is refused while the Ember+ line shows an error.
    bool isComplete() const override;

    QLabel *startLine = nullptr;
    QLabel *guardLine = nullptr;
    QLabel *emberLine = nullptr;

private:
    bool m_error = false;
};
