/*
 * Lists one folder at a time for picking pictures, and passes each choice on through handlers
 * instead of loading anything itself. A drive choice, a folder line and a change on disk all go
 * through Change_Folder, which reads the folder first and refills the lists only if that worked.
 * The current folder and its row are kept so that a refused choice can be put back. Since the code
 * also moves the lists' current lines itself, it blocks their signals while doing so, or its own
 * changes would count as the user's choices. Geometry goes through Place, which works from the
 * stored width and view bottom.
 */
#include "picture_browser_widget.h"

#include "browser_lists.h"
#include "folder_listing.h"
#include "settings.h"
#include "sprite_panel.h"
#include "translation.h"

#include "workspace/picture_browser.h"
#include "workspace/window_layout.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

namespace Layout = Window_Layout;

/// The picture browser's light blue.
constexpr Colour Browser_Colour = From_Bgr_Value(0x00FFC0C0);

QColor To_QColor(Colour c) { return QColor(Red_Of(c), Green_Of(c), Blue_Of(c)); }

// Gives the path in the bytes the file system uses for names, which is the form the paths are
// joined in and the picture handler receives.
std::string Local_Path(const QString& path) { return QFile::encodeName(path).toStdString(); }

void Paint_Browser_Colour(QWidget* list) {
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, To_QColor(Browser_Colour));
    palette.setColor(QPalette::Button, To_QColor(Browser_Colour));
    list->setPalette(palette);
}

/// The browser's right edge: a strip the pointer drags sideways.
class Browser_Edge_Handle final : public QWidget {
public:
    // `moved` gets the pointer's x in the parent's pixels, and `released` runs when a mouse button
    // is let go, so settings are saved after a drag and not at each step of it.
    Browser_Edge_Handle(QWidget* parent, std::function<void(int right)> moved,
                        std::function<void()> released)
        : QWidget(parent), moved_(std::move(moved)), released_(std::move(released)) {
        setCursor(Qt::SizeHorCursor);
    }

protected:
    // The handle moves along with the width it sets, so an x in its own pixels would shift under
    // the pointer; mapped to the parent, it stays steady. The browser lies at x 0, so that x
    // serves directly as the new width.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons().testFlag(Qt::LeftButton))
            moved_(mapToParent(event->position().toPoint()).x());
    }
    void mouseReleaseEvent(QMouseEvent*) override { released_(); }

private:
    std::function<void(int right)> moved_;
    std::function<void()> released_;
};

/// The lists lie in the browser from the toolbar's bottom down; their places are written down
/// in window pixels.
QRect In_Browser(const Rect& r) {
    return {r.left, r.top - Layout::Drive_List.top, r.width, r.height};
}

} // namespace

Picture_Browser_Widget::Picture_Browser_Widget(QWidget* parent)
    : QWidget(parent), lists_width_(Default_Browser_Width),
      view_bottom_(Layout::Picture_List.Bottom()) {
    setObjectName(QStringLiteral("Picture_Browser"));
    folder_watch_ = new QFileSystemWatcher(this);

    Drive_List_ = new QComboBox(this);
    Drive_List_->setObjectName(QStringLiteral("Drive1"));
    Folders_ = new Folder_List(this);
    Folders_->setObjectName(QStringLiteral("Dir1"));
    Pictures_ = new Picture_File_List(this);
    Pictures_->setObjectName(QStringLiteral("File1"));

    // Dragged sideways, the lists' right edge widens or narrows them.
    Edge_ = new Browser_Edge_Handle(
        this, [this](int right) { Set_Lists_Width(right); }, [this] { Settings_Changed(); });
    Edge_->setObjectName(QStringLiteral("Browser_Edge"));
    Edge_->setToolTip(tr("Drag to widen or narrow the browser"));
    for (QWidget* list : {static_cast<QWidget*>(Drive_List_), static_cast<QWidget*>(Folders_),
                          static_cast<QWidget*>(Pictures_)})
        Paint_Browser_Colour(list);
    // The combo box's drop-down is a separate widget, coloured separately from the box.
    Paint_Browser_Colour(Drive_List_->view());
    Drive_List_->setToolTip(tr("Drives and mounted volumes"));
    // The lists have no caption of their own for an assistive tool to read.
    Drive_List_->setAccessibleName(tr("Drives"));
    Folders_->setAccessibleName(tr("Folders"));
    Pictures_->setAccessibleName(tr("Pictures"));
    Folders_->setToolTip(tr("Click a folder to open it"));
    Pictures_->setToolTip(
        tr("Click a picture to load it; double-click to load it and close the browser"));
    // Place moves all three lists and the edge, so it can run only after the four are made.
    Place(view_bottom_);
    Set_Lists_Shown(false);

    {
        const QSignalBlocker quiet(Drive_List_);
        for (const Volume& volume : Mounted_Volumes())
            Drive_List_->addItem(volume.root, volume.root);
    }
    // The lists start in the working folder; failing that, somewhere that can be read.
    for (const QString& start : {QDir::currentPath(), QDir::homePath(), QDir::rootPath()}) {
        if (Change_Folder(start, false))
            break;
    }

    // Connected after the drives are filled in and the first folder is listed, so that neither
    // sets off a handler.
    connect(Drive_List_, &QComboBox::currentIndexChanged, this, [this] { Drive_List_Change(); });
    connect(Folders_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Open_Folder_Line(item); });
    Folders_->On_Enter = [this](QListWidgetItem* item) { Open_Folder_Line(item); };
    connect(Pictures_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Picture_Clicked(item); });
    connect(Pictures_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item && On_Picture_Double_Clicked)
            On_Picture_Double_Clicked();
    });
    // Moving through the list with the keys loads each file as a click would.
    connect(Pictures_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        // A mouse click changes the current item too and already arrives through itemClicked;
        // without this test one click would load the picture twice.
        if (Pictures_->In_Key_Press())
            Picture_Clicked(current);
    });
    // A sprite file written or removed beside the pictures shows in the list at once.
    connect(folder_watch_, &QFileSystemWatcher::directoryChanged, this,
            [this] { Folder_Changed_On_Disk(); });
}

std::vector<QWidget*> Picture_Browser_Widget::Lists_In_Tab_Order() const {
    return {Drive_List_, Folders_, Pictures_};
}

void Picture_Browser_Widget::Set_Lists_Shown(bool shown) {
    // The lists themselves are shown and hidden, so that each tells whether it is; the
    // browser goes with them, and nothing of it is left over the picture when they are gone.
    if (shown) {
        setVisible(true);
        raise();
    }
    Edge_->setVisible(shown);
    Edge_->raise();
    Drive_List_->setVisible(shown);
    Folders_->setVisible(shown);
    Pictures_->setVisible(shown);
    if (!shown)
        setVisible(false);
}

void Picture_Browser_Widget::Set_Lists_Width(int width) {
    const int before = lists_width_;
    // A drag past either limit gives the same clamped width again, so the lists stop there and
    // On_Width_Changed is not repeated. It is told after Place, when the lists already have their
    // new geometry.
    lists_width_ = std::clamp(width, Least_Browser_Width, Most_Browser_Width);
    Place(view_bottom_);
    if (lists_width_ != before && On_Width_Changed)
        On_Width_Changed();
}

void Picture_Browser_Widget::Place(int view_bottom) {
    view_bottom_ = view_bottom;
    const int grow = lists_width_ - Layout::Drive_List.width;
    Drive_List_->setGeometry(In_Browser(Layout::Drive_List).adjusted(0, 0, grow, 0));
    Folders_->setGeometry(In_Browser(Layout::Folder_List).adjusted(0, 0, grow, 0));
    // The picture list keeps its length but never reaches below the view.
    QRect list = In_Browser(Layout::Picture_List).adjusted(0, 0, grow, 0);
    const int room = view_bottom - Layout::Picture_List.top;
    // With the list's top at 200 and a length of 300, a view ending at 400 leaves room for 200
    // rows, so the height is 200. A view ending at 150 gives a room of -50, which becomes a height
    // of 0.
    list.setHeight(std::max(0, std::min(list.height(), room)));
    Pictures_->setGeometry(list);
    // QRect's bottom is the last row inside it, so one more gives the exclusive end; for a list of
    // height 0 this is its top.
    const int height = list.bottom() + 1;
    // The strip's 5 pixels are counted again in the browser's own width below; the two must change
    // together.
    Edge_->setGeometry(lists_width_, 0, 5, height);
    // Exactly the lists and their edge: the picture view around them takes the pointer.
    setGeometry(0, Layout::Drive_List.top, lists_width_ + 5, height);
}

void Picture_Browser_Widget::Report(const QString& message) {
    if (On_Failure)
        On_Failure(message);
}

// An empty std::function throws when called. During construction no handler is set yet, so the
// first listing is told to nobody.
void Picture_Browser_Widget::Settings_Changed() {
    if (On_Settings_Changed)
        On_Settings_Changed();
}

void Picture_Browser_Widget::Drive_List_Change() {
    const QString root = Drive_List_->currentData().toString();
    const Status ready = Check_Drive(root);
    if (!ready) {
        Report(Translated(ready));
        // The box already shows the refused drive; this returns it to the drive of the folder
        // still listed.
        Show_Drive_Of(current_folder_);
        return;
    }
    if (!Change_Folder(root, true))
        Show_Drive_Of(current_folder_);
}

void Picture_Browser_Widget::Open_Folder_Line(QListWidgetItem* item) {
    if (!item)
        return;
    // The path is copied out first, because a successful Change_Folder clears the list and deletes
    // `item`, which must not be used after it.
    const QString folder = item->data(Folder_List::Path_Role).toString();
    if (!Change_Folder(folder, true)) {
        // The previous listing stays; so does its highlighted line.
        const QSignalBlocker quiet(Folders_);
        Folders_->setCurrentRow(current_folder_row_);
    }
}

bool Picture_Browser_Widget::Change_Folder(const QString& folder, bool report) {
    // Read before anything is cleared: on failure the lists, the watch and the current folder all
    // stay as they were.
    Result<Folder_Listing> read = List_Folder(folder);
    if (!read) {
        if (report)
            Report(Translated(read.status()));
        return false;
    }
    const Folder_Listing& listing = read.value();
    {
        const QSignalBlocker quiet(Folders_);
        Folders_->clear();
        const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
        const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
        for (const Folder_Entry& entry : listing.entries) {
            auto* item = new QListWidgetItem(entry.open ? open : closed, entry.name, Folders_);
            item->setData(Folder_List::Path_Role, entry.path);
            item->setData(Folder_List::Depth_Role, entry.depth);
            item->setToolTip(entry.path);
        }
        Folders_->setCurrentRow(listing.current_row);
    }
    {
        const QSignalBlocker quiet(Pictures_);
        Pictures_->clear();
        for (std::size_t i = 0; i < listing.picture_names.size(); ++i) {
            auto* item =
                new QListWidgetItem(listing.pictures[static_cast<qsizetype>(i)], Pictures_);
            // `pictures` and `picture_names` run in parallel, so the same index gives the shown
            // text and the name's bytes.
            item->setData(Picture_File_List::Name_Bytes_Role, listing.picture_names[i]);
        }
        // No line is current yet: the first Down goes to the first picture.
        Pictures_->setCurrentRow(-1);
        Pictures_->Mark_Fresh();
    }
    // Listing the same folder again keeps its watch. The inner test covers the first folder, when
    // nothing is watched yet and Qt would warn about an empty list.
    if (current_folder_ != listing.folder) {
        if (!folder_watch_->directories().isEmpty())
            folder_watch_->removePaths(folder_watch_->directories());
        folder_watch_->addPath(listing.folder);
    }
    // `folder` may refer to current_folder_ itself, as when the disk changed, so it must not be
    // relied on as the old path past this assignment.
    current_folder_ = listing.folder;
    current_folder_row_ = listing.current_row;
    Show_Drive_Of(current_folder_);
    Settings_Changed();
    return true;
}

void Picture_Browser_Widget::Folder_Changed_On_Disk() {
    // Blocked for the whole refresh: the blockers inside the methods called here put back the
    // blocked state they found, so setting the row at the end is silent too.
    const QSignalBlocker quiet(Pictures_);
    const int row = Pictures_->currentRow();
    if (Change_Folder(current_folder_, false)) {
        Mark_Shown_Picture();
        // NoUpdate moves only the keyboard's line and leaves the selection on the shown picture.
        // If row 5 of six was current and one file went, the count is 5, the test fails and no
        // line is current.
        if (row >= 0 && row < Pictures_->count())
            Pictures_->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    }
}

void Picture_Browser_Widget::Show_Drive_Of(const QString& folder) {
    const int index = Drive_List_->findData(Volume_Root_Of(folder));
    if (index < 0)
        return;
    // Unblocked, this would run Drive_List_Change, which would leave the folder just listed for
    // the root of its drive.
    const QSignalBlocker quiet(Drive_List_);
    Drive_List_->setCurrentIndex(index);
}

void Picture_Browser_Widget::Picture_Clicked(QListWidgetItem* item) {
    if (!item)
        return;
    const QByteArray name = item->data(Picture_File_List::Name_Bytes_Role).toByteArray();
    // A line without stored bytes falls back on its shown text, encoded as a file name.
    const std::string file_name = name.isEmpty() ? Local_Path(item->text()) : name.toStdString();
    // A sprite file ends here even when its handler is unset, so it is never offered as a picture.
    if (Is_Sprite_File_Name(item->text())) {
        if (On_Sprite_File_Chosen)
            On_Sprite_File_Chosen(QFile::decodeName(QByteArray::fromStdString(
                Join_Picture_Path(Local_Path(current_folder_), file_name))));
        return;
    }
    if (On_Picture_Chosen)
        On_Picture_Chosen(Local_Path(current_folder_), file_name);
}

void Picture_Browser_Widget::Mark_Shown_Picture() {
    const QString shown = Shown_Picture ? Shown_Picture() : QString();
    const QSignalBlocker quiet(Pictures_);
    // Only the selection is cleared; the current line, from which the arrow keys go on, stays. If
    // no path matches, nothing is marked.
    Pictures_->clearSelection();
    for (int row = 0; row < Pictures_->count(); ++row) {
        QListWidgetItem* item = Pictures_->item(row);
        const QByteArray name = item->data(Picture_File_List::Name_Bytes_Role).toByteArray();
        const std::string path =
            Join_Picture_Path(Local_Path(current_folder_),
                              name.isEmpty() ? Local_Path(item->text()) : name.toStdString());
        if (!shown.isEmpty() && path == shown.toStdString()) {
            item->setSelected(true);
            return;
        }
    }
}

void Picture_Browser_Widget::Select_Picture(const QString& file_name) {
    // The picture is not to be loaded again just because its line becomes current. A name that is
    // not listed leaves the current line alone.
    const QSignalBlocker quiet(Pictures_);
    for (int row = 0; row < Pictures_->count(); ++row)
        if (Pictures_->item(row)->text() == file_name)
            Pictures_->setCurrentRow(row);
}
