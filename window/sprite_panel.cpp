#include "sprite_panel.h"

#include "compare_strip.h"
#include "frames_controls.h"
#include "held_spin_box.h"
#include "push_button.h"
#include "recipe_list.h"

#include "window/translation.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Far more than any sprite file Tavimo writes (about 25 KB at 128 x 96).
constexpr qint64 Largest_Sprite_File = 1 << 20;

// The grid and the near-a-cut hatch, chosen to stand apart from all four greys.
constexpr Colour Grid_Colour = Make_Colour(48, 72, 120);
constexpr Colour Near_Cut_Colour = Make_Colour(255, 140, 0);

QColor To_QColor(Colour c) { return QColor(Red_Of(c), Green_Of(c), Blue_Of(c)); }

QString Text_Of(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString Translated(Message_Template text) {
    return QCoreApplication::translate(text.context, text.text);
}

// How the dither list holds a dither: by the name the converter reads.
QString Dither_Data(Dither d) { return Text_Of(Dither_Name(d)); }

QString Without_Mnemonic(const QString& caption) { return QString(caption).remove(u'&'); }

// "--sharpen" as the start of its controls' object names, "Sharpen".
QString Object_Name_Of(const Setting_Entry& setting) {
    QString name = Text_Of(setting.option).mid(2);
    QStringList words = name.split(u'-');
    for (QString& word : words)
        word[0] = word[0].toUpper();
    return words.join(u'_');
}

} // namespace

// The largest whole factor at which the sprite fits both ways, but never below 2, even if it then
// overflows. A 48 x 48 sprite in a room of 300 x 200 gives min(6, 4) = 4; a 128 x 96 one in 200 x
// 200 gives min(1, 2) = 1, raised to 2, and is drawn 256 wide.
int Sprite_Magnification(int sprite_width, int sprite_height, int room_width, int room_height) {
    // An empty sprite would otherwise divide by zero below.
    if (sprite_width <= 0 || sprite_height <= 0)
        return 2;
    return std::max(2, std::min(room_width / sprite_width, room_height / sprite_height));
}

void Draw_Sprite_Pixels(const Sprite_Levels& levels, const std::array<Colour, 4>& colours,
                        const Sprite_Drawing& drawing, Pixel_Image& out) {
    const int m = std::max(1, drawing.magnification);
    if (out.width != levels.width * m || out.height != levels.height * m)
        out = Pixel_Image(levels.width * m, levels.height * m);
    const bool marked = drawing.marks.size() == levels.levels.size();
    // The hatch leaves most of a block in its grey, so the level stays readable under it.
    const int hatch = m <= 3 ? 2 : 4;
    // The grid takes a block's first row and column only where a block is large enough to
    // keep its grey visible beside it.
    const bool grid = drawing.grid && m >= 3;
    std::vector<Colour> row(static_cast<std::size_t>(out.width));
    for (int y = 0; y < levels.height; ++y) {
        const std::size_t first =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(levels.width);
        // Without a hatch in this row of blocks, every pixel row below a block's first is the
        // same: it is drawn once and copied.
        const bool row_hatched =
            marked && std::any_of(drawing.marks.begin() + static_cast<std::ptrdiff_t>(first),
                                  drawing.marks.begin() + static_cast<std::ptrdiff_t>(
                                                              first + std::size_t(levels.width)),
                                  [](std::uint8_t mark) { return mark != 0; });
        for (int i = 0; i < m; ++i) {
            if (i >= 2 && !row_hatched) {
                std::copy(out.Row(y * m + 1), out.Row(y * m + 1) + out.width, out.Row(y * m + i));
                continue;
            }
            Colour* put = row.data();
            for (int x = 0; x < levels.width; ++x) {
                const std::size_t at = first + static_cast<std::size_t>(x);
                const Colour grey = colours[levels.levels[at] & 3];
                const bool hatched = marked && drawing.marks[at];
                for (int j = 0; j < m; ++j) {
                    Colour c = grey;
                    if (grid && (i == 0 || j == 0))
                        c = Grid_Colour;
                    else if (hatched && (i + j) % hatch == 0)
                        c = Near_Cut_Colour;
                    *put++ = c;
                }
            }
            std::copy(row.begin(), row.end(), out.Row(y * m + i));
        }
    }
}

// Looks at the name alone, in any mix of cases; whether the contents are a sprite is for
// Read_Sprite_File to find out.
bool Is_Sprite_File_Name(const QString& name) {
    return name.endsWith(QStringLiteral(".Sprite"), Qt::CaseInsensitive);
}

Result<Sprite_File> Read_Sprite_File(const QString& path) {
    // Named as every other message names a file, with the platform's separators.
    const std::string shown = QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
    const auto refuse = [&](Message reason) {
        return Status::Failed(
            Message(TAVIMO_TEXT("Sprite_File", "Cannot read the sprite file \"%1\": %2"))
                .Arg(shown)
                .Arg(std::move(reason)));
    };
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(TAVIMO_TEXT("Sprite_File", "the file does not exist."));
    if (info.isDir())
        return refuse(TAVIMO_TEXT("Sprite_File", "it is a folder."));
    // A pipe or device would block the read or never end.
    if (!info.isFile())
        return refuse(TAVIMO_TEXT("Sprite_File", "it is not a regular file."));
    if (info.size() > Largest_Sprite_File)
        return refuse(
            Message(TAVIMO_TEXT("Sprite_File", "at %1 bytes it is too large to be a sprite file."))
                .Arg(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(Message(TAVIMO_TEXT("Sprite_File", "it cannot be opened (%1)."))
                          .Arg(file.errorString().toStdString()));
    const QByteArray bytes = file.read(Largest_Sprite_File + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(Message(TAVIMO_TEXT("Sprite_File", "it cannot be read (%1)."))
                          .Arg(file.errorString().toStdString()));
    Result<Sprite_File> read =
        Read_Sprite_File_Text(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read)
        return refuse(Message(TAVIMO_TEXT("Sprite_File", "%1.")).Arg(read.text()));
    return read;
}

/// The sprite drawn from the panel's own pixels, centred in the widget.
class Sprite_Panel::Sprite_View final : public QWidget {
public:
    explicit Sprite_View(QWidget* parent) : QWidget(parent) {
        // Qt then leaves the background unpainted, so paintEvent has to cover the whole exposed
        // area itself, which its first fill does.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumHeight(200);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // Filled by Redraw and only read here. Whoever changes it must call update() for the change to
    // reach the screen.
    Pixel_Image pixels;
    // Called after each resize, as the magnification depends on the view's size. It may be empty.
    std::function<void()> On_Resized;

    // Where the pixels lie, in this widget's coordinates. Pixels larger than the widget start at
    // 0, so the top left stays in sight and the rest is cut off at the right and bottom. At a
    // width of 301, an image 288 wide starts at 6.
    QRect Place() const {
        return {std::max(0, (width() - pixels.width) / 2),
                std::max(0, (height() - pixels.height) / 2), pixels.width, pixels.height};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), To_QColor(Sprite_Backdrop));
        if (pixels.Empty())
            return;
        // This QImage wraps the panel's pixels without copying them, so they must not be
        // reallocated before drawImage is done. The format takes 4 bytes a pixel, hence the row
        // length of width * 4.
        const QImage shown(reinterpret_cast<const uchar*>(pixels.pixels.data()), pixels.width,
                           pixels.height, qsizetype(pixels.width) * 4, QImage::Format_RGB32);
        const QRect place = Place();
        painter.setPen(To_QColor(Sprite_Border));
        // A one-pixel outline reaches one pixel past a rectangle's width, so this one lies just
        // outside the image on all sides: for an image 96 wide at x = 10, it runs down columns 9
        // and 106.
        painter.drawRect(place.adjusted(-1, -1, 0, 0));
        painter.drawImage(place.topLeft(), shown);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (On_Resized)
            On_Resized();
    }
};

/// Holds a word-wrapped label whose text follows every move of the frame, and asks for a new
/// layout only when the label's sizes change. A label asks for one on every new text, and the
/// scroll area around the panel then measures every label in the panel again, which took most
/// of a drag step; while every size this holder has told the layout still holds, whatever the
/// layout kept of them is still right.
class Sprite_Panel::Label_Holder final : public QWidget {
public:
    Label_Holder(QLabel* label, QWidget* parent) : QWidget(parent), label_(label) {
        label_->setParent(this);
        label_->installEventFilter(this);
        setSizePolicy(label_->sizePolicy());
    }

    /// The new text is followed at once, in the same pass of the event loop as before, so the
    /// layout of the step is never drawn a pass late.
    void Show_Text(const QString& text) {
        if (label_->text() == text)
            return;
        label_->setText(text);
        Follow_Label();
        // The request the label has just posted, shown, is answered.
        answered_ = isVisible();
    }

    QSize sizeHint() const override { return hint_ = label_->sizeHint(); }
    QSize minimumSizeHint() const override { return least_ = label_->minimumSizeHint(); }
    bool hasHeightForWidth() const override { return label_->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        const int height = label_->heightForWidth(width);
        const auto told = std::find_if(heights_.begin(), heights_.end(),
                                       [width](const QSize& s) { return s.width() == width; });
        if (told != heights_.end())
            told->setHeight(height);
        else
            heights_.emplace_back(width, height);
        return height;
    }

protected:
    bool event(QEvent* event) override {
        // The label's text, font or style changed.
        if (event->type() == QEvent::LayoutRequest) {
            if (!std::exchange(answered_, false))
                Follow_Label();
            return true;
        }
        return QWidget::event(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A font or style brings a request of its own.
        if (watched == label_ &&
            (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
            answered_ = false;
        return QWidget::eventFilter(watched, event);
    }
    // Hidden, the holder hears nothing from the label.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        Follow_Label();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        label_->setGeometry(rect());
    }

private:
    void Follow_Label() {
        bool same = label_->sizeHint() == hint_ && label_->minimumSizeHint() == least_;
        for (const QSize& told : heights_)
            same = same && label_->heightForWidth(told.width()) == told.height();
        if (same)
            return;
        heights_.clear();
        updateGeometry();
    }

    QLabel* label_;
    bool answered_ = false;
    mutable QSize hint_;
    mutable QSize least_;
    /// Each width the layout asked the height for, and the height told.
    mutable std::vector<QSize> heights_;
};

Sprite_Panel::Sprite_Panel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Sprite_Panel"));
    setAutoFillBackground(true);
    Build();
    Set_Options(options_);
    Show_Nothing(tr("No picture loaded."));
    // The wheel scrolls the panel past its boxes; a box takes it only once it has the focus,
    // and a wheel over it does not give it the focus.
    const auto take_wheel_when_focused = [this](QWidget* box) {
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(this);
    };
    for (QAbstractSpinBox* box : findChildren<QAbstractSpinBox*>())
        take_wheel_when_focused(box);
    for (QComboBox* box : findChildren<QComboBox*>())
        take_wheel_when_focused(box);
}

bool Sprite_Panel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        if (auto* box = qobject_cast<QWidget*>(watched); box && !box->hasFocus()) {
            // Left to the widgets around it, the scroll area among them.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Sprite_Panel::Build() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    Toggle_ = new Push_Button(this);
    Toggle_->setObjectName(QStringLiteral("Panel_Toggle"));
    // A short button at the top: folded, the panel is a narrow strip of the window's own
    // colour, not a bar the height of the window.
    Toggle_->setFixedSize(Hidden_Width - 4, 3 * Toggle_->fontMetrics().height());
    outer->addWidget(Toggle_, 0, Qt::AlignTop);
    connect(Toggle_, &QPushButton::clicked, this, [this] {
        Set_Panel_Shown(!shown_);
        if (On_Shown_Changed)
            On_Shown_Changed();
    });

    Body_ = new QWidget(this);
    outer->addWidget(Body_, 1);
    auto* column = new QVBoxLayout(Body_);
    column->setContentsMargins(0, 0, 0, 0);
    const auto label = [this](const char* name) {
        auto* l = new QLabel(Body_);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    Title_ = label("Sprite_Title");
    column->addWidget(Title_);
    View_ = new Sprite_View(Body_);
    View_->setObjectName(QStringLiteral("Sprite_View"));
    View_->On_Resized = [this] { Redraw(); };
    column->addWidget(View_, 1);
    Counts_ = new Label_Holder(label("Level_Counts"), Body_);
    column->addWidget(Counts_);

    Grid_Choice_ = new QCheckBox(tr("Pixel &grid"), Body_);
    Grid_Choice_->setObjectName(QStringLiteral("Show_Grid"));
    Grid_Choice_->setToolTip(tr("Lines between the sprite's pixels"));
    Near_Choice_ = new QCheckBox(tr("&Near a cut"), Body_);
    Near_Choice_->setObjectName(QStringLiteral("Show_Near_Cut"));
    Near_Choice_->setToolTip(
        tr("Hatches the pixels whose block mean lies within 4 of a cut, where a "
           "small change in the picture gives another level"));
    auto* marks = new QHBoxLayout();
    marks->addWidget(Grid_Choice_);
    marks->addWidget(Near_Choice_);
    column->addLayout(marks);
    Near_Count_ = new Label_Holder(label("Near_Cut_Count"), Body_);
    column->addWidget(Near_Count_);
    for (QCheckBox* box : {Grid_Choice_, Near_Choice_})
        connect(box, &QCheckBox::toggled, this, [this] {
            Redraw();
            if (!setting_ && On_Marks_Changed)
                On_Marks_Changed();
        });

    auto* form = new QFormLayout();
    Build_Option_Rows(form);
    column->addLayout(form);
    Frames_ = new Frames_Controls(Body_);
    Frames_->On_Note = [this](const QString& note) { Tell(note); };
    column->addWidget(Frames_);
    // The sheet's boxes line up with the options' boxes above them.
    int label_width = 0;
    for (int row = 0; row < form->rowCount(); ++row)
        if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget())
            label_width = std::max(label_width, item->widget()->sizeHint().width());
    label_width = Frames_->Align_Labels(label_width);
    for (int row = 0; row < form->rowCount(); ++row)
        if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget())
            item->widget()->setMinimumWidth(label_width);
    Note_ = label("Panel_Note");
    column->addWidget(Note_);
    Recipes_ = new Recipe_List(Body_);
    column->addWidget(Recipes_);
    Strip_ = new Compare_Strip(Body_, [this](Dither d) {
        QComboBox* list = Dither_List();
        return list ? list->itemText(list->findData(Dither_Data(d))) : QString();
    });
    column->addWidget(Strip_);

    // Tab visits the panel's controls from top to bottom, each of the three cuts among them;
    // the arrow keys that nudge never move the focus, so none lands in a box by accident.
    std::vector<QWidget*> tab_order = {Toggle_, Grid_Choice_, Near_Choice_};
    for (const Option_Row& row : Option_Rows_)
        for (QWidget* w : row.Widgets())
            tab_order.push_back(w);
    for (QWidget* w : tab_order)
        w->setFocusPolicy(Qt::StrongFocus);
    for (std::size_t i = 1; i < tab_order.size(); ++i)
        setTabOrder(tab_order[i - 1], tab_order[i]);
    // The sheet's controls come after the options, in their own order.
    QWidget* before = tab_order.back();
    for (QWidget* w : Frames_->Tab_Order()) {
        setTabOrder(before, w);
        before = w;
    }
    // The recipe's row comes next, then the dithers compared.
    Strip_->Take_Tab_Order_After(Recipes_->Take_Tab_Order_After(before));
    // A sample takes its dither as the list would, while the list applies.
    Strip_->On_Chosen = [this](Dither d) {
        QComboBox* list = Dither_List();
        if (list && list->isEnabled())
            list->setCurrentIndex(list->findData(Dither_Data(d)));
    };
    for (std::size_t k = 0; k < Option_Rows_.size(); ++k)
        Connect_Option_Row(k);
    Set_Panel_Shown(true);
}

std::vector<QWidget*> Sprite_Panel::Option_Row::Widgets() const {
    std::vector<QWidget*> widgets;
    for (QWidget* w : {static_cast<QWidget*>(check), static_cast<QWidget*>(list),
                       static_cast<QWidget*>(slider), static_cast<QWidget*>(text)})
        if (w)
            widgets.push_back(w);
    for (Held_Spin_Box* box : boxes)
        widgets.push_back(box);
    if (reset)
        widgets.push_back(reset);
    return widgets;
}

void Sprite_Panel::Build_Option_Rows(QFormLayout* form) {
    std::vector<const Setting_Entry*> placed;
    for (const Setting_Entry& setting : Sprite_Setting_Table())
        if (setting.control.kind != Panel_Control::None)
            placed.push_back(&setting);
    std::stable_sort(placed.begin(), placed.end(), [](const auto* a, const auto* b) {
        return a->control.place < b->control.place;
    });
    for (std::size_t k = 0; k < placed.size();) {
        // A row, with the controls placed beside its first.
        std::size_t end = k + 1;
        while (end < placed.size() && placed[end]->control.beside)
            ++end;
        const std::size_t from = Option_Rows_.size();
        for (std::size_t i = k; i < end; ++i)
            Option_Rows_.push_back(Build_Option_Row(*placed[i]));
        const Option_Row& first = Option_Rows_[from];
        std::vector<QWidget*> widgets;
        for (std::size_t i = from; i < Option_Rows_.size(); ++i)
            for (QWidget* w : Option_Rows_[i].Widgets())
                widgets.push_back(w);
        const QString caption = Translated(first.setting->control.caption);
        if (widgets.size() == 1 && first.check) {
            // A check box carries its own caption across the row.
            form->addRow(first.check);
        } else if (widgets.size() == 1) {
            form->addRow(caption, widgets.front());
        } else {
            auto* line = new QHBoxLayout();
            for (QWidget* w : widgets)
                line->addWidget(w, w == first.slider ? 1 : 0);
            if (first.check) {
                form->addRow(line);
            } else {
                form->addRow(caption, line);
                // The label's Alt key takes the focus to the row's first box.
                if (auto* label = qobject_cast<QLabel*>(form->labelForField(line)))
                    label->setBuddy(first.boxes.empty() ? widgets.front() : first.boxes.front());
            }
        }
        k = end;
    }
    // The sliders' boxes take one width, so that the sliders line up whatever their ranges.
    int box_width = 0;
    for (const Option_Row& row : Option_Rows_)
        if (row.slider)
            box_width = std::max(box_width, row.boxes.front()->sizeHint().width());
    for (const Option_Row& row : Option_Rows_)
        if (row.slider)
            row.boxes.front()->setMinimumWidth(box_width);
}

Sprite_Panel::Option_Row Sprite_Panel::Build_Option_Row(const Setting_Entry& setting) {
    const Setting_Control& declared = setting.control;
    Option_Row row;
    row.setting = &setting;
    const QString name = declared.name.empty() ? Object_Name_Of(setting) : Text_Of(declared.name);
    const QString caption = Translated(declared.caption);
    const QString tip = Translated(declared.tooltip.text ? declared.tooltip : setting.help);
    const auto held_box = [this](Held_Spin_Box* box) {
        box->On_Held = [this](const QString& note) { Tell(note); };
        return box;
    };
    switch (declared.kind) {
    case Panel_Control::None:
        break;
    case Panel_Control::Check:
        row.check = new QCheckBox(caption, Body_);
        row.check->setObjectName(name + QStringLiteral("_Choice"));
        row.check->setToolTip(tip);
        break;
    case Panel_Control::Choice:
        row.list = new QComboBox(Body_);
        row.list->setObjectName(name + QStringLiteral("_Choice"));
        row.choices = declared.choices();
        for (const Setting_Choice& choice : row.choices)
            row.list->addItem(Translated(choice.caption),
                              Text_Of(choice.value.value_or(std::string())));
        row.list->setToolTip(tip);
        break;
    case Panel_Control::Rising_Numbers:
        for (int k = 0; k < declared.count; ++k) {
            Held_Spin_Box* box = held_box(new Held_Spin_Box(declared.box_name(k).text, Body_));
            box->setObjectName(name + QStringLiteral("_%1").arg(k + 1));
            box->setRange(declared.minimum, declared.maximum);
            box->setToolTip(tip);
            box->setAccessibleName(Translated(declared.box_description(k)));
            row.boxes.push_back(box);
        }
        break;
    case Panel_Control::Slider: {
        row.slider = new QSlider(Qt::Horizontal, Body_);
        row.slider->setObjectName(name + QStringLiteral("_Slider"));
        row.slider->setRange(declared.minimum, declared.maximum);
        // Dragging shows the value in the box and takes it once, on letting go, so that a drag
        // is one undo step; the keys take each step they make.
        row.slider->setTracking(false);
        row.slider->setToolTip(tip);
        // The box takes the row's label as its name; the slider is told apart from it.
        row.slider->setAccessibleName(tr("%1 (slider)").arg(Without_Mnemonic(caption)));
        Held_Spin_Box* box = held_box(new Held_Spin_Box(Without_Mnemonic(caption), Body_));
        box->setObjectName(name + QStringLiteral("_Box"));
        box->setRange(declared.minimum, declared.maximum);
        box->Set_Decimals(declared.decimals);
        box->setToolTip(tip);
        row.boxes.push_back(box);
        const int first = Conversion_Options{}.*declared.field;
        row.reset = new Push_Button(QStringLiteral("\u21ba"), Body_);
        row.reset->setObjectName(name + QStringLiteral("_Reset"));
        row.reset->setToolTip(tr("Back to %1").arg(box->Value_Text(first)));
        row.reset->setAccessibleName(
            tr("%1 back to %2").arg(Without_Mnemonic(caption), box->Value_Text(first)));
        row.reset->setFixedWidth(row.reset->fontMetrics().height() + 12);
        break;
    }
    case Panel_Control::Text:
        row.text = new QLineEdit(Body_);
        row.text->setObjectName(name + QStringLiteral("_Box"));
        row.text->setMaxLength(declared.maximum);
        row.text->setToolTip(tip);
        break;
    }
    return row;
}

QComboBox* Sprite_Panel::Dither_List() const {
    for (const Option_Row& row : Option_Rows_)
        if (row.setting->option == "--dither")
            return row.list;
    return nullptr;
}

void Sprite_Panel::Connect_Option_Row(std::size_t k) {
    const Option_Row& row = Option_Rows_[k];
    if (row.check)
        connect(row.check, &QCheckBox::toggled, this, [this] { Take_Options(); });
    if (row.list)
        connect(row.list, &QComboBox::currentIndexChanged, this, [this] { Take_Options(); });
    if (row.text)
        connect(row.text, &QLineEdit::editingFinished, this,
                [this, k] { Take_Text(Option_Rows_[k]); });
    if (!row.slider) {
        for (Held_Spin_Box* box : row.boxes)
            connect(box, &QSpinBox::valueChanged, this, [this] { Take_Options(); });
        return;
    }
    QSlider* slider = row.slider;
    Held_Spin_Box* box = row.boxes.front();
    connect(slider, &QSlider::sliderMoved, box, [box](int value) {
        const QSignalBlocker quiet(box);
        box->setValue(value);
    });
    const auto field = row.setting->control.field;
    connect(slider, &QSlider::valueChanged, box, [this, box, field](int value) {
        // After a drag the box shows the value already, without having taken it.
        if (box->value() != value)
            box->setValue(value);
        else if (options_.*field != value)
            Take_Options();
    });
    connect(box, &QSpinBox::valueChanged, this, [this, slider](int value) {
        {
            const QSignalBlocker quiet(slider);
            slider->setValue(value);
        }
        Take_Options();
    });
    const int first = Conversion_Options{}.*field;
    connect(row.reset, &QPushButton::clicked, box, [box, first] { box->setValue(first); });
}

void Sprite_Panel::Follow_Dependencies() {
    Near_Choice_->setEnabled(options_.Dithering == Dither::None);
    Sprite_Settings settings;
    settings.options = options_;
    for (const Option_Row& row : Option_Rows_) {
        const bool applies = !row.setting->applies || row.setting->applies(settings);
        for (QWidget* w : row.Widgets())
            w->setEnabled(applies);
    }
}

void Sprite_Panel::Show_Option(const Option_Row& row) {
    const std::optional<std::string> value = Option_Value(*row.setting, options_);
    if (row.check)
        row.check->setChecked(value.has_value());
    if (row.list) {
        const auto at = std::find_if(row.choices.begin(), row.choices.end(),
                                     [&](const Setting_Choice& c) { return c.value == value; });
        row.list->setCurrentIndex(
            at == row.choices.end() ? -1 : static_cast<int>(at - row.choices.begin()));
    }
    if (row.text)
        row.text->setText(Text_Of(value.value_or(std::string())));
    if (row.slider) {
        const int number = options_.*row.setting->control.field;
        row.boxes.front()->setValue(number);
        const QSignalBlocker quiet(row.slider);
        row.slider->setValue(number);
        return;
    }
    if (row.boxes.empty())
        return;
    // Widened first, so that no value is clamped on its way to the stored one.
    for (Held_Spin_Box* box : row.boxes)
        box->setRange(row.setting->control.minimum, row.setting->control.maximum);
    const QStringList numbers = Text_Of(value.value_or(std::string())).split(u',');
    for (std::size_t k = 0; k < row.boxes.size() && k < std::size_t(numbers.size()); ++k)
        row.boxes[k]->setValue(numbers[qsizetype(k)].toInt());
    Hold_Rising(row);
}

std::optional<std::string> Sprite_Panel::Shown_Value(const Option_Row& row) const {
    if (row.check)
        return row.check->isChecked() ? std::optional<std::string>("") : std::nullopt;
    if (row.list) {
        const int at = row.list->currentIndex();
        if (at < 0 || std::size_t(at) >= row.choices.size())
            return Option_Value(*row.setting, options_);
        return row.choices[std::size_t(at)].value;
    }
    QStringList numbers;
    for (Held_Spin_Box* box : row.boxes)
        numbers << QString::number(box->value());
    return numbers.join(u',').toStdString();
}

void Sprite_Panel::Set_Options(const Conversion_Options& options) {
    options_ = options;
    setting_ = true;
    for (const Option_Row& row : Option_Rows_)
        Show_Option(row);
    setting_ = false;
    Follow_Dependencies();
}

void Sprite_Panel::Hold_Rising(const Option_Row& row) {
    const std::vector<Held_Spin_Box*>& boxes = row.boxes;
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (Held_Spin_Box* box : boxes)
        quiet.push_back(std::make_unique<QSignalBlocker>(box));
    for (std::size_t k = 0; k < boxes.size(); ++k)
        boxes[k]->setRange(k == 0 ? row.setting->control.minimum : boxes[k - 1]->value() + 1,
                           k + 1 == boxes.size() ? row.setting->control.maximum
                                                 : boxes[k + 1]->value() - 1);
}

void Sprite_Panel::Take_Options() {
    if (setting_)
        return;
    Conversion_Options options = options_;
    for (const Option_Row& row : Option_Rows_) {
        // A text is taken on its own, when its box is left.
        if (row.text)
            continue;
        if (row.slider) {
            options.*row.setting->control.field = row.boxes.front()->value();
            continue;
        }
        if (!row.boxes.empty())
            Hold_Rising(row);
        if (const Result<Conversion_Options> taken =
                With_Option_Value(options, *row.setting, Shown_Value(row)))
            options = taken.value();
    }
    options_ = options;
    Follow_Dependencies();
    if (On_Options_Changed)
        On_Options_Changed();
}

void Sprite_Panel::Take_Text(const Option_Row& row) {
    if (setting_)
        return;
    const std::string typed = row.text->text().trimmed().toStdString();
    const std::string kept = Option_Value(*row.setting, options_).value_or(std::string());
    if (typed == kept) {
        row.text->setText(Text_Of(typed));
        return;
    }
    const Result<Conversion_Options> taken = With_Option_Value(options_, *row.setting, typed);
    if (!taken) {
        Note_->setText(Translated(row.setting->control.refused).arg(Text_Of(kept), Text_Of(typed)));
        // The panel's own note may lie below the fold of a low window.
        Tell(Note_->text());
        const QSignalBlocker quiet(row.text);
        row.text->setText(Text_Of(kept));
        return;
    }
    Note_->clear();
    row.text->setText(Text_Of(typed));
    options_ = taken.value();
    Follow_Dependencies();
    if (On_Options_Changed)
        On_Options_Changed();
}

void Sprite_Panel::Tell(const QString& note) {
    if (On_Note)
        On_Note(note);
}

void Sprite_Panel::Take_Typed_Label() {
    for (const Option_Row& row : Option_Rows_)
        if (row.text && row.text->isModified())
            Take_Text(row);
}

QString Sprite_Panel::Note() const { return Note_->text(); }

bool Sprite_Panel::Grid_Shown() const { return Grid_Choice_->isChecked(); }

// The tick as the user left it, even while dithering or a file has the box disabled; Redraw checks
// separately whether it applies.
bool Sprite_Panel::Near_Cut_Shown() const { return Near_Choice_->isChecked(); }

// Sets both ticks from code: the sprite is redrawn, but On_Marks_Changed is not called.
void Sprite_Panel::Set_Marks_Shown(bool grid, bool near_cut) {
    setting_ = true;
    Grid_Choice_->setChecked(grid);
    Near_Choice_->setChecked(near_cut);
    setting_ = false;
}

void Sprite_Panel::Set_Panel_Shown(bool shown) {
    // Kept as a field because a child's isVisible() is false until its window is shown, so it
    // could not tell a folded panel from one not yet on screen.
    shown_ = shown;
    Body_->setVisible(shown);
    // Pointing the way the panel will go.
    Toggle_->setText(shown ? QStringLiteral("\u25b8") : QStringLiteral("\u25c2"));
    Toggle_->setToolTip(shown ? tr("Hides the sprite panel") : tr("Shows the sprite panel"));
    // A screen reader could make little of the bare arrow, so it gets the tooltip's words.
    Toggle_->setAccessibleName(Toggle_->toolTip());
}

// Shows a fresh conversion, which must have been made with the present options_: the near-a-cut
// marks are worked out from its cuts. `beyond_picture` flags, pixel by pixel, those that are to
// carry no mark.
void Sprite_Panel::Show_Conversion(const Area_Conversion& conversion,
                                   const std::vector<std::uint8_t>& beyond_picture) {
    Set_Options_Apply(true);
    levels_ = conversion.levels;
    // A sprite file shown before may have left its own colours here.
    colours_ = Level_Greys;
    from_file_ = false;
    if (options_.Dithering == Dither::None) {
        near_count_ = Mark_Near_Cuts(conversion, options_.Cuts, near_marks_);
        // A list of another size, an empty one included, takes no marks away.
        if (beyond_picture.size() == near_marks_.size())
            for (std::size_t i = 0; i < near_marks_.size(); ++i)
                if (beyond_picture[i] && near_marks_[i]) {
                    // Mark and count go together, so the text agrees with the hatch: 12 marks with
                    // 3 of them beyond the picture leave 9.
                    near_marks_[i] = 0;
                    --near_count_;
                }
    } else {
        // -1 means that there is no count to give; 0 is a real result, with no pixel near a cut.
        near_count_ = -1;
        near_marks_.clear();
    }
    Title_->setText(
        tr("Sprite %1 \u00d7 %2, as Create writes it").arg(levels_.width).arg(levels_.height));
    Show_Counts();
    Redraw();
}

void Sprite_Panel::Show_Sprite_File(const Shown_Sprite_File& shown) {
    // A file holds levels already: the options and the hatch say nothing about it.
    Set_Options_Apply(false);
    levels_ = shown.Levels();
    const std::string& label = shown.Label();
    const QString path = QString::fromStdString(shown.Path());
    colours_ = shown.Colours();
    from_file_ = true;
    near_count_ = -1;
    near_marks_.clear();
    Title_->setText(tr("%1: %2 \u00d7 %3, label %4")
                        .arg(QFileInfo(path).fileName())
                        .arg(levels_.width)
                        .arg(levels_.height)
                        .arg(QString::fromStdString(label)));
    Title_->setToolTip(path);
    Show_Counts();
    Redraw();
}

void Sprite_Panel::Set_Options_Apply(bool apply) {
    // Back in use, those that depend on other settings follow them again. Each control is set
    // once: one enabled only to be disabled again would be repainted on every move.
    if (apply) {
        Follow_Dependencies();
        return;
    }
    Near_Choice_->setEnabled(false);
    for (const Option_Row& row : Option_Rows_)
        for (QWidget* w : row.Widgets())
            w->setEnabled(false);
}

void Sprite_Panel::Show_Nothing(const QString& why) {
    Set_Options_Apply(true);
    Strip_->Show_Nothing();
    levels_ = {};
    from_file_ = false;
    near_count_ = -1;
    near_marks_.clear();
    Title_->setText(why);
    Show_Counts();
    Redraw();
}

void Sprite_Panel::Show_Pending(const QString& note) { Title_->setText(note); }

void Sprite_Panel::Show_Counts() {
    if (levels_.levels.empty()) {
        Counts_->Show_Text({});
        Near_Count_->Show_Text({});
        return;
    }
    std::array<int, 4> count{};
    for (const std::uint8_t level : levels_.levels)
        ++count[level & 3];
    Counts_->Show_Text(tr("Level 0: %1   1: %2   2: %3   3: %4")
                           .arg(count[0])
                           .arg(count[1])
                           .arg(count[2])
                           .arg(count[3]));
    if (near_count_ >= 0)
        Near_Count_->Show_Text(near_count_ == 1
                                   ? tr("Near a cut (within 4): 1 pixel")
                                   : tr("Near a cut (within 4): %1 pixels").arg(near_count_));
    else if (from_file_)
        Near_Count_->Show_Text(tr("Near a cut: a file holds no block means"));
    else
        Near_Count_->Show_Text(tr("Near a cut: only without dithering"));
}

// Rebuilds the view's pixels from the stored levels at the size the view has now. It runs after
// each new sprite, each change of the marks and each resize.
void Sprite_Panel::Redraw() {
    if (levels_.levels.empty()) {
        // The old pixels are dropped, or the view would go on painting the sprite shown before.
        View_->pixels = Pixel_Image();
        View_->update();
        return;
    }
    Sprite_Drawing drawing;
    drawing.magnification =
        Sprite_Magnification(levels_.width, levels_.height, View_->width(), View_->height());
    drawing.grid = Grid_Choice_->isChecked();
    // A disabled box keeps its tick, so both are asked; otherwise `marks` stays empty and no hatch
    // is drawn.
    if (Near_Choice_->isChecked() && Near_Choice_->isEnabled())
        drawing.marks = near_marks_;
    // Draws straight into the view's buffer. update() only schedules the painting, which finds the
    // finished pixels later.
    Draw_Sprite_Pixels(levels_, colours_, drawing, View_->pixels);
    View_->update();
}

// In the view's coordinates, not the panel's, so a caller must map it before using it elsewhere.
QRect Sprite_Panel::Sprite_Place() const { return View_->Place(); }

// Worked back from what was last drawn: 288 pixels for a sprite 48 wide give 6. It is 0 when there
// is no sprite.
int Sprite_Panel::Magnification() const {
    return levels_.width > 0 ? View_->pixels.width / levels_.width : 0;
}
