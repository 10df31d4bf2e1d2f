// The about box: product and maker logos, the version line and a footer. A click on the
// product logo turns the version line into the build identification and back; every fifth
// click on the maker's logo puts the system information into the footer.
#pragma once

#include <QDialog>
#include <QOperatingSystemVersion>
#include <QString>
#include <memory>

namespace Ui {
class about;
}

class about : public QDialog
{
    Q_OBJECT

public:
    // The main window passes no parent: the box is a window of its own.
    explicit about(QWidget *parent = nullptr);
    ~about() override;
    about(const about &) = delete;
    about &operator=(const about &) = delete;

    // Sets the form's texts again in the current language, the footer's standard text and the
    // version line; with reshow and the box on screen, the show handling runs again.
    void retranslate(bool reshow);

    Ui::about *form() const { return ui.get(); }
    // True while the version line shows the build identification.
    bool details() const { return m_details; }

    // "OS a.b.c" of the running system: the numbers the system reports, or, where it reports
    // none (Linux), the first three numbers of the kernel version, missing ones as 0.
    static QString osText(const QOperatingSystemVersion &os, const QString &kernelVersion);
    // The pixel size a text of textWidth must take to fit a label of labelWidth, drawn at
    // pixelSize: one below the proportional size; 0 when the text fits (nothing to change).
    static int fittedPixelSize(int labelWidth, int textWidth, int pixelSize);

signals:
    // Asks the main window to hide the box and return to the live panel.
    void SwitchToLive();

public slots:
    void on_TeskLogo_clicked();
    void on_VHALogo_clicked();
    void on_Close_clicked();
    void on_checkUpdate_clicked() { }
    void on_doUpdate_clicked() { }

public:
    // Not a slot: nothing drives it (and the form's by-name binding would look for a sender).
    void on_DebugTimer() { }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Key releases go on to the parent.
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void fitVersionLine();

    std::unique_ptr<Ui::about> ui;
    bool m_details = false;
};
