// Path joining: a directory and a file name become one path.
#pragma once
#include <string_view>

#include "platform/core_string.h"

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace corekit {

// The file `name` inside `directory`, with exactly one '/' between them
// however many the parts bring along ("inc/" + "/a.bas" is "inc/a.bas").
// An empty directory gives the name unchanged, an empty name the directory.
// The name always lands inside the directory, even when it begins with '/'.
CoreString joinPath(std::string_view directory, std::string_view name);

}  // namespace corekit
#pragma GCC visibility pop
