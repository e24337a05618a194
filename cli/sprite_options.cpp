#include "sprite_options.h"

#include "core/editor_state.h"
#include "core/sprite_file.h"
#include "host/picture_kinds.h"

#include <array>
#include <charconv>
#include <utility>

namespace {

enum class Takes { Nothing, Number, Text };
// Which run an option belongs to: converting pictures, rendering sprite files, or both.
enum class Applies { Convert, Render, Both };

struct Option_Value {
    int number = 0;
    std::string_view text;
};

// Sets what the option stands for; returns why the value is refused, or nothing.
using Apply = std::string (*)(Sprite_Options&, const Option_Value&);

struct Option_Entry {
    std::string_view name;
    Takes takes;
    Applies applies;
    Apply apply;
};

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

std::optional<int> Whole_Number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// A whole number too large for any setting, which would otherwise be told it is no number.
bool Out_Of_Range(std::string_view text) {
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc::result_out_of_range && stop == text.data() + text.size();
}

// What a number option takes, for a value far out of range.
std::string Range_Hint(std::string_view name) {
    if (name == "--left" || name == "--top")
        return "; a position lies from -" + std::to_string(Largest_Position) + " to " +
               std::to_string(Largest_Position);
    const std::pair<std::string_view, std::string_view> ranges[] = {
        {"--width", "8 to 128"},       {"--height", "1 to 96"},   {"--scale", "1 to 20"},
        {"--transparent", "0 to 3"},   {"--sharpen", "0 to 500"}, {"--brightness", "-255 to 255"},
        {"--contrast", "-100 to 100"}, {"--zoom", "1 to 32"}};
    for (const auto& [option, range] : ranges)
        if (option == name)
            return "; it takes " + std::string(range);
    return {};
}

std::string Read_Cuts(Sprite_Options& o, const Option_Value& v) {
    std::array<int, 3> cuts{};
    std::size_t start = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t comma = v.text.find(',', start);
        const bool last = k == 2;
        if (last != (comma == std::string_view::npos))
            return "--cuts needs three whole numbers A,B,C, not " + Quoted(v.text);
        const std::string_view part =
            v.text.substr(start, last ? std::string_view::npos : comma - start);
        const std::optional<int> cut = Whole_Number(part);
        if (!cut && Out_Of_Range(part))
            return "--cuts " + std::string(part) + " is out of range; cuts are 1 to 255";
        if (!cut)
            return "--cuts needs three whole numbers A,B,C, not " + Quoted(v.text);
        cuts[k] = *cut;
        start = comma + 1;
    }
    o.conversion.Cuts = cuts;
    return {};
}

std::string Read_Dither(Sprite_Options& o, const Option_Value& v) {
    const std::optional<Dither> dither = Dither_Named(v.text);
    if (!dither)
        return "unknown dither " + Quoted(v.text) + "; it is " + Dither_Names_Text();
    o.conversion.Dithering = *dither;
    return {};
}

std::string Read_Gamma(Sprite_Options& o, const Option_Value& v) {
    const std::optional<int> gamma = Gamma_Named(v.text);
    if (!gamma)
        return "--gamma needs a number from 0.10 to 10.00 with at most two decimals, such as 1.8, "
               "not " +
               Quoted(v.text);
    o.conversion.Gamma = *gamma;
    return {};
}

std::string Read_Grey(Sprite_Options& o, const Option_Value& v) {
    const std::optional<Grey_Rule> grey = Grey_Named(v.text);
    if (!grey)
        return "unknown grey " + Quoted(v.text) + "; it is mean or luma";
    o.conversion.Grey = *grey;
    return {};
}

std::string Read_Output(Sprite_Options& o, const Option_Value& v) {
    if (v.text.empty())
        return "--output needs a file name";
    o.output = std::string(v.text);
    return {};
}

// "A,B" or "AxB": two whole numbers from 1 to `largest`.
std::optional<std::pair<int, int>> Number_Pair(std::string_view text, char separator, int largest) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> a = Whole_Number(text.substr(0, at));
    const std::optional<int> b = Whole_Number(text.substr(at + 1));
    if (!a || !b || *a < 1 || *b < 1 || *a > largest || *b > largest)
        return std::nullopt;
    return std::pair{*a, *b};
}

std::string Read_Frames(Sprite_Options& o, const Option_Value& v) {
    const auto grid = Number_Pair(v.text, 'x', Max_Frame_Columns);
    if (!grid)
        return "--frames needs COLSxROWS, two whole numbers from 1 to " +
               std::to_string(Max_Frame_Columns) + " such as 4x2, not " + Quoted(v.text);
    o.columns = grid->first;
    o.rows = grid->second;
    return {};
}

std::string Read_Step(Sprite_Options& o, const Option_Value& v) {
    const auto step = Number_Pair(v.text, ',', Largest_Step);
    if (!step)
        return "--step needs DX,DY, two whole numbers of picture pixels from 1 to " +
               std::to_string(Largest_Step) + ", not " + Quoted(v.text);
    o.step = step;
    return {};
}

std::string Read_Paths(Sprite_Options& o, const Option_Value& v) {
    if (v.text != "absolute" && v.text != "relative")
        return "--paths is absolute or relative, not " + Quoted(v.text);
    o.relative_paths = v.text == "relative";
    return {};
}

// Every option the converter knows, in the order the usage lists them.
constexpr Option_Entry Options[] = {
    {"--left", Takes::Number, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.left = v.number;
         return {};
     }},
    {"--top", Takes::Number, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.top = v.number;
         return {};
     }},
    {"--width", Takes::Number, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.width = v.number;
         return {};
     }},
    {"--height", Takes::Number, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.height = v.number;
         return {};
     }},
    {"--scale", Takes::Number, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.scale = v.number;
         return {};
     }},
    {"--transparent", Takes::Number, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.conversion.Transparent_Level = v.number;
         return {};
     }},
    {"--auto-levels", Takes::Nothing, Applies::Convert,
     [](Sprite_Options& o, const Option_Value&) -> std::string {
         o.conversion.Auto_Levels = true;
         return {};
     }},
    {"--invert", Takes::Nothing, Applies::Convert,
     [](Sprite_Options& o, const Option_Value&) -> std::string {
         o.conversion.Invert = true;
         return {};
     }},
    {"--sharpen", Takes::Number, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.conversion.Sharpen = v.number;
         return {};
     }},
    {"--brightness", Takes::Number, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.conversion.Brightness = v.number;
         return {};
     }},
    {"--contrast", Takes::Number, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.conversion.Contrast = v.number;
         return {};
     }},
    {"--gamma", Takes::Text, Applies::Convert, Read_Gamma},
    {"--cuts", Takes::Text, Applies::Convert, Read_Cuts},
    {"--dither", Takes::Text, Applies::Convert, Read_Dither},
    {"--serpentine", Takes::Nothing, Applies::Convert,
     [](Sprite_Options& o, const Option_Value&) -> std::string {
         o.conversion.Serpentine = true;
         return {};
     }},
    {"--grey", Takes::Text, Applies::Convert, Read_Grey},
    {"--linear", Takes::Nothing, Applies::Convert,
     [](Sprite_Options& o, const Option_Value&) -> std::string {
         o.conversion.Linear = true;
         return {};
     }},
    {"--label", Takes::Text, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.conversion.Label = std::string(v.text);
         return {};
     }},
    {"--zoom", Takes::Number, Applies::Render,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         o.zoom = v.number;
         return {};
     }},
    {"--frames", Takes::Text, Applies::Convert, Read_Frames},
    {"--step", Takes::Text, Applies::Convert, Read_Step},
    {"--gif-frames", Takes::Nothing, Applies::Convert,
     [](Sprite_Options& o, const Option_Value&) -> std::string {
         o.gif_frames = true;
         return {};
     }},
    {"--paths", Takes::Text, Applies::Convert, Read_Paths},
    {"--output", Takes::Text, Applies::Both, Read_Output},
    {"--output-each", Takes::Nothing, Applies::Render,
     [](Sprite_Options& o, const Option_Value&) -> std::string {
         o.output_each = true;
         return {};
     }},
    {"--recipe", Takes::Text, Applies::Convert,
     [](Sprite_Options& o, const Option_Value& v) -> std::string {
         if (v.text.empty())
             return "--recipe needs a file name";
         o.recipe = std::string(v.text);
         return {};
     }},
    {"--watch", Takes::Nothing, Applies::Convert,
     [](Sprite_Options& o, const Option_Value&) -> std::string {
         o.watch = true;
         return {};
     }},
};

Parsed_Command Refused(std::string why) {
    Parsed_Command refused;
    refused.command = Sprite_Command::Usage_Error;
    refused.error = std::move(why);
    return refused;
}

// Checks the settings together once all options are read, by the core's own check.
std::string Settings_Problem(const Sprite_Options& o) {
    if (const Status valid = Check_Sprite_Settings(o.width, o.height, o.scale, o.conversion);
        !valid)
        return valid.message();
    for (const std::optional<int> position : {o.left, o.top})
        if (position && (*position > Largest_Position || *position < -Largest_Position))
            return "the position " + std::to_string(*position) + " is too far out";
    if (o.columns * o.rows > Max_Frames)
        return "--frames " + std::to_string(o.columns) + "x" + std::to_string(o.rows) + " makes " +
               std::to_string(o.columns * o.rows) + " frames; a sprite file holds " + "at most " +
               std::to_string(Max_Frames);
    const long long step_x = o.step ? o.step->first : o.width * o.scale;
    const long long step_y = o.step ? o.step->second : o.height * o.scale;
    if ((o.columns - 1) * step_x + o.width * o.scale > Largest_Position ||
        (o.rows - 1) * step_y + o.height * o.scale > Largest_Position)
        return "the frames reach too far";
    return {};
}

} // namespace

Parsed_Command Parse_Sprite_Options(const std::vector<std::string>& arguments) {
    Parsed_Command parsed;
    Sprite_Options& o = parsed.options;
    bool options_ended = false;
    bool render = false;
    // The first option given that belongs to only one kind of run.
    std::string_view convert_only;
    std::string_view render_only;
    // The first of the grid's options given, which --gif-frames does not take.
    std::string_view grid_option;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
        if (!is_option) {
            o.files.emplace_back(argument);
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

        if (name == "--render") {
            if (value)
                return Refused("--render takes no value");
            render = true;
            continue;
        }
        const Option_Entry* entry = nullptr;
        for (const Option_Entry& candidate : Options)
            if (candidate.name == name)
                entry = &candidate;
        if (!entry)
            return Refused("unknown option " + Quoted(argument));
        if (entry->applies == Applies::Convert && convert_only.empty())
            convert_only = entry->name;
        if (entry->applies == Applies::Render && render_only.empty())
            render_only = entry->name;
        if ((entry->name == "--frames" || entry->name == "--step") && grid_option.empty())
            grid_option = entry->name;

        Option_Value given;
        switch (entry->takes) {
        case Takes::Nothing:
            if (value)
                return Refused(std::string(name) + " takes no value");
            break;
        case Takes::Number: {
            const auto text = take_value();
            if (!text)
                return Refused(std::string(name) + " needs a whole number");
            const std::optional<int> number = Whole_Number(*text);
            if (!number && Out_Of_Range(*text))
                return Refused(std::string(name) + " " + std::string(*text) + " is out of range" +
                               Range_Hint(name));
            if (!number)
                return Refused(std::string(name) + " needs a whole number, not " + Quoted(*text));
            given.number = *number;
            break;
        }
        case Takes::Text: {
            const auto text = take_value();
            if (!text)
                return Refused(std::string(name) +
                               (name == "--output" ? " needs a file name" : " needs a value"));
            given.text = *text;
            break;
        }
        }
        if (std::string problem = entry->apply(o, given); !problem.empty())
            return Refused(std::move(problem));
    }

    const std::string_view kind = render ? "sprite file" : "picture";
    if (!o.recipe.empty() && !render) {
        // The recipe holds every sprite's settings, so none come from the command line.
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string_view argument = arguments[i];
            const std::string_view name = argument.substr(0, argument.find('='));
            if (argument == "--")
                break;
            if (name.starts_with("--") && name != "--recipe" && name != "--watch")
                return Refused(std::string(name) + " does not apply to --recipe; the recipe " +
                               "gives each sprite's settings");
            if (name == "--recipe" && argument.find('=') == std::string_view::npos)
                ++i;
        }
        if (!o.files.empty())
            return Refused("--recipe names the pictures; " + Quoted(o.files.front()) +
                           " is given as well");
        parsed.command = Sprite_Command::Convert;
        return parsed;
    }
    if (o.files.empty()) {
        Parsed_Command refused = Refused("no " + std::string(kind) + " given");
        refused.nothing_named = !render;
        return refused;
    }
    for (const std::string& file : o.files)
        if (file.empty())
            return Refused("no " + std::string(kind) + " given in an empty argument");
    if (!o.output.empty() && o.files.size() > 1)
        return Refused("--output names one file, but " + std::to_string(o.files.size()) + " " +
                       std::string(kind) + "s are given");
    if (render) {
        if (o.output_each && !o.output.empty())
            return Refused("--output-each names each frame's picture itself; --output does not "
                           "apply to it");
        if (!convert_only.empty())
            return Refused(std::string(convert_only) + " does not apply to --render");
        if (o.zoom < Min_Zoom || o.zoom > Max_Zoom)
            return Refused("the zoom must be from 1 to 32, not " + std::to_string(o.zoom));
        parsed.command = Sprite_Command::Render;
        return parsed;
    }
    if (!render_only.empty())
        return Refused(std::string(render_only) + " applies only to --render");
    if (o.gif_frames && !grid_option.empty())
        return Refused("--gif-frames takes the GIF's own frames at one area; " +
                       std::string(grid_option) + " does not apply to it");
    if (o.watch && o.output == "-")
        return Refused("--watch says what it writes on standard output, so --output - does not "
                       "apply to it");
    if (std::string problem = Settings_Problem(o); !problem.empty())
        return Refused(std::move(problem));
    parsed.command = Sprite_Command::Convert;
    return parsed;
}

std::string Sprite_Usage_Text() {
    return "Usage: tavimo-sprite PICTURE... [--left N] [--top N] [--width N] [--height N]\n"
           "                     [--scale N] [--transparent N] [--auto-levels] [--invert]\n"
           "                     [--sharpen A] [--brightness B] [--contrast C] [--gamma G]\n"
           "                     [--cuts A,B,C] [--dither KIND] [--serpentine] [--grey RULE]\n"
           "                     [--linear] [--label NAME] [--output FILE]\n"
           "                     [--frames COLSxROWS] [--step DX,DY] [--gif-frames]\n"
           "                     [--paths KIND] [--watch]\n"
           "       tavimo-sprite [--recipe FILE] [--watch]\n"
           "       tavimo-sprite --render SPRITE... [--zoom N] [--output FILE] [--output-each]\n"
           "Turns an area of each " +
           Picture_Kinds_Text() +
           " picture into a sprite file of four grey levels,\n"
           "or with --render each sprite file back into a PNG picture.\n"
           "\n"
           "  --left N         left edge of the sprite area in picture pixels (default: centred)\n"
           "  --top N          top edge of the sprite area in picture pixels (default: centred)\n"
           "  --width N        sprite width, 8 to 128 in steps of 8 (default 48)\n"
           "  --height N       sprite height, 1 to 96 (default 48)\n"
           "  --scale N        picture pixels per sprite pixel, 1 to 20 (default 1)\n"
           "  --transparent N  a block at least half of whose pixels have alpha below 128\n"
           "                   becomes level N (0 to 3); other blocks average their opaque pixels\n"
           "  --auto-levels    stretch the block means to the full range 0 to 255\n"
           "  --invert         turn each block mean m into 255 - m\n"
           "  --sharpen A      add A per cent (0 to 500) of each block mean's difference from\n"
           "                   its 3 x 3 neighbourhood's blur, before --invert (default 0)\n"
           "  --brightness B   add B (-255 to 255) to each block mean (default 0)\n"
           "  --contrast C     spread the block means C per cent further from 128, or closer\n"
           "                   below 0 (-100 to 100; default 0)\n"
           "  --gamma G        each block mean m becomes 255 (m / 255)^(1 / G), 0.10 to 10.00;\n"
           "                   above 1 the middle greys lighten (default 1.00)\n"
           "  --cuts A,B,C     a mean's level is the number of cuts it reaches\n"
           "                   (1 <= A < B < C <= 255; default 64,128,192)\n"
           "  --dither KIND    none, ordered, floyd-steinberg, atkinson, blue-noise,\n"
           "                   jarvis-judice-ninke, stucki, burkes, sierra, sierra-two-row or\n"
           "                   sierra-lite (default none)\n"
           "  --serpentine     error diffusion scans every other row right to left\n"
           "  --grey RULE      a pixel's grey: mean of red, green and blue, or luma\n"
           "                   (0.299 R + 0.587 G + 0.114 B) (default mean)\n"
           "  --linear         average the greys in linear light, not in sRGB values\n"
           "  --label NAME     the sprite's label: a letter or _, then letters, digits or _,\n"
           "                   at most 17 characters (default Sprite_pixdef)\n"
           "  --output FILE    where to write, with one picture or sprite file only; - is\n"
           "                   standard output (default: beside the picture, its name up to\n"
           "                   the first dot followed by .Sprite; with --render the sprite\n"
           "                   file's name followed by .png)\n"
           "  --frames CxR     cut a grid of C by R sprites of one size, starting at --left and\n"
           "                   --top, into one sprite file, labelled LABEL_0, LABEL_1 ...\n"
           "  --step DX,DY     picture pixels from one frame to the next (default: the area)\n"
           "  --gif-frames     every frame of an animated GIF, as players show it, at the\n"
           "                   one area into one sprite file, labelled as for --frames\n"
           "  --paths KIND     absolute or relative: how lines 5 and 13 name the picture and\n"
           "                   the sprite file (relative: from the sprite file's folder)\n"
           "  --recipe FILE    make every sprite a TOML recipe lists (default: tavimo.toml in\n"
           "                   the current folder, when no picture is given)\n"
           "  --watch          convert again whenever a picture changes, until interrupted\n"
           "  --render         read sprite files and write each as a PNG picture\n"
           "  --zoom N         with --render, picture pixels per sprite pixel, 1 to 32\n"
           "                   (default 1)\n"
           "  --output-each    with --render, one PNG picture per frame (FILE.N.png)\n"
           "  --help           show this message\n"
           "  --version        show the version\n"
           "\n"
           "The area may reach beyond the picture; the window's grey is used there.\n"
           "With SOURCE_DATE_EPOCH set, line 3 holds that time in UTC. A file whose text is\n"
           "already on disk is left alone (\"Unchanged\").\n"
           "Exit status: 0 all written, 1 a picture or file failed (the others are still\n"
           "written), 2 bad command line (nothing written).\n";
}

std::string Sprite_Version_Text() {
    std::string text = "tavimo-sprite ";
    text += TAVIMO_VERSION;
    return text;
}
