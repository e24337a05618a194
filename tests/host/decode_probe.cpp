// Decodes one picture through the program's decoder and prints what came out, for tests that
// must run the decoder in a process of its own (a heap filled differently, an address-space
// limit): the size and every pixel as six hex digits (rrggbb), or the refusal.
//
// tavimo_decode_probe PICTURE [HEADROOM_MIB]   (TAVIMO_PROBE_GIVE_UP_ROOT=1: run as nobody)
//
// With HEADROOM_MIB, the process may map that much more address space than it holds once Qt
// is ready; going beyond makes allocations fail, as on a machine out of memory.

#include "host/picture_file_decoder.h"
using Decoder_Under_Test = Picture_File_Decoder;

#include <QCoreApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    QCoreApplication application(argc, argv);
    if (argc > 2) {
        // Set here, after Qt's plugins are found, so the limit measures the decoding alone.
        unsigned long long pages = 0;
        FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%llu", &pages) != 1)
            return 3;
        std::fclose(statm);
        const rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) +
                             (rlim_t(std::strtoull(argv[2], nullptr, 10)) << 20);
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return 3;
    }
    // Root may read every file; a test of a file nobody may read asks for an ordinary user.
    if (std::getenv("TAVIMO_PROBE_GIVE_UP_ROOT") && geteuid() == 0 &&
        (setgid(65534) != 0 || setuid(65534) != 0))
        return 4;
    Decoder_Under_Test decoder;
    const Result<Pixel_Image> result = decoder.Load_Picture(argv[1]);
    if (!result.ok()) {
        std::printf("refused: %s\n", result.message().c_str());
        return 1;
    }
    const Pixel_Image& picture = result.value();
    std::printf("%d x %d\n", picture.width, picture.height);
    // Giant pictures print only their size; the pixels of small ones are what tests compare.
    if (picture.pixels.size() <= 4096) {
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x)
                std::printf("%s%06x", x ? " " : "", unsigned(picture.At(x, y) & 0xFFFFFFu));
            std::printf("\n");
        }
    }
    return 0;
}
