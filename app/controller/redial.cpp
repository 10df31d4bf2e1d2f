#include "app/controller/redial.h"

Redial::Redial(QObject *parent)
    : QObject(parent)
{
    secondTimer.setInterval(1000);
    connect(&secondTimer, &QTimer::timeout, this, &Redial::sectimer);
}

void Redial::Init(int d, int t)
{
    // A count-down of less than one second would never end by itself.
    delay = d < 1 ? 1 : d;
    tries = t;
    triesLeft = t;
}

QString Redial::countText() const
{
    return tr("Redialing in %1 seconds...").arg(secondsLeft, 2, 10, QLatin1Char('0'));
}

void Redial::hide()
{
    secondTimer.stop();
    m_view.visible = false;
    emit viewChanged();
}

bool Redial::WaitNext(const QString &errorText, const QString &calledText)
{
    secondsLeft = delay;
    if (triesLeft < 1) {
        hide();
        triesLeft = tries;
        return false;
    }
    m_view.errorText = errorText;
    m_view.countText = countText();
    m_view.triesText = tr("Number of tries left : %1\nCalling:%2").arg(triesLeft).arg(calledText);
    --triesLeft;
    secondTimer.start();
    m_view.visible = true;
    emit viewChanged();
    return true;
}

void Redial::sectimer()
{
    const int before = secondsLeft--;
    if (before <= 1) {
        hide();
        emit timeout();
        return;
    }
    m_view.countText = countText();
    emit viewChanged();
}

void Redial::on_buttonBox_accepted()
{
    hide();
    emit timeout();
}

void Redial::on_buttonBox_rejected()
{
    hide();
    triesLeft = tries;
}
