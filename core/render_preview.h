#pragma once

#include "action_buttons.h"
#include "editor_state.h"
#include "host/window_surface.h"

#include <cstdint>
#include <vector>

/// The four-level sprite a preview produced: one level 0..3 per sprite pixel, row-major.
struct Sprite_Levels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> levels;

    int At(int x, int y) const { return levels[static_cast<std::size_t>(y * width + x)]; }
};

/// Paints the four-grey-level rendering of the sprite area onto the surface, one uniform
/// s x s block per sprite pixel, plus the grey but unquantised column and row on its right and
/// bottom, and shows Create_Sprite. The area is taken from the clean scene (picture and
/// background), so nothing drawn over the window can get into a sprite, and the result does
/// not depend on how much of the area the window shows.
Sprite_Levels Render_Preview(Editor_State& state, Window_Surface& surface,
                             Action_Buttons* buttons = nullptr);
