/*
 * Writes a file through QSaveFile, so the earlier content stays in place until commit() puts the
 * finished file over it. The folder and the target are looked at first to give plain reasons, and
 * every failure is worded by Refuse with the path.
 */
#include "qt_text_file_output.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

Status Refuse(const std::string& path, const std::string& reason) {
    return Status::Failed("Cannot write the sprite file \"" + path + "\": " + reason);
}

} // namespace

Status Qt_Text_File_Output::Write_Text_File(const std::string& path, std::string_view content) {
    const QString name = QFile::decodeName(path.c_str());
    const QFileInfo info(name);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return Refuse(path, "the folder does not exist.");
    if (info.isDir())
        return Refuse(path, "a folder of that name is in the way.");

    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        if (!folder.isWritable() || file.error() == QFileDevice::PermissionsError)
            return Refuse(path, "there is no permission to write in that folder.");
        return Refuse(path, file.errorString().toStdString() + ".");
    }

    // A full_after_ of zero or more acts as a disk that fills up after that many bytes: with 10
    // and a content of 25, ten bytes are written and the write is refused. A limit equal to the
    // length passes.
    qint64 length = static_cast<qint64>(content.size());
    const bool full = full_after_ >= 0 && full_after_ < length;
    if (full)
        length = full_after_;
    if (file.write(content.data(), length) != length || full) {
        file.cancelWriting();
        if (full)
            return Refuse(path, "the disk is full.");
        return Refuse(path, file.errorString().toStdString() + ".");
    }
    if (!file.commit())
        return Refuse(path, file.errorString().toStdString() + ".");
    return Status::Ok();
}
