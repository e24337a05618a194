#pragma once

#include "host/pixel_image.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

/// One picture of tests/data/testimages, outside reference/.
struct Corpus_File {
    /// Path below testimages/, as SOURCES.md names it: "good/bmp/bmpsuite-g/pal1.bmp".
    std::string relative;
    /// Full path on disk.
    std::string path;
    /// "good", "questionable" or "bad".
    std::string verdict;
};

/// GoogleTest shows a failing case by this name.
inline void PrintTo(const Corpus_File& file, std::ostream* out) { *out << file.relative; }

/// Every picture of the corpus, sorted by relative path; read from the disk each time, so a
/// file added to the corpus is tried without any list to update.
std::vector<Corpus_File> Corpus_Files();

/// A test name for the file made of letters, digits and underscores only.
std::string Test_Name_Of(const Corpus_File& file);

/// Where the rendering that a good file must decode to is kept, and how close it must be.
struct Reference {
    /// Acceptable renderings below testimages/; bmpsuite offers more than one for a few files.
    std::vector<std::string> renderings;
    /// Size of a raw RGBA rendering (.rgba), which does not carry its own.
    int raw_width = 0;
    int raw_height = 0;
    /// Largest difference allowed in any channel of any pixel.
    int channel_tolerance = 0;
    /// Largest mean difference over all channels and pixels.
    double mean_tolerance = 0;
};

/// The reference for a good file, when the corpus has one. Reads no pixels.
std::optional<Reference> Reference_For(const Corpus_File& file);

/// The good files that have a reference.
std::vector<Corpus_File> Files_With_Reference();

/// The reference's renderings with every pixel over 0x404040, as the decoder shows them; an
/// unreadable rendering is left out.
std::vector<Pixel_Image> Load_Renderings(const Reference& reference);

/// Every frame the GIF suite's reference gives for a good file of good/gif/pygif, in the order
/// shown, each over 0x404040; none when it has no reference or one cannot be read.
std::vector<Pixel_Image> Gif_Suite_Frames(const Corpus_File& file);

/// Why a good file is known not to match its reference, when it is.
std::optional<std::string> Known_Mismatch(const Corpus_File& file);

/// An 0xAARRGGBB pixel over the window's grey, each channel rounded to nearest, as a pixel.
Colour Over_Grey(unsigned argb);

/// How far two pictures of the same size are apart.
struct Difference {
    int largest = 0;
    double mean = 0;
};
Difference Compare(const Pixel_Image& a, const Pixel_Image& b);

/// True when the message is `Cannot open "PATH": reason.` and the reason says in plain words
/// what is wrong.
bool Is_Plain_Refusal(const std::string& path, const std::string& message);
