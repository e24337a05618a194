#pragma once

#include "host/result.h"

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
