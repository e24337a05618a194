#pragma once

#include "message.h"

#include <string>

/// A system error number in words a user understands, as a phrase without a final stop:
/// "the disk is full (no space is left on the device)", "the name is too long".
std::string System_Error_Text(int error_number);
/// The same as a message the window translates; the system's own words for a rare number.
Message System_Error_Message(int error_number);
