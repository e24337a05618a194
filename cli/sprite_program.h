#pragma once

#include "host/picture_decoder.h"
#include "host/text_file_output.h"

/// The whole of tavimo-sprite after its main(): the signals, the clock, the watcher and the
/// run over the decoder and file output given, standard output flushed and checked. Returns
/// the exit code.
int Sprite_Program_Main(int argc, char** argv, Picture_Decoder& decoder, Text_File_Output& output);
