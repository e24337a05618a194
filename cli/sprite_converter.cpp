#include "sprite_converter.h"

#include "sprite_options.h"

#include "core/convert_area.h"
#include "core/frame_grid.h"
#include "core/picture.h"
#include "core/recipe.h"
#include "core/sprite_file.h"
#include "host/colour.h"
#include "host/copyright.h"
#include "host/file_identity.h"
#include "host/path_text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

namespace {

// Far more than any sprite file Tavimo writes (about 25 KB at 128 x 96, for each frame).
constexpr std::uintmax_t Largest_Sprite_File = std::uintmax_t{Max_Frames} << 16;
// The most pixels one rendering holds: 16 of the largest sprites at the largest zoom.
constexpr long long Largest_Rendering = 16LL * 128 * 96 * 32 * 32;

// What this run has read and written so far, so that no output replaces a file it was given:
// a later picture (ship.bmp ship.Sprite, where ship.Sprite is a picture) or an earlier one, and
// two pictures of one name up to the dot (ship.bmp and ship.gif) do not leave only the last
// one's sprite.
struct Run_Files {
    /// The files given, as absolute paths and as the files they are on disk.
    std::set<std::string> input_paths;
    std::set<File_Identity> input_files;
    /// The files written, each recorded once it was.
    std::set<std::string> written;
};

Run_Files Files_Of_Run(const std::vector<std::string>& files) {
    Run_Files run;
    for (const std::string& file : files) {
        const std::string path = Absolute_Path(file);
        run.input_paths.insert(path);
        if (const std::optional<File_Identity> identity = Identity_Of(path))
            run.input_files.insert(*identity);
    }
    return run;
}

// False, with the reason on `err`, when `path` may not be written for `source`: it is a file
// this run was given (other than `source` itself, which the write refuses with its own words)
// or one this run has written already.
bool May_Write(const std::string& path, const std::string& source, const Run_Files& run,
               std::ostream& err) {
    if (Stream_Descriptor_Of(path) >= 0)
        return true;
    bool given = path != source && run.input_paths.count(path) > 0;
    if (const std::optional<File_Identity> identity = given ? std::nullopt : Identity_Of(path);
        identity && run.input_files.count(*identity) > 0)
        given = Identity_Of(source) != identity;
    if (given) {
        err << "tavimo-sprite: Cannot write " << Quoted_Name(path) << " for " << Quoted_Name(source)
            << ": it is one of the files given in this run, which would be lost.\n";
        return false;
    }
    if (run.written.count(path) > 0) {
        err << "tavimo-sprite: Cannot write " << Quoted_Name(path) << " for " << Quoted_Name(source)
            << ": this run has written it already for another file.\n";
        return false;
    }
    return true;
}

// Where a run's pictures come from: decoded for each sprite, or, in a recipe, decoded once
// per picture and kept until forgotten.
class Picture_Source {
public:
    explicit Picture_Source(Picture_Decoder& decoder, bool keep) : decoder_(decoder), keep_(keep) {}

    Result<std::shared_ptr<const Picture_Part>> Part(const std::string& path,
                                                     const Area_For_Size& area_for) {
        if (!keep_) {
            Result<Picture_Part> part = decoder_.Load_Picture_Part(path, area_for);
            if (!part)
                return part.status();
            return std::make_shared<const Picture_Part>(std::move(part).value());
        }
        const std::pair key{path, decoder_.Marks_Transparent_Pixels()};
        if (const auto found = kept_.find(key); found != kept_.end())
            return found->second;
        Result<std::shared_ptr<const Picture_Part>> whole = Decode_Whole(path);
        kept_.emplace(key, whole);
        return whole;
    }

    /// Every frame of the picture; decoded each time, since an animation's frames are kept
    /// only for as long as its sprite takes.
    Result<std::vector<Picture_Part>> Frames(const std::string& path, const Area_For_Size& area_for,
                                             int most_frames) {
        return decoder_.Load_Picture_Frames(path, area_for, most_frames);
    }

    /// Forgets the kept decodes of a picture that no sprite needs any more or that changed on
    /// disk.
    void Forget(const std::string& path) {
        for (auto kept = kept_.begin(); kept != kept_.end();)
            kept = kept->first.first == path ? kept_.erase(kept) : std::next(kept);
    }

private:
    Result<std::shared_ptr<const Picture_Part>> Decode_Whole(const std::string& path) {
        Result<Pixel_Image> whole = decoder_.Load_Picture(path);
        if (!whole)
            return whole.status();
        auto part = std::make_shared<Picture_Part>();
        part->picture_width = whole.value().width;
        part->picture_height = whole.value().height;
        part->placed = {0, 0, part->picture_width, part->picture_height};
        part->pixels = std::move(whole).value();
        return std::shared_ptr<const Picture_Part>(std::move(part));
    }

    Picture_Decoder& decoder_;
    bool keep_;
    std::map<std::pair<std::string, bool>, Result<std::shared_ptr<const Picture_Part>>> kept_;
};

// `path` as seen from `folder`, both absolute: "ship.png", "../art/ship.png".
std::string Relative_To(const std::string& path, const std::string& folder) {
    const std::filesystem::path relative =
        Path_From_Text(path).lexically_relative(Path_From_Text(folder));
    return relative.empty() ? path : Generic_Path_Text(relative);
}

// What follows a "Wrote" line's name when the file written is another one, which a link of
// that name led to: the user sees which file was replaced.
std::string Linked_Note(const std::string& linked_file) {
    return linked_file.empty() ? std::string() : " (the file " + Shown_Name(linked_file) + ")";
}

// Decodes one picture, converts its area (or its grid of frames) and writes the sprite file;
// false when it failed, with the reason on `err`. `sprite_name` is the output as given (empty
// beside the picture, "-" standard output).
bool Convert_Picture(const std::string& picture_path, const std::string& sprite_name,
                     const Sprite_Options& options, const Converter_Host& host,
                     Picture_Source& pictures, Run_Files& run, std::ostream& out,
                     std::ostream& err) {
    const Sprite_Settings& sprite = options.sprite;
    const int area_width = sprite.width * sprite.scale;
    const int area_height = sprite.height * sprite.scale;
    const int step_x = sprite.frames.step_x != 0 ? sprite.frames.step_x : area_width;
    const int step_y = sprite.frames.step_y != 0 ? sprite.frames.step_y : area_height;
    const int grid_width = (sprite.frames.columns - 1) * step_x + area_width;
    const int grid_height = (sprite.frames.rows - 1) * step_y + area_height;
    // Centred means (picture - grid) / 2, truncated, on each side; one frame's grid is its
    // area.
    const auto area_for = [&](int picture_width, int picture_height) {
        return Rect{sprite.left.value_or((picture_width - grid_width) / 2),
                    sprite.top.value_or((picture_height - grid_height) / 2), grid_width,
                    grid_height};
    };
    // Only the part of the picture under the area is decoded where the kind allows; the rest
    // is background in the scene either way, so the sprite is the same.
    std::vector<std::shared_ptr<const Picture_Part>> parts;
    if (sprite.gif_frames) {
        Result<std::vector<Picture_Part>> decoded =
            pictures.Frames(picture_path, area_for, Max_Frames);
        if (!decoded) {
            err << "tavimo-sprite: " << decoded.text().Terminal_Text() << '\n';
            return false;
        }
        for (Picture_Part& part : decoded.value())
            parts.push_back(std::make_shared<const Picture_Part>(std::move(part)));
    } else {
        Result<std::shared_ptr<const Picture_Part>> decoded = pictures.Part(picture_path, area_for);
        if (!decoded) {
            err << "tavimo-sprite: " << decoded.text().Terminal_Text() << '\n';
            return false;
        }
        parts.push_back(decoded.value());
    }
    if (parts.empty()) {
        err << "tavimo-sprite: Cannot convert " << Quoted_Name(picture_path)
            << ": it has no frames.\n";
        return false;
    }
    const Rect grid = area_for(parts.front()->picture_width, parts.front()->picture_height);

    std::vector<Sprite_Levels> frames;
    // The window's sheets take their frames' areas from the same function.
    const Frame_Grid frame_grid{sprite.frames.columns, sprite.frames.rows, step_x, step_y};
    const std::vector<Rect> areas =
        Frame_Areas(frame_grid, {grid.left, grid.top, area_width, area_height});
    // Each picture's part at its place, in picture pixels; beyond it the background. A GIF's
    // frames each give one sprite of the area, a single picture the grid's.
    for (const std::shared_ptr<const Picture_Part>& part : parts) {
        const Picture picture = Picture::Of_Part(part);
        for (const Rect& area : areas) {
            Result<Sprite_Levels> levels = Convert_Area(
                picture, area.left, area.top,
                {sprite.width, sprite.height, sprite.scale, sprite.options}, Background_Colour);
            if (!levels) {
                err << "tavimo-sprite: Cannot convert " << Quoted_Name(picture_path) << ": "
                    << levels.text().Terminal_Text() << ".\n";
                return false;
            }
            frames.push_back(std::move(levels).value());
        }
    }
    // "-" is standard output; the file then names itself as it would lie beside the picture.
    const bool to_standard_output = sprite_name == "-";
    const std::string sprite_path = sprite_name.empty() || to_standard_output
                                        ? Derive_Sprite_Path(picture_path)
                                        : Absolute_Path(sprite_name);
    if (!to_standard_output && !May_Write(sprite_path, picture_path, run, err))
        return false;
    const std::string& label = sprite.options.Label;
    if (const Status valid = Check_Sprite_Frames(frames, sprite_path, label); !valid) {
        err << "tavimo-sprite: " << valid.text().Terminal_Text() << '\n';
        return false;
    }
    if (Status target = Check_Sprite_Target(picture_path, sprite_path, host.output);
        !to_standard_output && !target) {
        err << "tavimo-sprite: " << target.text().Terminal_Text() << '\n';
        return false;
    }
    const std::string folder = Path_Text(Path_From_Text(sprite_path).parent_path());
    const std::string text = Sprite_Frames_Text(
        frames, options.relative_paths ? Relative_To(picture_path, folder) : picture_path,
        options.relative_paths ? Relative_To(sprite_path, folder) : sprite_path, host.clock.Now(),
        label);
    // A file that already holds this text keeps its time, so that nothing built from it is
    // made again.
    if (!to_standard_output && Stream_Descriptor_Of(sprite_path) < 0 &&
        host.output.Holds_Text(sprite_path, text)) {
        run.written.insert(sprite_path);
        out << "Unchanged " << Shown_Name(sprite_path)
            << Linked_Note(host.output.Linked_File(sprite_path)) << '\n';
        return true;
    }
    const Status written =
        host.output.Write_Text_File(to_standard_output ? "-" : sprite_path, text);
    if (!written) {
        err << "tavimo-sprite: " << written.text().Terminal_Text() << '\n';
        return false;
    }
    // Standard output carries the file itself and nothing else.
    if (to_standard_output || Stream_Descriptor_Of(sprite_path) == 1)
        return true;
    run.written.insert(sprite_path);
    out << "Wrote " << Shown_Name(sprite_path) << Linked_Note(host.output.Linked_File(sprite_path))
        << '\n';
    return true;
}

// A whole small file: `what` names it in messages, `largest` is the most bytes it may hold.
Result<std::string> Read_Small_File(const std::string& path, std::string_view what,
                                    std::uintmax_t largest) {
    const auto refuse = [&](const std::string& reason) {
        return Status::Failed("Cannot read the " + std::string(what) + " " + Quoted_Name(path) +
                              ": " + reason);
    };
    std::error_code failed;
    const std::filesystem::path file_path = Path_From_Text(path);
    const std::filesystem::file_status status = std::filesystem::status(file_path, failed);
    if (!std::filesystem::exists(status))
        return refuse("the file does not exist.");
    if (std::filesystem::is_directory(status))
        return refuse("it is a folder.");
    // A pipe or device would block the read or never end.
    if (!std::filesystem::is_regular_file(status))
        return refuse("it is not a regular file.");
    const std::uintmax_t size = std::filesystem::file_size(file_path, failed);
    if (failed)
        return refuse(failed.message() + ".");
    if (size > largest)
        return refuse("at " + std::to_string(size) + " bytes it is too large to be a " +
                      std::string(what) + ".");
    std::ifstream file(file_path, std::ios::binary);
    if (!file)
        return refuse("it cannot be opened.");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return refuse("it cannot be read.");
    return text;
}

// Reads one sprite file and writes its rendering; false when it failed, with the reason on
// `err`.
bool Render_Sprite_File(const std::string& sprite_name, const Sprite_Options& options,
                        const Converter_Host& host, Run_Files& run, std::ostream& out,
                        std::ostream& err) {
    const std::string sprite_path = Absolute_Path(sprite_name);
    const Result<std::string> text =
        Read_Small_File(sprite_path, "sprite file", Largest_Sprite_File);
    if (!text) {
        err << "tavimo-sprite: " << text.text().Terminal_Text() << '\n';
        return false;
    }
    const Result<Sprite_File> file = Read_Sprite_File_Text(text.value());
    if (!file) {
        err << "tavimo-sprite: Cannot read the sprite file " << Quoted_Name(sprite_path) << ": "
            << file.text().Terminal_Text() << ".\n";
        return false;
    }
    const Sprite_File& sprite = file.value();
    // The frames side by side in one picture, or with --output-each one picture each, made
    // one at a time as they are written.
    std::vector<std::pair<std::string, int>> renderings; // the path and the frame, -1 for all
    if (options.output_each) {
        for (std::size_t k = 0; k < sprite.frames.size(); ++k)
            renderings.emplace_back(sprite_path + "." + std::to_string(k) + ".png",
                                    static_cast<int>(k));
    } else {
        const std::string picture_path = options.output.empty()  ? sprite_path + ".png"
                                         : options.output == "-" ? options.output
                                                                 : Absolute_Path(options.output);
        renderings.emplace_back(picture_path, -1);
        // Many large frames side by side at a high zoom would take gigabytes.
        const long long width = static_cast<long long>(sprite.levels.width) * options.zoom *
                                static_cast<long long>(sprite.frames.size());
        const long long height = static_cast<long long>(sprite.levels.height) * options.zoom;
        if (width * height > Largest_Rendering) {
            err << "tavimo-sprite: Cannot write the picture " << Quoted_Name(picture_path)
                << ": the " << sprite.frames.size() << " frames side by side at zoom "
                << options.zoom << " would be " << width << " x " << height
                << " pixels; give a smaller --zoom or --output-each.\n";
            return false;
        }
    }
    bool all_written = true;
    for (const auto& [picture_path, frame_index] : renderings) {
        if (host.pictures.Same_File(picture_path, sprite_path)) {
            err << "tavimo-sprite: Cannot write the picture " << Quoted_Name(picture_path)
                << ": it is the sprite file itself, which would be lost.\n";
            all_written = false;
            continue;
        }
        if (!May_Write(picture_path, sprite_path, run, err)) {
            all_written = false;
            continue;
        }
        Sprite_File frame;
        if (frame_index >= 0) {
            frame.colours = sprite.colours;
            frame.levels = sprite.frames[static_cast<std::size_t>(frame_index)];
        }
        const Pixel_Image picture = Render_Sprite(frame_index >= 0 ? frame : sprite, options.zoom);
        const Status written = host.pictures.Write_Png(picture_path, picture);
        if (!written) {
            err << "tavimo-sprite: " << written.text().Terminal_Text() << '\n';
            all_written = false;
            continue;
        }
        if (Stream_Descriptor_Of(picture_path) == 1)
            continue;
        run.written.insert(picture_path);
        out << "Wrote " << Shown_Name(picture_path)
            << Linked_Note(host.pictures.Linked_File(picture_path)) << '\n';
    }
    return all_written;
}

} // namespace

std::string Absolute_Path(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(Path_From_Text(path), failed);
    if (failed)
        return path;
    return Path_Text(absolute.lexically_normal());
}

Pixel_Image Render_Sprite(const Sprite_File& file, int zoom) {
    // A file made in memory may give only `levels`.
    const std::vector<Sprite_Levels> one{file.levels};
    const std::vector<Sprite_Levels>& frames = file.frames.empty() ? one : file.frames;
    const int width = frames.front().width * zoom;
    const int count = static_cast<int>(frames.size());
    Pixel_Image picture(width * count, frames.front().height * zoom);
    for (int y = 0; y < picture.height; ++y) {
        Colour* row = picture.Row(y);
        for (int x = 0; x < picture.width; ++x) {
            const Sprite_Levels& levels = frames[static_cast<std::size_t>(x / width)];
            row[x] =
                file.colours[static_cast<std::size_t>(levels.At((x % width) / zoom, y / zoom))];
        }
    }
    return picture;
}

namespace {

// One sprite a run makes: its picture (absolute), its output as given and its settings.
struct Sprite_Job {
    std::string picture_path;
    std::string output;
    Sprite_Options options;
    /// Why a recipe's sprite is not made (a file it names lies outside the recipe's folder);
    /// empty when it is.
    std::string refused;
};

// The recipe's sprites as jobs, each setting read by the one reader of recipes that the window
// uses too; a fault names the recipe's line and key.
Result<std::vector<Sprite_Job>> Recipe_Jobs(const std::string& recipe_name) {
    const std::string recipe_path = Absolute_Path(recipe_name);
    const Result<std::string> text = Read_Small_File(recipe_path, "recipe", 1 << 22);
    if (!text)
        return text.status();
    const Result<Recipe> recipe = Read_Recipe_Text(text.value(), recipe_name);
    if (!recipe)
        return recipe.status();
    const std::string folder = Path_Text(Path_From_Text(recipe_path).parent_path());
    std::vector<Sprite_Job> jobs;
    for (const Recipe_Sprite& sprite : recipe.value().sprites) {
        Sprite_Job job;
        const Result<Recipe_Files> files = Recipe_Sprite_Files(sprite, folder, recipe_name);
        if (files) {
            job.picture_path = files.value().picture;
            job.output = sprite.output.empty() ? std::string() : files.value().output;
        } else {
            job.refused = files.message();
        }
        // A refused sprite's settings are still read, so that a fault in them is told.
        const Result<Sprite_Settings> settings = Read_Recipe_Settings(sprite, recipe_name);
        if (!settings)
            return settings.status();
        job.options.sprite = settings.value();
        // A recipe's files are kept with it, so its sprites name them from where they lie.
        job.options.relative_paths = true;
        jobs.push_back(std::move(job));
    }
    if (jobs.empty())
        return Status::Failed(Shown_Name(recipe_name) +
                              " lists no sprites; each is a [[sprite]] table naming its picture");
    return jobs;
}

// Makes each job in order, whatever failed before; false when any failed. A decoded picture
// is let go after the last job that uses it, so that a recipe of many large pictures holds only
// those that later sprites still need, not all it has read.
bool Make_Sprites(const std::vector<const Sprite_Job*>& jobs, const Converter_Host& host,
                  Picture_Source& pictures, Run_Files& run, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::size_t> last_use;
    for (std::size_t k = 0; k < jobs.size(); ++k)
        last_use[jobs[k]->picture_path] = k;
    bool all_written = true;
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const Sprite_Job* job = jobs[k];
        if (!job->refused.empty()) {
            err << "tavimo-sprite: " << job->refused << '\n';
            all_written = false;
            continue;
        }
        // Transparency survives decoding only when a conversion asks for it.
        host.decoder.Mark_Transparent_Pixels(
            job->options.sprite.options.Transparent_Level.has_value());
        const bool written = Convert_Picture(job->picture_path, job->output, job->options, host,
                                             pictures, run, out, err);
        all_written = all_written && written;
        if (last_use[job->picture_path] == k)
            pictures.Forget(job->picture_path);
    }
    return all_written;
}

} // namespace

int Run_Sprite_Converter(const std::vector<std::string>& arguments, const Converter_Host& host,
                         std::ostream& out, std::ostream& err, File_Watcher* watcher,
                         std::chrono::milliseconds watch_timeout) {
    Parsed_Command parsed = Parse_Sprite_Options(arguments);
    // With nothing named, the folder's own recipe is made.
    std::error_code failed;
    if (parsed.nothing_named && std::filesystem::is_regular_file(Default_Recipe, failed)) {
        std::vector<std::string> with_recipe = arguments;
        with_recipe.push_back("--recipe=" + std::string(Default_Recipe));
        parsed = Parse_Sprite_Options(with_recipe);
    }
    switch (parsed.command) {
    case Sprite_Command::Help:
        out << Sprite_Usage_Text();
        return Exit_Written;
    case Sprite_Command::Version:
        out << Sprite_Version_Text() << '\n' << Copyright_Lines;
        return Exit_Written;
    case Sprite_Command::Usage_Error:
        // One line and where to look, as GNU tools answer: the whole help would hide it.
        err << "tavimo-sprite: " << Escaped_Text(parsed.error)
            << "\nTry 'tavimo-sprite --help' for more information.\n";
        return Exit_Usage;
    case Sprite_Command::Convert:
    case Sprite_Command::Render:
        break;
    }
    const Sprite_Options& options = parsed.options;
    if (parsed.command == Sprite_Command::Render) {
        bool all_written = true;
        Run_Files run = Files_Of_Run(options.files);
        for (const std::string& file : options.files)
            all_written = Render_Sprite_File(file, options, host, run, out, err) && all_written;
        return all_written ? Exit_Written : Exit_Failed;
    }

    std::vector<Sprite_Job> jobs;
    if (!options.recipe.empty()) {
        Result<std::vector<Sprite_Job>> recipe = Recipe_Jobs(options.recipe);
        if (!recipe) {
            err << "tavimo-sprite: " << recipe.text().Terminal_Text() << '\n';
            return Exit_Usage;
        }
        jobs = std::move(recipe).value();
    } else {
        for (const std::string& file : options.files)
            jobs.push_back({Absolute_Path(file), options.output, options, {}});
    }
    std::vector<std::string> inputs;
    std::vector<const Sprite_Job*> all;
    for (const Sprite_Job& job : jobs) {
        if (job.refused.empty())
            inputs.push_back(job.picture_path);
        all.push_back(&job);
    }
    // A recipe may use one picture for many sprites: each is decoded once in the call.
    Picture_Source pictures(host.decoder, !options.recipe.empty());
    // No sprite replaces a picture of the run or the recipe itself.
    const auto files_of_run = [&] {
        std::vector<std::string> given = inputs;
        if (!options.recipe.empty())
            given.push_back(Absolute_Path(options.recipe));
        return Files_Of_Run(given);
    };
    Run_Files run = files_of_run();
    const bool all_written = Make_Sprites(all, host, pictures, run, out, err);
    if (!options.watch)
        return all_written ? Exit_Written : Exit_Failed;

    if (!watcher) {
        err << "tavimo-sprite: --watch cannot follow the pictures here.\n";
        return Exit_Failed;
    }
    // The recipe is followed too: an edited recipe is read again and all its sprites made.
    const std::string recipe_path = options.recipe.empty() ? "" : Absolute_Path(options.recipe);
    const auto follow = [&] {
        std::vector<std::string> followed = inputs;
        if (!recipe_path.empty())
            followed.push_back(recipe_path);
        std::sort(followed.begin(), followed.end());
        followed.erase(std::unique(followed.begin(), followed.end()), followed.end());
        watcher->Follow(followed);
        return followed.size() - (recipe_path.empty() ? 0 : 1);
    };
    const std::size_t followed = follow();
    out << "Watching " << followed << (followed == 1 ? " picture" : " pictures")
        << "; interrupt (Ctrl+C) to stop." << std::endl;
    for (;;) {
        const std::vector<std::string> changed = watcher->Wait_For_Changes(watch_timeout);
        if (changed.empty())
            return Exit_Written;
        for (const std::string& path : changed)
            pictures.Forget(path);
        const bool recipe_changed =
            !recipe_path.empty() &&
            std::find(changed.begin(), changed.end(), recipe_path) != changed.end();
        if (recipe_changed) {
            Result<std::vector<Sprite_Job>> recipe = Recipe_Jobs(options.recipe);
            if (!recipe) {
                // The last good recipe stays in force until this one is mended.
                err << "tavimo-sprite: " << recipe.text().Terminal_Text() << '\n';
            } else {
                jobs = std::move(recipe).value();
                inputs.clear();
                for (const Sprite_Job& job : jobs)
                    if (job.refused.empty())
                        inputs.push_back(job.picture_path);
                follow();
            }
        }
        std::vector<const Sprite_Job*> again;
        for (const Sprite_Job& job : jobs)
            if (recipe_changed ||
                std::find(changed.begin(), changed.end(), job.picture_path) != changed.end())
                again.push_back(&job);
        // Each round may write the files again that the last one wrote, and takes the pictures
        // as they are now: a picture replaced by a rename is another file, and its old number
        // may since have gone to a sprite file written in its place.
        run = files_of_run();
        Make_Sprites(again, host, pictures, run, out, err);
        out.flush();
        err.flush();
    }
}
