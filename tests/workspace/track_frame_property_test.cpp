// Over random runs of pointer moves, presses, drags, nudges, size steps, previews, picture
// loads and window resizes, the surface after every tracking call that moved must be exactly
// what a complete repaint would give: the whole clean scene, then the status row, then the
// frame where the drawing rule puts it. Tracking itself only repaints what was drawn, so this
// is what shows that nothing drawn earlier is ever left behind.

#include "tracking_support.h"

#include "workspace/keyboard_nudge.h"
#include "workspace/paint_preview.h"
#include "workspace/picture_browser.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <sstream>
#include <string>

namespace tracking_test {
namespace {

// The reference, built on a surface of its own from the state after the call.
Pixel_Image Full_Repaint(const Window_Surface& surface, const Editor_State& s) {
    Window_Surface reference(surface.Width(), surface.Height());
    reference.Set_Scene(surface.Clean_Scene());
    reference.Restore(reference.Bounds());
    Pixel_Image image = reference.Buffer();
    Paint_Status_Row(image, true, s.Pointer_X, s.Pointer_Y);

    if (s.Picture_Loaded != 1)
        return image;
    const Rect area = surface.Clean_Scene().picture_area;
    const int w = s.Sprite_Width * s.Sprite_Scale;
    const int h = s.Sprite_Height * s.Sprite_Scale;
    const int dx = s.Sprite_Left - area.left;
    const int dy = s.Sprite_Top - area.top;
    const bool out_x = dx <= 2 || area.width - dx - w <= 3;
    const bool out_y = dy <= 2 || area.height - dy - h <= 2;
    if (out_x && out_y)
        return image;
    const int left = out_x ? s.Drawn_Left : s.Sprite_Left;
    const int top = out_y ? s.Drawn_Top : s.Sprite_Top;
    Paint_Frame(image, left, top, w, h,
                Make_Colour(s.Ring_Red[1], s.Ring_Green[1], s.Ring_Blue[1]));
    return image;
}

class Random_Run {
public:
    explicit Random_Run(unsigned seed) : random_(seed) {
        world_.decoder.pictures["/pics/small.bmp"] = *Pattern_Picture(200, 150);
        // Wider than the window: placed at a negative left.
        world_.decoder.pictures["/pics/wide.bmp"] = *Pattern_Picture(900, 120);
        world_.decoder.pictures["/pics/tall.gif"] = *Pattern_Picture(90, 420);
        Apply_Start_Up_Values(world_.state);
        if (Chance(2))
            Load();
    }

    /// Runs `steps` random actions; returns a description of the first failure, if any.
    std::string Run(int steps) {
        for (int step = 0; step < steps; ++step) {
            const std::string failure = One_Action();
            if (!failure.empty()) {
                std::ostringstream out;
                out << "step " << step << ": " << failure << "\nlast actions:";
                for (const std::string& a : history_)
                    out << "\n  " << a;
                return out.str();
            }
        }
        return {};
    }

    int Moved_Calls() const { return moved_calls_; }

private:
    Tracking_World world_{620, 240, Empty_Picture_Area, nullptr};
    std::mt19937 random_;
    std::deque<std::string> history_;
    int pointer_x_ = 0;
    int pointer_y_ = 0;
    int moved_calls_ = 0;

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int one_in) { return Between(1, one_in) == 1; }

    void Note(std::string action) {
        history_.push_back(std::move(action));
        if (history_.size() > 12)
            history_.pop_front();
    }

    void Load() {
        static const char* const names[] = {"small.bmp", "wide.bmp", "tall.gif"};
        const char* name = names[Between(0, 2)];
        Note(std::string("load ") + name);
        ASSERT_TRUE(File1_Click(world_.workspace, "/pics", name).ok());
    }

    int Button() {
        static const int buttons[] = {0, 1, 1, 1, 2, 3, 4, 5};
        return buttons[Between(0, 7)];
    }

    // A pointer event at the current position, sometimes off the whole pixel.
    std::string Pointer_Event(int button) {
        const Rect area = world_.Area();
        double x = (pointer_x_ - area.left) * 15.0;
        double y = (pointer_y_ - area.top) * 15.0;
        if (Chance(4)) {
            x += Between(-7, 7);
            y += Between(-7, 7);
        }
        std::ostringstream action;
        action << "pointer " << x << "," << y << " button " << button;
        Note(action.str());
        return Checked_Track([&] { Track_Frame(world_.workspace, x, y, button); });
    }

    // Runs one tracking call and, if it moved, compares the surface with the full repaint.
    template <class F> std::string Checked_Track(F call) {
        const int last_x = world_.state.Last_Pointer_X;
        const int last_y = world_.state.Last_Pointer_Y;
        call();
        const Editor_State& s = world_.state;
        if (s.Pointer_X == last_x && s.Pointer_Y == last_y)
            return {};
        ++moved_calls_;
        const testing::AssertionResult same =
            Same_Pixels(world_.surface.Buffer(), Full_Repaint(world_.surface, s));
        if (same)
            return {};
        std::ostringstream out;
        out << same.message() << " (pointer " << s.Pointer_X << "," << s.Pointer_Y
            << ", sprite " << s.Sprite_Left << "," << s.Sprite_Top << " "
            << s.Sprite_Width << "x" << s.Sprite_Height << "*" << s.Sprite_Scale << ", drawn "
            << s.Drawn_Left << "," << s.Drawn_Top << ")";
        return out.str();
    }

    std::string One_Action() {
        Editor_State& s = world_.state;
        const int w = s.Sprite_Width * s.Sprite_Scale;
        const int h = s.Sprite_Height * s.Sprite_Scale;
        switch (Between(0, 15)) {
        case 0:
        case 1:
        case 2: // anywhere over the window, and a little past it
            pointer_x_ = Between(-30, world_.surface.Width() + 30);
            pointer_y_ = Between(-30, world_.surface.Height() + 30);
            return Pointer_Event(Chance(3) ? Button() : 0);
        case 3:
        case 4: // into or near the frame
            pointer_x_ = s.Sprite_Left + Between(-4, w + 4);
            pointer_y_ = s.Sprite_Top + Between(-4, h + 4);
            return Pointer_Event(Chance(2) ? Button() : 0);
        case 5: // a press where the pointer is
            return Pointer_Event(Button());
        case 6:
        case 7:
        case 8: // a drag
            pointer_x_ += Between(-6, 6);
            pointer_y_ += Between(-6, 6);
            return Pointer_Event(Chance(6) ? Button() : 1);
        case 9:
        case 10: { // a key
            static const int keys[] = {37, 38, 39, 40, 98, 100, 102, 104, 65, 99};
            const int key = keys[Between(0, 9)];
            Note("key " + std::to_string(key));
            return Checked_Track([&] { Key_Down(world_.workspace, key); });
        }
        case 11: { // a size step
            const Step_Direction d = Chance(2) ? Step_Direction::Up : Step_Direction::Down;
            const int which = Between(0, 2);
            Note(std::string("step ") + "whs"[which] + (d == Step_Direction::Up ? "+" : "-"));
            if (which == 0)
                Step_Sprite_Width(s, d);
            else if (which == 1)
                Step_Sprite_Height(s, d);
            else
                Step_Sprite_Scale(s, d);
            return {};
        }
        case 12:
            Note("preview");
            Paint_Preview(s, world_.surface, &world_.view);
            return {};
        case 13:
            if (Chance(4))
                Load();
            return {};
        case 14:
            if (Chance(6)) {
                const int width = Chance(2) ? 620 : 600;
                const int height = Chance(2) ? 240 : 300;
                Note("resize " + std::to_string(width) + "x" + std::to_string(height));
                world_.surface.Resize(width, height);
            }
            return {};
        default: // the browser shown or hidden again: keys do nothing while it is up
            s.Browser_State = s.Browser_State == 0 ? 2 : 0;
            Note("browser " + std::to_string(s.Browser_State));
            return {};
        }
    }
};

TEST(Track_Frame_Property, Surface_Equals_A_Full_Repaint_After_Every_Move) {
    int moved = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        Random_Run run(seed);
        const std::string failure = run.Run(300);
        ASSERT_TRUE(failure.empty()) << "seed " << seed << ", " << failure;
        moved += run.Moved_Calls();
    }
    // The runs must have exercised the comparison, not skipped it.
    EXPECT_GT(moved, 2000);
}

} // namespace
} // namespace tracking_test
