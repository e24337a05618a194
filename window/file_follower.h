#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QFileSystemWatcher;
class QTimer;

/// Follows a few files for the window and tells, once the writes to one have settled, that
/// it was written in place, replaced by a new file renamed over it, or made anew. Editors
/// save either way: a rename leaves the system's watch on the old file, which is gone, so the
/// files' folders are followed too and each file is watched again as it comes back. Changes
/// arrive through the event loop, so the window never waits for them.
class File_Follower final : public QObject {
    Q_OBJECT

public:
    /// How long a file must stay unwritten before it counts as changed, so that a picture
    /// half written is not read.
    static constexpr int Settle_Milliseconds = 150;

    explicit File_Follower(QObject* parent);

    /// Follows these files (absolute paths) instead of any followed before.
    void Follow(const QStringList& files);
    /// Called with each followed file that changed, once its writes have settled.
    std::function<void(const QString& file)> On_Changed;

private:
    /// What tells one state of a file from the next: a rename over it gives a new change
    /// time even where size and modification time are kept.
    struct Stamp {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp Stamp_Of(const QString& file);

    QFileSystemWatcher* watch_ = nullptr;
    QTimer* settle_ = nullptr;
    QStringList files_;
    QHash<QString, Stamp> stamps_;
    QSet<QString> pending_;

    void Watch_Again();
    void Noticed(const QString& file);
    void Folder_Noticed(const QString& folder);
    void Settled();
};
