#include "sprite_panel.h"

#include "frames_controls.h"
#include "held_spin_box.h"
#include "recipe_list.h"

#include "core/sprite_settings.h"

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
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Far more than any sprite file Tavimo writes (about 25 KB at 128 x 96).
constexpr qint64 Largest_Sprite_File = 1 << 20;

// The grid and the near-a-cut hatch, chosen to stand apart from all four greys.
constexpr Colour Grid_Colour = Make_Colour(48, 72, 120);
constexpr Colour Near_Cut_Colour = Make_Colour(255, 140, 0);

QColor To_QColor(Colour c) { return QColor(Red_Of(c), Green_Of(c), Blue_Of(c)); }

struct Dither_Caption {
    Dither dither;
    const char* caption;
};

constexpr Dither_Caption Dither_Captions[] = {
    {Dither::None, QT_TRANSLATE_NOOP("Sprite_Panel", "None (the cuts)")},
    {Dither::Ordered, QT_TRANSLATE_NOOP("Sprite_Panel", "Ordered")},
    {Dither::Floyd_Steinberg, QT_TRANSLATE_NOOP("Sprite_Panel", "Floyd\u2013Steinberg")},
    {Dither::Atkinson, QT_TRANSLATE_NOOP("Sprite_Panel", "Atkinson")},
    {Dither::Blue_Noise, QT_TRANSLATE_NOOP("Sprite_Panel", "Blue noise")},
    {Dither::Jarvis_Judice_Ninke,
     QT_TRANSLATE_NOOP("Sprite_Panel", "Jarvis\u2013Judice\u2013Ninke")},
    {Dither::Stucki, QT_TRANSLATE_NOOP("Sprite_Panel", "Stucki")},
    {Dither::Burkes, QT_TRANSLATE_NOOP("Sprite_Panel", "Burkes")},
    {Dither::Sierra, QT_TRANSLATE_NOOP("Sprite_Panel", "Sierra")},
    {Dither::Sierra_Two_Row, QT_TRANSLATE_NOOP("Sprite_Panel", "Sierra two-row")},
    {Dither::Sierra_Lite, QT_TRANSLATE_NOOP("Sprite_Panel", "Sierra Lite")},
};

// Every dither the converter takes, in the order of its names, each with its caption; a
// dither given none here is offered under its option's name.
std::vector<Dither_Caption> Offered_Dithers() {
    std::vector<Dither_Caption> offered;
    for (int k = 0;; ++k) {
        const auto dither = static_cast<Dither>(k);
        if (Dither_Named(Dither_Name(dither)) != dither)
            break;
        const auto* known =
            std::find_if(std::begin(Dither_Captions), std::end(Dither_Captions),
                         [&](const Dither_Caption& d) { return d.dither == dither; });
        offered.push_back({dither, known != std::end(Dither_Captions) ? known->caption : nullptr});
    }
    return offered;
}

QString Text_Of(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString Translated(Message_Template text) {
    return QCoreApplication::translate(text.context, text.text);
}

// "--sharpen" as the start of its controls' object names, "Sharpen".
QString Object_Name_Of(const Setting_Entry& setting) {
    QString name = Text_Of(setting.option).mid(2);
    QStringList words = name.split(u'-');
    for (QString& word : words)
        word[0] = word[0].toUpper();
    return words.join(u'_');
}

struct Grey_Caption {
    Grey_Rule grey;
    const char* caption;
};

constexpr Grey_Caption Grey_Captions[] = {
    {Grey_Rule::Mean, QT_TRANSLATE_NOOP("Sprite_Panel", "Mean of red, green, blue")},
    {Grey_Rule::Luma, QT_TRANSLATE_NOOP("Sprite_Panel", "Luma (Rec. 601)")},
};

// Whether the serpentine box does anything with the dither chosen, as the table of settings
// says (a recipe and the converter refuse it otherwise).
bool Diffuses(Dither dither) {
    Sprite_Settings settings;
    settings.options.Dithering = dither;
    return Find_Sprite_Setting("--serpentine")->applies(settings);
}

} // namespace

int Sprite_Magnification(int sprite_width, int sprite_height, int room_width, int room_height) {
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
        for (int i = 0; i < m; ++i) {
            Colour* put = row.data();
            for (int x = 0; x < levels.width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y * levels.width + x);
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
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumHeight(200);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    Pixel_Image pixels;
    std::function<void()> On_Resized;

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
        const QImage shown(reinterpret_cast<const uchar*>(pixels.pixels.data()), pixels.width,
                           pixels.height, qsizetype(pixels.width) * 4, QImage::Format_RGB32);
        const QRect place = Place();
        painter.setPen(To_QColor(Sprite_Border));
        painter.drawRect(place.adjusted(-1, -1, 0, 0));
        painter.drawImage(place.topLeft(), shown);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (On_Resized)
            On_Resized();
    }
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
    Toggle_ = new QPushButton(this);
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
    Counts_ = label("Level_Counts");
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
    Near_Count_ = label("Near_Cut_Count");
    column->addWidget(Near_Count_);
    for (QCheckBox* box : {Grid_Choice_, Near_Choice_})
        connect(box, &QCheckBox::toggled, this, [this] {
            Redraw();
            if (!setting_ && On_Marks_Changed)
                On_Marks_Changed();
        });

    auto* form = new QFormLayout();
    Dither_Choice_ = new QComboBox(Body_);
    Dither_Choice_->setObjectName(QStringLiteral("Dither_Choice"));
    for (const Dither_Caption& d : Offered_Dithers())
        Dither_Choice_->addItem(d.caption ? tr(d.caption) : Text_Of(Dither_Name(d.dither)),
                                static_cast<int>(d.dither));
    Dither_Choice_->setToolTip(tr("Chooses levels by dithering instead of the cuts"));
    form->addRow(tr("&Dither"), Dither_Choice_);
    Serpentine_Choice_ = new QCheckBox(tr("&Serpentine"), Body_);
    Serpentine_Choice_->setObjectName(QStringLiteral("Serpentine_Choice"));
    Serpentine_Choice_->setToolTip(tr("Error diffusion scans every other row right to left, so "
                                      "that its pattern leans to neither diagonal"));
    form->addRow(Serpentine_Choice_);

    Grey_Choice_ = new QComboBox(Body_);
    Grey_Choice_->setObjectName(QStringLiteral("Grey_Choice"));
    for (const Grey_Caption& g : Grey_Captions)
        Grey_Choice_->addItem(tr(g.caption), static_cast<int>(g.grey));
    Grey_Choice_->setToolTip(tr("How a pixel's red, green and blue make its grey: their mean, "
                                "or 0.299 R + 0.587 G + 0.114 B"));
    form->addRow(tr("G&rey"), Grey_Choice_);
    Linear_Choice_ = new QCheckBox(tr("Lin&ear light"), Body_);
    Linear_Choice_->setObjectName(QStringLiteral("Linear_Choice"));
    Linear_Choice_->setToolTip(tr("Averages the greys in linear light, decoded from sRGB, and "
                                  "encodes the block's mean back"));
    form->addRow(Linear_Choice_);

    auto* cuts = new QHBoxLayout();
    static constexpr const char* Cut_Names[] = {QT_TRANSLATE_NOOP("Typed_Value", "Cut A"),
                                                QT_TRANSLATE_NOOP("Typed_Value", "Cut B"),
                                                QT_TRANSLATE_NOOP("Typed_Value", "Cut C")};
    for (std::size_t i = 0; i < Cut_Boxes_.size(); ++i) {
        auto* box = new Held_Spin_Box(Cut_Names[i], Body_);
        box->On_Held = [this](const QString& note) { Tell(note); };
        box->setObjectName(QStringLiteral("Cut_%1").arg(i + 1));
        box->setRange(1, 255);
        box->setToolTip(tr("A block mean that reaches this cut is one level up"));
        // One label serves the three boxes; each is named on its own.
        box->setAccessibleName(tr("Cut between levels %1 and %2")
                                   .arg(static_cast<int>(i))
                                   .arg(static_cast<int>(i) + 1));
        cuts->addWidget(box);
        Cut_Boxes_[i] = box;
    }
    form->addRow(tr("&Cuts"), cuts);
    // The label's buddy takes the mnemonic's focus; the first box will do.
    if (auto* cuts_label = qobject_cast<QLabel*>(form->labelForField(cuts)))
        cuts_label->setBuddy(Cut_Boxes_[0]);

    Invert_Choice_ = new QCheckBox(tr("&Invert"), Body_);
    Invert_Choice_->setObjectName(QStringLiteral("Invert_Choice"));
    Invert_Choice_->setToolTip(tr("Each block mean m becomes 255 - m"));
    Auto_Levels_Choice_ = new QCheckBox(tr("&Auto-levels"), Body_);
    Auto_Levels_Choice_->setObjectName(QStringLiteral("Auto_Levels_Choice"));
    Auto_Levels_Choice_->setToolTip(
        tr("Stretches the area's block means to the full range 0 to 255"));
    auto* flags = new QHBoxLayout();
    flags->addWidget(Invert_Choice_);
    flags->addWidget(Auto_Levels_Choice_);
    form->addRow(flags);
    Build_Slider_Rows(form);

    Transparent_Choice_ = new QComboBox(Body_);
    Transparent_Choice_->setObjectName(QStringLiteral("Transparent_Choice"));
    Transparent_Choice_->addItem(tr("The background"), -1);
    for (int level = 0; level < 4; ++level)
        Transparent_Choice_->addItem(tr("Level %1").arg(level), level);
    Transparent_Choice_->setToolTip(
        tr("What a block at least half of whose pixels are transparent becomes"));
    form->addRow(tr("&Transparent"), Transparent_Choice_);

    Label_Box_ = new QLineEdit(Body_);
    Label_Box_->setObjectName(QStringLiteral("Label_Box"));
    Label_Box_->setMaxLength(64);
    Label_Box_->setToolTip(QStringLiteral(
        "The sprite file's label: a letter or _, then letters, digits or _, at most 17"));
    form->addRow(tr("&Label"), Label_Box_);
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

    // Tab visits the panel's controls from top to bottom, each of the three cuts among them;
    // the arrow keys that nudge never move the focus, so none lands in a box by accident.
    std::vector<QWidget*> tab_order = {Toggle_,        Grid_Choice_,       Near_Choice_,
                                       Dither_Choice_, Serpentine_Choice_, Grey_Choice_,
                                       Linear_Choice_, Cut_Boxes_[0],      Cut_Boxes_[1],
                                       Cut_Boxes_[2],  Invert_Choice_,     Auto_Levels_Choice_};
    for (const Slider_Row& row : Slider_Rows_)
        for (QWidget* w : {static_cast<QWidget*>(row.slider), static_cast<QWidget*>(row.box),
                           static_cast<QWidget*>(row.reset)})
            tab_order.push_back(w);
    tab_order.push_back(Transparent_Choice_);
    tab_order.push_back(Label_Box_);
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
    // The recipe's row comes last.
    Recipes_->Take_Tab_Order_After(before);
    connect(Dither_Choice_, &QComboBox::currentIndexChanged, this, [this] { Take_Options(); });
    connect(Grey_Choice_, &QComboBox::currentIndexChanged, this, [this] { Take_Options(); });
    connect(Transparent_Choice_, &QComboBox::currentIndexChanged, this, [this] { Take_Options(); });
    for (QCheckBox* box : {Invert_Choice_, Auto_Levels_Choice_, Serpentine_Choice_, Linear_Choice_})
        connect(box, &QCheckBox::toggled, this, [this] { Take_Options(); });
    for (QSpinBox* box : Cut_Boxes_)
        connect(box, &QSpinBox::valueChanged, this, [this] { Take_Options(); });
    connect(Label_Box_, &QLineEdit::editingFinished, this, [this] { Take_Label(); });
    Set_Panel_Shown(true);
}

void Sprite_Panel::Build_Slider_Rows(QFormLayout* form) {
    const Conversion_Options plain;
    for (const Setting_Entry& setting : Sprite_Setting_Table()) {
        const Setting_Slider& declared = setting.slider;
        if (!declared.field)
            continue;
        Slider_Row row;
        row.setting = &setting;
        const QString name = Object_Name_Of(setting);
        const QString caption = Translated(declared.caption);
        const QString help = Translated(setting.help);
        row.slider = new QSlider(Qt::Horizontal, Body_);
        row.slider->setObjectName(name + QStringLiteral("_Slider"));
        row.slider->setRange(declared.minimum, declared.maximum);
        // Dragging shows the value in the box and takes it once, on letting go, so that a drag
        // is one undo step; the keys take each step they make.
        row.slider->setTracking(false);
        row.slider->setToolTip(help);
        // The box takes the row's label as its name; the slider is told apart from it.
        row.slider->setAccessibleName(tr("%1 (slider)").arg(QString(caption).remove(u'&')));
        auto* box = new Held_Spin_Box(QString(caption).remove(u'&'), Body_);
        row.box = box;
        box->setObjectName(name + QStringLiteral("_Box"));
        box->setRange(declared.minimum, declared.maximum);
        box->Set_Decimals(declared.decimals);
        box->setToolTip(help);
        box->On_Held = [this](const QString& note) { Tell(note); };
        const int first = plain.*declared.field;
        row.reset = new QPushButton(QStringLiteral("\u21ba"), Body_);
        row.reset->setObjectName(name + QStringLiteral("_Reset"));
        row.reset->setToolTip(tr("Back to %1").arg(box->Value_Text(first)));
        row.reset->setAccessibleName(
            tr("%1 back to %2").arg(QString(caption).remove(u'&'), box->Value_Text(first)));
        row.reset->setFixedWidth(row.reset->fontMetrics().height() + 12);
        auto* line = new QHBoxLayout();
        line->addWidget(row.slider, 1);
        line->addWidget(row.box);
        line->addWidget(row.reset);
        form->addRow(caption, line);
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(line)))
            label->setBuddy(box);
        QSlider* slider = row.slider;
        connect(slider, &QSlider::sliderMoved, box, [box](int value) {
            const QSignalBlocker quiet(box);
            box->setValue(value);
        });
        const auto field = declared.field;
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
        connect(row.reset, &QPushButton::clicked, box, [box, first] { box->setValue(first); });
        Slider_Rows_.push_back(row);
    }
    // The boxes take one width, so that the sliders line up whatever their ranges.
    int box_width = 0;
    for (const Slider_Row& row : Slider_Rows_)
        box_width = std::max(box_width, row.box->sizeHint().width());
    for (const Slider_Row& row : Slider_Rows_)
        row.box->setMinimumWidth(box_width);
}

void Sprite_Panel::Follow_Dependencies() {
    Near_Choice_->setEnabled(options_.Dithering == Dither::None);
    Serpentine_Choice_->setEnabled(Diffuses(options_.Dithering));
    Sprite_Settings settings;
    settings.options = options_;
    for (const Slider_Row& row : Slider_Rows_) {
        const bool applies = !row.setting->applies || row.setting->applies(settings);
        for (QWidget* w : {static_cast<QWidget*>(row.slider), static_cast<QWidget*>(row.box),
                           static_cast<QWidget*>(row.reset)})
            w->setEnabled(applies);
    }
}

void Sprite_Panel::Set_Options(const Conversion_Options& options) {
    options_ = options;
    setting_ = true;
    Dither_Choice_->setCurrentIndex(Dither_Choice_->findData(static_cast<int>(options.Dithering)));
    Serpentine_Choice_->setChecked(options.Serpentine);
    Grey_Choice_->setCurrentIndex(Grey_Choice_->findData(static_cast<int>(options.Grey)));
    Linear_Choice_->setChecked(options.Linear);
    // Widened first, so that no value is clamped on its way to the stored one.
    for (QSpinBox* box : Cut_Boxes_)
        box->setRange(1, 255);
    for (std::size_t i = 0; i < Cut_Boxes_.size(); ++i)
        Cut_Boxes_[i]->setValue(options.Cuts[i]);
    Hold_Cut_Ranges();
    Invert_Choice_->setChecked(options.Invert);
    Auto_Levels_Choice_->setChecked(options.Auto_Levels);
    Transparent_Choice_->setCurrentIndex(
        Transparent_Choice_->findData(options.Transparent_Level.value_or(-1)));
    Label_Box_->setText(QString::fromStdString(options.Label));
    for (const Slider_Row& row : Slider_Rows_) {
        const int value = options.*row.setting->slider.field;
        row.box->setValue(value);
        const QSignalBlocker quiet(row.slider);
        row.slider->setValue(value);
    }
    setting_ = false;
    Follow_Dependencies();
}

void Sprite_Panel::Hold_Cut_Ranges() {
    // Each cut lies strictly between its neighbours, so the three always rise.
    const QSignalBlocker a(Cut_Boxes_[0]);
    const QSignalBlocker b(Cut_Boxes_[1]);
    const QSignalBlocker c(Cut_Boxes_[2]);
    Cut_Boxes_[0]->setRange(1, Cut_Boxes_[1]->value() - 1);
    Cut_Boxes_[1]->setRange(Cut_Boxes_[0]->value() + 1, Cut_Boxes_[2]->value() - 1);
    Cut_Boxes_[2]->setRange(Cut_Boxes_[1]->value() + 1, 255);
}

void Sprite_Panel::Take_Options() {
    if (setting_)
        return;
    Hold_Cut_Ranges();
    Conversion_Options options = options_;
    options.Dithering = static_cast<Dither>(Dither_Choice_->currentData().toInt());
    options.Serpentine = Serpentine_Choice_->isChecked();
    options.Grey = static_cast<Grey_Rule>(Grey_Choice_->currentData().toInt());
    options.Linear = Linear_Choice_->isChecked();
    for (std::size_t i = 0; i < Cut_Boxes_.size(); ++i)
        options.Cuts[i] = Cut_Boxes_[i]->value();
    options.Invert = Invert_Choice_->isChecked();
    options.Auto_Levels = Auto_Levels_Choice_->isChecked();
    const int transparent = Transparent_Choice_->currentData().toInt();
    options.Transparent_Level = transparent < 0 ? std::nullopt : std::optional<int>(transparent);
    for (const Slider_Row& row : Slider_Rows_)
        options.*row.setting->slider.field = row.box->value();
    options_ = options;
    Follow_Dependencies();
    if (On_Options_Changed)
        On_Options_Changed();
}

void Sprite_Panel::Take_Label() {
    if (setting_)
        return;
    const std::string typed = Label_Box_->text().trimmed().toStdString();
    if (typed == options_.Label) {
        Label_Box_->setText(QString::fromStdString(typed));
        return;
    }
    if (!Label_Valid(typed)) {
        Note_->setText(
            tr("The label stays %1: \"%2\" is not a letter or _ followed "
               "by letters, digits or _, at most 17 characters.")
                .arg(QString::fromStdString(options_.Label), QString::fromStdString(typed)));
        // The panel's own note may lie below the fold of a low window.
        Tell(Note_->text());
        const QSignalBlocker quiet(Label_Box_);
        Label_Box_->setText(QString::fromStdString(options_.Label));
        return;
    }
    Note_->clear();
    Label_Box_->setText(QString::fromStdString(typed));
    options_.Label = typed;
    if (On_Options_Changed)
        On_Options_Changed();
}

void Sprite_Panel::Tell(const QString& note) {
    if (On_Note)
        On_Note(note);
}

void Sprite_Panel::Take_Typed_Label() {
    if (Label_Box_->isModified())
        Take_Label();
}

QString Sprite_Panel::Note() const { return Note_->text(); }

bool Sprite_Panel::Grid_Shown() const { return Grid_Choice_->isChecked(); }

bool Sprite_Panel::Near_Cut_Shown() const { return Near_Choice_->isChecked(); }

void Sprite_Panel::Set_Marks_Shown(bool grid, bool near_cut) {
    setting_ = true;
    Grid_Choice_->setChecked(grid);
    Near_Choice_->setChecked(near_cut);
    setting_ = false;
}

void Sprite_Panel::Set_Panel_Shown(bool shown) {
    shown_ = shown;
    Body_->setVisible(shown);
    // Pointing the way the panel will go.
    Toggle_->setText(shown ? QStringLiteral("\u25b8") : QStringLiteral("\u25c2"));
    Toggle_->setToolTip(shown ? tr("Hides the sprite panel") : tr("Shows the sprite panel"));
    Toggle_->setAccessibleName(Toggle_->toolTip());
}

void Sprite_Panel::Show_Conversion(const Area_Conversion& conversion,
                                   const std::vector<std::uint8_t>& beyond_picture) {
    Set_Options_Apply(true);
    levels_ = conversion.levels;
    colours_ = Level_Greys;
    from_file_ = false;
    if (options_.Dithering == Dither::None) {
        near_count_ = Mark_Near_Cuts(conversion, options_.Cuts, near_marks_);
        if (beyond_picture.size() == near_marks_.size())
            for (std::size_t i = 0; i < near_marks_.size(); ++i)
                if (beyond_picture[i] && near_marks_[i]) {
                    near_marks_[i] = 0;
                    --near_count_;
                }
    } else {
        near_count_ = -1;
        near_marks_.clear();
    }
    Title_->setText(
        tr("Sprite %1 \u00d7 %2, as Create writes it").arg(levels_.width).arg(levels_.height));
    Show_Counts();
    Redraw();
}

void Sprite_Panel::Show_Sprite_File(const Sprite_File& file, const QString& path, int frame) {
    // A file holds levels already: the options and the hatch say nothing about it.
    Set_Options_Apply(false);
    const std::size_t shown =
        file.frames.empty() ? 0
                            : static_cast<std::size_t>(
                                  std::clamp(frame, 0, static_cast<int>(file.frames.size()) - 1));
    levels_ = file.frames.empty() ? file.levels : file.frames[shown];
    const std::string& label = shown < file.labels.size() ? file.labels[shown] : file.label;
    colours_ = file.colours;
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
    for (QWidget* control :
         {static_cast<QWidget*>(Near_Choice_), static_cast<QWidget*>(Dither_Choice_),
          static_cast<QWidget*>(Serpentine_Choice_), static_cast<QWidget*>(Grey_Choice_),
          static_cast<QWidget*>(Linear_Choice_), static_cast<QWidget*>(Cut_Boxes_[0]),
          static_cast<QWidget*>(Cut_Boxes_[1]), static_cast<QWidget*>(Cut_Boxes_[2]),
          static_cast<QWidget*>(Invert_Choice_), static_cast<QWidget*>(Auto_Levels_Choice_),
          static_cast<QWidget*>(Transparent_Choice_), static_cast<QWidget*>(Label_Box_)})
        control->setEnabled(apply);
    for (const Slider_Row& row : Slider_Rows_)
        for (QWidget* w : {static_cast<QWidget*>(row.slider), static_cast<QWidget*>(row.box),
                           static_cast<QWidget*>(row.reset)})
            w->setEnabled(apply);
    // Back in use, those that depend on other settings follow them again.
    if (apply)
        Follow_Dependencies();
}

void Sprite_Panel::Show_Nothing(const QString& why) {
    Set_Options_Apply(true);
    levels_ = {};
    from_file_ = false;
    near_count_ = -1;
    near_marks_.clear();
    Title_->setText(why);
    Show_Counts();
    Redraw();
}

void Sprite_Panel::Show_Counts() {
    if (levels_.levels.empty()) {
        Counts_->clear();
        Near_Count_->clear();
        return;
    }
    std::array<int, 4> count{};
    for (const std::uint8_t level : levels_.levels)
        ++count[level & 3];
    Counts_->setText(tr("Level 0: %1   1: %2   2: %3   3: %4")
                         .arg(count[0])
                         .arg(count[1])
                         .arg(count[2])
                         .arg(count[3]));
    if (near_count_ >= 0)
        Near_Count_->setText(near_count_ == 1
                                 ? tr("Near a cut (within 4): 1 pixel")
                                 : tr("Near a cut (within 4): %1 pixels").arg(near_count_));
    else if (from_file_)
        Near_Count_->setText(tr("Near a cut: a file holds no block means"));
    else
        Near_Count_->setText(tr("Near a cut: only without dithering"));
}

void Sprite_Panel::Redraw() {
    if (levels_.levels.empty()) {
        View_->pixels = Pixel_Image();
        View_->update();
        return;
    }
    Sprite_Drawing drawing;
    drawing.magnification =
        Sprite_Magnification(levels_.width, levels_.height, View_->width(), View_->height());
    drawing.grid = Grid_Choice_->isChecked();
    if (Near_Choice_->isChecked() && Near_Choice_->isEnabled())
        drawing.marks = near_marks_;
    Draw_Sprite_Pixels(levels_, colours_, drawing, View_->pixels);
    View_->update();
}

QRect Sprite_Panel::Sprite_Place() const { return View_->Place(); }

int Sprite_Panel::Magnification() const {
    return levels_.width > 0 ? View_->pixels.width / levels_.width : 0;
}
