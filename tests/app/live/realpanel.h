// The live panel itself behind the face of the controller tests' stand-in panel: the same
// switches, the codes the controller sent and the texts of the boxes the panel showed, so that
// the controller's call scenarios run unchanged with the real buttons and call-state display.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/controller/clivelib.h"
#include "app/live/studiowindow.h"
#include "panelprobe.h"
#include "ui_studiowindow.h"

class RealLivePanel : public QObject
{
public:
    // A button's checked state, read when asked.
    struct Switch
    {
        QPushButton *button = nullptr;
        explicit operator bool() const { return button && button->isChecked(); }
    };

    // poll is kept for the stand-in's signature: the panel runs its own status poll.
    RealLivePanel(CLiveLib *controller, bool poll = true)
        : window(std::make_unique<StudioWindow>())
    {
        Q_UNUSED(poll);
        Ui::StudioWindow *ui = window->form();
        connectOn.button = ui->ConnectButton;
        micOn.button = ui->MicButton;
        recordOn.button = ui->RecordButton;
        // As the main window wires it.
        connect(
            controller, &CLiveLib::UpdateCall, this,
            [this](const QString &text, int code) {
                codes.append({ code, text });
            },
            Qt::QueuedConnection);
        connect(controller, SIGNAL(UpdateCall(QString, int)), window.get(),
            SLOT(UpdateCall(QString, int)), Qt::QueuedConnection);
        boxes.handler = [this](QMessageBox *box) {
            if (!m_seen.contains(box)) {
                m_seen << box;
                if (box->icon() != QMessageBox::Question)
                    errors << box->text();
            }
            return false;
        };
        window->resize(430, 210);
        window->show();
    }
    ~RealLivePanel() override { window.reset(); }

    void setConnect(bool on) { window->form()->ConnectButton->setChecked(on); }
    void setMic(bool on) { window->form()->MicButton->setChecked(on); }
    void setRecord(bool on) { window->form()->RecordButton->setChecked(on); }

    int count(int code) const
    {
        int n = 0;
        for (const auto &c : codes)
            n += c.first == code ? 1 : 0;
        return n;
    }
    bool seen(int code) const { return count(code) > 0; }
    QString lastText(int code) const
    {
        for (int i = codes.size() - 1; i >= 0; --i)
            if (codes.at(i).first == code)
                return codes.at(i).second;
        return QString();
    }
    Ui::StudioWindow *ui() const { return window->form(); }

    std::unique_ptr<StudioWindow> window;
    Switch connectOn, micOn, recordOn;
    QStringList errors; // texts of the boxes the panel showed, in order
    QList<QPair<int, QString>> codes; // every call-state code the controller sent
    livetest::BoxWatcher boxes;

private:
    QList<QPointer<QMessageBox>> m_seen;
};
