#pragma once

#include "host/colour.h"
#include "host/pixel_image.h"
#include "host/rect.h"
#include "scene.h"
#include "text_renderer.h"

#include <optional>
#include <string_view>
#include <vector>

/// The program's own image of the main window's client area. Every drawing operation writes
/// here and the window only shows it, so nothing is ever read back from the screen.
/// Coordinates are window pixels; drawing outside is clipped and reading outside gives the
/// background colour.
class Window_Surface {
public:
    explicit Window_Surface(int width = 0, int height = 0);

    int Width() const { return buffer_.width; }
    int Height() const { return buffer_.height; }
    Rect Bounds() const { return {0, 0, buffer_.width, buffer_.height}; }

    /// Changes the client area's size and repaints all of it from the scene.
    void Resize(int width, int height);

    /// Shows the picture's transparent pixels (a clear top byte) over a checkerboard of light and
    /// dark grey squares, 8 window pixels large and fixed to the picture, instead of the colour
    /// they hold; off, they show that colour. Only what the surface shows changes, never the
    /// scene.
    void Set_Checkerboard(bool on) {
        Settle();
        checkerboard_ = on;
    }

    /// Renderer for Draw_Text; none draws no text.
    void Set_Text_Renderer(Text_Renderer* renderer) { text_renderer_ = renderer; }

    const Scene& Clean_Scene() const { return scene_; }
    /// Replaces the clean scene; nothing is repainted until Restore.
    void Set_Scene(Scene scene) {
        Settle();
        scene_ = std::move(scene);
    }
    /// Repaints `area` with the clean scene, covering whatever was drawn there.
    void Restore(const Rect& area);

    /// The colour shown at (x, y).
    Colour Read_Pixel(int x, int y) const {
        if (!Bounds().Contains(x, y))
            return scene_.background;
        Settle();
        return buffer_.At(x, y) | Opaque;
    }
    void Write_Pixel(int x, int y, Colour colour);
    /// A one-pixel line, both end points included.
    void Draw_Line(int x1, int y1, int x2, int y2, Colour colour);
    /// Fills the rectangle with these opposite corners, both included.
    void Fill_Box(int x1, int y1, int x2, int y2, Colour colour);
    /// Draws text in the window's text colour; returns the rectangle it may have touched.
    Rect Draw_Text(int x, int y, std::string_view text);

    /// Moves everything shown by (dx, dy) pixels, the way a pan moves the picture, and marks
    /// the whole surface changed; the strips it uncovers keep stale pixels until restored.
    /// Only meant for a surface that shows its clean scene, nothing drawn over it.
    void Scroll(int dx, int dy);

    /// Writes a block of pixels (row-major, `area.width` per row) clipped to the surface.
    void Blit(const Rect& area, const Colour* pixels);

    /// Repaints, from the clean scene, everything drawn since the last such call: the cost
    /// follows what was drawn (a frame, a preview, the status row), not the picture's size.
    void Restore_Drawn();
    /// The same, but what was drawn inside `keep` stays drawn (and is restored by a later
    /// call): an overlay that has not changed is not painted again.
    void Restore_Drawn_Outside(const Rect& keep);
    /// The rectangles drawn over the clean scene since the last Restore_Drawn.
    const std::vector<Rect>& Drawn() const { return drawn_; }

    /// The rectangles changed since the last call, for repainting only those.
    std::vector<Rect> Take_Damage();
    /// Marks a rectangle as changed.
    void Damage(const Rect& area);

    const Pixel_Image& Buffer() const {
        Settle();
        return buffer_;
    }

    /// Records that the preview now on the surface was painted through `view`.
    void Note_Preview_Painted(const View_Transform& view) { preview_view_ = view; }
    /// Forgets it: the next paint of the preview goes through its levels again.
    void Forget_Preview_Painting() { preview_view_.reset(); }
    /// True when the preview on the surface was painted through exactly `view`.
    bool Preview_Painted_Through(const View_Transform& view) const { return preview_view_ == view; }

private:
    std::optional<View_Transform> preview_view_;
    // Mutable: restores and boxes wait (see waiting_) until something reads the pixels.
    mutable Pixel_Image buffer_;
    Scene scene_;
    Text_Renderer* text_renderer_ = nullptr;
    std::vector<Rect> damage_;
    std::vector<Rect> drawn_;
    bool checkerboard_ = false;

    // A rectangle to restore, clipped to the surface, and the rows of it that are copied
    // straight from the picture.
    struct Restore_Part {
        Rect clip;
        int copied_top = 0;
        int copied_bottom = 0;
    };
    Restore_Part Part_To_Restore(const Rect& area) const;
    // The picture's row shown on surface row y when it is one of the copied rows, else none.
    const Colour* Copied_Row(int y, int copied_top, int copied_bottom) const;
    // Restores `width` pixels of row y from `left`, copied from `copied` (the picture's row, as
    // Copied_Row gives it) or, without one, from the scene.
    void Restore_Span(const Colour* copied, int left, int width, int y,
                      const View_Transform& view) const;
    // Restore of each rectangle, left waiting.
    void Restore_All(const std::vector<Rect>& areas);

    // A restore or a filled box not yet done. A frame's erasing and drawing again (its rings,
    // a sheet's outlines) wait here and are then done in one pass down the rows, each row
    // taking every piece on it in the order they came: a sheet's many tall, narrow sides
    // then cost one visit of each row's memory, not one for each side's erasing and another
    // for its drawing.
    struct Waiting {
        Restore_Part part;
        bool fill = false;
        Colour colour = 0;
    };
    mutable std::vector<Waiting> waiting_;
    // Does what waits, before anything reads or writes the pixels otherwise.
    void Settle() const {
        if (!waiting_.empty())
            Do_Waiting();
    }
    void Do_Waiting() const;

    void Checker_Transparent(Colour* row, int x, int y, int count, const View_Transform& view) const;

    void Mark(const Rect& clipped);
};
