// Converts the largest area once through the shared threads and prints how many threads the
// process then has, for the tests that run it under an affinity mask of their choosing.
//
// tavimo_conversion_threads_probe [THREADS]   (THREADS: the settings' most threads, 0 if left out)

#include "core/convert_area.h"
#include "core/editor_state.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    const int width = Max_Sprite_Width * Max_Sprite_Scale;
    const int height = Max_Sprite_Height * Max_Sprite_Scale;
    const Picture picture =
        Picture::Whole(std::make_shared<Pixel_Image>(width, height, Make_Colour(90, 120, 150)));
    Conversion_Settings settings{Max_Sprite_Width, Max_Sprite_Height, Max_Sprite_Scale, {}};
    settings.threads = argc > 1 ? std::atoi(argv[1]) : 0;
    const Result<Sprite_Levels> levels = Convert_Area(picture, 0, 0, settings, Background_Colour);
    if (!levels)
        return 3;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 3;
    int threads = 0;
    while (const dirent* entry = readdir(tasks))
        threads += entry->d_name[0] != '.';
    closedir(tasks);
    std::printf("%d\n", threads);
    return 0;
}
