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

/// A whole number of the conversion options that the window's panel sets with a slider and a
/// number box: the field, its range in the units the field holds (gamma in hundredths), the
/// decimals its text shows and the caption of its row, its Alt key marked with &.
struct Setting_Slider {
    int Conversion_Options::*field = nullptr;
    int minimum = 0;
    int maximum = 0;
    int decimals = 0;
    Message_Template caption{};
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
    /// How the panel sets it, where a slider does; its default is the plain options' value, its
    /// tooltip the help above and it is remembered under `remembered_key`. A setting with a
    /// slider needs no control written by hand in the window.
    Setting_Slider slider{};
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

/// Whether a dither spreads each pixel's error to its neighbours, which serpentine scans.
bool Diffuses_Error(Dither dither);

/// The settings of an area: the corner where `s` gives none is the grid centred on a picture
/// of `picture_width` x `picture_height`, truncated, as the converter places it.
Area_Settings Area_Settings_Of(const Sprite_Settings& s, int picture_width, int picture_height);

/// An area's settings, its corner given.
Sprite_Settings Sprite_Settings_Of(const Area_Settings& area);
