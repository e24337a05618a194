#pragma once

/// What --version says after the program's name and version, in both programs, as GNU tools
/// say it: who holds the copyright, the licence and that there is no warranty.
inline constexpr const char* Copyright_Lines =
    "Copyright (c) 2026 the Tavimo developers.\n"
    "Licence: MIT <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
