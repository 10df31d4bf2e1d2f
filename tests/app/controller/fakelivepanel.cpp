#include "fakelivepanel.h"

#include "app/controller/clivelib.h"

FakeLivePanel::FakeLivePanel(CLiveLib *controller, bool poll)
    : m_ctl(controller)
    , m_poll(poll)
{
    connect(
        controller, &CLiveLib::UpdateCall, this, &FakeLivePanel::UpdateCall, Qt::QueuedConnection);
    connect(controller, &CLiveLib::StartStopTimer, this, &FakeLivePanel::StartStopTimer,
        Qt::DirectConnection);
    m_status.setInterval(100);
    connect(&m_status, &QTimer::timeout, controller, [this] { m_ctl->ConnectionTimer(); });
    connect(&m_record, &QTimer::timeout, controller, [this] { m_ctl->myrecordTimer(); });
}

int FakeLivePanel::count(int code) const
{
    int n = 0;
    for (const auto &c : codes)
        n += c.first == code ? 1 : 0;
    return n;
}

QString FakeLivePanel::lastText(int code) const
{
    for (int i = codes.size() - 1; i >= 0; --i)
        if (codes.at(i).first == code)
            return codes.at(i).second;
    return QString();
}

void FakeLivePanel::setConnect(bool on)
{
    if (on == connectOn)
        return;
    connectOn = on;
    if (on) {
        m_ctl->InitTimer(100);
        if (m_poll)
            m_status.start();
        const QString error = m_ctl->Connect(true);
        if (!error.isEmpty()) {
            setConnect(false);
            if (error != QLatin1String("SilentOff"))
                errors << error;
        } else if (m_ctl->serverMode) {
            setMic(false);
        }
        return;
    }
    m_ctl->Connect(false);
    m_status.stop();
    if (m_ctl->serverMode || m_ctl->receiveOnly)
        setMic(false);
}

void FakeLivePanel::setMic(bool on)
{
    if (on == micOn)
        return;
    micOn = on;
    if (on) {
        const QString error = m_ctl->Mic(true);
        if (!error.isEmpty()) {
            setMic(false);
            if (error != QLatin1String("SilentOff"))
                errors << error;
        }
        return;
    }
    m_ctl->Mic(false);
}

void FakeLivePanel::setRecord(bool on)
{
    if (on == recordOn)
        return;
    recordOn = on;
    if (on) {
        m_ctl->updateRecordFile(peerName);
        if (m_ctl->Record(true) != 0)
            recordOn = false;
        return;
    }
    m_ctl->Record(false);
}

void FakeLivePanel::fail(const QString &message, bool redial)
{
    if (redial && m_ctl->redialWaitNext(message))
        return;
    errors << message;
}

void FakeLivePanel::UpdateCall(const QString &text, int code)
{
    codes.append({ code, text });
    switch (code) {
    case 0:
        peerName.clear();
        playOn = false;
        setMic(false);
        break;
    case 101:
        peerName.clear();
        playOn = false;
        setMic(false);
        m_ctl->redialWaitNext(QStringLiteral("Connection closed"));
        break;
    case 1:
    case 7:
        if (!text.isEmpty())
            peerName = text;
        break;
    case 3:
        setConnect(false);
        errors << QStringLiteral("Wrong user name or password.");
        break;
    case 4:
    case 5:
        if (!text.isEmpty())
            peerName = text;
        break;
    case 6:
        setMic(false);
        fail(QStringLiteral("No answer"), true);
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
        setMic(false);
        fail(QStringLiteral("Tried to call %1 (%2)").arg(text).arg(code), true);
        break;
    case 15:
        setConnect(true);
        break;
    case 16:
    case 17:
        setMic(false);
        fail(QStringLiteral("Refused (%1)").arg(code), true);
        break;
    case 18:
        setConnect(false);
        errors << QStringLiteral("SIP Server down.");
        break;
    case 19:
        peerName = text;
        setMic(true);
        m_ctl->checkAutoPlayFile();
        break;
    case 20:
        setMic(false);
        fail(QStringLiteral("Time out.\nNo input stream anymore."), true);
        break;
    case 21:
        setConnect(false);
        break;
    case 22:
        setMic(true);
        break;
    case 23:
        setMic(false);
        break;
    case 30:
    case 300:
        setRecord(false);
        break;
    case 301:
        setRecord(true);
        break;
    case 151:
        setRecord(text.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0);
        break;
    case 181:
    case 182:
        setConnect(false);
        errors << QStringLiteral("Can not register (%1)").arg(code);
        break;
    default:
        break;
    }
}

void FakeLivePanel::StartStopTimer(int kind, int ms)
{
    // The program runs the ticks on timer threads; here the record tick runs on the test's
    // thread, which the controller allows as well.
    if (kind == 0)
        QMetaObject::invokeMethod(
            this, [this, ms] { m_record.start(ms); }, Qt::QueuedConnection);
    else if (kind == 1)
        QMetaObject::invokeMethod(
            this, [this] { m_record.stop(); }, Qt::QueuedConnection);
}
