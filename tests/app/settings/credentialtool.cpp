// One run of the program's settings dialog on a settings folder, for the credential storage
// tests, which start it several times: a restart is a new process.
//   credentialtool <folder> <trace file> write <sip user> <sip password> <upload password>
//     opens the dialog, types the three values and one SIP identity with the password, and
//     presses OK three times.
//   credentialtool <folder> <trace file> read
//     opens the dialog and prints what it holds, one "name=value" line each.
//   credentialtool <folder> <trace file> ok
//     opens the dialog and presses OK without changing anything.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextStream>

#include "app/settings/credentialcipher.h"
#include "app/settings/settingsfile.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/log/tracelog.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        return 2;
    }
    const QString file = args.at(1) + QStringLiteral("/TESK STUDIO.tkup");
    if (!QFile::exists(file)) {
        QFile make(file);
        if (!make.open(QIODevice::WriteOnly)) {
            return 3;
        }
    }
    jInit(1, QFile::encodeName(args.at(2)).constData());
    namespace sf = tk::settingsfile;
    const QString refused = sf::useInstanceFile(file);
    if (!refused.isEmpty()) {
        QTextStream(stderr) << refused << '\n';
        return 3;
    }
    const auto cipher = sf::makeCredentialCipher();
    int rc = 0;
    {
        Options dialog(sf::inisettings(), *cipher, tk::SettingsLoadContext {});
        dialog.show();
        auto edit = [&](const char *name) {
            return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
        };
        auto ok = dialog.findChild<QPushButton *>(QStringLiteral("OK"));
        const QString mode = args.at(3);
        if (mode == QLatin1String("write") && args.size() >= 7) {
            edit("User")->setText(args.at(4));
            edit("Password")->setText(args.at(5));
            edit("extra_id_server")->setText(QStringLiteral("sip.id.test"));
            edit("extra_id_Password")->setText(args.at(5));
            auto servers = dialog.findChild<QComboBox *>(QStringLiteral("servers"));
            servers->setCurrentIndex(0);
            edit("FTP_uploadPassword")->setText(args.at(6));
            for (int i = 0; i < 3; ++i) {
                ok->click();
            }
        } else if (mode == QLatin1String("ok")) {
            ok->click();
        } else if (mode == QLatin1String("read")) {
            const tk::SettingsModel &m = dialog.model();
            QTextStream out(stdout);
            out << "user=" << m.defaultUser << '\n'
                << "password=" << m.defaultPassword << '\n'
                << "upload=" << m.ftpPassword << '\n'
                << "identity=" << m.sipIdentities.value(0) << '\n';
        } else {
            rc = 2;
        }
    }
    sf::inisettings().sync();
    jInit(0, nullptr);
    return rc;
}
