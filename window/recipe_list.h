#pragma once

#include "core/recipe.h"
#include "host/result.h"
#include "host/text_file_output.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

/// The recipe the converter makes by default in a folder, and the window's recipe for the
/// pictures of that folder.
inline constexpr const char* Folder_Recipe_Name = "tavimo.toml";

/// The recipe of the folder the picture at `picture_path` lies in.
QString Recipe_Path_Of(const QString& picture_path);

/// A recipe's text as it lies on disk; a recipe that is not there yet reads as empty. Refuses
/// anything but a regular file, and one too large to be a recipe, naming the file.
Result<std::string> Read_Recipe_File(const QString& path);

/// Appends a [[sprite]] table for the picture at `picture_path` with `settings` to the recipe
/// at `recipe_path`, making the recipe when it is not there. The text already there stays
/// byte for byte; a recipe that does not read is left as it is and the failure names its line
/// and key. The file is replaced whole through `output`, as sprite files are.
Status Add_To_Recipe_File(const QString& recipe_path, const QString& picture_path,
                          const Area_Settings& settings, Text_File_Output& output);

/// The part of the sprite panel that lists the sprites of the loaded picture's folder's recipe
/// (label, picture, area) and adds the frame's sprite to it. A click or Enter on a sprite asks
/// for it to be set; the list only shows and reports.
class Recipe_List final : public QWidget {
    Q_OBJECT

public:
    explicit Recipe_List(QWidget* parent);

    /// Called for "Add to recipe".
    std::function<void()> On_Add;
    /// Called with the recipe's path and the sprite the user chose.
    std::function<void(const QString& recipe_path, const Recipe_Sprite& sprite)> On_Chosen;

    /// Lists the recipe at `path` again from disk; an empty path lists nothing (no picture).
    void Show_Recipe(const QString& path);
    const QString& Recipe_Path() const { return path_; }
    /// "Add to recipe" is offered only while a picture is loaded.
    void Set_Add_Enabled(bool enabled);
    /// Whether the list of sprites is unfolded under the row of buttons.
    void Set_Open(bool open);
    bool Open() const;
    /// Puts the row's controls in the Tab order after `before`, each taking the focus; the
    /// last of them.
    QWidget* Take_Tab_Order_After(QWidget* before);

private:
    QString path_;
    std::vector<Recipe_Sprite> sprites_;
    /// The recipe cannot be read: the note says why even while the list is folded.
    bool fault_ = false;
    QPushButton* Toggle_ = nullptr;
    QListWidget* List_ = nullptr;
    QLabel* Note_ = nullptr;
    QPushButton* Add_Button_ = nullptr;

    void Choose(QListWidgetItem* item);
    void Show_Parts();
};
