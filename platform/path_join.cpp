/*
 * Trims the slashes on both sides of the seam before adding one, so the directory "/" shrinks to
 * nothing and still gives "/a" for "a".
 */
#include "platform/path_join.h"

namespace corekit {

CoreString joinPath(std::string_view directory, std::string_view name) {
  if (directory.empty()) return CoreString(name);
  if (name.empty()) return CoreString(directory);
  while (!directory.empty() && directory.back() == '/') directory.remove_suffix(1);
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  CoreString path;
  path.reserve(uint32_t(directory.size() + 1 + name.size()));
  path.append(directory);
  path.append('/');
  path.append(name);
  return path;
}

}  // namespace corekit
