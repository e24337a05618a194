#include "sprite_converter.h"

#include "host/clock.h"
#include "host/picture_file_decoder.h"
#include "host/qt/library_messages.h"
#include "host/qt/qt_png_output.h"
#include "host/qt/qt_text_file_output.h"

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Before the application object, whose start-up may already warn.
    Keep_Library_Messages_Quiet();
    // Qt finds its JPEG and GIF readers as plugins, through the application object.
    QCoreApplication application(argc, argv);
    Picture_File_Decoder decoder;
    Qt_Text_File_Output output;
    const System_Clock clock;
    Qt_Png_Output pictures;
    return Run_Sprite_Converter(arguments, {decoder, output, pictures, clock}, std::cout,
                                std::cerr);
}
