// What the window's tests share: files read and written whole, test pictures painted pixel by
// pixel, sprite files read through the one reader, and Window_Test_Fixture, the main window
// under test in a temporary folder of its own, driven by its controls' names.

#pragma once

#include "window/main_window.h"

#include "core/conversion_options.h"
#include "core/convert_area.h"
#include "core/sprite_file.h"
#include "host/clock.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QSettings;
class Text_File_Output;

/// The moment every window under test lives at, so that a sprite file's line 3 is known.
inline constexpr Date_Time Test_Moment{2007, 1, 31, 14, 5, 9};
/// The same moment as tavimo-sprite takes it (SOURCE_DATE_EPOCH), for its line 3.
inline constexpr const char* Test_Moment_Epoch = "1170252309";

/// The whole file; empty where it cannot be read.
QByteArray Read_Bytes(const QString& path);
bool Write_Bytes(const QString& path, const QByteArray& bytes);

/// The environment variable naming the folder the program's settings lie under
/// (XDG_CONFIG_HOME; APPDATA on Windows), which every test points at a folder of its own.
const char* Settings_Folder_Variable();
/// The settings file's name in its Tavimo folder there.
QString Settings_File_Name();

using Colour_At = std::function<QColor(int x, int y)>;

QImage Painted_Image(int width, int height, const Colour_At& colour,
                     QImage::Format format = QImage::Format_RGB32);

/// A BMP keeps its colours exactly, so the window's pixels can be compared with the file's.
bool Write_Picture(const QString& path, int width, int height, const Colour_At& colour);
bool Write_Picture(const QString& path, int width, int height, QColor colour);

/// A sprite file's bytes through the program's own reader; ends the run where they do not read.
Sprite_File Parse_Sprite(const QByteArray& bytes);

/// The levels as a sprite shows them, its size first, for comparing a panel with a file's frame.
std::vector<int> Levels_Of(const Sprite_Levels& levels);

/// The animated fixture copied to `path`: 16 x 8 pixels, four frames composed through every
/// kind of disposal.
bool Copy_Animated_Gif(const QString& path);

/// The window shown maximized, as the program shows it; false where it was never exposed.
bool Show_Maximized(QWidget& window);

/// A control of the window by its name; ends the run where there is none, since every step
/// after it would be meaningless.
template <class T = QWidget> T* Child_Of(const QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("The main window has no control named %s", name);
    return child;
}

/// How a test class starts the window: in the test's folder as the working folder (where the
/// lists start, as they do for the program) or where the test was started.
enum class Working_Folder { Test_Folder, Unchanged };

/// What a window is given before it is shown.
struct Form_Setup {
    QSettings* settings = nullptr;
    Text_File_Output* output = nullptr;
    /// Active, so that the keys reach it.
    bool activate = false;
    /// Where the views of pictures too large to hold whole are decoded; the window's own
    /// thread when null.
    Decode_Runner* open_runner = nullptr;
};

/// The base of a window test class: that class declares Q_OBJECT and its own slots, and calls
/// Set_Up from init() and Tear_Down from cleanup(). This class has no slots, so moc need not
/// see it.
class Window_Test_Fixture : public QObject {
protected:
    explicit Window_Test_Fixture(Working_Folder working = Working_Folder::Test_Folder)
        : working_(working) {}

    /// A new, empty temporary folder for the test.
    void Set_Up();
    /// The window closed first, then the folder gone.
    void Tear_Down();

    QString In_Folder(const QString& name) const;

    template <class T = QWidget> T* Child(const char* name) const {
        return Child_Of<T>(*form_, name);
    }

    void Open_Form(const Form_Setup& setup = {});
    void Activate_Form();
    /// `picture` saved as picture.png in the folder and opened in a new window.
    void Open_With_Picture(const QImage& picture, const Form_Setup& setup = {});

    void Click(const char* name);
    /// The area's corner typed into Ctrl+L's dialog.
    void Set_Corner(int left, int top);
    /// A key pressed where the focus is, as the user's keyboard gives it.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    /// The one line of a list that shows `text`; null where there is none or more than one.
    QListWidgetItem* Line_Of(QListWidget* list, const QString& text) const;

    /// Drops one file on the window's middle as a file manager does; true when the window
    /// took the drag and the drop.
    bool Drop(const QString& path);

    void Close_Messages();

    /// The focus on a toolbar button, where the arrow keys move the frame.
    void Focus_Toolbar();

    /// Ctrl+Shift+S where the focus is, and `path` chosen in Create As's dialog.
    void Create_As(const QString& path);

    /// `value` given to the line edit `name` as a user leaves it.
    void Set_Box(const char* name, int value);
    /// `value` typed into the spin box `name` over what it showed, and taken with Return.
    void Type_Into(const char* name, int value);
    /// The grid's sides stepped with Up and Down in their focused boxes, as a user's keyboard
    /// steps them.
    void Step_Sides(int columns, int rows);
    QString Frame_Number() const;

    const View_Transform& Transform() const;
    /// The window pixel the surface shows at (x, y).
    Colour At(int x, int y) const;

    /// The real tavimo-sprite run in the test's folder with `arguments`, at the test's moment;
    /// false, with what it said, where it did not end well.
    bool Run_Converter(const QStringList& arguments) const;
    /// The file Run_Converter writes at `target`, removed first so that no earlier one passes
    /// for it; empty where the converter failed.
    QByteArray Converter_Output(const QStringList& arguments, const QString& target) const;
    /// The window's area, sizes and scale as tavimo-sprite's options.
    QStringList Area_Arguments() const;

    /// The panel's controls set to `options`, checked against the window's state.
    void Set_Options(const Conversion_Options& options);

    /// The level each sprite pixel shows in the panel, read off its drawn pixels (the middle
    /// of each block, clear of the grid), as n for grey n x 64; 255 for any other colour.
    Sprite_Levels Shown_Levels() const;
    /// The same for a sprite drawn at `place` in `shown`, magnified `magnification` times.
    static Sprite_Levels Levels_Drawn(const QImage& shown, const QRect& place, int magnification);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Main_Window> form_;
    Fixed_Clock clock_{Test_Moment};

private:
    Working_Folder working_;
    QString start_folder_;
};
