#include "main_window.h"

#include "compare_strip.h"
#include "frames_controls.h"
#include "picture_browser_widget.h"
#include "picture_view_widget.h"
#include "settings.h"
#include "sprite_panel.h"
#include "toolbar_row.h"
#include "translation.h"
#include "window_font.h"

#include "core/sprite_file.h"
#include "workspace/paint_preview.h"
#include "workspace/picture_browser.h"
#include "workspace/picture_view.h"
#include "workspace/sheet_frames.h"
#include "workspace/track_frame.h"
#include "workspace/window_layout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

QColor To_QColor(Colour c) { return QColor(Red_Of(c), Green_Of(c), Blue_Of(c)); }

// The status row's labels: the workspace draws them through the text renderer, which looks
// them up in this context of the window's translations.
[[maybe_unused]] constexpr const char* Status_Row_Labels[] = {
    QT_TRANSLATE_NOOP("Status_Row", "Image Position:"),
    QT_TRANSLATE_NOOP("Status_Row", "Sprite Size:"),
    QT_TRANSLATE_NOOP("Status_Row", "Scale="),
};

namespace Layout = Window_Layout;

QRect To_QRect(const Rect& r) { return {r.left, r.top, r.width, r.height}; }

QIcon Program_Icon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tavimo-%1.png").arg(size), QSize(size, size));
    return icon;
}

/// Everything under the menu bar: the window paints it, since the toolbar row shows the
/// status texts through from beneath.
class Window_Body final : public QWidget {
public:
    explicit Window_Body(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Window_Body"));
        // The surface covers every pixel, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    std::function<void(QPaintEvent*)> On_Paint;

protected:
    void paintEvent(QPaintEvent* event) override { On_Paint(event); }
};

std::string Local_Path(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString From_Local(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

/// One undo step: the frame's settings before and after a change.
class Main_Window::Settings_Step final : public QUndoCommand {
public:
    Settings_Step(Main_Window& window, const Area_Settings& before, const Area_Settings& after)
        : window_(window), before_(before), after_(after) {}
    void undo() override { window_.Apply_Area_Settings(before_); }
    // Pushing the step runs redo; the window shows the new settings already.
    void redo() override {
        if (pushed_)
            window_.Apply_Area_Settings(after_);
        pushed_ = true;
    }

private:
    Main_Window& window_;
    Area_Settings before_;
    Area_Settings after_;
    bool pushed_ = false;
};

Main_Window::Main_Window(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tavimo"));
    setWindowIcon(Program_Icon());
    cache_.Set_Area_Runner(&area_reader_);
    // The surface covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, To_QColor(Background_Colour));
    colours.setColor(QPalette::WindowText, To_QColor(Text_Colour));
    setPalette(colours);
    // The controls and the status row keep their pixel places, so the text must fit them.
    QApplication::setFont(Fitted_Window_Font(QApplication::font()));
    Menu_Bar_ = new QMenuBar(this);
    Menu_Bar_->setObjectName(QStringLiteral("Menu_Bar"));
    Menu_Bar_->setFixedHeight(Layout::Menu_Bar_Height);
    auto* body = new Window_Body(this);
    body->On_Paint = [this](QPaintEvent* event) { Paint_Body(event); };
    Body_ = body;
    undo_stack_ = new QUndoStack(this);
    Build_Actions();
    Fit_Screen();
    const int menu_height = Layout::Menu_Bar_Height;
    Menu_Bar_->setGeometry(0, 0, width(), menu_height);
    Body_->setGeometry(0, menu_height, width(), height() - menu_height);
    setAcceptDrops(true);

    surface_.Set_Text_Renderer(&text_renderer_);
    // The clean copy keeps which pixels are transparent, so the view can show them over a
    // checkerboard. The marks change only the top byte, which the conversion reads only with
    // a transparent level, as the converter marks them then: the files are the same.
    decoder_.Mark_Transparent_Pixels(true);
    surface_.Set_Checkerboard(true);
    Scene scene = Scene::Showing(
        nullptr, View_Transform::At(Empty_Picture_Area.left, Empty_Picture_Area.top));
    scene.picture_area = Empty_Picture_Area;
    surface_.Set_Scene(scene);
    surface_.Resize(Body_->width(), Body_->height());
    surface_.Take_Damage();

    Build_Controls();
    Connect_Handlers();
    Connect_Recipes();
    Start_Up();
}

Main_Window::~Main_Window() {
    qApp->removeEventFilter(this);
    // Hiding the window takes the focus from a value box, which would take its text into a
    // window half gone.
    Toolbar_->Stop_Taking_Values();
    // So does the panel's label or number box.
    Panel_->On_Options_Changed = nullptr;
    Panel_->On_Shown_Changed = nullptr;
    Panel_->On_Marks_Changed = nullptr;
    Panel_->Strip().On_Open_Changed = nullptr;
    Panel_->On_Note = nullptr;
    Frames_Controls& frames = Panel_->Frames();
    frames.On_Grid_Changed = nullptr;
    frames.On_Frame_Changed = nullptr;
    frames.On_Rate_Changed = nullptr;
    frames.On_Gif_Frames_Changed = nullptr;
    // A read under way ends with the window, which is told of it no more: its busy cursor
    // goes with it.
    for (bool* busy : {&area_busy_, &gif_busy_, &opening_busy_})
        if (std::exchange(*busy, false))
            QApplication::restoreOverrideCursor();
}

void Main_Window::Build_Controls() {
    // Created first, so the browser's lists lie over it; it reports in window pixels.
    Picture_View_ = new Picture_View_Widget(Body_, surface_);
    Picture_View_->On_Pointer = [this](int x, int y, Pointer_Buttons buttons) {
        Pointer_Moved(x, y, buttons);
    };
    Picture_View_->On_Pan = [this](int dx, int dy) {
        Pan_View(workspace_, dx, dy);
        Show_View_Moved();
    };
    Picture_View_->On_Zoom = [this](int steps, int x, int y) {
        Zoom_View(workspace_, steps, x, y);
        Show_View_Moved();
    };
    Picture_View_->On_Held_At_Edge = [this](int x, int y) {
        if (!Scroll_Held_Frame(workspace_, x, y))
            return false;
        Show_Damage();
        return true;
    };
    // One move of the frame, and so one undo step.
    Picture_View_->On_Double_Click = [this](int x, int y) {
        if (!Centre_Frame_At(workspace_, x, y))
            return false;
        Show_Damage();
        return true;
    };
    // A value typed and not yet taken counts for a click on the picture, as for a button.
    Picture_View_->On_Press = [this] { Toolbar_->Take_Typed_Value_In(focusWidget()); };

    // Until a picture is loaded the view says how to get one.
    Empty_Hint_ = new QLabel(tr("Load Image or drop a picture here"), Picture_View_);
    Empty_Hint_->setObjectName(QStringLiteral("Empty_View_Hint"));
    Empty_Hint_->setAlignment(Qt::AlignCenter);
    Empty_Hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Over the view's corner while it shows a picture too large to hold through a reduced
    // decode; the files are made from the picture's own pixels all the same.
    Reduced_Note_ = new QLabel(Picture_View_);
    Reduced_Note_->setObjectName(QStringLiteral("Reduced_View_Note"));
    Reduced_Note_->setAutoFillBackground(true);
    Reduced_Note_->setMargin(3);
    Reduced_Note_->setAttribute(Qt::WA_TransparentForMouseEvents);
    Reduced_Note_->hide();

    Toolbar_ = new Toolbar_Row(Body_);

    // The status line along the bottom tells what was set, written or not taken, so the
    // toolbar keeps its places and nothing covers the picture.
    Status_Line_ = new QWidget(Body_);
    Status_Line_->setObjectName(QStringLiteral("Status_Line"));
    Status_Message_ = new QLabel(Status_Line_);
    Status_Message_->setObjectName(QStringLiteral("Status_Message"));
    Status_Message_->setContentsMargins(4, 1, 4, 1);
    Status_Message_->hide();

    // Beside the picture view below the toolbar, in a scroll area so that a low window shows
    // all of it; its controls come after the toolbar's in the tab order.
    Panel_Scroll_ = new QScrollArea(Body_);
    Panel_Scroll_->setObjectName(QStringLiteral("Panel_Scroll"));
    Panel_Scroll_->setFrameShape(QFrame::NoFrame);
    Panel_Scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel_Scroll_->setWidgetResizable(true);
    Panel_Scroll_->setFocusPolicy(Qt::NoFocus);
    Panel_ = new Sprite_Panel(Panel_Scroll_);
    Panel_Scroll_->setWidget(Panel_);

    // It lists the working folder from the start, hidden until Load Image shows it.
    Browser_ = new Picture_Browser_Widget(Body_);

    // The order in which the Tab key visits the controls.
    std::vector<QWidget*> tab_order = Browser_->Lists_In_Tab_Order();
    const std::vector<QWidget*> toolbar = Toolbar_->Controls_In_Tab_Order();
    tab_order.insert(tab_order.end(), toolbar.begin(), toolbar.end());
    for (std::size_t i = 1; i < tab_order.size(); ++i)
        setTabOrder(tab_order[i - 1], tab_order[i]);
}

void Main_Window::Connect_Handlers() {
    Browser_->On_Picture_Chosen = [this](const std::string& folder, const std::string& name) {
        Picture_Chosen(folder, name);
    };
    Browser_->On_Sprite_File_Chosen = [this](const QString& path) { Open_Sprite_File(path); };
    Browser_->On_Picture_Double_Clicked = [this] {
        // The click that began the double-click has loaded the file already.
        Close_Browser(workspace_);
        Show_Damage();
    };
    Browser_->On_Failure = [this](const QString& message) { Show_Failure(message); };
    Browser_->On_Settings_Changed = [this] { Save_Settings(); };
    Browser_->On_Width_Changed = [this] {
        Place_Rooms();
        Show_Damage();
    };
    Browser_->Shown_Picture = [this] { return loaded_path_; };
    Panel_->On_Options_Changed = [this] { Panel_Options_Changed(); };
    Panel_->On_Marks_Changed = [this] { Save_Settings(); };
    Panel_->Strip().On_Open_Changed = [this] {
        // The panel grows or shrinks by the samples' height, and may scroll or stop scrolling.
        Place_Rooms();
        Save_Settings();
        // Brought into view once the panel's layout has taken the samples.
        if (Panel_->Strip().Open())
            QMetaObject::invokeMethod(
                this, [this] { Panel_Scroll_->ensureWidgetVisible(&Panel_->Strip(), 0, 0); },
                Qt::QueuedConnection);
    };
    Panel_->On_Note = [this](const QString& note) { Show_Status(note); };
    Panel_->Frames().On_Grid_Changed = [this] {
        state_.Sprite.frames = Panel_->Frames().Grid();
        // The outlines follow at once, and a preview made with the old grid goes.
        Show_And_Save_Settings();
    };
    Panel_->Frames().On_Frame_Changed = [this] { Update_Panel(); };
    Panel_->Frames().On_Rate_Changed = [this] { Save_Settings(); };
    Panel_->Frames().On_Gif_Frames_Changed = [this] { Gif_Frames_Changed(); };
    Panel_->On_Shown_Changed = [this] {
        Place_Rooms();
        Save_Settings();
        Update_Panel();
    };
    // Ends the run at once: nothing is saved and nothing is asked.
    Toolbar_->On_Exit = [] { QCoreApplication::exit(0); };
    Toolbar_->On_Load = [this] {
        Toggle_Browser(workspace_);
        // Nothing on the surface lies under the lists, so the status row stays as it was.
        Show_Damage();
    };
    Toolbar_->Value_Of = [this](Sprite_Setting setting) {
        switch (setting) {
        case Sprite_Setting::Width:
            return state_.Sprite.width;
        case Sprite_Setting::Height:
            return state_.Sprite.height;
        case Sprite_Setting::Scale:
            break;
        }
        return state_.Sprite.scale;
    };
    Toolbar_->On_Step = [this](Sprite_Setting setting, Step_Direction direction) {
        switch (setting) {
        case Sprite_Setting::Width:
            Step_Sprite_Width(state_, direction);
            break;
        case Sprite_Setting::Height:
            Step_Sprite_Height(state_, direction);
            break;
        case Sprite_Setting::Scale:
            Step_Sprite_Scale(state_, direction);
            break;
        }
        // The frame shows the new size at once.
        Show_And_Save_Settings();
    };
    Toolbar_->On_Value_Typed = [this](Sprite_Setting setting, int value) {
        (setting == Sprite_Setting::Width    ? state_.Sprite.width
         : setting == Sprite_Setting::Height ? state_.Sprite.height
                                             : state_.Sprite.scale) = value;
        // The frame shows the new size at once, as after a stepper.
        Show_And_Save_Settings();
    };
    Toolbar_->On_Typed_Note = [this](const QString& note) { Show_Status(note); };
    Toolbar_->On_Preview = [this] { Preview_Sprite_Click(); };
    Toolbar_->On_Create = [this] { Create_Sprite_Click(); };
    // Each control's tooltip names the key of its command, as the menus show it.
    const std::pair<const char*, const char*> keyed[] = {
        {"EX1T", "Action_Quit"},
        {"Load_Image", "Action_Load"},
        {"Preview_Sprite", "Action_Preview"},
        {"Create_Sprite", "Action_Create"},
        {"Add_To_Recipe", "Action_Add_To_Recipe"},
        {"Compare_Toggle", "Action_Compare_Dithers"}};
    for (const auto& [control, action] : keyed)
        Name_Key(Body_->findChild<QWidget*>(QString::fromLatin1(control)),
                 findChild<QAction*>(QString::fromLatin1(action)));
}

void Main_Window::Start_Up() {
    Apply_Start_Up_Values(state_);
    // The history starts from the start-up values.
    undo_seen_ = state_.Sprite;
    // The clean copy of the picture lives in memory; the system clipboard is left alone.
    cache_.Clear();
    Toolbar_->Show_Values();
    Set_Create_Sprite_Visible(false);
    Set_Preview_Sprite_Visible(false);
    // Key preview: the window sees each key press before the focused control.
    qApp->installEventFilter(this);
    Toolbar_->Focus_Load();
    Place_Rooms();
    // The labels are there from the start.
    Show_Frame(workspace_);
    surface_.Take_Damage();
}

void Main_Window::Fit_Screen() {
    // The menu bar lies over the rooms the layout gives.
    const int least_height = Layout::Minimum_Height + Layout::Menu_Bar_Height;
    setMinimumSize(Layout::Minimum_Width, least_height);
    QRect normal = To_QRect(Layout::Normal_Window);
    // The screen the window opens on; before it is shown, that is the primary one.
    const QScreen* shown_on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown_on) {
        setGeometry(normal);
        return;
    }
    // A small or strongly scaled screen (1920 x 1080 at twice the size is 960 x 540) gets a
    // window that fits it, frame and all: the panel then folds or scrolls, and the toolbar's
    // controls keep their places, the area text being what a narrow window cuts.
    const QRect free = shown_on->availableGeometry();
    const QSize most(std::max(1, free.width() - Layout::Frame_Allowance_Width),
                     std::max(1, free.height() - Layout::Frame_Allowance_Height));
    // Never narrower than the toolbar's controls, which keep their places.
    setMinimumSize(std::max(std::min(Layout::Minimum_Width, most.width()), Layout::Toolbar_Width),
                   std::min(least_height, most.height()));
    normal.setSize(normal.size().boundedTo(most).expandedTo(minimumSize()));
    const QRect framed = normal.adjusted(-Layout::Frame_Side, -Layout::Frame_Title,
                                         Layout::Frame_Side, Layout::Frame_Side);
    if (!free.contains(framed))
        normal.moveTopLeft(free.topLeft() +
                           QPoint(Layout::Frame_Side + (most.width() - normal.width()) / 2,
                                  Layout::Frame_Title + (most.height() - normal.height()) / 2));
    setGeometry(normal);
}

void Main_Window::Show_Status(const QString& text) {
    Status_Message_->setText(text);
    Status_Message_->setToolTip(text);
    Status_Message_->setVisible(!text.isEmpty());
    Place_Status_Message();
}

void Main_Window::Show_Outcome(const QString& text) {
    Show_Status(text);
    outcome_shown_ = text;
}

const QString& Main_Window::Current_Folder() const { return Browser_->Current_Folder(); }

QString Main_Window::Status_Text() const { return Status_Message_->text(); }

void Main_Window::Place_Status_Message() {
    // The whole status line; a long path is cut at the window's right edge.
    Status_Message_->setGeometry(0, 0, Status_Line_->width(), Status_Line_->height());
}

void Main_Window::Use_Settings(QSettings& store) {
    // The screen the window opens on; before it is shown, that is the primary one.
    const QScreen* shown_on = screen() ? screen() : QGuiApplication::primaryScreen();
    const Window_Settings settings = Read_Window_Settings(
        store, shown_on ? shown_on->availableGeometry().width() : Narrow_Screen_Width);
    // A folder that is gone, or cannot be read, leaves the lists where they start.
    if (!settings.folder.isEmpty())
        Browser_->Change_Folder(settings.folder, false);
    // The GIF's frames are taken up by the next animated GIF loaded, or at once for the one
    // loaded.
    const bool gif_frames = state_.Sprite.gif_frames;
    static_cast<Sprite_Form&>(state_.Sprite) = settings;
    state_.Sprite.gif_frames = gif_frames;
    gif_remembered_ = settings.gif_frames;
    Panel_->Set_Options(state_.Sprite.options);
    Panel_->Frames().Set_Grid(state_.Sprite.frames);
    if (state_.Picture_Loaded)
        Take_Picture_Kind();
    Panel_->Frames().Set_Rate(settings.frame_rate);
    Panel_->Set_Panel_Shown(settings.panel_shown);
    Panel_->Set_Marks_Shown(settings.grid_shown, settings.near_cut_shown);
    Panel_->Strip().Set_Open(settings.compare_shown);
    recent_pictures_ = settings.recent_pictures;
    Browser_->Set_Lists_Width(settings.browser_width);
    Place_Rooms();
    Toolbar_->Show_Values();
    // The remembered settings are where the history starts.
    undo_stack_->clear();
    undo_seen_ = state_.Sprite;
    Show_Frame(workspace_);
    Show_Damage();
    settings_ = &store;
}

void Main_Window::Save_Settings() {
    if (!settings_)
        return;
    Window_Settings settings;
    static_cast<Sprite_Form&>(settings) = state_.Sprite;
    settings.gif_frames = state_.Sprite.gif_frames || gif_remembered_;
    settings.folder = Browser_->Current_Folder();
    settings.frame_rate = Panel_->Frames().Rate();
    settings.panel_shown = Panel_->Panel_Shown();
    settings.grid_shown = Panel_->Grid_Shown();
    settings.near_cut_shown = Panel_->Near_Cut_Shown();
    settings.compare_shown = Panel_->Strip().Open();
    settings.recent_pictures = recent_pictures_;
    settings.browser_width = Browser_->Lists_Width();
    Write_Window_Settings(*settings_, settings);
    // Written now, so that a file that cannot be written (a folder in its place, no right to
    // write) is told once instead of being lost in silence at the end.
    settings_->sync();
    if (settings_->status() != QSettings::NoError && !settings_refused_) {
        settings_refused_ = true;
        Show_Failure(tr("The settings cannot be written to %1, so this run's sizes, scale, "
                        "folder and options will not be remembered.")
                         .arg(QDir::toNativeSeparators(settings_->fileName())));
    }
}

void Main_Window::Show_And_Save_Settings() {
    Show_Frame(workspace_);
    Show_Damage();
    Save_Settings();
}

void Main_Window::Show_Damage() {
    const std::vector<Rect> damage = surface_.Take_Damage();
    Picture_View_->Show_Changed(damage);
    // The toolbar row shows the status texts from the surface, painted by the window.
    if (const QRegion shown = Toolbar_->Shown_Through(damage); !shown.isEmpty())
        Body_->update(shown);
    // Every handler ends here, so the panel follows each move, nudge, size and load, and each
    // change of the frame's settings becomes one undo step.
    Update_Panel();
    Record_Undo_Step();
}

void Main_Window::Update_Panel() {
    if (!Panel_)
        return;
    // A folded panel shows nothing, so dragging costs no conversion; it catches up on opening.
    if (!Panel_->Panel_Shown()) {
        panel_input_.reset();
        return;
    }
    const std::shared_ptr<const Pixel_Image>& picture = surface_.Clean_Scene().picture;
    // The sheet's frame the panel plays or was stepped to; the area itself with one frame. A
    // GIF's frames all lie at the area.
    const std::vector<Rect> frames = Sheet_Frame_Areas(state_);
    const int count = state_.Sprite.gif_frames ? gif_.Count() : static_cast<int>(frames.size());
    const int frame = std::clamp(Panel_->Frames().Frame(), 0, count - 1);
    const Rect& area = frames[state_.Sprite.gif_frames ? 0 : static_cast<std::size_t>(frame)];
    const Panel_Input input{state_.Picture_Loaded ? picture.get() : nullptr, state_.Sprite, frame};
    if (Show_File_Frame(input))
        return;
    if (panel_input_ && *panel_input_ == input)
        return;
    panel_input_ = input;
    if (!input.picture) {
        Panel_->Show_Nothing(tr("No picture loaded."));
        return;
    }
    // The GIF's first frame is the picture shown; the others are decoded when first asked for.
    Status why = Status::Ok();
    Shared_Frames gif_frames;
    bool gif_pending = false;
    if (state_.Sprite.gif_frames && frame > 0) {
        const Rect asked = Sprite_Area(state_);
        if (!gif_.Refusal().ok() || gif_.Answers_For(asked)) {
            gif_frames = gif_.Frames_For_Area(asked, why);
        } else {
            // The window never waits for a decode: the first frame stands in until the
            // frame asked for is ready, decoded ahead in the drag's direction.
            const Rect room = Picture_Room();
            const int zoom = surface_.Clean_Scene().Current_View().Zoom_Log2;
            const auto in_picture = [zoom](int pixels) {
                return zoom >= 0 ? pixels >> zoom : pixels << -zoom;
            };
            gif_.Decode_Ahead(asked, asked.left - gif_area_asked_.left,
                              asked.top - gif_area_asked_.top, in_picture(room.width),
                              in_picture(room.height), [this] {
                                  QMetaObject::invokeMethod(
                                      this, [this] { Gif_Frames_Decoded(); },
                                      Qt::QueuedConnection);
                              });
            gif_pending = true;
            if (!gif_busy_) {
                gif_busy_ = true;
                QApplication::setOverrideCursor(Qt::BusyCursor);
            }
        }
        gif_area_asked_ = asked;
    }
    Panel_->Frames().Set_Frame_Pending(gif_pending);
    if (!gif_frames && Panel_Area_Pending(area))
        return;
    if (state_.Sprite.gif_frames && frame > 0 && !gif_pending &&
        (!gif_frames || frame >= static_cast<int>(gif_frames->size()))) {
        Panel_->Show_Nothing(Translated(why));
        return;
    }
    const Result<Area_Conversion> converted =
        gif_frames
            ? Convert_Area_With_Means((*gif_frames)[static_cast<std::size_t>(frame)], area.left,
                                      area.top, Settings_Of(state_), Background_Colour)
            : Convert_Sheet_Frame(state_, surface_, gif_pending ? 0 : frame);
    if (!converted) {
        Panel_->Show_Nothing(Translated(converted.status()));
        return;
    }
    // Which sprite pixels take only the background beyond the picture.
    const int s = state_.Sprite.scale;
    std::vector<std::uint8_t> beyond(static_cast<std::size_t>(state_.Sprite.width) *
                                     static_cast<std::size_t>(state_.Sprite.height));
    for (int by = 0; by < state_.Sprite.height; ++by)
        for (int bx = 0; bx < state_.Sprite.width; ++bx) {
            const Rect block{area.left + bx * s, area.top + by * s, s, s};
            beyond[static_cast<std::size_t>(by * state_.Sprite.width + bx)] =
                block.Intersected({0, 0, input.picture->width, input.picture->height}).Empty();
        }
    Panel_->Show_Conversion(converted.value(), beyond);
    Panel_->Strip().Compare(
        converted.value(), state_.Sprite.options,
        {state_.Sprite.left, state_.Sprite.top, state_.Sprite.width * s, state_.Sprite.height * s});
}

void Main_Window::Panel_Options_Changed() { Use_Options(Panel_->Options()); }

void Main_Window::Use_Options(const Conversion_Options& options) {
    state_.Sprite.options = options;
    // A preview of the old options no longer shows what Create would write.
    Show_And_Save_Settings();
}

void Main_Window::Place_Rooms(bool redraw) {
    const Rect old_room = Picture_Room();
    const int top = Layout::Toolbar_Height;
    const int line_top = std::max(top, Body_->height() - Layout::Status_Line_Height);
    const int room_height = line_top - top;
    // The panel scrolls in a low window; its scroll bar then takes room from the picture.
    const bool panel_scrolls =
        Panel_->Panel_Shown() && Panel_->minimumSizeHint().height() > room_height;
    const int panel_width =
        Panel_->Current_Width() +
        (panel_scrolls ? Panel_Scroll_->verticalScrollBar()->sizeHint().width() : 0);
    const int panel_left = std::max(0, Body_->width() - panel_width);
    Browser_->Place(line_top);
    // The open browser lies beside the view, so it covers no part of the picture and
    // centring and fitting use only what shows.
    const int view_left =
        Browser_->isHidden() ? 0 : std::min(panel_left, Browser_->geometry().right() + 1);
    Panel_Scroll_->setGeometry(panel_left, top, Body_->width() - panel_left, room_height);
    Picture_View_->setGeometry(view_left, top, panel_left - view_left, room_height);
    Empty_Hint_->setGeometry(Picture_View_->rect());
    // A picture being opened is told by the note instead.
    Empty_Hint_->setVisible(!state_.Picture_Loaded && !opening_.Opening());
    Toolbar_->setGeometry(0, 0, Body_->width(), Toolbar_Row::Height);
    Status_Line_->setGeometry(0, line_top, Body_->width(), Body_->height() - line_top);
    Place_Status_Message();
    if (redraw || Picture_Room() != old_room)
        Window_Resized(workspace_, old_room);
    Picture_View_->Show_Scroll_Bars(surface_.Clean_Scene().picture_area, state_.Picture_Loaded);
}

void Main_Window::Show_Failure(const QString& message) {
    last_failure_ = message;
    // Opened, not run: the program goes on behind the message, and nothing waits on it.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavimo"), message,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("Failure_Message"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void Main_Window::Picture_Chosen(const std::string& folder, const std::string& file_name) {
    Load_Request request;
    request.folder = folder;
    request.file_name = file_name;
    Load_Asked(std::move(request));
}

bool Main_Window::Open_Picture(const QString& path, std::function<void()> then) {
    const QFileInfo info(path);
    // The lists move to the picture's folder only once it has loaded: a refused picture
    // changes nothing.
    // With the platform's separators, as the browser's folders have them: the sprite file
    // names the picture and itself by this path (C:\art\ship.bmp on Windows).
    Load_Request request;
    request.folder = Local_Path(QDir::toNativeSeparators(info.absolutePath()));
    request.file_name = Local_Path(info.fileName());
    request.move_lists = true;
    request.list_folder = info.absolutePath();
    request.list_name = info.fileName();
    request.then = std::move(then);
    return Load_Asked(std::move(request));
}

bool Main_Window::Load_Asked(Load_Request request) {
    // The picture asked for last is the one shown, whichever decode ends first.
    Drop_Opening();
    const std::string path = Join_Picture_Path(request.folder, request.file_name);
    if (Loads_Slowly(workspace_, path)) {
        // The picture shown stays, and answers keys and the pointer, until the view decoded.
        opening_request_ = std::move(request);
        opening_.Start(path, [this] {
            QMetaObject::invokeMethod(
                this, [this] { View_Opened(); }, Qt::QueuedConnection);
        });
        if (!opening_busy_) {
            opening_busy_ = true;
            QApplication::setOverrideCursor(Qt::BusyCursor);
        }
        Show_Title();
        Show_Status(Reduced_Note_->text());
        return true;
    }
    const Status loaded = Load_Picture_File(workspace_, request.folder, request.file_name);
    Finish_Load(request, loaded);
    return loaded.ok();
}

void Main_Window::Finish_Load(const Load_Request& request, const Status& loaded) {
    if (loaded) {
        if (request.move_lists)
            Browser_->Change_Folder(request.list_folder, true);
        loaded_path_ = QString::fromStdString(state_.Image_Path);
        Picture_Loaded();
        // A load sets the scale back to 1.
        Save_Settings();
        if (request.move_lists)
            Browser_->Select_Picture(request.list_name);
    } else if (!request.move_lists)
        Browser_->Mark_Shown_Picture();
    Show_Damage();
    if (loaded && request.then)
        request.then();
}

void Main_Window::View_Opened() {
    const std::string path = opening_.Path();
    std::optional<Result<Picture_Part>> decoded = opening_.Take();
    // An open dropped since, or a newer one still running.
    if (!decoded)
        return;
    End_Opening_Busy();
    const Load_Request request = std::move(*opening_request_);
    opening_request_.reset();
    Show_Status(QString());
    const Status loaded = Show_Loaded_Picture(workspace_, path, std::move(*decoded));
    if (!loaded)
        // The note and the title go back to the picture still shown.
        Show_Title();
    Finish_Load(request, loaded);
}

void Main_Window::Drop_Opening() {
    if (!opening_.Opening())
        return;
    opening_.Stop();
    opening_request_.reset();
    End_Opening_Busy();
    Show_Status(QString());
    Show_Title();
}

void Main_Window::End_Opening_Busy() {
    if (std::exchange(opening_busy_, false))
        QApplication::restoreOverrideCursor();
}

void Main_Window::Pointer_Moved(int x, int y, Pointer_Buttons buttons) {
    Track_Frame(workspace_, x, y, buttons);
    Show_Damage();
}

void Main_Window::Preview_Sprite_Click() {
    Take_Shown_Settings();
    // Of the GIF's frame the panel shows.
    const int frame = Shown_Gif_Frame();
    Status why = Status::Ok();
    const Shared_Frames gif_frames = frame > 0 ? Gif_Frames_For_Area(why) : nullptr;
    const bool other_frame = gif_frames && static_cast<std::size_t>(frame) < gif_frames->size();
    Paint_Preview(state_, surface_, this,
                  other_frame ? &(*gif_frames)[static_cast<std::size_t>(frame)] : nullptr);
    // The frame and the status row stay on top of the preview.
    Show_Frame(workspace_);
    Show_Damage();
    if (state_.Sprite.gif_frames && gif_.Count() > 1)
        Show_Status(tr("The preview shows frame %1 of %2; Create writes every frame.")
                        .arg(other_frame ? frame + 1 : 1)
                        .arg(gif_.Count()));
}

int Main_Window::Shown_Gif_Frame() const {
    if (!state_.Sprite.gif_frames || shown_file_.Is_Open())
        return 0;
    return std::clamp(Panel_->Frames().Frame(), 0, std::max(0, gif_.Count() - 1));
}

void Main_Window::Create_Sprite_Click() {
    Take_Shown_Settings();
    Status why = Status::Ok();
    const Shared_Frames gif_frames = state_.Sprite.gif_frames ? Gif_Frames_For_Area(why) : nullptr;
    if (state_.Sprite.gif_frames && !gif_frames) {
        Show_Status(QString());
        Report_Failure(why);
        return;
    }
    const Status written =
        Create_Sprite_File(state_, surface_, *clock_, *file_output_in_use_, this,
                           gif_frames ? *gif_frames : std::vector<Picture>{}, Shown_Gif_Frame());
    Show_Frame(workspace_);
    Show_Damage();
    // An earlier "Wrote" must not stand beside a failure; a link followed names the file it
    // replaced.
    const std::string linked = written ? file_output_in_use_->Linked_File(state_.Sprite_Path) : "";
    const QString sprite = From_Local(state_.Sprite_Path);
    Show_Outcome(!written         ? QString()
                 : linked.empty() ? tr("Wrote %1").arg(sprite)
                                  : tr("Wrote %1 (the file %2)").arg(sprite, From_Local(linked)));
    if (!written)
        Report_Failure(written);
}

bool Main_Window::Open_Sprite_File(const QString& path) {
    const Result<Sprite_File> read = Read_Sprite_File(QFileInfo(path).absoluteFilePath());
    if (!read) {
        Show_Failure(Translated(read.status()));
        return false;
    }
    if (!Panel_->Panel_Shown()) {
        Panel_->Set_Panel_Shown(true);
        Place_Rooms();
    }
    // Brought up to date first: the file then stays shown until the frame or an option
    // changes, so a sheet being played stops.
    Panel_->Frames().Pause();
    shown_file_.Close();
    Panel_->Frames().Play_File_Frames(0);
    Update_Panel();
    // A sheet's frames are played and stepped through with the area's controls.
    const int frames = static_cast<int>(read.value().frames.size());
    Panel_->Frames().Play_File_Frames(frames > 1 ? frames : 0);
    shown_file_.Open(read.value(), QDir::toNativeSeparators(path).toStdString(), panel_input_,
                     Panel_->Frames().Frame());
    Panel_->Show_Sprite_File(shown_file_);
    Show_Outcome(tr("Showing %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void Main_Window::Open_Dropped_File(const QString& path) {
    if (path.endsWith(QStringLiteral(".Sprite"), Qt::CaseInsensitive)) {
        Open_Sprite_File(path);
        return;
    }
    // The decoder tells a picture by its content and names the reason for a refusal.
    Open_Picture(path);
}

void Main_Window::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void Main_Window::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    Open_Dropped_File(urls.front().toLocalFile());
}

void Main_Window::Paint_Body(QPaintEvent* event) {
    // The status texts show through the row. Whatever the surface holds elsewhere in the row
    // (a picture panned up, a frame) is the view's, and never shows between the controls.
    QPainter painter(Body_);
    painter.fillRect(event->rect(), To_QColor(Background_Colour));
    const Pixel_Image& buffer = surface_.Buffer();
    const QImage view(reinterpret_cast<const uchar*>(buffer.pixels.data()), buffer.width,
                      buffer.height, qsizetype(buffer.width) * 4, QImage::Format_RGB32);
    for (const Rect& box : {Layout::Status_Row_Box, Layout::Area_Text_Box}) {
        const QRect shown =
            event->region().intersected(To_QRect(box)).boundingRect().intersected(view.rect());
        if (!shown.isEmpty())
            painter.drawImage(shown, view, shown);
    }
}

void Main_Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int menu_height = Layout::Menu_Bar_Height;
    Menu_Bar_->setGeometry(0, 0, width(), menu_height);
    Body_->setGeometry(0, menu_height, width(), std::max(0, height() - menu_height));
    // A new size repaints the whole client area from the clean scene; Qt repaints it all.
    surface_.Resize(Body_->width(), Body_->height());
    // The surface was repainted from the picture alone: the frame goes on again wherever
    // the room now shows it.
    Place_Rooms(true);
    surface_.Take_Damage();
    Picture_View_->update();
    Centre_Messages();
}

void Main_Window::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Centre_Messages();
}

void Main_Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Centre_Messages();
}

void Main_Window::Centre_Messages() {
    // A message opened before the window took its place and size (a picture named at start)
    // stays over the window's middle.
    for (QMessageBox* box : findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly))
        if (box->isVisible())
            box->move(mapToGlobal(rect().center()) - box->rect().center());
}

void Main_Window::Set_Create_Sprite_Visible(bool visible) {
    // Past the panel, whose boxes would take the arrow keys meant for the frame.
    Toolbar_->Set_Create_Shown(visible, Panel_);
}

void Main_Window::Set_Preview_Sprite_Visible(bool visible) { Toolbar_->Set_Preview_Shown(visible); }

void Main_Window::Set_Browser_Visible(bool visible) {
    Browser_->Set_Lists_Shown(visible);
    Place_Rooms();
}

void Main_Window::Set_Scale_Text(const std::string& text) {
    Toolbar_->Set_Scale_Text(QString::fromStdString(text));
}

int Main_Window::Outer_Width() const { return frameGeometry().width(); }

int Main_Window::Outer_Height() const { return frameGeometry().height(); }

Rect Main_Window::Picture_Room() const {
    if (!Picture_View_)
        return Workspace_View::Picture_Room();
    return Picture_View_->Room();
}

Rect Main_Window::Picture_Uncovered_Room() const {
    if (!Picture_View_)
        return Picture_Room();
    return Picture_View_->Uncovered_Room();
}

void Main_Window::Picture_Area_Moved(const Rect& area) {
    if (Picture_View_)
        Picture_View_->Show_Scroll_Bars(area, state_.Picture_Loaded);
}

void Main_Window::Release_Buttons_For_Nudge() { Toolbar_->Release_Buttons(); }

void Main_Window::Report_Failure(const Status& failure) { Show_Failure(Translated(failure)); }

void Main_Window::Record_Undo_Step() {
    if (!undo_stack_ || applying_undo_ || state_.Frame_Grabbed)
        return;
    const Area_Settings now = state_.Sprite;
    if (now == undo_seen_)
        return;
    undo_stack_->push(new Settings_Step(*this, undo_seen_, now));
    undo_seen_ = now;
    // What was written, copied or read no longer is what the window shows.
    if (!outcome_shown_.isEmpty() && Status_Text() == outcome_shown_)
        Show_Status(QString());
    outcome_shown_.clear();
}

void Main_Window::Apply_Area_Settings(const Area_Settings& settings) {
    applying_undo_ = true;
    state_.Sprite = settings;
    // Only an animated GIF has frames of its own; for any other picture the choice changes
    // nothing the converter writes.
    state_.Sprite.gif_frames = settings.gif_frames && (gif_.Count() > 1 || !gif_.Refusal().ok());
    if (state_.Sprite.gif_frames)
        state_.Sprite.frames.columns = state_.Sprite.frames.rows = 1;
    Toolbar_->Show_Values();
    Panel_->Frames().Set_Grid(state_.Sprite.frames);
    Panel_->Frames().Set_Gif_Frames(state_.Sprite.gif_frames);
    Panel_->Set_Options(settings.options);
    Use_Options(settings.options);
    undo_seen_ = state_.Sprite;
    applying_undo_ = false;
}

void Main_Window::Picture_Loaded() {
    Empty_Hint_->hide();
    // Another picture's frames are counted from its first.
    Panel_->Frames().Show_First_Frame();
    Take_Picture_Kind();
    // A new picture starts a new history, and an earlier "Wrote" is about the last one.
    undo_stack_->clear();
    undo_seen_ = state_.Sprite;
    const QString path = QFileInfo(loaded_path_).absoluteFilePath();
    recent_pictures_.removeAll(path);
    recent_pictures_.prepend(path);
    while (recent_pictures_.size() > Most_Recent_Pictures)
        recent_pictures_.removeLast();
    Show_Status(QString());
    Show_Title();
    Refresh_Pointer();
    Follow_Loaded_Picture();
}

void Main_Window::Show_Title() {
    const bool reduced = state_.Picture_Loaded && cache_.Get() && cache_.Reduction_Log2() > 0;
    // A picture being opened in the background is told over the view until it shows.
    const QString opening = QFileInfo(From_Local(opening_.Path())).fileName();
    Reduced_Note_->setText(
        opening_.Opening()
            ? tr("Opening %1: it is too large to hold whole, so its view is being reduced")
                  .arg(opening)
        : reduced ? tr("View reduced to 1/%1; the sprite is made from the full picture")
                        .arg(1 << cache_.Reduction_Log2())
                  : QString());
    Reduced_Note_->adjustSize();
    Reduced_Note_->setVisible(reduced || opening_.Opening());
    Empty_Hint_->setVisible(!state_.Picture_Loaded && !opening_.Opening());
    if (!state_.Picture_Loaded || !cache_.Get()) {
        setWindowTitle(QStringLiteral("Tavimo"));
        return;
    }
    const QString name = QFileInfo(loaded_path_).fileName();
    // The picture's own size, also where the view shows it reduced.
    if (cache_.Reduction_Log2() > 0)
        setWindowTitle(tr("%1 (%2 \u00d7 %3, view reduced to 1/%4) \u2013 Tavimo")
                           .arg(name)
                           .arg(cache_.Width())
                           .arg(cache_.Height())
                           .arg(1 << cache_.Reduction_Log2()));
    else
        setWindowTitle(
            tr("%1 (%2 \u00d7 %3) \u2013 Tavimo").arg(name).arg(cache_.Width()).arg(cache_.Height()));
}

void Main_Window::Refresh_Pointer() {
    // A drag under way keeps its anchor where the press took it.
    if (state_.Frame_Grabbed)
        return;
    if (const std::optional<QPoint> at = Picture_View_->Pointer_Over())
        Track_Frame(workspace_, at->x(), at->y(), state_.Last_Buttons);
}

void Main_Window::Copy_Sprite_Text() {
    if (!state_.Picture_Loaded)
        return;
    Take_Shown_Settings();
    // A sheet's text holds all of its frames, as Create writes them.
    Status why = Status::Ok();
    const Shared_Frames gif_frames = state_.Sprite.gif_frames ? Gif_Frames_For_Area(why) : nullptr;
    if (state_.Sprite.gif_frames && !gif_frames) {
        Show_Failure(Translated(why));
        return;
    }
    const Result<std::string> made =
        Sheet_File_Text(state_, surface_, state_.Sprite_Path, clock_->Now(),
                        gif_frames ? *gif_frames : std::vector<Picture>{});
    if (!made) {
        Show_Failure(Translated(made.status()));
        return;
    }
    const std::string& text = made.value();
    QGuiApplication::clipboard()->setText(
        QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    Show_Outcome(tr("Copied the sprite text of the area"));
}

void Main_Window::Create_Sprite_As() {
    if (!state_.Picture_Loaded)
        return;
    Take_Shown_Settings();
    // Opened, not run: the window goes on behind the dialog.
    auto* dialog = new QFileDialog(this, tr("Create Sprite As"), From_Local(state_.Sprite_Path),
                                   tr("Sprite files (*.Sprite);;All files (*)"));
    dialog->setObjectName(QStringLiteral("Create_As_Dialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        Write_Sprite_To(Local_Path(QDir::toNativeSeparators(path)));
    });
    dialog->open();
}

void Main_Window::Write_Sprite_To(const std::string& path) {
    // The file goes where it was asked to; Create goes on writing beside the picture.
    const std::string beside = state_.Sprite_Path;
    state_.Sprite_Path = path;
    Create_Sprite_Click();
    state_.Sprite_Path = beside;
}

void Main_Window::Ask_Area_Corner() {
    if (!state_.Picture_Loaded)
        return;
    // Opened, not run: the window goes on behind the dialog.
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("Area_Dialog"));
    dialog->setWindowTitle(tr("Area"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout(dialog);
    const auto corner_box = [dialog](const char* name, int value) {
        auto* box = new QSpinBox(dialog);
        box->setObjectName(QString::fromLatin1(name));
        // The frame may lie anywhere, also far past the picture, as the converter allows.
        box->setRange(-1000000, 1000000);
        box->setValue(value);
        return box;
    };
    QSpinBox* left = corner_box("Area_Left", state_.Sprite.left);
    QSpinBox* top = corner_box("Area_Top", state_.Sprite.top);
    form->addRow(tr("&Left (--left)"), left);
    form->addRow(tr("&Top (--top)"), top);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::accepted, this, [this, left, top] {
        Move_Frame_By(workspace_, left->value() - state_.Sprite.left,
                      top->value() - state_.Sprite.top);
        Show_Damage();
    });
    dialog->open();
}

bool Main_Window::Reopen_Last_Picture() {
    if (recent_pictures_.isEmpty() || !QFileInfo(recent_pictures_.front()).isFile())
        return false;
    return Open_Picture(recent_pictures_.front());
}

void Main_Window::Show_Recent_Pictures() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Recent_Pictures"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < recent_pictures_.size(); ++i) {
        const QString path = recent_pictures_[i];
        QAction* action = menu->addAction(QDir::toNativeSeparators(path));
        action->setObjectName(QStringLiteral("Recent_%1").arg(i + 1));
        connect(action, &QAction::triggered, this, [this, path] { Open_Picture(path); });
    }
    if (recent_pictures_.isEmpty())
        menu->addAction(tr("No recent pictures"))->setEnabled(false);
    menu->popup(Toolbar_->Below_Load_Button());
}
