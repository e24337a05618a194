#pragma once

#include "core/frame_grid.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

/// The sprite panel's sheet controls: the grid of frames (columns, rows and the step between
/// them, as the converter's --frames and --step take them) or an animated GIF's own frames
/// (--gif-frames) and, for more than one frame, the frames played in turn at a rate of the
/// user's, or stepped through one at a time; a sheet file shown in the panel is played with
/// the same controls. It shows what it is given and reports changes; it converts nothing
/// itself.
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
    /// Called after the user switched the GIF's frames on or off; switched on, the grid is
    /// back to one frame (Grid()), as the converter takes no grid beside --gif-frames.
    std::function<void()> On_Gif_Frames_Changed;
    /// Called with a note about a number not taken as typed.
    std::function<void(const QString& note)> On_Note;

    const Frame_Grid& Grid() const { return grid_; }
    /// Shows this grid in the controls without calling back; the frame shown is held to it.
    void Set_Grid(const Frame_Grid& grid);

    bool Gif_Frames() const { return gif_; }
    /// Shows the choice without calling back; the grid's boxes are for the grid only while
    /// it is off.
    void Set_Gif_Frames(bool on);
    /// The choice can be made only for an animated GIF, of `count` frames.
    void Set_Gif_Frames_Available(bool available, int count);

    /// Plays the `count` frames of a sheet file shown instead of the area's; 0 goes back to
    /// the area's frames.
    void Play_File_Frames(int count);
    /// The frames played and stepped through: a file's, the GIF's or the grid's.
    int Count() const;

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
    bool gif_ = false;
    int gif_count_ = 1;
    int file_count_ = 0;
    int frame_ = 0;
    bool setting_ = false;

    QSpinBox* Columns_ = nullptr;
    QSpinBox* Rows_ = nullptr;
    QSpinBox* Step_X_ = nullptr;
    QSpinBox* Step_Y_ = nullptr;
    std::vector<QLabel*> Grid_Labels_;
    QCheckBox* Gif_Choice_ = nullptr;
    QWidget* Playback_ = nullptr;
    QSpinBox* Rate_ = nullptr;
    QPushButton* Previous_ = nullptr;
    QPushButton* Play_ = nullptr;
    QPushButton* Next_ = nullptr;
    QLabel* Frame_Number_ = nullptr;
    QTimer* Timer_ = nullptr;

    void Take_Grid();
    void Take_Gif_Frames();
    /// The grid's boxes follow the choice of the GIF's frames.
    void Enable_Grid();
    /// Each side's range keeps the frames within what a sprite file holds.
    void Hold_Side_Ranges();
    void Show_Frame(int frame);
    void Show_Playback();
    void Set_Playing(bool playing);
};
