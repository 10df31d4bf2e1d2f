// The current station: choosing it, handing the adjusted copy to the controller, and
// remembering it across restarts.
#include <QSettings>

#include "app/controller/clivelib.h"
#include "app/stations/phonebookio.h"
#include "app/stations/stationtext.h"

using tk::stations::fieldText;

namespace {

bool usableCodec(const StationProfile &p)
{
    return (p.encoder & 0x80) == 0;
}

const QString kLastPhonebookKey = QStringLiteral("Stations/lastphonebook");
const QString kLastStationKey = QStringLiteral("Stations/laststation");

} // namespace

void phonebookIO::SetProfile(int b, int index)
{
    PhoneBook *pb = book(b);
    if (!pb || !pb->hasEntry(index)) {
        b = 0;
        index = 0;
        pb = books[0];
    }
    const bool startDowngrade
        = currentBook < 0 && b == 0 && index == 0 && !usableCodec(*pb->profile(0));
    currentBook = b;
    currentIndex = index;
    currentProfile = *pb->profile(index);
    if (startDowngrade) {
        // Only the controller's copy is adjusted: the station in the book and its file keep
        // what the user stored.
        qWarning() << "Codec Downgrade, Adjusting Echo Server to G722";
        currentProfile.encoder = 9;
        currentProfile.mode = 1;
        currentProfile.sampleRate = 48000;
        currentProfile.bitRate = 64000;
    }
    if (currentProfile.protocol == 35)
        currentProfile.encoder = 33;
    else if (currentProfile.protocol == 39 || currentProfile.protocol == 40
        || currentProfile.protocol == 41)
        currentProfile.protocol = 32;
    currentProfile.videoResolution = 0;
    currentProfile.videoFrameRate = 0;
    if (m_controller) {
        m_controller->NewProfile(&currentProfile);
        emit m_controller->SendToRemote(-2);
    }
    emit NewProfile(&currentProfile, pb->presence[static_cast<size_t>(index)]);
}

void phonebookIO::NewSelection(int b, int index)
{
    if (!book(b))
        return;
    qInfo() << "phonebook=" << b << "index=" << index;
    SetProfile(b, index);
    // What is stored is the station actually made current, also after a fall-back.
    m_settings.setValue(kLastPhonebookKey, books[currentBook]->url);
    m_settings.setValue(kLastStationKey, books[currentBook]->profileNameKey(currentIndex));
}

void phonebookIO::NewSelection(const QString &name)
{
    if (PhoneBook *h = book(2)) {
        const int i = h->FindProfile(name);
        if (i >= 0) {
            NewSelection(2, i);
            return;
        }
    }
    for (int b = 0; b < bookCount; ++b) {
        if (b == 2)
            continue;
        const int i = books[b]->FindProfile(name);
        if (i >= 0) {
            NewSelection(b, i);
            return;
        }
    }
}

int phonebookIO::selectProfilebyName(const QString &name, int currentphonebook, bool)
{
    int foundBook = -1;
    int foundIndex = -1;
    if (currentphonebook >= 0) {
        PhoneBook *pb = book(currentphonebook);
        if (!pb)
            return -1;
        const int i = pb->FindProfile(name);
        if (i < 0 || !usableCodec(*pb->profile(i)))
            return -1;
        foundBook = currentphonebook;
        foundIndex = i;
    } else {
        for (int b = 0; b < bookCount; ++b) {
            const int i = books[b]->FindProfile(name);
            if (i >= 0 && usableCodec(*books[b]->profile(i))) {
                foundBook = b;
                foundIndex = i;
            }
        }
        if (foundBook < 0)
            return -1;
    }
    NewSelection(foundBook, foundIndex);
    m_settings.setValue(kLastStationKey, name);
    return foundIndex;
}

void phonebookIO::SetStation(const QString &lastphonebook, const QString &laststation)
{
    qInfo() << "lastphonebook:" << lastphonebook;
    qInfo() << "laststation:" << laststation;
    currentBook = -1;
    if (lastphonebook.isEmpty() || laststation.isEmpty()) {
        SetProfile(0, 0);
        return;
    }
    for (int b = 0; b < bookCount; ++b) {
        if (books[b]->url != lastphonebook)
            continue;
        const int index = selectProfilebyName(laststation, b);
        if (index >= 0) {
            books[b]->expanded = true;
            currentBook = b;
            currentIndex = index;
            return;
        }
    }
    SetProfile(0, 0);
}

bool phonebookIO::updateLastStation()
{
    const int oldBook = currentBook;
    const int oldIndex = currentIndex;
    updatePhoneBookFromLastAccess();
    SetStation(m_settings.value(kLastPhonebookKey).toString(),
        m_settings.value(kLastStationKey).toString());
    return currentBook != oldBook || currentIndex != oldIndex;
}

void phonebookIO::setDefaultStation()
{
    NewSelection(0, 0);
}

bool phonebookIO::SingleStation() const
{
    return bookCount == 1 && books[0]->count() == 1;
}

void phonebookIO::unHideProfile(PhoneBook *pb, int index)
{
    if (!pb || !pb->hasEntry(index))
        return;
    StationProfile *p = pb->profile(index);
    if (p->hostCode[0] && p->hidden == 1)
        p->hidden = 0;
}
