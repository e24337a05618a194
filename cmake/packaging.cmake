# The Debian package: `cmake --build build --target package` writes tavimo_<version>_<arch>.deb
# into the build folder. It holds whatever `cmake --install` installs, under the DEB
# generator's prefix /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavimo")
# TAVIMO_PACKAGE_MAINTAINER and TAVIMO_HOMEPAGE are set in data/, which signs the changelog.
set(CPACK_PACKAGE_CONTACT "${TAVIMO_PACKAGE_MAINTAINER}")
# The summary and description are debian/control's, so that both packages say the same: the
# lines after "Description:", each without its leading blank, " ." an empty line, which CPack
# turns back into one that parts two paragraphs.
file(READ ${PROJECT_SOURCE_DIR}/debian/control control)
if(NOT control MATCHES "\nDescription: ([^\n]+)\n((( [^\n]*)(\n|$))+)")
    message(FATAL_ERROR "debian/control has no Description for CPack")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_MATCH_1}")
set(description "${CMAKE_MATCH_2}")
string(REGEX REPLACE "(^|\n) \\.(\n|$)" "\\1\\2" description "${description}")
string(REGEX REPLACE "(^|\n) " "\\1" description "${description}")
string(STRIP "${description}" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_STRIP_FILES ON)
# A stripped package also loses the compilers' notes in .comment, as Debian's own packages do.
# The programs are installed by then: their folders' install rules come first.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program tavimo tavimo-sprite)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR \"objcopy could not clean \${program}\")
            endif()
        endforeach()
    endif()")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAVIMO_HOMEPAGE}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the programs link (Qt for the window; libpng, libjpeg-turbo and giflib, which
# both programs read pictures with) come from their symbols through dpkg-shlibdeps (dpkg-dev).
# The X11 platform is a plugin of libqt6gui6, so it comes with it.
# Qt's own texts (a file dialog's buttons and labels) are no library symbol: the window loads
# them from qt6-translations-l10n beside its own, so that a German dialog is German throughout.
find_program(TAVIMO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TAVIMO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
else()
    message(STATUS "dpkg-shlibdeps not found: the package names its dependencies itself")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6widgets6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6core6 (>= 6.2), libpng16-16, "
        "libjpeg62-turbo, libgif7, libstdc++6, libc6, qt6-translations-l10n")
endif()

# `package_source` packs the sources only, never build folders or the repository.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME tavimo-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/out/" "/\\\\.cache/")

# Debian's hardening flags, as dpkg-buildflags gives them to a package build with every
# hardening feature on: fortified libc calls, stack protector, read-only relocations bound at
# start. The build type keeps its own optimisation and debug information. They reach every
# target through tavimo_warnings, so the tests run the code that is shipped; fortification
# needs an optimised build, and the sanitizers bring checks of their own instead.
option(TAVIMO_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" ON)
find_program(TAVIMO_DPKG_BUILDFLAGS dpkg-buildflags)
if(TAVIMO_HARDENING AND TAVIMO_DPKG_BUILDFLAGS AND NOT TAVIMO_SANITIZE)
    set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        # Run in the source folder, whose path the prefix map then keeps out of the binaries.
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${TAVIMO_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed; "
                                "-DTAVIMO_HARDENING=OFF builds without its flags")
        endif()
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^-(g|O.*)$")
        foreach(flag IN LISTS flags)
            if(kind STREQUAL "LDFLAGS")
                target_link_options(tavimo_warnings INTERFACE ${flag})
            elseif(flag MATCHES "^-D_FORTIFY_SOURCE")
                target_compile_options(tavimo_warnings INTERFACE $<${optimised}:${flag}>)
            else()
                target_compile_options(tavimo_warnings INTERFACE ${flag})
            endif()
        endforeach()
        message(STATUS "Hardening ${kind}: ${flags}")
    endforeach()
elseif(TAVIMO_HARDENING AND NOT TAVIMO_SANITIZE)
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
endif()

include(CPack)
