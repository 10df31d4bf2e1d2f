// One instance's phonebook store for the sharing test, driven by lines on standard input:
//   add NAME              appends a station to book 0
//   select INDEX          makes station INDEX of book 0 current
//   bitrate INDEX VALUE   stores a new bit rate for station INDEX of book 0
//   connected 0|1         the controller's connection state idle or streaming
//   quit                  ends the process
// Prints "ready" once the books are loaded, then a "state ..." line whenever what it shows
// changes. Argument: the instance settings file.
#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cstdio>

#include <unistd.h>

#include "app/controller/clivelib.h"
#include "app/settings/credentialcipher.h"
#include "app/stations/phonebookio.h"
#include "app/stations/stationtext.h"
#include "foundation/bus/multicastsocketserver.h"

namespace {

// Runs a phonebook store in a process of its own and lets a parent drive and watch it through
// standard input and output. A socket notifier turns input lines into store and controller calls,
// while a timer turns the current state into one text line and prints it when it differs from the
// last. Reloads are counted from the log text by a message handler. Notifier and timer share the
// event loop of the main thread, so a state line is never built in the middle of a command.
std::atomic<int> reloads { 0 };
QtMessageHandler previousHandler = nullptr;

void countReloads(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The count hangs on the exact start of this log text; rewording that message would leave it
    // at 0.
    if (text.startsWith(QLatin1String("Reloading Phonebook on change from")))
        ++reloads;
    previousHandler(type, context, text);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    // Installed before the store exists, so that no reload message is missed.
    previousHandler = qInstallMessageHandler(countReloads);
    const QString iniPath = QString::fromLocal8Bit(argv[1]);
    QSettings settings(iniPath, QSettings::IniFormat);
    const QString folder = QFileInfo(iniPath).absolutePath();
    tk::CredentialCipher cipher(folder + QStringLiteral("/credentials.key"), "peer-test");
    CLiveLib controller;
    phonebookIO::Cipher c;
    c.encrypt = [&cipher](const QString &t) { return cipher.encrypt(t); };
    c.decrypt = [&cipher](const QString &t) { return cipher.decrypt(t).text; };
    phonebookIO store(settings, c, &controller);
    store.LoadAllPhonebooks();
    std::printf("ready\n");
    // Standard output to a pipe is block-buffered, so without the flush the parent would wait for
    // a line that sits in the buffer.
    std::fflush(stdout);

    QString last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const PhoneBook *b0 = store.books[0];
        // Looked up in book 0 whatever currentBook says; an index without a station gives a null
        // pointer and prints as bookrate=-1.
        const StationProfile *inBook = b0->profile(store.currentIndex);
        const QString line = QStringLiteral(
            "state shared=%1 hosting=%2 count=%3 current=%4/%5 bookrate=%6 sentrate=%7 "
            "reloads=%8 last=%9")
                                 .arg(store.shared ? 1 : 0)
                                 .arg(store.watchBus && store.watchBus->isHosting() ? 1 : 0)
                                 .arg(b0->count())
                                 .arg(store.currentBook)
                                 .arg(store.currentIndex)
                                 .arg(inBook ? inBook->bitRate : -1)
                                 .arg(controller.stationProfile.bitRate)
                                 .arg(reloads.load())
                                 .arg(b0->profileNameKey(b0->count() - 1));
        if (line != last) {
            last = line;
            std::printf("%s\n", line.toLocal8Bit().constData());
            std::fflush(stdout);
        }
    });
    poll.start(5);

    QByteArray input;
    QSocketNotifier stdinReady(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinReady, &QSocketNotifier::activated, [&] {
        char buf[512];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof(buf));
        // End of input or a read error ends the process, so it does not outlive a parent that
        // closed the pipe.
        if (n <= 0) {
            app.quit();
            return;
        }
        input.append(buf, static_cast<int>(n));
        int nl;
        // One read can bring several lines or part of one: from "add A\nsel" the add runs and
        // "sel" stays in input until the rest arrives.
        while ((nl = input.indexOf('\n')) >= 0) {
            const QStringList words
                = QString::fromLocal8Bit(input.left(nl)).split(QLatin1Char(' '));
            input.remove(0, nl + 1);
            // value() gives an empty string for a missing word, which toInt() turns into 0.
            const QString cmd = words.value(0);
            if (cmd == QLatin1String("add")) {
                StationProfile p {};
                tk::stations::setFieldText(p.stationName, words.value(1));
                tk::stations::setFieldText(p.server, QStringLiteral("added.example:5004"));
                p.protocol = 32;
                p.encoder = 9;
                p.mode = 1;
                p.sampleRate = 48000;
                p.bitRate = 64000;
                store.AddStation(0, p, -1);
            } else if (cmd == QLatin1String("select")) {
                store.NewSelection(0, words.value(1).toInt());
            } else if (cmd == QLatin1String("bitrate")) {
                const int index = words.value(1).toInt();
                if (const StationProfile *old = store.books[0]->profile(index)) {
                    // Changes a copy and hands it back under the same index, which replaces the
                    // entry, while add passes -1 to append.
                    StationProfile p = *old;
                    p.bitRate = words.value(2).toInt();
                    store.AddStation(0, p, index);
                }
            } else if (cmd == QLatin1String("connected")) {
                controller.connectState = words.value(1).toInt() ? 10 : 0;
            } else if (cmd == QLatin1String("quit")) {
                app.quit();
            }
        }
    });
    return app.exec();
}
