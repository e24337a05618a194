#pragma once

#include <string>
#include <vector>

/// A library the programs are built on and its version as it was when they were built; empty
/// where the library does not say.
struct Library_Version {
    std::string name;
    std::string version;
};

/// The picture and recipe libraries, as the About box names them.
std::vector<Library_Version> Built_Library_Versions();
