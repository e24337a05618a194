#pragma once

#include "host/result.h"
#include "window_layout.h"
#include "workspace.h"

#include <string>

/// Folder and file name joined with exactly one separator; the folder's own characters, a
/// network path's leading double separator included, are left alone.
std::string Join_Picture_Path(const std::string& directory, const std::string& file_name);

/// Where a load puts the picture (in window pixels, at 100 %) and the area (in picture pixels).
struct Picture_Placement {
    int picture_left = 0;
    int picture_top = 0;
    int sprite_left = 0;
    int sprite_top = 0;
};

/// Centres a picture of w x h pixels in the picture room (window pixels) and puts the area of a
/// sprite of the given size in sprite pixels on the room's centre. Integer division truncates
/// toward zero, so a picture larger than the room starts before the room's corner.
Picture_Placement Centre_Picture(const Rect& room, int picture_width, int picture_height,
                                 int sprite_width, int sprite_height);

/// The Load Image button: shows the browser, or hides it.
void Toggle_Browser(Workspace& workspace);

/// A double-click in the picture list: hides the browser.
void Close_Browser(Workspace& workspace);

/// Loads the picture `file_name` in `directory`, shows it at 100 % centred in the picture room
/// with the frame on the room's centre, resets the scale to 1, shows Preview Sprite and draws the
/// frame. A picture that cannot be loaded is reported and leaves everything as it was.
Status Load_Picture_File(Workspace& workspace, const std::string& directory,
                         const std::string& file_name);

/// Whether the picture's view is best decoded away from the window's thread: a picture too
/// large to hold whole, shown reduced, as its header tells. Any other, and a picture whose
/// header the decoder refuses, loads at once through Load_Picture_File.
bool Loads_Slowly(Workspace& workspace, const std::string& image_path);

/// The end of Load_Picture_File, once the view of the picture at `image_path` was decoded
/// (Load_Picture_View): shown as Load_Picture_File shows it, or the refusal reported with
/// everything left as it was.
Status Show_Loaded_Picture(Workspace& workspace, const std::string& image_path,
                           Result<Picture_Part> decoded);

/// Reads the shown picture again from its file, changed on disk: the frame, the sizes, the
/// scale, the options, the zoom and the pan stay, and a preview made of the old pixels goes.
/// A picture that cannot be read now leaves everything as it was; the failure is returned to
/// the caller, not reported.
Status Reload_Picture_File(Workspace& workspace);
