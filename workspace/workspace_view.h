#pragma once

#include "action_buttons.h"
#include "host/rect.h"
#include "host/result.h"
#include "window_layout.h"

#include <string>

/// The window as the workspace sees it: the controls it shows, hides and reads. The main
/// window implements it with widgets, tests with plain fields.
class Workspace_View : public Action_Buttons {
public:
    /// Shows or hides the Preview Sprite button.
    virtual void Set_Preview_Sprite_Visible(bool visible) = 0;
    /// Shows or hides the three lists of the picture browser together.
    virtual void Set_Browser_Visible(bool visible) = 0;
    /// Sets the text of the scale's value box.
    virtual void Set_Scale_Text(const std::string& text) = 0;
    /// The main window's outer width and height in pixels, frame included; a load centres
    /// the picture by them.
    virtual int Outer_Width() const = 0;
    virtual int Outer_Height() const = 0;
    /// The picture view's place in window pixels: where the picture is shown, centred, fitted
    /// and panned. Without a view of its own, the window below the toolbar row.
    virtual Rect Picture_Room() const {
        return {0, Window_Layout::Toolbar_Height, Outer_Width(),
                Outer_Height() - Window_Layout::Toolbar_Height};
    }
    /// The part of the picture room that nothing (such as a scroll bar) covers, where pans
    /// keep some of the picture.
    virtual Rect Picture_Uncovered_Room() const { return Picture_Room(); }
    /// The picture area has moved or changed size (a load, a zoom, a pan); the window sets its
    /// scroll bars by it.
    virtual void Picture_Area_Moved(const Rect& area) = 0;
    /// Clears the default-button mark of Load Image and the six stepper buttons, and sets
    /// Preview Sprite and Create Sprite to not pressed (before a keyboard nudge).
    virtual void Release_Buttons_For_Nudge() = 0;
    /// Shows a failure to the user; the window uses a message box.
    virtual void Report_Failure(const Status& failure) = 0;
};
