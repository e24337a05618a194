/*
 * Turns four-level sprites into an assembler-style text file and reads such a file back, refusing
 * text that breaks the layout. Writing goes through Write_Sprite_File, which checks the frames and
 * the target before it builds the text and hands it to the output. Reading goes through
 * Read_Sprite_File_Text, which splits the text into lines, reads a 12-line header, then one data
 * block per frame, and then the trailing lines. The reading helpers share one Reader, whose
 * current line number goes into their error messages. Writer and reader both spell out the fixed
 * columns and prefixes, so a change to the layout has to be made in both.
 */
#include "sprite_file.h"

#include "editor_state.h"

#include "host/message.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace {

#ifdef _WIN32
constexpr std::string_view Separators = "\\/";
#else
constexpr std::string_view Separators = "/";
#endif

constexpr std::string_view Line_End = "\r\n";

// Both line ends are written explicitly, so the text has CR LF on every platform, whatever the
// local convention is.
void Line(std::string& text, std::string_view content) {
    text.append(content);
    text.append(Line_End);
}

// A path goes into a comment line; a line break or other control character in a file name
// would end the comment and put the rest of the name into the program as source text, and a
// byte that is no UTF-8 would make the file no valid text for the tools that read it.
std::string Comment_Safe(std::string_view path) {
    std::string safe;
    safe.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        // A length of 0 marks a byte that starts no valid sequence. Replacing just that byte and
        // stepping on by one keeps the loop moving and lets the next byte be judged afresh. Valid
        // multi-byte characters are copied whole, so non-ASCII file names stay readable.
        const std::size_t length = Utf8_Sequence_Length(path, i);
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (length == 0 || c < 32 || c == 127) {
            safe += '?';
            ++i;
            continue;
        }
        safe.append(path, i, length);
        i += length;
    }
    return safe;
}

} // namespace

// Replaces everything from the first dot of the file name, not the last: "a/b.tar.gz" becomes
// "a/b.Sprite". Dots in directory names don't count, because the search starts inside the name.
// Without a dot the ending is appended, so "a/.hidden" becomes "a/.hidden.Sprite".
std::string Derive_Sprite_Path(const std::string& image_path) {
    const std::size_t last_separator = image_path.find_last_of(Separators);
    const std::size_t name_start = last_separator == std::string::npos ? 0 : last_separator + 1;
    // A hidden file's leading dot is part of its name, not the start of an extension.
    const std::size_t dot = image_path.find('.', name_start + 1);
    // A path that ends in a separator has no name to search, so it also takes the appending
    // branch.
    if (dot == std::string::npos || name_start >= image_path.size())
        return image_path + ".Sprite";
    return image_path.substr(0, dot + 1) + "Sprite";
}

// A single sprite keeps its label unchanged; with several frames each label gets "_" and the frame
// number counted from 0, so "Ball" gives "Ball_0", "Ball_1" and so on.
std::string Frame_Label(std::string_view label, int frame, int frames) {
    if (frames <= 1)
        return std::string(label);
    // Appended rather than prefixed: GCC 12 warns wrongly (-Wrestrict) on "_" + a temporary.
    std::string suffix(1, '_');
    suffix += std::to_string(frame);
    // The room is worked out from the last frame number, not the current one, so every frame cuts
    // the label at the same place and the labels differ only in their number. With a limit of 17
    // and 12 frames, the last number 11 has two digits and 17 - 1 - 2 = 14 characters of the label
    // remain.
    const std::size_t room = Max_Label_Length - 1 - std::to_string(frames - 1).size();
    return std::string(label.substr(0, room)) + suffix;
}

// Builds the whole file in memory and checks nothing itself. It expects frames that have passed
// Check_Sprite_Frames: the header takes its size from the first frame, and a level above 3 would
// come out as a character that Read_Rows refuses.
std::string Sprite_Frames_Text(const std::vector<Sprite_Levels>& frames,
                               const std::string& picture_text, const std::string& sprite_text,
                               const Date_Time& when, std::string_view label) {
    const int x = frames.empty() ? 0 : frames.front().width;
    const int y = frames.empty() ? 0 : frames.front().height;
    const int count = static_cast<int>(frames.size());
    std::string text;
    // Only an estimate to save reallocations; the string still grows if the text turns out longer.
    // Each pixel is one digit, and the two characters allowed per pixel also cover the "%%" and
    // comma around every eight digits.
    text.reserve(1024 + frames.size() * (64 + static_cast<std::size_t>(y) *
                                                  (32 + static_cast<std::size_t>(x) * 2)));
    Line(text, "' Tavimo v1.0");
    Line(text, "'");
    Line(text, "' Created " + Date_Text(when) + " at " + Time_Text(when));
    Line(text, "'");
    Line(text, "' Original image " + Comment_Safe(picture_text));
    Line(text, "'");
    // The frame count is written only for more than one frame. Read_Dimensions takes a missing
    // count as 1, so single sprites keep the shorter line.
    Line(text, "' Sprite Dimensions ; X= " + std::to_string(x) + " Y= " + std::to_string(y) + " Colors= 4" +
                   (count > 1 ? " Frames= " + std::to_string(count) : ""));
    Line(text, "' Color #0 ; R,G,B - %00000000,%00000000,%00000000");
    Line(text, "' Color #1 ; R,G,B - %01000000,%01000000,%01000000");
    Line(text, "' Color #2 ; R,G,B - %10000000,%10000000,%10000000");
    Line(text, "' Color #3 ; R,G,B - %11000000,%11000000,%11000000");
    Line(text, "'");
    std::string digits;
    for (int frame = 0; frame < count; ++frame) {
        const Sprite_Levels& levels = frames[static_cast<std::size_t>(frame)];
        // The label fills columns 1 to 18, so `word` stays in column 19.
        std::string label_line = Frame_Label(label, frame, count);
        // The padding leaves at least one blank after the label even if it has 18 characters or
        // more, so label and directive can't run together. A 4-character label gets 14 blanks.
        label_line.resize(std::max<std::size_t>(label_line.size() + 1, 18), ' ');
        Line(text, label_line + "word                    '" + Comment_Safe(sprite_text));
        // Words per row, rows, then the centre. A 16 x 8 sprite gives "2,8,8,4", since one word
        // holds eight pixels. Read_Block_Sizes recomputes these four values from the header and
        // refuses a block that differs.
        Line(text, "                  byte     " + std::to_string(x / 8) + "," + std::to_string(y) + "," +
                       std::to_string(x / 2) + "," + std::to_string(y / 2));
        Line(text, " ");
        for (int row = 0; row < levels.height; ++row) {
            digits.clear();
            for (int col = 0; col < levels.width; ++col)
                digits += static_cast<char>('0' + levels.At(col, row));
            std::string literals;
            // Each group of eight digits becomes one literal: the row 0123012300001111 is written
            // as %%01230123,%%00001111. The leftmost pixel is the leftmost digit.
            for (std::size_t k = 0; k < digits.size(); k += 8) {
                literals += "%%";
                literals.append(digits, k, 8);
                literals += ',';
            }
            // Removes the comma after the last literal. A row of width 0 produces no literal, and
            // pop_back on an empty string would be undefined.
            if (!literals.empty())
                literals.pop_back();
            Line(text, "                  word     " + literals);
        }
    }
    return text;
}

// The one-element list makes this the single-frame case of Sprite_Frames_Text, so the label gets
// no number and the dimensions line no frame count.
std::string Sprite_File_Text(const Sprite_Levels& levels, const std::string& picture_path,
                             const std::string& sprite_path, const Date_Time& when,
                             std::string_view label) {
    return Sprite_Frames_Text({levels}, picture_path, sprite_path, when, label);
}

// Checks what Sprite_Frames_Text relies on and stops at the first problem, naming the target path
// in the message.
Status Check_Sprite_Frames(const std::vector<Sprite_Levels>& frames, const std::string& sprite_path,
                           std::string_view label) {
    const auto refuse = [&](Message reason) {
        return Status::Failed(
            Message(TAVIMO_TEXT("Sprite_File", "Cannot write the sprite file \"%1\": %2"))
                .Arg(sprite_path)
                .Arg(std::move(reason)));
    };
    // Has to come first, because the size comparison below calls frames.front(), which needs at
    // least one frame.
    if (frames.empty() || frames.size() > static_cast<std::size_t>(Max_Frames))
        return refuse(
            Message(TAVIMO_TEXT("Sprite_File", "a sprite file holds 1 to %1 frames, not %2."))
                .Arg(Max_Frames)
                .Arg(std::int64_t(frames.size())));
    // Carries the label into Check_Sprite_Settings, so label and size are judged by one call; the
    // other options keep their defaults.
    Conversion_Options named;
    named.Label = std::string(label);
    for (const Sprite_Levels& levels : frames) {
        if (levels.width != frames.front().width || levels.height != frames.front().height)
            return refuse(TAVIMO_TEXT("Sprite_File", "its frames are not all of one size."));
        if (const Status valid = Check_Sprite_Settings(levels.width, levels.height, 1, named);
            !valid)
            return refuse(Message(TAVIMO_TEXT("Sprite_File", "%1.")).Arg(valid.text()));
        // Sprite_Levels::At indexes without a bounds check, so a vector shorter than width times
        // height would be read past its end while the rows are written. The factors are widened
        // before multiplying so that the product isn't formed in int.
        if (levels.levels.size() !=
            static_cast<std::size_t>(levels.width) * static_cast<std::size_t>(levels.height))
            return refuse(Message(TAVIMO_TEXT("Sprite_File",
                                              "the sprite has %1 pixels, not the %2 of its size."))
                              .Arg(std::int64_t(levels.levels.size()))
                              .Arg(levels.width * levels.height));
        for (const std::uint8_t level : levels.levels)
            if (level > 3)
                return refuse(
                    Message(TAVIMO_TEXT("Sprite_File",
                                        "a sprite pixel has level %1; levels are 0 to 3."))
                        .Arg(level));
    }
    return Status::Ok();
}

// Compares through the output's Same_File rather than by comparing the strings, which leaves the
// decision on when two paths mean one file to the output.
Status Check_Sprite_Target(const std::string& picture_path, const std::string& sprite_path,
                           const Text_File_Output& output) {
    if (output.Same_File(sprite_path, picture_path))
        return Status::Failed(
            Message(TAVIMO_TEXT("Sprite_File", "Cannot write the sprite file \"%1\": it is the "
                                               "picture itself, which would be lost."))
                .Arg(sprite_path));
    return Status::Ok();
}

// Both checks run before the clock is read and the text is built, so a refused sprite never
// reaches Write_Text_File and whatever stands at the target is left alone by this function.
Status Write_Sprite_File(const Sprite_Levels& levels, const std::string& picture_path,
                         const std::string& sprite_path, const Clock& clock,
                         Text_File_Output& output, std::string_view label) {
    if (const Status valid = Check_Sprite_Frames({levels}, sprite_path, label); !valid)
        return valid;
    if (Status target = Check_Sprite_Target(picture_path, sprite_path, output); !target)
        return target;
    return output.Write_Text_File(
        sprite_path, Sprite_File_Text(levels, picture_path, sprite_path, clock.Now(), label));
}

namespace {

constexpr std::string_view Directive_Indent = "                  ";
// The 18 blanks of Directive_Indent plus the nine characters of "word" and its five blanks.
// Read_Rows cuts the literals off here after it has matched that prefix.
constexpr std::size_t Value_Column = 27; // column 28, counted from 0

// The lines are views into the text being read, not copies, so that text must outlive the Reader.
// Whatever is kept in the result is copied into a std::string first.
struct Reader {
    std::vector<std::string_view> lines;
    std::size_t at = 0; // the line being read, from 0

    // Reports the position held in `at`, so each helper sets that before it can fail; otherwise
    // the message would name an earlier line. The stored index counts from 0, the message from 1.
    Status Fail(Message what) const {
        return Status::Failed(Message(TAVIMO_TEXT("Sprite_File", "line %1: %2"))
                                  .Arg(std::int64_t(at + 1))
                                  .Arg(std::move(what)));
    }
};

// Accepts plain decimal digits that fill the whole text. Blanks, trailing characters and values
// too large for int give nullopt. The minus sign needs its own test because from_chars would
// accept it, and the emptiness test comes first so that text[0] exists.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || text[0] == '-' || text[0] == '+')
        return std::nullopt;
    return value;
}

// Keeps empty parts: n separators give n + 1 parts, so "1,,2" gives three and an empty text gives
// one empty part. Callers can therefore check the count first and then find a missing value as an
// empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Makes a piece of the file fit to quote in a message: at most 60 bytes, with "..." when something
// was cut off. The cut comes before Comment_Safe, so a character split by it is judged by the
// bytes that are left.
std::string Shown(std::string_view line) {
    constexpr std::size_t Longest = 60;
    std::string shown = Comment_Safe(line.substr(0, Longest));
    if (line.size() > Longest)
        shown += "...";
    return "\"" + shown + "\"";
}

// "%bbbbbbbb": one colour component written in base 2.
std::optional<int> Binary_Byte(std::string_view text) {
    if (text.size() != 9 || text[0] != '%')
        return std::nullopt;
    int value = 0;
    for (const char c : text.substr(1)) {
        if (c != '0' && c != '1')
            return std::nullopt;
        value = value * 2 + (c - '0');
    }
    return value;
}

// What line 7 gives, which every data block must follow.
struct Sprite_Shape {
    int width = 0;
    int height = 0;
    int frames = 1;
};

// One frame's data block as read.
struct Frame_Block {
    std::string label;
    std::string path;
    Sprite_Levels levels;
};

// Splits the text into lines without their ends, refusing a last line that does not end and a
// carriage return anywhere but before a line feed.
Status Read_Lines(std::string_view text, Reader& r, Line_Ends& line_ends) {
    bool crlf = false;
    bool lf = false;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            r.at = r.lines.size();
            // A carriage return alone ends lines on old Macs; such a file reads as one line.
            if (r.lines.empty() && text.find('\r') != std::string_view::npos)
                return r.Fail(TAVIMO_TEXT(
                    "Sprite_File",
                    "the lines end in CR alone; a sprite file's lines end in CR LF (or LF)"));
            return r.Fail(TAVIMO_TEXT("Sprite_File",
                                      "the file ends inside this line; it has been cut short"));
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            // Takes off one carriage return only. A line ending in CR CR LF still holds the other
            // one and is refused below.
            line.remove_suffix(1);
            crlf = true;
        } else {
            lf = true;
        }
        r.at = r.lines.size();
        if (line.find('\r') != std::string_view::npos)
            return r.Fail(TAVIMO_TEXT("Sprite_File", "a carriage return stands inside the line"));
        r.lines.push_back(line);
        start = end + 1;
    }
    line_ends = crlf && lf ? Line_Ends::Mixed : crlf ? Line_Ends::CR_LF : Line_Ends::LF;
    return Status::Ok();
}

// Line i, which must be a comment starting with prefix, without that prefix.
Result<std::string_view> Read_Comment(Reader& r, std::size_t i, std::string_view prefix) {
    r.at = i;
    const std::string_view line = r.lines[i];
    if (!line.starts_with(prefix))
        return r.Fail(
            Message(TAVIMO_TEXT("Sprite_File", "expected a comment starting \"%1\", not %2"))
                .Arg(prefix)
                .Arg(Shown(line)));
    return line.substr(prefix.size());
}

// Line 7: the sizes, and the number of frames when there are several.
Result<Sprite_Shape> Read_Dimensions(Reader& r) {
    constexpr std::string_view Start = "' Sprite Dimensions ; X= ";
    constexpr std::string_view End = " Colors= 4";
    constexpr std::string_view Frames = " Frames= ";
    r.at = 6;
    const std::string_view whole = r.lines[6];
    std::string_view line = whole;
    const std::size_t frames_at = line.rfind(Frames);
    std::optional<int> frame_count;
    // The count is split off only where it directly follows the colours. Anywhere else the text
    // stays in the line, and the pattern test below refuses it.
    if (frames_at != std::string_view::npos && line.substr(0, frames_at).ends_with(End)) {
        frame_count = Number(line.substr(frames_at + Frames.size()));
        if (!frame_count || *frame_count < 1 || *frame_count > Max_Frames)
            return r.Fail(
                Message(
                    TAVIMO_TEXT("Sprite_File",
                                "the number of frames must be a whole number from 1 to %1, in %2"))
                    .Arg(Max_Frames)
                    .Arg(Shown(line)));
        line = line.substr(0, frames_at);
    }
    // For X= 16 Y= 8 the width is the text between Start and " Y= ", and the height the text
    // between " Y= " and End.
    const std::size_t y_at = line.find(" Y= ");
    // The position tests keep the two substring lengths below from wrapping around. In "X= Y= 8"
    // one blank serves both Start and " Y= ", so y_at is 24, one less than the 25 characters of
    // Start, and the line is refused.
    if (!line.starts_with(Start) || !line.ends_with(End) || y_at == std::string_view::npos ||
        y_at < Start.size() || y_at + 4 > line.size() - End.size())
        return r.Fail(
            Message(TAVIMO_TEXT("Sprite_File",
                                "expected \"' Sprite Dimensions ; X= W Y= H Colors= 4\", not %1"))
                .Arg(Shown(whole)));
    const auto x = Number(line.substr(Start.size(), y_at - Start.size()));
    const auto y = Number(line.substr(y_at + 4, line.size() - End.size() - (y_at + 4)));
    if (!x || !y)
        return r.Fail(Message(TAVIMO_TEXT("Sprite_File",
                                          "the width X and height Y must be whole numbers, in %1"))
                          .Arg(Shown(whole)));
    // Applies the same size check as the writer, before the sizes are used to locate blocks,
    // divide rows into words or reserve memory. The options are left at their defaults because
    // this line carries no label.
    if (const Status valid = Check_Sprite_Settings(*x, *y, 1, {}); !valid)
        return r.Fail(valid.text());
    return Sprite_Shape{*x, *y, frame_count.value_or(1)};
}

// Lines 8 to 11: the colour of each level.
Status Read_Colours(Reader& r, std::array<Colour, 4>& colours) {
    for (int n = 0; n < 4; ++n) {
        r.at = static_cast<std::size_t>(7 + n);
        const std::string prefix = "' Color #" + std::to_string(n) + " ; R,G,B - ";
        const std::string_view line = r.lines[r.at];
        if (!line.starts_with(prefix))
            return r.Fail(
                Message(TAVIMO_TEXT("Sprite_File", "expected the colour of level %1 "
                                                   "(\"%2%rrrrrrrr,%gggggggg,%bbbbbbbb\"), not %3"))
                    .Arg(n)
                    .Arg(prefix)
                    .Arg(Shown(line)));
        const std::vector<std::string_view> parts = Split(line.substr(prefix.size()), ',');
        std::array<int, 3> rgb{};
        bool good = parts.size() == 3;
        // The loop ends at the first component that can't be read, and a wrong number of parts
        // keeps it from starting, so parts[k] stays in range.
        for (std::size_t k = 0; good && k < 3; ++k) {
            const std::optional<int> component = Binary_Byte(parts[k]);
            good = component.has_value();
            if (good)
                rgb[k] = *component;
        }
        if (!good)
            return r.Fail(
                Message(TAVIMO_TEXT("Sprite_File",
                                    "the colour must be three 8-digit base-2 values, in %1"))
                    .Arg(Shown(line)));
        colours[static_cast<std::size_t>(n)] = Make_Colour(rgb[0], rgb[1], rgb[2]);
    }
    return Status::Ok();
}

// Lines 1 to 12.
Result<Sprite_Shape> Read_Header(Reader& r, Sprite_File& file) {
    // The 12 comment lines plus the label, sizes and blank line of the first block. Testing this
    // once allows the header helpers to index their fixed lines directly.
    if (r.lines.size() < 15) {
        r.at = r.lines.size();
        return r.Fail(
            TAVIMO_TEXT("Sprite_File", "the file ends within the header, which has 15 lines"));
    }
    for (const std::size_t i : {1u, 3u, 5u, 11u})
        if (Result<std::string_view> c = Read_Comment(r, i, "'"); !c)
            return c.status();
    const Result<std::string_view> title = Read_Comment(r, 0, "' ");
    if (!title)
        return title.status();
    file.title = std::string(title.value());
    const Result<std::string_view> created = Read_Comment(r, 2, "' Created ");
    if (!created)
        return created.status();
    file.created = std::string(created.value());
    const Result<std::string_view> picture = Read_Comment(r, 4, "' Original image ");
    if (!picture)
        return picture.status();
    file.picture_path = std::string(picture.value());
    const Result<Sprite_Shape> shape = Read_Dimensions(r);
    if (!shape)
        return shape;
    if (Status colours = Read_Colours(r, file.colours); !colours)
        return colours;
    return shape;
}

// A block's first line: the label in column 1, `word` in column 19 and the file's own path in
// the comment from column 43.
Status Read_Block_Label(Reader& r, std::size_t at, Frame_Block& block) {
    r.at = at;
    const std::string_view line = r.lines[at];
    const std::size_t blank = line.find(' ');
    const std::string_view label = line.substr(0, blank);
    // Has to pass before the column test below: a label of more than 18 characters would make 18 -
    // label.size() wrap around.
    if (!Label_Valid(label))
        return r.Fail(
            Message(TAVIMO_TEXT("Sprite_File",
                                "expected a label (a letter or _, then letters, digits or "
                                "_, at most 17 characters) in column 1, not %1"))
                .Arg(Shown(line)));
    // The length test comes first because the rest reads up to index 42. A line of exactly 43
    // characters is accepted and gives an empty path.
    if (line.size() < 43 ||
        line.substr(label.size(), 18 - label.size()).find_first_not_of(' ') !=
            std::string_view::npos ||
        line.substr(18, 24) != "word                    " || line[42] != '\'')
        return r.Fail(
            Message(TAVIMO_TEXT("Sprite_File",
                                "expected `word` in column 19 and a comment from column 43, in %1"))
                .Arg(Shown(line)));
    block.label = std::string(label);
    block.path = std::string(line.substr(43));
    return Status::Ok();
}

// The sizes: words per row, rows and the centre; they must agree with line 7.
Status Read_Block_Sizes(Reader& r, std::size_t at, const Sprite_Shape& shape) {
    r.at = at;
    const std::string_view line = r.lines[at];
    const std::string prefix = std::string(Directive_Indent) + "byte     ";
    if (!line.starts_with(prefix))
        return r.Fail(
            Message(
                TAVIMO_TEXT("Sprite_File",
                            "expected `byte` in column 19 and the sizes from column 28, not %1"))
                .Arg(Shown(line)));
    const std::vector<std::string_view> parts = Split(line.substr(prefix.size()), ',');
    std::array<int, 4> values{};
    bool good = parts.size() == 4;
    for (std::size_t k = 0; good && k < 4; ++k) {
        const std::optional<int> value = Number(parts[k]);
        good = value.has_value();
        if (good)
            values[k] = *value;
    }
    if (!good)
        return r.Fail(Message(TAVIMO_TEXT("Sprite_File", "expected four whole numbers (words per "
                                                         "row, rows, centre X, centre Y), in %1"))
                          .Arg(Shown(line)));
    // The same formulas as in Sprite_Frames_Text. For X= 32 Y= 16 the block must say 4,16,16,8;
    // checking it here lets Read_Rows work from the header's shape alone.
    const std::array<int, 4> expected = {shape.width / 8, shape.height, shape.width / 2,
                                         shape.height / 2};
    if (values != expected)
        return r.Fail(
            Message(TAVIMO_TEXT("Sprite_File",
                                "the sizes %1 do not match X= %2 Y= %3 of line 7 (%4,%5,%6,%7)"))
                .Arg(line.substr(prefix.size()))
                .Arg(shape.width)
                .Arg(shape.height)
                .Arg(expected[0])
                .Arg(expected[1])
                .Arg(expected[2])
                .Arg(expected[3]));
    return Status::Ok();
}

// The rows from line first: `word` in column 19, then width / 8 literals of eight base-4 digits.
Status Read_Rows(Reader& r, std::size_t first, const Sprite_Shape& shape, Sprite_Levels& levels) {
    const int words = shape.width / 8;
    levels.width = shape.width;
    levels.height = shape.height;
    levels.levels.reserve(static_cast<std::size_t>(shape.width * shape.height));
    for (std::size_t i = first; i < first + static_cast<std::size_t>(shape.height); ++i) {
        r.at = i;
        // Only the first three lines of a block are known to exist at this point, so each row
        // needs its own test for the end of the file.
        if (i >= r.lines.size())
            return r.Fail(
                Message(TAVIMO_TEXT("Sprite_File", "the file ends after %1 of the %2 rows that "
                                                   "line 14 gives; it has been cut short"))
                    .Arg(std::int64_t(i - first))
                    .Arg(shape.height));
        const std::string_view line = r.lines[i];
        const std::string prefix = std::string(Directive_Indent) + "word     ";
        if (!line.starts_with(prefix))
            return r.Fail(
                Message(TAVIMO_TEXT("Sprite_File", "expected a row: `word` in column 19 and "
                                                   "literals from column 28, not %1"))
                    .Arg(Shown(line)));
        const std::vector<std::string_view> literals = Split(line.substr(Value_Column), ',');
        // Together with the eight digits required of each literal, this count fixes the number of
        // levels per row: 2 words give 16. An empty value still counts as one part and is then
        // refused for its length.
        if (literals.size() != static_cast<std::size_t>(words))
            return r.Fail(
                Message(TAVIMO_TEXT(
                            "Sprite_File",
                            "the row has %1 literals, not the %2 words per row that line 14 gives"))
                    .Arg(std::int64_t(literals.size()))
                    .Arg(words));
        for (std::size_t k = 0; k < literals.size(); ++k) {
            const std::string_view literal = literals[k];
            if (literal.size() != 10 || !literal.starts_with("%%"))
                return r.Fail(
                    Message(TAVIMO_TEXT("Sprite_File",
                                        "literal %1 (%2) is not %% and eight base-4 digits"))
                        .Arg(std::int64_t(k + 1))
                        .Arg(Shown(literal)));
            for (const char c : literal.substr(2)) {
                if (c < '0' || c > '3')
                    return r.Fail(
                        Message(TAVIMO_TEXT(
                                    "Sprite_File",
                                    "literal %1 (%2) holds %3; each digit is a level from 0 to 3"))
                            .Arg(std::int64_t(k + 1))
                            .Arg(Shown(literal))
                            .Arg(Shown(std::string_view(&c, 1))));
                levels.levels.push_back(static_cast<std::uint8_t>(c - '0'));
            }
        }
    }
    return Status::Ok();
}

// One frame's data block from line first: label, directive and the file's own path; the sizes;
// a blank line; the rows. frame counts from 0.
Result<Frame_Block> Read_Frame_Block(Reader& r, std::size_t first, const Sprite_Shape& shape,
                                     int frame) {
    r.at = first;
    // Guards the three lines indexed below. For the first frame Read_Header has already made sure
    // of them, since 12 + 3 is 15, so this catches files that end before a later frame.
    if (first + 3 > r.lines.size())
        return r.Fail(
            Message(TAVIMO_TEXT("Sprite_File", "the file ends before the data block of frame %1 of "
                                               "the %2 that line 7 gives; it has been cut short"))
                .Arg(std::int64_t(frame + 1))
                .Arg(shape.frames));
    Frame_Block block;
    if (Status label = Read_Block_Label(r, first, block); !label)
        return label;
    if (Status sizes = Read_Block_Sizes(r, first + 1, shape); !sizes)
        return sizes;
    r.at = first + 2;
    // The writer puts a single blank here; an empty line is accepted too, but two blanks are not.
    if (r.lines[first + 2] != " " && !r.lines[first + 2].empty())
        return r.Fail(
            Message(TAVIMO_TEXT("Sprite_File", "expected a line holding a single blank, not %1"))
                .Arg(Shown(r.lines[first + 2])));
    if (Status rows = Read_Rows(r, first + 3, shape, block.levels); !rows)
        return rows;
    return block;
}

// Past the last block only blank lines may follow.
Status Read_Trailing_Lines(Reader& r, std::size_t from, const Sprite_Shape& shape) {
    for (std::size_t i = from; i < r.lines.size(); ++i) {
        r.at = i;
        if (r.lines[i].find_first_not_of(' ') != std::string_view::npos)
            return r.Fail(
                shape.frames > 1
                    ? Message(
                          TAVIMO_TEXT("Sprite_File",
                                      "more rows than the %1 that line 14 gives, more frames than "
                                      "the %2 that line 7 gives, or text after the sprite: %3"))
                          .Arg(shape.height)
                          .Arg(shape.frames)
                          .Arg(Shown(r.lines[i]))
                    : Message(TAVIMO_TEXT("Sprite_File", "more rows than the %1 that line 14 gives "
                                                         "or text after the sprite: %2"))
                          .Arg(shape.height)
                          .Arg(Shown(r.lines[i])));
    }
    return Status::Ok();
}

} // namespace

// Reads strictly from top to bottom and returns the first error found, so a caller gets either a
// complete Sprite_File or a message with a line number.
Result<Sprite_File> Read_Sprite_File_Text(std::string_view text) {
    if (text.empty())
        return Status::Failed(Message(TAVIMO_TEXT("Sprite_File", "line %1: %2"))
                                  .Arg(1)
                                  .Arg(TAVIMO_TEXT("Sprite_File", "the file is empty")));
    Reader r;
    Sprite_File file;
    if (Status lines = Read_Lines(text, r, file.line_ends); !lines)
        return lines;
    const Result<Sprite_Shape> header = Read_Header(r, file);
    if (!header)
        return header.status();
    const Sprite_Shape& shape = header.value();

    // From line 13, one data block per frame.
    const std::size_t block_lines = 3 + static_cast<std::size_t>(shape.height);
    for (int frame = 0; frame < shape.frames; ++frame) {
        Result<Frame_Block> block =
            Read_Frame_Block(r, 12 + static_cast<std::size_t>(frame) * block_lines, shape, frame);
        if (!block)
            return block.status();
        // Each block repeats the file's path, but only the first one is kept; the later ones are
        // neither stored nor compared.
        if (frame == 0)
            file.sprite_path = block.value().path;
        file.labels.push_back(std::move(block.value().label));
        file.frames.push_back(std::move(block.value().levels));
    }
    // The first frame is also stored as the file's single label and sprite, as copies. front() has
    // an element to return because Read_Dimensions refuses a frame count below 1.
    file.label = file.labels.front();
    file.levels = file.frames.front();
    // Comes last because the end of the final block is known only from the height and the number
    // of frames.
    if (Status rest = Read_Trailing_Lines(
            r, 12 + static_cast<std::size_t>(shape.frames) * block_lines, shape);
        !rest)
        return rest;
    return file;
}
