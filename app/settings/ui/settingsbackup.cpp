// The settings dialog's backup and restore: choosing the archive, and the machine-independent
// copy of a settings file that goes into it.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "app/settings/backupseal.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/crypto/messagescrambler.h"
#include "foundation/log/tracelog.h"

namespace {

const char *const kHomePlaceholder = "%userprofile%";
// Marks a credential inside a sealed backup: the Base64 of its plain UTF-8 text follows.
const char *const kCredentialMark = "%tkcredential%";
const char *const kInstallationIdKey = "System/id";

bool readsAsInteger(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

QString Options::defaultBackupName()
{
    return QStringLiteral("TeskStudio-Backup-%1.zip")
        .arg(QDate::currentDate().toString(Qt::ISODate));
}

void Options::on_BackupData_clicked()
{
    emit hideme();
    const QString file
        = QFileDialog::getSaveFileName(this, tr("Choose File Destination for Backup"),
            documentsFolder() + QLatin1Char('/') + defaultBackupName(), tr("Zip Archive (*.zip)"));
    if (!file.isEmpty())
        doBackupData(file);
}

void Options::on_RestoreData_clicked()
{
    emit hideme();
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Choose Archive File to Restore"), documentsFolder(), tr("Zip Archive (*.zip)"));
    if (!file.isEmpty())
        doRestoreData(file);
}

void Options::doBackupData(const QString &file)
{
    if (file.isEmpty())
        return;
    TraceL(2, "Backup to: \"%s\"", qPrintable(file));
    emit signalBackupData(file);
}

void Options::doRestoreData(const QString &file)
{
    TraceL(2, "Restore from: \"%s\"", qPrintable(file));
    if (!file.isEmpty())
        emit signalRestoreData(file);
}

bool Options::BackupSettings(QSettings *source, const QString &backupFile, const QString &password)
{
    if (!source || password.isEmpty())
        return false;
    const QStringList keys = source->allKeys();
    if (keys.isEmpty())
        return false;
    const QString home = QDir::homePath();

    // The copy is made in a private temporary file, then sealed as a whole.
    QTemporaryFile plainFile;
    if (!plainFile.open())
        return false;
    plainFile.close();
    {
        QSettings copy(plainFile.fileName(), QSettings::IniFormat);
        for (const QString &key : keys) {
            if (key == QLatin1String(kInstallationIdKey))
                continue; // belongs to this installation only
            const QVariant value = source->value(key);
            QVariant stored = value;
            if (value.typeId() == QMetaType::QString && !readsAsInteger(value.toString())) {
                const QString text = value.toString();
                const QString plain = m_cipher.decrypt(text).text;
                if (!plain.isEmpty()) {
                    stored = QString::fromLatin1(kCredentialMark)
                        + QString::fromLatin1(plain.toUtf8().toBase64());
                } else {
                    stored = tk::backupseal::homeToPlaceholder(text, home);
                }
            }
            copy.setValue(key, stored);
        }
        copy.sync();
        if (copy.status() != QSettings::NoError)
            return false;
    }
    QFile plainRead(plainFile.fileName());
    if (!plainRead.open(QIODevice::ReadOnly))
        return false;
    const QByteArray sealed = tk::backupseal::seal(plainRead.readAll(), password);
    if (sealed.isEmpty())
        return false;
    QSaveFile out(backupFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(sealed) != sealed.size())
        return false;
    return out.commit();
}

bool Options::RestoreSettings(const QString &backupFile, QSettings *target, const QString &password)
{
    if (!target)
        return false;
    QFile in(backupFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = in.readAll();
    in.close();
    const QString home = QDir::homePath();
    const QString kept = target->value(QLatin1String(kInstallationIdKey)).toString();
    const bool sealed = tk::backupseal::isSealed(content);

    QTemporaryFile plainFile;
    QString readFrom = backupFile;
    if (sealed) {
        // Everything is checked before the target changes.
        const std::optional<QByteArray> plain = tk::backupseal::open(content, password);
        if (!plain) {
            TraceL(1, "settings restore: the backup does not open with this password");
            return false;
        }
        if (!plainFile.open() || plainFile.write(*plain) != plain->size())
            return false;
        plainFile.close();
        readFrom = plainFile.fileName();
    }
    QSettings backup(readFrom, QSettings::IniFormat);
    QStringList keys = backup.allKeys();
    keys.removeAll(QLatin1String(kInstallationIdKey));
    if (keys.isEmpty() || backup.status() != QSettings::NoError)
        return false;

    MessageScrambler scrambler;
    const QByteArray keyText = tk::backupseal::legacyKeyText(password);
    scrambler.setKeyText(keyText.constData(), size_t(keyText.size()));

    target->clear();
    target->sync();
    for (const QString &key : keys) {
        const QVariant value = backup.value(key);
        QVariant stored = value;
        if (value.typeId() == QMetaType::QString && !readsAsInteger(value.toString())) {
            QString text = value.toString();
            if (sealed && text.startsWith(QLatin1String(kCredentialMark))) {
                const QByteArray plain
                    = QByteArray::fromBase64(text.mid(int(qstrlen(kCredentialMark))).toLatin1());
                stored = m_cipher.encrypt(QString::fromUtf8(plain));
            } else if (!sealed && !password.isEmpty() && unscrambleLegacy(scrambler, text)) {
                stored = m_cipher.encrypt(text);
            } else {
                stored = text.replace(QLatin1String(kHomePlaceholder), home);
            }
        }
        target->setValue(key, stored);
    }
    target->sync();
    if (!kept.isEmpty())
        target->setValue(QLatin1String(kInstallationIdKey), kept);
    target->sync();
    return target->status() == QSettings::NoError;
}

bool Options::unscrambleLegacy(MessageScrambler &scrambler, QString &text)
{
    const QByteArray bytes = QByteArray::fromBase64(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (bytes.isEmpty())
        return false;
    const unsigned char *plain = scrambler.unscramble(bytes.constData(), size_t(bytes.size()));
    if (!plain || scrambler.outputLength() == 0 || plain[0] < 0x20 || plain[0] == 0x7f)
        return false;
    const QString decoded = QString::fromUtf8(reinterpret_cast<const char *>(plain));
    if (decoded.isEmpty())
        return false;
    text = decoded;
    return true;
}
