#include "sprite_options.h"

#include "core/editor_state.h"
#include "host/picture_kinds.h"

#include <charconv>

namespace {

enum class Numeric_Option { Left, Top, Width, Height, Scale };

struct Option_Name {
    std::string_view name;
    Numeric_Option option;
};

constexpr Option_Name Numeric_Options[] = {
    {"--left", Numeric_Option::Left},   {"--top", Numeric_Option::Top},
    {"--width", Numeric_Option::Width}, {"--height", Numeric_Option::Height},
    {"--scale", Numeric_Option::Scale},
};

std::optional<int> Whole_Number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

Parsed_Command Refused(std::string why) {
    Parsed_Command refused;
    refused.command = Sprite_Command::Usage_Error;
    refused.error = std::move(why);
    return refused;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// Checks the settings together once all options are read, as the steppers would hold them.
std::string Settings_Problem(const Sprite_Options& o) {
    if (o.width < Min_Sprite_Width || o.width > Max_Sprite_Width || o.width % Sprite_Width_Step)
        return "the width must be a multiple of 8 from 8 to 128, not " + std::to_string(o.width);
    if (o.height < Min_Sprite_Height || o.height > Max_Sprite_Height)
        return "the height must be from 1 to 96, not " + std::to_string(o.height);
    if (o.scale < Min_Sprite_Scale || o.scale > Max_Sprite_Scale)
        return "the scale must be from 1 to 20, not " + std::to_string(o.scale);
    for (const std::optional<int> position : {o.left, o.top})
        if (position && (*position > Largest_Position || *position < -Largest_Position))
            return "the position " + std::to_string(*position) + " is too far out";
    return {};
}

} // namespace

Parsed_Command Parse_Sprite_Options(const std::vector<std::string>& arguments) {
    Parsed_Command parsed;
    Sprite_Options& o = parsed.options;
    bool have_picture = false;
    bool options_ended = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
        if (!is_option) {
            if (have_picture)
                return Refused("only one picture can be converted at a time, not also " +
                               Quoted(argument));
            o.picture = std::string(argument);
            have_picture = true;
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            parsed.command = Sprite_Command::Help;
            return parsed;
        }
        if (argument == "--version") {
            parsed.command = Sprite_Command::Version;
            return parsed;
        }

        // The option's name and its value, from "--name=value" or "--name value".
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos)
            value = argument.substr(equals + 1);
        const auto take_value = [&]() -> std::optional<std::string_view> {
            if (value)
                return value;
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return std::string_view(arguments[++i]);
        };

        if (name == "--output") {
            const auto file = take_value();
            if (!file || file->empty())
                return Refused("--output needs a file name");
            o.output = std::string(*file);
            continue;
        }
        const Option_Name* numeric = nullptr;
        for (const Option_Name& candidate : Numeric_Options)
            if (candidate.name == name)
                numeric = &candidate;
        if (!numeric)
            return Refused("unknown option " + Quoted(argument));
        const auto text = take_value();
        if (!text)
            return Refused(std::string(name) + " needs a whole number");
        const std::optional<int> number = Whole_Number(*text);
        if (!number)
            return Refused(std::string(name) + " needs a whole number, not " + Quoted(*text));
        switch (numeric->option) {
        case Numeric_Option::Left:
            o.left = *number;
            break;
        case Numeric_Option::Top:
            o.top = *number;
            break;
        case Numeric_Option::Width:
            o.width = *number;
            break;
        case Numeric_Option::Height:
            o.height = *number;
            break;
        case Numeric_Option::Scale:
            o.scale = *number;
            break;
        }
    }

    if (!have_picture || o.picture.empty())
        return Refused("no picture given");
    if (std::string problem = Settings_Problem(o); !problem.empty())
        return Refused(std::move(problem));
    parsed.command = Sprite_Command::Convert;
    return parsed;
}

std::string Sprite_Usage_Text() {
    return "Usage: tavimo-sprite PICTURE [--left N] [--top N] [--width N] [--height N]\n"
           "                     [--scale N] [--output FILE]\n"
           "Turns an area of a " + Picture_Kinds_Text() +
           " picture into a sprite file of four grey levels.\n"
           "\n"
           "  --left N       left edge of the sprite area in picture pixels (default: centred)\n"
           "  --top N        top edge of the sprite area in picture pixels (default: centred)\n"
           "  --width N      sprite width, 8 to 128 in steps of 8 (default 48)\n"
           "  --height N     sprite height, 1 to 96 (default 48)\n"
           "  --scale N      picture pixels per sprite pixel, 1 to 20 (default 1)\n"
           "  --output FILE  where to write the sprite (default: beside the picture, its name\n"
           "                 up to the first dot followed by .Sprite)\n"
           "  --help         show this message\n"
           "  --version      show the version\n"
           "\n"
           "The area may reach beyond the picture; the window's grey is used there.\n"
           "Exit status: 0 written, 1 picture or sprite file failed, 2 bad command line.\n";
}

std::string Sprite_Version_Text() {
    std::string text = "tavimo-sprite ";
    text += TAVIMO_VERSION;
    return text;
}
