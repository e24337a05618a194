// The recipe entries the window writes: each reads back, through the recipe reader and the
// reading of a sprite's settings, as exactly the settings it was made of; appending keeps every
// byte before it; and names and recipes that a plain append would break are refused.

#include "core/recipe.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

// Fills the nested settings by position, so the order of the values must follow the order of the
// members. The defaults stand for plain options, no sheet and no GIF frames.
Area_Settings Settings(int left, int top, int width, int height, int scale,
                       const Conversion_Options& options = {}, const Frame_Grid& frames = {},
                       bool gif_frames = false) {
    return {{width, height, scale, options, frames, gif_frames}, left, top};
}

// Takes an entry through both stages, text to recipe and sprite table to settings. The function
// returns a value, so it cannot use ASSERT; EXPECT records the failure and the early returns keep
// value() from being called on a failed result.
Area_Settings Read_Back(const std::string& text) {
    const Result<Recipe> recipe = Read_Recipe_Text(text, "tavimo.toml");
    EXPECT_TRUE(recipe) << recipe.message();
    if (!recipe || recipe.value().sprites.size() != 1)
        return {};
    const Result<Sprite_Settings> choice =
        Read_Recipe_Settings(recipe.value().sprites.front(), "tavimo.toml");
    EXPECT_TRUE(choice) << choice.message();
    if (!choice)
        return {};
    const Sprite_Settings& c = choice.value();
    // An entry must state its position, though a recipe may leave it out. If one is missing,
    // -99999 stands in, a position that no case here uses, so the comparison fails as well.
    EXPECT_TRUE(c.left && c.top);
    return {c, c.left.value_or(-99999), c.top.value_or(-99999)};
}

} // namespace

TEST(Recipe_Entry, Reads_Back_As_The_Settings_It_Was_Made_Of) {
    // The second case joins a negative position to the smallest width and height and the largest
    // scale; the third has the largest width and height.
    std::vector<Area_Settings> cases = {Settings(0, 0, 48, 48, 1), Settings(-40, -7, 8, 1, 20),
                                        Settings(1000, 3, 128, 96, 1)};
    Conversion_Options all;
    all.Transparent_Level = 0;
    all.Auto_Levels = true;
    all.Invert = true;
    all.Cuts = {1, 2, 255};
    // Must be an error diffusion dither, since Serpentine is set too. With Ordered the entry would
    // leave serpentine out and could not read back equal.
    all.Dithering = Dither::Atkinson;
    all.Serpentine = true;
    all.Grey = Grey_Rule::Luma;
    all.Linear = true;
    all.Label = "_Ship_2";
    cases.push_back(Settings(5, 6, 16, 8, 3, all));
    for (const Dither d :
         {Dither::None, Dither::Ordered, Dither::Floyd_Steinberg, Dither::Blue_Noise}) {
        Conversion_Options o;
        o.Dithering = d;
        o.Transparent_Level = 3;
        cases.push_back(Settings(1, 2, 24, 12, 2, o));
    }
    // The adjustments at their limits and between (brightness and contrast at -1 too), with
    // each further kernel.
    const std::pair<std::array<int, 4>, Dither> adjusted[] = {
        {{500, -255, -100, 10}, Dither::Jarvis_Judice_Ninke},
        {{1, 255, 100, 1000}, Dither::Stucki},
        {{0, -1, -1, 99}, Dither::Burkes},
        {{37, 12, 0, 100}, Dither::Sierra},
        {{0, 0, 45, 222}, Dither::Sierra_Two_Row},
        {{250, -40, 7, 101}, Dither::Sierra_Lite}};
    // The four numbers are sharpen, brightness, contrast and gamma, in that order. All six dithers
    // here are error diffusion, so serpentine may be on or off: it is on for the even sharpen
    // values 500, 0, 0 and 250, and off for 1 and 37.
    for (const auto& [values, dither] : adjusted) {
        Conversion_Options o;
        o.Sharpen = values[0];
        o.Brightness = values[1];
        o.Contrast = values[2];
        o.Gamma = values[3];
        o.Dithering = dither;
        o.Serpentine = values[0] % 2 == 0;
        cases.push_back(Settings(1, 2, 24, 12, 2, o));
    }
    // Sheets: frames that touch, and frames a step apart.
    cases.push_back(Settings(0, 0, 16, 16, 1, {}, {4, 2, 0, 0}));
    // The grid reads as columns, rows, step across and step down. A 16 x 8 sprite at scale 2
    // covers 32 x 16 picture pixels, so steps of 60 and 20 leave gaps between the frames.
    cases.push_back(Settings(3, 4, 16, 8, 2, all, {4, 2, 60, 20}));
    // 256 columns by 1 row is the most frames a sprite file holds. The step down must survive the
    // round trip even though a single row never uses it.
    cases.push_back(Settings(3, 4, 8, 8, 1, {}, {256, 1, 1, 1000000}));
    // An animated GIF's own frames at the one area.
    cases.push_back(Settings(7, 9, 16, 8, 2, all, {}, true));
    // The grid stays at its default, because a recipe that gives GIF frames beside a frame grid or
    // a step is refused.
    for (const Area_Settings& settings : cases) {
        const std::string entry = Recipe_Entry_Text("ship.png", settings);
        EXPECT_EQ(Read_Back(entry), settings) << entry;
    }
}

TEST(Recipe_Entry, Names_The_Picture_Exactly_Whatever_Its_Characters) {
    // The quote, the backslash and the DEL character cannot stand bare in a basic TOML string, so
    // they test the escaping. The UTF-8 name is split in two literals because the "e" after \x9f
    // would otherwise be read as a further hex digit.
    for (const std::string name :
         {"plain.png", "with space.png", "quote\"d.png", "back\\slash.png", "tab\tand\x7f.png",
          "Gr\xc3\xbc\xc3\x9f"
          "e.png",
          "../art/ship.png"}) {
        const std::string entry = Recipe_Entry_Text(name, Settings(0, 0, 8, 8, 1));
        const Result<Recipe> recipe = Read_Recipe_Text(entry, "tavimo.toml");
        ASSERT_TRUE(recipe) << entry << recipe.message();
        EXPECT_EQ(recipe.value().sprites.at(0).picture, name);
    }
    // TOML holds UTF-8 only: a name that is not is refused whole, never written half.
    const Result<std::string> bad = Append_Recipe_Entry(
        "", Recipe_Entry_Text("bad\xff.png", Settings(0, 0, 8, 8, 1)), "tavimo.toml");
    // The byte 0xff never occurs in UTF-8. Recipe_Entry_Text hands back a plain string with no way
    // to report this, so the refusal has to come from Append_Recipe_Entry.
    EXPECT_FALSE(bad);
}

TEST(Recipe_Entry, Appending_Keeps_Every_Byte_Before_It) {
    const std::string entry = Recipe_Entry_Text("b.png", Settings(1, 2, 8, 8, 1));
    // These differ in how they end: nothing at all, a comment with no line break, one line break,
    // and blank lines with CRLF or LF. After the bare comment a break must come first, or the
    // entry's first line would become part of the comment.
    const std::vector<std::string> recipes = {
        "",
        "# only a comment",
        "# comment\n[[sprite]]\npicture = \"a.png\" # trailing\nwidth = 16\n",
        "[[sprite]]\r\npicture = \"a.png\"\r\n\r\n",
        "[[sprite]]\npicture = \"a.png\"\n\n\n",
    };
    for (const std::string& before : recipes) {
        const Result<std::string> after = Append_Recipe_Entry(before, entry, "tavimo.toml");
        ASSERT_TRUE(after) << before << after.message();
        // The old text must be the exact start and the entry the exact end. What lies between them
        // is left open, so a separator may be added there.
        EXPECT_EQ(after.value().substr(0, before.size()), before);
        EXPECT_TRUE(after.value().ends_with(entry));
        const Result<Recipe> read = Read_Recipe_Text(after.value(), "tavimo.toml");
        ASSERT_TRUE(read);
        EXPECT_EQ(read.value().sprites.back().picture, "b.png");
        // The first two recipes hold no sprite, so the entry is the only one; the other three
        // already hold a.png, which makes two.
        EXPECT_EQ(read.value().sprites.size(), before.find("a.png") == std::string::npos ? 1u : 2u);
    }
}

TEST(Recipe_Entry, A_Recipe_That_Does_Not_Read_Or_Take_A_Table_Is_Refused) {
    const std::string entry = Recipe_Entry_Text("b.png", Settings(1, 2, 8, 8, 1));
    // Each pair is a recipe and a part of the message it must give. The third is valid TOML, but
    // an array written inline cannot be extended by a later [[sprite]] table, so it fails on the
    // append and not on a line.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[[sprite]]\npicture = \"a.png\"\nwidth = \n", "tavimo.toml line 3"},
        {"scale = 2\n", "tavimo.toml line 1, key \"scale\""},
        {"sprite = [{ picture = \"a.png\" }]\n", "cannot be added"},
        // A multi-line string left open would swallow the entry.
        {"[[sprite]]\npicture = \"a.png\"\nlabel = \"\"\"\n", "tavimo.toml line"},
    };
    for (const auto& [before, said] : cases) {
        const Result<std::string> after = Append_Recipe_Entry(before, entry, "tavimo.toml");
        ASSERT_FALSE(after) << before;
        EXPECT_NE(after.message().find(said), std::string::npos) << after.message();
    }
}

// The window keeps a serpentine choice while another dither is chosen, where it changes
// nothing; the entry leaves it out, since both programs refuse serpentine without error
// diffusion.
TEST(Recipe_Entry, Leaves_Out_Serpentine_Where_It_Does_Not_Apply) {
    // Atkinson is the one error diffusion dither of the four, so serpentine must be written for it
    // and dropped for the rest. The dither itself must survive in all four.
    for (const Dither d : {Dither::None, Dither::Ordered, Dither::Blue_Noise, Dither::Atkinson}) {
        Conversion_Options o;
        o.Dithering = d;
        o.Serpentine = true;
        const std::string entry = Recipe_Entry_Text("a.png", Settings(1, 2, 8, 8, 1, o));
        EXPECT_EQ(entry.find("serpentine") != std::string::npos, d == Dither::Atkinson) << entry;
        const Area_Settings back = Read_Back(entry);
        EXPECT_EQ(back.options.Dithering, d);
        EXPECT_EQ(back.options.Serpentine, d == Dither::Atkinson);
    }
}

TEST(Recipe_Choice, Takes_The_Converters_Defaults_And_Refuses_What_It_Refuses) {
    const Result<Recipe> plain = Read_Recipe_Text("[[sprite]]\npicture = \"a.png\"\n", "r.toml");
    ASSERT_TRUE(plain);
    const Result<Sprite_Settings> defaults =
        Read_Recipe_Settings(plain.value().sprites[0], "r.toml");
    ASSERT_TRUE(defaults);
    // A recipe without a position leaves it unset instead of giving 0, so a caller can tell the
    // two apart.
    EXPECT_FALSE(defaults.value().left);
    EXPECT_EQ(defaults.value().width, 48);
    EXPECT_EQ(defaults.value().height, 48);
    EXPECT_EQ(defaults.value().scale, 1);
    EXPECT_EQ(defaults.value().options, Conversion_Options{});

    const std::vector<std::pair<std::string, std::string>> refused = {
        {"width = 12", "line 3, key \"width\": the width must be a multiple of 8"},
        {"scale = 21", "key \"scale\": the scale must be from 1 to 20"},
        {"cuts = [100, 50, 200]", "key \"cuts\": the cuts must rise"},
        {"cuts = [1, 2]", "key \"cuts\": --cuts needs three whole numbers"},
        {"dither = \"sideways\"", "key \"dither\""},
        {"grey = \"green\"", "key \"grey\""},
        {"transparent = 4", "key \"transparent\": the transparent level"},
        {"label = \"9lives\"", "key \"label\": the label must be"},
        {"colour = 3", "key \"colour\": no such setting"},
        {"invert = 1", "key \"invert\": a switch"},
        {"left = \"ten\"", "key \"left\": --left needs a whole number, not \"ten\""},
        {"left = 2000000000", "key \"left\": --left 2000000000 is out of range; a position lies from -1000000000 "
                              "to 1000000000"},
        {"frames = \"0x2\"", "key \"frames\": --frames needs COLSxROWS"},
        {"frames = \"4\"", "key \"frames\": --frames needs COLSxROWS"},
        {"frames = \"257x1\"", "key \"frames\": --frames needs COLSxROWS"},
        {"frames = \"16x17\"",
         "key \"frames\": --frames 16x17 makes 272 frames; a sprite file holds at most 256"},
        {"step = [0, 3]", "key \"step\": --step needs DX,DY"},
        {"gif_frames = 1", "key \"gif_frames\": a switch"},
        // As the converter refuses --gif-frames beside --frames or --step, whichever comes
        // first.
        {"frames = \"1x1\"\ngif_frames = true",
         "key \"gif_frames\": --gif-frames takes the GIF's own frames at one area; --frames "
         "does not apply to it"},
        {"gif-frames = true\nstep = [4, 4]",
         "key \"step\": --gif-frames takes the GIF's own frames at one area; --step does not"},
        // Serpentine without error diffusion, whichever comes first.
        {"serpentine = true", "line 3, key \"serpentine\": --serpentine applies only to error "
                              "diffusion, --dither floyd-steinberg, atkinson, jarvis-judice-ninke, "
                              "stucki, burkes, sierra, sierra-two-row or sierra-lite; not to "
                              "--dither none"},
        {"serpentine = true\ndither = \"ordered\"", "line 3, key \"serpentine\""},
    };
    for (const auto& [line, said] : refused) {
        const std::string text = "[[sprite]]\npicture = \"a.png\"\n" + line + "\n";
        const Result<Recipe> recipe = Read_Recipe_Text(text, "r.toml");
        // The recipe itself must read: a bad value or an unknown key inside a sprite table is only
        // refused when Read_Recipe_Settings takes that table.
        ASSERT_TRUE(recipe) << text;
        const Result<Sprite_Settings> choice =
            Read_Recipe_Settings(recipe.value().sprites[0], "r.toml");
        ASSERT_FALSE(choice) << text;
        EXPECT_NE(choice.message().find(said), std::string::npos) << choice.message();
    }

    // A sheet's grid is taken as the converter takes it.
    const Result<Recipe> grid = Read_Recipe_Text("[[sprite]]\npicture = \"a.png\"\nframes = "
                                                 "\"4x2\"\nstep = [16, 12]\ninvert = true\n",
                                                 "r.toml");
    ASSERT_TRUE(grid);
    const Result<Sprite_Settings> choice = Read_Recipe_Settings(grid.value().sprites[0], "r.toml");
    ASSERT_TRUE(choice) << choice.message();
    // "4x2" gives 4 columns and 2 rows, and [16, 12] the steps across and down.
    EXPECT_EQ(choice.value().frames, (Frame_Grid{4, 2, 16, 12}));
    EXPECT_FALSE(choice.value().gif_frames);
    EXPECT_TRUE(choice.value().options.Invert);
    // A GIF's frames, in either spelling of the key.
    for (const char* key : {"gif_frames", "gif-frames"}) {
        const Result<Recipe> animated = Read_Recipe_Text(
            std::string("[[sprite]]\npicture = \"a.gif\"\n") + key + " = true\n", "r.toml");
        ASSERT_TRUE(animated);
        const Result<Sprite_Settings> taken =
            Read_Recipe_Settings(animated.value().sprites[0], "r.toml");
        ASSERT_TRUE(taken) << taken.message();
        EXPECT_TRUE(taken.value().gif_frames);
        // Taking a GIF's frames leaves the grid at its default, so the two ways of getting frames
        // stay apart in the settings.
        EXPECT_EQ(taken.value().frames, Frame_Grid{});
    }
}
