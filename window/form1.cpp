/*
 * Builds the sprite editor's main window and carries events between Qt and the workspace code.
 * Clicks, pointer moves and key presses reach the handlers, which call functions on state_,
 * workspace_ or surface_. Those functions draw into surface_'s buffer, Show_Damage turns the
 * changed rectangles into a Qt update, and paintEvent copies the buffer to the screen. The setters
 * near the end take requests the other way, such as showing a button or reporting a failure. The
 * constructor relies on a fixed order: surface first, then controls, handlers and start-up values.
 */
#include "form1.h"

#include "browser_lists.h"
#include "folder_listing.h"
#include "input_codes.h"
#include "pointer_area.h"
#include "window_font.h"

#include "core/sprite_file.h"
#include "workspace/keyboard_nudge.h"
#include "workspace/paint_preview.h"
#include "workspace/picture_browser.h"
#include "workspace/track_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRegion>
#include <QSignalBlocker>
#include <QStyle>

#include <vector>

namespace {

QColor To_QColor(Colour c) { return QColor(Red_Of(c), Green_Of(c), Blue_Of(c)); }

/// The picture browser's light blue.
constexpr Colour Browser_Colour = From_Bgr_Value(0x00FFC0C0);

// Divides each of the four numbers by itself in whole numbers, so a remainder is dropped. If
// Twips_Per_Pixel is 15, for instance, a button of 1095 by 375 twips becomes 73 by 25 pixels.
QRect From_Twips(int left, int top, int width, int height) {
    return {left / Twips_Per_Pixel, top / Twips_Per_Pixel, width / Twips_Per_Pixel,
            height / Twips_Per_Pixel};
}

QRect To_QRect(const Rect& r) { return {r.left, r.top, r.width, r.height}; }

QIcon Program_Icon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tavimo-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The steppers have no caption; a small arrow tells up from down.
QIcon Stepper_Arrow(bool up, const QColor& colour) {
    QPixmap arrow(7, 4);
    // A new pixmap's contents are undefined, so it has to be cleared before the arrow is drawn on
    // it.
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPolygon shape = up ? QPolygon({QPoint(0, 4), QPoint(7, 4), QPoint(3, 0), QPoint(4, 0)})
                              : QPolygon({QPoint(0, 0), QPoint(7, 0), QPoint(4, 4), QPoint(3, 4)});
    painter.drawPolygon(shape);
    // The painter must let go of the pixmap before the icon takes it over.
    painter.end();
    return QIcon(arrow);
}

void Paint_Browser_Colour(QWidget* list) {
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, To_QColor(Browser_Colour));
    palette.setColor(QPalette::Button, To_QColor(Browser_Colour));
    list->setPalette(palette);
}

// Gives the bytes the file system uses for a name, in the std::string form that File1_Click is
// passed.
std::string Local_Path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Reverses the toLocal8Bit() that List_Folder and Check_Drive apply to their messages. Text in
// another encoding, such as UTF-8 on a system that does not use it, would come out garbled.
QString From_Local(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tavimo"));
    setWindowIcon(Program_Icon());
    // The surface covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, To_QColor(Background_Colour));
    colours.setColor(QPalette::WindowText, To_QColor(Text_Colour));
    setPalette(colours);
    // The controls and the status row keep their pixel places, so the text must fit them.
    QApplication::setFont(Fitted_Window_Font(QApplication::font()));
    setGeometry(
        From_Twips(Normal_Left_Twips, Normal_Top_Twips, Normal_Width_Twips, Normal_Height_Twips));

    surface_.Set_Text_Renderer(&text_renderer_);
    Scene scene;
    scene.picture_area = Empty_Picture_Area;
    surface_.Set_Scene(scene);
    surface_.Resize(width(), height());
    // Set-up damage is dropped, because the first showing paints the whole window anyway.
    surface_.Take_Damage();

    // The handlers capture the controls' pointers, so the controls must exist first. Connecting
    // after the lists are filled also means that filling them runs no handler.
    Build_Controls();
    Connect_Handlers();
    Start_Up();
}

// The filter sits on the application, not on this window, so it is taken off before the members
// that eventFilter uses are destroyed.
Form1::~Form1() { qApp->removeEventFilter(this); }

void Form1::Build_Controls() {
    // Created first, so it lies under every other control.
    Image2_ =
        new Pointer_Area(this, [this](int x, int y, int button) { Image2_Pointer(x, y, button); });
    Image2_->setObjectName(QStringLiteral("Image2"));
    // Picture_Area_Moved sets Image2_'s geometry, so it cannot be called before Image2_ has been
    // created.
    Picture_Area_Moved(Empty_Picture_Area);
    Image2_->lower();

    const auto button = [this](const char* name, const QString& caption, QRect place) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        return b;
    };
    const auto value_box = [this](const char* name, QRect place) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(place);
        return box;
    };
    // The steppers carry no caption; their names are for assistive tools.
    const auto stepper = [&](const char* name, const QString& role, QRect place) {
        QPushButton* b = button(name, QString(), place);
        b->setToolTip(role);
        b->setAccessibleName(role);
        // The wording of the role picks the arrow: "Width up" ends in "up" and points up, while
        // "Width down" does not and points down. A reworded or translated role must keep that
        // ending or the arrow turns over.
        b->setIcon(Stepper_Arrow(role.endsWith(QStringLiteral("up")),
                                 b->palette().color(QPalette::ButtonText)));
        b->setIconSize(QSize(7, 4));
        return b;
    };

    EX1T_ = button("EX1T", QStringLiteral("EXIT"), From_Twips(0, 0, 1095, 375));
    Load_Image_ =
        button("Load_Image", QStringLiteral("Load Image"), From_Twips(1080, 0, 1095, 375));
    Text1_ = value_box("Text1", From_Twips(6600, 45, 375, 285));
    Up1_ = stepper("Up1", QStringLiteral("Width up"), From_Twips(7020, 60, 225, 135));
    Down1_ = stepper("Down1", QStringLiteral("Width down"), From_Twips(7020, 210, 225, 135));
    Text2_ = value_box("Text2", From_Twips(7560, 45, 375, 285));
    Up2_ = stepper("Up2", QStringLiteral("Height up"), From_Twips(7980, 60, 225, 135));
    Down2_ = stepper("Down2", QStringLiteral("Height down"), From_Twips(7980, 210, 225, 135));
    Text3_ = value_box("Text3", From_Twips(8880, 45, 375, 285));
    Up3_ = stepper("Up3", QStringLiteral("Scale up"), From_Twips(9300, 60, 225, 135));
    Down3_ = stepper("Down3", QStringLiteral("Scale down"), From_Twips(9300, 210, 225, 135));
    Preview_Sprite_ =
        button("Preview_Sprite", QStringLiteral("Preview Sprite"), From_Twips(9720, 0, 1335, 375));
    Create_Sprite_ =
        button("Create_Sprite", QStringLiteral("Create Sprite"), From_Twips(11160, 0, 1335, 375));

    Drive1_ = new QComboBox(this);
    Drive1_->setObjectName(QStringLiteral("Drive1"));
    Drive1_->setGeometry(From_Twips(0, 360, 2535, 315));
    Dir1_ = new Folder_List(this);
    Dir1_->setObjectName(QStringLiteral("Dir1"));
    Dir1_->setGeometry(From_Twips(0, 675, 2535, 2505));
    File1_ = new Picture_File_List(this);
    File1_->setObjectName(QStringLiteral("File1"));
    File1_->setGeometry(From_Twips(0, 3180, 2535, 3960));
    for (QWidget* list : {static_cast<QWidget*>(Drive1_), static_cast<QWidget*>(Dir1_),
                          static_cast<QWidget*>(File1_)}) {
        Paint_Browser_Colour(list);
        list->hide();
    }
    // The combo box's drop-down list is a widget of its own and is given the colour separately.
    Paint_Browser_Colour(Drive1_->view());

    {
        // The first item added to an empty combo box becomes current, which would otherwise signal
        // a change of drive. Each root is stored as text and as data: Drive1_Change reads the
        // data, and Show_Drive_Of searches it.
        const QSignalBlocker quiet(Drive1_);
        for (const Volume& volume : Mounted_Volumes())
            Drive1_->addItem(volume.root, volume.root);
    }
    // The lists start in the working folder; failing that, somewhere that can be read.
    for (const QString& start : {QDir::currentPath(), QDir::homePath(), QDir::rootPath()}) {
        // Failures are not reported here, since the next folder may still work. If none of the
        // three can be read, both lists stay empty and the window opens all the same.
        if (Change_Folder(start, false))
            break;
    }

    // The order in which the Tab key visits the controls.
    const std::vector<QWidget*> tab_order = {
        Drive1_, Dir1_, File1_, Load_Image_, EX1T_, Preview_Sprite_, Text1_,        Text2_, Text3_,
        Up1_,    Up2_,  Down1_, Down2_,      Up3_,  Down3_,          Create_Sprite_};
    // setTabOrder links just two controls at a time, so the chain is built from neighbouring
    // pairs: 16 controls take 15 calls, from first to last.
    for (std::size_t i = 1; i < tab_order.size(); ++i)
        setTabOrder(tab_order[i - 1], tab_order[i]);
}

void Form1::Connect_Handlers() {
    // Ends the run at once: nothing is saved and nothing is asked.
    connect(EX1T_, &QPushButton::clicked, this, [] { QCoreApplication::exit(0); });
    connect(Load_Image_, &QPushButton::clicked, this, [this] {
        Toggle_Browser(workspace_);
        Show_Damage();
    });

    // One line of the stepper table: the button, the function it runs on state_, the direction
    // passed to it, and the box that shows the value afterwards.
    struct Stepper_Wiring {
        QPushButton* button;
        void (*step)(Editor_State&, Step_Direction);
        Step_Direction direction;
        QLineEdit* box;
    };
    for (const Stepper_Wiring& w : {
             Stepper_Wiring{Up1_, Step_Sprite_Width, Step_Direction::Up, Text1_},
             Stepper_Wiring{Down1_, Step_Sprite_Width, Step_Direction::Down, Text1_},
             Stepper_Wiring{Up2_, Step_Sprite_Height, Step_Direction::Up, Text2_},
             Stepper_Wiring{Down2_, Step_Sprite_Height, Step_Direction::Down, Text2_},
             Stepper_Wiring{Up3_, Step_Sprite_Scale, Step_Direction::Up, Text3_},
             Stepper_Wiring{Down3_, Step_Sprite_Scale, Step_Direction::Down, Text3_},
         }) {
        // The table line is captured by value, because the list it comes from is gone by the time
        // a button is clicked.
        connect(w.button, &QPushButton::clicked, this, [this, w] {
            w.step(state_, w.direction);
            Show_Value(w.box);
        });
    }
    // The boxes show values but do not take them: state_ changes through the steppers, not through
    // typing. With a width of 24, typing another digit makes the text differ from Value_Text(24),
    // so Show_Value puts the old text back.
    for (QLineEdit* box : {Text1_, Text2_, Text3_})
        connect(box, &QLineEdit::textChanged, this, [this, box] { Show_Value(box); });

    connect(Preview_Sprite_, &QPushButton::clicked, this, [this] { Preview_Sprite_Click(); });
    connect(Create_Sprite_, &QPushButton::clicked, this, [this] { Create_Sprite_Click(); });

    connect(Drive1_, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    connect(Dir1_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Open_Folder_Line(item); });
    Dir1_->On_Enter = [this](QListWidgetItem* item) { Open_Folder_Line(item); };
    connect(File1_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { File1_Clicked(item); });
    connect(File1_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { File1_Double_Clicked(item); });
    // Moving through the list with the keys loads each file as a click would.
    connect(File1_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (File1_->In_Key_Press())
            File1_Clicked(current);
    });
}

void Form1::Start_Up() {
    // The values must be in state_ before the three Show_Value calls below copy them into the
    // boxes.
    Apply_Start_Up_Values(state_);
    // The clean copy of the picture lives in memory; the system clipboard is left alone.
    cache_.Clear();
    Show_Value(Text1_);
    Show_Value(Text2_);
    Show_Value(Text3_);
    Set_Create_Sprite_Visible(false);
    Set_Preview_Sprite_Visible(false);
    // Key preview: the window sees each key press before the focused control.
    qApp->installEventFilter(this);
    Load_Image_->setFocus();
}

// Makes a box agree with state_. A box other than Text1_ or Text2_ is taken for the scale, so a
// fourth value box would need its own case here.
void Form1::Show_Value(QLineEdit* box) {
    if (showing_value_)
        return;
    const int value = box == Text1_   ? state_.Sprite_Width
                      : box == Text2_ ? state_.Sprite_Height
                                      : state_.Sprite_Scale;
    const QString text = QString::fromStdString(Value_Text(value));
    if (box->text() == text)
        return;
    // setText emits textChanged at once, which calls this method again; the flag makes that inner
    // call return immediately.
    showing_value_ = true;
    box->setText(text);
    showing_value_ = false;
}

// Passes the surface's changed areas to Qt. Handlers call it after workspace functions, because
// drawing into the buffer alone does not make Qt repaint. update() only schedules a paintEvent, so
// several calls in a row can be merged into one repaint.
void Form1::Show_Damage() {
    QRegion changed;
    for (const Rect& r : surface_.Take_Damage())
        changed += To_QRect(r);
    if (!changed.isEmpty())
        update(changed);
}

void Form1::Show_Failure(const QString& message) {
    last_failure_ = message;
    // Opened, not run: the program goes on behind the message, and nothing waits on it.
    auto* box =
        new QMessageBox(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("Failure_Message"));
    // Every failure creates a new box, so each must free itself when closed; otherwise closed
    // boxes would pile up as children of the window until it is destroyed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// By the time this runs the combo box already shows the new drive. If that drive is not ready or
// its root cannot be listed, the selection is put back to the drive of the folder still on
// display.
void Form1::Drive1_Change() {
    const QString root = Drive1_->currentData().toString();
    const Status ready = Check_Drive(root);
    if (!ready) {
        Show_Failure(From_Local(ready.message()));
        Show_Drive_Of(current_folder_);
        return;
    }
    if (!Change_Folder(root, true))
        Show_Drive_Of(current_folder_);
}

void Form1::Open_Folder_Line(QListWidgetItem* item) {
    if (!item)
        return;
    // The path is copied out first because a successful Change_Folder clears Dir1_ and deletes
    // this item. The item must not be used after that call.
    const QString folder = item->data(Folder_List::Path_Role).toString();
    if (!Change_Folder(folder, true)) {
        // The previous listing stays; so does its highlighted line.
        const QSignalBlocker quiet(Dir1_);
        Dir1_->setCurrentRow(current_folder_row_);
    }
}

// Reads the folder completely before touching either list, so a failure returns false with the old
// listing, current_folder_ and current_folder_row_ intact. With report false the failure is
// silent.
bool Form1::Change_Folder(const QString& folder, bool report) {
    Result<Folder_Listing> read = List_Folder(folder);
    if (!read) {
        if (report)
            Show_Failure(From_Local(read.message()));
        return false;
    }
    const Folder_Listing& listing = read.value();
    {
        const QSignalBlocker quiet(Dir1_);
        Dir1_->clear();
        const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
        const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
        for (const Folder_Entry& entry : listing.entries) {
            auto* item = new QListWidgetItem(entry.open ? open : closed, entry.name, Dir1_);
            // The line's text is usually just the folder's own name, so the full path travels with
            // the item for Open_Folder_Line to read.
            item->setData(Folder_List::Path_Role, entry.path);
            item->setData(Folder_List::Depth_Role, entry.depth);
            item->setToolTip(entry.path);
        }
        // The row counts from the root down. For /home/pics the lines are "/", "home" and "pics"
        // at depths 0, 1 and 2, so the current row is 2 and the sub-folders follow from row 3 at
        // depth 3.
        Dir1_->setCurrentRow(listing.current_row);
    }
    {
        // Clearing the list can change its current item; with signals blocked, that cannot reach
        // the handler that loads files.
        const QSignalBlocker quiet(File1_);
        File1_->clear();
        File1_->addItems(listing.pictures);
    }
    current_folder_ = listing.folder;
    current_folder_row_ = listing.current_row;
    Show_Drive_Of(current_folder_);
    return true;
}

// Blocks signals while it selects the drive, so Drive1_Change does not run and jump to the drive's
// root. The drive list is filled once, when the window is built; a volume not in it leaves the
// selection as it was.
void Form1::Show_Drive_Of(const QString& folder) {
    const int index = Drive1_->findData(Volume_Root_Of(folder));
    if (index < 0)
        return;
    const QSignalBlocker quiet(Drive1_);
    Drive1_->setCurrentIndex(index);
}

void Form1::File1_Clicked(QListWidgetItem* item) {
    // currentItemChanged passes null when the list is left without a current item.
    if (!item)
        return;
    File1_Click(workspace_, Local_Path(current_folder_), Local_Path(item->text()));
    Show_Damage();
}

void Form1::File1_Double_Clicked(QListWidgetItem* item) {
    if (!item)
        return;
    // The click that began the double-click has loaded the file already.
    Close_Browser(workspace_);
    Show_Damage();
}

void Form1::Image2_Pointer(int x, int y, int button) {
    // Pointer places arrive in pixels and are handed on in twips.
    Track_Frame(workspace_, double(x) * Twips_Per_Pixel, double(y) * Twips_Per_Pixel, button);
    Show_Damage();
}

void Form1::Preview_Sprite_Click() {
    Paint_Preview(state_, surface_, this);
    Show_Damage();
}

void Form1::Create_Sprite_Click() {
    // Both clock_ and file_output_in_use_ are dereferenced here, so they must be set before the
    // button can be clicked.
    const Status written =
        Create_Sprite_File(state_, surface_, *clock_, *file_output_in_use_, this);
    // Comes before the status check, so whatever was drawn is shown even when the write failed.
    Show_Damage();
    if (!written)
        Report_Failure(written.message());
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A key press travels from the focused control up to its parents; act on it once,
        // where it starts, and let it go on unconsumed.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = focusWidget();
        // Message boxes are windows of their own, so their keys are left out. When no control has
        // the focus, the window itself counts as the starting place. Qt also passes key events
        // through objects that are not widgets, for which the cast gives null.
        if (widget && widget->window() == this && widget == (focus ? focus : this)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A code of 0 means the key has no counterpart, and it is passed over.
            if (const int code = Virtual_Key_Of(key->key(), key->modifiers()); code != 0) {
                Key_Down(workspace_, code);
                Show_Damage();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const Pixel_Image& buffer = surface_.Buffer();
    // The buffer's pixels are Qt's own 32-bit RGB: shown without a copy.
    const QImage view(reinterpret_cast<const uchar*>(buffer.pixels.data()), buffer.width,
                      buffer.height, qsizetype(buffer.width) * 4, QImage::Format_RGB32);
    // Copies only the exposed parts that the buffer covers. The view borrows the buffer's memory,
    // so the surface must not be resized while this method runs. The window is marked opaque, so
    // any exposed pixel outside the buffer must be filled here as well.
    for (const QRect& area : event->region()) {
        const QRect shown = area.intersected(view.rect());
        if (!shown.isEmpty())
            painter.drawImage(shown, view, shown);
    }
    // Between a resize and the surface's matching resize nothing else is there to show.
    for (const QRect& area : event->region().subtracted(QRegion(view.rect())))
        painter.fillRect(area, To_QColor(Background_Colour));
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new size repaints the whole client area from the clean scene; Qt repaints it all.
    surface_.Resize(width(), height());
    // Damage from the resize is already covered by Qt's full repaint; left in place, it would be
    // sent to update() again by the next Show_Damage.
    surface_.Take_Damage();
}

void Form1::Set_Create_Sprite_Visible(bool visible) { Create_Sprite_->setVisible(visible); }

void Form1::Set_Preview_Sprite_Visible(bool visible) { Preview_Sprite_->setVisible(visible); }

void Form1::Set_Browser_Visible(bool visible) {
    Drive1_->setVisible(visible);
    Dir1_->setVisible(visible);
    File1_->setVisible(visible);
}

void Form1::Set_Scale_Text(const std::string& text) {
    // Setting the text triggers textChanged and so Show_Value, which compares it with
    // state_.Sprite_Scale. A caller must therefore change the state first, or its text is replaced
    // at once.
    Text3_->setText(QString::fromStdString(text));
}

// Measures the window with its frame and title bar, unlike width(), which covers only the client
// area.
int Form1::Outer_Width_Twips() const { return frameGeometry().width() * Twips_Per_Pixel; }

int Form1::Outer_Height_Twips() const { return frameGeometry().height() * Twips_Per_Pixel; }

void Form1::Picture_Area_Moved(const Rect& area) { Image2_->setGeometry(To_QRect(area)); }

void Form1::Release_Buttons_For_Nudge() {
    for (QPushButton* b : {Load_Image_, Up1_, Up2_, Up3_, Down1_, Down2_, Down3_})
        b->setDefault(false);
    // setDown(false) lets a held button up without emitting clicked, so no preview or sprite file
    // is started by it.
    Preview_Sprite_->setDown(false);
    Create_Sprite_->setDown(false);
}

void Form1::Report_Failure(const std::string& message) { Show_Failure(From_Local(message)); }
