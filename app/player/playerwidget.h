// One row of the player's and the answering machine's sound-file tables: icon, alias or file
// name, shortcut key, length and a menu button, with a per-file record in the instance
// settings ("Player/Files/<group>/{name,tag,key,size,modified}").
#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QTableWidgetItem>

class QLabel;
class QMenu;
class QShortcut;

namespace Ui {
class playeritem;
}

// The length of a sound file or ".lpl" playlist in milliseconds, read from the file headers
// only; 0 when it cannot be measured.
unsigned long fileLengthMs(const QString &path);

// The companion video of a sound file (folder, "/", complete base name, ".mp4"); it need not
// exist.
QFileInfo videoFileInfo(const QFileInfo &file);

// The settings group of a path: reversible and free of "/", so that two different paths never
// share a record and a container's group is a prefix of the groups of the files inside it.
QString playerSettingsKey(const QString &path);

// The settings group earlier versions used: the path with every "/", ".", ",", "{", "}", blank,
// ":" and "_" removed. Read once to carry a record over, never written.
QString legacyPlayerSettingsKey(const QString &path);

class playerWidget : public QFrame
{
    Q_OBJECT

public:
    explicit playerWidget(QTableWidgetItem *owner);
    ~playerWidget() override;

    void init(const QFileInfo &file, bool editable);
    QString setSettingGroup();
    bool readSettings();
    void saveSettings();
    void setName(const QString &text);
    void setTag(const QString &text);
    void setKey(const QString &text);
    // Shows a length in milliseconds; with save true the record is written as well.
    void setFileLenght(unsigned long ms, bool save);
    void setFileLenght(const QString &text);
    void calcLength(const QFileInfo &file);
    void update();
    void setNameEditable(bool on);
    void setKeyEditable(bool on);
    void isEditable(bool on);
    void setModified(const QDateTime &time);

    const QString &filePath() const { return m_path; }
    const QString &name() const { return m_name; }
    const QString &tag() const { return m_tag; }
    const QString &key() const { return m_key; }
    const QString &lengthText() const { return m_size; }
    const QDateTime &modified() const { return m_modified; }
    const QIcon &icon() const { return m_icon; }
    QShortcut *shortcut() const { return m_shortcut; }
    Ui::playeritem *form() const { return m_ui; }
    QTableWidgetItem *owner() const { return m_owner; }
    // The owning item is going away.
    void releaseOwner() { m_owner = nullptr; }

    // The menu all rows share; built and owned by the player dialog, null without one.
    static QMenu *itemMenu;
    // How rows measure a file; the tests count measurements through it.
    static unsigned long (*lengthProbe)(const QString &path);

public slots:
    void on_iconButton();
    void on_menuButton();
    void on_editfinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showName();
    void startEditing(const QString &placeholder, const QString &text, QLabel *label);

    Ui::playeritem *m_ui;
    QTableWidgetItem *m_owner;
    QString m_group;
    QString m_path;
    QString m_name;
    QIcon m_icon;
    QString m_tag = QStringLiteral("transparent");
    QString m_key;
    QShortcut *m_shortcut = nullptr;
    QString m_size;
    QDateTime m_modified;
};

// The table item of a row (type 1000); its display text is the row's name.
class playerWidgetItem : public QTableWidgetItem
{
public:
    playerWidgetItem(const QFileInfo &file, bool editable);
    ~playerWidgetItem() override;

    playerWidget *widget() const { return m_widget; }

private:
    QPointer<playerWidget> m_widget;
};
