#pragma once

#include <optional>
#include <string>

/// The first folder on `path` (its own parts, in order) that the program may not open, that
/// is, lacks search (execute) permission for it; nothing when every folder on it may be opened.
/// It names what a bare "no permission" would leave the user guessing at.
std::optional<std::string> First_Closed_Folder(const std::string& path);
