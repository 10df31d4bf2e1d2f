// Start-up cost of the phonebook store: LoadAllPhonebooks over a folder of full books (book 0,
// web links, history and registered books of 4096 stations each), its time and the memory the
// loaded table holds.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/controller/clivelib.h"
#include "app/settings/credentialcipher.h"
#include "app/stations/phonebookio.h"
#include "app/stations/stationtext.h"
#include "engine/codecs/stationprofile.h"

namespace {

using tk::stations::setFieldText;

// Resident memory of this process in bytes.
long residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toLong() * sysconf(_SC_PAGESIZE);
}

QByteArray fullBook(int book)
{
    std::vector<StationProfile> stations(PhoneBook::kMaxEntries);
    std::vector<const StationProfile *> list;
    for (int i = 0; i < PhoneBook::kMaxEntries; ++i) {
        StationProfile &p = stations[static_cast<size_t>(i)];
        p = StationProfile {};
        setFieldText(p.stationName, QStringLiteral("Studio %1-%2").arg(book).arg(i));
        setFieldText(p.server, QStringLiteral("codec-%1.studios.example:5004").arg(i));
        setFieldText(p.description, QStringLiteral("Outside broadcast unit %1").arg(i));
        p.protocol = 32;
        p.encoder = 25;
        p.mode = 2;
        p.sampleRate = 48000;
        p.bitRate = 128000;
        p.jitterWord = 100;
        list.push_back(&p);
    }
    QByteArray out;
    WriteStationsToCSV(41, list.data(), static_cast<int>(list.size()), out);
    return out;
}

struct Folder
{
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<tk::CredentialCipher> cipher;

    explicit Folder(int books)
    {
        settings = std::make_unique<QSettings>(
            dir.filePath(QStringLiteral("TESK STUDIO.tkup")), QSettings::IniFormat);
        cipher = std::make_unique<tk::CredentialCipher>(
            dir.filePath(QStringLiteral("credentials.key")), QByteArrayLiteral("bench"));
        const QString path = dir.filePath(QStringLiteral("Phonebooks/"));
        QDir().mkpath(path);
        for (int b = 0; b < books; ++b) {
            QString name;
            if (b == 0)
                name = QStringLiteral("local.csv");
            else if (b == 1)
                name = QStringLiteral("URI.csv");
            else if (b == 2)
                name = QStringLiteral("History.csv");
            else
                name = QStringLiteral("book%1.csv").arg(b, 3, 10, QLatin1Char('0'));
            QFile f(path + name);
            f.open(QIODevice::WriteOnly);
            f.write(fullBook(b));
            if (b > 2)
                settings->setValue(QStringLiteral("Phonebooks/") + name,
                    cipher->encrypt(QStringLiteral("/lan/") + name));
        }
        settings->sync();
    }
};

void BM_LoadAllPhonebooks(benchmark::State &state)
{
    const int books = static_cast<int>(state.range(0));
    Folder folder(books);
    CLiveLib controller;
    phonebookIO::Cipher c;
    c.encrypt = [&folder](const QString &t) { return folder.cipher->encrypt(t); };
    c.decrypt = [&folder](const QString &t) { return folder.cipher->decrypt(t).text; };
    phonebookIO store(*folder.settings, c, &controller);
    const long before = residentBytes();
    long loaded = 0;
    for (auto _ : state) {
        store.LoadAllPhonebooks();
        loaded = residentBytes();
    }
    long stations = 0;
    for (int b = 0; b < store.bookCount; ++b)
        stations += store.books[b]->count();
    state.counters["books"] = store.bookCount;
    state.counters["stations"] = static_cast<double>(stations);
    state.counters["MiB_held"] = static_cast<double>(loaded - before) / (1024.0 * 1024.0);
    state.counters["record_bytes"] = sizeof(StationProfile);
}
BENCHMARK(BM_LoadAllPhonebooks)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
