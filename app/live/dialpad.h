// The phone interface of the live panel: the number entry laid over the panel, the floating
// key pad that sends key tones while a stream is live and keeps the call history, and the list
// window of recent numbers.
#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QListWidgetItem;
class QPushButton;

namespace Ui {
class DailPad;
class DailInput;
class DailHistory;
}

class DialInput : public QFrame
{
    Q_OBJECT

public:
    explicit DialInput(QWidget *parent = nullptr);
    ~DialInput() override;
    DialInput(const DialInput &) = delete;
    DialInput &operator=(const DialInput &) = delete;

    QLineEdit *lineEdit() const;
    QPushButton *clearButton() const;

private:
    std::unique_ptr<Ui::DailInput> ui;
};

class DialHistory : public QFrame
{
    Q_OBJECT

public:
    explicit DialHistory(QWidget *parent = nullptr);
    ~DialHistory() override;
    DialHistory(const DialHistory &) = delete;
    DialHistory &operator=(const DialHistory &) = delete;

    void updateList(const QList<QString> &numbers);
    Ui::DailHistory *form() const { return ui.get(); }

signals:
    void clearHistory();
    void accept(const QString &number);

private slots:
    void on_listWidget_itemClicked(QListWidgetItem *item);
    void on_pushCancel_clicked();
    void on_pushClear_clicked();

private:
    std::unique_ptr<Ui::DailHistory> ui;
};

class DialPad : public QFrame
{
    Q_OBJECT

public:
    // The longest number handed on to a call.
    static constexpr int kMaxNumberLength = 254;

    explicit DialPad(QWidget *parent = nullptr);
    // Stores the call history in "Options/Dailhistory".
    ~DialPad() override;
    DialPad(const DialPad &) = delete;
    DialPad &operator=(const DialPad &) = delete;

    void setInput(DialInput *input);
    QString currentNr() const;
    // The current number was answered: it moves to the front of the history.
    void called();

    QStringList callHistory() const { return history; }
    DialHistory *historyFrame() const { return m_history; }
    Ui::DailPad *form() const { return ui.get(); }

protected:
    void resizeEvent(QResizeEvent *event) override { QFrame::resizeEvent(event); }

private slots:
    void on_buttonRecent_clicked();
    void on_buttonUndo_clicked();
    void on_buttonDelete_clicked();
    void button_clicked();
    void clear_clicked();
    void selectionChanged();
    void clearHistory();
    void fromHistory(const QString &number);

private:
    void deleteRememberedSelection();
    QList<QPushButton *> keys() const;

    std::unique_ptr<Ui::DailPad> ui;
    DialHistory *m_history = nullptr;
    QLineEdit *edit = nullptr;
    QStringList history;
    int selectionStart = 0;
    int selectionLength = 0;
};
