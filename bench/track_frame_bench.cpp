// One pointer move that redraws the frame over a 4000 x 3000 picture, against one plain copy
// of that picture: a move repaints what the last call drew and draws the frame again, so its
// cost follows the frame's outline and must stay a small fraction of the copy. And one pan step
// over an 8000 x 6000 picture at 1/2, which repaints one window's worth from the clean picture.

#include "core/editor_state.h"
#include "host/picture_cache.h"
#include "host/picture_decoder.h"
#include "workspace/picture_view.h"
#include "workspace/text_renderer.h"
#include "workspace/track_frame.h"
#include "workspace/window_surface.h"
#include "workspace/workspace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Picture_Width = 4000;
constexpr int Picture_Height = 3000;
constexpr int Toolbar_Height = 24;

std::shared_ptr<const Pixel_Image> Large_Picture() {
    static const std::shared_ptr<const Pixel_Image> picture = [] {
        auto p = std::make_shared<Pixel_Image>(Picture_Width, Picture_Height);
        for (int y = 0; y < Picture_Height; ++y)
            for (int x = 0; x < Picture_Width; ++x)
                p->At(x, y) = Make_Colour((x / 3) & 255, (y / 2) & 255, (x ^ y) & 255);
        return p;
    }();
    return picture;
}

class Quiet_View final : public Workspace_View {
public:
    void Set_Create_Sprite_Visible(bool) override {}
    void Set_Preview_Sprite_Visible(bool) override {}
    void Set_Browser_Visible(bool) override {}
    void Set_Scale_Text(const std::string&) override {}
    int Outer_Width() const override { return Picture_Width; }
    int Outer_Height() const override { return Picture_Height + Toolbar_Height; }
    void Picture_Area_Moved(const Rect&) override {}
    void Release_Buttons_For_Nudge() override {}
    void Report_Failure(const Status&) override {}
};

// A window as large as the picture, so that the whole frame is on it and drawn.
struct Large_Window {
    Editor_State state;
    Window_Surface surface{Picture_Width, Picture_Height + Toolbar_Height};
    Picture_Cache cache;
    Memory_Picture_Decoder decoder;
    Block_Text_Renderer text;
    Quiet_View view;
    Workspace workspace{state, surface, cache, decoder, view};

    Large_Window() {
        Scene scene = Scene::Showing(Large_Picture(), View_Transform::At(0, Toolbar_Height));
        surface.Set_Scene(scene);
        surface.Restore(surface.Bounds());
        surface.Set_Text_Renderer(&text);
        cache.Put(scene.picture);
        Apply_Start_Up_Values(state);
        state.Sprite.width = 128;
        state.Sprite.height = 96;
        state.Sprite.scale = 20; // 2560 x 1920 pixels
        state.Sprite.left = 700;
        state.Sprite.top = 500;
        state.Picture_Loaded = true;
        // Into the frame, and the button goes down there: the drag below holds the frame.
        Track_Frame(workspace, 1000, 1000, {});
        Track_Frame(workspace, 1000, 1000, Pointer_Button::Primary);
        surface.Take_Damage();
    }
};

void BM_Track_Frame_Move_Large(benchmark::State& bench) {
    Large_Window window;
    int step = 1;
    for (auto _ : bench) {
        // Drag between two positions inside the frame, so every call moves it and redraws.
        const int x = 1000 + (step++ & 1);
        Track_Frame(window.workspace, x, 1000, Pointer_Button::Primary);
        // The window takes the changed rectangles after every event.
        std::vector<Rect> damage = window.surface.Take_Damage();
        benchmark::DoNotOptimize(damage.data());
        benchmark::ClobberMemory();
    }
    if (window.state.Sprite.left < 700 || window.state.Sprite.left > 701)
        bench.SkipWithError("the frame did not follow the drag");
}
BENCHMARK(BM_Track_Frame_Move_Large);

void BM_Copy_Picture_Large(benchmark::State& bench) {
    const std::shared_ptr<const Pixel_Image> picture = Large_Picture();
    std::vector<Colour> copy(picture->pixels.size());
    for (auto _ : bench) {
        std::copy(picture->pixels.begin(), picture->pixels.end(), copy.begin());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Copy_Picture_Large);

// A full-HD window showing a picture far larger than itself.
struct Huge_Picture_Window {
    static constexpr int Width = 1920;
    static constexpr int Height = 1080;
    Editor_State state;
    Window_Surface surface{Width, Height};
    Picture_Cache cache;
    Memory_Picture_Decoder decoder;
    Block_Text_Renderer text;
    Quiet_View view;
    Workspace workspace{state, surface, cache, decoder, view};

    Huge_Picture_Window() {
        auto picture = std::make_shared<Pixel_Image>(8000, 6000);
        for (int y = 0; y < picture->height; ++y) {
            Colour* row = picture->Row(y);
            for (int x = 0; x < picture->width; ++x)
                row[x] = Make_Colour((x / 5) & 255, (y / 3) & 255, (x + y) & 255);
        }
        cache.Put(picture);
        surface.Set_Text_Renderer(&text);
        Apply_Start_Up_Values(state);
        state.Picture_Loaded = true;
        state.Sprite.left = 3900;
        state.Sprite.top = 2900;
        View_Transform half = View_Transform::At(-1000, -1000);
        half.Zoom_Log2 = -1;
        Show_Picture(workspace, half);
        surface.Take_Damage();
    }
};

void BM_Pan_Step_Large(benchmark::State& bench) {
    Huge_Picture_Window window;
    int step = 0;
    for (auto _ : bench) {
        // Back and forth by 64 window pixels, so the view stays over the picture.
        Pan_View(window.workspace, (step++ & 1) ? 64 : -64, 0);
        std::vector<Rect> damage = window.surface.Take_Damage();
        benchmark::DoNotOptimize(damage.data());
        benchmark::ClobberMemory();
    }
    if (window.surface.Clean_Scene().view.Zoom_Log2 != -1)
        bench.SkipWithError("the view lost its zoom");
}
BENCHMARK(BM_Pan_Step_Large);

// The surface's half of BM_Window_Drag_Step_Sheet: a drag step of a sheet of N x N frames of
// the first start's area (the argument), its lines reaching past the window's bottom as they
// do there, without the widgets that show it.
void BM_Track_Sheet_Move(benchmark::State& bench) {
    Huge_Picture_Window window;
    const int side = static_cast<int>(bench.range(0));
    window.state.Sprite.frames.columns = side;
    window.state.Sprite.frames.rows = side;
    Show_Picture(window.workspace, View_Transform::At(960 - 3900, 540 - 2900));
    Track_Frame(window.workspace, 980, 560, {});
    Track_Frame(window.workspace, 980, 560, Pointer_Button::Primary);
    window.surface.Take_Damage();
    int step = 1;
    for (auto _ : bench) {
        Track_Frame(window.workspace, 980 + (step++ & 1), 560, Pointer_Button::Primary);
        std::vector<Rect> damage = window.surface.Take_Damage();
        benchmark::DoNotOptimize(damage.data());
        benchmark::ClobberMemory();
    }
    if (window.state.Sprite.left < 3900 || window.state.Sprite.left > 3901)
        bench.SkipWithError("the frame did not follow the drag");
}
BENCHMARK(BM_Track_Sheet_Move)->Arg(1)->Arg(16);

} // namespace
