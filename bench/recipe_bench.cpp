// A recipe of 100 sprites over 10 pictures made by one call of tavimo-sprite, against the same
// 100 sprites made by 100 separate calls (the baseline, measured in the same run): the recipe
// decodes each picture once and starts the program once.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int Pictures = 10;
constexpr int Sprites_Per_Picture = 10;

struct Sprite {
    std::string picture;
    int left = 0;
    int top = 0;
    std::string output;
};

// Ten 1024 x 768 PNG pictures with noise (so that decoding costs what a real one does), the
// recipe of 100 sprites over them and the same sprites as command lines.
struct Fixture {
    QTemporaryDir folder;
    std::vector<Sprite> sprites;
    std::string recipe;

    Fixture() {
        unsigned noise = 12345;
        std::string text;
        for (int p = 0; p < Pictures; ++p) {
            QImage picture(1024, 768, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    noise = noise * 1103515245u + 12345u;
                    const int grey = (x + y + p * 20 + static_cast<int>(noise >> 28)) & 255;
                    picture.setPixel(x, y, qRgb(grey, grey / 2, 255 - grey));
                }
            const std::string name = "picture" + std::to_string(p) + ".png";
            picture.save(folder.filePath(QString::fromStdString(name)), "PNG");
            for (int s = 0; s < Sprites_Per_Picture; ++s) {
                Sprite sprite{name, s * 90, s * 60,
                              "sprite" + std::to_string(p) + "_" + std::to_string(s) + ".Sprite"};
                text += "[[sprite]]\npicture = \"" + sprite.picture +
                        "\"\nleft = " + std::to_string(sprite.left) +
                        "\ntop = " + std::to_string(sprite.top) +
                        "\nwidth = 32\nheight = 32\nscale = 2\noutput = \"" + sprite.output +
                        "\"\n\n";
                sprites.push_back(sprite);
            }
        }
        recipe = folder.filePath("tavimo.toml").toStdString();
        std::ofstream(recipe) << text;
    }
};

Fixture& The_Fixture() {
    static Fixture fixture;
    return fixture;
}

bool Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(TAVIMO_SPRITE_EXE)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, TAVIMO_SPRITE_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void BM_Recipe_100_Sprites_One_Call(benchmark::State& state) {
    Fixture& fixture = The_Fixture();
    for (auto _ : state)
        if (!Run({"--recipe", fixture.recipe}))
            state.SkipWithError("the recipe failed");
}
BENCHMARK(BM_Recipe_100_Sprites_One_Call)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The baseline: each sprite its own call, as a Makefile rule per sprite would make them.
void BM_Recipe_100_Sprites_Separate_Calls(benchmark::State& state) {
    Fixture& fixture = The_Fixture();
    const std::string folder = fixture.folder.path().toStdString() + "/";
    for (auto _ : state)
        for (const Sprite& sprite : fixture.sprites)
            if (!Run({folder + sprite.picture, "--left", std::to_string(sprite.left), "--top",
                      std::to_string(sprite.top), "--width", "32", "--height", "32", "--scale", "2",
                      "--paths", "relative", "--output", folder + sprite.output}))
                state.SkipWithError("a call failed");
}
BENCHMARK(BM_Recipe_100_Sprites_Separate_Calls)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
