#pragma once

#include "result.h"

#include <string>

/// The file that `path` (absolute) leads to, each symbolic link on the way followed as opening
/// it would follow it; from the first part that does not exist on, the rest is taken as it
/// stands. Refuses a path with a NUL in it and a chain of links that does not end.
Result<std::string> Resolved_Path(const std::string& path);

/// Whether `path` (absolute) leads, after its symbolic links, into the tree of `folder`
/// (absolute, itself resolved the same way); the failure says where it leads instead.
Status Check_Inside_Folder(const std::string& path, const std::string& folder);
