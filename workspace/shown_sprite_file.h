#pragma once

#include "core/editor_state.h"
#include "core/sprite_file.h"
#include "host/colour.h"
#include "host/pixel_image.h"

#include <array>
#include <optional>
#include <string>

/// What the sprite panel shows of the picture: the picture, the area's settings and the
/// sheet's frame; a change of any of it converts again.
struct Panel_Input {
    const Pixel_Image* picture = nullptr;
    Area_Settings settings;
    /// The sheet's frame shown, from 0.
    int frame = 0;
    bool operator==(const Panel_Input&) const = default;
};

/// A sprite file shown in the panel in place of the area's conversion. It stays shown, and a
/// sheet file's frames are played, until what the panel showed of the area when the file was
/// opened changes.
class Shown_Sprite_File {
public:
    /// Shows `file`, read from `path`, at its frame `frame`, over what the panel shows of the
    /// area now (none where it shows nothing).
    void Open(Sprite_File file, std::string path, std::optional<Panel_Input> over, int frame);
    void Close() { file_.reset(); }
    bool Is_Open() const { return file_.has_value(); }

    /// Follows what the panel would show of the area now and the frame its controls ask for:
    /// true while the file stays shown, with `frame_changed` set when another of its frames is
    /// asked for; false once the area changed, the file closed. A file of one frame gives way
    /// to the sheet's next frame, a sheet file's frames being played instead.
    bool Follow(const Panel_Input& now, int asked_frame, bool& frame_changed);

    /// The file's frames; 0 for a file of one sprite.
    int Frame_Count() const;
    /// The levels, the label and the level colours of the frame shown.
    const Sprite_Levels& Levels() const;
    const std::string& Label() const;
    const std::array<Colour, 4>& Colours() const { return file_->colours; }
    /// The path as it was opened, UTF-8.
    const std::string& Path() const { return path_; }

private:
    std::optional<Sprite_File> file_;
    std::string path_;
    std::optional<Panel_Input> over_;
    /// The frame asked for, so that a pointer move shows nothing again.
    int frame_ = -1;
    std::size_t Shown_Index() const;
};
