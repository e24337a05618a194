// The main window's part in recipes and in pictures changed on disk: kept apart from the rest
// of the window's wiring, which it touches only where a load ends and in the keys.

#include "file_follower.h"
#include "main_window.h"
#include "recipe_list.h"
#include "sprite_panel.h"
#include "translation.h"

#include "core/recipe.h"
#include "workspace/picture_browser.h"
#include "workspace/picture_view.h"
#include "workspace/track_frame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::string Local_Path(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

void Main_Window::Connect_Recipes() {
    picture_follow_ = new File_Follower(this);
    picture_follow_->On_Changed = [this](const QString& file) { Followed_File_Changed(file); };
    Recipe_List& recipes = Panel_->Recipes();
    recipes.On_Add = [this] { Add_To_Recipe(); };
    recipes.On_Chosen = [this](const QString& recipe_path, const Recipe_Sprite& sprite) {
        Set_Recipe_Sprite(recipe_path, sprite);
    };
}

void Main_Window::Follow_Loaded_Picture() {
    const QString picture = QFileInfo(loaded_path_).absoluteFilePath();
    const QString recipe = Recipe_Path_Of(picture);
    picture_follow_->Follow({picture, recipe});
    Panel_->Recipes().Set_Add_Enabled(true);
    Panel_->Recipes().Show_Recipe(recipe);
}

void Main_Window::Add_To_Recipe() {
    if (!state_.Picture_Loaded)
        return;
    Take_Shown_Settings();
    const QString recipe = Recipe_Path_Of(QFileInfo(loaded_path_).absoluteFilePath());
    const Status added =
        Add_To_Recipe_File(recipe, loaded_path_, state_.Sprite, *file_output_in_use_);
    // An earlier message must not stand beside a failure.
    Show_Outcome(added ? tr("Added %1 to %2")
                             .arg(QString::fromStdString(state_.Sprite.options.Label),
                                  QDir::toNativeSeparators(recipe))
                       : QString());
    if (!added) {
        Report_Failure(added);
        return;
    }
    Panel_->Recipes().Show_Recipe(recipe);
}

void Main_Window::Set_Recipe_Sprite(const QString& recipe_path, const Recipe_Sprite& sprite) {
    const std::string recipe_name = Local_Path(QFileInfo(recipe_path).fileName());
    const Result<Sprite_Settings> read = Read_Recipe_Settings(sprite, recipe_name);
    if (!read) {
        Show_Failure(Translated(read.status()));
        return;
    }
    const Sprite_Settings& choice = read.value();
    // The recipe names its pictures from where it lies, as the converter reads them, and only
    // inside its folder.
    const Result<Recipe_Files> files =
        Recipe_Sprite_Files(sprite, Local_Path(QFileInfo(recipe_path).absolutePath()), recipe_name);
    if (!files) {
        Show_Failure(Translated(files.status()));
        return;
    }
    const QString picture = QFile::decodeName(QByteArray::fromStdString(files.value().picture));
    const bool shown = state_.Picture_Loaded && !loaded_path_.isEmpty() &&
                       QFileInfo(picture) == QFileInfo(loaded_path_);
    // The sprite's settings, once its picture is shown.
    const auto set = [this, choice, shown, recipe_path, line = sprite.line] {
        const Area_Settings settings = Area_Settings_Of(choice, cache_.Width(), cache_.Height());
        // On the picture shown, the sprite is one undo step; a picture loaded for it starts
        // its history there.
        const Area_Settings before = undo_seen_;
        Apply_Area_Settings(settings);
        if (shown)
            undo_seen_ = before;
        Centre_On_Frame(workspace_);
        Refresh_Pointer();
        Show_Damage();
        Save_Settings();
        const QString label = QString::fromStdString(settings.options.Label);
        const QString recipe = QFileInfo(recipe_path).fileName();
        Show_Status(tr("Set %1 from %2, line %3").arg(label, recipe).arg(line));
    };
    // A picture that cannot be loaded is reported by the load, and nothing changes; one too
    // large to hold whole takes the settings once its open ends.
    if (shown)
        set();
    else
        Open_Picture(picture, set);
}

void Main_Window::Followed_File_Changed(const QString& file) {
    if (file == Panel_->Recipes().Recipe_Path()) {
        Panel_->Recipes().Show_Recipe(file);
        return;
    }
    if (!state_.Picture_Loaded || file != QFileInfo(loaded_path_).absoluteFilePath())
        return;
    const Status reloaded = Reload_Picture_File(workspace_);
    if (!reloaded) {
        // Told in the status line: it happens behind the user's back, and the next save is
        // read again.
        last_failure_ = tr("The picture changed on disk and cannot be read now, so the one "
                           "read before stays shown. %1")
                            .arg(Translated(reloaded));
        Show_Status(last_failure_);
        return;
    }
    // The frames it now holds, and none of those decoded before.
    Take_Picture_Kind();
    Show_Title();
    Refresh_Pointer();
    Show_Damage();
    Show_Outcome(tr("Read %1 again: it changed on disk").arg(QDir::toNativeSeparators(file)));
}
