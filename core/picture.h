#pragma once

#include "host/picture_decoder.h"
#include "host/pixel_image.h"
#include "host/rect.h"

#include <memory>

/// A picture in picture pixels, decoded once: its whole size and the pixels held, placed where
/// they lie in it. A decode of one area may hold only the part under that area; a whole decode
/// holds them all at (0, 0). Copies share the pixels.
struct Picture {
    int width = 0;
    int height = 0;
    /// Where `pixels` lie, in picture pixels; empty when none are held.
    Rect placed;
    /// None holds no pixels: everything lies beyond the picture.
    std::shared_ptr<const Pixel_Image> pixels;

    /// The whole picture, held at (0, 0).
    static Picture Whole(std::shared_ptr<const Pixel_Image> image) {
        Picture picture;
        if (image) {
            picture.width = image->width;
            picture.height = image->height;
            picture.placed = {0, 0, image->width, image->height};
        }
        picture.pixels = std::move(image);
        return picture;
    }

    /// The part a decoder read, its pixels shared with it.
    static Picture Of_Part(std::shared_ptr<const Picture_Part> part) {
        Picture picture;
        if (part) {
            picture.width = part->picture_width;
            picture.height = part->picture_height;
            picture.placed = part->placed;
            picture.pixels = std::shared_ptr<const Pixel_Image>(part, &part->pixels);
        }
        return picture;
    }
};
