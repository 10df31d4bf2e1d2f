// One rebuild of the station chooser's tree over a full store: 100 books of 4096 stations in
// one file (what a change of tab runs), and one filter keystroke over the same books.
// Arguments: books, stations per book.
#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

#include <benchmark/benchmark.h>

#include "app/controller/clivelib.h"
#include "app/settings/credentialcipher.h"
#include "app/stations/stationtext.h"
#include "app/stations/ui/choosestation.h"
#include "ui_choosestation.h"

namespace {

using tk::stations::setFieldText;

struct Chooser
{
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("TESK STUDIO.tkup")), QSettings::IniFormat };
    tk::CredentialCipher cipher { dir.filePath(QStringLiteral("credentials.key")),
        QByteArrayLiteral("bench") };
    CLiveLib controller;
    std::unique_ptr<choosestation> chooser;

    Chooser(int books, int stations)
    {
        phonebookIO::Cipher c;
        c.encrypt = [this](const QString &t) { return cipher.encrypt(t); };
        c.decrypt = [this](const QString &t) { return cipher.decrypt(t).text; };
        chooser = std::make_unique<choosestation>(settings, c, &controller);
        phonebookIO *store = chooser->store;
        store->LoadAllPhonebooks();
        StationProfile p {};
        p.protocol = 32;
        p.encoder = 25;
        p.mode = 2;
        p.sampleRate = 48000;
        for (int b = 0; b < books && store->bookCount < phonebookIO::kMaxBooks; ++b) {
            auto *book = new PhoneBook(QStringLiteral("big.csv"),
                QStringLiteral("https://books.example/big.csv"),
                QStringLiteral("Region %1").arg(b));
            for (int i = 0; i < stations; ++i) {
                setFieldText(p.stationName, QStringLiteral("Studio %1-%2").arg(b).arg(i));
                book->AddProfile(&p);
                book->lastAccessMs[static_cast<size_t>(i)] = i % 7 ? 1'700'000'000'000LL + i : 0;
            }
            store->books[store->bookCount++] = book;
            store->books[store->bookCount] = nullptr;
        }
        chooser->sortOn = 1;
        chooser->show();
        QTabBar *tabs = chooser->tabs();
        for (int t = 0; t < tabs->count(); ++t) {
            if (tabs->tabData(t).toString() == QLatin1String("big.csv"))
                tabs->setCurrentIndex(t);
        }
    }
};

void BM_TabChangeRebuild(benchmark::State &state)
{
    Chooser c(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        c.chooser->InitStationList(true);
    state.counters["rows"]
        = static_cast<double>(c.chooser->form()->StationList->topLevelItemCount());
}

void BM_FilterKeystroke(benchmark::State &state)
{
    Chooser c(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QLineEdit *filter = c.chooser->form()->editFilter;
    for (auto _ : state) {
        filter->setText(QStringLiteral("studio 4"));
        emit filter->textEdited(filter->text());
    }
    state.counters["rows"]
        = static_cast<double>(c.chooser->form()->StationList->topLevelItemCount());
}

BENCHMARK(BM_TabChangeRebuild)
    ->Args({ 10, 4096 })
    ->Args({ 100, 4096 })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeystroke)
    ->Args({ 10, 4096 })
    ->Args({ 100, 4096 })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
