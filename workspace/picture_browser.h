#pragma once

#include "host/result.h"
#include "workspace.h"

#include <string>

/// Folder and file name joined with exactly one separator; the folder's own characters, a
/// network path's leading double separator included, are left alone.
std::string Join_Picture_Path(const std::string& directory, const std::string& file_name);

/// Where File1_Click puts the picture area and the sprite frame.
struct Picture_Placement {
    int picture_left = 0;
    int picture_top = 0;
    int sprite_left = 0;
    int sprite_top = 0;
};

/// Centres a picture of w x h pixels in a window of the given outer size in twips and puts the
/// frame of a sprite of the given size in sprite pixels on the window's centre. Integer
/// division truncates toward zero, so a picture larger than the window gets a negative
/// position.
Picture_Placement Centre_Picture(int outer_width_twips, int outer_height_twips, int picture_width,
                                 int picture_height, int sprite_width, int sprite_height);

/// Load_Image click: flips the browser between hidden (Browser_State 0) and shown (2).
void Toggle_Browser(Workspace& workspace);

/// File1 double-click: hides the browser.
void Close_Browser(Workspace& workspace);

/// File1 click: loads the picture `file_name` in `directory`, centres it and the frame, resets
/// the scale to 1 and shows Preview_Sprite. A picture that cannot be loaded is reported and
/// leaves everything as it was.
Status File1_Click(Workspace& workspace, const std::string& directory,
                   const std::string& file_name);
