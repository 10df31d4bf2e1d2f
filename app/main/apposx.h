// The application object: turns the desktop's open-file and open-URL requests into signals.
#pragma once

#include <QApplication>
#include <QUrl>

class AppOSX : public QApplication
{
    Q_OBJECT

public:
    AppOSX(int &argc, char **argv);

    // The URL of the last open-file request.
    QUrl lastOpenUrl() const { return m_url; }

protected:
    // A FileOpen request is always taken (true) and never passed on:
    // - text beginning with "tesk" or "didurevi://" (any case): newURL, a station link;
    // - else text beginning with "http" (any case) that contains "csv" (any case):
    //   newPhonebookURL;
    // - else text beginning with "file" (exactly; Qt hands every scheme over in lower case):
    //   openDropFile;
    // - else nothing.
    // Every other event goes to QApplication.
    bool event(QEvent *e) override;

signals:
    void newURL(QString url);
    void newPhonebookURL(QString url);
    void openDropFile(const QUrl &url);

private:
    QUrl m_url;
};
