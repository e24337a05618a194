// The format-library decoders against the bare libraries doing the least the same job needs,
// each pair measured in the same run:
// - one tavimo-sprite process for a 32 x 32 sprite of a small PNG, against a process that only
//   decodes that PNG with libpng;
// - a 48 x 48 area of a 6000 x 4000 JPEG, against libjpeg-turbo's own crop of it
//   (jpeg_crop_scanline, jpeg_skip_scanlines);
// - a 48 x 48 area in the top tenth of a 6000 x 4000 PNG, against a whole libpng decode;
// - the window's whole load of a 4000 x 3000 JPEG, against a bare whole libjpeg-turbo decode.

#include "bench/picture_on_disk.h"
#include "host/picture_file_decoder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <png.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csetjmp>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

Picture_On_Disk& Small_Png() {
    static Picture_On_Disk png(64, 64, "small.png", "PNG");
    return png;
}
Picture_On_Disk& Huge_Jpeg() {
    static Picture_On_Disk jpeg(6000, 4000, "huge.jpg", "JPEG");
    return jpeg;
}
Picture_On_Disk& Huge_Png() {
    static Picture_On_Disk png(6000, 4000, "huge.png", "PNG");
    return png;
}
Picture_On_Disk& Large_Jpeg() {
    static Picture_On_Disk jpeg(4000, 3000, "large.jpg", "JPEG");
    return jpeg;
}

// ---- Processes.

int Run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void Processes(benchmark::State& bench, const std::vector<std::string>& command) {
    if (!Small_Png().ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    for (auto _ : bench)
        if (Run(command) != 0) {
            bench.SkipWithError("the program failed");
            return;
        }
}

// One converter run per iteration, each writing a sprite file of a name not used before: a
// file that already held the same text would only be read and reported "Unchanged", with no
// write and no fsync. Each file is checked and removed outside the timed part.
void Converter_Runs(benchmark::State& bench, const std::string& output_stem) {
    if (!Small_Png().ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    long long run = 0;
    for (auto _ : bench) {
        const std::string sprite = output_stem + std::to_string(run++) + ".Sprite";
        if (Run({TAVIMO_SPRITE_EXE, Small_Png().path, "--width", "32", "--height", "32",
                 "--scale", "1", "--output", sprite}) != 0) {
            bench.SkipWithError("the program failed");
            return;
        }
        bench.PauseTiming();
        const bool written = unlink(sprite.c_str()) == 0;
        bench.ResumeTiming();
        if (!written) {
            bench.SkipWithError("the program wrote no sprite file");
            return;
        }
    }
}

// The sprite file beside the picture, on the disk: its fsync, which keeps a written sprite
// safe, is part of the cost.
void BM_Converter_Process_Small_Png(benchmark::State& bench) {
    Converter_Runs(bench, Small_Png().path + ".");
}
BENCHMARK(BM_Converter_Process_Small_Png)->Unit(benchmark::kMillisecond);

// The sprite file in memory (/dev/shm), where the fsync costs nothing: the program's own cost.
void BM_Converter_Process_Small_Png_To_Memory(benchmark::State& bench) {
    if (access("/dev/shm", W_OK) != 0) {
        bench.SkipWithError("no /dev/shm");
        return;
    }
    Converter_Runs(bench, "/dev/shm/tavimo_bench_small_" + std::to_string(getpid()) + ".");
}
BENCHMARK(BM_Converter_Process_Small_Png_To_Memory)->Unit(benchmark::kMillisecond);

void BM_Bare_Png_Decode_Process(benchmark::State& bench) {
    Processes(bench, {TAVIMO_BARE_PNG_DECODE, Small_Png().path});
}
BENCHMARK(BM_Bare_Png_Decode_Process)->Unit(benchmark::kMillisecond);

// ---- Areas and whole pictures in this process.

void Decode_Area(benchmark::State& bench, Picture_On_Disk& picture, bool top_tenth) {
    if (!picture.ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    Picture_File_Decoder decoder;
    const Area_For_Size area = [top_tenth](int width, int height) {
        return Rect{(width - 48) / 2, top_tenth ? height / 10 - 48 : (height - 48) / 2, 48, 48};
    };
    for (auto _ : bench) {
        Result<Picture_Part> part = decoder.Load_Picture_Part(picture.path, area);
        if (!part || part.value().pixels.width != 48) {
            bench.SkipWithError("the area was not read");
            return;
        }
        benchmark::DoNotOptimize(part.value().pixels.pixels.data());
    }
}

void BM_Jpeg_Area_48_Of_6000_By_4000(benchmark::State& bench) {
    Decode_Area(bench, Huge_Jpeg(), false);
}
BENCHMARK(BM_Jpeg_Area_48_Of_6000_By_4000)->Unit(benchmark::kMillisecond);

struct Quiet_Jpeg_Errors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump;
};

[[noreturn]] void Jump_Out(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Quiet_Jpeg_Errors*>(info->err)->jump, 1);
}

// libjpeg-turbo alone: the 48 x 48 area in the middle, the rows above skipped; or the whole
// picture, into memory of its own as any decode that keeps the picture needs.
bool Bare_Jpeg(const std::string& path, bool crop, std::vector<JSAMPLE>& row) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info{};
    Quiet_Jpeg_Errors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Jump_Out;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    row.resize(std::size_t(info.output_width) * 4);
    JDIMENSION rows = info.output_height;
    if (crop) {
        JDIMENSION left = (info.output_width - 48) / 2, width = 48;
        jpeg_crop_scanline(&info, &left, &width);
        jpeg_skip_scanlines(&info, (info.output_height - 48) / 2);
        rows = 48;
    }
    const std::size_t stride = std::size_t(info.output_width) * 4;
    std::unique_ptr<JSAMPLE[]> picture(crop ? nullptr : new JSAMPLE[stride * rows]);
    for (JDIMENSION y = 0; y < rows; ++y) {
        JSAMPROW target = crop ? row.data() : picture.get() + y * stride;
        jpeg_read_scanlines(&info, &target, 1);
    }
    benchmark::DoNotOptimize(picture.get());
    if (crop)
        jpeg_abort_decompress(&info);
    else
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

void Bare_Jpeg_Runs(benchmark::State& bench, Picture_On_Disk& picture, bool crop) {
    if (!picture.ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    std::vector<JSAMPLE> row;
    for (auto _ : bench) {
        if (!Bare_Jpeg(picture.path, crop, row)) {
            bench.SkipWithError("libjpeg could not read the test picture");
            return;
        }
        benchmark::DoNotOptimize(row.data());
    }
}

void BM_Bare_Jpeg_Crop_48_Of_6000_By_4000(benchmark::State& bench) {
    Bare_Jpeg_Runs(bench, Huge_Jpeg(), true);
}
BENCHMARK(BM_Bare_Jpeg_Crop_48_Of_6000_By_4000)->Unit(benchmark::kMillisecond);

void BM_Png_Area_48_Top_Tenth_Of_6000_By_4000(benchmark::State& bench) {
    Decode_Area(bench, Huge_Png(), true);
}
BENCHMARK(BM_Png_Area_48_Top_Tenth_Of_6000_By_4000)->Unit(benchmark::kMillisecond);

// libpng alone: every row of the picture.
void BM_Bare_Png_Whole_6000_By_4000(benchmark::State& bench) {
    if (!Huge_Png().ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    for (auto _ : bench) {
        FILE* file = std::fopen(Huge_Png().path.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<png_byte> row;
        if (!file || setjmp(png_jmpbuf(png))) {
            bench.SkipWithError("libpng could not read the test picture");
            return;
        }
        png_init_io(png, file);
        png_read_info(png, info);
        png_read_update_info(png, info);
        row.resize(png_get_rowbytes(png, info));
        for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
            png_read_row(png, row.data(), nullptr);
        benchmark::DoNotOptimize(row.data());
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
    }
}
BENCHMARK(BM_Bare_Png_Whole_6000_By_4000)->Unit(benchmark::kMillisecond);

void BM_Load_Jpeg_4000_By_3000(benchmark::State& bench) {
    if (!Large_Jpeg().ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    Picture_File_Decoder decoder;
    for (auto _ : bench) {
        Result<Pixel_Image> decoded = decoder.Load_Picture(Large_Jpeg().path);
        if (!decoded) {
            bench.SkipWithError(decoded.message().c_str());
            return;
        }
        benchmark::DoNotOptimize(decoded.value().pixels.data());
    }
}
BENCHMARK(BM_Load_Jpeg_4000_By_3000)->Unit(benchmark::kMillisecond);

void BM_Bare_Jpeg_Whole_4000_By_3000(benchmark::State& bench) {
    Bare_Jpeg_Runs(bench, Large_Jpeg(), false);
}
BENCHMARK(BM_Bare_Jpeg_Whole_4000_By_3000)->Unit(benchmark::kMillisecond);

} // namespace
