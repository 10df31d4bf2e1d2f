// The window grid the instances of one machine share over the bus "WATCHPOS": the window the
// user drags tells the others where it is, and they line up in its grid; the lock state of the
// windows follows the same way. Also the window's move handling.
#include <QAction>
#include <QCursor>
#include <QDataStream>
#include <QDebug>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <climits>

#include "app/live/info.h"
#include "app/live/studiowindow.h"
#include "app/main/mainwindow.h"
#include "app/player/answer.h"
#include "app/player/player.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/bus/busframe.h"
#include "foundation/bus/multicastsocketserver.h"
#include "ui_mainwindow.h"

namespace {

const QString kWatchPositionBus = QStringLiteral("WATCHPOS");
constexpr int kPositionSaveMs = 1000;
// The position message: left, top, right, bottom (signed 32-bit) and the lock flag.
constexpr int kPositionMessageBytes = 17;
constexpr int kMaxGridColumns = 99;

struct PositionMessage
{
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    bool locked = false;
};

bool readPositionMessage(const QByteArray &data, PositionMessage *message)
{
    if (data.size() < kPositionMessageBytes)
        return false;
    QDataStream in(data);
    quint8 lock = 0;
    in >> message->left >> message->top >> message->right >> message->bottom >> lock;
    message->locked = lock != 0;
    return in.status() == QDataStream::Ok;
}

} // namespace

void MainWindow::moveEvent(QMoveEvent *event)
{
    m_geometry = geometry();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->availableGeometry().contains(event->pos())) {
            m_mainscreen_geometry = screen->availableGeometry();
            break;
        }
    }
    if (m_info)
        m_info->moveInfo(m_mainscreen_geometry);
    if (m_live)
        m_live->moveDailPad(m_mainscreen_geometry);
    WatchPosition();
    // The player and the answering machine keep their place beside the window.
    QPoint moved = event->pos() - event->oldPos();
    if (m_player)
        m_player->movePlayer(moved);
    if (m_answer)
        m_answer->moveAnswer(moved);
}

void MainWindow::ensureWatchPositionBus()
{
    if (m_watchPositionPipe)
        return;
    m_watchPositionPipe = new MultiCastSocketServer(
        this, kWatchPositionBus, 0, tk::busKey(&tk::settingsfile::inisettings()));
    connect(m_watchPositionPipe, &MultiCastSocketServer::dataFromServer, this,
        &MainWindow::messageWatchPositionPipe);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this,
            &MainWindow::availableGeometryChanged);
}

void MainWindow::WatchPosition()
{
    ensureWatchPositionBus();
    // Only the window under the cursor (the one being dragged or resized) speaks: the windows
    // that snap to it stay silent.
    if (frameGeometry().contains(QCursor::pos()))
        SendlockOnPosition();
    if (m_positionSaveTimer)
        m_positionSaveTimer->start(kPositionSaveMs);
}

void MainWindow::SendlockOnPosition()
{
    if (!m_watchPositionPipe)
        return;
    const QRect frame = frameGeometry();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(frame.left()) << qint32(frame.top()) << qint32(frame.right())
        << qint32(frame.bottom()) << quint8(ui->actionLock_Window->isChecked() ? 1 : 0);
    m_watchPositionPipe->broadcastData(bytes);
}

void MainWindow::SendGridColumns()
{
    if (m_watchPositionPipe)
        m_watchPositionPipe->broadcastData(
            QStringLiteral("syncset%1").arg(gridColumns()).toLocal8Bit());
}

int MainWindow::gridColumns() const
{
    return m_options ? m_options->model().autoGrid : 0;
}

void MainWindow::messageWatchPositionPipe(QByteArray bytes, quint16 sender)
{
    if (!m_watchPositionPipe)
        return;
    const quint16 own = m_watchPositionPipe->ownId();
    const QString text = QString::fromLocal8Bit(bytes);
    if (text.startsWith(QLatin1String("pingrequest"))) {
        // A member has just joined: it learns the columns.
        if (sender != own)
            SendGridColumns();
        return;
    }
    if (text.startsWith(QLatin1String("serverlost")))
        return;
    if (text.contains(QLatin1String("syncset"))) {
        QString rest = text;
        rest.remove(QStringLiteral("syncset"));
        bool ok = false;
        const int value = rest.toInt(&ok);
        // No number, or one too big for an int: no grid. Negative and 100 or more: ignored.
        if (!ok) {
            if (m_options)
                m_options->setFixedAutoGrid(0);
        } else if (value >= 0 && value <= kMaxGridColumns && m_options) {
            m_options->setFixedAutoGrid(value);
        }
        // The first member answers every grid message with its place: the others line up.
        if (gridColumns() != 0 && own == 1)
            SendlockOnPosition();
        return;
    }
    if (sender == own)
        return;
    PositionMessage message;
    if (!readPositionMessage(bytes, &message))
        return;
    if (message.locked != ui->actionLock_Window->isChecked())
        ui->actionLock_Window->setChecked(message.locked);
    const QRect r(QPoint(message.left, message.top), QPoint(message.right, message.bottom));
    const qint64 w = qint64(message.right) - message.left + 1;
    const qint64 h = qint64(message.bottom) - message.top + 1;
    if (w < 1 || h < 1)
        return;
    if (gridColumns() != 0 && !testOnGrid(r))
        SnapToGrid(r, sender);
}

bool MainWindow::testOnGrid(QRect r)
{
    const qint64 w = qint64(r.right()) - r.left() + 1;
    const qint64 h = qint64(r.bottom()) - r.top() + 1;
    if (gridColumns() == 0 || w < 1 || h < 1)
        return false;
    const QPoint at = frameGeometry().topLeft();
    return (qint64(at.x()) - r.left()) % w == 0 && (qint64(at.y()) - r.top()) % h == 0;
}

void MainWindow::SnapToGrid(QRect r, quint16 sender)
{
    const int columns = gridColumns();
    if (columns == 0 || !m_watchPositionPipe)
        return;
    const qint64 w = qint64(r.right()) - r.left() + 1;
    const qint64 h = qint64(r.bottom()) - r.top() + 1;
    if (w < 1 || h < 1)
        return;
    const int own = int(m_watchPositionPipe->ownId()) - 1;
    const int other = int(sender) - 1;
    const int dc = own % columns - other % columns;
    const int dr = own / columns - other / columns;
    const qint64 x = r.left() + dc * w;
    const qint64 y = r.top() + dr * h;
    // A cell no screen coordinate can hold is not moved to.
    if (x < INT_MIN / 2 || x > INT_MAX / 2 || y < INT_MIN / 2 || y > INT_MAX / 2)
        return;
    move(int(x), int(y));
}

void MainWindow::on_actionLock_Window_toggled(bool checked)
{
    tk::settingsfile::inisettings().setValue(QStringLiteral("Geometry/MainWindowLock"), checked);
    const bool wasVisible = isVisible();
    QPoint at = pos();
    const Qt::WindowFlags type = windowFlags() & Qt::WindowType_Mask;
    if (checked)
        setWindowFlags(type | Qt::FramelessWindowHint);
    else
        setWindowFlags(type | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // A window partly off the top or left edge comes back on screen; a new set of hints hides
    // the window, so it is shown again.
    at.setX(qMax(0, at.x()));
    at.setY(qMax(0, at.y()));
    move(at);
    if (wasVisible)
        show();
}

void MainWindow::availableGeometryChanged(QRect rect)
{
    Q_UNUSED(rect);
}
