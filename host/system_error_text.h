#pragma once

#include <string>

/// What a system error number means, in plain words for a message that names the file:
/// "the name is too long", "there is no space left on the device". No capital letter and no
/// full stop, so it can end a sentence of the caller's.
std::string System_Error_Text(int error_number);
