/*
 * Lays the state's grid out as rectangles in picture pixels and uses that one list to outline the
 * frames, convert one of them for display and build the sprite file, so all three agree on where a
 * frame lies. Writing a file runs in a fixed order: target check, conversion of the areas, check
 * of the converted frames, text, output. A failure at one step ends the run with that step's
 * message, so the output is asked to write only once the whole text exists.
 */
#include "sheet_frames.h"

#include "core/frame_grid.h"
#include "core/sprite_file.h"
#include "paint_preview.h"

#include <algorithm>

std::vector<Rect> Sheet_Frame_Areas(const Editor_State& state) {
    const Rect first = Sprite_Area(state);
    // Both fallbacks give one area rather than none, since Convert_Sheet_Frame indexes the list
    // without testing for an empty one.
    if (state.Gif_Frames || !Frame_Grid_Valid(state.Frames, Max_Frames))
        return {first};
    return Frame_Areas(state.Frames, first);
}

void Draw_Sheet_Outlines(Window_Surface& surface, const Editor_State& state) {
    if (state.Frames.Count() <= 1)
        return;
    const View_Transform view = surface.Clean_Scene().Current_View();
    const Rect bounds = surface.Bounds();
    const std::vector<Rect> areas = Sheet_Frame_Areas(state);
    // Entry 0 is left out because Show_Frame draws that area's own rings afterwards.
    for (std::size_t k = 1; k < areas.size(); ++k) {
        const Rect& area = areas[k];
        // The frame's area covers window pixels left .. right - 1; its outline lies on the
        // pixels just outside, as the area's own ring 1 does.
        const int left = view.Window_X(area.left) - 1;
        const int top = view.Window_Y(area.top) - 1;
        // Window_X of the right edge is already the first column past the area, so only left and
        // top need the - 1. At 200 % with the origin at 0, an area from 8 to 16 covers window
        // columns 16 to 31 and gets its lines at 15 and 32.
        const int right = view.Window_X(area.Right());
        const int bottom = view.Window_Y(area.Bottom());
        // Frames far off the window cost nothing to skip.
        if (right < bounds.left || bottom < bounds.top || left >= bounds.Right() ||
            top >= bounds.Bottom())
            continue;
        surface.Draw_Line(left, top, right, top, Sheet_Outline_Colour);
        surface.Draw_Line(right, top, right, bottom, Sheet_Outline_Colour);
        surface.Draw_Line(left, bottom, right, bottom, Sheet_Outline_Colour);
        surface.Draw_Line(left, top, left, bottom, Sheet_Outline_Colour);
    }
}

Result<Area_Conversion> Convert_Sheet_Frame(const Editor_State& state,
                                            const Window_Surface& surface, int frame) {
    const std::vector<Rect> areas = Sheet_Frame_Areas(state);
    // An index outside the grid takes the nearest frame: with 4 areas, 7 becomes 3 and -2 becomes
    // 0.
    const Rect& area =
        areas[static_cast<std::size_t>(std::clamp(frame, 0, static_cast<int>(areas.size()) - 1))];
    return Convert_Area_With_Means(Shown_Picture(surface), area.left, area.top, Settings_Of(state),
                                   Background_Colour);
}

namespace {

// Each picture's frames in turn, as the converter goes through a GIF's frames and then the
// grid's areas.
Result<std::vector<Sprite_Levels>> Convert_Sheet(const Editor_State& state,
                                                 const Window_Surface& surface,
                                                 const std::vector<Picture>& gif_frames) {
    const std::vector<Picture> pictures =
        state.Gif_Frames ? gif_frames : std::vector<Picture>{Shown_Picture(surface)};
    std::vector<Sprite_Levels> frames;
    // One of the two loops has a single pass: GIF frames share one area, and a grid lies on one
    // picture. The result therefore follows either GIF order or grid order.
    for (const Picture& picture : pictures)
        for (const Rect& area : Sheet_Frame_Areas(state)) {
            Result<Sprite_Levels> levels =
                Convert_Area(picture, area.left, area.top, Settings_Of(state), Background_Colour);
            if (!levels)
                return Status::Failed(levels.message());
            frames.push_back(std::move(levels).value());
        }
    return frames;
}

} // namespace

Result<std::string> Sheet_File_Text(const Editor_State& state, const Window_Surface& surface,
                                    const std::string& sprite_path, const Date_Time& when,
                                    const std::vector<Picture>& gif_frames) {
    Result<std::vector<Sprite_Levels>> frames = Convert_Sheet(state, surface, gif_frames);
    if (!frames)
        return Status::Failed(frames.message());
    if (const Status valid = Check_Sprite_Frames(frames.value(), sprite_path, state.Options.Label);
        !valid)
        return valid;
    return Sprite_Frames_Text(frames.value(), state.Image_Path, sprite_path, when,
                              state.Options.Label);
}

Status Write_Sheet_File(const Editor_State& state, const Window_Surface& surface,
                        const Clock& clock, Text_File_Output& output,
                        const std::vector<Picture>& gif_frames) {
    // Checked first, so a refused target costs no conversion.
    if (Status target = Check_Sprite_Target(state.Image_Path, state.Sprite_Path, output); !target)
        return target;
    const Result<std::string> text =
        Sheet_File_Text(state, surface, state.Sprite_Path, clock.Now(), gif_frames);
    if (!text)
        return Status::Failed(text.message());
    return output.Write_Text_File(state.Sprite_Path, text.value());
}
