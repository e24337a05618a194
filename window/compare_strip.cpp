/*
 * Shows the current area's sprite under several dithers side by side, in a strip that folds away,
 * and lets a click choose one. A request enters through Compare, is remembered in asked_, and goes
 * to comparison_ at once or after a pause while the frame is moving. When a result is ready, a
 * queued call brings it to Show_Finished, which limits how often it is drawn, and Draw_Finished
 * hands each sprite to its sample. Folding drops the work but keeps asked_, so that unfolding can
 * start it again. The samples' check marks follow the options passed to Compare, not the clicks.
 */
#include "compare_strip.h"

#include "push_button.h"
#include "sprite_panel.h"

#include <QGridLayout>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Between the sample's edge and its sprite's room: the frame of the dither in use.
constexpr int Sample_Margin = 2;
constexpr int Samples_Per_Row = 2;
// Milliseconds: a screen's frame at 60 Hz. A drag's moves come far more often.
constexpr qint64 Least_Drawing_Interval = 16;

QColor To_QColor(Colour c) { return QColor(Red_Of(c), Green_Of(c), Blue_Of(c)); }

// A string_view need not end in a zero byte, so its length is passed along.
QString Text_Of(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// "blue-noise" as the end of its sample's object name, "Blue_Noise".
QString Object_Name_Of(Dither dither) {
    // Reading word[0] requires that no part between the hyphens is empty.
    QStringList words = Text_Of(Dither_Name(dither)).split(u'-');
    for (QString& word : words)
        word[0] = word[0].toUpper();
    return QStringLiteral("Compare_") + words.join(u'_');
}

} // namespace

Dither_Sample::Dither_Sample(Dither dither, const QString& caption, QWidget* parent)
    : QAbstractButton(parent), dither_(dither) {
    setObjectName(Object_Name_Of(dither));
    setText(caption);
    // Checked means that this dither is the one in use; paintEvent shows it by a frame and a bold
    // caption.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("The area under %1; a click takes this dither").arg(caption));
    // Told apart from the dither list, which speaks as its current choice.
    setAccessibleName(tr("Sample of %1").arg(caption));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Height, from the top: a margin, the room, a margin for the frame, a margin as gap, the caption's
// line and a last margin. paintEvent divides the height by the same constants, so the two must
// change together.
QSize Dither_Sample::sizeHint() const {
    return {Sprite_Room_Width + 2 * Sample_Margin,
            Sprite_Room_Height + 3 * Sample_Margin + fontMetrics().height() + Sample_Margin};
}

// Empty levels clear the sample, leaving only the backdrop. Otherwise the largest whole
// magnification that fits is taken: in a room of 100 by 80, a sprite of 30 by 20 gives min(3, 4) =
// 3. A sprite larger than the room divides to 0, which is raised to 1.
void Dither_Sample::Show_Levels(const Sprite_Levels& levels) {
    if (levels.levels.empty() || levels.width <= 0 || levels.height <= 0) {
        pixels_ = Pixel_Image();
        magnification_ = 0;
    } else {
        Sprite_Drawing drawing;
        // Pixel for pixel at least, so that every dither's pattern shows as it is.
        drawing.magnification = std::max(
            1, std::min(Sprite_Room_Width / levels.width, Sprite_Room_Height / levels.height));
        Draw_Sprite_Pixels(levels, Level_Greys, drawing, pixels_);
        magnification_ = drawing.magnification;
    }
    update();
}

// Centres the picture in the room; one wider or higher than the room starts at the room's edge
// instead of at a negative offset.
QRect Dither_Sample::Sprite_Place() const {
    return {Sample_Margin + std::max(0, (Sprite_Room_Width - pixels_.width) / 2),
            Sample_Margin + std::max(0, (Sprite_Room_Height - pixels_.height) / 2), pixels_.width,
            pixels_.height};
}

void Dither_Sample::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room(Sample_Margin, Sample_Margin, Sprite_Room_Width, Sprite_Room_Height);
    // Fills the margin as well; the backdrop painted next covers the middle and leaves a frame 2
    // pixels wide. The order of the two fills matters.
    if (isChecked())
        painter.fillRect(
            room.adjusted(-Sample_Margin, -Sample_Margin, Sample_Margin, Sample_Margin),
            palette().color(QPalette::Highlight));
    painter.fillRect(room, To_QColor(Sprite_Backdrop));
    if (!pixels_.Empty()) {
        // The QImage only refers to the memory of pixels_ and copies nothing, so pixels_ must not
        // change while it is in use. Each pixel takes 4 bytes.
        const QImage shown(reinterpret_cast<const uchar*>(pixels_.pixels.data()), pixels_.width,
                           pixels_.height, qsizetype(pixels_.width) * 4, QImage::Format_RGB32);
        const QRect place = Sprite_Place();
        painter.drawImage(place.topLeft(), shown);
    }
    // QRect's bottom() is the last row inside the rectangle, hence the + 1 to get below it.
    const QRect caption(0, room.bottom() + 1 + Sample_Margin, width(),
                        height() - room.bottom() - 1 - Sample_Margin);
    // The font is settled before the caption is shortened, since bold text is wider and must be
    // measured as such.
    QFont font = painter.font();
    font.setBold(isChecked());
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, width()));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = caption;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

Compare_Strip::Compare_Strip(QWidget* parent, const std::function<QString(Dither)>& caption_of,
                             std::unique_ptr<Decode_Runner> runner)
    : QWidget(parent), comparison_(
                           [this] {
                               // Queued, so that Show_Finished runs from the strip's own event
                               // loop and not inside the comparison's callback.
                               QMetaObject::invokeMethod(
                                   this, [this] { Show_Finished(); }, Qt::QueuedConnection);
                           },
                           std::move(runner)) {
    setObjectName(QStringLiteral("Compare_Strip"));
    Pause_Timer_ = new QTimer(this);
    Pause_Timer_->setSingleShot(true);
    Pause_Timer_->setInterval(Move_Pause);
    // Checks again when the pause is over, because dereferencing asked_ needs a value.
    connect(Pause_Timer_, &QTimer::timeout, this, [this] {
        if (Open() && asked_)
            comparison_.Compare(*asked_);
    });
    Draw_Timer_ = new QTimer(this);
    Draw_Timer_->setSingleShot(true);
    connect(Draw_Timer_, &QTimer::timeout, this, [this] { Draw_Finished(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Toggle_ = new Push_Button(this);
    Toggle_->setObjectName(QStringLiteral("Compare_Toggle"));
    Toggle_->setCheckable(true);
    Toggle_->setToolTip(tr("Shows or hides the area's sprite under every dither, so that one "
                           "is taken with a click"));
    column->addWidget(Toggle_);
    Samples_ = new QWidget(this);
    Samples_->setObjectName(QStringLiteral("Compare_Samples"));
    auto* grid = new QGridLayout(Samples_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (const Dither dither : Compared_Dithers()) {
        // An absent function or an empty caption falls back on the dither's own name.
        QString caption = caption_of ? caption_of(dither) : QString();
        if (caption.isEmpty())
            caption = Text_Of(Dither_Name(dither));
        auto* sample = new Dither_Sample(dither, caption, Samples_);
        // The count so far gives the cell: the third sample has at = 2, so row 1, column 0.
        const int at = static_cast<int>(samples_.size());
        grid->addWidget(sample, at / Samples_Per_Row, at % Samples_Per_Row, Qt::AlignCenter);
        // Qt has already flipped the check when clicked is emitted, so it is flipped back here.
        // setChecked does not emit clicked, so this cannot call itself.
        connect(sample, &QAbstractButton::clicked, this, [this, sample] {
            // The check follows the options the window sets, not the click.
            sample->setChecked(!sample->isChecked());
            if (On_Chosen)
                On_Chosen(sample->Dither_Shown());
        });
        samples_.push_back(sample);
    }
    column->addWidget(Samples_);
    connect(Toggle_, &QPushButton::toggled, this, [this] {
        Show_Parts();
        if (On_Open_Changed)
            On_Open_Changed();
    });
    Show_Parts();
}

Compare_Strip::~Compare_Strip() { On_Chosen = nullptr; }

bool Compare_Strip::Open() const { return Toggle_->isChecked(); }

// With the toggle's signals blocked, On_Open_Changed is not called for a change made by the
// program; Show_Parts must then be called by hand.
void Compare_Strip::Set_Open(bool open) {
    {
        const QSignalBlocker quiet(Toggle_);
        Toggle_->setChecked(open);
    }
    Show_Parts();
}

// Chains the widgets pair by pair: the given one, the toggle, then the samples in the order they
// were made.
void Compare_Strip::Take_Tab_Order_After(QWidget* before) {
    Toggle_->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(before, Toggle_);
    before = Toggle_;
    for (Dither_Sample* sample : samples_) {
        setTabOrder(before, sample);
        before = sample;
    }
}

void Compare_Strip::Show_Parts() {
    const bool open = Open();
    Toggle_->setText(tr("Compare the dithers") +
                     (open ? QStringLiteral(" \u25be") : QStringLiteral(" \u25b8")));
    Samples_->setVisible(open);
    // Unfolded, it catches up at once; folded, it has nothing to wait for.
    Pause_Timer_->stop();
    if (!open) {
        // Folded, it converts nothing; unfolded again, it shows only what it converted since.
        comparison_.Drop();
        // Empty levels wipe the old sprites, which could belong to another area by the time the
        // strip is unfolded.
        for (Dither_Sample* sample : samples_)
            sample->Show_Levels({});
    } else if (asked_) {
        comparison_.Compare(*asked_);
    }
}

void Compare_Strip::Compare(const Area_Conversion& conversion, const Conversion_Options& options,
                            const Rect& frame) {
    // Stored even while folded, since Show_Parts starts from it on unfolding.
    asked_ = Comparison_Ask_Of(conversion, options);
    // Has to be worked out before the two stored values are overwritten. Only a changed frame
    // under equal options counts as a move; the first request, or one with new options, is
    // compared without delay.
    const bool moved = options_asked_ == options && frame_asked_ && *frame_asked_ != frame;
    options_asked_ = options;
    frame_asked_ = frame;
    for (Dither_Sample* sample : samples_)
        sample->setChecked(sample->Dither_Shown() == options.Dithering);
    if (!Open())
        return;
    if (moved) {
        // Each move puts the comparison off again: a drag's moves have the machine to themselves.
        Pause_Timer_->start();
        return;
    }
    // A pause still running from an earlier move would otherwise ask for the same comparison
    // again.
    Pause_Timer_->stop();
    comparison_.Compare(*asked_);
}

// Forgetting asked_ keeps a later unfolding from bringing the old area back.
void Compare_Strip::Show_Nothing() {
    asked_.reset();
    Pause_Timer_->stop();
    comparison_.Drop();
    for (Dither_Sample* sample : samples_)
        sample->Show_Levels({});
}

// Draws at most once per interval. With 5 ms gone since the last drawing, the timer is set for the
// remaining 11; results that arrive meanwhile return early, as the timer will fetch what is there.
// Before the first drawing the clock is invalid and the interval counts as over.
void Compare_Strip::Show_Finished() {
    if (Draw_Timer_->isActive())
        return;
    const qint64 since = drawn_at_.isValid() ? drawn_at_.elapsed() : Least_Drawing_Interval;
    if (since >= Least_Drawing_Interval)
        Draw_Finished();
    else
        Draw_Timer_->start(static_cast<int>(Least_Drawing_Interval - since));
}

void Compare_Strip::Draw_Finished() {
    // Nothing may be waiting, for instance when an earlier call has already taken the result; the
    // clock is then left alone.
    std::optional<Compared_Sprites> finished = comparison_.Take_Finished();
    if (!finished)
        return;
    drawn_at_.start();
    // Relies on samples_ and the result listing the dithers in the same order; where they differ,
    // the sample keeps its picture rather than showing another dither's.
    for (std::size_t i = 0; i < finished->dithers.size() && i < samples_.size(); ++i)
        if (samples_[i]->Dither_Shown() == finished->dithers[i])
            samples_[i]->Show_Levels(finished->sprites[i]);
}
