#pragma once

#include "conversion_options.h"
#include "convert_area.h"
#include "frame_grid.h"
#include "host/rect.h"

#include <array>
#include <optional>
#include <string>

/// A sprite's form, all of its settings but where its area lies: the sizes, the scale, the
/// options, the sheet's grid of frames and whether an animated GIF's own frames are taken.
/// The editor's area, the converter's and a recipe's settings and what the window remembers
/// each hold one.
struct Sprite_Form {
    int width = 0;
    int height = 0;
    int scale = 0;
    Conversion_Options options;
    Frame_Grid frames;
    bool gif_frames = false;
    bool operator==(const Sprite_Form&) const = default;
};

/// The form the converter, a recipe and a first start take when given none: 48 x 48 at
/// scale 1 with the plain options, one frame.
inline Sprite_Form Default_Sprite_Form() { return {48, 48, 1, {}, {}, false}; }

/// What a sprite is made of in the editor: the area's corner and the sprite's form. The
/// preview, the live panel and undo each keep one, to tell when it changed.
struct Area_Settings : Sprite_Form {
    int left = 0;
    int top = 0;
    bool operator==(const Area_Settings&) const = default;
};

/// The preview on show: what it was converted from and its levels. It stays until any of
/// what it was made of changes; the surface it is painted on knows through which view.
struct Shown_Preview {
    Area_Settings made_of;
    Sprite_Levels levels;
};

enum class Frame_Look { Pointer_Outside, Pointer_Inside, Held };

/// One of the pointer's buttons, as a flag of Pointer_Buttons.
enum class Pointer_Button : unsigned { Primary = 1, Secondary = 2, Middle = 4, Other = 8 };

/// The pointer's buttons held down at one of its events. Only the primary button held alone
/// grabs and drags the frame, so that a chord or a side button never moves it.
class Pointer_Buttons {
public:
    /// No button held.
    constexpr Pointer_Buttons() = default;
    /// That button alone.
    constexpr Pointer_Buttons(Pointer_Button button) : flags_(static_cast<unsigned>(button)) {}
    /// The buttons whose flags are set in `flags`.
    static constexpr Pointer_Buttons From_Flags(unsigned flags) {
        Pointer_Buttons buttons;
        buttons.flags_ = flags;
        return buttons;
    }
    /// These buttons and the others together.
    constexpr Pointer_Buttons operator|(Pointer_Buttons other) const {
        return From_Flags(flags_ | other.flags_);
    }
    /// The primary button held and no other: a drag.
    constexpr bool Primary_Alone() const { return *this == Pointer_Button::Primary; }
    /// The flags of the buttons held, as Pointer_Button numbers them.
    constexpr unsigned Flags() const { return flags_; }
    constexpr bool operator==(const Pointer_Buttons&) const = default;

private:
    unsigned flags_ = 0;
};

/// All of the window's working state, shared by every handler. Positions are picture pixels:
/// the area's corner (Sprite.left, Sprite.top) is its top-left corner as the converter's
/// --left and --top take it.
/// Every field starts at zero or empty; Apply_Start_Up_Values gives the window's defaults.
struct Editor_State {
    /// What the frame's middle ring tells: the pointer outside the frame or inside it, or the
    /// frame held by a press.
    Frame_Look Frame = Frame_Look::Pointer_Outside;
    /// The sprite being made: the area's corner, its sizes and scale, the conversion options,
    /// the sheet's grid of frames (the area being the first; one frame is the single sprite)
    /// and an animated GIF's own frames (never with a grid of more than one frame, which the
    /// converter refuses beside them).
    Area_Settings Sprite;
    int Anchor_X = 0;
    int Anchor_Y = 0;
    bool Picture_Loaded = false;
    /// While the picture browser is shown the keys leave the frame alone.
    bool Browser_Shown = false;
    int Last_Pointer_X = 0;
    int Last_Pointer_Y = 0;
    /// Set once the pointer has been over the window, so that its position can be shown.
    bool Pointer_Seen = false;
    /// Set once the user has zoomed or panned; a resize then keeps the view instead of centring.
    bool View_Moved = false;
    std::string Image_Path;
    int Pointer_X = 0;
    int Pointer_Y = 0;
    std::string Sprite_Path;
    /// Set by a press inside the frame: the frame then follows the pointer until the release,
    /// wherever the pointer goes.
    bool Frame_Grabbed = false;
    /// The buttons of the last pointer event, to tell a press from a move.
    Pointer_Buttons Last_Buttons;
    /// The preview painted over the area, while it still shows the area as it is.
    std::optional<Shown_Preview> Preview;
};

inline constexpr int Min_Sprite_Width = 8;
inline constexpr int Max_Sprite_Width = 128;
inline constexpr int Sprite_Width_Step = 8;
inline constexpr int Min_Sprite_Height = 1;
inline constexpr int Max_Sprite_Height = 96;
inline constexpr int Min_Sprite_Scale = 1;
inline constexpr int Max_Sprite_Scale = 20;

/// Sets the five sprite fields to the window's start-up values (400, 400, 48 x 48, scale 1).
void Apply_Start_Up_Values(Editor_State& state);

enum class Step_Direction { Up, Down };

/// Width in steps of 8, held within 8..128.
void Step_Sprite_Width(Editor_State& state, Step_Direction direction);
/// Height in steps of 1, held within 1..96.
void Step_Sprite_Height(Editor_State& state, Step_Direction direction);
/// Scale in steps of 1, held within 1..20.
void Step_Sprite_Scale(Editor_State& state, Step_Direction direction);

/// True when width, height and scale are values the steppers can reach (the sizes part of
/// Check_Sprite_Settings).
bool Sprite_Settings_Valid(int width, int height, int scale);

/// The sprite area in picture pixels: width x scale by height x scale pixels at the area's
/// corner.
Rect Sprite_Area(const Editor_State& state);

