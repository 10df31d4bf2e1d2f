/*
 * Keeps stations in four parallel vectors that are changed in step, so one index reaches a
 * station, its stamp and its presence. Lookups scan from the front and answer with an index, which
 * holds until that entry or an earlier one is removed. Icons lie apart from this in one static map
 * shared by the books.
 */
#include "app/stations/phonebook.h"

#include <QPixmap>

#include "app/stations/stationtext.h"

using tk::stations::fieldText;

QMap<QString, QIcon> PhoneBook::mappedIcons;

QString PhoneBook::titleFor(const QString &fileName, const QString &title)
{
    QString t = title.isEmpty() ? fileName : title;
    const int dot = t.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        t.truncate(dot);
    return t;
}

// known is compared with the shortened title, which is ready because it is declared earlier:
// "known.csv" without a title gives true.
PhoneBook::PhoneBook(const QString &fileName_, const QString &url_, const QString &title_)
    : url(url_)
    , fileName(fileName_)
    , title(titleFor(fileName_, title_))
    , known(title == QLatin1String("known"))
{ }

void PhoneBook::EmptyPhonebook()
{
    profiles.clear();
    lastAccessText.clear();
    lastAccessMs.clear();
    presence.clear();
}

int PhoneBook::AddProfile(StationProfile *p)
{
    if (!p || isFull())
        return 1;
    p->answerMode = 255;
    if (p->encoder == 12)
        p->frames = 0;
    // The book owns this copy through a pointer, so its address stays the same when the vectors
    // grow.
    profiles.push_back(std::make_unique<StationProfile>(*p));
    lastAccessText.emplace_back();
    lastAccessMs.push_back(0);
    presence.push_back(kNoPresence);
    return count() - 1;
}

int PhoneBook::RemoveProfile(int i)
{
    if (!hasEntry(i))
        return 0;
    profiles.erase(profiles.begin() + i);
    lastAccessText.erase(lastAccessText.begin() + i);
    lastAccessMs.erase(lastAccessMs.begin() + i);
    presence.erase(presence.begin() + i);
    return 0;
}

int PhoneBook::ReplaceProfile(int i, const StationProfile &p)
{
    if (!hasEntry(i))
        return 0;
    *profiles[i] = p;
    // The station was overwritten in place, so pointers from profile(i) stay valid and show the
    // new data.
    lastAccessText[i].clear();
    lastAccessMs[i] = 0;
    presence[i] = kNoPresence;
    return 0;
}

QString PhoneBook::profileNameKey(int i) const
{
    return hasEntry(i) ? fieldText(profiles[i]->stationName) : QString();
}

bool PhoneBook::testProfileNameKey(int i, const QString &name) const
{
    // Without the hasEntry test a missing entry would match an empty name.
    return hasEntry(i) && profileNameKey(i) == name;
}

int PhoneBook::FindProfile(const QString &name) const
{
    for (int i = 0; i < count(); ++i)
        if (profileNameKey(i) == name)
            return i;
    return -1;
}

// An empty text is contained in every field, so it finds entry 0 of a book that has entries.
int PhoneBook::FindProfileServer(const QString &text) const
{
    for (int i = 0; i < count(); ++i)
        if (fieldText(profiles[i]->server).contains(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

void PhoneBook::addIcon(const QString &path)
{
    const int cut = path.contains(QLatin1Char('\\')) ? path.lastIndexOf(QLatin1Char('\\'))
                                                     : path.lastIndexOf(QLatin1Char('/'));
    // "icons/de.png" is stored as "de.png"; a path without a separator is used whole.
    const QString name = path.mid(cut + 1);
    QIcon icon(path);
    // The same picture is given for the disabled state, so Qt does not derive a greyed one.
    icon.addFile(path, QSize(), QIcon::Disabled);
    mappedIcons.insert(name, icon);
}

QIcon PhoneBook::getIcon(const QString &name)
{
    if (name.isEmpty())
        return QIcon();
    return mappedIcons.value(name);
}
