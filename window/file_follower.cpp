#include "file_follower.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

File_Follower::File_Follower(QObject* parent) : QObject(parent) {
    watch_ = new QFileSystemWatcher(this);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(Settle_Milliseconds);
    connect(watch_, &QFileSystemWatcher::fileChanged, this,
            [this](const QString& file) { Noticed(file); });
    connect(watch_, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString& folder) { Folder_Noticed(folder); });
    connect(settle_, &QTimer::timeout, this, [this] { Settled(); });
}

File_Follower::Stamp File_Follower::Stamp_Of(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified(), info.metadataChangeTime()};
}

void File_Follower::Follow(const QStringList& files) {
    if (!watch_->files().isEmpty())
        watch_->removePaths(watch_->files());
    if (!watch_->directories().isEmpty())
        watch_->removePaths(watch_->directories());
    files_ = files;
    stamps_.clear();
    pending_.clear();
    settle_->stop();
    for (const QString& file : files_)
        stamps_.insert(file, Stamp_Of(file));
    Watch_Again();
}

void File_Follower::Watch_Again() {
    const QStringList watched_files = watch_->files();
    const QStringList watched_folders = watch_->directories();
    for (const QString& file : files_) {
        if (QFileInfo::exists(file) && !watched_files.contains(file))
            watch_->addPath(file);
        const QString folder = QFileInfo(file).absolutePath();
        if (QFileInfo(folder).isDir() && !watched_folders.contains(folder) &&
            !watch_->directories().contains(folder))
            watch_->addPath(folder);
    }
}

void File_Follower::Noticed(const QString& file) {
    if (!files_.contains(file))
        return;
    pending_.insert(file);
    // Each write starts the wait again: the file counts once it has been still a while.
    settle_->start();
}

void File_Follower::Folder_Noticed(const QString& folder) {
    // A file renamed over a followed one, or one made anew, shows only in its folder.
    for (const QString& file : files_)
        if (QFileInfo(file).absolutePath() == folder && Stamp_Of(file) != stamps_.value(file))
            Noticed(file);
}

void File_Follower::Settled() {
    Watch_Again();
    // Copied first: a handler may follow other files.
    const QStringList changed(pending_.begin(), pending_.end());
    pending_.clear();
    for (const QString& file : changed) {
        if (!files_.contains(file))
            continue;
        const Stamp now = Stamp_Of(file);
        // A file that went and has not come back is not reported yet: an editor that removes
        // the old file before writing the new one is still at work.
        if (!now.exists) {
            stamps_.insert(file, now);
            continue;
        }
        stamps_.insert(file, now);
        if (On_Changed)
            On_Changed(file);
    }
}
