#pragma once

#include "core/frame_grid.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

/// The sprite panel's sheet controls: the grid of frames (columns, rows and the step between
/// them, as the converter's --frames and --step take them) and, for more than one frame, the
/// frames played in turn at a rate of the user's, or stepped through one at a time. It shows
/// what it is given and reports changes; it converts nothing itself.
class Frames_Controls final : public QWidget {
    Q_OBJECT

public:
    explicit Frames_Controls(QWidget* parent);

    /// Called after the user changed the grid; Grid() holds the new one.
    std::function<void()> On_Grid_Changed;
    /// Called when another frame is to be shown: played, or stepped to.
    std::function<void()> On_Frame_Changed;
    /// Called after the user changed the rate.
    std::function<void()> On_Rate_Changed;

    const Frame_Grid& Grid() const { return grid_; }
    /// Shows this grid in the controls without calling back; the frame shown is held to it.
    void Set_Grid(const Frame_Grid& grid);

    /// The frame to show, from 0.
    int Frame() const { return frame_; }
    /// Frames shown a second while playing.
    int Rate() const;
    void Set_Rate(int rate);
    bool Playing() const;
    /// Stops playing at the frame shown, as Pause does.
    void Pause() { Set_Playing(false); }

    /// The controls in the order Tab visits them.
    std::vector<QWidget*> Tab_Order() const;
    /// The widest of the grid's labels and `width`; the labels then take that width, so that
    /// their boxes line up with those of a form above given the same.
    int Align_Labels(int width);

private:
    Frame_Grid grid_;
    int frame_ = 0;
    bool setting_ = false;

    QSpinBox* Columns_ = nullptr;
    QSpinBox* Rows_ = nullptr;
    QSpinBox* Step_X_ = nullptr;
    QSpinBox* Step_Y_ = nullptr;
    std::vector<QLabel*> Grid_Labels_;
    QWidget* Playback_ = nullptr;
    QSpinBox* Rate_ = nullptr;
    QPushButton* Previous_ = nullptr;
    QPushButton* Play_ = nullptr;
    QPushButton* Next_ = nullptr;
    QLabel* Frame_Number_ = nullptr;
    QTimer* Timer_ = nullptr;

    void Take_Grid();
    /// Each side's range keeps the frames within what a sprite file holds.
    void Hold_Side_Ranges();
    void Show_Frame(int frame);
    void Show_Playback();
    void Set_Playing(bool playing);
};
