#include "app/player/playerwidget.h"

#include <QAction>
#include <QColor>
#include <QCursor>
#include <QFileIconProvider>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QShortcut>
#include <QTableWidget>
#include <QUrl>
#include <vector>

#include "app/settings/settingsfile.h"
#include "engine/codecs/playlist.h"
#include "engine/core/filepublish.h"
#include "ui_playeritem.h"

namespace {

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

const QString kFilesGroup = QStringLiteral("Player/Files");

// One end of editing at a time, across all rows.
bool g_finishing = false;

} // namespace

unsigned long fileLengthMs(const QString &path)
{
    std::vector<FileToPublish> files;
    if (path.endsWith(QLatin1String(".lpl"), Qt::CaseInsensitive)) {
        playlist list;
        if (list.LoadFile(path, false) <= 0)
            return 0;
        files = list.items();
    } else {
        files.resize(1);
        const QByteArray local = path.toLocal8Bit();
        if (local.size() < static_cast<int>(sizeof(files[0].path)))
            std::memcpy(files[0].path, local.constData(), static_cast<size_t>(local.size()));
    }
    if (files.empty() || files[0].path[0] == '\0')
        return 0;
    initpublish request;
    request.outputKind = -1;
    request.fileIndex = -1;
    request.startMs = -1;
    request.fileCount = static_cast<int32_t>(files.size());
    request.files = files.data();
    {
        filepublish reader(&request);
    }
    const std::uint32_t rate = files[0].sampleRate;
    if (rate == 0 || request.totalFrames <= 0)
        return 0;
    return static_cast<unsigned long>(
        static_cast<std::uint64_t>(request.totalFrames) * 1000u / rate);
}

QFileInfo videoFileInfo(const QFileInfo &file)
{
    return QFileInfo(
        file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".mp4"));
}

QString playerSettingsKey(const QString &path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path));
}

QString legacyPlayerSettingsKey(const QString &path)
{
    static const QRegularExpression removed(QStringLiteral("[/\\.,{} :_]"));
    return QString(path).remove(removed);
}

QMenu *playerWidget::itemMenu = nullptr;
unsigned long (*playerWidget::lengthProbe)(const QString &path) = &fileLengthMs;

playerWidget::playerWidget(QTableWidgetItem *owner)
    : m_ui(new Ui::playeritem)
    , m_owner(owner)
{
    m_ui->setupUi(this);
    m_shortcut = new QShortcut(m_ui->nameLabel);
    connect(m_ui->iconButton, &QToolButton::clicked, this, &playerWidget::on_iconButton);
    connect(m_shortcut, &QShortcut::activated, this, &playerWidget::on_iconButton);
    connect(m_shortcut, &QShortcut::activatedAmbiguously, this, &playerWidget::on_iconButton);
    connect(m_ui->menuButton, &QPushButton::clicked, this, &playerWidget::on_menuButton);
    connect(m_ui->lineEdit, &QLineEdit::editingFinished, this, &playerWidget::on_editfinished);
    m_ui->lineEdit->hide();
    m_ui->menuButton->setIcon(QIcon(QStringLiteral(":/Menu")));
    m_ui->menuButton->setIconSize(QSize(24, 24));
}

playerWidget::~playerWidget()
{
    delete m_ui;
}

void playerWidget::init(const QFileInfo &file, bool editable)
{
    m_path = file.absoluteFilePath();
    m_ui->nameLabel->setToolTip(m_path);
    isEditable(editable);

    QFileIconProvider provider;
    m_icon = provider.icon(file);
    if (videoFileInfo(file).exists()) {
        QIcon video = provider.icon(QFileInfo(QStringLiteral("*.mp4")));
        if (video.isNull())
            video = QIcon(QStringLiteral(":/mime_video"));
        m_icon = video;
    } else if (file.suffix() == QLatin1String("lpl")) {
        m_icon = QIcon(QStringLiteral(":/mime_audio"));
    }
    if (m_icon.isNull())
        m_icon = QIcon(QStringLiteral(":/mime_audio"));
    m_ui->iconButton->setIcon(m_icon);

    setTag(QString());
    setName(QString());
    m_modified = file.fileTime(QFileDevice::FileModificationTime);
    if (readSettings())
        calcLength(file);
}

QString playerWidget::setSettingGroup()
{
    if (m_group.isEmpty())
        m_group = playerSettingsKey(m_path);
    return m_group;
}

bool playerWidget::readSettings()
{
    if (m_ui->menuButton->isHidden())
        return false;
    QSettings &s = settings();
    s.beginGroup(kFilesGroup);
    const QString group = setSettingGroup();
    // One look-up per key, not a list of every record: a folder of many files stays quick.
    bool known = false;
    for (const char *key : { "name", "tag", "key", "size", "modified" })
        known = known || s.contains(group + QLatin1Char('/') + QLatin1String(key));
    QString from = group;
    if (!known) {
        // Records of earlier versions sit under the path with its punctuation removed.
        const QString legacy = legacyPlayerSettingsKey(m_path);
        if (!s.contains(legacy + QStringLiteral("/name"))) {
            s.endGroup();
            return true;
        }
        from = legacy;
    }
    s.beginGroup(from);
    setName(s.value(QStringLiteral("name"), m_name).toString());
    setTag(s.value(QStringLiteral("tag"), m_tag).toString());
    setKey(s.value(QStringLiteral("key"), m_key).toString());
    setFileLenght(s.value(QStringLiteral("size"), m_size).toString());
    bool measure = true;
    if (s.contains(QStringLiteral("modified")))
        measure = s.value(QStringLiteral("modified")).toDateTime() != m_modified;
    s.endGroup();
    s.endGroup();
    if (from != group) {
        // Carried over: from now on the record lives under the row's own group. The old one
        // stays for other files that shared it.
        saveSettings();
    }
    return measure;
}

void playerWidget::saveSettings()
{
    if (m_ui->menuButton->isHidden())
        return;
    QSettings &s = settings();
    s.beginGroup(kFilesGroup);
    s.beginGroup(setSettingGroup());
    s.setValue(QStringLiteral("name"), m_name);
    s.setValue(QStringLiteral("tag"), m_tag);
    s.setValue(QStringLiteral("key"), m_key);
    s.setValue(QStringLiteral("size"), m_size);
    s.setValue(QStringLiteral("modified"), m_modified);
    s.endGroup();
    s.endGroup();
}

void playerWidget::showName()
{
    QLabel *label = m_ui->nameLabel;
    label->setText(QFontMetrics(label->font()).elidedText(m_name, Qt::ElideRight, label->width()));
}

void playerWidget::setName(const QString &text)
{
    m_name = text.isEmpty() ? QFileInfo(m_path).fileName() : text;
    showName();
    if (!m_owner)
        return;
    m_owner->setData(Qt::DisplayRole, m_name);
    if (QTableWidget *table = m_owner->tableWidget())
        if (QHeaderView *header = table->horizontalHeader())
            emit header->sortIndicatorChanged(0, Qt::AscendingOrder);
}

void playerWidget::setTag(const QString &text)
{
    // Only a colour that parses reaches the style sheet, and only in its own notation.
    // The menu's colour names may carry a trailing blank ("DarkOliveGreen ").
    const QString colour = text.trimmed();
    if (colour.isEmpty() || !QColor::isValidColorName(colour)) {
        m_tag = QStringLiteral("transparent");
        return;
    }
    if (text == m_tag)
        return;
    m_tag = text;
    setStyleSheet(QStringLiteral("QFrame#playeritem { background-color: %1; }")
                      .arg(QColor(colour).name(QColor::HexArgb)));
}

void playerWidget::setKey(const QString &text)
{
    QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    const QString native = sequence.toString(QKeySequence::NativeText);
    if (native.isEmpty() || native.contains(QLatin1String("space"), Qt::CaseInsensitive))
        sequence = QKeySequence();
    m_key = sequence.toString(QKeySequence::NativeText);
    m_ui->keyLabel->setText(m_key);
    m_shortcut->setKey(sequence);
}

void playerWidget::setFileLenght(unsigned long ms, bool save)
{
    const unsigned long seconds = ms / 1000;
    if (ms == 0)
        m_size = QStringLiteral("?");
    else
        m_size
            = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    m_ui->sizeLabel->setText(m_size);
    if (save)
        saveSettings();
}

void playerWidget::setFileLenght(const QString &text)
{
    m_size = text;
    m_ui->sizeLabel->setText(m_size);
}

void playerWidget::calcLength(const QFileInfo &file)
{
    setFileLenght(lengthProbe(file.absoluteFilePath()), true);
}

void playerWidget::update()
{
    setFileLenght(lengthProbe(m_path), true);
    m_modified = QFileInfo(m_path).fileTime(QFileDevice::FileModificationTime);
    saveSettings();
}

void playerWidget::startEditing(const QString &placeholder, const QString &text, QLabel *label)
{
    QLineEdit *edit = m_ui->lineEdit;
    edit->setPlaceholderText(placeholder);
    edit->setText(text);
    label->hide();
    edit->show();
    edit->setFocus();
    edit->selectAll();
}

void playerWidget::setNameEditable(bool on)
{
    if (on) {
        startEditing(QString(), m_name, m_ui->nameLabel);
    } else {
        m_ui->lineEdit->hide();
        m_ui->nameLabel->show();
    }
}

void playerWidget::setKeyEditable(bool on)
{
    if (on) {
        startEditing(QStringLiteral(" "), m_key, m_ui->keyLabel);
    } else {
        m_ui->lineEdit->hide();
        m_ui->keyLabel->show();
    }
}

void playerWidget::isEditable(bool on)
{
    m_ui->menuButton->setVisible(on);
}

void playerWidget::setModified(const QDateTime &time)
{
    m_modified = time;
}

void playerWidget::on_iconButton()
{
    if (!m_owner)
        return;
    QTableWidget *table = m_owner->tableWidget();
    if (!table)
        return;
    table->setCurrentItem(m_owner);
    emit table->itemDoubleClicked(m_owner);
}

void playerWidget::on_menuButton()
{
    if (!itemMenu)
        return;
    const QList<QAction *> actions = itemMenu->actions();
    for (QAction *a : actions) {
        if (a->isCheckable())
            a->setChecked(a->data().toString() == m_tag);
        if (!a->isCheckable() && !a->isSeparator() && a->data().isValid() && a->data().toInt() == 1)
            a->setShortcut(QKeySequence(m_key, QKeySequence::NativeText));
    }
    QAction *chosen = itemMenu->exec(QCursor::pos());
    if (!chosen)
        return;
    const QVariant choice = chosen->data();
    if (chosen->isCheckable()) {
        if (!choice.toString().isEmpty()) {
            setTag(choice.toString());
            saveSettings();
        }
        return;
    }
    if (!choice.isValid())
        return;
    if (choice.toInt() == 0)
        setNameEditable(true);
    else if (choice.toInt() == 1)
        setKeyEditable(true);
}

void playerWidget::on_editfinished()
{
    if (g_finishing)
        return;
    g_finishing = true;
    QLineEdit *edit = m_ui->lineEdit;
    const QString text = edit->text();
    if (edit->placeholderText() == QLatin1String(" ")) {
        setKeyEditable(false);
        setKey(text);
    } else {
        setNameEditable(false);
        setName(text);
    }
    saveSettings();
    g_finishing = false;
}

void playerWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const int h = height();
    m_ui->iconButton->setFixedWidth(h);
    m_ui->menuButton->setFixedWidth(h);
    QSize size(h, h);
    const QList<QSize> sizes = m_icon.availableSizes(QIcon::Normal, QIcon::Off);
    for (const QSize &s : sizes) {
        if (s.width() < h)
            size = s;
        else
            break;
    }
    m_ui->iconButton->setIconSize(size);
    showName();
}

playerWidgetItem::playerWidgetItem(const QFileInfo &file, bool editable)
    : QTableWidgetItem(QString(), QTableWidgetItem::UserType)
    , m_widget(new playerWidget(this))
{
    m_widget->init(file, editable);
}

playerWidgetItem::~playerWidgetItem()
{
    if (!m_widget)
        return;
    m_widget->releaseOwner();
    // A row that never became a cell widget belongs to nobody else.
    if (!m_widget->parent())
        delete m_widget;
}
