// The editor's file stacks on real files: push, pop and restore sequences checked by the
// sha256 of the current file after each step, shared names, missing entries, and copies that
// fail on a full file system or a read-only folder without touching the current file.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "app/editor/tempfilestack.h"
#include "editorfixture.h"

namespace {

// A file that cannot be opened yields the word "missing", not an empty result, so a comparison
// with a real digest (64 hex digits) fails and shows why. Two files that are both missing compare
// equal, so tests also check existence where it matters.
QByteArray sha(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("missing");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// WriteOnly truncates, so the new content replaces the old even when it is shorter. True means
// that the file opened and that write() accepted every byte; a path in a folder that does not
// exist gives false.
bool write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// One character repeated size times: states that differ in the character or in the length alone
// get different digests, which is how the tests tell which state was restored.
QByteArray content(char fill, int size = 4096)
{
    return QByteArray(size, fill);
}

} // namespace

class TestTempFileStack : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void initMakesTheFolder();
    void pushPopSequence();
    void restoreOldestSequence();
    void sharedNameKeepsTheNewest();
    void missingEntries();
    void missingCurrentFile();
    void destructionDeletesEntries();
    void fullFileSystemKeepsCurrent();
    void readOnlyFolderKeepsCurrent();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Null until the first init(), so path() may only be used from within a test. Replacing the
    // pointer deletes the previous test's folder with all that is in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function, so file names such as take.wav and stacks can be
// reused without one test seeing the files of another.
void TestTempFileStack::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTempFileStack::initMakesTheFolder()
{
    TempFileStack stack;
    // Neither a nor a/b exists yet, so all three levels have to be created.
    stack.init(path(QStringLiteral("a/b/stack")), QString());
    QVERIFY(QFileInfo(path(QStringLiteral("a/b/stack"))).isDir());
    // The file has to exist before setCurrentFile(): a missing one is recorded as an error there,
    // and pushes then fail.
    QVERIFY(write(path(QStringLiteral("current.wav")), content('c')));
    stack.setCurrentFile(path(QStringLiteral("current.wav")));
    QVERIFY(stack.pushCurrent());
    // An empty template names the entries "temp_%1.bin".
    QCOMPARE(QFileInfo(stack.top()).fileName(), QStringLiteral("temp_0.bin"));
    // The current file has not changed since the first push; a push still adds an entry of its
    // own, with the next number.
    QVERIFY(stack.pushCurrent());
    QCOMPARE(QFileInfo(stack.top()).fileName(), QStringLiteral("temp_1.bin"));
}

void TestTempFileStack::pushPopSequence()
{
    const QString current = path(QStringLiteral("take.wav"));
    QVERIFY(write(current, content('0')));
    TempFileStack undo;
    undo.init(path(QStringLiteral("stacks")), QStringLiteral("undo_%1.wav"));
    undo.setCurrentFile(current);
    const QByteArray v0 = sha(current);

    QVERIFY(undo.pushCurrent());
    QCOMPARE(QFileInfo(undo.top()).fileName(), QStringLiteral("undo_0.wav"));
    // The entry is a full copy of the state at the time of the push, which is why the current file
    // can be overwritten right after it.
    QCOMPARE(sha(undo.top()), v0);
    QVERIFY(write(current, content('1')));
    const QByteArray v1 = sha(current);
    QVERIFY(undo.pushCurrent());
    QCOMPARE(QFileInfo(undo.top()).fileName(), QStringLiteral("undo_1.wav"));
    // 5000 bytes, longer than the 4096 of the entry below. A pop that wrote over the start without
    // cutting the file would leave 904 old bytes at the end, and the digest would differ.
    QVERIFY(write(current, content('2', 5000)));
    QCOMPARE(undo.count(), 2);

    QVERIFY(undo.popToCurrent());
    QCOMPARE(sha(current), v1);
    QCOMPARE(undo.count(), 1);
    // No other entry names this file, so it goes with its entry; sharedNameKeepsTheNewest() covers
    // the case where one does.
    QVERIFY(!QFile::exists(path(QStringLiteral("stacks/undo_1.wav"))));
    QVERIFY(undo.popToCurrent());
    QCOMPARE(sha(current), v0);
    QCOMPARE(undo.count(), 0);
    QVERIFY(!QFile::exists(path(QStringLiteral("stacks/undo_0.wav"))));
    // An empty stack pops nothing and leaves the file alone.
    QVERIFY(!undo.popToCurrent());
    QCOMPARE(sha(current), v0);
    // False from an empty stack is not a failure: only errorText() tells "nothing to pop" from
    // "pop failed".
    QVERIFY(undo.errorText().isEmpty());
}

void TestTempFileStack::restoreOldestSequence()
{
    const QString current = path(QStringLiteral("take.wav"));
    TempFileStack undo;
    undo.init(path(QStringLiteral("stacks")), QStringLiteral("undo_%1.wav"));
    QVERIFY(write(current, content('0')));
    undo.setCurrentFile(current);
    const QByteArray v0 = sha(current);
    // After the loop undo_0 holds '0', undo_1 holds '1', undo_2 holds '2', and the current file
    // holds '3', a state that is on no entry.
    for (char c : { '1', '2', '3' }) {
        QVERIFY(undo.pushCurrent());
        QVERIFY(write(current, content(c)));
    }
    QCOMPARE(undo.count(), 3);
    // Goes straight to the '0' state and drops the newer entries unused, along with their files.
    QVERIFY(undo.restoreOldest());
    QCOMPARE(sha(current), v0);
    QCOMPARE(undo.count(), 0);
    QCOMPARE(QDir(path(QStringLiteral("stacks"))).entryList(QDir::Files), QStringList());
    QVERIFY(!undo.restoreOldest());
    QCOMPARE(sha(current), v0);
}

void TestTempFileStack::sharedNameKeepsTheNewest()
{
    const QString current = path(QStringLiteral("take.wav"));
    TempFileStack copy;
    // Without %1 in the template each push writes to the same file, so a push replaces the copy
    // that the earlier entry named.
    copy.init(path(QStringLiteral("stacks")), QStringLiteral("copy.wav"));
    QVERIFY(write(current, content('a')));
    copy.setCurrentFile(current);
    QVERIFY(copy.pushCurrent());
    QVERIFY(write(current, content('b')));
    const QByteArray second = sha(current);
    QVERIFY(copy.pushCurrent());
    // Two entries that both name copy.wav, holding the second copy.
    QCOMPARE(copy.entries(), QStringList(2, path(QStringLiteral("stacks/copy.wav"))));
    QCOMPARE(sha(copy.top()), second);
    // A third state, so that the pop has something visible to undo.
    QVERIFY(write(current, content('c')));
    QVERIFY(copy.popToCurrent());
    QCOMPARE(sha(current), second);
    // The file stays for the entry below.
    QVERIFY(QFile::exists(path(QStringLiteral("stacks/copy.wav"))));
    copy.clear();
    QVERIFY(!QFile::exists(path(QStringLiteral("stacks/copy.wav"))));
    QVERIFY(copy.isEmpty());
}

void TestTempFileStack::missingEntries()
{
    const QString current = path(QStringLiteral("take.wav"));
    TempFileStack undo;
    undo.init(path(QStringLiteral("stacks")), QStringLiteral("undo_%1.wav"));
    QVERIFY(write(current, content('0')));
    undo.setCurrentFile(current);
    for (char c : { '1', '2', '3' }) {
        QVERIFY(undo.pushCurrent());
        QVERIFY(write(current, content(c)));
    }
    // undo_1 was pushed after '1' was written, so this is the digest of the '1' state. It is taken
    // now because the entry's file is gone after the restore.
    const QByteArray v1 = sha(path(QStringLiteral("stacks/undo_1.wav")));
    // Entry 0 lost: the walk ends there; entry 1, the oldest above it, is restored.
    QVERIFY(QFile::remove(path(QStringLiteral("stacks/undo_0.wav"))));
    // False although a state was restored: the result reports the lost entry, and the digest check
    // below shows that the file changed all the same.
    QVERIFY(!undo.restoreOldest());
    QCOMPARE(undo.errorText(), QStringLiteral("copy top stack item none existing file"));
    QCOMPARE(sha(current), v1);
    QCOMPARE(undo.count(), 0);

    // A missing top entry: pop fails, drops it and leaves the file as it is.
    undo.clear();
    // Both entries hold the state restored above; '9' is written afterwards so that an unwanted
    // copy back would show.
    QVERIFY(undo.pushCurrent());
    QVERIFY(undo.pushCurrent());
    QVERIFY(write(current, content('9')));
    const QByteArray now = sha(current);
    QVERIFY(QFile::remove(undo.top()));
    QVERIFY(!undo.popToCurrent());
    QCOMPARE(undo.errorText(), QStringLiteral("copy top stack item none existing file"));
    QCOMPARE(sha(current), now);
    // Only the broken entry is dropped. The one below it is not tried in its place.
    QCOMPARE(undo.count(), 1);
    // Failures stay reported until the stack is cleared.
    QVERIFY(!undo.pushCurrent());
    undo.clear();
    QVERIFY(undo.pushCurrent());
}

void TestTempFileStack::missingCurrentFile()
{
    TempFileStack undo;
    undo.init(path(QStringLiteral("stacks")), QStringLiteral("undo_%1.wav"));
    undo.setCurrentFile(path(QStringLiteral("gone.wav")));
    // setCurrentFile() reports through errorText() at once, before any push.
    QCOMPARE(undo.errorText(), QStringLiteral("File Stack for none existing file"));
    QVERIFY(!undo.pushCurrent());
    QCOMPARE(undo.count(), 0);
    // The restore must not create the current file either, as the next check shows.
    QVERIFY(!undo.restoreOldest());
    QVERIFY(!QFile::exists(path(QStringLiteral("gone.wav"))));
}

void TestTempFileStack::destructionDeletesEntries()
{
    const QString current = path(QStringLiteral("take.wav"));
    QVERIFY(write(current, content('x')));
    {
        // The inner scope ends the stack's life while the temporary folder still exists, so the
        // folder can be inspected afterwards.
        TempFileStack undo;
        undo.init(path(QStringLiteral("stacks")), QStringLiteral("undo_%1.wav"));
        undo.setCurrentFile(current);
        QVERIFY(undo.pushCurrent());
        QVERIFY(undo.pushCurrent());
        QCOMPARE(QDir(path(QStringLiteral("stacks"))).entryList(QDir::Files).size(), 2);
    }
    QCOMPARE(QDir(path(QStringLiteral("stacks"))).entryList(QDir::Files), QStringList());
    // Only the copies belong to the stack; the current file outlives it.
    QVERIFY(QFile::exists(current));
}

void TestTempFileStack::fullFileSystemKeepsCurrent()
{
    // The current file on a 64 KiB file system, an entry too large to fit beside it.
    edittest::SmallFileSystem small(path(QStringLiteral("small")), 64);
    if (!small.mounted())
        QSKIP("needs root and tmpfs to fill a file system");
    const QString current = path(QStringLiteral("small/take.wav"));
    QVERIFY(write(current, content('c', 40 * 1024)));
    const QByteArray before = sha(current);
    TempFileStack undo;
    undo.init(path(QStringLiteral("stacks")), QStringLiteral("undo_%1.wav"));
    undo.setCurrentFile(current);
    // The stack folder lies outside the small file system, so this push has room.
    QVERIFY(undo.pushCurrent());
    // A larger state was on the stack: copying it back does not fit.
    QVERIFY(write(undo.top(), content('e', 48 * 1024)));
    // The current file takes 40 KiB and the copy needs 48 more, 88 in all against 64. The current
    // file must therefore stay untouched until the copy is complete.
    QVERIFY(!undo.popToCurrent());
    QCOMPARE(undo.errorText(), QStringLiteral("copy top stack item to the current failed"));
    QCOMPARE(sha(current), before);
    // Unlike a missing entry, one that could not be copied stays on the stack with its file, so
    // the state is not lost.
    QCOMPARE(undo.count(), 1);
    QVERIFY(QFile::exists(undo.top()));
    QVERIFY(!undo.restoreOldest());
    QCOMPARE(sha(current), before);
    QCOMPARE(undo.count(), 1);
    // No half-written copy is left on the file system.
    QCOMPARE(QDir(path(QStringLiteral("small"))).entryList(QDir::Files),
        QStringList { QStringLiteral("take.wav") });
    // A push into the full file system fails the same way.
    TempFileStack onSmall;
    // A new stack, as the error of the first one would make its pushes fail for another reason.
    // Here the copy needs 40 KiB beside the 40 already used, 80 against 64.
    onSmall.init(path(QStringLiteral("small/stack")), QStringLiteral("undo_%1.wav"));
    onSmall.setCurrentFile(current);
    QVERIFY(!onSmall.pushCurrent());
    QCOMPARE(onSmall.errorText(), QStringLiteral("push current failed"));
    QCOMPARE(onSmall.count(), 0);
    QCOMPARE(sha(current), before);
}

void TestTempFileStack::readOnlyFolderKeepsCurrent()
{
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders; the full file system covers this");
    const QString folder = path(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString current = folder + QStringLiteral("/take.wav");
    QVERIFY(write(current, content('c')));
    const QByteArray before = sha(current);
    TempFileStack undo;
    undo.init(path(QStringLiteral("stacks")), QStringLiteral("undo_%1.wav"));
    undo.setCurrentFile(current);
    QVERIFY(undo.pushCurrent());
    QVERIFY(write(undo.top(), content('e')));
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // though take.wav itself stays writable. Writing straight into take.wav would succeed and fail
    // this test.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The result is kept and checked only after the permissions are back: a failing QVERIFY leaves
    // the function at once, and the locked folder could then not be emptied on cleanup.
    const bool popped = undo.popToCurrent();
    QFile::setPermissions(
        folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!popped);
    QCOMPARE(sha(current), before);
    QCOMPARE(undo.count(), 1);
}

// The stacks need no widgets, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestTempFileStack)
#include "tst_tempfilestack.moc"
