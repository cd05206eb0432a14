// Where the code of a program compiled from source lies in its INCLUDE
// files. The LINE instructions (what ERL reads) hold lines of the main
// source only: every line of an included file counts as its INCLUDE line.
// The compiler tells the host the place of each statement in an INCLUDE
// file and of the first back in the main source; this table keeps them in
// code order. It belongs to the compile, not to the image: a module file
// does not carry it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/visibility.h"

namespace mirel::host {

class SourcePlaces {
 public:
  // A statement starting at `codeAddress` in `file` (null: the main source)
  // on `line`. Addresses come in rising order.
  void add(uint16_t codeAddress, const char* file, uint16_t line);
  // The INCLUDE file and its line of the code just before `address` (the
  // instruction before a pc or a return address); false when that code is
  // the main source's, whose line the LINE instructions tell.
  bool includePlaceBefore(uint16_t address, std::string& file, int& line) const;
  bool empty() const { return entries_.empty(); }
  void clear();

 private:
  struct Entry {
    uint16_t address;
    int16_t file;  // index in files_, -1 for the main source
    uint16_t line;
  };
  std::vector<std::string> files_;
  std::vector<Entry> entries_;
};

}  // namespace mirel::host
