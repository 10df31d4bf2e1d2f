// What the manager window and wizard tests share: a private settings folder, a program that
// passes for the instance program, a configuration file, and an answerer for message boxes.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace tk::test {

// Called once before the first QSettings: the user settings go into a folder of the test's own.
inline void useOwnSettingsFolder(const QTemporaryDir &dir)
{
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("VornhalAudio"));
    QCoreApplication::setApplicationName(QStringLiteral("TESK Studio Manager"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // A bus of the test's own, so that its manager meets no other test's instances.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
        QCoreApplication::applicationName())
        .setValue(QStringLiteral("System/BusKey"),
            QString::number(10000000 + QRandomGenerator::global()->bounded(89999999)));
}

// A file that may be run, named like the instance program.
inline QString makeProgram(
    const QString &folder, const QString &name = QStringLiteral("TeskStudio"))
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\nexit 0\n") <= 0)
        return QString();
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

inline QString makeFile(const QString &path, const QByteArray &content = "x")
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return QString();
    return path;
}

// Answers the boxes shown while it lives with the given button (the first one when the box has
// none of that kind), recording each box's title and text.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : m_answer(answer)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            titles << box->windowTitle();
            texts << box->text();
            QAbstractButton *b = box->button(m_answer);
            if (!b)
                b = box->buttons().value(0);
            if (b)
                b->click();
        });
        m_timer.start();
    }
    QStringList titles;
    QStringList texts;

private:
    QTimer m_timer;
    QMessageBox::StandardButton m_answer;
};

} // namespace tk::test
