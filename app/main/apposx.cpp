/*
 * Keeps the URL of a FileOpen event and picks at most one signal by the way its text begins, the
 * first matching test winning.
 */
#include "app/main/apposx.h"

#include <QFileOpenEvent>

AppOSX::AppOSX(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool AppOSX::event(QEvent *e)
{
    if (e->type() != QEvent::FileOpen)
        return QApplication::event(e);
    // Stored before any signal goes out, so a receiver that calls lastOpenUrl() gets this
    // request's URL.
    m_url = static_cast<QFileOpenEvent *>(e)->url();
    const QString text = m_url.toString();
    // Both station-link forms go to the stations layer, which decides what it takes.
    if (text.startsWith(QLatin1String("tesk"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("didurevi://"), Qt::CaseInsensitive)) {
        emit newURL(text);
    } else if (text.startsWith(QLatin1String("http"), Qt::CaseInsensitive)
        && text.contains(QLatin1String("csv"), Qt::CaseInsensitive)) {
        emit newPhonebookURL(text);
    } else if (text.startsWith(QLatin1String("file"))) {
        emit openDropFile(m_url);
    }
    return true;
}
