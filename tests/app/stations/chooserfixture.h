// A station chooser on a fresh settings folder with the real credential cipher and a real
// engine controller; the test stands in for the main window.
#pragma once

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/stations/ui/choosestation.h"
#include "storefixture.h"
#include "ui_choosestation.h"

namespace tk::test {

// Puts a choosestation on an ini file and a key file in a temporary folder that is deleted with
// the fixture. The credential cipher reaches the chooser as two lambdas, and the phonebook store
// is borrowed from the chooser rather than built here. A test writes and registers books, works
// the widget through ui(), and reads back tree rows and tab captions. A message box blocks its
// caller, so answerNextBox() has to be armed before the action that opens one.
class ChooserFixture
{
public:
    ChooserFixture()
        : settings(m_dir.filePath(QStringLiteral("TESK STUDIO.tkup")), QSettings::IniFormat)
        , cipher(m_dir.filePath(QStringLiteral("credentials.key")), QByteArrayLiteral("inst-1"))
        , controller(std::make_unique<CLiveLib>())
    {
        // Search paths are global to the process, so a second fixture must not add the theme
        // folder again.
        if (QDir::searchPaths(QStringLiteral("theme")).isEmpty())
            QDir::addSearchPath(QStringLiteral("theme"), QStringLiteral(":/theme"));
        phonebookIO::Cipher c;
        // Both lambdas hold this, so the fixture must stay where it was built and the cipher must
        // outlive the chooser.
        c.encrypt = [this](const QString &t) { return cipher.encrypt(t); };
        c.decrypt = [this](const QString &t) { return cipher.decrypt(t).text; };
        chooser = std::make_unique<choosestation>(settings, c, controller.get());
        store = chooser->store;
    }
    ~ChooserFixture()
    {
        chooser.reset();
        controller.reset();
    }

    void writeBook(const QString &name, const std::vector<StationProfile> &stations) const
    {
        QDir().mkpath(store->phonebookPath);
        QFile f(store->phonebookPath + name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(csvOf(stations));
    }
    void registerBook(const QString &name, const QString &url)
    {
        settings.setValue(QStringLiteral("Phonebooks/") + name, cipher.encrypt(url));
    }
    Ui::choosestation *ui() const { return chooser->form(); }
    QTreeWidget *tree() const { return ui()->StationList; }
    // The rows the user sees at the top of the tree (stations when the root is a book row).
    QStringList visibleTopTexts() const
    {
        // Goes through the model from rootIndex(), because topLevelItem() would list the books
        // even when one book is the root.
        QStringList out;
        QAbstractItemModel *m = tree()->model();
        const QModelIndex root = tree()->rootIndex();
        for (int r = 0; r < m->rowCount(root); ++r)
            out << m->index(r, 0, root).data().toString();
        return out;
    }
    // A null row gives an empty list, so the result of rowNamed() can be passed in unchecked.
    QStringList childTexts(QTreeWidgetItem *row) const
    {
        QStringList out;
        for (int i = 0; row && i < row->childCount(); ++i)
            out << row->child(i)->text(0);
        return out;
    }
    QStringList tabTexts() const
    {
        QStringList out;
        for (int i = 0; chooser->tabs() && i < chooser->tabs()->count(); ++i)
            out << chooser->tabs()->tabText(i);
        return out;
    }
    int tabOf(const QString &file) const
    {
        for (int i = 0; chooser->tabs() && i < chooser->tabs()->count(); ++i) {
            if (chooser->tabs()->tabData(i).toString() == file)
                return i;
        }
        return -1;
    }
    QTreeWidgetItem *rowNamed(const QString &name) const
    {
        const auto found = tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Answers the next message box with button (Yes or No) and records its title and text.
    void answerNextBox(QMessageBox::StandardButton button)
    {
        boxTitle.clear();
        boxText.clear();
        // Drops the handler of an earlier call, which would otherwise answer with its old button
        // too.
        boxTimer.disconnect();
        boxTimer.setInterval(10);
        QObject::connect(&boxTimer, &QTimer::timeout, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxTimer.stop();
            // Title and text are read before the click, since the click ends the box.
            boxTitle = box->windowTitle();
            boxText = box->text();
            boxIcon = box->icon();
            box->button(button)->click();
        });
        boxTimer.start();
    }

private:
    QTemporaryDir m_dir;

public:
    // Declared after m_dir, which the paths need first and which must be removed last.
    QSettings settings;
    tk::CredentialCipher cipher;
    std::unique_ptr<CLiveLib> controller;
    std::unique_ptr<choosestation> chooser;
    phonebookIO *store = nullptr;
    QTimer boxTimer;
    QString boxTitle;
    QString boxText;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
};

// Whether two icons show the same picture at the tree's icon size.
inline bool samePicture(const QIcon &a, const QIcon &b)
{
    // Two missing icons do not count as the same picture.
    if (a.isNull() || b.isNull())
        return false;
    return a.pixmap(24, 24).toImage() == b.pixmap(24, 24).toImage();
}

} // namespace tk::test
