#pragma once

#include "core/editor_state.h"
#include "core/picture.h"
#include "core/sprite_file.h"
#include "host/clock.h"
#include "host/picture_cache.h"
#include "host/picture_file_decoder.h"
#include "host/system_text_file_output.h"
#include "settings.h"
#include "workspace/gif_frame_cache.h"
#include "workspace/qt/qt_text_renderer.h"
#include "workspace/shown_sprite_file.h"
#include "workspace/view_opening.h"
#include "workspace/window_surface.h"
#include "workspace/workspace.h"
#include "workspace/workspace_view.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenuBar;
class QSettings;
class QKeyEvent;
class QScrollBar;
class File_Follower;
class Picture_Browser_Widget;
struct Recipe_Sprite;
class Picture_View_Widget;
class QScrollArea;
class QUndoStack;
class Sprite_Panel;
class Toolbar_Row;

/// The program's one window: the toolbar row along the top, the picture view under it with the
/// sprite panel (in a scroll area) beside it, the picture browser over the view's left, and the
/// status line along the bottom. The toolbar's object names (EX1T, Load_Image, Text1 .. Text3,
/// Up1 .. Down3, Preview_Sprite, Create_Sprite, and the browser's Drive1, Dir1, File1) stay as
/// tests and assistive tools know them. The window only wires the widgets to the workspace and the
/// core; the status row and the picture are drawn on the window's own surface, which the toolbar
/// row and the picture view show.
class Main_Window final : public QWidget, public Workspace_View {
    Q_OBJECT

public:
    explicit Main_Window(QWidget* parent = nullptr);
    ~Main_Window() override;

    const Editor_State& State() const { return state_; }
    const Window_Surface& Surface() const { return surface_; }
    const Picture_Cache& Cache() const { return cache_; }
    /// The folder the directory and file lists show.
    const QString& Current_Folder() const;
    /// The text of the last failure shown to the user; empty if none.
    const QString& Last_Failure() const { return last_failure_; }
    /// Where sprite files take their date and time from; the clock must outlive the window.
    void Use_Clock(const Clock& clock) { clock_ = &clock; }
    /// Where sprite files are written through; the output must outlive the window.
    void Use_File_Output(Text_File_Output& output) { file_output_in_use_ = &output; }
    /// Takes the folder and the sprite settings from `store` and keeps them there from now on;
    /// the store must outlive the window. Without it nothing is remembered.
    void Use_Settings(QSettings& store);
    /// The text of the status message under the picture; empty if none.
    QString Status_Text() const;

    // Workspace_View
    void Set_Create_Sprite_Visible(bool visible) override;
    void Set_Preview_Sprite_Visible(bool visible) override;
    void Set_Browser_Visible(bool visible) override;
    void Set_Scale_Text(const std::string& text) override;
    int Outer_Width() const override;
    int Outer_Height() const override;
    Rect Picture_Room() const override;
    Rect Picture_Uncovered_Room() const override;
    void Picture_Area_Moved(const Rect& area) override;
    void Release_Buttons_For_Nudge() override;
    void Report_Failure(const Status& failure) override;

    /// Lists the picture's folder and loads the picture, as a start with a picture named does;
    /// false (with the failure shown) when it cannot be loaded. A picture too large to hold
    /// whole is opened in the background: true once its open began, the old picture staying
    /// shown and usable meanwhile; its failure is shown when it ends. `then` runs once the
    /// picture is shown.
    bool Open_Picture(const QString& path, std::function<void()> then = {});
    /// A picture too large to hold whole is being opened in the background.
    bool Opening_Picture() const { return opening_.Opening(); }
    /// Where the views of pictures too large to hold whole are decoded from now on; the
    /// runner must outlive the window, or the opens posted to it end with the window's.
    void Use_Open_Runner(Decode_Runner& runner) { opening_.Use_Runner(runner); }
    /// Opens the picture loaded last in an earlier run, when it is still there; false (and
    /// nothing said) otherwise.
    bool Reopen_Last_Picture();
    /// Shows a sprite file (dropped, chosen in the browser or named at start) in the sprite
    /// panel; a file that cannot be read is reported and changes nothing. False then.
    bool Open_Sprite_File(const QString& path);
    /// The sprite panel at the right of the picture.
    const Sprite_Panel& Panel() const { return *Panel_; }
    /// Frame moves, sizes, scale and options, to be undone and redone.
    const QUndoStack& Undo_Stack() const { return *undo_stack_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Editor_State state_;
    Window_Surface surface_;
    Picture_Cache cache_;
    Picture_File_Decoder decoder_;
    Qt_Text_Renderer text_renderer_;
    System_Text_File_Output file_output_;
    Text_File_Output* file_output_in_use_ = &file_output_;
    System_Clock system_clock_;
    const Clock* clock_ = &system_clock_;
    Workspace workspace_{state_, surface_, cache_, decoder_, *this};
    /// Reads the exact areas of a picture shown reduced away from the window's thread; it
    /// ends before the decoder and the cache it reads for.
    Worker_Thread area_reader_;
    /// The area the panel last asked of a picture shown reduced: a drag's direction.
    Rect area_asked_;
    /// The busy cursor is up while an area is read.
    bool area_busy_ = false;
    /// Decodes the view of a picture too large to hold whole, so that its open never holds
    /// the window up; it ends after the opening, which stops its decode.
    Worker_Thread view_decoder_;
    View_Opening opening_{decoder_, view_decoder_};
    /// How a load was asked for: the browser's lists moved to the picture or not (a picture
    /// chosen in them), and what follows once it is shown.
    struct Load_Request {
        std::string folder;
        std::string file_name;
        bool move_lists = false;
        QString list_folder;
        QString list_name;
        std::function<void()> then;
    };
    /// The load whose view is being decoded in the background.
    std::optional<Load_Request> opening_request_;
    /// The busy cursor is up while a picture is opened in the background.
    bool opening_busy_ = false;

    QString last_failure_;
    /// The picture shown, as the workspace named it; empty before any load.
    QString loaded_path_;

    QMenuBar* Menu_Bar_ = nullptr;
    /// Everything under the menu bar; its pixels are the surface's and the layout's.
    QWidget* Body_ = nullptr;
    Toolbar_Row* Toolbar_ = nullptr;
    Picture_Browser_Widget* Browser_ = nullptr;
    Picture_View_Widget* Picture_View_ = nullptr;
    Sprite_Panel* Panel_ = nullptr;
    QScrollArea* Panel_Scroll_ = nullptr;
    QWidget* Status_Line_ = nullptr;
    /// What the panel last converted; a change of any of it converts again.
    std::optional<Panel_Input> panel_input_;
    /// The loaded picture's own frames, as --gif-frames takes them.
    Gif_Frame_Cache gif_{decoder_};
    /// The area the panel last asked the GIF's frames for: a drag's direction.
    Rect gif_area_asked_;
    /// The busy cursor is up while a decode ahead runs.
    bool gif_busy_ = false;
    /// The GIF's frames were remembered on: taken again at the first load of an animated GIF.
    bool gif_remembered_ = false;
    /// A sprite file shown in the panel until what the panel showed of the area changes.
    Shown_Sprite_File shown_file_;
    QLabel* Status_Message_ = nullptr;
    QLabel* Empty_Hint_ = nullptr;
    QLabel* Reduced_Note_ = nullptr;
    QSettings* settings_ = nullptr;
    /// Told once that the settings cannot be written.
    bool settings_refused_ = false;
    /// The pictures loaded last, the latest first.
    QStringList recent_pictures_;
    QUndoStack* undo_stack_ = nullptr;
    /// The sprite's settings the undo stack last saw (the area, the sizes, the scale, the
    /// options and the frames); a change from them is one undo step.
    Area_Settings undo_seen_;
    bool applying_undo_ = false;
    class Settings_Step;

    /// Pushes an undo step when the frame's settings changed since the last one, unless a drag
    /// is under way (the whole drag is one step, taken at the release).
    void Record_Undo_Step();
    /// An undo step's or a recipe's settings shown and used.
    void Apply_Area_Settings(const Area_Settings& settings);
    /// The conversion options as the panel and the decoder need them; a switch of the
    /// transparent option loads the picture again with or without its marks.
    void Use_Options(const Conversion_Options& options);
    /// The picture's name and size in the title.
    void Show_Title();
    /// After a zoom, pan or load the pointer lies over another picture pixel: the position and
    /// the frame's colour follow.
    void Refresh_Pointer();
    /// Copies the sprite text Create would write to the clipboard (Ctrl+C).
    void Copy_Sprite_Text();
    /// Create As (Ctrl+Shift+S): the sprite file's path chosen in a file dialog.
    void Create_Sprite_As();
    void Write_Sprite_To(const std::string& path);
    /// Ctrl+Shift+R: the recent pictures in a menu under Load Image.
    void Show_Recent_Pictures();
    /// Ctrl+L: the area's left and top typed in picture pixels, as the converter takes them.
    void Ask_Area_Corner();
    /// After a picture loaded: a new undo history, no earlier message, the title.
    void Picture_Loaded();

    /// The least size and the normal place, held to the screen's free room.
    void Fit_Screen();
    void Build_Controls();
    void Connect_Handlers();
    void Start_Up();

    void Show_Status(const QString& text);
    /// What an action did (a file written, copied, read): it stands until the frame's settings
    /// change.
    void Show_Outcome(const QString& text);
    QString outcome_shown_;
    void Place_Status_Message();
    void Save_Settings();
    void Open_Dropped_File(const QString& path);
    /// Every handler ends here: what changed on the surface shown, the panel brought up to
    /// date and a change of the frame's settings recorded as one undo step.
    void Show_Damage();
    /// After a change of the sizes, the grid or the options: the frame drawn again (a preview
    /// of the old settings goes), shown as Show_Damage shows it, and the settings saved.
    void Show_And_Save_Settings();
    /// Converts the frame's area for the sprite panel when anything it depends on changed.
    void Update_Panel();
    /// Places the picture view, the panel and the status line for the window's size and the
    /// panel's width; a view that moved or changed size (or always, with `redraw`) keeps its
    /// picture centred or in place and shows the frame again.
    void Place_Rooms(bool redraw = false);
    void Panel_Options_Changed();

    // An animated GIF's frames and the sheet files played in the panel
    // (main_window_frames.cpp).
    /// After a load or a reload: whether the picture is an animated GIF and of how many frames;
    /// the GIF's frames are switched off for any other picture.
    void Take_Picture_Kind();
    /// The user switched the GIF's frames on or off in the panel.
    void Gif_Frames_Changed();
    /// The GIF's frames for the state's area, decoded once for the picture and kept, or the
    /// decoder's refusal; null then, with the refusal in `why`.
    Shared_Frames Gif_Frames_For_Area(Status& why);
    /// True when the panel's area of a picture shown reduced is not read yet: a read ahead
    /// is started and the panel marks its sprite as not current.
    bool Panel_Area_Pending(const Rect& area);
    /// A read of an area ended: the panel shows it.
    void Picture_Area_Read();
    /// Told on the window's thread that a decode ahead ended, or may have.
    void Gif_Frames_Decoded();
    /// The panel's sprite when a sheet file is shown: true when it still shows the file (its
    /// frame now played), false when the area changed since and the file is dropped.
    bool Show_File_Frame(const Panel_Input& input);
    void Show_Failure(const QString& message);
    void Centre_Messages();

    // The recipe of the picture's folder and the picture followed on disk
    // (main_window_recipes.cpp).
    File_Follower* picture_follow_ = nullptr;
    void Connect_Recipes();
    /// After a load: the picture and its folder's recipe are followed, and the recipe listed.
    void Follow_Loaded_Picture();
    /// Ctrl+R and the panel's button: the frame's sprite appended to the folder's recipe.
    void Add_To_Recipe();
    /// A sprite chosen in the panel's recipe list: its picture, frame, sizes and options.
    void Set_Recipe_Sprite(const QString& recipe_path, const Recipe_Sprite& sprite);
    /// The picture or the recipe was written on disk by another program.
    void Followed_File_Changed(const QString& file);

    /// A picture chosen in the browser: loaded, or the failure shown and the list marking
    /// the picture still shown.
    void Picture_Chosen(const std::string& folder, const std::string& file_name);
    /// Loads the picture, at once or, too large to hold whole, in the background; false when
    /// it was refused at once. An open under way is dropped first.
    bool Load_Asked(Load_Request request);
    /// What follows a load, at once or once its view decoded in the background.
    void Finish_Load(const Load_Request& request, const Status& loaded);
    /// Told on the window's thread that the view being opened has decoded, or may have.
    void View_Opened();
    /// An open under way dropped, its result never shown.
    void Drop_Opening();
    void End_Opening_Busy();
    void Pointer_Moved(int x, int y, Pointer_Buttons buttons);
    /// After a zoom or a move of the view: the pointer's pixel and the surface shown again.
    void Show_View_Moved();
    /// A number typed into a focused box of the panel and not yet taken is taken.
    void Take_Typed_Panel_Number();
    /// Before the sprite is made from the settings: every value typed and not yet taken is
    /// taken and a held stepper stops, so that what is made is what the window shows, and
    /// shows afterwards.
    void Take_Shown_Settings();
    void Preview_Sprite_Click();
    /// The GIF's frame the panel shows, from 0; 0 without the GIF's frames.
    int Shown_Gif_Frame() const;
    void Create_Sprite_Click();

    // The window's commands, their keys and the menu bar (main_window_actions.cpp).
    /// In the order the menus and the list of keys show them.
    std::vector<QAction*> actions_;
    QAction* Undo_Action_ = nullptr;
    QAction* Redo_Action_ = nullptr;
    QAction* Copy_Action_ = nullptr;
    void Build_Actions();
    /// The control's tooltip names the key of the action it stands for.
    void Name_Key(QWidget* control, const QAction* action);
    /// The window's action that `key` triggers; null for none.
    QAction* Action_Of(const QKeyEvent* key) const;
    /// Whether the window's shortcut goes before the focused control's own use of the key:
    /// a text box keeps copying, and its undo and redo while it has edits to undo.
    bool Window_Takes_Key(const QWidget* focus, const QKeyEvent* key) const;
    /// A value typed into a toolbar box or the panel and not yet taken is taken, as a click
    /// on a button would take it.
    void Take_Typed_Values();
    void Show_Shortcuts();
    void Show_About();
    /// The background, and the toolbar row's status texts from the surface.
    void Paint_Body(QPaintEvent* event);
};
