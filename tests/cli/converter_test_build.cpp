// tavimo-sprite over the tests' own stand-ins, for the end-to-end tests of what the real
// program meets only now and then; the program users get has none of this. Set by the
// environment:
//   TAVIMO_TEST_STALL_WRITE_AFTER=N  every write stops after N bytes of its file, until a
//                                    signal ends the program.
//   TAVIMO_TEST_CUT_PICTURE_AT=N     the N-th decode of a picture's area (from 1) cuts the
//                                    file to nothing once the reader knows its size, as an
//                                    editor saving in place would.

#include "cli/sprite_program.h"
#include "host/picture_file_decoder.h"
#include "tests/host/failing_disks.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace {

// A count the variable gives, or -1 when it is not set; anything else ends the run.
long long Count_From(const char* name) {
    const char* text = std::getenv(name);
    if (!text)
        return -1;
    const std::string_view value(text);
    long long count = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (error != std::errc() || end != value.data() + value.size() || count < 0) {
        std::fprintf(stderr, "%s must be a count, not \"%s\"\n", name, text);
        std::exit(127);
    }
    return count;
}

// The format-library decoder, one of whose decodes finds its file cut short under it.
class Cutting_Decoder final : public Picture_Decoder {
public:
    explicit Cutting_Decoder(long long cut_at) : cut_at_(cut_at) {}

    Result<Pixel_Image> Load_Picture(const std::string& path) override {
        decoder_.Mark_Transparent_Pixels(Marks_Transparent_Pixels());
        return decoder_.Load_Picture(path);
    }
    Result<Picture_Part> Load_Picture_Part(const std::string& path,
                                           const Area_For_Size& area_for) override {
        decoder_.Mark_Transparent_Pixels(Marks_Transparent_Pixels());
        return decoder_.Load_Picture_Part(path, Cutting(path, area_for));
    }
    Result<std::vector<Picture_Part>> Load_Picture_Frames(const std::string& path,
                                                          const Area_For_Size& area_for,
                                                          int most_frames) override {
        decoder_.Mark_Transparent_Pixels(Marks_Transparent_Pixels());
        return decoder_.Load_Picture_Frames(path, Cutting(path, area_for), most_frames);
    }

private:
    Area_For_Size Cutting(const std::string& path, const Area_For_Size& area_for) {
        const bool cut = ++decodes_ == cut_at_;
        return [path, area_for, cut](int width, int height) {
            if (cut && truncate(path.c_str(), 0) != 0)
                std::perror("cutting the picture");
            return area_for(width, height);
        };
    }

    Picture_File_Decoder decoder_;
    long long cut_at_;
    long long decodes_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    Cutting_Decoder decoder(Count_From("TAVIMO_TEST_CUT_PICTURE_AT"));
    std::unique_ptr<System_Text_File_Output> output;
    if (const long long stall = Count_From("TAVIMO_TEST_STALL_WRITE_AFTER"); stall >= 0)
        output = std::make_unique<Stalling_Text_File_Output>(stall);
    else
        output = std::make_unique<System_Text_File_Output>();
    return Sprite_Program_Main(argc, argv, decoder, *output);
}
