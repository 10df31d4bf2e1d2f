// What the live panel shows outside its own widgets: the message boxes it runs (recorded and
// answered by a watcher) and the connection-log lines it writes (read back from a real log).
#pragma once

#include <QApplication>
#include <QFile>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "foundation/log/tracelog.h"

namespace livetest {

// The panel's transport buttons as bits of a mask, and the style sheets of their looks.
constexpr int Play = 1, Record = 2, Connect = 4, Mic = 8;

inline QString look(const QString &image)
{
    return QStringLiteral("QPushButton{border-image: url(theme:%1);}").arg(image);
}

inline const QString kPre = QStringLiteral("QPushButton{border-image: url(theme:Pre);}");

struct SeenBox
{
    QString title;
    int icon = 0;
    QString text;
    QString line() const { return QStringLiteral("%1|%2|%3").arg(title).arg(icon).arg(text); }
};

// Watches for visible message boxes, records each once and answers it: a question with the
// next queued answer (No when none is queued), any other box by closing it. A handler may take
// over the answering (it returns true when it did).
class BoxWatcher : public QObject
{
public:
    BoxWatcher()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &BoxWatcher::poll);
        m_timer.start();
    }
    QList<SeenBox> boxes;
    QList<QMessageBox::StandardButton> answers;
    std::function<bool(QMessageBox *)> handler;

    QStringList lines() const
    {
        QStringList out;
        for (const SeenBox &b : boxes)
            out << b.line();
        return out;
    }
    int questions() const
    {
        int n = 0;
        for (const SeenBox &b : boxes)
            n += b.icon == QMessageBox::Question ? 1 : 0;
        return n;
    }

private:
    void poll()
    {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget *w : widgets) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            bool known = false;
            for (const QPointer<QMessageBox> &p : m_seen)
                known = known || p == box;
            if (!known) {
                m_seen << box;
                boxes << SeenBox { box->windowTitle(), int(box->icon()), box->text() };
            }
            if (handler && handler(box))
                continue;
            if (box->icon() == QMessageBox::Question) {
                const auto answer = answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
                if (QAbstractButton *b = box->button(answer))
                    b->click();
            } else {
                box->reject();
            }
        }
        m_seen.removeAll(QPointer<QMessageBox>());
    }
    QTimer m_timer;
    QList<QPointer<QMessageBox>> m_seen;
};

// Sends the connection log to a file of its own while it lives; lines() ends the log and
// returns the "kind : text" part of every connection line.
class LogCapture
{
public:
    explicit LogCapture(const QString &path)
        : m_path(path)
    {
        QFile::remove(path);
        jInit(1, path.toLocal8Bit().constData());
    }
    ~LogCapture() { stop(); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines()
    {
        stop();
        QFile f(m_path);
        QStringList out;
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return out;
        const QStringList all = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (const QString &l : all) {
            const int at = l.indexOf(QLatin1String("|Call| "));
            if (at >= 0)
                out << l.mid(at + 7);
        }
        return out;
    }
    // Every line of the file, as written.
    QStringList raw()
    {
        stop();
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList all = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        all.removeAll(QString());
        return all;
    }

private:
    void stop()
    {
        if (m_running)
            jInit(0, nullptr);
        m_running = false;
    }
    QString m_path;
    bool m_running = true;
};

} // namespace livetest
