// Runs the Qt decoder and the format-library decoder over every file below the folders named
// and prints where they differ: refusals, sizes, pixels (with and without transparency marks),
// and where an area read alone differs from the whole decode. Exit 1 when any differs, except
// for the files a list of known differences names (each line: a path ending, then why).
//
// tavimo_decoder_agreement [--known LIST] FOLDER...

#include "host/picture_file_decoder.h"
#include "host/qt/qt_picture_decoder.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// An empty text means the pictures are equal. Sizes are compared first because the loops below use
// the bounds of `a` to index both pictures.
std::string Describe(const Pixel_Image& a, const Pixel_Image& b) {
    if (a.width != b.width || a.height != b.height)
        return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    int differing = 0, largest = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Colour p = a.At(x, y), q = b.At(x, y);
            if (p == q)
                continue;
            // The old count is tested, so only the first difference, going row by row, sets the
            // position.
            if (differing++ == 0) {
                first_x = x;
                first_y = y;
            }
            // Each of the four bytes is compared alone, so the result is the worst single channel:
            // 102030 against 102530 gives 5. The top byte is included, so a difference found only
            // there is counted too.
            for (int shift : {0, 8, 16, 24})
                largest =
                    std::max(largest, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
        }
    if (differing == 0)
        return "";
    char text[200];
    std::snprintf(text, sizeof text, "%d pixels differ, largest %d, first at %d,%d (%08x vs %08x)",
                  differing, largest, first_x, first_y, a.At(first_x, first_y),
                  b.At(first_x, first_y));
    return text;
}

// `r` must lie within `whole`; nothing is clipped here, so callers intersect first.
Pixel_Image Crop(const Pixel_Image& whole, Rect r) {
    Pixel_Image out(r.width, r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            out.At(x, y) = whole.At(r.left + x, r.top + y);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::vector<std::string> files;
    std::vector<std::string> known;
    int first_folder = 1;
    if (argc > 2 && std::string(argv[1]) == "--known") {
        std::ifstream list(argv[2]);
        for (std::string line; std::getline(list, line);)
            if (!line.empty() && line[0] != '#')
                known.push_back(line.substr(0, line.find(' ')));
        first_folder = 3;
    }
    for (int i = first_folder; i < argc; ++i) {
        // A single file may be named in place of a folder.
        if (std::filesystem::is_regular_file(argv[i])) {
            files.push_back(argv[i]);
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i]))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
    }
    // Directory iteration has no fixed order; sorting keeps the reports of two runs comparable.
    std::sort(files.begin(), files.end());
    int differing = 0, same = 0, expected = 0;
    for (const std::string& path : files) {
        std::vector<std::string> notes;
        for (const bool mark : {false, true}) {
            // New decoders for each file and setting, so no state carries over from one comparison
            // to the next.
            Qt_Picture_Decoder old_decoder;
            Picture_File_Decoder new_decoder;
            old_decoder.Mark_Transparent_Pixels(mark);
            new_decoder.Mark_Transparent_Pixels(mark);
            const Result<Pixel_Image> a = old_decoder.Load_Picture(path);
            const Result<Pixel_Image> b = new_decoder.Load_Picture(path);
            const std::string tag = mark ? "[marks] " : "";
            // Two refusals with the same message count as agreement, but differently worded ones
            // do not. Without two pictures there are no pixels to compare.
            if (!a || !b) {
                if (a.ok() != b.ok() || a.message() != b.message())
                    notes.push_back(tag + "old: " + (a ? "decodes" : a.message()) +
                                    " | new: " + (b ? "decodes" : b.message()));
                continue;
            }
            if (const std::string d = Describe(a.value(), b.value()); !d.empty())
                notes.push_back(tag + d);
            // Areas are compared only without marks, against the new decoder's own whole picture,
            // not the Qt one.
            if (mark)
                continue;
            const Pixel_Image& whole = b.value();
            const int w = whole.width, h = whole.height;
            // For a 100 x 60 picture: {25, 20, 34, 16} inside, {-5, -7, 50, 30} over the top left
            // corner, {97, 58, 16, 9} over the bottom right, and {34, 14, 32, 32} in the middle.
            // In a 10 x 10 picture the last starts at -11 and covers everything.
            for (const Rect area :
                 {Rect{w / 4, h / 3, w / 3 + 1, h / 4 + 1}, Rect{-5, -7, w / 2, h / 2},
                  Rect{w - 3, h - 2, 16, 9}, Rect{(w - 32) / 2, (h - 32) / 2, 32, 32}}) {
                const Result<Picture_Part> part =
                    new_decoder.Load_Picture_Part(path, [&](int, int) { return area; });
                if (!part) {
                    notes.push_back("part refused: " + part.message());
                    continue;
                }
                const Rect wanted = area.Intersected({0, 0, w, h});
                const Picture_Part& p = part.value();
                // Happens with small pictures: at width 10 the second area spans -5 to 0 and
                // touches no column. A refusal has been noted by then even for such an area.
                if (wanted.Empty())
                    continue;
                // The decoder may return more than was asked for, but it must cover the wanted
                // area, or the crop below would index outside the part.
                if (p.placed.Intersected(wanted) != wanted) {
                    notes.push_back("part misses its area");
                    continue;
                }
                // Moves the area into the part's own coordinates: wanted from column 25 in a part
                // placed at 20, it starts at column 5.
                const Pixel_Image got =
                    Crop(p.pixels, {wanted.left - p.placed.left, wanted.top - p.placed.top,
                                    wanted.width, wanted.height});
                if (const std::string d = Describe(Crop(whole, wanted), got); !d.empty())
                    notes.push_back("part " + std::to_string(area.left) + "," +
                                    std::to_string(area.top) + ": " + d);
            }
        }
        // A listed file that agrees counts as the same, so an outdated entry in the list fails
        // nothing.
        if (notes.empty()) {
            ++same;
            continue;
        }
        // The length is checked first because the subtraction would wrap around for an ending
        // longer than the path.
        const bool listed = std::any_of(known.begin(), known.end(), [&](const std::string& end) {
            return path.size() >= end.size() &&
                   path.compare(path.size() - end.size(), end.size(), end) == 0;
        });
        // A known difference is still printed in full but does not affect the exit code.
        ++(listed ? expected : differing);
        std::printf("%s%s\n", path.c_str(), listed ? " (a known difference)" : "");
        for (const std::string& note : notes)
            std::printf("    %s\n", note.c_str());
    }
    std::printf("%d files agree, %d differ as known, %d differ\n", same, expected, differing);
    return differing ? 1 : 0;
}
