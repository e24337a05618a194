// The preview and the conversion at their largest: 128 x 96 sprite pixels at scale 20 on a
// surface showing a 4000 x 3000 picture, against one plain copy of the same (W + 1) x (H + 1)
// pixels; and the live sprite panel against the same copy. The largest conversion against an
// all-processor read of its area; small areas shared out as any caller gets them against the
// calling thread alone. Times are wall-clock: the largest conversions are shared out over
// threads, whose work the calling thread's time leaves out.

#include "core/convert_area.h"
#include "core/editor_state.h"
#include "host/processors.h"
#include "window/sprite_panel.h"
#include "workspace/paint_preview.h"
#include "workspace/window_surface.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int Picture_Width = 4000;
constexpr int Picture_Height = 3000;
constexpr int Toolbar_Height = 24;

struct Largest_Preview {
    Window_Surface surface{Picture_Width, Picture_Height + Toolbar_Height};
    Editor_State state;
    Rect area; // the (W + 1) x (H + 1) pixels the preview paints

    Largest_Preview() {
        auto picture = std::make_shared<Pixel_Image>(Picture_Width, Picture_Height);
        unsigned noise = 12345;
        for (int y = 0; y < Picture_Height; ++y)
            for (int x = 0; x < Picture_Width; ++x) {
                noise = noise * 1103515245u + 12345u;
                picture->At(x, y) = Make_Colour((x / 7 + static_cast<int>(noise >> 24)) & 255,
                                                (y / 5) & 255, (x + y) & 255);
            }
        Scene scene;
        scene.picture_area = {0, Toolbar_Height, Picture_Width, Picture_Height};
        scene.picture = std::move(picture);
        surface.Set_Scene(std::move(scene));
        surface.Restore(surface.Bounds());

        Apply_Start_Up_Values(state);
        state.Sprite.width = Max_Sprite_Width;
        state.Sprite.height = Max_Sprite_Height;
        state.Sprite.scale = Max_Sprite_Scale;
        const Rect sprite = Sprite_Area(state);
        state.Sprite.left = (Picture_Width - sprite.width) / 2;
        state.Sprite.top = Toolbar_Height + (Picture_Height - sprite.height) / 2;
        area = {state.Sprite.left, state.Sprite.top, sprite.width + 1, sprite.height + 1};
        surface.Take_Damage();
    }
};

Largest_Preview& Setup() {
    static Largest_Preview setup;
    return setup;
}

void BM_Render_Preview_Max(benchmark::State& bench) {
    Largest_Preview& setup = Setup();
    for (auto _ : bench) {
        Sprite_Levels levels = Paint_Preview(setup.state, setup.surface);
        benchmark::DoNotOptimize(levels.levels.data());
        benchmark::ClobberMemory();
        setup.surface.Take_Damage();
    }
    bench.SetItemsProcessed(bench.iterations() * setup.area.width * setup.area.height);
}
BENCHMARK(BM_Render_Preview_Max)->Unit(benchmark::kMillisecond)->UseRealTime();

// The conversion alone, from the clean picture in picture pixels, as the converter runs it.
void Convert_Area_Max(benchmark::State& bench, const Conversion_Options& options) {
    Largest_Preview& setup = Setup();
    const Picture picture = Picture::Whole(setup.surface.Clean_Scene().picture);
    const Conversion_Settings settings{Max_Sprite_Width, Max_Sprite_Height, Max_Sprite_Scale,
                                       options};
    const int left = setup.state.Sprite.left;
    const int top = setup.state.Sprite.top - Toolbar_Height;
    for (auto _ : bench) {
        Result<Sprite_Levels> levels =
            Convert_Area(picture, left, top, settings, Background_Colour);
        benchmark::DoNotOptimize(levels.value().levels.data());
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations() * setup.area.width * setup.area.height);
}

void BM_Convert_Area_Max(benchmark::State& bench) { Convert_Area_Max(bench, {}); }
BENCHMARK(BM_Convert_Area_Max)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Convert_Area_Max_Dither(benchmark::State& bench) {
    Conversion_Options options;
    options.Dithering = Dither::Floyd_Steinberg;
    Convert_Area_Max(bench, options);
}
BENCHMARK(BM_Convert_Area_Max_Dither)->Unit(benchmark::kMillisecond)->UseRealTime();

// The other ways to a grey and a level, at the same size: what each option costs.
void BM_Convert_Area_Max_Luma(benchmark::State& bench) {
    Conversion_Options options;
    options.Grey = Grey_Rule::Luma;
    Convert_Area_Max(bench, options);
}
BENCHMARK(BM_Convert_Area_Max_Luma)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Convert_Area_Max_Linear(benchmark::State& bench) {
    Conversion_Options options;
    options.Linear = true;
    Convert_Area_Max(bench, options);
}
BENCHMARK(BM_Convert_Area_Max_Linear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Convert_Area_Max_Blue_Noise(benchmark::State& bench) {
    Conversion_Options options;
    options.Dithering = Dither::Blue_Noise;
    Convert_Area_Max(bench, options);
}
BENCHMARK(BM_Convert_Area_Max_Blue_Noise)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Convert_Area_Max_Serpentine(benchmark::State& bench) {
    Conversion_Options options;
    options.Dithering = Dither::Floyd_Steinberg;
    options.Serpentine = true;
    Convert_Area_Max(bench, options);
}
BENCHMARK(BM_Convert_Area_Max_Serpentine)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each further error-diffusion kernel, to be read against BM_Convert_Area_Max_Dither
// (Floyd-Steinberg) of the same run.
void Convert_Area_Max_Kernel(benchmark::State& bench, Dither dither) {
    Conversion_Options options;
    options.Dithering = dither;
    Convert_Area_Max(bench, options);
}
BENCHMARK_CAPTURE(Convert_Area_Max_Kernel, Jarvis_Judice_Ninke, Dither::Jarvis_Judice_Ninke)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Convert_Area_Max_Kernel, Stucki, Dither::Stucki)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Convert_Area_Max_Kernel, Burkes, Dither::Burkes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Convert_Area_Max_Kernel, Sierra, Dither::Sierra)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Convert_Area_Max_Kernel, Sierra_Two_Row, Dither::Sierra_Two_Row)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Convert_Area_Max_Kernel, Sierra_Lite, Dither::Sierra_Lite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The largest sprite at scale 1 on one thread, where error diffusion is most of the work: each
// kernel against Floyd-Steinberg, to be read against its own first entry.
void Convert_Area_Scale_1_Kernel(benchmark::State& bench, Dither dither) {
    Largest_Preview& setup = Setup();
    const Picture picture = Picture::Whole(setup.surface.Clean_Scene().picture);
    Conversion_Settings settings{Max_Sprite_Width, Max_Sprite_Height, 1, {}};
    settings.options.Dithering = dither;
    for (auto _ : bench) {
        Result<Sprite_Levels> levels =
            Convert_Area(picture, 1000, 1000, settings, Background_Colour);
        benchmark::DoNotOptimize(levels.value().levels.data());
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations() * Max_Sprite_Width * Max_Sprite_Height);
}
BENCHMARK_CAPTURE(Convert_Area_Scale_1_Kernel, Floyd_Steinberg, Dither::Floyd_Steinberg);
BENCHMARK_CAPTURE(Convert_Area_Scale_1_Kernel, Jarvis_Judice_Ninke, Dither::Jarvis_Judice_Ninke);
BENCHMARK_CAPTURE(Convert_Area_Scale_1_Kernel, Stucki, Dither::Stucki);
BENCHMARK_CAPTURE(Convert_Area_Scale_1_Kernel, Burkes, Dither::Burkes);
BENCHMARK_CAPTURE(Convert_Area_Scale_1_Kernel, Sierra, Dither::Sierra);
BENCHMARK_CAPTURE(Convert_Area_Scale_1_Kernel, Sierra_Two_Row, Dither::Sierra_Two_Row);
BENCHMARK_CAPTURE(Convert_Area_Scale_1_Kernel, Sierra_Lite, Dither::Sierra_Lite);

// Sharpening, brightness, contrast and gamma at once, against BM_Convert_Area_Max.
void BM_Convert_Area_Max_Adjusted(benchmark::State& bench) {
    Conversion_Options options;
    options.Sharpen = 150;
    options.Brightness = 10;
    options.Contrast = 20;
    options.Gamma = 180;
    Convert_Area_Max(bench, options);
}
BENCHMARK(BM_Convert_Area_Max_Adjusted)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least any preview must do: read the area once and write it once.
void BM_Copy_Sprite_Area(benchmark::State& bench) {
    Largest_Preview& setup = Setup();
    const Rect area = setup.area;
    std::vector<Colour> source(static_cast<std::size_t>(area.width) *
                               static_cast<std::size_t>(area.height));
    for (int y = 0; y < area.height; ++y)
        setup.surface.Clean_Scene().Fill_Row(
            area.left, area.top + y, area.width,
            source.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width));
    for (auto _ : bench) {
        setup.surface.Blit(area, source.data());
        benchmark::ClobberMemory();
        setup.surface.Take_Damage();
    }
    bench.SetItemsProcessed(bench.iterations() * area.width * area.height);
}
BENCHMARK(BM_Copy_Sprite_Area)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least a conversion on every processor must do: each of them reading its share of the
// largest area's rows once. The threads wait for each run as any shared work waits, so one
// wake of each is counted too.
void BM_Read_Sprite_Area_Threads(benchmark::State& bench) {
    Largest_Preview& setup = Setup();
    const Pixel_Image& picture = *setup.surface.Clean_Scene().picture;
    const int left = setup.state.Sprite.left;
    const int top = setup.state.Sprite.top - Toolbar_Height;
    const int columns = Max_Sprite_Width * Max_Sprite_Scale;
    const int rows = Max_Sprite_Height * Max_Sprite_Scale;
    const int threads = Usable_Processors();
    std::atomic<long long> round{0};
    std::atomic<int> done{0};
    std::vector<Colour> sums(static_cast<std::size_t>(threads) * 16);
    const auto read_share = [&](int thread) {
        Colour sum = 0;
        for (int y = top + rows * thread / threads; y < top + rows * (thread + 1) / threads; ++y) {
            const Colour* row = picture.Row(y) + left;
            for (int x = 0; x < columns; ++x)
                sum ^= row[x];
        }
        sums[static_cast<std::size_t>(thread) * 16] = sum;
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back([&, t] {
            for (long long seen = 0;;) {
                round.wait(seen);
                seen = round.load();
                if (seen < 0)
                    return;
                read_share(t);
                if (done.fetch_add(1) + 1 == threads - 1)
                    done.notify_one();
            }
        });
    for (auto _ : bench) {
        done.store(0);
        round.fetch_add(1);
        round.notify_all();
        read_share(0);
        for (int now = done.load(); now != threads - 1; now = done.load())
            done.wait(now);
        benchmark::DoNotOptimize(sums.data());
    }
    round.store(-1);
    round.notify_all();
    for (std::thread& helper : helpers)
        helper.join();
    bench.counters["threads"] = threads;
    bench.SetItemsProcessed(bench.iterations() * columns * rows);
}
BENCHMARK(BM_Read_Sprite_Area_Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Small areas of a quarter of a million pixels or a little more, each converted as any caller
// gets it and on the calling thread alone: sharing out must never cost them time. Arguments:
// width, height, scale.
void Convert_Area_Small(benchmark::State& bench, int threads) {
    Largest_Preview& setup = Setup();
    const Picture picture = Picture::Whole(setup.surface.Clean_Scene().picture);
    Conversion_Settings settings{static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)),
                                 static_cast<int>(bench.range(2)), {}};
    settings.threads = threads;
    const int left = (Picture_Width - settings.width * settings.scale) / 2;
    const int top = (Picture_Height - settings.height * settings.scale) / 2;
    for (auto _ : bench) {
        Result<Sprite_Levels> levels =
            Convert_Area(picture, left, top, settings, Background_Colour);
        benchmark::DoNotOptimize(levels.value().levels.data());
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations() * settings.width * settings.height *
                            settings.scale * settings.scale);
}

void Small_Areas(benchmark::internal::Benchmark* bench) {
    bench->Args({48, 48, 11})->Args({64, 64, 8})->Args({128, 96, 5});
    bench->Unit(benchmark::kMicrosecond)->UseRealTime();
}

void BM_Convert_Area_Small_Threaded(benchmark::State& bench) { Convert_Area_Small(bench, 0); }
BENCHMARK(BM_Convert_Area_Small_Threaded)->Apply(Small_Areas);

void BM_Convert_Area_Small_One_Thread(benchmark::State& bench) { Convert_Area_Small(bench, 1); }
BENCHMARK(BM_Convert_Area_Small_One_Thread)->Apply(Small_Areas);

// The largest area on the calling thread alone, for what the threads gain.
void BM_Convert_Area_Max_One_Thread(benchmark::State& bench) {
    Largest_Preview& setup = Setup();
    const Picture picture = Picture::Whole(setup.surface.Clean_Scene().picture);
    Conversion_Settings settings{Max_Sprite_Width, Max_Sprite_Height, Max_Sprite_Scale, {}};
    settings.threads = 1;
    for (auto _ : bench) {
        Result<Sprite_Levels> levels =
            Convert_Area(picture, setup.state.Sprite.left, setup.state.Sprite.top - Toolbar_Height,
                         settings, Background_Colour);
        benchmark::DoNotOptimize(levels.value().levels.data());
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations() * setup.area.width * setup.area.height);
}
BENCHMARK(BM_Convert_Area_Max_One_Thread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// The live sprite panel at the largest sprite: the conversion with its block means, the pixels
// near a cut, and the magnified drawing the panel shows, for one frame move.
void BM_Live_Panel_Update_Max(benchmark::State& bench) {
    Largest_Preview& setup = Setup();
    const Picture picture = Picture::Whole(setup.surface.Clean_Scene().picture);
    const Conversion_Settings settings{Max_Sprite_Width, Max_Sprite_Height, Max_Sprite_Scale, {}};
    const int left = setup.state.Sprite.left;
    const int top = setup.state.Sprite.top - Toolbar_Height;
    Pixel_Image shown;
    Sprite_Drawing drawing;
    // What a panel of its usual size gives the largest sprite.
    drawing.magnification = Sprite_Magnification(Max_Sprite_Width, Max_Sprite_Height,
                                                 Sprite_Panel::Shown_Width - 20, 300);
    for (auto _ : bench) {
        Result<Area_Conversion> converted =
            Convert_Area_With_Means(picture, left, top, settings, Background_Colour);
        Mark_Near_Cuts(converted.value(), settings.options.Cuts, drawing.marks);
        Draw_Sprite_Pixels(converted.value().levels, Level_Greys, drawing, shown);
        benchmark::DoNotOptimize(shown.pixels.data());
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations() * setup.area.width * setup.area.height);
}
BENCHMARK(BM_Live_Panel_Update_Max)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
