// Copies of the manager's configuration file: the export to another file and the import of an
// older program's INI file over the open configuration.
#pragma once

#include <QString>

class Manager;

namespace tk::manager {

enum class ExportResult {
    Done,
    NoConfiguration, // no configuration file is open, or it cannot be read
    SameFile, // the destination is the open configuration file itself: it stays as it is
    Failed, // the copy could not be written; an earlier file at the destination stays
};

// Copies the open configuration file (with everything the core has set written out first) to
// destination through a temporary file in the destination's folder that is renamed into place.
ExportResult exportConfiguration(Manager *manager, const QString &destination);

enum class ImportResult {
    Done,
    Unreadable, // the chosen file is missing or cannot be read
    NotIni, // the chosen file is not an INI file
    NoConfiguration, // no configuration file is open
    Failed, // the backup or the new configuration could not be written
};

// Takes over an older program's INI file: every backslash becomes a slash, the open
// configuration file is first copied to "<file>.bak", then its contents are replaced through the
// core's open settings object and the core reads it again.
ImportResult importOldIni(Manager *manager, const QString &chosen);

} // namespace tk::manager
