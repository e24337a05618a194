#include "folder_listing.h"

#include "sprite_panel.h"
#include "translation.h"

#include "host/system_error_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace {

// The listing is no QObject, so its texts name their translation context themselves.
QString Listing_Text(const char* text) {
    return QCoreApplication::translate("Folder_Listing", text);
}

// A whole sentence per kind of place, so that a translation can word each as it needs.
constexpr const char* Folder_Refusal =
    QT_TRANSLATE_NOOP("Folder_Listing", "Cannot open the folder \"%1\": %2");
constexpr const char* Drive_Refusal =
    QT_TRANSLATE_NOOP("Folder_Listing", "Cannot open the drive \"%1\": %2");

Status Refuse(const char* refusal, const QString& path, const char* reason) {
    const QString message = Listing_Text(refusal).arg(path, Listing_Text(reason));
    return Status::Failed(message.toLocal8Bit().toStdString());
}

Status Check_Folder(const char* what, const QString& shown, const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        return Refuse(what, shown, QT_TRANSLATE_NOOP("Folder_Listing", "it does not exist."));
    if (!info.isDir())
        return Refuse(what, shown, QT_TRANSLATE_NOOP("Folder_Listing", "it is not a folder."));
#ifdef Q_OS_WIN
    const bool readable = QDir(folder).isReadable();
#else
    // Listing a folder needs read permission, entering it needs search (execute) permission.
    const bool readable = info.isReadable() && info.isExecutable();
#endif
    if (!readable)
        return Refuse(what, shown,
                      QT_TRANSLATE_NOOP("Folder_Listing", "there is no permission to read it."));
    return Status::Ok();
}

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

#ifndef Q_OS_WIN
// A folder that could not be read, with the system's reason in the window's words.
[[maybe_unused]] Status Refuse_For(const QString& path, int error_number) {
    const QString message =
        Listing_Text(Folder_Refusal)
            .arg(path, Translated(System_Error_Message(error_number)) + QLatin1Char('.'));
    return Status::Failed(message.toLocal8Bit().toStdString());
}
#endif

// True for a name ending in one of Picture_Name_Filter's extensions, in any case.
[[maybe_unused]] bool Matches_Picture_Filter(const QByteArray& name) {
    for (const QByteArray& pattern : QByteArray::fromStdString(Picture_Name_Filter).split(';')) {
        const QByteArray ending = pattern.mid(1); // "*.bmp" -> ".bmp"
        if (name.size() > ending.size() &&
            name.right(ending.size()).compare(ending, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

Result<Folder_Listing> List_Folder(const QString& folder) {
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    if (const Status readable = Check_Folder(Folder_Refusal, Native(absolute), absolute); !readable)
        return readable;

    Folder_Listing listing;
    listing.folder = Native(absolute);

    // The folder and its ancestors, from the root down.
    std::vector<QString> chain;
    for (QDir dir(absolute);;) {
        chain.push_back(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    std::reverse(chain.begin(), chain.end());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const QString name = i == 0 ? Native(chain[i]) : QFileInfo(chain[i]).fileName();
        listing.entries.push_back({Native(chain[i]), name, static_cast<int>(i), true});
    }
    listing.current_row = static_cast<int>(chain.size()) - 1;

    const QDir dir(absolute);
    const int child_depth = static_cast<int>(chain.size());
    const QStringList children =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children)
        listing.entries.push_back({Native(dir.filePath(child)), child, child_depth, false});

    struct Picture_Name {
        QString shown;
        QByteArray bytes;
    };
    std::vector<Picture_Name> names;
#ifdef Q_OS_WIN
    // Without QDir::CaseSensitive the name filters ignore case, so SHIP.BMP is listed too.
    for (const QString& name : dir.entryList(QString::fromLatin1(Picture_Name_Filter).split(u';')
                                                 << QStringLiteral("*.Sprite"),
                                             QDir::Files, QDir::NoSort))
        names.push_back({name, QFile::encodeName(name)});
#else
    // Read by bytes, so that a name not valid in the system's encoding is listed too and can
    // be loaded by its real name. Permission bits do not tell everything (root is refused some
    // of /proc, a file system fails to read): only reading the folder does, and its failure is
    // told rather than shown as an empty list.
    DIR* stream = opendir(QFile::encodeName(absolute).constData());
    if (!stream)
        return Refuse_For(Native(absolute), errno);
    int read_error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(stream);
        if (!entry) {
            read_error = errno;
            break;
        }
        const QByteArray bytes(entry->d_name);
        // Sprite files are listed too, to be shown in the sprite panel.
        if (!Matches_Picture_Filter(bytes) && !Is_Sprite_File_Name(QString::fromLatin1(bytes)))
            continue;
        struct stat info {};
        const QByteArray full = QFile::encodeName(absolute) + '/' + bytes;
        if (stat(full.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        names.push_back({QFile::decodeName(bytes), bytes});
    }
    closedir(stream);
    if (read_error != 0)
        return Refuse_For(Native(absolute), read_error);
#endif
    std::sort(names.begin(), names.end(), [](const Picture_Name& a, const Picture_Name& b) {
        const int order = a.shown.compare(b.shown, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.bytes < b.bytes;
    });
    for (Picture_Name& name : names) {
        listing.pictures.push_back(name.shown);
        listing.picture_names.push_back(std::move(name.bytes));
    }
    return listing;
}

std::vector<Volume> Mounted_Volumes() {
    std::vector<Volume> volumes;
#ifdef Q_OS_WIN
    // Every drive letter, as the old drive list showed them, also one not ready (an empty card
    // reader), which Check_Drive refuses when it is chosen; the system's drive first.
    const QString system_root = Native(QDir::rootPath());
    for (const QFileInfo& drive : QDir::drives())
        volumes.push_back({Native(drive.absoluteFilePath())});
#else
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid())
            continue;
        const QString root = storage.rootPath();
        // Containers bind single files over others; only folders can be browsed.
        if (!QFileInfo(root).isDir())
            continue;
        const QString shown = Native(root);
        const bool known = std::any_of(volumes.begin(), volumes.end(),
                                       [&](const Volume& v) { return v.root == shown; });
        if (!known)
            volumes.push_back({shown});
    }
    // In a chroot or some containers the root is no mount point of its own, yet it is where
    // every folder lies.
    const QString system_root = Native(QDir::rootPath());
    if (std::none_of(volumes.begin(), volumes.end(),
                     [&](const Volume& v) { return v.root == system_root; }))
        volumes.push_back({system_root});
#endif
    std::sort(volumes.begin(), volumes.end(), [&](const Volume& a, const Volume& b) {
        const bool a_root = a.root == system_root;
        const bool b_root = b.root == system_root;
        if (a_root != b_root)
            return a_root;
        return a.root.compare(b.root, Qt::CaseInsensitive) < 0;
    });
    return volumes;
}

QString Volume_Root_Of(const QString& path) {
    const QStorageInfo storage(path);
    // A folder on no listed mount (a chroot's own root) lies on the system root.
    return Native(storage.isValid() ? storage.rootPath() : QDir::rootPath());
}

Status Check_Drive(const QString& root) {
    const QStorageInfo storage(root);
    // A valid volume can still be not ready (an empty card reader); a root on no listed mount
    // (a chroot's) is as ready as its folder is readable.
    if (storage.isValid() && !storage.isReady())
        return Refuse(Drive_Refusal, root,
                      QT_TRANSLATE_NOOP("Folder_Listing", "the drive is not ready."));
    return Check_Folder(Drive_Refusal, root, root);
}
