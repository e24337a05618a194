// The picture browser's arithmetic and handlers: centring, joining paths, the toggle and
// loading a picture through a window made of plain fields.

#include "tracking_support.h"

#include "workspace/picture_browser.h"

#include "tests/host/cutting_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using tracking_test::Fake_View;
using tracking_test::Pattern_Picture;

// ---------------------------------------------------------------------------------------
// Centre_Picture

struct Centring_Case {
    // Becomes the suffix of the generated test's name, so it must be unique within the table and
    // hold only letters, digits and underscores.
    const char* name;
    int outer_width;
    int outer_height;
    int picture_width;
    int picture_height;
    int sprite_width;
    int sprite_height;
    // Given in the order picture left, picture top, sprite left, sprite top. The first pair is in
    // window pixels and may be negative, the second in picture pixels. For the 1001 x 501 picture
    // the frame's window position (296, 138) less the corner (-180, -88) gives (476, 226).
    Picture_Placement expected;
};

// GoogleTest prints a failing parameter through this operator, so a failure shows the case's name
// instead of a dump of its bytes. It is found through the struct's namespace and has to stay in
// it.
std::ostream& operator<<(std::ostream& out, const Centring_Case& c) { return out << c.name; }

class Centre_Picture_Test : public ::testing::TestWithParam<Centring_Case> {};

TEST_P(Centre_Picture_Test, Places_Picture_And_Frame) {
    const Centring_Case& c = GetParam();
    // The room a window of that outer size leaves below the toolbar.
    const Rect room{0, 24, c.outer_width, c.outer_height - 24};
    const Picture_Placement p =
        Centre_Picture(room, c.picture_width, c.picture_height, c.sprite_width, c.sprite_height);
    EXPECT_EQ(p.picture_left, c.expected.picture_left);
    EXPECT_EQ(p.picture_top, c.expected.picture_top);
    EXPECT_EQ(p.sprite_left, c.expected.sprite_left);
    EXPECT_EQ(p.sprite_top, c.expected.sprite_top);
}

// The picture room starts below the 24-pixel toolbar, so a 640 x 300 window has 640 x 276 of
// room for the picture. The picture's corner is in window pixels, the area's in picture
// pixels: the room's centre less the picture's corner.
INSTANTIATE_TEST_SUITE_P(
    Table, Centre_Picture_Test,
    ::testing::Values(
        // (640 - 200) / 2 = 220, 24 + (276 - 150) / 2 = 87: the picture lies wholly below the
        // toolbar; frame 320 - 24, 24 + 138 - 24 on the window, which is (76, 51) on the
        // picture.
        Centring_Case{"even_differences", 640, 300, 200, 150, 48, 48, {220, 87, 76, 51}},
        // 441 / 2 and 127 / 2 truncate; 641 / 2 = 320.5 and 277 / 2 = 138.5 truncate too.
        Centring_Case{"odd_differences", 641, 301, 200, 150, 48, 48, {220, 87, 76, 51}},
        // -361 / 2 and -225 / 2 truncate toward zero: -180 and -112, not -181 and -113.
        Centring_Case{
            "picture_larger_than_window", 640, 300, 1001, 501, 48, 48, {-180, -88, 476, 226}},
        // -1 / 2 is 0: a picture one pixel too wide keeps its left edge on the room's.
        Centring_Case{"one_pixel_too_wide", 640, 300, 641, 277, 48, 48, {0, 24, 296, 114}},
        Centring_Case{"picture_fills_the_room", 640, 300, 640, 276, 48, 48, {0, 24, 296, 114}},
        // Odd sprite sizes halve with truncation: 47 / 2 = 23, 9 / 2 = 4.
        Centring_Case{"odd_sprite_height", 640, 300, 200, 150, 8, 47, {220, 87, 96, 52}},
        Centring_Case{"largest_sprite", 640, 300, 200, 150, 128, 96, {220, 87, 36, 27}}),
    [](const ::testing::TestParamInfo<Centring_Case>& param_info) {
        return param_info.param.name;
    });

// ---------------------------------------------------------------------------------------
// Join_Picture_Path

struct Join_Case {
    const char* name;
    const char* directory;
    const char* file_name;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const Join_Case& c) { return out << c.name; }

class Join_Picture_Path_Test : public ::testing::TestWithParam<Join_Case> {};

TEST_P(Join_Picture_Path_Test, Joins_With_One_Separator) {
    const Join_Case& c = GetParam();
    EXPECT_EQ(Join_Picture_Path(c.directory, c.file_name), c.expected);
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(
    Table, Join_Picture_Path_Test,
    ::testing::Values(Join_Case{"folder", "C:\\art", "ship.bmp", "C:\\art\\ship.bmp"},
                      Join_Case{"drive_root", "C:\\", "ship.bmp", "C:\\ship.bmp"},
                      Join_Case{"network_path_keeps_double_separator", "\\\\server\\share",
                                "ship.bmp", "\\\\server\\share\\ship.bmp"},
                      Join_Case{"network_root", "\\\\server\\share\\", "ship.bmp",
                                "\\\\server\\share\\ship.bmp"},
                      Join_Case{"folder_left_alone", "C:\\my.art\\\\old", "ship.bmp",
                                "C:\\my.art\\\\old\\ship.bmp"}),
    [](const ::testing::TestParamInfo<Join_Case>& param_info) { return param_info.param.name; });
#else
INSTANTIATE_TEST_SUITE_P(
    Table, Join_Picture_Path_Test,
    ::testing::Values(
        Join_Case{"folder", "/art", "ship.bmp", "/art/ship.bmp"},
        Join_Case{"root", "/", "ship.bmp", "/ship.bmp"},
        Join_Case{"folder_ending_in_separator", "/art/", "ship.bmp", "/art/ship.bmp"},
        Join_Case{"network_path_keeps_double_separator", "//server/share", "ship.bmp",
                  "//server/share/ship.bmp"},
        Join_Case{"network_root", "//server/share/", "ship.bmp", "//server/share/ship.bmp"},
        // The folder's own characters are not rewritten, doubled separators included.
        Join_Case{"folder_left_alone", "/my.art//old", "ship.bmp", "/my.art//old/ship.bmp"},
        Join_Case{"dotted_names", "/a.b/c.d", "e.f.gif", "/a.b/c.d/e.f.gif"}),
    [](const ::testing::TestParamInfo<Join_Case>& param_info) { return param_info.param.name; });
#endif

// ---------------------------------------------------------------------------------------
// The browser's handlers, on a window made of plain fields.

class Picture_Browser_Test : public ::testing::Test {
protected:
    // Members are constructed in the order of their declaration. The view is built from the state,
    // and the workspace from all five members above it, so the state must stay first and the
    // workspace last.
    Editor_State state;
    Window_Surface surface{640, 300};
    Picture_Cache cache;
    Memory_Picture_Decoder decoder;
    Fake_View view{state};
    Workspace workspace{state, surface, cache, decoder, view};

    // Runs before each test on a newly built fixture, so nothing carries over from one test to the
    // next. The scene is set before Restore because Restore copies the clean scene into the
    // buffer; the other order would leave the new scene undrawn.
    void SetUp() override {
        Apply_Start_Up_Values(state);
        Scene scene;
        scene.picture_area = Empty_Picture_Area;
        surface.Set_Scene(scene);
        surface.Restore(surface.Bounds());
        // The same size as the surface. The positions the load tests expect, such as 220 and 87,
        // follow from this 640 x 300 window, so changing either size means working them out again.
        view.outer_width = 640;
        view.outer_height = 300;
    }

    static std::string Folder() {
#ifdef _WIN32
        return "C:\\art";
#else
        return "/art";
#endif
    }
    // Builds the key under which a test registers a picture with the decoder. It joins the way the
    // loader does, so the key matches the path that is looked up; a name that was never registered
    // makes the load fail.
    static std::string In_Folder(const std::string& name) {
        return Join_Picture_Path(Folder(), name);
    }
};

TEST_F(Picture_Browser_Test, Every_Load_Image_Click_Flips_The_Browser) {
    for (int click = 1; click <= 5; ++click) {
        Toggle_Browser(workspace);
        // The browser starts hidden, so odd clicks show it and even clicks hide it. Both the flag
        // in the state and the view are checked, since they must change together.
        const bool shown = click % 2 == 1;
        EXPECT_EQ(state.Browser_Shown, shown) << "after click " << click;
        EXPECT_EQ(view.browser_visible, shown) << "after click " << click;
    }
}

TEST_F(Picture_Browser_Test, Double_Click_Closes_And_The_Next_Click_Opens) {
    Toggle_Browser(workspace);
    // Closing has to clear the flag as well as hide the view. If the flag stayed true, flipping it
    // on the next click would hide a browser that is already hidden.
    Close_Browser(workspace);
    EXPECT_FALSE(state.Browser_Shown);
    EXPECT_FALSE(view.browser_visible);
    Toggle_Browser(workspace);
    EXPECT_TRUE(state.Browser_Shown);
    EXPECT_TRUE(view.browser_visible);
}

TEST_F(Picture_Browser_Test, Load_Centres_Picture_And_Frame_And_Resets_Scale) {
    decoder.pictures[In_Folder("ship.bmp")] = *Pattern_Picture(200, 150);
    state.Sprite.scale = 4;
    state.Sprite.width = 56;
    state.Sprite.height = 47;
    view.create_sprite_visible = true;

    ASSERT_TRUE(Load_Picture_File(workspace, Folder(), "ship.bmp"));

    EXPECT_EQ(state.Image_Path, In_Folder("ship.bmp"));
    EXPECT_EQ(state.Sprite_Path, In_Folder("ship.Sprite"));
    // Centred in the room below the toolbar: 24 + (276 - 150) / 2.
    const Rect expected_area{220, 87, 200, 150};
    EXPECT_EQ(surface.Clean_Scene().picture_area, expected_area);
    EXPECT_EQ(view.picture_area, expected_area);
    // 320 - 56 / 2 and 24 + 138 - 47 / 2 on the window, less the picture's corner.
    EXPECT_EQ(state.Sprite.left, 292 - 220);
    EXPECT_EQ(state.Sprite.top, 139 - 87);
    EXPECT_EQ(state.Sprite.width, 56);
    EXPECT_EQ(state.Sprite.height, 47);
    EXPECT_EQ(state.Sprite.scale, 1);
    EXPECT_EQ(view.scale_text, "1");
    EXPECT_TRUE(view.preview_sprite_visible);
    EXPECT_FALSE(view.create_sprite_visible);
    EXPECT_TRUE(state.Picture_Loaded);
    ASSERT_TRUE(cache.Get());
    EXPECT_EQ(*cache.Get(), *Pattern_Picture(200, 150));
    // The picture is on the surface at once, corner to corner.
    EXPECT_EQ(surface.Read_Pixel(220, 87), Pattern_Picture(200, 150)->At(0, 0));
    EXPECT_EQ(surface.Read_Pixel(419, 236), Pattern_Picture(200, 150)->At(199, 149));
    EXPECT_EQ(surface.Read_Pixel(420, 236), Background_Colour);
    EXPECT_TRUE(view.failures.empty());
}

// The frame and the labels are there as soon as the picture is, before the pointer moves.
TEST_F(Picture_Browser_Test, Load_Draws_The_Frame_And_The_Labels_At_Once) {
    decoder.pictures[In_Folder("ship.bmp")] = *Pattern_Picture(200, 150);
    tracking_test::Recording_Text_Renderer text;
    surface.Set_Text_Renderer(&text);
    state.Sprite.width = 16;
    state.Sprite.height = 10;
    ASSERT_TRUE(Load_Picture_File(workspace, Folder(), "ship.bmp"));

    Pixel_Image expected = tracking_test::Clean_Image(surface);
    // 320 - 8 and 24 + 138 - 5 on the window; red until the pointer says otherwise.
    tracking_test::Paint_Frame(expected, 312, 157, 16, 10, tracking_test::Red);
    tracking_test::Paint_Status_Row(expected, state);
    EXPECT_TRUE(tracking_test::Same_Pixels(surface.Buffer(), expected));
    ASSERT_GE(text.calls.size(), 1u);
    EXPECT_EQ(text.calls[0].text, "Image Position:");
}

TEST_F(Picture_Browser_Test, Failed_Load_Reports_And_Changes_Nothing) {
    decoder.pictures[In_Folder("ship.bmp")] = *Pattern_Picture(200, 150);
    ASSERT_TRUE(Load_Picture_File(workspace, Folder(), "ship.bmp"));
    state.Sprite.scale = 3;
    state.Sprite.left = 17;
    state.Sprite.top = 19;
    view.create_sprite_visible = true;
    const Editor_State before = state;
    const auto cached = cache.Get();
    const Scene scene = surface.Clean_Scene();
    const Pixel_Image shown = surface.Buffer();

    const Status loaded = Load_Picture_File(workspace, Folder(), "missing.bmp");

    EXPECT_FALSE(loaded);
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_NE(view.failures[0].find(In_Folder("missing.bmp")), std::string::npos)
        << view.failures[0];
    EXPECT_EQ(loaded.message(), view.failures[0]);
    EXPECT_EQ(state.Image_Path, before.Image_Path);
    EXPECT_EQ(state.Sprite_Path, before.Sprite_Path);
    EXPECT_EQ(state.Sprite.left, before.Sprite.left);
    EXPECT_EQ(state.Sprite.top, before.Sprite.top);
    EXPECT_EQ(state.Sprite.scale, 3);
    EXPECT_EQ(cache.Get(), cached);
    EXPECT_EQ(surface.Clean_Scene().picture_area, scene.picture_area);
    EXPECT_EQ(surface.Clean_Scene().picture, scene.picture);
    EXPECT_EQ(surface.Buffer(), shown);
    EXPECT_TRUE(view.create_sprite_visible);
}

// With no earlier picture to fall back on, a failure must leave the start-up condition: empty
// paths, an empty cache and the empty picture area from SetUp.
TEST_F(Picture_Browser_Test, Failed_First_Load_Leaves_No_Picture) {
    EXPECT_FALSE(Load_Picture_File(workspace, Folder(), "missing.bmp"));
    EXPECT_FALSE(state.Picture_Loaded);
    EXPECT_TRUE(state.Image_Path.empty());
    EXPECT_TRUE(state.Sprite_Path.empty());
    EXPECT_FALSE(cache.Get());
    EXPECT_FALSE(view.preview_sprite_visible);
    EXPECT_EQ(surface.Clean_Scene().picture_area, Empty_Picture_Area);
}

// The picture shown, cut short on disk while it is read again (an editor saving in place): the
// reload is refused with that reason and the picture stays as shown; once the save is done
// the reload reads it.
TEST(Picture_Reload, A_Picture_Cut_Short_While_It_Is_Read_Again_Stays_As_Shown) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("tavimo_reload_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path original = fs::path(TAVIMO_TEST_DATA) / "testimages/good/bmp/pillow/hopper.bmp";
    fs::copy_file(original, folder / "hopper.bmp");

    Editor_State state;
    Apply_Start_Up_Values(state);
    Window_Surface surface{640, 300};
    Picture_Cache cache;
    Cutting_Decoder decoder;
    Fake_View view{state};
    view.outer_width = 640;
    view.outer_height = 300;
    Workspace workspace{state, surface, cache, decoder, view};
    ASSERT_TRUE(Load_Picture_File(workspace, folder.string(), "hopper.bmp"));
    const Pixel_Image shown = surface.Buffer();
    const auto cached = cache.Get();

    decoder.Cut_Next();
    const Status cut = Reload_Picture_File(workspace);
    EXPECT_EQ(cut.message(), "Cannot open \"" + (folder / "hopper.bmp").string() +
                                 "\": the file changed while it was read.");
    EXPECT_EQ(surface.Buffer(), shown);
    EXPECT_EQ(cache.Get(), cached);

    fs::copy_file(original, folder / "hopper.bmp", fs::copy_options::overwrite_existing);
    EXPECT_TRUE(Reload_Picture_File(workspace));
    EXPECT_EQ(surface.Buffer(), shown);
    fs::remove_all(folder);
}

} // namespace
