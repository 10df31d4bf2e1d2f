#include "app/controller/ui/redialdialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "app/controller/clivelib.h"
#include "app/controller/redial.h"
#include "ui_redial.h"

RedialDialog::RedialDialog(Redial *countDown, QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::Redial>())
    , m_countDown(countDown)
{
    m_form->setupUi(this);
    // Set after the form is built and not translated, as the button always read.
    redialNowButton()->setText(QStringLiteral("Redial now"));
    connect(m_countDown, &Redial::viewChanged, this, &RedialDialog::showView);
    showView();
}

RedialDialog::~RedialDialog() = default;

QLabel *RedialDialog::errorLabel() const
{
    return m_form->errortext;
}

QLabel *RedialDialog::countLabel() const
{
    return m_form->redialcount;
}

QLabel *RedialDialog::triesLabel() const
{
    return m_form->triescount;
}

QPushButton *RedialDialog::redialNowButton() const
{
    return m_form->buttonBox->button(QDialogButtonBox::Ok);
}

QPushButton *RedialDialog::cancelButton() const
{
    return m_form->buttonBox->button(QDialogButtonBox::Cancel);
}

void RedialDialog::accept()
{
    QDialog::accept();
    m_countDown->on_buttonBox_accepted();
}

void RedialDialog::reject()
{
    // Closing the window any way but "Redial now" ends the sequence: a call placed by a tick
    // the user no longer sees would surprise.
    QDialog::reject();
    m_countDown->on_buttonBox_rejected();
}

void RedialDialog::showView()
{
    const Redial::View &view = m_countDown->view();
    m_form->errortext->setText(view.errorText);
    m_form->redialcount->setText(view.countText);
    m_form->triescount->setText(view.triesText);
    if (view.visible && !isVisible())
        show(); // without waiting: the count-down runs on
    else if (!view.visible && isVisible())
        hide();
}

void attachRedialWindow(CLiveLib &controller)
{
    controller.setRedialWindowFactory(
        [](Redial *countDown) -> QObject * { return new RedialDialog(countDown); });
}
