#pragma once

// Shared by the tracking and nudging tests: a window made of plain fields, a text renderer
// that remembers what it drew, and the picture the frame is moved over.

#include "workspace/track_frame.h"
#include "workspace/window_layout.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tracking_test {

inline constexpr Colour Black = Make_Colour(0, 0, 0);
/// The outer ring, which keeps the middle ring's colour clear of the picture beside it.
inline constexpr Colour White = Make_Colour(255, 255, 255);
inline constexpr Colour Red = Make_Colour(255, 0, 0);
inline constexpr Colour Green = Make_Colour(0, 255, 0);
inline constexpr Colour Blue = Make_Colour(0, 0, 255);

/// Everything the status row may cover: the erase box and the "Scale=" label past its end.
inline constexpr Rect Status_Region{150, 5, 441, 13};
/// Where the area's converter options and the zoom are shown.
inline constexpr Rect Area_Text_Region = Window_Layout::Area_Text_Box;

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
    int Outer_Width() const override { return outer_width; }
    int Outer_Height() const override { return outer_height; }
    void Picture_Area_Moved(const Rect& area) override { picture_area = area; }
    void Release_Buttons_For_Nudge() override {
        area_at_release.push_back({state_.Sprite.left, state_.Sprite.top});
    }
    void Report_Failure(const Status& failure) override { failures.push_back(failure.message()); }

    bool preview_sprite_visible = false;
    bool create_sprite_visible = false;
    bool browser_visible = false;
    std::string scale_text;
    int outer_width = 640;
    int outer_height = 300;
    Rect picture_area;
    /// The area's corner as it was at each Release_Buttons_For_Nudge call.
    std::vector<std::pair<int, int>> area_at_release;
    std::vector<std::string> failures;

private:
    const Editor_State& state_;
};

/// A picture no ring colour, background or text colour can be mistaken for.
inline std::shared_ptr<const Pixel_Image> Pattern_Picture(int width, int height) {
    auto picture = std::make_shared<Pixel_Image>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->At(x, y) =
                Make_Colour(20 + (x * 7) % 150, 30 + (y * 5) % 150, 40 + ((x ^ y) * 3) % 150);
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
        Scene scene = Scene::Showing(picture, View_Transform::At(area.left, area.top));
        scene.picture_area = area;
        surface.Set_Scene(scene);
        surface.Restore(surface.Bounds());
        surface.Set_Text_Renderer(&text);
        cache.Put(picture);
        state.Picture_Loaded = picture != nullptr;
        surface.Take_Damage();
    }

    Rect Area() const { return surface.Clean_Scene().picture_area; }

    /// A pointer event at a window pixel; the cases' tables give the buttons held as their
    /// flags (1 the primary alone, 0 none).
    void Pointer(int x, int y, unsigned buttons) {
        Track_Frame(workspace, x, y, Pointer_Buttons::From_Flags(buttons));
    }

    /// Puts the area's corner at window pixel (left, top), as the view shows it at 100 %.
    void Set_Sprite(int left, int top, int width, int height, int scale) {
        state.Sprite.left = left - Area().left;
        state.Sprite.top = top - Area().top;
        state.Sprite.width = width;
        state.Sprite.height = height;
        state.Sprite.scale = scale;
    }
};

/// The usual world: a 640 x 280 window with a 200 x 150 picture at (200, 60), so the picture
/// spans x 200..399 and y 60..209 and has background all round it.
inline constexpr Rect Small_Area{200, 60, 200, 150};

/// The frame rings as the drawing rule puts them, written pixel by pixel into `image`: ring i
/// exactly i pixels outside the w x h window pixels from (left, top), on all four sides.
inline void Paint_Frame(Pixel_Image& image, int left, int top, int w, int h, Colour ring2) {
    auto put = [&](int x, int y, Colour c) {
        if (x >= 0 && y >= 0 && x < image.width && y < image.height)
            image.At(x, y) = c;
    };
    for (int i = 1; i <= 3; ++i) {
        const Colour c = i == 1 ? Black : i == 2 ? ring2 : White;
        for (int x = left - i; x <= left + w - 1 + i; ++x) {
            put(x, top - i, c);
            put(x, top + h - 1 + i, c);
        }
        for (int y = top - i; y <= top + h - 1 + i; ++y) {
            put(left - i, y, c);
            put(left + w - 1 + i, y, c);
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

/// What the status row shows: the erased box, the labels, the pointer's picture pixel once it
/// has been seen and, with a picture, the area as the converter's options and the zoom.
inline void Paint_Status_Row(Pixel_Image& image, const Editor_State& s, int percent = 100) {
    const auto erase = [&](const Rect& box) {
        for (int y = box.top; y < box.Bottom(); ++y)
            for (int x = box.left; x < box.Right(); ++x)
                if (x < image.width && y < image.height)
                    image.At(x, y) = Background_Colour;
    };
    erase(Window_Layout::Status_Row_Box);
    Block_Text_Renderer blocks;
    blocks.Draw_Text(image, 150, 5, "Image Position:", Text_Colour);
    if (s.Pointer_Seen) {
        blocks.Draw_Text(image, 240, 5, Labelled("X =", s.Pointer_X), Text_Colour);
        blocks.Draw_Text(image, 290, 5, Labelled("Y =", s.Pointer_Y), Text_Colour);
    }
    blocks.Draw_Text(image, 360, 5, "Sprite Size:", Text_Colour);
    blocks.Draw_Text(image, 425, 5, "X=", Text_Colour);
    blocks.Draw_Text(image, 490, 5, "Y=", Text_Colour);
    blocks.Draw_Text(image, 555, 5, "Scale=", Text_Colour);
    erase(Area_Text_Region);
    if (s.Picture_Loaded) {
        const std::string area =
            "--left " + std::to_string(s.Sprite.left) + " --top " + std::to_string(s.Sprite.top);
        blocks.Draw_Text(image, Area_Text_Region.left, 5, area, Text_Colour);
        // The zoom follows 12 pixels after the area text.
        const int end =
            Area_Text_Region.left + Block_Text_Renderer::Advance * static_cast<int>(area.size());
        blocks.Draw_Text(image, end + 12, 5, std::to_string(percent) + " %", Text_Colour);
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
        return testing::AssertionFailure()
               << "size " << actual.width << "x" << actual.height << ", expected " << expected.width
               << "x" << expected.height;
    if (actual.pixels == expected.pixels)
        return testing::AssertionSuccess();
    long differing = 0;
    int first_x = -1;
    int first_y = -1;
    Rect spread;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.At(x, y) != expected.At(x, y)) {
                spread = spread.United({x, y, 1, 1});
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
           << hex(expected.At(first_x, first_y)) << "; all within " << spread.width << " x "
           << spread.height << " at (" << spread.left << ", " << spread.top << ")";
}

} // namespace tracking_test
