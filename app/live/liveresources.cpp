#include "app/live/liveresources.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace tk::live {

namespace {
    QByteArray g_family;
    bool g_done = false;
} // namespace

void useBuiltInResources()
{
    if (g_done)
        return;
    g_done = true;
    // The drawn images join whatever the program has set for the two prefixes already (the
    // main window sets the theme folders first): without them the panel's buttons have no face.
    for (const char *prefix : { "theme", "themepui" }) {
        const QString name = QString::fromLatin1(prefix);
        const QString folder = QStringLiteral(":/") + name;
        if (!QDir::searchPaths(name).contains(folder))
            QDir::addSearchPath(name, folder);
    }
    QString family;
    for (const char *file :
        { ":/fonts/DejaVuSansCondensed.ttf", ":/fonts/DejaVuSansCondensed-Bold.ttf" }) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty())
            family = families.first();
    }
    if (family.isEmpty())
        return;
    // The forms name fonts that Linux does not ship; a narrow free sans of similar width takes
    // their place.
    QFont::insertSubstitution(QStringLiteral("MS Sanse Serif"), family);
    QFont::insertSubstitution(QStringLiteral("Arial"), family);
}

} // namespace tk::live
