#pragma once

#include "pixel_image.h"
#include "rect.h"
#include "result.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// The pixels of a picture that an area needs, and where they lie in the whole picture.
struct Picture_Part {
    int picture_width = 0;
    int picture_height = 0;
    /// Where `pixels` lie, in picture pixels; empty when the area misses the picture.
    Rect placed;
    Pixel_Image pixels;
    /// 0 for every exact decode; k for a view's reduced decode, whose pixels hold one pixel
    /// for each 2^k x 2^k block of `placed` (the last ones of a row or column for what is left).
    int reduction_log2 = 0;
};

/// The area wanted, in picture pixels, chosen once the picture's size is known.
using Area_For_Size = std::function<Rect(int width, int height)>;

/// Set, from any thread, to end a decode under way early; the decode then fails.
using Stop_Flag = std::atomic<bool>;

/// Decodes a picture file at its natural size, transparency already over the background.
class Picture_Decoder {
public:
    virtual ~Picture_Decoder() = default;
    virtual Result<Pixel_Image> Load_Picture(const std::string& path) = 0;

    /// When on, a pixel whose alpha is below 128 is marked (see Marked_Transparent in colour.h);
    /// when off (the default) every pixel is opaque.
    void Mark_Transparent_Pixels(bool on) { mark_transparent_ = on; }
    bool Marks_Transparent_Pixels() const { return mark_transparent_; }

    /// At least the pixels of the area `area_for` chooses, with the same values a whole decode
    /// gives there. This form decodes the whole picture; a decoder that can read less
    /// overrides it.
    virtual Result<Picture_Part> Load_Picture_Part(const std::string& path,
                                                   const Area_For_Size& area_for) {
        (void)area_for;
        return Whole_Part(path);
    }

    /// The whole picture for a view: as Load_Picture gives it when it fits the memory limit,
    /// else, where the decoder can, reduced as it is read (see View_Reduction_Log2) so that
    /// only a view of it is held; exact areas come from Load_Picture_Part. This form is
    /// Load_Picture's. A decode that `stop` ends early fails, where the decoder looks at it.
    virtual Result<Picture_Part> Load_Picture_View(const std::string& path,
                                                   const Stop_Flag* stop = nullptr) {
        (void)stop;
        return Whole_Part(path);
    }

    /// Load_Picture_View's picture size and reduction, with no pixels (`placed` empty), from
    /// as little of the file as tells them; a size that the view's decode refuses is refused.
    /// This form decodes the whole picture.
    virtual Result<Picture_Part> Load_Picture_View_Size(const std::string& path) {
        Result<Picture_Part> view = Load_Picture_View(path);
        if (view) {
            view.value().placed = {};
            view.value().pixels = {};
        }
        return view;
    }

    /// Every frame of the picture as a viewer shows them one after another, each at least the
    /// pixels of the area `area_for` chooses, in the order they are shown. A picture that is
    /// not animated is one frame, `Load_Picture_Part`'s; a GIF's frames are composed on its
    /// logical screen (see Picture_File_Decoder). Refuses, in plain words, a picture of more
    /// than `most_frames` frames and frames that together would pass the memory limit.
    virtual Result<std::vector<Picture_Part>>
    Load_Picture_Frames(const std::string& path, const Area_For_Size& area_for, int most_frames) {
        (void)most_frames;
        Result<Picture_Part> part = Load_Picture_Part(path, area_for);
        if (!part)
            return part.status();
        std::vector<Picture_Part> frames;
        frames.push_back(std::move(part).value());
        return frames;
    }

protected:
    /// Load_Picture's picture as a part placed over all of it.
    Result<Picture_Part> Whole_Part(const std::string& path) {
        Result<Pixel_Image> whole = Load_Picture(path);
        if (!whole)
            return whole.status();
        Picture_Part part;
        part.picture_width = whole.value().width;
        part.picture_height = whole.value().height;
        part.placed = {0, 0, part.picture_width, part.picture_height};
        part.pixels = std::move(whole).value();
        return part;
    }

private:
    bool mark_transparent_ = false;
};

/// Serves pictures from memory by path, for headless tests of the layers above.
class Memory_Picture_Decoder final : public Picture_Decoder {
public:
    Result<Pixel_Image> Load_Picture(const std::string& path) override {
        const auto found = pictures.find(path);
        if (found == pictures.end())
            return Status::Failed("Cannot open \"" + path + "\": the file does not exist.");
        return Shown(found->second);
    }

    /// The frames of `animations` (whole), or the picture as one frame.
    Result<std::vector<Picture_Part>> Load_Picture_Frames(const std::string& path,
                                                          const Area_For_Size& area_for,
                                                          int most_frames) override {
        const auto found = animations.find(path);
        if (found == animations.end())
            return Picture_Decoder::Load_Picture_Frames(path, area_for, most_frames);
        if (std::ssize(found->second) > most_frames)
            return Status::Failed("Cannot open \"" + path + "\": it holds " +
                                  std::to_string(found->second.size()) + " frames, more than the " +
                                  std::to_string(most_frames) + " that are taken at once.");
        std::vector<Picture_Part> frames;
        for (const Pixel_Image& frame : found->second) {
            Picture_Part part;
            part.picture_width = frame.width;
            part.picture_height = frame.height;
            part.placed = {0, 0, frame.width, frame.height};
            part.pixels = Shown(frame);
            frames.push_back(std::move(part));
        }
        return frames;
    }

    /// Pixels may be marked transparent; they are made opaque unless marks are asked for.
    std::map<std::string, Pixel_Image> pictures;
    /// Animated pictures by path, their frames as shown, all of one size.
    std::map<std::string, std::vector<Pixel_Image>> animations;

private:
    Pixel_Image Shown(Pixel_Image picture) const {
        if (!Marks_Transparent_Pixels())
            for (Colour& c : picture.pixels)
                c |= Opaque;
        return picture;
    }
};
