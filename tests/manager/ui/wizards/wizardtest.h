// What the manager's wizard tests share: the wizard on a manager, shown on screen, paged on and
// finished as a user does it, its pictures, and its child widgets found by their text or
// accessible name.
#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <QWizard>
#include <QtTest>
#include <memory>

#include <QLatin1String>

class Manager;

namespace tk::test {

// The first child of root of type T whose text or accessible name is text; null when none.
template <typename T> T *child(QWidget *root, const QString &text)
{
    const QList<T *> all = root->findChildren<T *>();
    for (T *w : all) {
        if (w->text() == text || w->accessibleName() == text)
            return w;
    }
    return nullptr;
}

// A wizard of type W, used like the wizard itself: w->currentId(), w.get().
template <typename W> class WizardUnderTest
{
public:
    // A new wizard on manager, shown and exposed.
    void make(Manager *manager)
    {
        m_wizard = std::make_unique<W>(nullptr, manager);
        m_wizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_wizard.get()));
    }
    void reset() { m_wizard.reset(); }
    W *get() const { return m_wizard.get(); }
    W *operator->() const { return m_wizard.get(); }

    // Next, and the page shown then.
    int next()
    {
        m_wizard->next();
        return m_wizard->currentId();
    }
    // A click on Finish, which must be shown and enabled.
    void finish()
    {
        QAbstractButton *button = m_wizard->button(QWizard::FinishButton);
        QVERIFY(button->isVisible() && button->isEnabled());
        button->click();
    }
    // The wizard as shown, which must be a picture; saved as name in TK_SCREENSHOT_DIR when that
    // is set (tools/screenshot-managerwizards.sh).
    void shoot(const QString &name) const
    {
        const QImage shot = m_wizard->grab().toImage();
        QVERIFY(!shot.isNull() && shot.width() > 200);
        const QString folder = qEnvironmentVariable("TK_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(shot.save(QDir(folder).filePath(name)));
    }
    template <typename T> T *child(const char *text) const
    {
        return tk::test::child<T>(m_wizard.get(), QLatin1String(text));
    }

private:
    std::unique_ptr<W> m_wizard;
};

} // namespace tk::test
