#pragma once

#include "core/editor_state.h"

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;
class QTemporaryDir;

/// What the window remembers from one start to the next. Other parts of the window add their
/// own fields here, read and written in the same two routines.
/// The browser's lists' width at first, and the range a drag of their edge keeps to.
inline constexpr int Default_Browser_Width = 169;
inline constexpr int Least_Browser_Width = 120;
inline constexpr int Most_Browser_Width = 600;

/// The frames a second the sprite panel plays a sheet at: at first, and the range kept to.
inline constexpr int Default_Frame_Rate = 8;
inline constexpr int Least_Frame_Rate = 1;
inline constexpr int Most_Frame_Rate = 60;

/// The sprite's form as the window remembers it, the default form at a first start. The
/// conversion options are the ones the sprite panel shows: a stored set the core refuses, or
/// any value of it that cannot be read, gives the plain rule's options. The sheet's grid is
/// held to the converter's limits (the rows give way when the frames would be more than a
/// sprite file holds). An animated GIF's own frames stored beside a grid of more than one
/// frame (written by hand) are left off, as the two do not go together.
struct Window_Settings : Sprite_Form {
    Window_Settings() : Sprite_Form(Default_Sprite_Form()) {}
    /// The folder the browser lists; empty for the working folder.
    QString folder;
    /// The frames a second the panel plays the sheet at.
    int frame_rate = Default_Frame_Rate;
    /// Whether the sprite panel is shown or folded to its strip.
    bool panel_shown = true;
    /// The panel's pixel grid and its hatch of the pixels near a cut.
    bool grid_shown = false;
    bool near_cut_shown = false;
    /// The panel's strip of the area under every dither; folded at first, as it is long and
    /// converts the area once for each dither.
    bool compare_shown = false;
    /// The pictures loaded last, the latest first, at most Most_Recent_Pictures of them.
    QStringList recent_pictures;
    /// The browser's lists' width, widened by dragging their edge.
    int browser_width = Default_Browser_Width;
};

inline constexpr int Most_Recent_Pictures = 8;

/// Screens narrower than this start with the sprite panel folded, so that the picture keeps
/// room beside it; a panel state stored by an earlier run always wins.
inline constexpr int Narrow_Screen_Width = 1280;

/// The settings as stored, each value held to its range (a width rounded to a multiple of 8);
/// a value missing or not a number keeps its first-start value, a folder that no longer
/// exists is left empty. `screen_width` is the width of the screen the window opens on.
Window_Settings Read_Window_Settings(const QSettings& store,
                                     int screen_width = Narrow_Screen_Width);

/// Stores every field of `settings`.
void Write_Window_Settings(QSettings& store, const Window_Settings& settings);

/// A typed value for one of the three sprite settings, as the value boxes take it.
struct Typed_Value {
    /// False when the text is no whole number; `value` is then meaningless.
    bool ok = false;
    int value = 0;
    /// Why the value set differs from the text, or why nothing was set; empty when the text
    /// was taken as it is.
    QString note;
};

/// Which value box a text was typed into.
enum class Sprite_Setting { Width, Height, Scale };

/// Reads `text` for `setting`: a whole number (blanks around it allowed), a width rounded to
/// the nearest multiple of 8, every value held to its range.
Typed_Value Read_Typed_Value(Sprite_Setting setting, const QString& text);

/// Where the program keeps its settings: ~/.config/Tavimo/Tavimo.conf, in the user's
/// configuration folder; on Windows the INI file %APPDATA%\Tavimo\Tavimo.ini.
QString Settings_File_Path();

/// The program's settings store, an INI file at Settings_File_Path(). Only a regular file (or
/// none yet) is used: in place of a pipe, device or folder of that name, which would hold the
/// window up before it shows or never hold settings, the run starts with the first-start values
/// and keeps its settings in a temporary stand-in, and `note` says why.
struct Settings_Store {
    Settings_Store();
    Settings_Store(Settings_Store&&) noexcept;
    ~Settings_Store();

    std::unique_ptr<QTemporaryDir> stand_in;
    std::unique_ptr<QSettings> settings;
    QString note;
};
Settings_Store Open_Settings_Store();
