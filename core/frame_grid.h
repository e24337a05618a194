#pragma once

#include "host/rect.h"

#include <vector>

/// Frames along each side of a sheet, and the longest step between two frames, in picture
/// pixels; the converter's --frames and --step take the same limits.
inline constexpr int Max_Frame_Side = 256;
inline constexpr int Largest_Frame_Step = 1'000'000;

/// A sheet's grid of equal frames: `columns` x `rows` of them, each `step_x` / `step_y`
/// picture pixels right of / below the one before; a step of 0 is the area's own size, so that
/// the frames touch. One column and one row is the single sprite.
struct Frame_Grid {
    int columns = 1;
    int rows = 1;
    int step_x = 0;
    int step_y = 0;

    constexpr int Count() const { return columns * rows; }
    bool operator==(const Frame_Grid&) const = default;
};

/// True for a grid within the limits: 1 to Max_Frame_Side on each side, at most `most_frames`
/// frames in all, steps 0 to Largest_Frame_Step.
bool Frame_Grid_Valid(const Frame_Grid& grid, int most_frames);

/// The grid held to the limits: each side to 1 .. Max_Frame_Side, the rows cut back until the
/// frames are no more than `most_frames`, each step to 0 .. Largest_Frame_Step.
Frame_Grid Held_Frame_Grid(const Frame_Grid& grid, int most_frames);

/// Every frame's area in picture pixels, in reading order (left to right, then down), the
/// first being `first`; every area has its size. A grid whose sides or steps lie outside the
/// limits gives `first` alone; the count is the caller's to hold.
std::vector<Rect> Frame_Areas(const Frame_Grid& grid, const Rect& first);
