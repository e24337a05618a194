#pragma once

#include "host/colour.h"
#include "host/picture_cache.h"
#include "host/pixel_image.h"
#include "host/rect.h"
#include "view_transform.h"

#include <memory>

/// What the window shows where nothing is drawn over it: the background, and the picture
/// area with its picture shown through the view. Restoring a part of the window means
/// copying this.
struct Scene {
    /// The picture area in window pixels; it spans the shown picture once one is loaded.
    Rect picture_area;
    /// The picture shown in the area; none shows the background there.
    std::shared_ptr<const Pixel_Image> picture;
    Colour background = Background_Colour;
    /// How picture pixels map to the window. At 100 % the picture lies at picture_area's
    /// corner; at other zooms picture_area must be the one Showing gives.
    View_Transform view;
    /// 0 when `picture` holds the picture's own pixels; k when it is a view reduced by 2^k on
    /// each side, each of its pixels shown over the 2^k x 2^k picture pixels it stands for.
    int reduction_log2 = 0;
    /// Where the exact pixels of a reduced picture come from; none for a picture held whole.
    std::shared_ptr<Picture_Areas> areas;

    /// The view in effect: at 100 % the picture lies at picture_area's corner whatever the
    /// stored view says (a fraction of a pixel in it maps the same pixels), so a scene given
    /// only its area is shown and tracked where the area is.
    View_Transform Current_View() const;

    /// The scene showing `picture` through `view`, its area where the view puts it.
    static Scene Showing(std::shared_ptr<const Pixel_Image> picture, const View_Transform& view);
    /// The scene showing the cache's picture, whole or reduced, at its own size.
    static Scene Showing(const Picture_Cache& cache, const View_Transform& view);

    /// The clean colour at a window pixel.
    Colour At(int x, int y) const;
    /// Writes the clean colours of the `count` pixels from (x, y) rightwards into `out`.
    void Fill_Row(int x, int y, int count, Colour* out) const;
};
