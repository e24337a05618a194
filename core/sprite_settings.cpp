/*
 * Every option of a sprite conversion is kept as one row of a table that can read its text into
 * Sprite_Settings, write it back as text and, for many rows, describe its control on the panel.
 * Readers mostly judge the form of a text and store what it says. Ranges are judged afterwards by
 * Check_Sprite_Values, and clashes between options by Check_Sprite_Settings_Together. A writer
 * returns std::nullopt where the option can be left out, and Option_Value and With_Option_Value
 * build on that to show or change one conversion option at a time. Area_Settings_Of and
 * Sprite_Settings_Of convert between settings whose position may be unset and an area with a
 * definite place.
 */
#include "sprite_settings.h"

#include "editor_state.h"
#include "sprite_file.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// Takes the whole text or nothing: "12" and "-5" are numbers, while "+5", " 5" and "12px" are not,
// because std::from_chars skips no blanks and accepts no plus sign. A number too large for int
// also gives nullopt, so a caller that wants to tell the two apart asks Out_Of_Range next.
std::optional<int> Whole_Number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // std::from_chars succeeds on "12px" and stops at the p, so the comparison with the end is
    // what rejects trailing characters.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// A whole number too large for any setting, which would otherwise be told it is no number.
bool Out_Of_Range(std::string_view text) {
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow std::from_chars still moves past all the digits. So "99999999999" ends at the
    // end of the text and counts as out of range, while "99999999999x" does not and is told it is
    // no number.
    return error == std::errc::result_out_of_range && stop == text.data() + text.size();
}

// "A,B" or "AxB": two whole numbers from 1 to `largest`.
std::optional<std::pair<int, int>> Number_Pair(std::string_view text, char separator, int largest) {
    // The split is at the first separator, so in "4x2x1" the second part is "2x1", which
    // Whole_Number refuses. A missing side, as in "4x", is an empty part and is refused too.
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> a = Whole_Number(text.substr(0, at));
    const std::optional<int> b = Whole_Number(text.substr(at + 1));
    // A side past the int range is nullopt here as well, so it gets the same refusal as a
    // malformed one. The caller's message therefore has to state both the form and the range.
    if (!a || !b || *a < 1 || *b < 1 || *a > largest || *b > largest)
        return std::nullopt;
    return std::pair{*a, *b};
}

// Shared by Read_Option_Number and Check_Sprite_Values, so that a position is refused with the
// same range whether or not its number fits an int.
std::string Position_Range() {
    std::string range = "-";
    range += std::to_string(Largest_Position);
    range += " to ";
    range += std::to_string(Largest_Position);
    return range;
}

// The range is wording for a refusal and is not compared with the number: a --width of 500 is
// stored here and meets its limits later, through Check_Sprite_Values. On failure the field keeps
// its earlier value.
template <int Sprite_Form::*Field>
Status Read_Size(Sprite_Settings& s, std::string_view option, std::string_view value,
                 std::string_view range) {
    Result<int> number = Read_Option_Number(option, value, range);
    if (!number)
        return number.status();
    s.*Field = number.value();
    return Status::Ok();
}

// The empty range makes Read_Option_Number use its wording for positions. A field left unset means
// centred, which Area_Settings_Of works out once the picture's size is known.
Status Read_Position(std::optional<int>& field, std::string_view option, std::string_view value) {
    Result<int> number = Read_Option_Number(option, value, {});
    if (!number)
        return number.status();
    field = number.value();
    return Status::Ok();
}

// Reads exactly three numbers and stores them together. Neither their order nor the range 1 to 255
// is tested here, except that a number too large for int is refused with that range.
Status Read_Cuts(Sprite_Settings& s, std::string_view value) {
    const auto malformed = [&] {
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "--cuts needs three whole numbers A,B,C, not \"%1\""))
                .Arg(value));
    };
    std::array<int, 3> cuts{};
    std::size_t start = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t comma = value.find(',', start);
        const bool last = k == 2;
        // The first two parts must end in a comma and the third must not. "64,128" fails at k = 1,
        // where no comma is left, and "1,2,3,4" fails at k = 2, where one still follows.
        if (last != (comma == std::string_view::npos))
            return malformed();
        const std::string_view part =
            value.substr(start, last ? std::string_view::npos : comma - start);
        const std::optional<int> cut = Whole_Number(part);
        // Asked before the general refusal, so that a number with too many digits is told the
        // range and not that it is no number.
        if (!cut && Out_Of_Range(part))
            return Status::Failed(
                Message(TAVIMO_TEXT("Settings", "--cuts %1 is out of range; cuts are 1 to 255"))
                    .Arg(part));
        if (!cut)
            return malformed();
        cuts[k] = *cut;
        // After the last part comma is npos and this sum wraps to 0, but the loop ends there and
        // start is not read again.
        start = comma + 1;
    }
    // Assigned after all three parts have been read, so a refused text leaves the earlier cuts
    // whole.
    s.options.Cuts = cuts;
    return Status::Ok();
}

// The dithers' names as the usage and a refusal list them: "none, ordered ... or blue-noise".
std::string Names_Of(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // Two names give "a or b" and three give "a, b or c". A single name stands alone, and an
        // empty list gives an empty text.
        if (k > 0)
            text += k + 1 == names.size() ? " or " : ", ";
        text += names[k];
    }
    return text;
}

// Lists the dithers by counting up from 0, so a new one appears in the refusals and on the panel
// without a change here. This needs the values of Dither to run from 0 without gaps, since the
// first gap would end the list.
std::vector<std::string_view> Dithers(bool diffusing_only) {
    std::vector<std::string_view> names;
    for (int k = 0;; ++k) {
        const auto dither = static_cast<Dither>(k);
        // The end is the first value whose name does not lead back to it. Both Dither_Name and
        // Dither_Named must therefore know a new dither, or it and those after it are missing from
        // the list.
        if (Dither_Named(Dither_Name(dither)) != dither)
            return names;
        if (!diffusing_only || Diffuses_Error(dither))
            names.push_back(Dither_Name(dither));
    }
}

Status Read_Dither(Sprite_Settings& s, std::string_view value) {
    const std::optional<Dither> dither = Dither_Named(value);
    // The names in the refusal come from the dithers themselves, whereas the help text in the
    // table spells them out and has to be kept in step by hand.
    if (!dither)
        return Status::Failed(Message(TAVIMO_TEXT("Settings", "unknown dither \"%1\"; it is %2"))
                                  .Arg(value)
                                  .Arg(Names_Of(Dithers(false))));
    s.options.Dithering = *dither;
    return Status::Ok();
}

// The refusal spells out both names, so another grey rule would need this message changed along
// with Grey_Choices and the help.
Status Read_Grey(Sprite_Settings& s, std::string_view value) {
    const std::optional<Grey_Rule> grey = Grey_Named(value);
    if (!grey)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "unknown grey \"%1\"; it is mean or luma")).Arg(value));
    s.options.Grey = *grey;
    return Status::Ok();
}

// Limits each side but not their product: 20x20 is stored although it makes 400 frames, and
// Check_Sprite_Values refuses it against Max_Frames.
Status Read_Frames(Sprite_Settings& s, std::string_view value) {
    const auto grid = Number_Pair(value, 'x', Max_Frame_Side);
    if (!grid)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "--frames needs COLSxROWS, two whole numbers "
                                            "from 1 to %1 such as 4x2, not \"%2\""))
                .Arg(Max_Frame_Side)
                .Arg(value));
    s.frames.columns = grid->first;
    s.frames.rows = grid->second;
    return Status::Ok();
}

// A given step is at least 1 each way, which leaves 0 free to mean that no step was given. The
// writer and Check_Sprite_Settings_Together then use the area's own side.
Status Read_Step(Sprite_Settings& s, std::string_view value) {
    const auto step = Number_Pair(value, ',', Largest_Frame_Step);
    if (!step)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "--step needs DX,DY, two whole numbers of "
                                            "picture pixels from 1 to %1, not \"%2\""))
                .Arg(Largest_Frame_Step)
                .Arg(value));
    s.frames.step_x = step->first;
    s.frames.step_y = step->second;
    return Status::Ok();
}

// Sets the switch and ignores the value; no reader clears one. With_Option_Value switches an
// option off by starting from default options and not calling this.
template <bool Conversion_Options::*Field> Status Switch_On(Sprite_Settings& s, std::string_view) {
    s.options.*Field = true;
    return Status::Ok();
}

// The answer lies in whether there is a text at all: a switch that is on gives one and a switch
// that is off gives nullopt. Callers must test the optional, not what the text holds.
template <bool Conversion_Options::*Field>
std::optional<std::string> Switch_Text(const Sprite_Settings& s) {
    return s.options.*Field ? std::optional<std::string>("") : std::nullopt;
}

// Returns an optional and not a plain string so that the table's writers can pair it with
// std::nullopt in one conditional expression.
std::optional<std::string> Number_Text(int value) { return std::to_string(value); }

// What a default-constructed Conversion_Options holds is the measure of "unchanged" for the
// writers below. The default texts in the table are separate literals, so changing a default means
// changing both.
const Conversion_Options Plain_Options;

// An adjustment of the block means, left out of a recipe at its default.
template <int Conversion_Options::*Field>
Status Read_Adjustment(Sprite_Settings& s, std::string_view option, std::string_view value,
                       std::string_view range) {
    // As with Read_Size, a number that fits an int is stored even outside the range: --contrast
    // 900 gets through here and is left to the later check of the options.
    Result<int> number = Read_Option_Number(option, value, range);
    if (!number)
        return number.status();
    s.options.*Field = number.value();
    return Status::Ok();
}

// Nullopt at the default keeps recipes short. Option_Value puts the table's default text in its
// place where a value has to be shown.
template <int Conversion_Options::*Field>
std::optional<std::string> Adjustment_Text(const Sprite_Settings& s) {
    if (s.options.*Field == Plain_Options.*Field)
        return std::nullopt;
    return Number_Text(s.options.*Field);
}

// Gamma_Named turns the decimal text into the int that the field holds, and Gamma_Text turns it
// back for the writer. Form and range share one refusal, so there is no separate answer for a
// number that is too large.
Status Read_Gamma(Sprite_Settings& s, std::string_view value) {
    const std::optional<int> gamma = Gamma_Named(value);
    if (!gamma)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "--gamma needs a number from 0.10 to 10.00 with at "
                                            "most two decimals, such as 1.8, not \"%1\""))
                .Arg(value));
    s.options.Gamma = *gamma;
    return Status::Ok();
}

// Ties a panel caption to a dither by value, not by position, so the captions may stand in any
// order.
struct Dither_Caption {
    Dither dither;
    Message_Template caption;
};

constexpr Dither_Caption Dither_Captions[] = {
    {Dither::None, TAVIMO_TEXT("Sprite_Panel", "None (the cuts)")},
    {Dither::Ordered, TAVIMO_TEXT("Sprite_Panel", "Ordered")},
    {Dither::Floyd_Steinberg, TAVIMO_TEXT("Sprite_Panel", "Floyd\u2013Steinberg")},
    {Dither::Atkinson, TAVIMO_TEXT("Sprite_Panel", "Atkinson")},
    {Dither::Blue_Noise, TAVIMO_TEXT("Sprite_Panel", "Blue noise")},
    {Dither::Jarvis_Judice_Ninke, TAVIMO_TEXT("Sprite_Panel", "Jarvis\u2013Judice\u2013Ninke")},
    {Dither::Stucki, TAVIMO_TEXT("Sprite_Panel", "Stucki")},
    {Dither::Burkes, TAVIMO_TEXT("Sprite_Panel", "Burkes")},
    {Dither::Sierra, TAVIMO_TEXT("Sprite_Panel", "Sierra")},
    {Dither::Sierra_Two_Row, TAVIMO_TEXT("Sprite_Panel", "Sierra two-row")},
    {Dither::Sierra_Lite, TAVIMO_TEXT("Sprite_Panel", "Sierra Lite")},
};

// Every dither the converter takes, in the order of its names; one given no caption here is
// offered under its option's name.
std::vector<Setting_Choice> Dither_Choices() {
    std::vector<Setting_Choice> choices;
    for (const std::string_view name : Dithers(false)) {
        // Dereferenced without a test because Dithers lists just those names that Dither_Named
        // leads back to a dither.
        const Dither dither = *Dither_Named(name);
        const auto* known =
            std::find_if(std::begin(Dither_Captions), std::end(Dither_Captions),
                         [&](const Dither_Caption& d) { return d.dither == dither; });
        // The choice's value is the option's own name, the text Read_Dither accepts; the caption
        // is for display alone.
        choices.push_back({std::string(name), known != std::end(Dither_Captions)
                                                  ? Message(known->caption)
                                                  : Message::Plain(std::string(name))});
    }
    return choices;
}

// The values come from Grey_Name, as the --grey writer's do, so a choice and the written setting
// use the same text.
std::vector<Setting_Choice> Grey_Choices() {
    return {
        {std::string(Grey_Name(Grey_Rule::Mean)),
         TAVIMO_TEXT("Sprite_Panel", "Mean of red, green, blue")},
        {std::string(Grey_Name(Grey_Rule::Luma)), TAVIMO_TEXT("Sprite_Panel", "Luma (Rec. 601)")}};
}

// The first choice has no value at all, which With_Option_Value takes as leaving Transparent_Level
// unset. The others are the texts "0" to "3", so level 0 remains distinct from no level.
std::vector<Setting_Choice> Transparent_Choices() {
    std::vector<Setting_Choice> choices{
        {std::nullopt, TAVIMO_TEXT("Sprite_Panel", "The background")}};
    for (int level = 0; level < 4; ++level)
        choices.push_back(
            {std::to_string(level), Message(TAVIMO_TEXT("Sprite_Panel", "Level %1")).Arg(level)});
    return choices;
}

// Indexed by the box number from 0, so there must be as many names as the count of the --cuts
// control, 3.
constexpr Message_Template Cut_Names[] = {TAVIMO_TEXT("Typed_Value", "Cut A"),
                                          TAVIMO_TEXT("Typed_Value", "Cut B"),
                                          TAVIMO_TEXT("Typed_Value", "Cut C")};

// A number set with a slider: its place, caption, field and range; its tooltip is the help.
constexpr Setting_Control Slider_Control(int place, Message_Template caption,
                                         int Conversion_Options::*field, int minimum, int maximum,
                                         int decimals = 0) {
    // The limits are in the field's own int units, and decimals concerns how that int is shown. It
    // stays 0 for the whole-number sliders, and --gamma passes 2.
    return {.kind = Panel_Control::Slider,
            .place = place,
            .caption = caption,
            .field = field,
            .minimum = minimum,
            .maximum = maximum,
            .decimals = decimals};
}

// The entries are filled in by position, so the order of the parts must follow Setting_Entry. The
// reader and the writer of an entry have to agree: With_Option_Value passes what write gives
// straight to read, and a text that read did not take would make every later change of an option
// fail. Is_Conversion_Option goes by the start of the remembered key, so that key also decides
// whether an entry takes part in this.
constexpr Setting_Entry Table[] = {
    {"--left", "N", Setting_Takes::Number, "", "",
     TAVIMO_TEXT("Settings", "left edge of the sprite area in picture pixels (default: centred)"),
     [](Sprite_Settings& s, std::string_view v) { return Read_Position(s.left, "--left", v); },
     [](const Sprite_Settings& s) { return s.left ? Number_Text(*s.left) : std::nullopt; }},
    {"--top", "N", Setting_Takes::Number, "", "",
     TAVIMO_TEXT("Settings", "top edge of the sprite area in picture pixels (default: centred)"),
     [](Sprite_Settings& s, std::string_view v) { return Read_Position(s.top, "--top", v); },
     [](const Sprite_Settings& s) { return s.top ? Number_Text(*s.top) : std::nullopt; }},
    {"--width", "N", Setting_Takes::Number, "48", "sprite/width",
     TAVIMO_TEXT("Settings", "sprite width, 8 to 128 in steps of 8 (default 48)"),
     [](Sprite_Settings& s, std::string_view v) {
         // The width is inherited from Sprite_Form, which gives this pointer the type Read_Size
         // asks for. A size declared in Sprite_Settings itself would not compile here.
         return Read_Size<&Sprite_Settings::width>(s, "--width", v, "8 to 128");
     },
     [](const Sprite_Settings& s) { return Number_Text(s.width); }},
    {"--height", "N", Setting_Takes::Number, "48", "sprite/height",
     TAVIMO_TEXT("Settings", "sprite height, 1 to 96 (default 48)"),
     [](Sprite_Settings& s, std::string_view v) {
         return Read_Size<&Sprite_Settings::height>(s, "--height", v, "1 to 96");
     },
     [](const Sprite_Settings& s) { return Number_Text(s.height); }},
    {"--scale", "N", Setting_Takes::Number, "1", "sprite/scale",
     TAVIMO_TEXT("Settings", "picture pixels per sprite pixel, 1 to 20 (default 1)"),
     [](Sprite_Settings& s, std::string_view v) {
         return Read_Size<&Sprite_Settings::scale>(s, "--scale", v, "1 to 20");
     },
     [](const Sprite_Settings& s) { return Number_Text(s.scale); }},
    {"--transparent",
     "N",
     Setting_Takes::Number,
     "",
     "options/transparent",
     TAVIMO_TEXT("Settings", "a block at least half of whose pixels have alpha below 128 becomes "
                             "level N (0 to 3); other blocks average their opaque pixels"),
     [](Sprite_Settings& s, std::string_view v) {
         Result<int> level = Read_Option_Number("--transparent", v, "0 to 3");
         if (!level)
             return level.status();
         s.options.Transparent_Level = level.value();
         return Status::Ok();
     },
     [](const Sprite_Settings& s) {
         // Tests whether a level is set, not whether it is other than 0, so level 0 is written as
         // "0".
         return s.options.Transparent_Level ? Number_Text(*s.options.Transparent_Level)
                                            : std::nullopt;
     },
     nullptr,
     {.kind = Panel_Control::Choice,
      .place = 110,
      .caption = TAVIMO_TEXT("Sprite_Panel", "&Transparent"),
      .tooltip = TAVIMO_TEXT("Sprite_Panel",
                             "What a block at least half of whose pixels are transparent becomes"),
      .choices = Transparent_Choices}},
    {"--auto-levels",
     "",
     Setting_Takes::Nothing,
     "",
     "options/auto_levels",
     TAVIMO_TEXT("Settings", "stretch the block means to the full range 0 to 255"),
     Switch_On<&Conversion_Options::Auto_Levels>,
     Switch_Text<&Conversion_Options::Auto_Levels>,
     nullptr,
     {.kind = Panel_Control::Check,
      .place = 61,
      .beside = true,
      .caption = TAVIMO_TEXT("Sprite_Panel", "&Auto-levels"),
      .tooltip = TAVIMO_TEXT("Sprite_Panel",
                             "Stretches the area's block means to the full range 0 to 255")}},
    {"--invert",
     "",
     Setting_Takes::Nothing,
     "",
     "options/invert",
     TAVIMO_TEXT("Settings", "turn each block mean m into 255 - m"),
     Switch_On<&Conversion_Options::Invert>,
     Switch_Text<&Conversion_Options::Invert>,
     nullptr,
     {.kind = Panel_Control::Check,
      .place = 60,
      .caption = TAVIMO_TEXT("Sprite_Panel", "&Invert"),
      .tooltip = TAVIMO_TEXT("Sprite_Panel", "Each block mean m becomes 255 - m")}},
    {"--sharpen", "A", Setting_Takes::Number, "0", "options/sharpen",
     TAVIMO_TEXT("Settings", "add A per cent (0 to 500) of each block mean's difference from its "
                             "3 x 3 neighbourhood's blur, before --invert (default 0)"),
     [](Sprite_Settings& s, std::string_view v) {
         return Read_Adjustment<&Conversion_Options::Sharpen>(s, "--sharpen", v, "0 to 500");
     },
     Adjustment_Text<&Conversion_Options::Sharpen>, nullptr,
     Slider_Control(70, TAVIMO_TEXT("Sprite_Panel", "S&harpen"), &Conversion_Options::Sharpen, 0,
                    Max_Sharpen)},
    {"--brightness", "B", Setting_Takes::Number, "0", "options/brightness",
     TAVIMO_TEXT("Settings", "add B (-255 to 255) to each block mean (default 0)"),
     [](Sprite_Settings& s, std::string_view v) {
         return Read_Adjustment<&Conversion_Options::Brightness>(s, "--brightness", v,
                                                                 "-255 to 255");
     },
     Adjustment_Text<&Conversion_Options::Brightness>, nullptr,
     Slider_Control(80, TAVIMO_TEXT("Sprite_Panel", "&Brightness"), &Conversion_Options::Brightness,
                    -Max_Brightness, Max_Brightness)},
    {"--contrast", "C", Setting_Takes::Number, "0", "options/contrast",
     TAVIMO_TEXT("Settings", "spread the block means C per cent further from 128, or closer "
                             "below 0 (-100 to 100; default 0)"),
     [](Sprite_Settings& s, std::string_view v) {
         return Read_Adjustment<&Conversion_Options::Contrast>(s, "--contrast", v, "-100 to 100");
     },
     Adjustment_Text<&Conversion_Options::Contrast>, nullptr,
     Slider_Control(90, TAVIMO_TEXT("Sprite_Panel", "C&ontrast"), &Conversion_Options::Contrast,
                    -Max_Contrast, Max_Contrast)},
    {"--gamma", "G", Setting_Takes::Text, "1.00", "options/gamma",
     TAVIMO_TEXT("Settings", "each block mean m becomes 255 (m / 255)^(1 / G), 0.10 to 10.00; "
                             "above 1 the middle greys lighten (default 1.00)"),
     Read_Gamma,
     [](const Sprite_Settings& s) -> std::optional<std::string> {
         // The lambda's return type is spelled out because its two returns, std::nullopt and a
         // string, have different types. The other writers with two returns do the same.
         if (s.options.Gamma == Plain_Options.Gamma)
             return std::nullopt;
         return Gamma_Text(s.options.Gamma);
     },
     nullptr,
     Slider_Control(100, TAVIMO_TEXT("Sprite_Panel", "Gamma c&urve"), &Conversion_Options::Gamma,
                    Min_Gamma, Max_Gamma, 2)},
    {"--cuts",
     "A,B,C",
     Setting_Takes::Text,
     "64,128,192",
     "options/cuts",
     TAVIMO_TEXT("Settings", "a mean's level is the number of cuts it reaches "
                             "(1 <= A < B < C <= 255; default 64,128,192)"),
     Read_Cuts,
     [](const Sprite_Settings& s) -> std::optional<std::string> {
         // All three cuts are written even if one differs: a last cut of 200 with the others at
         // their defaults gives "64,128,200", the form Read_Cuts requires.
         const auto& c = s.options.Cuts;
         if (c == Plain_Options.Cuts)
             return std::nullopt;
         return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
     },
     nullptr,
     {.kind = Panel_Control::Rising_Numbers,
      .place = 50,
      .caption = TAVIMO_TEXT("Sprite_Panel", "&Cuts"),
      .tooltip = TAVIMO_TEXT("Sprite_Panel", "A block mean that reaches this cut is one level up"),
      .name = "Cut",
      .minimum = 1,
      .maximum = 255,
      .count = 3,
      .box_name = [](int k) { return Cut_Names[k]; },
      // One label serves the three boxes; each is named on its own.
      .box_description =
          [](int k) {
              // Boxes count from 0, as levels do, so box 0, Cut A, lies between levels 0 and 1,
              // and box 2 between levels 2 and 3.
              return Message(TAVIMO_TEXT("Sprite_Panel", "Cut between levels %1 and %2"))
                  .Arg(k)
                  .Arg(k + 1);
          }}},
    {"--dither",
     "KIND",
     Setting_Takes::Text,
     "none",
     "options/dither",
     TAVIMO_TEXT("Settings", "none, ordered, floyd-steinberg, atkinson, blue-noise, "
                             "jarvis-judice-ninke, stucki, burkes, sierra, sierra-two-row or "
                             "sierra-lite (default none)"),
     Read_Dither,
     [](const Sprite_Settings& s) -> std::optional<std::string> {
         if (s.options.Dithering == Plain_Options.Dithering)
             return std::nullopt;
         return std::string(Dither_Name(s.options.Dithering));
     },
     nullptr,
     {.kind = Panel_Control::Choice,
      .place = 10,
      .caption = TAVIMO_TEXT("Sprite_Panel", "&Dither"),
      .tooltip = TAVIMO_TEXT("Sprite_Panel", "Chooses levels by dithering instead of the cuts"),
      .choices = Dither_Choices}},
    {"--serpentine",
     "",
     Setting_Takes::Nothing,
     "",
     "options/serpentine",
     TAVIMO_TEXT("Settings", "error diffusion (every dither but none, ordered and blue-noise) "
                             "scans every other row right to left"),
     Switch_On<&Conversion_Options::Serpentine>,
     Switch_Text<&Conversion_Options::Serpentine>,
     // Without error diffusion it changes nothing.
     [](const Sprite_Settings& s) { return Diffuses_Error(s.options.Dithering); },
     {.kind = Panel_Control::Check,
      .place = 20,
      .caption = TAVIMO_TEXT("Sprite_Panel", "&Serpentine"),
      .tooltip = TAVIMO_TEXT("Sprite_Panel", "Error diffusion scans every other row right to left, "
                                             "so that its pattern leans to neither diagonal")}},
    {"--grey",
     "RULE",
     Setting_Takes::Text,
     "mean",
     "options/grey",
     TAVIMO_TEXT("Settings", "a pixel's grey: mean of red, green and blue, or luma "
                             "(0.299 R + 0.587 G + 0.114 B) (default mean)"),
     Read_Grey,
     [](const Sprite_Settings& s) -> std::optional<std::string> {
         if (s.options.Grey == Plain_Options.Grey)
             return std::nullopt;
         return std::string(Grey_Name(s.options.Grey));
     },
     nullptr,
     {.kind = Panel_Control::Choice,
      .place = 30,
      .caption = TAVIMO_TEXT("Sprite_Panel", "G&rey"),
      .tooltip = TAVIMO_TEXT("Sprite_Panel", "How a pixel's red, green and blue make its grey: "
                                             "their mean, or 0.299 R + 0.587 G + 0.114 B"),
      .choices = Grey_Choices}},
    {"--linear",
     "",
     Setting_Takes::Nothing,
     "",
     "options/linear",
     TAVIMO_TEXT("Settings", "average the greys in linear light, not in sRGB values"),
     Switch_On<&Conversion_Options::Linear>,
     Switch_Text<&Conversion_Options::Linear>,
     nullptr,
     {.kind = Panel_Control::Check,
      .place = 40,
      .caption = TAVIMO_TEXT("Sprite_Panel", "Lin&ear light"),
      .tooltip = TAVIMO_TEXT("Sprite_Panel", "Averages the greys in linear light, decoded from "
                                             "sRGB, and encodes the block's mean back")}},
    {"--label",
     "NAME",
     Setting_Takes::Text,
     "Sprite_pixdef",
     "options/label",
     TAVIMO_TEXT("Settings", "the sprite's label: a letter or _, then letters, digits or _, at "
                             "most 17 characters (default Sprite_pixdef)"),
     [](Sprite_Settings& s, std::string_view v) {
         // Stored as given, without a test of its characters or length; a label that is not valid
         // is refused by Check_Sprite_Frames before a file is written. The writer returns the
         // label even when it is the default.
         s.options.Label = std::string(v);
         return Status::Ok();
     },
     [](const Sprite_Settings& s) -> std::optional<std::string> { return s.options.Label; },
     nullptr,
     {.kind = Panel_Control::Text,
      .place = 120,
      .caption = TAVIMO_TEXT("Sprite_Panel", "&Label"),
      .tooltip = TAVIMO_TEXT("Sprite_Panel", "The sprite file's label: a letter or _, then "
                                             "letters, digits or _, at most 17"),
      .maximum = 64,
      .refused = TAVIMO_TEXT("Sprite_Panel", "The label stays %1: \"%2\" is not a letter or _ "
                                             "followed by letters, digits or _, at most 17 "
                                             "characters.")}},
    {"--frames", "COLSxROWS", Setting_Takes::Text, "1x1", "",
     TAVIMO_TEXT("Settings", "cut a grid of COLS by ROWS sprites of one size (1 to 256 each, at "
                             "most 256 in all), starting at --left and --top, into one sprite "
                             "file, labelled LABEL_0, LABEL_1 ... (default 1x1)"),
     Read_Frames,
     [](const Sprite_Settings& s) -> std::optional<std::string> {
         // A single frame is the default and is left out. Otherwise the text has the COLSxROWS
         // form that Read_Frames takes back.
         if (s.frames.Count() <= 1)
             return std::nullopt;
         return std::to_string(s.frames.columns) + "x" + std::to_string(s.frames.rows);
     }},
    {"--step", "DX,DY", Setting_Takes::Text, "", "",
     TAVIMO_TEXT("Settings", "picture pixels from one frame to the next, 1 to 1000000 each "
                             "(default: the area)"),
     Read_Step,
     // A single frame's step changes nothing, so it is left out.
     [](const Sprite_Settings& s) -> std::optional<std::string> {
         const Frame_Grid& g = s.frames;
         if (g.Count() <= 1 || (g.step_x == 0 && g.step_y == 0))
             return std::nullopt;
         // If one direction alone has a step, the other is written as the area's side, since
         // Read_Step needs two numbers of at least 1. With a 48 x 48 sprite at scale 2, a step of
         // 50 across and none down gives "50,96".
         return std::to_string(g.step_x != 0 ? g.step_x : s.width * s.scale) + "," +
                std::to_string(g.step_y != 0 ? g.step_y : s.height * s.scale);
     }},
    {"--gif-frames", "", Setting_Takes::Nothing, "", "frames/gif",
     TAVIMO_TEXT("Settings", "every frame of an animated GIF, as players show it, at the one "
                             "area into one sprite file, labelled as for --frames"),
     [](Sprite_Settings& s, std::string_view) {
         s.gif_frames = true;
         return Status::Ok();
     },
     [](const Sprite_Settings& s) {
         return s.gif_frames ? std::optional<std::string>("") : std::nullopt;
     }},
};

} // namespace

// The span views an array with static storage, so it and pointers to its entries stay valid for
// the whole run.
std::span<const Setting_Entry> Sprite_Setting_Table() { return Table; }

// Finds an entry by its option, "--auto-levels", by the same without its dashes, or by that key
// with underscores. Returns nullptr for an unknown name. The pointer is into the table itself,
// which With_Option_Value relies on.
const Setting_Entry* Find_Sprite_Setting(std::string_view option_or_key) {
    for (const Setting_Entry& setting : Table) {
        // Drops the two leading dashes, so each option in the table has to begin with them.
        const std::string_view key = setting.option.substr(2);
        if (option_or_key == setting.option || option_or_key == key)
            return &setting;
        // auto_levels for auto-levels, as TOML files often spell their keys.
        if (option_or_key.size() == key.size()) {
            // Works in one direction: an underscore in the asked name matches a dash in the key,
            // not the reverse. "auto_levels" is found, while "--auto_levels" is not, being two
            // characters longer than the key.
            bool same = true;
            for (std::size_t k = 0; k < key.size() && same; ++k)
                same = option_or_key[k] == key[k] || (option_or_key[k] == '_' && key[k] == '-');
            if (same)
                return &setting;
        }
    }
    return nullptr;
}

// Gives the number, or one of two refusals: "99999999999" is out of range and "4x" is no whole
// number. Any number that fits an int is returned, even outside the range, which serves just to
// word the message.
Result<int> Read_Option_Number(std::string_view option, std::string_view text,
                               std::string_view range) {
    const std::optional<int> number = Whole_Number(text);
    if (number)
        return *number;
    if (Out_Of_Range(text)) {
        // An empty range marks the option as a position, whose limits are built from
        // Largest_Position.
        if (range.empty())
            return Status::Failed(Message(TAVIMO_TEXT("Settings", "%1 %2 is out of range; a "
                                                                  "position lies from %3"))
                                      .Arg(option)
                                      .Arg(text)
                                      .Arg(Position_Range()));
        return Status::Failed(Message(TAVIMO_TEXT("Settings", "%1 %2 is out of range; it takes %3"))
                                  .Arg(option)
                                  .Arg(text)
                                  .Arg(range));
    }
    return Status::Failed(Message(TAVIMO_TEXT("Settings", "%1 needs a whole number, not \"%2\""))
                              .Arg(option)
                              .Arg(text));
}

// Judges each value on its own, in the order sizes and options, positions, number of frames, and
// reports the first failure. An unset position passes, and both ends of the position range are
// allowed.
Status Check_Sprite_Values(const Sprite_Settings& s) {
    if (const Status valid = Check_Sprite_Settings(s.width, s.height, s.scale, s.options); !valid)
        return valid;
    // Said with the range, whatever the number, as a number past the int range is.
    for (const auto& [option, position] : {std::pair{"--left", s.left}, std::pair{"--top", s.top}})
        if (position && (*position > Largest_Position || *position < -Largest_Position))
            return Status::Failed(Message(TAVIMO_TEXT("Settings", "%1 %2 is out of range; a "
                                                                  "position lies from %3"))
                                      .Arg(option)
                                      .Arg(*position)
                                      .Arg(Position_Range()));
    // Each side may be within its own limit while the product is not: 16x16 makes 256 frames and
    // fits, 17x16 makes 272 and is refused.
    if (s.frames.Count() > Max_Frames)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings",
                                "--frames %1x%2 makes %3 frames; a sprite file holds at most %4"))
                .Arg(s.frames.columns)
                .Arg(s.frames.rows)
                .Arg(s.frames.Count())
                .Arg(Max_Frames));
    return Status::Ok();
}

// Looks for settings that are acceptable singly but not together. `given` holds the option names
// in the order they were given, and on failure at_fault names the one to blame; on success it is
// left untouched. Since at_fault may view the same characters as an entry of `given`, those must
// outlive its use.
Status Check_Sprite_Settings_Together(const Sprite_Settings& s,
                                      const std::vector<std::string_view>& given,
                                      std::string_view& at_fault) {
    // The position of an option's first appearance, or -1 if it was not given; a repeated option
    // counts at its first place.
    const auto index_of = [&](std::string_view option) {
        for (std::size_t k = 0; k < given.size(); ++k)
            if (given[k] == option)
                return static_cast<long>(k);
        return -1L;
    };
    const long frames = index_of("--frames");
    const long step = index_of("--step");
    const long gif = index_of("--gif-frames");
    // The earlier of --frames and --step, or the one that was given, or -1 if neither was. A plain
    // minimum would give -1 as soon as one of them was missing.
    const long first_grid = frames < 0 ? step : step < 0 ? frames : std::min(frames, step);
    if (gif >= 0 && first_grid >= 0) {
        // The later of the two clashing options is blamed, while the message names the grid
        // option. For --frames followed by --gif-frames, at_fault is --gif-frames and the message
        // speaks of --frames.
        at_fault = given[static_cast<std::size_t>(std::max(gif, first_grid))];
        return Status::Failed(Message(TAVIMO_TEXT("Settings", "--gif-frames takes the GIF's own "
                                                              "frames at one area; %1 does not "
                                                              "apply to it"))
                                  .Arg(given[static_cast<std::size_t>(first_grid)]));
    }
    // Asks the table entry's own condition, so the rule is stated once. The pointer needs no test
    // because --serpentine is in the table, and its entry must keep an applies function for this
    // call.
    if (const Setting_Entry* serpentine = Find_Sprite_Setting("--serpentine");
        s.options.Serpentine && !serpentine->applies(s)) {
        at_fault = "--serpentine";
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "--serpentine applies only to error diffusion, "
                                            "--dither %1; not to --dither %2"))
                .Arg(Names_Of(Dithers(true)))
                .Arg(Dither_Name(s.options.Dithering)));
    }
    // Widened before multiplying, so that the products of counts, steps and sizes below are worked
    // out in long long and not in int.
    const long long area_x = static_cast<long long>(s.width) * s.scale;
    const long long area_y = static_cast<long long>(s.height) * s.scale;
    const long long step_x = s.frames.step_x != 0 ? s.frames.step_x : area_x;
    const long long step_y = s.frames.step_y != 0 ? s.frames.step_y : area_y;
    // The far edge of the last frame, measured from the near edge of the first: 4 columns with a
    // step of 50 and an area 48 wide reach 3 * 50 + 48 = 198. The area's left and top play no
    // part.
    if ((s.frames.columns - 1) * step_x + area_x > Largest_Position ||
        (s.frames.rows - 1) * step_y + area_y > Largest_Position) {
        // Blames whichever of --frames and --step came later. If neither was given the larger
        // index is -1, and --frames is named without looking into the list.
        const long later = std::max(frames, step);
        at_fault = later >= 0 ? given[static_cast<std::size_t>(later)] : "--frames";
        return Status::Failed(TAVIMO_TEXT("Settings", "the frames reach too far"));
    }
    return Status::Ok();
}

// An entry whose key starts this way is replayed by With_Option_Value, which returns the options
// alone. Its reader and writer must therefore keep to s.options; anything they stored elsewhere in
// the settings would be lost.
bool Is_Conversion_Option(const Setting_Entry& setting) {
    return setting.remembered_key.starts_with("options/");
}

// Writers take whole settings, so the options are placed in default ones first. Cuts at their
// defaults come out as "64,128,192", not as nullopt, which remains for entries that have no
// default text, such as an unset --transparent.
std::optional<std::string> Option_Value(const Setting_Entry& setting,
                                        const Conversion_Options& options) {
    Sprite_Settings settings;
    settings.options = options;
    std::optional<std::string> value = setting.write(settings);
    if (!value && !setting.default_value.empty())
        return std::string(setting.default_value);
    return value;
}

// Returns new options with one setting replaced, or the refusal of its reader or of the final
// check. The options passed in are not changed, so a caller can keep them after a failure.
Result<Conversion_Options> With_Option_Value(const Conversion_Options& options,
                                             const Setting_Entry& setting,
                                             const std::optional<std::string>& value) {
    // Made again from the plain options, each as its own reader takes it, so that "none" can
    // switch an option off or leave it unset whatever its field.
    Sprite_Settings given;
    given.options = options;
    Sprite_Settings made;
    for (const Setting_Entry& entry : Table) {
        if (!Is_Conversion_Option(entry))
            continue;
        // The setting is recognised by its address, so it must be a reference to the table's own
        // entry, as Find_Sprite_Setting gives. With a copy no entry would match, and the new value
        // would be ignored.
        const std::optional<std::string> text = &entry == &setting ? value : entry.write(given);
        // An entry without a text is not read, so its field keeps the default in `made`. This is
        // how passing nullopt for --invert switches it off.
        if (text)
            if (const Status read = entry.read(made, *text); !read)
                return read;
    }
    // The smallest sizes merely fill the parameters, so that the check turns on the options. It
    // comes after the loop because readers store numbers outside their range.
    if (const Status valid = Check_Sprite_Settings(Min_Sprite_Width, Min_Sprite_Height,
                                                   Min_Sprite_Scale, made.options);
        !valid)
        return valid;
    return made.options;
}

// Names the dithers that do not diffuse, so a newly added one counts as diffusing, and
// --serpentine applies to it, unless it is added here.
bool Diffuses_Error(Dither dither) {
    return dither != Dither::None && dither != Dither::Ordered && dither != Dither::Blue_Noise;
}

// Gives the settings a definite place in a picture of this size. The whole grid of frames is
// centred, not its first frame, and each direction is handled alone, so a given left can go with a
// centred top.
Area_Settings Area_Settings_Of(const Sprite_Settings& s, int picture_width, int picture_height) {
    const int area_width = s.width * s.scale;
    const int area_height = s.height * s.scale;
    // Laid out from 0,0 because just the grid's overall size is wanted here; the place is chosen
    // below.
    const std::vector<Rect> areas = Frame_Areas(s.frames, {0, 0, area_width, area_height});
    // The first and last frames are opposite corners of the grid, so their union covers the frames
    // between them. There must be at least one frame, or front and back would have nothing to
    // refer to.
    const Rect grid = areas.back().United(areas.front());
    Area_Settings area;
    // Copies all that the two types share through Sprite_Form in one assignment, so a member added
    // there is carried over in both directions.
    static_cast<Sprite_Form&>(area) = s;
    // In a picture 320 wide a grid 198 wide starts at (320 - 198) / 2 = 61. A grid wider than the
    // picture starts at a negative left: in a picture 100 wide, at -49.
    area.left = s.left.value_or((picture_width - grid.width) / 2);
    area.top = s.top.value_or((picture_height - grid.height) / 2);
    return area;
}

// The position becomes explicit: settings that were centred come back from Area_Settings_Of and
// this with fixed numbers, and no longer follow the size of another picture.
Sprite_Settings Sprite_Settings_Of(const Area_Settings& area) {
    Sprite_Settings settings;
    static_cast<Sprite_Form&>(settings) = area;
    settings.left = area.left;
    settings.top = area.top;
    return settings;
}
