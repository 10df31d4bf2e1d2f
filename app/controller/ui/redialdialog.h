// The window of the redial count-down: the failure text, the seconds left and the tries left,
// with "Redial now" and Cancel. It only shows what the controller's Redial counts.
#pragma once

#include <QDialog>
#include <memory>

class CLiveLib;
class QLabel;
class QPushButton;
class Redial;

namespace Ui {
class Redial;
}

class RedialDialog : public QDialog
{
    Q_OBJECT

public:
    // Follows the count-down from now on; the count-down must outlive the window. No parent:
    // the window stays a top-level one, application-modal while shown.
    explicit RedialDialog(Redial *countDown, QWidget *parent = nullptr);
    ~RedialDialog() override;

    Redial *countDown() const { return m_countDown; }
    QLabel *errorLabel() const;
    QLabel *countLabel() const;
    QLabel *triesLabel() const;
    QPushButton *redialNowButton() const;
    QPushButton *cancelButton() const;

    // "Redial now": the call is placed at once and the sequence goes on.
    void accept() override;
    // Cancel, Escape and the window's close control: no call, all tries restored.
    void reject() override;

private:
    void showView();

    std::unique_ptr<Ui::Redial> m_form;
    Redial *m_countDown;
};

// Gives every redial count-down the controller creates from now on a window of this kind.
void attachRedialWindow(CLiveLib &controller);
