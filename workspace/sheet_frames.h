#pragma once

#include "core/convert_area.h"
#include "core/editor_state.h"
#include "core/picture.h"
#include "host/clock.h"
#include "host/colour.h"
#include "host/result.h"
#include "host/text_file_output.h"
#include "workspace/window_surface.h"

#include <string>
#include <vector>

/// The outline of a sheet's frames beside the area's own: magenta, which no grey and neither a
/// light nor a dark picture hides.
inline constexpr Colour Sheet_Outline_Colour = Make_Colour(255, 0, 255);

/// Every frame's area of the state's grid in picture pixels, in reading order, the first being
/// Sprite_Area; a grid the core refuses (more frames than a sprite file holds), and a GIF's own
/// frames, which all lie at the one area, give the area alone.
std::vector<Rect> Sheet_Frame_Areas(const Editor_State& state);

/// Draws a one-pixel outline around every frame but the first, exactly where the frame's
/// ring 1 would lie: one window pixel outside the frame's area through the view, clipped to
/// the surface. Nothing is drawn for a single frame.
void Draw_Sheet_Outlines(Window_Surface& surface, const Editor_State& state);

/// The conversion of frame `frame` (from 0, held to the grid) with its block means, as Create
/// writes it; for the live sprite panel.
Result<Area_Conversion> Convert_Sheet_Frame(const Editor_State& state,
                                            const Window_Surface& surface, int frame);

/// The sprite file Create writes for the state's frames, named `sprite_path`: the converter's
/// file for the same picture, area, options, --frames and --step, or with Gif_Frames the
/// area of each of `gif_frames` (the GIF's frames as Load_Picture_Frames gives them) as
/// --gif-frames writes it. With one frame it is the single sprite's file.
Result<std::string> Sheet_File_Text(const Editor_State& state, const Window_Surface& surface,
                                    const std::string& sprite_path, const Date_Time& when,
                                    const std::vector<Picture>& gif_frames = {});

/// Writes Sheet_File_Text to the state's Sprite_Path, refusing what the converter refuses
/// (frames no sprite file holds, a bad label, the picture as the target); on failure an
/// earlier file of that name is left as it was.
Status Write_Sheet_File(const Editor_State& state, const Window_Surface& surface,
                        const Clock& clock, Text_File_Output& output,
                        const std::vector<Picture>& gif_frames = {});
