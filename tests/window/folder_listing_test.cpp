// Reading folders for the directory and file lists, and the drive list's volumes.

#include "window/folder_listing.h"
#include "window/picture_browser_widget.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Creates an empty file, or empties one already there; the handle closes when the QFile goes out
// of scope. A failed QVERIFY2 returns from this helper only: the failure is recorded, but the
// calling test runs on.
void Touch(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

// Decodes the message from the local 8-bit encoding, so that a path inside it can be compared with
// a QString.
QString Message_Of(const Status& status) { return QString::fromLocal8Bit(status.message()); }

#ifndef Q_OS_WIN
/// While it lives, this process can open no more files: the soft limit on file handles lies at
/// the lowest one free. It holds for root too, so the refusal is reached whoever runs the test.
class No_Free_File_Handle {
public:
    // dup(0) returns the lowest free descriptor number, which becomes the soft limit. With 0 to 6
    // open it returns 7, and a limit of 7 permits only numbers 0 to 6, all taken. Descriptors
    // already open keep working. It needs descriptor 0 to be open; otherwise dup fails and Set()
    // stays false.
    No_Free_File_Handle() {
        getrlimit(RLIMIT_NOFILE, &before_);
        const int lowest_free = dup(0);
        if (lowest_free < 0)
            return;
        close(lowest_free);
        rlimit lowered = before_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
        set_ = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    // Also runs when a failed QVERIFY leaves the test early, so the tests that follow get their
    // file handles back.
    ~No_Free_File_Handle() { setrlimit(RLIMIT_NOFILE, &before_); }
    bool Set() const { return set_; }

private:
    rlimit before_{};
    // Stays false when dup or setrlimit fails; the tests check it first, since a listing made
    // without the limit would prove nothing.
    bool set_ = false;
};

/// Whether this process may read the folder's entries to their end.
bool Can_Read_Entries(const char* path) {
    // Opening alone does not settle it: a folder may open and still fail when its entries are
    // read, so both are tried.
    DIR* stream = opendir(path);
    if (!stream)
        return false;
    // readdir returns null both at the end and on an error; only errno tells them apart, and it is
    // not reset at a normal end.
    errno = 0;
    while (readdir(stream)) {
    }
    // Taken before closedir, which may itself change errno.
    const bool read = errno == 0;
    closedir(stream);
    return read;
}

/// A folder that a permission check lets through but whose entries cannot be read: for root
/// (without the right to see another process's mappings) a link to /proc/1/map_files.
std::optional<QString> Unreadable_Behind_A_Link(const QTemporaryDir& dir) {
    const QString link = QDir::toNativeSeparators(dir.filePath(QStringLiteral("maps")));
    // Gives nothing when the link cannot be made or when this process can read the folder after
    // all; the caller then leaves that check out.
    if (!QFile::link(QStringLiteral("/proc/1/map_files"), link) ||
        Can_Read_Entries("/proc/1/map_files"))
        return std::nullopt;
    return link;
}
#endif

} // namespace

// Each test that needs files builds them in a temporary folder of its own, so no state passes
// between tests. The tests of the root, the volumes and the drives look at the machine itself and
// so compare with what Qt reports, not with fixed lists. Expected paths are put into native
// separators first, because the comparisons are by text.
class Folder_Listing_Test : public QObject {
    Q_OBJECT

private slots:
    // Nine of the twelve files are pictures. "archive.bmp.zip" and "photo.png.txt" hold a
    // picture's ending in the middle of the name, so a filter that looks for it anywhere would let
    // them in.
    void picturesMatchTheFilterWithoutRegardToCase() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name :
             {"ship.bmp", "Alien.JPG", "zebra.Gif", "notes.txt", "photo.png", "archive.bmp.zip",
              "b.jpeg", "a.jpg", "scan.DIB", "shot.jfif", "snap.Jpe", "photo.png.txt"})
            Touch(dir.filePath(QString::fromLatin1(name)));
        // A folder named like a picture: a filter on names alone would list it.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));

        const Result<Folder_Listing> listing = List_Folder(dir.path());
        QVERIFY2(listing.ok(), listing.message().c_str());
        // Sorted without regard to case; folders and other kinds are not pictures.
        QCOMPARE(listing.value().pictures,
                 QStringList({QStringLiteral("a.jpg"), QStringLiteral("Alien.JPG"),
                              QStringLiteral("b.jpeg"), QStringLiteral("photo.png"),
                              QStringLiteral("scan.DIB"), QStringLiteral("ship.bmp"),
                              QStringLiteral("shot.jfif"), QStringLiteral("snap.Jpe"),
                              QStringLiteral("zebra.Gif")}));
    }

    // For a folder /tmp/x/art the rows would be the root at depth 0, tmp at 1, x at 2 and art at
    // 3, which is current_row; its three sub-folders follow in rows 4 to 6, all at depth 4.
    void ancestorsThenFolderThenSubFolders() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir root(dir.path());
        QVERIFY(root.mkpath(QStringLiteral("art/sprites")));
        QVERIFY(root.mkpath(QStringLiteral("art/Backgrounds")));
        QVERIFY(root.mkpath(QStringLiteral("art/old")));
        Touch(root.filePath(QStringLiteral("art/ship.bmp")));
        const QString art = QDir::toNativeSeparators(root.filePath(QStringLiteral("art")));

        const Result<Folder_Listing> read = List_Folder(art);
        QVERIFY2(read.ok(), read.message().c_str());
        const Folder_Listing& listing = read.value();
        QCOMPARE(listing.folder, art);

        // The chain of open folders runs from the root down to the folder itself.
        const int current = listing.current_row;
        QCOMPARE(listing.entries[std::size_t(current)].path, art);
        QCOMPARE(listing.entries[std::size_t(current)].name, QStringLiteral("art"));
        QCOMPARE(listing.entries.front().depth, 0);
        QVERIFY(QDir(listing.entries.front().path).isRoot());
        for (int row = 0; row <= current; ++row) {
            const Folder_Entry& entry = listing.entries[std::size_t(row)];
            // Depth equal to row means one entry for each level, with no ancestor left out and no
            // sibling in between.
            QCOMPARE(entry.depth, row);
            QVERIFY(entry.open);
            QVERIFY2(art.startsWith(entry.path), qPrintable(entry.path));
        }
        // Row current - 1 exists because art lies inside the temporary folder, so at least one
        // ancestor stands above it.
        const Folder_Entry& parent = listing.entries[std::size_t(current - 1)];
        QCOMPARE(parent.path, QDir::toNativeSeparators(dir.path()));

        // Then the sub-folders, one level deeper, by name without regard to case.
        QStringList children;
        // Runs to the end of the entries, so anything listed after the sub-folders would fail too.
        for (std::size_t row = std::size_t(current) + 1; row < listing.entries.size(); ++row) {
            const Folder_Entry& entry = listing.entries[row];
            QCOMPARE(entry.depth, current + 1);
            QVERIFY(!entry.open);
            QCOMPARE(entry.path, QDir::toNativeSeparators(QDir(art).filePath(entry.name)));
            children << entry.name;
        }
        QCOMPARE(children, QStringList({QStringLiteral("Backgrounds"), QStringLiteral("old"),
                                        QStringLiteral("sprites")}));
        QCOMPARE(listing.pictures, QStringList({QStringLiteral("ship.bmp")}));
    }

    // The root has no ancestors, so it is row 0 itself, and having no last path part it bears its
    // whole path as its name. Sub-folders that may follow it are not looked at.
    void theRootListsOnlyItself() {
        const Result<Folder_Listing> read = List_Folder(QDir::rootPath());
        QVERIFY2(read.ok(), read.message().c_str());
        QCOMPARE(read.value().current_row, 0);
        QCOMPARE(read.value().entries.front().path, QDir::toNativeSeparators(QDir::rootPath()));
        QCOMPARE(read.value().entries.front().name, QDir::toNativeSeparators(QDir::rootPath()));
    }

    // Each row gives a path inside the temporary folder, whether a file is made there first, and
    // the reason the message must end with.
    void unreadableFoldersAreRefusedByName_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("make_file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("gone") << false
                                 << QStringLiteral("it does not exist.");
        QTest::newRow("a file") << QStringLiteral("ship.bmp") << true
                                << QStringLiteral("it is not a folder.");
    }

    void unreadableFoldersAreRefusedByName() {
        QFETCH(QString, relative);
        QFETCH(bool, make_file);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QDir::toNativeSeparators(dir.filePath(relative));
        if (make_file)
            Touch(path);

        const Result<Folder_Listing> read = List_Folder(path);
        QVERIFY(!read.ok());
        // Both texts go into one arg call, which fills the markers in a single pass; a percent
        // sign in the path is then not taken for a marker.
        QCOMPARE(QString::fromLocal8Bit(read.message()),
                 QStringLiteral("Cannot open the folder \"%1\": %2").arg(path, reason));
    }

#ifndef Q_OS_WIN
    void aFolderWhoseEntriesCannotBeReadIsRefusedWithTheReason() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("art")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("art")));
        Touch(path + QStringLiteral("/ship.bmp"));
        // Declared outside the block so that the result outlives the limit and is judged once
        // handles are free again.
        Status refused = Status::Ok();
        {
            const No_Free_File_Handle limit;
            QVERIFY(limit.Set());
            refused = List_Folder(path).status();
        }
        QCOMPARE(
            Message_Of(refused),
            QStringLiteral("Cannot open the folder \"%1\": too many files are open.").arg(path));
        // With handles free again, the same folder lists.
        QVERIFY(List_Folder(path).ok());

        if (const std::optional<QString> maps = Unreadable_Behind_A_Link(dir)) {
            const Status denied = List_Folder(*maps).status();
            QVERIFY(!denied.ok());
            // Only the start is compared; what follows the word "permission" is left open.
            QVERIFY2(Message_Of(denied).startsWith(
                         QStringLiteral("Cannot open the folder \"%1\": there is no permission")
                             .arg(*maps)),
                     denied.message().c_str());
        }
    }

    void theBrowserNamesAFolderItCannotOpen() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("art")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("art")));
        // The picture lies beside art, not in it. Had the browser switched to the empty art
        // folder, the picture count would be 0, not 1.
        Touch(dir.filePath(QStringLiteral("ship.bmp")));
        Picture_Browser_Widget browser(nullptr);
        QStringList told;
        browser.On_Failure = [&told](const QString& message) { told << message; };
        QVERIFY(browser.Change_Folder(dir.path(), true));
        // The browser's own spelling of the folder, kept to compare with after the refused click.
        const QString listed = browser.Current_Folder();
        auto* folders = browser.findChild<QListWidget*>(QStringLiteral("Dir1"));
        auto* pictures = browser.findChild<QListWidget*>(QStringLiteral("File1"));
        QCOMPARE(pictures->count(), 1);
        QListWidgetItem* art = nullptr;
        // Searched by text, since the ancestors listed above art put it in a row that depends on
        // how deep the temporary folder lies.
        for (int row = 0; row < folders->count(); ++row)
            if (folders->item(row)->text() == u"art")
                art = folders->item(row);
        QVERIFY(art);
        {
            // The limit ends with this block, so the browser has to try the folder while the
            // signal is being emitted.
            const No_Free_File_Handle limit;
            QVERIFY(limit.Set());
            // A click on the folder's line, as the user opens it.
            emit folders->itemClicked(art);
        }
        // The whole list is compared, so a second report of the same failure would fail the test.
        QCOMPARE(told, QStringList{
                           QStringLiteral("Cannot open the folder \"%1\": too many files are open.")
                               .arg(path)});
        // The lists stay as they were, not emptied.
        QCOMPARE(browser.Current_Folder(), listed);
        QCOMPARE(pictures->count(), 1);
        QCOMPARE(pictures->item(0)->text(), QStringLiteral("ship.bmp"));
    }
#endif

    void volumesStartAtTheRoot() {
        const std::vector<Volume> volumes = Mounted_Volumes();
        QVERIFY(!volumes.empty());
        QCOMPARE(volumes.front().root, QDir::toNativeSeparators(QDir::rootPath()));
        for (const Volume& v : volumes)
            QVERIFY2(QDir(v.root).exists(), qPrintable(v.root));
        // Each volume once.
        for (std::size_t i = 0; i < volumes.size(); ++i)
            for (std::size_t j = i + 1; j < volumes.size(); ++j)
                QVERIFY(volumes[i].root != volumes[j].root);
        // The working folder lies on one of them.
        const QString here = Volume_Root_Of(QDir::currentPath());
        // The match is by text, so Volume_Root_Of has to spell a root exactly as Mounted_Volumes
        // does.
        QVERIFY2(std::any_of(volumes.begin(), volumes.end(),
                             [&](const Volume& v) { return v.root == here; }),
                 qPrintable(here));
    }

#ifdef Q_OS_WIN
    void theDriveListShowsEveryDriveLetter() {
        // As the old drive list did: each letter the system has, the system's drive first.
        QStringList letters;
        for (const QFileInfo& drive : QDir::drives())
            letters << QDir::toNativeSeparators(drive.absoluteFilePath());
        QVERIFY(letters.contains(QStringLiteral("C:\\")));
        // Moves the system's drive to the front and keeps the others in order: with C, D and E and
        // the system on D, the list becomes D, C, E.
        letters.removeOne(QDir::toNativeSeparators(QDir::rootPath()));
        letters.prepend(QDir::toNativeSeparators(QDir::rootPath()));
        QStringList roots;
        for (const Volume& v : Mounted_Volumes())
            roots << v.root;
        QCOMPARE(roots, letters);
        // The four backslashes in the literal are two in the pattern, which match one in the root,
        // as in "C:\".
        for (const QString& root : roots)
            QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]:\\\\$")).match(root).hasMatch(),
                     qPrintable(root));

        // The browser's list shows them, each choosing its drive's root.
        Picture_Browser_Widget browser(nullptr);
        auto* drives = browser.findChild<QComboBox*>(QStringLiteral("Drive1"));
        QVERIFY(drives);
        QStringList shown;
        for (int row = 0; row < drives->count(); ++row) {
            shown << drives->itemText(row);
            QCOMPARE(drives->itemData(row).toString(), drives->itemText(row));
        }
        QCOMPARE(shown, roots);
        // The working folder's drive is the one chosen.
        QVERIFY(browser.Change_Folder(QDir::currentPath(), true));
        // From "c:/work" the first two characters give "C:" in capitals, and the backslash
        // completes "C:\". This takes the working folder to be on a drive letter, not a network
        // path.
        QCOMPARE(drives->currentText(), QDir::currentPath().left(2).toUpper() + u'\\');

        // A letter with no drive behind it is refused when it is chosen.
        QString absent;
        // Tries Q to Y and stops at the first letter without a drive; if all nine are in use, the
        // check below fails.
        for (char letter = 'Q'; letter <= 'Y' && absent.isEmpty(); ++letter)
            if (!roots.contains(QStringLiteral("%1:\\").arg(QLatin1Char(letter))))
                absent = QStringLiteral("%1:\\").arg(QLatin1Char(letter));
        QVERIFY(!absent.isEmpty());
        QVERIFY(!Check_Drive(absent).ok());
    }
#endif

    void driveChecks() {
        QVERIFY(Check_Drive(QDir::toNativeSeparators(QDir::rootPath())).ok());
        const QString missing =
            QDir::toNativeSeparators(QDir::rootPath() + QStringLiteral("no-such-volume-here"));
        const Status refused = Check_Drive(missing);
        QVERIFY(!refused.ok());
        // The text after the colon is left open, as the test fixes only that the refusal names the
        // drive.
        QVERIFY2(Message_Of(refused).startsWith(
                     QStringLiteral("Cannot open the drive \"%1\": ").arg(missing)),
                 refused.message().c_str());
    }
};

// Supplies main with the application object that the browser widget needs. The moc file is
// included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(Folder_Listing_Test)
#include "folder_listing_test.moc"
