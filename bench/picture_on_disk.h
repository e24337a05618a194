#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <string>

/// Gradients with noise, so that a picture compresses like a photograph and not like a fill.
QImage Photo_Like(int width, int height);

/// A photo-like picture written to a folder of its own for one run of the benchmarks, in a
/// format Qt writes ("PNG", "JPEG", "BMP"); `ok` false when it could not be written.
struct Picture_On_Disk {
    QTemporaryDir folder;
    QString file;
    /// The file's path as the program's decoders take it.
    std::string path;
    bool ok = false;
    Picture_On_Disk(int width, int height, const char* name, const char* format);
};
