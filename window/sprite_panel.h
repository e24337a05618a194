#pragma once

#include "core/conversion_options.h"
#include "core/convert_area.h"
#include "core/sprite_file.h"
#include "core/sprite_settings.h"
#include "host/colour.h"
#include "host/pixel_image.h"
#include "host/result.h"
#include "workspace/shown_sprite_file.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class Held_Spin_Box;
class Compare_Strip;
class Frames_Controls;
class Recipe_List;

/// The greys a sprite's levels are shown in, as the files Tavimo writes give them: n x 64.
inline constexpr std::array<Colour, 4> Level_Greys{Grey(0), Grey(64), Grey(128), Grey(192)};

/// Behind the magnified sprite, and its one-pixel border: colours no level is shown in, so that
/// a sprite's level-1 pixels never melt into the panel's grey.
inline constexpr Colour Sprite_Backdrop = Make_Colour(0x1C, 0x2A, 0x4A);
inline constexpr Colour Sprite_Border = Make_Colour(0xE8, 0xA8, 0x38);

/// The largest whole magnification at which a sprite of w x h pixels fits a room of the given
/// size, and never less than 2.
int Sprite_Magnification(int sprite_width, int sprite_height, int room_width, int room_height);

/// How the sprite is drawn in the panel.
struct Sprite_Drawing {
    int magnification = 2;
    bool grid = false;
    /// Marks (1 per sprite pixel) drawn as a hatch over the level's grey; empty draws none.
    std::vector<std::uint8_t> marks;
};

/// Draws `levels` into `out` (resized to the sprite times the magnification): each sprite
/// pixel a block of its level's colour, nearest-neighbour, with the grid on each block's top
/// and left edge and the hatch where marked.
void Draw_Sprite_Pixels(const Sprite_Levels& levels, const std::array<Colour, 4>& colours,
                        const Sprite_Drawing& drawing, Pixel_Image& out);

/// Reads a sprite file from disk with the core's reader; a failure names the file, and for a
/// malformed file the line and what is wrong there.
Result<Sprite_File> Read_Sprite_File(const QString& path);

/// True for a name that ends in ".Sprite", in any case.
bool Is_Sprite_File_Name(const QString& name);

/// The sprite panel at the right of the picture: the sprite as the device shows it, magnified,
/// the count of each level, the pixels near a cut, and the conversion options. It shows what
/// it is given and reports option changes; it converts nothing itself.
class Sprite_Panel final : public QWidget {
    Q_OBJECT

public:
    /// The panel's width while shown, and the strip left of it while hidden.
    static constexpr int Shown_Width = 300;
    static constexpr int Hidden_Width = 28;

    explicit Sprite_Panel(QWidget* parent);

    /// Called after the user changed an option; Options() holds the new ones.
    std::function<void()> On_Options_Changed;
    /// Called after the user showed or hid the panel.
    std::function<void()> On_Shown_Changed;
    /// Called after the user switched the pixel grid or the near-a-cut hatch.
    std::function<void()> On_Marks_Changed;
    /// Called with a note about a value not taken as typed, for the status line.
    std::function<void(const QString& note)> On_Note;

    bool Grid_Shown() const;
    bool Near_Cut_Shown() const;
    /// Switches the grid and the hatch without calling back.
    void Set_Marks_Shown(bool grid, bool near_cut);

    const Conversion_Options& Options() const { return options_; }
    /// Shows these options in the controls without calling back.
    void Set_Options(const Conversion_Options& options);

    bool Panel_Shown() const { return shown_; }
    void Set_Panel_Shown(bool shown);
    /// The width the panel takes at the window's right: Shown_Width or Hidden_Width.
    int Current_Width() const { return shown_ ? Shown_Width : Hidden_Width; }

    /// Shows a conversion of the frame's area; the near-a-cut marks need dithering off. Blocks
    /// marked in `beyond_picture` (1 per sprite pixel, or none) lie wholly past the picture: the
    /// background there is no picture a slight change could flip, so they are never near a cut.
    void Show_Conversion(const Area_Conversion& conversion,
                         const std::vector<std::uint8_t>& beyond_picture = {});
    /// Shows a sprite file read back, in the colours its lines give each level: the frame it
    /// shows, with that frame's label.
    void Show_Sprite_File(const Shown_Sprite_File& shown);
    /// Shows no sprite (no picture loaded, or settings the core refuses, with `why`).
    void Show_Nothing(const QString& why);
    /// Keeps the sprite shown and says with `note` that it is not yet of the area.
    void Show_Pending(const QString& note);

    /// Where the sprite lies in the view widget, and its magnification.
    QRect Sprite_Place() const;
    int Magnification() const;
    /// Takes a label typed into its box and not yet taken, as leaving the box would.
    void Take_Typed_Label();
    /// A note the panel shows about an option that was not taken; empty if none.
    QString Note() const;
    /// The sheet's grid of frames and their playback, under the options.
    Frames_Controls& Frames() const { return *Frames_; }
    /// The sprites of the loaded picture's folder's recipe, and Add to recipe.
    Recipe_List& Recipes() const { return *Recipes_; }
    /// The area under every dither, a click taking one.
    Compare_Strip& Strip() const { return *Strip_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Sprite_View;
    class Label_Holder;

    Conversion_Options options_;
    bool shown_ = true;
    bool setting_ = false;
    Sprite_Levels levels_;
    std::array<Colour, 4> colours_ = Level_Greys;
    std::vector<std::uint8_t> near_marks_;
    int near_count_ = -1;
    bool from_file_ = false;

    QPushButton* Toggle_ = nullptr;
    QWidget* Body_ = nullptr;
    QLabel* Title_ = nullptr;
    Sprite_View* View_ = nullptr;
    Label_Holder* Counts_ = nullptr;
    QCheckBox* Grid_Choice_ = nullptr;
    QCheckBox* Near_Choice_ = nullptr;
    Label_Holder* Near_Count_ = nullptr;
    /// A conversion option's controls, made as the table of settings declares them.
    struct Option_Row {
        const Setting_Entry* setting = nullptr;
        QCheckBox* check = nullptr;
        QComboBox* list = nullptr;
        std::vector<Setting_Choice> choices;
        /// The number boxes, or a slider's one box.
        std::vector<Held_Spin_Box*> boxes;
        QSlider* slider = nullptr;
        QPushButton* reset = nullptr;
        QLineEdit* text = nullptr;
        /// Its widgets from left to right, as Tab visits them.
        std::vector<QWidget*> Widgets() const;
    };
    std::vector<Option_Row> Option_Rows_;
    QLabel* Note_ = nullptr;
    Frames_Controls* Frames_ = nullptr;
    Recipe_List* Recipes_ = nullptr;
    Compare_Strip* Strip_ = nullptr;

    void Build();
    /// The option controls of every setting the table gives one, in their places.
    void Build_Option_Rows(QFormLayout* form);
    Option_Row Build_Option_Row(const Setting_Entry& setting);
    void Connect_Option_Row(std::size_t k);
    /// The list of dithers, which the compare strip reads and sets.
    QComboBox* Dither_List() const;
    /// Enables the controls that depend on other settings as the table says.
    void Follow_Dependencies();
    /// Shows `row`'s option as options_ hold it.
    void Show_Option(const Option_Row& row);
    /// The option `row`'s controls show, as its option's value.
    std::optional<std::string> Shown_Value(const Option_Row& row) const;
    void Take_Options();
    /// Takes the text typed into a text box, or refuses it with a note.
    void Take_Text(const Option_Row& row);
    void Tell(const QString& note);
    /// Each number box of a row lies strictly between its neighbours, so that they always rise.
    static void Hold_Rising(const Option_Row& row);
    void Show_Counts();
    void Redraw();
    /// The conversion's controls and the hatch apply to the picture's area, not to a file.
    void Set_Options_Apply(bool apply);
};
