/*
 * Pairs each library's name with the version its headers state at compile time. A library whose
 * version macro is undefined keeps its entry, with an empty version.
 */
#include "picture_library_versions.h"

#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#if __has_include(<toml++/impl/version.h>)
#include <toml++/impl/version.h>
#endif

namespace {

#define TAVIMO_QUOTED(x) #x
// The extra step expands the argument before it is quoted: TAVIMO_QUOTED alone would give the text
// "LIBJPEG_TURBO_VERSION" instead of the version.
#define TAVIMO_QUOTED_VALUE(x) TAVIMO_QUOTED(x)

std::string Dotted(int major, int minor, int patch) {
    return std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
}

} // namespace

std::vector<Library_Version> Built_Library_Versions() {
    std::vector<Library_Version> libraries;
    libraries.push_back({"libpng", PNG_LIBPNG_VER_STRING});
#ifdef LIBJPEG_TURBO_VERSION
    libraries.push_back({"libjpeg-turbo", TAVIMO_QUOTED_VALUE(LIBJPEG_TURBO_VERSION)});
#else
    libraries.push_back({"libjpeg-turbo", ""});
#endif
    libraries.push_back({"giflib", Dotted(GIFLIB_MAJOR, GIFLIB_MINOR, GIFLIB_RELEASE)});
#ifdef TOML_LIB_MAJOR
    libraries.push_back({"toml++", Dotted(TOML_LIB_MAJOR, TOML_LIB_MINOR, TOML_LIB_PATCH)});
#else
    libraries.push_back({"toml++", ""});
#endif
    return libraries;
}
