/*
 * Passes zip reading and writing to the container library, and fails with the reason in `error`
 * when that cannot be had. The writeZip() forms narrow down to one: whole parts become views, and
 * a string becomes a target.
 */
#include "host/formats/zip_container.h"

#include "host/formats/container_library.h"

namespace mirel::formats {

bool readZip(std::string_view bytes, std::vector<ZipPart>& parts, std::string& error,
             const ZipLimits& limits) {
  const ContainerLibrary* library = containerLibrary(&error);
  return library && library->readZip(bytes, parts, error, limits);
}

bool writeZip(const std::vector<ZipOutPart>& parts, ZipTarget& target, std::string& error) {
  const ContainerLibrary* library = containerLibrary(&error);
  return library && library->writeZip(parts, target, error);
}

bool writeZip(const std::vector<ZipOutPart>& parts, std::string& out, std::string& error) {
  ZipTarget target;
  target.out = &out;
  return writeZip(parts, target, error);
}

bool writeZip(const std::vector<ZipPart>& parts, std::string& out, std::string& error) {
  std::vector<ZipOutPart> views;
  views.reserve(parts.size());
  // These views point into `parts`, which outlives the call below.
  for (const ZipPart& p : parts) views.push_back(outPart(p));
  return writeZip(views, out, error);
}

ZipOutPart outPart(const ZipPart& part) { return {part.name, {part.bytes}, part.stored}; }

const ZipPart* findPart(const std::vector<ZipPart>& parts, std::string_view name) {
  // With duplicate names the first part is found; the pointer is into `parts`.
  for (const ZipPart& p : parts)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace mirel::formats
