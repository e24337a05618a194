#pragma once

#include "host/system_text_file_output.h"

/// The window's name for the file output, which needs nothing of Qt.
using Qt_Text_File_Output = System_Text_File_Output;
