// Redial: the start-up step and the two joins to the call flow.
#include <QSettings>

#include "app/controller/clivelib.h"
#include "app/controller/redial.h"

void CLiveLib::InitRedial()
{
    redialEnabled = settingInt("Redial/Enabled", 0) != 0;
    if (!redialEnabled)
        return;
    redialTries = settingInt("Redial/Tries", 3);
    redialDelay = settingInt("Redial/Delay", 5);
    if (!redialDialog) {
        redialDialog = new Redial(this);
        connect(redialDialog, &Redial::timeout, this, &CLiveLib::RedialTimeout);
        if (m_redialWindowFactory)
            m_redialWindow.reset(m_redialWindowFactory(redialDialog));
    }
    redialDialog->Init(redialDelay, redialTries);
    stationRedialOn = false;
}

bool CLiveLib::redialWaitNext(const QString &errorText)
{
    if (!stationRedialOn || !redialDialog)
        return false;
    QString called;
    if (EngineApi *e = engine.load()) {
        char user[256] = {};
        // Only the third text: no call event is taken from the engine's queue.
        e->getStatus(nullptr, nullptr, user);
        user[255] = 0;
        called = QString::fromUtf8(user);
    }
    return redialDialog->WaitNext(errorText, called);
}

void CLiveLib::RedialTimeout()
{
    emit UpdateCall(QString(), 22);
}
