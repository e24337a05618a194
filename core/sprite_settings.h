#pragma once

#include "conversion_options.h"
#include "editor_state.h"
#include "frame_grid.h"
#include "host/result.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// One sprite's settings as the converter's options and a recipe's keys give them: the
/// area's corner (none centres it on the picture) and the sprite's form (a grid's step of 0
/// is the area's own size), the default form unless given.
struct Sprite_Settings : Sprite_Form {
    Sprite_Settings() : Sprite_Form(Default_Sprite_Form()) {}
    std::optional<int> left;
    std::optional<int> top;
};

/// Positions further out than this are refused, so that no sum over the sprite area can
/// overflow; a picture that decodes is far smaller.
inline constexpr int Largest_Position = 1'000'000'000;

/// What a setting's option takes after it.
enum class Setting_Takes { Nothing, Number, Text };

/// The control the window's panel sets a conversion option with.
enum class Panel_Control {
    /// None: the option is not set in the panel.
    None,
    /// A check box, for a switch.
    Check,
    /// A list of the option's `choices`.
    Choice,
    /// `count` number boxes in one row, from `minimum` to `maximum`, each above the one before
    /// it; the option's value is their numbers joined by commas.
    Rising_Numbers,
    /// A slider, a number box of `field` and a reset to the plain options' value.
    Slider,
    /// A text box of at most `maximum` characters, taken on Enter or on leaving it.
    Text,
};

/// One entry of a panel's list: the option's value (none leaves the option unset) and its
/// caption.
struct Setting_Choice {
    std::optional<std::string> value;
    Message caption;
};

/// How the panel shows an option: which control, where, with which caption and tooltip. The
/// control is enabled as the setting's `applies` says, and set and read through the setting's
/// own reader and writer, so a new option with a control needs nothing written in the window.
struct Setting_Control {
    Panel_Control kind = Panel_Control::None;
    /// Its place among the panel's options, top first.
    int place = 0;
    /// It shares the row of the control placed before it, at its right.
    bool beside = false;
    /// A check box's own caption or its row's label, its Alt key marked with &.
    Message_Template caption{};
    /// Its tooltip; none takes the setting's help.
    Message_Template tooltip{};
    /// The start of its object names; empty takes the option's ("--auto-levels" is
    /// "Auto_Levels").
    std::string_view name{};
    /// A slider's field; its range in the units the field holds (gamma in hundredths) and the
    /// decimals its box shows. The number boxes' range, and the text box's longest text.
    int Conversion_Options::*field = nullptr;
    int minimum = 0;
    int maximum = 0;
    int decimals = 0;
    /// The number boxes' count.
    int count = 0;
    /// A list's entries, in order.
    std::vector<Setting_Choice> (*choices)() = nullptr;
    /// Number box k's name in a note about a value typed into it ("Typed_Value" context), and
    /// its name for assistive tools.
    Message_Template (*box_name)(int k) = nullptr;
    Message (*box_description)(int k) = nullptr;
    /// The note for a text the option refuses: %1 the value kept, %2 the text typed.
    Message_Template refused{};
};

/// One setting of a sprite, declared once: the converter's option and its help, the recipe's
/// key, the key the window remembers it under, how its value is read, and how it is written
/// back. A new setting is one more entry in the table (and its field in Sprite_Settings).
struct Setting_Entry {
    /// As typed on the command line, "--width"; a recipe's key is the same without the dashes
    /// (or with _ for -).
    std::string_view option;
    /// The value's placeholder in the usage ("N", "A,B,C"); empty for a switch.
    std::string_view value_name;
    Setting_Takes takes;
    /// Its default as the option's value would give it; empty for a switch and for a setting
    /// that is unset by default (the corner, transparency).
    std::string_view default_value;
    /// Where the window remembers it, as a QSettings key. The conversion options ("options/")
    /// are read and written through the table; the sizes and the grid are held to their
    /// ranges by the window's own rules.
    std::string_view remembered_key;
    /// Its line in the usage, with its range or choices and its default.
    Message_Template help;
    /// Reads the value (empty for a switch) into `settings`; a failure says what is wrong.
    Status (*read)(Sprite_Settings& settings, std::string_view value);
    /// The value as the command line and a recipe write it ("" for a switch that is on); none
    /// where the setting is left at its default.
    std::optional<std::string> (*write)(const Sprite_Settings& settings);
    /// What it depends on: whether it does anything with the other settings as they are
    /// (serpentine only with an error-diffusion dither); null for always. A recipe does not
    /// take it where it does not apply, and the window's control for it is disabled then.
    bool (*applies)(const Sprite_Settings& settings) = nullptr;
    /// How the window's panel sets it, where it does.
    Setting_Control control{};
};

/// Every sprite setting, in the order the usage lists them.
std::span<const Setting_Entry> Sprite_Setting_Table();

/// The setting of an option ("--width") or a recipe key ("width", "auto_levels"), or none.
const Setting_Entry* Find_Sprite_Setting(std::string_view option_or_key);

/// `text` as a whole number for `option`: refused as "--width needs a whole number, not "x"",
/// or, far out, as "--width 99999999999 is out of range; it takes 8 to 128" (`range`).
Result<int> Read_Option_Number(std::string_view option, std::string_view text,
                               std::string_view range);

/// The checks of each value on its own, once read: the core's check of the sizes and options,
/// the corner and the number of frames.
Status Check_Sprite_Values(const Sprite_Settings& settings);

/// The checks of settings that depend on one another, once all are read; `given` is the
/// options in the order they were given. A failure sets `at_fault` to the option to blame: of
/// two that do not go together, the later given.
Status Check_Sprite_Settings_Together(const Sprite_Settings& settings,
                                      const std::vector<std::string_view>& given,
                                      std::string_view& at_fault);

/// Whether a setting is one of the conversion options, which the window remembers under
/// "options/".
bool Is_Conversion_Option(const Setting_Entry& setting);

/// A conversion option's value in `options` as its option takes it: "" for a switch that is
/// on, the default where it is left at it; none for a switch that is off or an option unset.
std::optional<std::string> Option_Value(const Setting_Entry& setting,
                                        const Conversion_Options& options);

/// `options` with the conversion option `setting` given `value` as Option_Value gives it (none
/// switches it off or leaves it unset); a value it does not read, or options the core refuses,
/// are refused.
Result<Conversion_Options> With_Option_Value(const Conversion_Options& options,
                                             const Setting_Entry& setting,
                                             const std::optional<std::string>& value);

/// Whether a dither spreads each pixel's error to its neighbours, which serpentine scans.
bool Diffuses_Error(Dither dither);

/// The settings of an area: the corner where `s` gives none is the grid centred on a picture
/// of `picture_width` x `picture_height`, truncated, as the converter places it.
Area_Settings Area_Settings_Of(const Sprite_Settings& s, int picture_width, int picture_height);

/// An area's settings, its corner given.
Sprite_Settings Sprite_Settings_Of(const Area_Settings& area);
