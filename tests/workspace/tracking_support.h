#pragma once

// Shared by the tracking and nudging tests: a window made of plain fields, a text renderer
// that remembers what it drew, and the picture the frame is moved over.

#include "workspace/track_frame.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tracking_test {

inline constexpr Colour Black = Make_Colour(0, 0, 0);
inline constexpr Colour Red = Make_Colour(255, 0, 0);
inline constexpr Colour Green = Make_Colour(0, 255, 0);
inline constexpr Colour Blue = Make_Colour(0, 0, 255);

/// Everything the status row may cover: the erase box and the "Scale=" label past its end.
inline constexpr Rect Status_Region{150, 5, 441, 13};

/// One Draw_Text call as the renderer saw it.
struct Text_Call {
    int x = 0;
    int y = 0;
    std::string text;
    friend bool operator==(const Text_Call&, const Text_Call&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Text_Call& call) {
    return out << "(" << call.x << ", " << call.y << ", \"" << call.text << "\")";
}

/// Draws block glyphs, so text shows in pixels, and records every string with its position.
class Recording_Text_Renderer final : public Text_Renderer {
public:
    Rect Draw_Text(Pixel_Image& target, int x, int y, std::string_view text,
                   Colour colour) override {
        calls.push_back({x, y, std::string(text)});
        return blocks_.Draw_Text(target, x, y, text, colour);
    }

    std::vector<Text_Call> calls;

private:
    Block_Text_Renderer blocks_;
};

/// The window's controls as plain fields that record what the workspace asked of them.
class Fake_View final : public Workspace_View {
public:
    explicit Fake_View(const Editor_State& state) : state_(state) {}

    void Set_Preview_Sprite_Visible(bool visible) override { preview_sprite_visible = visible; }
    void Set_Create_Sprite_Visible(bool visible) override { create_sprite_visible = visible; }
    void Set_Browser_Visible(bool visible) override { browser_visible = visible; }
    void Set_Scale_Text(const std::string& text) override { scale_text = text; }
    int Outer_Width_Twips() const override { return outer_width_twips; }
    int Outer_Height_Twips() const override { return outer_height_twips; }
    void Picture_Area_Moved(const Rect& area) override { picture_area = area; }
    void Release_Buttons_For_Nudge() override {
        key_nudge_at_release.push_back(state_.Key_Nudge);
    }
    void Report_Failure(const std::string& message) override { failures.push_back(message); }

    bool preview_sprite_visible = false;
    bool create_sprite_visible = false;
    bool browser_visible = false;
    std::string scale_text;
    int outer_width_twips = 640 * 15;
    int outer_height_twips = 300 * 15;
    Rect picture_area;
    /// Key_Nudge as it was at each Release_Buttons_For_Nudge call.
    std::vector<int> key_nudge_at_release;
    std::vector<std::string> failures;

private:
    const Editor_State& state_;
};

/// A picture no ring colour, background or text colour can be mistaken for.
inline std::shared_ptr<const Pixel_Image> Pattern_Picture(int width, int height) {
    auto picture = std::make_shared<Pixel_Image>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->At(x, y) = Make_Colour(20 + (x * 7) % 150, 30 + (y * 5) % 150,
                                            40 + ((x ^ y) * 3) % 150);
    return picture;
}

/// The state, surface and window that Track_Frame works on.
struct Tracking_World {
    Editor_State state;
    Window_Surface surface;
    Picture_Cache cache;
    Memory_Picture_Decoder decoder;
    Recording_Text_Renderer text;
    Fake_View view{state};
    Workspace workspace{state, surface, cache, decoder, view};

    /// A surface of the given size showing `picture` (none: the empty area) in `area`.
    Tracking_World(int width, int height, Rect area, std::shared_ptr<const Pixel_Image> picture)
        : surface(width, height) {
        Scene scene;
        scene.picture_area = area;
        scene.picture = picture;
        surface.Set_Scene(scene);
        surface.Restore(surface.Bounds());
        surface.Set_Text_Renderer(&text);
        cache.Put(picture);
        state.Picture_Loaded = picture ? 1 : 0;
        surface.Take_Damage();
    }

    Rect Area() const { return surface.Clean_Scene().picture_area; }

    /// A pointer event at a window pixel, passed on in twips inside the picture area as the
    /// toolkit reports it.
    void Pointer(int x, int y, int button) {
        Track_Frame(workspace, (x - Area().left) * 15.0, (y - Area().top) * 15.0, button);
    }

    void Set_Sprite(int left, int top, int width, int height, int scale) {
        state.Sprite_Left = left;
        state.Sprite_Top = top;
        state.Sprite_Width = width;
        state.Sprite_Height = height;
        state.Sprite_Scale = scale;
    }
};

/// The usual world: a 640 x 280 window with a 200 x 150 picture at (200, 60), so the picture
/// spans x 200..399 and y 60..209 and has background all round it.
inline constexpr Rect Small_Area{200, 60, 200, 150};

/// The frame rings as the drawing rule puts them, written pixel by pixel into `image`.
inline void Paint_Frame(Pixel_Image& image, int left, int top, int w, int h, Colour ring2) {
    auto put = [&](int x, int y, Colour c) {
        if (x >= 0 && y >= 0 && x < image.width && y < image.height)
            image.At(x, y) = c;
    };
    for (int i = 1; i <= 3; ++i) {
        const Colour c = i == 2 ? ring2 : Black;
        for (int x = left - i; x <= left + w + i; ++x) {
            put(x, top - i, c);
            put(x, top + h + i, c);
        }
        for (int y = top - i; y <= top + h + i; ++y) {
            put(left - i, y, c);
            put(left + w + i, y, c);
        }
    }
}

/// The toolkit's print form, written out independently of the code under test.
inline std::string Print_Number(int n) {
    std::string text = n < 0 ? "-" : " ";
    text += std::to_string(n < 0 ? -static_cast<long long>(n) : n);
    return text;
}

/// A label followed by a number in print form: "X = 412", "Y =-3".
inline std::string Labelled(std::string_view label, int n) {
    std::string text(label);
    text += Print_Number(n);
    return text;
}

/// What the status row shows: the erased box, the four labels and, after a move, the
/// position text.
inline void Paint_Status_Row(Pixel_Image& image, bool with_position, int pointer_x,
                             int pointer_y) {
    for (int y = 5; y <= 17; ++y)
        for (int x = 150; x <= 565; ++x)
            if (x < image.width && y < image.height)
                image.At(x, y) = Background_Colour;
    Block_Text_Renderer blocks;
    blocks.Draw_Text(image, 360, 5, "Sprite Size:", Text_Colour);
    blocks.Draw_Text(image, 425, 5, "X=", Text_Colour);
    blocks.Draw_Text(image, 490, 5, "Y=", Text_Colour);
    blocks.Draw_Text(image, 555, 5, "Scale=", Text_Colour);
    if (with_position) {
        blocks.Draw_Text(image, 150, 5, "Image Position:", Text_Colour);
        blocks.Draw_Text(image, 240, 5, Labelled("X =", pointer_x), Text_Colour);
        blocks.Draw_Text(image, 290, 5, Labelled("Y =", pointer_y), Text_Colour);
    }
}

/// The clean scene over the whole surface.
inline Pixel_Image Clean_Image(const Window_Surface& surface) {
    Window_Surface copy(surface.Width(), surface.Height());
    copy.Set_Scene(surface.Clean_Scene());
    copy.Restore(copy.Bounds());
    return copy.Buffer();
}

/// Compares two images of the same size and names the first differing pixel.
inline testing::AssertionResult Same_Pixels(const Pixel_Image& actual,
                                            const Pixel_Image& expected) {
    if (actual.width != expected.width || actual.height != expected.height)
        return testing::AssertionFailure() << "size " << actual.width << "x" << actual.height
                                           << ", expected " << expected.width << "x"
                                           << expected.height;
    if (actual.pixels == expected.pixels)
        return testing::AssertionSuccess();
    long differing = 0;
    int first_x = -1;
    int first_y = -1;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.At(x, y) != expected.At(x, y)) {
                if (differing++ == 0) {
                    first_x = x;
                    first_y = y;
                }
            }
    if (differing == 0)
        return testing::AssertionSuccess();
    auto hex = [](Colour c) {
        std::ostringstream out;
        out << "0x" << std::hex << std::setw(8) << std::setfill('0') << c;
        return out.str();
    };
    return testing::AssertionFailure()
           << differing << " pixels differ; first at (" << first_x << ", " << first_y
           << "): " << hex(actual.At(first_x, first_y)) << ", expected "
           << hex(expected.At(first_x, first_y));
}

} // namespace tracking_test
