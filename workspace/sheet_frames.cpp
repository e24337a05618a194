#include "sheet_frames.h"

#include "core/frame_grid.h"
#include "core/sprite_file.h"
#include "paint_preview.h"

#include <algorithm>

std::vector<Rect> Sheet_Frame_Areas(const Editor_State& state) {
    const Rect first = Sprite_Area(state);
    if (state.Sprite.gif_frames || !Frame_Grid_Valid(state.Sprite.frames, Max_Frames))
        return {first};
    return Frame_Areas(state.Sprite.frames, first);
}

namespace {

// A straight line of the outlines: on row (or column) `at`, from `from` to `to`, both included.
struct Outline_Line {
    int at;
    int from;
    int to;
};

// Adds a line, joined to the last one where both lie on the same row and touch.
void Add_Line(std::vector<Outline_Line>& lines, const Outline_Line& line) {
    if (!lines.empty()) {
        Outline_Line& last = lines.back();
        if (last.at == line.at && line.from <= last.to + 1 && line.to >= last.from - 1) {
            last.from = std::min(last.from, line.from);
            last.to = std::max(last.to, line.to);
            return;
        }
    }
    lines.push_back(line);
}

// Lines along rows (or columns), from `from` to `to` on each of the rows `first` to `last`.
struct Outline_Box {
    int from;
    int to;
    int first;
    int last;
};

// The lines joined wherever they touch, and neighbouring rows that hold the same line as
// one box.
std::vector<Outline_Box> Joined_Lines(std::vector<Outline_Line> lines) {
    std::sort(lines.begin(), lines.end(), [](const Outline_Line& a, const Outline_Line& b) {
        return a.at != b.at ? a.at < b.at : a.from < b.from;
    });
    std::vector<Outline_Line> joined;
    for (const Outline_Line& line : lines)
        Add_Line(joined, line);
    std::vector<Outline_Box> boxes;
    for (const Outline_Line& line : joined) {
        if (!boxes.empty()) {
            Outline_Box& box = boxes.back();
            if (box.last + 1 == line.at && box.from == line.from && box.to == line.to) {
                box.last = line.at;
                continue;
            }
        }
        boxes.push_back({line.from, line.to, line.at, line.at});
    }
    return boxes;
}

} // namespace

void Draw_Sheet_Outlines(Window_Surface& surface, const Editor_State& state) {
    const std::vector<Rect> areas = Sheet_Frame_Areas(state);
    if (areas.size() <= 1)
        return;
    const View_Transform view = surface.Clean_Scene().Current_View();
    const Rect bounds = surface.Bounds();
    const std::size_t columns = static_cast<std::size_t>(state.Sprite.frames.columns);
    const std::size_t rows = areas.size() / columns;
    // Every outline is the same colour, so the lines of neighbouring frames are drawn joined:
    // a grid of frames costs a few long lines, not four short ones a frame. The frames are
    // taken along each row for the lines across and down each column for the lines down, so
    // that lines which continue one another come one after the other.
    std::vector<Outline_Line> tops, bottoms, lefts, rights;
    for (int across = 1; across >= 0; --across)
        for (std::size_t n = 0; n < areas.size(); ++n) {
            const std::size_t k = across ? n : (n % rows) * columns + n / rows;
            if (k == 0)
                continue; // the area, which has rings of its own
            const Rect& area = areas[k];
            // The frame's area covers window pixels left .. right - 1; its outline lies on
            // the pixels just outside, as the area's own ring 1 does.
            const int left = view.Window_X(area.left) - 1;
            const int top = view.Window_Y(area.top) - 1;
            const int right = view.Window_X(area.Right());
            const int bottom = view.Window_Y(area.Bottom());
            // Frames far off the window cost nothing to skip.
            if (right < bounds.left || bottom < bounds.top || left >= bounds.Right() ||
                top >= bounds.Bottom())
                continue;
            if (across) {
                Add_Line(tops, {top, left, right});
                Add_Line(bottoms, {bottom, left, right});
            } else {
                Add_Line(lefts, {left, top, bottom});
                Add_Line(rights, {right, top, bottom});
            }
        }
    tops.insert(tops.end(), bottoms.begin(), bottoms.end());
    lefts.insert(lefts.end(), rights.begin(), rights.end());
    for (const Outline_Box& box : Joined_Lines(std::move(tops)))
        surface.Fill_Box(box.from, box.first, box.to, box.last, Sheet_Outline_Colour);
    for (const Outline_Box& box : Joined_Lines(std::move(lefts)))
        surface.Fill_Box(box.first, box.from, box.last, box.to, Sheet_Outline_Colour);
}

Result<Area_Conversion> Convert_Sheet_Frame(const Editor_State& state,
                                            const Window_Surface& surface, int frame) {
    const std::vector<Rect> areas = Sheet_Frame_Areas(state);
    const Rect& area =
        areas[static_cast<std::size_t>(std::clamp(frame, 0, static_cast<int>(areas.size()) - 1))];
    Result<Picture> picture = Exact_Picture(surface, area);
    if (!picture)
        return picture.status();
    return Convert_Area_With_Means(picture.value(), area.left, area.top, Settings_Of(state),
                                   Background_Colour);
}

namespace {

// Each picture's frames in turn, as the converter goes through a GIF's frames and then the
// grid's areas.
Result<std::vector<Sprite_Levels>> Convert_Sheet(const Editor_State& state,
                                                 const Window_Surface& surface,
                                                 const std::vector<Picture>& gif_frames) {
    std::vector<Picture> pictures = gif_frames;
    if (!state.Sprite.gif_frames) {
        // Every frame of the sheet from one decode of the rectangle that holds them all.
        Rect all;
        for (const Rect& area : Sheet_Frame_Areas(state))
            all = all.United(area);
        Result<Picture> picture = Exact_Picture(surface, all);
        if (!picture)
            return picture.status();
        pictures = {std::move(picture).value()};
    }
    std::vector<Sprite_Levels> frames;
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
    if (const Status valid =
            Check_Sprite_Frames(frames.value(), sprite_path, state.Sprite.options.Label);
        !valid)
        return valid;
    return Sprite_Frames_Text(frames.value(), state.Image_Path, sprite_path, when,
                              state.Sprite.options.Label);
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
