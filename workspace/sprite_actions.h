#pragma once

#include "core/render_preview.h"
#include "host/clock.h"
#include "host/result.h"
#include "host/text_file_output.h"
#include "workspace.h"

/// The Preview Sprite button: converts the area from the clean picture (the background beyond
/// it), paints the sprite's levels over the area at the view's zoom, with the grey but
/// unquantised column and row on its right and bottom, and shows Create Sprite.
Sprite_Levels Preview_Sprite(Workspace& workspace);

/// The Create Sprite button: previews as above and writes the sprite file beside the picture.
/// On success Create Sprite is hidden; on failure an earlier file is kept, the button stays
/// and the status names the file and the reason.
Status Create_Sprite(Workspace& workspace, const Clock& clock, Text_File_Output& output);
