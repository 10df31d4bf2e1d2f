#include "app/player/playerfont.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace tk::player {

void useMonospaceFont()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSansMono.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return;
    QFont::insertSubstitution(QStringLiteral("Courier New"), families.first());
    QFont::insertSubstitution(QStringLiteral("Courier"), families.first());
}

} // namespace tk::player
