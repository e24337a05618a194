// Reading folders for the directory and file lists, and the drive list's volumes.

#include "window/folder_listing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Opening for writing creates the file empty, and it closes when the function returns. The folder
// must already exist, so callers make their folders first. A failed check marks the running test
// as failed but returns only from here, not from the caller.
void Touch(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

// Decodes the message from the local 8-bit encoding, so that paths in it compare as QString.
QString Message_Of(const Status& status) { return QString::fromLocal8Bit(status.message()); }

} // namespace

// Each test builds its own tree in a QTemporaryDir, which is deleted when the test returns, so no
// test depends on another's files. The volume and drive tests use the machine's real root instead,
// and so check only relations that hold on any system.
class Folder_Listing_Test : public QObject {
    Q_OBJECT

private slots:
    void picturesMatchTheFilterWithoutRegardToCase() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Twelve files, of which nine count as pictures. "archive.bmp.zip" and "photo.png.txt"
        // carry a picture ending in the middle of the name, so only the last ending may decide.
        for (const char* name :
             {"ship.bmp", "Alien.JPG", "zebra.Gif", "notes.txt", "photo.png", "archive.bmp.zip",
              "b.jpeg", "a.jpg", "scan.DIB", "shot.jfif", "snap.Jpe", "photo.png.txt"})
            Touch(dir.filePath(QString::fromLatin1(name)));
        // Its name alone would pass the filter; it has to be left out for being a folder.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));

        // "a.jpg" comes before "Alien.JPG" only when case is ignored: in plain character order the
        // capital A would come first.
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

    void ancestorsThenFolderThenSubFolders() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir root(dir.path());
        QVERIFY(root.mkpath(QStringLiteral("art/sprites")));
        QVERIFY(root.mkpath(QStringLiteral("art/Backgrounds")));
        QVERIFY(root.mkpath(QStringLiteral("art/old")));
        Touch(root.filePath(QStringLiteral("art/ship.bmp")));
        // The listing gives its paths with native separators, so the expected strings are
        // converted before they are compared.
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
        // Depth equals row along the chain. For /tmp/x/art the rows are "/" 0, "/tmp" 1, "/tmp/x"
        // 2 and "art" 3, so the sub-folders below have depth 4.
        for (int row = 0; row <= current; ++row) {
            const Folder_Entry& entry = listing.entries[std::size_t(row)];
            QCOMPARE(entry.depth, row);
            QVERIFY(entry.open);
            QVERIFY2(art.startsWith(entry.path), qPrintable(entry.path));
        }
        // There is always a row before the current one here, as the folder lies inside the
        // temporary one and cannot be the root.
        const Folder_Entry& parent = listing.entries[std::size_t(current - 1)];
        QCOMPARE(parent.path, QDir::toNativeSeparators(dir.path()));

        // Then the sub-folders, one level deeper, by name without regard to case.
        QStringList children;
        // Runs to the end of the entries: nothing but the sub-folders may follow the current row.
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

    // With no ancestors the root is its own first row, and its name is its whole path, as it has
    // no last part to show.
    void theRootListsOnlyItself() {
        const Result<Folder_Listing> read = List_Folder(QDir::rootPath());
        QVERIFY2(read.ok(), read.message().c_str());
        QCOMPARE(read.value().current_row, 0);
        QCOMPARE(read.value().entries.front().path, QDir::toNativeSeparators(QDir::rootPath()));
        QCOMPARE(read.value().entries.front().name, QDir::toNativeSeparators(QDir::rootPath()));
    }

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
        // Only the "a file" row creates something at the path; for "missing" it stays absent.
        if (make_file)
            Touch(path);

        const Result<Folder_Listing> read = List_Folder(path);
        QVERIFY(!read.ok());
        // The whole message is compared, with the path in native form. Passing both values to one
        // arg() call fills the places in a single pass, so a percent sign in the path is not taken
        // for a place marker.
        QCOMPARE(QString::fromLocal8Bit(read.message()),
                 QStringLiteral("Cannot open the folder \"%1\": %2").arg(path, reason));
    }

    void volumesStartAtTheRoot() {
        const std::vector<Volume> volumes = Mounted_Volumes();
        // Must come before front(), which is undefined on an empty vector.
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
        // Roots are compared as exact strings, so Volume_Root_Of and Mounted_Volumes have to write
        // the same root in the same way.
        QVERIFY2(std::any_of(volumes.begin(), volumes.end(),
                             [&](const Volume& v) { return v.root == here; }),
                 qPrintable(here));
    }

    void driveChecks() {
        QVERIFY(Check_Drive(QDir::toNativeSeparators(QDir::rootPath())).ok());
        // The root path already ends in a separator, so the name is simply appended. The test
        // relies on nothing of that name existing there.
        const QString missing =
            QDir::toNativeSeparators(QDir::rootPath() + QStringLiteral("no-such-volume-here"));
        const Status refused = Check_Drive(missing);
        QVERIFY(!refused.ok());
        // Only the start of the message is fixed; the reason after the colon is left open.
        QVERIFY2(Message_Of(refused).startsWith(
                     QStringLiteral("Cannot open the drive \"%1\": ").arg(missing)),
                 refused.message().c_str());
    }
};

// The .moc file is included after the class because Q_OBJECT stands in a source file, and the
// generated code needs the full class definition.
QTEST_MAIN(Folder_Listing_Test)
#include "folder_listing_test.moc"
