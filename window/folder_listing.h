#pragma once

#include "host/picture_kinds.h"
#include "host/result.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

/// The file list's name filter: the picture kinds the program reads.
inline const std::string File1_Filter = Picture_Name_Filters();

/// One line of the directory list.
struct Folder_Entry {
    /// The folder's full path, with the platform's separators.
    QString path;
    /// What the list shows: a drive's root in full, otherwise the folder's own name.
    QString name;
    /// How far the line is indented: 0 for the root.
    int depth = 0;
    /// True for the listed folder and the folders it lies in (shown as open).
    bool open = false;
};

/// What the directory and file lists show for one folder.
struct Folder_Listing {
    /// The folder, absolute, with the platform's separators.
    QString folder;
    /// Its ancestors from the root down, the folder itself, then its sub-folders by name.
    std::vector<Folder_Entry> entries;
    /// The line of `entries` that is the folder itself.
    int current_row = 0;
    /// The names in the folder that match File1_Filter, sorted without regard to case.
    QStringList pictures;
};

/// Reads a folder for the two lists. A folder that is missing or cannot be read is refused
/// with a message naming it and the reason.
Result<Folder_Listing> List_Folder(const QString& folder);

/// A mounted volume as the drive list shows it.
struct Volume {
    /// The volume's root folder, with the platform's separators.
    QString root;
};

/// The mounted volumes that hold folders, the file system's root first, then by path; on
/// Windows these are the drive letters.
std::vector<Volume> Mounted_Volumes();

/// The root of the volume that holds `path`, with the platform's separators.
QString Volume_Root_Of(const QString& path);

/// Whether a drive can be read; the failure names the drive and the reason.
Status Check_Drive(const QString& root);
