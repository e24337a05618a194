// The main window's part in an animated GIF's own frames and in the sheet files the panel
// plays: kept apart from the rest of the window's wiring, which calls it where a load ends,
// where the panel is brought up to date and where a file is written.

#include "frames_controls.h"
#include "main_window.h"
#include "sprite_panel.h"
#include "translation.h"

#include "host/picture_kinds.h"
#include "workspace/track_frame.h"

#include <QApplication>
#include <QFile>
#include <QMetaObject>


namespace {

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
    if (state_.Picture_Loaded && Is_Gif_File(state_.Image_Path))
        gif_.Take_Animation(state_.Image_Path, cache_.Width(), cache_.Height());
    else
        gif_.Forget();
    if (gif_busy_) {
        gif_busy_ = false;
        QApplication::restoreOverrideCursor();
    }
    // A GIF whose frames the decoder refuses may be chosen, so that it says why.
    const bool animated = gif_.Count() > 1 || !gif_.Refusal().ok();
    Panel_->Frames().Set_Gif_Frames_Available(animated, gif_.Count());
    if (!animated)
        state_.Sprite.gif_frames = false;
    else if (gif_remembered_ && state_.Sprite.frames.Count() == 1)
        state_.Sprite.gif_frames = true;
    gif_remembered_ = false;
    Panel_->Frames().Set_Gif_Frames(state_.Sprite.gif_frames);
}

void Main_Window::Gif_Frames_Changed() {
    state_.Sprite.gif_frames = Panel_->Frames().Gif_Frames();
    state_.Sprite.frames = Panel_->Frames().Grid();
    if (state_.Sprite.gif_frames && !gif_.Refusal().ok())
        Show_Failure(Translated(gif_.Refusal()));
    // The grid's outlines go, and a preview made without the GIF's frames.
    Show_And_Save_Settings();
}

Shared_Frames Main_Window::Gif_Frames_For_Area(Status& why) {
    Shared_Frames frames = gif_.Frames_For_Area(Sprite_Area(state_), why);
    // A decode ahead that this one overtook tells nobody that it ended.
    Gif_Frames_Decoded();
    return frames;
}

bool Main_Window::Panel_Area_Pending(const Rect& area) {
    const std::shared_ptr<Picture_Areas>& areas = surface_.Clean_Scene().areas;
    if (!areas)
        return false;
    // The step's direction; the first area asked for has none, its room lying all around it.
    const bool moved = !area_asked_.Empty();
    const int dx = moved ? area.left - area_asked_.left : 0;
    const int dy = moved ? area.top - area_asked_.top : 0;
    area_asked_ = area;
    if (areas->Answers_For(area))
        return false;
    // The window never waits for the file: the last sprite stands, marked, until the area is
    // read, with the room reaching ahead in the drag's direction.
    areas->Read_Ahead(area, dx, dy, [this] {
        QMetaObject::invokeMethod(
            this, [this] { Picture_Area_Read(); }, Qt::QueuedConnection);
    });
    if (!areas->Reading())
        return false;
    if (!area_busy_) {
        area_busy_ = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    // Asked again at the next change of anything, which finds the area read once it is.
    panel_input_.reset();
    Panel_->Show_Pending(tr("Reading the area from the file; the sprite shown is not yet of it."));
    return true;
}

void Main_Window::Picture_Area_Read() {
    const std::shared_ptr<Picture_Areas>& areas = surface_.Clean_Scene().areas;
    if (area_busy_ && !(areas && areas->Reading())) {
        area_busy_ = false;
        QApplication::restoreOverrideCursor();
    }
    panel_input_.reset();
    Update_Panel();
}

void Main_Window::Gif_Frames_Decoded() {
    if (gif_busy_ && !gif_.Decoding()) {
        gif_busy_ = false;
        QApplication::restoreOverrideCursor();
    }
    if (Panel_ && Panel_->Frames().Gif_Frames()) {
        panel_input_.reset();
        Update_Panel();
    }
}

bool Main_Window::Show_File_Frame(const Panel_Input& input) {
    if (!shown_file_.Is_Open())
        return false;
    bool frame_changed = false;
    if (shown_file_.Follow(input, Panel_->Frames().Frame(), frame_changed)) {
        if (frame_changed)
            Panel_->Show_Sprite_File(shown_file_);
        return true;
    }
    Panel_->Frames().Play_File_Frames(0);
    panel_input_.reset();
    return false;
}
