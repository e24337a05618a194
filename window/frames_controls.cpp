/*
 * Lets the user set a grid of frames or choose every frame of a GIF, and steps or plays through
 * them. The user's edits arrive through Take_Grid and Take_Gif_Frames, which store the new state,
 * bring the frame and the playback controls in line with it, and call back last. The Set_ methods
 * do the same for values given from outside, but report no change. Everything hangs on Count():
 * the frame shown stays between 0 and Count() - 1, so a method that changes the count also clamps
 * or resets frame_ and then calls Show_Playback.
 */
#include "frames_controls.h"

#include "held_spin_box.h"
#include "push_button.h"
#include "settings.h"

#include "core/sprite_file.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

Frames_Controls::Frames_Controls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Frames_Controls"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    const auto spin_box = [this](const char* name, const char* called, int least, int most) {
        auto* box = new Held_Spin_Box(called, this);
        // On_Note is looked up when a note comes, not copied here, so it may be set after
        // construction.
        box->On_Held = [this](const QString& note) {
            if (On_Note)
                On_Note(note);
        };
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(least, most);
        // A number typed is taken on Enter or on leaving the box, as in the toolbar's boxes,
        // so that its first digits are no grid of their own; Up and Down step at once.
        box->setKeyboardTracking(false);
        return box;
    };

    Columns_ = spin_box("Frame_Columns", QT_TRANSLATE_NOOP("Typed_Value", "Frame columns"), 1,
                        Max_Frame_Side);
    Columns_->setToolTip(tr("Frames across the sheet, the area being the first (--frames)"));
    Rows_ =
        spin_box("Frame_Rows", QT_TRANSLATE_NOOP("Typed_Value", "Frame rows"), 1, Max_Frame_Side);
    Rows_->setToolTip(tr("Frames down the sheet, the area being the first (--frames)"));
    // One label serves each pair of boxes; each box is named on its own.
    Columns_->setAccessibleName(tr("Frames across"));
    Rows_->setAccessibleName(tr("Frames down"));
    auto* sides = new QHBoxLayout();
    sides->addWidget(Columns_, 1);
    sides->addWidget(new QLabel(QStringLiteral("\u00d7"), this));
    sides->addWidget(Rows_, 1);
    form->addRow(tr("Fra&mes"), sides);
    // A row whose field is a layout gets a label without a buddy, so the label's Alt key would
    // lead nowhere; it is given the first box of the pair.
    if (auto* sides_label = qobject_cast<QLabel*>(form->labelForField(sides))) {
        sides_label->setBuddy(Columns_);
        Grid_Labels_.push_back(sides_label);
    }

    // 0 is the area's own size, so that the frames touch, as without --step.
    Step_X_ = spin_box("Frame_Step_X", QT_TRANSLATE_NOOP("Typed_Value", "Step across"), 0,
                       Largest_Frame_Step);
    Step_X_->setToolTip(tr("Picture pixels from one frame's left edge to the next one's "
                           "(--step); Area: the area's width"));
    Step_Y_ = spin_box("Frame_Step_Y", QT_TRANSLATE_NOOP("Typed_Value", "Step down"), 0,
                       Largest_Frame_Step);
    Step_Y_->setToolTip(tr("Picture pixels from one frame's top edge to the next one's "
                           "(--step); Area: the area's height"));
    // Qt shows the special text in place of a box's minimum, so "Area" stands for 0 only while the
    // ranges above start at 0.
    for (QSpinBox* box : {Step_X_, Step_Y_})
        box->setSpecialValueText(tr("Area"));
    Step_X_->setAccessibleName(tr("Step across"));
    Step_Y_->setAccessibleName(tr("Step down"));
    auto* steps = new QHBoxLayout();
    steps->addWidget(Step_X_, 1);
    steps->addWidget(Step_Y_, 1);
    form->addRow(tr("Ste&p"), steps);
    if (auto* steps_label = qobject_cast<QLabel*>(form->labelForField(steps))) {
        steps_label->setBuddy(Step_X_);
        Grid_Labels_.push_back(steps_label);
    }

    // The converter takes a GIF's frames at one area only, so the choice sets the grid back to
    // one frame and holds it there while it is on.
    Gif_Choice_ = new QCheckBox(tr("E&very GIF frame"), this);
    Gif_Choice_->setObjectName(QStringLiteral("Gif_Frames"));
    Gif_Choice_->setToolTip(tr("Takes every frame of the animated GIF at the one area, as "
                               "players show them, instead of a grid (--gif-frames)"));
    Gif_Choice_->setEnabled(false);
    form->addRow(Gif_Choice_);

    // The playback shows only for a sheet: with one frame the panel is what it always was.
    Playback_ = new QWidget(this);
    auto* playback = new QFormLayout(Playback_);
    playback->setContentsMargins(0, 0, 0, 0);
    Rate_ = new QSpinBox(Playback_);
    Rate_->setObjectName(QStringLiteral("Frame_Rate"));
    Rate_->setRange(Least_Frame_Rate, Most_Frame_Rate);
    Rate_->setKeyboardTracking(false);
    Rate_->setValue(Default_Frame_Rate);
    Rate_->setToolTip(tr("How many frames a second the panel shows while it plays them"));
    playback->addRow(tr("&Frames per second"), Rate_);
    const auto button = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = new Push_Button(text, Playback_);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        return b;
    };
    Previous_ = button("Previous_Frame", tr("Previous"), tr("Shows the frame before this one"));
    Play_ = button("Play_Frames", tr("Play"), tr("Shows the frames in turn, over and over"));
    Next_ = button("Next_Frame", tr("Next"), tr("Shows the frame after this one"));
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(Previous_);
    buttons->addWidget(Play_);
    buttons->addWidget(Next_);
    playback->addRow(buttons);
    Frame_Number_ = new QLabel(Playback_);
    Frame_Number_->setObjectName(QStringLiteral("Frame_Number"));
    playback->addRow(Frame_Number_);
    form->addRow(Playback_);

    Timer_ = new QTimer(this);
    // Going past the last frame is left to Show_Frame, which wraps round to the first.
    connect(Timer_, &QTimer::timeout, this, [this] { Show_Frame(frame_ + 1); });
    for (QSpinBox* box : {Columns_, Rows_, Step_X_, Step_Y_})
        connect(box, &QSpinBox::valueChanged, this, [this] { Take_Grid(); });
    connect(Gif_Choice_, &QCheckBox::toggled, this, [this] { Take_Gif_Frames(); });
    connect(Rate_, &QSpinBox::valueChanged, this, [this] {
        // Whole milliseconds, rounded down: 30 frames a second give 1000 / 30 = 33 ms. The rate
        // must never be 0, which the box's range has to ensure.
        Timer_->setInterval(1000 / Rate_->value());
        if (!setting_ && On_Rate_Changed)
            On_Rate_Changed();
    });
    // The default rate was set before the box was connected, so the timer gets its first interval
    // here.
    Timer_->setInterval(1000 / Rate_->value());
    // Playback stops before the step; otherwise the timer would soon move on from the frame the
    // user picked.
    connect(Previous_, &QPushButton::clicked, this, [this] {
        Set_Playing(false);
        Show_Frame(frame_ - 1);
    });
    connect(Next_, &QPushButton::clicked, this, [this] {
        Set_Playing(false);
        Show_Frame(frame_ + 1);
    });
    connect(Play_, &QPushButton::clicked, this, [this] { Set_Playing(!Playing()); });
    for (QWidget* w : Tab_Order())
        w->setFocusPolicy(Qt::StrongFocus);
    // These two come last, because they use the boxes, the timer, the play button and the number
    // label made above.
    Hold_Side_Ranges();
    Show_Playback();
}

std::vector<QWidget*> Frames_Controls::Tab_Order() const {
    return {Columns_, Rows_, Step_X_, Step_Y_, Gif_Choice_, Rate_, Previous_, Play_, Next_};
}

// Widens the labels to the widest of them or to `width`, whichever is more, and returns the result
// so that the caller can align other labels with it: given 40 with labels of 52 and 30, both get
// 52 and 52 is returned.
int Frames_Controls::Align_Labels(int width) {
    for (const QLabel* label : Grid_Labels_)
        width = std::max(width, label->sizeHint().width());
    for (QLabel* label : Grid_Labels_)
        label->setMinimumWidth(width);
    return width;
}

// The step boxes still send their signals here; setting_ makes Take_Grid ignore them, as it would
// otherwise read a half-set grid and report it as the user's.
void Frames_Controls::Set_Grid(const Frame_Grid& grid) {
    grid_ = Held_Frame_Grid(grid, Max_Frames);
    setting_ = true;
    {
        // Widened first, so that neither side is cut back on its way to the stored one.
        const QSignalBlocker a(Columns_);
        const QSignalBlocker b(Rows_);
        Columns_->setRange(1, Max_Frame_Side);
        Rows_->setRange(1, Max_Frame_Side);
        Columns_->setValue(grid_.columns);
        Rows_->setValue(grid_.rows);
    }
    Step_X_->setValue(grid_.step_x);
    Step_Y_->setValue(grid_.step_y);
    setting_ = false;
    // Only now do both boxes hold their new values, from which each side's limit is worked out.
    Hold_Side_Ranges();
    // The frame is kept where it still exists: frame 5 of a 3 by 2 grid becomes frame 3 when the
    // grid shrinks to 2 by 2.
    frame_ = std::clamp(frame_, 0, Count() - 1);
    Show_Playback();
}

// Leaves the grid's numbers as they are, unlike the user's own click, which sets them back to one
// frame.
void Frames_Controls::Set_Gif_Frames(bool on) {
    gif_ = on;
    {
        const QSignalBlocker blocked(Gif_Choice_);
        Gif_Choice_->setChecked(on);
    }
    Enable_Grid();
    frame_ = std::clamp(frame_, 0, Count() - 1);
    Show_Playback();
}

void Frames_Controls::Set_Gif_Frames_Available(bool available, int count) {
    Gif_Choice_->setEnabled(available);
    // At least 1, since Count() may return this number and Show_Frame divides by it.
    gif_count_ = std::max(1, count);
    frame_ = std::clamp(frame_, 0, Count() - 1);
    Show_Playback();
}

void Frames_Controls::Play_File_Frames(int count) {
    if (count == file_count_)
        return;
    // 0 hands the count back to the grid or the GIF.
    file_count_ = std::max(0, count);
    frame_ = std::clamp(frame_, 0, Count() - 1);
    Show_Playback();
}

// A played file's frames go before the GIF's, and those before the grid's.
int Frames_Controls::Count() const {
    if (file_count_ > 0)
        return file_count_;
    return gif_ ? gif_count_ : grid_.Count();
}

void Frames_Controls::Enable_Grid() {
    for (QSpinBox* box : {Columns_, Rows_, Step_X_, Step_Y_})
        box->setEnabled(!gif_);
    for (QLabel* label : Grid_Labels_)
        label->setEnabled(!gif_);
}

void Frames_Controls::Take_Gif_Frames() {
    // Does nothing when the box merely shows what gif_ already holds.
    if (setting_ || Gif_Choice_->isChecked() == gif_)
        return;
    gif_ = Gif_Choice_->isChecked();
    if (gif_) {
        // The steps are kept and only the sides go back to 1. Turning the choice off again does
        // not bring the former grid back.
        Frame_Grid one = grid_;
        one.columns = 1;
        one.rows = 1;
        Set_Grid(one);
    }
    Enable_Grid();
    frame_ = 0;
    Show_Playback();
    // Set_Grid did not call On_Grid_Changed, so this one call stands for the changed grid as well.
    if (On_Gif_Frames_Changed)
        On_Gif_Frames_Changed();
}

// Keeps columns times rows within Max_Frames by limiting each side by the other's value. Were
// Max_Frames 64, 5 rows would allow 64 / 5 = 12 columns, 60 frames in all. Both boxes start at 1,
// so neither division is by zero.
void Frames_Controls::Hold_Side_Ranges() {
    const QSignalBlocker a(Columns_);
    const QSignalBlocker b(Rows_);
    Columns_->setRange(1, std::min(Max_Frame_Side, Max_Frames / Rows_->value()));
    Rows_->setRange(1, std::min(Max_Frame_Side, Max_Frames / Columns_->value()));
}

void Frames_Controls::Take_Grid() {
    if (setting_)
        return;
    Hold_Side_Ranges();
    const Frame_Grid grid{Columns_->value(), Rows_->value(), Step_X_->value(), Step_Y_->value()};
    if (grid == grid_)
        return;
    grid_ = grid;
    frame_ = std::clamp(frame_, 0, Count() - 1);
    Show_Playback();
    // Called last, so that a handler already finds the new grid, count and frame.
    if (On_Grid_Changed)
        On_Grid_Changed();
}

int Frames_Controls::Rate() const { return Rate_->value(); }

// The signal is not blocked, because its handler also sets the timer's interval; setting_ holds
// back only On_Rate_Changed.
void Frames_Controls::Set_Rate(int rate) {
    setting_ = true;
    Rate_->setValue(std::clamp(rate, Least_Frame_Rate, Most_Frame_Rate));
    setting_ = false;
}

bool Frames_Controls::Playing() const { return Timer_->isActive(); }

// Asking to play a single frame stops instead. The button's texts therefore follow the timer's
// real state, not the argument.
void Frames_Controls::Set_Playing(bool playing) {
    if (playing && Count() > 1)
        Timer_->start();
    else
        Timer_->stop();
    Play_->setText(Playing() ? tr("Pause") : tr("Play"));
    Play_->setToolTip(Playing() ? tr("Stops at the frame shown")
                                : tr("Shows the frames in turn, over and over"));
}

void Frames_Controls::Show_Frame(int frame) {
    const int count = Count();
    // Round the sheet both ways.
    frame_ = ((frame % count) + count) % count;
    Show_Frame_Number();
    if (On_Frame_Changed)
        On_Frame_Changed();
}

// Does not call On_Frame_Changed, and playback that is running goes on from the first frame.
void Frames_Controls::Show_First_Frame() {
    frame_ = 0;
    Show_Playback();
}

void Frames_Controls::Show_Playback() {
    const int count = Count();
    // Stopped before the controls are hidden, or the timer would run on with no button in sight to
    // stop it.
    if (count <= 1)
        Set_Playing(false);
    Playback_->setVisible(count > 1);
    Show_Frame_Number();
}

// Changes only the label's wording; the frame and the playback stay as they are.
void Frames_Controls::Set_Frame_Pending(bool pending) {
    if (pending == pending_)
        return;
    pending_ = pending;
    Show_Frame_Number();
}

void Frames_Controls::Show_Frame_Number() {
    const int count = Count();
    // Frames count from 0 inside and from 1 for the user, so frame_ 0 of 6 reads "Frame 1 of 6".
    Frame_Number_->setText(pending_ ? tr("Frame %1 of %2, still decoding").arg(frame_ + 1).arg(count)
                                    : tr("Frame %1 of %2").arg(frame_ + 1).arg(count));
}
