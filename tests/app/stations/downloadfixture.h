// The phonebook download tests' store: loaded, with the download options of a test and its
// message boxes recorded instead of shown.
#pragma once

#include <QString>
#include <vector>

#include "storefixture.h"

namespace tk::test {

struct DownloadBox
{
    QString title;
    QString text;
};

struct DownloadFixture : StoreFixture
{
    explicit DownloadFixture(const QString &caFile = QString(), int waitMs = 5000)
        : DownloadFixture(makeOptions(caFile, QString(), waitMs))
    { }
    DownloadFixture(const QString &caFile, const QString &knownHosts)
        : DownloadFixture(makeOptions(caFile, knownHosts, 5000))
    { }
    explicit DownloadFixture(const phonebookIO::DownloadOptions &o)
        : options(o)
    {
        store->LoadAllPhonebooks();
        store->setDownloadOptions(o);
        store->setBoxPresenter([this](const QString &title, const QString &text) {
            boxes.push_back({ title, text });
        });
    }
    int bookNamed(const QString &fileName) const
    {
        for (int i = 0; i < store->bookCount; ++i)
            if (store->books[i]->fileName == fileName)
                return i;
        return -1;
    }
    // The location registered for a book, decrypted; empty when there is none.
    QString registered(const QString &name)
    {
        const QString v = settings.value(QStringLiteral("Phonebooks/") + name).toString();
        return v.isEmpty() ? QString() : cipher.decrypt(v).text;
    }
    static phonebookIO::DownloadOptions makeOptions(
        const QString &caFile, const QString &knownHosts, int waitMs)
    {
        phonebookIO::DownloadOptions o;
        o.caFile = caFile;
        o.knownHostsFile = knownHosts;
        o.waitMs = waitMs;
        return o;
    }
    phonebookIO::DownloadOptions options;
    std::vector<DownloadBox> boxes;
};

} // namespace tk::test
