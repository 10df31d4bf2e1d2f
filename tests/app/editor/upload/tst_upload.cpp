// The upload dialog without a server: the server list, the formats and bit rates, the source
// and the renders read back with ffprobe, Stop during a render and the checks made before one.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <sys/stat.h>

#include "app/editor/upload/upload.h"
#include "engine/codecs/playlist.h"
#include "tests/app/editor/upload/uploadfixture.h"
#include "ui_upload.h"

// Each test gets a new dialog from init(), but the folder and the settings last for the whole run.
// Files made by one test or data row are still there for the next, and settings outside the Upload
// group carry over.
class TstUpload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The dialog is given a plain pointer to this cipher, so it has to outlive m_upload. Members
    // are destroyed in reverse order, which the order of these two declarations makes use of.
    std::unique_ptr<tk::CredentialCipher> m_cipher;
    std::unique_ptr<Upload> m_upload;
    QString m_stereo; // 2 s, 2 channels, 48 kHz
    QString m_mono; // 1 s, 1 channel, 44.1 kHz

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Removing "Upload" drops every key below it, so server lines, codec and field values of an
    // earlier test are gone. The default server is then set to a plain ftp URL: Send can be
    // enabled, and the dialog shows its warning about unencrypted transfer until a test stores
    // another URL.
    void clearServers()
    {
        QSettings &s = uploadtest::settings();
        s.remove(QStringLiteral("Upload"));
        s.setValue(QStringLiteral("Upload/FTP/URL"), QStringLiteral("ftp://127.0.0.1:1/"));
    }

    // A playlist of whole files, as the editor writes one; frames: each file's length.
    QString playlistOf(const QString &name, const QStringList &files, const QList<int> &frames = {})
    {
        std::vector<FileToPublish> items(size_t(files.size()));
        for (int i = 0; i < files.size(); ++i) {
            FileToPublish &item = items[size_t(i)];
            const QByteArray local = files.at(i).toLocal8Bit();
            std::memcpy(item.path, local.constData(), size_t(local.size()));
            // value() gives 0 where frames has no entry, so a list built without lengths has items
            // of zero frames. The one part added below runs over this same length.
            item.totalFrames = frames.value(i);
            item.parts.push_back({ 0, 0, item.totalFrames, 0 });
        }
        const QString file = path(name);
        playlist list;
        // With no files the count is 0, which is how the test of an empty playlist gets its file.
        list.NewFile(file, int(items.size()), items.data());
        return file;
    }

    // Sets the form as a user would and renders; the rendered file, empty when none.
    QString render(const QString &source, int codecIndex, bool bwf = false,
        const QString &description = QString(), const QString &bitrate = QString())
    {
        // The order matters here: showing the dialog loads the stored fields, so values put into
        // the form before show() could be replaced by the settings.
        m_upload->init(source);
        m_upload->show();
        Ui::Upload *f = m_upload->form();
        f->codec->setCurrentIndex(codecIndex);
        // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so
        // the slot is called by hand to refill the bit rates and set the BWF box.
        m_upload->on_codec_activated(codecIndex);
        // This has to come after the codec slot, which unchecks the box for formats other than
        // MP2.
        f->bwf->setChecked(bwf);
        f->description->setPlainText(description);
        // The rates listed depend on the codec, so one is looked up only now. An empty bitrate
        // leaves the dialog's own choice; a text that is not listed gives -1 and clears the
        // selection.
        if (!bitrate.isEmpty())
            f->bitrate->setCurrentIndex(f->bitrate->findText(bitrate));
        // Takes the values over from the form; convertAudioFile() is then called directly, so no
        // transfer follows the render.
        m_upload->getFields();
        if (!m_upload->convertAudioFile(m_upload->codec()))
            return QString();
        return m_upload->temporaryFile();
    }

private slots:
    // Runs once, before the first init(). The settings are redirected before any dialog exists, so
    // the tests do not read or change those of the user.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(uploadtest::useOwnSettings(m_dir));
        m_cipher = uploadtest::makeCipher(m_dir);
        m_stereo = path(QStringLiteral("stereo take.wav"));
        m_mono = path(QStringLiteral("mono.wav"));
        // The lengths are frame counts: 2 * 48000 frames at 48000 Hz are 2 s, and 44100 at 44100
        // Hz are 1 s. The playlist of both in renders() therefore lasts 3 s.
        QVERIFY(uploadtest::writeWav(m_stereo, 2 * 48000, 2, 48000));
        QVERIFY(uploadtest::writeWav(m_mono, 44100, 1, 44100));
    }

    void init()
    {
        clearServers();
        m_upload = std::make_unique<Upload>();
        m_upload->setCredentialCipher(m_cipher.get());
        // The dialog asks for the default login by signal and passes the strings to fill in. The
        // connection is direct, so they are set by the time the emit returns.
        connect(m_upload.get(), &Upload::GetUploadCredentials, this, [](QString *u, QString *p) {
            *u = QStringLiteral("anna");
            *p = QStringLiteral("default-secret");
        });
    }

    // Also called after a test that failed half-way, so a render folder still in place is removed
    // by finished().
    void cleanup()
    {
        if (m_upload)
            m_upload->finished();
        // Without this, the assignment in init() would construct the next dialog before destroying
        // this one, and two would exist at a time.
        m_upload.reset();
    }

    void serverList_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("oneInClear");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("rowShown");
        QTest::newRow("none") << 0 << false << QStringList { "Default" } << false;
        QTest::newRow("two") << 2 << false << QStringList { "Default", "Server 0", "Server 1" }
                             << true;
        // Server 1 is the line stored in clear. The count in the settings still says 2, so the
        // list must skip the line and not show an empty or broken entry for it.
        QTest::newRow("a line in clear is left out")
            << 2 << true << QStringList { "Default", "Server 0" } << true;
    }

    void serverList()
    {
        QFETCH(int, stored);
        QFETCH(bool, oneInClear);
        QFETCH(QStringList, names);
        QFETCH(bool, rowShown);
        QSettings &s = uploadtest::settings();
        s.setValue(QStringLiteral("Upload/FTP/NrServers"), stored);
        for (int i = 0; i < stored; ++i) {
            const QString line = QStringLiteral("Server %1,sftp://host%1,in,user%1,pw,%1").arg(i);
            s.setValue(QStringLiteral("Upload/FTP/Server%1").arg(i),
                oneInClear && i == 1 ? line : m_cipher->encrypt(line));
        }
        m_upload->init(m_stereo);
        m_upload->show();
        QComboBox *list = m_upload->form()->server;
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) {
            shown.append(list->itemText(i));
            // The list holds a server's number, never its line or password.
            const QVariant data = list->itemData(i);
            QCOMPARE(data.typeId(), QMetaType::Int);
        }
        QCOMPARE(shown, names);
        // isVisibleTo() asks whether the widget would show along with the dialog, so the answer
        // does not depend on the window really being on screen. With "Default" as the one choice,
        // the row is hidden.
        QCOMPARE(list->isVisibleTo(m_upload.get()), rowShown);
        QCOMPARE(m_upload->form()->serverLabel->isVisibleTo(m_upload.get()), rowShown);
    }

    void sendFollowsNameAndServer()
    {
        QSettings &s = uploadtest::settings();
        // A file name alone is not enough: with no URL for the default server Send stays off.
        s.setValue(QStringLiteral("Upload/FTP/URL"), QString());
        m_upload->init(m_stereo);
        m_upload->show();
        QVERIFY(!m_upload->form()->Send->isEnabled());
        s.setValue(QStringLiteral("Upload/FTP/URL"), QStringLiteral("sftp://host"));
        // The settings are read when the dialog is shown, and show() does nothing on a visible
        // one, so it is hidden first to make it read the new URL.
        m_upload->hide();
        m_upload->show();
        QVERIFY(m_upload->form()->Send->isEnabled());
        QCOMPARE(m_upload->form()->filename->text(), QStringLiteral("stereo take"));
        // Here init() alone has to update the button; the dialog is not shown again.
        m_upload->init(QString());
        QVERIFY(m_upload->form()->filename->text().isEmpty());
        QVERIFY(!m_upload->form()->Send->isEnabled());
    }

    void plainFtpWarns()
    {
        m_upload->init(m_stereo);
        m_upload->show();
        QVERIFY2(m_upload->form()->statustext->text().contains(QLatin1String("unencrypted")),
            qPrintable(m_upload->form()->statustext->text()));
        // ftpes is FTP that switches to TLS, so the password no longer travels in clear and the
        // warning must go.
        uploadtest::settings().setValue(
            QStringLiteral("Upload/FTP/URL"), QStringLiteral("ftpes://host"));
        m_upload->hide();
        m_upload->show();
        QVERIFY(!m_upload->form()->statustext->text().contains(QLatin1String("unencrypted")));
    }

    void formats_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("bwfEnabled");
        QTest::addColumn<QStringList>("rates"); // empty: more than one, not listed here
        QTest::newRow("AAC-HE") << 0 << false << QStringList();
        QTest::newRow("MP2") << 1 << true << QStringList();
        // 48000 frames/s * 2 channels * 16 bits = 1536000 bit/s. Uncompressed audio has no other
        // rate to offer at this format.
        QTest::newRow("WAVE offers its one rate") << 2 << false << QStringList { "1536000" };
    }

    void formats()
    {
        QFETCH(int, index);
        QFETCH(bool, bwfEnabled);
        QFETCH(QStringList, rates);
        m_upload->init(m_stereo);
        Ui::Upload *f = m_upload->form();
        // Starts from MP2 with the box checked, whatever the row, so that changing to another
        // format has a checked box to undo.
        m_upload->on_codec_activated(1);
        f->bwf->setChecked(true);
        m_upload->on_codec_activated(index);
        QCOMPARE(f->bwf->isEnabled(), bwfEnabled);
        // MP2 enables the box again but does not check it; the others uncheck it.
        QCOMPARE(f->bwf->isChecked(), index == 1);
        // The description goes into the BWF header, and only MP2 can be sent as BWF, so the field
        // shows for that format alone.
        QCOMPARE(f->description->isVisibleTo(m_upload.get()), index == 1);
        QVERIFY(f->bitrate->count() > 0);
        if (!rates.isEmpty()) {
            QStringList listed;
            for (int i = 0; i < f->bitrate->count(); ++i)
                listed.append(f->bitrate->itemText(i));
            QCOMPARE(listed, rates);
        }
    }

    void aStoredRateNotOfferedSelectsTheFirst()
    {
        QSettings &s = uploadtest::settings();
        // The stored number is not a list index: 4 selects WAVE, which is at index 2, and
        // fieldsAreKept() finds 0 stored for MP2 at index 1.
        s.setValue(QStringLiteral("Upload/FTP/codec"), 4);
        s.setValue(QStringLiteral("Upload/FTP/bitrate"), 12345);
        // A dialog built after the values were stored. It has neither the cipher nor the login
        // handler that init() set up, which this test does not need.
        m_upload = std::make_unique<Upload>();
        m_upload->init(m_stereo);
        m_upload->show();
        QCOMPARE(m_upload->form()->codec->currentText(), QStringLiteral("WAVE"));
        // 12345 is no rate of WAVE. The first entry must be selected and not none, since an index
        // of -1 would leave the render without a rate.
        QCOMPARE(m_upload->form()->bitrate->currentIndex(), 0);
        m_upload->on_codec_activated(1);
        QCOMPARE(m_upload->form()->bitrate->currentIndex(), 0);
    }

    void sources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("records");
        QTest::newRow("playlist in capitals") << "LIST.LPL" << 2;
        // Only the end of the name decides: ".lpl" in the middle must not make the dialog read
        // sound data as a playlist.
        QTest::newRow("lpl before wav is a sound file") << "stereo.lpl.wav" << 1;
    }

    void sources()
    {
        QFETCH(QString, name);
        QFETCH(int, records);
        QString source;
        if (name.endsWith(QLatin1String(".LPL"))) {
            source = playlistOf(name, { m_stereo, m_mono }, { 96000, 44100 });
        } else {
            source = path(name);
            // QFile::copy() does not overwrite, and the folder is shared by the whole run, so an
            // old copy would make it fail.
            QFile::remove(source);
            QVERIFY(QFile::copy(m_stereo, source));
        }
        m_upload->init(source);
        QCOMPARE(int(m_upload->renderList().size()), records);
        // playlistOf() sets no sample rate in its records, so for a playlist this checks that the
        // rates were filled in when the dialog took the source.
        for (const FileToPublish &f : m_upload->renderList())
            QVERIFY(f.sampleRate > 0);
    }

    void renders_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("bwf");
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("codecName");
        // An empty bit rate leaves the selection made by the codec slot.
        QTest::newRow("WAVE") << 2 << false << ""
                              << ".wav"
                              << "pcm_s16le";
        QTest::newRow("MP2 at 128000") << 1 << false << "128000"
                                       << ".mp2"
                                       << "mp2";
        QTest::newRow("MP2 at 256000") << 1 << false << "256000"
                                       << ".mp2"
                                       << "mp2";
        // BWF changes the file name extension and adds the header fields; the audio stream inside
        // is still MP2.
        QTest::newRow("MP2 in BWF") << 1 << true << "192000"
                                    << ".bwf"
                                    << "mp2";
        QTest::newRow("AAC-HE") << 0 << false << ""
                                << ".aac"
                                << "aac";
    }

    void renders()
    {
        TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
        QFETCH(int, index);
        QFETCH(bool, bwf);
        QFETCH(QString, bitrate);
        QFETCH(QString, extension);
        QFETCH(QString, codecName);
        // A playlist of a mono 44.1 kHz second and a stereo 48 kHz pair of seconds.
        const QString list
            = playlistOf(QStringLiteral("show.lpl"), { m_mono, m_stereo }, { 44100, 96000 });
        const QString description = QStringLiteral("Morning news, take 3");
        // The reporter comes from the settings, read when the dialog is shown.
        uploadtest::settings().setValue(
            QStringLiteral("Upload/FTP/Reporter"), QStringLiteral("Anna Reporter"));
        const QString file = render(list, index, bwf, description, bitrate);
        QVERIFY2(!file.isEmpty(), qPrintable(m_upload->form()->statustext->text()));
        // The name follows the playlist, not its items: show.lpl becomes show.wav, show.mp2,
        // show.bwf or show.aac.
        QCOMPARE(m_upload->remoteFileName(), QStringLiteral("show") + extension);
        QVERIFY(file.endsWith(QLatin1Char('/') + m_upload->remoteFileName()));
        const uploadtest::Probe p = uploadtest::probe(file);
        QCOMPARE(p.stream.value(QStringLiteral("codec_name")).toString(), codecName);
        // The first item is 44.1 kHz mono, so a correct result means that it was resampled and
        // spread over two channels to match the second.
        QCOMPARE(p.stream.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("48000"));
        QCOMPARE(p.stream.value(QStringLiteral("channels")).toInt(), 2);
        const double seconds = p.format.value(QStringLiteral("duration")).toString().toDouble();
        if (codecName == QLatin1String("pcm_s16le")) {
            // 3 s: the largest channel count, a 44-byte header and nothing else.
            QCOMPARE(QFileInfo(file).size(), qint64(44 + 3 * 48000 * 2 * 2));
            QVERIFY2(qAbs(seconds - 3.0) < 0.001, qPrintable(QString::number(seconds)));
        } else if (codecName == QLatin1String("mp2")) {
            const int rate = p.stream.value(QStringLiteral("bit_rate")).toString().toInt();
            QVERIFY2(qAbs(rate - bitrate.toInt()) <= 1000, qPrintable(QString::number(rate)));
            // MP2 comes in whole frames of 1152 samples, 24 ms at 48 kHz, and a codec may add
            // some. A tenth of a second leaves room for about four, while a missing item, 1 s or
            // more, still fails.
            QVERIFY2(qAbs(seconds - 3.0) < 0.1, qPrintable(QString::number(seconds)));
        } else {
            QCOMPARE(
                p.stream.value(QStringLiteral("profile")).toString(), QStringLiteral("HE-AAC"));
        }
        const QJsonObject tags = p.format.value(QStringLiteral("tags")).toObject();
        // Every row passes the description to render(), but only the BWF row may carry it into the
        // file; the other branch checks that it does not leak into plain formats.
        if (bwf) {
            // ffprobe names the bext description "comment" and the origination date "date".
            QCOMPARE(tags.value(QStringLiteral("comment")).toString(), description);
            QCOMPARE(tags.value(QStringLiteral("encoded_by")).toString(),
                QStringLiteral("Anna Reporter"));
            QCOMPARE(tags.value(QStringLiteral("date")).toString(),
                QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        } else {
            QVERIFY(!tags.contains(QStringLiteral("comment")));
        }
    }

    void theRenderFolderIsPrivateAndGoes()
    {
        const QString file = render(m_stereo, 2);
        QVERIFY(!file.isEmpty());
        // The path has to be read before finished(), which ends the folder's life; the last two
        // checks need it afterwards.
        const QString folder = m_upload->temporaryFolder();
        QCOMPARE(QFileInfo(file).absolutePath(), folder);
        struct stat st
        { };
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // The mask drops the file type bits from st_mode. 0700 means that only the owner can list,
        // enter or write to the folder that holds the render.
        QCOMPARE(int(st.st_mode & 0777), 0700);
        m_upload->finished();
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFileInfo::exists(folder));
    }

    void fileNamesAreCleaned_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("remote"); // empty: refused
        // Slashes and leading dots go and the letters stay, so the name cannot lead out of the
        // folder it is joined to, locally or on the server.
        QTest::newRow("slashes and dots") << "../../etc/cron"
                                          << "etccron.wav";
        // Nothing is left once the dots are removed, and the same holds for the blank name, so
        // there is no name to render to.
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("plain") << "Interview"
                               << "Interview.wav";
    }

    void fileNamesAreCleaned()
    {
        QFETCH(QString, typed);
        QFETCH(QString, remote);
        m_upload->init(m_stereo);
        m_upload->on_codec_activated(2);
        m_upload->form()->codec->setCurrentIndex(2);
        m_upload->form()->filename->setText(typed);
        // The typed name takes effect only here; without this call the render would not see it.
        m_upload->getFields();
        const bool ok = m_upload->convertAudioFile(10);
        QCOMPARE(ok, !remote.isEmpty());
        if (ok) {
            QCOMPARE(m_upload->remoteFileName(), remote);
            QCOMPARE(
                QFileInfo(m_upload->temporaryFile()).absolutePath(), m_upload->temporaryFolder());
        } else {
            // A refused name must be noticed before a folder is made, or at least leave none
            // behind.
            QVERIFY(m_upload->temporaryFolder().isEmpty());
        }
    }

    void nothingIsRenderedThatCannotBe_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("status");
        QTest::newRow("a file without a sample rate") << "norate.wav"
                                                      << "ftp://127.0.0.1:1/"
                                                      << "No valid sample rate";
        QTest::newRow("one of a playlist without a sample rate") << "mixed.lpl"
                                                                 << "ftp://127.0.0.1:1/"
                                                                 << "No valid sample rate";
        QTest::newRow("a file spoiled after it was chosen") << "spoiled.wav"
                                                            << "ftp://127.0.0.1:1/"
                                                            << "No valid sample rate";
        QTest::newRow("an empty playlist") << "empty.lpl"
                                           << "ftp://127.0.0.1:1/"
                                           << "The playlist has no items to send";
        // This source matches none of the special names in the test, so the good stereo file is
        // used and the URL alone is to blame.
        QTest::newRow("an unknown scheme")
            << "stereo"
            << "http://127.0.0.1:1/"
            << "Unknown protocol \"http\": use ftp, ftps, ftpes or sftp";
    }

    void nothingIsRenderedThatCannotBe()
    {
        QFETCH(QString, source);
        QFETCH(QString, url);
        QFETCH(QString, status);
        const QString noRate = path(QStringLiteral("norate.wav"));
        // A sound file whose header gives a sample rate of 0.
        QVERIFY(uploadtest::writeWav(noRate, 4800, 2, 0));
        QString file = m_stereo;
        if (source == QLatin1String("norate.wav"))
            file = noRate;
        else if (source == QLatin1String("mixed.lpl"))
            file = playlistOf(source, { m_stereo, noRate }, { 96000, 4800 });
        else if (source == QLatin1String("empty.lpl"))
            file = playlistOf(source, {});
        else if (source == QLatin1String("spoiled.wav"))
            file = path(source);
        // Written as a good 48 kHz file for now, so that the dialog accepts it on init(); the
        // damage follows just before Send.
        if (file == path(QStringLiteral("spoiled.wav")))
            QVERIFY(uploadtest::writeWav(file, 4800, 2, 48000));
        uploadtest::settings().setValue(QStringLiteral("Upload/FTP/URL"), url);
        m_upload->init(file);
        m_upload->show();
        m_upload->form()->filename->setText(QStringLiteral("take"));
        // Index 0 is the default server, the one the row's URL was stored for.
        m_upload->on_server_activated(0);
        // The rate read by init() is out of date from here on, so Send passes only if it trusts
        // the old value; it has to look at the file again.
        if (source == QLatin1String("spoiled.wav")) {
            QFile spoiled(file);
            QVERIFY(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
            spoiled.write("not a sound file any more");
        }
        // The slot is called directly because the button may be disabled for some of these rows,
        // and a click on a disabled button does nothing.
        m_upload->on_Send_clicked();
        QCOMPARE(m_upload->form()->statustext->text(), status);
        // After a refusal the dialog must be idle again, with no folder left and nothing to stop.
        QCOMPARE(m_upload->busy(), 0);
        QVERIFY(m_upload->temporaryFolder().isEmpty());
        QVERIFY(!m_upload->form()->Stop->isEnabled());
    }

    void stopDuringARender()
    {
        const QString longFile = path(QStringLiteral("long.wav"));
        // 120 s, 5760000 frames: long enough for the timer to fire while the render is still going
        // on.
        QVERIFY(uploadtest::writeWav(longFile, 48000 * 120, 2, 48000));
        m_upload->init(longFile);
        m_upload->show();
        m_upload->form()->codec->setCurrentIndex(1);
        m_upload->on_codec_activated(1);
        QString seenFile;
        QTimer stopper;
        // This runs inside on_Send_clicked(), which handles events while it renders. A QCOMPARE
        // that fails in here leaves only the lambda, but still marks the test as failed.
        connect(&stopper, &QTimer::timeout, this, [&] {
            // Progress above 0 shows that the render has really begun, so Stop interrupts work in
            // hand and not the preparation.
            if (m_upload->busy() == 1 && m_upload->form()->progressBar->value() > 0) {
                seenFile = m_upload->temporaryFile();
                // Another file asked for while rendering changes nothing.
                m_upload->init(m_stereo);
                QCOMPARE(m_upload->form()->filename->text(), QStringLiteral("long"));
                QCOMPARE(int(m_upload->renderList().size()), 1);
                QVERIFY(QByteArray(m_upload->renderList().front().path).endsWith("long.wav"));
                // click() has no effect on a disabled button, so this also shows that Stop is
                // enabled during a render.
                m_upload->form()->Stop->click();
            }
        });
        stopper.start(5);
        m_upload->on_Send_clicked();
        stopper.stop();
        // An empty name means that the timer never met a running render, in which case the checks
        // below would prove nothing about Stop.
        QVERIFY(!seenFile.isEmpty());
        QCOMPARE(m_upload->form()->statustext->text(), QStringLiteral("Stopped"));
        QCOMPARE(m_upload->form()->progressBar->value(), 0);
        QCOMPARE(m_upload->busy(), 0);
        QVERIFY(!QFile::exists(seenFile));
        QVERIFY(m_upload->form()->Send->isEnabled());
        QVERIFY(!m_upload->form()->Stop->isEnabled());
    }

    void aRenderCutShortIsNotSent()
    {
        // The second item of a playlist goes while the first is rendered: the render ends early.
        const QString first = path(QStringLiteral("first.wav"));
        const QString second = path(QStringLiteral("second.wav"));
        // The first item is 60 s long to leave time to delete the second before the render gets to
        // it.
        QVERIFY(uploadtest::writeWav(first, 48000 * 60, 2, 48000));
        QVERIFY(uploadtest::writeWav(second, 48000 * 10, 2, 48000));
        m_upload->init(playlistOf(
            QStringLiteral("vanishing.lpl"), { first, second }, { 48000 * 60, 48000 * 10 }));
        m_upload->form()->codec->setCurrentIndex(2);
        m_upload->on_codec_activated(2);
        m_upload->getFields();
        QTimer cutter;
        bool removed = false;
        // Tries on each tick until the removal succeeds, then leaves the file alone. Waiting for
        // progress makes sure that the render had accepted both items before one went.
        connect(&cutter, &QTimer::timeout, this, [&] {
            if (!removed && m_upload->form()->progressBar->value() > 0)
                removed = QFile::remove(second);
        });
        cutter.start(1);
        const bool rendered = m_upload->convertAudioFile(10);
        cutter.stop();
        // Checked before the result: had the file not been removed in time, a failed render would
        // have some other cause.
        QVERIFY(removed);
        QVERIFY(!rendered);
        QCOMPARE(m_upload->form()->statustext->text(),
            QStringLiteral("The file to transfer is incomplete"));
        // The part already rendered must go too, so that a file cut short cannot be sent later.
        QVERIFY(m_upload->temporaryFolder().isEmpty());
    }

    void fieldsAreKept()
    {
        m_upload->init(m_stereo);
        m_upload->show();
        m_upload->form()->codec->setCurrentIndex(1);
        m_upload->on_codec_activated(1);
        m_upload->form()->bwf->setChecked(true);
        m_upload->form()->description->setPlainText(QStringLiteral("kept"));
        // Hiding the dialog is what stores the fields; nothing is sent or rendered here.
        m_upload->hide();
        QSettings &s = uploadtest::settings();
        // MP2 is at list index 1 but stored as 0: the settings keep the codec's own number, as
        // aStoredRateNotOfferedSelectsTheFirst() also relies on.
        QCOMPARE(s.value(QStringLiteral("Upload/FTP/codec")).toInt(), 0);
        QCOMPARE(s.value(QStringLiteral("Upload/FTP/BWF")).toBool(), true);
        QCOMPARE(
            s.value(QStringLiteral("Upload/FTP/description")).toString(), QStringLiteral("kept"));
        QCOMPARE(s.value(QStringLiteral("Upload/FTP/filename")).toString(),
            QStringLiteral("stereo take"));
        // The window geometry lies outside the Upload group, so clearServers() does not remove it.
        QVERIFY(s.contains(QStringLiteral("Geometry/FTP")));
    }
};

// The dialog is made of widgets, so this main creates a QApplication and needs a platform plugin,
// offscreen or real.
QTEST_MAIN(TstUpload)
#include "tst_upload.moc"
