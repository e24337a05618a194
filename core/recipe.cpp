#include "recipe.h"

#include <algorithm>

// The library's own error values instead of exceptions, and the header-only form, so that the
// core needs no compiled library.
#define TOML_EXCEPTIONS 0
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

namespace {

int Line_Of(const toml::source_region& where) { return static_cast<int>(where.begin.line); }

Status Refuse_At(const std::string& name, int line, std::string_view key,
                 const std::string& reason) {
    std::string text = name + " line " + std::to_string(line);
    if (!key.empty())
        text += ", key \"" + std::string(key) + "\"";
    return Status::Failed(text + ": " + reason);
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
                return Status::Failed("an array here holds whole numbers only");
            if (!joined.empty())
                joined += key == "frames" ? "x" : ",";
            joined += std::to_string(number->get());
        }
        return joined;
    }
    if (value.is_floating_point())
        return Status::Failed("the value must be a whole number");
    return Status::Failed("the value must be a whole number, a text or an array of whole numbers");
}

} // namespace

Result<Recipe> Read_Recipe_Text(std::string_view text, const std::string& name) {
    const toml::parse_result parsed = toml::parse(text, std::string_view(name));
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return Refuse_At(name, Line_Of(error.source()), {},
                         std::string(error.description()) + " (this is not valid TOML)");
    }
    const toml::table& root = parsed.table();
    for (const auto& [key, value] : root)
        if (key.str() != "sprite")
            return Refuse_At(name, Line_Of(key.source()), key.str(),
                             "unknown; a recipe lists its sprites as [[sprite]] tables");
    Recipe recipe;
    const toml::node* sprites = root.get("sprite");
    if (!sprites)
        return recipe;
    const toml::array* list = sprites->as_array();
    if (!list || !list->is_array_of_tables())
        return Refuse_At(name, Line_Of(sprites->source()), "sprite",
                         "write each sprite as a [[sprite]] table");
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
                    return Refuse_At(name, line, key.str(), "the value must be a file name");
                if (key.str() == "picture") {
                    sprite.picture = path->get();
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
                return Refuse_At(name, line, key.str(), value_text.message());
            sprite.settings.push_back(
                {std::string(key.str()), std::move(value_text).value(), false, line});
        }
        if (!has_picture)
            return Refuse_At(name, sprite.line, {}, "the sprite names no picture");
        std::stable_sort(
            sprite.settings.begin(), sprite.settings.end(),
            [](const Recipe_Setting& a, const Recipe_Setting& b) { return a.line < b.line; });
        recipe.sprites.push_back(std::move(sprite));
    }
    return recipe;
}
