#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QFileSystemWatcher;
class QListWidgetItem;
class Folder_List;
class Picture_File_List;

/// The picture browser over the picture view's left: the drive list (Drive1), the folder list
/// (Dir1), the pictures of the folder (File1) and the handle at their right edge
/// (Browser_Edge) that widens them. It lists folders and watches the one listed, so a file
/// written or removed there shows at once; what a chosen file is loaded into is the window's
/// business, told through the handlers.
class Picture_Browser_Widget final : public QWidget {
    Q_OBJECT

public:
    /// A picture chosen by a click or the arrow keys: the folder and the file's name, both as
    /// the file system holds them.
    using Picture_Handler =
        std::function<void(const std::string& folder, const std::string& file_name)>;

    /// Starts in the working folder, hidden; failing that, in somewhere that can be read.
    explicit Picture_Browser_Widget(QWidget* parent);

    Picture_Handler On_Picture_Chosen;
    /// A sprite file chosen in the list, by its path.
    std::function<void(const QString& path)> On_Sprite_File_Chosen;
    /// A picture double-clicked: its first click has loaded it already.
    std::function<void()> On_Picture_Double_Clicked;
    /// A folder or drive that cannot be read, with the reason.
    std::function<void(const QString& message)> On_Failure;
    /// The folder or the lists' width changed: both are remembered.
    std::function<void()> On_Settings_Changed;
    /// The lists took another width, and the view beside them another place.
    std::function<void()> On_Width_Changed;
    /// The path of the picture shown (empty before any), which the list marks.
    std::function<QString()> Shown_Picture;

    /// The folder the lists show, absolute, with the platform's separators.
    const QString& Current_Folder() const { return current_folder_; }
    /// Lists a folder; a folder that cannot be read keeps the previous listing and, when
    /// `report` is set, is reported.
    bool Change_Folder(const QString& folder, bool report);
    /// Makes the line of this file name current, as after a load by name.
    void Select_Picture(const QString& file_name);
    /// Marks the picture that is shown, not one that failed to load; the keyboard goes on from
    /// the line it was on.
    void Mark_Shown_Picture();

    /// Shows or hides the lists and their edge.
    void Set_Lists_Shown(bool shown);
    /// The lists' width; the edge keeps it in its range.
    int Lists_Width() const { return lists_width_; }
    void Set_Lists_Width(int width);
    /// Places the lists for a window whose picture view ends at `view_bottom` (window pixels,
    /// exclusive): the picture list keeps its length but never reaches below it.
    void Place(int view_bottom);

    /// The drive, folder and picture lists, which the window's tab order visits first.
    std::vector<QWidget*> Lists_In_Tab_Order() const;

private:
    QComboBox* Drive_List_ = nullptr;
    Folder_List* Folders_ = nullptr;
    Picture_File_List* Pictures_ = nullptr;
    QWidget* Edge_ = nullptr;
    QFileSystemWatcher* folder_watch_ = nullptr;
    QString current_folder_;
    int current_folder_row_ = 0;
    int lists_width_;
    int view_bottom_;

    void Drive_List_Change();
    void Open_Folder_Line(QListWidgetItem* item);
    void Show_Drive_Of(const QString& folder);
    void Picture_Clicked(QListWidgetItem* item);
    void Folder_Changed_On_Disk();
    void Report(const QString& message);
    void Settings_Changed();
};
