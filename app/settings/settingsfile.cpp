// Settings file locations through QStandardPaths, and the run's settings object.
#include "app/settings/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

#include "app/settings/credentialcipher.h"
#include "app/settings/settingkeys.h"

namespace tk::settingsfile {

namespace {

    // Stays empty until useInstanceFile() accepts a path; instanceFile() takes an empty text to
    // mean the default file.
    QString &chosenFile()
    {
        static QString file;
        return file;
    }

    // Null until the first inisettings() call; useInstanceFile() tests it to learn whether the
    // file can still be chosen.
    std::unique_ptr<QSettings> &settingsObject()
    {
        static std::unique_ptr<QSettings> object;
        return object;
    }

    QString besideInstanceFile(const char *name)
    {
        // Worked out anew at each call, so the companion files follow the chosen settings file:
        // with /data/a.tkup chosen, "ids.ini" gives /data/ids.ini.
        return QFileInfo(instanceFile()).absoluteDir().filePath(QString::fromLatin1(name));
    }

} // namespace

void applyApplicationNames()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
}

QString defaultInstanceFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QString::fromLatin1(kInstanceFileName));
}

QString instanceFile()
{
    return chosenFile().isEmpty() ? defaultInstanceFile() : chosenFile();
}

QString idsFile()
{
    return besideInstanceFile(kIdsFileName);
}

QString credentialKeyFile()
{
    return besideInstanceFile(kCredentialKeyFileName);
}

QByteArray installationId()
{
    const QSettings ids(idsFile(), QSettings::IniFormat);
    return ids.value(keys::kInstallationId.key()).toString().toUtf8();
}

std::unique_ptr<CredentialCipher> makeCredentialCipher()
{
    // Both arguments depend on the current instance file, so a file named on the command line has
    // to be chosen before the cipher is made.
    auto cipher = std::make_unique<CredentialCipher>(credentialKeyFile(), installationId());
    cipher->useSecretService(QString::fromLatin1(kSecretService),
        QStringLiteral("credential key ") + QFileInfo(instanceFile()).absolutePath());
    return cipher;
}

QString useInstanceFile(const QString &path)
{
    const QFileInfo info(path);
    // suffix() is the text after the last dot, so "desk.old.TKUP" passes and a bare "tkup" does
    // not.
    if (info.suffix().compare(QLatin1String("tkup"), Qt::CaseInsensitive) != 0) {
        return QStringLiteral("%1 is not a .tkup settings file").arg(path);
    }
    if (!info.isFile()) {
        return QStringLiteral("the settings file %1 does not exist").arg(path);
    }
    if (!info.isReadable()) {
        return QStringLiteral("the settings file %1 cannot be read").arg(path);
    }
    // The settings object stays bound to the file it was opened with; a later choice would make
    // instanceFile() and the paths derived from it disagree with that object.
    if (settingsObject()) {
        return QStringLiteral("the settings file is already open; %1 is not used").arg(path);
    }
    // Held as an absolute path, so a later change of the working directory does not move it.
    chosenFile() = info.absoluteFilePath();
    return QString();
}

QSettings &inisettings()
{
    auto &object = settingsObject();
    if (!object) {
        const QString file = instanceFile();
        // On a first run the folder may not exist yet; mkpath also succeeds when it is already
        // there.
        QDir().mkpath(QFileInfo(file).absolutePath());
        object = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    return *object;
}

} // namespace tk::settingsfile
