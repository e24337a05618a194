#pragma once

#include "action_buttons.h"
#include "editor_state.h"
#include "host/clock.h"
#include "host/result.h"
#include "host/text_file_output.h"
#include "host/window_surface.h"
#include "render_preview.h"

#include <string>

/// The sprite file's path for a picture: the folder is kept whole, and the file name up to its
/// first dot (a hidden name's leading dot aside) gets ".Sprite": /art/ship.bmp gives
/// /art/ship.Sprite, /my.art/ship.v2.bmp gives /my.art/ship.Sprite, /art/ship gives
/// /art/ship.Sprite.
std::string Derive_Sprite_Path(const std::string& image_path);

/// The complete sprite file for these levels, every line ending in CR LF.
std::string Sprite_File_Text(const Editor_State& state, const Sprite_Levels& levels,
                             const Date_Time& when);

/// Renders the preview, then writes the sprite file to Sprite_Path and hides Create_Sprite.
/// A Sprite_Path that names the picture itself is refused before anything is touched.
/// Control characters of the two paths are written as '?'. On failure an earlier file of that name is left as it was, Create_Sprite stays shown and
/// the status carries the message.
Status Write_Sprite_File(Editor_State& state, Window_Surface& surface, const Clock& clock,
                         Text_File_Output& output, Action_Buttons* buttons = nullptr);
