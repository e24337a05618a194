#pragma once

#include "action_buttons.h"
#include "core/convert_area.h"
#include "core/editor_state.h"
#include "core/picture.h"
#include "host/clock.h"
#include "host/result.h"
#include "host/text_file_output.h"
#include "workspace/window_surface.h"

#include <vector>

/// The conversion's settings as the window holds them.
Conversion_Settings Settings_Of(const Editor_State& state);

/// The clean picture the surface shows, in picture pixels, as the conversion takes it whatever
/// the view shows; none when no picture is loaded.
Picture Shown_Picture(const Window_Surface& surface);

/// The clean picture with at least `area`'s pixels exact (in picture pixels): the shown one,
/// or for a picture shown reduced, the area read from its file at full size, with the
/// decoder's refusal when that fails.
Result<Picture> Exact_Picture(const Window_Surface& surface, const Rect& area);

/// Converts the sprite area (in picture pixels) from the clean picture and the background beyond
/// it with the state's options and paints it in place through the view: one uniform block of
/// grey 64 x level per sprite pixel, s x s picture pixels large, exactly over the area; keeps
/// it as the state's Preview and shows Create_Sprite.
/// Nothing drawn over the window can get into a sprite, and the result does not depend on how
/// much of the area the window shows. Settings the core refuses paint nothing. An animation's
/// frame other than the one shown (`frame`, of the same size) is converted instead when given.
Sprite_Levels Paint_Preview(Editor_State& state, Window_Surface& surface,
                            Action_Buttons* buttons = nullptr, const Picture* frame = nullptr);

/// True while the state's preview was made of the area, sizes, scale and options as they are.
bool Preview_Still_Shows_The_Area(const Editor_State& state);

/// Paints the state's preview again from its levels through the surface's view (after a zoom
/// or pan, or once the frame was drawn over it).
void Paint_Preview_Levels(Editor_State& state, Window_Surface& surface);

/// Paints the preview, then writes the sprite file of its levels to Sprite_Path and hides
/// Create_Sprite. On failure an earlier file of that name is left as it was, Create_Sprite
/// stays shown and the status carries the message. A sheet writes all of its frames, and with
/// Gif_Frames the area of each of `gif_frames` (see Write_Sheet_File); the preview is then of
/// `shown_frame` of them.
Status Create_Sprite_File(Editor_State& state, Window_Surface& surface, const Clock& clock,
                          Text_File_Output& output, Action_Buttons* buttons = nullptr,
                          const std::vector<Picture>& gif_frames = {}, int shown_frame = 0);
