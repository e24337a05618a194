# The Debian package: `cmake --build build --target package` writes tavimo_<version>_<arch>.deb
# into the build folder. It holds whatever `cmake --install` installs, under the DEB
# generator's prefix /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavimo")
set(TAVIMO_PACKAGE_MAINTAINER
    "Tavimo maintainers <maintainers@users.noreply.c-seed-3154424a.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${TAVIMO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-grey sprites from areas of pictures")
# Lines as the control file shows them; an empty line parts two paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Tavimo turns a rectangular area of a BMP, JPEG, GIF or PNG picture into a"
    "sprite for a graphics system with two bits per pixel: four grey levels,"
    "written as a fragment of that system's source text."
    ""
    "The window program tavimo places the sprite frame over the picture and"
    "shows the four-level preview; the converter tavimo-sprite writes the same"
    "files from the command line and reads them back into pictures.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the programs link (Qt for the window; libpng, libjpeg-turbo and giflib, which
# both programs read pictures with) come from their symbols through dpkg-shlibdeps (dpkg-dev).
# The X11 platform is a plugin of libqt6gui6, so it comes with it.
find_program(TAVIMO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TAVIMO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    message(STATUS "dpkg-shlibdeps not found: the package names its dependencies itself")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6widgets6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6core6 (>= 6.2), libpng16-16, "
        "libjpeg62-turbo, libgif7, libstdc++6, libc6")
endif()

# `package_source` packs the sources only, never build folders or the repository.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME tavimo-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/out/" "/\\\\.cache/")

include(CPack)
