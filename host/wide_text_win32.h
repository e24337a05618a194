#pragma once

#include <string>
#include <string_view>

// The programs hold paths as UTF-8; Windows' own calls take them as UTF-16. Called with wide
// text directly, they reach any name whatever the system's code page.

/// UTF-8 as UTF-16; bytes that are no UTF-8 become U+FFFD.
std::wstring Wide_Text(std::string_view text);
/// UTF-16 as UTF-8.
std::string Utf8_Text(std::wstring_view text);

/// The errno value that says the same as a Windows error code, for the messages of
/// `System_Error_Message`; EIO for one with no like.
int Errno_Of_Windows_Error(unsigned long error);
