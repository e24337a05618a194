/*
 * Turns recipe text in TOML into sprites with their files and converter settings, and writes
 * sprites back as such text. Reading goes in stages: Read_Recipe_Text stores each setting as plain
 * text with its line, and Recipe_Sprite_Files and Read_Recipe_Settings later judge one sprite of
 * that result, independently of each other, so a bad path or an unknown setting may surface only
 * then. The other way, Recipe_Entry_Text makes one table and Append_Recipe_Entry joins it to
 * existing text, then reads the result back as proof. Refusals come back in the Status or Result,
 * and no state is kept between calls.
 */
#include "recipe.h"

#include "sprite_file.h"
#include "sprite_settings.h"

#include "host/folder_tree.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>

// The library's own error values instead of exceptions, and the header-only form, so that the
// core needs no compiled library.
#define TOML_EXCEPTIONS 0
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

namespace {

// toml++ counts lines from 1, which leaves 0 free to mean that no line is known;
// Recipe_Sprite_Files relies on that for picture_line.
int Line_Of(const toml::source_region& where) { return static_cast<int>(where.begin.line); }

// An empty key chooses the form without one, for faults that belong to a whole sprite or to the
// syntax rather than to a single key.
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
    // The parsed number is printed, not its spelling in the file: 0x10 gives "16".
    if (const auto* number = value.as_integer())
        return std::to_string(number->get());
    // Text passes through unchecked, so width = "16" ends up the same as width = 16; the setting's
    // own reader judges it later.
    if (const auto* text = value.as_string())
        return std::string(text->get());
    // [60, 120, 180] becomes "60,120,180", and for frames [4, 2] becomes "4x2". The number of
    // items is not checked here, and an empty array gives an empty text.
    if (const auto* array = value.as_array()) {
        std::string joined;
        for (const toml::node& item : *array) {
            const auto* number = item.as_integer();
            if (!number)
                return Status::Failed(
                    TAVIMO_TEXT("Recipe", "an array here holds whole numbers only"));
            // Each item adds at least one digit, so joined is empty only before the first item and
            // no separator leads the text.
            if (!joined.empty())
                joined += key == "frames" ? "x" : ",";
            joined += std::to_string(number->get());
        }
        return joined;
    }
    // A setting read from text (gamma) may be written as TOML writes a number with a point,
    // 1.8; its shortest spelling is what the command line would have had.
    if (const auto* real = value.as_floating_point()) {
        // The key comes straight from the recipe and may name no setting, hence the null test
        // before its kind is looked at.
        const Setting_Entry* setting = Find_Sprite_Setting(key);
        if (setting && setting->takes == Setting_Takes::Text) {
            char digits[32];
            // Without a precision, to_chars writes the shortest digits that read back as the same
            // number, so 1.8 stays "1.8" and 2.0 becomes "2". It adds no closing NUL, so the
            // string is built from the range up to end; 32 characters are enough for a double.
            const auto [end, error] = std::to_chars(digits, digits + sizeof digits, real->get());
            if (error == std::errc())
                return std::string(digits, end);
        }
        return Status::Failed(TAVIMO_TEXT("Recipe", "the value must be a whole number"));
    }
    // Dates and nested tables end here. Booleans do not, as Read_Recipe_Text handles them before
    // it calls Value_Text.
    return Status::Failed(TAVIMO_TEXT(
        "Recipe", "the value must be a whole number, a text or an array of whole numbers"));
}

} // namespace

// The first fault ends the reading, and no partial recipe is returned. toml++ walks a table by key
// name, so with several faults the one reported need not be the one highest in the file.
Result<Recipe> Read_Recipe_Text(std::string_view text, const std::string& name) {
    // The references and pointers below lead into this parse result, so it has to outlive the loop
    // that copies the sprites out. Its table may be asked for only once the parse is known to have
    // succeeded.
    const toml::parse_result parsed = toml::parse(text, std::string_view(name));
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return Refuse_At(
            name, Line_Of(error.source()), {},
            Message(TAVIMO_TEXT("Recipe", "%1 (this is not valid TOML)")).Arg(error.description()));
    }
    const toml::table& root = parsed.table();
    // This catches a misspelt table such as [[sprites]], and a picture key written above the first
    // [[sprite]] line, which TOML places at the top level.
    for (const auto& [key, value] : root)
        if (key.str() != "sprite")
            return Refuse_At(
                name, Line_Of(key.source()), key.str(),
                TAVIMO_TEXT("Recipe", "unknown; a recipe lists its sprites as [[sprite]] tables"));
    Recipe recipe;
    // A recipe without sprites is valid and gives an empty list; Append_Recipe_Entry needs this to
    // start from an empty file.
    const toml::node* sprites = root.get("sprite");
    if (!sprites)
        return recipe;
    const toml::array* list = sprites->as_array();
    // An empty array is refused too, since toml++ does not count it as an array of tables. Past
    // this test as_table gives a table for each entry, so the loop dereferences it without a
    // check.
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
                // Refusing an empty name keeps an empty sprite.output free to mean that the recipe
                // names no output.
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
                // True is stored with an empty value and the switch flag; false means the same as
                // leaving the key out, so nothing is stored.
                if (on->get())
                    sprite.settings.push_back({std::string(key.str()), {}, true, line});
                continue;
            }
            // Value_Text knows neither the recipe's name nor the line, so its bare reason is
            // wrapped with both here.
            Result<std::string> value_text = Value_Text(value, key.str());
            if (!value_text)
                return Refuse_At(name, line, key.str(), value_text.text());
            sprite.settings.push_back(
                {std::string(key.str()), std::move(value_text).value(), false, line});
        }
        if (!has_picture)
            return Refuse_At(name, sprite.line, {},
                             TAVIMO_TEXT("Recipe", "the sprite names no picture"));
        // The table was walked by key name, so the order of the file is restored from the lines.
        // Settings on one line, as in an inline table, compare equal and keep their order by name.
        std::stable_sort(
            sprite.settings.begin(), sprite.settings.end(),
            [](const Recipe_Setting& a, const Recipe_Setting& b) { return a.line < b.line; });
        recipe.sprites.push_back(std::move(sprite));
    }
    return recipe;
}

namespace {

// A TOML basic string: quotes, backslashes and control characters escaped. Text that is not
// UTF-8 stays as it is, for the parse that checks the result to refuse.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; the cast keeps UTF-8 text out of the escapes.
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
        // Joining an absolute name to the folder would drop the folder altogether. Asking for a
        // root path also catches Windows names with only a drive or only a leading separator, such
        // as C:x.
        if (fs::path(named).has_root_path())
            return Refuse_At(name, line, key,
                             TAVIMO_TEXT("Recipe", "a recipe names its files from its own folder, "
                                                   "not by an absolute path"));
        // The path that is then opened, as the converter takes a name it is given.
        const std::string path = (fs::path(folder) / fs::path(named)).lexically_normal().string();
        // Normalising works on the text alone: from /r, a/../b.png gives /r/b.png and ../x.png
        // gives /x.png. The string checked is the one returned, so callers must open it as it is
        // and not build the path anew.
        if (const Status inside = Check_Inside_Folder(path, folder); !inside)
            return Refuse_At(name, line, key, inside.text());
        return path;
    };
    Recipe_Files files;
    // A sprite with no line for its picture is reported at its own line instead.
    const int picture_line = sprite.picture_line ? sprite.picture_line : sprite.line;
    Result<std::string> picture = in_folder(sprite.picture, picture_line, "picture");
    if (!picture)
        return picture.status();
    files.picture = std::move(picture).value();
    if (sprite.output.empty()) {
        // Not named, but written all the same: a link beside the picture could lead anywhere.
        files.output = Derive_Sprite_Path(files.picture);
        if (const Status inside = Check_Inside_Folder(files.output, folder); !inside)
            return Refuse_At(name, picture_line, "picture",
                             Message(TAVIMO_TEXT("Recipe", "the sprite file beside it, \"%1\": %2"))
                                 .Arg(files.output)
                                 .Arg(inside.text()));
        return files;
    }
    // Without this test the name would be joined to the folder and become a file called "-".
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

Result<Sprite_Settings> Read_Recipe_Settings(const Recipe_Sprite& sprite, const std::string& name) {
    Sprite_Settings settings;
    // The options in the order of their keys, and where each key stands, for the checks of
    // settings that go together.
    std::vector<std::string_view> given;
    // The check of settings together names an option as the table spells it, while a refusal must
    // show the recipe's own key and line. The pointers lead into sprite.settings, and if two keys
    // lead to the same option the later one is kept.
    std::map<std::string_view, const Recipe_Setting*> key_of;
    for (const Recipe_Setting& setting : sprite.settings) {
        const auto refuse = [&](Message reason) {
            return Refuse_At(name, setting.line, setting.key, std::move(reason));
        };
        // A quoted key such as "--width" is refused before the look-up, whatever spellings the
        // look-up itself would accept.
        const Setting_Entry* entry =
            setting.key.starts_with("-") ? nullptr : Find_Sprite_Setting(setting.key);
        if (!entry)
            return refuse(TAVIMO_TEXT("Recipe", "no such setting; the settings are the options "
                                                "of tavimo-sprite without their dashes"));
        const bool is_switch = entry->takes == Setting_Takes::Nothing;
        // This works both ways: it refuses width = true as well as a number given to a switch.
        if (is_switch != setting.is_switch)
            return refuse(is_switch ? TAVIMO_TEXT("Recipe", "a switch, set with true or false")
                                    : TAVIMO_TEXT("Recipe", "needs a value"));
        // Each reader writes into the same settings, so later keys build on earlier ones; after a
        // refusal the half-filled settings are dropped.
        if (const Status read = entry->read(settings, setting.value); !read)
            return refuse(read.text());
        given.push_back(entry->option);
        key_of[entry->option] = &setting;
        // Each value is checked as it comes, so that a refusal names its own key.
        if (const Status valid = Check_Sprite_Values(settings); !valid)
            return refuse(valid.text());
    }
    std::string_view at_fault;
    if (const Status together = Check_Sprite_Settings_Together(settings, given, at_fault);
        !together) {
        // The option at fault may not be among the recipe's keys; the refusal then gives the
        // sprite's line and no key. The count comes first because [] would add a missing option to
        // the map.
        const Recipe_Setting* setting = key_of.count(at_fault) ? key_of[at_fault] : nullptr;
        return Refuse_At(name, setting ? setting->line : sprite.line,
                         setting ? std::string_view(setting->key) : std::string_view(),
                         together.text());
    }
    return settings;
}

// Walks the same kind of setting entries that Read_Recipe_Settings looks its keys up in, so keys
// stand in the table's order and a setting whose write gives no value is left out.
std::string Recipe_Entry_Text(const std::string& picture, const Area_Settings& area) {
    const Sprite_Settings settings = Sprite_Settings_Of(area);
    std::string text = "[[sprite]]\npicture = " + Quoted(picture) + "\n";
    for (const Setting_Entry& setting : Sprite_Setting_Table()) {
        const std::optional<std::string> value = setting.write(settings);
        // A setting that does nothing with the others as they are would be refused.
        if (!value || (setting.applies && !setting.applies(settings)))
            continue;
        // The key as TOML files often spell it: auto_levels for auto-levels.
        std::string key(setting.option.substr(2));
        std::replace(key.begin(), key.end(), '-', '_');
        text += key;
        text += " = ";
        // Digits alone do not make a list, as a comma is asked for below as well: a text setting's
        // "5" stays quoted, and so does "4x2" because of its x.
        const bool numbers =
            !value->empty() && value->find_first_not_of("-0123456789,") == std::string::npos;
        if (setting.takes == Setting_Takes::Nothing)
            text += "true";
        else if (setting.takes == Setting_Takes::Number)
            text += *value;
        else if (numbers && value->find(',') != std::string::npos) {
            // Lists of numbers as arrays: [64, 128, 192].
            text += '[';
            // "64,128,192" is written as [64, 128, 192], which Value_Text joins back into the same
            // text.
            for (const char c : *value) {
                text += c;
                if (c == ',')
                    text += ' ';
            }
            text += ']';
        } else
            text += Quoted(*value);
        text += "\n";
    }
    return text;
}

Result<std::string> Append_Recipe_Entry(std::string_view recipe, std::string_view entry,
                                        const std::string& name) {
    // A recipe that is already broken is refused with its own fault and line, before the entry can
    // be blamed for it.
    const Result<Recipe> before = Read_Recipe_Text(recipe, name);
    if (!before)
        return before.status();
    std::string text(recipe);
    // The entry starts on a line of its own, a blank line apart from what comes before.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    // Text ending "a" has gained one break by now and gets a second here; text ending in a blank
    // line gets none, and an empty recipe starts directly with the entry.
    if (!text.empty() && !text.ends_with("\n\n"))
        text += '\n';
    text += entry;
    // Two texts that each parse may not parse when joined: after sprite = [{picture = "a.png"}],
    // TOML does not allow a [[sprite]] table to extend that array.
    const Result<Recipe> after = Read_Recipe_Text(text, name);
    if (!after)
        return Status::Failed(
            Message(TAVIMO_TEXT("Recipe", "%1: the sprite cannot be added to it (%2)"))
                .Arg(name)
                .Arg(after.text()));
    // The entry is read by itself to learn its picture. The joined recipe must have exactly one
    // sprite more, and its last must name that picture. The order of the tests matters, since
    // alone.value() may be used only once alone is known to have succeeded.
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
