#include "sprite_program.h"

#include "sprite_converter.h"

#include "host/clock.h"
#include "host/png_file_output.h"
#include "host/system_error_text.h"
#include "host/system_text_file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// What was printed reaches its file only with the last flush; a full disk or a closed pipe
// there is a failure like any other write's.
int Finish_Standard_Output(int code) {
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good();
    if (flushed)
        return code;
    const int error_number = errno;
    std::cerr << "tavimo-sprite: Cannot write to standard output: "
              << (error_number != 0 ? System_Error_Text(error_number) : "a write failed") << ".\n";
    return code == Exit_Written ? Exit_Failed : code;
}

} // namespace

int Sprite_Program_Main(int argc, char** argv, Picture_Decoder& decoder, Text_File_Output& output) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    Prepare_Signals_For_File_Output();
    // A reproducible build names its time; one that names it wrongly must not get another.
    const System_Clock system_clock;
    std::optional<Fixed_Clock> build_clock;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        const Result<Date_Time> when = Source_Date_Epoch_Time(epoch);
        if (!when) {
            std::cerr << "tavimo-sprite: " << when.message() << ".\n";
            return Exit_Usage;
        }
        build_clock.emplace(when.value());
    }
    const Clock& clock = build_clock ? static_cast<const Clock&>(*build_clock) : system_clock;
    Png_File_Output pictures;
    const std::unique_ptr<File_Watcher> watcher = Make_File_Watcher();
    return Finish_Standard_Output(Run_Sprite_Converter(
        arguments, {decoder, output, pictures, clock}, std::cout, std::cerr, watcher.get()));
}
