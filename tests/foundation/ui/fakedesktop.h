// Test doubles for what the main window, the live panel and the manager link give the foundation's
// widget helpers: the desktop hooks and the incoming-call dialog.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QVBoxLayout>

#include "foundation/ui/callnoticedialog.h"
#include "foundation/ui/messagebox.h"

namespace tk::test {

// Fills desktopHooks() with values the test sets and records every hook call in order; empties
// the hooks again when it goes.
struct FakeDesktop
{
    QRect mainWindow;
    QRect mainScreen;
    float fontSize = 13.0f;
    bool managerAdopted = false;
    bool livePanel = false;
    // "manager: <text>" and "history: <text>" in the order the hooks were called.
    QStringList calls;

    FakeDesktop()
    {
        DesktopHooks &h = desktopHooks();
        h.mainWindowGeometry = [this] { return mainWindow; };
        h.mainScreenGeometry = [this] { return mainScreen; };
        h.fontSize = [this] { return fontSize; };
        h.managerAdopted = [this] { return managerAdopted; };
        h.managerWarning
            = [this](QMessageBox *box) { calls.append(QStringLiteral("manager: ") + box->text()); };
    }
    ~FakeDesktop() { desktopHooks() = DesktopHooks(); }

    // The live panel's history hook exists only while the panel does.
    void setLivePanel(bool exists)
    {
        livePanel = exists;
        if (exists)
            desktopHooks().messageHistory = [this](QMessageBox *box) {
                calls.append(QStringLiteral("history: ") + box->text());
            };
        else
            desktopHooks().messageHistory = nullptr;
    }
};

// The live panel's incoming-call dialog as the platform object uses it: a label and the three
// buttons, which emit cwbutton with "pickup", "ignore" and "reject".
class FakeCallWarning : public CallNoticeDialog
{
    Q_OBJECT

public:
    FakeCallWarning()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(&m_label);
        auto *row = new QHBoxLayout;
        layout->addLayout(row);
        for (const char *name : { "pickup", "ignore", "reject" }) {
            auto *button = new QPushButton(QString::fromLatin1(name), this);
            button->setObjectName(QString::fromLatin1(name));
            row->addWidget(button);
            const QString text = QString::fromLatin1(name);
            connect(button, &QPushButton::clicked, this, [this, text] { emit cwbutton(text); });
        }
    }

    void setLabel(const QString &text) override
    {
        m_label.setText(text);
        labels.append(text);
    }

    QPushButton *button(const char *name) const
    {
        return findChild<QPushButton *>(QString::fromLatin1(name));
    }

    QStringList labels;
    int shows = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        ++shows;
        CallNoticeDialog::showEvent(event);
    }

private:
    QLabel m_label;
};

} // namespace tk::test
