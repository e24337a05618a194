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
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Standard output through stdio, as std::cout writes it, keeping the reason of the first write
// that fails: a long text (the usage, a batch's lines) fills stdio's buffer before the last
// flush, and the stream itself only knows that a write failed.
class Standard_Output_Buffer final : public std::streambuf {
public:
    int failure = 0;

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char one = traits_type::to_char_type(c);
        return Put(&one, 1) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        return Put(text, count) ? count : 0;
    }
    int sync() override {
        errno = 0;
        if (std::fflush(stdout) == 0)
            return 0;
        Fail();
        return -1;
    }

private:
    bool Put(const char* text, std::streamsize count) {
        errno = 0;
        if (std::fwrite(text, 1, static_cast<std::size_t>(count), stdout) ==
            static_cast<std::size_t>(count))
            return true;
        Fail();
        return false;
    }
    void Fail() {
        if (failure == 0)
            failure = errno;
    }
};

// What was printed reaches its file only with the last flush; a full disk or a closed pipe
// there is a failure like any other write's.
int Finish_Standard_Output(int code, std::ostream& out, Standard_Output_Buffer& buffer) {
    errno = 0;
    out.flush();
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout) && out.good();
    if (flushed)
        return code;
    const int error_number = buffer.failure != 0 ? buffer.failure : errno;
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
    Standard_Output_Buffer standard_output;
    std::ostream out(&standard_output);
    return Finish_Standard_Output(Run_Sprite_Converter(arguments,
                                                       {decoder, output, pictures, clock}, out,
                                                       std::cerr, watcher.get()),
                                  out, standard_output);
}
