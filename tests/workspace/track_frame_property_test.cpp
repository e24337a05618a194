// Over random runs of pointer moves, presses, drags, nudges, size steps, previews, picture
// loads, window resizes, zooms and pans, the surface after every step but a preview must be
// exactly what a complete repaint would give: the whole clean scene, then the status row, then
// the frame around the area that Create would write, through the view. Tracking itself only
// repaints what was drawn, so this is what shows that nothing drawn earlier is ever left
// behind, and that the frame never shows another area than the one converted.

#include "tracking_support.h"

#include "workspace/keyboard_nudge.h"
#include "workspace/paint_preview.h"
#include "workspace/picture_browser.h"
#include "workspace/picture_view.h"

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
    const View_Transform& view = surface.Clean_Scene().view;
    if (!s.Picture_Loaded) {
        Paint_Status_Row(image, s, view.Percent());
        return image;
    }
    // The area Create converts, in picture pixels, taken through the view.
    const int left = view.Window_X(s.Sprite.left);
    const int top = view.Window_Y(s.Sprite.top);
    const int right = view.Window_X(s.Sprite.left + s.Sprite.width * s.Sprite.scale);
    const int bottom = view.Window_Y(s.Sprite.top + s.Sprite.height * s.Sprite.scale);
    // A preview that still shows the area stays under the frame.
    if (s.Preview && Preview_Still_Shows_The_Area(s)) {
        Editor_State shown = s;
        Paint_Preview_Levels(shown, reference);
        image = reference.Buffer();
    }
    Paint_Frame(image, left, top, right - left, bottom - top, Frame_Ring_Colour(s, 2));
    // The status row goes on last, over anything reaching under the toolbar.
    Paint_Status_Row(image, s, view.Percent());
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
        // As the window does at start-up: the labels are there from the first moment.
        Show_Frame(world_.workspace);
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

    int Checked_Steps() const { return checked_; }

private:
    Tracking_World world_{620, 240, Empty_Picture_Area, nullptr};
    std::mt19937 random_;
    std::deque<std::string> history_;
    bool previewed_ = false;
    int pointer_x_ = 0;
    int pointer_y_ = 0;
    int checked_ = 0;

    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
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
        ASSERT_TRUE(Load_Picture_File(world_.workspace, "/pics", name).ok());
    }

    unsigned Button() {
        static const unsigned buttons[] = {0, 1, 1, 1, 2, 3, 4, 5};
        return buttons[Between(0, 7)];
    }

    // A pointer event at the current window position.
    std::string Pointer_Event(unsigned button) {
        std::ostringstream action;
        action << "pointer " << pointer_x_ << "," << pointer_y_ << " button " << button;
        Note(action.str());
        return Checked_Track([&] {
            Track_Frame(world_.workspace, pointer_x_, pointer_y_,
                        Pointer_Buttons::From_Flags(button));
        });
    }

    // Runs one step and compares the surface with the full repaint. A preview stays until a
    // step redraws the frame (a move, a nudge, a size step, a load, a zoom or pan), so after
    // one the comparison starts again once the surface shows no preview.
    template <class F> std::string Checked_Track(F call) {
        call();
        const Editor_State& s = world_.state;
        if (previewed_) {
            if (Same_Pixels(world_.surface.Buffer(), Full_Repaint(world_.surface, s)))
                previewed_ = false;
            return {};
        }
        ++checked_;
        const testing::AssertionResult same =
            Same_Pixels(world_.surface.Buffer(), Full_Repaint(world_.surface, s));
        if (same)
            return {};
        std::ostringstream out;
        out << same.message() << " (pointer " << s.Pointer_X << "," << s.Pointer_Y << ", sprite "
            << s.Sprite.left << "," << s.Sprite.top << " " << s.Sprite.width << "x"
            << s.Sprite.height << "*" << s.Sprite.scale << ", zoom "
            << world_.surface.Clean_Scene().view.Zoom_Log2 << ")";
        return out.str();
    }

    std::string One_Action() {
        Editor_State& s = world_.state;
        const View_Transform& view = world_.surface.Clean_Scene().view;
        const int w = s.Sprite.width * s.Sprite.scale;
        const int h = s.Sprite.height * s.Sprite.scale;
        switch (Between(0, 19)) {
        case 0:
        case 1:
        case 2: // anywhere over the window, and a little past it
            pointer_x_ = Between(-30, world_.surface.Width() + 30);
            pointer_y_ = Between(-30, world_.surface.Height() + 30);
            return Pointer_Event(Chance(3) ? Button() : 0);
        case 3:
        case 4: // into or near the frame
            pointer_x_ = view.Window_X(s.Sprite.left + Between(-4, w + 4));
            pointer_y_ = view.Window_Y(s.Sprite.top + Between(-4, h + 4));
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
            static const Nudge_Direction keys[] = {Nudge_Direction::Up, Nudge_Direction::Down,
                                                   Nudge_Direction::Left, Nudge_Direction::Right};
            const int key = Between(0, 3);
            Note(std::string("key ") + "udlr"[key]);
            return Checked_Track([&] { Key_Down(world_.workspace, keys[key]); });
        }
        case 11: { // a size step
            const Step_Direction d = Chance(2) ? Step_Direction::Up : Step_Direction::Down;
            const int which = Between(0, 2);
            Note(std::string("step ") + "whs"[which] + (d == Step_Direction::Up ? "+" : "-"));
            return Checked_Track([&] {
                if (which == 0)
                    Step_Sprite_Width(s, d);
                else if (which == 1)
                    Step_Sprite_Height(s, d);
                else
                    Step_Sprite_Scale(s, d);
                Show_Frame(world_.workspace);
            });
        }
        case 12:
            Note("preview");
            Paint_Preview(s, world_.surface, &world_.view);
            previewed_ = true;
            return {};
        case 13:
            if (Chance(4))
                return Checked_Track([&] { Load(); });
            return {};
        case 14: {
            const int width = Chance(2) ? 620 : 600;
            const int height = Chance(2) ? 240 : 300;
            Note("resize " + std::to_string(width) + "x" + std::to_string(height));
            return Checked_Track([&] {
                const Rect old_room = world_.view.Picture_Room();
                world_.view.outer_width = width;
                world_.view.outer_height = height;
                world_.surface.Resize(width, height);
                Window_Resized(world_.workspace, old_room);
            });
        }
        case 15:
        case 16: { // a zoom about a point of the window, or about its middle
            const int steps = Chance(2) ? 1 : -1;
            const int x = Between(0, world_.surface.Width() - 1);
            const int y = Between(0, world_.surface.Height() - 1);
            Note("zoom " + std::to_string(steps) + " at " + std::to_string(x) + "," +
                 std::to_string(y));
            return Checked_Track([&] {
                if (Chance(3))
                    Zoom_View_About_Centre(world_.workspace, steps);
                else
                    Zoom_View(world_.workspace, steps, x, y);
            });
        }
        case 17: { // a pan
            const int dx = Between(-80, 80);
            const int dy = Between(-80, 80);
            Note("pan " + std::to_string(dx) + "," + std::to_string(dy));
            return Checked_Track([&] { Pan_View(world_.workspace, dx, dy); });
        }
        case 18:
            Note(Chance(2) ? "fit" : "100 %");
            return Checked_Track([&] {
                if (history_.back() == "fit")
                    Fit_View(world_.workspace);
                else
                    Actual_Size_View(world_.workspace);
            });
        default: // the browser shown or hidden again: keys do nothing while it is up
            s.Browser_Shown = !s.Browser_Shown;
            Note(s.Browser_Shown ? "browser shown" : "browser hidden");
            return {};
        }
    }
};

TEST(Track_Frame_Property, Surface_Equals_A_Full_Repaint_After_Every_Move) {
    int checked = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        Random_Run run(seed);
        const std::string failure = run.Run(300);
        ASSERT_TRUE(failure.empty()) << "seed " << seed << ", " << failure;
        checked += run.Checked_Steps();
    }
    // The runs must have exercised the comparison, not skipped it.
    EXPECT_GT(checked, 4000);
}

} // namespace
} // namespace tracking_test
