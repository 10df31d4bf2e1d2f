// Names under which fetched phonebooks are stored: derived from a location or a web reply's
// Content-Disposition header, and checked before anything is written.
#pragma once

#include <QByteArray>
#include <QString>

namespace tk::stations {

// The name of a book fetched from a web location: the last "/"-separated part of the location
// when the location ends with ".csv" or ".txt" (case-sensitive); otherwise the "filename"
// parameter of the Content-Disposition header when it ends so (a later one wins); otherwise
// empty. The result is not yet checked: see isSafeBookName.
QString webBookName(const QString &location, const QByteArray &contentDisposition);

// True when name can be stored in the phonebook folder: not empty, not "." or "..", no "/",
// "\\" or control character, and none of the user's own books local.csv, URI.csv and
// History.csv in any letter case.
bool isSafeBookName(const QString &name);

} // namespace tk::stations
