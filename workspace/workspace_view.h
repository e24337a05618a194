#pragma once

#include "action_buttons.h"
#include "host/rect.h"

#include <string>

/// The window as the workspace sees it: the controls it shows, hides and reads. Form1
/// implements it with widgets, tests with plain fields.
class Workspace_View : public Action_Buttons {
public:
    /// Shows or hides Preview_Sprite.
    virtual void Set_Preview_Sprite_Visible(bool visible) = 0;
    /// Shows or hides the three lists of the picture browser together.
    virtual void Set_Browser_Visible(bool visible) = 0;
    /// Sets the text of Text3, the scale's value box.
    virtual void Set_Scale_Text(const std::string& text) = 0;
    /// The main window's outer width and height, in twips (15 to a pixel).
    virtual int Outer_Width_Twips() const = 0;
    virtual int Outer_Height_Twips() const = 0;
    /// The picture area has moved or changed size; the window moves its pointer widget there.
    virtual void Picture_Area_Moved(const Rect& area) = 0;
    /// Clears the default-button mark of Load_Image and the six stepper buttons, and sets
    /// Preview_Sprite and Create_Sprite to not pressed (arming a keyboard nudge).
    virtual void Release_Buttons_For_Nudge() = 0;
    /// Shows a failure to the user; the window uses a message box.
    virtual void Report_Failure(const std::string& message) = 0;
};
