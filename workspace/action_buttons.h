#pragma once

/// The window's action buttons as the core sees them; the core holds no widgets.
class Action_Buttons {
public:
    virtual ~Action_Buttons() = default;
    virtual void Set_Create_Sprite_Visible(bool visible) = 0;
};
