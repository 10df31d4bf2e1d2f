// The state of the phonebook store's downloads in flight (used by the store's own files).
#pragma once

#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/stations/phonebookio.h"
#include "foundation/transfer/filetransfer.h"

namespace tk::stations {
enum class Kind { Web, Sftp, Ftp, Lan };
}

// The locations of one AddPhonebookFrom call that are still to be fetched.
struct phonebookIO::Batch
{
    QStringList rest;
    LocationSource source = LocationSource::User;
};

// One fetch in flight, with everything its end needs: the location, its kind and name.
struct phonebookIO::Download
{
    QString location;
    tk::stations::Kind kind = tk::stations::Kind::Lan;
    QString fileName; // SFTP and FTP: the name of the remote file
    tk::FileTransfer *transfer = nullptr;
    std::shared_ptr<Batch> batch;
    QEventLoop *waiting = nullptr; // set while AddPhonebookFrom waits for this one
    int state = 1;
    bool detached = false; // the wait gave up: the batch goes on when this one ends
};
