// The naming dialog: asks for one text. In pattern mode it also composes the template of
// automatically named files from three lists and shows an example name; in password mode the
// text is masked and a button shows it while held.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class choosename;
}

// True while the dark colour theme is applied (also before the first theme, which is dark by
// default); the main window's theme switch sets it.
extern bool isDarkStyle;

class choosename : public QDialog
{
    Q_OBJECT

public:
    // mode: empty for a plain name, "pw" for a password, any other text is the template the
    // lists start from.
    choosename(QWidget *parent, const QString &title, const QString &label, const QString &text,
        const QString &mode);
    ~choosename() override;
    choosename(const choosename &) = delete;
    choosename &operator=(const choosename &) = delete;

    void SetComment(const QString &comment);
    // Runs the dialog modally: true when it was accepted.
    bool showExec();
    // The name as typed, not cleaned.
    QString theText() const;
    // The template the lists make ("%b_%n" outside pattern mode).
    QString pattern() const { return m_pattern; }
    void retranslate();
    Ui::choosename *form() const { return ui.get(); }
    // Where the example's date and time come from (the local clock unless replaced).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    // The cleaned name and the template.
    void newText(const QString &name, const QString &pattern);
    // Asks the owner to hide the dialog.
    void hideme();

private slots:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_name_textChanged(const QString &text);
    void on_buttonShowPW_pressed();
    void on_buttonShowPW_released();
    void showExample();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillLists();
    void presetLists(const QString &mode);
    QString stationName() const;

    std::unique_ptr<Ui::choosename> ui;
    QString m_title, m_label;
    QString m_pattern { QStringLiteral("%b_%n") };
    bool m_modal = false;
    QRect m_geometry;
    std::function<QDateTime()> m_clock;
};
