// The main window's part in an animated GIF's own frames and in the sheet files the panel
// plays: kept apart from the rest of the window's wiring, which calls it where a load ends,
// where the panel is brought up to date and where a file is written.

#include "frames_controls.h"
#include "main_window.h"
#include "sprite_panel.h"
#include "translation.h"

#include "host/picture_kinds.h"
#include "workspace/track_frame.h"

#include <QFile>

#include <algorithm>

namespace {

// Frames of the whole picture are kept only while they take no more than this; a larger
// animation is decoded for the room around the area, again when the area leaves it.
constexpr long long Most_Whole_Frames_Bytes = 64LL << 20;

bool Is_Gif_File(const std::string& path) {
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray first = file.read(16);
    const Picture_Kind* kind =
        Picture_Kind_Of_Content(std::string_view(first.constData(), std::size_t(first.size())));
    return kind && kind->name == "GIF";
}

} // namespace

void Main_Window::Take_Picture_Kind() {
    gif_ = {};
    gif_.picture = cache_.Get().get();
    if (state_.Picture_Loaded && Is_Gif_File(state_.Image_Path)) {
        // No area: the decoder counts the frames and decodes none of them.
        const Result<std::vector<Picture_Part>> counted = decoder_.Load_Picture_Frames(
            state_.Image_Path, [](int, int) { return Rect{}; }, Max_Frames);
        if (counted)
            gif_.count = std::max(1, static_cast<int>(counted.value().size()));
        else
            gif_.refusal = counted.status();
    }
    // A GIF whose frames the decoder refuses may be chosen, so that it says why.
    const bool animated = gif_.count > 1 || !gif_.refusal.ok();
    Panel_->Frames().Set_Gif_Frames_Available(animated, gif_.count);
    if (!animated)
        state_.Gif_Frames = false;
    else if (gif_remembered_ && state_.Frames.Count() == 1)
        state_.Gif_Frames = true;
    gif_remembered_ = false;
    Panel_->Frames().Set_Gif_Frames(state_.Gif_Frames);
}

void Main_Window::Gif_Frames_Changed() {
    state_.Gif_Frames = Panel_->Frames().Gif_Frames();
    state_.Frames = Panel_->Frames().Grid();
    if (state_.Gif_Frames && !gif_.refusal.ok())
        Show_Failure(Translated(gif_.refusal));
    // The grid's outlines go, and a preview made without the GIF's frames.
    Show_And_Save_Settings();
}

const std::vector<Picture>* Main_Window::Gif_Frames_For_Area(Status& why) {
    if (!gif_.refusal.ok()) {
        why = gif_.refusal;
        return nullptr;
    }
    const Rect area = Sprite_Area(state_);
    const bool kept = gif_.decoded && (gif_.area.Empty() || gif_.area.United(area) == gif_.area);
    if (!kept) {
        const std::shared_ptr<const Pixel_Image>& picture = cache_.Get();
        const long long whole_bytes =
            picture ? 4LL * picture->width * picture->height * gif_.count : 0;
        // Past that, the area and as much again on every side, so that a drag of the area
        // while a later frame is shown need not decode the GIF at every step; the pixels in
        // the area are the same either way, as the converter decodes its area alone.
        const Rect around{area.left - area.width, area.top - area.height, 3 * area.width,
                          3 * area.height};
        const auto decode = [this](const Rect& wanted) {
            return decoder_.Load_Picture_Frames(
                state_.Image_Path,
                [wanted](int width, int height) {
                    return wanted.Empty() ? Rect{0, 0, width, height} : wanted;
                },
                Max_Frames);
        };
        gif_.area = whole_bytes <= Most_Whole_Frames_Bytes ? Rect{} : around;
        Result<std::vector<Picture_Part>> decoded = decode(gif_.area);
        // Refused for the room around it, the area alone may still fit the memory limit; its
        // refusal is the one the converter gives.
        if (!decoded) {
            gif_.area = area;
            decoded = decode(area);
        }
        gif_.decoded = true;
        gif_.frames.clear();
        gif_.failure = decoded ? Status::Ok() : decoded.status();
        if (decoded)
            for (Picture_Part& part : decoded.value())
                gif_.frames.push_back(
                    Picture::Of_Part(std::make_shared<const Picture_Part>(std::move(part))));
    }
    if (!gif_.failure.ok()) {
        why = gif_.failure;
        return nullptr;
    }
    return &gif_.frames;
}

bool Main_Window::Show_File_Frame(const Panel_Input& input) {
    if (!shown_file_)
        return false;
    const int count = static_cast<int>(shown_file_->file.frames.size());
    // A file of one frame gives way to the area's next frame, as it always did.
    Panel_Input now = input;
    if (count > 1 && shown_file_->over)
        now.frame = shown_file_->over->frame;
    if (shown_file_->over && *shown_file_->over == now) {
        if (const int frame = Panel_->Frames().Frame(); frame != shown_file_->frame) {
            Panel_->Show_Sprite_File(shown_file_->file, shown_file_->path, frame);
            shown_file_->frame = frame;
        }
        return true;
    }
    shown_file_.reset();
    Panel_->Frames().Play_File_Frames(0);
    panel_input_.reset();
    return false;
}
