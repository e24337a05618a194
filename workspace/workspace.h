#pragma once

#include "core/editor_state.h"
#include "host/picture_cache.h"
#include "host/picture_decoder.h"
#include "workspace/window_surface.h"
#include "workspace_view.h"

/// What the workspace's handlers work on: the window's state and surface, the clean copy of
/// the picture, the decoder and the window's controls. All of it is owned by the window.
struct Workspace {
    Editor_State& state;
    Window_Surface& surface;
    Picture_Cache& cache;
    Picture_Decoder& decoder;
    Workspace_View& view;
};

/// The picture area before any picture is loaded: 4000 x 3000 pixels at (0, 24).
inline constexpr Rect Empty_Picture_Area{0, 24, 4000, 3000};
