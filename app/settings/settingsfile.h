// Where the instance settings file lives, and the one settings object of the run.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSettings;

namespace tk {
class CredentialCipher;
}

namespace tk::settingsfile {

inline constexpr const char *kOrganisationName = "VornhalAudio";
inline constexpr const char *kApplicationName = "tkm";
inline constexpr const char *kInstanceFileName = "TESK STUDIO.tkup";
inline constexpr const char *kIdsFileName = "ids.ini";
// The per-installation credential key, beside the settings file (mode 0600).
inline constexpr const char *kCredentialKeyFileName = "credentials.key";
// The Secret Service item that keeps the credential key: service, and a key naming the folder.
inline constexpr const char *kSecretService = "TeskStudio";

// Sets the organisation and application names that the file locations follow. Call before
// anything asks for a location.
void applyApplicationNames();

// "TESK STUDIO.tkup" in the application-data folder (QStandardPaths::AppDataLocation).
QString defaultInstanceFile();
// The settings file of this run: the default, or the file given to useInstanceFile.
QString instanceFile();
// "ids.ini" and the credential key file in the folder of instanceFile().
QString idsFile();
QString credentialKeyFile();

// The installation identity ("System/InstallationId" in idsFile()); empty when none is stored.
QByteArray installationId();

// The credential protection of this run: the key in the desktop Secret Service (item
// kSecretService, "credential key " and the settings folder), or without one the key file
// credentialKeyFile(); older values read with installationId().
std::unique_ptr<CredentialCipher> makeCredentialCipher();

// Makes an existing ".tkup" file named on the command line the settings file for the rest of
// the run. Empty on success, else a message naming the path; the current file then stays.
// Call before the first inisettings().
QString useInstanceFile(const QString &path);

// The one settings object of the run (INI format, instanceFile()); made on first use, lives
// until the process ends. GUI thread only.
QSettings &inisettings();

} // namespace tk::settingsfile
