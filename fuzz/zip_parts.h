// Inputs for the container formats' targets. A mutated zip rarely survives
// its checksums, so most of the fuzzer's work would stop at the container.
// An input that does not start like a zip ("PK") is therefore read as the
// parts of one: a line "@@ NAME" starts the part NAME, and the bytes up to
// the next such line are its content. They are zipped anew, so mutations
// reach the XML readers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/formats/zip_container.h"

namespace mirel::fuzz {

// The bytes to give a zip reader for the fuzz input `data`: the input
// itself when it is a zip, else the zip of the parts it names (empty when
// it names none or libzip refuses them).
inline std::string zipOfInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.substr(0, 2) == "PK") return std::string(input);
  std::vector<formats::ZipPart> parts;
  constexpr std::string_view MARK = "@@ ";
  size_t at = input.substr(0, MARK.size()) == MARK ? 0 : input.find("\n@@ ");
  while (at != std::string_view::npos) {
    size_t nameStart = at + (input[at] == '\n' ? 1 : 0) + MARK.size();
    size_t nameEnd = input.find('\n', nameStart);
    if (nameEnd == std::string_view::npos) nameEnd = input.size();
    size_t next = input.find("\n@@ ", nameEnd);
    size_t contentStart = nameEnd < input.size() ? nameEnd + 1 : nameEnd;
    size_t contentEnd = next == std::string_view::npos ? input.size() : next;
    formats::ZipPart part;
    part.name = std::string(input.substr(nameStart, nameEnd - nameStart));
    part.bytes = std::string(input.substr(contentStart, contentEnd - contentStart));
    part.stored = true;
    if (!part.name.empty()) parts.push_back(std::move(part));
    at = next;
  }
  std::string zip, error;
  if (parts.empty() || !formats::writeZip(parts, zip, error)) return {};
  return zip;
}

}  // namespace mirel::fuzz
