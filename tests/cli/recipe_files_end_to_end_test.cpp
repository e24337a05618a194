// The files a recipe names, through the built tavimo-sprite: a recipe that comes with a folder
// of pictures reads and writes only inside that folder's tree, whatever its names and the
// symbolic links beside them say; a sprite refused for it is told with its line and key and
// the others are made; and a recipe of many large pictures holds only those its later sprites
// still need.

#include "converter_process.h"
#include "core/recipe.h"
#include "core/sprite_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void Write_File(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void Save_Picture(const fs::path& path) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(qRgb(85, 85, 85));
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
}

// Every file and link under `root`, each with its bytes (a link with its target).
std::set<std::pair<std::string, std::string>> Tree_Of(const fs::path& root) {
    std::set<std::pair<std::string, std::string>> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_symlink())
            tree.insert({name, "-> " + fs::read_symlink(entry.path()).string()});
        else if (entry.is_regular_file())
            tree.insert({name, Read_File(entry.path().string())});
        else
            tree.insert({name + "/", {}});
    }
    return tree;
}

struct Refused_Case {
    const char* name;
    /// The first sprite's lines after [[sprite]]; @OUT@ stands for the folder outside.
    std::string lines;
    /// Where the fault is told: its line and key, and a part of the reason.
    int line;
    const char* key;
    const char* reason;
};

void PrintTo(const Refused_Case& c, std::ostream* out) { *out << c.name; }

class Recipe_Files_End_To_End : public testing::TestWithParam<Refused_Case> {
protected:
    fs::path Root() const { return fs::path(root_.path().toStdString()); }
    fs::path Game() const { return Root() / "game"; }
    fs::path Outside() const { return Root() / "outside"; }

    void SetUp() override {
        Save_Picture(Game() / "tiles.png");
        Save_Picture(Outside() / "secret.png");
        Write_File(Outside() / "victim.txt", "the user's own file\n");
        fs::create_directory_symlink(Outside(), Game() / "linkdir");
        fs::create_symlink("../outside/secret.png", Game() / "secret_link.png");
        fs::create_symlink("../outside/victim.txt", Game() / "victim_link.Sprite");
        fs::create_symlink("../outside/none.txt", Game() / "dangling.Sprite");
        // ship.png lies inside; the sprite file beside it is a link out of the folder.
        Save_Picture(Game() / "ship.png");
        fs::create_symlink("../outside/victim.txt", Game() / "ship.Sprite");
    }

    QTemporaryDir root_;
};

std::string Replace_All(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
    return text;
}

TEST_P(Recipe_Files_End_To_End, A_File_Outside_The_Folder_Is_Refused_And_The_Rest_Is_Made) {
    const Refused_Case& c = GetParam();
    const std::string recipe = "[[sprite]]\n" + Replace_All(c.lines, "@OUT@", Outside().string()) +
                               "\n[[sprite]]\npicture = \"tiles.png\"\nwidth = 8\nheight = 8\n"
                               "output = \"good.Sprite\"\n";
    Write_File(Game() / "tavimo.toml", recipe);
    const auto game_before = Tree_Of(Game());
    const auto outside_before = Tree_Of(Outside());

    const Run_Result run = Run_Converter_With(Game().string(), {}, {});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    const std::string told =
        "tavimo.toml line " + std::to_string(c.line) + ", key \"" + c.key + "\": ";
    EXPECT_NE(run.err.find(told), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // Only the good sprite is written, and nothing outside changes.
    EXPECT_EQ(run.out, "Wrote " + (Game() / "good.Sprite").string() + "\n");
    EXPECT_EQ(Tree_Of(Outside()), outside_before);
    auto game_after = Tree_Of(Game());
    ASSERT_EQ(game_after.size(), game_before.size() + 1);
    for (const auto& entry : game_before)
        EXPECT_EQ(game_after.count(entry), 1u) << entry.first;
    const Result<Sprite_File> good =
        Read_Sprite_File_Text(Read_File((Game() / "good.Sprite").string()));
    ASSERT_TRUE(good) << good.message();
    EXPECT_EQ(good.value().levels.levels, std::vector<std::uint8_t>(64, 1));
}

const char* const Outside_Reason = "outside the folder";

INSTANTIATE_TEST_SUITE_P(
    Refused, Recipe_Files_End_To_End,
    testing::Values(
        Refused_Case{"output_up_a_folder", "picture = \"tiles.png\"\noutput = \"../victim.txt\"\n",
                     3, "output", Outside_Reason},
        Refused_Case{"output_deep_up", "picture = \"tiles.png\"\noutput = \"a/../../outside/v\"\n",
                     3, "output", Outside_Reason},
        Refused_Case{"output_absolute", "picture = \"tiles.png\"\noutput = \"@OUT@/victim.txt\"\n",
                     3, "output", "not by an absolute path"},
        Refused_Case{"output_through_linked_folder",
                     "picture = \"tiles.png\"\noutput = \"linkdir/victim.txt\"\n", 3, "output",
                     Outside_Reason},
        Refused_Case{"output_new_file_in_linked_folder",
                     "picture = \"tiles.png\"\noutput = \"linkdir/new.Sprite\"\n", 3, "output",
                     Outside_Reason},
        Refused_Case{"output_a_link_out",
                     "picture = \"tiles.png\"\noutput = \"victim_link.Sprite\"\n", 3, "output",
                     Outside_Reason},
        Refused_Case{"output_a_dangling_link_out",
                     "picture = \"tiles.png\"\noutput = \"dangling.Sprite\"\n", 3, "output",
                     Outside_Reason},
        Refused_Case{"output_standard_output", "picture = \"tiles.png\"\noutput = \"-\"\n", 3,
                     "output", "not standard output"},
        Refused_Case{"output_with_a_nul",
                     "picture = \"tiles.png\"\noutput = \"good.Sprite\\u0000x\"\n", 3, "output",
                     "NUL"},
        Refused_Case{"sprite_file_beside_the_picture_a_link_out", "picture = \"ship.png\"\n", 2,
                     "picture", "ship.Sprite"},
        Refused_Case{"picture_up_a_folder",
                     "picture = \"../outside/secret.png\"\noutput = \"s.Sprite\"\n", 2, "picture",
                     Outside_Reason},
        Refused_Case{"picture_absolute", "picture = \"@OUT@/secret.png\"\noutput = \"s.Sprite\"\n",
                     2, "picture", "not by an absolute path"},
        Refused_Case{"picture_through_linked_folder",
                     "picture = \"linkdir/secret.png\"\noutput = \"s.Sprite\"\n", 2, "picture",
                     Outside_Reason},
        Refused_Case{"picture_a_link_out", "picture = \"secret_link.png\"\noutput = \"s.Sprite\"\n",
                     2, "picture", Outside_Reason},
        Refused_Case{"picture_with_a_nul",
                     "picture = \"tiles.png\\u0000.txt\"\noutput = \"s.Sprite\"\n", 2, "picture",
                     "NUL"}),
    [](const testing::TestParamInfo<Refused_Case>& param) {
        return std::string(param.param.name);
    });

// Links that stay inside the tree are followed as ever, and a recipe reached through a linked
// folder reads its own folder.
TEST(Recipe_Files_Inside, Links_Inside_The_Folder_Are_Followed) {
    QTemporaryDir root;
    const fs::path real = fs::path(root.path().toStdString()) / "real";
    Save_Picture(real / "art" / "tiles.png");
    fs::create_directories(real / "out");
    fs::create_symlink("art/tiles.png", real / "alias.png");
    fs::create_directory_symlink("out", real / "sprites");
    fs::create_directory_symlink(real, fs::path(root.path().toStdString()) / "alias");
    Write_File(real / "tavimo.toml",
               "[[sprite]]\npicture = \"alias.png\"\nwidth = 8\nheight = 8\n"
               "output = \"sprites/a.Sprite\"\n\n[[sprite]]\npicture = \"art/../art/tiles.png\"\n"
               "width = 8\nheight = 8\n");
    const Run_Result run =
        Run_Converter_With(root.path().toStdString(), {"--recipe", "alias/tavimo.toml"}, {});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(real / "out" / "a.Sprite"));
    EXPECT_TRUE(fs::is_regular_file(real / "art" / "tiles.Sprite"));
}

// Both programs read a recipe through one reader: for a good and a bad value of every key, the
// built converter makes the sprite or refuses it with exactly the message the window's reader
// gives (the window shows it translated).
TEST(Recipe_Readers, The_Converter_And_The_Window_Accept_And_Refuse_The_Same_Values) {
    const std::vector<std::pair<std::string, bool>> values = {
        {"left = 2", true},
        {"left = 2000000000", false},
        {"left = \"two\"", false},
        {"top = -3", true},
        {"top = -2000000000", false},
        {"top = 1.5", false},
        {"width = 16", true},
        {"width = 12", false},
        {"width = 99999999999", false},
        {"height = 96", true},
        {"height = 97", false},
        {"scale = 2", true},
        {"scale = 0", false},
        {"transparent = 3", true},
        {"transparent = 4", false},
        {"auto_levels = true", true},
        {"auto-levels = false", true},
        {"auto_levels = 2", false},
        {"invert = true", true},
        {"invert = \"yes\"", false},
        {"cuts = [1, 2, 255]", true},
        {"cuts = \"60,120,180\"", true},
        {"cuts = [1, 2]", false},
        {"cuts = [3, 2, 1]", false},
        {"cuts = [1, 2, 99999999999]", false},
        {"dither = \"atkinson\"", true},
        {"dither = \"Atkinson\"", false},
        {"dither = \"floyd-steinberg\"\nserpentine = true", true},
        {"serpentine = true", false},
        {"serpentine = true\ndither = \"blue-noise\"", false},
        {"grey = \"luma\"", true},
        {"grey = \"green\"", false},
        {"linear = true", true},
        {"linear = 1", false},
        {"label = \"_Ship_2\"", true},
        {"label = \"9lives\"", false},
        {"frames = [2, 1]", true},
        {"frames = \"2x1\"", true},
        {"frames = \"0x2\"", false},
        {"frames = \"16x17\"", false},
        {"frames = [2, 1]\nstep = [4, 4]", true},
        {"step = [0, 4]", false},
        {"gif_frames = true", true},
        {"gif_frames = true\nframes = [1, 1]", false},
        {"sharpen = 120", true},
        {"sharpen = 501", false},
        {"brightness = -20", true},
        {"brightness = 1.5", false},
        {"contrast = 100", true},
        {"contrast = -101", false},
        {"gamma = 1.8", true},
        {"gamma = \"2.25\"", true},
        {"gamma = 2", true},
        {"gamma = 1.805", false},
        {"gamma = 10.5", false},
        {"dither = \"sierra-lite\"\nserpentine = true", true},
        {"dither = \"sierra-3\"", false},
        {"zoom = 2", false},
        {"colour = 3", false},
    };
    QTemporaryDir folder;
    const fs::path root = fs::path(folder.path().toStdString());
    Save_Picture(root / "a.png");
    for (const auto& [lines, good] : values) {
        const bool sized = lines.starts_with("width") || lines.starts_with("height");
        const std::string text = "[[sprite]]\npicture = \"a.png\"\n" +
                                 std::string(sized ? "" : "width = 8\nheight = 8\n") + lines + "\n";
        Write_File(root / "tavimo.toml", text);
        const Run_Result run = Run_Converter_With(root.string(), {}, {});
        // A value of a type no setting takes is refused as the text is read, the rest as the
        // sprite's settings are.
        const Result<Recipe> recipe = Read_Recipe_Text(text, "tavimo.toml");
        const Result<Sprite_Settings> window =
            recipe ? Read_Recipe_Settings(recipe.value().sprites.front(), "tavimo.toml")
                   : Result<Sprite_Settings>(recipe.status());
        EXPECT_EQ(bool(window), good) << lines << ": " << window.message();
        if (good) {
            EXPECT_EQ(run.exit_code, 0) << lines << ": " << run.err;
            continue;
        }
        EXPECT_EQ(run.exit_code, 2) << lines;
        EXPECT_EQ(run.err, "tavimo-sprite: " + window.message() + "\n") << lines;
        EXPECT_NE(window.message().find("tavimo.toml line "), std::string::npos) << lines;
    }
}

// An address-space limit needs a process whose memory is only its own: the address sanitizer
// reserves terabytes up front.
#if !defined(__SANITIZE_ADDRESS__)

// Twelve pictures of 4000 x 4000 take 64 MiB each once decoded, 768 MiB together; the first is
// used again by the last sprite, so it is held throughout. Under a limit of 400 MiB the run
// fits only when each other picture is let go after its sprite.
TEST(Recipe_Memory, A_Recipe_Holds_Only_The_Pictures_Its_Later_Sprites_Need) {
    QTemporaryDir folder;
    const fs::path root = fs::path(folder.path().toStdString());
    QImage picture(4000, 4000, QImage::Format_RGB32);
    picture.fill(qRgb(200, 200, 200));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(1996 + x, 1996 + y, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString((root / "p0.png").string()), "PNG"));
    picture = QImage();
    constexpr int Pictures = 12;
    std::string recipe;
    for (int k = 0; k <= Pictures; ++k) {
        const int used = k % Pictures;
        if (used > 0 && k < Pictures)
            fs::copy_file(root / "p0.png", root / ("p" + std::to_string(used) + ".png"));
        recipe += "[[sprite]]\npicture = \"p" + std::to_string(used) +
                  ".png\"\nwidth = 8\n"
                  "height = 8\noutput = \"s" +
                  std::to_string(k) + ".Sprite\"\n\n";
    }
    Write_File(root / "tavimo.toml", recipe);
    Run_Setup setup;
    setup.address_space_limit = 400L << 20;
    const Run_Result run = Run_Converter_With(root.string(), {}, setup);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Every sprite is the black square at the centre, the last as the first.
    for (int k = 0; k <= Pictures; ++k) {
        const Result<Sprite_File> sprite = Read_Sprite_File_Text(
            Read_File((root / ("s" + std::to_string(k) + ".Sprite")).string()));
        ASSERT_TRUE(sprite) << sprite.message();
        EXPECT_EQ(sprite.value().levels.levels, std::vector<std::uint8_t>(64, 0)) << "sprite " << k;
    }
}

#endif

} // namespace
