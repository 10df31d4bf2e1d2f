// The keyboard command editor and the key-press lookup.
#include "foundation/ui/keycommandsdialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QWheelEvent>
#include <algorithm>

#include "foundation/ui/messagebox.h"
#include "ui_keycommands.h"

namespace {

const QString kGeometryKey = QStringLiteral("Geometry/KeyboardEditor");

constexpr int kKeyColumn = 0;
constexpr int kPlayerColumn = 1;
constexpr int kEditorColumn = 2;
constexpr int kLiveColumn = 3;

const QString kKeyCellStyle
    = QStringLiteral("QLabel { color: white; background-color: rgba(0,0,0,100); }");

} // namespace

MouseWheelWidgetAdjustmentGuard::MouseWheelWidgetAdjustmentGuard(QObject *parent)
    : QObject(parent)
{ }

bool MouseWheelWidgetAdjustmentGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && !widget->hasFocus()) {
            // Not accepted and not delivered: Qt passes the wheel on to the parents (the table).
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

KeyCommands::KeyCommands(QSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_commandNames(tk::keyCommandNames())
    , m_playerList(tk::playerKeyCommands())
    , m_editorList(tk::editorKeyCommands())
    , m_liveList(tk::liveKeyCommands())
    , m_form(std::make_unique<Ui::KeyCommands>())
    , m_settings(settings)
    , m_wheelGuard(new MouseWheelWidgetAdjustmentGuard(this))
{
    m_form->setupUi(this);
    // No widget takes the keyboard focus, so key presses reach the dialog and the main
    // window's filter.
    for (QWidget *w : std::initializer_list<QWidget *> { m_form->matrix, m_form->Add, m_form->Reset,
             m_form->Default, m_form->Delete, m_form->Cancel, m_form->Ok })
        w->setFocusPolicy(Qt::NoFocus);
    m_form->matrix->verticalHeader()->hide();
    m_form->matrix->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_savedGeometry = m_settings.value(kGeometryKey, geometry()).toRect();
    loadTable();
}

KeyCommands::~KeyCommands() = default;

void KeyCommands::loadTable()
{
    m_table = tk::loadKeyBindings(m_settings);
    fillMatrix();
}

void KeyCommands::setDefaults()
{
    m_table = tk::defaultKeyBindings();
    tk::removeUnusableKeyBindings(m_table);
}

void KeyCommands::retranslate()
{
    m_form->retranslateUi(this);
    for (int row = 0; row < m_form->matrix->rowCount(); ++row) {
        if (auto *label = qobject_cast<QLabel *>(m_form->matrix->cellWidget(row, kKeyColumn)))
            label->setToolTip(tr("Type in key. Combine with Ctrl or Alt."));
    }
}

QString KeyCommands::GetKeyText(int key, int modifiers)
{
    return tk::keyText(key, modifiers);
}

void KeyCommands::fillMatrix()
{
    m_form->matrix->setRowCount(0);
    for (int row = 0; row < m_table.size(); ++row)
        addMatrixRow(row);
}

void KeyCommands::addMatrixRow(int row)
{
    QTableWidget *matrix = m_form->matrix;
    const KeyBinding &binding = m_table[row];
    matrix->insertRow(row);

    auto *label = new QLabel(GetKeyText(binding.key, binding.modifiers));
    label->setCursor(Qt::IBeamCursor);
    label->setToolTip(tr("Type in key. Combine with Ctrl or Alt."));
    label->setStyleSheet(kKeyCellStyle);
    matrix->setCellWidget(row, kKeyColumn, label);

    const auto addChoice = [&](int column, const QList<KeyCmd> &list, qint32 command) {
        auto *box = new QComboBox;
        for (KeyCmd cmd : list)
            box->addItem(m_commandNames.value(static_cast<int>(cmd)));
        // A command the column does not offer shows as its first entry, "None".
        box->setCurrentIndex(std::max(0, int(list.indexOf(static_cast<KeyCmd>(command)))));
        box->setFocusPolicy(Qt::NoFocus);
        box->installEventFilter(m_wheelGuard);
        matrix->setCellWidget(row, column, box);
    };
    addChoice(kPlayerColumn, m_playerList, binding.player);
    addChoice(kEditorColumn, m_editorList, binding.editor);
    addChoice(kLiveColumn, m_liveList, binding.live);
}

QList<KeyCmd> KeyCommands::KeyPress(QKeyEvent *event)
{
    if (!event)
        return { KeyCmd::None, KeyCmd::None, KeyCmd::None };
    if (isActiveWindow()) {
        event->accept();
        captureKey(event);
        return {};
    }
    return tk::lookupKeyCommands(m_table, event->key(), int(event->modifiers()));
}

void KeyCommands::captureKey(QKeyEvent *event)
{
    QTableWidget *matrix = m_form->matrix;
    const int row = matrix->currentRow();
    if (row < 0 || row >= m_table.size() || matrix->currentColumn() != kKeyColumn)
        return;
    const int key = event->key();
    const int modifiers = int(event->modifiers());
    if (!tk::isBindableKey(key))
        return;
    const int holder = tk::findKeyBinding(m_table, key, modifiers);
    if (holder >= 0) {
        matrix->selectRow(holder);
        return;
    }
    m_table[row].key = key;
    m_table[row].modifiers = modifiers;
    if (auto *label = qobject_cast<QLabel *>(matrix->cellWidget(row, kKeyColumn)))
        label->setText(GetKeyText(key, modifiers));
}

void KeyCommands::on_Ok_pressed()
{
    QTableWidget *matrix = m_form->matrix;
    const int rows = std::min(matrix->rowCount(), int(m_table.size()));
    for (int row = 0; row < rows; ++row) {
        const auto take = [&](int column, const QList<KeyCmd> &list, qint32 &command) {
            const auto *box = qobject_cast<QComboBox *>(matrix->cellWidget(row, column));
            const int index = box ? box->currentIndex() : -1;
            if (index >= 0 && index < list.size())
                command = static_cast<qint32>(list[index]);
        };
        take(kPlayerColumn, m_playerList, m_table[row].player);
        take(kEditorColumn, m_editorList, m_table[row].editor);
        take(kLiveColumn, m_liveList, m_table[row].live);
    }
    tk::saveKeyBindings(m_settings, m_table);
    m_table.removeIf([](const KeyBinding &b) { return b.key == 0; });
    m_committed = m_table;
    fillMatrix();
    emit hideme();
}

void KeyCommands::on_Cancel_pressed()
{
    m_table = m_committed;
    fillMatrix();
    emit hideme();
}

void KeyCommands::on_Add_pressed()
{
    m_table.append(KeyBinding {});
    const int row = int(m_table.size()) - 1;
    addMatrixRow(row);
    m_form->matrix->setCurrentCell(row, kKeyColumn);
}

void KeyCommands::on_Reset_pressed()
{
    m_table = m_committed;
    fillMatrix();
}

void KeyCommands::on_Default_pressed()
{
    setDefaults();
    fillMatrix();
}

void KeyCommands::on_Delete_pressed()
{
    QList<int> rows;
    for (const QModelIndex &index : m_form->matrix->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        if (row < m_table.size())
            m_table.removeAt(row);
        m_form->matrix->removeRow(row);
    }
}

void KeyCommands::showEvent(QShowEvent *event)
{
    // A spontaneous show is the window system restoring a minimised dialog: the edits go on.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    m_committed = m_table;
    if (!m_savedGeometry.isEmpty())
        AdjustWindowPosition(this, &m_savedGeometry);
    fillMatrix();
    m_form->Cancel->setDown(false);
    m_form->Ok->setDown(false);
    QDialog::showEvent(event);
}

void KeyCommands::hideEvent(QHideEvent *event)
{
    // A spontaneous hide is the window system minimising the dialog: the edits are kept.
    if (event->spontaneous()) {
        QDialog::hideEvent(event);
        return;
    }
    m_table = m_committed;
    m_savedGeometry = getWindowPosition(this);
    m_settings.setValue(kGeometryKey, m_savedGeometry);
    QDialog::hideEvent(event);
}

void KeyCommands::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}
