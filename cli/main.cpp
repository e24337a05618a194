#include "sprite_converter.h"

#include "host/clock.h"
#include "host/qt/qt_picture_decoder.h"
#include "host/qt/qt_text_file_output.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Qt finds its JPEG and GIF readers as plugins, through the application object.
    QCoreApplication application(argc, argv);
    // The image readers' own warnings ("Unsupported JPEG data precision 12", "Premature end of
    // JPEG file") would stand beside the converter's message, which already names the file and
    // the reason. QT_LOGGING_RULES can still turn them on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    Qt_Picture_Decoder decoder;
    Qt_Text_File_Output output;
    const System_Clock clock;
    return Run_Sprite_Converter(arguments, decoder, output, clock, std::cout, std::cerr);
}
