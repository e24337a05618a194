# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (the POSIX thread model,
# which std::thread needs). Libraries are looked for only under TAVIMO_WINDOWS_PREFIX, where
# scripts/windows.sh builds them, never among the build machine's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# TAVIMO_WINDOWS_QT: where the Qt for Windows is installed, for the window program.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TAVIMO_WINDOWS_PREFIX} ${TAVIMO_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run under Wine, through a wrapper that starts a program again when Wine failed to
# start it at all.
find_program(TAVIMO_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(TAVIMO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${TAVIMO_WINE})
endif()
