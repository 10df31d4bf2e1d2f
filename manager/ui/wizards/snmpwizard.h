// The SNMP wizard: the agent's ports and communities and its trap hosts (SNMP servers), edited
// on the live Manager.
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

class SnmpWizard : public QWizard
{
    Q_OBJECT

public:
    enum { Page_Intro, Page_Settings, Page_What, Page_Select, Page_Change, Page_Conclusion };

    SnmpWizard(QWidget *parent, Manager *manager);

    // The Manager being edited, and the position of the server the change page edits (-1: a new
    // one); both class-wide, the position kept from one run to the next.
    static Manager *m_manager;
    static int m_serverix;

    // A port text as Finish takes it: a number from 1 to 65535, else 0 (the function off).
    static uint portOf(const QString &text);

public slots:
    void showHelp();
    void accept() override;
};

class SnmpIntroPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit SnmpIntroPage(QWidget *parent = nullptr);
    int nextId() const override;
};

// Ports and communities. A ticked function needs a port text; a number outside 1 ... 65535 is
// refused, a text that is no number switches the function off on Finish.
class SnmpSettingsPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit SnmpSettingsPage(QWidget *parent = nullptr);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;

private:
    QCheckBox *m_doListen;
    QLineEdit *m_listenPort;
    QCheckBox *m_doSend;
    QLineEdit *m_trapPort;
    QLineEdit *m_community;
    QLineEdit *m_writeCommunity;
    QLabel *m_error;
};

class SnmpWhatPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit SnmpWhatPage(QWidget *parent = nullptr);
    int nextId() const override;

private:
    QRadioButton *m_add;
    QRadioButton *m_change;
    QRadioButton *m_none;
};

class SelectSnmpServerPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit SelectSnmpServerPage(QWidget *parent = nullptr);
    void initializePage() override;
    int nextId() const override;
    QTableWidget *table() const { return m_table; }

public slots:
    void removeServer();
    void currentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);

private:
    QTableWidget *m_table;
    QPushButton *m_remove;
};

class ChangeSnmpServerPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit ChangeSnmpServerPage(QWidget *parent = nullptr);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;

private:
    QLineEdit *m_address;
};

class SnmpConclusionPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit SnmpConclusionPage(QWidget *parent = nullptr);
    void initializePage() override;
    int nextId() const override;

private:
    QLabel *m_text;
};
