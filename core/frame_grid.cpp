/*
 * Checks a sheet's grid against the limits, forces one within them, and lays its frames out as
 * rectangles of one size.
 */
#include "frame_grid.h"

#include <algorithm>

bool Frame_Grid_Valid(const Frame_Grid& grid, int most_frames) {
    const auto side = [](int n) { return n >= 1 && n <= Max_Frame_Side; };
    const auto step = [](int n) { return n >= 0 && n <= Largest_Frame_Step; };
    // The sides are tested first, so the product is at most 256 x 256 = 65536 and cannot overflow.
    return side(grid.columns) && side(grid.rows) && grid.Count() <= most_frames &&
           step(grid.step_x) && step(grid.step_y);
}

Frame_Grid Held_Frame_Grid(const Frame_Grid& grid, int most_frames) {
    Frame_Grid held;
    // The outer max keeps clamp's upper bound from falling below its lower one when most_frames is
    // 0.
    held.columns = std::clamp(grid.columns, 1, std::max(1, std::min(Max_Frame_Side, most_frames)));
    // Columns are settled first and rows take what is left: 20 x 20 with at most 64 frames becomes
    // 20 x 3.
    held.rows =
        std::clamp(grid.rows, 1, std::max(1, std::min(Max_Frame_Side, most_frames / held.columns)));
    held.step_x = std::clamp(grid.step_x, 0, Largest_Frame_Step);
    held.step_y = std::clamp(grid.step_y, 0, Largest_Frame_Step);
    return held;
}

std::vector<Rect> Frame_Areas(const Frame_Grid& grid, const Rect& first) {
    if (!Frame_Grid_Valid(grid, Max_Frame_Side * Max_Frame_Side))
        return {first};
    const int step_x = grid.step_x > 0 ? grid.step_x : first.width;
    const int step_y = grid.step_y > 0 ? grid.step_y : first.height;
    std::vector<Rect> areas;
    areas.reserve(static_cast<std::size_t>(grid.Count()));
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < grid.columns; ++column)
            areas.push_back({first.left + column * step_x, first.top + row * step_y, first.width,
                             first.height});
    return areas;
}
