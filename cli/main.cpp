#include "sprite_converter.h"

#include "host/clock.h"
#include "host/picture_file_decoder.h"
#include "host/png_file_output.h"
#include "host/system_text_file_output.h"

#include <iostream>
#include <string>
#include <vector>

// No Qt here: the format libraries decode, libpng encodes, the system's calls write.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    Picture_File_Decoder decoder;
    System_Text_File_Output output;
    const System_Clock clock;
    Png_File_Output pictures;
    return Run_Sprite_Converter(arguments, {decoder, output, pictures, clock}, std::cout,
                                std::cerr);
}
