#pragma once

#include "core/conversion_options.h"
#include "core/convert_area.h"
#include "host/pixel_image.h"
#include "host/rect.h"
#include "workspace/dither_comparison.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;
class QTimer;

/// One dither's sample in the strip: the area's sprite under it, drawn pixel for pixel, and the
/// dither's name; a click (or Space) takes the dither. The dither in use is shown checked.
class Dither_Sample final : public QAbstractButton {
    Q_OBJECT

public:
    /// The room a sample keeps for its sprite: the largest sprite at 1:1.
    static constexpr int Sprite_Room_Width = 128;
    static constexpr int Sprite_Room_Height = 96;

    Dither_Sample(Dither dither, const QString& caption, QWidget* parent);

    Dither Dither_Shown() const { return dither_; }
    /// Shows `levels` (none: an empty room) magnified as far as the room allows.
    void Show_Levels(const Sprite_Levels& levels);
    /// Where the sprite lies in the sample, and its magnification (0 while none is shown).
    QRect Sprite_Place() const;
    int Magnification() const { return magnification_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Dither dither_;
    Pixel_Image pixels_;
    int magnification_ = 0;
};

/// The sprite panel's strip that compares the dithers: a row that folds it away, and under it
/// a small live sprite of the area under every dither the list offers, each with its name. It
/// converts away from the window's thread and only while unfolded; it shows what it is asked to
/// compare and reports a click, and sets no option itself. While the area keeps moving (a drag,
/// a held arrow key) it converts nothing, so that its worker takes no time from the moves: the
/// samples follow once the moves pause.
class Compare_Strip final : public QWidget {
    Q_OBJECT

public:
    /// Milliseconds without a move after which the samples follow the area: longer than the
    /// gap between a drag's moves, a held key's repeats or a held stepper's (100 ms, Qt's
    /// default for a button), short enough to seem immediate.
    static constexpr int Move_Pause = 120;

    /// `caption_of` names a dither as the panel's dither list does; `runner` null: the
    /// comparison's own worker thread.
    Compare_Strip(QWidget* parent, const std::function<QString(Dither)>& caption_of,
                  std::unique_ptr<Decode_Runner> runner = {});
    ~Compare_Strip() override;

    /// Called with the dither of the sample the user clicked.
    std::function<void(Dither)> On_Chosen;
    /// Called after the user folded or unfolded the strip.
    std::function<void()> On_Open_Changed;

    /// Compares the area the panel converted with `options` under every dither; what the
    /// samples show follows once converted. `frame` is where the user's frame lies in the
    /// picture: moved or resized with the same options, the samples follow once no such change
    /// came for Move_Pause; a frame of the sheet or animation played, or any other change, is
    /// converted at once. The sample of the dither in use is checked at once.
    void Compare(const Area_Conversion& conversion, const Conversion_Options& options,
                 const Rect& frame);
    /// No area to compare: the samples empty.
    void Show_Nothing();

    bool Open() const;
    /// Folds or unfolds without calling back.
    void Set_Open(bool open);
    /// Puts the strip's controls in the Tab order after `before`, each taking the focus.
    void Take_Tab_Order_After(QWidget* before);

private:
    QPushButton* Toggle_ = nullptr;
    QWidget* Samples_ = nullptr;
    std::vector<Dither_Sample*> samples_;
    /// The area asked for last, converted when the strip unfolds.
    std::optional<Comparison_Ask> asked_;
    /// The options and the frame of the last ask: the same options with the frame elsewhere are
    /// a move, and moves come in streams.
    std::optional<Conversion_Options> options_asked_;
    std::optional<Rect> frame_asked_;
    /// Runs while moves come; the ask is converted when it times out.
    QTimer* Pause_Timer_ = nullptr;
    /// When the samples were last drawn: they are drawn no more often than a screen shows them.
    QElapsedTimer drawn_at_;
    QTimer* Draw_Timer_ = nullptr;
    Dither_Comparison comparison_;

    void Show_Parts();
    /// On the window's thread, after the worker finished a comparison: drawn now, or once a
    /// screen's frame has passed since the last drawing.
    void Show_Finished();
    void Draw_Finished();
};
