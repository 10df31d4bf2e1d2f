#include "app/stations/ui/chooseurl.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "foundation/ui/messagebox.h"
#include "ui_chooseurl.h"

ChooseURL::ChooseURL(QSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    ui = new Ui::ChooseURL;
    ui->setupUi(this);

    QRect fallback = rect();
    if (parent)
        fallback.moveCenter(parent->geometry().center());
    savedGeometry = m_settings.value(QStringLiteral("Geometry/ChooseURL"), fallback).toRect();
    if (savedGeometry.top() < 20)
        savedGeometry.moveTop(20);

    ui->lineEdit->clear();
    ui->lineEdit->deselect();
    grabGesture(Qt::TapAndHoldGesture);
}

ChooseURL::~ChooseURL()
{
    delete ui;
}

void ChooseURL::init(QString text)
{
    ui->lineEdit->setText(text);
}

void ChooseURL::showEvent(QShowEvent *)
{
    AdjustWindowPosition(this, &savedGeometry);
    ui->lineEdit->setFocus();
    ui->lineEdit->deselect();
    // Showing a window focuses its first control as if by the Tab key, which selects the
    // whole text; take that back once the window is up.
    QTimer::singleShot(0, this, [this] { ui->lineEdit->deselect(); });
    raise();
}

void ChooseURL::closeEvent(QCloseEvent *event)
{
    savedGeometry = getWindowPosition(this);
    m_settings.setValue(QStringLiteral("Geometry/ChooseURL"), savedGeometry);
    QDialog::closeEvent(event);
}

void ChooseURL::on_OK_clicked()
{
    if (m_pending)
        return;
    const QString text = ui->lineEdit->text();
    if (text.isEmpty()) {
        emit hideme();
        return;
    }
    // The dialog stays until the load has answered: a finished load closes it, a failed one
    // leaves the address for another try.
    m_pending = true;
    ui->OK->setEnabled(false);
    emit NewURL(text);
}

void ChooseURL::on_Cancel_clicked()
{
    if (m_pending) {
        // Closed when the load has answered, so that the answer never meets a deleted dialog.
        m_cancelled = true;
        return;
    }
    emit hideme();
}

void ChooseURL::ready(int result)
{
    if (!m_pending)
        return;
    m_pending = false;
    ui->OK->setEnabled(true);
    if (result == 0 || m_cancelled) {
        m_cancelled = false;
        emit hideme();
    }
}
