#include "picture_browser.h"

#include "core/sprite_file.h"
#include "picture_view.h"

#include <cmath>
#include <memory>

namespace {

#ifdef _WIN32
constexpr char Separator = '\\';
constexpr std::string_view Separators = "\\/";
#else
constexpr char Separator = '/';
constexpr std::string_view Separators = "/";
#endif

bool Is_Separator(char c) { return Separators.find(c) != std::string_view::npos; }

// The decoded view into the cache: whole, or reduced with its exact areas read from the file.
void Keep_Picture(Workspace& workspace, const std::string& path, Picture_Part decoded) {
    auto pixels = std::make_shared<const Pixel_Image>(std::move(decoded.pixels));
    if (decoded.reduction_log2 == 0) {
        workspace.cache.Put(std::move(pixels));
        return;
    }
    workspace.cache.Put_Reduced(std::move(pixels), decoded.picture_width, decoded.picture_height,
                                decoded.reduction_log2,
                                std::make_shared<Picture_Areas>(workspace.decoder, path,
                                                                decoded.picture_width,
                                                                decoded.picture_height,
                                                                workspace.cache.Area_Runner()));
}

} // namespace

std::string Join_Picture_Path(const std::string& directory, const std::string& file_name) {
    if (directory.empty())
        return file_name;
    // A root folder (/ or C:\) already ends in a separator.
    if (Is_Separator(directory.back()))
        return directory + file_name;
    return directory + Separator + file_name;
}

Picture_Placement Centre_Picture(const Rect& room, int picture_width, int picture_height,
                                 int sprite_width, int sprite_height) {
    // C++ integer division truncates toward zero, as the placement requires.
    Picture_Placement p;
    p.picture_left = room.left + (room.width - picture_width) / 2;
    p.picture_top = room.top + (room.height - picture_height) / 2;
    p.sprite_left = room.left + room.width / 2 - sprite_width / 2 - p.picture_left;
    p.sprite_top = room.top + room.height / 2 - sprite_height / 2 - p.picture_top;
    return p;
}

void Toggle_Browser(Workspace& workspace) {
    Editor_State& state = workspace.state;
    state.Browser_Shown = !state.Browser_Shown;
    workspace.view.Set_Browser_Visible(state.Browser_Shown);
}

void Close_Browser(Workspace& workspace) {
    workspace.view.Set_Browser_Visible(false);
    workspace.state.Browser_Shown = false;
}

Status Load_Picture_File(Workspace& workspace, const std::string& directory,
                         const std::string& file_name) {
    const std::string image_path = Join_Picture_Path(directory, file_name);
    // Decode before touching any state, so a failed load changes nothing.
    return Show_Loaded_Picture(workspace, image_path,
                               workspace.decoder.Load_Picture_View(image_path));
}

bool Loads_Slowly(Workspace& workspace, const std::string& image_path) {
    const Result<Picture_Part> size = workspace.decoder.Load_Picture_View_Size(image_path);
    return size && size.value().reduction_log2 > 0;
}

Status Show_Loaded_Picture(Workspace& workspace, const std::string& image_path,
                           Result<Picture_Part> decoded) {
    if (!decoded) {
        workspace.view.Report_Failure(decoded.status());
        return decoded.status();
    }

    Editor_State& state = workspace.state;
    state.Image_Path = image_path;
    state.Sprite_Path = Derive_Sprite_Path(image_path);

    // One decoded picture serves the picture area and the clean copy alike.
    Keep_Picture(workspace, image_path, std::move(decoded).value());

    const Picture_Placement placed =
        Centre_Picture(workspace.view.Picture_Room(), workspace.cache.Width(),
                       workspace.cache.Height(), state.Sprite.width, state.Sprite.height);
    state.Sprite.left = placed.sprite_left;
    state.Sprite.top = placed.sprite_top;
    workspace.view.Set_Preview_Sprite_Visible(true);
    workspace.view.Set_Create_Sprite_Visible(false);
    state.Sprite.scale = 1;
    workspace.view.Set_Scale_Text("1");
    state.Picture_Loaded = true;
    state.View_Moved = false;
    // A preview shows the picture it was made of.
    state.Preview.reset();
    state.Frame_Grabbed = false;
    // Until the pointer says otherwise, the frame is taken as not under it.
    state.Frame = Frame_Look::Pointer_Outside;
    Show_Picture(workspace, View_Transform::At(placed.picture_left, placed.picture_top));
    return Status::Ok();
}

Status Reload_Picture_File(Workspace& workspace) {
    Editor_State& state = workspace.state;
    if (!state.Picture_Loaded)
        return Status::Ok();
    Result<Picture_Part> decoded = workspace.decoder.Load_Picture_View(state.Image_Path);
    if (!decoded)
        return decoded.status();
    Keep_Picture(workspace, state.Image_Path, std::move(decoded).value());
    // The preview was converted from the pixels that were replaced.
    state.Preview.reset();
    Show_Picture(workspace, workspace.surface.Clean_Scene().Current_View());
    return Status::Ok();
}
