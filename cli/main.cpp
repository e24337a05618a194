#include "sprite_program.h"

#include "host/picture_file_decoder.h"
#include "host/system_text_file_output.h"

// No Qt here: the format libraries decode, libpng encodes, the system's calls write.
int main(int argc, char** argv) {
    Picture_File_Decoder decoder;
    System_Text_File_Output output;
    return Sprite_Program_Main(argc, argv, decoder, output);
}
