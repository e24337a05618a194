/*
 * Keeps a sprite file on show for as long as the panel input it was opened over still compares
 * equal. Open stores that input, and Follow closes the file at the first difference. Levels and
 * Label dereference the file unchecked, so they need it open.
 */
#include "shown_sprite_file.h"

#include <algorithm>

void Shown_Sprite_File::Open(Sprite_File file, std::string path, std::optional<Panel_Input> over,
                             int frame) {
    file_ = std::move(file);
    path_ = std::move(path);
    over_ = std::move(over);
    // The file's frames are played from its first, whatever frame of the sheet was shown.
    if (Frame_Count() > 1 && over_)
        over_->frame = 0;
    frame_ = frame;
}

bool Shown_Sprite_File::Follow(const Panel_Input& now, int asked_frame, bool& frame_changed) {
    frame_changed = false;
    if (!file_)
        return false;
    Panel_Input compared = now;
    // With several frames the sheet's frame is left out of the comparison, so stepping it cannot
    // close the file.
    if (Frame_Count() > 1 && over_)
        compared.frame = over_->frame;
    if (!over_ || *over_ != compared) {
        Close();
        return false;
    }
    if (asked_frame != frame_) {
        frame_ = asked_frame;
        frame_changed = true;
    }
    return true;
}

int Shown_Sprite_File::Frame_Count() const {
    return file_ ? static_cast<int>(file_->frames.size()) : 0;
}

std::size_t Shown_Sprite_File::Shown_Index() const {
    // Out-of-range requests are held to the file: of 3 frames, 5 gives index 2 and -1 gives 0.
    return file_->frames.empty()
               ? 0
               : static_cast<std::size_t>(std::clamp(frame_, 0, Frame_Count() - 1));
}

const Sprite_Levels& Shown_Sprite_File::Levels() const {
    return file_->frames.empty() ? file_->levels : file_->frames[Shown_Index()];
}

const std::string& Shown_Sprite_File::Label() const {
    const std::size_t shown = Shown_Index();
    return shown < file_->labels.size() ? file_->labels[shown] : file_->label;
}
