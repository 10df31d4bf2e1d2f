// The OSC wizard: the manager's OSC receiving port and its OSC targets (address and port each),
// edited on the live Manager.
#pragma once

#include <QWizard>
#include <QWizardPage>

class Manager;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class OscWizard : public QWizard
{
    Q_OBJECT

public:
    enum { Page_Intro, Page_Settings, Page_Select, Page_Change, Page_Conclusion };

    OscWizard(QWidget *parent, Manager *manager);

    // The Manager being edited, and the position of the target the change page edits (-1: a new
    // one); both class-wide, the position kept from one run to the next.
    static Manager *m_manager;
    static int m_targetix;

    // A port text as Finish takes it: a decimal number from 1000 to 65535, else 0 (invalid).
    static uint portOf(const QString &text);

public slots:
    void showHelp();
    void accept() override;
};

class OscIntroPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit OscIntroPage(QWidget *parent = nullptr);
    int nextId() const override;
};

// The receiving port and what to do with the targets.
class OscSettingsPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit OscSettingsPage(QWidget *parent = nullptr);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;

private:
    QCheckBox *m_receiving;
    QLineEdit *m_inPort;
    QRadioButton *m_add;
    QRadioButton *m_change;
    QRadioButton *m_none;
};

class SelectOscTargetPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit SelectOscTargetPage(QWidget *parent = nullptr);
    void initializePage() override;
    int nextId() const override;
    QTableWidget *table() const { return m_table; }

public slots:
    // Removes the current target from the table and from the running manager at once.
    void removeTarget();

private:
    QTableWidget *m_table;
    QPushButton *m_remove;
};

class ChangeOscTargetPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit ChangeOscTargetPage(QWidget *parent = nullptr);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;

private:
    QLineEdit *m_address;
    QLineEdit *m_port;
};

// The overview; an invalid port is shown in red and its fields emptied, so that Finish does not
// take it.
class OscConclusionPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit OscConclusionPage(QWidget *parent = nullptr);
    void initializePage() override;
    int nextId() const override;
    QLabel *text() const { return m_text; }

private:
    QLabel *m_text;
};
