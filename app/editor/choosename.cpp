/*
 * Runs a dialog that asks for one text and, in template mode, keeps m_pattern in step with three
 * lists. The constructor fills the lists, presets them from the given template and then connects
 * them, so that a later list change, or showing the dialog, rebuilds m_pattern and the example.
 * Run through showExec it ends with accept or reject; shown in another way it emits hideme and
 * leaves the hiding to its owner. Its rectangle is read from the settings on show and written back
 * on hide.
 */
#include "app/editor/choosename.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QStringList>

#include "app/controller/clivelib.h"
#include "app/settings/settingsfile.h"
#include "foundation/filenames.h"
#include "foundation/ui/messagebox.h"
#include "ui_choosename.h"

bool isDarkStyle = true;

namespace {

const QLatin1String kGeometryKey("Geometry/ChooseName");

// Index of a list entry: begin and end lists, then the name list.
enum { None = 0, Counter = 1, Stamp = 2 };
enum { ProjectName = 0, StationName = 1, CallerId = 2 };

bool has(const QString &piece, char letter)
{
    return piece.contains(QLatin1Char(letter));
}

} // namespace

choosename::choosename(QWidget *parent, const QString &title, const QString &label,
    const QString &text, const QString &mode)
    : QDialog(parent)
    , ui(std::make_unique<Ui::choosename>())
    , m_title(title)
    , m_label(label)
{
    ui->setupUi(this);
    // This ends in retranslate, which reads m_title and m_label, so both must be set before the
    // constructor body.
    fillLists();
    ui->buttonShowPW->hide();
    if (mode.isEmpty()) {
        ui->frameFormat->hide();
    } else if (mode == QLatin1String("pw")) {
        ui->frameFormat->hide();
        ui->name->setEchoMode(QLineEdit::Password);
        ui->name->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        ui->buttonShowPW->setIcon(
            QIcon(isDarkStyle ? QStringLiteral(":/ShowPWlight") : QStringLiteral(":/ShowPWdark")));
        ui->buttonShowPW->show();
    } else {
        m_pattern = mode;
        // The preset comes before the connections, so setting the lists does not call showExample
        // and m_pattern keeps the caller's text for now.
        presetLists(mode);
        for (QComboBox *list : { ui->comboBegin, ui->comboName, ui->comboEnd })
            connect(list, &QComboBox::currentIndexChanged, this, &choosename::showExample);
    }
    ui->name->setText(text);
    ui->statustext->hide();
    raise();
}

choosename::~choosename() = default;

// The codes are stored as item data and the texts stay blank until retranslate sets them, so a
// change of language leaves the codes and the selection alone. The order of the items must match
// the enums above.
void choosename::fillLists()
{
    for (QComboBox *list : { ui->comboBegin, ui->comboEnd }) {
        list->addItem(QString(), QString());
        list->addItem(QString(), QStringLiteral("%n"));
        list->addItem(QString(), QStringLiteral("%s"));
    }
    ui->comboName->addItem(QString(), QStringLiteral("%b"));
    ui->comboName->addItem(QString(), QStringLiteral("%d"));
    ui->comboName->addItem(QString(), QStringLiteral("%i"));
    retranslate();
}

void choosename::retranslate()
{
    // This writes the form's own texts, so the title, label and list texts have to follow it.
    ui->retranslateUi(this);
    // The request's title and label stand in for the form's.
    setWindowTitle(m_title);
    if (!m_label.isEmpty())
        ui->labelName->setText(m_label);
    for (QComboBox *list : { ui->comboBegin, ui->comboEnd }) {
        list->setItemText(None, tr("None"));
        list->setItemText(Counter, tr("File Counter"));
        list->setItemText(Stamp, tr("DateTime stamp"));
    }
    ui->comboName->setItemText(ProjectName, tr("Use Project Name"));
    ui->comboName->setItemText(StationName, tr("Use Station Name"));
    ui->comboName->setItemText(CallerId, tr("Use Caller Id"));
}

// Splits the template at underscores and looks for code letters: "%n_%d" gives Counter,
// StationName, None, and "%b_%n" gives None, ProjectName, Counter.
void choosename::presetLists(const QString &mode)
{
    int begin = None, name = ProjectName, end = None;
    const auto nameFrom = [&name](const QString &piece) {
        if (has(piece, 'd'))
            name = StationName;
        if (has(piece, 'i'))
            name = CallerId;
    };
    const auto endFrom = [](const QString &piece, int &list) {
        if (has(piece, 'n'))
            list = Counter;
        if (has(piece, 's'))
            list = Stamp;
    };
    const QStringList pieces = mode.split(QLatin1Char('_'), Qt::KeepEmptyParts);
    switch (pieces.size()) {
    case 1:
        nameFrom(pieces[0]);
        break;
    // With two pieces either one can be the name, so both are searched for it.
    case 2:
        endFrom(pieces[0], begin);
        nameFrom(pieces[0]);
        nameFrom(pieces[1]);
        endFrom(pieces[1], end);
        break;
    case 3:
        endFrom(pieces[0], begin);
        nameFrom(pieces[1]);
        endFrom(pieces[2], end);
        break;
    default:
        break;
    }
    ui->comboBegin->setCurrentIndex(begin);
    ui->comboName->setCurrentIndex(name);
    ui->comboEnd->setCurrentIndex(end);
}

QString choosename::stationName() const
{
    const CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return QString();
    const char *name = ctl->stationProfile.stationName;
    // qstrnlen stops at the size of the array, so a name that fills it without a closing zero is
    // not read past its end.
    return QString::fromUtf8(name, int(qstrnlen(name, sizeof(ctl->stationProfile.stationName))));
}

void choosename::showExample()
{
    // While the example is hidden nothing is rebuilt, so m_pattern stays as the constructor left
    // it.
    if (!ui->example->isVisibleTo(this))
        return;
    QString pattern;
    if (ui->comboBegin->currentIndex() > None)
        pattern = ui->comboBegin->currentData().toString() + QLatin1Char('_');
    pattern += ui->comboName->currentData().toString();
    if (ui->comboEnd->currentIndex() > None)
        pattern += QLatin1Char('_') + ui->comboEnd->currentData().toString();
    // The template is stored before the sample values go in. Counter with the project name "News"
    // stores "%n_%b", while the example becomes "001_News" and then "001 News".
    m_pattern = pattern;

    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    QString example = pattern;
    example.replace(QLatin1String("%b"), ui->name->text());
    example.replace(QLatin1String("%i"), tr("Caller Id"));
    example.replace(QLatin1String("%d"), stationName());
    example.replace(QLatin1String("%n"), QLatin1String("001"));
    example.replace(QLatin1String("%s"), now.toString(QStringLiteral("yyMMdd-HHmmss")));
    example.replace(QLatin1Char('_'), QLatin1Char(' '));
    example.replace(QLatin1Char('.'), QLatin1Char(' '));
    sanitizeFileName(example);
    ui->example->setText(example);
}

void choosename::SetComment(const QString &comment)
{
    ui->statustext->setText(comment);
    ui->statustext->show();
}

bool choosename::showExec()
{
    connect(ui->OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Set before exec so that closeEvent lets QDialog close the dialog; hideEvent clears it again.
    m_modal = true;
    return exec() == QDialog::Accepted;
}

QString choosename::theText() const
{
    return ui->name->text();
}

// Cleans a copy, so the field and theText keep what was typed. If sanitizeFileName returns false
// nothing is emitted; otherwise the name goes out before the request to hide.
void choosename::on_OK_clicked()
{
    QString name = ui->name->text();
    if (!sanitizeFileName(name))
        return;
    emit newText(name, m_pattern);
    emit hideme();
}

void choosename::on_Cancel_clicked()
{
    emit hideme();
}

void choosename::on_name_textChanged(const QString &text)
{
    ui->OK->setEnabled(!text.isEmpty());
}

void choosename::on_buttonShowPW_pressed()
{
    ui->name->setEchoMode(QLineEdit::Normal);
}

void choosename::on_buttonShowPW_released()
{
    ui->name->setEchoMode(QLineEdit::Password);
}

void choosename::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QRect fallback(QPoint(0, 0), frameGeometry().size());
    if (const QWidget *owner = parentWidget()) {
        fallback.moveCenter(owner->geometry().center());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        fallback.moveCenter(screen->availableGeometry().center());
    }
    m_geometry = tk::settingsfile::inisettings().value(kGeometryKey, fallback).toRect();
    // A stored top of 5 becomes 20 and one of 60 stays; moveTop keeps the size.
    if (m_geometry.top() <= 19)
        m_geometry.moveTop(20);
    AdjustWindowPosition(this, &m_geometry);
    showExample();
    raise();
}

void choosename::hideEvent(QHideEvent *event)
{
    m_geometry = getWindowPosition(this);
    tk::settingsfile::inisettings().setValue(kGeometryKey, m_geometry);
    m_modal = false;
    QDialog::hideEvent(event);
}

// A visible dialog that is not modal refuses the close and asks its owner to hide it; otherwise
// QDialog handles the event.
void choosename::closeEvent(QCloseEvent *event)
{
    if (isVisible() && !m_modal) {
        event->ignore();
        emit hideme();
        return;
    }
    QDialog::closeEvent(event);
}
