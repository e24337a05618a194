#pragma once

#include "editor_state.h"
#include "host/result.h"
#include "sprite_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One setting of a recipe's sprite: a converter option's name without its dashes and its
/// value as the command line would give it ("width", "16"; "cuts", "60,120,180"; "frames",
/// "4x2"). A switch set to true has no value; one set to false is left out.
struct Recipe_Setting {
    std::string key;
    std::string value;
    bool is_switch = false;
    /// Where the key stands in the recipe, from 1.
    int line = 0;
};

/// One sprite a recipe lists. The picture and output are as the recipe gives them, relative
/// to the recipe's folder unless absolute; an empty output writes beside the picture.
struct Recipe_Sprite {
    int line = 0;
    std::string picture;
    int picture_line = 0;
    std::string output;
    int output_line = 0;
    /// The other settings in the order of their lines.
    std::vector<Recipe_Setting> settings;
};

struct Recipe {
    std::vector<Recipe_Sprite> sprites;
};

/// Reads a recipe: a TOML file whose [[sprite]] tables each give a picture and any of the
/// settings above. Refuses, saying "NAME line N" and, where one is at fault, the key, text that
/// is no TOML, a sprite without a picture, an unknown top-level key and values of a type no
/// setting takes (numbers must be whole, arrays hold whole numbers). Whether each setting's
/// value is in range is for the converter's own options to say.
Result<Recipe> Read_Recipe_Text(std::string_view text, const std::string& name);

/// The files a recipe's sprite reads and writes, as absolute paths.
struct Recipe_Files {
    std::string picture;
    /// Where the sprite file goes: the output the recipe names, or the file beside the picture.
    std::string output;
};

/// The picture and the output of `sprite`, from `folder` (absolute: the recipe's folder). A
/// recipe may come with a folder of pictures from anywhere, so each file it names, and the
/// sprite file beside its picture where it names no output, must lead inside the folder's tree
/// after every symbolic link; an absolute name, one leading out (`../x`, or through a link out)
/// and an output of "-" are refused as "NAME line N, key "KEY": reason".
Result<Recipe_Files> Recipe_Sprite_Files(const Recipe_Sprite& sprite, const std::string& folder,
                                         const std::string& name);

/// Reads a recipe sprite's settings through the one table of settings, as the converter
/// takes its options: each the default where the recipe leaves it out, a value refused as
/// "NAME line N, key "KEY": reason" with the converter's own reason, and of two settings that
/// do not go together (gif_frames beside frames or step, serpentine without error diffusion)
/// the later key named. Both programs read recipes so.
Result<Sprite_Settings> Read_Recipe_Settings(const Recipe_Sprite& sprite, const std::string& name);

/// One [[sprite]] table giving `picture` (as the recipe names it) and all of `settings`, each
/// as the table of settings writes it: the corner, the sizes, the scale and the label always,
/// each other option where it differs from the converter's default. Ends with a line break.
std::string Recipe_Entry_Text(const std::string& picture, const Area_Settings& settings);

/// `recipe` (the file's text, empty for a new file) with `entry` appended and every byte before
/// it kept. Refuses a recipe that does not read (as Read_Recipe_Text says) and a result that
/// would not read back with the entry as its last sprite.
Result<std::string> Append_Recipe_Entry(std::string_view recipe, std::string_view entry,
                                        const std::string& name);
