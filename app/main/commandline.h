// What the instance reads from its program arguments: the options pass (an Ember+ port and
// the setup file of the run) and the link pass (station links and phonebook addresses).
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace tk::main {

// One argument as text: read as local 8-bit, then percent-decoded (the manager passes setup-file
// paths percent-encoded).
QString argumentText(const QByteArray &raw);

// The number at the start of a raw "-emberport=" argument after those 11 bytes: blanks skipped,
// an optional sign, the digits up to the first other character; 0 when there are none or the
// number does not fit.
int emberPortOf(const QByteArray &raw);

struct OptionsPass
{
    int emberPort = 0;
    // The absolute path of the setup file named, empty when none.
    QString setupFile;
};

// From the first argument on: "-emberport…" (case-sensitive) sets the port; otherwise "~" is
// replaced everywhere by home, and an existing file or folder whose suffix is exactly "tkup"
// is the setup file, which ends the scan.
OptionsPass optionsPass(const QList<QByteArray> &args, const QString &home);

enum class LinkKind { Station, Phonebook };

// Every argument, in order, case-sensitive: beginning with "teskst" or containing
// "didurevi://" is a station link; else containing "csv" is a phonebook, except a file or
// folder on this machine whose suffix is not "csv".
QList<QPair<LinkKind, QString>> linkPass(const QList<QByteArray> &args);

} // namespace tk::main
