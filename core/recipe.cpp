#include "recipe.h"

#include "sprite_file.h"

#include "host/folder_tree.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

// The library's own error values instead of exceptions, and the header-only form, so that the
// core needs no compiled library.
#define TOML_EXCEPTIONS 0
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

namespace {

int Line_Of(const toml::source_region& where) { return static_cast<int>(where.begin.line); }

Status Refuse_At(const std::string& name, int line, std::string_view key, Message reason) {
    if (key.empty())
        return Status::Failed(Message(TAVIMO_TEXT("Recipe", "%1 line %2: %3"))
                                  .Arg(name)
                                  .Arg(line)
                                  .Arg(std::move(reason)));
    return Status::Failed(Message(TAVIMO_TEXT("Recipe", "%1 line %2, key \"%3\": %4"))
                              .Arg(name)
                              .Arg(line)
                              .Arg(key)
                              .Arg(std::move(reason)));
}

// A whole number or an array of them, as the command line writes it: 16, or "60,120,180".
// `frames` joins its two numbers with x, as in 4x2.
Result<std::string> Value_Text(const toml::node& value, std::string_view key) {
    if (const auto* number = value.as_integer())
        return std::to_string(number->get());
    if (const auto* text = value.as_string())
        return std::string(text->get());
    if (const auto* array = value.as_array()) {
        std::string joined;
        for (const toml::node& item : *array) {
            const auto* number = item.as_integer();
            if (!number)
                return Status::Failed(
                    TAVIMO_TEXT("Recipe", "an array here holds whole numbers only"));
            if (!joined.empty())
                joined += key == "frames" ? "x" : ",";
            joined += std::to_string(number->get());
        }
        return joined;
    }
    if (value.is_floating_point())
        return Status::Failed(TAVIMO_TEXT("Recipe", "the value must be a whole number"));
    return Status::Failed(TAVIMO_TEXT(
        "Recipe", "the value must be a whole number, a text or an array of whole numbers"));
}

} // namespace

Result<Recipe> Read_Recipe_Text(std::string_view text, const std::string& name) {
    const toml::parse_result parsed = toml::parse(text, std::string_view(name));
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return Refuse_At(
            name, Line_Of(error.source()), {},
            Message(TAVIMO_TEXT("Recipe", "%1 (this is not valid TOML)")).Arg(error.description()));
    }
    const toml::table& root = parsed.table();
    for (const auto& [key, value] : root)
        if (key.str() != "sprite")
            return Refuse_At(
                name, Line_Of(key.source()), key.str(),
                TAVIMO_TEXT("Recipe", "unknown; a recipe lists its sprites as [[sprite]] tables"));
    Recipe recipe;
    const toml::node* sprites = root.get("sprite");
    if (!sprites)
        return recipe;
    const toml::array* list = sprites->as_array();
    if (!list || !list->is_array_of_tables())
        return Refuse_At(name, Line_Of(sprites->source()), "sprite",
                         TAVIMO_TEXT("Recipe", "write each sprite as a [[sprite]] table"));
    for (const toml::node& entry : *list) {
        const toml::table& table = *entry.as_table();
        Recipe_Sprite sprite;
        sprite.line = Line_Of(table.source());
        bool has_picture = false;
        for (const auto& [key, value] : table) {
            const int line = Line_Of(key.source());
            if (key.str() == "picture" || key.str() == "output") {
                const auto* path = value.as_string();
                if (!path || path->get().empty())
                    return Refuse_At(name, line, key.str(),
                                     TAVIMO_TEXT("Recipe", "the value must be a file name"));
                if (key.str() == "picture") {
                    sprite.picture = path->get();
                    sprite.picture_line = line;
                    has_picture = true;
                } else {
                    sprite.output = path->get();
                    sprite.output_line = line;
                }
                continue;
            }
            if (const auto* on = value.as_boolean()) {
                if (on->get())
                    sprite.settings.push_back({std::string(key.str()), {}, true, line});
                continue;
            }
            Result<std::string> value_text = Value_Text(value, key.str());
            if (!value_text)
                return Refuse_At(name, line, key.str(), value_text.text());
            sprite.settings.push_back(
                {std::string(key.str()), std::move(value_text).value(), false, line});
        }
        if (!has_picture)
            return Refuse_At(name, sprite.line, {},
                             TAVIMO_TEXT("Recipe", "the sprite names no picture"));
        std::stable_sort(
            sprite.settings.begin(), sprite.settings.end(),
            [](const Recipe_Setting& a, const Recipe_Setting& b) { return a.line < b.line; });
        recipe.sprites.push_back(std::move(sprite));
    }
    return recipe;
}

namespace {

// A whole number as the command line takes it: digits with an optional sign, nothing else.
std::optional<int> Whole_Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// A TOML basic string: quotes, backslashes and control characters escaped. Text that is not
// UTF-8 stays as it is, for the parse that checks the result to refuse.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            constexpr char digits[] = "0123456789ABCDEF";
            out += "\\u00";
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        } else
            out += c;
    }
    return out + "\"";
}

} // namespace

Result<Recipe_Files> Recipe_Sprite_Files(const Recipe_Sprite& sprite, const std::string& folder,
                                         const std::string& name) {
    namespace fs = std::filesystem;
    const auto in_folder = [&](const std::string& named, int line,
                               std::string_view key) -> Result<std::string> {
        // The system would take the name only up to it, and so another file.
        if (named.find('\0') != std::string::npos)
            return Refuse_At(
                name, line, key,
                TAVIMO_TEXT("Recipe", "a file name cannot hold a NUL character (\\u0000)"));
        if (fs::path(named).has_root_path())
            return Refuse_At(name, line, key,
                             TAVIMO_TEXT("Recipe", "a recipe names its files from its own folder, "
                                                   "not by an absolute path"));
        // The path that is then opened, as the converter takes a name it is given.
        const std::string path = (fs::path(folder) / fs::path(named)).lexically_normal().string();
        if (const Status inside = Check_Inside_Folder(path, folder); !inside)
            return Refuse_At(name, line, key, inside.text());
        return path;
    };
    Recipe_Files files;
    const int picture_line = sprite.picture_line ? sprite.picture_line : sprite.line;
    Result<std::string> picture = in_folder(sprite.picture, picture_line, "picture");
    if (!picture)
        return picture.status();
    files.picture = std::move(picture).value();
    if (sprite.output.empty()) {
        // Not named, but written all the same: a link beside the picture could lead anywhere.
        files.output = Derive_Sprite_Path(files.picture);
        if (const Status inside = Check_Inside_Folder(files.output, folder); !inside)
            return Refuse_At(
                name, picture_line, "picture",
                Message(TAVIMO_TEXT("Recipe", "the sprite file beside it, \"%1\": %2"))
                    .Arg(files.output)
                    .Arg(inside.text()));
        return files;
    }
    if (sprite.output == "-")
        return Refuse_At(name, sprite.output_line, "output",
                         TAVIMO_TEXT("Recipe", "a recipe writes files, not standard output "
                                               "(\"-\"); give a file name"));
    Result<std::string> output = in_folder(sprite.output, sprite.output_line, "output");
    if (!output)
        return output.status();
    files.output = std::move(output).value();
    return files;
}

Result<Recipe_Choice> Read_Recipe_Choice(const Recipe_Sprite& sprite, const std::string& name) {
    Recipe_Choice choice;
    // The first of frames and step given, which gif_frames does not take beside it.
    std::string grid_key;
    std::string gif_key;
    for (const Recipe_Setting& setting : sprite.settings) {
        const auto refuse = [&](Message reason) {
            return Refuse_At(name, setting.line, setting.key, std::move(reason));
        };
        std::string key = setting.key;
        std::replace(key.begin(), key.end(), '_', '-');
        if ((key == "frames" || key == "step") && grid_key.empty())
            grid_key = setting.key;
        if (key == "gif-frames")
            gif_key = setting.key;
        if (!grid_key.empty() && !gif_key.empty())
            return refuse(Message(TAVIMO_TEXT("Recipe", "%1 takes the GIF's own frames at one "
                                                        "area; %2 does not apply to it"))
                              .Arg(gif_key)
                              .Arg(grid_key));
        const std::string_view value = setting.value;
        const bool is_switch = key == "auto-levels" || key == "invert" || key == "serpentine" ||
                               key == "linear" || key == "gif-frames";
        if (is_switch != setting.is_switch)
            return refuse(is_switch ? TAVIMO_TEXT("Recipe", "a switch, set with true or false")
                                    : TAVIMO_TEXT("Recipe", "needs a value"));
        Conversion_Options& o = choice.options;
        if (key == "auto-levels")
            o.Auto_Levels = true;
        else if (key == "invert")
            o.Invert = true;
        else if (key == "serpentine")
            o.Serpentine = true;
        else if (key == "linear")
            o.Linear = true;
        else if (key == "dither" || key == "grey") {
            const bool known =
                key == "dither" ? Dither_Named(value).has_value() : Grey_Named(value).has_value();
            if (!known)
                return refuse(Message(TAVIMO_TEXT("Recipe", "\"%1\" is not one of its values"))
                                  .Arg(setting.value));
            if (key == "dither")
                o.Dithering = *Dither_Named(value);
            else
                o.Grey = *Grey_Named(value);
        } else if (key == "label") {
            o.Label = setting.value;
        } else if (key == "cuts") {
            const std::vector<std::string_view> parts = Split(value, ',');
            if (parts.size() != 3)
                return refuse(TAVIMO_TEXT("Recipe", "three cuts are needed, as in [64, 128, 192]"));
            for (std::size_t i = 0; i < 3; ++i) {
                const std::optional<int> cut = Whole_Number(parts[i]);
                if (!cut)
                    return refuse(TAVIMO_TEXT("Recipe", "the cuts must be whole numbers"));
                o.Cuts[i] = *cut;
            }
        } else if (key == "frames" || key == "step") {
            // As the converter's --frames COLSxROWS and --step DX,DY take them.
            const std::vector<std::string_view> parts = Split(value, key == "frames" ? 'x' : ',');
            const int largest = key == "frames" ? Max_Frame_Side : Largest_Frame_Step;
            std::optional<int> a = parts.size() == 2 ? Whole_Number(parts[0]) : std::nullopt;
            std::optional<int> b = parts.size() == 2 ? Whole_Number(parts[1]) : std::nullopt;
            if (!a || !b || *a < 1 || *b < 1 || *a > largest || *b > largest)
                return refuse(
                    key == "frames"
                        ? Message(TAVIMO_TEXT("Recipe", "the frames are \"COLSxROWS\", two whole "
                                                        "numbers from 1 to %1 such as \"4x2\""))
                              .Arg(largest)
                        : Message(TAVIMO_TEXT("Recipe", "the step is two whole numbers of picture "
                                                        "pixels from 1 to %1, as in [20, 16]"))
                              .Arg(largest));
            if (key == "frames") {
                choice.frames.columns = *a;
                choice.frames.rows = *b;
                if (choice.frames.Count() > Max_Frames)
                    return refuse(
                        Message(TAVIMO_TEXT("Recipe", "a sprite file holds at most %1 frames"))
                            .Arg(Max_Frames));
            } else {
                choice.frames.step_x = *a;
                choice.frames.step_y = *b;
            }
        } else if (key == "gif-frames") {
            choice.gif_frames = true;
        } else {
            int* field = key == "left"     ? nullptr
                         : key == "top"    ? nullptr
                         : key == "width"  ? &choice.width
                         : key == "height" ? &choice.height
                         : key == "scale"  ? &choice.scale
                                           : nullptr;
            const bool corner = key == "left" || key == "top";
            if (!field && !corner && key != "transparent")
                return refuse(TAVIMO_TEXT("Recipe", "no such setting; the settings are the options "
                                                    "of tavimo-sprite without their dashes"));
            const std::optional<int> number = Whole_Number(value);
            if (!number)
                return refuse(TAVIMO_TEXT("Recipe", "the value must be a whole number"));
            if (key == "left")
                choice.left = number;
            else if (key == "top")
                choice.top = number;
            else if (key == "transparent")
                o.Transparent_Level = number;
            else
                *field = *number;
        }
        // Each value is checked as it comes, so that a refusal names its own key.
        if (const Status valid =
                Check_Sprite_Settings(choice.width, choice.height, choice.scale, o);
            !valid)
            return refuse(valid.text());
    }
    return choice;
}

std::string Recipe_Entry_Text(const std::string& picture, const Area_Settings& settings) {
    const Conversion_Options& o = settings.options;
    const Conversion_Options plain;
    std::string text = "[[sprite]]\npicture = " + Quoted(picture) + "\n";
    const auto number = [&](std::string_view key, int value) {
        text += std::string(key) + " = " + std::to_string(value) + "\n";
    };
    number("left", settings.left);
    number("top", settings.top);
    number("width", settings.width);
    number("height", settings.height);
    number("scale", settings.scale);
    if (o.Transparent_Level)
        number("transparent", *o.Transparent_Level);
    if (o.Auto_Levels)
        text += "auto_levels = true\n";
    if (o.Invert)
        text += "invert = true\n";
    if (o.Cuts != plain.Cuts)
        text += "cuts = [" + std::to_string(o.Cuts[0]) + ", " + std::to_string(o.Cuts[1]) + ", " +
                std::to_string(o.Cuts[2]) + "]\n";
    if (o.Dithering != plain.Dithering)
        text += "dither = " + Quoted(Dither_Name(o.Dithering)) + "\n";
    if (o.Serpentine)
        text += "serpentine = true\n";
    if (o.Grey != plain.Grey)
        text += "grey = " + Quoted(Grey_Name(o.Grey)) + "\n";
    if (o.Linear)
        text += "linear = true\n";
    text += "label = " + Quoted(o.Label) + "\n";
    // A single frame's step changes nothing, so it is left out as the window's file leaves it.
    const Frame_Grid& grid = settings.frames;
    if (grid.Count() > 1) {
        text +=
            "frames = \"" + std::to_string(grid.columns) + "x" + std::to_string(grid.rows) + "\"\n";
        if (grid.step_x != 0 || grid.step_y != 0)
            text +=
                "step = [" +
                std::to_string(grid.step_x != 0 ? grid.step_x : settings.width * settings.scale) +
                ", " +
                std::to_string(grid.step_y != 0 ? grid.step_y : settings.height * settings.scale) +
                "]\n";
    }
    if (settings.gif_frames)
        text += "gif_frames = true\n";
    return text;
}

Result<std::string> Append_Recipe_Entry(std::string_view recipe, std::string_view entry,
                                        const std::string& name) {
    const Result<Recipe> before = Read_Recipe_Text(recipe, name);
    if (!before)
        return before.status();
    std::string text(recipe);
    // The entry starts on a line of its own, a blank line apart from what comes before.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    if (!text.empty() && !text.ends_with("\n\n"))
        text += '\n';
    text += entry;
    const Result<Recipe> after = Read_Recipe_Text(text, name);
    if (!after)
        return Status::Failed(
            Message(TAVIMO_TEXT("Recipe", "%1: the sprite cannot be added to it (%2)"))
                .Arg(name)
                .Arg(after.text()));
    const Result<Recipe> alone = Read_Recipe_Text(entry, name);
    if (after.value().sprites.size() != before.value().sprites.size() + 1 || !alone ||
        alone.value().sprites.size() != 1 ||
        after.value().sprites.back().picture != alone.value().sprites.front().picture)
        return Status::Failed(
            Message(TAVIMO_TEXT("Recipe", "%1: the sprite cannot be added to it, since the recipe "
                                          "does not list its sprites as [[sprite]] tables"))
                .Arg(name));
    return text;
}
