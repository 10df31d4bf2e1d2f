// The filter wizard: which live parameters of "Connection Info" the manager holds back, and
// whether from Ember+ clients, OSC targets or both; edited on the live Manager.
#pragma once

#include <QWizard>
#include <QWizardPage>

class Manager;
class QCheckBox;
class QLabel;

class FilterWizard : public QWizard
{
    Q_OBJECT

public:
    enum { Page_Intro, Page_Settings, Page_Conclusion };

    FilterWizard(QWidget *parent, Manager *manager);

    // The Manager being edited; class-wide.
    static Manager *m_manager;

public slots:
    void showHelp();
    void accept() override;
};

class FilterIntroPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit FilterIntroPage(QWidget *parent = nullptr);
    int nextId() const override;
};

// The parameter boxes and the two flags; loaded from the manager on every entry.
class FilterSettingsPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit FilterSettingsPage(QWidget *parent = nullptr);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;

private:
    QList<QCheckBox *> m_boxes; // in the order of the page's grid
    QCheckBox *m_ember;
    QCheckBox *m_osc;
};

class FilterConclusionPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit FilterConclusionPage(QWidget *parent = nullptr);
    void initializePage() override;
    int nextId() const override;
    QLabel *text() const { return m_text; }

private:
    QLabel *m_text;
};
