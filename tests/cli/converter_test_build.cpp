// tavimo-sprite over the tests' own stand-ins, for the end-to-end tests of what the real
// program meets only now and then; the program users get has none of this. Set by the
// environment:
//   TAVIMO_TEST_STALL_WRITE_AFTER=N  every write stops after N bytes of its file, until a
//                                    signal ends the program.
//   TAVIMO_TEST_CUT_PICTURE_AT=N     the N-th decode of a picture (from 1) cuts the
//                                    file to nothing once the reader knows its size, as an
//                                    editor saving in place would.

#include "cli/sprite_program.h"
#include "tests/host/cutting_decoder.h"
#include "tests/host/failing_disks.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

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
