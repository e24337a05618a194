/*
 * Reads the converter's command line in two stages and prints the usage text from the same option
 * tables. A single pass over the arguments sorts them into files, sprite settings (looked up in
 * the core's table) and run options (looked up in the table below), storing values as it goes.
 * Checks that depend on the whole line wait until that pass ends, so --render may stand before or
 * after the options it affects. The first problem found ends parsing with a Usage_Error result
 * that carries its message.
 */
#include "sprite_options.h"

#include "core/editor_state.h"
#include "core/sprite_file.h"
#include "host/picture_kinds.h"

#include <array>
#include <charconv>
#include <utility>

namespace {

// Which run an option belongs to: converting pictures, rendering sprite files, or both.
enum class Applies { Convert, Render, Both };

// An option of the run rather than of a sprite: what to do, where to write, and how often.
// Each sets what it stands for and returns why its value is refused, or nothing. The sprites'
// own settings are the core's table, which recipes and the window read too.
struct Run_Option {
    std::string_view name;
    // The parser also picks its missing-value message by this text: "N" asks for a whole number,
    // "FILE" for a file name, anything else for a value.
    std::string_view value_name; // empty for a switch
    Applies applies;
    std::string_view help;
    // Null for --render, --help and --version, which the parser handles by name; they are in the
    // table for the usage text. The parser's lookup skips null entries, so this pointer is never
    // called through when null.
    std::string (*apply)(Sprite_Options&, std::string_view);
};

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// Every run option, in the order the usage lists them after the sprites' settings.
constexpr Run_Option Run_Options[] = {
    {"--output", "FILE", Applies::Both,
     "where to write, with one picture or sprite file only; - is standard output (default: "
     "beside the picture, its name up to the first dot followed by .Sprite; with --render the "
     "sprite file's name followed by .png)",
     [](Sprite_Options& o, std::string_view v) -> std::string {
         // An empty output already means "beside the source", so "--output=" has to be refused
         // here or it would pass as if the option had not been given.
         if (v.empty())
             return "--output needs a file name";
         o.output = std::string(v);
         return {};
     }},
    {"--paths", "KIND", Applies::Convert,
     "absolute or relative: how lines 5 and 13 name the picture and the sprite file (relative: "
     "from the sprite file's folder)",
     [](Sprite_Options& o, std::string_view v) -> std::string {
         if (v != "absolute" && v != "relative")
             return "--paths is absolute or relative, not " + Quoted(v);
         // Each occurrence overwrites the last, so with "--paths relative --paths absolute" the
         // result is absolute.
         o.relative_paths = v == "relative";
         return {};
     }},
    {"--recipe", "FILE", Applies::Convert,
     "make every sprite a TOML recipe lists (default: tavimo.toml in the current folder, when "
     "no picture is given)",
     [](Sprite_Options& o, std::string_view v) -> std::string {
         // The parser tells a recipe run by a non-empty recipe, so an empty name must not get
         // through as no recipe at all.
         if (v.empty())
             return "--recipe needs a file name";
         o.recipe = std::string(v);
         return {};
     }},
    {"--watch", "", Applies::Convert, "convert again whenever a picture changes, until interrupted",
     [](Sprite_Options& o, std::string_view) -> std::string {
         o.watch = true;
         return {};
     }},
    {"--render", "", Applies::Both, "read sprite files and write each as a PNG picture", nullptr},
    {"--zoom", "N", Applies::Render,
     "with --render, picture pixels per sprite pixel, 1 to 32 (default 1)",
     [](Sprite_Options& o, std::string_view v) -> std::string {
         // The range text is passed along with the value; the comparison with Min_Zoom and
         // Max_Zoom comes after all arguments are read, in the checks of a render run.
         const Result<int> zoom = Read_Option_Number("--zoom", v, "1 to 32");
         if (!zoom)
             return zoom.message();
         o.zoom = zoom.value();
         return {};
     }},
    {"--output-each", "", Applies::Render, "with --render, one PNG picture per frame (FILE.N.png)",
     [](Sprite_Options& o, std::string_view) -> std::string {
         o.output_each = true;
         return {};
     }},
    {"--help", "", Applies::Both, "show this message", nullptr},
    {"--version", "", Applies::Both, "show the version", nullptr},
};

// Starts from a fresh result, so a refusal carries default options and not the settings read
// before the problem. nothing_named stays false unless the caller sets it.
Parsed_Command Refused(std::string why) {
    Parsed_Command refused;
    refused.command = Sprite_Command::Usage_Error;
    refused.error = std::move(why);
    return refused;
}

// `words` joined by spaces and broken before `width` columns, each line after the first
// indented by `indent` spaces.
std::string Wrapped(const std::vector<std::string>& words, std::size_t indent, std::size_t first,
                    std::size_t width = 79) {
    // `first` is the column where the caller's own text has already brought the line, so the first
    // word is placed without a space or a break. A word too long for a line is kept whole.
    std::string text;
    std::size_t column = first;
    for (const std::string& word : words) {
        const bool starts = column == first && text.empty();
        // The 1 is the space before the word. A line may fill all 79 columns: at column 70 a word
        // of 8 still fits (70 + 1 + 8 = 79), while one of 9 goes to the next line.
        if (!starts && column + 1 + word.size() > width) {
            text += '\n';
            text.append(indent, ' ');
            column = indent;
        } else if (!starts) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
    }
    return text;
}

// Splits at spaces only; runs of them, and those at either end, give no empty words.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t space = text.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        if (end > start)
            words.emplace_back(text.substr(start, end - start));
        // Without a further space, end is the text's size, so this steps past it and the loop
        // ends.
        start = end + 1;
    }
    return words;
}

// "  --width N        sprite width ..." with the help wrapped from column 19.
std::string Option_Line(std::string_view name, std::string_view value_name, std::string_view help) {
    std::string head = "  ";
    head += name;
    if (!value_name.empty()) {
        head += ' ';
        head += value_name;
    }
    constexpr std::size_t Help_Column = 19;
    // Keeps at least two spaces between the option and its help. "  --zoom N" is 10 characters and
    // gets 9 spaces; a head of 17 still fits, and one of 18 puts the help on the next line. Either
    // way the help starts at column 19, as the call to Wrapped assumes.
    if (head.size() + 2 > Help_Column) {
        head += '\n';
        head.append(Help_Column, ' ');
    } else {
        head.append(Help_Column - head.size(), ' ');
    }
    return head + Wrapped(Words(help), Help_Column, Help_Column) + "\n";
}

// The result, such as "[--zoom N]", goes to Wrapped as one word, so a line break can't part an
// option from its value.
std::string Synopsis_Word(std::string_view name, std::string_view value_name) {
    std::string word = "[";
    word += name;
    if (!value_name.empty()) {
        word += ' ';
        word += value_name;
    }
    return word + "]";
}

} // namespace

Parsed_Command Parse_Sprite_Options(const std::vector<std::string>& arguments) {
    Parsed_Command parsed;
    Sprite_Options& o = parsed.options;
    Sprite_Settings& sprite = o.sprite;
    bool options_ended = false;
    bool render = false;
    // The first option given that belongs to only one kind of run.
    std::string_view convert_only;
    std::string_view render_only;
    // The sprite's settings in the order given, for the checks of those that go together.
    std::vector<std::string_view> given;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // This and the views cut from it point into `arguments`; what the result keeps is copied
        // into its own strings.
        const std::string_view argument = arguments[i];
        // A lone "-" and an empty argument count as files, as does everything after "--", so a
        // picture whose name starts with a dash can still be given.
        const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
        if (!is_option) {
            o.files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        // Help and version return at once: later arguments are not looked at, but a problem
        // earlier in the line is reported first.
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
        // Only the first '=' splits, so "--output=a=b" has the value "a=b". With no '=' the
        // position is npos and substr gives the whole argument.
        const std::string_view name = argument.substr(0, equals);
        std::optional<std::string_view> value;
        // "--output=" gives an empty value, not a missing one, so the next argument is not taken
        // in its place.
        if (equals != std::string_view::npos)
            value = argument.substr(equals + 1);
        // Takes the following argument whatever it looks like, which lets "--output -" work and
        // also makes "--output --help" name a file. It moves i past that argument, so it must be
        // called at most once per option.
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
        // The entry found must have exactly this option spelling; otherwise the name goes on to
        // the run options.
        if (const Setting_Entry* setting = Find_Sprite_Setting(name);
            setting && setting->option == name) {
            // Only the first is kept, for the message should the line turn out to be a render run.
            // Every sprite setting counts as convert-only.
            if (convert_only.empty())
                convert_only = setting->option;
            given.push_back(setting->option);
            std::string_view text;
            if (setting->takes == Setting_Takes::Nothing) {
                if (value)
                    return Refused(std::string(name) + " takes no value");
            } else {
                const auto taken = take_value();
                if (!taken)
                    return Refused(std::string(name) + (setting->takes == Setting_Takes::Number
                                                            ? " needs a whole number"
                                                            : " needs a value"));
                text = *taken;
            }
            if (const Status read = setting->read(sprite, text); !read)
                return Refused(read.message());
            continue;
        }
        const Run_Option* entry = nullptr;
        // Because entries without apply are skipped, "--help=x", which the exact comparisons above
        // don't match, ends as an unknown option.
        for (const Run_Option& candidate : Run_Options)
            if (candidate.name == name && candidate.apply)
                entry = &candidate;
        if (!entry)
            return Refused("unknown option " + Quoted(argument));
        // An option that applies to both runs is recorded in neither variable.
        if (entry->applies == Applies::Convert && convert_only.empty())
            convert_only = entry->name;
        if (entry->applies == Applies::Render && render_only.empty())
            render_only = entry->name;
        std::string_view text;
        if (entry->value_name.empty()) {
            if (value)
                return Refused(std::string(name) + " takes no value");
        } else {
            const auto taken = take_value();
            if (!taken)
                return Refused(std::string(name) +
                               (entry->value_name == "N"      ? " needs a whole number"
                                : entry->value_name == "FILE" ? " needs a file name"
                                                              : " needs a value"));
            text = *taken;
        }
        if (std::string problem = entry->apply(o, text); !problem.empty())
            return Refused(std::move(problem));
    }

    const std::string_view kind = render ? "sprite file" : "picture";
    // With --render as well, the recipe is left to the render checks, where --recipe is refused as
    // a convert-only option.
    if (!o.recipe.empty() && !render) {
        // The recipe holds every sprite's settings, so none come from the command line.
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            // A second pass is needed because the first did not record every option given. Only
            // --recipe and --watch are let through, so no other option's value is ever reached
            // here.
            const std::string_view argument = arguments[i];
            const std::string_view name = argument.substr(0, argument.find('='));
            if (argument == "--")
                break;
            if (name.starts_with("--") && name != "--recipe" && name != "--watch")
                return Refused(std::string(name) + " does not apply to --recipe; the recipe " +
                               "gives each sprite's settings");
            // Steps over the separate file name, which might itself start with "--" and be
            // mistaken for an option. "--recipe=FILE" holds its name in the same argument.
            if (name == "--recipe" && argument.find('=') == std::string_view::npos)
                ++i;
        }
        if (!o.files.empty())
            return Refused("--recipe names the pictures; " + Quoted(o.files.front()) +
                           " is given as well");
        // The checks below are not needed: any sprite setting has been refused, so the sprite
        // still has its default values.
        parsed.command = Sprite_Command::Convert;
        return parsed;
    }
    if (o.files.empty()) {
        Parsed_Command refused = Refused("no " + std::string(kind) + " given");
        // Still a Usage_Error with its message, but marked for a convert run so the caller can
        // tell this case from other refusals. A render run without files is never marked.
        refused.nothing_named = !render;
        return refused;
    }
    for (const std::string& file : o.files)
        if (file.empty())
            return Refused("no " + std::string(kind) + " given in an empty argument");
    // Standard output counts as one file too, so "--output -" with two pictures is refused.
    if (!o.output.empty() && o.files.size() > 1)
        return Refused("--output names one file, but " + std::to_string(o.files.size()) + " " +
                       std::string(kind) + "s are given");
    if (render) {
        if (o.output_each && !o.output.empty())
            return Refused("--output-each names each frame's picture itself; --output does not "
                           "apply to it");
        // Catches sprite settings as well as run options such as --paths, wherever they stood
        // relative to --render.
        if (!convert_only.empty())
            return Refused(std::string(convert_only) + " does not apply to --render");
        // A convert run needs no such check, since there --zoom is refused as a render-only
        // option.
        if (o.zoom < Min_Zoom || o.zoom > Max_Zoom)
            return Refused("the zoom must be from 1 to 32, not " + std::to_string(o.zoom));
        parsed.command = Sprite_Command::Render;
        return parsed;
    }
    if (!render_only.empty())
        return Refused(std::string(render_only) + " applies only to --render");
    std::string_view at_fault;
    // Runs before the check of single values, so when both would fail, the message about the
    // combination is the one shown.
    if (const Status together = Check_Sprite_Settings_Together(sprite, given, at_fault); !together)
        return Refused(together.message());
    if (o.watch && o.output == "-")
        return Refused("--watch says what it writes on standard output, so --output - does not "
                       "apply to it");
    if (const Status valid = Check_Sprite_Values(sprite); !valid)
        return Refused(valid.message());
    parsed.command = Sprite_Command::Convert;
    return parsed;
}

std::string Sprite_Usage_Text() {
    // Made from the tables, so that every option is listed and none can drop out.
    std::vector<std::string> convert = {"tavimo-sprite", "PICTURE..."};
    // The conversion synopsis takes the sprite settings and run options; this one takes only run
    // options that can go with --render.
    std::vector<std::string> render = {"tavimo-sprite", "--render", "SPRITE..."};
    std::string lines;
    for (const Setting_Entry& setting : Sprite_Setting_Table()) {
        convert.push_back(Synopsis_Word(setting.option, setting.value_name));
        lines += Option_Line(setting.option, setting.value_name, setting.help.text);
    }
    for (const Run_Option& option : Run_Options) {
        // Options without apply get a help line but no place in a synopsis. --output applies to
        // both runs and so appears in both lists; --paths appears only in the conversion's and
        // --zoom only in the rendering's.
        if (option.name == "--recipe" || !option.apply)
            ; // a synopsis line of its own, or none
        else if (option.applies != Applies::Render)
            convert.push_back(Synopsis_Word(option.name, option.value_name));
        if (option.applies != Applies::Convert && option.apply)
            render.push_back(Synopsis_Word(option.name, option.value_name));
        lines += Option_Line(option.name, option.value_name, option.help);
    }
    // 7 is the width of "Usage: " and of the spaces that replace it on the later lines. 21 adds
    // "tavimo-sprite" and a space (7 + 13 + 1), so continued lines align with the first word after
    // the program's name.
    return "Usage: " + Wrapped(convert, 21, 7) + "\n" +
           "       tavimo-sprite [--recipe FILE] [--watch]\n" + "       " + Wrapped(render, 21, 7) +
           "\n" + "Turns an area of each " + Picture_Kinds_Text() +
           " picture into a sprite file of four grey levels,\n"
           "or with --render each sprite file back into a PNG picture.\n"
           "\n" +
           lines +
           "\n"
           "The area may reach beyond the picture; the window's grey is used there.\n"
           "With SOURCE_DATE_EPOCH set, line 3 holds that time in UTC. A file whose text is\n"
           "already on disk is left alone (\"Unchanged\").\n"
           "Exit status: 0 all written, 1 a picture or file failed (the others are still\n"
           "written), 2 bad command line (nothing written).\n";
}

// Has no line break at the end, unlike the usage text, so whoever prints it must add one.
std::string Sprite_Version_Text() {
    std::string text = "tavimo-sprite ";
    text += TAVIMO_VERSION;
    return text;
}
