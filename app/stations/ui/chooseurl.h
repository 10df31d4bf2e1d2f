// The dialog in which the user types or corrects the address of a phonebook to load. It loads
// nothing itself: OK hands the address to the owner (NewURL), whose load answers with ready().
#pragma once

#include <QDialog>
#include <QRect>

class QSettings;

namespace Ui {
class ChooseURL;
}

class ChooseURL : public QDialog
{
    Q_OBJECT

public:
    // settings: the instance settings, for the geometry under "Geometry/ChooseURL".
    ChooseURL(QSettings &settings, QWidget *parent = nullptr);
    ~ChooseURL() override;

    void init(QString text);
    // The result of the load the last NewURL started: 0 (loaded) closes the dialog through
    // hideme; any other value leaves it open with the address, for another try.
    void ready(int result);
    // True from OK with an address until ready(): the owner must not delete the dialog then
    // (it emits no hideme meanwhile).
    bool loadPending() const { return m_pending; }

    Ui::ChooseURL *form() const { return ui; }

signals:
    void NewURL(QString url);
    void hideme();

private slots:
    void on_OK_clicked();
    void on_Cancel_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::ChooseURL *ui = nullptr;
    QRect savedGeometry;
    QSettings &m_settings;
    bool m_pending = false;
    bool m_cancelled = false;
};
