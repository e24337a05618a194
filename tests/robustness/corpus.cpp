/*
 * Lists the corpus pictures, works out which rendering a good one must decode to, and measures how
 * far two pictures are apart. Reference_For chooses by folder or exact relative path and returns
 * names and tolerances; Load_Renderings turns these into pixels later. The GIF suite's .conf files
 * serve the single-picture reference, the full frame list and the known-mismatch check. Renderings
 * of both kinds, raw and picture file, pass through Over_Grey, so no transparency is left when
 * Compare sees them. The bmpsuite page is kept after its first reading; the other files are read
 * again at each call.
 */
#include "corpus.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path& Corpus_Root() {
    static const fs::path root = fs::path(TAVIMO_TEST_DATA) / "testimages";
    return root;
}

// A file that cannot be opened gives an empty text, the same as an empty file, so callers judge by
// content: Load_Raw_Rgba by the byte count, Read_Conf by the keys it finds. Binary mode matters
// because raw pixels and GIF bytes pass through here too.
std::string Read_Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// compare() cuts its range to the text's length, so a text shorter than the prefix is simply
// unequal: "rgb1" does not start with "rgb16".
bool Starts_With(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The bmpsuite page shows each file in a table row, beside the renderings it accepts:
// <td>g/pal1.bmp</td> <td>3</td> <td class=b><img src="pal1.png"> [or <img ...>]</td>
std::vector<std::string> Bmpsuite_Renderings(const std::string& name) {
    // Read at the first call and kept for the rest of the run. If the page cannot be read, no row
    // is found and Reference_For reports no reference.
    static const std::string page = Read_Text(Corpus_Root() / "reference/bmpsuite/bmpsuite.html");
    std::vector<std::string> found;
    // The text on both sides makes the whole name match: for pal1.bmp the search is for
    // ">g/pal1.bmp</td>", which a longer name with the same start or end does not contain.
    const auto row = page.find(">g/" + name + "</td>");
    if (row == std::string::npos)
        return found;
    // When no such cell follows, both positions are npos and the loop below does not run.
    const auto cell = page.find("<td class=b>", row);
    const auto cell_end = page.find("</td>", cell);
    // The search can run past the cell into later rows, so cell_end bounds it; npos is not below
    // cell_end either, which ends the loop at the page's last image.
    for (auto at = page.find("src=\"", cell); at < cell_end; at = page.find("src=\"", at)) {
        // Steps over the five characters of src=" to the name itself, and so keeps the next search
        // from finding the same image again.
        at += 5;
        found.push_back("reference/bmpsuite/" + page.substr(at, page.find('"', at) - at));
    }
    return found;
}

// The GIF suite's NAME.conf: an INI file; [config] gives the size and the frame names, each
// frame's section names its pixels. Keys come back as "section.key".
std::map<std::string, std::string> Read_Conf(const fs::path& path) {
    std::map<std::string, std::string> values;
    std::istringstream in(Read_Text(path));
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // In "[config]" the bracket is found at 7, so 6 characters are taken from position 1.
        // Without a closing bracket the count is huge and substr takes the rest of the line.
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // A text of blanks alone becomes empty: the first erase gets npos as its count and removes
        // everything, then npos + 1 wraps to 0, a valid position in an empty string.
        auto trim = [](std::string text) {
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            return text;
        };
        // The split is at the first equals sign, so later ones stay in the value. A key repeated
        // in its section replaces the earlier value.
        values[section + "." + trim(line.substr(0, equals))] = trim(line.substr(equals + 1));
    }
    return values;
}

// Splits the list at commas and keeps its order, which becomes the order of the frames in
// Gif_Suite_Frames. Empty pieces are dropped, so "a,,b," gives two names. Names are not trimmed:
// each must equal its section's name exactly.
std::vector<std::string> Frames_Of(const std::map<std::string, std::string>& conf) {
    std::vector<std::string> frames;
    const auto found = conf.find("config.frames");
    if (found == conf.end())
        return frames;
    std::istringstream list(found->second);
    for (std::string frame; std::getline(list, frame, ',');)
        if (!frame.empty())
            frames.push_back(frame);
    return frames;
}

// Takes the suite's first frame as the reference for the single picture that Load_Picture returns.
// Both tolerances keep their default of 0, so the match must be exact.
std::optional<Reference> Gif_Suite_Reference(const std::string& stem) {
    const fs::path conf_path = Corpus_Root() / "reference/pygif" / (stem + ".conf");
    if (!fs::exists(conf_path))
        return std::nullopt;
    const auto conf = Read_Conf(conf_path);
    const std::vector<std::string> frames = Frames_Of(conf);
    if (frames.empty())
        return std::nullopt;
    const auto pixels = conf.find(frames.front() + ".pixels");
    if (pixels == conf.end())
        return std::nullopt;
    Reference reference;
    reference.renderings = {"reference/pygif/" + pixels->second};
    // A .conf file that names frames must also state the size: at() throws when the key is absent.
    // A size that is no number becomes 0, which Load_Raw_Rgba refuses.
    reference.raw_width = std::atoi(conf.at("config.width").c_str());
    reference.raw_height = std::atoi(conf.at("config.height").c_str());
    return reference;
}

// For renderings that carry their own size: the raw size stays 0, with which a .rgba file would
// not load.
Reference Single(const std::string& rendering, int channel_tolerance, double mean_tolerance) {
    Reference reference;
    reference.renderings = {rendering};
    reference.channel_tolerance = channel_tolerance;
    reference.mean_tolerance = mean_tolerance;
    return reference;
}

std::optional<Pixel_Image> Load_Raw_Rgba(const fs::path& path, int width, int height) {
    const std::string bytes = Read_Text(path);
    // Raw files have no header, so the exact byte count is the check on the size: 2 x 3 pixels
    // need 24 bytes. The signs are tested first, because a negative number cast to size_t would
    // become huge.
    if (width <= 0 || height <= 0 || bytes.size() != std::size_t(width) * std::size_t(height) * 4)
        return std::nullopt;
    Pixel_Image out(width, height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + i * 4);
        out.pixels[i] = Over_Grey(qRgba(p[0], p[1], p[2], p[3]));
    }
    return out;
}

std::optional<Pixel_Image> Load_Picture_File(const fs::path& path) {
    const QImage loaded(QString::fromStdString(path.string()));
    if (loaded.isNull())
        return std::nullopt;
    // ARGB32 holds 32 bits a pixel with colours not multiplied by alpha. The cast to QRgb below
    // needs the first, Over_Grey's blend the second.
    const QImage argb = loaded.convertToFormat(QImage::Format_ARGB32);
    Pixel_Image out(argb.width(), argb.height());
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < out.width; ++x)
            out.At(x, y) = Over_Grey(row[x]);
    }
    return out;
}

// The number of image blocks in a GIF, found by walking its block structure.
int Gif_Image_Count(const std::string& bytes) {
    // Reads past the end give 0, so a GIF cut short needs no bounds checks in the walk.
    auto at = [&](std::size_t i) {
        return i < bytes.size() ? unsigned(std::uint8_t(bytes[i])) : 0u;
    };
    // Skips the 6-byte signature and the 7-byte screen descriptor. Byte 10 holds the flags: the
    // top bit announces a global colour table, the low three bits its size. A value of 7 there
    // means 3 << 8 = 768 bytes, 0 means 6.
    std::size_t i = 13;
    if (at(10) & 0x80)
        i += std::size_t(3) << ((at(10) & 7) + 1);
    // Each sub-block is a length byte and that many data bytes; a zero length ends the chain, and
    // the last step passes over it.
    auto skip_sub_blocks = [&] {
        while (i < bytes.size() && at(i) != 0)
            i += at(i) + 1;
        ++i;
    };
    int images = 0;
    while (i < bytes.size()) {
        if (at(i) == 0x21) {
            // Passes the introducer and the label; the rest of an extension is a chain of
            // sub-blocks.
            i += 2;
            skip_sub_blocks();
        } else if (at(i) == 0x2C) {
            ++images;
            // The image descriptor is 10 bytes with its flags in the last, read before i moves on.
            // They describe a local colour table in the same way as the global one.
            const unsigned flags = at(i + 9);
            i += 10;
            if (flags & 0x80)
                i += std::size_t(3) << ((flags & 7) + 1);
            ++i; // LZW minimum code size
            skip_sub_blocks();
        } else {
            // The trailer and any unknown byte end the walk. The other two branches move i
            // forward, so the loop cannot stall.
            break;
        }
    }
    return images;
}

} // namespace

// A missing verdict folder throws instead of giving a shorter list. Directory order is
// unspecified, hence the sort; generic_string gives forward slashes on each platform, which the
// comparisons in Reference_For rely on.
std::vector<Corpus_File> Corpus_Files() {
    std::vector<Corpus_File> files;
    for (const char* verdict : {"good", "questionable", "bad"}) {
        for (const auto& entry : fs::recursive_directory_iterator(Corpus_Root() / verdict)) {
            if (!entry.is_regular_file())
                continue;
            files.push_back({fs::relative(entry.path(), Corpus_Root()).generic_string(),
                             entry.path().string(), verdict});
        }
    }
    std::sort(files.begin(), files.end(),
              [](const Corpus_File& a, const Corpus_File& b) { return a.relative < b.relative; });
    return files;
}

// The folders stay in the name: good/bmp/pillow/hopper.bmp becomes good_bmp_pillow_hopper_bmp. Two
// paths that differ in punctuation alone would get one name, and GoogleTest requires distinct
// names.
std::string Test_Name_Of(const Corpus_File& file) {
    std::string name = file.relative;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::optional<Reference> Reference_For(const Corpus_File& file) {
    if (file.verdict != "good")
        return std::nullopt;
    const fs::path relative(file.relative);
    const std::string folder = relative.parent_path().generic_string();
    if (folder == "good/bmp/bmpsuite-g") {
        const std::string name = relative.filename().string();
        Reference reference;
        reference.renderings = Bmpsuite_Renderings(name);
        if (reference.renderings.empty())
            return std::nullopt;
        // 5-bit channels are widened by shifting, not by repeating the top bits: up to 7 low.
        if (Starts_With(name, "rgb16"))
            reference.channel_tolerance = 7;
        // A mean cannot exceed the largest difference, so with equal limits the channel limit
        // alone decides. For rgb16 files, 31 shifted up gives 248 where repeating the bits gives
        // 255, the full 7 apart.
        reference.mean_tolerance = reference.channel_tolerance;
        return reference;
    }
    if (folder == "good/gif/pygif")
        return Gif_Suite_Reference(relative.stem().string());
    if (folder == "good/png/pngsuite") {
        // The renderings hold 8 bits a channel; a 16-bit file's channels are rounded to them,
        // and a decoder may round the other way.
        const std::string stem = relative.stem().string();
        // In basn0g16 the last two of eight characters give the bit depth. The length is tested
        // first because substr(6) throws on a stem shorter than 6.
        const bool sixteen_bit = stem.size() == 8 && stem.substr(6) == "16";
        return Single("reference/pngsuite/" + stem + ".rgba.png", sixteen_bit ? 1 : 0,
                      sixteen_bit ? 1.0 : 0.0);
    }
    if (file.relative == "good/bmp/pillow/hopper.bmp")
        return Single("reference/pillow/hopper.png", 0, 0);
    // JPEG is lossy, and decoders round differently: near the lossless original, not equal.
    if (file.relative == "good/jpeg/pillow/hopper.jpg")
        return Single("reference/pillow/hopper.png", 4, 1.0);
    if (file.relative == "good/jpeg/libjpeg-turbo/testorig.jpg")
        return Single("reference/libjpeg-turbo/testorig.ppm", 4, 1.0);
    // Coarser copies of the same picture, each stored turned or mirrored with an EXIF tag that
    // says how to show it. Shown upright they are about 5 levels from the original on average;
    // any of the seven wrong turns is at least 58 away.
    if (Starts_With(file.relative, "good/jpeg/pillow/hopper_orientation_"))
        return Single("reference/pillow/hopper.png", 255, 8.0);
    return std::nullopt;
}

std::vector<Corpus_File> Files_With_Reference() {
    std::vector<Corpus_File> files = Corpus_Files();
    std::erase_if(files, [](const Corpus_File& file) { return !Reference_For(file); });
    return files;
}

std::vector<Pixel_Image> Load_Renderings(const Reference& reference) {
    std::vector<Pixel_Image> loaded;
    for (const std::string& rendering : reference.renderings) {
        const fs::path path = Corpus_Root() / rendering;
        // extension() is the last suffix alone, so a PNG suite rendering ending in .rgba.png goes
        // to the picture loader, not the raw one.
        auto pixels = path.extension() == ".rgba"
                          ? Load_Raw_Rgba(path, reference.raw_width, reference.raw_height)
                          : Load_Picture_File(path);
        if (pixels)
            loaded.push_back(std::move(*pixels));
    }
    return loaded;
}

// All or nothing: one frame without pixels or with a wrong byte count empties the result, since a
// gap would shift the frames after it. The frames share the one size given in [config].
std::vector<Pixel_Image> Gif_Suite_Frames(const Corpus_File& file) {
    const fs::path relative(file.relative);
    if (relative.parent_path().generic_string() != "good/gif/pygif")
        return {};
    const fs::path conf_path =
        Corpus_Root() / "reference/pygif" / (relative.stem().string() + ".conf");
    if (!fs::exists(conf_path))
        return {};
    const auto conf = Read_Conf(conf_path);
    const int width = std::atoi(conf.at("config.width").c_str());
    const int height = std::atoi(conf.at("config.height").c_str());
    std::vector<Pixel_Image> frames;
    for (const std::string& frame : Frames_Of(conf)) {
        const auto pixels = conf.find(frame + ".pixels");
        if (pixels == conf.end())
            return {};
        auto loaded =
            Load_Raw_Rgba(Corpus_Root() / "reference/pygif" / pixels->second, width, height);
        if (!loaded)
            return {};
        frames.push_back(std::move(*loaded));
    }
    return frames;
}

std::optional<std::string> Known_Mismatch(const Corpus_File& file) {
    // The suite's first frame here is two images, each covering the whole screen, drawn one
    // over the other with no delay asked; the decoder takes an image that covers the whole
    // screen as the start of a new frame, as players show such files and as the suite itself
    // expects of gif87a-animation.gif, which is built the same way. The reference follows the
    // format's letter, gif87a-animation's follows the players: both cannot be met.
    if (file.relative != "good/gif/pygif/images-overlap.gif")
        return std::nullopt;
    // The excuse holds while the files are as described: one frame in the .conf and two images in
    // the GIF. If either count changes, the mismatch is reported as a failure again.
    const auto frames = std::ssize(Frames_Of(Read_Conf(
        Corpus_Root() / "reference/pygif" / (fs::path(file.relative).stem().string() + ".conf"))));
    const int images = Gif_Image_Count(Read_Text(file.path));
    if (frames != 1 || images != 2)
        return std::nullopt;
    return std::string("its one frame is two whole-screen images drawn one over the other, "
                       "which the decoder shows as two frames");
}

Colour Over_Grey(unsigned argb) {
    const unsigned alpha = argb >> 24;
    auto channel = [alpha](unsigned c) {
        // Adding 127 before dividing by 255 rounds to nearest. White at alpha 128 gives (32640 +
        // 8128 + 127) / 255 = 160; alpha 0 gives 64 and alpha 255 gives the channel unchanged.
        return int((c * alpha + 64 * (255 - alpha) + 127) / 255);
    };
    return Make_Colour(channel((argb >> 16) & 255), channel((argb >> 8) & 255),
                       channel(argb & 255));
}

// Compares the pixels both lists have, by position, so callers must check width and height first.
// Two empty pictures differ by 0.
Difference Compare(const Pixel_Image& a, const Pixel_Image& b) {
    Difference d;
    long long total = 0;
    const std::size_t count = std::min(a.pixels.size(), b.pixels.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Blue, green and red; alpha is left out. A single pixel that is 3 off in one channel
        // gives largest 3 and mean 1.
        for (int shift : {0, 8, 16}) {
            const int delta =
                std::abs(int((a.pixels[i] >> shift) & 255) - int((b.pixels[i] >> shift) & 255));
            d.largest = std::max(d.largest, delta);
            total += delta;
        }
    }
    if (count > 0)
        d.mean = double(total) / (3.0 * double(count));
    return d;
}

bool Is_Plain_Refusal(const std::string& path, const std::string& message) {
    const std::string start = "Cannot open \"" + path + "\": ";
    if (!Starts_With(message, start) || !message.ends_with("."))
        return false;
    // The phrases are sought after the prefix is cut off, so words in the path itself cannot pass
    // for a reason. A phrase may stand anywhere in the rest, which leaves room for further detail.
    const std::string reason = message.substr(start.size());
    static const std::array phrases = {
        "the file does not exist",
        "there is no permission to read it",
        "it is a folder, not a picture",
        "it is not a picture of a supported kind (BMP, JPEG, GIF or PNG)",
        "the file is empty",
        "the picture is damaged",
        "the picture is too large",
    };
    return std::any_of(phrases.begin(), phrases.end(), [&](const char* phrase) {
        return reason.find(phrase) != std::string::npos;
    });
}
