/*
 * Lets the operator compose a number from a pad, an entry or a list of recent numbers, and sends
 * key tones along the way. The pad writes into an entry it is given through setInput; until then
 * its slots leave the number alone and currentNr is empty. It keeps the history in memory between
 * construction and destruction, newest first, and passes it to the list window at each opening.
 * The list answers by signals: a chosen number returns to the entry, a clear request empties the
 * pad's history.
 */
#include "app/live/dialpad.h"

#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>

#include "app/controller/clivelib.h"
#include "app/settings/settingsfile.h"
#include "ui_dailhistory.h"
#include "ui_dailinput.h"
#include "ui_dailpad.h"

namespace {

const QString kHistoryKey = QStringLiteral("Options/Dailhistory");

// A key tone is sent only into a live stream.
bool streamLive(const CLiveLib *ctl)
{
    // The state must have reached 10 and one of the four flags must be set: at state 10 with all
    // flags false no tone is sent.
    return ctl && ctl->connectState >= 10
        && (ctl->micOn || ctl->playOn || ctl->serverMode || ctl->receiveOnly);
}

} // namespace

// --- number entry -------------------------------------------------------------------------

DialInput::DialInput(QWidget *parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::DailInput>())
{
    ui->setupUi(this);
}

DialInput::~DialInput() = default;

QLineEdit *DialInput::lineEdit() const
{
    return ui->lineEdit;
}

QPushButton *DialInput::clearButton() const
{
    return ui->pushClear;
}

// --- history list -------------------------------------------------------------------------

DialHistory::DialHistory(QWidget *parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::DailHistory>())
{
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    ui->setupUi(this);
    // Read after setupUi, which sets the form's title; the frameless window has no title bar to
    // show it.
    ui->labelTitle->setText(windowTitle());
    setWindowModality(Qt::ApplicationModal);
}

DialHistory::~DialHistory() = default;

void DialHistory::updateList(const QList<QString> &numbers)
{
    ui->listWidget->clear();
    for (const QString &n : numbers)
        ui->listWidget->addItem(n);
    // No row stays preselected and Cancel takes the focus, so a stray key press neither picks a
    // number nor clears the list.
    ui->listWidget->setCurrentRow(-1);
    ui->listWidget->clearSelection();
    ui->pushCancel->setFocus();
}

void DialHistory::on_listWidget_itemClicked(QListWidgetItem *item)
{
    hide();
    if (item && !item->text().isEmpty())
        emit accept(item->text());
}

void DialHistory::on_pushCancel_clicked()
{
    hide();
}

void DialHistory::on_pushClear_clicked()
{
    ui->listWidget->clear();
    emit clearHistory();
    hide();
}

// --- key pad ------------------------------------------------------------------------------

DialPad::DialPad(QWidget *parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::DailPad>())
{
    ui->setupUi(this);
    // The panel sizes the pad to the main window's height: the key images scale with it.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    QWidget *historyParent = parent ? parent->parentWidget() : nullptr;
    // Freed with the pad when it has no other owner.
    m_history = new DialHistory(historyParent);
    connect(m_history, &DialHistory::clearHistory, this, &DialPad::clearHistory);
    connect(m_history, &DialHistory::accept, this, &DialPad::fromHistory);
    history = tk::settingsfile::inisettings().value(kHistoryKey).toStringList();
}

DialPad::~DialPad()
{
    tk::settingsfile::inisettings().setValue(kHistoryKey, history);
    if (!m_history->parent())
        delete m_history;
}

QList<QPushButton *> DialPad::keys() const
{
    return { ui->button1, ui->button2, ui->button3, ui->button4, ui->button5, ui->button6,
        ui->button7, ui->button8, ui->button9, ui->buttonStar, ui->button0, ui->buttonHekje };
}

// The keys are connected here and not in the constructor, so they act only once there is an entry.
// Call it once per pad: a second call would connect each key again, and one press would insert its
// text twice.
void DialPad::setInput(DialInput *input)
{
    if (!input)
        return;
    connect(input->clearButton(), &QPushButton::clicked, this, &DialPad::clear_clicked);
    edit = input->lineEdit();
    connect(edit, &QLineEdit::selectionChanged, this, &DialPad::selectionChanged);
    for (QPushButton *key : keys())
        connect(key, &QPushButton::clicked, this, &DialPad::button_clicked);
    if (history.isEmpty())
        edit->clear();
    else
        edit->setText(history.first());
}

void DialPad::deleteRememberedSelection()
{
    // The selection must be restored first: del() removes the selected text, but just one
    // character when nothing is selected.
    edit->setSelection(selectionStart, selectionLength);
    edit->del();
    selectionStart = 0;
    selectionLength = 0;
}

void DialPad::button_clicked()
{
    if (!edit)
        return;
    if (auto *key = qobject_cast<QPushButton *>(sender())) {
        if (selectionLength > 0)
            deleteRememberedSelection();
        edit->insert(key->text());
        CLiveLib *ctl = ControlLiveLib.load();
        // The tone is chosen by the button's auto-repeat interval, so changing that property in
        // the form changes what is sent.
        if (streamLive(ctl))
            if (EngineApi *e = ctl->engine.load())
                e->startDtmfTone(key->autoRepeatInterval(), 100);
    }
    edit->setFocus(Qt::OtherFocusReason);
}

void DialPad::on_buttonDelete_clicked()
{
    if (!edit)
        return;
    if (selectionLength > 0)
        deleteRememberedSelection();
    else
        edit->backspace();
    edit->setFocus(Qt::OtherFocusReason);
}

void DialPad::selectionChanged()
{
    // Changes without focus are ignored, so a selection lost by clicking a pad key is still
    // remembered for that key to replace.
    if (!edit || !edit->hasFocus())
        return;
    selectionStart = edit->selectionStart();
    selectionLength = edit->selectionLength();
    // QLineEdit gives -1 as the start when nothing is selected; 0 is stored instead.
    if (selectionLength == 0)
        selectionStart = 0;
}

void DialPad::clear_clicked()
{
    if (!edit)
        return;
    edit->clear();
    edit->setFocus(Qt::OtherFocusReason);
}

void DialPad::on_buttonUndo_clicked()
{
    if (!edit)
        return;
    if (history.isEmpty())
        edit->clear();
    else
        edit->setText(history.first());
}

QString DialPad::currentNr() const
{
    return edit ? edit->text().left(kMaxNumberLength) : QString();
}

void DialPad::called()
{
    if (!edit)
        return;
    const QString number = edit->text();
    // Removing before prepending keeps each number once: with 12, 34, 56 in the list, calling 34
    // gives 34, 12, 56.
    history.removeAll(number);
    history.prepend(number);
}

void DialPad::on_buttonRecent_clicked()
{
    m_history->updateList(history);
    m_history->show();
}

void DialPad::fromHistory(const QString &number)
{
    if (edit && !number.isEmpty())
        edit->setText(number);
}

void DialPad::clearHistory()
{
    history.clear();
}
